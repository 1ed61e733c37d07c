// Writes the fuzz targets' seed corpora, one folder per target under the
// folder given, from the simulators' builders and the tests' fixtures: what
// a Kernel and a web service really send, in each target's input layout.

#include "core/profile/profile.h"
#include "fuzz/dispatchcodes.h"
#include "fuzz/fuzzkit.h"
#include "tests/sim/kernel/kernelalarms.h"
#include "tests/sim/kernel/kerneldata.h"
#include "tests/sim/kernel/kernelhostile.h"
#include "tests/sim/kernel/kernelframe.h"
#include "tests/sim/kernel/kernelreports.h"
#include "tests/schemes/packwriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <cstdio>

namespace {

// The folder named on the command line; each target gets a subfolder of it.
QString outRoot;

// Makes the target's folder on demand. A failed open, or a write shorter than the bytes given,
// ends the program with status 1, so a short file is never taken as a seed.
void write(const QString& target, const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(outRoot + QLatin1Char('/') + target);
    QFile file(outRoot + QLatin1Char('/') + target + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
}

// Four little-endian bytes, the layout Reader::u32 reads back; for example, 102 becomes 66 00 00
// 00.
QByteArray le32(quint32 value)
{
    QByteArray out(4, '\0');
    qToLittleEndian(value, out.data());
    return out;
}

// Two little-endian bytes, as Reader::u16 reads them; for example, 1330 (0x532) becomes 32 05.
QByteArray le16(quint16 value)
{
    QByteArray out(2, '\0');
    qToLittleEndian(value, out.data());
    return out;
}

// A frame in the dispatch target's layout: the code's index, the mode, the body.
QByteArray dispatchSection(const KernelFrame& frame, quint8 mode = 0)
{
    // A code missing from the dispatch table falls back to index 0, so the section still parses,
    // though under the table's first code.
    const int index = dispatchCodeIndex(frame.code());
    QByteArray out;
    out.append(char(index < 0 ? 0 : index)).append(char(mode)).append(frame.body());
    return out;
}

// Every frame gets mode 0, so no stream ends and no length is inflated.
QByteArray dispatchInput(const QList<KernelFrame>& frames)
{
    QList<QByteArray> parts;
    for (const KernelFrame& frame : frames)
        parts << dispatchSection(frame);
    return fuzzkit::joined(parts);
}

// A complete alarm record. custnum follows idcust, and every text field is filled, so the readers
// see non-empty strings.
KernelAlarms::Alarm alarm(quint32 id, qint32 idobj, qint32 idcust, bool withdrawn = false)
{
    KernelAlarms::Alarm a;
    a.idalarm = id;
    a.idobj = idobj;
    a.idcust = idcust;
    a.custnum = idcust;
    a.zonenum = 1;
    a.dt = 46000.5;
    a.code = 130;
    a.loop = QStringLiteral("1");
    a.objname = QStringLiteral("Прибор %1").arg(idobj);
    a.codetext = QStringLiteral("Тревога");
    a.address = QStringLiteral("ул. Садовая, 1");
    a.evtext = QStringLiteral("Проникновение");
    a.details = QStringLiteral("зона 1");
    a.withdrawn = withdrawn;
    return a;
}

// An event with all its text fields set, used by the tape, history and archive seeds.
KernelAlarms::Event event(qint32 id)
{
    KernelAlarms::Event e;
    e.idevent = id;
    e.idcust = 1;
    e.custnum = 1;
    e.zonenum = 2;
    e.dt = 46000.25;
    e.code = 130;
    e.evtext = QStringLiteral("Тревога");
    e.idobj = 1;
    e.source = QStringLiteral("ППК");
    e.user = QStringLiteral("оператор");
    e.info = QStringLiteral("информация");
    return e;
}

// Reads a fixture as UTF-8. A missing or unreadable file gives an empty string instead of stopping
// the run.
QString fixture(const QString& name)
{
    QFile file(QStringLiteral(ANSWER_FIXTURES "/") + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void kernelSeeds()
{
    // Built with the same arguments as the primer that KernelRig replays, so the seeds use the
    // same base.
    const KernelData data = KernelData::generated(8, 4, 2);
    // Three alarms on objects 1, 3 and 5 of customers 1, 2 and 3; only the third is withdrawn.
    const QList<KernelAlarms::Alarm> alarms{alarm(101, 1, 1), alarm(102, 3, 2), alarm(103, 5, 3, true)};

    // The dispatcher: a login's frames, alarms, reactions, histories, XML answers.
    write("dispatch", "login", dispatchInput({data.rightsFrame(), data.snapshotFrame()}));
    write("dispatch", "states",
          dispatchInput({KernelData::stateFrame({{1, 2, 0, 0, 0, 0.0, 0.0}}, {{1, 1, 2, 0, 0.0, 0}})}));
    write("dispatch", "alarms", dispatchInput({KernelAlarms::alarmFrame(alarms)}));
    write("dispatch", "alarmlist", dispatchInput(KernelAlarms::alarmList(1340, alarms)));
    write("dispatch", "alarmchanges", dispatchInput(KernelAlarms::alarmChanges({101}, alarms)));
    write("dispatch", "alarmupdates", dispatchInput(KernelAlarms::alarmUpdates({{1, 2, 101}, {-1, 5, 102}})));
    // One reaction to alarm 101 with one action, plus a change adding a second action. The
    // reaction goes through both reaction frames, the change frame and the two executor frames in
    // a single input.
    KernelAlarms::Reaction reaction;
    reaction.idalarm = 101;
    reaction.idcust = 1;
    reaction.idobj = 1;
    reaction.dt = 46000.5;
    reaction.idreact = 2;
    reaction.actions = {{46000.6, 1, 3, QStringLiteral("выехал")}};
    KernelAlarms::ReactChange change;
    change.idalarm = 101;
    change.action = {46000.7, 2, 4, QStringLiteral("прибыл")};
    write("dispatch", "reactions",
          dispatchInput({KernelAlarms::reactionsFrame(1, {reaction}), KernelAlarms::reactionsFrame(2, {reaction}),
                         KernelAlarms::reactionChangesFrame(1, {change}), KernelAlarms::activeExecsFrame({2, 3}),
                         KernelAlarms::statusExecsFrame({{2, QStringLiteral("в пути")}})}));
    write("dispatch", "evtape", dispatchInput({KernelAlarms::evtapeFrame({event(1), event(2)})}));
    write("dispatch", "history", dispatchInput({KernelAlarms::historyPageFrame({event(1)})}));
    write("dispatch", "objevents", dispatchInput(KernelAlarms::objEvents({event(1), event(2)})));
    write("dispatch", "periodhistory", dispatchInput(KernelAlarms::history({event(3)})));
    write("dispatch", "archive", dispatchInput(KernelAlarms::archiveHistory({event(4)}, 46000.0, 46001.0, 7)));
    write("dispatch", "videocam", dispatchInput({KernelAlarms::videocamFrame(1, 1, 101)}));
    write("dispatch", "strdata", dispatchInput(data.strdataFrames()));
    write("dispatch", "reportfile", dispatchInput(KernelReports::reportFile("report body")));
    // One seed per XML fixture in the fixtures folder, each wrapped in an XML frame and named
    // after its file.
    const QStringList answers = QDir(QStringLiteral(ANSWER_FIXTURES)).entryList({QStringLiteral("*.xml")});
    for (const QString& name : answers)
        write("dispatch", QStringLiteral("xml-") + name, dispatchInput({KernelData::xmlFrame(fixture(name))}));
    // One section per table entry, in table order, each with an 8-byte zero body, so every index
    // is covered once in a single input.
    QList<QByteArray> empties;
    for (unsigned short code : dispatchCodes)
        empties << dispatchSection(KernelFrame(code, QByteArray(8, '\0')));
    write("dispatch", "every-code", fuzzkit::joined(empties));
    // Compression bombs of every code read as compressed text: 32 MiB of
    // zeros in some 32 KiB, announcing that size or 64 KiB; a bulk stream's
    // piece ends its stream (mode bit 0). The bombs of the bulk bodies of
    // records are left to the hostile-peer test: their records are read to
    // the end, here in one call, which an instrumented build takes longer
    // over than the fuzzer's time-out.
    constexpr qint64 bombBytes = qint64(32) << 20;
    // Each text code gets two bombs: one announcing the full 32 MiB and one announcing 64 KiB.
    // Only codes 354 and 357 get mode 1.
    for (const quint16 code : KernelHostile::textCodes()) {
        const quint8 mode = code == 354 || code == 357 ? 1 : 0;
        for (const qint32 announced : {qint32(bombBytes), qint32(64 << 10)}) {
            write("dispatch", QStringLiteral("bomb-%1-%2").arg(code).arg(announced),
                  fuzzkit::joined({dispatchSection(KernelFrame(code, KernelHostile::bomb(bombBytes, announced)), mode)}));
        }
    }

    // Message readers: a program of every reader, over a few real frames.
    QByteArray program;
    // Six bytes per op: a zero byte, the op number and a little-endian argument, which is 4 for op
    // 8 and 2 for every other op.
    for (int op = 0; op < 24; ++op)
        program.append(char(0)).append(char(op)).append(le32(op == 8 ? 4 : 2));
    const QList<KernelFrame> frames{data.rightsFrame(), KernelAlarms::alarmFrame(alarms),
                                    KernelAlarms::historyPageFrame({event(1)}),
                                    KernelData::stateFrame({{1, 2, 0, 0, 0, 0.0, 0.0}}, {})};
    // Each of the four frames, in full wire form with its header, is paired with the same program
    // as the two sections of one input.
    for (int i = 0; i < frames.size(); ++i)
        write("qlinxmsg", QStringLiteral("frame-%1").arg(i), fuzzkit::joined({program, frames.at(i).toWire()}));

    // Alarm bodies: each kind over the same records.
    QList<QByteArray> records;
    for (const KernelAlarms::Alarm& a : alarms)
        records << KernelAlarms::alarmkrn(a);
    // Four seeds that differ only in the first byte of a 6-byte leading section. That section is
    // followed by a 4-byte 102 and then the three alarm records as further sections.
    for (quint8 kind = 0; kind < 4; ++kind) {
        QList<QByteArray> parts{QByteArray(1, char(kind)) + QByteArray(5, '\0'), le32(102)};
        parts << records;
        write("alarms", QStringLiteral("kind-%1").arg(kind), fuzzkit::joined(parts));
    }

    // The snapshot's plain sections.
    QByteArray persons;
    persons.append(KernelData::personrec({1, QStringLiteral("Петров"), QStringLiteral("Пётр"),
                                          QStringLiteral("Петрович"), -1}));
    QByteArray links;
    links.append(KernelData::linkrec({1, 2, 1, 1, 0}));
    // Ten sections in the snapshot target's order. First comes a control of le32(0), meaning the
    // usual directory length and no patches. Then come the nine plain bodies, with the three XML
    // texts converted to CP1251.
    write("snapshot", "base",
          fuzzkit::joined({le32(0), KernelFrame::toCp1251(data.potsXml()), data.customersSection(),
                           data.objectsSection(), KernelFrame::toCp1251(data.rangesXml()), persons,
                           KernelFrame::toCp1251(data.othfieldsXml()), KernelAlarms::alarmkrn(alarms.at(0)),
                           QByteArray("<TECLIST/>"), links}));
}

void assemblerSeeds()
{
    // Step 0 in the assemblers' layout: head byte 0 (key 0), the code, a claimed length equal to
    // the data's size, then the data.
    auto piece = [](quint16 code, const QByteArray& data) {
        return QByteArray(1, '\0') + le16(code) + le32(quint32(data.size())) + data;
    };
    // Step 2 with the key in the upper six bits of the head byte; for example, key 3 gives head
    // 0x0E.
    auto chunk = [](quint8 key, quint32 total, quint32 pos, const QByteArray& data) {
        return QByteArray(1, char((key << 2) | 2)) + le32(total) + le32(pos) + data;
    };
    // Two pieces of code 1330, then head byte 1 followed by the same code, so the stream "abcdef"
    // is ended and dropped.
    write("assemblers", "stream", fuzzkit::joined({piece(1330, "abc"), piece(1330, "def"), le16(1330).prepend('\1')}));
    // Key 1's ten bytes arrive back to front and cover the whole total. Key 2 is left at 2 of its
    // 4 bytes.
    write("assemblers", "file",
          fuzzkit::joined({chunk(1, 10, 5, "67890"), chunk(1, 10, 0, "12345"), chunk(2, 4, 0, "ab")}));
    // Key 3 is written over twice before the last chunk fills positions 2 to 7. The model expects
    // "bbcccccc". Head byte 3 then clears both assemblers.
    write("assemblers", "overlap", fuzzkit::joined({chunk(3, 8, 0, "aaaa"), chunk(3, 8, 0, "bbbb"),
                                                    chunk(3, 8, 2, "cccccc"), QByteArray(1, '\3')}));
}

// A compact JSON body, as the service answers.
QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

void grdwebSeeds()
{
    // Object keys are strings, as JSON requires, even where they hold numbers.
    const QJsonObject kernels{
        {"7", QJsonObject{{"hash", 11},
                          {"bias", 10800},
                          {"name", "Ядро 7"},
                          {"rights", QJsonObject{{"alarmreact_accept", 1}, {"alarmreact_delete", 0}}},
                          {"dicts", QJsonObject{{"5", QJsonObject{{"3", "три"}, {"1", "один"}}}}}}}};
    const QJsonObject action{{"dt", 1700000001000.0}, {"code", 1003}, {"user", "оператор"}, {"comment", "c"}};
    const QJsonObject alarm{{"idCust", "1"},
                            {"idDevice", "2"},
                            {"dtEvent", 1700000000123.0},
                            {"state", 1},
                            {"actions", QJsonArray{action}}};
    // One batch carrying additions, updates, the deletion of alarm 555 and the attention flag. All
    // of them sit under kernel 7, and the alarm and update entries under alarm 100.
    const QJsonObject batch{
        {"login", 1},
        {"addKernel", kernels},
        {"addAlarmreact",
         QJsonObject{{"7", QJsonObject{{"custlist", QJsonObject{{"1", QJsonObject{{"num", 12},
                                                                                   {"zonenum", 3},
                                                                                   {"name", "Иванов"},
                                                                                   {"lat", 55.75},
                                                                                   {"lon", 37}}}}},
                                       {"devicelist", QJsonObject{{"2", QJsonObject{{"label", "П2"},
                                                                                     {"call", "Позывной"},
                                                                                     {"type", 4}}}}},
                                       {"3", QJsonObject{{"100", alarm}}}}}}},
        {"updAlarmreact", QJsonObject{{"7", QJsonObject{{"3", QJsonObject{{"100", QJsonObject{{"state", 9}}}}}}}}},
        {"updCust", QJsonObject{{"7", QJsonObject{{"1", QJsonObject{{"name", "Петров"}}}}}}},
        {"updDictnote", QJsonObject{{"7", QJsonObject{{"5", QJsonObject{{"2", "два"}}}}}}},
        {"delAlarmreact", QJsonObject{{"7", QJsonObject{{"3", QJsonObject{{"555", 0}}}}}}},
        {"updKernel", QJsonObject{{"7", QJsonObject{{"name", "Ядро"}}}}},
        {"attentionAction", 1}};
    // Every grdweb seed starts with the control byte, whose value is the kind number in the grdweb
    // target, followed by the body and, where given, the query and the Content-Type.
    write("grdweb", "events", fuzzkit::joined({QByteArray(1, '\0'), json(batch)}));
    write("grdweb", "login", fuzzkit::joined({QByteArray(1, '\1'), json({{"code", 1}, {"viewid", "x"}})}));
    write("grdweb", "info",
          fuzzkit::joined({QByteArray(1, '\2'), json({{"appVer", "2.5.1"}, {"appName", "Sim"}, {"apiVer", 3}})}));
    write("grdweb", "getalarmreact",
          fuzzkit::joined({QByteArray(1, '\3'),
                           json({{"7", QJsonObject{{"3", QJsonObject{{"100", QJsonObject{{"actions", QJsonArray{action}}}}}}}}}),
                           "cmd=getAlarmreact&idKernel=7&idAlarm=100&idExec=3"}));
    // The only seed with a fourth section: an image body served with image/png instead of the
    // default JSON type.
    write("grdweb", "getcustimg",
          fuzzkit::joined({QByteArray(1, '\4'), "\x89PNG\r\n\x1a\n", "cmd=getCustimg&idKernel=7&idCust=12&imgType=1",
                           "image/png"}));
    // One card serves as the body of both the full and the short customer info seeds.
    const QJsonObject card{
        {"idKernel", 7}, {"idCust", 12}, {"custState", 2}, {"custNum", "0012"}, {"name", "Иванов"},
        {"phoneNums", QJsonArray{QJsonObject{{"phoneNumber", "123"}, {"phoneComment", "home"}}}},
        {"password", "пароль"}, {"case", "тайное-слово"},
        {"xoInfo", QJsonArray{QJsonObject{{"xoId", 4}, {"xoFIO", "Петров П. П."},
                                          {"xoKeys", QJsonArray{QJsonObject{{"code", "AB12"}}}}}}}};
    write("grdweb", "getcustinfo", fuzzkit::joined({QByteArray(1, '\5'), json(card), "cmd=getCustinfo&idKernel=7&idCust=12"}));
    write("grdweb", "getcustshortinfo",
          fuzzkit::joined({QByteArray(1, '\6'), json(card), "cmd=getCustShortInfo&idKernel=7&idCust=12"}));
    const QJsonArray windows{QJsonObject{{"startHour", 8}, {"startMinute", 30}, {"endHour", 12}}};
    write("grdweb", "gettzinfo",
          fuzzkit::joined({QByteArray(1, '\7'),
                           json({{"1765270800000",
                                  QJsonObject{{"LTZRegime", QJsonObject{{"typeTimeInterval", 3}, {"timeZone", windows}}},
                                              {"LTZTrouble", QJsonObject{{"typeTimeInterval", 1}}}}}}),
                           "cmd=getTzInfo&idKernel=7&idCust=12&shift=1"}));
    // Control byte 8 goes to the set-alarm-reaction parser, here with an error body instead of a
    // result.
    write("grdweb", "error", fuzzkit::joined({QByteArray(1, '\10'), json({{"err", "denied"}, {"err_content", "x"}})}));
}

void textSeeds()
{
    // What the saver writes for an empty text, stored as UTF-8 because it does not begin with byte
    // 1.
    write("profile", "defaults", Profile(1, QStringLiteral("seed"), QString()).saveToXml().toUtf8());
    // Begins with '<', not byte 1, so the profile target decodes it as UTF-8 whatever encoding the
    // declaration names.
    write("profile", "windows",
          QByteArray("<?xml version=\"1.0\" encoding=\"windows-1251\"?><XML_WIDGETS><MAINWINDOW><GEOMETRY>"
                     "<X>10</X><Y>20</Y><W>800</W><H>600</H></GEOMETRY></MAINWINDOW><GRIDS><GRID NAME=\"alarms\">"
                     "<COLUMN NAME=\"dt\" WIDTH=\"80\" VISIBLE=\"1\"/></GRID></GRIDS></XML_WIDGETS>"));
    // Covers several sections, a backslash-slash sequence in both a section name and a key, and a
    // key followed by two '=' signs.
    write("tvrini", "config",
          QByteArray("[OPDESK]\nLogLevel=trace\nTimestamp=2026-12-01\n[OPDESKCONNECTIONS]\n1=ядро;127.0.0.1;25001\n"
                     "[LOGS]\nPath=/var/log/opdesk\n[a\\/b]\nx\\/y==z\n"));
}

} // namespace

// Scheme packs from the pack writer: a good one and its damaged forms.
void schemepackSeeds()
{
    using namespace packwriter;
    // A well-formed pack of four entries, of which the last has kind 7 and a body labelled
    // skipped. The other seeds each change one field of it.
    Pack pack;
    pack.entries << entry(markup, QStringLiteral("plan"), QStringLiteral("application/json"), "{\"layers\":[]}")
                 << entry(binds, QString(), QStringLiteral("application/json"), "{\"#device:12\":[\"a\"]}")
                 << entry(image, QStringLiteral("План 1.png"), QStringLiteral("image/png"), "\x89PNG")
                 << entry(7, QStringLiteral("other"), QStringLiteral("x/y"), "skipped");
    write("schemepack", "good", bytes(pack));
    // Adds a 3-byte extension and five bytes of padding after the first entry's header.
    Pack padded = pack;
    padded.extensionLength = 3;
    padded.extension = "ext";
    padded.entries[0].headerPadding = 5;
    write("schemepack", "padded", bytes(padded));
    Pack lying = pack;
    // Each lying copy starts again from the good pack and changes a single field: an entry size of
    // 2^62, a count of 0x7fffffff, or a name length of 2^30.
    lying.entries[1].entrySize = qint64(1) << 62;
    write("schemepack", "huge-entry", bytes(lying));
    lying = pack;
    lying.count = 0x7fffffff;
    write("schemepack", "huge-count", bytes(lying));
    lying = pack;
    lying.entries[2].nameLength = 1 << 30;
    write("schemepack", "long-name", bytes(lying));
}

// Needs exactly one argument, the output folder, and returns 2 without writing otherwise. The
// QCoreApplication is made first, and outRoot is set before any writer runs.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    outRoot = QString::fromLocal8Bit(argv[1]);
    kernelSeeds();
    assemblerSeeds();
    grdwebSeeds();
    textSeeds();
    schemepackSeeds();
    return 0;
}
