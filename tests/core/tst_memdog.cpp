#include "core/app/memdog.h"

#include <QtTest>

namespace {

QMutex linesMutex;
QStringList lines;

void collect(QtMsgType, QMessageLogContext const&, QString const& text)
{
    QMutexLocker locker(&linesMutex);
    lines << text;
}

QStringList collected()
{
    QMutexLocker locker(&linesMutex);
    return lines;
}

int countOf(QString const& fragment)
{
    int count = 0;
    for (const QString& line : collected())
        count += line.contains(fragment) ? 1 : 0;
    return count;
}

} // namespace

class TestMemdog : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QMutexLocker locker(&linesMutex);
        lines.clear();
    }

    void initTestCase() { qInstallMessageHandler(collect); }
    void cleanupTestCase() { qInstallMessageHandler(nullptr); }

    void closeWithoutWatchdog()
    {
        Memdog::close();
        QVERIFY(!Memdog::instance);
        QVERIFY(collected().isEmpty());
    }

    void closeEndsPauseAtOnce()
    {
        Memdog::init(60);
        QTRY_VERIFY_WITH_TIMEOUT(countOf(QStringLiteral("sleep 60 sec...")) == 1, 5000);
        QElapsedTimer timer;
        timer.start();
        Memdog::close();
        QVERIFY(timer.elapsed() < 5000);
        QVERIFY(!Memdog::instance);
        const QStringList seen = collected();
        QVERIFY(seen.first().startsWith(QStringLiteral("Memdog(0x")));
        for (const char* expected : {"start...", "started", "interrupt...", "finish...", "finished"})
            QCOMPARE(countOf(QString::fromLatin1(expected)), 1);
    }

    void secondInitReplacesFirst()
    {
        Memdog::init(60);
        Memdog::init(60);
        QVERIFY(Memdog::instance);
        QCOMPARE(countOf(QStringLiteral("interrupt...")), 1);
        QCOMPARE(countOf(QStringLiteral("finished")), 1);
        QVERIFY(Memdog::instance->isRunning());
        Memdog::close();
        QCOMPARE(countOf(QStringLiteral("finished")), 2);
    }

    void shortPeriodRepeats()
    {
        Memdog::init(1);
        QTRY_VERIFY_WITH_TIMEOUT(countOf(QStringLiteral("sleep 1 sec...")) >= 2, 10000);
        Memdog::close();
    }
};

QTEST_GUILESS_MAIN(TestMemdog)
#include "tst_memdog.moc"
