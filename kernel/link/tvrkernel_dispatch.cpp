// The dispatcher's routing beyond login and XML events, and the bulk bodies of
// objects, customers, persons, searches, premises and string data.
//
// Every bulk body is read on the link thread. A loop that writes a cache holds
// that cache's write lock from before the first record to after the last; an
// exception inside the loop (the object cache refusing an invalid id) ends the
// loop, the lock is released and what was gathered is reported as after a
// complete body.

#include "kernel/link/tvrkernellink.h"

#include "core/util/cachelock.h"
#include "core/util/xml.h"
#include "kernel/readers/xmlelementstack.h"
#include "kernel/transport/qlinxmsg.h"

#include <QMutexLocker>
#include <QXmlStreamReader>

#include <exception>
#include <memory>

using velmor::tvra::QLinxMsg;

namespace {

// Raw record sizes of the bulk bodies.
constexpr unsigned long custrecSize = sizeof(velmor::tvra::Custrec);
constexpr unsigned long objrecSize = sizeof(velmor::tvra::Objrec);
constexpr unsigned long personrecSize = sizeof(velmor::tvra::Personrec);

// The object type of a camera: only cameras keep camera parameters.
constexpr int cameraType = 178;

// Kinds of object string data.
constexpr int strdataVideocam = 1;
constexpr int strdataText = 4;

} // namespace

bool Tvrkernel::Link::dispatchBulk(QLinxMsg* msg)
{
    switch (msg->code()) {
    case 265:
        bulkRemovedObjs(msg);
        return true;
    case 342:
        bulkCusts(msg);
        return true;
    case 354:
        bulkSearch(msg);
        return true;
    case 357:
        bulkPremises(msg);
        return true;
    case 776:
        bulkObjs(msg);
        return true;
    case 1300:
        bulkPersons(msg);
        return true;
    case 1622:
        bulkStrdata(msg);
        return true;
    default:
        return false;
    }
}

bool Tvrkernel::Link::dispatchState(QLinxMsg* msg)
{
    switch (msg->code()) {
    case 784:
        handleTextdata(msg);
        return true;
    case 1343:
        handleSocket(msg);
        return true;
    case 1354:
        handleStates(msg);
        return true;
    case 1358:
        handleSnapshot(msg);
        return true;
    case 2378:
        handleInfstates(msg);
        return true;
    default:
        return false;
    }
}

void Tvrkernel::Link::bulkRemovedObjs(QLinxMsg* msg)
{
    QSet<int> removed;
    bool communitsGone = false;
    QList<QPair<int, int>> dictNodes; // (type, id) in reading order
    {
        CacheWriteLocker lock(&kernel->objcache);
        try {
            while (msg->left() >= 4 && !interrupted()) {
                const int id = msg->getInt(-1, QString());
                Objcache::Changes changes;
                int type = -1;
                int subtype = -1;
                kernel->objcache._unsafe_rem(id, true, &changes, &type, &subtype);
                removed.insert(id);
                if (changes.testFlag(Objcache::remCommunit))
                    communitsGone = true;
                if (changes.testFlag(Objcache::remDict))
                    dictNodes.append(qMakePair(type, id));
            }
        } catch (const std::exception&) {
        }
    }
    emit kernel->objRemoved(removed);
    if (communitsGone)
        emit kernel->communitsChanged();
    for (const auto& node : qAsConst(dictNodes))
        emit kernel->dinodeRemoved(node.first, node.second);
}

void Tvrkernel::Link::bulkCusts(QLinxMsg* msg)
{
    msg->inflateInPieces(velmor::tvra::limits::maxTransferBytes);
    QSet<int> changed;
    {
        CacheWriteLocker lock(&kernel->custcache);
        try {
            while (!pausing(msg)) {
                auto rec = std::make_unique<velmor::tvra::Custrec>();
                if (!msg->getData(rec.get(), custrecSize, QStringLiteral("cust"), 0))
                    break;
                const int idcust = rec->idcust;
                if (kernel->custcache._unsafe_put(rec.release()))
                    changed.insert(idcust);
            }
        } catch (const std::exception&) {
        }
    }
    emit kernel->custChanged(changed);
}

void Tvrkernel::Link::bulkSearch(QLinxMsg* msg)
{
    const QString text = msg->asString(true, velmor::tvra::limits::maxBulkTextBytes).trimmed();
    QXmlStreamReader reader(text);
    QString idcust, custnum, custname, custadr;
    bool rowOpen = false;
    // Once a row says ShowOffShl 1, the rows after it skip the activity check too.
    bool showAll = false;
    SharedSearchrecs found;
    XmlElementStack(reader).readToEnd(
        [&](const QString& top, const QString& value) {
            if (!rowOpen)
                return;
            if (top == QLatin1String("id_cust"))
                idcust = value;
            else if (top == QLatin1String("custnum"))
                custnum = value;
            else if (top == QLatin1String("custname"))
                custname = value;
            else if (top == QLatin1String("custadr"))
                custadr = value;
            else if (top == QLatin1String("ShowOffShl"))
                showAll = value == QLatin1String("1");
        },
        [&](const QString& name) {
            if (name != QLatin1String("CustByFilter"))
                return;
            idcust.clear();
            custnum.clear();
            custname.clear();
            custadr.clear();
            rowOpen = true;
        },
        [&](const QString& name) {
            if (name != QLatin1String("CustByFilter") || !rowOpen)
                return;
            const int id = idcust.toInt();
            if (showAll || kernel->objcache.isActiveByCustId(id, QSet<int>())) {
                auto rec = SharedSearchrec::create();
                rec->idcust = id;
                rec->custnum = custnum;
                rec->custname = custname;
                rec->custadr = custadr;
                found.append(rec);
            }
            rowOpen = false;
        });
    emit kernel->searchCustResult(found);
}

void Tvrkernel::Link::bulkPremises(QLinxMsg* msg)
{
    const QString text = msg->asString(true, velmor::tvra::limits::maxBulkTextBytes).trimmed();
    QMutexLocker locker(&premisesLock);
    premisesText = text;
}

void Tvrkernel::Link::bulkObjs(QLinxMsg* msg)
{
    msg->inflateInPieces(velmor::tvra::limits::maxTransferBytes);
    QSet<int> changed;
    QSet<int> updatedUnits;
    bool fullChange = false;
    {
        CacheWriteLocker lock(&kernel->objcache);
        try {
            while (!pausing(msg)) {
                auto rec = std::make_unique<velmor::tvra::Objrec>();
                if (!msg->getData(rec.get(), objrecSize, QStringLiteral("obj"), 0))
                    break;
                const int id = rec->id;
                Objcache::Changes changes;
                // An invalid id throws before the cache takes the record; the
                // unique pointer frees it then.
                if (kernel->objcache._unsafe_put(rec.get(), &changes))
                    changed.insert(id);
                rec.release();
                if (fullChange || !changes.testFlag(Objcache::addCommunit))
                    continue;
                if (changes.testFlag(Objcache::remCommunit)) {
                    updatedUnits.insert(id);
                } else {
                    updatedUnits.clear();
                    fullChange = true;
                }
            }
        } catch (const std::exception&) {
        }
    }
    emit kernel->objChanged(changed);
    if (fullChange)
        emit kernel->communitsChanged();
    else if (!updatedUnits.isEmpty())
        emit kernel->communitsUpdated(updatedUnits);
}

void Tvrkernel::Link::bulkPersons(QLinxMsg* msg)
{
    msg->inflateInPieces(velmor::tvra::limits::maxTransferBytes);
    auto work = std::make_unique<velmor::tvra::Personrec>();
    CacheWriteLocker lock(&kernel->personcache);
    try {
        while (!pausing(msg) && msg->getData(work.get(), personrecSize, QStringLiteral("person"), 0)) {
            if (kernel->personcache._unsafe_put(new velmor::tvra::Personcard(work.get())))
                emit kernel->personChanged(work->idperson);
        }
    } catch (const std::exception&) {
    }
}

void Tvrkernel::Link::bulkStrdata(QLinxMsg* msg)
{
    msg->inflateInPieces(velmor::tvra::limits::maxTransferBytes);
    CacheWriteLocker lock(&kernel->objcache);
    while (msg->left() >= 8 && !pausing(msg)) {
        const int id = msg->getInt(-1, QStringLiteral("idobj"));
        const int kind = msg->getInt(0, QStringLiteral("kind"));
        const int len = msg->getInt(-1, QString());
        if (len < 0 || len > msg->left())
            break;
        const QString text = msg->getString(len, QString());
        if (kind == strdataVideocam) {
            const QString stream = velmor::tvra::xml::getNode(text, QStringLiteral("STREAM"));
            if (stream.isNull())
                continue;
            const int withAlarm = velmor::tvra::xml::getNode(text, QStringLiteral("SHOWWITHALARM")).toInt();
            const int inBrowser = velmor::tvra::xml::getNode(text, QStringLiteral("SHOW_IN_BROWSER")).toInt();
            if (kernel->objcache._unsafe_getType(id) != cameraType)
                continue;
            auto* param = new VideocamParam;
            param->showWithAlarm = withAlarm != 0;
            param->showInBrowser = inBrowser != 0;
            param->stream = stream;
            param->valid = true;
            kernel->objcache._unsafe_setDataVideocam(id, param);
        } else if (kind == strdataText) {
            kernel->objcache._unsafe_setStrdata(id, text);
        }
    }
}
