// The main window's actions tab and alarm menus against a simulated Kernel
// through the real Director: the buttons with their lists, the groups table
// with its re-call question and its menu, the alarm menus of the grid and of
// a floating pot window with their group and organisation submenus, the
// commands as the Kernel receives them, and the reaction windows' openers.

#include "shell/mainwindow.h"

#include "alarms/alarmreactsform.h"
#include "alarms/alarmsmodel.h"
#include "alarms/gzcontrolform.h"
#include "tests/alarms/reactfixture.h"
#include "tests/sim/kernel/kernelanswers.h"
#include "tests/sim/kernel/kernelrequests.h"
#include "tests/sim/kernel/kernelrights.h"
#include "uikit/qtablegrid.h"
#include "uikit/tableform.h"
#include "uikit/widgets/qactionbutton.h"
#include "uikit/widgets/qactionmenu.h"
#include "tests/guithreadlog.h"
#include "tests/shell/mainwindowmain.h"

#include <QAction>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QApplication>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtEndian>
#include <QtTest>

#include <memory>

using namespace reactfixture;

namespace {

// Each check on the current card compares the Director's card against this id. It is also the
// customer id of the second Kernel's card, so only the Kernel number tells the two cards apart.
constexpr int card = firstCust;     // alarm 901 in pot 2, alarm 904 in pot 11
constexpr uint potAlarm = 901;
constexpr uint mpoAlarm = 904;

// The first Kernel's data, built on the fixture's base(). The member `rights` starts from the same
// value, so each rightsChange in the tests edits the right set this Kernel last sent.
KernelData actionsData()
{
    KernelData data = base();
    data.userid = 12;
    // Two dictionary nodes. dictionaryChoice expects "Проникновение" at row 1 of the dictionary
    // list.
    data.objects << node(801, 260, 1, QStringLiteral("Ложная")) << node(802, 260, 2, QStringLiteral("Проникновение"));
    data.pots = {{2, -1, QStringLiteral("Оп"), QStringLiteral("оперативные тревоги")},
                 {11, -1, QStringLiteral("Мпо"), QStringLiteral("мобильные")}};
    // These are the rights granted. addGroup withdraws action_WndDictEditor_Gz to provoke the
    // editor's refusal. dropWithoutGroupRights withdraws the three group rights and grants them
    // again at its end.
    data.actions << QStringLiteral("action_Current_CallGZ") << QStringLiteral("action_Current_ArriveGZ")
                 << QStringLiteral("action_Current_CancelCallGZ") << QStringLiteral("action_Current_CallReag")
                 << QStringLiteral("action_Current_CancelReag") << QStringLiteral("action_Current_ReportOVD")
                 << QStringLiteral("action_Current_InspectResult") << QStringLiteral("action_Current_AlarmReason")
                 << QStringLiteral("action_WndDictEditor_Gz");
    return data;
}

// A second Kernel without group or organisation dictionaries: one card
// with an alarm in its own pot 3.
KernelData bareData()
{
    // This starts from a default KernelData rather than base(). It sets only what a card with one
    // alarm needs: a range, the customer, one object on that card and one pot.
    KernelData data;
    data.userid = 12;
    data.ranges = {1};
    // The number 100 + card matches the custnum that alarmIn gives, so alarm 950 belongs to this
    // card.
    data.customers << KernelData::Customer{card, 100 + card, -1, QStringLiteral("Карточка второго ядра"), 0, 0, 1};
    data.objects << KernelData::object(1, 0, 150, 0, QStringLiteral("Магазин"), card);
    // Pot 3 is the tab that otherKernel looks up with tabOf(3) to reach this Kernel's alarm.
    data.pots = {{3, -1, QStringLiteral("Повр"), QStringLiteral("повреждения")}};
    return data;
}

// Every alarm lies on object 1 of `card`; only the alarm id and the pot change. This lets the same
// helper feed both Kernels: 901 and 904 go to the first Kernel, 950 to the second.
KernelAlarms::Alarm alarmIn(quint32 id, qint32 pot)
{
    KernelAlarms::Alarm a;
    a.idalarm = id;
    a.idpot = pot;
    a.idobj = 1;
    a.idcust = card;
    a.custnum = 100 + card;
    a.dt = 46000.25;
    a.codetext = QStringLiteral("Тревога");
    return a;
}

// The menu as the operator reads it: "-" for a separator, a submenu as the
// name of its action with its entries ("*" checked, "!" disabled), a plain
// entry as its action's name or, without one, its text.
QStringList menuEntries(const QMenu* menu)
{
    // Only one level of submenus is expanded. An entry counts as a submenu only when its menu is a
    // QActionMenu, and it is named after that submenu's own action rather than the entry `a`. For
    // example, a call submenu with ГЗ-Бета checked gives
    // "action_Current_CallGZ[ГЗ-Бета*,ГЗ-Альфа]".
    QStringList out;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) {
            out << QStringLiteral("-");
        } else if (auto* sub = qobject_cast<QActionMenu*>(a->menu())) {
            QStringList inner;
            for (QAction* e : sub->actions()) {
                if (e->isSeparator()) {
                    inner << QStringLiteral("-");
                    continue;
                }
                // The checked mark comes before the disabled mark, so a disabled, unchecked
                // placeholder reads "- нет -!", as otherKernel expects.
                inner << e->text() + (e->isChecked() ? QStringLiteral("*") : QString())
                             + (e->isEnabled() ? QString() : QStringLiteral("!"));
            }
            out << sub->action()->objectName() + QStringLiteral("[") + inner.join(QLatin1Char(',')) + QStringLiteral("]");
        } else {
            // A plain QMenu submenu also lands here and reads as its action's name or text,
            // without its entries.
            out << (a->objectName().isEmpty() ? a->text() : a->objectName());
        }
    }
    return out;
}

// The web service's Kernel, executor and alarm.
constexpr int webKernel = 7;
// This is the executor key under which setupWeb nests the alarm; webAlarm is the alarm key beneath
// it.
constexpr int webExec = 5;
constexpr uint webAlarm = 900;

// The service offers one Kernel, keyed by webKernel, with three alarmreact rights. Its reaction
// data nests from Kernel to executor to alarm id, which is the layout the web pot (tab 12) reads
// its row from.
void setupWeb(GrdwebSim& web)
{
    web.setAccount(QStringLiteral("duty"), QStringLiteral("pw"));
    web.setKernels(QJsonObject{{QString::number(webKernel),
                                QJsonObject{{"hash", 11},
                                            {"bias", 10800},
                                            {"name", "Ядро 7"},
                                            {"rights", QJsonObject{{"alarmreact_accept", 1},
                                                                   {"alarmreact_callgz", 1},
                                                                   {"alarmreact_arrive", 1}}}}}});
    // Accepted: the group decisions are open.
    const QJsonObject alarm{{"idCust", "21"}, {"idDevice", "2"}, {"dtEvent", 1700000000123.0}, {"state", 1},
                            {"actions", QJsonArray()}};
    // Each of custlist and devicelist holds one entry, keyed by the idCust "21" and the idDevice
    // "2" that the alarm refers to.
    web.putAlarmreact(QJsonObject{
        {QString::number(webKernel),
         QJsonObject{{"custlist", QJsonObject{{"21", QJsonObject{{"num", 12}, {"zonenum", 3}, {"name", "Иванов"}}}}},
                     {"devicelist", QJsonObject{{"2", QJsonObject{{"label", "П2"}}}}},
                     {QString::number(webExec), QJsonObject{{QString::number(webAlarm), alarm}}}}}});
}

// The comments of the decisions the web service received.
QStringList webComments(const GrdwebSim& web)
{
    // Comments come in the order of the requests. webMenu compares the whole list, so any earlier
    // setAlarmreact in the run would shift its expectation.
    QStringList comments;
    for (const GrdwebSim::Request& request : web.requests()) {
        if (request.queryValue("cmd") == QLatin1String("setAlarmreact"))
            comments << request.queryValue("comment");
    }
    return comments;
}

// Answers the input dialogs that open from now on, one answer each (a null
// text cancels), and notes their titles.
class InputAnswer : public QObject
{
public:
    // QInputDialog runs its own event loop and blocks the call that opened it. The 5 ms timer
    // fires inside that loop and answers from there. Answers are used in order; once they run out,
    // each further dialog is rejected. An empty but non-null string is accepted as typed text,
    // which is how webMenu provokes the repeated question. The timer stops when the object leaves
    // its scope.
    explicit InputAnswer(QStringList answers)
        : answers(std::move(answers))
    {
        timer.setInterval(5);
        connect(&timer, &QTimer::timeout, this, [this] {
            // A modal widget of another type, such as a message box, is left alone for BoxAnswer.
            auto* input = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (!input)
                return;
            titles << input->windowTitle() + QStringLiteral(" / ") + input->labelText();
            // The constructor parameter of the same name was moved from and is not captured;
            // `this->` reaches the member list.
            const QString text = this->answers.isEmpty() ? QString() : this->answers.takeFirst();
            if (text.isNull()) {
                input->reject();
            } else {
                input->setTextValue(text);
                input->accept();
            }
        });
        timer.start();
    }
    QStringList titles;

private:
    QStringList answers;
    QTimer timer;
};

// Answers the next message box with the given button and notes its title.
class BoxAnswer : public QObject
{
public:
    // Each tick clicks the given button on whatever message box is modal, so every box that
    // appears while this object lives gets the same answer and its title is noted.
    explicit BoxAnswer(QMessageBox::StandardButton button)
    {
        timer.setInterval(5);
        connect(&timer, &QTimer::timeout, this, [this, button] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                titles << box->windowTitle();
                box->button(button)->click();
            }
        });
        timer.start();
    }
    QStringList titles;

private:
    QTimer timer;
};

} // namespace

// The fixture object holds the first Kernel (number 1), the second (number 2) and the web
// simulator. The tests run in declaration order against one window, so the state one test leaves
// behind is seen by the next. The pointers to widgets are looked up once, in initTestCase.
class TestMainWindowActions : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> kernel;
    // The first Kernel's rights as it last sent them.
    KernelData rights = actionsData();
    // This Kernel has no group or organisation dictionaries; otherKernel reaches its card through
    // pot 3.
    std::unique_ptr<SimKernel> bare;
    GrdwebSim web;
    std::unique_ptr<MainWindow> window;
    Director* director = nullptr;
    QTabWidget* tabs = nullptr;
    QTabBar* pots = nullptr;
    QTableGrid* grid = nullptr;
    QTableGrid* groups = nullptr;

    // The widget is looked up by object name anywhere under the window, and the first match wins.
    template <typename T = QWidget>
    T* child(const char* name) const
    {
        return window->findChild<T*>(QLatin1String(name));
    }
    QAction* action(const char* name) const { return child<QAction>(name); }
    // A button is identified by its action's object name, not its own. The search is limited to
    // frame_ActionsContainer, and the result is null when no button there carries that action.
    QActionButton* button(const char* actionName) const
    {
        for (QActionButton* b : child<QWidget>("frame_ActionsContainer")->findChildren<QActionButton*>()) {
            if (b->action() && b->action()->objectName() == QLatin1String(actionName))
                return b;
        }
        return nullptr;
    }
    // Each pot tab keeps its pot id in its tab data. The result is -1 when no tab has the pot.
    int tabOf(int pot) const
    {
        for (int i = 0; i < pots->count(); ++i) {
            if (pots->tabData(i).toInt() == pot)
                return i;
        }
        return -1;
    }
    // Makes the alarm of that pot current by pressing its row.
    bool selectAlarm(int pot)
    {
        // The alarms tab is shown first so the grid is on screen before its row is pressed.
        tabs->setCurrentWidget(child("tabAlarms"));
        pots->setCurrentIndex(tabOf(pot));
        if (!QTest::qWaitFor([this] { return grid->model()->rowCount() >= 1; }, waitMs))
            return false;
        // Only row 0 is pressed: pots 2 and 11 each hold one alarm of the first Kernel.
        const QRect row = grid->visualRect(grid->model()->index(0, 0));
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, row.center());
        // Pot 11 holds alarm 904 and any other pot is taken as pot 2 with 901. The wait also
        // requires Kernel 1, so this helper cannot reach the second Kernel's card.
        const uint wanted = pot == 11 ? mpoAlarm : potAlarm;
        return QTest::qWaitFor(
            [this, wanted] {
                int k = -1, c = -1, o = -1;
                uint a = 0;
                director->getCurrent(k, c, o, a);
                return k == 1 && c == card && a == wanted;
            },
            waitMs);
    }
    // Opens the menu of a view through its signal, reads it, closes it.
    QMenu* popMenu(QAbstractItemView* view)
    {
        // The menus already present are noted so that the one the signal just built can be told
        // apart. The emit returns before the menu is read, so the handler must leave the menu open
        // without blocking. Only direct children of the view count. The result is null when the
        // handler built none.
        const auto before = view->findChildren<QMenu*>();
        emit view->customContextMenuRequested(QPoint(5, 5));
        QMenu* menu = nullptr;
        for (QMenu* m : view->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!before.contains(m))
                menu = m;
        }
        return menu;
    }
    QStringList openMenu(QAbstractItemView* view)
    {
        QMenu* menu = popMenu(view);
        // A text result instead of null lets a QCOMPARE show the missing menu plainly.
        if (!menu)
            return {QStringLiteral("no menu")};
        const QStringList entries = menuEntries(menu);
        menu->close();
        return entries;
    }
    // Only frames received from index `from` onward count, so frames left by earlier tests are
    // ignored. describeRequest renders a body as the "key=value;" text the expectations match
    // against.
    QStringList sentFrom(int from, quint16 code) const
    {
        QStringList texts;
        const QList<KernelFrame>& all = kernel->sim->received();
        for (int i = from; i < all.size(); ++i) {
            if (all.at(i).code() == code)
                texts << describeRequest(code, all.at(i).body());
        }
        return texts;
    }
    QModelIndex groupRow(int idexec) const
    {
        const QAbstractItemModel* m = groups->model();
        for (int row = 0; row < m->rowCount(); ++row) {
            // A group is matched by IdRole in column 0. An invalid index means the table has not
            // filled yet, and the tests poll for it.
            if (m->index(row, 0).data(AlarmActionModel::IdRole).toInt() == idexec)
                return m->index(row, 0);
        }
        return {};
    }
    void grab(QWidget* w, const QString& name)
    {
        // Pictures go to the root directory given by OPDESK_ROOT.
        QVERIFY(w->grab().save(qEnvironmentVariable("OPDESK_ROOT") + QStringLiteral("/%1.png").arg(name)));
    }

private slots:
    void initTestCase()
    {
        // The software scene-graph backend is set before any window exists, since Qt reads it when
        // the first Quick window is created.
        guithreadlog::install();
        prepareRoot();
        registerDirectorTypes();
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
        kernel = std::make_unique<SimKernel>(actionsData());
        // The answerer is parented to the simulator, so it lives as long as the simulator does. It
        // provides the card that opening card 100 + card asks for.
        auto* answers = new KernelAnswers(kernel->sim.get(), kernel->sim.get());
        KernelAnswers::Card cardInfo;
        cardInfo.number = QString::number(100 + card);
        cardInfo.name = QStringLiteral("Карточка %1").arg(card);
        cardInfo.state = 3;
        cardInfo.idobj = 1;
        answers->addCard(card, cardInfo);
        QVERIFY(kernel->listen());
        bare = std::make_unique<SimKernel>(bareData());
        QVERIFY(bare->listen());
        setupWeb(web);
        QVERIFY(web.start());
        // Both Kernels are listening before the configuration is written, so their ports are
        // known. The entry order gives "Ядро" number 1 and "Ядро 2" number 2, the numbers that
        // goOnline and getCurrent report.
        QVERIFY(configure({kernelEntry(QStringLiteral("Ядро"), kernel->port()), kernelEntry(QStringLiteral("Ядро 2"), bare->port())}, {webEntry(QStringLiteral("Веб"), web)}));
        director = Director::getInstance();
        window = std::make_unique<MainWindow>();
        window->resize(1100, 700);
        // Before any button is used the content panel is hidden.
        QVERIFY(child("stackedWidget_ActionsContent")->isHidden());
        window->show();
        tabs = child<QTabWidget>("tabWidget");
        pots = child<QTabBar>("tabBar_Alarmpots");
        grid = child<QTableGrid>("tableView_Alarmpot");
        groups = child<QTableGrid>("tableGrid_ActionsContentGZ");
        director->reinit();
        QVERIFY(goOnline(1));
        QVERIFY(goOnline(2));
        // The second Kernel's alarm is sent first. This makes no difference to later lookups,
        // which go by pot id rather than tab position.
        QVERIFY(bare->sim->send(KernelAlarms::alarmFrame({alarmIn(950, 3)})));
        QVERIFY(kernel->sim->send(KernelAlarms::alarmFrame({alarmIn(potAlarm, 2), alarmIn(mpoAlarm, 11)})));
        // Two reactions on alarm 901 make gzPlain (ГЗ-Бета) and orgFirst (Охрана-1) react to the
        // card. This is where the checked entries in alarmMenu and the re-call question in
        // groupChoice come from. The helper returns once Kernel 1 applies the frame.
        QVERIFY(sendApplied(*kernel, 1, &Tvrkernel::alarmreactAdded,
                            {KernelAlarms::reactionsFrame(2, {reaction(potAlarm, card, gzPlain),
                                                              reaction(potAlarm, card, orgFirst)})}));
        // Pots 2 and 11 of the first Kernel, 3 of the second, 12 of the web service.
        QTRY_COMPARE_WITH_TIMEOUT(pots->count(), 4, waitMs);
    }

    void cleanupTestCase()
    {
        // The window goes before the web simulator stops; the Kernel simulators are released with
        // the fixture object.
        window.reset();
        web.stop();
    }

    // The built actions reach their slots and the tab is enabled.
    void served()
    {
        // Each slot name is checked through the meta-object as on_<action>_triggered(). A renamed
        // slot or action would silently lose the connection by name, and it fails here instead.
        for (const char* name : {"action_Alarm_CallGZ", "action_Alarm_DropGZCust", "action_Alarm_AddItemDirectory",
                                 "action_WndAlarmreacts", "action_WndGzcontrol"})
            QVERIFY2(window->metaObject()->indexOfMethod(qPrintable(QStringLiteral("on_%1_triggered()").arg(name))) >= 0,
                     name);
        // The actions tab is enabled once the window is up, before any alarm is selected.
        QVERIFY(child("tabActions")->isEnabled());
    }

    void alarmMenu_data()
    {
        // Group submenus list every group with the ones reacting to the card checked. Arrival and
        // cancellation list only the reacting group, and the organisation submenus work the same
        // way. Pot 11 uses the Mpo variant of each action and has a shorter tail.
        QTest::addColumn<int>("pot");
        QTest::addColumn<QStringList>("entries");
        const QString font = QStringLiteral("Настроить шрифт...");
        const QString call = QStringLiteral("[ГЗ-Бета*,ГЗ-Альфа]");
        const QString reacting = QStringLiteral("[ГЗ-Бета]");
        const QString orgs = QStringLiteral("[Охрана-1*,Охрана-2]");
        const QString org = QStringLiteral("[Охрана-1]");
        QTest::newRow("pot 2") << 2
                               << QStringList{"action_Current_CallGZ" + call, "action_Current_ReportOVD",
                                              "action_Current_ReportPH", "action_Current_ArriveGZ" + reacting,
                                              "action_Current_InspectResult", "action_Current_AlarmReason",
                                              "action_Current_GuardDecision", "action_Current_Autopsy",
                                              "action_Current_CancelGZ" + reacting, "-",
                                              "action_Current_CallReag" + orgs, "action_Current_CancelReag" + org,
                                              "-", "action_Current_Alarm2Long", "action_Current_Alarm2LongTemp",
                                              "action_Current_Trouble2Alarm", "-", "action_Current_Arm",
                                              "action_Current_ArmControl", "action_Current_Disarm",
                                              "action_Current_ShowVideocam", "action_Current_PatrolMark", "-",
                                              font};
        QTest::newRow("pot 11") << 11
                                << QStringList{"action_Current_CallGZMpo" + call, "action_Current_ReportOVDMpo",
                                               "action_Current_ReportPHMpo", "action_Current_ArriveGZMpo" + reacting,
                                               "action_Current_InspectResultMpo", "action_Current_AlarmReasonMpo",
                                               "action_Current_GuardDecisionMpo", "action_Current_AutopsyMpo",
                                               "action_Current_CancelGZMpo" + reacting, "-",
                                               "action_Current_CallReagMpo" + orgs,
                                               "action_Current_CancelReagMpo" + org, "-", "action_Current_DroptkMpo",
                                               "-", font};
        // Without a selected row, only the separator and the font item are left.
        QTest::newRow("no selection") << -1 << QStringList{"-", font};
    }

    // The alarm menu of the grid for the pot of the selected row, with the
    // groups and organisations reacting to the card checked.
    void alarmMenu()
    {
        QFETCH(int, pot);
        QFETCH(QStringList, entries);
        if (pot < 0) {
            tabs->setCurrentWidget(child("tabAlarms"));
            // Clearing the selection is enough to drop the alarm entries, even though an alarm was
            // current before.
            grid->clearSelection();
        } else {
            QVERIFY(selectAlarm(pot));
        }
        QCOMPARE(openMenu(grid), entries);
    }

    void submenuCommand_data()
    {
        // A call carries only the group's id. An arrival or a cancellation also carries the alarm
        // that the group serves, here 901.
        QTest::addColumn<QString>("submenu");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("sent");
        QTest::newRow("call") << "action_Current_CallGZ" << "ГЗ-Альфа"
                              << QStringLiteral("code=780; idreact=%1;").arg(gzDevice);
        QTest::newRow("arrive") << "action_Current_ArriveGZ" << "ГЗ-Бета"
                                << QStringLiteral("code=783; idreact=%1; idalarm=%2;").arg(gzPlain).arg(potAlarm);
        QTest::newRow("cancel") << "action_Current_CancelGZ" << "ГЗ-Бета"
                                << QStringLiteral("code=2016; idreact=%1; idalarm=%2;").arg(gzPlain).arg(potAlarm);
    }

    // An entry of a group submenu reaches the Kernel as that command for
    // that group, with the alarm the group serves.
    void submenuCommand()
    {
        QFETCH(QString, submenu);
        QFETCH(QString, entry);
        QFETCH(QString, sent);
        QVERIFY(selectAlarm(2));
        QMenu* menu = popMenu(grid);
        QVERIFY(menu);
        QAction* chosen = nullptr;
        // The entry is searched among every QActionMenu under the menu whose action matches, by
        // the entry's text.
        for (auto* sub : menu->findChildren<QActionMenu*>()) {
            if (sub->action()->objectName() != submenu)
                continue;
            for (QAction* e : sub->actions()) {
                if (e->text() == entry)
                    chosen = e;
            }
        }
        QVERIFY(chosen);
        // Frames are counted just before the trigger, so only the chosen command is inspected.
        const int from = kernel->sim->received().size();
        chosen->trigger();
        menu->close();
        QTRY_VERIFY_WITH_TIMEOUT(!sentFrom(from, 16641).isEmpty(), waitMs);
        // Only the first frame of this code after the trigger is checked.
        QVERIFY2(sentFrom(from, 16641).first().contains(sent), qPrintable(sentFrom(from, 16641).first()));
    }

    void buttons_data()
    {
        QTest::addColumn<QString>("actionName");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("triggers");
        // A list button names the page it shows. The report button has no page because it hides
        // the panel, and it is the only row that triggers its action.
        QTest::newRow("call") << "action_Current_CallGZ" << "page_ActionsContentGZ" << false;
        QTest::newRow("inspect") << "action_Current_InspectResult" << "page_ActionsContentDict" << false;
        QTest::newRow("report") << "action_Current_ReportOVD" << QString() << true;
    }

    // A list button shows its list and sends nothing; a report button hides
    // the panel and runs its command.
    void buttons()
    {
        QFETCH(QString, actionName);
        QFETCH(QString, page);
        QFETCH(bool, triggers);
        QVERIFY(selectAlarm(2));
        tabs->setCurrentWidget(child("tabActions"));
        QActionButton* b = button(qPrintable(actionName));
        QVERIFY(b);
        QTRY_VERIFY_WITH_TIMEOUT(b->isEnabled(), waitMs);
        auto* stack = child<QStackedWidget>("stackedWidget_ActionsContent");
        auto* splitter = child<QSplitter>("splitter_Actions");
        // Collapsing the first pane to zero lets the test see that a list button brings the panel
        // back at a non-zero share.
        splitter->setSizes({0, 1});
        const int from = kernel->sim->received().size();
        // The spy sits on the button's action: list buttons show their list without triggering it.
        QSignalSpy triggered(b->action(), &QAction::triggered);
        b->click();
        QCOMPARE(triggered.count(), triggers ? 1 : 0);
        if (triggers) {
            QVERIFY(stack->isHidden());
            QTRY_VERIFY_WITH_TIMEOUT(!sentFrom(from, 1119).isEmpty(), waitMs);
            QVERIFY2(sentFrom(from, 1119).first().contains(QStringLiteral("code=751;")),
                     qPrintable(sentFrom(from, 1119).first()));
        } else {
            QVERIFY(stack->isVisible());
            QCOMPARE(stack->currentWidget()->objectName(), page);
            // A collapsed panel opens at equal shares.
            QVERIFY(splitter->sizes().value(0) > 0);
            // Events are processed so that a send, if one were queued, would have reached the
            // Kernel before the test checks that none came.
            QCoreApplication::processEvents();
            QVERIFY(sentFrom(from, 1119).isEmpty() && sentFrom(from, 16641).isEmpty());
        }
    }

    // The dictionary list: a chosen row runs the button's command with it and
    // the focus goes on to the next list button, whose list opens.
    void dictionaryChoice()
    {
        QVERIFY(selectAlarm(2));
        tabs->setCurrentWidget(child("tabActions"));
        // The list opens on a real focus change: the window is active.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QActionButton* inspect = button("action_Current_InspectResult");
        QTRY_VERIFY_WITH_TIMEOUT(inspect->isEnabled(), waitMs);
        inspect->setFocus();
        inspect->click();
        auto* list = child<QListView>("listView_ActionsContentDinodes");
        QTRY_VERIFY_WITH_TIMEOUT(list->model()->rowCount() == 2, waitMs);
        const int from = kernel->sim->received().size();
        // The slot is called directly with row 1, "Проникновение"; the expected frame carries that
        // node's text.
        window->on_listView_ActionsContentDinodes_doubleClicked(list->model()->index(1, 0));
        QTRY_VERIFY_WITH_TIMEOUT(!sentFrom(from, 1119).isEmpty(), waitMs);
        QVERIFY2(sentFrom(from, 1119).first().contains(QStringLiteral("Проникновение")),
                 qPrintable(sentFrom(from, 1119).first()));
        QWidget* focused = window->focusWidget();
        // On failure the message gives the focused widget's class, name and text, since the wrong
        // focus is hard to see otherwise.
        QVERIFY2(focused == button("action_Current_AlarmReason"),
                 focused ? focused->metaObject()->className() + QByteArray(" ") + focused->objectName().toUtf8()
                               + QByteArray(" ") + focused->property("text").toString().toUtf8()
                         : QByteArray("none"));
        // The command the panel now serves is the one stored in the AlarmReason action's data.
        QCOMPARE(window->actionsContentCmd, action("action_Current_AlarmReason")->data().toInt());
    }

    // Coming to the tab gives the first button the focus, and the focus
    // opens its list.
    void tabFocus()
    {
        QVERIFY(selectAlarm(2));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QActionButton* call = button("action_Current_CallGZ");
        QTRY_VERIFY_WITH_TIMEOUT(call->isEnabled(), waitMs);
        // The panel's content is cleared first. Showing the groups page afterwards can then only
        // come from the focus that the tab switch gives the first button.
        window->actionsTab_setContentAlarmActions(-1, nullptr);
        tabs->setCurrentWidget(child("tabActions"));
        QTRY_COMPARE_WITH_TIMEOUT(window->focusWidget(), static_cast<QWidget*>(call), waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(child("stackedWidget_ActionsContent")->isVisible(), waitMs);
        QCOMPARE(child<QStackedWidget>("stackedWidget_ActionsContent")->currentWidget(), child("page_ActionsContentGZ"));
    }

    void groupChoice_data()
    {
        QTest::addColumn<QString>("actionName");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<QString>("sent");
        // gzPlain already reacts to the card, so calling it again asks "Передача на реагирование".
        // gzDevice does not react, so its call is sent without a question. Arrival is never asked.
        // The answer is stored as an int and turned back into a button.
        const QStringList asked{QStringLiteral("Передача на реагирование")};
        QTest::newRow("re-call, no") << "action_Current_CallGZ" << gzPlain << int(QMessageBox::No) << asked
                                     << QString();
        QTest::newRow("re-call, yes") << "action_Current_CallGZ" << gzPlain << int(QMessageBox::Yes) << asked
                                      << QStringLiteral("code=780; idreact=%1;").arg(gzPlain);
        QTest::newRow("new call") << "action_Current_CallGZ" << gzDevice << int(QMessageBox::No) << QStringList()
                                  << QStringLiteral("code=780; idreact=%1;").arg(gzDevice);
        QTest::newRow("arrive") << "action_Current_ArriveGZ" << gzPlain << int(QMessageBox::No) << QStringList()
                                << QStringLiteral("code=783; idreact=%1;").arg(gzPlain);
    }

    // A group chosen in the table: a re-call of a group already reacting to
    // the card is asked first; arrival is not.
    void groupChoice()
    {
        QFETCH(QString, actionName);
        QFETCH(int, group);
        QFETCH(int, answer);
        QFETCH(QStringList, questions);
        QFETCH(QString, sent);
        QVERIFY(selectAlarm(2));
        tabs->setCurrentWidget(child("tabActions"));
        QActionButton* b = button(qPrintable(actionName));
        QTRY_VERIFY_WITH_TIMEOUT(b->isEnabled(), waitMs);
        b->click();
        QTRY_VERIFY_WITH_TIMEOUT(groupRow(group).isValid(), waitMs);
        groups->setCurrentIndex(groupRow(group));
        const int from = kernel->sim->received().size();
        // The answerer exists before the double-click because the question box is modal and does
        // not return until it is answered.
        BoxAnswer box{QMessageBox::StandardButton(answer)};
        window->on_tableGrid_ActionsContentGZ_doubleClicked(groupRow(group));
        QCOMPARE(box.titles, questions);
        if (sent.isEmpty()) {
            // A probe behind the refused call: it arrives alone.
            window->on_action_Alarm_DropGZCust_triggered();
            QTRY_VERIFY_WITH_TIMEOUT(!sentFrom(from, 24661).isEmpty(), waitMs);
            QVERIFY(sentFrom(from, 16641).isEmpty());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!sentFrom(from, 16641).isEmpty(), waitMs);
            QVERIFY2(sentFrom(from, 16641).first().contains(sent), qPrintable(sentFrom(from, 16641).first()));
        }
    }

    // The groups table's menu: its three actions and the font item; the
    // release of a group from the card goes to the Kernel with its id.
    void groupsMenu()
    {
        QVERIFY(selectAlarm(2));
        tabs->setCurrentWidget(child("tabActions"));
        button("action_Current_CallGZ")->click();
        QTRY_VERIFY_WITH_TIMEOUT(groupRow(gzDevice).isValid(), waitMs);
        // The menu carries the three group actions and the font item, but no alarm entries.
        QCOMPARE(openMenu(groups), (QStringList{"action_Alarm_CallGZ", "action_Alarm_DropGZCust",
                                                "action_Alarm_AddItemDirectory", "-", "Настроить шрифт..."}));
        groups->setCurrentIndex(groupRow(gzDevice));
        const int from = kernel->sim->received().size();
        // gzDevice is released even though it does not react to the card. The frame names the
        // group and the card.
        action("action_Alarm_DropGZCust")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!sentFrom(from, 24661).isEmpty(), waitMs);
        QCOMPARE(sentFrom(from, 24661).first(), QStringLiteral("idreact=%1; idcust=%2;").arg(gzDevice).arg(card));
    }

    void addGroup_data()
    {
        QTest::addColumn<bool>("right");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QStringList>("sent");
        // "with the right" runs first. The later row withdraws the editing right and leaves it
        // withdrawn; no later test adds a group.
        QTest::newRow("with the right") << true
                                        << QStringList{QStringLiteral("Добавление нового элемента справочника / Наименование")}
                                        << QStringList{QStringLiteral("ГЗ-Новая")};
        QTest::newRow("without the right") << false << QStringList() << QStringList();
    }

    // Adding a group from the groups table's menu: with the right to edit
    // the groups' dictionary the addition dialog names the new node for the
    // Kernel; without it the editor's refusal box appears and nothing
    // reaches the Kernel.
    void addGroup()
    {
        QFETCH(bool, right);
        QFETCH(QStringList, asked);
        QFETCH(QStringList, sent);
        if (!right) {
            // The wait polls Kernel 1's rights until editing dictionary 280 is refused, so the
            // trigger below sees the new rights.
            QVERIFY(kernel->sim->send(rightsChange(rights, QStringLiteral("action_WndDictEditor_Gz"), false)));
            const auto allowed = [this] {
                bool allow = true;
                director->useTvrkernel(1, [&allow](const Tvrkernel* k) { allow = k->rights.allowDictEdit(280); });
                return allow;
            };
            QTRY_VERIFY_WITH_TIMEOUT(!allowed(), waitMs);
        }
        QVERIFY(selectAlarm(2));
        const int from = kernel->sim->received().size();
        // Both answerers are armed: with the right only the input dialog appears, and without it
        // only the refusal box does.
        InputAnswer input{{QStringLiteral("ГЗ-Новая")}};
        BoxAnswer box{QMessageBox::Ok};
        action("action_Alarm_AddItemDirectory")->trigger();
        QCOMPARE(input.titles, asked);
        QCOMPARE(box.titles, right ? QStringList() : QStringList{QStringLiteral("Не удалось выполнить команду")});
        QStringList names;
        const auto added = [&] {
            names.clear();
            // Only frames of code 278 whose body starts with the little-endian int32 280 count.
            // The name is the CP1251 text after those 4 bytes.
            for (const KernelFrame& frame : kernel->sim->received().mid(from)) {
                if (frame.code() == 278 && qFromLittleEndian<qint32>(frame.body().constData()) == 280)
                    names << KernelFrame::fromCp1251(frame.body().mid(4));
            }
            return names;
        };
        QTRY_COMPARE_WITH_TIMEOUT(added(), sent, waitMs);
        // After the first match, queued events are processed and the list is compared again, so a
        // second addition would be caught.
        QCoreApplication::processEvents();
        QCOMPARE(added(), sent);
        // No frame of code 273 may be sent, with or without the right.
        QVERIFY(sentFrom(from, 273).isEmpty());
    }

    // Releasing a group from the card is guarded by no right: an operator
    // without any group right still sends it.
    void dropWithoutGroupRights()
    {
        QVERIFY(selectAlarm(2));
        tabs->setCurrentWidget(child("tabActions"));
        button("action_Current_CallGZ")->click();
        QTRY_VERIFY_WITH_TIMEOUT(groupRow(gzPlain).isValid(), waitMs);
        const QStringList groupRights{QStringLiteral("action_Current_CallGZ"), QStringLiteral("action_Current_ArriveGZ"),
                                      QStringLiteral("action_Current_CancelCallGZ")};
        for (const QString& name : groupRights)
            QVERIFY(kernel->sim->send(rightsChange(rights, name, false)));
        // The disabled action shows that Kernel 1 has applied all three withdrawals.
        QTRY_VERIFY_WITH_TIMEOUT(!action("action_Current_CallGZ")->isEnabled(), waitMs);
        // The first button is no longer usable: coming back to the tab hides
        // the panel its list left open.
        auto* stack = child<QStackedWidget>("stackedWidget_ActionsContent");
        // The click above left the groups list open, which is the panel that switching tabs must
        // hide.
        QVERIFY(stack->isVisible());
        tabs->setCurrentWidget(child("tabAlarms"));
        tabs->setCurrentWidget(child("tabActions"));
        QVERIFY(stack->isHidden());
        groups->setCurrentIndex(groupRow(gzPlain));
        const int from = kernel->sim->received().size();
        action("action_Alarm_DropGZCust")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!sentFrom(from, 24661).isEmpty(), waitMs);
        QCOMPARE(sentFrom(from, 24661).first(), QStringLiteral("idreact=%1; idcust=%2;").arg(gzPlain).arg(card));
        // The rights are granted again and the wait lasts until the call action is enabled, so
        // later tests find their buttons usable.
        for (const QString& name : groupRights)
            QVERIFY(kernel->sim->send(rightsChange(rights, name, true)));
        QTRY_VERIFY_WITH_TIMEOUT(action("action_Current_CallGZ")->isEnabled(), waitMs);
    }

    // A floating pot window's menu: the alarm menu without the font item,
    // and its row's alarm becomes current first.
    void floatingMenu()
    {
        QVERIFY(selectAlarm(2));
        // The floating form is named after its pot: tableForm_Alarmpot_11.
        window->showAlarmpotForm(11, QStringLiteral("Мпо"));
        auto* form = window->findChild<TableForm*>(QStringLiteral("tableForm_Alarmpot_11"));
        QVERIFY(form);
        QTRY_VERIFY_WITH_TIMEOUT(form->grid()->model()->rowCount() >= 1, waitMs);
        // Before a row is selected, the menu is built but empty; it does not carry the font item
        // either.
        QCOMPARE(openMenu(form->grid()), QStringList());
        form->grid()->selectRow(0);
        const QStringList entries = openMenu(form->grid());
        QVERIFY(!entries.isEmpty());
        // Only the first entry and the absent font item are checked; the entries in between follow
        // the grid's pot 11 menu.
        QVERIFY(entries.first().startsWith(QStringLiteral("action_Current_CallGZMpo[")));
        QVERIFY(!entries.contains(QStringLiteral("Настроить шрифт...")));
        uint idalarm = 0;
        int k = -1, c = -1, o = -1;
        // The comma expression reads the current alarm on each poll. It must switch from 901,
        // chosen in the main grid, to 904 from this form's row.
        QTRY_VERIFY_WITH_TIMEOUT((director->getCurrent(k, c, o, idalarm), idalarm == mpoAlarm), waitMs);
        form->close();
    }

    // A web-service alarm's menu: its decisions with two group submenus of
    // the Kernels' group names, each ending in the entry to type a name. A
    // named group goes to the service with its name; a typed one is asked
    // again while empty, and Cancel sends nothing.
    void webMenu()
    {
        // The web service's pot is AlarmsModel::webPot, and its form is found under the name with
        // 12.
        window->showAlarmpotForm(AlarmsModel::webPot, QStringLiteral("Реагирование"));
        auto* form = window->findChild<TableForm*>(QStringLiteral("tableForm_Alarmpot_12"));
        QVERIFY(form);
        QTRY_VERIFY_WITH_TIMEOUT(form->grid()->model()->rowCount() >= 1, waitMs);
        form->grid()->selectRow(0);
        QMenu* menu = popMenu(form->grid());
        QVERIFY(menu);
        QStringList entries = menuEntries(menu);
        QList<QActionMenu*> groupMenus;
        // Each group submenu is filled from the Kernels' group names, ГЗ-Бета and ГЗ-Альфа among
        // them.
        for (auto* sub : menu->findChildren<QActionMenu*>())
            groupMenus << sub;
        QCOMPARE(groupMenus.size(), 2);
        for (QActionMenu* sub : groupMenus) {
            QStringList texts;
            for (QAction* e : sub->actions())
                texts << (e->isSeparator() ? QStringLiteral("-") : e->text());
            QCOMPARE(texts.mid(texts.size() - 2), (QStringList{"-", "<Указать вручную>"}));
            QVERIFY(texts.contains(QStringLiteral("ГЗ-Бета")) && texts.contains(QStringLiteral("ГЗ-Альфа")));
        }
        // The submenu contents are cut off after the bracket so that the order of the decisions
        // alone is compared.
        for (QString& entry : entries) {
            if (entry.contains(QLatin1Char('[')))
                entry = entry.left(entry.indexOf(QLatin1Char('[')));
        }
        QCOMPARE(entries, (QStringList{"action_Current_AlarmreactAccept", "-", "action_Current_AlarmreactCallGZ",
                                       "action_Current_AlarmreactArriveGZ", "action_Current_AlarmreactInspect",
                                       "action_Current_AlarmreactReason", "action_Current_AlarmreactTaskreq",
                                       "action_Current_AlarmreactComment", "-", "action_Current_AlarmreactDecline",
                                       "action_Current_AlarmreactComplete", "action_Current_AlarmreactDelete"}));
        menu->close();
        // A dialog closes the menu (and so deletes it): each choice opens it anew.
        auto entryOf = [this, form](const QString& text) {
            QMenu* opened = popMenu(form->grid());
            for (auto* sub : opened->findChildren<QActionMenu*>()) {
                if (sub->action()->objectName() != QLatin1String("action_Current_AlarmreactCallGZ"))
                    continue;
                for (QAction* e : sub->actions()) {
                    if (e->text() == text)
                        return e;
                }
            }
            return static_cast<QAction*>(nullptr);
        };
        // The service data is refreshed and the test waits until the call decision is available,
        // so the triggers below are not refused.
        director->updCugrdweb();
        QTRY_VERIFY_WITH_TIMEOUT(director->hasActcmd(Director::AlarmreactCallGZ), waitMs);
        // Typed by hand: an empty name is asked again, Cancel sends nothing.
        {
            // "" is accepted as empty and asked again. The null answer then cancels, which gives
            // two identical titles and no request.
            InputAnswer input{{QStringLiteral(""), QString()}};
            entryOf(QStringLiteral("<Указать вручную>"))->trigger();
            QCOMPARE(input.titles, (QStringList{QStringLiteral("Указать \"Вызов ГЗ\" / Название"),
                                                  QStringLiteral("Указать \"Вызов ГЗ\" / Название")}));
        }
        {
            InputAnswer input{{QStringLiteral("ГЗ-Ручная")}};
            entryOf(QStringLiteral("<Указать вручную>"))->trigger();
        }
        // The test waits for the first comment before the next choice, so that the two comments
        // arrive in a fixed order.
        QTRY_VERIFY_WITH_TIMEOUT(!webComments(web).isEmpty(), waitMs);
        entryOf(QStringLiteral("ГЗ-Альфа"))->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(webComments(web).size() >= 2, waitMs);
        QCOMPARE(webComments(web), (QStringList{"ГЗ-Ручная", "ГЗ-Альфа"}));
        form->close();
    }

    // A card of the second Kernel: the groups table follows its connection
    // (which has no groups), and with no group or organisation dictionary
    // every submenu offers only "- нет -".
    void otherKernel()
    {
        // The groups table is first filled from Kernel 1 (gzDevice present). This makes its later
        // emptiness show that it moved to Kernel 2, not that it never filled.
        QVERIFY(selectAlarm(2));
        tabs->setCurrentWidget(child("tabActions"));
        button("action_Current_CallGZ")->click();
        QTRY_VERIFY_WITH_TIMEOUT(groupRow(gzDevice).isValid(), waitMs);
        tabs->setCurrentWidget(child("tabAlarms"));
        pots->setCurrentIndex(tabOf(3));
        QTRY_VERIFY_WITH_TIMEOUT(grid->model()->rowCount() >= 1, waitMs);
        const QRect row = grid->visualRect(grid->model()->index(0, 0));
        // selectAlarm accepts only Kernel 1, so Kernel 2's row is pressed by hand.
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, row.center());
        const auto onSecond = [this] {
            int k = -1;
            int c = -1;
            int o = -1;
            // This overload leaves out the alarm; Kernel 2 and the card are enough here.
            director->getCurrent(k, c, o);
            return k == 2 && c == card;
        };
        QTRY_VERIFY_WITH_TIMEOUT(onSecond(), waitMs);
        // The row count is read only after the model reports Kernel 2, so the earlier Kernel 1
        // rows cannot pass for a delay.
        QTRY_COMPARE_WITH_TIMEOUT(window->alarmActionModel.boundTvrkernelId(), 2, waitMs);
        QCOMPARE(groups->model()->rowCount(), 0);

        QStringList submenus;
        for (const QString& entry : openMenu(grid)) {
            if (entry.contains(QLatin1Char('[')))
                submenus << entry;
        }
        // All five submenus offer only the placeholder, disabled and unchecked.
        const QString none = QStringLiteral("[- нет -!]");
        QCOMPARE(submenus, (QStringList{"action_Current_CallGZ" + none, "action_Current_ArriveGZ" + none,
                                        "action_Current_CancelGZ" + none, "action_Current_CallReag" + none,
                                        "action_Current_CancelReag" + none}));
    }

    void windows()
    {
        // Each action opens its form as a child of the window, and the form is visible right after
        // the trigger.
        action("action_WndAlarmreacts")->trigger();
        action("action_WndGzcontrol")->trigger();
        QVERIFY(window->findChild<AlarmreactsForm*>()->isVisible());
        QVERIFY(window->findChild<GzControlForm*>()->isVisible());
        // The forms are hidden again so that they do not cover the pictures taken in look().
        window->findChild<AlarmreactsForm*>()->hide();
        window->findChild<GzControlForm*>()->hide();
    }

    // The pictures: the tab with the groups table, and the alarm menu with
    // the call submenu open.
    void look()
    {
        QVERIFY(selectAlarm(2));
        tabs->setCurrentWidget(child("tabActions"));
        QTRY_VERIFY_WITH_TIMEOUT(button("action_Current_CallGZ")->isEnabled(), waitMs);
        // The call button fills the groups table, which the wait confirms before the first
        // picture.
        button("action_Current_CallGZ")->click();
        QTRY_VERIFY_WITH_TIMEOUT(groupRow(gzDevice).isValid(), waitMs);
        QCoreApplication::processEvents();
        grab(window.get(), QStringLiteral("actionstab"));
        QVERIFY(selectAlarm(2));
        QMenu* menu = popMenu(grid);
        QVERIFY(menu);
        QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), waitMs);
        // The first QActionMenu is taken as the call submenu, which alarmMenu shows as the menu's
        // first entry.
        auto* call = menu->findChildren<QActionMenu*>().value(0);
        QVERIFY(call);
        menu->setActiveAction(call->menuAction());
        // The submenu is popped up at the top-right corner of its entry, where hovering would open
        // it, so both menus show in the pictures.
        call->popup(menu->mapToGlobal(menu->actionGeometry(call->menuAction()).topRight()));
        QTRY_VERIFY_WITH_TIMEOUT(call->isVisible(), waitMs);
        grab(menu, QStringLiteral("alarmmenu"));
        grab(call, QStringLiteral("alarmmenu_call"));
        call->close();
        menu->close();
    }
};

MAINWINDOW_TEST_MAIN(TestMainWindowActions)
#include "tst_mainwindowactions.moc"
