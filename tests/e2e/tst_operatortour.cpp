// The operator's tour through the real program: the start-up sequence of
// opdesk in this process against the demo Kernel and a reaction web service,
// a laid key logs the operator in, and then every window and tab that the
// main window's menus, tool buttons, context menus and shortcuts reach is
// opened in the order an operator on duty goes through them. Each shows what
// the demo's data must put there (rows, counts, texts), is pictured once
// under OPDESK_ROOT/tour and closed; the tour ends through the menu's quit.

#include "shell/startup.h"
#include "tests/e2e/demostation.h"
#include "tests/shell/mainwindowmain.h"

#include "ui_mainwindow.h"

#include "admin/clientconnsform.h"
#include "admin/dicteditor.h"
#include "admin/options.h"
#include "admin/parameditor.h"
#include "admin/replinfoform.h"
#include "alarms/alarmreactsform.h"
#include "alarms/alarmsmodel.h"
#include "alarms/gzcontrolform.h"
#include "custinfo/eventsmodel.h"
#include "custinfo/findbycustnum.h"
#include "custinfo/findbyphone.h"
#include "custinfo/objhistoryform.h"
#include "custinfo/tzinfoform.h"
#include "devices/cmdprog.h"
#include "devices/chooseparams.h"
#include "devices/devsetup.h"
#include "devices/listchannels.h"
#include "director/director.h"
#include "kernel/tvrkernel.h"
#include "reports/complexsmsform.h"
#include "reports/complexwork.h"
#include "schemes/schemeframewidget.h"
#include "schemes/schemeviewer.h"
#include "schemes/video/videodisplaypool.h"
#include "schemes/video/videowork.h"
#include "tests/schemes/videotestkit.h"
#include "search/searchcust.h"
#include "shell/loginform.h"
#include "shell/mainwindow.h"
#include "techjo/techjoeditor.h"
#include "techjo/techmarkeditor.h"
#include "techjo/techreqeditor.h"
#include "techjo/techreqsmsform.h"
#include "tests/shell/windowanswerer.h"
#include "tests/sim/grdweb/grdwebsim.h"
#include "tests/sim/kernel/kernelanswers.h"
#include "tests/sim/kernel/kernelcards.h"
#include "tests/sim/kernel/kerneldemo.h"
#include "tests/sim/kernel/kernellogin.h"
#include "tests/sim/kernel/kernelsim.h"
#include "tests/sim/vidsrv/vidsrvrtsp.h"
#include "tests/sim/vidsrv/vidsrvsim.h"
#include "tests/testroot.h"
#include "uikit/dialogs/daterange.h"
#include "uikit/forms/imageform.h"
#include "uikit/forms/textform.h"
#include "uikit/widgets/qchoosedialog.h"
#include "uikit/widgets/qactionbutton.h"
#include "uikit/widgets/qimagearea.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QScopeGuard>
#include <QScrollBar>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickWidget>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>
#include <QTreeWidget>
#include <QScreen>
#include <QtTest>

#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>

using velmor::shell::Startup;

namespace {

using demostation::waitMs;
// The whole tour's bound, below the test's own.
constexpr int tourBoundMs = 1400 * 1000;
// The line the tour prints, with its session, as it triggers the menu's quit.
constexpr char quitMark[] = "tour: quit, session ";

int rowsOf(const QAbstractItemView* view)
{
    return view && view->model() ? view->model()->rowCount() : -1;
}

// Whether any cell of the model (its tree included) shows the text.
bool modelShows(const QAbstractItemModel* model, const QString& text, const QModelIndex& parent = QModelIndex())
{
    if (!model)
        return false;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        for (int column = 0; column < model->columnCount(parent); ++column) {
            const QModelIndex index = model->index(row, column, parent);
            if (index.data().toString().contains(text))
                return true;
        }
        const QModelIndex first = model->index(row, 0, parent);
        if (model->hasChildren(first) && modelShows(model, text, first))
            return true;
    }
    return false;
}

bool viewShows(const QAbstractItemView* view, const QString& text)
{
    return view && modelShows(view->model(), text);
}

// Whether the camera tile's video area, read back from the screen, shows the
// video server's whole test pattern scaled into it.
bool showsWholeTestPattern(QWidget* tile)
{
    auto* area = tile->findChild<QWidget*>(QStringLiteral("widget"));
    return area && videotestkit::showsWholePicture(QGuiApplication::primaryScreen()->grabWindow(area->winId()).toImage());
}

// Whether a visible label, line, button or text edit of the window shows the text.
bool windowSays(const QWidget* window, const QString& text)
{
    if (window->windowTitle().contains(text))
        return true;
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (label->isVisible() && label->text().contains(text))
            return true;
    }
    for (const QLineEdit* line : window->findChildren<QLineEdit*>()) {
        if (line->isVisible() && line->text().contains(text))
            return true;
    }
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->isVisible() && button->text().contains(text))
            return true;
    }
    for (const QPlainTextEdit* edit : window->findChildren<QPlainTextEdit*>()) {
        if (edit->isVisible() && edit->toPlainText().contains(text))
            return true;
    }
    for (const QTextEdit* edit : window->findChildren<QTextEdit*>()) {
        if (edit->isVisible() && edit->toPlainText().contains(text))
            return true;
    }
    return false;
}

// The largest row count of the window's visible item views.
int mostRows(const QWidget* window)
{
    int most = -1;
    for (const QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        if (view->isVisible())
            most = qMax(most, rowsOf(view));
    }
    return most;
}

// Whether the frame shows that plan, uncovered.
bool showsPlan(const SchemeFrameWidget* frame, int idscheme)
{
    return frame && frame->getIdscheme() == idscheme && !frame->coverLabel()->isVisible();
}

// The processes of the session, as "pid (name)"; its leader included while it runs.
QStringList sessionProcesses(qint64 session)
{
    QStringList found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        entry.toLongLong(&number);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!number || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // After the name's closing parenthesis: state, parent, group, session.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 3 && fields.at(3).toLongLong() == session && fields.at(0) != "Z")
            found << QStringLiteral("%1 %2").arg(entry, QString::fromUtf8(text.mid(text.indexOf('('), text.lastIndexOf(')') - text.indexOf('(') + 1)));
    }
    return found;
}

} // namespace

class TestOperatorTour : public QObject
{
    Q_OBJECT

    QString root = testroot::path();
    std::unique_ptr<KernelSim> kernel;
    KernelDemo* demo = nullptr;
    GrdwebSim web;
    VidsrvSim video;
    // The cameras' streams, which the video server's addresses name.
    VidsrvRtsp rtsp;
    std::unique_ptr<Startup> startup;
    MainWindow* window = nullptr;
    int pictures = 0;
    // The event the demo put into the card's history with the alarm the
    // tour goes on with.
    KernelAnswers::Event alarmEvent;
    QStringList visited;

    Ui_MainWindow* ui() const { return window->ui; }
    QTabWidget* tabs() const { return ui()->tabWidget; }

    // One picture of the window under tour/, numbered in the tour's order.
    bool shot(QWidget* widget, const QString& name)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        const QString file = root + QStringLiteral("/tour/%1-%2.png").arg(++pictures, 2, 10, QLatin1Char('0')).arg(name);
        visited << name;
        return widget->grab().save(file);
    }

    // Opens a window of type W through `open` (which may run the window's
    // own modal loop), waits until `ready` holds for it, pictures it, lets
    // `inside` act on it while it is shown and closes it (or lets `inside`
    // close it). A failure is returned as a text, empty on success.
    template <typename W>
    QString visit(const QString& name, const std::function<void()>& open, const std::function<bool(W*)>& ready,
                  const std::function<void(W*)>& inside = nullptr)
    {
        QList<QWidget*> shownBefore;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible())
                shownBefore << widget;
        }
        QString failure = QStringLiteral("%1: no window came up").arg(name);
        bool done = false;
        QPointer<W> found;
        QElapsedTimer since;
        QElapsedTimer opened;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&] {
            if (!found) {
                for (QWidget* widget : QApplication::topLevelWidgets()) {
                    auto* candidate = qobject_cast<W*>(widget);
                    if (candidate && candidate->isVisible() && !shownBefore.contains(widget)) {
                        found = candidate;
                        since.start();
                        break;
                    }
                }
                if (!found && opened.elapsed() > waitMs) {
                    // Some other modal window came up and holds the opener:
                    // closed, so that the tour goes on.
                    QWidget* modal = QApplication::activeModalWidget();
                    failure = QStringLiteral("%1: no window came up%2")
                                  .arg(name, modal ? QStringLiteral(" (%1 instead)").arg(QLatin1String(modal->metaObject()->className())) : QString());
                    poll.stop();
                    if (modal && !shownBefore.contains(modal))
                        modal->close();
                    done = true;
                    return;
                }
                if (!found) {
                    // A refusal in place of the window: its text is the failure.
                    for (QWidget* widget : QApplication::topLevelWidgets()) {
                        auto* box = qobject_cast<QMessageBox*>(widget);
                        if (box && box->isVisible() && !shownBefore.contains(widget) && !qobject_cast<W*>(widget)) {
                            failure = QStringLiteral("%1: %2").arg(name, box->text());
                            poll.stop();
                            box->reject();
                            done = true;
                            return;
                        }
                    }
                    return;
                }
            }
            if (!ready(found.data())) {
                if (since.elapsed() < waitMs)
                    return;
                failure = QStringLiteral("%1: not filled in time").arg(name);
            } else if (!shot(found, name)) {
                failure = QStringLiteral("%1: no picture").arg(name);
            } else {
                failure.clear();
            }
            poll.stop();
            if (inside && failure.isEmpty())
                inside(found.data());
            if (found && found->isVisible())
                found->close();
            done = true;
        });
        opened.start();
        poll.start();
        if (open)
            open();
        (void)QTest::qWaitFor([&] { return done; }, waitMs + 10000);
        poll.stop();
        if (!done && !failure.isEmpty()) {
            if (found)
                found->close();
        }
        QCoreApplication::processEvents();
        return failure;
    }

    // A printout in the report engine's preview, which `open` brings up.
    QString preview(const QString& name, const std::function<void()>& open)
    {
        return visit<QPrintPreviewDialog>(name, open, [](QPrintPreviewDialog*) { return true; });
    }

    void showPage(QWidget* page) { window->showTab(page); }

    int potTab(int idpot) const { return demostation::potTab(ui()->tabBar_Alarmpots, idpot); }

    // A text of the card information panel's card page, or "<none>".
    QString cardText(const char* name) const { return demostation::cardText(window, name); }

    int current() const
    {
        int idtvrkernel = 0, idcust = -1, idobj = -1;
        Director::getInstance()->getCurrent(idtvrkernel, idcust, idobj);
        return idcust;
    }

    int objectId(const QString& label) const
    {
        for (const KernelData::Object& object : demo->data().objects) {
            if (object.label == label)
                return object.id;
        }
        return -1;
    }

    // Whether the history lists the tour's alarm by its own row: its card,
    // device and text, and its time to the second (the Kernel's records drop
    // the fraction), as the demo sent them.
    bool alarmRowShown() const
    {
        const QAbstractItemModel* model = ui()->tableView_History->model();
        const QTime sent = alarmEvent.time.time();
        const QTime second(sent.hour(), sent.minute(), sent.second());
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex first = model->index(row, 0);
            const QDateTime time = first.data(EventsModel::TimeRole).toDateTime();
            if (first.data(EventsModel::CustnumRole).toInt() == alarmEvent.custnum
                && model->index(row, 2).data().toString() == alarmEvent.source
                && model->index(row, 4).data().toString() == alarmEvent.text && time.date() == alarmEvent.time.date()
                && time.time() == second)
                return true;
        }
        return false;
    }

    // The events the demo holds for the card within the period.
    int eventsWithin(const QDateTimePeriod& period) const
    {
        int count = 0;
        for (const KernelAnswers::Event& event : demo->answers()->addedEvents())
            count += event.idcust == alarmEvent.idcust && event.time >= period.start && event.time <= period.end ? 1 : 0;
        return count;
    }

    // The history's archive for the period the program asked, chosen when
    // the period was `before` and the Kernel had answered `answered` times:
    // its total above the rows at least the demo's events of the card in the
    // period, and the tour's alarm listed by its own row exactly when the demo
    // put it inside. The period is read from the program, so that a day,
    // week, month or year turning while the tour runs moves the expectation
    // with it. The same period chosen again (the month and the year in the
    // first days of January, in one second) asks the Kernel nothing new.
    void archiveHolds(int answered, const QDateTimePeriod& before, const QString& name)
    {
        const QDateTimePeriod period = window->historyPeriod;
        QVERIFY2(period.isValid(), qPrintable(name));
        const bool alarmIn = alarmEvent.time >= period.start && alarmEvent.time <= period.end;
        const int least = eventsWithin(period);
        const auto holds = [&] {
            const QString total = ui()->label_HistoryTotal->text();
            const QString prefix = QStringLiteral("(Всего: ");
            bool number = false;
            const int events = total.mid(prefix.size()).chopped(1).toInt(&number);
            return ui()->label_HistoryTotal->isVisible() && total.startsWith(prefix) && total.endsWith(QLatin1Char(')'))
                   && number && events >= least && alarmRowShown() == alarmIn;
        };
        if (!(period == before))
            QTRY_VERIFY2_WITH_TIMEOUT(demo->answers()->answered() > answered, qPrintable(name), waitMs);
        QTRY_VERIFY2_WITH_TIMEOUT(holds(), qPrintable(QStringLiteral("%1 %2: %3 events, the alarm %4")
                                                         .arg(name, historyState())
                                                         .arg(least)
                                                         .arg(alarmIn ? QStringLiteral("in") : QStringLiteral("out"))),
                                  waitMs);
        QVERIFY(shot(window, name));
    }

    // What the history shows, for a failure's message.
    QString historyState() const
    {
        return QStringLiteral("\"%1\" \"%2\", %3 rows").arg(ui()->label_HistoryRequest->text(), ui()->label_HistoryTotal->text()).arg(rowsOf(ui()->tableView_History));
    }


    // The card of the alarm in category 2, current again.
    void alarmCard()
    {
        const int idcust = demo->customerId(4);
        // "none" when it is current already.
        const Director::CurrentResult result = Director::getInstance()->setCurrent(1, idcust, demo->deviceOf(idcust));
        QVERIFY(result == Director::CurrentResult::success || result == Director::CurrentResult::none);
        QTRY_COMPARE_WITH_TIMEOUT(current(), idcust, waitMs);
    }

    // How many commands of the device's menu are enabled.
    int enabledCommands() const
    {
        int enabled = 0;
        for (const QAction* action : window->menuObjcmds.actions())
            enabled += !action->isSeparator() && action->isEnabled() ? 1 : 0;
        return enabled;
    }

    // Pops up the view's context menu at its current row and triggers the
    // entry with the text; with `trigger` false, only finds it enabled.
    bool contextEntry(QAbstractItemView* view, const QString& text, bool trigger = true)
    {
        const QRect cell = view->visualRect(view->currentIndex());
        QMenu* menu = nullptr;
        const auto before = QApplication::topLevelWidgets();
        emit view->customContextMenuRequested(cell.center());
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMenu*>(widget) && widget->isVisible() && !before.contains(widget))
                menu = static_cast<QMenu*>(widget);
        }
        if (!menu)
            return false;
        QAction* wanted = nullptr;
        const std::function<void(QMenu*)> find = [&](QMenu* in) {
            for (QAction* action : in->actions()) {
                if (action->menu())
                    find(action->menu());
                else if (action->text() == text && action->isEnabled())
                    wanted = action;
            }
        };
        find(menu);
        menu->close();
        if (!wanted)
            return false;
        if (trigger)
            wanted->trigger();
        return true;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(demostation::prepareRoot(root, {QStringLiteral("/tour"), QStringLiteral("/firebird")}));

        KernelDemo::Options options;
        options.objects = 60;
        options.customers = 30;
        options.ranges = 3;
        options.alarmMs = 0; // the tour raises its alarms itself
        options.tapeMs = 1000;
        // Card searches run on the demo's own database, as in the demo.
        options.searchDb = root + QStringLiteral("/kernelsearch.fdb");
        // A video server with two cameras, as a station has.
        QVERIFY(video.start());
        video.setAccount(QStringLiteral("viewer"), QStringLiteral("Video-Tour-3Zp8"));
        options.video.apiPort = video.port();
        rtsp.setAccount(QStringLiteral("viewer"), QStringLiteral("Video-Tour-3Zp8"));
        QVERIFY(rtsp.start());
        options.video.rtspPort = rtsp.port();
        options.video.user = QStringLiteral("viewer");
        options.video.password = QStringLiteral("Video-Tour-3Zp8");
        options.video.cameras = 2;
        options.video.ipGroup = true;
        QVERIFY(demostation::startKernel(kernel, demo, options, QStringLiteral("Tour-Pass-4Rt7")));
        QVERIFY(web.start());
        web.setAccount(QStringLiteral("dispatcher"), QStringLiteral("Web-Tour-9Lk2"));
        QVERIFY(demostation::writeConfiguration(root, kernel->port(), web.port(), QStringLiteral("Web-Tour-9Lk2")));
    }

    void cleanupTestCase()
    {
        QFile::remove(demostation::controlFile(root));
        web.stop();
        video.stop();
        rtsp.stop();
        std::printf("tour: %d pictures: %s\n", pictures, qPrintable(visited.join(QStringLiteral(", "))));
        std::fflush(stdout);
    }

    // The real start-up to the login dialog; the laid key logs in.
    void login()
    {
        startup = demostation::failingStartup();
        QCOMPARE(startup->run(*qApp), 0);
        demostation::logWithoutPeers();
        window = startup->mainWindow();
        QVERIFY(window && window->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(demostation::shownLoginForm() != nullptr, waitMs);
        QWidget* dialog = demostation::shownLoginForm();
        QTRY_VERIFY_WITH_TIMEOUT(dialog->findChild<QWidget*>(QStringLiteral("label_Key"))->isVisible(), waitMs);
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QVERIFY(shot(dialog, QStringLiteral("login")));

        QVERIFY(demostation::layKey(root));
        QTRY_COMPARE_WITH_TIMEOUT(potTab(2) >= 0, true, waitMs);
        QCOMPARE(tabs()->count(), 10);
    }

    // One alarm in each of the demo's categories: each category's tab counts
    // its alarm and lists its card.
    void alarmCategories()
    {
        showPage(ui()->tabAlarms);
        QList<int> pots = KernelDemo::alarmPots;
        // Category 2 last: its card is the one the tour goes on with.
        pots.removeOne(2);
        pots.append(2);
        for (int n = 0; n < pots.size(); ++n) {
            const int idpot = pots.at(n);
            const int idcust = demo->customerId(idpot == 2 ? 4 : 10 + n);
            QVERIFY(demo->raiseAlarm(idpot, idcust) != 0);
            if (idpot == 2) {
                // The demo puts the alarm into the card's history as its last event.
                alarmEvent = demo->answers()->addedEvents().constLast();
                QCOMPARE(alarmEvent.idcust, idcust);
            }
            QTRY_VERIFY2_WITH_TIMEOUT(potTab(idpot) >= 0, qPrintable(QString::number(idpot)), waitMs);
            ui()->tabBar_Alarmpots->setCurrentIndex(potTab(idpot));
            QTRY_VERIFY_WITH_TIMEOUT(ui()->tabBar_Alarmpots->tabText(potTab(idpot)).endsWith(QStringLiteral("(1)")),
                                     waitMs);
            QTRY_COMPARE_WITH_TIMEOUT(rowsOf(ui()->tableView_Alarmpot), 1, waitMs);
            const QString number = QStringLiteral("%1").arg(demo->custnumOf(idcust), 4, 10, QLatin1Char('0'));
            QVERIFY2(viewShows(ui()->tableView_Alarmpot, number)
                         || viewShows(ui()->tableView_Alarmpot, QString::number(demo->custnumOf(idcust))),
                     qPrintable(number));
            QVERIFY(shot(window, QStringLiteral("alarms-category-%1").arg(idpot)));
        }
    }

    // The alarm's row pressed: the card panels fill, the tape runs, the
    // history shows the card's days for each period of its menu.
    void cardTapeHistory()
    {
        auto* grid = ui()->tableView_Alarmpot;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 1)).center());
        const int idcust = demo->customerId(4);
        QTRY_COMPARE_WITH_TIMEOUT(current(), idcust, waitMs);
        // The card panel: the card's number, address and state.
        const QString number = QStringLiteral("%1").arg(demo->custnumOf(idcust), 4, 10, QLatin1Char('0'));
        QTRY_COMPARE_WITH_TIMEOUT(cardText("lbCardNum"), number, waitMs);
        QCOMPARE(cardText("lbAddress"), QStringLiteral("ул. Садовая, %1").arg(demo->custnumOf(idcust)));
        QVERIFY(!cardText("lbCardStatus").isEmpty());
        QVERIFY(shot(window, QStringLiteral("card-panels")));

        showPage(ui()->tabEvtape);
        QTRY_VERIFY_WITH_TIMEOUT(viewShows(ui()->tableView_Evtape, KernelDemo::tapeInfo), waitMs);
        QVERIFY(shot(window, QStringLiteral("tape")));

        // The operative history: the card's latest events, the alarm among them.
        showPage(ui()->tabHistory);
        QTRY_VERIFY_WITH_TIMEOUT(viewShows(ui()->tableView_History, QStringLiteral("охран")), waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(alarmRowShown(), waitMs);
        QVERIFY(shot(window, QStringLiteral("history")));
        // Each period from its start up to now, as the program takes it when
        // the action is triggered.
        for (QAction* period : {ui()->action_History_ForWeek, ui()->action_History_ForMonth, ui()->action_History_ForYear}) {
            QVERIFY2(period->isEnabled(), qPrintable(period->text()));
            const int answered = demo->answers()->answered();
            const QDateTimePeriod before = window->historyPeriod;
            period->trigger();
            archiveHolds(answered, before, QStringLiteral("history-%1").arg(period->objectName().section(QLatin1Char('_'), -1)));
        }
        // The date and the period are asked in dialogs: the alarm's day, and
        // the day before it with the alarm's day.
        const QDate alarmDay = alarmEvent.time.date();
        int answered = demo->answers()->answered();
        QDateTimePeriod before = window->historyPeriod;
        QString failure = visit<QDialog>(
            QStringLiteral("history-date-dialog"), [this] { ui()->action_History_DateSelect->trigger(); },
            [](QDialog*) { return true; },
            [alarmDay](QDialog* dialog) {
                if (auto* calendar = dialog->findChild<QCalendarWidget*>())
                    calendar->setSelectedDate(alarmDay);
                dialog->accept();
            });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(window->historyPeriod.start.date(), alarmDay);
        archiveHolds(answered, before, QStringLiteral("history-date"));
        answered = demo->answers()->answered();
        before = window->historyPeriod;
        failure = visit<DateRange>(
            QStringLiteral("history-period-dialog"), [this] { ui()->action_History_Period->trigger(); },
            [](DateRange*) { return true; },
            [alarmDay](DateRange* dialog) {
                QDateTimePeriod twoDays(alarmDay.addDays(-1), QTime());
                twoDays.end = QDateTimePeriod(alarmDay, QTime()).end;
                QVERIFY(dialog->set(twoDays));
                dialog->accept();
            });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(window->historyPeriod.start.date(), alarmDay.addDays(-1));
        archiveHolds(answered, before, QStringLiteral("history-period"));
    }

    // The actions tab: each button of the alarm's actions shows its list,
    // the groups of the base in the groups' grid, the operator's answers of
    // each dictionary in the list; then the two reaction windows list the
    // alarm's reacting group and organisation.
    void actionsAndReactions()
    {
        showPage(ui()->tabActions);
        const struct
        {
            QAction* action;
            QAbstractItemView* view;
            const char* shows;
        } buttons[] = {
            {ui()->action_Current_CallGZ, ui()->tableGrid_ActionsContentGZ, "ГЗ-1 Альфа"},
            {ui()->action_Current_ArriveGZ, ui()->tableGrid_ActionsContentGZ, "ГЗ-2 Бета"},
            {ui()->action_Current_InspectResult, ui()->listView_ActionsContentDinodes, "Ложная тревога"},
            {ui()->action_Current_AlarmReason, ui()->listView_ActionsContentDinodes, "Ошибка персонала"},
            {ui()->action_Current_GuardDecision, ui()->listView_ActionsContentDinodes, "Взять под охрану"},
            {ui()->action_Current_Autopsy, ui()->listView_ActionsContentDinodes, "Окно"},
        };
        for (const auto& button : buttons) {
            QActionButton* pressed = nullptr;
            for (QActionButton* candidate : ui()->frame_ActionsContainer->findChildren<QActionButton*>()) {
                if (candidate->action() == button.action)
                    pressed = candidate;
            }
            QVERIFY2(pressed, qPrintable(button.action->objectName()));
            QTRY_VERIFY2_WITH_TIMEOUT(pressed->isEnabled(), qPrintable(button.action->objectName()), waitMs);
            pressed->click();
            QTRY_VERIFY2_WITH_TIMEOUT(button.view->isVisible() && viewShows(button.view, QString::fromUtf8(button.shows)),
                                      button.shows, waitMs);
            QVERIFY(shot(window, QStringLiteral("actions-%1").arg(button.action->objectName().mid(15))));
        }

        QString failure = visit<GzControlForm>(
            QStringLiteral("gzcontrol"), [this] { ui()->action_WndGzcontrol->trigger(); },
            [](GzControlForm* form) { return mostRows(form) >= 1; });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        failure = visit<AlarmreactsForm>(
            QStringLiteral("alarmreacts"), [this] { ui()->action_WndAlarmreacts->trigger(); },
            [](AlarmreactsForm* form) { return mostRows(form) >= 1; });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // The ranges tab with the equipment complex's range, its devices, and a
    // device's information from its menu there; the access points; the
    // console equipment with a command's progress and the unit's history with
    // its printout.
    void rangesAccessEquipment()
    {
        showPage(ui()->tabCustdiaps);
        QVERIFY(demostation::chooseEquipmentRange(window, demo));
        QTRY_VERIFY_WITH_TIMEOUT(viewShows(ui()->treeView_Custdiapobjs, QStringLiteral("ППК 1")), waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(cardText("lbCardNum"), QStringLiteral("%1").arg(demo->custnumOf(1), 4, 10, QLatin1Char('0')), waitMs);
        QVERIFY(shot(window, QStringLiteral("ranges")));
        // A module's cell, its name shortened on its last line where the column is narrow.
        auto* cells = ui()->treeView_Custdiapobjs;
        const QModelIndexList module = cells->model()->match(cells->model()->index(0, 0), Qt::DisplayRole,
                                                             QStringLiteral("Модуль"), 1,
                                                             Qt::MatchContains | Qt::MatchRecursive);
        QCOMPARE(module.size(), 1);
        cells->scrollTo(module.first(), QAbstractItemView::PositionAtCenter);
        QVERIFY(shot(window, QStringLiteral("ranges-module")));

        // Device information from the device's menu in the range grid, where
        // the operator reaches it. Once it is closed, the grid keeps the
        // range's devices, the card panel its card, and the device's menu its
        // commands, for the windows after it.
        auto* grid = ui()->treeView_Custdiapobjs;
        QTRY_VERIFY_WITH_TIMEOUT(grid->currentIndex().isValid(), waitMs);
        const QString devices = window->statusLabel_DiapObjs->text();
        const int commands = enabledCommands();
        QVERIFY(commands > 1);
        QString failure = visit<TextForm>(
            QStringLiteral("device-information"),
            [&] { QVERIFY(contextEntry(grid, QStringLiteral("Информация о приборе"))); },
            [](TextForm* form) {
                return windowSays(form, QStringLiteral("Наименование: ППК 1")) && windowSays(form, QStringLiteral("IMEI"))
                       && !windowSays(form, QStringLiteral("Загрузка..."));
            });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // The operator's right button on the device again: the press chooses it.
        const QPoint cell = grid->visualRect(grid->currentIndex()).center();
        QTest::mousePress(grid->viewport(), Qt::RightButton, {}, cell);
        QTest::mouseRelease(grid->viewport(), Qt::RightButton, {}, cell);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(window->statusLabel_DiapObjs->text(), devices);
        QVERIFY(viewShows(grid, QStringLiteral("ППК 1")));
        QVERIFY(grid->currentIndex().isValid());
        QCOMPARE(current(), 1);
        QCOMPARE(cardText("lbCardNum"), QStringLiteral("%1").arg(demo->custnumOf(1), 4, 10, QLatin1Char('0')));
        QVERIFY(contextEntry(grid, QStringLiteral("Информация о приборе"), false));
        QCOMPARE(enabledCommands(), commands);

        showPage(ui()->tabSKD);
        QTRY_VERIFY_WITH_TIMEOUT(viewShows(ui()->treeView_Skdobjs, QStringLiteral("Считыватель двери")), waitMs);
        QVERIFY(shot(window, QStringLiteral("access-points")));

        ui()->action_WndCommunits->trigger();
        QCOMPARE(tabs()->currentWidget(), ui()->tabCustdiaps);
        auto* units = ui()->treeView_Communitlist;
        QTRY_VERIFY_WITH_TIMEOUT(viewShows(units, QStringLiteral("Направления")), waitMs);
        QVERIFY(shot(window, QStringLiteral("console-equipment")));

        const QModelIndexList unit = units->model()->match(units->model()->index(0, 0), Qt::DisplayRole,
                                                           QStringLiteral("Направления"), 1,
                                                           Qt::MatchContains | Qt::MatchRecursive);
        QCOMPARE(unit.size(), 1);
        units->setCurrentIndex(unit.first());
        units->selectionModel()->select(unit.first(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        failure = visit<CmdProg>(
            QStringLiteral("command-progress"),
            [&] { QVERIFY(contextEntry(units, QStringLiteral("Запросить версию"))); },
            [](CmdProg* progress) { return windowSays(progress, QStringLiteral("Выполнено")); });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        failure = visit<ObjHistoryForm>(
            QStringLiteral("object-history"),
            [&] { QVERIFY(contextEntry(units, QStringLiteral("Показать историю"))); },
            [](ObjHistoryForm* form) { return mostRows(form) >= 0 && windowSays(form, QStringLiteral("Направления")); },
            [this](ObjHistoryForm* form) {
                auto* print = form->findChild<QAction*>(QStringLiteral("action_Print"));
                QTRY_VERIFY_WITH_TIMEOUT(print->isEnabled(), waitMs);
                const QString printout = preview(QStringLiteral("object-history-printout"), [print] { print->trigger(); });
                QVERIFY2(printout.isEmpty(), qPrintable(printout));
            });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // Texts the windows' own layouts cut: the ranges tab's grids fill their
    // views whatever their texts, with no sideways scrolling; a range-grid
    // cell too narrow for its name keeps its row's height, the name whole in
    // its hint; the card's phones field shows the first phone and " ..." at
    // its own width, every phone in its hint.
    void layoutsCutTexts()
    {
        showPage(ui()->tabCustdiaps);
        QVERIFY(demostation::chooseEquipmentRange(window, demo));
        auto* cells = ui()->treeView_Custdiapobjs;
        QTRY_VERIFY_WITH_TIMEOUT(viewShows(cells, QStringLiteral("ППК 1")), waitMs);
        for (QTreeView* view : {ui()->treeView_Custdiaplist, ui()->treeView_Communitlist, cells}) {
            QHeaderView* header = view->header();
            QTRY_COMPARE_WITH_TIMEOUT(header->length(), header->width(), waitMs);
            QCOMPARE(view->horizontalScrollBar()->maximum(), 0);
        }
        const auto find = [cells](const QString& text) {
            const QModelIndexList found = cells->model()->match(cells->model()->index(0, 0), Qt::DisplayRole, text, 1,
                                                                Qt::MatchContains | Qt::MatchRecursive);
            return found.value(0);
        };
        const QModelIndex module = find(QStringLiteral("Модуль модуля"));
        const QModelIndex panel = find(QStringLiteral("ППК 1"));
        QVERIFY(module.isValid() && panel.isValid());
        cells->scrollTo(module, QAbstractItemView::PositionAtCenter);
        QCOMPARE(cells->sizeHintForIndex(module).height(), cells->sizeHintForIndex(panel).height());
        QVERIFY(module.data(Qt::ToolTipRole).toString().contains(QStringLiteral("Модуль модуля")));

        QTRY_COMPARE_WITH_TIMEOUT(cardText("lbPhone"), kernelcards::cardPhone + QStringLiteral(" ..."), waitMs);
        auto* panelView = window->findChild<QQuickWidget*>(QStringLiteral("quick_Deskinfo"));
        QObject* phones = panelView->rootObject()->findChild<QObject*>(QStringLiteral("custinfo"))->findChild<QObject*>(
            QStringLiteral("lbPhone"));
        QCOMPARE(phones->property("width").toInt(), 150);
        const QString content = phones->property("content").toString();
        QCOMPARE(content.split(QLatin1Char('\n')),
                 QStringList({kernelcards::cardPhone, QStringLiteral("123 (дом)"), QStringLiteral("456")}));
        QVERIFY(shot(window, QStringLiteral("layouts-cut-texts")));

        // The access points' command buttons shown, each as wide as it asks.
        showPage(ui()->tabSKD);
        ui()->scrollArea->ensureWidgetVisible(ui()->button_SkdRestore);
        QVERIFY(shot(window, QStringLiteral("access-point-buttons")));
        QStringList cut;
        for (QAbstractButton* button : ui()->scrollAreaWidgetContents->findChildren<QAbstractButton*>()) {
            if (button->isVisible() && !button->text().isEmpty() && button->width() < button->sizeHint().width())
                cut << QStringLiteral("%1 (%2 of %3)").arg(button->text()).arg(button->width()).arg(button->sizeHint().width());
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
    }

    // The alarm's card: its device's channel list.
    void channelList()
    {
        alarmCard();
        const QString failure = visit<ListChannels>(
            QStringLiteral("channel-list"), [this] { ui()->action_Current_ListChannels->trigger(); },
            [](ListChannels* form) { return mostRows(form) == 3 && viewShows(form->findChild<QAbstractItemView*>(), QStringLiteral("SIM2")); });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // The set-up window of each kind of device the demo holds on its first
    // card: the device tree, the command list, the firmware and
    // configuration tabs; the GSM device's text commands with their table.
    void deviceSetup_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("inTree");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("commands");
        QTest::addColumn<QStringList>("tabs");
        // The firmware and configuration tabs each kind offers.
        const QStringList both{QStringLiteral("tabFwupd"), QStringLiteral("tabConfupd")};
        QTest::newRow("ukt") << "УКТ-03 склад" << "Модуль входов" << "Перезагрузить прибор" << 9 << both;
        QTest::newRow("gsm") << "GSM киоск" << "GSM киоск" << "Записать телефоны" << 11 << QStringList{"tabFwupd"};
        QTest::newRow("vsn") << "ВСН офис" << "ВСН офис" << "Прочитать журнал событий" << 9 << both;
        QTest::newRow("other") << "Прибор прочий" << "Прибор прочий" << "Перезагрузить прибор" << 9 << QStringList();
    }

    void deviceSetup()
    {
        QFETCH(QString, device);
        QFETCH(QString, inTree);
        QFETCH(QString, command);
        QFETCH(int, commands);
        QFETCH(QStringList, tabs);
        const int id = objectId(device);
        QVERIFY(id > 0);
        const QString name = QStringLiteral("device-setup-%1").arg(QString::fromLatin1(QTest::currentDataTag()));
        const QString failure = visit<DevSetup>(
            name, [&] { window->showDevSetup(1, id); },
            [&](DevSetup* form) {
                auto* list = form->findChild<QComboBox*>(QStringLiteral("comboBox_commandsList"));
                return windowSays(form, inTree) && list->isEnabled() && list->findText(command) >= 0;
            },
            [&](DevSetup* form) {
                auto* list = form->findChild<QComboBox*>(QStringLiteral("comboBox_commandsList"));
                QVERIFY2(list->count() >= commands, qPrintable(QString::number(list->count())));
                auto* pages = form->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
                for (int i = 1; i < pages->count(); ++i) {
                    const bool offered = tabs.contains(pages->widget(i)->objectName());
                    QVERIFY2(pages->isTabEnabled(i) == offered, qPrintable(pages->tabText(i)));
                    if (!offered)
                        continue;
                    pages->setCurrentIndex(i);
                    QTRY_VERIFY_WITH_TIMEOUT(pages->currentWidget()->isVisible(), waitMs);
                    QVERIFY(shot(form, QStringLiteral("%1-%2").arg(name, pages->currentWidget()->objectName())));
                    // Each button of the page is wide enough for its whole text.
                    for (const QPushButton* button : pages->currentWidget()->findChildren<QPushButton*>()) {
                        QVERIFY2(!button->isVisible() || button->width() >= button->sizeHint().width(),
                                 qPrintable(QStringLiteral("%1: %2 < %3")
                                                .arg(button->text())
                                                .arg(button->width())
                                                .arg(button->sizeHint().width())));
                    }
                }
                if (tabs.contains(QStringLiteral("tabConfupd")))
                    QVERIFY(form->findChild<QPushButton*>(QStringLiteral("button_confGet"))->isEnabled());
                pages->setCurrentIndex(0);
                if (command != QStringLiteral("Записать телефоны"))
                    return;
                // A text command that writes the terminals' telephones: its table.
                list->setCurrentIndex(list->findText(command));
                const QString table = visit<ChooseParams>(
                    QStringLiteral("text-command-table"),
                    [form] { form->findChild<QPushButton*>(QStringLiteral("button_commandsExec"))->click(); },
                    [](ChooseParams*) { return true; },
                    [](ChooseParams* chooser) { chooser->reject(); });
                QVERIFY2(table.isEmpty(), qPrintable(table));
            });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // The plans tab with the card's plan, place and interactive plan, each
    // picture's own window, and the plan viewer with the Kernel's plans, the
    // card's chosen.
    void plans()
    {
        alarmCard();
        const int idcust = demo->customerId(4);
        showPage(ui()->tabScheme);
        QTRY_VERIFY_WITH_TIMEOUT(ui()->imageArea_SchemePlan->isLoaded() && ui()->imageArea_SchemePlace->isLoaded(),
                                 waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(showsPlan(ui()->widget_SchemeFrame, idcust), waitMs);
        QVERIFY(shot(window, QStringLiteral("plans-tab")));
        QString failure = visit<ImageForm>(
            QStringLiteral("plan-picture"), [this] { emit ui()->imageArea_SchemePlan->doubleClick(); },
            [](ImageForm* form) { return windowSays(form, QStringLiteral("План объекта")); });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        failure = visit<ImageForm>(
            QStringLiteral("place-picture"), [this] { emit ui()->imageArea_SchemePlace->doubleClick(); },
            [](ImageForm* form) { return windowSays(form, QStringLiteral("План расположения")); });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const QString name = QStringLiteral("План объекта %1").arg(demo->custnumOf(idcust), 4, 10, QLatin1Char('0'));
        failure = visit<Schemeviewer>(
            QStringLiteral("plan-viewer"), [this] { ui()->action_WndSchemeViewer->trigger(); },
            [&](Schemeviewer* viewer) {
                auto* list = viewer->findChild<QTableView*>(QStringLiteral("tableView_Schemes"));
                return rowsOf(list) == 10 && viewShows(list, name);
            });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // The tab's plan, double-clicked, opens the viewer on it.
        failure = visit<Schemeviewer>(
            QStringLiteral("plan-viewer-card"), [this] { emit ui()->widget_SchemeFrame->doubleClick(); },
            [idcust](Schemeviewer* viewer) {
                return showsPlan(viewer->findChild<SchemeFrameWidget*>(QStringLiteral("widget_SchemeFrame")), idcust);
            });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // The three finders: by number (selects the card), by phone (fills the
    // search tab with the cards of the phone), in the alarms (the alarm's
    // category shown, its card current).
    void finders()
    {
        const auto typed = [](QDialog* dialog, const QString& text) {
            dialog->findChild<QComboBox*>(QStringLiteral("comboBox_inpfield"))->setEditText(text);
            dialog->accept();
        };
        const int idcust = demo->customerId(7);
        QString failure = visit<FindByCustnum>(
            QStringLiteral("find-by-number"), [this] { ui()->action_FindCustByNum->trigger(); },
            [](FindByCustnum*) { return true; },
            [&](FindByCustnum* dialog) { typed(dialog, QString::number(demo->custnumOf(idcust))); });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QTRY_COMPARE_WITH_TIMEOUT(current(), idcust, waitMs);

        failure = visit<FindByPhone>(
            QStringLiteral("find-by-phone"), [this] { ui()->action_FindCustByPhone->trigger(); },
            [](FindByPhone*) { return true; },
            [&](FindByPhone* dialog) { typed(dialog, kernelcards::cardPhone); });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(tabs()->currentWidget(), ui()->tabSearch);
        QTRY_COMPARE_WITH_TIMEOUT(rowsOf(ui()->tableView_Search), demo->data().customers.size(), waitMs);
        QVERIFY(shot(window, QStringLiteral("find-by-phone-found")));

        const int alarmCust = demo->customerId(4);
        failure = visit<FindByCustnum>(
            QStringLiteral("find-in-alarms"), [this] { ui()->action_FindCustInAlarms->trigger(); },
            [](FindByCustnum*) { return true; },
            [&](FindByCustnum* dialog) { typed(dialog, QString::number(demo->custnumOf(alarmCust))); });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QTRY_COMPARE_WITH_TIMEOUT(current(), alarmCust, waitMs);
        QCOMPARE(tabs()->currentWidget(), ui()->tabAlarms);
        QCOMPARE(ui()->tabBar_Alarmpots->currentIndex(), potTab(2));
    }

    // The schedule viewer of the current card.
    void schedules()
    {
        alarmCard();
        QString failure = visit<TzInfoForm>(
            QStringLiteral("schedule-viewer"), [this] { window->showTzInfo(TzType::Regime); },
            [](TzInfoForm* form) { return windowSays(form, QStringLiteral("П.Н.")); });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // The search dialog finds the demo's cards by name; the search tab lists them.
    void search()
    {
        QString failure = visit<SearchCust>(
            QStringLiteral("search-dialog"), [this] { ui()->action_SearchCust->trigger(); },
            [](SearchCust*) { return true; },
            [](SearchCust* dialog) {
                dialog->findChild<QLineEdit*>(QStringLiteral("edit_Quick_CustName"))->setText(QStringLiteral("Объект"));
                dialog->accept();
            });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(tabs()->currentWidget(), ui()->tabSearch);
        QTRY_COMPARE_WITH_TIMEOUT(rowsOf(ui()->tableView_Search), demo->data().customers.size(), waitMs);
        QVERIFY(shot(window, QStringLiteral("search-tab")));
    }

    // Phones typed as the cards show them find their cards: "555-01", the
    // phone of every demo card, and the key holder's "+7 900 000-0007" of the
    // seventh card only.
    void searchByPhone_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("found");
        QList<int> all;
        for (const KernelData::Customer& customer : demo->data().customers)
            all << customer.id;
        QTest::newRow("card phone") << "edit_Quick_CustPhone" << kernelcards::cardPhone << all;
        const int seventh = demo->customerId(6);
        QTest::newRow("key holder's phone")
            << "edit_Quick_XoPhone"
            << QStringLiteral("+7 900 000-%1").arg(demo->custnumOf(seventh), 4, 10, QLatin1Char('0'))
            << QList<int>{seventh};
    }

    void searchByPhone()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QList<int>, found);
        QString failure = visit<SearchCust>(
            QStringLiteral("search-by-phone"), [this] { ui()->action_SearchCust->trigger(); },
            [](SearchCust*) { return true; },
            [&](SearchCust* dialog) {
                // The dialog keeps the last search's fields: the phone alone.
                dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))
                    ->button(QDialogButtonBox::Reset)
                    ->click();
                dialog->findChild<QLineEdit*>(field)->setText(typed);
                dialog->accept();
            });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(tabs()->currentWidget(), ui()->tabSearch);
        QTRY_COMPARE_WITH_TIMEOUT(rowsOf(ui()->tableView_Search), found.size(), waitMs);
        const QAbstractItemModel* model = ui()->tableView_Search->model();
        QList<int> shown;
        for (int row = 0; row < model->rowCount(); ++row)
            shown << model->index(row, 0).data(Qt::UserRole + 1).toInt();
        std::sort(shown.begin(), shown.end());
        QCOMPARE(shown, found);
    }

    // Every list report of the reports menu fills its window from the demo's base.
    void listReports_data()
    {
        QTest::addColumn<QString>("action");
        for (const char* name : {"action_Report_DisarmedTz", "action_Report_ArmedNoTz", "action_Report_ListTS",
                                 "action_Report_ListArmedTS", "action_Report_ListDisarmedTS",
                                 "action_Report_ListUntestedTS", "action_Report_Longarm", "action_Report_TestMode"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void listReports()
    {
        QFETCH(QString, action);
        auto* trigger = window->findChild<QAction*>(action);
        QVERIFY(trigger && trigger->isEnabled());
        Answerer<QDialog> params([](QDialog* dialog) {
            if (!qobject_cast<ComplexWork*>(dialog))
                dialog->accept();
        }, true);
        QString failure = visit<ComplexWork>(
            action.mid(7), [trigger] { trigger->trigger(); },
            [](ComplexWork* work) {
                // Built, and its total is the rows it lists (how many is the
                // demo's report data).
                auto* loading = work->findChild<QLabel*>(QStringLiteral("label_Loading"));
                auto* table = work->findChild<QAbstractItemView*>(QStringLiteral("tableView"));
                auto* total = work->findChild<QLabel*>(QStringLiteral("label_TotalCount"));
                auto* stamp = work->findChild<QLabel*>(QStringLiteral("label_TimestampValue"));
                return (!loading || !loading->isVisible()) && !stamp->text().isEmpty()
                       && total->text() == QString::number(rowsOf(table));
            });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // The two period reports ask their period, pictured, and show the
    // Kernel's report in the engine's preview.
    void periodReports()
    {
        for (QAction* action : {ui()->action_Report_Raport, ui()->action_Report_AlarmsCalledGZ}) {
            const QString name = action->objectName().mid(7);
            Answerer<DateRange> period([this, name](DateRange* dialog) {
                shot(dialog, name + QStringLiteral("-period"));
                dialog->accept();
            });
            const QString failure = preview(name, [action] { action->trigger(); });
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            QCOMPARE(period.answered, 1);
        }
    }

    // Bulk work: the range's cards, a row checked, its SMS form closed with
    // Esc, the window closed, and the plans tab shown after it (the steps
    // that once ended the program).
    void bulkWork()
    {
        alarmCard();
        QString failure = visit<ComplexWork>(
            QStringLiteral("bulk-work"), [this] { ui()->action_WndComplexWork->trigger(); },
            [](ComplexWork* work) { return mostRows(work) >= 1; },
            [this](ComplexWork* work) {
                auto* table = work->findChild<QTableView*>(QStringLiteral("tableView"));
                QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                                  table->visualRect(table->model()->index(0, 1)).center());
                const QString sms = visit<ComplexSmsForm>(
                    QStringLiteral("bulk-work-sms"),
                    [work] { work->findChild<QPushButton*>(QStringLiteral("button_SendSms"))->click(); },
                    [](ComplexSmsForm*) { return true; },
                    [](ComplexSmsForm* form) { QTest::keyClick(form, Qt::Key_Escape); });
                QVERIFY2(sms.isEmpty(), qPrintable(sms));
            });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QTest::mouseClick(tabs()->tabBar(), Qt::LeftButton, {},
                          tabs()->tabBar()->tabRect(tabs()->indexOf(ui()->tabScheme)).center());
        QCOMPARE(tabs()->currentWidget(), ui()->tabScheme);
        QTRY_VERIFY_WITH_TIMEOUT(ui()->imageArea_SchemePlan->isLoaded(), waitMs);
    }

    // The video window: the server's cameras in its tree.
    void videoWindow()
    {
        const QString failure = visit<VideoWork>(
            QStringLiteral("video"), [this] { ui()->action_Videocam->trigger(); },
            [](VideoWork* work) {
                auto* tree = work->findChild<QTreeView*>();
                if (tree)
                    tree->expandAll();
                return viewShows(tree, QStringLiteral("Камера 1")) && viewShows(tree, QStringLiteral("Камера 2"));
            });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        // "Показать камеру" on "Камера 1": the cameras' window opens over the
        // main window, not in the screen's corner, and its tile shows the
        // whole test pattern scaled into it, at the window's first size and
        // enlarged.
        {
            QRect opened;
            const QString camera = visit<VideoDisplayPool>(
                QStringLiteral("camera"),
                [this] {
                    ui()->action_Videocam->trigger();
                    auto* work = window->findChild<VideoWork*>();
                    auto* tree = work ? work->findChild<QTreeWidget*>() : nullptr;
                    if (!tree)
                        return;
                    tree->expandAll();
                    const QList<QTreeWidgetItem*> items =
                        tree->findItems(QStringLiteral("Камера 1"), Qt::MatchStartsWith | Qt::MatchRecursive);
                    if (items.isEmpty())
                        return;
                    tree->setCurrentItem(items.first());
                    QTest::mouseClick(work->findChild<QWidget*>(QStringLiteral("label_ShowCamera")), Qt::LeftButton);
                },
                [&opened](VideoDisplayPool* pool) {
                    opened = pool->frameGeometry();
                    return pool->tiles.size() == 1 && pool->tiles.first() && showsWholeTestPattern(pool->tiles.first());
                },
                [this](VideoDisplayPool* pool) {
                    // The picture as the screen shows it (the player draws
                    // into the tile's own window, which a widget's grab
                    // leaves out).
                    const auto screenShot = [this, pool](const QString& name) {
                        QGuiApplication::primaryScreen()
                            ->grabWindow(pool->winId())
                            .save(root + QStringLiteral("/tour/%1.png").arg(name));
                    };
                    screenShot(QStringLiteral("camera-screen"));
                    pool->resize(900, 600);
                    QTRY_VERIFY_WITH_TIMEOUT(showsWholeTestPattern(pool->tiles.first()), waitMs);
                    screenShot(QStringLiteral("camera-screen-enlarged"));
                });
            QVERIFY2(camera.isEmpty(), qPrintable(camera));
            const QPoint offset = opened.center() - window->frameGeometry().center();
            QVERIFY2(offset.manhattanLength() <= 60,
                     qPrintable(QStringLiteral("the cameras' window at %1,%2").arg(opened.x()).arg(opened.y())));
            QVERIFY2(opened.width() >= 380 && opened.height() >= 240,
                     qPrintable(QStringLiteral("%1 x %2").arg(opened.width()).arg(opened.height())));
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (qobject_cast<VideoWork*>(widget) && widget->isVisible())
                    widget->close();
            }
        }
    }

    // The technicians' journal: the requests with the request editor and its
    // SMS form, the marks with the mark editor.
    void journal()
    {
        QString failure = visit<Techjoeditor>(
            QStringLiteral("journal-requests"), [this] { ui()->action_WndTechjoEditor_Requests->trigger(); },
            [](Techjoeditor* journal) { return viewShows(journal->findChild<QTreeView*>(QStringLiteral("treeView_Techreqs")), QStringLiteral("Не проходит связь по SIM2")); },
            [this](Techjoeditor* journal) {
                auto* requests = journal->findChild<QTreeView*>(QStringLiteral("treeView_Techreqs"));
                QModelIndex row = requests->model()->index(0, 0);
                while (requests->model()->hasChildren(row))
                    row = requests->model()->index(0, 0, row);
                requests->setCurrentIndex(row);
                const QString sms = visit<TechreqSmsForm>(
                    QStringLiteral("journal-sms"),
                    [journal] { journal->findChild<QAction*>(QStringLiteral("action_SendSms"))->trigger(); },
                    [](TechreqSmsForm* form) { return windowSays(form, QStringLiteral("Не проходит связь по SIM2")); },
                    [](TechreqSmsForm* form) { form->reject(); });
                QVERIFY2(sms.isEmpty(), qPrintable(sms));
            });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        failure = visit<Techjoeditor>(
            QStringLiteral("journal-marks"), [this] { ui()->action_WndTechjoEditor_Marks->trigger(); },
            [](Techjoeditor* journal) { return viewShows(journal->findChild<QTreeView*>(QStringLiteral("treeView_Techmarks")), QStringLiteral("Заменён аккумулятор")); });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        // The editors from the card's menu, for the alarm's card; the journal
        // they open beneath them is closed after.
        alarmCard();
        const QString number = QString::number(demo->custnumOf(demo->customerId(4)));
        failure = visit<TechreqEditor>(
            QStringLiteral("request-editor"), [this] { ui()->action_Current_AddTechreq->trigger(); },
            [number](TechreqEditor* editor) { return windowSays(editor, number); },
            [](TechreqEditor* editor) { editor->reject(); });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        failure = visit<TechmarkEditor>(
            QStringLiteral("mark-editor"), [this] { ui()->action_Current_AddTechmark->trigger(); },
            [number](TechmarkEditor* editor) { return windowSays(editor, number); },
            [](TechmarkEditor* editor) { editor->reject(); });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<Techjoeditor*>(widget) && widget->isVisible())
                widget->close();
        }
    }

    // The settings, every page of both trees.
    void settings()
    {
        // What the pages of the two servers show of the configuration.
        const QMap<QString, QString> shows{{QStringLiteral("Ядро Тавиро-А"), QStringLiteral("Симулятор ядра")},
                                           {QStringLiteral("Тавиро-Охрана"), QStringLiteral("Симулятор реагирования")}};
        int checked = 0;
        const QString failure = visit<Options>(
            QStringLiteral("settings"), [this] { ui()->action_Options->trigger(); }, [](Options*) { return true; },
            [&](Options* options) {
                auto* pages = options->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
                for (int tab = 0; pages && tab < pages->count(); ++tab) {
                    pages->setCurrentIndex(tab);
                    for (auto* tree : pages->widget(tab)->findChildren<QTreeWidget*>()) {
                        QTreeWidgetItemIterator it(tree);
                        while (*it) {
                            tree->setCurrentItem(*it);
                            const QString expected = shows.value((*it)->text(0));
                            if (!expected.isEmpty()) {
                                // The page opens with nothing chosen: the
                                // operator picks the first server of its list.
                                for (auto* list : options->findChildren<QListWidget*>()) {
                                    if (list->isVisible() && list->count() > 0 && list->currentRow() < 0)
                                        list->setCurrentRow(0);
                                }
                                QTRY_VERIFY2_WITH_TIMEOUT(windowSays(options, expected), qPrintable(expected), waitMs);
                                ++checked;
                            }
                            shot(options, QStringLiteral("settings-%1-%2").arg(tab).arg((*it)->text(0)));
                            ++it;
                        }
                    }
                }
                options->reject();
            });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(checked, shows.size());
    }

    // The settings open blank beside their 225 px navigation column; the
    // search dialog opens at its own 900 x 750.
    void formsOpenAtTheirSize()
    {
        QString page;
        int column = 0;
        QString failure = visit<Options>(
            QStringLiteral("settings-opened"), [this] { ui()->action_Options->trigger(); }, [](Options*) { return true; },
            [&](Options* options) {
                page = options->findChild<QStackedWidget*>(QStringLiteral("stackedWidget_pages"))->currentWidget()->objectName();
                column = options->findChild<QTabWidget*>(QStringLiteral("tabWidget"))->width();
                options->reject();
            });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(page, QStringLiteral("page_empty"));
        QCOMPARE(column, 225);
        QSize size;
        failure = visit<SearchCust>(
            QStringLiteral("search-dialog-opened"), [this] { ui()->action_SearchCust->trigger(); },
            [](SearchCust*) { return true; },
            [&](SearchCust* dialog) {
                size = dialog->size();
                dialog->reject();
            });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(size, QSize(900, 750));
    }

    // Every dictionary of the menu; the groups' parameter editor.
    void dictionaries()
    {
        for (QAction* action : ui()->menuMain_Dicts->actions()) {
            QVERIFY2(action->isEnabled(), qPrintable(action->text()));
            const bool groups = action == ui()->action_WndDictEditor_Gz;
            const QString failure = visit<DictEditor>(
                action->objectName().mid(7), [action] { action->trigger(); },
                [](DictEditor* editor) { return mostRows(editor) >= 1; },
                [this, groups](DictEditor* editor) {
                    if (groups) {
                        auto* view = editor->findChild<QAbstractItemView*>();
                        view->setCurrentIndex(view->model()->index(0, 0));
                        const QString params = visit<ParamEditor>(
                            QStringLiteral("group-parameters"),
                            [editor] { editor->findChild<QPushButton*>(QStringLiteral("button_edit"))->click(); },
                            [](ParamEditor* form) {
                                auto* table = form->findChild<QAbstractItemView*>();
                                return viewShows(table, QStringLiteral("Идентификатор БК")) && viewShows(table, QStringLiteral("ГЗ-"));
                            },
                            [](ParamEditor* form) { form->reject(); });
                        QVERIFY2(params.isEmpty(), qPrintable(params));
                    }
                    editor->reject();
                });
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
        }
    }

    // The Kernel's connected clients and the replication state.
    void services()
    {
        QString failure = visit<ClientconnsForm>(
            QStringLiteral("clients"), [this] { ui()->action_WndClientconns->trigger(); },
            [](ClientconnsForm* form) { return viewShows(form->findChild<QAbstractItemView*>(), QStringLiteral("opdesk")); });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        failure = visit<ReplInfoForm>(
            QStringLiteral("replication"), [this] { window->showWndReplinfo(); },
            [](ReplInfoForm* form) { return windowSays(form, QStringLiteral("Работает")); });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // The menu's quit, confirmed, ends the program's own event loop, as it
    // ends the program's main (the application's exec, which only then
    // follows the last window closed; bounded by a guard).
    void quit()
    {
        int confirmed = 0;
        Answerer<QDialog> confirm([&confirmed](QDialog* dialog) {
            if (dialog->objectName() == QLatin1String("QuitConfirm")) {
                ++confirmed;
                dialog->accept();
            }
        }, true);
        const auto shown = [] {
            QStringList names;
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (widget->isVisible())
                    names << QStringLiteral("%1 \"%2\"").arg(QLatin1String(widget->metaObject()->className()), widget->windowTitle());
            }
            return names.join(QStringLiteral(", "));
        };
        QString left;
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, this, [&] {
            left = shown();
            QCoreApplication::exit(3);
        });
        guard.start(waitMs);
        std::printf("%s%lld\n", quitMark, static_cast<long long>(getsid(0)));
        std::fflush(stdout);
        QTimer::singleShot(0, ui()->action_Exit, &QAction::trigger);
        const int code = QApplication::exec();
        guard.stop();
        QVERIFY2(code == 0, qPrintable(QStringLiteral("still shown: ") + left));
        QCOMPARE(confirmed, 1);
        QVERIFY(!window->isVisible());
    }
};

// The tour in a process of its own, in a session of its own: what it prints
// is passed on, and after the menu's quit the process and every process it
// started (the web engine's among them) end by themselves: none is left
// behind. How long that takes depends on the machine's load, so it is awaited
// under the one-minute guard and printed, not asserted.
class TestTourProcess : public QObject
{
    Q_OBJECT

private slots:
    void tourEndsWithItsProcesses()
    {
        QProcess tour;
        const auto reap = qScopeGuard([&tour] {
            if (tour.state() != QProcess::NotRunning) {
                tour.kill();
                tour.waitForFinished();
            }
        });
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("OPDESK_TOUR_INSIDE"), QStringLiteral("1"));
        tour.setProcessEnvironment(environment);
        tour.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QByteArray line;
        qint64 session = 0;
        QElapsedTimer sinceQuit;
        connect(&tour, &QProcess::readyReadStandardOutput, this, [&] {
            const QByteArray output = tour.readAllStandardOutput();
            std::fwrite(output.constData(), 1, size_t(output.size()), stdout);
            std::fflush(stdout);
            line += output;
            for (int end = line.indexOf('\n'); end >= 0; end = line.indexOf('\n')) {
                if (line.startsWith(quitMark)) {
                    session = line.mid(int(qstrlen(quitMark)), end - int(qstrlen(quitMark))).trimmed().toLongLong();
                    sinceQuit.start();
                }
                line.remove(0, end + 1);
            }
        });
        // setsid makes the tour the leader of a new session: whatever it
        // starts stays in that session, also once the tour has ended.
        tour.start(QStringLiteral("setsid"), {QCoreApplication::applicationFilePath()});
        QVERIFY2(tour.waitForStarted(), qPrintable(tour.errorString()));
        (void)QTest::qWaitFor([&tour] { return tour.state() == QProcess::NotRunning; }, tourBoundMs);
        QVERIFY2(tour.state() == QProcess::NotRunning, "the tour did not end");
        QCOMPARE(tour.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tour.exitCode(), 0);
        QVERIFY2(session > 0, "the tour never reached the menu's quit");
        (void)QTest::qWaitFor([session] { return sessionProcesses(session).isEmpty(); }, waitMs);
        const qint64 gone = sinceQuit.elapsed();
        const QStringList left = sessionProcesses(session);
        std::printf("tour: its process tree gone %lld ms after the quit\n", static_cast<long long>(gone));
        std::fflush(stdout);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral(", "))));
    }
};

// The tour itself runs in the child the test starts; the program's own
// command line asks for the trace level; QtTest reads the test's arguments.
int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("OPDESK_TOUR_INSIDE")) {
        QCoreApplication application(argc, argv);
        TestTourProcess test;
        return QTest::qExec(&test, argc, argv);
    }
    mainwindowtest::startEngine();
    std::vector<char*> programArguments(argv, argv + argc);
    static char traceLevel[] = "--log:trace";
    programArguments.push_back(traceLevel);
    int programArgc = int(programArguments.size());
    programArguments.push_back(nullptr);
    QApplication application(programArgc, programArguments.data());
    TestOperatorTour test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_operatortour.moc"
