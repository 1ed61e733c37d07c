// The order of a Kernel's messages around a large bulk body, over a real
// connection to the simulator: a message sent right behind the body takes
// effect after the whole body, and a reader on the GUI thread finds the
// cache as it was before the body or as it is after it, never in between.

#include "logcollector.h"
#include "simlinkfixture.h"

#include "tests/sim/kernel/kerneldata.h"

#include <QElapsedTimer>
#include <QHash>
#include <QRandomGenerator>
#include <QtEndian>
#include <QtTest>

namespace {

constexpr int waitMs = SimLinkFixture::waitMs;
// Records of a body: far more than a link reads in one piece.
constexpr int bodyRecords = 5000;
constexpr int firstId = 1000;
// A record near the body's end, which its reader reaches last.
constexpr int lateId = firstId + bodyRecords - 10;
constexpr int lastId = firstId + bodyRecords - 1;
constexpr int updatedState = 7;

QList<KernelFrame> bulkBody(quint16 code, const QByteArray& plain, const QString& marker)
{
    return {KernelFrame(code, KernelData::compressed(plain)),
            KernelData::xmlFrame(QStringLiteral("<%1/>").arg(marker))};
}

QList<KernelFrame> customerBody()
{
    QByteArray plain;
    for (int id = firstId; id < firstId + bodyRecords; ++id) {
        KernelData::Customer cust;
        cust.id = id;
        cust.custnum = id;
        cust.name = QStringLiteral("Абонент %1").arg(id);
        cust.iddiap = 5;
        plain += KernelData::custrec(cust);
    }
    return bulkBody(342, plain, QStringLiteral("CUSTSEND"));
}

QList<KernelFrame> objectBody()
{
    QByteArray plain;
    for (int id = firstId; id < firstId + bodyRecords; ++id)
        plain += KernelData::objrec(KernelData::object(id, 0, 155, 0, QStringLiteral("Шлейф %1").arg(id)));
    return bulkBody(776, plain, QStringLiteral("lnxXMLDEV_MASSMODIFY"));
}

// A compressed body whose header announces `announced` plain bytes: the
// record, then enough bytes that do not compress for the announcement to be
// plausible (zlib inflates at most 1032 bytes out of one).
QByteArray announcing(const QByteArray& record, qint32 announced)
{
    QByteArray plain = record;
    QRandomGenerator random(7);
    while (plain.size() < announced / 1000 + 4096)
        plain += char(random.bounded(256));
    QByteArray body = KernelData::compressed(plain);
    qToLittleEndian<qint32>(announced, body.data());
    return body;
}

} // namespace

class TestBulkOrder : public QObject, private SimLinkFixture
{
    Q_OBJECT

    // Per alarm, whether the GUI thread last heard of it as added.
    QHash<uint, bool> shown;
    // Alarms of a body the GUI thread heard of before the body's last
    // record was in the cache.
    int heardEarly = 0;
    int lastOfBody = lastId;
    int custChanges = 0;
    QList<int> countsAtChange;

    int customerCount() const
    {
        QList<int> ids;
        kernel->custcache.getIdsCust(-1, ids);
        return ids.size();
    }

    bool sendAll(const QList<KernelFrame>& frames)
    {
        for (const KernelFrame& frame : frames) {
            if (!sim->send(frame))
                return false;
        }
        return true;
    }

private slots:
    void initTestCase() { logcollector::install(); }

    void init()
    {
        QVERIFY(startLink(5, QStringLiteral("Ядро 5")));
        addCustomers();
        logcollector::clear();
        shown.clear();
        heardEarly = 0;
        lastOfBody = lastId;
        custChanges = 0;
        countsAtChange.clear();
        connect(kernel.get(), &Tvrkernel::alarmAdded, &receiver, [this](SharedAlarmrec rec) {
            shown[rec->idalarm] = true;
            const bool ofBody = rec->idalarm >= uint(firstId) && rec->idalarm <= uint(lastOfBody);
            if (ofBody && !kernel->alarmcache.get(lastOfBody))
                ++heardEarly;
        }, Qt::QueuedConnection);
        connect(kernel.get(), &Tvrkernel::alarmRemoved, &receiver, [this](uint id) { shown[id] = false; },
                Qt::QueuedConnection);
        connect(kernel.get(), &Tvrkernel::custChanged, &receiver, [this] {
            ++custChanges;
            countsAtChange << customerCount();
        }, Qt::QueuedConnection);
    }

    void cleanup() { resetLink(); }

    void withdrawalBehindAlarmList_data()
    {
        QTest::addColumn<quint16>("code");
        QTest::newRow("alarm list") << quint16(1330);
        QTest::newRow("guarded alarm list") << quint16(1340);
    }

    // The list of the station's alarms, and right behind it the Kernel
    // withdraws one near its end: the alarm is gone, from the cache and from
    // what the GUI thread last heard, and no part of the list brings it back.
    void withdrawalBehindAlarmList()
    {
        QFETCH(quint16, code);
        QList<KernelAlarms::Alarm> alarms;
        for (int id = firstId; id < firstId + bodyRecords; ++id)
            alarms << fixtureAlarm(quint32(id));
        QList<KernelFrame> frames = KernelAlarms::alarmList(code, alarms);
        frames << KernelAlarms::alarmFrame({fixtureAlarm(lateId, 1, -1, true)});
        QVERIFY(sendAll(frames));
        QVERIFY(handled());

        QVERIFY(!kernel->alarmcache.get(lateId));
        QCOMPARE(shown.value(lateId, true), false);
        QVERIFY(kernel->alarmcache.get(lateId + 1));
        QCOMPARE(shown.value(lateId + 1), true);
    }

    void updateBehindCardBody_data()
    {
        QTest::addColumn<bool>("objects");
        QTest::newRow("customers, then a customer's state") << false;
        QTest::newRow("objects, then an object's state") << true;
    }

    // A body of cards, and right behind it a state update of one near its
    // end: the update is applied to the body's card and stays.
    void updateBehindCardBody()
    {
        QFETCH(bool, objects);
        QList<KernelFrame> frames = objects ? objectBody() : customerBody();
        KernelData::ObjState obj;
        obj.idobj = lateId;
        obj.state = updatedState;
        KernelData::CustState cust;
        cust.idcust = lateId;
        cust.state = updatedState;
        frames << (objects ? KernelData::stateFrame({obj}, {}) : KernelData::stateFrame({}, {cust}));
        QVERIFY(sendAll(frames));
        QVERIFY(handled());

        QCOMPARE(objects ? kernel->objcache.getState(lateId) : kernel->custcache.getState(lateId), updatedState);
        QCOMPARE(objects ? kernel->objcache.getState(lateId + 1) : kernel->custcache.getState(lateId + 1), 0);
    }

    void recordBodyLimit_data()
    {
        QTest::addColumn<quint16>("code");
        QTest::addColumn<qint32>("announced");
        QTest::addColumn<bool>("read");
        // What a body of records may announce: 128 MiB, stated here on its
        // own so that a limit changed in the link fails these rows.
        const qint32 limit = 134217728;
        for (const quint16 code : {quint16(342), quint16(1330)}) {
            QTest::addRow("%d announcing its limit", code) << code << limit << true;
            QTest::addRow("%d announcing a byte more", code) << code << limit + 1 << false;
        }
    }

    // A body holds up the messages behind it while it is read, so what it
    // may announce is bounded: a byte more than the limit and it is not read.
    void recordBodyLimit()
    {
        QFETCH(quint16, code);
        QFETCH(qint32, announced);
        QFETCH(bool, read);
        const int id = 77;
        KernelData::Customer cust;
        cust.id = id;
        cust.custnum = id;
        const QByteArray record
            = code == 342 ? KernelData::custrec(cust) : KernelAlarms::alarmkrn(fixtureAlarm(quint32(id)));
        const QString marker = code == 342 ? QStringLiteral("CUSTSEND") : QStringLiteral("AlarmDataEnd");
        QVERIFY(sendAll({KernelFrame(code, announcing(record, announced)),
                         KernelData::xmlFrame(QStringLiteral("<%1/>").arg(marker))}));
        QVERIFY(handled());
        QCOMPARE(code == 342 ? bool(kernel->custcache.get(id)) : bool(kernel->alarmcache.get(id)), read);
        const QString why = QStringLiteral("inflated size %1 over the limit 134217728").arg(announced);
        QCOMPARE(logcollector::contains(why), !read);
    }

    void readerSeesTheBodyWhole_data()
    {
        QTest::addColumn<quint16>("code");
        QTest::newRow("customers") << quint16(342);
        QTest::newRow("alarm list") << quint16(1330);
    }

    // While the link reads a body of customers or alarms with messages
    // waiting behind it, the GUI thread reads the cache as fast as it can:
    // it finds the cache as it was before the body or as it is after it, and
    // hears of the body's records once the body is whole.
    void readerSeesTheBodyWhole()
    {
        QFETCH(quint16, code);
        const bool customers = code == 342;
        const int before = customerCount();
        const int after = before + bodyRecords;
        QList<KernelFrame> frames;
        if (customers) {
            frames = customerBody();
        } else {
            // Alarms are stored faster than customers: a longer list.
            lastOfBody = firstId + 4 * bodyRecords - 1;
            QList<KernelAlarms::Alarm> alarms;
            for (int id = firstId; id <= lastOfBody; ++id)
                alarms << fixtureAlarm(quint32(id));
            frames = KernelAlarms::alarmList(1330, alarms);
        }
        for (int i = 0; i < 64; ++i)
            frames << KernelAlarms::alarmFrame({fixtureAlarm(quint32(100 + i))});
        frames << KernelAlarms::stopSoundFrame();
        const int stopsBefore = stops;
        QVERIFY(sendAll(frames));

        QSet<int> counts;
        // Alarm lists seen in part: the list's first alarm stored, its last
        // not yet (the first is stored first).
        int partLists = 0;
        const auto look = [&] {
            if (customers)
                counts << customerCount();
            else if (kernel->alarmcache.get(firstId) && !kernel->alarmcache.get(lastOfBody))
                ++partLists;
        };
        QElapsedTimer guard;
        guard.start();
        while (stops == stopsBefore && guard.elapsed() < waitMs) {
            // Many looks between turns of the event loop, whose turns are
            // long while the body's signals come.
            for (int i = 0; i < 64; ++i)
                look();
            QCoreApplication::processEvents();
        }
        QVERIFY(stops > stopsBefore);
        look();

        if (customers) {
            QVERIFY2(counts.subtract({before, after}).isEmpty(),
                     qPrintable(QStringLiteral("partial counts seen, besides %1 and %2").arg(before).arg(after)));
            QCOMPARE(customerCount(), after);
            QCOMPARE(custChanges, 1);
            QCOMPARE(countsAtChange, QList<int>{after});
        } else {
            QCOMPARE(partLists, 0);
            QVERIFY(kernel->alarmcache.get(lastOfBody));
            QCOMPARE(shown.value(lastOfBody), true);
            QCOMPARE(heardEarly, 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestBulkOrder)
#include "tst_bulkorder.moc"
