// Device set-up, dictionary, journal, administration, report, search and SMS
// requests of a Kernel connection, checked byte by byte at the Kernel
// simulator over a real socket on 127.0.0.1.

#include "core/records/personrec.h"
#include "core/util/cachelock.h"
#include "kernel/records/custdiap.h"
#include "kernel/tvrkernel.h"
#include "tests/sim/kernel/kernelevent.h"
#include "tests/sim/kernel/kernelframe.h"
#include "tests/sim/kernel/kernelsim.h"

#include "custfixture.h"
#include "simlinkfixture.h"

#include <QSignalSpy>
#include <QtTest>

#include <cstring>
#include <functional>

using velmor::tvra::Custdiap;
using velmor::tvra::Personcard;
using velmor::tvra::Personrec;

using SenderCall = std::function<bool(Tvrkernel&)>;
// Registers the std::function type with the meta-type system, which QTest::addColumn and QFETCH
// need before they can keep a SenderCall in a data table.
Q_DECLARE_METATYPE(SenderCall)

using kernelevent::tdatetime;

namespace {

// What the caches hold for the calls: two card ranges with their roots, a
// root without a range, cards in range 5, the logged-in operator.
constexpr int rootA = 100; // range 5
constexpr int rootB = 200; // range 9
// No Custdiap in fillCaches has this root. In the complex reports it adds no range, and
// sendGetCustComplexdata refuses it because it finds no cards.
constexpr int rootNone = 300;
// fillCaches stores a person card under this id. The request SMS row expects the card's surname
// and initials ("Иванов П. И."), while the express SMS row expects operatorName, escaped.
constexpr int operatorId = 77;
const QString operatorName = QStringLiteral("oper<1>");
// Stored as Params::Key::DefTechmanJob by fillCaches. The 363 row passes no argument, yet expects
// this value in the frame, so the sender must read it from the params cache.
constexpr int techmanJob = 12;

// A marker request sent after a refused call: the next frame the simulator
// gets must be this one.
constexpr quint16 markerCode = 4387;

// Link-level and registration traffic the connection sends on its own.
bool ownTraffic(quint16 code)
{
    // nextRequest drops frames with these codes, so background link and registration frames cannot
    // be mistaken for the request under test. A row whose request used one of these codes could
    // not be checked, and the marker code must stay out of this list.
    return code == 1 || code == 2 || code == 5 || code == 10 || code == 11 || code == 20;
}

// Gives every expected frame a short start from which put* calls can chain the body in the order
// the simulator must receive it.
KernelFrame frame(quint16 code)
{
    return KernelFrame(code);
}

// The table is zeroed first, then every key slot gets distinct bytes, so a key block that was
// shifted, reordered or cut short fails the byte comparison. extra and the first name get values
// that no expected frame contains, so a sender that put them on the wire would also fail. count
// selects the request form: 0 gives the 369 frame with 187 and no data, 1 gives 170 followed by
// the block.
SharedUktKeys keyTable(int count)
{
    SharedUktKeys keys(new UktKeys);
    std::memset(keys.data(), 0, sizeof(UktKeys));
    keys->count = count;
    keys->extra = 0xdeadbeef;
    for (int i = 0; i < UktKeys::capacity; ++i) {
        keys->keys[i].code[5] = quint8(i + 1);
        keys->keys[i].number = quint8(i);
        keys->keys[i].kind = quint8(i % 5);
    }
    keys->names[0].setText(QStringLiteral("never sent"));
    return keys;
}

// Only the keys array goes into the expected data, with its full sizeof, so the count, extra and
// names must stay out of the frame.
QByteArray keyBlock(const SharedUktKeys& keys)
{
    return QByteArray(reinterpret_cast<const char*>(keys->keys), int(sizeof keys->keys));
}

// One table entry: the row name, the sender to call, the exact frame it must produce, and the name
// of the signal it must emit ("cmtcmd", "reportRequest" or empty).
struct SenderRow
{
    QByteArray name;
    SenderCall call;
    KernelFrame expected;
    QString signal;
};

// Collects one row from a chain of the row's values, as QTest::newRow does.
struct RowSink
{
    // Points at the list that receives the row when this sink is destroyed.
    QList<SenderRow>* rows;
    SenderRow row;
    // The row is appended when the temporary sink dies at the end of the full newRow(...) << ...
    // expression. Each statement therefore adds one row, in statement order.
    ~RowSink() { rows->append(row); }
    // Each overload fills the field of its type, so the order of the chain does not matter, but an
    // omitted field keeps its default value.
    RowSink& operator<<(const SenderCall& call) { row.call = call; return *this; }
    RowSink& operator<<(const KernelFrame& expected) { row.expected = expected; return *this; }
    RowSink& operator<<(const QString& signal) { row.signal = signal; return *this; }
};

// Every sender of the table with the frame it must send and the signal it
// emits after the hand-over ("" for none).
QList<SenderRow> senderRows()
{
    QList<SenderRow> rows;
    // The sink is returned as a prvalue, so C++17 copy elision leaves a single object. A copy
    // would run the destructor twice and append the row twice.
    auto newRow = [&rows](const char* name) { return RowSink{&rows, SenderRow{name, {}, {}, {}}}; };

    // The length is given as 11 so the leading zero byte is kept. The literal is split after
    // "\xff" because a hex escape would otherwise run on into the hex digit 'f' of "firmware".
    const QByteArray file("\x00\x01\xff" "firmware", 11);
    // The empty signal name: sendsExactBytes then expects neither spy to record anything.
    const QString none;
    const QString cmtcmd = QStringLiteral("cmtcmd");
    const QString reportRequest = QStringLiteral("reportRequest");

    // Device set-up.
    newRow("1349 commands") << SenderCall([](Tvrkernel& k) { return k.sendGetObjcmds(7); })
                                   << frame(1349).putInt(7).putInt(0) << none;
    // This request carries its argument as XML text put raw, not as an int.
    newRow("368 key holders") << SenderCall([](Tvrkernel& k) { return k.sendGetXokeys(7); })
                                     << frame(368).putRaw(QStringLiteral("<CustId>7</CustId>")) << none;
    newRow("1140 firmware list") << SenderCall([](Tvrkernel& k) { return k.sendGetObjfws(7); })
                                        << frame(1140).putInt(7) << none;
    // All three 1144 rows share a code. The second int tells them apart: 2 for firmware, 1 for
    // configuration, 0 for 011-family data. Only the first two send the file name, and the name
    // keeps non-ASCII characters.
    newRow("1144 firmware file")
        << SenderCall([file](Tvrkernel& k) {
               QString name = QStringLiteral("fw-2.1.bin");
               QByteArray data = file;
               return k.sendSetObjfw(7, name, data);
           })
        << frame(1144).putInt(7).putInt(2).putText(QStringLiteral("fw-2.1.bin")).putData(file) << none;
    newRow("1144 configuration file")
        << SenderCall([file](Tvrkernel& k) {
               QString name = QStringLiteral("конфиг.cfg");
               QByteArray data = file;
               return k.sendSetObjcfg(7, name, data);
           })
        << frame(1144).putInt(7).putInt(1).putText(QStringLiteral("конфиг.cfg")).putData(file) << none;
    // The version argument does not appear in the expected frame; only the id, the kind 0 and the
    // data are sent.
    newRow("1144 firmware data of the 011 family")
        << SenderCall([file](Tvrkernel& k) {
               QString version = QStringLiteral("3.4");
               QByteArray data = file;
               return k.sendPutObjfw011(7, version, data);
           })
        << frame(1144).putInt(7).putInt(0).putData(file) << none;
    newRow("1141 start update") << SenderCall([](Tvrkernel& k) {
        QString version = QStringLiteral("3.4");
        return k.sendSetObjfw011Start(7, version);
    }) << frame(1141).putInt(7).putRaw(QStringLiteral("3.4")) << none;
    // Per the row name, the -1 comes before the device id.
    newRow("1142 stop update: -1 first")
        << SenderCall([](Tvrkernel& k) { return k.sendSetObjfw011Stop(9); }) << frame(1142).putInt(-1).putInt(9)
        << none;
    // A -1 sits between the device id and the file name.
    newRow("1147 read configuration") << SenderCall([](Tvrkernel& k) {
        QString name = QStringLiteral("main.cfg");
        return k.sendGetObjcfg(7, name);
    }) << frame(1147).putInt(7).putInt(-1).putText(QStringLiteral("main.cfg")) << none;
    newRow("1184 device information") << SenderCall([](Tvrkernel& k) { return k.sendGetDevinfo(7); })
                                             << frame(1184).putInt(7) << none;
    // The Command and AddInfo texts are XML-escaped, and "%3 & %1" must arrive unchanged, so no
    // arg() substitution may touch them. Phone is empty, teccode and TermId are fixed, and mode is
    // 16 when the last argument is left at its default.
    newRow("1303 encoded, texts escaped, %3 as typed")
        << SenderCall([](Tvrkernel& k) { return k.sendObjcmd011(7, QStringLiteral("SET <a>"), QStringLiteral("%3 & %1")); })
        << frame(1303).putRaw(QStringLiteral("<id>7</id><Phone></Phone><Command>SET &lt;a&gt;</Command>"
                                             "<teccode>202</teccode><AddInfo>%3 &amp; %1</AddInfo><mode>16</mode>"
                                             "<TermId>-1</TermId>"))
        << none;
    // Passing true as the fourth argument changes mode from 16 to 0; the rest of the XML keeps the
    // same layout.
    newRow("1303 raw") << SenderCall([](Tvrkernel& k) {
        return k.sendObjcmd011(8, QStringLiteral("STATUS"), QString(), true);
    }) << frame(1303).putRaw(QStringLiteral("<id>8</id><Phone></Phone><Command>STATUS</Command><teccode>202"
                                            "</teccode><AddInfo></AddInfo><mode>0</mode><TermId>-1</TermId>"))
                              << none;
    // The command text with spaces and credentials, and the Cyrillic AddInfo, go out byte for byte
    // with no escaping needed.
    newRow("1303 access point: login and password go out as given")
        << SenderCall([](Tvrkernel& k) {
               return k.sendObjcmd011(9, QStringLiteral("106 apn.ru user pass"), QStringLiteral("Записать"));
           })
        << frame(1303).putRaw(QStringLiteral("<id>9</id><Phone></Phone><Command>106 apn.ru user pass</Command>"
                                             "<teccode>202</teccode><AddInfo>Записать</AddInfo><mode>16</mode>"
                                             "<TermId>-1</TermId>"))
        << none;
    newRow("369 read keys") << SenderCall([](Tvrkernel& k) { return k.sendGetUktKeys(7); })
                                   << frame(369).putInt(7).putInt(0) << none;
    // A table with count 0 sends only the id and 187, with no key data.
    newRow("369 clear keys") << SenderCall([](Tvrkernel& k) { return k.sendSetUktKeys(7, keyTable(0)); })
                                    << frame(369).putInt(7).putInt(187) << none;
    newRow("369 write keys: the whole 832-byte block")
        << SenderCall([](Tvrkernel& k) { return k.sendSetUktKeys(7, keyTable(1)); })
        << frame(369).putInt(7).putInt(170).putData(keyBlock(keyTable(1))) << none;
    newRow("1136 reserve channels") << SenderCall([](Tvrkernel& k) { return k.sendGetValidServerList(5); })
                                           << frame(1136).putInt(5) << none;
    newRow("1137 channel alone") << SenderCall([](Tvrkernel& k) { return k.sendSetSelectedComDev(5, 2); })
                                        << frame(1137).putInt(5).putInt(2) << none;
    // The command pair is sent only when both values are given: 3 with -1 drops both, leaving the
    // same frame as the channel alone.
    newRow("1137 half a command is no command")
        << SenderCall([](Tvrkernel& k) { return k.sendSetSelectedComDev(5, 2, 3, -1); })
        << frame(1137).putInt(5).putInt(2) << none;
    newRow("1137 channel with command")
        << SenderCall([](Tvrkernel& k) { return k.sendSetSelectedComDev(5, 2, 3, 4); })
        << frame(1137).putInt(5).putInt(2).putInt(3).putInt(4) << none;

    // Commutator.
    const struct {
        const char* name;
        bool (Tvrkernel::*sender)(int);
        quint16 code;
        int value;
    } commutator[] = {
        {"848 load", &Tvrkernel::sendCmtcmdLoad, 848, 64},
        {"849 reset", &Tvrkernel::sendCmtcmdReset, 849, 64},
        {"850 get state", &Tvrkernel::sendCmtcmdGetState, 850, 64},
        {"851 read", &Tvrkernel::sendCmtcmdRead, 851, 64},
        {"853 get version", &Tvrkernel::sendCmtcmdGetVersion, 853, 64},
        {"856 set spi types", &Tvrkernel::sendCmtcmdSetSpiTypes, 856, 64},
        {"857 get spi types", &Tvrkernel::sendCmtcmdGetSpiTypes, 857, 64},
        {"858 set retranslators", &Tvrkernel::sendCmtcmdSetRetrs, 858, 64},
        {"859 get retranslators", &Tvrkernel::sendCmtcmdGetRetrs, 859, 64},
        {"864 set spi state", &Tvrkernel::sendCmtcmdSetSpiState, 864, 64},
        {"865 get spi state", &Tvrkernel::sendCmtcmdGetSpiState, 865, 64},
        {"880 skd load", &Tvrkernel::sendCmtcmdSkdLoad, 880, -1},
        {"888 skd init", &Tvrkernel::sendCmtcmdSkdInit, 888, -1},
    };
    for (const auto& row : commutator) {
        // The member pointer is copied into a local so the lambda captures it by value. The table
        // is a local array that is gone by the time the row is run.
        const auto sender = row.sender;
        // Every commutator row expects the cmtcmd signal, and sendsExactBytes checks that its
        // first argument is the 44 passed here.
        newRow(row.name) << SenderCall([sender](Tvrkernel& k) { return (k.*sender)(44); })
                                << frame(row.code).putInt(44).putInt(row.value) << cmtcmd;
    }

    // Dictionaries.
    newRow("273 add to an object dictionary") << SenderCall([](Tvrkernel& k) {
        QString v = QStringLiteral("Пост <1>");
        // With dictionary 201 the add goes out as 273, with 5 as 278. The dictionary id is written
        // before the text.
        return k.sendAddDinode(201, v);
    }) << frame(273).putInt(201).putRaw(QStringLiteral("Пост <1>")) << none;
    newRow("278 add to another dictionary") << SenderCall([](Tvrkernel& k) {
        QString v = QStringLiteral("Причина");
        return k.sendAddDinode(5, v);
    }) << frame(278).putInt(5).putRaw(QStringLiteral("Причина")) << none;
    newRow("274 rename") << SenderCall([](Tvrkernel& k) {
        QString v = QStringLiteral("x");
        // Renames put the node id first and the dictionary id second: 17 then 202 here, with 274
        // for 202 and 279 for 6.
        return k.sendUpdDinode(202, 17, v);
    }) << frame(274).putInt(17).putInt(202).putRaw(QStringLiteral("x")) << none;
    newRow("279 rename") << SenderCall([](Tvrkernel& k) {
        QString v = QStringLiteral("y");
        return k.sendUpdDinode(6, 18, v);
    }) << frame(279).putInt(18).putInt(6).putRaw(QStringLiteral("y")) << none;
    // Deleting one node: dictionary, a count of 1, then the node id.
    newRow("280 delete one") << SenderCall([](Tvrkernel& k) { return k.sendDelDinode(300, 7); })
                                    << frame(280).putInt(300).putInt(1).putInt(7) << none;
    newRow("275 delete several") << SenderCall([](Tvrkernel& k) {
        QSet<int> ids {9, 3, 6};
        // The set is built as {9, 3, 6} but the frame must list 3, 6, 9 after the count 3, so the
        // sender has to sort, because QSet has no order. Dictionary 201 gives code 275.
        return k.sendDelDinodes(201, ids);
    }) << frame(275).putInt(201).putInt(3).putInt(3).putInt(6).putInt(9) << none;
    newRow("280 delete none: count 0") << SenderCall([](Tvrkernel& k) {
        QSet<int> ids;
        // An empty set is still sent: dictionary 8 with count 0, under code 280.
        return k.sendDelDinodes(8, ids);
    }) << frame(280).putInt(8).putInt(0) << none;
    // Both swap rows use 281, with the two node ids before the dictionary id, whatever the
    // dictionary.
    newRow("281 swap, object dictionary")
        << SenderCall([](Tvrkernel& k) { return k.sendSwapDinodes(201, 1, 2); })
        << frame(281).putInt(1).putInt(2).putInt(201) << none;
    newRow("281 swap, other dictionary")
        << SenderCall([](Tvrkernel& k) { return k.sendSwapDinodes(5, 3, 4); })
        << frame(281).putInt(3).putInt(4).putInt(5) << none;
    newRow("289 object text") << SenderCall([](Tvrkernel& k) {
        QString v = QStringLiteral("текст");
        // The arguments (3, 7) go out reversed, 7 then 3, before the raw text.
        return k.sendSetStrdata(3, 7, v);
    }) << frame(289).putInt(7).putInt(3).putRaw(QStringLiteral("текст")) << none;

    // Technical journal.
    const QDateTime dtinit(QDate(2024, 3, 1), QTime(8, 5, 9));
    const QDateTime dttrans(QDate(2024, 3, 2), QTime(9, 0, 0));
    const QDateTime dtexec(QDate(2024, 3, 3), QTime(10, 30, 0));
    // These two requests have no body, so the describe() check in sendsExactBytes is skipped for
    // them.
    newRow("1792 requests") << SenderCall([](Tvrkernel& k) { return k.sendGetTechreqs(); }) << frame(1792)
                                   << none;
    newRow("1793 marks") << SenderCall([](Tvrkernel& k) { return k.sendGetTechmarks(); }) << frame(1793)
                                << none;
    newRow("1794 add request") << SenderCall([](Tvrkernel& k) {
        // The XML field order is not the argument order: CUSTNUM comes before CUSTID, and COMMENT
        // before PROBLEM. The problem text "a<b&c" must come out as "a&lt;b&amp;c".
        return k.sendAddTechreq(31, 5, QStringLiteral("12.3"), QStringLiteral("01.04.2024"),
                                QStringLiteral("a<b&c"), QStringLiteral("comment"), QStringLiteral("works"));
    }) << frame(1794).putText(QStringLiteral("<REQUEST><CUSTNUM>12.3</CUSTNUM><CUSTID>31</CUSTID><ID_XO>5</ID_XO>"
                                             "<COMMENT>comment</COMMENT><PROBLEM>a&lt;b&amp;c</PROBLEM>"
                                             "<WORKS>works</WORKS><MASK_DATE_TIME>01.04.2024</MASK_DATE_TIME>"
                                             "</REQUEST>"))
                                      << none;
    // EXEC_DATE_TIME is written before TRANS_DATE_TIME. Dates use dd.MM.yyyy HH:mm:ss, so dtinit
    // (2024-03-01 08:05:09) gives "01.03.2024 08:05:09".
    newRow("1795 change request: exec before trans")
        << SenderCall([=](Tvrkernel& k) {
               return k.sendUpdTechreq(8, 31, 5, QStringLiteral("12"), QStringLiteral("n"), dtinit, dttrans, dtexec,
                                       QStringLiteral("p"), QStringLiteral("c"), QStringLiteral("w"));
           })
        << frame(1795).putText(QStringLiteral(
               "<REQUEST><ID_REQUEST>8</ID_REQUEST><CUSTID>31</CUSTID><CUSTNUM>12</CUSTNUM><COMMENT>c</COMMENT>"
               "<ID_XO>5</ID_XO><DATE_TIME>01.03.2024 08:05:09</DATE_TIME>"
               "<EXEC_DATE_TIME>03.03.2024 10:30:00</EXEC_DATE_TIME>"
               "<TRANS_DATE_TIME>02.03.2024 09:00:00</TRANS_DATE_TIME><PROBLEM>p</PROBLEM><WORKS>w</WORKS>"
               "<MASK_DATE_TIME>n</MASK_DATE_TIME></REQUEST>"))
        << none;
    // Invalid QDateTime values and null strings must become empty elements, not be left out, so
    // the layout matches the previous row.
    newRow("1795 invalid dates are empty")
        << SenderCall([=](Tvrkernel& k) {
               return k.sendUpdTechreq(8, 31, 5, QStringLiteral("12"), QString(), dtinit, QDateTime(), QDateTime(),
                                       QString(), QString(), QString());
           })
        << frame(1795).putText(QStringLiteral(
               "<REQUEST><ID_REQUEST>8</ID_REQUEST><CUSTID>31</CUSTID><CUSTNUM>12</CUSTNUM><COMMENT></COMMENT>"
               "<ID_XO>5</ID_XO><DATE_TIME>01.03.2024 08:05:09</DATE_TIME><EXEC_DATE_TIME></EXEC_DATE_TIME>"
               "<TRANS_DATE_TIME></TRANS_DATE_TIME><PROBLEM></PROBLEM><WORKS></WORKS>"
               "<MASK_DATE_TIME></MASK_DATE_TIME></REQUEST>"))
        << none;
    newRow("1796 delete request") << SenderCall([](Tvrkernel& k) {
        // The cust number text "12.3" goes into ID_CUST; no numeric customer id is sent on
        // deletion.
        return k.sendDelTechreq(8, QStringLiteral("12.3"), 5);
    }) << frame(1796).putText(QStringLiteral("<REQUEST><ID_REQUEST>8</ID_REQUEST><ID_CUST>12.3</ID_CUST>"
                                             "<ID_XO>5</ID_XO></REQUEST>"))
                                         << none;
    newRow("1797 add mark") << SenderCall([=](Tvrkernel& k) {
        // Double quotes in the comment are escaped to &quot;.
        return k.sendAddTechmark(31, 5, dtinit, QStringLiteral("12"), QStringLiteral("\"ok\""));
    }) << frame(1797).putText(QStringLiteral("<MARK><CUSTID>31</CUSTID><CUSTNUM>12</CUSTNUM><ID_XO>5</ID_XO>"
                                             "<COMMENT>&quot;ok&quot;</COMMENT>"
                                             "<DATETIME>01.03.2024 08:05:09</DATETIME></MARK>"))
                                   << none;
    newRow("1800 change mark") << SenderCall([=](Tvrkernel& k) {
        return k.sendUpdTechmark(4, 31, 5, dtexec, QStringLiteral("12"), QStringLiteral("c"));
    }) << frame(1800).putText(QStringLiteral("<MARK><MARKID>4</MARKID><CUSTID>31</CUSTID><CUSTNUM>12</CUSTNUM>"
                                             "<ID_XO>5</ID_XO><COMMENT>c</COMMENT>"
                                             "<DATETIME>03.03.2024 10:30:00</DATETIME></MARK>"))
                                      << none;
    newRow("1799 delete mark") << SenderCall([](Tvrkernel& k) {
        return k.sendDelTechmark(4, QStringLiteral("12"), 5);
    }) << frame(1799).putText(QStringLiteral("<MARK><ID_MARK>4</ID_MARK><ID_CUST>12</ID_CUST><ID_XO>5</ID_XO>"
                                             "</MARK>"))
                                      << none;
    // No argument is passed: the frame must carry techmanJob, read from the params cache.
    newRow("363 technicians of the default job")
        << SenderCall([](Tvrkernel& k) { return k.sendGetTechmans(); }) << frame(363).putInt(techmanJob) << none;
    newRow("1130 SMS about a request: texts escaped")
        << SenderCall([](Tvrkernel& k) {
               // Characters in the message are escaped. The oper element is built from the person
               // card, surname plus the initials of first name and patronymic, and not from
               // operatorName.
               return k.sendSmsTechreq(QStringLiteral("+7 900"), QStringLiteral("<b>&"), 31);
           })
        << frame(1130).putText(QStringLiteral("<msg>&lt;b&gt;&amp;</msg><phone>+7 900</phone>"
                                              "<oper>Иванов П. И.</oper><custId>31</custId>"))
        << none;
    newRow("38 clients") << SenderCall([](Tvrkernel& k) { return k.sendGetClientconns(); }) << frame(38)
                                << none;
    // This is the same request that serves as the marker in the other tests.
    newRow("4387 replication") << SenderCall([](Tvrkernel& k) { return k.sendGetReplinfo(); })
                                      << frame(4387) << none;

    // Reports.
    QDateTimePeriod period;
    period.start = dtinit;
    period.end = dtexec;
    // The wrappers fill in report code and type (3 and 1 for the operative report, 6 and 27 for
    // alarms). Both period ends go out as tdatetime doubles, and the remaining five fields are
    // zero.
    newRow("1285 operative report")
        << SenderCall([=](Tvrkernel& k) { return k.sendGetReport_Raport(period); })
        << frame(1285).putInt(3).putInt(1).putDouble(tdatetime(dtinit)).putDouble(tdatetime(dtexec)).putInt(0)
               .putInt(0).putLong(0).putInt(0).putInt(0)
        << reportRequest;
    newRow("1285 alarms with a group called")
        << SenderCall([=](Tvrkernel& k) { return k.sendGetReport_AlarmsCalledGZ(period); })
        << frame(1285).putInt(6).putInt(27).putDouble(tdatetime(dtinit)).putDouble(tdatetime(dtexec)).putInt(0)
               .putInt(0).putLong(0).putInt(0).putInt(0)
        << reportRequest;
    // The 64-bit argument exceeds 32 bits, so a sender that wrote it as an int would lose the high
    // word and fail the comparison.
    newRow("1285 all arguments") << SenderCall([=](Tvrkernel& k) {
        return k.sendReportRequest(Tvrkernel::ReportCodeRaport, Tvrkernel::ReportTypeRaport, dtinit, dttrans, 5, 6,
                                   Q_INT64_C(0x100000007), 8, 9);
    }) << frame(1285).putInt(3).putInt(1).putDouble(tdatetime(dtinit)).putDouble(tdatetime(dttrans)).putInt(5)
              .putInt(6).putLong(Q_INT64_C(0x100000007)).putInt(8).putInt(9)
                                        << reportRequest;

    // Complex reports: the ranges of the roots, a root without a range
    // adds nothing, a root given twice is written twice.
    using Wrapper = bool (Tvrkernel::*)(QString&, QList<int>&, bool);
    const struct {
        const char* name;
        Wrapper sender;
        quint16 code;
        QString selectMode;
    } complex[] = {
        {"1381 all", &Tvrkernel::sendGetComplexReport_Ts, 1381, QStringLiteral("<SelectMode>0</SelectMode>")},
        {"1381 armed", &Tvrkernel::sendGetComplexReport_TsArmed, 1381, QStringLiteral("<SelectMode>1</SelectMode>")},
        {"1381 disarmed", &Tvrkernel::sendGetComplexReport_TsDisarmed, 1381,
         QStringLiteral("<SelectMode>2</SelectMode>")},
        {"1381 untested", &Tvrkernel::sendGetComplexReport_TsUntested, 1381,
         QStringLiteral("<SelectMode>3</SelectMode>")},
        {"1380 long arming", &Tvrkernel::sendGetComplexReport_Longarm, 1380, QString()},
        {"1382 test mode", &Tvrkernel::sendGetComplexReport_TestMode, 1382, QString()},
        {"1332 armed out of schedule", &Tvrkernel::sendGetComplexReport_ArmedNoTz, 1332, QString()},
        {"1331 disarmed in schedule", &Tvrkernel::sendGetComplexReport_DisarmedTz, 1331, QString()},
    };
    for (const auto& row : complex) {
        const Wrapper sender = row.sender;
        newRow(row.name) << SenderCall([sender](Tvrkernel& k) {
            QString stamp = QStringLiteral("S1");
            // The roots trace to "<5><9><5>": rootA gives range 5, rootNone gives nothing, rootB
            // gives 9, and the repeated rootA is written again. Passing true gives CheckCustsPause
            // 1; the rows that pass false expect 3.
            QList<int> roots {rootA, rootNone, rootB, rootA};
            return (k.*sender)(stamp, roots, true);
        }) << frame(row.code).putRaw(QStringLiteral("<CatString></CatString><DiapString><5><9><5></DiapString>"
                                                    "<CheckCustsPause>1</CheckCustsPause>")
                                     + row.selectMode + QStringLiteral("<DateTimeGenReport>S1</DateTimeGenReport>"))
                                << none;
    }
    newRow("1381 the armed objects example") << SenderCall([](Tvrkernel& k) {
        QString stamp = QStringLiteral("S");
        QList<int> roots {rootA, rootB};
        return k.sendGetComplexReport_TsArmed(stamp, roots, false);
    }) << frame(1381).putRaw(QStringLiteral("<CatString></CatString><DiapString><5><9></DiapString><CheckCustsPause>"
                                            "3</CheckCustsPause><SelectMode>1</SelectMode><DateTimeGenReport>S"
                                            "</DateTimeGenReport>"))
                                                    << none;
    // An empty root list still sends a request, with an empty DiapString.
    newRow("1380 no roots: empty range list") << SenderCall([](Tvrkernel& k) {
        QString stamp = QStringLiteral("S2");
        QList<int> roots;
        return k.sendGetComplexReport_Longarm(stamp, roots, false);
    }) << frame(1380).putRaw(QStringLiteral("<CatString></CatString><DiapString></DiapString><CheckCustsPause>3"
                                            "</CheckCustsPause><DateTimeGenReport>S2</DateTimeGenReport>"))
                                                     << none;
    newRow("1637 without duplicates") << SenderCall([](Tvrkernel& k) {
        QList<int> ids {7, 4, 4};
        // The frame starts with the second argument (3) and a 0, then the ids sorted without
        // duplicates: {7, 4, 4} becomes 4, 7.
        return k.sendGetCustComplexdata(ids, 3);
    }) << frame(1637).putInt(3).putInt(0).putInt(4).putInt(7) << none;
    // A root resolves to its range (5), and the range to the cards cached in it, 31 and 32. The
    // leading value defaults to 0.
    newRow("1637 cards of a range") << SenderCall([](Tvrkernel& k) { return k.sendGetCustComplexdata(rootA); })
                                           << frame(1637).putInt(0).putInt(0).putInt(31).putInt(32) << none;
    // -1 selects every cached card, 31, 32 and 40, in ascending order after the leading 2 and 0.
    newRow("1637 every card") << SenderCall([](Tvrkernel& k) { return k.sendGetCustComplexdata(-1, 2); })
                                     << frame(1637).putInt(2).putInt(0).putInt(31).putInt(32).putInt(40) << none;

    // Search and SMS.
    newRow("1315 search: the condition alone") << SenderCall([](Tvrkernel& k) {
        QString sql = QStringLiteral("CUSTNUM = 12");
        // 1315 carries the condition raw with no flag; 1645 puts the include-disabled flag as an
        // int before the condition written as text.
        return k.sendSearchRequest(sql);
    }) << frame(1315).putRaw(QStringLiteral("CUSTNUM = 12")) << none;
    newRow("1645 search without disabled") << SenderCall([](Tvrkernel& k) {
        QString sql = QStringLiteral("NAME = 'Ё'");
        return k.sendSearchRequest(false, sql);
    }) << frame(1645).putInt(0).putText(QStringLiteral("NAME = 'Ё'")) << none;
    newRow("1645 search with disabled") << SenderCall([](Tvrkernel& k) {
        QString sql = QStringLiteral("1=1");
        return k.sendSearchRequest(true, sql);
    }) << frame(1645).putInt(1).putText(QStringLiteral("1=1")) << none;
    newRow("1129 express SMS: escaped, %2 as typed") << SenderCall([](Tvrkernel& k) {
        QString text = QStringLiteral("Оплата %2 <до 5-го>");
        QSet<int> ids {40, 31};
        // The text is escaped but "%2" stays as typed. oper is operatorName escaped, and the ids
        // follow the XML in ascending order, 31 then 40.
        return k.sendSmsExpress(text, ids);
    }) << frame(1129).putText(QStringLiteral("<msg>Оплата %2 &lt;до 5-го&gt;</msg><oper>oper&lt;1&gt;</oper>"))
              .putInt(31).putInt(40)
                                                            << none;
    return rows;
}

} // namespace

// Runs every sender against the Kernel simulator through the sim, kernel and waitMs members of
// SimLinkFixture. Each check reads the next request frame the simulator receives.
class TestTvrkernelRequests : public QObject, private SimLinkFixture
{
    Q_OBJECT

private:
    // The next frame the workstation sent on its own behalf, skipping its
    // link-level traffic; an invalid frame (code 0) when none came in time.
    KernelFrame nextRequest()
    {
        // Frames are taken in arrival order, so each row must consume exactly the frame it caused;
        // a frame left over would be read by the next row.
        for (;;) {
            if (!sim->waitFrame(waitMs))
                return KernelFrame();
            const KernelFrame next = sim->takeFrame();
            if (!ownTraffic(next.code()))
                return next;
        }
    }

    // Seeds the caches the senders read: ranges 5 and 9 with their roots, cards 31 and 32 in range
    // 5 and 40 in range 9, the technician job, and the operator's person card and name. Every
    // cache that needs it is written under its own write locker, which is why the _unsafe_ calls
    // are used inside each block.
    void fillCaches()
    {
        {
            CacheWriteLocker lock(&kernel->custdiaps);
            kernel->custdiaps._unsafe_put(new Custdiap(5, rootA, -1, QStringLiteral("A"), QStringLiteral("1-99"),
                                                       QString(), QString(), QString()));
            kernel->custdiaps._unsafe_put(new Custdiap(9, rootB, -1, QStringLiteral("B"), QStringLiteral("100-199"),
                                                       QString(), QString(), QString()));
        }
        {
            CacheWriteLocker lock(&kernel->custcache);
            for (const auto& [idcust, iddiap] : {std::pair(31, 5), std::pair(32, 5), std::pair(40, 9)})
                kernel->custcache._unsafe_put(fixtureCust(idcust, idcust + 100, -1, iddiap));
        }
        {
            CacheWriteLocker lock(&kernel->params);
            kernel->params._unsafe_set(Params::Key::DefTechmanJob, techmanJob);
        }
        Personrec rec;
        // The record is zeroed before the names are set, so fields that are not set read as zero
        // when the card is built.
        std::memset(&rec, 0, sizeof rec);
        rec.idperson = operatorId;
        rec.surname.setText(QStringLiteral("Иванов"));
        rec.firstname.setText(QStringLiteral("Пётр"));
        rec.patronymic.setText(QStringLiteral("Ильич"));
        kernel->personcache.put(new Personcard(&rec));
        // Sets the operator whose name and id the SMS requests use.
        kernel->setOperator(operatorName, operatorId);
    }

private slots:
    void initTestCase()
    {
        // Registration lets signals carrying Tvrkernel::State be held in QVariant, as QSignalSpy
        // and queued connections need.
        qRegisterMetaType<Tvrkernel::State>("Tvrkernel::State");
        QVERIFY(startLink(1, QStringLiteral("k1")));
        QVERIFY(sim->isConnected());
        // The caches are filled only after the link is up. The table rows that read them run after
        // this.
        fillCaches();
    }

    void cleanupTestCase()
    {
        resetLink();
    }

    void sendsExactBytes_data()
    {
        // The columns mirror SenderRow; the rows come straight from senderRows so the offline test
        // can reuse the same table.
        QTest::addColumn<SenderCall>("call");
        QTest::addColumn<KernelFrame>("expected");
        QTest::addColumn<QString>("signal");
        for (const SenderRow& row : senderRows())
            QTest::newRow(row.name.constData()) << row.call << row.expected << row.signal;
    }

    void sendsExactBytes()
    {
        QFETCH(SenderCall, call);
        QFETCH(KernelFrame, expected);
        QFETCH(QString, signal);

        // The spies are created before the call so a signal emitted during the send is counted.
        QSignalSpy cmtcmdSpy(kernel.get(), &Tvrkernel::cmtcmd);
        QSignalSpy reportSpy(kernel.get(), &Tvrkernel::reportRequest);
        QVERIFY(call(*kernel));
        const KernelFrame got = nextRequest();
        QCOMPARE(got.code(), expected.code());
        // Bodies are compared as spaced hex, so a failure shows which byte differs.
        QCOMPARE(got.body().toHex(' '), expected.body().toHex(' '));
        // Exactly one cmtcmd for commutator rows and none elsewhere. The argument check that
        // follows relies on every commutator row passing 44.
        QCOMPARE(cmtcmdSpy.count(), signal == QLatin1String("cmtcmd") ? 1 : 0);
        if (!cmtcmdSpy.isEmpty())
            QCOMPARE(cmtcmdSpy.first().first().toInt(), 44);
        QCOMPARE(reportSpy.count(), signal == QLatin1String("reportRequest") ? 1 : 0);
        // The simulator's log names the fields instead of dumping the bytes.
        if (!expected.body().isEmpty())
            QVERIFY2(got.describe().contains(QLatin1Char(';')), qPrintable(got.describe()));
    }

    // Calls refused while online: nothing goes out, the marker comes next.
    void refusesBadArguments_data()
    {
        QTest::addColumn<SenderCall>("call");
        const QByteArray data("x");
        // The names cover a parent step, both path separators, a double dot inside the name and an
        // absolute path. Each is tried with all three file senders.
        const QStringList badNames = {QStringLiteral("../fw.bin"), QStringLiteral("dir/fw.bin"),
                                      QStringLiteral("dir\\fw.bin"), QStringLiteral("fw..bin"),
                                      QStringLiteral("/etc/passwd")};
        for (const QString& bad : badNames) {
            QTest::newRow(qPrintable(QStringLiteral("firmware ") + bad)) << SenderCall([bad, data](Tvrkernel& k) {
                QString name = bad;
                QByteArray bytes = data;
                return k.sendSetObjfw(7, name, bytes);
            });
            QTest::newRow(qPrintable(QStringLiteral("configuration ") + bad)) << SenderCall([bad, data](Tvrkernel& k) {
                QString name = bad;
                QByteArray bytes = data;
                return k.sendSetObjcfg(7, name, bytes);
            });
            QTest::newRow(qPrintable(QStringLiteral("read ") + bad)) << SenderCall([bad](Tvrkernel& k) {
                QString name = bad;
                return k.sendGetObjcfg(7, name);
            });
        }
        QTest::newRow("SMS without phone") << SenderCall([](Tvrkernel& k) {
            return k.sendSmsTechreq(QString(), QStringLiteral("t"), 31);
        });
        QTest::newRow("SMS without text") << SenderCall([](Tvrkernel& k) {
            return k.sendSmsTechreq(QStringLiteral("1"), QString(), 31);
        });
        QTest::newRow("express SMS to nobody") << SenderCall([](Tvrkernel& k) {
            QString text = QStringLiteral("t");
            QSet<int> ids;
            return k.sendSmsExpress(text, ids);
        });
        QTest::newRow("customer data of nobody") << SenderCall([](Tvrkernel& k) {
            QList<int> ids;
            return k.sendGetCustComplexdata(ids);
        });
        // rootNone has no range in the cache, so no cards can be found for it.
        QTest::newRow("customer data of a root without range")
            << SenderCall([](Tvrkernel& k) { return k.sendGetCustComplexdata(rootNone); });
        // A null SharedUktKeys must be refused before any frame is built.
        QTest::newRow("no key table") << SenderCall([](Tvrkernel& k) { return k.sendSetUktKeys(7, SharedUktKeys()); });
    }

    void refusesBadArguments()
    {
        QFETCH(SenderCall, call);
        // A refused call returns false. The marker sent right after must be the next request,
        // which proves the refused call put nothing on the wire.
        QVERIFY(!call(*kernel));
        QVERIFY(kernel->sendGetReplinfo());
        QCOMPARE(nextRequest().code(), markerCode);
    }

    // Without a link, and with a link that never connects, every sender
    // returns false and emits nothing.
    void offlineSendsNothing()
    {
        // This connection is built but never started, so it has no link at all.
        Tvrkernel stopped(nullptr, 2, QStringLiteral("k2"), QStringLiteral("127.0.0.1"), sim->port());
        // Nothing listens on port 1 of the loopback: the link exists but
        // never comes online.
        Tvrkernel unreachable(nullptr, 3, QStringLiteral("k3"), QStringLiteral("127.0.0.1"), 1);
        // start() creates a link to a closed port; getLink then returns non-null, but the link
        // never reaches the online state.
        unreachable.start();
        QVERIFY(unreachable.getLink() != nullptr);
        for (Tvrkernel* offline : {&stopped, &unreachable}) {
            QSignalSpy cmtcmdSpy(offline, &Tvrkernel::cmtcmd);
            QSignalSpy reportSpy(offline, &Tvrkernel::reportRequest);
            // Every row of the send table is reused, so every sender is checked offline. No row
            // may return true.
            for (const SenderRow& row : senderRows())
                QVERIFY2(!row.call(*offline), row.name.constData());
            QCOMPARE(cmtcmdSpy.count(), 0);
            QCOMPARE(reportSpy.count(), 0);
        }
        // Only the marker reaches the simulator.
        QVERIFY(kernel->sendGetReplinfo());
        QCOMPARE(nextRequest().code(), markerCode);
    }
};

// A core application without a GUI supplies the event loop that the sockets and signal spies run
// on. The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestTvrkernelRequests)
#include "tst_tvrkernelrequests.moc"
