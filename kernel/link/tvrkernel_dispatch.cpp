// The dispatcher's routing beyond login and XML events, and the bulk bodies of
// objects, customers, persons, searches, premises and string data.
//
// Every bulk body is read on the link thread, whole, before the link takes its
// next message. A body of records that writes a cache reads them into a
// staging area of its own (BulkStaging), without the cache's lock, and then
// publishes them in one step under the cache's write lock: no reader sees
// part of a body. An exception while publishing (the object cache refusing
// an invalid id) ends it, the lock is released and what was stored is
// reported as after a complete body. A link that stops while a body is read
// publishes nothing of it.

#include "kernel/link/tvrkernellink.h"

#include "core/util/cachelock.h"
#include "core/util/xml.h"
#include "core/vocab/objmodel.h"
#include "kernel/link/bulkstaging.h"
#include "kernel/readers/xmlelementstack.h"
#include "kernel/transport/qlinxmsg.h"

#include <QMutexLocker>
#include <QPair>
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
    msg->inflateInPieces(velmor::tvra::limits::maxRecordBodyBytes);
    BulkStaging<int, velmor::tvra::Custrec> staged;
    while (!interrupted()) {
        auto rec = std::make_unique<velmor::tvra::Custrec>();
        if (!msg->getData(rec.get(), custrecSize, QStringLiteral("cust"), 0))
            break;
        const int idcust = rec->idcust;
        staged.add(idcust, std::move(rec));
    }
    if (interrupted())
        return;
    QSet<int> changed;
    {
        CacheWriteLocker lock(&kernel->custcache);
        try {
            // A customer the body holds twice was replaced by its own second record.
            staged.publish([&](int idcust, std::unique_ptr<velmor::tvra::Custrec>& rec, bool repeated) {
                if (kernel->custcache._unsafe_put(rec.release()) || repeated)
                    changed.insert(idcust);
            });
        } catch (const std::exception&) {
        }
    }
    emit kernel->custChanged(changed);
}

void Tvrkernel::Link::bulkSearch(QLinxMsg* msg)
{
    const QString text = msg->asString(true, velmor::tvra::limits::maxBulkTextBytes).trimmed();
    // Not "nothing found": the search says it failed.
    if (refusedOverBound(msg, "search answer")) {
        emit kernel->searchError(true);
        return;
    }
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
    BulkStaging<int, velmor::tvra::Objrec> staged;
    while (!interrupted()) {
        auto rec = std::make_unique<velmor::tvra::Objrec>();
        if (!msg->getData(rec.get(), objrecSize, QStringLiteral("obj"), 0))
            break;
        const int id = rec->id;
        staged.add(id, std::move(rec));
        // The cache refuses a record with an invalid id, and the body ends
        // there: what follows it is not read.
        if (!velmor::tvra::obj::isValidId(id))
            break;
    }
    if (interrupted())
        return;
    QSet<int> changed;
    QSet<int> updatedUnits;
    bool fullChange = false;
    {
        CacheWriteLocker lock(&kernel->objcache);
        try {
            staged.publish([&](int id, std::unique_ptr<velmor::tvra::Objrec>& rec, bool repeated) {
                Objcache::Changes changes;
                // An invalid id throws before the cache takes the record,
                // which stays the staging's and is freed with it.
                if (kernel->objcache._unsafe_put(rec.get(), &changes) || repeated)
                    changed.insert(id);
                rec.release();
                if (fullChange || !changes.testFlag(Objcache::addCommunit))
                    return;
                if (changes.testFlag(Objcache::remCommunit)) {
                    updatedUnits.insert(id);
                } else {
                    updatedUnits.clear();
                    fullChange = true;
                }
            });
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
    msg->inflateInPieces(velmor::tvra::limits::maxRecordBodyBytes);
    BulkStaging<int, velmor::tvra::Personcard> staged;
    auto work = std::make_unique<velmor::tvra::Personrec>();
    while (!interrupted() && msg->getData(work.get(), personrecSize, QStringLiteral("person"), 0))
        staged.add(work->idperson, std::make_unique<velmor::tvra::Personcard>(work.get()));
    if (interrupted())
        return;
    CacheWriteLocker lock(&kernel->personcache);
    try {
        staged.publish([&](int idperson, std::unique_ptr<velmor::tvra::Personcard>& card, bool repeated) {
            if (kernel->personcache._unsafe_put(card.release()) || repeated)
                emit kernel->personChanged(idperson);
        });
    } catch (const std::exception&) {
    }
}

void Tvrkernel::Link::bulkStrdata(QLinxMsg* msg)
{
    msg->inflateInPieces(velmor::tvra::limits::maxRecordBodyBytes);
    // An entry of (object id, kind): camera parameters or a text.
    struct Strdata
    {
        std::unique_ptr<VideocamParam> camera;
        QString text;
    };
    BulkStaging<QPair<int, int>, Strdata> staged;
    while (msg->left() >= 8 && !interrupted()) {
        const int id = msg->getInt(-1, QStringLiteral("idobj"));
        const int kind = msg->getInt(0, QStringLiteral("kind"));
        const int len = msg->getInt(-1, QString());
        if (len < 0 || len > msg->left())
            break;
        if (kind != strdataVideocam && kind != strdataText) {
            msg->skip(len);
            continue;
        }
        const QString text = msg->getString(len, QString());
        auto entry = std::make_unique<Strdata>();
        if (kind == strdataVideocam) {
            const QString stream = velmor::tvra::xml::getNode(text, QStringLiteral("STREAM"));
            if (stream.isNull())
                continue;
            entry->camera = std::make_unique<VideocamParam>();
            entry->camera->showWithAlarm
                = velmor::tvra::xml::getNode(text, QStringLiteral("SHOWWITHALARM")).toInt() != 0;
            entry->camera->showInBrowser
                = velmor::tvra::xml::getNode(text, QStringLiteral("SHOW_IN_BROWSER")).toInt() != 0;
            entry->camera->stream = stream;
            entry->camera->valid = true;
        } else {
            entry->text = text;
        }
        staged.add(qMakePair(id, kind), std::move(entry));
    }
    if (interrupted())
        return;
    CacheWriteLocker lock(&kernel->objcache);
    staged.publish([&](const QPair<int, int>& key, std::unique_ptr<Strdata>& entry, bool) {
        if (key.second == strdataText)
            kernel->objcache._unsafe_setStrdata(key.first, entry->text);
        else if (kernel->objcache._unsafe_getType(key.first) == cameraType)
            kernel->objcache._unsafe_setDataVideocam(key.first, entry->camera.release());
    });
}
