#include "core/app/memdog.h"

#include <QtTest>

namespace {

// How long a line is awaited at most: a guard against a hang, never the
// thing tested.
constexpr int guardMs = 60000;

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

    // The pause is a day long: close() returning at all shows it did not wait
    // the pause out (a close that did would run into the test's time-out).
    void closeEndsPauseAtOnce()
    {
        Memdog::init(24 * 60 * 60);
        QTRY_VERIFY_WITH_TIMEOUT(countOf(QStringLiteral("sleep 86400 sec...")) == 1, guardMs);
        Memdog::close();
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
        QTRY_VERIFY_WITH_TIMEOUT(countOf(QStringLiteral("sleep 1 sec...")) >= 2, guardMs);
        Memdog::close();
    }
};

QTEST_GUILESS_MAIN(TestMemdog)
#include "tst_memdog.moc"
