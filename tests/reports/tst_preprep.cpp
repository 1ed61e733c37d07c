// The report engine binding against the tests' own engines, chosen per
// registration through LD_LIBRARY_PATH (OPDESK_TEST_ENGINE names which):
// none, one lacking PrepareReportForPrintWithBlank, and a complete one.
#include "reports/engine/qpreprep.h"
#include "tests/testroot.h"

#include <QBuffer>
#include <QLibrary>
#include <QMutex>
#include <QTemporaryDir>
#include <QtTest>

using velmor::FileNotFoundException;
using velmor::QPreprep;

namespace {

// Guards messages, because collect can be called from the engine's own thread as well as from the
// test's thread.
QMutex messagesLock;
QList<QPair<QtMsgType, QString>> messages;

// Message handler installed only around the two calls in engineLogLines; it records every
// message's type and text in arrival order. It also checks that each engine line, recognised by
// its "repcore" prefix, arrives without a file or line in its context.
void collect(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    QMutexLocker locker(&messagesLock);
    messages.append({type, text});
    // The engine's lines carry no source position.
    if (text.startsWith(QLatin1String("repcore")))
        QVERIFY(context.file == nullptr && context.line == 0);
}

} // namespace

class TestPreprep : public QObject
{
    Q_OBJECT

private:
    // The variant this registration loads. Each test skips unless requires matches it, so one run
    // exercises only the tests for its own engine, and "none" is assumed when the variable is
    // unset.
    QString engine = qEnvironmentVariable("OPDESK_TEST_ENGINE", QStringLiteral("none"));
    // Loaded only at the end of completeEngine, after the binding has loaded the engine. The
    // full-engine tests that follow call the engine's test controls through this handle.
    QLibrary controls{QStringLiteral("repcore64.so")};

    // Exact, case-sensitive match against the variant names used here: "none", "partial" and
    // "full".
    bool requires(const char* variant)
    {
        return engine == QLatin1String(variant);
    }

    // The test controls of the complete engine (same library handle as the binding's).
    void setResult(int value)
    {
        using Fn = void (*)(int);
        // Sets the value the engine returns from its following calls; onlyOneIsSuccess shows the
        // binding reports success only for 1.
        reinterpret_cast<Fn>(controls.resolve("EngineSetResult"))(value);
    }

    // The engine's record of its last call: entry point, byte count and flag, for example
    // "ShowPreparedReport 30 0".
    QString lastCall()
    {
        using Fn = const char* (*)();
        return QString::fromLatin1(reinterpret_cast<Fn>(controls.resolve("EngineLastCall"))());
    }

    // After clearing, an empty lastCall proves no entry point was reached, which nothingToRead
    // relies on.
    void clearLastCall()
    {
        using Fn = void (*)();
        reinterpret_cast<Fn>(controls.resolve("EngineClearLastCall"))();
    }

private slots:
    // Starts from an empty test root: whatever a previous run left there is removed first.
    void initTestCase()
    {
        const QString root = testroot::path();
        QDir(root).removeRecursively();
        QVERIFY(QDir().mkpath(root));
    }

    void withoutEngine()
    {
        if (!requires("none"))
            QSKIP("needs no engine");
        // Two attempts show the failure is repeated on every call rather than happening only once.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                QPreprep::getInstance();
                QFAIL("no engine, yet the binding was built");
            } catch (const FileNotFoundException& missing) {
                QCOMPARE(missing.fileName, QStringLiteral("repcore64.so"));
            }
        }
        // No instance was recorded, so tryInstance gives null instead of throwing.
        QVERIFY(!QPreprep::m_inited);
        // Later users get no binding and the process goes on.
        QCOMPARE(QPreprep::tryInstance(), nullptr);
    }

    void withoutAnEntryPoint()
    {
        if (!requires("partial"))
            QSKIP("needs the engine without PrepareReportForPrintWithBlank");
        // Each attempt loads anew and stops at the same entry point.
        for (int attempt = 0; attempt < 2; ++attempt) {
            // Here the library loads but the binding throws a QString naming the library and the
            // missing symbol.
            try {
                QPreprep::getInstance();
                QFAIL("an entry point is missing, yet the binding was built");
            } catch (const QString& text) {
                QCOMPARE(text, QStringLiteral("Failed to load repcore64.so:PrepareReportForPrintWithBlank"));
            }
        }
        QVERIFY(!QPreprep::m_inited);
        QCOMPARE(QPreprep::tryInstance(), nullptr);
    }

    // QtTest runs slots in declaration order, so this is the first full-engine test to build the
    // binding; the first check holds only because nothing earlier called getInstance. Later calls
    // must return the same pointer.
    void completeEngine()
    {
        if (!requires("full"))
            QSKIP("needs the complete engine");
        QVERIFY(!QPreprep::m_inited);
        QPreprep* preprep = QPreprep::getInstance();
        QVERIFY(preprep != nullptr);
        QVERIFY(QPreprep::m_inited);
        QCOMPARE(QPreprep::getInstance(), preprep);
        QCOMPARE(QPreprep::tryInstance(), preprep);
        QVERIFY2(controls.load(), qPrintable(controls.errorString()));
    }

    // Routing is decided by the bytes: only a literal, case-sensitive "<?xml" at offset 0 goes to
    // ShowPreparedReport, which reports flag 0 even when flag is true. Anything else goes to
    // PrepareAndShowReport with the flag passed through. The count is the full byte length, so the
    // 8 bytes with NULs count as 8 and the 30-byte XML as 30.
    void routing_data()
    {
        QTest::addColumn<QByteArray>("report");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<QString>("call");
        const QByteArray prepared("<?xml version=\"1.0\"?><report/>");
        QTest::newRow("prepared") << prepared << true << QStringLiteral("ShowPreparedReport 30 0");
        QTest::newRow("upper case") << QByteArray("<?XML version=\"1.0\"?>") << true
                                    << QStringLiteral("PrepareAndShowReport 21 1");
        QTest::newRow("leading blank") << QByteArray(" <?xml?>") << false << QStringLiteral("PrepareAndShowReport 8 0");
        QTest::newRow("four bytes") << QByteArray("<?xm") << true << QStringLiteral("PrepareAndShowReport 4 1");
        QTest::newRow("with NUL bytes") << QByteArray("TPF0\0\0\1x", 8) << false
                                        << QStringLiteral("PrepareAndShowReport 8 0");
    }

    // The same bytes through each of the three overloads (array, device, file name) must reach the
    // same entry point with the same count and flag.
    void routing()
    {
        if (!requires("full"))
            QSKIP("needs the complete engine");
        QFETCH(QByteArray, report);
        QFETCH(bool, flag);
        QFETCH(QString, call);
        QPreprep* preprep = QPreprep::getInstance();
        clearLastCall();
        QVERIFY(preprep->showReport(report, flag));
        QCOMPARE(lastCall(), call);

        // From an open device, read from its start whatever its position.
        QBuffer buffer(&report);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        // The position is left at the end, so the call passes only if the device overload rewinds
        // before reading.
        buffer.seek(buffer.size());
        clearLastCall();
        QVERIFY(preprep->showReport(&buffer, flag));
        QCOMPARE(lastCall(), call);

        // The file is closed before showReport so all bytes are on disk when the binding reads it
        // by name.
        QTemporaryDir folder(qEnvironmentVariable("OPDESK_ROOT") + QStringLiteral("/report-XXXXXX"));
        QFile file(folder.filePath(QStringLiteral("report.fr3")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(report);
        file.close();
        clearLastCall();
        QVERIFY(preprep->showReport(file.fileName(), flag));
        QCOMPARE(lastCall(), call);
    }

    // The two-argument print form: flag true selects PrepareReportForPrint, false selects
    // PrepareReportForPrintWithBlank. The counts are the description's 21 bytes and the data's 6,
    // NULs included.
    void printing()
    {
        if (!requires("full"))
            QSKIP("needs the complete engine");
        QPreprep* preprep = QPreprep::getInstance();
        const QByteArray description("<?xml?><description/>");
        const QByteArray data("\0data\0", 6);
        QVERIFY(preprep->showReport(description, data, true));
        QCOMPARE(lastCall(), QStringLiteral("PrepareReportForPrint 21 6"));
        QVERIFY(preprep->showReport(description, data, false));
        QCOMPARE(lastCall(), QStringLiteral("PrepareReportForPrintWithBlank 21 6"));

        QByteArray bytes = description;
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        // The device overload without a flag calls the WithBlank entry point.
        QVERIFY(preprep->showReport(&buffer, data));
        QCOMPARE(lastCall(), QStringLiteral("PrepareReportForPrintWithBlank 21 6"));
    }

    // Values either side of 1, including zero and a negative, that must all be reported as
    // failure.
    void onlyOneIsSuccess_data()
    {
        QTest::addColumn<int>("result");
        QTest::newRow("0") << 0;
        QTest::newRow("2") << 2;
        QTest::newRow("-1") << -1;
    }

    void onlyOneIsSuccess()
    {
        if (!requires("full"))
            QSKIP("needs the complete engine");
        QFETCH(int, result);
        QPreprep* preprep = QPreprep::getInstance();
        setResult(result);
        QVERIFY(!preprep->showReport(QByteArray("<?xml?>"), false));
        QVERIFY(!preprep->showReport(QByteArray("TPF0"), true));
        QVERIFY(!preprep->showReport(QByteArray("r"), QByteArray("d"), true));
        QVERIFY(!preprep->showReport(QByteArray("r"), QByteArray("d"), false));
        // Restores the success value; the engine keeps it across calls, and later tests expect
        // showReport to succeed.
        setResult(1);
        QVERIFY(preprep->showReport(QByteArray("TPF0"), true));
    }

    // A closed buffer, a null device and a missing file must each fail before any entry point
    // runs, which the empty lastCall at the end confirms.
    void nothingToRead()
    {
        if (!requires("full"))
            QSKIP("needs the complete engine");
        QPreprep* preprep = QPreprep::getInstance();
        clearLastCall();
        QBuffer closed;
        QVERIFY(!preprep->showReport(&closed, false));
        QVERIFY(!preprep->showReport(&closed, QByteArray("data")));
        QVERIFY(!preprep->showReport(static_cast<QIODevice*>(nullptr), true));
        const QString missing = qEnvironmentVariable("OPDESK_ROOT") + QStringLiteral("/no-such-report.fr3");
        QVERIFY(!preprep->showReport(missing, true));
        QVERIFY(!preprep->showReport(missing, QByteArray("data")));
        QCOMPARE(lastCall(), QString());
    }

    // The engine's texts arrive in Windows-1251, the information one from a
    // thread of the engine's own: one warning or critical line each, decoded.
    void engineLogLines()
    {
        if (!requires("full"))
            QSKIP("needs the complete engine");
        QPreprep* preprep = QPreprep::getInstance();
        // Cleared before the handler goes in. The previous handler is restored before the checks,
        // and the lock is taken because the engine's thread appends under it.
        messages.clear();
        QtMessageHandler previous = qInstallMessageHandler(collect);
        preprep->showReport(QByteArray("<?xml?>"), false);
        preprep->showReport(QByteArray("TPF0"), false);
        qInstallMessageHandler(previous);
        QMutexLocker locker(&messagesLock);
        // One line per call: a warning for the XML report and a critical line for the other, both
        // decoded to Unicode.
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages.at(0).first, QtWarningMsg);
        QCOMPARE(messages.at(0).second, QStringLiteral("repcore Отчет показан"));
        QCOMPARE(messages.at(1).first, QtCriticalMsg);
        QCOMPARE(messages.at(1).second, QStringLiteral("repcore Ошибка"));
    }
};

// Runs the tests under a QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(TestPreprep)
#include "tst_preprep.moc"
