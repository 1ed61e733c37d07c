#pragma once

#include "core/util/qdatetimeperiod.h"
#include "custinfo/communitsmodel.h"
#include "custinfo/custdiapobjsmodel.h"
#include "custinfo/custdiapsmodel.h"
#include "custinfo/custnavmodel.h"
#include "custinfo/evtapemodel.h"
#include "custinfo/historymodel.h"
#include "custinfo/objhistoryform.h"
#include "custinfo/skdobjsmodel.h"
#include "custinfo/tztype.h"
#include "custinfo/xolistmodel.h"
#include "director/director.h"
#include "director/directortypes.h"
#include "core/records/objrom.h"
#include "core/util/sharedtmpfile.h"
#include "core/profile/profilemanager.h"
#include "kernel/records/hwstatusrec.h"
#include "kernel/records/replstatus.h"
#include "shell/pultsmodel.h"
#include "techjo/techjoeditor.h"
#include "uikit/eventfilters.h"
#include "uikit/forms/imageform.h"
#include "uikit/forms/textform.h"
#include "uikit/models/batchitemmodel.h"
#include "uikit/models/plaindictmodel.h"
#include "alarms/alarmactionmodel.h"

#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QMessageBox>
#include <QMenu>
#include <QPoint>
#include <QPair>
#include <QPointF>
#include <QSet>
#include <QStandardItemModel>
#include <QString>
#include <QTimeLine>
#include <QTimer>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>

class QAction;
class QAbstractItemView;
class QItemSelection;
class QClickableLabel;
class QCloseEvent;
class QLabel;
class QQuickWidget;
class QmlImageProvider;
class AlarmpotModel;
class CmdMass;
class ComplexWork;
class SearchCust;
class QItemSelection;
class AlarmreactsForm;
class GzControlForm;
class TableForm;
class TzInfoForm;
class VideoWork;
class QDialog;
class Ui_MainWindow;

// The alert kind that a new alarm of the pot raises: the pot id for pots 1
// to 14, none for any other.
Director::Altact altactOf(int idpot);

// A tab title with its count in brackets: an old count is dropped first; a
// negative count gives the title alone.
QString tabTitleCount(QString title, int count);

// The text that tells what the history shows: the period (with "Сегодня"
// or "Вчера" for a day of its own, against the given today), then the full or
// the short form; an invalid period is the operative history.
QString historyRequestText(const QDateTimePeriod& range, bool full, const QDate& today);
// The periods of the history's period actions, up to now: from the start of
// the week (Monday), of the month, of the year.
QDateTimePeriod historySinceWeek(const QDateTime& now);
QDateTimePeriod historySinceMonth(const QDateTime& now);
QDateTimePeriod historySinceYear(const QDateTime& now);

// The device information's text with its placeholders ("{MAC}", "{IMEI}",
// "{ICCIDSIM1}", ...): the card's number and name, the device's state lines,
// then, by the device's kind, the SIM blocks and the battery (a device with a
// ROM key memory) and the position (a device that can be located).
QString devinfoTemplate(const QString& number, const QString& name, const QStringList& stateinfo, int type,
                        int subtype, const velmor::tvra::Objrombalance& sim1,
                        const velmor::tvra::Objrombalance& sim2, const velmor::tvra::Objrombattery& battery);
// The values of those placeholders from the Kernel's device information.
QMap<QString, QString> devinfoParams(const QString& mac, const QString& imei, const QString& iccidSim1,
                                     const QString& iccidSim2, const QString& opsosSim1, const QString& opsosSim2,
                                     const QString& address, const QDateTime& dtLatLon, double lat, double lon,
                                     const QString& hwinfo);
// Runs open; a text it throws is shown in a warning box with the title, and
// false returned. Other exceptions pass on.
bool openDeviceWindow(QWidget* parent, const QString& title, const std::function<void()>& open);

// The operator's main window: three QML panels above ten tabs, the menu bar
// with the form's actions, and the status bar. Made once at start-up, owned
// by velmor::shell::Startup and deleted with it. GUI thread only.
//
// Its designed form mainwindow.ui holds the 153 actions and the menus. The
// parts, one source file each (the sections below name them):
// - mainwindowalarms.cpp: the alarms tab with its pot tabs, the floating pot
//   windows and the alert sounds;
// - mainwindowservices.cpp: the status, login, message and screen services,
//   the tab change and quitting;
// - mainwindowplans.cpp: the plans tab and the device information; the plan
//   and place images with their 60-second wait; the scheme frame
//   widget_SchemeFrame, a SchemeFrameWidget following the current card's
//   plan; the openers of the set-up window, the channel list and the plan
//   viewer, whose windows close with their connection;
// - mainwindowcard.cpp: the three QML panels (Custnav, Deskinfo, Custcmds)
//   set up with the glue and loaded, and the operations their documents call
//   on `owner`;
// - mainwindowactions.cpp, mainwindowhistory.cpp, mainwindowranges.cpp: the
//   actions tab and the alarm menus, the card history, the card ranges and
//   access-point tabs;
// - mainwindowcommands.cpp: the operator's commands with the dialogs they
//   ask, the command results handed to CmdIndi and CmdMass, the operator log
//   tab, the duty change and the closing of a removed connection's windows
//   (its id noted at the connection's login, the pointer only compared);
// - mainwindowfinders.cpp: the card finders and the schedule viewer;
// - mainwindowsearch.cpp: the search tab (one row per card, the connection
//   and card ids in roles 256 and 257, cleared when the connection of the
//   last answer is removed), with the search dialog SearchCust bound to the
//   chosen connection under the Director's lock and run after it; the reports menu (the two period reports, the eight list reports in
//   ComplexWork windows found by type, the previews through
//   QPreprep::tryInstance so that a missing engine is told, never fatal); the
//   floating operator log (deleted once closed) and the bulk-work window
//   "Комплексная работа";
// - mainwindowopeners.cpp: the windows the menus open: "Параметры" (Options,
//   modal, the alerts turned down to 0.05 meanwhile and back to 1.0 whatever
//   happens), the dictionary editor, the journal from the menu (no card
//   filter) and for the current card, the connected clients and
//   the replication state (each asking for a connection through
//   chooseTvrkernel first when several are online), the commutator command's
//   progress (CmdProg) and the video window with its camera pool and the
//   history's archive views;
// - mainwindowprofile.cpp: applying and saving the operator's profile, every
//   record computed before the profile's write lock is taken.
// Its pictures are images/mainwin/ (drawn by images/tools/mainwinicons.cpp);
// the panels' loading cover is qml/LoadCover.qml and the card documents are
// qml/docks/, built on the controls of qml/Velmor/Controls/ and the theme's
// control versions in qml/Velmor/Themes/Tvr3x/; the card panel's pictures are
// images/card/ (drawn by images/tools/cardicons.cpp).
class MainWindow : public QMainWindow
{
    Q_OBJECT

    friend class TestMainWindow;
    friend class TestMainWindowComplete;
    friend class TestMainWindowNative;
    friend class TestOperatorTour;

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The form's action of a command code; null for a code without one
    // (DropGzCust) or out of range.
    QAction* actcmd_action(Director::Actcmd code) const;
    QAction* skdcmd_action(Director::Skdcmd code) const;

    // Swallows every key press of the grids it is installed on.
    static velmor::utils::KeyEventEater muteKeyEventEater;
    // The commands that stay available while several alarms are selected.
    static const QSet<int> actcmdsetMassalarm;

public slots:
    void updClock();
    void setGrdwebstatus(QList<GrdwebStatus> list);
    void clrGrdwebstatus();
    // Shown only for the active connection of the connection list.
    void setReplstatus(int idtvrkernel, QString name, ReplStatus status, QDateTime time);
    void clrReplstatus();
    // Shows the loading cover, then loads url on the next turn of the event loop.
    void loadQML(QQuickWidget* widget, QString url);
    // After start-up has shown the window: the saved size and position of
    // the operator's account (the minimum size where the window system puts
    // it on a first start), the card-range columns, the scheme splitter.
    void preShow();

    // The active Kernel connection in the status bar.
    void pults_activeChanged(int id);
    // The online connection of the list when there is one; with several the
    // operator chooses (the active one offered first). -1: none or cancelled.
    int chooseTvrkernel(QString title);
    void updateTvrkernel(int id, QString name, bool online);
    void actupdTvrkernel(int id);
    void showLogin(const Tvrkernel* link);
    void hideLogin(const Tvrkernel* link);
    void hideTvrkernel(const Tvrkernel* link);
    void showErrormsg(unsigned int id, QString text);
    void hideMsgform(unsigned int id);
    void showFailmsg(QString text);
    // Enables exactly the commands the selection and the rights allow.
    void updScreen();
    void on_tabWidget_currentChanged(int index);
    void tabWidget_tabBar_showContextMenu(QPoint pos);
    void assignProfile(SharedProfile profile, bool init);
    void onFontChanged(QWidget* widget);
    void on_menuMain_Help_aboutToShow();
    void on_action_Whatsnew_triggered();
    // Copies the windows' state into the current profile in one write; its
    // connection then stores it on the Kernel.
    void on_action_SaveProfile_triggered();

    // Ends the program as the menu's quit does, without the question: the
    // geometry and the profile are saved, the dialogs closed, the event loop
    // left.
    void quitWithoutQuestion();

protected:
    // Saves the geometry and the profile, then asks whether to quit.
    void closeEvent(QCloseEvent* event) override;

private:
    // The construction steps, in the order the constructor runs them.
    void createMembers();
    void setupForm();
    void setupTitle();
    void setupReportsMenu();
    void tagCommandActions();
    void installTabShortcuts();
    void installWindowShortcuts();
    void fillContextMenus();
    void setupTabBars();
    void setupSchemeTab();
    void bindSkdButtons();
    void fillStatusBar();
    void startClock();
    // Step 12 (the rows of the status, login and message services) and step
    // 24: the Director's signals, the profile and the connection list.
    void connectServices();
    void connectSettings();

    // The quit question; true when the operator says yes.
    bool confirmQuit();

    void showTab(QWidget* page);

    Ui_MainWindow* ui;
    // Handed to the card navigator's QML engine, which then owns it.
    std::unique_ptr<QmlImageProvider> imageProvider;
    PultsModel pults;
    QMap<int, int> alarmpotTabs;
    // The highlight of a pot's tab and of the alarms tab, read from its file
    // once: every alarm sets it again.
    const QIcon alarmPicture{QStringLiteral(":/images/alarm_12.png")};
    QSet<QAction*> actcmdActions;
    QSet<QAction*> skdcmdActions;
    QDateTimePeriod historyPeriod;
    bool alarmpotMultiselect = false;
    QTimeLine timeLine;
    ImageForm wndPhoto;
    ImageForm wndCustimg;
    TextForm wndCustxka;
    TextForm wndHint;
    TextForm wndDevinfo;
    QMap<int, Director::Altact> attachedAlerts;
    bool alertLooping = false;
    bool askQuit = true;
    QString alertSound;
    int alertAltact = 0;
    QLabel* statusLabel_Grdweb = nullptr;
    QLabel* statusLabel_Alarms = nullptr;
    QLabel* statusLabel_Total = nullptr;
    QLabel* statusLabel_DiapObjs = nullptr;
    QLabel* statusLabel_Pult = nullptr;
    QLabel* statusLabel_Selection = nullptr;
    QLabel* statusLabel_Clock = nullptr;
    QClickableLabel* statusLabel_Replicator = nullptr;
    PlainDictModel actionsDictModel;
    QMenu menuObjcmds;
    QMenu menuCustinfo;
    QMenu menuCustcmdsYet;
    QMenu menuSkdobjs;
    TableForm* operlogForm = nullptr;
    // The two reaction windows, children of the main window: they follow the
    // Kernel connections going online and offline (updateTvrkernel).
    AlarmreactsForm* alarmreactsForm = nullptr;
    GzControlForm* gzControlForm = nullptr;

    // Operator commands, the Director's questions, command results and the
    // operator log (mainwindowcommands.cpp).
    friend class TestMainWindowCommands;
public slots:
    // The slot of every command action: asks what the command needs and
    // hands it to the Director.
    void actcmd();
    // The slot of every access-control action.
    void skdcmd();
    void showOperact(std::function<void(int)> consumer, QString choose1, QStringList appendix, QString comment1,
                     QString choose2, QString comment2);
    void showChooseXo(std::function<void(int, QString, QString)> consumer, QString pswrd);
    void showQuestion(QString title, QString text, std::function<void(bool)> consumer);
    // Closes the windows of a connection the Director removed. The pointer
    // is only compared: the connection may be gone.
    void closeTvrkernel(const Tvrkernel* tvrkernel);
    void showAbout();
    void showCmdwait(int idtvrkernel, int idcust, QString cust, int cmdcode, int objtype, int objsubtype);
    void showCmdresult(int idtvrkernel, int idcust, int state, bool succ, QString param0, QString param1,
                       int param2);
    void showCmdresultDevice(int idtvrkernel, int idobj, int idcust, QString param1, bool flag);
    void addCmdresultState(int idtvrkernel, int idobj, int idcust, int idrootcust, int custnum, int zonenum,
                           int oldstate, int oldextstate, int curstate, int curextstate, int curhwstate);
    void setCmdresultHwstatus(int idtvrkernel, int idobj, int idcust, SharedHwstatusrecs recs);
    void updCmdresultInfstate(int idtvrkernel, int idobj, int idcust);

private slots:
    void on_action_DutyTurn_triggered();

private:
    // Group A rows of the questions, the command results and the removed
    // connections.
    void connectCommands();
    // Step 23.
    void setupOperlogTab();
    // Notes the id of a connection that asks for its login, while it is alive.
    void noteTvrkernel(const Tvrkernel* tvrkernel);
    // The card's note as the card panel shows it; empty without one.
    QString custComment() const;
    void actcmdDinode(int cmd, int kind);
    void actcmdText(int cmd, const QString& title, const QString& label, QString text);
    void actcmdTestMode(int cmd);
    void actcmdObject(int cmd);
    void actcmdMassalarm(int cmd);
    // Shows a mass-command window with rows, or tells that there were none
    // and closes it; closes it at once when the command did not run.
    void finishMass(CmdMass* mass, bool ran);
    // The connections met at their login: pointer to id.
    QHash<const Tvrkernel*, int> metTvrkernels;
    // The connection the actions tab's dictionary list is bound to; -1: none.
    int sourceKernelId = -1;

    // The event tape and the card history (mainwindowtape.cpp).
    friend class TestMainWindowTape;
    friend class TestMainWindowTapeRoad;
public slots:
    void updHistoryLabel(QDateTimePeriod range, bool full, bool strict);
    void updHistoryTotal(int total, bool isup = true);
    void clrHistoryLabel();
    void setHistoryProgress(int total, int remains);
    void setHistoryError(QString errstr);
    void tableView_History_selectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void tableView_Evtape_selectionChanged(const QItemSelection& selected, const QItemSelection& deselected);

private slots:
    void on_action_History_DateSelect_triggered();
    void on_action_History_ForWeek_triggered();
    void on_action_History_ForMonth_triggered();
    void on_action_History_ForYear_triggered();
    void on_action_History_Period_triggered();
    void on_button_HistoryOper_pressed();
    void on_tableView_History_customContextMenuRequested(const QPoint& pos);
    void on_tableView_Evtape_customContextMenuRequested(const QPoint& pos);
    void on_action_History_InfoToClipboard_triggered();
    void on_action_History_AddInfoToClipboard_triggered();
    void on_action_Evtape_InfoToClipboard_triggered();
    void on_action_Evtape_AddInfoToClipboard_triggered();
    void on_action_Evtape_UpdatesEnabled_toggled(bool checked);
    void on_label_EvtapeUpdatesEnable_clicked();
    void on_tableView_Evtape_doubleClicked(const QModelIndex& index);

private:
    void connectHistorySignals();
    void setupEvtapeTab();
    void setupHistoryTab();
    void chooseHistoryPeriod(const QDateTimePeriod& period);
    EvtapeModel evtapeModel{this};
    HistoryModel historyModel{this};
    QMenu* historyPeriodMenu = nullptr;

    // The card panels, the object characteristics and the key holders
    // (mainwindowcard.cpp).
    friend class TestMainWindowCard;
public slots:
    void setCustxka(QString front, QString frontcode, QString floor, QString rooms, QString wtotal, QString wfront,
                    QString wback, QString wside, QString balkon, QString building, QString objopen, QString descr,
                    QString addinfo, QString lockinfo, SharedXoinfos xoinfolist, QString route);
    void clrCustxka();
    void toggleWndCustxka();
    // Follows a new selection: the range views, the actions tab's dictionary
    // source, the identifier pin of the card panel and the active connection.
    void selectTvrkernelObj(int idtvrkernel, int idcust, int idobj, int iddiap);
    void updXolistCount(int count);

    // Called by the card panels' documents.
    void custnav_hideToolTip();
    void custnav_contentHeightChanged(int h);
    void custcmds_contentHeightChanged(int h);
    void deskinfo_contentHeightChanged(int h);
    void custnav_contextMenu(QPointF pos);
    void custinfo_contextMenu(QPointF pos);
    void custcmdsYet_contextMenu(QPointF pos);
    void custinfo_menu_ServiceInfo(QPointF pos, bool techmanVisible);
    void custinfo_menu_IdInfo(QPointF pos, bool identVisible);
    void carinfoXo_contextMenu(QPointF pos);
    void carinfoSmp_contextMenu(QPointF pos);
    void carinfoAuto_contextMenu(QPointF pos);
    void deskinfo_setHint(QString title, QString text);
    void deskinfo_showHint();
    void carinfoxo_showPhoto(QString title, QUrl url);

    void on_action_Custinfo_ShowTechman_triggered();
    void on_action_Custinfo_ShowOrgserv_triggered();
    void on_action_Custinfo_ShowSerialnum_triggered();
    void on_action_Custinfo_ShowLuid_triggered();
    void on_tableView_Xolist_customContextMenuRequested(const QPoint& pos);

signals:
    void setDeskinfoFont(QFont f);
    void showCustinfoField_Techman();
    void showCustinfoField_Orgserv();
    void showCustinfoField_Serialnum();
    void showCustinfoField_Luid();
    void showCustinfoField_LuidOnly(bool force);

private:
    // Group A rows of the card: the selection and the characteristics.
    void connectDirectorCard();
    // Step 14.
    void setupXolistTab();
    // Step 25.
    void setupQuickPanels();
    // A menu for the card panel that deletes itself when closed.
    QMenu* cardPanelMenu();

    CustnavModel custnavModel{this};
    XolistModel xolistModel{this};

    // The alarms tab, the floating pot windows and the alerts
    // (mainwindowalarms.cpp).
public slots:
    void setAlarmpots(SharedAlarmpots& alarmpots);
    void updAlarmpots(int idpot, uint count, QVariant arg, bool isup);
    // Sets or clears a pot tab's highlight; whether it was highlighted before.
    bool setAlarmpot(int index, bool on);
    // Starts (enable) or ends an alert: 1 to 15 an alert kind, a negated
    // event code an event sound. True when enable and the code has a setting.
    bool doAlert(int code, bool enable = false);
    void doStopSound(bool preventBroadcast = false);
    void eventHandler(SharedEventrec pevent, bool initial);
    void attachAlert(int uid, Director::Altact altact);
    void detachAlert(int uid);
    void showLinkmsg(uint uid, QString caption, QString title, QString text, bool error, Director::Altact altact);
    void selectTvrkernelAlarm(int idtvrkernel, uint idalarm, int idpot);
    void showAlarmpotForm(int idpot, QString title);
    void tableForm_Alarmpot_closed();
    void tableView_Alarmpot_selectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void tableView_AlarmpotN_clicked(const QModelIndex& index);
    void tabBar_Alarmpots_showContextMenu(QPoint pos);

private slots:
    void on_tabBar_Alarmpots_currentChanged(int index);
    void on_tabBar_Alarmpots_tabBarClicked(int index);
    void on_tabBar_Alarmpots_tabBarDoubleClicked(int index);
    void on_tableView_Alarmpot_pressed(const QModelIndex& index);
    void on_tableView_Alarmpot_doubleClicked(const QModelIndex& index);
    void on_action_AlarmpotForms_ShowAll_triggered();
    void on_action_AlarmpotForms_MoveCascade_triggered();
    void on_action_AlarmpotForms_CloseAll_triggered();

private:
    // Group A rows of the alarms: the Director's pot list, current alarm,
    // event tape, link messages and stop-sound requests.
    void connectDirectorAlarms();
    // Step 17.
    void setupAlarmsTab();
    int alarmpotCount(int idpot) const;
    // The alarms page became current (ends the current pot's alert) or
    // another page did (clears the grid's selection).
    void alarmsPageChanged(bool current);
    // The pot windows of an assigned profile, made or found, not shown.
    void restoreAlarmpotForms(QMap<int, Profile::AlarmpotProperties>& settings);
    // The grid's new font for every pot window; false for another widget.
    bool alarmpotFontChanged(QWidget* widget);

    AlarmpotModel* alarmpotModel = nullptr;
    QMap<int, TableForm*> alarmpotForms;

    friend class TestMainWindowActions;
public slots:
    void actionsTab_setContentAlarmActions(int iddict, QAction* action);
    void on_listView_ActionsContentDinodes_doubleClicked(const QModelIndex& index);
    void on_tableGrid_ActionsContentGZ_doubleClicked(const QModelIndex& index);
    void actionContentDinodesFocusshift();
    void on_tableGrid_ActionsContentGZ_customContextMenuRequested(const QPoint& pos);
    void on_action_Alarm_CallGZ_triggered();
    void on_action_Alarm_DropGZCust_triggered();
    void on_action_Alarm_AddItemDirectory_triggered();
    void on_tableView_Alarmpot_customContextMenuRequested(const QPoint& pos);
    void alarmpot_contextMenuAlarmreact(QMenu* menu, QAction* action, QStringList& labels,
                                        QList<QPair<int, unsigned int>>& entries, bool onlyexists);
    void alarmpot_contextMenuAlarmreact_Clicked();
    void alarmpot_contextMenuGrdweb(QMenu* menu, QAction* action, QSet<QString>& labels);
    void alarmpot_contextMenuGrdweb_Clicked();
    void on_action_WndAlarmreacts_triggered();
    void on_action_WndGzcontrol_triggered();

private:
    void setupActionsTab();
    void makeActionButtons();
    bool askText(const QString& title, const QString& label, QString& text);
    bool confirmRecall(int cmd, int idexec);
    bool runGroupCommand();
    int currentGroupId() const;
    void alarmMenuKernel(QMenu* menu, int idpot);
    void alarmMenuGrdweb(QMenu* menu);

    AlarmActionModel alarmActionModel{this};
    int actionsContentCmd = -1;
    QVariant actionsContentData;

    // The card history's printout and the object history window
    // (mainwindowhistory.cpp).
public slots:
    void on_action_History_Print_triggered();

private:
    // Closes the object history window when it serves that connection.
    void closeObjHistory(int idtvrkernel);

    ObjHistoryForm* objHistoryForm = new ObjHistoryForm(this);

    friend class TestMainWindowHistory;

    // The card finders and the schedule viewer (mainwindowfinders.cpp).
    friend class TestMainWindowFinders;
public slots:
    // "Найти карточку по номеру": selects the card, then shows the tab the
    // operator chose.
    void showFindCustByNum();
    // "Найти карточку в тревогах": shows the card's alarm in its pot.
    void showFindCustInAlarms();
    // Called by the card panel: the viewer on the page of the current card's
    // schedule; nothing without a card.
    void showTzInfo(TzType::_TzType tztype);

private:
    // A child of the window, made with it.
    TzInfoForm* tzInfoForm = nullptr;

    // The settings, administration, journal, command progress and video
    // windows (mainwindowopeners.cpp).
    friend class TestMainWindowOpeners;
public slots:
    // "Параметры", modal; alerts go on quietly meanwhile.
    void showOptions();
    // A commutator command was sent: its next progress report opens a window.
    void waitCmtcmd(int idtvrkernel, int idobj);
    void showCmtcmdResult(int idtvrkernel, int idobj, int total, QString msg, QString label);
    // With a negative id the operator chooses among the online connections
    // first; nothing without one or when the choice is cancelled.
    void showDictEditor(int ncntype, int idtvrkernel = -1);
    void showTechjoeditor(Techjoeditor::Mode mode, int idtvrkernel = -1);
    // The replication window of the connection the status bar shows.
    void showWndReplinfo();
    void showWndClientconns(int idtvrkernel = -1);

private slots:
    void on_action_WndDictEditor_Inspect_triggered();
    void on_action_WndDictEditor_Reason_triggered();
    void on_action_WndDictEditor_Decision_triggered();
    void on_action_WndDictEditor_Autopsy_triggered();
    void on_action_WndDictEditor_Gz_triggered();
    void on_action_WndDictEditor_GzStatus_triggered();
    void on_action_WndDictEditor_Reag_triggered();
    void on_action_WndTechjoEditor_Requests_triggered();
    void on_action_WndTechjoEditor_Marks_triggered();
    void on_action_Current_AddTechreq_triggered();
    void on_action_Current_Techjoreqs_triggered();
    void on_action_Current_AddTechmark_triggered();
    void on_action_Current_Techjomarks_triggered();
    void on_action_Videocam_triggered();

private:
    // The journal actions of the window's menu follow the rights: none
    // without a connection, the online connection's with one, all with
    // several.
    void updTechjoActions();
    // The current card's Kernel id and display number when the action is
    // enabled (its right) and a card is current; false otherwise.
    bool journalCard(QAction* action, int& idtvrkernel, QString& number) const;
    // The history menu's "Показать видеоархив" for the grid's current row.
    void addHistoryVideoMenu(QMenu* menu);
    // The camera pool as the profile keeps it, and back.
    void restoreVideoPool(const Profile& profile);
    Profile::VideoPoolProperties videoPoolRecord();

    // Runs while "Параметры" is being built, before it is shown; tests make
    // it throw.
    static std::function<void(QDialog*)> optionsBuildHook;
    // A child of the window, made with it.
    VideoWork* videoWork = nullptr;

    // The card ranges tab with the console equipment, and the access-point
    // tab (mainwindowranges.cpp).
    friend class TestMainWindowRanges;
public slots:
    // Follows a selection notice: the views move to the selection without
    // clearing anything; the actions tab and the active connection stay.
    void notyTvrkernelObj(int idtvrkernel, int idcust, int idobj, int iddiap);
    // Called by the card navigator: the range grid's tooltip of the object at
    // the cursor; nothing for an object the connection does not know.
    void custnav_showToolTip(int idtvrkernel, int idcust, int idobj);
    void treeView_Custdiaplist_selectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void treeView_Custdiapobjs_selectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void treeView_Custdiapobjs_rootChanged(int count);
    // Re-reads the shown range, then the views follow the selection again.
    void updCustdiapobjs();
    void treeView_Skdobjs_selectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void treeView_Skdobjs_currentChanged(const QModelIndex& current, const QModelIndex& previous);
    // "Пультовое оборудование": the equipment pane, opened when collapsed,
    // on the ranges tab, its header blinking for a moment.
    void showWndCommunits();

private slots:
    void on_treeView_Custdiaplist_customContextMenuRequested(const QPoint& pos);
    void on_treeView_Custdiapobjs_pressed(const QModelIndex& index);
    void on_treeView_Custdiapobjs_customContextMenuRequested(const QPoint& pos);
    void on_button_CustdiapRefresh_clicked();
    void on_treeView_Skdobjs_customContextMenuRequested(const QPoint& pos);
    void on_button_SkdOpenAll_clicked();
    void on_button_SkdCloseAll_clicked();
    void on_treeView_Communitlist_customContextMenuRequested(const QPoint& pos);

private:
    // Group A rows of the ranges: the selection notice and the re-read.
    void connectDirectorRanges();
    // Step 18: the range list, the range grid and the equipment tree.
    void setupRangesTab();
    // Step 22, the tree: the access points.
    void setupSkdTab();
    // The ranges page became current (the grid re-reads its records, the
    // count is shown) or another page did (the grid's selection is cleared).
    void rangesPageChanged(bool current);
    // The range list, the range grid and the access-point tree follow a new
    // selection: the object's cell and access point current and centred,
    // its range chosen first when the grid does not show it.
    void selectRangeViews(int idtvrkernel, int idobj, int iddiap);
    // The grid's selected cells as multi-selection items, in the order the
    // operator selected them.
    QList<CurangeItem> custdiapobjsSelection() const;
    // Open all (SkdPassAll) or close all (SkdPassHalt) on every top-level
    // access point.
    void skdcmdAll(Director::Skdcmd skdcmd);
    // A context menu of a view, deleted when closed.
    QMenu* newViewMenu(QAbstractItemView* view);
    // Pops up at the request point a new menu of the view: the actions of
    // the given menu (when there is one) and a separator, then the view's
    // font item.
    void popupViewMenu(QAbstractItemView* view, const QMenu* actions, const QPoint& pos);

    SkdobjsModel skdobjsModel{this};
    CustdiaplistModel custdiaplistModel{this};
    CustdiapobjsModel custdiapobjsModel{this};
    CommunitlistModel communitlistModel{this};

    // The search tab, the reports menu, the floating operator log and the
    // bulk-work window (mainwindowsearch.cpp).
    friend class TestMainWindowSearch;
public slots:
    // Searches the cards of a connection (chosen by the operator when
    // negative) by the search dialog's filter.
    void showSearchCust(int idtvrkernel = -1);
    void showFindCustByPhone();
    void setSearchError(int idtvrkernel, bool refused);
    void setSearchCusts(int idtvrkernel, SharedSearchrecs result);
    // The search tab idle: no rows, neither the table nor the loading picture.
    void clearSearch();
    void showReportPreview(uint msguid, SharedTmpfile file);
    void showReportFail(uint msguid, QString message);
    // Opens the floating operator log, or activates it; the preparator gets
    // a new window before it is shown.
    void showOperlogForm(std::function<void(TableForm*)> preparator);
    void showOperlogForm();
    void tableForm_Operlog_closed();
    // The bulk-work window of the title over the range selected in the range
    // list; null without a connection.
    ComplexWork* getComplexWork(QString title);
    // The list-report window of the type with its parameters asked and its
    // request sent; null when cancelled or without a connection. The presets,
    // when given, are applied to the window before its parameters are asked,
    // so that the one request the operator's OK sends already carries them.
    ComplexWork* getComplexReport(Director::ComplexReportType type,
                                  const std::function<void(ComplexWork*)>& presets = {});

private slots:
    void on_tableView_Search_clicked(const QModelIndex& index);
    void on_tableView_Search_customContextMenuRequested(const QPoint& pos);
    void on_action_Report_Raport_triggered();
    void on_action_Report_AlarmsCalledGZ_triggered();
    void on_action_Report_ListTS_triggered();
    void on_action_Report_ListArmedTS_triggered();
    void on_action_Report_ListDisarmedTS_triggered();
    void on_action_Report_ListUntestedTS_triggered();
    void on_action_Report_Longarm_triggered();
    void on_action_Report_TestMode_triggered();
    void on_action_Report_ArmedNoTz_triggered();
    void on_action_Report_DisarmedTz_triggered();
    void on_action_OperlogForm_Show_triggered();
    void on_tableView_Operlog_customContextMenuRequested(const QPoint& pos);
    void on_tableView_Operlog_clicked(const QModelIndex& index);
    void on_tabWidget_tabBarDoubleClicked(int index);
    void on_action_WndComplexWork_triggered();
    void on_button_CustdiapComplexMenu_clicked();

private:
    // Steps 19 and 21 with the search and report rows of step 12.
    void setupSearchTab();
    void setupCustdiapComplexMenu();
    void startSearch(int idtvrkernel);
    // A period report: the period and the connection asked, then sent.
    void periodReport(QAction* action, bool (Director::*request)(int, QDateTimePeriod));
    // A list report with its action's presets applied; shown, or restored
    // to normal.
    void listReport(Director::ComplexReportType type);
    static void presetListReport(ComplexWork* work, Director::ComplexReportType type);
    // A message box over the window with one OK button.
    void searchBox(QMessageBox::Icon icon, const QString& title, const QString& text, bool onTop);

    BatchItemModel searchModel{0, 3, this};
    SearchCust* searchCust = nullptr;
    // The connection of the last result list received; -1 before the first.
    int searchTvrkernelId = -1;
    // The connection a running search waits on; -1 when none runs.
    int searchingTvrkernelId = -1;

    // Device information, the plan and place images, the scheme frame and
    // the device windows (mainwindowplans.cpp).
    friend class TestMainWindowPlans;
public slots:
    // The device information window for the current root object.
    void showObjprops();
    // The Kernel's device information; dropped unless it is about the
    // device the window shows.
    void showObjpropsParam(int idtvrkernel, int idobj, QString mac, QString imei, QString iccidSim1,
                           QString iccidSim2, QString opsosSim1, QString opsosSim2, QString address,
                           QDateTime dtLatLon, double lat, double lon, QString hwinfo);
    // With -1 the current root object, else the object of that connection.
    void showDevSetup(int idtvrkernel = -1, int idobj = -1);
    void showListChannels(int idtvrkernel = -1, int idobj = -1);
    void refreshSchemePlan();
    void refreshSchemePlace();
    void setPlanImage(SharedTmpfile file, QString text);
    void setPlaceImage(SharedTmpfile file, QString text);
    void onPlanTimeout();
    void onPlaceTimeout();
    void showWndCustimgPlan();
    void showWndCustimgPlace();
    // The current card's scheme (else the root card's) in the frame.
    void refreshSchemeView(bool force = true);
    // On the plans tab only: both images and the frame again.
    void updCustimgs();
    void clrCustimgs();
    // The plan viewer on that plan; with a negative Kernel id the operator
    // chooses among the online connections first.
    void showSchemeviewer(int idtvrkernel = -1, int idscheme = -1);
    // The plan viewer on the frame's plan, when the frame shows one.
    void showWndSchemeView();
    void on_action_WndSchemeViewer_triggered();

private:
    // Group A rows of the images and the device information.
    void connectDirectorPlans();
    // Step 20, the waits and the double clicks.
    void setupSchemeWaits();
    void refreshCustimg(bool plan);
    void setCustimg(bool plan, const SharedTmpfile& file, const QString& text);
    void custimgTimeout(bool plan);
    void showWndCustimg(bool plan);
    // updScreen's step 8.
    void updSchemeImages(bool selected);

    QTimer planTimer;
    QTimer placeTimer;
    // How long an image is waited for; shortened only by tests.
    int custimgWaitMs = 60000;
};
