/*
 * Builds the operator post's main window and keeps its status bar current. The constructor runs a
 * fixed sequence of setup steps, listed below, and the order matters: window shortcuts must be
 * made before actions are put into menus or onto buttons. Two tables map Director command codes to
 * form actions through pointers to members, and one lookup serves both the tagging of actions at
 * start-up and the code-to-action queries later. setGrdwebstatus, setReplstatus and a one-second
 * clock update the status-bar labels. The destructor takes down message windows and plan viewers
 * before the form itself, and loadQML shows a loading cover before it loads a QML page.
 */
#include "shell/mainwindow.h"

#include "ui_mainwindow.h"

#include "alarms/alarmreactsform.h"
#include "alarms/gzcontrolform.h"
#include "core/app/imageresources.h"
#include "core/app/version.h"
#include "core/gui/widgetstore.h"
#include "core/vocab/domaintexts.h"
#include "custinfo/tzinfoform.h"
#include "reports/qpreprep.h"
#include "schemes/schemeviewer.h"
#include "schemes/video/videowork.h"
#include "shell/qmlimageprovider.h"
#include "shell/setupwidget.h"
#include "uikit/dialogs/kitpictures.h"
#include "uikit/forms/msgform.h"
#include "uikit/fontmanager.h"
#include "uikit/guikit.h"
#include "uikit/tvrmvc.h"
#include "uikit/widgets/qactionbutton.h"
#include "uikit/widgets/qclickablelabel.h"

#include <QDebug>
#include <QHeaderView>
#include <QPixmap>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QRegularExpression>
#include <QShortcut>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include <utility>

// The constructor, step by step:
//  1 members                          createMembers
//  2 the form                         setupForm
//  3 the title                        setupTitle
//  4 the reports menu follows the report engine (comes with the report binding)
//  5 command codes                    tagCommandActions
//  6 tab shortcuts                    installTabShortcuts
//  7 window shortcuts (before 8, 11 and 22)   installWindowShortcuts
//  8 context menus                    fillContextMenus
//  9 event tape updates on
// 10-11 actions tab, its buttons     setupActionsTab
// 12 the Director's, profile and connection-list rows of the services   connectServices
//    of the history                   connectHistorySignals
//    and of the alarms                connectDirectorAlarms
//    questions, command results, removed connections   connectCommands
//    and of the card                  connectDirectorCard
//    and of the ranges                connectDirectorRanges
//    and of the images and device information   connectDirectorPlans
// 13 tab bars                         setupTabBars
// 14 key holders                      setupXolistTab
// 15 event tape                       setupEvtapeTab
// 16 history                          setupHistoryTab
// 17 alarms tab                       setupAlarmsTab
// 18 card ranges                     setupRangesTab
// 19 card-range menu, 21 search tab, with their rows of step 12   setupSearchTab
// 20 plan tab: scroll bars, waits, double clicks, splitters   setupSchemeTab
// 22 access points                   setupSkdTab, bindSkdButtons
// 23 operator log                   setupOperlogTab
// 24 configuration connections        connectSettings
// 25 QML panels                      setupQuickPanels
// 26 status bar                       fillStatusBar
// 27 clock                            startClock

velmor::utils::KeyEventEater MainWindow::muteKeyEventEater(nullptr, {QEvent::KeyPress});
// Built during static initialisation, before main runs. It therefore holds only the enum values
// and touches no other object.
const QSet<int> MainWindow::actcmdsetMassalarm{Director::Arm, Director::Disarm, Director::State, Director::Droptk};

// The resource initialisers are global functions: they cannot be declared
// inside a namespace.
static void registerShellResources()
{
    // Each macro registers one compiled .qrc bundle by its base name. Afterwards the ":/" and
    // "qrc:/" paths used in this file, such as the status-bar pictures and the loading cover,
    // resolve.
    Q_INIT_RESOURCE(mainwin);
    Q_INIT_RESOURCE(shell);
    Q_INIT_RESOURCE(card);
    Q_INIT_RESOURCE(qmlimports);
}

namespace {

// A light QML page that loadQML puts in a widget while the real page is being loaded, so the
// widget never shows a half-built page.
const QString loadCover = QStringLiteral("qrc:/qml/LoadCover.qml");
// Qt date format: two-digit day and month, four-digit year, then hours in 24-hour form, minutes
// and seconds. The status-bar clock and the replication tool tip both use it.
const QString clockFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss");

void initShellResources()
{
    // A function-local static is initialised once, even with concurrent callers, so the resource
    // bundles are registered only on the first call. The two initialisers after it run on every
    // call.
    static const bool registered = [] {
        registerShellResources();
        return true;
    }();
    // The flag exists only to trigger the one-time initialisation; this keeps the compiler from
    // warning that it is never read.
    Q_UNUSED(registered)
    velmor::tvra::initImageResources();
    velmor::utils::initKitPictures();
}

using FormAction = QAction* Ui_MainWindow::*;

// The action of each Director::Actcmd code, by code; DropGzCust has none.
const std::pair<Director::Actcmd, FormAction> actcmdTable[] = {
    {Director::Testts, &Ui_MainWindow::action_Current_Testts},
    {Director::Arm, &Ui_MainWindow::action_Current_Arm},
    {Director::Disarm, &Ui_MainWindow::action_Current_Disarm},
    {Director::State, &Ui_MainWindow::action_Current_State},
    {Director::Armts, &Ui_MainWindow::action_Current_Armts},
    {Director::Armbye, &Ui_MainWindow::action_Current_Armbye},
    {Director::Testarm, &Ui_MainWindow::action_Current_Testarm},
    {Director::Droptk, &Ui_MainWindow::action_Current_Droptk},
    {Director::DroptkMpo, &Ui_MainWindow::action_Current_DroptkMpo},
    {Director::ReportOVD, &Ui_MainWindow::action_Current_ReportOVD},
    {Director::ReportPH, &Ui_MainWindow::action_Current_ReportPH},
    {Director::ReportOVDMpo, &Ui_MainWindow::action_Current_ReportOVDMpo},
    {Director::ReportPHMpo, &Ui_MainWindow::action_Current_ReportPHMpo},
    {Director::InspectResult, &Ui_MainWindow::action_Current_InspectResult},
    {Director::AlarmReason, &Ui_MainWindow::action_Current_AlarmReason},
    {Director::GuardDecision, &Ui_MainWindow::action_Current_GuardDecision},
    {Director::Autopsy, &Ui_MainWindow::action_Current_Autopsy},
    {Director::InspectResultMpo, &Ui_MainWindow::action_Current_InspectResultMpo},
    {Director::AlarmReasonMpo, &Ui_MainWindow::action_Current_AlarmReasonMpo},
    {Director::GuardDecisionMpo, &Ui_MainWindow::action_Current_GuardDecisionMpo},
    {Director::AutopsyMpo, &Ui_MainWindow::action_Current_AutopsyMpo},
    {Director::CallGZ, &Ui_MainWindow::action_Current_CallGZ},
    {Director::ArriveGZ, &Ui_MainWindow::action_Current_ArriveGZ},
    {Director::CancelGZ, &Ui_MainWindow::action_Current_CancelGZ},
    {Director::CallGZMpo, &Ui_MainWindow::action_Current_CallGZMpo},
    {Director::ArriveGZMpo, &Ui_MainWindow::action_Current_ArriveGZMpo},
    {Director::CancelGZMpo, &Ui_MainWindow::action_Current_CancelGZMpo},
    {Director::CallReag, &Ui_MainWindow::action_Current_CallReag},
    {Director::CancelReag, &Ui_MainWindow::action_Current_CancelReag},
    {Director::CallReagMpo, &Ui_MainWindow::action_Current_CallReagMpo},
    {Director::CancelReagMpo, &Ui_MainWindow::action_Current_CancelReagMpo},
    {Director::PatrolMark, &Ui_MainWindow::action_Current_PatrolMark},
    {Director::MovAlarm2Long, &Ui_MainWindow::action_Current_Alarm2Long},
    {Director::MovAlarm2LongTemp, &Ui_MainWindow::action_Current_Alarm2LongTemp},
    {Director::MovTrouble2Alarm, &Ui_MainWindow::action_Current_Trouble2Alarm},
    {Director::AddHistoryComment, &Ui_MainWindow::action_Current_AddHistoryComment},
    {Director::UpdCustComment, &Ui_MainWindow::action_Current_UpdCustComment},
    {Director::ClrCustComment, &Ui_MainWindow::action_Current_ClrCustComment},
    {Director::LongarmOn, &Ui_MainWindow::action_Current_SetLongarmOn},
    {Director::LongarmOff, &Ui_MainWindow::action_Current_SetLongarmOff},
    {Director::ModeTestOn, &Ui_MainWindow::action_Current_SetModeTestOn},
    {Director::ModeTestOff, &Ui_MainWindow::action_Current_SetModeTestOff},
    {Director::ArmControl, &Ui_MainWindow::action_Current_ArmControl},
    {Director::ArmAll, &Ui_MainWindow::action_Current_ArmAll},
    {Director::ArmAlarmed, &Ui_MainWindow::action_Current_ArmAlarmed},
    {Director::DisarmAll, &Ui_MainWindow::action_Current_DisarmAll},
    {Director::DisarmAlarmed, &Ui_MainWindow::action_Current_DisarmAlarmed},
    {Director::SwitchOn, &Ui_MainWindow::action_Current_SwitchOn},
    {Director::SwitchOnOff, &Ui_MainWindow::action_Current_SwitchOnOff},
    {Director::SwitchOffOn, &Ui_MainWindow::action_Current_SwitchOffOn},
    {Director::SwitchOff, &Ui_MainWindow::action_Current_SwitchOff},
    {Director::SwitchState, &Ui_MainWindow::action_Current_SwitchState},
    {Director::GetSerialNum, &Ui_MainWindow::action_Current_GetSerialNum},
    {Director::DropSerialNum, &Ui_MainWindow::action_Current_DropSerialNum},
    {Director::RegPPKModule, &Ui_MainWindow::action_Current_RegPPCModule},
    {Director::GPRSOn, &Ui_MainWindow::action_Current_GPRSOn},
    {Director::GPRSOff, &Ui_MainWindow::action_Current_GPRSOff},
    {Director::GetLocation, &Ui_MainWindow::action_Current_GetLocation},
    {Director::ShowVideocam, &Ui_MainWindow::action_Current_ShowVideocam},
    {Director::AlarmreactAccept, &Ui_MainWindow::action_Current_AlarmreactAccept},
    {Director::AlarmreactDecline, &Ui_MainWindow::action_Current_AlarmreactDecline},
    {Director::AlarmreactComplete, &Ui_MainWindow::action_Current_AlarmreactComplete},
    {Director::AlarmreactDelete, &Ui_MainWindow::action_Current_AlarmreactDelete},
    {Director::AlarmreactCallGZ, &Ui_MainWindow::action_Current_AlarmreactCallGZ},
    {Director::AlarmreactArriveGZ, &Ui_MainWindow::action_Current_AlarmreactArriveGZ},
    {Director::AlarmreactInspect, &Ui_MainWindow::action_Current_AlarmreactInspect},
    {Director::AlarmreactReason, &Ui_MainWindow::action_Current_AlarmreactReason},
    {Director::AlarmreactTaskreq, &Ui_MainWindow::action_Current_AlarmreactTaskreq},
    {Director::AlarmreactComment, &Ui_MainWindow::action_Current_AlarmreactComment},
    {Director::DevSetup, &Ui_MainWindow::action_Current_DevSetup},
    {Director::Techjoreqs, &Ui_MainWindow::action_Current_Techjoreqs},
    {Director::TechjoreqAdd, &Ui_MainWindow::action_Current_AddTechreq},
    {Director::Techjomarks, &Ui_MainWindow::action_Current_Techjomarks},
    {Director::TechjomarkAdd, &Ui_MainWindow::action_Current_AddTechmark},
    {Director::ListChannels, &Ui_MainWindow::action_Current_ListChannels},
};

// Same shape as actcmdTable, for access-point commands. skdcmd_action and tagCommandActions look
// codes up here.
const std::pair<Director::Skdcmd, FormAction> skdcmdTable[] = {
    {Director::SkdPassManual, &Ui_MainWindow::action_Curskd_PassManual},
    {Director::SkdPassOne, &Ui_MainWindow::action_Curskd_PassOne},
    {Director::SkdPassHalt, &Ui_MainWindow::action_Curskd_PassHalt},
    {Director::SkdPassAll, &Ui_MainWindow::action_Curskd_PassAll},
    {Director::SkdPassRight, &Ui_MainWindow::action_Curskd_PassRight},
    {Director::SkdPassRightMulti, &Ui_MainWindow::action_Curskd_PassRightMulti},
    {Director::SkdPassLeft, &Ui_MainWindow::action_Curskd_PassLeft},
    {Director::SkdPassLeftMulti, &Ui_MainWindow::action_Curskd_PassLeftMulti},
    {Director::SkdUnblock, &Ui_MainWindow::action_Curskd_Unblock},
    {Director::SkdBlock, &Ui_MainWindow::action_Curskd_Block},
    {Director::SkdRestore, &Ui_MainWindow::action_Curskd_Restore},
    {Director::SkdLockOpen, &Ui_MainWindow::action_Curskd_LockOpen},
    {Director::SkdLockClose, &Ui_MainWindow::action_Curskd_LockClose},
};

// Works for both tables. N is deduced from the array, so adding a row needs no other change.
template <typename Code, size_t N>
QAction* formAction(const Ui_MainWindow* ui, const std::pair<Code, FormAction> (&table)[N], Code code)
{
    // The search is linear and the first matching row wins. A code listed twice would only ever
    // yield its first action.
    for (const auto& [tableCode, member] : table)
        if (tableCode == code)
            return ui->*member;
    // Codes with no row, such as DropGzCust, give null. Callers check for null before using the
    // action.
    return nullptr;
}

} // namespace

// Replaces any trailing " (digits)" count in a tab title with a new one. For example, "Alarms
// (12)" with count 3 becomes "Alarms (3)", and "Alarms" with count 0 becomes "Alarms (0)".
QString tabTitleCount(QString title, int count)
{
    // Matches only when at least one character comes before the space and the parenthesised
    // digits. A bare "(5)" is therefore left as it is.
    static const QRegularExpression counted(QStringLiteral("^(.+)\\ \\(\\d+\\)$"));
    const QRegularExpressionMatch match = counted.match(title);
    if (match.hasMatch())
        title = match.captured(1);
    // A negative count only strips the old count: "Alarms (12)" with -1 gives "Alarms".
    if (count < 0)
        return title;
    return QStringLiteral("%1 (%2)").arg(title).arg(count);
}

// The member list builds the objects that need only a parent or fixed sizes. timeLine gets a 2000
// ms duration here and its frame range in createMembers. The info windows are given their sizes
// and titles up front.
MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui_MainWindow)
    , imageProvider(new QmlImageProvider)
    , pults(this)
    , timeLine(2000, this)
    , wndPhoto(this)
    , wndCustimg(this)
    , wndCustxka(this, 512, 256, tr("Характеристика объекта"), false, QStringLiteral("wndCustxka"))
    , wndHint(this, 512, 50, QString(), true, QString())
    , wndDevinfo(this, 512, 200, tr("Информация о приборе"), true, QString())
    , actionsDictModel(this, -1, false, false)
    , menuObjcmds(this)
    , menuCustinfo(this)
{
    // Runs before the form, because the status labels it makes are filled and placed in the status
    // bar only at the end.
    createMembers();
    alarmreactsForm = new AlarmreactsForm(this);
    gzControlForm = new GzControlForm(this);
    tzInfoForm = new TzInfoForm(this);
    videoWork = new VideoWork(this);
    // From here on, ui's widgets exist. Every step that touches ui must come after this one.
    setupForm();
    setupTitle();
    setupReportsMenu();
    tagCommandActions();
    installTabShortcuts();
    // Must come before the context menus and the button bindings. An action added to a menu or a
    // button gains an associated widget, and installWindowShortcuts skips such actions.
    installWindowShortcuts();
    fillContextMenus();
    ui->action_Evtape_UpdatesEnabled->setChecked(true);
    setupActionsTab();
    connectServices();
    connectHistorySignals();
    connectDirectorAlarms();
    connectCommands();
    connectDirectorCard();
    connectDirectorRanges();
    connectDirectorPlans();
    setupTabBars();
    setupXolistTab();
    setupEvtapeTab();
    setupHistoryTab();
    setupAlarmsTab();
    setupRangesTab();
    setupSearchTab();
    setupSchemeTab();
    setupSkdTab();
    bindSkdButtons();
    setupOperlogTab();
    connectSettings();
    setupQuickPanels();
    fillStatusBar();
    startClock();
}

// Children are otherwise destroyed by the QWidget destructor, which runs after this window's
// members are gone. The windows that need those members are therefore deleted here explicitly.
MainWindow::~MainWindow()
{
    // A message window calls back into this window (its alert) when it goes:
    // it must go while the members still exist.
    qDeleteAll(findChildren<MsgForm*>(QString(), Qt::FindDirectChildrenOnly));
    // The web views of the plans go first, each with its own window: the web
    // engine makes a widget of its own while a view goes, which crashes when
    // the view's window is already being taken apart around it.
    qDeleteAll(findChildren<Schemeviewer*>(QString(), Qt::FindDirectChildrenOnly));
    // The plan frame is destroyed while the window is still whole, before the form struct goes.
    delete ui->widget_SchemeFrame;
    // Ui_MainWindow holds plain pointers. Deleting it frees only the struct, and the widgets it
    // pointed to are destroyed as children of the window.
    delete ui;
}

// Step 1: what the member list does not build by itself.
void MainWindow::createMembers()
{
    // The two-second time line steps through frames 0 to 10.
    timeLine.setFrameRange(0, 10);
    statusLabel_Grdweb = new QLabel(this);
    statusLabel_Alarms = new QLabel(this);
    statusLabel_Total = new QLabel(this);
    // These three labels are made without a parent. They get one when fillStatusBar adds them to
    // the status bar, which reparents them to it.
    statusLabel_DiapObjs = new QLabel;
    statusLabel_Pult = new QLabel(this);
    statusLabel_Selection = new QLabel(this);
    statusLabel_Clock = new QLabel;
    statusLabel_Replicator = new QClickableLabel;
}

// Step 2. The form's pictures and its loading cover are resources of this
// library and of the libraries below; they are registered first.
void MainWindow::setupForm()
{
    // Must come before setupUi: the form refers to pictures in the registered bundles, and a path
    // that is not yet registered loads an empty pixmap.
    initShellResources();
    ui->setupUi(this);
}

// Step 3: the title with the program's version.
void MainWindow::setupTitle()
{
    // The title is the translated program name, a space and the version text, followed by the
    // comment text with no separator.
    setWindowTitle(QStringLiteral("%1 %2").arg(tr("Пост оператора"), velmor::utils::verinfo(false, true))
                   + velmor::utils::comment(true));
}

// Step 4: without the report engine nothing of the reports menu can work.
void MainWindow::setupReportsMenu()
{
    // A single flag disables the whole menu, and with it every report entry and its shortcut.
    if (!velmor::QPreprep::m_inited)
        ui->menuMain_Reports->setEnabled(false);
}

// Step 5: every command action carries its code and waits, disabled, for the
// screen update to allow it.
void MainWindow::tagCommandActions()
{
    // Every code from 0 to the enum's count is tried. Codes without an action in the table are
    // skipped, so the sets hold only real actions.
    for (int code = 0; code < Director::ACTCMD_COUNT; ++code) {
        if (QAction* action = actcmd_action(Director::Actcmd(code))) {
            actcmdActions.insert(action);
            // The action carries its numeric code as data, so a handler can recover the command
            // from the action that fired.
            action->setData(code);
            // Disabled at start. Together with the check in the step-7 shortcuts, a command cannot
            // fire before the screen update enables it.
            action->setEnabled(false);
        }
    }
    for (int code = 0; code < Director::SKDCMD_COUNT; ++code) {
        if (QAction* action = skdcmd_action(Director::Skdcmd(code))) {
            skdcmdActions.insert(action);
            action->setData(code);
            action->setEnabled(false);
        }
    }
}

QAction* MainWindow::actcmd_action(Director::Actcmd code) const
{
    return formAction(ui, actcmdTable, code);
}

QAction* MainWindow::skdcmd_action(Director::Skdcmd code) const
{
    return formAction(ui, skdcmdTable, code);
}

void MainWindow::showTab(QWidget* page)
{
    ui->tabWidget->setCurrentWidget(page);
}

// Step 6: keys that switch the tabs.
void MainWindow::installTabShortcuts()
{
    using velmor::utils::createShortcut;
    // With the keypad modifier, only the numeric keypad's digits match. The top-row digits stay
    // free for typing.
    const int keypad = Qt::KeypadModifier;
    createShortcut(
        this,
        [this] {
            // The Director is notified before the range tab is shown. The other tab shortcuts only
            // switch the tab.
            Director::getInstance()->notyCurrent(true);
            showTab(ui->tabCustdiaps);
        },
        {QKeySequence(keypad | Qt::Key_1), QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::Key_L)});
    createShortcut(this, [this] { showTab(ui->tabEvtape); }, {QKeySequence(keypad | Qt::Key_2), QKeySequence(Qt::Key_K)});
    createShortcut(this, [this] { showTab(ui->tabHistory); }, {QKeySequence(keypad | Qt::Key_3), QKeySequence(Qt::Key_B)});
    createShortcut(this, [this] { showTab(ui->tabActions); }, {QKeySequence(keypad | Qt::Key_4)});
    createShortcut(
        this,
        [this] {
            showTab(ui->tabAlarms);
            // Switches the alarms tab bar to the tab recorded for newAlarmpotOper. If no tab is
            // recorded, value returns -1 and the current alarm tab stays.
            const int tab = alarmpotTabs.value(Director::newAlarmpotOper, -1);
            if (tab >= 0)
                ui->tabBar_Alarmpots->setCurrentIndex(tab);
        },
        {QKeySequence(keypad | Qt::Key_5), QKeySequence(Qt::Key_N)});
    createShortcut(this, [this] { showTab(ui->tabScheme); }, {QKeySequence(keypad | Qt::Key_6), QKeySequence(Qt::Key_C)});
    createShortcut(this, [this] { showTab(ui->tabSearch); }, {QKeySequence(keypad | Qt::Key_7)});
    createShortcut(this, [this] { showTab(ui->tabXolist); },
                   {QKeySequence(keypad | Qt::Key_8), QKeySequence(Qt::Key_BracketLeft)});
}

// Step 7: an action with a shortcut that no widget holds yet (none of the
// main menus) gets window shortcuts of its own, one per key of its sequence.
// The action is triggered on the next turn of the event loop, and only while
// it is enabled: Qt would trigger a disabled action as well.
void MainWindow::installWindowShortcuts()
{
    // Only direct children are examined. These are the actions the generated form parents to the
    // window.
    for (QObject* child : children()) {
        auto* action = qobject_cast<QAction*>(child);
        // Skipped: actions without a shortcut, and actions already placed in a menu or on a
        // button, whose widget serves the shortcut itself.
        if (!action || action->shortcut().isEmpty() || !action->associatedWidgets().isEmpty())
            continue;
        const QKeySequence keys = action->shortcut();
        // A sequence of several keys is split up: "Ctrl+K, Ctrl+L" becomes two shortcuts, each of
        // which triggers the action on its own.
        for (int i = 0; i < keys.count(); ++i) {
            auto* shortcut = new QShortcut(QKeySequence(keys[i]), this);
            connect(
                shortcut, &QShortcut::activated, action,
                [action] {
                    // Checked when the queued call runs, not when the key was pressed. An action
                    // disabled in the meantime is not triggered.
                    if (action->isEnabled())
                        action->trigger();
                },
                Qt::QueuedConnection);
        }
    }
}

// Step 8.
void MainWindow::fillContextMenus()
{
    // A null entry in the list becomes a separator, so separators can be written inline in the
    // lists below.
    const auto fill = [](QMenu& menu, const QList<QAction*>& actions) {
        for (QAction* action : actions) {
            if (action)
                menu.addAction(action);
            else
                menu.addSeparator();
        }
    };
    // One QAction can sit in several menus. Enabling or disabling it anywhere affects every menu
    // that shows it.
    fill(menuObjcmds,
         {ui->action_Current_Arm, ui->action_Current_ArmAll, ui->action_Current_ArmAlarmed, ui->action_Current_Disarm,
          ui->action_Current_DisarmAll, ui->action_Current_DisarmAlarmed, ui->action_Current_ShowVideocam, nullptr,
          ui->action_Current_SwitchOn, ui->action_Current_SwitchOnOff, ui->action_Current_SwitchOffOn,
          ui->action_Current_SwitchOff, ui->action_Current_SwitchState, nullptr, ui->action_Current_ListChannels,
          ui->action_Current_RegPPCModule, nullptr, ui->action_Current_GPRSOn, ui->action_Current_GPRSOff, nullptr,
          ui->action_Current_DevSetup, ui->action_Current_Objprops, ui->action_Current_GetLocation, nullptr,
          ui->action_Current_AddTechreq, ui->action_Current_Techjoreqs, nullptr, ui->action_Current_AddTechmark,
          ui->action_Current_Techjomarks});
    // This list ends with a separator, which splits it off from the font action that the next call
    // appends.
    fill(menuCustinfo,
         {ui->action_Current_SetLongarmOn, ui->action_Current_SetLongarmOff, nullptr, ui->action_Current_UpdCustComment,
          ui->action_Current_ClrCustComment, nullptr, ui->action_Current_AddTechreq, ui->action_Current_Techjoreqs,
          nullptr, ui->action_Current_AddTechmark, ui->action_Current_Techjomarks, nullptr});
    // The font manager adds its own entry to this menu, acting on the Deskinfo QML widget.
    FontManager::getInstance()->addAction(&menuCustinfo, ui->quick_Deskinfo, this, true);
    fill(menuCustcmdsYet,
         {ui->action_Current_SetModeTestOn, ui->action_Current_SetModeTestOff, nullptr, ui->action_Current_SetLongarmOn,
          ui->action_Current_SetLongarmOff, nullptr, ui->action_WndTechjoEditor_Requests, ui->action_Current_AddTechreq,
          ui->action_Current_Techjoreqs, nullptr, ui->action_WndTechjoEditor_Marks, ui->action_Current_AddTechmark,
          ui->action_Current_Techjomarks});
    fill(menuSkdobjs,
         {ui->action_Curskd_PassRightMulti, ui->action_Curskd_PassRight, ui->action_Curskd_PassHalt,
          ui->action_Curskd_PassLeftMulti, ui->action_Curskd_PassLeft, nullptr, ui->action_Curskd_PassAll,
          ui->action_Curskd_PassOne, nullptr, ui->action_Curskd_LockOpen, ui->action_Curskd_LockClose, nullptr,
          ui->action_Curskd_Unblock, ui->action_Curskd_Block, ui->action_Curskd_Restore});
}

// Step 13: the two tab bars keep their fonts and offer a context menu.
void MainWindow::setupTabBars()
{
    QTabBar* mainTabs = ui->tabWidget->tabBar();
    // Qt gives the tab widget's internal bar a generic object name. This name is tied to the tab
    // widget instead, so the bar can be told apart, for instance when its font is loaded just
    // below.
    mainTabs->setObjectName(ui->tabWidget->objectName() + QStringLiteral("-tabBar"));
    mainTabs->setWhatsThis(tr("Вкладки главного окна"));
    FontManager::getInstance()->load(mainTabs, this, nullptr);
    mainTabs->setContextMenuPolicy(Qt::CustomContextMenu);
    // A string-based connection is resolved at run time. A misspelt slot only prints a warning and
    // leaves the menu dead.
    connect(mainTabs, SIGNAL(customContextMenuRequested(QPoint)), this,
            SLOT(tabWidget_tabBar_showContextMenu(QPoint)));
    ui->tabBar_Alarmpots->setWhatsThis(tr("Вкладки тревог главного окна"));
    FontManager::getInstance()->load(ui->tabBar_Alarmpots, this, nullptr);
    ui->tabBar_Alarmpots->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->tabBar_Alarmpots, SIGNAL(customContextMenuRequested(QPoint)), this,
            SLOT(tabBar_Alarmpots_showContextMenu(QPoint)));
}

// Step 20: the picture areas scroll by dragging only, the image waits and the
// double clicks (mainwindowplans.cpp), and both plans get the same room.
void MainWindow::setupSchemeTab()
{
    for (QAbstractScrollArea* area : {static_cast<QAbstractScrollArea*>(ui->imageArea_SchemePlan),
                                      static_cast<QAbstractScrollArea*>(ui->imageArea_SchemePlace)}) {
        // With both scroll bars off, the picture can still be moved by dragging. The bars no
        // longer take up room.
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    setupSchemeWaits();
    // Splitter sizes are proportions: equal values give each pane half of the space the splitter
    // actually has.
    ui->splitter_SchemesCustimgH->setSizes({500, 500});
    ui->splitter_SchemesCustimgV->setSizes({500, 500});
    // Repolishing makes the style recompute properties the stylesheet may depend on, for the whole
    // tab subtree, after the changes made above.
    velmor::utils::repolishAll(ui->tabScheme);
}

// Step 22, the buttons: the access-point buttons show and trigger their actions.
void MainWindow::bindSkdButtons()
{
    // The close-all button is only repolished here. It gets no action in this method.
    velmor::utils::repolish(ui->button_SkdCloseAll);
    ui->button_SkdLockOpen->setAction(ui->action_Curskd_LockOpen);
    ui->button_SkdLockClose->setAction(ui->action_Curskd_LockClose);
    ui->button_SkdPassManual->setAction(ui->action_Curskd_PassManual);
    ui->button_SkdUnblock->setAction(ui->action_Curskd_Unblock);
    ui->button_SkdBlock->setAction(ui->action_Curskd_Block);
    ui->button_SkdRestore->setAction(ui->action_Curskd_Restore);
    ui->button_SkdPassAll->setDefaultAction(ui->action_Curskd_PassAll);
    ui->button_SkdPassHalt->setDefaultAction(ui->action_Curskd_PassHalt);
    ui->button_SkdPassOne->setDefaultAction(ui->action_Curskd_PassOne);
    ui->button_SkdPassLeft->setDefaultAction(ui->action_Curskd_PassLeft);
    ui->button_SkdPassLeftMulti->setDefaultAction(ui->action_Curskd_PassLeftMulti);
    ui->button_SkdPassRight->setDefaultAction(ui->action_Curskd_PassRight);
    ui->button_SkdPassRightMulti->setDefaultAction(ui->action_Curskd_PassRightMulti);
    // The window shortcuts of step 7 serve these keys on every tab. A tool
    // button's default action would make the same keys live again while the
    // button is shown, and Qt triggers neither of two matches: the action's
    // own shortcut is kept to its button, which takes no keyboard focus.
    for (QToolButton* button : {ui->button_SkdPassAll, ui->button_SkdPassHalt, ui->button_SkdPassOne,
                                ui->button_SkdPassLeft, ui->button_SkdPassLeftMulti, ui->button_SkdPassRight,
                                ui->button_SkdPassRightMulti}) {
        // The pointer was set a few lines above, so it is not null here.
        button->defaultAction()->setShortcutContext(Qt::WidgetShortcut);
        button->setFocusPolicy(Qt::NoFocus);
    }
}

// Step 26.
void MainWindow::fillStatusBar()
{
    QStatusBar* bar = ui->statusBar;
    // Status-bar labels get fixed widths where their text changes, so the neighbouring labels do
    // not jump as the numbers grow.
    statusLabel_Alarms->setStyleSheet(QStringLiteral("color:#800000;"));
    statusLabel_Alarms->setSizePolicy(QSizePolicy::Fixed, statusLabel_Alarms->sizePolicy().verticalPolicy());
    statusLabel_Alarms->setFixedWidth(150);
    statusLabel_Alarms->setText(tr("Оп.тревог: %1").arg(0));
    // addWidget puts the label on the left, where temporary status messages can hide it. The
    // permanent widgets below stay on the right and are never hidden.
    bar->addWidget(statusLabel_Alarms);

    statusLabel_Total->setStyleSheet(QStringLiteral("color:#000000; font-weight:bold;"));
    statusLabel_Total->setSizePolicy(QSizePolicy::Fixed, statusLabel_Total->sizePolicy().verticalPolicy());
    statusLabel_Total->setFixedWidth(150);
    statusLabel_Total->setText(tr("Всего в списке: %1").arg(0));
    bar->addWidget(statusLabel_Total);
    // Added first and then hidden. Showing it later keeps its place in the order it was added.
    statusLabel_Total->hide();

    statusLabel_DiapObjs->setStyleSheet(QStringLiteral("color:#000000; font-weight:bold;"));
    statusLabel_DiapObjs->setText(tr("Объектов в диапазоне: %1").arg(0));
    bar->addWidget(statusLabel_DiapObjs);
    statusLabel_DiapObjs->hide();

    statusLabel_Selection->setStyleSheet(QStringLiteral("color:#000000;"));
    statusLabel_Selection->setFixedWidth(75);
    bar->addWidget(statusLabel_Selection);
    statusLabel_Selection->hide();

    statusLabel_Pult->setStyleSheet(QStringLiteral("color:#000000; font-weight:normal;"));
    bar->addWidget(statusLabel_Pult);
    statusLabel_Pult->hide();

    // The object name must be set before setGrdwebstatus runs, because the colour stylesheet is
    // scoped to "#" plus this name.
    statusLabel_Grdweb->setObjectName(QStringLiteral("statusLabel_Grdweb"));
    statusLabel_Grdweb->setPixmap(QPixmap(QStringLiteral(":/images/grdweb_16.png")));
    statusLabel_Grdweb->setFixedWidth(26);
    statusLabel_Grdweb->setAlignment(Qt::AlignCenter);
    bar->addPermanentWidget(statusLabel_Grdweb);

    statusLabel_Replicator->setObjectName(QStringLiteral("statusLabel_Replicator"));
    statusLabel_Replicator->setFixedWidth(26);
    statusLabel_Replicator->setAlignment(Qt::AlignCenter);
    bar->addPermanentWidget(statusLabel_Replicator);

    statusLabel_Clock->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    statusLabel_Clock->setStyleSheet(QStringLiteral("QLabel {}"));
    bar->addPermanentWidget(statusLabel_Clock);

    // Sets the no-connections tool tip and an empty colour rule on the network label.
    clrGrdwebstatus();
    connect(statusLabel_Replicator, &QClickableLabel::clicked, this, &MainWindow::showWndReplinfo);
    clrReplstatus();
    // Filled here so the clock is not blank during the first second, before the timer ticks.
    statusLabel_Clock->setText(QDateTime::currentDateTime().toString(clockFormat));
}

// Step 27: the clock runs as long as the window.
void MainWindow::startClock()
{
    // Parented to the window, so the timer stops and is freed with it.
    auto* clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, &MainWindow::updClock);
    // Ticks every 1000 ms from the moment it starts, not on second boundaries. The shown time can
    // therefore trail the real second by up to one tick.
    clock->start(1000);
}

void MainWindow::preShow()
{
    // Start values handed to the loaders, which may replace them with the stored size and
    // position.
    QSize size(-1, -1);
    QPoint position(0, 0);
    velmor::tvra::ini::local::loadSize(this, size);
    velmor::tvra::ini::local::loadPosition(this, position);
    setupWidget(this, size, position, -1);
    velmor::tvra::mvc::evenColumns(ui->treeView_Custdiapobjs->header(), 0.2);
    // Proportions 1 to 500: the first pane gets almost none of the splitter's width.
    ui->splitter_SchemeH->setSizes({1, 500});
}

void MainWindow::updClock()
{
    // Read once, so the status-bar clock and the big clock show the same instant.
    const QDateTime now = QDateTime::currentDateTime();
    statusLabel_Clock->setText(now.toString(clockFormat));
    ui->bigben->setText(velmor::tvra::toString(now, velmor::tvra::DateTimeFmt::Default));
}

void MainWindow::setGrdwebstatus(QList<GrdwebStatus> list)
{
    // The three flags gather the worst state over all connections. An unknown state text adds a
    // line with an empty state and sets no flag.
    bool broken = false;
    bool connecting = false;
    bool connected = false;
    QStringList lines;
    for (const GrdwebStatus& item : list) {
        QString state;
        switch (item.state) {
        case 0:
            state = tr("отключен");
            broken = true;
            break;
        case 1:
            state = tr("неверный адрес");
            broken = true;
            break;
        // States 2 and 3 share one text and both count as connecting.
        case 2:
        case 3:
            state = tr("подключение...");
            connecting = true;
            break;
        case 4:
            state = tr("подключен");
            connected = true;
            break;
        default:
            break;
        }
        // One tool-tip line per connection, in the list's order: the quoted name, a dash and the
        // state text.
        lines.append(QStringLiteral("\"%1\" - %2").arg(item.name, state));
    }
    const QString indent = QStringLiteral("   ");
    // An empty list gives the no-connections text. Otherwise the lines are joined so that each one
    // is indented by three spaces.
    statusLabel_Grdweb->setToolTip(tr("Информация о соединении с серверами Тавиро-Охрана:\n")
                                   + (lines.isEmpty() ? tr("<нет подключений>")
                                                      : indent + lines.join(QStringLiteral("\n") + indent)));
    QString colour;
    // The first matching flag wins. For connections in states 4 and 2, connecting beats connected
    // and the label gets the second colour. If no flag is set, the rule stays empty and the label
    // has no background.
    if (broken)
        colour = QStringLiteral("background-color:#FF4A4A");
    else if (connecting)
        colour = QStringLiteral("background-color:#FF8F00");
    else if (connected)
        colour = QStringLiteral("background-color:#C1FCBC");
    statusLabel_Grdweb->setStyleSheet(QStringLiteral("#%1{%2}").arg(statusLabel_Grdweb->objectName(), colour));
}

void MainWindow::clrGrdwebstatus()
{
    setGrdwebstatus({});
}

void MainWindow::setReplstatus(int idtvrkernel, QString name, ReplStatus status, QDateTime time)
{
    // Only the active connection's status is shown. Reports from other connections are dropped,
    // and the label keeps its last picture.
    if (idtvrkernel != pults.activePult())
        return;
    // Statuses 0 to 3 pick pictures repl_16_1 to repl_16_4: status 2 shows repl_16_3. Any other
    // value clears the picture. repl_16_0 is reserved for clrReplstatus.
    const int picture = int(status);
    if (picture >= 0 && picture <= 3)
        statusLabel_Replicator->setPixmap(QPixmap(QStringLiteral(":/images/repl_16_%1.png").arg(picture + 1)));
    else
        statusLabel_Replicator->setPixmap(QPixmap());
    statusLabel_Replicator->setToolTip(
        tr("Состояние системы архивации и репликации: %1 (%2)").arg(name, time.toString(clockFormat)));
    // The connection's id is kept on the label as a dynamic property. clrReplstatus sets it back
    // to an invalid QVariant.
    statusLabel_Replicator->setProperty("tvrkernelid", idtvrkernel);
}

void MainWindow::clrReplstatus()
{
    statusLabel_Replicator->setPixmap(QPixmap(QStringLiteral(":/images/repl_16_0.png")));
    statusLabel_Replicator->setToolTip(tr("Пульт не выбран"));
    statusLabel_Replicator->setProperty("tvrkernelid", QVariant());
}

void MainWindow::loadQML(QQuickWidget* widget, QString url)
{
    // The cover is set only if it is not already shown, so repeated loads do not reload it.
    if (widget->source() != QUrl(loadCover))
        widget->setSource(QUrl(loadCover));
    // Without this, the engine would reuse compiled components and a QML file changed on disk
    // would not be reread.
    widget->engine()->clearComponentCache();
    // Deferred to a later turn of the event loop, so the cover can be painted first. The QPointer
    // turns the call into a no-op if the widget was deleted meanwhile.
    QTimer::singleShot(1, this, [widget = QPointer<QQuickWidget>(widget), url] {
        if (!widget)
            return;
        // The view first follows the root object's own size and drops any height it was given. The
        // widget's size hint is then updated, and finally the root follows the view again for
        // later resizes.
        widget->setResizeMode(QQuickWidget::SizeViewToRootObject);
        widget->setSource(QUrl(url));
        if (QQuickItem* root = widget->rootObject())
            root->resetHeight();
        widget->updateGeometry();
        widget->setResizeMode(QQuickWidget::SizeRootObjectToView);
        qDebug().noquote() << "LOAD" << url;
    });
}
