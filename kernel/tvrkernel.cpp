#include "kernel/tvrkernel.h"

#include "core/domaintexts.h"
#include "core/objmodel.h"
#include "kernel/cachelock.h"
#include "kernel/recordtypes.h"

#include <QThread>

#include <algorithm>

namespace {

// The check timer's interval.
constexpr int checkIntervalMs = 5000;

} // namespace

Tvrkernel::Tvrkernel(QObject* parent, int idtvrkernel, QString name, QString host, int port)
    : QObject(parent)
    , idtvrkernel(idtvrkernel)
    , name(std::move(name))
    , host(std::move(host))
    , port(port)
{
    registerKernelRecordTypes();
    // schemepacks stays without a parent and without a change slot.
    Thrsafe* const children[] = {&historyConfig, &planimgs, &placeimgs, &xophotos, &othfields,
                                 &params, &alarmpots, &alarmcache, &alarmreacts, &custdiaps,
                                 &custcache, &objcache, &rights, &personcache, &linkCache};
    for (Thrsafe* cache : children)
        cache->setParent(this);

    connect(&historyConfig, &Thrsafe::written, this, &Tvrkernel::on_historyConfig_changed, Qt::DirectConnection);
    connect(&planimgs, &Thrsafe::written, this, &Tvrkernel::on_planimgs_changed, Qt::DirectConnection);
    connect(&placeimgs, &Thrsafe::written, this, &Tvrkernel::on_placeimgs_changed, Qt::DirectConnection);
    connect(&xophotos, &Thrsafe::written, this, &Tvrkernel::on_xophotos_changed, Qt::DirectConnection);
    connect(&othfields, &Thrsafe::written, this, &Tvrkernel::on_othfields_changed, Qt::DirectConnection);
    connect(&params, &Thrsafe::written, this, &Tvrkernel::on_params_changed, Qt::DirectConnection);
    connect(&alarmpots, &Thrsafe::written, this, &Tvrkernel::on_alarmpots_changed, Qt::DirectConnection);
    connect(&alarmcache, &Thrsafe::written, this, &Tvrkernel::on_alarmcache_changed, Qt::DirectConnection);
    connect(&alarmreacts, &Thrsafe::written, this, &Tvrkernel::on_alarmreacts_changed, Qt::DirectConnection);
    connect(&custdiaps, &Thrsafe::written, this, &Tvrkernel::on_custdiaps_changed, Qt::DirectConnection);
    connect(&custcache, &Thrsafe::written, this, &Tvrkernel::on_custcache_changed, Qt::DirectConnection);
    connect(&objcache, &Thrsafe::written, this, &Tvrkernel::on_objcache_changed, Qt::DirectConnection);
    connect(&rights, &Thrsafe::written, this, &Tvrkernel::on_rights_changed, Qt::DirectConnection);
    connect(&personcache, &Thrsafe::written, this, &Tvrkernel::on_personcache_changed, Qt::DirectConnection);
    connect(&linkCache, &Thrsafe::written, this, &Tvrkernel::on_linkCache_changed, Qt::DirectConnection);

    checkTimer.setParent(this);
    checkTimer.setInterval(checkIntervalMs);
    checkTimer.setSingleShot(false);
    connect(&checkTimer, &QTimer::timeout, this, &Tvrkernel::checkCache);
    // imOnline comes from the link thread: the timer starts on its own.
    connect(this, &Tvrkernel::imOnline, &checkTimer, qOverload<>(&QTimer::start), Qt::QueuedConnection);
}

Tvrkernel::~Tvrkernel() = default;

bool Tvrkernel::allowCust(int idcust) const
{
    if (idcust < 0)
        return false;
    // One lock at a time: the range is read, the customer lock released, then
    // the rights asked.
    const int iddiap = custcache.getIdDiap(idcust);
    if (iddiap < 0)
        return false;
    return rights.hasCustdiap(iddiap);
}

bool Tvrkernel::allowObj(int idobj) const
{
    if (idobj < 0)
        return true;
    const int idcust = objcache.getCustId(idobj);
    if (idcust <= 0)
        return true;
    return allowCust(idcust);
}

namespace {

// The card number texts of the customers, in the set's order; customers
// without a cached card or without a number are left out.
QStringList cardTexts(const Custcache& custcache, const QSet<int>& idcusts)
{
    QStringList texts;
    CacheReadLocker lock(&custcache);
    for (int idcust : idcusts) {
        const SharedCustrec card = custcache._unsafe_get(idcust);
        if (!card)
            continue;
        const QString text = velmor::tvra::toCustzonenum(card->custnum, card->zonenum);
        if (!text.isEmpty())
            texts.append(text);
    }
    return texts;
}

} // namespace

void Tvrkernel::getAlarmpotsTo(QList<QSharedPointer<velmor::tvra::Alarmpot>>& list) const
{
    // Lock order: params before alarmpots.
    CacheReadLocker lock(&params);
    try {
        alarmpots.readTo(&list, params.is(Params::Key::ShowAlarmpotPatrol),
                         params.is(Params::Key::ShowAlarmpotUnexpact));
    } catch (...) {
        // The list keeps what was appended before the failure.
    }
}

QList<QSharedPointer<velmor::tvra::Custdiap>> Tvrkernel::getCustdiaps() const
{
    QList<QSharedPointer<velmor::tvra::Custdiap>> list;
    custdiaps.readTo(&list);
    // Lock order: rights before objcache.
    CacheReadLocker rightsLock(&rights);
    CacheReadLocker objLock(&objcache);
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const QSharedPointer<velmor::tvra::Custdiap>& diap) {
                                  const SharedObjrec root = objcache._unsafe_get(diap->idroot);
                                  return !root || !velmor::tvra::obj::isActive(root->flags)
                                         || !rights.hasCustdiap(diap->id);
                              }),
               list.end());
    return list;
}

QString Tvrkernel::getAssignedForAlarmAction(int idreact) const
{
    return cardTexts(custcache, alarmreacts.getReactCustIds(idreact)).join(QLatin1Char(','));
}

int Tvrkernel::getAssignedCountForAlarmAction(int idreact) const
{
    return cardTexts(custcache, alarmreacts.getReactCustIds(idreact)).size();
}

bool Tvrkernel::isExistCurrentCustidInReact(int idcust, int idreact) const
{
    return alarmreacts.getReactCustIds(idreact).contains(idcust);
}

void Tvrkernel::clear()
{
    if (QThread::currentThread() == checkTimer.thread())
        checkTimer.stop();
    else
        QMetaObject::invokeMethod(&checkTimer, &QTimer::stop, Qt::QueuedConnection);

    historyConfig.clear();
    schemepacks.clear();
    placeimgs.clear();
    planimgs.clear();
    othfields.clear();
    params.clear();
    alarmpots.clear();
    alarmcache.clear();
    alarmreacts.clear();
    custdiaps.clear();
    custcache.clear();
    objcache.clear();
    rights.clear();
    personcache.clear();
    linkCache.clear();
}

void Tvrkernel::checkCache()
{
    const QSet<QPairUintInt> flagged = alarmreacts.doCheck();
    if (!flagged.isEmpty())
        emit alarmreactChanged(flagged);
}

void Tvrkernel::on_historyConfig_changed() { emit historyConfigChanged(); }
void Tvrkernel::on_schemepacks_changed() { emit schemepacksChanged(); }
void Tvrkernel::on_planimgs_changed() { emit planimgsChanged(); }
void Tvrkernel::on_placeimgs_changed() { emit placeimgsChanged(); }
void Tvrkernel::on_xophotos_changed() { emit xophotosChanged(); }
void Tvrkernel::on_othfields_changed() { emit othfieldsChanged(); }
void Tvrkernel::on_params_changed() { emit paramsChanged(); }
void Tvrkernel::on_alarmpots_changed() { emit alarmpotsChanged(); }
void Tvrkernel::on_alarmcache_changed() { emit alarmcacheChanged(); }
void Tvrkernel::on_alarmreacts_changed() { emit alarmreactsChanged(); }
void Tvrkernel::on_custdiaps_changed() { emit custdiapsChanged(); }
void Tvrkernel::on_custcache_changed() { emit custcacheChanged(); }
void Tvrkernel::on_objcache_changed() { emit objcacheChanged(); }
void Tvrkernel::on_rights_changed() { emit rightsChanged(); }
void Tvrkernel::on_personcache_changed() { emit personcacheChanged(); }
void Tvrkernel::on_linkCache_changed() { emit linkCacheChanged(); }
