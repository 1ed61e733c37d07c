// Single facts about a connection's objects, cards and alarms for windows,
// models and QML panels, read through the connection's caches.

#include "director/director.h"

#include "core/app/imageresources.h"

#include <QFile>

using velmor::tvra::Dinode;
using velmor::tvra::reactarm::ReactarmDevice;

namespace {

// The card id that stands for the absence of a card on a reaction line.
constexpr int noCardId = -12345;

} // namespace

// Answers single questions about a connection's cards, objects, alarms, dictionaries and
// web-service records by handing a small read-only lambda to readTvrkernel or readTvrgrdweb, which
// return the lambda's result or the fallback given as their second argument. The lambdas read the
// connection's custcache, objcache, alarmcache, personcache or the web service's cache, and
// several join two caches, such as a card's id to its object's id. The fallbacks are -1, false, an
// empty string or a null pointer, with three exceptions: getObjIdByCust uses 0, getObjSerialnum
// uses ~0u and getAlarmId uses 0u. Work that needs no cache, such as the icon file test, runs
// after readTvrkernel returns, while hasVideocam and hasVideoarch read the connection through
// tvrkernelAt without the map lock.
QString Director::getTvrkernelName(int idtvrkernel) const
{
    return readTvrkernel(idtvrkernel, QString(), [](const Tvrkernel* k) { return k->name; });
}

QString Director::getTvrkernelUser(int idtvrkernel) const
{
    // The name is read from the connection's person cache, keyed by the id the connection reports
    // as its operator.
    return readTvrkernel(idtvrkernel, QString(),
                         [](const Tvrkernel* k) { return k->personcache.getFio(k->operatorId()); });
}

bool Director::getTvrkernelParam(int idtvrkernel, Params::Key key) const
{
    return readTvrkernel(idtvrkernel, false, [key](const Tvrkernel* k) { return k->params.is(key); });
}

QString Director::getCustzonenum(int idtvrkernel, int idcust, int* custnum, int* zonenum) const
{
    // The cache writes custnum and zonenum through the copied pointers, and this method gives them
    // no default, unlike getCustId, which clears idobj first.
    return readTvrkernel(idtvrkernel, QString(), [=](const Tvrkernel* k) {
        return k->custcache.getCustzonenum(idcust, custnum, zonenum);
    });
}

QString Director::getCustName(int idtvrkernel, int idcust) const
{
    return readTvrkernel(idtvrkernel, QString(), [idcust](const Tvrkernel* k) { return k->custcache.getName(idcust); });
}

int Director::getCustZone(int idtvrkernel, int idcust) const
{
    return readTvrkernel(idtvrkernel, -1, [idcust](const Tvrkernel* k) { return k->custcache.getZone(idcust); });
}

bool Director::getCustState(int idtvrkernel, int idcust, int& state, int& extstate) const
{
    // state and extstate are captured by reference, so only the cache call writes them and the
    // returned bool says whether it found the card.
    return readTvrkernel(idtvrkernel, false,
                         [&](const Tvrkernel* k) { return k->custcache.getState(idcust, state, extstate); });
}

int Director::getCustCategoryId(int idtvrkernel, int idcust) const
{
    return readTvrkernel(idtvrkernel, -1,
                         [idcust](const Tvrkernel* k) { return k->custcache.getCategoryId(idcust); });
}

SharedCustrec Director::getCust(int idtvrkernel, int idcust) const
{
    return readTvrkernel(idtvrkernel, SharedCustrec(),
                         [idcust](const Tvrkernel* k) { return k->custcache.get(idcust); });
}

int Director::getCustId(int idtvrkernel, int custnum, int zonenum, int* idobj) const
{
    // idobj is set to -1 before the lookup, because the lambda writes it only for a found card; an
    // unknown connection or card leaves it at -1.
    if (idobj)
        *idobj = -1;
    return readTvrkernel(idtvrkernel, -1, [=](const Tvrkernel* k) {
        // Example: custnum 5 in zone 2 is turned into a card id, and only a non-negative card id
        // leads on to the object lookup by card id.
        const int idcust = k->custcache.getIdCust(custnum, zonenum);
        if (idcust >= 0 && idobj)
            *idobj = k->objcache.getIdByCustId(idcust);
        return idcust;
    });
}

bool Director::getCustTechinfo(int idtvrkernel, int idcust, QString& orgservname, int& idxo) const
{
    return readTvrkernel(idtvrkernel, false, [&](const Tvrkernel* k) {
        // The service organisation's id stays local: its label is read from the object cache only
        // when the card's tech info was found, otherwise orgservname is cleared. idxo is written
        // by the cache call itself.
        int idorgserv = -1;
        const bool found = k->custcache.getTechinfo(idcust, idorgserv, idxo);
        orgservname = found ? k->objcache.getLabel(idorgserv) : QString();
        return found;
    });
}

bool Director::getCustStateinfo(int idtvrkernel, int idcust, QStringList& stateinfo) const
{
    return readTvrkernel(idtvrkernel, false, [&](const Tvrkernel* k) {
        int state = 0;
        int extstate = 0;
        // Extended state 30: the card's device reports nothing of its own.
        if (!k->custcache.getState(idcust, state, extstate) || extstate == 30)
            return false;
        // The state lines belong to the card's object, so a card with no object (id below 0) gives
        // false; this passes false to readStateinfo, where getObjStateinfo passes true.
        const int idobj = k->objcache.getIdByCustId(idcust);
        return idobj >= 0 && k->objcache.readStateinfo(idobj, false, stateinfo);
    });
}

int Director::getCustClassLocaladdr(int idtvrkernel, int idcust) const
{
    return readTvrkernel(idtvrkernel, -1, [idcust](const Tvrkernel* k) {
        // The card's class is an object id, so its local address comes from the object cache; a
        // card with no class gives -1 without reaching the object cache.
        const int idclass = k->custcache.getClassId(idcust);
        return idclass >= 0 ? k->objcache.getLocaladdr(idclass) : -1;
    });
}

// The card's class is its object type (the card panel shows the class as
// "Тип объекта"): an entry of the object-type dictionary, compared with the
// dictionary's type K (Objcache::getIdObjtypeK).
bool Director::isObjtypeK(int idtvrkernel, int idcust) const
{
    return readTvrkernel(idtvrkernel, false, [idcust](const Tvrkernel* k) {
        const int idclass = k->custcache.getClassId(idcust);
        // A card with no class (-1) is turned away before the comparison, whatever getIdObjtypeK
        // returns.
        return idclass >= 0 && idclass == k->objcache.getIdObjtypeK();
    });
}

int Director::getDiapId(int idtvrkernel, int idobj) const
{
    return readTvrkernel(idtvrkernel, -1, [idobj](const Tvrkernel* k) { return k->getDiapId(idobj); });
}

SharedObjrec Director::getObj(int idtvrkernel, int idobj) const
{
    return readTvrkernel(idtvrkernel, SharedObjrec(), [idobj](const Tvrkernel* k) { return k->objcache.get(idobj); });
}

QSharedPointer<Dinode> Director::getDinode(int idtvrkernel, int idobj) const
{
    return readTvrkernel(idtvrkernel, QSharedPointer<Dinode>(),
                         [idobj](const Tvrkernel* k) { return k->objcache.getDinode(idobj); });
}

bool Director::getDict(int idtvrkernel, int iddict, QList<QSharedPointer<Dinode>>& list, bool sorted) const
{
    // list is filled in place and the bool is the cache's answer; sorted and the trailing true are
    // passed straight to getDinodes.
    return readTvrkernel(idtvrkernel, false,
                         [&](const Tvrkernel* k) { return k->objcache.getDinodes(iddict, list, sorted, true); });
}

QString Director::getObjLabel(int idtvrkernel, int idobj) const
{
    return readTvrkernel(idtvrkernel, QString(), [idobj](const Tvrkernel* k) { return k->objcache.getLabel(idobj); });
}

int Director::getObjLocaladdr(int idtvrkernel, int idobj) const
{
    return readTvrkernel(idtvrkernel, -1, [idobj](const Tvrkernel* k) { return k->objcache.getLocaladdr(idobj); });
}

int Director::getObjLocaladdrIf(int idtvrkernel, int idobj, std::initializer_list<int> types) const
{
    // Capturing types by reference works because readTvrkernel returns the lambda's result, so the
    // lambda has finished before this method returns.
    return readTvrkernel(idtvrkernel, -1,
                         [&](const Tvrkernel* k) { return k->objcache.getLocaladdrIf(idobj, types); });
}

int Director::getObjSubtype(int idtvrkernel, int idobj) const
{
    return readTvrkernel(idtvrkernel, -1, [idobj](const Tvrkernel* k) { return k->objcache.getSubtype(idobj); });
}

QPairInt Director::getObjTypeSubtype(int idtvrkernel, int idobj) const
{
    // Both halves of the pair are -1 when the connection is unknown.
    return readTvrkernel(idtvrkernel, QPairInt(-1, -1),
                         [idobj](const Tvrkernel* k) { return k->objcache.getTypeSubtype(idobj); });
}

QString Director::getObjSubtypeString(int idtvrkernel, int idobj, bool ultrashort) const
{
    return readTvrkernel(idtvrkernel, QString(),
                         [=](const Tvrkernel* k) { return k->objcache.getSubtypeString(idobj, ultrashort); });
}

int Director::getObjState(int idtvrkernel, int idobj) const
{
    return readTvrkernel(idtvrkernel, -1, [idobj](const Tvrkernel* k) { return k->objcache.getState(idobj); });
}

int Director::getObjHwstate(int idtvrkernel, int idobj) const
{
    return readTvrkernel(idtvrkernel, -1, [idobj](const Tvrkernel* k) { return k->objcache.getHwstate(idobj); });
}

int Director::getObjExtstate(int idtvrkernel, int idobj) const
{
    return readTvrkernel(idtvrkernel, -1, [idobj](const Tvrkernel* k) { return k->objcache.getExtstate(idobj); });
}

uint Director::getObjSerialnum(int idtvrkernel, int idobj) const
{
    // The fallback is ~0u, all bits set (4294967295 for a 32-bit uint), not 0; the cache's value
    // is converted to uint.
    return readTvrkernel(idtvrkernel, ~0u,
                         [idobj](const Tvrkernel* k) { return uint(k->objcache.getSerialnum(idobj)); });
}

bool Director::getObjStateinfo(int idtvrkernel, int idobj, QStringList& stateinfo) const
{
    // Passes true to readStateinfo for the object itself, where getCustStateinfo passes false.
    return readTvrkernel(idtvrkernel, false,
                         [&](const Tvrkernel* k) { return k->objcache.readStateinfo(idobj, true, stateinfo); });
}

QString Director::getObjGpscall(int idtvrkernel, int idobj) const
{
    return readTvrkernel(idtvrkernel, QString(), [idobj](const Tvrkernel* k) { return k->objcache.getGpscall(idobj); });
}

QString Director::getObjIcon(int idtvrkernel, int idobj, int size) const
{
    const QString icon
        = readTvrkernel(idtvrkernel, QString(), [=](const Tvrkernel* k) { return k->objcache.getIcon(idobj, size); });
    // The file test runs after the map lock is released.
    velmor::tvra::initImageResources();
    // The path from the cache is returned only when it is non-empty and QFile::exists finds it
    // after initImageResources has run; otherwise the result is an empty string.
    return !icon.isEmpty() && QFile::exists(icon) ? icon : QString();
}

bool Director::getObjIconimg(int idtvrkernel, int idobj, QPixmap& pixmap) const
{
    return readTvrkernel(idtvrkernel, false,
                         [&](const Tvrkernel* k) { return k->objcache.getIconimg(idobj, pixmap); });
}

bool Director::getCustModeIconimg(int idtvrkernel, int idcust, QPixmap& pixmap) const
{
    return readTvrkernel(idtvrkernel, false, [&](const Tvrkernel* k) {
        // Only long-arm cards have a mode icon. The picture is loaded from longarmPicture inside
        // the lambda, and a load that leaves the pixmap null reports false.
        if (!k->custcache.isLongarm(idcust))
            return false;
        velmor::tvra::initImageResources();
        pixmap.load(QString::fromLatin1(longarmPicture));
        return !pixmap.isNull();
    });
}

int Director::hasObjHwstate(int idtvrkernel, int idobj, std::initializer_list<int> states, int ancestorTopType) const
{
    // The result is an int, not a bool, so -1 for an unknown connection stays apart from the
    // cache's own answers; states and ancestorTopType go straight to the object cache.
    return readTvrkernel(idtvrkernel, -1,
                         [&](const Tvrkernel* k) { return k->objcache.hasObjHwstate(idobj, states, ancestorTopType); });
}

bool Director::getCommunitLabels(int idtvrkernel, int idobj, QString& title, QString& info) const
{
    return readTvrkernel(idtvrkernel, false,
                         [&](const Tvrkernel* k) { return k->objcache.getCommunitLabels(idobj, title, info); });
}

int Director::getObjIdByCust(int idtvrkernel, int idcust) const
{
    // Unlike the other object lookups, this one falls back to 0, not -1, when the connection is
    // unknown.
    return readTvrkernel(idtvrkernel, 0, [idcust](const Tvrkernel* k) { return k->objcache.getIdByCustId(idcust); });
}

bool Director::isObjActive(int idtvrkernel, int idobj) const
{
    return readTvrkernel(idtvrkernel, false, [idobj](const Tvrkernel* k) { return k->objcache.isActive(idobj); });
}

bool Director::hasTestMode(int idtvrkernel, int idobj) const
{
    return readTvrkernel(idtvrkernel, false, [idobj](const Tvrkernel* k) { return k->objcache.hasTestMode(idobj); });
}

bool Director::isInstantChannel(int idtvrkernel, int idobj, velmor::tvra::obj::channel::Instant channel) const
{
    return readTvrkernel(idtvrkernel, false,
                         [=](const Tvrkernel* k) { return k->objcache.isInstantChannel(idobj, channel); });
}

bool Director::checkLongarm(int idtvrkernel, int idobj) const
{
    return readTvrkernel(idtvrkernel, false, [idobj](const Tvrkernel* k) { return k->checkLongarm(idobj); });
}

void Director::getObjs(int idtvrkernel, int idrootobj, SharedObjrecs& objs, bool activeOnly, QSet<int>* typeFilter,
                       QSet<int>* typeNoCust) const
{
    readTvrkernel(idtvrkernel, false, [&](const Tvrkernel* k) {
        // The lambda returns true only to give readTvrkernel a result type. The result is thrown
        // away, so the caller learns everything from objs.
        k->objcache.getChildren(idrootobj, objs, activeOnly, typeFilter, typeNoCust);
        return true;
    });
}

void Director::getObjsBy(int idtvrkernel, int idrootobj, SharedObjrecs& objs,
                         velmor::tvra::obj::typeSubtypePredicate predicate, bool all, bool activeOnly,
                         bool allowNoCust) const
{
    readTvrkernel(idtvrkernel, false, [&](const Tvrkernel* k) {
        k->objcache.getChildrenBy(idrootobj, objs, predicate, all, activeOnly, allowNoCust);
        return true;
    });
}

uint Director::getAlarmId(int idtvrkernel, int idcust, int idpot) const
{
    return readTvrkernel(idtvrkernel, 0u, [=](const Tvrkernel* k) {
        // With a pot id, the alarm is looked up by pot and card. With -1, the card's alarm record
        // from getByIdCust is used, and a card without one gives 0.
        if (idpot != -1)
            return k->alarmcache.getIdAlarm(idpot, idcust);
        const SharedAlarmrec alarm = k->alarmcache.getByIdCust(idcust);
        return alarm ? alarm->idalarm : 0u;
    });
}

uint Director::getAlarmId(int idtvrkernel, int idcust, std::initializer_list<int> idspot) const
{
    return readTvrkernel(idtvrkernel, 0u, [&](const Tvrkernel* k) {
        // Pots are tried in list order and the first non-zero alarm id wins: for {3, 5}, with
        // alarms in both pots, the pot-3 alarm is returned.
        for (int idpot : idspot) {
            if (const uint idalarm = k->alarmcache.getIdAlarm(idpot, idcust))
                return idalarm;
        }
        return 0u;
    });
}

QString Director::getReactTitle(int idtvrkernel, int idcust, int idobj) const
{
    return readTvrkernel(idtvrkernel, QString(), [=](const Tvrkernel* k) {
        // A real card is titled by its customer and zone number. noCardId marks a line with only
        // an object, titled by its GPS name in quotes, else "#" and its number, else nothing: name
        // Car 7 gives "Car 7" in quotes and number 42 gives #42.
        if (idcust != noCardId)
            return k->custcache.getCustzonenum(idcust);
        QString name;
        QString number;
        if (!k->objcache.getGpsinfo(idobj, name, number))
            return QString();
        if (!name.isEmpty())
            return QStringLiteral("\"%1\"").arg(name);
        if (!number.isEmpty())
            return QStringLiteral("#%1").arg(number);
        return QString();
    });
}

bool Director::hasVideocam(int idtvrkernel, int idobj) const
{
    // No map lock: the map changes only in reinit, on this same thread.
    const Tvrkernel* k = tvrkernelAt(idtvrkernel);
    // Video is offered only when the operator's rights allow cameras and the object has one;
    // hasObjVideocam is asked with false here and with true in hasVideoarch.
    return k && k->rights.allowVideocam() && k->hasObjVideocam(idobj, false);
}

bool Director::hasVideoarch(int idtvrkernel, int idobj, bool& allowed) const
{
    const Tvrkernel* k = tvrkernelAt(idtvrkernel);
    if (!k)
        return false;
    // allowed is set whenever the connection exists, whatever the archive answer, and it is left
    // untouched when the connection is unknown.
    allowed = k->rights.hasAction(QStringLiteral("action_Current_ShowVideocam"));
    return k->rights.allowVideoarch() && k->hasObjVideocam(idobj, true);
}

QString Director::getTvrgrdwebKernelName(int idtvrgrdweb, int idkernel) const
{
    // The web-service lookups name a record by the kernel id inside the service plus the card,
    // device or dictionary id, and read it through readTvrgrdweb the same way.
    return readTvrgrdweb(idtvrgrdweb, QString(),
                         [=](const Tvrgrdweb* w) { return w->cache.getKernelName(idkernel); });
}

QString Director::getTvrgrdwebCustName(int idtvrgrdweb, int idkernel, int idcust) const
{
    return readTvrgrdweb(idtvrgrdweb, QString(),
                         [=](const Tvrgrdweb* w) { return w->cache.getCustName(idkernel, idcust); });
}

QString Director::getTvrgrdwebCustAddress(int idtvrgrdweb, int idkernel, int idcust) const
{
    return readTvrgrdweb(idtvrgrdweb, QString(),
                         [=](const Tvrgrdweb* w) { return w->cache.getCustAddress(idkernel, idcust); });
}

QString Director::getTvrgrdwebCustPultnum(int idtvrgrdweb, int idkernel, int idcust) const
{
    return readTvrgrdweb(idtvrgrdweb, QString(),
                         [=](const Tvrgrdweb* w) { return w->cache.getCustPultnum(idkernel, idcust); });
}

QString Director::getTvrgrdwebObjLabel(int idtvrgrdweb, int idkernel, int iddevice) const
{
    return readTvrgrdweb(idtvrgrdweb, QString(),
                         [=](const Tvrgrdweb* w) { return w->cache.getObjLabel(idkernel, iddevice); });
}

QSharedPointer<ReactarmDevice> Director::getTvrgrdwebObj(int idtvrgrdweb, int idkernel, int iddevice) const
{
    return readTvrgrdweb(idtvrgrdweb, QSharedPointer<ReactarmDevice>(),
                         [=](const Tvrgrdweb* w) { return w->cache.getObj(idkernel, iddevice); });
}

QStringList Director::getTvrgrdwebDictLabels(int idtvrgrdweb, int idkernel, int iddict) const
{
    return readTvrgrdweb(idtvrgrdweb, QStringList(),
                         [=](const Tvrgrdweb* w) { return w->cache.getDictLabels(idkernel, iddict); });
}

velmor::tvra::reactarm::SharedReactarmAlarm Director::getTvrgrdwebAlarm(
    int idtvrgrdweb, const velmor::tvra::reactarm::ReactarmAlarmTrid& trid) const
{
    // trid is captured by reference; its kernel, exec and alarm ids together name the alarm in the
    // web service's cache.
    return readTvrgrdweb(idtvrgrdweb, velmor::tvra::reactarm::SharedReactarmAlarm(), [&](const Tvrgrdweb* w) {
        return w->cache.getAlarm(trid.idKernel, trid.idExec, trid.idAlarm);
    });
}
