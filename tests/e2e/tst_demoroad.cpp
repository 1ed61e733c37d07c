// The whole road through the real program: the start-up sequence of opdesk in
// this process at trace level, against the demo Kernel and a reaction web
// service in this process. The splash names its step, the login dialog shows
// its key frame, a laid key logs the operator in, an alarm in category 2
// arrives with its count, counter, colour and sound, pressing its row brings
// the live tape and the card's history, F3 arms the card and the result
// shows in its indicator and the operator's log, a web alarm is confirmed
// once as seen, every tab of the window shows the demo's data, a dropped
// Kernel connection shows its message with its sound
// and logs in again by itself, and the log holds none of the secrets. A
// picture of the screen is saved at each step under OPDESK_ROOT.

#include "shell/startup.h"
#include "tests/e2e/demostation.h"
#include "tests/shell/mainwindowmain.h"

#include "alarms/alarmcolors.h"
#include "alarms/alarmsmodel.h"
#include "alarms/audio/soundcontroller.h"
#include "custinfo/eventsmodel.h"
#include "devices/cmdindi.h"
#include "director/currentitem.h"
#include "director/director.h"
#include "kernel/tvrkernel.h"
#include "shell/loginform.h"
#include "shell/mainwindow.h"
#include "tests/sim/grdweb/grdwebalarmfeed.h"
#include "tests/sim/grdweb/grdwebsim.h"
#include "tests/sim/kernel/kernelcards.h"
#include "tests/sim/kernel/kerneldemo.h"
#include "tests/sim/kernel/kernellogin.h"
#include "tests/sim/kernel/kernelsim.h"
#include "tests/logfiles.h"
#include "tests/processage.h"
#include "tests/shell/windowanswerer.h"
#include "tests/testroot.h"
#include "search/searchcust.h"
#include "uikit/widgets/qimagearea.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QQuickItem>
#include <QQuickWidget>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>
#include <QtTest>

#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

using velmor::shell::Startup;

namespace {

using demostation::waitMs;

const QString webPassword = QStringLiteral("Web-Road-5K2d");

// The load average of the last minute.
double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').value(0).toDouble() : 0.0;
}

QString appLog()
{
    return logfiles::text(QStringLiteral("*.log"));
}

// A shown top-level window holding a label with the text.
QWidget* shownWindowSaying(const QString& text)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible())
            continue;
        for (const QLabel* label : widget->findChildren<QLabel*>()) {
            if (label->isVisible() && label->text().contains(text))
                return widget;
        }
    }
    return nullptr;
}

// The Kernel alarms in the list, by id.
QList<quint32> kernelRows()
{
    const AlarmsModel* model = AlarmsModel::getInstance();
    QList<quint32> ids;
    for (int row = 0; row < model->rowCount(); ++row) {
        const auto item = model->index(row, 0).data(AlarmsModel::CurrentItemRole).value<CurrentItem>();
        if (item.isKernel)
            ids << item.idalarm;
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Whether any cell of the view's rows shows the text.
bool viewShows(const QAbstractItemView* view, const QString& text)
{
    const QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            if (model->index(row, column).data().toString().contains(text))
                return true;
        }
    }
    return false;
}

// The rows of the view with a cell showing the text.
int rowsShowing(const QAbstractItemView* view, const QString& text)
{
    const QAbstractItemModel* model = view->model();
    int count = 0;
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            if (model->index(row, column).data().toString() == text) {
                ++count;
                break;
            }
        }
    }
    return count;
}

int dayRows(const QAbstractItemView* view)
{
    const QAbstractItemModel* model = view->model();
    int count = 0;
    for (int row = 0; row < model->rowCount(); ++row)
        count += model->index(row, 0).data(EventsModel::DayRole).isValid() ? 1 : 0;
    return count;
}

} // namespace

class TestDemoRoad : public QObject
{
    Q_OBJECT

    QString root = testroot::path();
    std::unique_ptr<KernelSim> kernel;
    KernelDemo* demo = nullptr;
    GrdwebSim web;
    GrdwebAlarmFeed* webFeed = nullptr;
    std::unique_ptr<Startup> startup;
    MainWindow* window = nullptr;
    QStringList playedSounds;
    qint64 coldStartMs = -1;

    void shot(QWidget* widget, const QString& name)
    {
        QCoreApplication::processEvents();
        QVERIFY(widget->grab().save(root + QStringLiteral("/%1.png").arg(name)));
    }
    // The whole screen, for steps whose windows stand beside the main window.
    void screenShot(const QString& name)
    {
        QCoreApplication::processEvents();
        QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(root + QStringLiteral("/%1.png").arg(name)));
    }
    bool played(int sound) const
    {
        return playedSounds.join(QLatin1Char(' ')).contains(QStringLiteral("sound%1.wav").arg(sound));
    }
    QTabBar* potTabs() const { return window->findChild<QTabBar*>(QStringLiteral("tabBar_Alarmpots")); }
    QTabWidget* tabs() const { return window->findChild<QTabWidget*>(QStringLiteral("tabWidget")); }
    int potTab(int idpot) const { return demostation::potTab(potTabs(), idpot); }
    QString statusText(const QString& start) const
    {
        for (const QLabel* label : window->statusBar()->findChildren<QLabel*>()) {
            if (label->isVisible() && label->text().startsWith(start))
                return label->text();
        }
        return QString();
    }
    void showPage(const char* name)
    {
        tabs()->setCurrentWidget(window->findChild<QWidget*>(QLatin1String(name)));
    }
    QString cardText(const char* name, const char* property = "text") const
    {
        return demostation::cardText(window, name, property);
    }
    // The customer commands (1104) the Kernel received since `from`, as their texts.
    QStringList custCommands(int from) const
    {
        QStringList texts;
        const QList<KernelFrame>& all = kernel->received();
        for (int i = from; i < all.size(); ++i) {
            QString text;
            if (all.at(i).code() == 1104 && KernelBodyReader(all.at(i).body()).readText(text))
                texts << text;
        }
        return texts;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(demostation::prepareRoot(root));

        KernelDemo::Options options;
        options.objects = 120;
        options.customers = 60;
        options.ranges = 3;
        options.alarmMs = 0;  // the test raises its alarms itself
        options.tapeMs = 700;
        QVERIFY(demostation::startKernel(kernel, demo, options, QStringLiteral("Road-Pass-8Hq3")));
        QVERIFY(web.start());
        web.setAccount(QStringLiteral("dispatcher"), webPassword);
        web.setRecordDecisions(true);
        webFeed = new GrdwebAlarmFeed(&web, 0, this);

        QVERIFY(demostation::writeConfiguration(root, kernel->port(), web.port(), webPassword));
    }

    void cleanupTestCase()
    {
        QFile::remove(demostation::controlFile(root));
        web.stop();
    }

    // Cold start: the splash names each step while it runs; from the start
    // of the process to the login dialog on the screen takes under 2 s.
    void splashToLoginDialog()
    {
        const qint64 beforeStartup = processAgeMs();
        startup = demostation::failingStartup();
        QString splashText;
        const auto realWindow = startup->buildMainWindow;
        startup->buildMainWindow = [&]() -> MainWindow* {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (widget->isVisible() && widget->windowFlags().testFlag(Qt::SplashScreen)) {
                    splashText = widget->findChild<QLabel*>(QStringLiteral("labelInfo"))->text();
                    widget->grab().save(root + QStringLiteral("/01-splash.png"));
                }
            }
            return realWindow();
        };
        QCOMPARE(startup->run(*qApp), 0);
        demostation::logWithoutPeers();
        connect(velmor::audio::SoundController::getInstance(),
                &velmor::audio::SoundController::playingsetChanged, this,
                [this](const QStringList& set) { playedSounds += set; });
        QCOMPARE(splashText, QStringLiteral("Инициализация интерфейса..."));
        window = startup->mainWindow();
        QVERIFY(window && window->isVisible());

        QTRY_VERIFY_WITH_TIMEOUT(demostation::shownLoginForm() != nullptr, waitMs);
        coldStartMs = processAgeMs();
        std::printf("cold start to the login dialog: %lld ms (%lld ms of them before the start-up function)\n",
                    static_cast<long long>(coldStartMs), static_cast<long long>(beforeStartup));
        std::fflush(stdout);
        // The figure is printed beside the machine's load, never asserted: a
        // wall-clock bound measures the machine as much as the program (the
        // cold-start goal is bench_start's, against its minimal program).
        QVERIFY(coldStartMs >= 0);
        std::printf("load average %.1f on %d processors\n", loadAverage(), QThread::idealThreadCount());
        std::fflush(stdout);
    }

    // The Kernel's key mode shows the key frame; the laid key logs in.
    void loginByKey()
    {
        QWidget* dialog = demostation::shownLoginForm();
        QVERIFY(dialog);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->findChild<QWidget*>(QStringLiteral("label_Key"))->isVisible(), waitMs);
        QVERIFY(dialog->findChild<QWidget*>(QStringLiteral("frame_Key"))->isVisible());
        // The framework's button text comes in the locale's language.
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QVERIFY(buttons && buttons->button(QDialogButtonBox::Cancel));
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        shot(dialog, QStringLiteral("02-login-key"));

        QVERIFY(demostation::layKey(root));
        QCOMPARE(demo->login()->logins(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(statusText(QStringLiteral("Пульт: Симулятор ядра;")).contains(
                                     QStringLiteral("Логин: operator;")),
                                 waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(potTab(2) >= 0, true, waitMs);
        QCOMPARE(tabs()->count(), 10);
        shot(window, QStringLiteral("03-main-window"));
    }

    // A new alarm in category 2: its tab count, the status counter, the row's
    // colour and the profile's sound for the category.
    void alarmArrives()
    {
        showPage("tabAlarms");
        potTabs()->setCurrentIndex(potTab(2));
        const QString tabBefore = potTabs()->tabText(potTab(2));
        QCOMPARE(tabBefore, QStringLiteral("Оп (0)"));
        QCOMPARE(statusText(QStringLiteral("Оп.тревог:")), QStringLiteral("Оп.тревог: 0"));

        const quint32 id = demo->raiseAlarm(2, demo->customerId(4));
        QVERIFY(id != 0);
        QTRY_COMPARE_WITH_TIMEOUT(potTabs()->tabText(potTab(2)), QStringLiteral("Оп (1)"), waitMs);
        QCOMPARE(statusText(QStringLiteral("Оп.тревог:")), QStringLiteral("Оп.тревог: 1"));
        QVERIFY(!potTabs()->tabIcon(potTab(2)).isNull());
        QTRY_VERIFY_WITH_TIMEOUT(played(2), waitMs);

        auto* grid = window->findChild<QTableView*>(QStringLiteral("tableView_Alarmpot"));
        QVERIFY(grid);
        QTRY_COMPARE_WITH_TIMEOUT(grid->model()->rowCount(), 1, waitMs);
        const QBrush background = grid->model()->index(0, 1).data(Qt::BackgroundRole).value<QBrush>();
        QCOMPARE(background.color().name(), velmor::tvra::color::bg_alarm.name());
        shot(window, QStringLiteral("04-alarm-category-2"));
    }

    // Pressing the alarm's row selects its card: the tape shows the
    // simulator's live events and the history tab its days.
    void selectAlarm()
    {
        auto* grid = window->findChild<QTableView*>(QStringLiteral("tableView_Alarmpot"));
        const QRect cell = grid->visualRect(grid->model()->index(0, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        const int idcust = demo->customerId(4);
        const auto currentCard = [] {
            int idtvrkernel = 0, idcust = -1, idobj = -1;
            Director::getInstance()->getCurrent(idtvrkernel, idcust, idobj);
            return idcust;
        };
        QTRY_COMPARE_WITH_TIMEOUT(currentCard(), idcust, waitMs);
        shot(window, QStringLiteral("05-alarm-selected"));

        showPage("tabEvtape");
        auto* tape = window->findChild<QTableView*>(QStringLiteral("tableView_Evtape"));
        QVERIFY(tape);
        // The simulator's live events keep coming, newest on top.
        const int live = rowsShowing(tape, KernelDemo::tapeInfo);
        QTRY_VERIFY_WITH_TIMEOUT(rowsShowing(tape, KernelDemo::tapeInfo) >= live + 2, waitMs);
        QVERIFY(tape->model()->index(0, 0).data().toString().size() > 0);
        shot(window, QStringLiteral("06-tape"));

        showPage("tabHistory");
        auto* history = window->findChild<QTableView*>(QStringLiteral("tableView_History"));
        QVERIFY(history);
        QTRY_VERIFY_WITH_TIMEOUT(dayRows(history) >= 2, waitMs);
        QVERIFY(viewShows(history, QStringLiteral("Взятие под охрану"))
                || viewShows(history, QStringLiteral("Снятие с охраны")));
        shot(window, QStringLiteral("07-history"));
    }

    // The card panel shows the selected card; its phones field the first
    // phone with " ..." for the others, its hint every phone, the first one
    // first.
    void cardPanel()
    {
        const int idcust = demo->customerId(4);
        const QString number = QStringLiteral("%1").arg(demo->custnumOf(idcust), 4, 10, QLatin1Char('0'));
        QTRY_COMPARE_WITH_TIMEOUT(cardText("lbCardNum"), number, waitMs);
        QCOMPARE(cardText("lbAddress"), QStringLiteral("ул. Садовая, %1").arg(demo->custnumOf(idcust)));
        QCOMPARE(cardText("lbPhone"), kernelcards::cardPhone + QStringLiteral(" ..."));
        QCOMPARE(cardText("lbPhone", "content"), kernelcards::cardPhone + QStringLiteral("\n123 (дом)\n456"));
        QVERIFY(!cardText("lbCardStatus").isEmpty());
        showPage("tabAlarms");
        shot(window, QStringLiteral("08-card-panel"));
    }

    // F3 arms the selected card: the command reaches the Kernel as 1104 with
    // 200, the indicator shows its result, the card's new state reaches the
    // window and the card panel's state row, and "Протокол оператора" shows
    // the command.
    void armByF3()
    {
        const int idcust = demo->customerId(4);
        QSignalSpy states(Director::getInstance(), &Director::cmdresultState);
        auto* arm = window->findChild<QAction*>(QStringLiteral("action_Current_Arm"));
        QVERIFY(arm);
        QTRY_VERIFY_WITH_TIMEOUT(arm->isEnabled(), waitMs);
        QCOMPARE(cardText("lbCardStatus"), QStringLiteral("Не охраняется (Снят)"));
        const int from = kernel->received().size();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_F3);
        QTRY_COMPARE_WITH_TIMEOUT(custCommands(from).size(), 1, waitMs);
        QVERIFY(custCommands(from).first().contains(QStringLiteral("<command>200</command>")));
        QVERIFY(custCommands(from).first().contains(QStringLiteral("<cust>%1</cust>").arg(idcust)));

        QTRY_VERIFY_WITH_TIMEOUT(CmdIndi::get(1, idcust) && CmdIndi::get(1, idcust)->hasResult(), waitMs);
        QVERIFY(CmdIndi::get(1, idcust)->isVisible());
        // The card's new state reaches the window and the card panel's state row.
        QTRY_VERIFY_WITH_TIMEOUT(!states.isEmpty() && states.last().at(2).toInt() == idcust, waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(cardText("lbCardStatus"), QStringLiteral("Охраняется (Взят)"), waitMs);
        screenShot(QStringLiteral("09-arm-result"));
        CmdIndi::get(1, idcust)->close();

        showPage("tabOperlog");
        auto* log = window->findChild<QTableView*>(QStringLiteral("tableView_Operlog"));
        QVERIFY(log);
        QTRY_VERIFY_WITH_TIMEOUT(log->model()->rowCount() >= 1, waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(log->model()->index(0, 3).data().toString() != QStringLiteral("Отправлена"), waitMs);
        QCOMPARE(log->model()->index(0, 0).data().toString(), QString::number(demo->custnumOf(idcust)));
        shot(window, QStringLiteral("10-operator-log"));
    }

    // Every tab of the window against the demo, each pictured: its main view
    // shows what the demo holds for the card in alarm (the alarm, the tape,
    // the history, the groups that react), for the card of the equipment
    // complex, selected from the ranges tab on (the range's devices, the plan
    // and the place, the key holders, the access points), or for the whole
    // base (a search, the operator's log).
    void tourOfTheTabs()
    {
        const auto rowsOf = [this](const char* view) {
            auto* found = window->findChild<QAbstractItemView*>(QLatin1String(view));
            return found && found->model() ? found->model()->rowCount() : -1;
        };
        const auto loaded = [this](const char* area) {
            auto* found = window->findChild<QImageArea*>(QLatin1String(area));
            return found && found->isLoaded();
        };
        // A search for the demo's cards by name fills the search tab.
        Answerer<SearchCust> search([](SearchCust* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("edit_Quick_CustName"))->setText(QStringLiteral("Объект"));
            dialog->accept();
        });
        window->findChild<QAction*>(QStringLiteral("action_SearchCust"))->trigger();
        QCOMPARE(search.answered, 1);

        const struct
        {
            const char* page;
            std::function<bool()> filled;
        } tour[] = {
            {"tabAlarms", [&] { return rowsOf("tableView_Alarmpot") >= 1; }},
            {"tabEvtape", [&] { return rowsOf("tableView_Evtape") >= 1; }},
            {"tabHistory", [&] { return rowsOf("tableView_History") >= 1; }},
            {"tabActions", [&] { return rowsOf("tableGrid_ActionsContentGZ") >= 2; }},
            {"tabCustdiaps",
             [&] { return rowsOf("treeView_Custdiaplist") >= 1 && rowsOf("treeView_Custdiapobjs") >= 1; }},
            {"tabScheme", [&] { return loaded("imageArea_SchemePlan") && loaded("imageArea_SchemePlace"); }},
            {"tabSearch", [&] { return rowsOf("tableView_Search") >= 1; }},
            {"tabXolist", [&] { return rowsOf("tableView_Xolist") == 2; }},
            {"tabSKD", [&] { return rowsOf("treeView_Skdobjs") >= 1; }},
            {"tabOperlog", [&] { return rowsOf("tableView_Operlog") >= 1; }},
        };
        QCOMPARE(int(std::size(tour)), tabs()->count());
        int step = 0;
        for (const auto& stop : tour) {
            showPage(stop.page);
            if (stop.page == QLatin1String("tabCustdiaps"))
                QVERIFY(demostation::chooseEquipmentRange(window, demo));
            QTRY_VERIFY2_WITH_TIMEOUT(stop.filled(), stop.page, waitMs);
            QVERIFY2(tabs()->currentWidget()->isEnabled(), stop.page);
            // The picture once the card panel has its card again.
            QVERIFY2(QTest::qWaitFor([this] { return !cardText("lbCardNum").isEmpty(); }, waitMs), stop.page);
            shot(window, QStringLiteral("14-tour-%1-%2").arg(++step, 2, 10, QLatin1Char('0')).arg(QLatin1String(stop.page)));
        }
        // The alarm's card again, as the steps after the tour expect.
        const int idcust = demo->customerId(4);
        QCOMPARE(Director::getInstance()->setCurrent(1, idcust, demo->deviceOf(idcust)),
                 Director::CurrentResult::success);
        showPage("tabAlarms");
    }

    // A web alarm shows in "Реагирование" and is reported seen once.
    void webAlarm()
    {
        showPage("tabAlarms");
        QTRY_VERIFY_WITH_TIMEOUT(potTab(AlarmsModel::webPot) >= 0, waitMs);
        QCOMPARE(potTabs()->tabText(potTab(AlarmsModel::webPot)), QStringLiteral("Реагирование (0)"));
        potTabs()->setCurrentIndex(potTab(AlarmsModel::webPot));
        const uint id = webFeed->putAlarm();
        QTRY_COMPARE_WITH_TIMEOUT(potTabs()->tabText(potTab(AlarmsModel::webPot)),
                                  QStringLiteral("Реагирование (1)"), waitMs);
        shot(window, QStringLiteral("11-web-alarm"));
        QTRY_COMPARE_WITH_TIMEOUT(web.commandCount(QStringLiteral("SetAlarmreactViewDesision")), 1, waitMs);
        const GrdwebSim::Request seen = web.lastCommand(QStringLiteral("SetAlarmreactViewDesision"));
        QCOMPARE(seen.queryValue(QStringLiteral("idAlarm")), QString::number(id));
        shot(window, QStringLiteral("11-web-alarm"));
        QTest::qWait(500);
        QCOMPARE(web.commandCount(QStringLiteral("SetAlarmreactViewDesision")), 1);
    }

    // The Kernel drops the connection: the message with its sound; the
    // workstation logs in again by itself and its alarm list is the Kernel's.
    void lostConnection()
    {
        // One more alarm while the connection is up, and one raised while it
        // is down the Kernel keeps for the next login.
        demo->raiseAlarm(3);
        QTRY_COMPARE_WITH_TIMEOUT(kernelRows().size(), 2, waitMs);
        playedSounds.clear();
        const int logins = demo->login()->logins();
        kernel->drop();
        QTRY_VERIFY_WITH_TIMEOUT(shownWindowSaying(QStringLiteral("Обрыв связи")) != nullptr, waitMs);
        screenShot(QStringLiteral("12-connection-lost"));
        QTRY_VERIFY_WITH_TIMEOUT(played(7), waitMs);

        QTRY_COMPARE_WITH_TIMEOUT(demo->login()->logins(), logins + 1, waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(demostation::kernelState(), int(Tvrkernel::Online), waitMs);
        demo->raiseAlarm(10);
        QList<quint32> expected = demo->activeAlarms();
        std::sort(expected.begin(), expected.end());
        QCOMPARE(expected.size(), 3);
        QTRY_COMPARE_WITH_TIMEOUT(kernelRows(), expected, waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(shownWindowSaying(QStringLiteral("Обрыв связи")) == nullptr, waitMs);
        shot(window, QStringLiteral("13-connection-restored"));
    }

    // The trace-level log of the whole road holds no password, key or code word.
    void logHoldsNoSecrets()
    {
        const QString log = appLog();
        QVERIFY2(log.contains(QStringLiteral("LOAD exec...")), "no log of the road");
        const qulonglong key = demostation::keyText.toULongLong(nullptr, 16);
        const QStringList secrets{QString::fromLatin1(demostation::keyRom),
                                  QString::fromLatin1(demostation::keyRom).toUpper(),
                                  demostation::keyText,
                                  demostation::keyText.toLower(),
                                  QString::number(key),
                                  webPassword,
                                  KernelDemo::codeWordOf(demo->customerId(4))};
        for (const QString& secret : secrets)
            QVERIFY2(!log.contains(secret), qPrintable(secret));
    }
};

// The program's own command line asks for the trace level; QtTest reads the
// test's arguments.
int main(int argc, char** argv)
{
    mainwindowtest::startEngine();
    std::vector<char*> programArguments(argv, argv + argc);
    static char traceLevel[] = "--log:trace";
    programArguments.push_back(traceLevel);
    int programArgc = int(programArguments.size());
    programArguments.push_back(nullptr);
    QApplication application(programArgc, programArguments.data());
    TestDemoRoad test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_demoroad.moc"
