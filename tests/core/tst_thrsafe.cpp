#include "core/util/thrsafe.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <thread>

class TestThrsafe : public QObject
{
    Q_OBJECT

private slots:
    void sections_data();
    void sections();
    void directListenerRunsUnderWriteLock();
    void readerEndsWithEitherUnlock();
};

// Each step is one call: "R" lockRead, "W" lockWrite(), "W1" lockWrite(true),
// "W0" lockWrite(false), "U" unlock, "UR" unlockRead, "F" flush. After each
// step the number of written() signals so far is compared.
void TestThrsafe::sections_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<int>>("emitted");

    QTest::newRow("marked section emits once") << QStringList{"W1", "U"} << QList<int>{0, 1};
    QTest::newRow("marked then plain section") << QStringList{"W1", "U", "W", "U"} << QList<int>{0, 1, 1, 1};
    QTest::newRow("explicit false") << QStringList{"W0", "U"} << QList<int>{0, 0};
    QTest::newRow("inner plain clears mark") << QStringList{"W1", "W", "U", "U"} << QList<int>{0, 0, 0, 0};
    QTest::newRow("inner marked emits at its own unlock")
        << QStringList{"W", "W1", "U", "U"} << QList<int>{0, 0, 1, 1};
    QTest::newRow("both marked emit once") << QStringList{"W1", "W1", "U", "U"} << QList<int>{0, 0, 1, 1};
    QTest::newRow("flush inside section") << QStringList{"W1", "F", "F", "U"} << QList<int>{0, 1, 1, 1};
    QTest::newRow("read section") << QStringList{"R", "U"} << QList<int>{0, 0};
    QTest::newRow("nested read section") << QStringList{"R", "R", "UR", "U"} << QList<int>{0, 0, 0, 0};
}

void TestThrsafe::sections()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, emitted);

    Thrsafe cache;
    QSignalSpy spy(&cache, &Thrsafe::written);
    for (int i = 0; i < steps.size(); ++i) {
        const QString& step = steps[i];
        if (step == "R")
            cache.lockRead();
        else if (step == "W")
            cache.lockWrite();
        else if (step == "W1")
            cache.lockWrite(true);
        else if (step == "W0")
            cache.lockWrite(false);
        else if (step == "U")
            cache.unlock();
        else if (step == "UR")
            cache.unlockRead();
        else if (step == "F")
            cache.flush();
        else
            QFAIL(qPrintable("unknown step " + step));
        QCOMPARE(spy.count(), emitted[i]);
    }
}

// A listener connected directly runs on the writer's thread before the lock is
// released: another thread's reader stays blocked until unlock() returns. The
// lock is free again afterwards, after as many unlocks as locks.
void TestThrsafe::directListenerRunsUnderWriteLock()
{
    Thrsafe cache;
    QSemaphore readerIn;
    std::thread reader;
    bool blockedDuringSignal = false;
    int calls = 0;

    connect(&cache, &Thrsafe::written, this, [&] {
        ++calls;
        reader = std::thread([&] {
            cache.lockRead();
            readerIn.release();
            cache.unlock();
        });
        // A negative check needs a window; 200 ms is ample for an unblocked reader.
        blockedDuringSignal = !readerIn.tryAcquire(1, 200);
    }, Qt::DirectConnection);

    cache.lockWrite();
    cache.lockWrite(true);
    cache.unlock();
    QCOMPARE(calls, 1);
    QVERIFY(blockedDuringSignal);
    // The outer level still holds the lock.
    QVERIFY(!readerIn.tryAcquire(1, 100));
    cache.unlock();
    QVERIFY(readerIn.tryAcquire(1, 5000));
    reader.join();
    QCOMPARE(calls, 1);
}

void TestThrsafe::readerEndsWithEitherUnlock()
{
    Thrsafe cache;
    QSignalSpy spy(&cache, &Thrsafe::written);
    cache.lockRead();
    cache.unlockRead();
    cache.lockRead();
    cache.unlock();

    // Both readers are gone: a writer on another thread gets the lock at once.
    QSemaphore writerDone;
    std::thread writer([&] {
        cache.lockWrite(true);
        cache.unlock();
        writerDone.release();
    });
    QVERIFY(writerDone.tryAcquire(1, 5000));
    writer.join();
    QCOMPARE(spy.count(), 1);
}

QTEST_GUILESS_MAIN(TestThrsafe)
#include "tst_thrsafe.moc"
