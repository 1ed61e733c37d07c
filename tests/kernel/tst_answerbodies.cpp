/*
 * Qt Test cases that feed canned answer bodies to the kernel readers and check each field they
 * yield. The XML bodies come either from answerFixture files or from inline strings. Stream
 * readers (Custcard, Custothers, Devreport) need a QXmlStreamReader that seek has already moved
 * onto their opening tag, while the Devanswers functions and Carinfo take the whole string.
 * Devinfo gets a binary buffer built with RawFixture, with text and doubles placed at fixed
 * offsets and an Objrec copied in. Each table-driven slot is paired with a _data slot that adds
 * columns and rows, and it QFETCHes them by the same names and types.
 */
#include "core/records/objrec.h"
#include "kernel/readers/carinfo.h"
#include "kernel/readers/custcard.h"
#include "kernel/readers/devanswers.h"
#include "kernel/readers/devinfo.h"
#include "kernel/readers/devreport.h"

#include "answerfixture.h"
#include "rawfixture.h"

#include <QtTest>

#include <cstring>

using velmor::tvra::Objrec;
namespace linemark = velmor::tvra::linemark;

namespace {

// A reader standing just after the first start tag named `element`.
bool seek(QXmlStreamReader& reader, const QString& element)
{
    // Every token before the match is consumed, including other start tags. atEnd also turns true
    // after a parse error, so a malformed body ends the loop with false rather than spinning.
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == element)
            return true;
    }
    return false;
}

} // namespace

// QTest runs each private slot as its own case. A slot ending in _data supplies the rows for the
// slot of the same name without that suffix.
class TestAnswerBodies : public QObject
{
    Q_OBJECT

private slots:
    void custInfo()
    {
        const QString text = answerFixture(QStringLiteral("custinfo.xml"));
        QXmlStreamReader reader(text);
        QVERIFY(seek(reader, QStringLiteral("CustInfo")));
        Custcard card;
        // Passing false keeps keys masked. Each key is shown as its first character, eight
        // asterisks and its last character, whatever its length. So the eight-character key seen
        // in custInfoKeysShown becomes 5********7, and the one-character key A becomes A********A.
        card.readCustInfo(reader, false);
        QCOMPARE(card.idcust, 1201);
        QCOMPARE(card.state, 5);
        QCOMPARE(card.num, QStringLiteral("0042"));
        QCOMPARE(card.name, QStringLiteral("Магазин"));
        QCOMPARE(card.address, QStringLiteral("ул. Ленина, 1"));
        QCOMPARE(card.tactic, QStringLiteral("звонить"));
        QCOMPARE(card.phones, QStringList({QStringLiteral("123 (дом)"), QStringLiteral("456")}));
        QCOMPARE(card.phone1, QStringLiteral("555-01"));
        QCOMPARE(card.phone1type, 2);
        QCOMPARE(card.front, QStringLiteral("2"));
        QCOMPARE(card.floor, QStringLiteral("3"));
        QCOMPARE(card.rooms, QStringLiteral("4"));
        QCOMPARE(card.wtotal, QStringLiteral("5"));
        QCOMPARE(card.wfront, QStringLiteral("2"));
        QCOMPARE(card.wside, QStringLiteral("1"));
        QCOMPARE(card.wback, QStringLiteral("2"));
        QCOMPARE(card.contract, QStringLiteral("Д-17"));
        // contractinfo keeps a third entry that is a null QString, so an empty contract line is
        // not dropped from the list.
        QCOMPARE(card.contractinfo, QStringList({QStringLiteral("a"), QStringLiteral("b"), QString()}));
        QCOMPARE(card.specnaz, QStringLiteral("нет"));
        QCOMPARE(card.comment, QStringLiteral("прим"));
        QCOMPARE(card.penal, QStringLiteral("П1"));
        QCOMPARE(card.type, QStringLiteral("тип"));
        QCOMPARE(card.clas, QStringLiteral("класс"));
        QCOMPARE(card.pswrd, QStringLiteral("роза"));
        QCOMPARE(card.objopen, QStringLiteral("ключ"));
        QCOMPARE(card.timeout, 30);
        QCOMPARE(card.timeenter, 0);    // not a number
        QCOMPARE(card.objtype, QStringLiteral("УКТ"));
        QCOMPARE(card.serial, QStringLiteral("S-1"));
        QCOMPARE(card.ident, QStringLiteral("U7"));
        QCOMPARE(card.xoname, QStringLiteral("Иванов"));
        QCOMPARE(card.techman, QStringLiteral("Петров"));
        QCOMPARE(card.servorg, QStringLiteral("Сервис"));
        QCOMPARE(card.smsinformstate, 1);
        QCOMPARE(card.cardstate, QStringLiteral("E1"));
        QCOMPARE(card.cardstatedt, QStringLiteral("01.02.2026 10:00"));
        QCOMPARE(card.cardstateext, QStringLiteral("E2"));
        QCOMPARE(card.cardstatus, 3);
        QCOMPARE(card.cardstatusdt, QStringLiteral("02.02.2026 11:00"));
        QCOMPARE(card.cardstatusext, -1);
        QCOMPARE(card.operaction, QStringLiteral("O1"));
        QCOMPARE(card.operactiondt, QStringLiteral("03.02.2026 12:00"));
        QCOMPARE(card.operactionext, QStringLiteral("O2"));
        QVERIFY(card.islongarm);

        // The two XO entries are read in document order. Only the first is checked field by field;
        // the second is checked only by its number.
        QCOMPARE(card.xoinfos.size(), 2);
        const auto& first = card.xoinfos.at(0);
        QCOMPARE(first->id, 11);
        QCOMPARE(first->number, QStringLiteral("07"));
        QCOMPARE(first->fio(), QStringLiteral("Иванов И.И."));
        QCOMPARE(first->workplace, QStringLiteral("завод"));
        QCOMPARE(first->address, QStringLiteral("дом 5"));
        QCOMPARE(first->phones, QStringList({QStringLiteral("111"), QStringLiteral("222")}));
        QCOMPARE(first->keys, QStringList({QStringLiteral("5********7"), QStringLiteral("A********A")}));
        QCOMPARE(card.xoinfos.at(1)->number, QStringLiteral("12"));

        QCOMPARE(card.tzregime->name, QStringLiteral("Режим"));
        QCOMPARE(card.tzregime->intervals.size(), 1);   // the bad time drops its interval
        const auto* window = card.tzregime->intervals.first();
        QCOMPARE(window->startHour, 8);
        QCOMPARE(window->startMinute, 0);
        QCOMPARE(window->endHour, 20);
        QCOMPARE(window->endMinute, 30);
        // Here the surviving window's day equals the first entry of its days list.
        QCOMPARE(window->days, QStringList({QStringLiteral("Пн"), QStringLiteral("Вт")}));
        QCOMPARE(window->day, QStringLiteral("Пн"));
        // kind keeps the raw text, here the word true rather than a bool.
        QCOMPARE(card.tztrouble->kind, QStringLiteral("true"));
        QVERIFY(card.tzdisarm->intervals.isEmpty());
    }

    // The same fixture read with true returns the keys unmasked. This is the raw text that
    // custInfo's masked form is built from.
    void custInfoKeysShown()
    {
        QXmlStreamReader reader(answerFixture(QStringLiteral("custinfo.xml")));
        QVERIFY(seek(reader, QStringLiteral("CustInfo")));
        Custcard card;
        card.readCustInfo(reader, true);
        QCOMPARE(card.xoinfos.at(0)->keys, QStringList({QStringLiteral("5A3C19E7"), QStringLiteral("A")}));
    }

    // The card ends at the first closing CustInfo tag, even when it belongs to a nested card.
    // idcust takes the inner value 4 and the reader still has the outer tail left. The outer
    // CustId and Охрана that follow are not applied, so islongarm stays false.
    void custInfoEndsAtInnerCard()
    {
        QXmlStreamReader reader(QStringLiteral("<CustInfo><CustInfo><CustId>4</CustId></CustInfo>"
                                               "<CustId>9</CustId><Охрана>4095</Охрана></CustInfo>"));
        QVERIFY(seek(reader, QStringLiteral("CustInfo")));
        Custcard card;
        card.readCustInfo(reader, false);
        QCOMPARE(card.idcust, 4);
        QVERIFY(!reader.atEnd());
        QVERIFY(!card.islongarm);
    }

    void premises()
    {
        QXmlStreamReader reader(answerFixture(QStringLiteral("custxka.xml")));
        // readPremises starts on the Характеристика element rather than on CustInfo, yet it fills
        // the same Custcard fields.
        QVERIFY(seek(reader, QStringLiteral("Характеристика")));
        Custcard card;
        card.readPremises(reader, false);
        QCOMPARE(card.idcust, 77);
        // Gathering the fourteen text fields into one list lets a single compare report any
        // mismatch along with its position.
        const QStringList got = {card.front,  card.frontcode, card.floor,   card.rooms,    card.wtotal,
                                 card.wfront, card.wback,     card.wside,   card.balkon,   card.building,
                                 card.objopen, card.descr,    card.addinfo, card.lockinfo};
        QCOMPARE(got, QStringList({"1", "12К", "9", "3", "6", "3", "2", "1", "да", "кирпич", "дверь", "офис", "доп",
                                   "нет"}));
        QCOMPARE(card.xoinfos.size(), 1);
        QCOMPARE(card.xoinfos.at(0)->number, QStringLiteral("03"));
        // With keys hidden, the one key shows its first and last characters around eight
        // asterisks.
        QCOMPARE(card.xoinfos.at(0)->keys, QStringList({QStringLiteral("A********F")}));
    }

    // names and values are fixed arrays of five slots. Slots the body does not fill stay empty,
    // and a slot can hold a value with no name, as the fifth does.
    void otherFields()
    {
        QXmlStreamReader reader(answerFixture(QStringLiteral("custoths.xml")));
        QVERIFY(seek(reader, QStringLiteral("CUST_OTHER_FIELDS")));
        Custothers others;
        others.read(reader);
        QCOMPARE(others.idcust, 300);
        QCOMPARE(QStringList(std::begin(others.names), std::end(others.names)),
                 QStringList({"Охранник", "", "Собака", "", ""}));
        QCOMPARE(QStringList(std::begin(others.values), std::end(others.values)),
                 QStringList({"есть", "", "нет", "", "пять"}));
    }

    void objcmds_data()
    {
        // The columns are the body, the expected DEV_ID, the labels of the commands kept, and the
        // sorted module ids of the first command.
        QTest::addColumn<QString>("xml");
        QTest::addColumn<int>("idobj");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QList<int>>("firstModules");

        const QString second = QStringLiteral("<PARAM><LABEL>B</LABEL><NUMBER>2</NUMBER><CMD_MODE_ADD>1</CMD_MODE_ADD></PARAM>");
        // The second PARAM, which has no LENGTH, yields no command, while the complete one before
        // it is kept.
        QTest::newRow("second lacks LENGTH")
            << QStringLiteral("<R><DEV_ID>15</DEV_ID><PARAM><LABEL>A</LABEL><NUMBER>1</NUMBER><LENGTH>4</LENGTH>"
                              "<CMD_MODE_ADD>257</CMD_MODE_ADD><MIN_VER_MAJOR>2</MIN_VER_MAJOR></PARAM>%1</R>")
                   .arg(second)
            << 15 << QStringList({"A"}) << QList<int>();
        // The template takes the flags of module 7 in the JSON and the command NUMBER. In the
        // rows, module 7 is attached to command 203 when flags is 4 but not when it is 3. It is
        // attached to command 200 even when only the top bit is set.
        const QString module = QStringLiteral(
            "<R><DEV_ID>3</DEV_ID><UKTMODULESPARAMS>{\"ModuleParams\":[{\"id\":7,\"flags\":%1}]}</UKTMODULESPARAMS>"
            "<PARAM><LABEL>M</LABEL><NUMBER>%2</NUMBER><LENGTH>0</LENGTH><CMD_MODE_ADD>128</CMD_MODE_ADD></PARAM></R>");
        QTest::newRow("module bit 2 set") << module.arg(4).arg(203) << 3 << QStringList({"M"}) << QList<int>({7});
        QTest::newRow("module flags 3") << module.arg(3).arg(203) << 3 << QStringList({"M"}) << QList<int>();
        // arg of this unsigned value writes 2147483648, which is the top bit of a 32-bit word
        // alone.
        QTest::newRow("number below 201") << module.arg(0x80000000u).arg(200) << 3 << QStringList({"M"})
                                          << QList<int>({7});
        // Without DEV_ID, idobj stays -1 and even a complete PARAM yields no commands.
        QTest::newRow("no DEV_ID") << QStringLiteral("<R><PARAM><LABEL>A</LABEL><NUMBER>1</NUMBER><LENGTH>4</LENGTH>"
                                                     "<CMD_MODE_ADD>1</CMD_MODE_ADD></PARAM></R>")
                                   << -1 << QStringList() << QList<int>();
    }

    void objcmds()
    {
        QFETCH(QString, xml);
        QFETCH(int, idobj);
        QFETCH(QStringList, labels);
        QFETCH(QList<int>, firstModules);
        const Devanswers::Objcmds got = Devanswers::objcmds(xml);
        QCOMPARE(got.idobj, idobj);
        QStringList gotLabels;
        for (const auto& cmd : got.cmds)
            gotLabels.append(cmd->label);
        QCOMPARE(gotLabels, labels);
        // The module ids are sorted so the compare does not rest on the order of values(). The
        // check is skipped when no command was kept.
        if (!got.cmds.isEmpty()) {
            QList<int> modules = got.cmds.first()->modules.values();
            std::sort(modules.begin(), modules.end());
            QCOMPARE(modules, firstModules);
        }
    }

    void objcmdFields()
    {
        // CMD_MODE_ADD 259 is 0x103. modeadd keeps the whole value, mode comes back as 3 (its low
        // byte) and the CmdSimple flag is set. A non-numeric MIN_VER_MINOR reads as 0 while its
        // neighbours still parse.
        const auto got = Devanswers::objcmds(QStringLiteral(
            "<R><DEV_ID>15</DEV_ID><PARAM><LABEL>A</LABEL><NUMBER>12</NUMBER><LENGTH>4</LENGTH>"
            "<CMD_MODE_ADD>259</CMD_MODE_ADD><MIN_VER_MAJOR>2</MIN_VER_MAJOR><MIN_VER_MINOR>x</MIN_VER_MINOR>"
            "<MIN_VER_RELEASE>5</MIN_VER_RELEASE></PARAM></R>"));
        QCOMPARE(got.cmds.size(), 1);
        const auto& cmd = got.cmds.first();
        QCOMPARE(cmd->number, 12);
        QCOMPARE(cmd->length, 4);
        QCOMPARE(int(cmd->modeadd), 259);
        QCOMPARE(int(cmd->mode), 3);
        QVERIFY(cmd->flags.testFlag(Objcmd::CmdSimple));
        QCOMPARE(cmd->minvermajor, 2);
        QCOMPARE(cmd->minverminor, 0);
        QCOMPARE(cmd->minverrelease, 5);
    }

    void reserveChannels()
    {
        // Spaces around the body are accepted and CurDevChn_Changed is trimmed. ComDevCount 2
        // bounds the items, so ComDev3_Name is ignored. The channel whose number equals CurDevChn
        // is marked current, and a channel without its _State element reads -1.
        const auto list = Devanswers::reserveChannels(QStringLiteral(
            "  <R><ObjId>40</ObjId><RDL_State>1</RDL_State><CurDevChn>1</CurDevChn>"
            "<CurDevChn_Changed>  вчера </CurDevChn_Changed><ComDevCount>2</ComDevCount>"
            "<ComDev1_Name>GPRS<=></ComDev1_Name><ComDev1_State>1</ComDev1_State>"
            "<ComDev2_Name>SMS</ComDev2_Name><ComDev3_Name>lost</ComDev3_Name></R> "));
        QCOMPARE(list.objId, 40);
        QCOMPARE(list.rdlState, 1);
        QCOMPARE(list.curDevChnChanged, QStringLiteral("вчера"));
        QCOMPARE(list.items.size(), 2);
        QCOMPARE(list.items[0].num, 1);
        // The name is expected as GPRS, without the <=> tail that follows it in the raw text.
        QCOMPARE(list.items[0].name, QStringLiteral("GPRS"));
        QVERIFY(list.items[0].current);
        QCOMPARE(list.items[0].state, 1);
        QCOMPARE(list.items[1].num, 2);
        QCOMPARE(list.items[1].name, QStringLiteral("SMS"));
        QVERIFY(!list.items[1].current);
        QCOMPARE(list.items[1].state, -1);

        // A non-numeric count reads as 0 and yields no items, even though ComDev1_Name is present.
        // A blank body leaves objId at -1.
        const auto none = Devanswers::reserveChannels(
            QStringLiteral("<R><ObjId>40</ObjId><ComDevCount>x</ComDevCount><ComDev1_Name>A</ComDev1_Name></R>"));
        QCOMPARE(none.comDevCount, 0);
        QVERIFY(none.items.isEmpty());
        QCOMPARE(Devanswers::reserveChannels(QStringLiteral("  ")).objId, -1);

        // The priority word uses all 32 bits, whether sent unsigned or signed.
        const auto word = [](const char* text) {
            return Devanswers::reserveChannels(QStringLiteral("<R><ObjId>1</ObjId><DEV_CHN_PPRIORITY>%1"
                                                              "</DEV_CHN_PPRIORITY></R>")
                                                   .arg(QLatin1String(text)))
                .devChnPriority;
        };
        // 2181038080 is 0x82000000 as unsigned. -2113929216 is 2181038080 minus 4294967296, the
        // same 32 bits read as signed, so both give 0x82000000. A non-number gives 0.
        QCOMPARE(word("2181038080"), 0x82000000u);
        QCOMPARE(word("-2113929216"), 0x82000000u);
        QCOMPARE(word("587202560"), 0x23000000u);
        QCOMPARE(word("x"), 0u);
    }

    void firmwares()
    {
        // Only FW_ elements with a numeric suffix are collected, in document order, so FW_X is
        // skipped. Without ObjId, idobj is -1 even when files are present.
        const auto got = Devanswers::firmwares(
            QStringLiteral("<R><ObjId>8</ObjId><FW_2>b.bin</FW_2><FW_X>no</FW_X><FW_10>c.bin</FW_10></R>"));
        QCOMPARE(got.idobj, 8);
        QCOMPARE(got.files, QStringList({"b.bin", "c.bin"}));
        QCOMPARE(Devanswers::firmwares(QStringLiteral("<R><FW_1>a</FW_1></R>")).idobj, -1);
    }

    void terminalProgress_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("idobj");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        // 512 of 2048 bytes is 25%, and LINE_MARK 5 is expected to give linemark::progress. The
        // SOURCE text does not show up in the line.
        QTest::newRow("percent") << "<OBJID>5</OBJID><SOURCE>x</SOURCE><DATA><LOADED>512</LOADED><TOTAL>2048</TOTAL>"
                                    "</DATA><LINE_MARK>5</LINE_MARK>"
                                 << 5 << int(linemark::progress) << "Загружено 25% (512 из 2048 б.)";
        // With TOTAL 0 no percentage is formed and only the loaded byte count is shown. LINE_MARK
        // 9 is expected to give linemark::none.
        QTest::newRow("total 0") << "<OBJID>5</OBJID><DATA><LOADED>512</LOADED><TOTAL>0</TOTAL></DATA>"
                                    "<LINE_MARK>9</LINE_MARK>"
                                 << 5 << int(linemark::none) << "Загружено 512 б.";
        // With SOURCE [op]<== and LINE_MARK 1 the line has kind out, and the queued note is
        // appended to DATA.
        QTest::newRow("queued") << "<OBJID>6</OBJID><SOURCE>[op]<==</SOURCE><DATA>ATZ</DATA><LINE_MARK>1</LINE_MARK>"
                                << 6 << int(linemark::out) << "ATZ (добавлено в очередь)";
        // A non-numeric OBJID gives -1, kind none and empty text, even though DATA is present.
        QTest::newRow("no object") << "<OBJID>x</OBJID><DATA>ATZ</DATA>" << -1 << int(linemark::none) << "";
    }

    void terminalProgress()
    {
        QFETCH(QString, body);
        QFETCH(int, idobj);
        QFETCH(int, kind);
        QFETCH(QString, text);
        const auto line = Devanswers::terminalProgress(body);
        QCOMPARE(line.idobj, idobj);
        QCOMPARE(int(line.kind), kind);
        QCOMPARE(line.text, text);
    }

    void firmwareProgress()
    {
        // The shared head lacks StCode and the closing tag, so each call appends its own StCode
        // before </R>.
        const QString head = QStringLiteral("<R><ObjId>9</ObjId><FW>f.bin</FW><Status>идёт</Status>"
                                            "<Progress>7</Progress><StMessage>ок</StMessage>");
        // A nonzero StCode reduces the text to the prefix and StMessage. The file, progress and
        // status are left out, and the kind is info.
        auto line = Devanswers::firmwareProgress(head + QStringLiteral("<StCode>3</StCode></R>"));
        QCOMPARE(line.idobj, 9);
        QCOMPARE(int(line.kind), int(linemark::info));
        QCOMPARE(line.text, QStringLiteral("Обновление ПО | ок"));
        line = Devanswers::firmwareProgress(head + QStringLiteral("<StCode>0</StCode></R>"));
        // StCode 0 gives the full line: the file name, the progress right-aligned to three
        // characters in brackets ([  7%]), the status and the message.
        QCOMPARE(line.text, QStringLiteral("Обновление ПО | f.bin [  7%] идёт ок"));
        QCOMPARE(Devanswers::firmwareProgress(QStringLiteral("<R><FW>f</FW></R>")).idobj, -1);
    }

    void devinfo()
    {
        // The buffer holds exactly Devinfo::bodySize bytes. Text blocks sit at offset 0 (address),
        // 512 (tagged SIM, operator and MAC values) and 768 (hardware info).
        RawFixture raw(Devinfo::bodySize);
        raw.putText(0, QStringLiteral("Москва"));
        raw.putText(512, QStringLiteral("<ICCIDSIM1>8970</ICCIDSIM1><OPSOS_SIM1>MTS</OPSOS_SIM1><MAC>abcdef</MAC>"));
        raw.putText(768, QStringLiteral("hw 1.2"));
        // The device's object record follows at 1280, its position inside it.
        constexpr int recAt = 1280;
        // Objrec is value-initialised and copied in raw with memcpy, so it has to stay trivially
        // copyable. Only its id is set, and parse is expected to take both idobj and record->id
        // from it.
        Objrec rec{};
        rec.id = 321;
        std::memcpy(raw.bytes.data() + recAt, &rec, sizeof rec);
        const double lat = 55.75, lon = 37.62, when = 45000.5;
        // Latitude, longitude and a date-time double are written at offsets 524, 532 and 542
        // inside the record. putDouble returns the fixture, so the calls chain.
        raw.putDouble(recAt + 524, lat).putDouble(recAt + 532, lon).putDouble(recAt + 542, when);
        const QByteArray body = raw.bytes;

        Devinfo info;
        QVERIFY(info.parse(body));
        QCOMPARE(info.idobj, 321);
        QCOMPARE(info.address, QStringLiteral("Москва"));
        QCOMPARE(info.hwinfo, QStringLiteral("hw 1.2"));
        // The six-character MAC is grouped in pairs with dashes.
        QCOMPARE(info.mac, QStringLiteral("ab-cd-ef"));
        // An absent IMEI and an absent second ICCID come back as the text 0, while an absent
        // second operator is an empty QString.
        QCOMPARE(info.imei, QStringLiteral("0"));
        QCOMPARE(info.iccidSim1, QStringLiteral("8970"));
        QCOMPARE(info.iccidSim2, QStringLiteral("0"));
        QCOMPARE(info.opsosSim1, QStringLiteral("MTS"));
        QCOMPARE(info.opsosSim2, QString());
        QCOMPARE(info.lat, lat);
        QCOMPARE(info.lon, lon);
        QCOMPARE(info.dtLatLon.date(), QDate(2023, 3, 15));
        QVERIFY(info.record);
        QCOMPARE(info.record->id, 321);

        Devinfo shorter;
        // A body one byte short of bodySize is rejected and leaves record null.
        QVERIFY(!shorter.parse(body.left(Devinfo::bodySize - 1)));
        QVERIFY(!shorter.record);
    }

    void mac_data()
    {
        QTest::addColumn<QString>("mac");
        QTest::addColumn<QString>("formatted");
        // Characters are grouped in pairs with dashes, and an odd last character stands alone.
        QTest::newRow("five") << "abcde" << "ab-cd-e";
        QTest::newRow("zero") << "0" << "0";
        QTest::newRow("twelve") << "001122AABBCC" << "00-11-22-AA-BB-CC";
        // 1108152157446 is 0x010203040506. Its six bytes are printed lowest first, which gives
        // 06-05-04-03-02-01.
        QTest::newRow("decimal") << "1108152157446" << "06-05-04-03-02-01";
        // A thirteen-character value containing letters yields six zero bytes instead.
        QTest::newRow("not decimal") << "1234567890abc" << "00-00-00-00-00-00";
    }

    void mac()
    {
        QFETCH(QString, mac);
        QFETCH(QString, formatted);
        QCOMPARE(Devinfo::formatMac(mac), formatted);
    }

    void carinfo()
    {
        Carinfo car;
        // The Model element after the closing CarInfo is not read, as the last entry of texts
        // shows.
        car.parse(QStringLiteral(
            "<CarInfo><Model>Газель</Model><SmpStatusDt>now</SmpStatusDt>"
            "<XO><id_xo>4</id_xo><SURNAME>Сидоров</SURNAME><NAME>Иван</NAME><BIRTHDATE>30.12.1899</BIRTHDATE>"
            "<FOTO_ID>77</FOTO_ID><PHONE><VAL>123</VAL><TYPE>99</TYPE></PHONE><PHONE><VAL></VAL><TYPE>1</TYPE></PHONE>"
            "</XO><XO><id_xo>5</id_xo><BIRTHDATE>01.02.1980</BIRTHDATE></XO></CarInfo><Model>after</Model>"));
        // idobj stays -1 when there is no id element, but it becomes 0 when id is present and not
        // a number, as withId shows.
        QCOMPARE(car.idobj, -1);
        // texts holds 22 entries. The first comes from Model and the last from SmpStatusDt.
        QCOMPARE(car.texts.size(), 22);
        QCOMPARE(car.texts.first(), QStringLiteral("Газель"));
        QCOMPARE(car.texts.last(), QStringLiteral("now"));
        QCOMPARE(car.xoinfos.size(), 2);
        const auto& person = car.xoinfos.first();
        QCOMPARE(person->id, 4);
        // The first XO's birthdate is expected to be invalid, so that value counts as no date,
        // while the second XO's date parses normally.
        QVERIFY(!person->birthdate.isValid());
        QCOMPARE(person->idphoto, 77);
        // The phone with an empty VAL is dropped. The one with TYPE 99 is kept as its plain value.
        QCOMPARE(person->phones, QStringList({"123"}));
        QVERIFY(person->fio().contains(QStringLiteral("Сидоров")));
        QCOMPARE(car.xoinfos.at(1)->birthdate, QDate(1980, 2, 1));
        // photoIds gathers the FOTO_ID values of the XO entries.
        QCOMPARE(car.photoIds, QList<int>({77}));

        Carinfo withId;
        withId.parse(QStringLiteral("<CarInfo><id>x</id></CarInfo>"));
        QCOMPARE(withId.idobj, 0);
    }

    void deviceParams_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("sim");
        QTest::addColumn<QString>("phone");
        // head takes the ParamNumber. Rows with 4096, 4098, 4104 and 4106 get composed texts,
        // while 5 returns ParamValue unchanged, or empty when it is absent.
        const QString head = QStringLiteral("<DeviceParamStuff><DeviceId>10</DeviceId><ParamNumber>%1</ParamNumber>");
        // With CSQ 10 and MIN_CSQ 15, the level line for SIM 1 is followed by the advice sentence.
        QTest::newRow("weak signal")
            << head.arg(4096) + "<SIM_NUMBER>1</SIM_NUMBER><CSQ>10</CSQ><MIN_CSQ>15</MIN_CSQ></DeviceParamStuff>"
            << "SIM-карта 1: Уровень сигнала = 10\n Слабый уровень сигнала. Проверить качество монтажа антенны. "
               "При необходимости заменить антенну или установить SIM-карту другого оператора сотовой связи."
            << 0 << "";
        // With no SIM_NUMBER or CSQ, the same ParamNumber gives the no-SIM text.
        QTest::newRow("no SIM") << head.arg(4096) + "</DeviceParamStuff>" << "Нет активной SIM-карты!" << 0 << "";
        QTest::newRow("plain") << head.arg(5) + "<ParamValue>v=1</ParamValue></DeviceParamStuff>" << "v=1" << 0 << "";
        QTest::newRow("plain empty") << head.arg(5) + "</DeviceParamStuff>" << "" << 0 << "";
        // Nested counts are written as indented lines: channels, then each channel's interfaces,
        // then each interface's numbered servers with quoted socket and status.
        QTest::newRow("channels")
            << head.arg(4098)
                   + "<CHN_COUNT>1</CHN_COUNT><CHANNEL_1><INTF_COUNT>1</INTF_COUNT><INTF_NUMBER_1>"
                     "<INTF_TYPE>GPRS</INTF_TYPE><INTF_STATUS>up</INTF_STATUS><INTF_SRV_COUNT>1</INTF_SRV_COUNT>"
                     "<SRV_1><SRV_SOCKET>1.2.3.4:5</SRV_SOCKET><SRV_STATUS>ok</SRV_STATUS></SRV_1>"
                     "</INTF_NUMBER_1></CHANNEL_1></DeviceParamStuff>"
            << "Количество каналов - 1\n\nКанал №1: Количество интерфейсов - 1\n\n  GPRS - up\n"
               "  Количество серверов: 1\n    1) \"1.2.3.4:5\" - \"ok\"\n"
            << 0 << "";
        // The USSD text arrives form-encoded: + becomes a space and %25 becomes %. EXEC_SIM fills
        // sim, and SIM_PNONE, spelled as the body has it, fills simPhone.
        QTest::newRow("USSD") << head.arg(4104)
                                     + "<EXEC_SIM>2</EXEC_SIM><SIM_PNONE>+79001234567</SIM_PNONE>"
                                       "<RESULT_TEXT_USSD>Balance+10%25</RESULT_TEXT_USSD></DeviceParamStuff>"
                              << "USSD" << 2 << "+79001234567";
        QTest::newRow("wifi bad") << head.arg(4106) + "<WIFI>?</WIFI></DeviceParamStuff>"
                                  << "Не удалось получить уровень сигнала сети Wi-Fi!" << 0 << "";
    }

    void deviceParams()
    {
        QFETCH(QString, xml);
        QFETCH(QString, text);
        QFETCH(int, sim);
        QFETCH(QString, phone);
        QXmlStreamReader reader(xml);
        QVERIFY(seek(reader, QStringLiteral("DeviceParamStuff")));
        Devreport report;
        report.read(reader);
        QCOMPARE(report.idobj, 10);
        const QString got = report.text();
        // For the USSD row only the ending is compared, and the full text is printed on failure.
        if (text == QLatin1String("USSD"))
            QVERIFY2(got.endsWith(QStringLiteral(" (SIM2): Balance 10%")), qPrintable(got));
        else
            QCOMPARE(got, text);
        // sim counts only when a phone was read. Rows without one expect 0 here, whatever sim
        // holds.
        QCOMPARE(report.simPhone.isEmpty() ? 0 : report.sim, sim);
        QCOMPARE(report.simPhone, phone);
    }

    void callResult()
    {
        // EXEC_SIM 0 leaves the SIM part out of the text entirely, yet the text still ends with
        // the done word.
        QXmlStreamReader reader(QStringLiteral("<DeviceParamStuff><DeviceId>1</DeviceId>"
                                               "<ParamNumber>4103</ParamNumber><EXEC_SIM>0</EXEC_SIM></DeviceParamStuff>"));
        QVERIFY(seek(reader, QStringLiteral("DeviceParamStuff")));
        Devreport report;
        report.read(reader);
        const QString text = report.text();
        QVERIFY2(text.endsWith(QStringLiteral(": Выполнено")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("SIM")));
    }
};

// QTEST_GUILESS_MAIN builds main on QCoreApplication. The moc include supplies the Q_OBJECT code
// for a class declared in this .cpp file.
QTEST_GUILESS_MAIN(TestAnswerBodies)
#include "tst_answerbodies.moc"
