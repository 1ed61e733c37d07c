/*
 * Generates malformed and oversized Kernel frames from a seeded random source, to feed to the
 * workstation in tests. next first hands out frames queued by an earlier call. Otherwise it picks
 * one of these: a mutated copy of a seed built in the constructor, a compressed XML event with
 * random children, a body of random fields, a snapshot of random sections, or a zlib stream of
 * zeros announcing a true or a false size. Mutation inflates a compressed seed body where it can,
 * edits the plain bytes, repairs a length-and-CRC guard and compresses the result again. The zero
 * streams are built once per size and kept in a shared cache.
 */
#include "kernelhostile.h"

#include "kernelalarms.h"
#include "kerneldata.h"

#include <QMap>
#include <QMutex>
#include <QtEndian>

#include <zlib.h>

#include <climits>

namespace {

// Element names of the code-36 events the workstation reads, and of those
// that close bulk streams; the refusal and ban events are left out, since
// they end the session the test runs in.
const QStringList xmlNames = {
    QStringLiteral("DBVERSION"), QStringLiteral("InfoByOperator"), QStringLiteral("REPORT_ERROR"),
    QStringLiteral("UPDATEOBJECTS"), QStringLiteral("CustInfo"), QStringLiteral("CUST_OTHER_FIELDS"),
    QStringLiteral("UPDATECARDS"), QStringLiteral("PHOTOEND"), QStringLiteral("ActionResult"),
    QStringLiteral("PARAMS"), QStringLiteral("AddLabel2Labels"), QStringLiteral("SwapToLabels"),
    QStringLiteral("DeviceParamStuff"), QStringLiteral("DeviceActionResult"), QStringLiteral("xmlDevicePercent"),
    QStringLiteral("ControllerState"), QStringLiteral("InfoPersonsTechiks"), QStringLiteral("ListConnect"),
    QStringLiteral("STATUSREPL"), QStringLiteral("PROPERTIES"), QStringLiteral("ObjHistory2End"),
    QStringLiteral("TC_ALL_CUSTSBYFILTER_MS"), QStringLiteral("CustsListCardAddrPh"),
    QStringLiteral("END_OPERATIVE_REPORT_SEND"), QStringLiteral("HistoryPeriodEnd"), QStringLiteral("ADDMARK_MS"),
    QStringLiteral("ENDREQUESTS_MS"), QStringLiteral("PERSONESEND"), QStringLiteral("CustsByFilter"),
    QStringLiteral("STRINGS_DATA"), QStringLiteral("PLACE_DESCRIPTION"), QStringLiteral("AlarmDataEnd"),
    QStringLiteral("AlarmData2End"), QStringLiteral("UpdateAlaVisAttrsEnd"), QStringLiteral("AlarmData4End"),
    QStringLiteral("CUSTSEND"), QStringLiteral("lnxXMLDEV_MASSMODIFY"),
};

// Child names those events carry.
const QStringList xmlChildren = {
    QStringLiteral("ID"), QStringLiteral("REQ"), QStringLiteral("SHA1"), QStringLiteral("CustId"),
    QStringLiteral("DeviceId"), QStringLiteral("ParamNumber"), QStringLiteral("ParamValue"),
    QStringLiteral("CHN_COUNT"), QStringLiteral("INTF_COUNT"), QStringLiteral("INTF_SRV_COUNT"),
    QStringLiteral("id"), QStringLiteral("Action"), QStringLiteral("Num"), QStringLiteral("State"),
    QStringLiteral("Name"), QStringLiteral("Text"), QStringLiteral("VERSION"), QStringLiteral("Result"),
    QStringLiteral("ncntype"), QStringLiteral("label"), QStringLiteral("id1"), QStringLiteral("id2"),
};

// Snapshot sections the workstation reads.
const QStringList sectionNames = {
    QStringLiteral("POTLIST"), QStringLiteral("CUSTS"), QStringLiteral("OBJECTS"), QStringLiteral("RANGELIST"),
    QStringLiteral("ALLPERSONS"), QStringLiteral("OTHERFLDNAMES"), QStringLiteral("LINKS"),
};

QByteArray deflated(const QByteArray& plain)
{
    // qCompress writes a 4-byte big-endian length before the zlib stream.
    return qCompress(plain).mid(4);
}

// The plain bytes of a body that starts with an int32 length and a zlib
// stream; null when it does not.
QByteArray inflated(const QByteArray& body)
{
    // Accepted only when the fifth byte is 0x78, the usual first byte of a zlib header, and the
    // announced size is from 1 byte to 64 MiB. Anything else reads as not compressed, and mutated
    // then edits the raw body.
    if (body.size() < 6 || quint8(body.at(4)) != 0x78)
        return QByteArray();
    const quint32 announced = qFromLittleEndian<quint32>(body.constData());
    if (announced == 0 || announced > (64u << 20))
        return QByteArray();
    // The announced size becomes the output buffer, so uncompress fails when the stream needs more
    // room. The result is shrunk to what was actually produced.
    QByteArray plain(int(announced), '\0');
    uLongf length = announced;
    const int result = uncompress(reinterpret_cast<Bytef*>(plain.data()), &length,
                                  reinterpret_cast<const Bytef*>(body.constData() + 4), uLong(body.size() - 4));
    if (result != Z_OK)
        return QByteArray();
    plain.resize(int(length));
    return plain;
}

bool isGuarded(const QByteArray& plain)
{
    // A guard is a first int32 equal to the plain size, with at least 8 bytes: the size and then a
    // checksum, as mutated rewrites them.
    return plain.size() >= 8 && qFromLittleEndian<qint32>(plain.constData()) == plain.size();
}

QByteArray withCompression(const QByteArray& plain, qint32 announced)
{
    // The announced size is written apart from the real one, so a body can claim any length for
    // its stream.
    QByteArray body(4, '\0');
    qToLittleEndian<qint32>(announced, body.data());
    return body + deflated(plain);
}

} // namespace

KernelHostile::KernelHostile(quint32 seed) : random(seed)
{
    // Seeds are built at construction, so mutated can draw from them on the first call to next.
    addSeeds();
}

const QList<quint16>& KernelHostile::codes()
{
    static const QList<quint16> all = {
        1,    2,    3,    6,    23,   35,   36,   40,   49,   56,   81,    82,    204,   205,   265,   338,
        342,  354,  357,  369,  385,  386,  414,  415,  417,  418,  419,   423,   425,   427,   430,   431,
        432,  597,  598,  776,  784,  1116, 1136, 1140, 1143, 1148, 1184,  1185,  1300,  1301,  1302,  1310,
        1327, 1330, 1338, 1340, 1341, 1343, 1354, 1357, 1358, 1359, 1362,  1371,  1372,  1616,  1622,  1637,
        1639, 1792, 1793, 1801, 1808, 1809, 1810, 1811, 1812, 2378, 12544, 16387, 16388, 16402, 16720, 16721,
        16722, 16723,
    };
    return all;
}

const QList<quint16>& KernelHostile::textCodes()
{
    // Codes whose whole body is one compressed text; bombFrame sends its zero streams under these.
    static const QList<quint16> texts = {35, 36, 40, 49, 354, 357, 1140, 1302, 1359};
    return texts;
}

const QList<quint16>& KernelHostile::inflatingCodes()
{
    // Codes whose bodies the workstation inflates; a bomb from next goes out under one of these so
    // that its stream reaches a decoder.
    static const QList<quint16> all = {
        35,   36,   40,   49,   338,  342,  354,  357,  369,  385,   386,   597,   598,   776,   1140,  1184,
        1185, 1300, 1301, 1302, 1310, 1327, 1330, 1338, 1340, 1341,  1357,  1359,  1362,  1371,  1372,  1622,
        1637, 1792, 1793, 1801, 1808, 1809, 1810, 1811, 1812, 16387, 16720, 16721, 16722, 16723,
    };
    return all;
}

QList<KernelFrame> KernelHostile::bombFrames(quint16 code, qint64 inflated, qint32 announced)
{
    // The events that close the bulk streams.
    static const QMap<quint16, QString> closers = {
        {338, QStringLiteral("<PHOTOEND><ID>5</ID><REQ>1</REQ><SHA1>ab</SHA1></PHOTOEND>")},
        {342, QStringLiteral("<CUSTSEND/>")},
        {354, QStringLiteral("<CustsByFilter/>")},
        {357, QStringLiteral("<PLACE_DESCRIPTION/>")},
        {776, QStringLiteral("<lnxXMLDEV_MASSMODIFY/>")},
        {1300, QStringLiteral("<PERSONESEND/>")},
        {1301, QStringLiteral("<END_OPERATIVE_REPORT_SEND/>")},
        {1327, QStringLiteral("<ObjHistory2End/>")},
        {1330, QStringLiteral("<AlarmDataEnd/>")},
        {1338, QStringLiteral("<AlarmData2End/>")},
        {1340, QStringLiteral("<AlarmData4End/>")},
        {1341, QStringLiteral("<UpdateAlaVisAttrsEnd/>")},
        {1357, QStringLiteral("<HistoryPeriodEnd/>")},
        {1371, QStringLiteral("<TC_ALL_CUSTSBYFILTER_MS/>")},
        {1622, QStringLiteral("<STRINGS_DATA/>")},
        {1637, QStringLiteral("<CustsListCardAddrPh/>")},
        {1792, QStringLiteral("<ENDREQUESTS_MS/>")},
        {1793, QStringLiteral("<ENDMARKS_MS/>")},
        {1801, QStringLiteral("<ADDREQUEST_MS/>")},
        {1808, QStringLiteral("<UPDREQUEST_MS/>")},
        {1809, QStringLiteral("<DELREQUEST_MS/>")},
        {1810, QStringLiteral("<ADDMARK_MS/>")},
        {1811, QStringLiteral("<DELMARK_MS/>")},
        {1812, QStringLiteral("<EDITMARK_MS/>")},
    };
    // The compressed zeros with the announced size in front. A code that closes a bulk stream also
    // gets its closing event as a second frame, so that the stream the bomb opened is ended.
    const QByteArray body = bomb(inflated, announced);
    // Codes 386 and 598 carry the stream inside a file chunk instead of as the body, and 386 has
    // an extra short after the first int.
    if (code == 386 || code == 598) {
        // One chunk holding the whole compressed file, whose header announces
        // `announced` inflated bytes.
        const QByteArray stream = body.mid(4);
        KernelFrame chunk(code);
        chunk.putInt(7);
        if (code == 386)
            chunk.putShort(1);
        // The int after the flag byte is the inflated size in MiB plus the code; e.g. 64 MiB under
        // 598 gives 662.
        chunk.putInt(0).putByte(1).putInt(int(inflated >> 20) + code).putUint(9).putText(QString());
        // Then the int64 announced size, the stream's length, a zero, and the stream itself.
        chunk.putLong(announced).putLong(stream.size()).putLong(0).putData(stream);
        return {chunk};
    }
    if (code == 16387) {
        // The archive history closes with 16402.
        return {KernelFrame(code, body), KernelFrame(16402).putLong(0).putDouble(46000).putDouble(46001).putInt(1)};
    }
    if (closers.contains(code))
        return {KernelFrame(code, body), KernelFrame(36, KernelFrame::compressedText(closers.value(code)))};
    return {KernelFrame(code, body)};
}

QByteArray KernelHostile::bomb(qint64 inflated, qint32 announced)
{
    // The mutex guards the static cache, which maps each inflated size to its stream for the rest
    // of the run.
    static QMutex lock;
    static QMap<qint64, QByteArray> streams;
    QMutexLocker locker(&lock);
    QByteArray& stream = streams[inflated];
    // Zeros are fed 1 MiB at a time at best compression, and the last piece is sent with Z_FINISH.
    // The inner loop drains output 64 KiB at a time while deflate fills the buffer. The outer loop
    // runs until the input is used up and deflate reports the stream's end; 64 MiB takes 64
    // pieces.
    if (stream.isEmpty()) {
        static const QByteArray zeros(1 << 20, '\0');
        z_stream z {};
        deflateInit(&z, Z_BEST_COMPRESSION);
        QByteArray out(1 << 16, '\0');
        qint64 left = inflated;
        int result = Z_OK;
        do {
            const qint64 piece = qMin<qint64>(left, zeros.size());
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
            z.avail_in = uInt(piece);
            left -= piece;
            const int flush = left > 0 ? Z_NO_FLUSH : Z_FINISH;
            do {
                z.next_out = reinterpret_cast<Bytef*>(out.data());
                z.avail_out = uInt(out.size());
                result = deflate(&z, flush);
                stream.append(out.constData(), out.size() - int(z.avail_out));
            } while (z.avail_out == 0);
        } while (left > 0 || result != Z_STREAM_END);
        deflateEnd(&z);
    }
    // The announced size is written in front of the cached stream on each call, so one stream
    // serves every announced value.
    QByteArray body(4, '\0');
    qToLittleEndian<qint32>(announced, body.data());
    return body + stream;
}

KernelFrame KernelHostile::bombFrame()
{
    static const qint64 sizes[] = {qint64(32) << 20, qint64(64) << 20, qint64(256) << 20};
    // One of 32, 64 or 256 MiB. Half the time the announced size is the true one; otherwise it is
    // a power of two from 1 KiB upward or a claim, with even odds.
    const qint64 inflated = sizes[below(3)];
    qint32 announced = qint32(inflated);
    if (random.bounded(2u))
        announced = random.bounded(2u) ? qint32(1) << (10 + below(13)) : claim();
    return KernelFrame(textCodes().at(below(textCodes().size())), bomb(inflated, announced));
}

void KernelHostile::addSeeds()
{
    // Well-formed frames of many layouts, built with the simulator's own builders and carrying
    // Cyrillic texts so that Windows-1251 paths are exercised; mutated draws its inputs from
    // these.
    KernelAlarms::Alarm alarm;
    alarm.idalarm = 7;
    alarm.idcust = 3;
    alarm.idobj = 5;
    alarm.objname = QStringLiteral("склад");
    seeds << KernelAlarms::alarmFrame({alarm, alarm});
    seeds << KernelAlarms::alarmList(1340, {alarm});
    seeds << KernelAlarms::alarmChanges({7, 8}, {alarm});
    seeds << KernelAlarms::alarmUpdates({KernelAlarms::Update{1, 2, 7}});

    KernelAlarms::Reaction reaction;
    reaction.idalarm = 7;
    reaction.idreact = 9;
    reaction.actions << KernelAlarms::Action{46000.5, 1, 2, QStringLiteral("выехал")};
    seeds << KernelAlarms::reactionsFrame(2, {reaction, reaction});
    KernelAlarms::ReactChange change;
    change.action.code = 3;
    seeds << KernelAlarms::reactionChangesFrame(2, {change, change});
    seeds << KernelAlarms::activeExecsFrame({1, 2, 3});
    seeds << KernelAlarms::statusExecsFrame({{1, QStringLiteral("в пути")}, {2, QStringLiteral("на месте")}}, 1, 3);

    KernelAlarms::Event event;
    event.idevent = 4;
    event.evtext = QStringLiteral("событие");
    seeds << KernelAlarms::evtapeFrame({event, event});
    seeds << KernelAlarms::historyPageFrame({event}, 3);
    seeds << KernelAlarms::objEvents({event});
    seeds << KernelAlarms::archiveHistory({event}, 46000, 46001, 1);

    const KernelData data = KernelData::generated(6, 4, 2);
    seeds << data.rightsFrame() << data.snapshotFrame();
    seeds << KernelData::stateFrame({KernelData::ObjState{1, 2, 3, 4, 5, 6, 7}},
                                    {KernelData::CustState{1, 1, 2, 3, 4, 5}});

    // Password rules (81), a chunk of a plan image (386) and of a scheme
    // pack (598), a scheme pack list (597).
    KernelFrame rules(81);
    rules.putUint(1).putInt(1).putText(QStringLiteral("t")).putText(QStringLiteral("текст правила"));
    rules.putInt(2).putInt(1).putInt(0).putInt(4).putInt(2).putText(QStringLiteral("m"));
    rules.putInt(1).putText(QStringLiteral("t2")).putText(QStringLiteral("правило")).putInt(1).putInt(0);
    seeds << rules;
    // A plan-image chunk in the same layout bombFrames uses, holding six bytes with an announced
    // size of -1.
    seeds << KernelFrame(386).putInt(5).putShort(1).putInt(0).putByte(1).putInt(3).putUint(9).putText(QString())
                 .putLong(-1).putLong(6).putLong(0).putData("abcdef");
    seeds << KernelFrame(598).putInt(5).putInt(0).putByte(1).putInt(3).putUint(9).putText(QString())
                 .putLong(-1).putLong(6).putLong(0).putData("abcdef");
    // The scheme pack list is wrapped in KernelData's compression, so mutated can inflate it and
    // edit its plain fields.
    seeds << KernelFrame(597, KernelData::compressed(KernelFrame().putInt(5).putInt(1).putInt(2)
                                                         .putText(QStringLiteral("план")).putText(QString())
                                                         .putInt(0).body()));
}

qint32 KernelHostile::claim()
{
    static const qint32 claims[] = {INT_MAX, INT_MIN, -1, -2, 0x40000000, 30000000, 0x7FFF, 0xFFFF, 1 << 24};
    // A third of the time a small value; otherwise one of a set of edge values, namely the int32
    // extremes, negatives, large sizes and 16-bit limits. These are written wherever a count or
    // size goes.
    if (random.bounded(3u) == 0)
        return qint32(below(16));
    return claims[below(int(sizeof claims / sizeof claims[0]))];
}

QByteArray KernelHostile::fields()
{
    KernelFrame body;
    // A random number of fields, each of a random kind, so that readers meet counts, texts and raw
    // bytes in unexpected orders.
    const int count = below(24);
    for (int i = 0; i < count; ++i) {
        switch (below(10)) {
        case 0: body.putByte(quint8(random.generate())); break;
        case 1: body.putShort(qint16(random.generate())); break;
        case 2: body.putInt(qint32(below(8))); break;
        case 3: body.putInt(claim()); break;
        // Either a value close to LLONG_MAX or one of the form 2^k - 1 with k from 30 upward.
        case 4: body.putLong(random.bounded(2u) ? LLONG_MAX - below(4) : (qint64(1) << (30 + below(33))) - 1); break;
        case 5: body.putDouble(random.generateDouble() * 1e6); break;
        case 6: body.putText(QStringLiteral("текст")); break;
        // The int32 is a claim, while only two text bytes follow it.
        case 7: body.putInt(claim()).putRaw(QStringLiteral("ab")); break; // a count that lies
        case 8: body.putShortText(QStringLiteral("коротко")); break;
        default: {
            QByteArray bytes(below(48), '\0');
            for (char& byte : bytes)
                byte = char(random.generate());
            body.putData(bytes);
        }
        }
    }
    return body.body();
}

KernelFrame KernelHostile::xmlEvent()
{
    // The element name comes from xmlNames, and each child's value is either a claim as a number
    // or text with an escaped ampersand.
    QString xml = QLatin1Char('<') + xmlNames.at(below(xmlNames.size())) + QLatin1Char('>');
    const int children = below(6);
    for (int i = 0; i < children; ++i) {
        const QString& child = xmlChildren.at(below(xmlChildren.size()));
        const QString value = random.bounded(2u) ? QString::number(claim()) : QStringLiteral("x&amp;y");
        xml += QStringLiteral("<%1>%2</%1>").arg(child, value);
    }
    // The closing tag is rebuilt from the opening one: mid(1, indexOf('>') - 1) takes the name,
    // e.g. "<PARAMS><ID>1</ID>" gives "PARAMS".
    xml += QStringLiteral("</") + xml.mid(1, xml.indexOf(QLatin1Char('>')) - 1) + QLatin1Char('>');
    // One time in four the text is cut at a random point, which can leave tags unclosed or the
    // text empty.
    if (random.bounded(4u) == 0)
        xml.truncate(below(xml.size()));
    return KernelFrame(36, KernelFrame::compressedText(xml));
}

QByteArray KernelHostile::mutateBytes(QByteArray bytes)
{
    // One to four edits, stopping early once the bytes are empty.
    const int edits = 1 + below(4);
    for (int i = 0; i < edits && !bytes.isEmpty(); ++i) {
        switch (below(4)) {
        case 0: // a flipped byte
            bytes[below(bytes.size())] = char(random.generate());
            break;
        case 1: // a claim over four bytes
            if (bytes.size() >= 4)
                qToLittleEndian<qint32>(claim(), bytes.data() + below(bytes.size() - 3));
            break;
        case 2: // cut short
            bytes.truncate(below(bytes.size()));
            break;
        default: // a piece repeated
            // A piece of up to 16 bytes is copied from one place to another; mid clips it at the
            // end.
            bytes.insert(below(bytes.size()), bytes.mid(below(bytes.size()), 1 + below(16)));
        }
    }
    return bytes;
}

KernelFrame KernelHostile::mutated(const KernelFrame& seed)
{
    const QByteArray plain = inflated(seed.body());
    // A body that does not inflate is edited as it stands, under the same code.
    if (plain.isNull())
        return KernelFrame(seed.code(), mutateBytes(seed.body()));
    QByteArray changed = mutateBytes(plain);
    // The guard gets the new size, and the CRC is taken with its own field zeroed before being
    // stored. E.g. 20 changed bytes give a first int32 of 20.
    if (isGuarded(plain) && changed.size() >= 8) {
        // Put the guard right, so that the reader behind it gets the bytes.
        qToLittleEndian<qint32>(changed.size(), changed.data());
        qToLittleEndian<quint32>(0, changed.data() + 4);
        const quint32 crc = quint32(crc32(0L, reinterpret_cast<const Bytef*>(changed.constData()),
                                          uInt(changed.size())));
        qToLittleEndian<quint32>(crc, changed.data() + 4);
    }
    // One body in five announces a claim instead of the true plain size.
    const qint32 announced = random.bounded(5u) == 0 ? claim() : changed.size();
    return KernelFrame(seed.code(), withCompression(changed, announced));
}

KernelFrame KernelHostile::next()
{
    // Queued frames go out first, so the two frames of a bomb leave in order over successive
    // calls.
    if (!pending.isEmpty())
        return pending.takeFirst();
    // About one call in 18 is a bomb of 64 or 256 MiB under an inflating code. Its announced size
    // is the true one, 1 MiB, or a claim.
    if (below(18) == 0) {
        // A bomb of any code that inflates, announcing its size, a little or
        // a claim.
        static const qint64 sizes[] = {qint64(64) << 20, qint64(256) << 20};
        const qint64 inflated = sizes[below(2)];
        const qint32 announced = random.bounded(2u) ? qint32(inflated) : random.bounded(2u) ? qint32(1) << 20 : claim();
        pending = bombFrames(inflatingCodes().at(below(inflatingCodes().size())), inflated, announced);
        return pending.takeFirst();
    }
    // Of nine choices, three mutate a seed, one each gives a bomb frame, an XML event, compressed
    // fields and a snapshot, and the remaining two give raw fields.
    switch (below(9)) {
    case 0:
    case 1:
    case 2:
        return mutated(seeds.at(below(seeds.size())));
    case 8:
        return bombFrame();
    case 3:
        return xmlEvent();
    case 4: {
        // A compressed body of fields, announcing its size or a claim.
        const QByteArray plain = fields();
        const quint16 code = codes().at(below(codes().size()));
        return KernelFrame(code, withCompression(plain, random.bounded(2u) ? plain.size() : claim()));
    }
    case 5: {
        // A snapshot of random sections.
        QList<QPair<QString, QByteArray>> sections;
        const int count = below(4);
        for (int i = 0; i < count; ++i) {
            const QByteArray plain = fields();
            sections << qMakePair(sectionNames.at(below(sectionNames.size())),
                                  withCompression(plain, random.bounded(2u) ? plain.size() : claim()));
        }
        // The finished snapshot frame then goes through mutated like a seed.
        return mutated(KernelData::snapshotFrame(sections));
    }
    default:
        return KernelFrame(codes().at(below(codes().size())), fields());
    }
}
