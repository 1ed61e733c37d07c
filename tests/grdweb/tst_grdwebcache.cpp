/*
 * Tests the GrdwebCache read accessors against a Kernel that fill builds and then publishes under
 * CacheWriteLocker. getters and pultnum cover lookups of names, rights, dictionaries, customers,
 * devices and alarm states, including unknown Kernels, customers, rights and executors. alarmInfo
 * covers the out-parameters of getAlarmInfo and the case where nothing is found. sharedRecords
 * shows that records are replaced rather than edited, so a pointer from getObj keeps its old
 * contents, even after clear. readersDuringWrites races a reader thread against repeated
 * fill/clear cycles. Any test that changes a record copies it, edits the copy and inserts the copy
 * under the write lock.
 */
#include "core/util/cachelock.h"
#include "grdweb/grdwebcache.h"

#include <QtTest>

using namespace velmor::tvra::reactarm;

namespace {

// Fills the cache the way the event handler does: under the write lock.
void fill(GrdwebCache& cache)
{
    // The whole Kernel is built before any lock is taken, and only the final insert runs under the
    // write lock, so a reader cannot find it partly filled.
    auto kernel = new GrdwebKernel;
    kernel->id = 7;
    kernel->name = QStringLiteral("Ядро 7");
    kernel->bias = 10800;
    kernel->rights = {{rights::ALARMREACT_ACCEPT, 1}, {rights::ALARMREACT_DELETE, 0}};
    // Keys are inserted as 3, 1, 2, but QMap orders by key, so getters expects the labels as one,
    // two, three.
    auto dict = new QMap<int, QString>;
    dict->insert(3, "three");
    dict->insert(1, "one");
    dict->insert(2, "two");
    kernel->dicts.insert(5, dict);

    auto cust = QSharedPointer<ReactarmCust>::create();
    cust->twid = {7, 40, true};
    cust->num = 120;
    cust->zonenum = 3;
    cust->name = "Иванов";
    cust->address = "ул. Ленина, 1";
    kernel->customers.insert(40, cust);

    auto device = QSharedPointer<ReactarmDevice>::create();
    device->twid = {7, 900, true};
    device->label = "Прибор";
    kernel->devices.insert(900, device);

    // Stored under twid {2, 1000, ...}, so getAlarmState(7, 2, 1000) finds it, while the same
    // alarm number with 3 as the second argument finds nothing and yields 0.
    auto known = SharedReactarmAlarm::create();
    known->trid = {7, false, 1000, 2, true};
    known->twid = {2, 1000, true};
    known->idCust = 40;
    known->idDevice = 900;
    known->state = 0x21;
    known->dtEvent = QDateTime(QDate(2024, 3, 1), QTime(12, 0));
    kernel->alarms.insert(known->twid, known);

    // A copy of the known alarm under its own twid, pointing at a customer and a device that are
    // not in the Kernel; alarmInfo expects -1 for both numbers and an empty device label for it.
    auto orphan = SharedReactarmAlarm::create(*known);
    orphan->twid = {2, 1001, true};
    orphan->idCust = 41; // customer not handed over
    orphan->idDevice = 901; // nor its device
    kernel->alarms.insert(orphan->twid, orphan);

    // The locker covers only the insert into kernels, as the comment above fill says.
    CacheWriteLocker lock(&cache);
    cache.kernels.insert(7, kernel);
}

} // namespace

class TestGrdwebCache : public QObject
{
    Q_OBJECT

private slots:
    void getters()
    {
        GrdwebCache cache;
        // The spy is created before fill, so the final count of 0 shows that neither the write
        // section in fill nor any getter emitted written.
        QSignalSpy written(&cache, &Thrsafe::written);
        fill(cache);
        QCOMPARE(cache.getKernelName(7), QStringLiteral("Ядро 7"));
        QCOMPARE(cache.getKernelBias(7), 10800);
        QVERIFY(cache.isKernelAllow(7, rights::ALARMREACT_ACCEPT));
        QVERIFY(!cache.isKernelAllow(7, rights::ALARMREACT_DELETE)); // value 0
        QVERIFY(!cache.isKernelAllow(7, rights::ALARMREACT_COMMENT)); // absent
        QVERIFY(!cache.isKernelAllow(8, rights::ALARMREACT_ACCEPT)); // unknown Kernel
        QCOMPARE(cache.getDictLabels(7, 5), (QStringList{"one", "two", "three"}));
        QCOMPARE(cache.getDictLabels(7, 6), QStringList());
        // The result is built as number, dot, zone number: num 120 and zonenum 3 give "120.3".
        QCOMPARE(cache.getCustPultnum(7, 40), QStringLiteral("120.3"));
        QCOMPARE(cache.getCustName(7, 40), QStringLiteral("Иванов"));
        QCOMPARE(cache.getCustAddress(7, 40), QStringLiteral("ул. Ленина, 1"));
        QCOMPARE(cache.getCustPultnum(7, 41), QString());
        QCOMPARE(cache.getObjLabel(7, 900), QStringLiteral("Прибор"));
        QCOMPARE(cache.getObjLabel(8, 900), QString());
        QCOMPARE(cache.getAlarmState(7, 2, 1000), short(0x21));
        QCOMPARE(cache.getAlarmState(7, 3, 1000), short(0)); // another executor
        QCOMPARE(written.count(), 0);
    }

    void pultnum_data()
    {
        QTest::addColumn<int>("num");
        QTest::addColumn<int>("zone");
        QTest::addColumn<QString>("text");
        // A zone of 0 or -1 drops the suffix, and num -1 gives empty text whatever the zone is.
        QTest::newRow("zone") << 120 << 3 << "120.3";
        // The service sends zone 0 for a card without a zone.
        QTest::newRow("zone 0") << 120 << 0 << "120";
        QTest::newRow("no zone") << 120 << -1 << "120";
        QTest::newRow("no number") << -1 << 3 << "";
    }
    void pultnum()
    {
        QFETCH(int, num);
        QFETCH(int, zone);
        QFETCH(QString, text);
        GrdwebCache cache;
        fill(cache);
        {
            CacheWriteLocker lock(&cache);
            // Copy, edit, reinsert: the stored customer is never changed in place.
            auto cust = QSharedPointer<ReactarmCust>::create(*cache.kernels.value(7)->customers.value(40));
            cust->num = num;
            cust->zonenum = zone;
            cache.kernels.value(7)->customers.insert(40, cust);
        }
        QCOMPARE(cache.getCustPultnum(7, 40), text);
    }

    void alarmInfo()
    {
        GrdwebCache cache;
        fill(cache);
        // The outputs start with values that getAlarmInfo must overwrite, so that a missing write
        // would show.
        short state = -1;
        QDateTime dt;
        QString kernelName, deviceLabel;
        int num = 0, zonenum = 0;
        QVERIFY(cache.getAlarmInfo(7, 2, 1000, state, dt, kernelName, deviceLabel, num, zonenum));
        QCOMPARE(state, short(0x21));
        QCOMPARE(dt, QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
        QCOMPARE(kernelName, QStringLiteral("Ядро 7"));
        QCOMPARE(deviceLabel, QStringLiteral("Прибор"));
        QCOMPARE(num, 120);
        QCOMPARE(zonenum, 3);

        // For the orphan alarm the call still succeeds, but the customer fields come back as -1
        // and the device label comes back empty.
        QVERIFY(cache.getAlarmInfo(7, 2, 1001, state, dt, kernelName, deviceLabel, num, zonenum));
        QCOMPARE(num, -1);
        QCOMPARE(zonenum, -1);
        QCOMPARE(deviceLabel, QString());

        {
            CacheWriteLocker lock(&cache);
            auto cust = QSharedPointer<ReactarmCust>::create(*cache.kernels.value(7)->customers.value(40));
            cust->zonenum = 0;
            cache.kernels.value(7)->customers.insert(40, cust);
        }
        // With zonenum set to 0, getAlarmInfo reports -1, which matches getCustPultnum printing no
        // zone for 0.
        QVERIFY(cache.getAlarmInfo(7, 2, 1000, state, dt, kernelName, deviceLabel, num, zonenum));
        QCOMPARE(num, 120);
        QCOMPARE(zonenum, -1); // a card without a zone
        QCOMPARE(kernelName, QStringLiteral("Ядро 7"));

        // Absent: false, outputs untouched.
        state = 5;
        kernelName = "kept";
        // An unknown alarm number (999) and an unknown Kernel (8) both return false and leave
        // state 5 and "kept" unchanged.
        QVERIFY(!cache.getAlarmInfo(7, 2, 999, state, dt, kernelName, deviceLabel, num, zonenum));
        QVERIFY(!cache.getAlarmInfo(8, 2, 1000, state, dt, kernelName, deviceLabel, num, zonenum));
        QCOMPARE(state, short(5));
        QCOMPARE(kernelName, QStringLiteral("kept"));
    }

    // getObj hands out the stored record: an update stores a changed copy, as
    // the event handler does, so the record handed out stays as it was; it
    // also outlives a clear.
    void sharedRecords()
    {
        GrdwebCache cache;
        fill(cache);
        const auto device = cache.getObj(7, 900);
        QVERIFY(device);
        // Both calls return the same stored pointer, not a fresh copy.
        QCOMPARE(cache.getObj(7, 900), device);
        {
            CacheWriteLocker lock(&cache);
            auto changed = QSharedPointer<ReactarmDevice>::create(*cache.kernels.value(7)->devices.value(900));
            changed->label = "Новый";
            cache.kernels.value(7)->devices.insert(900, changed);
        }
        // The old pointer still shows the old label, because the update inserted a new record
        // instead of editing the one already handed out.
        QCOMPARE(device->label, QStringLiteral("Прибор"));
        QCOMPARE(cache.getObj(7, 900)->label, QStringLiteral("Новый"));
        QCOMPARE(cache.getObjLabel(7, 900), QStringLiteral("Новый"));

        QSignalSpy written(&cache, &Thrsafe::written);
        // clear emits no written signal. After it, every getter falls back to its empty value: an
        // empty string, 0, an empty list or 0.
        cache.clear();
        QCOMPARE(written.count(), 0);
        QCOMPARE(device->label, QStringLiteral("Прибор"));
        QVERIFY(!cache.getObj(7, 900));
        QCOMPARE(cache.getKernelName(7), QString());
        QCOMPARE(cache.getKernelBias(7), 0);
        QCOMPARE(cache.getDictLabels(7, 5), QStringList());
        QCOMPARE(cache.getAlarmState(7, 2, 1000), short(0));
    }

    // Readers on other threads wait for the writer's section and never see a
    // Kernel half built.
    void readersDuringWrites()
    {
        GrdwebCache cache;
        std::atomic<bool> stop{false};
        std::atomic<int> bad{0};
        // The lambda captures cache, stop and bad by reference, so the thread must be joined
        // before these locals go out of scope.
        QThread* reader = QThread::create([&] {
            while (!stop) {
                // A single read section spans both getters, so name and labels come from the same
                // state of the cache.
                cache.lockRead(); // one section for both getters
                const QString name = cache.getKernelName(7);
                const QStringList labels = cache.getDictLabels(7, 5);
                cache.unlockRead();
                // An empty name means the reader ran between a clear and a fill, which is allowed.
                // A name with a label count other than 3 means a Kernel was seen without its full
                // dictionary.
                if (!name.isEmpty() && labels.size() != 3)
                    ++bad;
            }
        });
        reader->start();
        // 300 rounds of fill and clear give the reader many chances to land inside a write
        // section.
        for (int i = 0; i < 300; ++i) {
            fill(cache);
            cache.clear();
        }
        stop = true;
        // The thread is joined before it is deleted and before the captured locals go away.
        reader->wait();
        delete reader;
        QCOMPARE(bad.load(), 0);
    }
};

QTEST_GUILESS_MAIN(TestGrdwebCache)
#include "tst_grdwebcache.moc"
