// The main window's card-history printout and its object history window:
// the print action follows the report engine and the web selection, the
// whole print goes to our engine stand-in (or, without one, shows nothing and
// the program goes on), and removing a connection closes the object history
// window bound to it. Two simulated Kernels and the web-service simulator.
#include "shell/mainwindow.h"

#include "ui_mainwindow.h"

#include "reports/engine/qpreprep.h"
#include "tests/director/directorfixture.h"
#include "tests/sim/kernel/kernelanswers.h"
#include "tests/shell/mainwindowmain.h"

#include <QApplication>
#include <QJsonObject>
#include <QMutex>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>

#include <memory>

using namespace directorfixture;

namespace {

// Guards printLines, because Qt may call the message handler from any thread that logs, while the
// tests read and clear the list from the main thread.
QMutex linesLock;
QStringList printLines;
QtMessageHandler defaultHandler = nullptr;

// Each message goes to the handler that was installed before this one, so the usual output is
// kept. Only lines starting with "repcore ", "[preprep]" or "[history]" are stored for the print
// test. defaultHandler is called without a check, so this handler may only be installed once
// defaultHandler holds the previous handler.
void collectPrintLines(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    defaultHandler(type, context, text);
    if (!text.startsWith(QLatin1String("repcore ")) && !text.startsWith(QLatin1String("[preprep]"))
        && !text.startsWith(QLatin1String("[history]")))
        return;
    QMutexLocker locker(&linesLock);
    printLines.append(text);
}

// Hands back the lines gathered so far and empties the list in one locked step, so a line logged
// between reading and clearing cannot be lost. The print test calls it once to throw away earlier
// lines and once right after the print.
QStringList takePrintLines()
{
    QMutexLocker locker(&linesLock);
    return std::exchange(printLines, {});
}

// Both simulated Kernels start from this data. Object 100 named "Прибор 100" is the device whose
// name the object history window title is checked against.
KernelData base()
{
    KernelData data;
    data.objects = {KernelData::object(1, 0, 1, 0, QStringLiteral("Станция")),
                    KernelData::object(100, 1, 154, 0, QStringLiteral("Прибор 100"))};
    return data;
}

// One history event of card 21; id numbers its info texts, and dt sets its date and time fields.
// printTheCardHistory appends four of these.
SharedEventrec historyEvent(const QDateTime& dt, int id)
{
    return SharedEventrec::create(1, id, 21, 1, 5, dt, dt.date(), dt.time(), 120, -1, QStringLiteral("Прибор 1"),
                                  QStringLiteral("Оператор"), 0, QStringLiteral("Взятие под охрану"),
                                  QStringLiteral("ООО Ромашка"), QStringLiteral("Информация %1").arg(id),
                                  QStringLiteral("Дополнительно %1").arg(id), QStringLiteral("Ядро"), 0);
}

} // namespace

// The two Kernels, the web-service simulator and the window live for the whole test case, so the
// three tests run in order against one shared state.
class TestMainWindowHistory : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> first;
    // A second Kernel, so that closing one connection can be seen to leave a history window bound
    // to the other one open.
    std::unique_ptr<SimKernel> second;
    GrdwebSim web;
    Director* director = nullptr;
    std::unique_ptr<MainWindow> window;
    QString pdfDir;
    // False only when OPDESK_TEST_ENGINE is "none". Each test then expects either the report or
    // the missing-engine outcome.
    bool withEngine = true;

    // Reaches the action through the window's ui member, so the state read is the one the menu
    // shows.
    QAction* printAction() const { return window->ui->action_History_Print; }
    // Counts only the .pdf files in pdfDir. The print test compares the count before and after one
    // print and expects exactly one more with the engine.
    int pdfCount() const { return QDir(pdfDir).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(); }

private slots:
    void initTestCase()
    {
        prepareRoot();
        // The expectation is taken from the environment, so one test binary covers both an
        // installed engine and a missing one.
        withEngine = qEnvironmentVariable("OPDESK_TEST_ENGINE") != QLatin1String("none");
        pdfDir = testroot::path() + QStringLiteral("/pdf");
        QVERIFY(QDir().mkpath(pdfDir));
        // Set before anything prints, so the rendered report is written where pdfCount looks.
        qputenv("OPDESK_REPCORE_PDF_DIR", QFile::encodeName(pdfDir));
        // Installed before the window exists, so lines the engine logs while loading are caught
        // too.
        defaultHandler = qInstallMessageHandler(collectPrintLines);
        // Start-up step 2: the engine binding loads, or is found missing.
        QCOMPARE(velmor::QPreprep::tryInstance() != nullptr, withEngine);
        // The engine's inited flag must agree with the instance check, in both directions.
        QCOMPARE(velmor::QPreprep::m_inited, withEngine);

        // The software scene graph backend is chosen before any Quick window is built.
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
        first = std::make_unique<SimKernel>(base());
        second = std::make_unique<SimKernel>(base());
        // Each Kernel gets an answers helper whose parent is its simulator, holding one event for
        // object 100. The object history test waits for exactly this one row.
        for (SimKernel* kernel : {first.get(), second.get()}) {
            auto* answers = new KernelAnswers(kernel->sim.get(), kernel->sim.get());
            KernelAnswers::Event event;
            event.idevent = 1;
            event.idobj = 100;
            event.time = QDateTime(QDate(2026, 3, 1), QTime(8, 0));
            event.text = QStringLiteral("Событие");
            answers->addEvent(event);
            QVERIFY(kernel->listen());
        }
        QVERIFY(web.start());
        web.setAccount(QStringLiteral("duty"), QStringLiteral("pw"));
        // The web service offers one Kernel under the key "7", the one
        // printActionFollowsEngineAndWeb selects through CurrentItem::grdweb(1001, 7, …).
        web.setKernels(QJsonObject{{"7", QJsonObject{{"hash", 11}, {"name", "Ядро 7"}, {"rights", QJsonObject{}}}}});
        QVERIFY(configure({kernelEntry(QStringLiteral("Ядро"), first->port()),
                           kernelEntry(QStringLiteral("Второе"), second->port())},
                          {webEntry(QStringLiteral("Веб"), web)}));
        director = Director::getInstance();
        window = std::make_unique<MainWindow>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // reinit runs only after the window is shown and exposed, so the window is already
        // listening when the connections come up. Ids 1 and 2 follow the order given to configure.
        director->reinit();
        QVERIFY(goOnline(1));
        QVERIFY(goOnline(2));
        // The tests select a web-service card, so the web connection 1001 has to be ready first.
        QTRY_VERIFY_WITH_TIMEOUT(tvrgrdwebs().value(1001) && tvrgrdwebs().value(1001)->isReady(), waitMs);
    }

    void cleanupTestCase()
    {
        // The window goes before the connections are closed, so it gets no notices about
        // connections that are being removed.
        window.reset();
        QVERIFY(closeAllConnections());
        web.stop();
    }

    // Enabled exactly while the engine loaded and no web-service card is
    // shown: both conditions, in every screen update.
    void printActionFollowsEngineAndWeb()
    {
        // The print test calls this slot directly, so its exact signature has to exist on the
        // window.
        QVERIFY(window->metaObject()->indexOfMethod("on_action_History_Print_triggered()") >= 0);
        window->updScreen();
        QCOMPARE(printAction()->isEnabled(), withEngine);

        // Selecting a web-service card has to turn the action off whatever the engine state.
        // getCugrdweb confirms the card is ready, so the off state cannot come from a card that is
        // still loading.
        director->setCurrent(CurrentItem::grdweb(1001, 7, 21, 1));
        bool webReady = false;
        bool webSelected = false;
        director->getCugrdweb(webReady, webSelected);
        QVERIFY(webReady);
        window->updScreen();
        QVERIFY(!printAction()->isEnabled());

        // Kernel 1 with no card selected: the action follows the engine again.
        director->setCurrent(CurrentItem::kernel(1, -1, -1));
        window->updScreen();
        QCOMPARE(printAction()->isEnabled(), withEngine);
    }

    // One report with one row per event row (the day rows left out); or,
    // without an engine, nothing shown and the window goes on.
    void printTheCardHistory()
    {
        // The history tab is made current before the model is filled.
        window->ui->tabWidget->setCurrentWidget(window->ui->tabHistory);
        // The list is emptied, and the appends are bracketed by blkHistory(true) and
        // blkHistory(false), as the Director sends a block of history.
        emit director->clrHistory();
        emit director->blkHistory(true);
        // Starting at 18:00 UTC yesterday and stepping 8 hours per id, the events fall at 02:00,
        // 10:00 and 18:00 UTC today and 02:00 UTC tomorrow. They span two dates, so the model has
        // more than four rows, and the report must still count only the 4 events.
        const QDateTime yesterday(QDate::currentDate().addDays(-1), QTime(18, 0), Qt::UTC);
        for (int id = 1; id <= 4; ++id)
            emit director->apdHistory(historyEvent(yesterday.addSecs(id * 8 * 3600), id));
        emit director->blkHistory(false);
        QTRY_VERIFY(window->historyModel.rowCount() > 4);
        // Drops the lines logged so far, so only lines from this print are checked.
        takePrintLines();
        const int before = pdfCount();
        window->on_action_History_Print_triggered();
        const QStringList lines = takePrintLines();
        if (withEngine) {
            QCOMPARE(pdfCount(), before + 1);
            // Exactly one "rendered … (4 rows)" line: one report, with the day rows left out.
            QVERIFY2(lines.filter(QRegularExpression(QStringLiteral("^repcore rendered .+ \\(4 rows\\)$"))).size() == 1,
                     qPrintable(lines.join('\n')));
        } else {
            QCOMPARE(pdfCount(), before);
            // Without the engine, the binding's "file not found" line has to appear and no PDF is
            // written.
            QVERIFY2(!lines.filter(QStringLiteral("[preprep] file not found")).isEmpty(), qPrintable(lines.join('\n')));
        }
        QVERIFY(window->isVisible());
    }

    // Removing a connection closes the object history window bound to it;
    // removing another leaves it open. Looked at.
    void removedConnectionClosesItsHistoryWindow()
    {
        // The form is owned by the main window and reused. showHistory(2, 100) binds it to
        // connection 2 and device 100.
        ObjHistoryForm* form = window->objHistoryForm;
        QCOMPARE(form->parentWidget(), window.get());
        form->showHistory(2, 100);
        QTRY_COMPARE_WITH_TIMEOUT(form->eventsModel()->rowCount(), 1, waitMs);
        QVERIFY(form->grab().save(testroot::path() + QStringLiteral("/objhistory.png")));
        QVERIFY(form->windowTitle().startsWith(QStringLiteral("История по устройству \"Прибор 100\" ")));
        // Closing connection 1 must leave the form open and still bound to connection 2.
        window->closeTvrkernel(tvrkernel(1));
        QVERIFY(form->isVisible());
        QCOMPARE(form->tvrkernelId(), 2);
        // Closing the bound connection hides the form, resets its connection id to -1 and empties
        // its model.
        window->closeTvrkernel(tvrkernel(2));
        QVERIFY(!form->isVisible());
        QCOMPARE(form->tvrkernelId(), -1);
        QCOMPARE(form->eventsModel()->rowCount(), 0);
    }
};

MAINWINDOW_TEST_MAIN(TestMainWindowHistory)
#include "tst_mainwindowhistory.moc"
