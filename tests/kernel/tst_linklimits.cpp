// What a Kernel can make the workstation hold, over a real connection:
// compression bombs of every code read as compressed text are refused or cut
// at what a real message of the code holds, so that the link thread goes on
// at once with a small peak; every code that inflates a body holds it to
// that code's own limit, to the byte (the alarm bodies, whose bounds are what
// they can carry, are read whole at them), and what waits for a body refused, or
// for a frame that the transport passed over, is told that it failed; the
// open bulk streams of a connection share one budget; and the chunked files
// open at once are bounded in count and total.

#include "logcollector.h"
#include "processortime.h"
#include "residentmemory.h"
#include "simlinkfixture.h"

#include "kernel/link/tvrkernellink.h"
#include "kernel/transport/linklimits.h"
#include "kernel/transport/qlinxmsg.h"
#include "tests/sim/kernel/kerneldata.h"
#include "tests/sim/kernel/kernelevent.h"
#include "tests/sim/kernel/kernelhostile.h"

#include <QEventLoop>
#include <QFile>
#include <QMap>
#include <QMutex>
#include <QtEndian>
#include <QTimer>
#include <QtTest>

#include <zlib.h>

#include <cstdio>

namespace {

constexpr int waitMs = SimLinkFixture::waitMs;
constexpr qint64 bombBytes = qint64(256) << 20;
// Peak growth that counts as having inflated a bomb.
constexpr qint64 largeBytes = qint64(32) << 20;

void quiet(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

// Processor milliseconds to inflate a bomb's whole stream, in pieces
// (constant memory): the least a reader that believed the bomb would spend on
// it.
qint64 inflateWhole(const QByteArray& body)
{
    const qint64 start = processorMs();
    z_stream z {};
    inflateInit(&z);
    QByteArray out(1 << 20, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.constData() + 4));
    z.avail_in = uInt(body.size() - 4);
    int result = Z_OK;
    while (result == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = uInt(out.size());
        result = inflate(&z, Z_NO_FLUSH);
    }
    inflateEnd(&z);
    return processorMs() - start;
}

// The event that ends a bulk stream of a text code.
QString streamEnd(quint16 code)
{
    return code == 354 ? QStringLiteral("<CustsByFilter/>") : QStringLiteral("<PLACE_DESCRIPTION/>");
}

// One chunk of a customer's plan image (386) or of a scheme pack (598).
KernelFrame fileChunk(bool scheme, qint32 uid, qint64 total, qint64 pos, const QByteArray& data)
{
    KernelFrame frame(scheme ? 598 : 386);
    frame.putInt(uid);
    if (!scheme)
        frame.putShort(Tvrkernel::CustimgPlan);
    frame.putInt(0).putByte(1).putInt(100 + uid).putUint(9).putText(QString());
    return frame.putLong(-1).putLong(total).putLong(pos).putData(data);
}

// The most plain bytes a body of each code gave, as the link inflated it.
QMutex inflationLock;
QMap<quint16, qint64> inflatedByCode;

void recordInflation(const velmor::tvra::QLinxMsg& msg, qint64 plain)
{
    QMutexLocker locker(&inflationLock);
    qint64& most = inflatedByCode[msg.code()];
    most = qMax(most, plain);
}

qint64 inflatedBy(quint16 code)
{
    QMutexLocker locker(&inflationLock);
    return inflatedByCode.value(code, -1);
}

void forgetInflation()
{
    QMutexLocker locker(&inflationLock);
    inflatedByCode.clear();
}

} // namespace

class TestLinkLimits : public QObject, private SimLinkFixture
{
    Q_OBJECT

    QList<uint> added;
    QEventLoop waiting;
    quint32 nextAlarm = 1;

    // Waits until the alarm has come, or the wait's bound.
    bool alarmArrives(quint32 id)
    {
        QTimer::singleShot(waitMs, &waiting, &QEventLoop::quit);
        while (!added.contains(id) && !waiting.exec() && !added.contains(id)) {
        }
        return added.contains(id);
    }

    // What the connection tells of the answers the tests fail, in order.
    void listen(QStringList& told)
    {
        const auto tell = [&told](const QString& text) { told << text; };
        connect(kernel.get(), &Tvrkernel::historyBegin, &receiver, [=] { tell(QStringLiteral("historyBegin")); });
        connect(kernel.get(), &Tvrkernel::historyError, &receiver,
                [=](int, const QString& text) { tell(QStringLiteral("historyError: ") + text); });
        connect(kernel.get(), &Tvrkernel::historyEnd, &receiver,
                [=](int, bool fin) { tell(QStringLiteral("historyEnd %1").arg(fin)); });
        connect(kernel.get(), &Tvrkernel::reportFailed, &receiver,
                [=](const QString& text) { tell(QStringLiteral("reportFailed: ") + text); });
        connect(kernel.get(), &Tvrkernel::reportResponce, &receiver, [=] { tell(QStringLiteral("reportResponce")); });
        connect(kernel.get(), &Tvrkernel::objChanged, &receiver, [=] { tell(QStringLiteral("objChanged")); });
        connect(kernel.get(), &Tvrkernel::errMsg, &receiver,
                [=](const QString& text) { tell(QStringLiteral("errMsg: ") + text); });
        connect(kernel.get(), &Tvrkernel::searchError, &receiver, [=](bool refused) {
            tell(QStringLiteral("searchError") + (refused ? QStringLiteral(" refused") : QString()));
        });
        connect(kernel.get(), &Tvrkernel::searchCustResult, &receiver, [=](const SharedSearchrecs& found) {
            QStringList ids;
            for (const SharedSearchrec& record : found)
                ids << QString::number(record->idcust);
            tell(QStringLiteral("searchCustResult ") + ids.join(QLatin1Char(',')));
        });
        connect(kernel.get(), &Tvrkernel::techjoReqChanged, &receiver,
                [=] { tell(QStringLiteral("techjoReqChanged")); });
        connect(kernel.get(), &Tvrkernel::checkPwd, &receiver,
                [=](uint uid, bool verified, SharedPwdRule, SharedPwdRules rules) {
                    QString text = QStringLiteral("checkPwd %1:").arg(uid);
                    if (verified)
                        text += QStringLiteral(" verified");
                    for (const SharedPwdRule& rule : rules)
                        text += QStringLiteral(" %1|%2").arg(rule->title, rule->text);
                    tell(text);
                });
        connect(kernel.get(), &Tvrkernel::genPwdFailed, &receiver,
                [=](uint uid, const QString& text) { tell(QStringLiteral("genPwdFailed %1: %2").arg(uid).arg(text)); });
        connect(kernel.get(), &Tvrkernel::techjoListFailed, &receiver, [=](bool marks, const QString& text) {
            tell(QStringLiteral("techjoListFailed ") + (marks ? QStringLiteral("marks: ") : QStringLiteral("requests: "))
                 + text);
        });
    }

    // A search answer of the cards, and the event that ends it.
    static QList<KernelFrame> searchStream(const QList<int>& cards)
    {
        QString xml = QStringLiteral("<CustsByFilter>");
        for (int idcust : cards)
            xml += QStringLiteral("<CustByFilter><ShowOffShl>1</ShowOffShl><id_cust>%1</id_cust><custnum>%2</custnum>"
                                  "<custname>Карточка %1</custname><custadr/></CustByFilter>")
                       .arg(idcust)
                       .arg(idcust, 4, 10, QLatin1Char('0'));
        xml += QStringLiteral("</CustsByFilter>");
        return {KernelFrame(354, KernelFrame::compressedText(xml)), kernelevent::frame(QStringLiteral("<CustsByFilter/>"))};
    }

    // One alarm body of `code` in its frames: alarm 1 withdrawn (1340,
    // 1362) or removed first (1338), then `records` alarms from id 2 and
    // `tail` zero bytes; 1341 its count, `records` updates (the first sets
    // alarm 1's attribute word to 0x20, the rest are of no alarm) and the
    // tail.
    static QList<KernelFrame> alarmBody(quint16 code, int removals, int records, qint64 tail)
    {
        constexpr int chunk = 1 << 20;
        QByteArray plain;
        if (code == 1341) {
            plain = QByteArray(4 + qint64(records) * 16 + tail, '\0');
            qToLittleEndian<qint32>(records, plain.data());
            qToLittleEndian<qint32>(0x20, plain.data() + 4);
            qToLittleEndian<qint32>(-1, plain.data() + 8);
            qToLittleEndian<quint32>(1, plain.data() + 12);
            return KernelAlarms::bulk(1341, KernelData::compressed(plain), QStringLiteral("UpdateAlaVisAttrsEnd"),
                                      chunk);
        }
        plain.reserve(int(4 + qint64(removals) * 4 + qint64(records + 1) * KernelAlarms::alarmSize + tail));
        if (code == 1338) {
            plain.resize(4 + removals * 4);
            qToLittleEndian<qint16>(qint16(removals), plain.data());
            qToLittleEndian<qint16>(qint16(records), plain.data() + 2);
            for (int i = 0; i < removals; ++i)
                qToLittleEndian<quint32>(i == 0 ? 1u : 1000000u + uint(i), plain.data() + 4 + 4 * i);
        } else {
            plain = KernelAlarms::alarmkrn(fixtureAlarm(1, 1, -1, true));
        }
        for (int i = 0; i < records; ++i)
            plain.append(KernelAlarms::alarmkrn(fixtureAlarm(quint32(i + 2))));
        plain.append(QByteArray(int(tail), '\0'));
        const QByteArray body = KernelData::compressed(KernelAlarms::guarded(plain));
        if (code == 1362)
            return {KernelFrame(1362, body)};
        return KernelAlarms::bulk(code, body,
                                  code == 1338 ? QStringLiteral("AlarmData2End") : QStringLiteral("AlarmData4End"), chunk);
    }

private slots:
    void initTestCase()
    {
        qInstallMessageHandler(quiet);
        logcollector::install();
        velmor::tvra::QLinxMsg::setInflationProbe(recordInflation);
    }

    void init()
    {
        QVERIFY(startLink(5, QStringLiteral("Ядро 5")));
        added.clear();
        connect(kernel.get(), &Tvrkernel::alarmAdded, &receiver, [this](SharedAlarmrec rec) {
            added << rec->idalarm;
            waiting.quit();
        }, Qt::QueuedConnection);
        addCustomers();
        logcollector::clear();
    }

    void cleanup() { resetLink(); }

    void compressionBombs_data()
    {
        QTest::addColumn<quint16>("code");
        QTest::addColumn<qint32>("announced");
        for (quint16 code : KernelHostile::textCodes()) {
            QTest::addRow("%d announcing its size", code) << code << qint32(bombBytes);
            QTest::addRow("%d announcing 1 MiB", code) << code << qint32(1 << 20);
        }
    }

    // A frame of a few hundred KiB inflating to 256 MiB: refused when it
    // announces that, cut where the announced size ends when it announces
    // less. Either way the alarm sent right behind it comes for a small part
    // of the processor time that inflating the bomb whole takes (processor
    // time: on a busy machine the wall clock of both stretches unevenly), the
    // peak resident
    // memory does not grow by anything like the bomb, and a bomb that was
    // refused says so in the link's log.
    void compressionBombs()
    {
        QFETCH(quint16, code);
        QFETCH(qint32, announced);
        const QByteArray body = KernelHostile::bomb(bombBytes, announced);
        QList<KernelFrame> frames {KernelFrame(code, body)};
        if (code == 354 || code == 357)
            frames << KernelData::xmlFrame(streamEnd(code));
        const quint32 id = nextAlarm++;
        QVERIFY(handled());
        const qint64 peakBefore = peakResident();

        HandlingCost handling;
        for (const KernelFrame& frame : qAsConst(frames))
            QVERIFY(sim->send(frame));
        QVERIFY(sim->send(KernelAlarms::alarmFrame({fixtureAlarm(id)})));
        QVERIFY(alarmArrives(id));
        handling.stop();
        const qint64 grown = peakResident() - peakBefore;
        const qint64 wholeMs = inflateWhole(body);
        std::printf("bomb %u of %d bytes announcing %d: alarm after %s, inflating it whole %lld ms processor, "
                    "peak +%lld MiB\n",
                    code, body.size(), announced, qPrintable(handling.text()), static_cast<long long>(wholeMs),
                    static_cast<long long>(grown >> 20));
        QVERIFY2(handling.processor < wholeMs / 2,
                 qPrintable(QStringLiteral("%1, the whole bomb inflates in %2 ms processor")
                                .arg(handling.text())
                                .arg(wholeMs)));
        QVERIFY2(grown < largeBytes, qPrintable(QStringLiteral("peak grew by %1 MiB").arg(grown >> 20)));
        if (announced == qint32(bombBytes))
            QVERIFY(logcollector::contains(QStringLiteral("inflated size %1 over the limit").arg(announced)));
        QVERIFY(kernel->linkOnline());
    }

    void ownLimits_data()
    {
        QTest::addColumn<quint16>("code");
        QTest::addColumn<qint64>("limit");
        // What a real message of each code holds, stated here on its own: a
        // limit changed in the link fails its rows.
        const qint64 text = qint64(4) << 20;
        const qint64 bulkText = qint64(16) << 20;
        const qint64 records = qint64(16) << 20;
        const qint64 report = qint64(64) << 20;
        const qint64 transfer = qint64(1) << 30;
        // Bodies of records read whole before the next message.
        const qint64 recordBody = qint64(128) << 20;
        // Alarm bodies, what each can carry: new alarms and the guarded list
        // as many records as the alarm list behind their size and CRC; alarm
        // changes behind the guard and two 16-bit counts 32,767 removed ids
        // and 32,767 records of 711 bytes; updates behind their count.
        const qint64 alarmList = 8 + recordBody;
        const qint64 alarmChanges = 8 + 4 + 32767 * (4 + 711);
        const qint64 alarmUpdates = 4 + recordBody;
        // A history page: its flag, its count and 1024 events of 1324 bytes.
        const qint64 historyPage = 5 + 1024 * 1324;
        const QList<QPair<qint64, QList<quint16>>> table = {
            {text, {35, 36, 40, 49, 1140, 1302, 1359}},
            {bulkText, {354, 357}},
            {records, {369, 597, 1184, 1185, 1372, 16720, 16721, 16722, 16723}},
            {historyPage, {385}},
            {alarmList, {1340, 1362}},
            {alarmChanges, {1338}},
            {alarmUpdates, {1341}},
            {report, {1301, 1310, 1371, 1637, 1792, 1793, 1801, 1808, 1809, 1810, 1811, 1812}},
            {recordBody, {342, 1300, 1327, 1330, 1357, 1622, 16387}},
            {transfer, {776}},
        };
        for (const auto& limit : table) {
            for (const quint16 code : limit.second)
                QTest::addRow("%d", code) << code << limit.first;
        }
    }

    // Every code that inflates a body, but the photo and the chunked files
    // (their own tests): a body announcing one byte over the code's limit is
    // refused unread and says so in the log; a body announcing less than the
    // limit whose stream inflates past the limit gives what it announced and
    // not a byte more.
    void ownLimits()
    {
        QFETCH(quint16, code);
        QFETCH(qint64, limit);
        // Bodies that nobody would receive are not read at all.
        const auto none = [] {};
        connect(kernel.get(), &Tvrkernel::schemepackList, &receiver, none);
        connect(kernel.get(), &Tvrkernel::objEvents, &receiver, none);
        connect(kernel.get(), &Tvrkernel::techjoReqChanged, &receiver, none);
        connect(kernel.get(), &Tvrkernel::techjoMarkChanged, &receiver, none);
        connect(kernel.get(), &Tvrkernel::techjoReqRemoved, &receiver, none);
        connect(kernel.get(), &Tvrkernel::techjoMarkRemoved, &receiver, none);
        forgetInflation();
        QVERIFY(sim->sendAll(KernelHostile::bombFrames(code, qint64(1) << 20, qint32(limit + 1))));
        // A body read in pieces may still be going when later messages are
        // handled: what it logged and inflated is awaited.
        const QString refusal = QStringLiteral("inflated size %1 over the limit %2").arg(limit + 1).arg(limit);
        QVERIFY2(QTest::qWaitFor([&] { return logcollector::contains(refusal); }, waitMs),
                 "no refusal of one byte over the limit in the log");
        QVERIFY2(inflatedBy(code) <= 0, qPrintable(QStringLiteral("%1 bytes inflated").arg(inflatedBy(code))));

        forgetInflation();
        const qint32 announced = qint32(qMin<qint64>(limit - 1, 256 << 10));
        QVERIFY(sim->sendAll(KernelHostile::bombFrames(code, limit + (1 << 20), announced)));
        QVERIFY(QTest::qWaitFor([&] { return inflatedBy(code) >= 0; }, waitMs));
        QVERIFY(handled());
        QCOMPARE(inflatedBy(code), qint64(announced));
        QVERIFY(kernel->linkOnline());
    }

    void alarmBodies_data()
    {
        QTest::addColumn<quint16>("code");
        // Ids that a 1338 removes, alarm 1 first.
        QTest::addColumn<int>("removals");
        // Alarms added, ids from 2 (1341: updates, the first of alarm 1).
        QTest::addColumn<int>("records");
        // Zero bytes behind the records.
        QTest::addColumn<qint64>("tail");
        // The refusal in the log; none when the body is read whole.
        QTest::addColumn<QString>("refusal");
        const auto over = [](qint64 size, qint64 limit) {
            return QStringLiteral("inflated size %1 over the limit %2").arg(size).arg(limit);
        };
        // A station's alarms in a mass event, one body each.
        QTest::newRow("1362 of 20,000") << quint16(1362) << 0 << 20000 << qint64(0) << QString();
        QTest::newRow("1340 of 20,000") << quint16(1340) << 0 << 20000 << qint64(0) << QString();
        QTest::newRow("1338 adding 20,000") << quint16(1338) << 1 << 20000 << qint64(0) << QString();
        QTest::newRow("1340 of 100,000") << quint16(1340) << 0 << 100000 << qint64(0) << QString();
        // New alarms and the guarded list: 8 + 128 MiB, the withdrawal of
        // alarm 1 and 188,772 alarms, 125 bytes short of one more.
        QTest::newRow("1362 at its bound") << quint16(1362) << 0 << 188772 << qint64(125) << QString();
        QTest::newRow("1340 at its bound") << quint16(1340) << 0 << 188772 << qint64(125) << QString();
        QTest::newRow("1362 a byte over") << quint16(1362) << 0 << 1 << qint64(134217737 - 8 - 2 * 711)
                                          << over(134217737, 134217736);
        QTest::newRow("1340 a byte over") << quint16(1340) << 0 << 1 << qint64(134217737 - 8 - 2 * 711)
                                          << over(134217737, 134217736);
        // Alarm changes: all their counts can say, 23,428,417 bytes.
        QTest::newRow("1338 at its bound") << quint16(1338) << 32767 << 32767 << qint64(0) << QString();
        QTest::newRow("1338 a byte over") << quint16(1338) << 32767 << 32767 << qint64(1)
                                          << over(23428418, 23428417);
        // Updates: 4 + 128 MiB, 8,388,608 of them.
        QTest::newRow("1341 at its bound") << quint16(1341) << 0 << 8388608 << qint64(0) << QString();
        QTest::newRow("1341 a byte over") << quint16(1341) << 0 << 8388608 << qint64(1)
                                          << over(134217733, 134217732);
    }

    // One alarm body of a large station, after alarm 1 has come: read whole
    // up to its bound, every alarm in the cache and signalled, alarm 1
    // removed (updated by 1341); a byte over it, refused with one error
    // line, nothing signalled, the cache as it was.
    void alarmBodies()
    {
        QFETCH(quint16, code);
        QFETCH(int, removals);
        QFETCH(int, records);
        QFETCH(qint64, tail);
        QFETCH(QString, refusal);
        int removed = 0;
        QList<QSet<uint>> changed;
        connect(kernel.get(), &Tvrkernel::alarmRemoved, &receiver, [&](uint) { ++removed; }, Qt::QueuedConnection);
        connect(kernel.get(), &Tvrkernel::alarmChanged, &receiver, [&](const QSet<uint>& ids) { changed << ids; },
                Qt::QueuedConnection);
        QVERIFY(sim->send(KernelAlarms::alarmFrame({fixtureAlarm(1)})));
        QVERIFY(alarmArrives(1));
        added.clear();
        logcollector::clear();

        QVERIFY(sim->sendAll(alarmBody(code, removals, records, tail)));
        // The marker's signal comes behind every signal of the body.
        QVERIFY(handled());
        if (!refusal.isEmpty()) {
            QCOMPARE(logcollector::count(QtCriticalMsg, refusal), 1);
            QCOMPARE(logcollector::count(QtCriticalMsg, QStringLiteral("not read")), 1);
            QCOMPARE(added.size(), 0);
            QCOMPARE(removed, 0);
            QCOMPARE(changed.size(), 0);
            QVERIFY(kernel->alarmcache.get(1));
            QCOMPARE(kernel->alarmcache.getAlarmFact(1), 0x10);
            return;
        }
        QCOMPARE(logcollector::count(QtCriticalMsg, QStringLiteral("not read")), 0);
        if (code == 1341) {
            QCOMPARE(changed, (QList<QSet<uint>>{{1}}));
            QCOMPARE(kernel->alarmcache.getAlarmFact(1), 0x20);
            return;
        }
        QCOMPARE(added.size(), records);
        bool inOrder = true;
        for (int i = 0; i < records && inOrder; ++i)
            inOrder = added.at(i) == uint(i + 2);
        QVERIFY2(inOrder, "the alarms were not added one by one in the body's order");
        QCOMPARE(removed, code == 1338 ? removals : 1);
        QVERIFY(!kernel->alarmcache.get(1));
        QVERIFY(kernel->alarmcache.get(2));
        QVERIFY(kernel->alarmcache.get(uint(records + 1)));
    }

    void bombsStopEarly_data()
    {
        QTest::addColumn<quint16>("code");
        QTest::addColumn<qint32>("announced");
        // Within each bound: the guarded bodies' size field and the updates'
        // count read zero.
        QTest::newRow("1338") << quint16(1338) << qint32(16 << 20);
        QTest::newRow("1340") << quint16(1340) << qint32(64 << 20);
        QTest::newRow("1341") << quint16(1341) << qint32(64 << 20);
        QTest::newRow("1362") << quint16(1362) << qint32(64 << 20);
    }

    // A body of zeros within an alarm body's bound inflates its first MiB
    // and no more: the guard's size, or the updates' count, says there that
    // nothing of it will be read.
    void bombsStopEarly()
    {
        QFETCH(quint16, code);
        QFETCH(qint32, announced);
        forgetInflation();
        QVERIFY(sim->sendAll(KernelHostile::bombFrames(code, announced, announced)));
        QVERIFY(handled());
        QVERIFY(QTest::qWaitFor([&] { return inflatedBy(code) >= 0; }, waitMs));
        QCOMPARE(inflatedBy(code), qint64(1) << 20);
        QCOMPARE(added.size(), 0);
    }

    // A rights message too large to be real is not read: the rights held
    // stay (a reader that inflated it would have cleared them).
    void oversizedRightsKeepTheRights()
    {
        QVERIFY(kernel->rights.hasCustdiap(5));
        QVERIFY(sim->send(KernelFrame(35, KernelHostile::bomb(bombBytes, qint32(bombBytes)))));
        QVERIFY(sim->send(KernelFrame(40, KernelHostile::bomb(bombBytes, qint32(bombBytes)))));
        QVERIFY(handled());
        QVERIFY(kernel->rights.hasCustdiap(5));
        QCOMPARE(kernel->state(), Tvrkernel::Registering);
    }

    void refusedHistoryFails_data()
    {
        QTest::addColumn<quint16>("code");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("refused");
        // Events the history holds at its size: zero records, each a whole
        // event, the rest of the body too short for one more.
        QTest::addColumn<int>("events");
        // A history page: its flag, its count and 1024 events of 1324
        // bytes; a history body of 128 MiB.
        const qint64 page = 5 + 1024 * 1324;
        const qint64 body = qint64(128) << 20;
        QTest::newRow("385 at its bound") << quint16(385) << page << false << 0;
        QTest::newRow("385 a byte over") << quint16(385) << page + 1 << true << 0;
        QTest::newRow("1357 at its bound") << quint16(1357) << body << false << int(body / 1324);
        QTest::newRow("1357 a byte over") << quint16(1357) << body + 1 << true << 0;
        // The archive's 48-byte header, then records of 954 bytes.
        QTest::newRow("16387 at its bound") << quint16(16387) << body << false << int((body - 48) / 954);
        QTest::newRow("16387 a byte over") << quint16(16387) << body + 1 << true << 0;
    }

    // A history whose body is refused over its bound ends as failed, with
    // the error the history tab shows and then its end, no events and no
    // beginning, and the log says why; at the bound it is read whole and
    // ends complete.
    void refusedHistoryFails()
    {
        QFETCH(quint16, code);
        QFETCH(qint64, size);
        QFETCH(bool, refused);
        QFETCH(int, events);
        // On the link thread, as the signals come: begin, error and end in
        // order, and the events between begin and end.
        QMutex traceLock;
        QStringList steps;
        int received = 0;
        bool open = false;
        const auto step = [&](const QString& text) {
            QMutexLocker locker(&traceLock);
            steps << text;
        };
        connect(kernel.get(), &Tvrkernel::historyBegin, &receiver, [&](int) {
            step(QStringLiteral("begin"));
            QMutexLocker locker(&traceLock);
            open = true;
        }, Qt::DirectConnection);
        connect(kernel.get(), &Tvrkernel::historyEvent, &receiver, [&](int, velmor::tvra::Eventrec* event) {
            delete event;
            QMutexLocker locker(&traceLock);
            received += open ? 1 : 0;
        }, Qt::DirectConnection);
        connect(kernel.get(), &Tvrkernel::historyError, &receiver,
                [&](int, const QString& text) { step(QStringLiteral("error: ") + text); }, Qt::DirectConnection);
        connect(kernel.get(), &Tvrkernel::historyEnd, &receiver, [&](int, bool fin) {
            step(QStringLiteral("end %1").arg(fin));
            QMutexLocker locker(&traceLock);
            open = false;
        }, Qt::DirectConnection);

        QVERIFY(sim->sendAll(KernelHostile::bombFrames(code, size, qint32(size))));
        QVERIFY(handled());
        QMutexLocker locker(&traceLock);
        // A page of operative history has no period to choose.
        const QString failed = QStringLiteral("error: История не получена: событий больше, чем может принять "
                                              "рабочее место")
            + (code == 385 ? QString() : QStringLiteral(". Выберите период короче"));
        QCOMPARE(steps, refused ? (QStringList{failed, QStringLiteral("end 1")})
                                : (QStringList{QStringLiteral("begin"), QStringLiteral("end 1")}));
        QCOMPARE(received, events);
        // Once, on the error channel that the log files keep by default.
        const QString why = QStringLiteral("%1 not read: inflated size %2 over the limit %3")
                                .arg(code == 385 ? QStringLiteral("history page") : QStringLiteral("history"))
                                .arg(size)
                                .arg(size - 1);
        QCOMPARE(logcollector::count(QtCriticalMsg, why), refused ? 1 : 0);
        QCOMPARE(logcollector::count(QtCriticalMsg, QStringLiteral("not read")), refused ? 1 : 0);
    }

    void refusedAnswersFail_data()
    {
        QTest::addColumn<quint16>("code");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QStringList>("heard");
        const qint64 bulkText = qint64(16) << 20;
        const qint64 report = qint64(64) << 20;
        const QStringList failedReport{QStringLiteral("reportFailed: Ошибка при получении отчета")};
        QTest::newRow("search answer") << quint16(354) << bulkText << QStringLiteral("search answer")
                                       << QStringList{QStringLiteral("searchError refused")};
        QTest::newRow("report") << quint16(1310) << report << QStringLiteral("report") << failedReport;
        QTest::newRow("operative report") << quint16(1301) << report << QStringLiteral("report") << failedReport;
        QTest::newRow("list report")
            << quint16(1371) << report << QStringLiteral("list report")
            << QStringList{QStringLiteral(
                   "complexReportFailed: Список не получен: объектов больше, чем может принять рабочее место")};
        QTest::newRow("cards' addresses")
            << quint16(1637) << report << QStringLiteral("cards' addresses and phones")
            << QStringList{QStringLiteral("complexReportFailed: Адреса и телефоны карточек не получены: данных больше, "
                                          "чем может принять рабочее место")};
        QTest::newRow("journal's requests")
            << quint16(1792) << report << QStringLiteral("journal requests")
            << QStringList{QStringLiteral(
                   "techjoListFailed requests: Список заявок не получен: данных больше, чем может принять рабочее место")};
        QTest::newRow("journal's marks")
            << quint16(1793) << report << QStringLiteral("journal marks")
            << QStringList{QStringLiteral(
                   "techjoListFailed marks: Список отметок не получен: данных больше, чем может принять рабочее место")};
        QTest::newRow("object events")
            << quint16(1327) << (qint64(128) << 20) << QStringLiteral("object events")
            << QStringList{QStringLiteral(
                   "objEventsFailed: История не получена: событий больше, чем может принять рабочее место")};
    }

    // An answer someone waits for, refused a byte over its bound, is never
    // told as an empty or complete answer: it fails, and the log says why,
    // once, on the error channel.
    void refusedAnswersFail()
    {
        QFETCH(quint16, code);
        QFETCH(qint64, limit);
        QFETCH(QString, what);
        QFETCH(QStringList, heard);
        QStringList told;
        const auto tell = [&told](const QString& text) { told << text; };
        connect(kernel.get(), &Tvrkernel::searchError, &receiver, [=](bool refused) {
            tell(QStringLiteral("searchError") + (refused ? QStringLiteral(" refused") : QString()));
        });
        connect(kernel.get(), &Tvrkernel::searchCustResult, &receiver,
                [=] { tell(QStringLiteral("searchCustResult")); });
        connect(kernel.get(), &Tvrkernel::reportFailed, &receiver,
                [=](const QString& text) { tell(QStringLiteral("reportFailed: ") + text); });
        connect(kernel.get(), &Tvrkernel::reportResponce, &receiver, [=] { tell(QStringLiteral("reportResponce")); });
        connect(kernel.get(), &Tvrkernel::complexReport, &receiver, [=] { tell(QStringLiteral("complexReport")); });
        connect(kernel.get(), &Tvrkernel::complexCustData, &receiver,
                [=] { tell(QStringLiteral("complexCustData")); });
        connect(kernel.get(), &Tvrkernel::techjoReqChanged, &receiver,
                [=] { tell(QStringLiteral("techjoReqChanged")); });
        connect(kernel.get(), &Tvrkernel::techjoMarkChanged, &receiver,
                [=] { tell(QStringLiteral("techjoMarkChanged")); });
        connect(kernel.get(), &Tvrkernel::objEvents, &receiver, [=] { tell(QStringLiteral("objEvents")); });
        connect(kernel.get(), &Tvrkernel::complexReportFailed, &receiver,
                [=](const QString& text) { tell(QStringLiteral("complexReportFailed: ") + text); });
        connect(kernel.get(), &Tvrkernel::techjoListFailed, &receiver, [=](bool marks, const QString& text) {
            tell(QStringLiteral("techjoListFailed ") + (marks ? QStringLiteral("marks: ") : QStringLiteral("requests: "))
                 + text);
        });
        connect(kernel.get(), &Tvrkernel::objEventsFailed, &receiver,
                [=](int, const QString& text) { tell(QStringLiteral("objEventsFailed: ") + text); });
        QVERIFY(sim->sendAll(KernelHostile::bombFrames(code, qint64(1) << 20, qint32(limit + 1))));
        QVERIFY(handled());
        QCOMPARE(told, heard);
        QCOMPARE(logcollector::count(QtCriticalMsg, QStringLiteral("%1 not read: inflated size %2 over the limit %3")
                                                        .arg(what)
                                                        .arg(limit + 1)
                                                        .arg(limit)),
                 1);
        QCOMPARE(logcollector::count(QtCriticalMsg, QStringLiteral("not read")), 1);
    }

    void framesPassedOver_data()
    {
        QTest::addColumn<quint16>("code");
        QTest::addColumn<quint32>("announced");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QStringList>("heard");
        // The number of a password check or generation asked for before, 0: none.
        QTest::addColumn<uint>("asked");
        const QString noHistory = QStringLiteral("historyError: История не получена: событий больше, чем может "
                                                 "принять рабочее место");
        const QStringList failedHistory{noHistory, QStringLiteral("historyEnd 1")};
        // Each a byte over what a frame of its code may carry: a history page
        // of 1024 events compressed, a message of a few fields, a report of
        // 64 MiB compressed, a piece of a bulk stream, records of 16 MiB.
        QTest::newRow("history page") << quint16(385) << quint32(1356276) << qint64(1356275) << QString()
                                      << failedHistory << 0u;
        // The archive's end says nothing of how many events came: no
        // shorter period is advised.
        QTest::newRow("archive's end") << quint16(16402) << quint32(1048577) << qint64(1048576) << QString()
                                       << failedHistory << 0u;
        QTest::newRow("report") << quint16(1310) << quint32(67129428) << qint64(67129427) << QString()
                                << QStringList{QStringLiteral("reportFailed: Ошибка при получении отчета")} << 0u;
        QTest::newRow("piece of a history stream")
            << quint16(1357) << quint32(1073741825) << qint64(1073741824) << QStringLiteral("<HistoryPeriodEnd/>")
            << QStringList{noHistory + QStringLiteral(". Выберите период короче"), QStringLiteral("historyEnd 1")} << 0u;
        QTest::newRow("piece of a search stream")
            << quint16(354) << quint32(1073741825) << qint64(1073741824) << QStringLiteral("<CustsByFilter/>")
            << QStringList{QStringLiteral("searchError refused")} << 0u;
        QTest::newRow("piece of the journal's requests")
            << quint16(1792) << quint32(1073741825) << qint64(1073741824) << QStringLiteral("<ENDREQUESTS_MS/>")
            << QStringList{QStringLiteral(
                   "techjoListFailed requests: Список заявок не получен: данных больше, чем может принять рабочее место")} << 0u;
        // The snapshot that the loading waits for: read as one that cannot
        // be read, the connection goes online and says so.
        QTest::newRow("snapshot") << quint16(1358) << quint32(1073741825) << qint64(1073741824) << QString()
                                  << QStringList{QStringLiteral("errMsg: Не удалось прочитать данные ядра \"Ядро 5\": "
                                                                "список объектов и карточек не загружен")}
                                  << 0u;
        // Nobody waits for new alarms either: 8 + 128 MiB of records
        // compressed.
        QTest::newRow("alarms") << quint16(1362) << quint32(134258782) << qint64(134258781) << QString()
                                << QStringList() << 0u;
        // Nobody waits for the states: only the log hears of them.
        QTest::newRow("states") << quint16(1354) << quint32(16777217) << qint64(16777216) << QString() << QStringList()
                                << 0u;
        // A length of 2 GiB and more is still a length, not a negative
        // number that a short frame would fit: the page fails. Only the
        // header and a few bytes are sent, so the frame never ends.
        QTest::newRow("history page announcing 4 GiB")
            << quint16(385) << quint32(0xFFFFFFFF) << qint64(1356275) << QString() << failedHistory << 0u;
        // The latest password check or generation asked for fails while it
        // waits; with none waiting only the log hears of it.
        QTest::newRow("password check")
            << quint16(81) << quint32(1048577) << qint64(1048576) << QString()
            << QStringList{QStringLiteral("checkPwd 7: !|Проверка пароля не получена: "
                                          "данных больше, чем может принять рабочее место")}
            << 7u;
        QTest::newRow("password check, none waiting")
            << quint16(81) << quint32(1048577) << qint64(1048576) << QString() << QStringList() << 0u;
        QTest::newRow("generated password")
            << quint16(82) << quint32(1048577) << qint64(1048576) << QString()
            << QStringList{QStringLiteral("genPwdFailed 9: Пароль не сгенерирован: "
                                          "данных больше, чем может принять рабочее место")}
            << 9u;
        QTest::newRow("generated password, none waiting")
            << quint16(82) << quint32(1048577) << qint64(1048576) << QString() << QStringList() << 0u;
    }

    // A frame longer than its code may carry is passed over by the
    // transport, but whoever waits for an answer of its code is told at
    // once that it failed; a piece of a stream fails the stream at its end;
    // the log says so once, on the error channel; the connection stays and
    // the next history on it loads.
    void framesPassedOver()
    {
        QFETCH(quint16, code);
        QFETCH(quint32, announced);
        QFETCH(qint64, limit);
        QFETCH(QString, end);
        QFETCH(QStringList, heard);
        QFETCH(uint, asked);
        QStringList told;
        listen(told);
        const int connections = sim->connectionCount();
        // A frame that never ends holds back whatever is sent behind it.
        const bool whole = announced < 0xFFFFFFFF;
        if (asked != 0)
            QVERIFY(code == 81 ? kernel->sendCheckpwd(asked, QStringLiteral("Nw7-sekr")) : kernel->sendGenpwd(asked));

        QVERIFY(sim->sendLong(code, announced, whole ? qint64(announced) : 16));
        if (!end.isEmpty())
            QVERIFY(sim->sendAll({kernelevent::frame(end)}));
        if (whole)
            QVERIFY(handled());
        QTRY_COMPARE_WITH_TIMEOUT(told, heard, waitMs);
        const QString why =
            QStringLiteral("frame body %1 over the limit %2 of its code, passed over").arg(announced).arg(limit);
        QCOMPARE(logcollector::count(QtCriticalMsg, why), 1);
        QCOMPARE(logcollector::count(QtCriticalMsg, QStringLiteral("not read")), 1);
        if (!whole)
            return;

        // A history page of no events, within its bound.
        told.clear();
        QVERIFY(sim->sendAll(KernelHostile::bombFrames(385, 5, 5)));
        QVERIFY(handled());
        QCOMPARE(told, (QStringList{QStringLiteral("historyBegin"), QStringLiteral("historyEnd 1")}));
        QCOMPARE(sim->connectionCount(), connections);
    }

    void eventPassedOver_data()
    {
        QTest::addColumn<quint16>("code");
        QTest::addColumn<bool>("piecePassedOver");
        QTest::addColumn<QList<KernelFrame>>("before");
        QTest::addColumn<QStringList>("failed");
        QTest::addColumn<QList<KernelFrame>>("later");
        QTest::addColumn<QStringList>("heard");
        QTest::addColumn<QList<uint>>("alarms");
        const QList<KernelFrame> lostSearch = searchStream({21, 22});
        const QList<KernelFrame> lostList = KernelAlarms::alarmList(1340, {fixtureAlarm(31), fixtureAlarm(32)});
        const QList<KernelFrame> archive = KernelHostile::bombFrames(16387, 4096, 4096);
        QTest::newRow("search")
            << quint16(354) << false << lostSearch.mid(0, 1) << QStringList{QStringLiteral("searchError refused")}
            << searchStream({23}) << QStringList{QStringLiteral("searchCustResult 23")} << QList<uint>();
        // Its piece passed over, the stream waited for its end.
        QTest::newRow("search dropped on its way")
            << quint16(354) << true << QList<KernelFrame>() << QStringList{QStringLiteral("searchError refused")} << searchStream({23})
            << QStringList{QStringLiteral("searchCustResult 23")} << QList<uint>();
        // Nobody waits for an alarm list: it is lost, the next one whole.
        QTest::newRow("alarm list") << quint16(1340) << false << lostList.mid(0, lostList.size() - 1) << QStringList()
                                    << KernelAlarms::alarmList(1340, {fixtureAlarm(41)}) << QStringList()
                                    << QList<uint>{41};
        // The archive's history ends with an answer, never with an event: it
        // goes on.
        QTest::newRow("archive history")
            << quint16(16387) << false << archive.mid(0, 1) << QStringList() << archive.mid(1)
            << QStringList{QStringLiteral("historyBegin"), QStringLiteral("historyEnd 1")} << QList<uint>();
    }

    // An event passed over names no stream and may have ended any: every
    // stream that an event ends, open then, fails at once, with one error
    // line each besides the event's own; a later stream of the same code
    // starts from nothing, so a later search shows its own cards alone.
    void eventPassedOver()
    {
        QFETCH(quint16, code);
        QFETCH(bool, piecePassedOver);
        QFETCH(QList<KernelFrame>, before);
        QFETCH(QStringList, failed);
        QFETCH(QList<KernelFrame>, later);
        QFETCH(QStringList, heard);
        QFETCH(QList<uint>, alarms);
        QStringList told;
        listen(told);
        if (piecePassedOver) {
            QVERIFY(sim->sendLong(code, 1073741825, 1073741825));
            QTRY_COMPARE_WITH_TIMEOUT(sim->longLeft(), qint64(0), waitMs);
        }
        QVERIFY(sim->sendAll(before));
        // An event a byte over a compressed text of 4 MiB.
        QVERIFY(sim->sendLong(36, 4195666, 4195666));
        QVERIFY(handled());
        QCOMPARE(told, failed);
        QCOMPARE(logcollector::count(QtCriticalMsg,
                                     QStringLiteral("message 36 not read: frame body 4195666 over the limit 4195665 "
                                                    "of its code, passed over")),
                 1);
        const int dropped = code == 16387 ? 0 : 1;
        QCOMPARE(logcollector::count(QtCriticalMsg, QStringLiteral("not read")), 1 + dropped);
        if (code == 354 && !piecePassedOver)
            QCOMPARE(logcollector::count(QtCriticalMsg,
                                         QStringLiteral("[assbuf] search answer not read: an event that may have "
                                                        "ended it was passed over")),
                     1);

        told.clear();
        QVERIFY(sim->sendAll(later));
        QVERIFY(handled());
        QCOMPARE(told, heard);
        QCOMPARE(added, alarms);
        QCOMPARE(logcollector::count(QtCriticalMsg, QStringLiteral("not read")), 1 + dropped);
    }

    // Two alarm streams open at once within one budget: the piece that
    // would take them past it drops its stream (logged), the other stream
    // ends whole, and once it has ended the dropped one fits again.
    void openStreamsShareOneBudget()
    {
        const QList<KernelFrame> first = KernelAlarms::alarmList(1340, {fixtureAlarm(31), fixtureAlarm(32)});
        const QList<KernelFrame> second = KernelAlarms::alarmList(1330, {fixtureAlarm(41)});
        qint64 firstBytes = 0;
        for (int i = 0; i + 1 < first.size(); ++i)
            firstBytes += first.at(i).body().size();
        qint64 secondBytes = 0;
        for (int i = 0; i + 1 < second.size(); ++i)
            secondBytes += second.at(i).body().size();
        kernel->getLink()->bulkBuffer()->setBudget(firstBytes + secondBytes - 1);

        for (int i = 0; i + 1 < first.size(); ++i)
            QVERIFY(sim->send(first.at(i)));
        for (int i = 0; i + 1 < second.size(); ++i)
            QVERIFY(sim->send(second.at(i)));
        QVERIFY(sim->send(first.last()));
        QVERIFY(sim->send(second.last()));
        QVERIFY(handled());
        QCOMPARE(added, (QList<uint>{31, 32}));
        QCOMPARE(logcollector::count(QStringLiteral("open streams over budget")), 1);

        for (const KernelFrame& frame : second)
            QVERIFY(sim->send(frame));
        QVERIFY(handled());
        QCOMPARE(added, (QList<uint>{31, 32, 41}));
    }

    void openFilesBounded_data()
    {
        QTest::addColumn<QList<qint64>>("totals");
        // Every other transfer a scheme pack, the rest plan images.
        QTest::addColumn<bool>("mixed");
        QTest::addColumn<int>("refused");
        const QList<qint64> seventeen = QVector<qint64>(limits().maxFiles + 1, 100).toList();
        const qint64 gib = velmor::tvra::limits::maxOpenFileBytes;
        QTest::newRow("one file too many") << seventeen << false << limits().maxFiles;
        QTest::newRow("images and schemes count together") << seventeen << true << limits().maxFiles;
        QTest::newRow("one byte past the total") << QList<qint64>{100, gib - 100, 1} << false << 2;
        QTest::newRow("halves of the total") << QList<qint64>{100, gib / 2, gib / 2 - 100, 1} << true << 3;
    }

    // Transfers are started with their first chunk; the one beyond the
    // budget gets the failure text, those before it their progress. Once
    // the first transfer is finished, the refused one starts.
    void openFilesBounded()
    {
        QFETCH(QList<qint64>, totals);
        QFETCH(bool, mixed);
        QFETCH(int, refused);
        QMap<int, QStringList> answers;
        connect(kernel.get(), &Tvrkernel::planImage, &receiver,
                [&](int uid, SharedTmpfile, QString text) { answers[uid] << text; }, Qt::QueuedConnection);
        connect(kernel.get(), &Tvrkernel::schemepack, &receiver,
                [&](int uid, int, SharedTmpfile, QString text) { answers[uid] << text; }, Qt::QueuedConnection);
        const QByteArray chunk(10, 'x');
        for (int i = 0; i < totals.size(); ++i)
            QVERIFY(sim->send(fileChunk(mixed && i % 2 == 1, i + 1, totals.at(i), 0, chunk)));
        QVERIFY(handled());
        for (int i = 0; i < totals.size(); ++i) {
            QCOMPARE(answers.value(i + 1).size(), 1);
            const QString text = answers.value(i + 1).constFirst();
            QVERIFY2(text.contains(i == refused ? QStringLiteral("Не удалось получить") : QStringLiteral("Загрузка")),
                     qPrintable(QStringLiteral("%1: %2").arg(i + 1).arg(text)));
        }

        QVERIFY(sim->send(fileChunk(false, 1, totals.at(0), 10, QByteArray(int(totals.at(0)) - 10, 'y'))));
        const int uid = refused + 1;
        QVERIFY(sim->send(fileChunk(mixed && refused % 2 == 1, uid, 1, 0, QByteArray(1, 'z'))));
        QVERIFY(handled());
        QCOMPARE(answers.value(1).size(), 2);
        QVERIFY(answers.value(1).last().isEmpty());
        QCOMPARE(answers.value(uid).size(), 2);
        QVERIFY2(answers.value(uid).last().isEmpty(), qPrintable(answers.value(uid).last()));
    }

private:
    static velmor::tvra::FileBudget limits() { return velmor::tvra::FileBudget(); }
};

QTEST_GUILESS_MAIN(TestLinkLimits)
#include "tst_linklimits.moc"
