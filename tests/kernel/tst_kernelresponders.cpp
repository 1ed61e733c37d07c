// The Kernel simulator's answers to device set-up, dictionary, search,
// report-data, technicians and administration requests, read by a plain
// socket client on 127.0.0.1.

#include "tests/sim/kernel/kerneladmin.h"
#include "tests/sim/kernel/kerneldevices.h"
#include "tests/sim/kernel/kernelevent.h"
#include "tests/sim/kernel/kerneljournal.h"
#include "tests/sim/kernel/kernelframe.h"
#include "tests/sim/kernel/kernelsim.h"

#include <QTcpSocket>
#include <QXmlStreamReader>
#include <QtEndian>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// How long a wait for an answer, a window or a state lasts at most: a guard
// against a hang, never what a test asserts; a minute, so that a loaded
// two-core machine never runs into it.
constexpr int waitMs = 60000;

// A journal body: the records' bodies after the frame header, or nothing
// when the header is not version 1 with seconds as date-times.
QList<QByteArray> journalRecords(const QByteArray& body)
{
    // The body is inflated before anything is read, so every offset below counts in the plain
    // bytes and not in the wire body.
    const QByteArray plain = kernelevent::inflated(body);
    // intAt answers -1 for an int that would run past the end, so a short body fails the header
    // checks or the size test below instead of being read out of bounds; a 10-byte body, for
    // example, gives -1 at offset 8, which is not 8, and an empty list.
    const auto intAt = [&plain](int offset) {
        return plain.size() >= offset + 4 ? qFromLittleEndian<qint32>(plain.constData() + offset) : -1;
    };
    // version, count, header size 8, minimum version, date format
    if (intAt(0) != 1 || intAt(8) != 8 || intAt(16) != 1)
        return {};
    QList<QByteArray> records;
    // Records begin after five 4-byte header ints at offsets 0, 4, 8, 12 and 16; the int at 12 is
    // not checked.
    int offset = 20;
    // The count at offset 4 bounds the loop; each record is a 4-byte little-endian size followed
    // by that many bytes.
    for (int i = 0; i < intAt(4); ++i) {
        const int size = intAt(offset);
        // A negative size or a record that runs past the end drops the whole list and not only the
        // tail, so a cut journal compares as empty; a size of 10 at offset 20 in a 30-byte body
        // needs 34 bytes and fails.
        if (size < 0 || plain.size() < offset + 4 + size)
            return {};
        records << plain.mid(offset + 4, size);
        // Moves past the size field and the record: after a 6-byte record at 20, the next size is
        // read at 30.
        offset += 4 + size;
    }
    return records;
}

// The text of the first element of that name.
QString elementText(const QString& xml, const QString& name)
{
    // The reader walks the whole document, so the first start element of that name at any depth
    // wins.
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        // With IncludeChildElements, an element that holds children gives their joined text rather
        // than an error.
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == name)
            return reader.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    // A missing element gives an empty string, and so does XML the reader cannot parse, because
    // atEnd also turns true on a read error.
    return QString();
}

} // namespace

// Each test gets a new simulator with device, administration and journal responders and a client
// socket already connected to it; requests go out through send, and answers come back through
// receive or event, while inbox keeps the bytes of a frame that has only partly arrived.
class TestKernelResponders : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<KernelSim> sim;
    // The responders are built on sim and are never deleted here; cleanup resets sim, and init
    // rebuilds them before they are used again.
    KernelDevices* devices = nullptr;
    KernelAdmin* admin = nullptr;
    KernelJournal* journal = nullptr;
    std::unique_ptr<QTcpSocket> client;
    // Bytes read from the socket but not yet taken as a frame; one read may hold more than one
    // frame, and the rest stays here for the next receive.
    QByteArray inbox;

    void send(const KernelFrame& frame)
    {
        // No answer is awaited here, so two sends in a row, as in keyTable, queue two requests
        // before a single receive.
        client->write(frame.toWire());
        client->flush();
    }

    // The next frame from the simulator; code 0 when none came in time. The
    // simulator lives on this thread: the wait runs the event loop.
    KernelFrame receive()
    {
        quint32 length = 0;
        // The length is a 32-bit little-endian int at offset 2 of the header, and a frame is whole
        // once headerSize plus that length has arrived; the check runs again on every poll as
        // inbox grows.
        const auto complete = [this, &length] {
            inbox += client->readAll();
            if (inbox.size() < KernelFrame::headerSize)
                return false;
            length = qFromLittleEndian<quint32>(inbox.constData() + 2);
            return inbox.size() >= KernelFrame::headerSize + int(length);
        };
        // qWaitFor runs the event loop between polls, which is what lets the simulator on this
        // thread read the request and write its answer.
        if (!QTest::qWaitFor(complete, waitMs))
            return KernelFrame();
        // The code is the first 16 bits of the header; only length bytes of body are taken, so the
        // start of a following frame stays in inbox.
        KernelFrame frame(qFromLittleEndian<quint16>(inbox.constData()), inbox.mid(KernelFrame::headerSize, int(length)));
        inbox.remove(0, KernelFrame::headerSize + int(length));
        return frame;
    }

    // The XML of a code-36 event.
    QString event()
    {
        const KernelFrame frame = receive();
        // A frame of any other code is still taken from inbox and is lost, and the caller gets an
        // empty string that fails its checks.
        if (frame.code() != 36)
            return QString();
        KernelBodyReader reader(frame.body());
        QString text;
        return reader.readCompressedText(text) ? text : QString();
    }

private slots:
    void init()
    {
        sim = std::make_unique<KernelSim>();
        // The simulator must listen before the client connects, because the port is only known
        // from then on.
        QVERIFY(sim->listen());
        devices = new KernelDevices(sim.get(), sim.get());
        admin = new KernelAdmin(sim.get(), sim.get());
        journal = new KernelJournal(sim.get(), sim.get());
        client = std::make_unique<QTcpSocket>();
        client->connectToHost(QStringLiteral("127.0.0.1"), sim->port());
        QVERIFY(client->waitForConnected(waitMs));
        // waitForConnected proves only the client side; the tests send at once, so they also wait
        // until the simulator has accepted the connection.
        QTRY_VERIFY_WITH_TIMEOUT(sim->isConnected(), waitMs);
        inbox.clear();
    }

    void cleanup()
    {
        // The client socket is destroyed first, then the simulator together with the responders
        // built on it.
        client.reset();
        sim.reset();
    }

    void commandsAndFirmwares()
    {
        // Device 7 is asked for with 1349 and answered with 1359, whose compressed CP1251 XML has
        // one PARAM element per entry in devices->commands.
        send(KernelFrame(1349).putInt(7).putInt(0));
        KernelFrame answer = receive();
        QCOMPARE(answer.code(), quint16(1359));
        QString xml = KernelFrame::fromCp1251(kernelevent::inflated(answer.body()));
        QCOMPARE(elementText(xml, QStringLiteral("DEV_ID")), QStringLiteral("7"));
        QCOMPARE(xml.count(QStringLiteral("<PARAM>")), devices->commands.size());
        QCOMPARE(elementText(xml, QStringLiteral("LABEL")), QStringLiteral("Взять"));

        send(KernelFrame(1140).putInt(8));
        answer = receive();
        // 1140 is answered with the same code and a compressed CP1251 body.
        QCOMPARE(answer.code(), quint16(1140));
        xml = KernelFrame::fromCp1251(kernelevent::inflated(answer.body()));
        QCOMPARE(elementText(xml, QStringLiteral("ObjId")), QStringLiteral("8"));
        QCOMPARE(elementText(xml, QStringLiteral("FW_2")), QStringLiteral("fw-2.1.bin"));
    }

    void deviceInformation()
    {
        send(KernelFrame(1184).putInt(7));
        const KernelFrame answer = receive();
        QCOMPARE(answer.code(), quint16(1184));
        const QByteArray plain = kernelevent::inflated(answer.body());
        // The inflated body has a fixed size and fixed offsets, and strings sit at those offsets
        // as a length byte followed by that many bytes.
        QCOMPARE(plain.size(), 3726);
        const auto shortString = [&plain](int offset) {
            // The length byte is read through quint8 so that lengths above 127 are not negative; a
            // length byte of 3 at offset 0 gives bytes 1 to 3.
            return KernelFrame::fromCp1251(plain.mid(offset + 1, quint8(plain.at(offset))));
        };
        QCOMPARE(shortString(0), devices->address);
        QCOMPARE(shortString(768), devices->hwinfo);
        const QString identifiers = shortString(512);
        // The identifiers are a run of XML elements with no single root, so they are wrapped in
        // <r> to make a document the reader can parse.
        QCOMPARE(elementText(QStringLiteral("<r>") + identifiers + QStringLiteral("</r>"), QStringLiteral("IMEI")),
                 QStringLiteral("356938035643809"));
        QCOMPARE(qFromLittleEndian<qint32>(plain.constData() + 1280), 7);
        double latitude = 0;
        // memcpy is used because the offset carries no alignment for a double; the bytes are taken
        // in host byte order.
        std::memcpy(&latitude, plain.constData() + 1280 + 524, sizeof latitude);
        QCOMPARE(latitude, devices->latitude);
    }

    void reserveChannels()
    {
        send(KernelFrame(1136).putInt(5));
        const KernelFrame answer = receive();
        QCOMPARE(answer.code(), quint16(1136));
        // This answer is plain CP1251 and is not inflated.
        QString xml = KernelFrame::fromCp1251(answer.body());
        QVERIFY(xml.contains(QStringLiteral("<ComDev1_Name>GPRS<=></ComDev1_Name>")));
        // The text is first checked as sent; "<=>" inside element text would stop the XML reader,
        // so it is swapped before elementText parses the document.
        xml.replace(QStringLiteral("<=>"), QStringLiteral("(=)"));
        QCOMPARE(elementText(xml, QStringLiteral("ComDevCount")), QStringLiteral("2"));
        QCOMPARE(elementText(xml, QStringLiteral("ComDev2_Name")), QStringLiteral("SMS"));
    }

    // Written keys are read back; a clear empties the table.
    void keyTable()
    {
        QByteArray block(832, '\0');
        // Two nonzero bytes set 13 apart, so that a read-back that is shifted or only partly
        // written would not match the block.
        block[5] = 0x11;
        block[13 + 5] = 0x22;
        // The 170 request carries the block, and the request with 0 right behind it asks for the
        // table.
        send(KernelFrame(369).putInt(7).putInt(170).putData(block));
        send(KernelFrame(369).putInt(7).putInt(0));
        KernelFrame answer = receive();
        QCOMPARE(answer.code(), quint16(369));
        QByteArray plain = kernelevent::inflated(answer.body());
        // The inflated answer is a 4-byte device id followed by a table of 13704 bytes.
        QCOMPARE(plain.size(), 4 + 13704);
        QCOMPARE(qFromLittleEndian<qint32>(plain.constData()), 7);
        QCOMPARE(qFromLittleEndian<qint32>(plain.constData() + 4), 2);
        // The int at offset 4 reads 2 after the write, and the written block is echoed from offset
        // 12, 8 bytes into the table.
        QCOMPARE(plain.mid(12, 832), block);

        send(KernelFrame(369).putInt(7).putInt(187));
        send(KernelFrame(369).putInt(7).putInt(0));
        answer = receive();
        plain = kernelevent::inflated(answer.body());
        // After the 187 request, every byte of the table after the device id is zero.
        QCOMPARE(plain.mid(4), QByteArray(13704, '\0'));
    }

    // An uploaded configuration file comes back on a read, behind 8 bytes.
    void configurationFile()
    {
        // The explicit length keeps the embedded zero byte; the constructor without a length would
        // stop at that zero.
        const QByteArray data("\x01\x00\x02 config", 10);
        // The upload is sent with 1144 and 1, and the read with 1147 and -1; the read is answered
        // with 1148.
        send(KernelFrame(1144).putInt(9).putInt(1).putText(QStringLiteral("main.cfg")).putData(data));
        send(KernelFrame(1147).putInt(9).putInt(-1).putText(QStringLiteral("main.cfg")));
        const KernelFrame answer = receive();
        QCOMPARE(answer.code(), quint16(1148));
        QCOMPARE(qFromLittleEndian<qint32>(answer.body().constData()), 9);
        // The device id sits in the first 4 bytes of the answer.
        QCOMPARE(answer.body().mid(12), data);
    }

    void dictionaryEdits()
    {
        // The label holds "<", so its being read back unchanged through the event's XML shows that
        // it was escaped and decoded.
        send(KernelFrame(278).putInt(5).putRaw(QStringLiteral("Причина <1>")));
        QString xml = event();
        QVERIFY2(xml.contains(QStringLiteral("<AddLabel2Labels>")), qPrintable(xml));
        const int first = elementText(xml, QStringLiteral("id")).toInt();
        QCOMPARE(elementText(xml, QStringLiteral("label")), QStringLiteral("Причина <1>"));
        QCOMPARE(elementText(xml, QStringLiteral("ncntype")), QStringLiteral("5"));
        // ncn counts the labels of one ncntype: 0 for the first label of type 5 and 1 for the
        // second.
        QCOMPARE(elementText(xml, QStringLiteral("ncn")), QStringLiteral("0"));

        send(KernelFrame(278).putInt(5).putRaw(QStringLiteral("Вторая")));
        xml = event();
        const int second = elementText(xml, QStringLiteral("id")).toInt();
        QCOMPARE(elementText(xml, QStringLiteral("ncn")), QStringLiteral("1"));

        send(KernelFrame(279).putInt(first).putInt(5).putRaw(QStringLiteral("Новая")));
        xml = event();
        QVERIFY(xml.contains(QStringLiteral("<UpdLabel2Labels>")));
        QCOMPARE(elementText(xml, QStringLiteral("label")), QStringLiteral("Новая"));

        send(KernelFrame(281).putInt(first).putInt(second).putInt(5));
        xml = event();
        QVERIFY(xml.contains(QStringLiteral("<SwapToLabels>")));
        QCOMPARE(elementText(xml, QStringLiteral("ncn1")), QStringLiteral("1"));
        // The swap exchanges the two ncn values: the first label now has 1 and the second has 0.
        QCOMPARE(elementText(xml, QStringLiteral("ncn2")), QStringLiteral("0"));

        // The delete names a count of 2 and then the ids; there is one event per id, in the order
        // of the request.
        send(KernelFrame(280).putInt(5).putInt(2).putInt(first).putInt(second));
        QCOMPARE(elementText(event(), QStringLiteral("id")).toInt(), first);
        QCOMPARE(elementText(event(), QStringLiteral("id")).toInt(), second);
        QVERIFY(devices->dictionary().isEmpty());
    }
    // A search answers with the rows in bulk 354 and then the end marker;
    // without customers with "FreeFilter".
    void search()
    {
        // The condition, non-ASCII letter included, must reach the administration responder
        // exactly as sent.
        send(KernelFrame(1645).putInt(1).putText(QStringLiteral("NAME = 'Ё'")));
        const KernelFrame rows = receive();
        QCOMPARE(rows.code(), quint16(354));
        KernelBodyReader reader(rows.body());
        QString xml;
        QVERIFY(reader.readCompressedText(xml));
        // The bulk 354 frame holds one CustByFilter element per customer.
        QCOMPARE(xml.count(QStringLiteral("<CustByFilter>")), admin->customers.size());
        QCOMPARE(elementText(xml, QStringLiteral("custname")), QStringLiteral("ООО \"Ромашка\""));
        // The end marker comes as a separate code-36 event after the rows.
        QVERIFY(event().contains(QStringLiteral("<CustsByFilter/>")));
        QCOMPARE(admin->lastCondition(), QStringLiteral("NAME = 'Ё'"));

        admin->customers.clear();
        // With no customers, 1315 sends only the FreeFilter event; a 354 frame before it would
        // make event() return empty and fail this check.
        send(KernelFrame(1315).putRaw(QStringLiteral("1=0")));
        QVERIFY(event().contains(QStringLiteral("<FreeFilter/>")));
        QCOMPARE(admin->lastCondition(), QStringLiteral("1=0"));
    }

    // Only the customers asked for and known come back, each with two texts.
    void customerData()
    {
        // Of the customers asked for, only 40 comes back in the answer.
        send(KernelFrame(1637).putInt(3).putInt(0).putInt(40).putInt(99));
        const KernelFrame data = receive();
        QCOMPARE(data.code(), quint16(1637));
        const QByteArray plain = kernelevent::inflated(data.body());
        KernelBodyReader reader(plain);
        qint32 unused = 0, count = 0, idcust = 0;
        QString address, phone;
        // The first two ints are skipped and not checked.
        QVERIFY(reader.readInt(unused) && reader.readInt(unused) && reader.readInt(count));
        QCOMPARE(count, 1);
        QVERIFY(reader.readInt(idcust) && reader.readText(address) && reader.readText(phone));
        QCOMPARE(idcust, 40);
        QCOMPARE(address, QStringLiteral("пр. Мира, 5"));
        // atEnd shows that the single record holds exactly the id and two texts, with nothing
        // after them.
        QVERIFY(reader.atEnd());
        QVERIFY(event().contains(QStringLiteral("<CustsListCardAddrPh/>")));
    }

    void administration()
    {
        send(KernelFrame(363).putInt(12));
        QString xml = event();
        QCOMPARE(elementText(xml, QStringLiteral("FIO")), QStringLiteral("Петров П. П."));
        QCOMPARE(elementText(xml, QStringLiteral("NAME")), QStringLiteral("Сервис"));

        send(KernelFrame(38));
        xml = event();
        QVERIFY(xml.contains(QStringLiteral("<ListConnect><Connect>")));
        // The connection's address carries the simulator's port and, in braces, the workstation's
        // name.
        QCOMPARE(elementText(xml, QStringLiteral("Ip")),
                 QStringLiteral("127.0.0.1:%1{Пост оператора}").arg(sim->port()));

        send(KernelFrame(4387));
        xml = event();
        // The root element's attributes are checked here, not element text, so the reader is used
        // directly; readNextStartElement moves to the root.
        QXmlStreamReader reader(xml);
        QVERIFY(reader.readNextStartElement());
        QCOMPARE(reader.name().toString(), QStringLiteral("STATUSREPL"));
        QCOMPARE(reader.attributes().value(QStringLiteral("State")).toString(), QStringLiteral("1"));
        QCOMPARE(reader.attributes().value(QStringLiteral("Timestamp")).toString(), QStringLiteral("1700000000"));
    }
    // Requests and marks are added, listed, changed and deleted; every answer
    // ends with its marker.
    void technicalJournal()
    {
        // The comment arrives as "&lt;" and must be stored decoded, as "a<b".
        send(KernelFrame(1794).putText(QStringLiteral("<REQUEST><CUSTNUM>12.3</CUSTNUM><CUSTID>31</CUSTID>"
                                                      "<ID_XO>5</ID_XO><COMMENT>a&lt;b</COMMENT><PROBLEM>p</PROBLEM>"
                                                      "<WORKS>w</WORKS><MASK_DATE_TIME>n</MASK_DATE_TIME></REQUEST>")));
        KernelFrame answer = receive();
        QCOMPARE(answer.code(), quint16(1801));
        // The addition is answered with 1801 and a journal body holding exactly one record.
        QList<QByteArray> records = journalRecords(answer.body());
        QCOMPARE(records.size(), 1);
        KernelBodyReader reader(records.first());
        qint32 idtr = 0, idcust = 0;
        qint64 dt = 0;
        QString custnum;
        // Each record holds the id, a 64-bit date-time, the customer id and the number text, in
        // that order.
        QVERIFY(reader.readInt(idtr) && reader.readLong(dt) && reader.readInt(idcust) && reader.readText(custnum));
        QCOMPARE(idcust, 31);
        QCOMPARE(custnum, QStringLiteral("12.3"));
        QCOMPARE(journal->requests().value(idtr).comment, QStringLiteral("a<b"));
        QVERIFY(event().contains(QStringLiteral("<ADDREQUEST_MS/>")));

        send(KernelFrame(1792));
        answer = receive();
        QCOMPARE(answer.code(), quint16(1792));
        QCOMPARE(journalRecords(answer.body()).size(), 1);
        QVERIFY(event().contains(QStringLiteral("<ENDREQUESTS_MS/>")));

        send(KernelFrame(1795).putText(QStringLiteral("<REQUEST><ID_REQUEST>%1</ID_REQUEST><CUSTID>31</CUSTID>"
                                                      "<EXEC_DATE_TIME>03.03.2024 10:30:00</EXEC_DATE_TIME></REQUEST>")
                                           .arg(idtr)));
        QCOMPARE(receive().code(), quint16(1808));
        // The execution date comes in as day.month.year and must be stored as that date-time.
        QCOMPARE(journal->requests().value(idtr).dtexec, QDateTime(QDate(2024, 3, 3), QTime(10, 30)));
        QVERIFY(event().contains(QStringLiteral("<UPDREQUEST_MS/>")));

        send(KernelFrame(1796).putText(QStringLiteral("<REQUEST><ID_REQUEST>%1</ID_REQUEST><ID_CUST>12.3</ID_CUST>"
                                                      "<ID_XO>5</ID_XO></REQUEST>")
                                           .arg(idtr)));
        answer = receive();
        QCOMPARE(answer.code(), quint16(1809));
        // The delete answer holds one record made of the id alone, compared with the body that one
        // putInt gives.
        QCOMPARE(journalRecords(answer.body()), QList<QByteArray>{KernelFrame().putInt(idtr).body()});
        QVERIFY(event().contains(QStringLiteral("<DELREQUEST_MS/>")));
        QVERIFY(journal->requests().isEmpty());

        send(KernelFrame(1797).putText(QStringLiteral("<MARK><CUSTID>31</CUSTID><CUSTNUM>12</CUSTNUM><ID_XO>5</ID_XO>"
                                                      "<COMMENT>c</COMMENT><DATETIME>01.03.2024 08:05:09</DATETIME>"
                                                      "</MARK>")));
        answer = receive();
        QCOMPARE(answer.code(), quint16(1810));
        QCOMPARE(journalRecords(answer.body()).size(), 1);
        QVERIFY(event().contains(QStringLiteral("<ADDMARK_MS/>")));
        // The only mark in the journal, so its key is the id the edit and the delete must use.
        const int idtm = journal->marks().firstKey();
        send(KernelFrame(1800).putText(QStringLiteral("<MARK><MARKID>%1</MARKID><COMMENT>d</COMMENT></MARK>").arg(idtm)));
        QCOMPARE(receive().code(), quint16(1812));
        QVERIFY(event().contains(QStringLiteral("<EDITMARK_MS/>")));
        QCOMPARE(journal->marks().value(idtm).comment, QStringLiteral("d"));
        send(KernelFrame(1793));
        QCOMPARE(receive().code(), quint16(1793));
        QVERIFY(event().contains(QStringLiteral("<ENDMARKS_MS/>")));
        // The delete names the mark by ID_MARK, while the edit above used MARKID.
        send(KernelFrame(1799).putText(QStringLiteral("<MARK><ID_MARK>%1</ID_MARK></MARK>").arg(idtm)));
        QCOMPARE(receive().code(), quint16(1811));
        QVERIFY(event().contains(QStringLiteral("<DELMARK_MS/>")));
    }

    void reports()
    {
        send(KernelFrame(1285).putInt(3).putInt(1).putDouble(45000).putDouble(45001).putInt(0).putInt(0).putLong(0)
                 .putInt(0).putInt(0));
        KernelFrame answer = receive();
        QCOMPARE(answer.code(), quint16(1301));
        // The inflated 1301 body must equal the simulator's report file byte for byte.
        QCOMPARE(kernelevent::inflated(answer.body()), admin->reportFile);
        QVERIFY(event().contains(QStringLiteral("<END_OPERATIVE_REPORT_SEND/>")));

        const QString armed = QStringLiteral("<CatString></CatString><DiapString><5></DiapString><CheckCustsPause>3"
                                             "</CheckCustsPause><SelectMode>1</SelectMode>"
                                             "<DateTimeGenReport>S7</DateTimeGenReport>");
        // Both codes are answered with 1371; the type field is 3 for 1382 and 1 for 1381, and each
        // answer has its own end event.
        for (const quint16 code : {quint16(1381), quint16(1382)}) {
            send(KernelFrame(code).putRaw(armed));
            answer = receive();
            QCOMPARE(answer.code(), quint16(1371));
            const QByteArray plain = kernelevent::inflated(answer.body());
            KernelBodyReader reader(plain);
            qint32 version = 0, type = 0, count = 0, idcust = 0, idobj = 0;
            QString stamp;
            QVERIFY(reader.readInt(version) && reader.readInt(type) && reader.readText(stamp) && reader.readInt(count));
            QCOMPARE(type, code == 1382 ? 3 : 1);
            // DateTimeGenReport from the request comes back as the answer's stamp.
            QCOMPARE(stamp, QStringLiteral("S7"));
            QCOMPARE(count, admin->reportObjects.size());
            QVERIFY(reader.readInt(idcust) && reader.readInt(idobj));
            // The first object record has object id 131.
            QCOMPARE(idobj, 131);
            QVERIFY(event().contains(code == 1381 ? QStringLiteral("<TC_G_CUSTSBYFILTER_MS/>")
                                                  : QStringLiteral("<OMT_CUSTSBYFILTER_MS/>")));
        }
    }
};

QTEST_GUILESS_MAIN(TestKernelResponders)
#include "tst_kernelresponders.moc"
