// The Kernel's snapshot (1358), which fills the caches and makes the
// connection Online, and the updates that keep them current: states (1354),
// sockets (1343), information states (2378) and text data (784).

#include "kernel/link/tvrkernellink.h"

#include "core/records/custrec.h"
#include "core/records/linkrec.h"
#include "core/records/objrec.h"
#include "core/records/personrec.h"
#include "core/util/cachelock.h"
#include "core/util/xml.h"
#include "kernel/records/alarmpot.h"
#include "kernel/records/custdiap.h"
#include "kernel/transport/qlinxmsg.h"

#include <QMetaMethod>
#include <QXmlStreamReader>
#include <QtEndian>

#include <cstring>
#include <exception>
#include <memory>
#include <vector>

using velmor::tvra::QLinxMsg;

namespace {

// The snapshot's directory: 24 entries of 48 bytes.
constexpr int directoryLength = 1152;
constexpr int directoryEntries = 24;
constexpr int entryLength = 48;
// Each directory entry starts with its name's length in byte 0 and the name from byte 1. The
// length is capped at 15 so the name never runs into the fields that follow: a 32-bit offset at
// byte 16, and 64-bit used and compressed sizes at bytes 24 and 32, all little-endian.
constexpr int entryNameMax = 15;
constexpr int entryOffset = 16;
constexpr int entryUsed = 24;
constexpr int entryCompressed = 32;

#pragma pack(push, 1)
// One object of a state update (32 bytes).
struct ObjState
{
    qint32 idobj;
    qint32 state;
    qint32 extstate;
    qint16 hwstate;
    qint16 status2;
    // getData copies the body straight into this struct, so the field order, the widths and the
    // pack must match the update byte for byte: 4+4+4+2+2+8+8 makes the 32 bytes.
    double value1;
    double value2;
};
// One customer of a state update (50 bytes).
struct CustState
{
    qint32 idcust;
    // The unread arrays are bytes of the update that nothing here uses; they keep the later fields
    // at their offsets. For example, idobj sits at byte 12 after idcust's 4 bytes and unread4's 8,
    // and value2 at byte 40.
    char unread4[8];
    qint32 idobj;         // zero or less: look the object up by customer
    qint32 state;
    qint32 extstate;
    double value;
    char unread32[8];
    qint32 value2;
    char unread44[6];
};
// The header of an information-state body and one of its entries.
struct InfstateHeader
{
    // handleInfstates reads no entries unless entrySize equals sizeof(InfstateEntry), 8 bytes, so
    // a body with a different entry layout is dropped whole.
    qint16 count;
    qint16 entrySize;
};
struct InfstateEntry
{
    qint32 idobj;
    qint32 infstate;
};
#pragma pack(pop)
// If a field's type or the packing changes, the sizes change and the build fails, rather than
// later fields being misread from the body.
static_assert(sizeof(ObjState) == 32 && sizeof(CustState) == 50 && sizeof(InfstateEntry) == 8,
              "state update layouts");

template <typename T>
T readLE(const char* data)
{
    // Directory fields are little-endian whatever the host's byte order, and they sit at byte
    // positions that need not be aligned for T.
    return qFromLittleEndian<T>(data);
}

// A section's records, whole ones only: a trailing part of a record is left.
// Ends early when the link is stopping.
template <typename Record, typename Take>
void forEachRecord(const QByteArray& data, const velmor::tvra::QLinxClient& link, Take take)
{
    // Integer division drops a trailing partial record: 250 bytes of 48-byte records give 5
    // records, and the last 10 bytes are never read.
    const int count = data.size() / int(sizeof(Record));
    for (int i = 0; i < count && !link.interrupted(); ++i)
        take(data.constData() + i * int(sizeof(Record)));
}

// The records of a section as it inflates (QLinxMsg::inflateRecords); false,
// and no records, for a broken or empty section. Ends early when the link is
// stopping.
template <typename Record>
bool inflatedRecords(QLinxMsg* msg, qint64 compressed, const velmor::tvra::QLinxClient& link,
                     std::vector<std::unique_ptr<Record>>& records)
{
    // inflateRecords reports through plain how many plain bytes it produced; the callback's false
    // return stops the walk when the link is stopping.
    int plain = 0;
    const bool whole = msg->inflateRecords(
        static_cast<unsigned long>(compressed), int(sizeof(Record)),
        [&records, &link](const char* data) {
            // Filled whole by the copy: no zero-fill first.
            std::unique_ptr<Record> rec(new Record);
            std::memcpy(rec.get(), data, sizeof(Record));
            records.push_back(std::move(rec));
            return !link.interrupted();
        },
        &plain);
    // A section that broke partway keeps none of the records made before the break, so its cache
    // gets all of the section or nothing of it.
    if (!whole)
        records.clear();
    // A section that inflated to no bytes counts as unreadable too, and the caller skips it as it
    // skips a broken one.
    return whole && plain != 0;
}

// The first-level texts of an XML section's elements, with the attributes of
// the element that opens each item.
int intAttribute(const QXmlStreamReader& reader, const char* name)
{
    bool ok = false;
    const int value = reader.attributes().value(QLatin1String(name)).toInt(&ok);
    // A missing or non-numeric attribute gives -1; for an id, this makes the reader drop the whole
    // item when it closes.
    return ok ? value : -1;
}

void readPots(Alarmpots& pots, const QString& text)
{
    // Called only under the cache's write lock that handleSnapshot holds, as the _unsafe_put calls
    // need.
    QXmlStreamReader reader(text);
    int id = -1, glastype = -1;
    QString label, fulllabel, current;
    while (!reader.atEnd() && !reader.hasError()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            // current is the element opened last. Closing any element clears it, so text after a
            // child's end tag, before the next start tag, is read into nothing.
            current = reader.name().toString();
            if (current == QLatin1String("pot")) {
                id = intAttribute(reader, "id");
                glastype = intAttribute(reader, "glastype");
                label.clear();
                fulllabel.clear();
            }
            break;
        case QXmlStreamReader::Characters:
            // Texts are appended because the reader may deliver one element's text in several
            // Characters tokens.
            if (current == QLatin1String("label"))
                label += reader.text();
            else if (current == QLatin1String("fulllabel"))
                fulllabel += reader.text();
            break;
        case QXmlStreamReader::EndElement:
            current.clear();
            // An item is stored at its closing tag with the attributes read at its opening; an id
            // of -1 drops it.
            if (reader.name() == QLatin1String("pot") && id >= 0)
                pots._unsafe_put(new velmor::tvra::Alarmpot(id, glastype, label, fulllabel));
            break;
        default:
            break;
        }
    }
}

void readRanges(Custdiaps& ranges, const QString& text)
{
    QXmlStreamReader reader(text);
    int id = -1, rootid = -1, parent = -1;
    QString name, range, sbs, bs, ok, current;
    while (!reader.atEnd() && !reader.hasError()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            current = reader.name().toString();
            // Same scheme as readPots: three attributes, with -1 when one is missing or not a
            // number, and five texts that are reset at each opening range.
            if (current == QLatin1String("range")) {
                id = intAttribute(reader, "id");
                rootid = intAttribute(reader, "rootid");
                parent = intAttribute(reader, "parentrange");
                name.clear();
                range.clear();
                sbs.clear();
                bs.clear();
                ok.clear();
            }
            break;
        case QXmlStreamReader::Characters:
            if (current == QLatin1String("name"))
                name += reader.text();
            else if (current == QStringLiteral("Диапазон"))
                range += reader.text();
            else if (current == QLatin1String("sbs"))
                sbs += reader.text();
            else if (current == QLatin1String("bs"))
                bs += reader.text();
            else if (current == QLatin1String("ok"))
                ok += reader.text();
            break;
        case QXmlStreamReader::EndElement:
            current.clear();
            // A range is stored only when its closing tag arrives with a non-negative id; parent
            // and rootid may be -1.
            if (reader.name() == QLatin1String("range") && id >= 0)
                ranges._unsafe_put(new velmor::tvra::Custdiap(id, rootid, parent, name, range, sbs, bs, ok));
            break;
        default:
            break;
        }
    }
}

void readOthfields(Othfields& fields, const QString& text)
{
    QXmlStreamReader reader(text);
    while (!reader.atEnd() && !reader.hasError()) {
        // Matching ignores depth: an fnOther element nested inside any other element is taken as
        // well, and unknown elements are passed over.
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringRef name = reader.name();
        // The name chooses a setter, so the five fields share one read of the element text.
        void (Othfields::*set)(const QString&) = nullptr;
        if (name == QLatin1String("fnOther1"))
            set = &Othfields::_unsafe_setField1;
        else if (name == QLatin1String("fnOther2"))
            set = &Othfields::_unsafe_setField2;
        else if (name == QLatin1String("fnOther3"))
            set = &Othfields::_unsafe_setField3;
        else if (name == QLatin1String("fnOther4"))
            set = &Othfields::_unsafe_setField4;
        else if (name == QLatin1String("fnOther5"))
            set = &Othfields::_unsafe_setField5;
        if (set)
            (fields.*set)(reader.readElementText(QXmlStreamReader::IncludeChildElements));
    }
}

// What a customer's state update reports as the device's current state.
void deviceState(const velmor::tvra::Objrec& obj, const CustState& rec, int& curstate, int& curextstate)
{
    const int hwstate = obj.hwstate;
    curextstate = 0;
    // Traced cases: type 157 with subtype 204 reports obj.state; with subtype 708 and hwstate 1 it
    // reports the update's state and extstate; with subtype 708 and hwstate 2 it reports 2. Type
    // 162 with subtype 18 reports obj.state, and anything else reports hwstate. curextstate is
    // non-zero only in the 708 case.
    if (obj.type == 157) {
        switch (obj.subtype) {
        case 204: case 205: case 414: case 415: case 417: case 418: case 419:
        case 423: case 425: case 427: case 430: case 431: case 432:
            curstate = obj.state;
            return;
        default:
            break;
        }
        if (hwstate == 0) {
            curstate = obj.state;
        } else if (obj.subtype == 708 && hwstate != 2) {
            curstate = rec.state;
            curextstate = rec.extstate;
        } else {
            curstate = hwstate;
        }
        return;
    }
    if (obj.type == 162 && obj.subtype >= 16 && obj.subtype <= 20) {
        curstate = obj.state;
        return;
    }
    curstate = hwstate;
}

} // namespace

void Tvrkernel::Link::handleSnapshot(QLinxMsg* msg)
{
    // A snapshot the transport passed over has no body: it is read as one
    // that cannot be read, and the log says why.
    const bool refused = refusedOverBound(msg, "snapshot");
    QByteArray directory(directoryLength, '\0');
    // The directory length must be exactly 1152. With 1100, for example, no section is read, yet
    // the state still becomes Online at the end.
    const int length = msg->getInt(0, QStringLiteral(""));
    const bool readable = length == directoryLength
        && msg->getData(directory.data(), directoryLength, QStringLiteral(""));
    if (!readable) {
        // Nothing of the Kernel's data can be read: the connection still goes
        // Online, but not silently.
        if (!refused)
            qCritical().noquote() << kernel << static_cast<QObject*>(this) << msg->toString()
                                  << QStringLiteral("wrong directory %1").arg(length);
        emit kernel->errMsg(tr("Не удалось прочитать данные ядра \"%1\": список объектов и карточек не загружен")
                                .arg(kernel->name));
    }

    // Reused by the XML and person sections so that each of them does not allocate its own buffer.
    QByteArray section; // one inflate buffer for every section
    for (int entry = 0; readable && entry < directoryEntries; ++entry) {
        const char* raw = directory.constData() + entry * entryLength;
        // A length byte of 200 reads only 15 bytes of name, so the name never reaches the offset
        // field at byte 16.
        const int nameLength = qMin<int>(quint8(raw[0]), entryNameMax);
        // An entry with no name or with a used size of zero is empty and is skipped.
        if (nameLength == 0 || readLE<qint64>(raw + entryUsed) == 0)
            continue;
        const QString name = QLinxMsg::decode(raw + 1, nameLength);
        // The offset is a body offset, the same kind of position that moveAfter computes from
        // bodyOffset.
        msg->seek(readLE<qint32>(raw + entryOffset));
        const qint64 compressed = readLE<qint64>(raw + entryCompressed);

        if (name == QLatin1String("LINKS")) {
            // Its data run to the end of the body, which is replaced by them.
            msg->decompress(velmor::tvra::limits::maxRecordsBytes);
            CacheWriteLocker lock(&kernel->linkCache);
            try {
                // Records are read until getData cannot fill a whole Linkrec or the link is
                // stopping; the record that failed is still held by its unique_ptr and is freed.
                while (!interrupted()) {
                    auto rec = std::make_unique<velmor::tvra::Linkrec>();
                    if (!msg->getData(rec.get(), sizeof(velmor::tvra::Linkrec), QStringLiteral("linkrec"), 0))
                        break;
                    kernel->linkCache._unsafe_put(rec.release());
                }
            } catch (const std::exception&) {
            }
            continue;
        }

        const bool known = name == QLatin1String("POTLIST") || name == QLatin1String("CUSTS")
            || name == QLatin1String("OBJECTS") || name == QLatin1String("RANGELIST")
            || name == QLatin1String("ALLPERSONS") || name == QLatin1String("OTHERFLDNAMES");
        // Unknown section names are skipped, and so is a negative compressed size, which would
        // otherwise turn into a huge unsigned length below.
        if (!known)
            continue;
        if (compressed < 0)
            continue;

        // The record sections are walked as they inflate: their plain bytes
        // (the objects' alone 2446 bytes each) are never held beside the
        // records made of them. A broken section adds nothing, as before.
        if (name == QLatin1String("CUSTS")) {
            // All records are built before the lock is taken, so the cache's write lock is held
            // only while they are put.
            std::vector<std::unique_ptr<velmor::tvra::Custrec>> records;
            if (!inflatedRecords(msg, compressed, *this, records))
                continue;
            CacheWriteLocker lock(&kernel->custcache);
            try {
                for (auto& rec : records) {
                    // On a stop, the records not yet released are freed when the vector goes out
                    // of scope.
                    if (interrupted())
                        break;
                    kernel->custcache._unsafe_put(rec.release());
                }
            } catch (const std::exception&) {
            }
            continue;
        }
        if (name == QLatin1String("OBJECTS")) {
            std::vector<std::unique_ptr<velmor::tvra::Objrec>> records;
            if (!inflatedRecords(msg, compressed, *this, records))
                continue;
            {
                CacheWriteLocker lock(&kernel->objcache);
                try {
                    for (auto& rec : records) {
                        if (interrupted())
                            break;
                        // release comes only after the put returns, so when the put throws, the
                        // vector still owns that object and frees it.
                        kernel->objcache._unsafe_put(rec.get(), nullptr);
                        rec.release();
                    }
                } catch (const std::exception&) {
                    // An invalid id ends the section; the objects before it stay.
                }
            }
            // Sent after the lock is released, and also when the section was cut short, since the
            // objects already put can change both sets.
            emit kernel->communitsChanged();
            emit kernel->skdreadersChanged();
            continue;
        }
        // The remaining sections are inflated whole into section; one that fails to inflate adds
        // nothing.
        if (!msg->decompress(section, static_cast<unsigned long>(compressed)))
            continue;

        if (name == QLatin1String("ALLPERSONS")) {
            if (section.isEmpty())
                continue;
            // Each record is copied into one reusable, properly aligned Personrec before a card is
            // built from it, because the section's bytes need not be aligned for that type.
            auto work = std::make_unique<velmor::tvra::Personrec>();
            CacheWriteLocker lock(&kernel->personcache);
            try {
                forEachRecord<velmor::tvra::Personrec>(section, *this, [&](const char* data) {
                    std::memcpy(work.get(), data, sizeof(velmor::tvra::Personrec));
                    kernel->personcache._unsafe_put(new velmor::tvra::Personcard(work.get()));
                });
            } catch (const std::exception&) {
            }
        } else if (name == QLatin1String("POTLIST")) {
            CacheWriteLocker lock(&kernel->alarmpots, true);
            try {
                // Cleared first so that nothing from an earlier snapshot remains; a throw partway
                // keeps the items read before it.
                kernel->alarmpots._unsafe_clear();
                readPots(kernel->alarmpots, QLinxMsg::decode(section.constData(), section.size()));
            } catch (const std::exception&) {
            }
        } else if (name == QLatin1String("RANGELIST")) {
            CacheWriteLocker lock(&kernel->custdiaps, true);
            try {
                kernel->custdiaps._unsafe_clear();
                readRanges(kernel->custdiaps, QLinxMsg::decode(section.constData(), section.size()));
            } catch (const std::exception&) {
            }
        } else if (name == QLatin1String("OTHERFLDNAMES")) {
            CacheWriteLocker lock(&kernel->othfields);
            try {
                kernel->othfields._unsafe_clear();
                readOthfields(kernel->othfields, QLinxMsg::decode(section.constData(), section.size()));
            } catch (const std::exception&) {
            }
        }
    }
    // Reached in every case, including an unreadable directory or a stop partway.
    kernel->setState(Online);
}

void Tvrkernel::Link::handleStates(QLinxMsg* msg)
{
    if (!checkBodyGuard(msg))
        return;
    // Both counts are 16-bit; a zero or negative count skips its part of the update.
    const int countObj = msg->getShort(0, QStringLiteral("count_obj"));
    const int countCust = msg->getShort(0, QStringLiteral("count_cust"));

    if (countObj > 0) {
        // The signal is looked up once; the scheme list is built only while schemeStates has a
        // receiver.
        static const QMetaMethod schemeStatesSignal = QMetaMethod::fromSignal(&Tvrkernel::schemeStates);
        const bool schemes = kernel->isSignalConnected(schemeStatesSignal);
        QSet<int> changed;
        QSet<int> communits;
        SharedSchemeStaterecs devices;
        {
            CacheWriteLocker lock(&kernel->objcache);
            ObjState rec{};
            for (int i = 0; i < countObj && !interrupted(); ++i) {
                if (!msg->getData(&rec, sizeof rec, QStringLiteral("objupd"), 0))
                    break;
                Objcache::Changes changes;
                int unused1 = 0, unused2 = 0;
                // An update the cache does not apply is left out of every list and signal.
                if (!kernel->objcache._unsafe_applyState(rec.idobj, rec.state, rec.extstate, rec.hwstate,
                                                         rec.status2, rec.value1, rec.value2, unused1, unused2,
                                                         &changes))
                    continue;
                changed.insert(rec.idobj);
                if (changes.testFlag(Objcache::communit))
                    communits.insert(rec.idobj);
                if (schemes) {
                    auto device = SharedSchemeStaterec::create();
                    device->idobj = rec.idobj;
                    device->state = rec.state;
                    device->extstate = rec.extstate;
                    devices.append(device);
                }
            }
        }
        // Emitted after the write lock is released, even with an empty set when no update applied.
        emit kernel->objChangedState(changed);
        if (!communits.isEmpty())
            emit kernel->communitsUpdated(communits);
        if (!devices.isEmpty()) {
            // allowObj filters outside the object cache's write lock, so only the objects the
            // operator may see reach the schemes.
            SharedSchemeStaterecs allowed;
            for (const SharedSchemeStaterec& device : qAsConst(devices)) {
                if (kernel->allowObj(device->idobj))
                    allowed.append(device);
            }
            emit kernel->schemeStates(allowed);
        }
    }

    if (countCust > 0) {
        // The object cache's read lock is held across the whole loop, while the customer cache's
        // write lock is taken per record inside it, always in that order.
        CacheReadLocker objLock(&kernel->objcache);
        CustState rec{};
        for (int i = 0; i < countCust && !interrupted(); ++i) {
            int custnum = 0, zonenum = 0, oldstate = 0, oldextstate = 0;
            bool known = false;
            {
                CacheWriteLocker custLock(&kernel->custcache);
                if (!msg->getData(&rec, sizeof rec, QStringLiteral("custupd"), 0))
                    break;
                known = kernel->custcache._unsafe_applyState(rec.idcust, rec.state, rec.extstate, rec.value,
                                                             rec.value2, custnum, zonenum, oldstate, oldextstate);
            }
            if (!known)
                continue;
            emit kernel->custChangedState(QSet<int>{rec.idcust});

            // A zero or negative idobj in the update means the object is looked up by customer
            // instead.
            const int idobj = rec.idobj > 0 ? rec.idobj : kernel->objcache._unsafe_getIdByCustId(rec.idcust);
            const SharedObjrec obj = kernel->objcache._unsafe_get(idobj);
            const SharedObjrec root = obj ? kernel->objcache._unsafe_getRoot(idobj) : SharedObjrec();
            if (!obj || !root)
                continue;
            // An object that shares its root's customer but is not the root is skipped, so such a
            // customer reports through its root alone.
            if (obj->idcust == root->idcust && obj->id != root->id)
                continue;
            int curstate = 0, curextstate = 0;
            deviceState(*obj, rec, curstate, curextstate);
            emit kernel->cmdResultState(idobj, rec.idcust, root->idcust, custnum, zonenum, oldstate, oldextstate,
                                        curstate, curextstate, obj->hwstate);
        }
    }
}

void Tvrkernel::Link::handleSocket(QLinxMsg* msg)
{
    const int idobj = msg->getInt(-1, QStringLiteral("idobj"));
    // The customer and the parameter are read only to step past them to the code.
    msg->getInt(-1, QStringLiteral("idcust"));
    msg->getLong(0, QStringLiteral("param"));
    const int code = msg->getInt(0, QStringLiteral("code"));
    bool connected = false;
    // Codes 1 and 3 mean connected, 2 means disconnected, and any other code ignores the message.
    switch (code) {
    case 1:
    case 3:
        connected = true;
        break;
    case 2:
        break;
    default:
        return;
    }
    // objChanged is emitted only when setSocket reports that it changed something.
    if (kernel->objcache.setSocket(idobj, connected))
        emit kernel->objChanged(QSet<int>{idobj});
}

void Tvrkernel::Link::handleInfstates(QLinxMsg* msg)
{
    InfstateHeader header{};
    if (!msg->getData(&header, sizeof header, QStringLiteral("usi")) || header.entrySize != int(sizeof(InfstateEntry)))
        return;
    QSet<QPairInt> changed;
    // A zero or negative count reads no entries, yet an empty set is still emitted below.
    if (header.count > 0) {
        QVector<InfstateEntry> entries(header.count);
        // All entries come in one read: a count of 3 takes 24 bytes. A short body drops the whole
        // update and emits nothing.
        if (!msg->getData(entries.data(), sizeof(InfstateEntry) * entries.size(), QStringLiteral("param")))
            return;
        for (const InfstateEntry& entry : qAsConst(entries)) {
            int idcust = -1;
            if (kernel->objcache.setInfstate(entry.idobj, entry.infstate, idcust))
                changed.insert(qMakePair(entry.idobj, idcust));
        }
    }
    emit kernel->objChangedInfstate(changed);
}

void Tvrkernel::Link::handleTextdata(QLinxMsg* msg)
{
    const QString text = msg->asString(false).trimmed();
    const int idobj = velmor::tvra::xml::getNode(text, QStringLiteral("ID")).toInt();
    // Only a negative id is skipped; the DATA text is handed over as getNode returns it.
    if (idobj >= 0)
        kernel->objcache.setStrdata(idobj, velmor::tvra::xml::getNode(text, QStringLiteral("DATA")));
}
