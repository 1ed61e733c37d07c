// The main window's services: the active connection in the status bar, the
// list of online connections and the choice among them, the login dialogs
// and message windows the Director asks for, the screen update, the tab
// change, the tab bar's menu, the help menu and quitting.

#include "shell/mainwindow.h"
#include "core/app/log.h"

#include "ui_mainwindow.h"

#include "alarms/alarmreactsform.h"
#include "alarms/gzcontrolform.h"
#include "core/app/appenv.h"
#include "core/app/settings.h"
#include "core/gui/widgetstore.h"
#include "core/util/utils.h"
#include "reports/engine/qpreprep.h"
#include "schemes/video/videowork.h"
#include "shell/loginform.h"
#include "uikit/fontmanager.h"
#include "uikit/forms/failmsg.h"
#include "uikit/forms/msgform.h"
#include "uikit/tableform.h"
#include "uikit/widgets/qchoosedialog.h"
#include "uikit/widgets/qclickablelabel.h"

#include <QCloseEvent>
#include <QDebug>
#include <QDialog>
#include <QPushButton>
#include <QDialogButtonBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// The window flags of the small dialogs the window asks its questions with.
constexpr Qt::WindowFlags questionFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint
                                          | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint;

} // namespace

// Step 12: the status, login and message rows of the Director, the profile
// and the connection list.
void MainWindow::connectServices()
{
    // Queued signals need their argument types registered with the meta-type system, so
    // registration comes before the connections below.
    qRegisterMetaType<const Tvrkernel*>("const Tvrkernel*");
    qRegisterMetaType<QList<GrdwebStatus>>("QList<GrdwebStatus>");
    Director* director = Director::getInstance();
    // Direct connections call the slot at once in the emitting thread. The queued ones run later
    // on this window's event loop.
    connect(director, &Director::updReplstatus, this, &MainWindow::setReplstatus, Qt::DirectConnection);
    connect(director, &Director::refresh, this, &MainWindow::updScreen, Qt::DirectConnection);
    connect(director, &Director::errormsg, this, &MainWindow::showErrormsg, Qt::DirectConnection);
    connect(director, &Director::closemsg, this, &MainWindow::hideMsgform, Qt::QueuedConnection);
    connect(director, &Director::failmsg, this, &MainWindow::showFailmsg, Qt::QueuedConnection);
    connect(director, &Director::login, this, &MainWindow::showLogin, Qt::DirectConnection);
    connect(director, &Director::loginHide, this, &MainWindow::hideLogin, Qt::DirectConnection);
    connect(director, &Director::setTvrkernel, this, &MainWindow::updateTvrkernel, Qt::QueuedConnection);
    connect(director, &Director::actTvrkernel, this, &MainWindow::actupdTvrkernel, Qt::QueuedConnection);
    connect(director, &Director::outTvrkernel, this, &MainWindow::hideTvrkernel, Qt::QueuedConnection);
    connect(director, &Director::grdwebStatus, this, &MainWindow::setGrdwebstatus, Qt::QueuedConnection);

    connect(ProfileManager::getInstance(), &ProfileManager::assigned, this, &MainWindow::assignProfile,
            Qt::QueuedConnection);
    // A change of the active connection updates the status bar at once.
    connect(&pults, &PultsModel::activeChanged, this, &MainWindow::pults_activeChanged, Qt::DirectConnection);
}

// Step 24: a change of the connection list or of the proxy rebuilds the
// connections, once per change, on a later turn of the event loop.
void MainWindow::connectSettings()
{
    Settings* settings = Settings::getInstance();
    Director* director = Director::getInstance();
    connect(settings, &Settings::connectionsTvrkernelChanged, director, &Director::reinit, Qt::QueuedConnection);
    connect(settings, &Settings::connectionsTvrgrdwebChanged, director, &Director::reinit, Qt::QueuedConnection);
    connect(settings, &Settings::connectionProxyChanged, director, &Director::reinit, Qt::QueuedConnection);
}

void MainWindow::pults_activeChanged(int id)
{
    // found is true only when the Director knows the id.
    bool found = false;
    int idtvrkernel = -1;
    QString name;
    QString user;
    QString login;
    ReplStatus status = ReplStatus(0);
    QDateTime statusDt;
    // Everything the window needs is copied into locals inside the callback, so nothing from the
    // connection is used after the callback returns.
    found = Director::getInstance()->useTvrkernel(id, [&](const Tvrkernel* tvrkernel) {
        status = tvrkernel->replStatus();
        statusDt = tvrkernel->replStatusDt();
        idtvrkernel = tvrkernel->idtvrkernel;
        name = tvrkernel->name;
        user = tvrkernel->personcache.getFio(tvrkernel->operatorId());
        login = tvrkernel->operatorName();
    });
    // An unknown id, -1 for example, hides the connection label and clears the status.
    if (!found) {
        statusLabel_Pult->hide();
        clrReplstatus();
        return;
    }
    QString text;
    // Only null strings are skipped. An empty name still adds its label with an empty value.
    if (!name.isNull())
        text += tr("Пульт: %1; ").arg(name);
    if (!user.isNull())
        text += tr("Пользователь: %1; ").arg(user);
    if (!login.isNull())
        text += tr("Логин: %1; ").arg(login);
    statusLabel_Pult->setText(text);
    statusLabel_Pult->show();
    setReplstatus(idtvrkernel, name, status, statusDt);
}

int MainWindow::chooseTvrkernel(QString title)
{
    // With no connections the result is -1. With one, its id is returned without asking.
    if (pults.rowCount() == 0)
        return -1;
    if (pults.rowCount() == 1)
        return pults.firstId();
    bool ok = false;
    const int active = pults.activePult();
    // The active connection is preselected. With none active, no row is preselected, and an empty
    // title gets a default one.
    const int id = QChooseDialog::select(this, questionFlags, title.isEmpty() ? tr("Выбор пульта") : title,
                                         tr("Выберите пульт"), pults, active < 0 ? -1 : pults.indexOf(active), &ok);
    // Cancelling gives -1, the same as having no connections.
    return ok ? id : -1;
}

void MainWindow::updateTvrkernel(int id, QString name, bool online)
{
    // A connection going online is added to or updated in the list and in both alarm forms. One
    // going offline is removed from all three.
    if (online) {
        pults.set(id, name, -1);
        alarmreactsForm->addPult(id, name);
        gzControlForm->addPult(id, name);
    } else {
        pults.remove(id);
        alarmreactsForm->remPult(id);
        gzControlForm->remPult(id);
        // A search waiting on the connection gets no answer after a drop.
        if (searchingTvrkernelId == id)
            clearSearch();
    }
    // The video tree is rebuilt in both cases, then the actions as on an activation.
    videoWork->updateTree();
    actupdTvrkernel(id);
}

void MainWindow::actupdTvrkernel(int id)
{
    // The id is ignored: every control is recomputed from the Director's current state.
    Q_UNUSED(id)
    updTechjoActions();
    bool openAll = false;
    bool closeAll = false;
    // allowSkd() fills both flags, which enable the open-all and close-all buttons.
    Director::getInstance()->allowSkd(openAll, closeAll);
    ui->button_SkdOpenAll->setEnabled(openAll);
    ui->button_SkdCloseAll->setEnabled(closeAll);
    // The manual-pass group is hidden on every connection change.
    ui->groupBox_SkdPassManual->hide();
}

void MainWindow::showLogin(const Tvrkernel* link)
{
    // The reader setting is read from the connection's params as an int.
    LoginForm::show(this, link, link->name, link->params.get(Params::Key::AuthUseUsbReader).toInt());
}

void MainWindow::hideLogin(const Tvrkernel* link)
{
    LoginForm::shut(link);
}

// The connection may be gone already: the pointer is only compared. The
// notice comes queued: when the connection's states passed while the event
// loop was busy (a start-up, a fast Kernel), it arrives after the same
// connection asked for the login again, and the dialog it opened stays.
void MainWindow::hideTvrkernel(const Tvrkernel* link)
{
    // A connection no longer listed leaves the flag false, so its dialog is shut.
    bool asksLogin = false;
    const auto check = [link, &asksLogin](const Tvrkernel* each) {
        if (each == link)
            asksLogin = each->state() == Tvrkernel::Login || each->state() == Tvrkernel::LoginFail;
    };
    // Every connection, whatever its id and state: the one asking for a login
    // is not ready.
    Director::getInstance()->everyTvrkernel(check);
    // The dialog is shut only when that same connection is not asking for a login again.
    if (!asksLogin)
        LoginForm::shut(link);
}

void MainWindow::showErrormsg(unsigned int id, QString text)
{
    // The window title carries the time in the system locale's short format.
    const QString when = QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    // The id is what hideMsgform later uses to close this message.
    MsgForm::showmsg(this, id, tr("Внимание! %1").arg(when), MsgForm::critical, text, nullptr);
}

void MainWindow::hideMsgform(unsigned int id)
{
    MsgForm::hidemsg(id);
}

void MainWindow::showFailmsg(QString text)
{
    FailMsg::showWindow(this, text, 550, 350);
}

void MainWindow::updScreen()
{
    velmor::tvra::log::traceLine().noquote() << "<SCREEN>";
    // Updates stay off for the whole pass and are turned back on at its end, so the window
    // repaints once.
    setUpdatesEnabled(false);

    int idtvrkernel = -1;
    int idcust = -1;
    int idobj = -1;
    uint idalarm = 0;
    bool ready = false;
    bool isRT = false;
    bool isUktA = false;
    Director::Skdmode skdmode = Director::Skdmode::none;
    Director* director = Director::getInstance();
    director->getCurrent(idtvrkernel, idcust, idobj, idalarm, ready, isRT, isUktA, skdmode);

    // The active connection is marked only when the current card is ready. Otherwise no connection
    // is active.
    pults.setActivePult(ready ? idtvrkernel : -1, false);

    bool webReady = false;
    bool webSelected = false;
    director->getCugrdweb(webReady, webSelected);
    ui->frame_HistoryCtrl->setVisible(!webReady);
    ui->action_Current_AddHistoryComment->setVisible(!webReady);
    // Printing also needs the report engine, as step 16 set it.
    ui->action_History_Print->setEnabled(!webReady && velmor::QPreprep::m_inited);

    ui->action_Current_Armbye->setVisible(isRT);
    ui->action_Current_Testarm->setVisible(isRT || isUktA);

    // Card 0 counts as no card. Both a positive card id and readiness are needed.
    const bool cardReady = idcust > 0 && ready;
    for (QAction* action : {ui->action_Current_Objprops, ui->action_History_DateSelect, ui->action_History_ForWeek,
                            ui->action_History_ForMonth, ui->action_History_ForYear, ui->action_History_Period})
        action->setEnabled(cardReady);
    ui->button_HistoryArchMenu->setEnabled(cardReady);
    ui->line_HistoryStrictness->setVisible(cardReady);
    ui->button_HistoryStrict->setVisible(cardReady);
    ui->button_HistoryUnstrict->setVisible(cardReady);
    ui->line_HistoryFormat->setVisible(ready);
    ui->button_HistoryFull->setVisible(ready);
    ui->button_HistoryShort->setVisible(ready);

    // Each action's data holds its command code. With several alarms selected, only codes in the
    // mass-alarm set are enabled.
    for (QAction* action : qAsConst(actcmdActions)) {
        const int code = action->data().toInt();
        const bool allowed = director->hasActcmd(Director::Actcmd(code))
                             && (!alarmpotMultiselect || actcmdsetMassalarm.contains(code));
        action->setEnabled(allowed);
    }

    updSchemeImages(cardReady || webSelected);

    // In neither mode, the stacked page is left as it was.
    if (skdmode == Director::Skdmode::pas)
        ui->stackedWidget_SkdPass->setCurrentWidget(ui->page_CtrlPanel_SkdPass);
    else if (skdmode == Director::Skdmode::ukt)
        ui->stackedWidget_SkdPass->setCurrentWidget(ui->page_CtrlPanel_SkdLock);
    const bool ukt = skdmode == Director::Skdmode::ukt;
    const bool pas = skdmode == Director::Skdmode::pas;
    ui->action_Curskd_LockOpen->setVisible(ukt);
    ui->action_Curskd_LockClose->setVisible(ukt);
    // These pass actions stay visible in every mode except the lock mode, including in no mode.
    for (QAction* action : {ui->action_Curskd_PassOne, ui->action_Curskd_PassHalt, ui->action_Curskd_PassAll,
                            ui->action_Curskd_PassRight, ui->action_Curskd_PassRightMulti, ui->action_Curskd_PassLeft,
                            ui->action_Curskd_PassLeftMulti})
        action->setVisible(!ukt);
    // The device commands need both a device mode and a selected row in the device tree.
    const bool skdRow = (pas || ukt) && ui->treeView_Skdobjs->currentIndex().isValid();
    for (QAction* action : qAsConst(skdcmdActions))
        action->setEnabled(skdRow && director->hasSkdcmd(Director::Skdcmd(action->data().toInt())));

    setUpdatesEnabled(true);
}

void MainWindow::on_tabWidget_currentChanged(int index)
{
    // Card images are refreshed on every tab change.
    updCustimgs();
    alarmsPageChanged(ui->tabWidget->widget(index) == ui->tabAlarms);
    rangesPageChanged(ui->tabWidget->widget(index) == ui->tabCustdiaps);
    if (ui->tabWidget->widget(index) == ui->tabActions) {
        // The first button takes the focus (and, a list button, opens its
        // list); without a usable one the panel is hidden.
        QPushButton* first = ui->frame_ActionsContainer->findChild<QPushButton*>();
        if (first && first->isEnabled())
            first->setFocus(Qt::OtherFocusReason);
        else
            actionsTab_setContentAlarmActions(-1, nullptr);
    }
    const bool history = ui->tabWidget->widget(index) == ui->tabHistory;
    if (history) {
        // An object without a card has no archive of its own: the operative
        // history is shown instead.
        int idtvrkernel = -1;
        int idcust = -1;
        int idobj = -1;
        Director::getInstance()->getCurrent(idtvrkernel, idcust, idobj);
        // Archive view is switched to operative history only for an object without a card.
        if (ui->button_HistoryArchMenu->isChecked() && idcust < 0 && idobj > 0)
            ui->button_HistoryOper->setChecked(true);
        statusLabel_Selection->clear();
        statusLabel_Selection->show();
    } else {
        statusLabel_Selection->hide();
    }
    // Events are used only while the history tab is shown.
    Director::getInstance()->setEventsUsage(history);
}

void MainWindow::tabWidget_tabBar_showContextMenu(QPoint pos)
{
    QTabBar* tabBar = ui->tabWidget->tabBar();
    auto* menu = new QMenu(tabBar);
    // The menu deletes itself on close, so menus do not pile up under the tab bar.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    FontManager::getInstance()->addAction(menu, tabBar, this, true);
    menu->popup(tabBar->mapToGlobal(pos));
}

void MainWindow::onFontChanged(QWidget* widget)
{
    qDebug().noquote() << "[font]" << (widget ? widget->objectName() : QString());
    // When the alarm panel's handler takes the change, nothing else is done.
    if (alarmpotFontChanged(widget))
        return;
    // The docked log's font is passed to the floating form when one is open.
    if (widget && widget == ui->tableView_Operlog) {
        if (operlogForm)
            operlogForm->setTableFont(widget->font());
        return;
    }
    if (widget && widget == ui->quick_Deskinfo)
        emit setDeskinfoFont(widget->font());
}

void MainWindow::on_menuMain_Help_aboutToShow()
{
    // The file's existence is checked each time the menu opens.
    ui->action_Whatsnew->setVisible(QFile::exists(velmor::tvra::whatsnewFilepath()));
}

void MainWindow::on_action_Whatsnew_triggered()
{
    velmor::utils::openFile(velmor::tvra::whatsnewFilepath());
}

bool MainWindow::confirmQuit()
{
    QDialog dialog(this, questionFlags);
    dialog.setObjectName(QStringLiteral("QuitConfirm"));
    // Window-modal: only the main window is blocked while the question is open.
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setFixedSize(300, 125);
    dialog.setWindowTitle(windowTitle());
    auto* layout = new QVBoxLayout(&dialog);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    auto* frame = new QFrame(&dialog);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Raised);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    auto* label = new QLabel(tr("Выйти из программы?"), frame);
    label->setObjectName(QStringLiteral("label"));
    QFont font = label->font();
    font.setPointSize(12);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    frameLayout->addWidget(label);
    layout->addWidget(frame);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No, Qt::Horizontal, &dialog);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    buttons->setCenterButtons(true);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Yes gives Accepted; No or the close button gives false.
    return dialog.exec() == QDialog::Accepted;
}

void MainWindow::quitWithoutQuestion()
{
    // The flag is turned off only for this one close() and restored whether or not the close went
    // through.
    askQuit = false;
    const bool closed = close();
    askQuit = true;
    // The application quits only when the window actually closed.
    if (closed)
        QCoreApplication::quit();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    using namespace velmor::tvra::ini::local;
    // Geometry and profile are saved before the question, so they are saved even when the operator
    // stays.
    save(this, {Size, Position});
    ui->action_SaveProfile->trigger();
    if (askQuit && !confirmQuit()) {
        event->ignore();
        return;
    }
    // Visible child dialogs are closed before the window accepts the close event.
    for (QDialog* dialog : findChildren<QDialog*>()) {
        if (dialog->isVisible())
            dialog->close();
    }
    event->accept();
}
