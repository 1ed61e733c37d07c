/*
 * Tests the simulator's answers to card, car, password, command, event history and file requests
 * over a plain socket. Each test row runs against a freshly built KernelSim with a KernelAnswers
 * on it and a QTcpSocket client. exchange() writes the request and then a password request
 * carrying a marker uid, and it parses the frames that come back until the marker's answer
 * arrives. So each frame that arrives before the marker's answer is taken as the answer to the
 * request. The test slots decode those frames (raw hex, compressed XML, fixed-size event records,
 * or file chunks put back together) and compare them with each row's expectation.
 */
#include "tests/sim/kernel/kernelanswers.h"
#include "tests/sim/kernel/kernelevent.h"
#include "tests/sim/kernel/kernelframe.h"
#include "tests/sim/kernel/kernelsim.h"

#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QtEndian>
#include <QtTest>

// The simulator's answers to card, password and command requests, read by a
// plain socket client as the Kernel sends them.
class TestKernelAnswers : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before, and cleanup after, every data row of every test, so no row sees
    // cards, events or settings left by another.
    void init();
    void cleanup();
    void answers_data();
    void answers();
    void events_data();
    void events();
    void madeHistory_data();
    void madeHistory();
    void files_data();
    void files();

private:
    // Sends the request and reads what comes back within a short time.
    QList<KernelFrame> exchange(const KernelFrame& request);

    // All three objects are parented to the test but deleted explicitly in cleanup, so each row
    // starts with an empty simulator.
    KernelSim* sim = nullptr;
    KernelAnswers* answerer = nullptr;
    QTcpSocket* client = nullptr;
    // Bytes read from the socket that do not yet form a whole frame; they wait here until the rest
    // of the frame arrives.
    QByteArray inbox;
};

void TestKernelAnswers::init()
{
    sim = new KernelSim(this);
    QVERIFY(sim->listen());
    answerer = new KernelAnswers(sim, this);
    KernelAnswers::Card card;
    card.number = "1234.1";
    // The quote and the ampersand check escaping: the "card" row expects &quot; and &amp; in the
    // XML.
    card.name = "Магазин \"Ромашка\" & Ко";
    card.address = "ул. Лесная, 5";
    card.codeWord = "Берёза";
    card.state = 3;
    card.entrance = "2";
    card.floor = "4";
    card.others = QStringList{QStringLiteral("синяя дверь")};
    // Card 17 is the only known card; rows that ask for 18 expect no answer, or a BAD result.
    answerer->addCard(17, card);
    // The "car" row expects the second value back as StateNum and the third as Color.
    answerer->addCar(70, {"Лада", "А123ВС", "белый"});
    // Command 13 is refused for every card, so the "command refused" row gets BAD where command 9
    // gets GOOD.
    answerer->refuseCommand(13);
    client = new QTcpSocket(this);
    client->connectToHost(QHostAddress::LocalHost, sim->port());
    QVERIFY(client->waitForConnected(5000));
    // Waits until the simulator has taken this client as its connection before any row writes to
    // it.
    QVERIFY(sim->waitConnection(0, 5000));
    inbox.clear();
}

void TestKernelAnswers::cleanup()
{
    delete client;
    // The answerer was built on the simulator, so it is deleted before the simulator.
    delete answerer;
    delete sim;
}

QList<KernelFrame> TestKernelAnswers::exchange(const KernelFrame& request)
{
    // A password generation with a marker uid follows the request; whatever
    // arrives before its answer answers the request.
    constexpr quint32 marker = 424242;
    client->write(request.toWire());
    // Frame 82 is a password-generation request; the simulator answers it under code 82 with the
    // uid first, which is what ends the read loop below.
    client->write(KernelFrame(82).putUint(marker).toWire());
    client->flush();
    QList<KernelFrame> frames;
    // A five-second bound: if the marker's answer never comes, the frames so far are returned with
    // a warning, and the row then fails its comparisons instead of hanging.
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        while (inbox.size() >= KernelFrame::headerSize) {
            // The header holds the code as a little-endian 16-bit value at offset 0 and the body
            // length as a 32-bit value at offset 2.
            const auto code = qFromLittleEndian<quint16>(inbox.constData());
            const auto length = int(qFromLittleEndian<quint32>(inbox.constData() + 2));
            // A frame whose body has not fully arrived is left in inbox for the next read.
            if (inbox.size() < KernelFrame::headerSize + length)
                break;
            const KernelFrame next(code, inbox.mid(KernelFrame::headerSize, length));
            inbox.remove(0, KernelFrame::headerSize + length);
            // Only the marker's answer ends the exchange; any other code-82 frame, such as the
            // "generated password" row's answer, is collected as an answer.
            if (code == 82 && qFromLittleEndian<quint32>(next.body().constData()) == marker)
                return frames;
            frames << next;
        }
        // The simulator lives on this thread: let it run, then read.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        client->waitForReadyRead(10);
        inbox += client->readAll();
    }
    qWarning() << "the marker's answer did not arrive";
    return frames;
}

void TestKernelAnswers::answers_data()
{
    // A code of 0 means that nothing at all may arrive before the marker's answer.
    QTest::addColumn<KernelFrame>("request");
    QTest::addColumn<int>("code");
    // The answer: its body as hex, or for XML its text without the declaration.
    QTest::addColumn<QString>("answer");

    // Both expected bodies share one layout: the uid, a verdict, two texts, two ints, a rule
    // count, and then each rule's name, text and two ints. The accepted body has verdict 1 with
    // rule int 1; the refused body has verdict 0 with rule int 2.
    const KernelFrame passwordRuleOk = [] {
        KernelFrame f(81);
        f.putUint(7).putInt(1).putText("").putText("").putInt(0).putInt(0);
        f.putInt(1).putText("Длина").putText("Не менее 6 символов").putInt(1).putInt(0);
        return f;
    }();
    const KernelFrame passwordRuleBad = [] {
        KernelFrame f(81);
        f.putUint(8).putInt(0).putText("Пароль").putText("Пароль не соответствует правилам").putInt(2).putInt(0);
        f.putInt(1).putText("Длина").putText("Не менее 6 символов").putInt(2).putInt(0);
        return f;
    }();
    // The request puts the password before the uid, while the answer starts with the uid.
    QTest::newRow("password accepted") << KernelFrame(81).putText("Сосна77").putUint(7) << 81
                                       << QString(passwordRuleOk.body().toHex());
    QTest::newRow("password refused") << KernelFrame(81).putText("abc").putUint(8) << 81
                                      << QString(passwordRuleBad.body().toHex());
    QTest::newRow("generated password") << KernelFrame(82).putUint(9) << 82
                                        << QString(KernelFrame(82).putUint(9).putText("Qw7#rT2y").body().toHex());
    // Request 359 is answered under code 36, as compressed XML.
    QTest::newRow("card") << KernelFrame(359).putInt(17).putInt(0) << 36
                          << "<CustInfo><CustId>17</CustId><CustState>3</CustState><Карточка>1234.1</Карточка>"
                             "<Наименование>Магазин &quot;Ромашка&quot; &amp; Ко</Наименование>"
                             "<Адрес>ул. Лесная, 5</Адрес><Пароль>Берёза</Пароль><Подъезд>2</Подъезд>"
                             "<Этаж>4</Этаж></CustInfo>";
    // Only the first of the five extra fields is filled, from the card's single "others" entry;
    // the rest come back empty.
    QTest::newRow("other fields") << KernelFrame(340).putInt(17) << 36
                                  << "<CUST_OTHER_FIELDS><CustId>17</CustId><fnOther1>Доп. 1</fnOther1>"
                                     "<OTHER1>синяя дверь</OTHER1><fnOther2>Доп. 2</fnOther2><OTHER2></OTHER2>"
                                     "<fnOther3>Доп. 3</fnOther3><OTHER3></OTHER3><fnOther4>Доп. 4</fnOther4>"
                                     "<OTHER4></OTHER4><fnOther5>Доп. 5</fnOther5><OTHER5></OTHER5>"
                                     "</CUST_OTHER_FIELDS>";
    QTest::newRow("premises") << KernelFrame(345).putInt(17) << 36
                              << "<Характеристика><CustId>17</CustId><Подъезд>2</Подъезд><Этаж>4</Этаж>"
                                 "</Характеристика>";
    QTest::newRow("unknown card") << KernelFrame(359).putInt(18).putInt(0) << 0 << QString();
    QTest::newRow("car") << KernelFrame(1302).putInt(70).putInt(0).putInt(0).putInt(0) << 1302
                         << "<CarInfo><id>70</id><Model>Лада</Model><Color>белый</Color><StateNum>А123ВС</StateNum>"
                            "</CarInfo>";
    QTest::newRow("unknown car") << KernelFrame(1302).putInt(71).putInt(0).putInt(0).putInt(0) << 0 << QString();
    const QString command =
        "<SendCommandByCustId><command>%1</command><cust>%2</cust><xoid>-1</xoid><cmdFlag>0</cmdFlag>"
        "</SendCommandByCustId>";
    // Status is 3 for card 17, whose state is 3, and 0 for card 18, which does not exist.
    QTest::newRow("command done") << KernelFrame(1104).putText(command.arg(9).arg(17)) << 36
                                  << "<ActionResult><CustId>17</CustId><Result>GOOD</Result><status>3</status>"
                                     "<statusext>0</statusext></ActionResult>";
    QTest::newRow("command refused") << KernelFrame(1104).putText(command.arg(13).arg(17)) << 36
                                     << "<ActionResult><CustId>17</CustId><Result>BAD</Result><status>3</status>"
                                        "<statusext>0</statusext></ActionResult>";
    QTest::newRow("command for an unknown card") << KernelFrame(1104).putText(command.arg(9).arg(18)) << 36
                                                 << "<ActionResult><CustId>18</CustId><Result>BAD</Result>"
                                                    "<status>0</status><statusext>0</statusext></ActionResult>";
}

void TestKernelAnswers::answers()
{
    QFETCH(KernelFrame, request);
    QFETCH(int, code);
    QFETCH(QString, answer);

    const QList<KernelFrame> frames = exchange(request);
    // For code 0 the exchange must end at the marker with nothing before it.
    if (code == 0) {
        QVERIFY(frames.isEmpty());
        return;
    }
    QCOMPARE(frames.size(), 1);
    QCOMPARE(int(frames.first().code()), code);
    // Codes 36 and 1302 carry compressed text; the fixed declaration is checked and cut off before
    // comparing. Any other code is compared as the hex of its raw body.
    if (code == 36 || code == 1302) {
        KernelBodyReader reader(frames.first().body());
        QString text;
        QVERIFY(reader.readCompressedText(text));
        const QString declaration = "<?xml version=\"1.0\" encoding=\"windows-1251\" standalone=\"yes\"?>";
        QVERIFY(text.startsWith(declaration));
        QCOMPARE(text.mid(declaration.size()), answer);
    } else {
        QCOMPARE(QString(frames.first().body().toHex()), answer);
    }
}

namespace {

// "idevent/code/text/idobj" of each 1324-byte record.
QStringList eventsOf(const QByteArray& records)
{
    // Layout of a 1324-byte record: the id at 0, the code at 32, a text length byte at 36, cp1251
    // text from 37, and the object at 292.
    constexpr int size = 1324;
    QStringList out;
    for (int at = 0; at + size <= records.size(); at += size) {
        const char* rec = records.constData() + at;
        const int textLength = quint8(rec[36]);
        out << QString("%1/%2/%3/%4")
                   .arg(qFromLittleEndian<qint32>(rec))
                   .arg(qFromLittleEndian<qint32>(rec + 32))
                   .arg(KernelFrame::fromCp1251(QByteArray(rec + 37, textLength)))
                   .arg(qFromLittleEndian<qint32>(rec + 292));
    }
    // A body of 2700 bytes gives two records and then "broken tail", since 2700 is not a multiple
    // of 1324.
    if (records.size() % size != 0)
        out << "broken tail";
    return out;
}

// Archive records: id, code at 16, text at 44, object at 28.
QStringList archeventsOf(const QByteArray& records)
{
    // The text's length byte is at offset 44 and its cp1251 bytes start at 45; a leftover
    // remainder is reported the same way as in eventsOf.
    constexpr int size = 954;
    QStringList out;
    for (int at = 0; at + size <= records.size(); at += size) {
        const char* rec = records.constData() + at;
        out << QString("%1/%2/%3/%4")
                   .arg(qFromLittleEndian<qint32>(rec))
                   .arg(qFromLittleEndian<qint32>(rec + 16))
                   .arg(KernelFrame::fromCp1251(QByteArray(rec + 45, quint8(rec[44]))))
                   .arg(qFromLittleEndian<qint32>(rec + 28));
    }
    if (records.size() % size != 0)
        out << "broken tail";
    return out;
}

} // namespace

void TestKernelAnswers::events_data()
{
    QTest::addColumn<KernelFrame>("request");
    QTest::addColumn<int>("code");
    // The data comes as one body of that code or, with an end marker, as a
    // bulk stream of several bodies.
    QTest::addColumn<QString>("endMarker");
    QTest::addColumn<QStringList>("records");

    // The tape sends the newest events, as many as the request's count asks for: 50 gives all
    // three, 1 gives only event 3, and 0 gives no frame at all.
    QTest::newRow("tape") << KernelFrame(22).putInt(50) << 1372 << QString()
                          << QStringList{"1/100/Взятие/70", "2/101/Снятие/70", "3/102/Тревога/71"};
    QTest::newRow("short tape") << KernelFrame(22).putInt(1) << 1372 << QString()
                                << QStringList{"3/102/Тревога/71"};
    QTest::newRow("tape off") << KernelFrame(22).putInt(0) << 0 << QString() << QStringList();
    // Object events arrive as bulk bodies of 1327 followed by a code-36 text that ends with the
    // end marker. Object 72 has no events but still gets the end.
    QTest::newRow("object events") << KernelFrame(356).putInt(70) << 1327 << "<ObjHistory2End/>"
                                   << QStringList{"1/100/Взятие/70", "2/101/Снятие/70"};
    QTest::newRow("no object events") << KernelFrame(356).putInt(72) << 1327 << "<ObjHistory2End/>"
                                      << QStringList();
    const auto page = [](int idcust, int idobj, int start) {
        return KernelFrame(385).putInt(50).putInt(idcust).putInt(1).putInt(idobj).putInt(0).putInt(5).putInt(1)
            .putInt(start).putInt(0);
    };
    // A page lists card 17's events newest first; starting at 2 leaves only event 1.
    QTest::newRow("history page") << page(17, -1, 0) << 385 << QString()
                                  << QStringList{"2/101/Снятие/70", "1/100/Взятие/70"};
    QTest::newRow("history page continued") << page(17, -1, 2) << 385 << QString()
                                            << QStringList{"1/100/Взятие/70"};
    const auto period = [](const QDateTime& from, const QDateTime& to) {
        // The day count is whole days from the base date plus the fraction of the day, so a time
        // of 09:00 adds 0.375.
        const auto days = [](const QDateTime& t) {
            return QDate(1899, 12, 30).daysTo(t.date()) + t.time().msecsSinceStartOfDay() / 86400000.0;
        };
        return KernelFrame(1308).putInt(0).putInt(42).putDouble(days(from)).putDouble(days(to)).putInt(0).putInt(0)
            .putLong(0).putInt(0).putInt(0).putInt(17).putInt(-1).putInt(1).putInt(1);
    };
    const QDate day(2024, 5, 6);
    // The archive: pages of 16387 closed by the archive end 16402.
    QTest::newRow("archive period") << period(QDateTime(day, QTime(0, 0)), QDateTime(day, QTime(23, 59))) << 16387
                                    << "16402" << QStringList{"1/100/Взятие/70", "2/101/Снятие/70"};
    QTest::newRow("archive period before") << period(QDateTime(day, QTime(0, 0)), QDateTime(day, QTime(9, 0)))
                                           << 16387 << "16402" << QStringList{"1/100/Взятие/70"};
    QTest::newRow("archive period to midnight")
        << period(QDateTime(day, QTime(0, 0)), QDateTime(day.addDays(1), QTime(0, 0))) << 16387 << "16402"
        << QStringList{"1/100/Взятие/70", "2/101/Снятие/70"};
}

void TestKernelAnswers::events()
{
    QFETCH(KernelFrame, request);
    QFETCH(int, code);
    QFETCH(QString, endMarker);
    QFETCH(QStringList, records);

    const QDate day(2024, 5, 6);
    KernelAnswers::Event event;
    event.idcust = 17;
    event.idobj = 70;
    // The comma expressions set all the fields of the next event on one line; the struct is reused
    // and only the changed fields are set again.
    event.idevent = 1, event.code = 100, event.text = "Взятие", event.time = QDateTime(day, QTime(8, 0));
    answerer->addEvent(event);
    event.idevent = 2, event.code = 101, event.text = "Снятие", event.time = QDateTime(day, QTime(18, 0));
    answerer->addEvent(event);
    event.idcust = 18, event.idobj = 71;
    event.idevent = 3, event.code = 102, event.text = "Тревога", event.time = QDateTime(day, QTime(19, 0));
    answerer->addEvent(event);
    // Small pieces, so that a stream takes several bodies.
    answerer->bulkPiece = 64;

    const QList<KernelFrame> frames = exchange(request);
    if (code == 0) {
        QVERIFY(frames.isEmpty());
        return;
    }
    // Only bodies of the expected data code are joined and counted; the closing frame of a stream
    // is left out.
    QByteArray body;
    int bodies = 0;
    for (const KernelFrame& frame : frames) {
        if (frame.code() == code) {
            body += frame.body();
            ++bodies;
        }
    }
    // Archive answers end with a 16402 frame of 28 bytes, in which the double at offset 16 is the
    // last day, in the same day count the request uses. The cast drops the fraction, and the
    // inflated records follow a 48-byte header.
    if (code == 16387) {
        // The end names the period's last day.
        QCOMPARE(int(frames.last().code()), 16402);
        QCOMPARE(bodies, frames.size() - 1);
        const QByteArray end = frames.last().body();
        QCOMPARE(end.size(), 8 + 8 + 8 + 4);
        double lastDay = 0;
        memcpy(&lastDay, end.constData() + 16, sizeof lastDay);
        QCOMPARE(QDate(1899, 12, 30).addDays(qint64(lastDay)), day);
        QCOMPARE(archeventsOf(kernelevent::inflated(body).mid(48)), records);
        return;
    }
    // Without an end marker the whole answer must be exactly one frame.
    if (endMarker.isEmpty()) {
        QCOMPARE(frames.size(), 1);
    } else {
        QVERIFY(bodies >= 1);
        QCOMPARE(int(frames.last().code()), 36);
        KernelBodyReader reader(frames.last().body());
        QString text;
        QVERIFY(reader.readCompressedText(text));
        QVERIFY(text.endsWith(endMarker));
        // Every frame except the closing text must be a data body, so no unexpected frame is
        // slipped into the stream.
        QCOMPARE(bodies, frames.size() - 1);
    }
    QByteArray plain = kernelevent::inflated(body);
    // History pages start with a flag byte and a 32-bit record count; these five bytes are cut off
    // before the records are decoded.
    if (code == 385) {
        // No-parts flag 0 and the count before the records.
        QCOMPARE(plain.at(0), char(0));
        QCOMPARE(qFromLittleEndian<qint32>(plain.constData() + 1), records.size());
        plain.remove(0, 5);
    }
    QCOMPARE(eventsOf(plain), records);
}

// A card none of whose events were added has historyPerCard made events of
// the asked device: a page takes the newest of them, a period of the last
// day all of them; a card with added events keeps its own.
void TestKernelAnswers::madeHistory_data()
{
    QTest::addColumn<KernelFrame>("request");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    // The made events expected for card 19 have ids from 1000000: a page returns 50 of them,
    // starting with the newest, 1000299, and the period returns all 300, oldest first.
    const auto page = [](int idcust, int idobj) {
        return KernelFrame(385).putInt(50).putInt(idcust).putInt(1).putInt(idobj).putInt(0).putInt(5).putInt(1)
            .putInt(0).putInt(0);
    };
    const auto days = [](const QDateTime& t) {
        return QDate(1899, 12, 30).daysTo(t.date()) + t.time().msecsSinceStartOfDay() / 86400000.0;
    };
    // The window is measured from the current time, from two days before until an hour after, so
    // that it covers the made events of the last day.
    const QDateTime now = QDateTime::currentDateTime();
    const KernelFrame lastDay = KernelFrame(1308).putInt(0).putInt(42).putDouble(days(now.addDays(-2)))
                                    .putDouble(days(now.addSecs(3600))).putInt(0).putInt(0).putLong(0).putInt(0)
                                    .putInt(0).putInt(19).putInt(90).putInt(1).putInt(1);
    QTest::newRow("page of a card without events") << page(19, 90) << 50 << "1000299/602/Событие 300/90";
    QTest::newRow("period of a card without events") << lastDay << 300 << "1000000/1/Событие 1/90";
    QTest::newRow("card with its own events") << page(17, -1) << 1 << "1/100/Взятие/70";
}

void TestKernelAnswers::madeHistory()
{
    QFETCH(KernelFrame, request);
    QFETCH(int, count);
    QFETCH(QString, first);
    KernelAnswers::Event event;
    event.idcust = 17;
    event.idobj = 70;
    // Card 17's own event is stamped with the current time, so that it lies in the same recent
    // range as the made ones.
    event.idevent = 1, event.code = 100, event.text = "Взятие", event.time = QDateTime::currentDateTime();
    answerer->addEvent(event);
    // Only cards without added events get made history; card 17 keeps its single event.
    answerer->historyPerCard = 300;

    QByteArray body;
    for (const KernelFrame& frame : exchange(request)) {
        if (frame.code() == 385 || frame.code() == 16387)
            body += frame.body();
    }
    const QByteArray plain = kernelevent::inflated(body);
    // The same header sizes as in events(): five bytes before page records and 48 before archive
    // records.
    const QStringList records = request.code() == 385 ? eventsOf(plain.mid(5)) : archeventsOf(plain.mid(48));
    QCOMPARE(records.size(), count);
    QCOMPARE(records.first(), first);
}

void TestKernelAnswers::files_data()
{
    QTest::addColumn<KernelFrame>("request");
    // What came back: "file CODE CHECKSUM" with the file put together from its
    // chunks, "notice CODE TEXT", "current CODE CHECKSUM", "list ...", or the
    // photo's end event.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QByteArray>("file");

    // With filePiece 300 the 1200-byte plan comes in four chunks and the 400-byte pack in two.
    const QByteArray plan = QByteArray("PLAN").repeated(300);
    const QByteArray pack = QByteArray("PACK").repeated(100);
    const QByteArray photo = QByteArray("JPEG").repeated(50);
    // A checksum of 0 means that no copy is held. Passing the current checksum (77 for the plan,
    // 99 for the pack) gets a "current" answer without data.
    const auto image = [](int uid, short type, int idcust, int checksum) {
        return KernelFrame(386).putInt(uid).putShort(type).putByte(1).putInt(idcust).putInt(checksum).putInt(0)
            .putInt(5242880);
    };
    const auto scheme = [](int uid, int idscheme, int checksum) {
        return KernelFrame(598).putInt(uid).putByte(1).putInt(idscheme).putInt(checksum).putInt(0).putInt(5242880);
    };
    QTest::newRow("plan") << image(5, 1, 17, 0) << "file 386 5 1 17 77" << plan;
    QTest::newRow("plan held") << image(5, 1, 17, 77) << "current 386 77" << QByteArray();
    QTest::newRow("no place image") << image(6, 2, 17, 0) << "notice 386 Нет изображения" << QByteArray();
    QTest::newRow("scheme pack") << scheme(7, 3, 0) << "file 598 7 3 99" << pack;
    QTest::newRow("scheme pack held") << scheme(7, 3, 99) << "current 598 99" << QByteArray();
    QTest::newRow("unknown scheme pack") << scheme(8, 4, 0) << "notice 598 Нет плана" << QByteArray();
    // A byte of 1 with card 17 lists only card 17's packs. A byte of 0 lists every pack, and pack
    // 5's empty description leaves a trailing space in the expected text.
    QTest::newRow("scheme list of a card") << KernelFrame(597).putInt(0).putByte(1).putInt(17)
                                           << "list 0: 3 Склад Схема склада" << QByteArray();
    QTest::newRow("all scheme packs") << KernelFrame(597).putInt(0).putByte(0).putInt(0)
                                      << "list 0: 3 Склад Схема склада; 5 Офис " << QByteArray();
    // A photo comes as code-338 stream frames and then a code-36 PHOTOEND. When the held hash
    // matches, the id is negated and no data is sent; an unknown photo has no SHA1.
    QTest::newRow("photo") << KernelFrame(336).putInt(11).putText("") << "<PHOTOEND><ID>11</ID><REQ>0</REQ>"
                                                                         "<SHA1>ab12</SHA1></PHOTOEND>"
                           << photo;
    QTest::newRow("photo held") << KernelFrame(336).putInt(11).putText("ab12")
                                << "<PHOTOEND><ID>-11</ID><REQ>0</REQ><SHA1>ab12</SHA1></PHOTOEND>" << QByteArray();
    QTest::newRow("no photo") << KernelFrame(336).putInt(12).putText("ab12")
                              << "<PHOTOEND><ID>12</ID><REQ>0</REQ></PHOTOEND>" << QByteArray();
}

void TestKernelAnswers::files()
{
    QFETCH(KernelFrame, request);
    QFETCH(QString, answer);
    QFETCH(QByteArray, file);

    // These values must match the locals in files_data, because rows compare the reassembled bytes
    // with them.
    answerer->addImage(17, 1, QByteArray("PLAN").repeated(300), 77);
    answerer->addSchemepack(3, {17, "Склад", "Схема склада", QByteArray("PACK").repeated(100), 99});
    answerer->addSchemepack(5, {18, "Офис", "", QByteArray("x"), 1});
    answerer->addPhoto(11, QByteArray("JPEG").repeated(50), "ab12");
    answerer->filePiece = 300;
    answerer->bulkPiece = 40;

    const QList<KernelFrame> frames = exchange(request);
    QVERIFY(!frames.isEmpty());
    const quint16 code = frames.first().code();
    QString got;
    QByteArray assembled;
    // For a photo, every frame but the last must be 338; their bodies are joined and inflated as
    // one stream.
    if (request.code() == 336) {
        QByteArray stream;
        for (const KernelFrame& frame : frames.mid(0, frames.size() - 1)) {
            QCOMPARE(int(frame.code()), 338);
            stream += frame.body();
        }
        QCOMPARE(int(frames.last().code()), 36);
        KernelBodyReader reader(frames.last().body());
        QVERIFY(reader.readCompressedText(got));
        got = got.mid(got.indexOf("?>") + 2);
        assembled = kernelevent::inflated(stream);
    } else if (code == 597) {
        const QByteArray readerBytes = kernelevent::inflated(frames.first().body());
        KernelBodyReader reader(readerBytes);
        qint32 uid = 0, count = 0;
        QVERIFY(reader.readInt(uid) && reader.readInt(count));
        QStringList entries;
        for (int i = 0; i < count; ++i) {
            qint32 id = 0, k = 0, skipped = 0;
            QString name, description;
            QVERIFY(reader.readInt(id) && reader.readText(name) && reader.readText(description) && reader.readInt(k));
            for (int j = 0; j < k; ++j)
                QVERIFY(reader.readInt(skipped));
            entries << QString("%1 %2 %3").arg(id).arg(name, description);
        }
        got = QString("list %1: %2").arg(uid).arg(entries.join("; "));
    } else {
        // uid, the image's type (386 only), skip length, version, the card or scheme, the checksum.
        for (const KernelFrame& frame : frames) {
            QCOMPARE(frame.code(), code);
            KernelBodyReader reader(frame.body());
            qint32 uid = 0, skip = 0, id = 0, checksum = 0;
            qint16 type = 0;
            QVERIFY(reader.readInt(uid));
            if (code == 386)
                QVERIFY(reader.readShort(type));
            QVERIFY(reader.readInt(skip));
            QCOMPARE(skip, 0);
            QByteArray rest = reader.rest();
            QCOMPARE(rest.at(0), char(1));
            const QByteArray fieldsBytes = rest.mid(1);
            KernelBodyReader fields(fieldsBytes);
            QVERIFY(fields.readInt(id) && fields.readInt(checksum));
            QString text;
            if (checksum == 0) {
                QVERIFY(fields.readText(text));
                got = QString("notice %1 %2").arg(code).arg(text);
            } else if (fields.atEnd()) {
                got = QString("current %1 %2").arg(code).arg(checksum);
            } else {
                qint64 size = 0, total = 0, pos = 0;
                QVERIFY(fields.readText(text) && fields.readLong(size) && fields.readLong(total)
                        && fields.readLong(pos));
                QCOMPARE(size, qint64(-1));
                QCOMPARE(total, qint64(file.size()));
                // Each chunk's position must equal the bytes assembled so far, so chunks must
                // arrive in order with no gap or overlap.
                QCOMPARE(pos, qint64(assembled.size()));
                assembled += fields.rest();
                got = code == 386 ? QString("file 386 %1 %2 %3 %4").arg(uid).arg(type).arg(id).arg(checksum)
                                  : QString("file 598 %1 %2 %3").arg(uid).arg(id).arg(checksum);
            }
        }
        // A file larger than filePiece must have been split; the plan is split into four frames.
        if (!file.isEmpty())
            QVERIFY(frames.size() > 1);
    }
    QCOMPARE(got, answer);
    // A row with no file expects nothing assembled, so any stray data chunk fails here.
    QCOMPARE(assembled, file);
}

QTEST_GUILESS_MAIN(TestKernelAnswers)
#include "tst_kernelanswers.moc"
