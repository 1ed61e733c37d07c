// The operator's commands from the main window: what each command action
// asks before the Director gets it (a dictionary entry, a text, the test-mode
// properties, the cards of a group command), the answers to the Director's
// questions, the command results handed to the result indicators and the
// mass-command window, the operator log tab, the duty change and the closing
// of a removed connection's windows.

#include "shell/mainwindow.h"

#include "ui_mainwindow.h"

#include "alarms/alarmsmodel.h"
#include "core/vocab/domaintexts.h"
#include "core/vocab/objmodel.h"
#include "custinfo/xoinfosmodel.h"
#include "devices/choosedinode.h"
#include "devices/choosexo.h"
#include "devices/cmdindi.h"
#include "devices/cmdmass.h"
#include "devices/cmdprog.h"
#include "devices/devsetup.h"
#include "devices/listchannels.h"
#include "devices/operact.h"
#include "devices/testmodeprops.h"
#include "reports/operlogmodel.h"
#include "schemes/schemeviewer.h"
#include "shell/loginform.h"
#include "uikit/dialogs/aboutform.h"
#include "uikit/fontmanager.h"
#include "uikit/qtablegrid.h"
#include "uikit/tvrmvc.h"

#include <QDebug>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWidget>

namespace {

// The input dialogs of the commands: a title and the close button, on top.
constexpr Qt::WindowFlags inputFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint
                                       | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint;

// The dictionary whose entry a command takes as its parameter; 0 for none.
int dictionaryOf(int cmd)
{
    switch (cmd) {
    case Director::InspectResult:
    case Director::InspectResultMpo:
    case Director::AlarmreactInspect:
        return 260;
    case Director::AlarmReason:
    case Director::AlarmReasonMpo:
    case Director::AlarmreactReason:
        return 261;
    case Director::GuardDecision:
    case Director::GuardDecisionMpo:
        return 262;
    case Director::Autopsy:
    case Director::AutopsyMpo:
        return 263;
    default:
        return 0;
    }
}

// The row function of a group command: each card joins the window before
// its command is sent. The window may have been closed meanwhile; the
// commands go on without it.
Director::ActcmdFilter massRows(CmdMass* window)
{
    return [mass = QPointer<CmdMass>(window)](int cmdcode, int idtvrkernel, int idcust, int state, int custnum,
                                              int zonenum, QString name) {
        if (mass) {
            mass->add(cmdcode, idtvrkernel, idcust, custnum, zonenum, name, state);
            mass->show();
        }
        return true;
    };
}

} // namespace

// Group A rows 13 to 15 (the questions, answered before the Director's call
// returns), 17 to 24 (command waits, results and progress) and 30 (a removed
// connection). The login row is also where a connection's id is noted while
// the connection is alive.
void MainWindow::connectCommands()
{
    Director* director = Director::getInstance();
    connect(director, &Director::operact, this, &MainWindow::showOperact, Qt::DirectConnection);
    connect(director, &Director::choosexo, this, &MainWindow::showChooseXo, Qt::DirectConnection);
    connect(director, &Director::question, this, &MainWindow::showQuestion, Qt::DirectConnection);
    connect(director, &Director::cmdwait, this, &MainWindow::showCmdwait, Qt::QueuedConnection);
    connect(director, &Director::cmdresult, this, &MainWindow::showCmdresult, Qt::QueuedConnection);
    connect(director, &Director::cmdresultDevice, this, &MainWindow::showCmdresultDevice, Qt::QueuedConnection);
    connect(director, &Director::cmdresultState, this, &MainWindow::addCmdresultState, Qt::QueuedConnection);
    connect(director, &Director::cmdresultHwstatus, this, &MainWindow::setCmdresultHwstatus, Qt::QueuedConnection);
    connect(director, &Director::updresultInfstate, this, &MainWindow::updCmdresultInfstate, Qt::QueuedConnection);
    connect(director, &Director::cmtcmd, this, &MainWindow::waitCmtcmd, Qt::QueuedConnection);
    connect(director, &Director::cmdprogress, this, &MainWindow::showCmtcmdResult, Qt::QueuedConnection);
    connect(director, &Director::delTvrkernel, this, &MainWindow::closeTvrkernel, Qt::QueuedConnection);
    connect(director, &Director::login, this, &MainWindow::noteTvrkernel, Qt::DirectConnection);
    // The key holders the chooser offers follow the selection from the start.
    XoinfosModel::getInstance();
}

// Step 23: the operator log, newest first as its model keeps it; the grid
// takes no keys and its header does not re-sort.
void MainWindow::setupOperlogTab()
{
    QTableGrid* grid = ui->tableView_Operlog;
    velmor::tvra::mvc::setup(grid, OperlogModel::getInstance(), false, velmor::tvra::mvc::defaultTableItemDelegate,
                             true);
    QHeaderView* header = grid->horizontalHeader();
    header->setSortIndicator(1, Qt::DescendingOrder);
    header->setSortIndicatorShown(true);
    header->setSectionsClickable(false);
    grid->installEventFilter(&muteKeyEventEater);
    FontManager::getInstance()->load(grid, this, nullptr);
}

void MainWindow::actcmd()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!action || !action->isEnabled() || !action->data().isValid())
        return;
    const int cmd = action->data().toInt();
    if (const int kind = dictionaryOf(cmd)) {
        actcmdDinode(cmd, kind);
        return;
    }
    switch (cmd) {
    case Director::AddHistoryComment:
        actcmdText(cmd, action->toolTip(), tr("Комментарий"), QString());
        return;
    case Director::UpdCustComment:
        actcmdText(cmd, action->toolTip(), tr("Примечание"), custComment());
        return;
    case Director::AlarmreactComment:
        actcmdText(cmd, tr("Добавление комментария тревоге переданной реагированию"), action->toolTip(), QString());
        return;
    case Director::ModeTestOn:
        actcmdTestMode(cmd);
        return;
    case Director::ArmAll:
    case Director::ArmAlarmed:
    case Director::DisarmAll:
    case Director::DisarmAlarmed:
        actcmdObject(cmd);
        return;
    default:
        break;
    }
    if (actcmdsetMassalarm.contains(cmd))
        actcmdMassalarm(cmd);
    else
        Director::getInstance()->doActcmd(Director::Actcmd(cmd), QString(), -1, 0);
}

// An entry of the dictionary: the web service's labels for a web-service
// alarm, else the Kernel's nodes.
void MainWindow::actcmdDinode(int cmd, int kind)
{
    Director* director = Director::getInstance();
    ChooseDinode dialog(this, velmor::tvra::obj::type::toString(kind));
    QStringList labels;
    QList<QSharedPointer<velmor::tvra::Dinode>> nodes;
    if (director->getCugrdwebDict(kind, labels))
        dialog.addLabels(labels);
    else if (director->getCurrentDict(kind, nodes))
        dialog.addDinodes(nodes);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QPair<int, QString> entry = dialog.getDinode();
    director->doActcmd(Director::Actcmd(cmd), entry.second, entry.first, 0);
}

// A text the command carries; an empty one is asked for again, Cancel sends
// nothing.
void MainWindow::actcmdText(int cmd, const QString& title, const QString& label, QString text)
{
    if (askText(title, label, text))
        Director::getInstance()->doActcmd(Director::Actcmd(cmd), text, -1, 0);
}

// Asks until the operator gives a text or cancels; false on Cancel.
bool MainWindow::askText(const QString& title, const QString& label, QString& text)
{
    QInputDialog dialog(this, inputFlags);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setTextValue(text);
    dialog.resize(400, -1);
    do {
        if (dialog.exec() != QDialog::Accepted)
            return false;
        text = dialog.textValue();
    } while (text.isEmpty());
    return true;
}

// A web-service group entry of the alarm menu: the group's name, or (for a
// negated code) a name the operator types.
void MainWindow::alarmpot_contextMenuGrdweb_Clicked()
{
    auto* entry = qobject_cast<QAction*>(sender());
    if (!entry)
        return;
    const int v = entry->data().toInt();
    int cmd = v;
    QString text;
    if (v < 0) {
        cmd = -v;
        if (QAction* action = actcmd_action(Director::Actcmd(cmd))) {
            const QString title = tr("Указать") + QStringLiteral(" \"%1\"").arg(action->text());
            if (!askText(title, tr("Название"), text))
                return;
        }
    } else {
        text = entry->text();
    }
    if (!text.isEmpty())
        Director::getInstance()->doActcmd(Director::Actcmd(cmd), text, 0, 0);
}

// Test mode for the root card: its reason and its duration in minutes.
void MainWindow::actcmdTestMode(int cmd)
{
    Director* director = Director::getInstance();
    QString number;
    QString name;
    if (!director->getCurrootCust(number, name))
        return;
    TestModeProps dialog(this, number, name, director->allowCurrent_SetModeTestOn_Always());
    if (dialog.exec() != QDialog::Accepted)
        return;
    director->doActcmd(Director::Actcmd(cmd), dialog.getReason(), dialog.getTime(), 0);
}

// A command over the current object's cards, followed in the mass-command
// window.
void MainWindow::actcmdObject(int cmd)
{
    // The window may be closed while the Director's question is open.
    const QPointer<CmdMass> mass = CmdMass::get(this);
    if (!mass)
        return;
    Director::getInstance()->doActcmd(Director::Actcmd(cmd), massRows(mass));
    finishMass(mass, true);
}

// A command that may act on several selected alarms' cards at once.
void MainWindow::actcmdMassalarm(int cmd)
{
    Director* director = Director::getInstance();
    const auto onCurrent = [director, cmd] { director->doActcmd(Director::Actcmd(cmd), QString(), -1, 0); };
    QSet<CurangeItem> set;
    if (alarmpotMultiselect) {
        const QModelIndexList rows = ui->tableView_Alarmpot->selectionModel()->selectedRows(0);
        if (rows.size() <= 1) {
            onCurrent();
            return;
        }
        for (const QModelIndex& row : rows) {
            const QVariant item = row.data(AlarmsModel::CurangeItemRole);
            if (!item.isValid())
                continue;
            set.insert(item.canConvert<CurangeItem>() ? item.value<CurangeItem>() : CurangeItem(0, 0, 0, 0));
        }
    } else if (cmd == Director::Droptk) {
        onCurrent();
        return;
    }
    if (set.isEmpty() && !director->hasCurange()) {
        onCurrent();
        return;
    }
    // Without a window (a drop, or an earlier window still open) the command
    // goes on all the same.
    const QPointer<CmdMass> mass = cmd == Director::Droptk ? nullptr : CmdMass::get(this);
    const Director::ActcmdFilter filter = mass ? massRows(mass) : Director::ActcmdFilter();
    const bool ran = set.isEmpty() ? director->doActcmd(Director::Actcmd(cmd), filter)
                                   : director->doActcmd(Director::Actcmd(cmd), set, filter);
    finishMass(mass, ran);
}

void MainWindow::finishMass(CmdMass* mass, bool ran)
{
    const QPointer<CmdMass> window(mass);
    if (!window)
        return;
    if (ran && window->isEmpty()) {
        QMessageBox::information(this, window->windowTitle(), tr("Нет устройств для выполнения команды"),
                                 QMessageBox::Ok);
        if (window)
            window->close();
    } else if (ran) {
        window->show();
    } else {
        window->close();
    }
}

void MainWindow::skdcmd()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!action || !action->isEnabled() || !action->data().isValid())
        return;
    Director::getInstance()->doSkdcmd(Director::Skdcmd(action->data().toInt()));
}

QString MainWindow::custComment() const
{
    QQuickItem* root = ui->quick_Deskinfo->rootObject();
    if (!root)
        return QString();
    const QObject* label = root->findChild<QObject*>(QStringLiteral("lbComment"));
    if (!label)
        return QString();
    const QVariant text = label->property("text");
    return text.isValid() ? text.toString() : QString();
}

void MainWindow::showOperact(std::function<void(int)> consumer, QString choose1, QStringList appendix,
                             QString comment1, QString choose2, QString comment2)
{
    OperAct dialog(this, choose1, appendix, comment1, choose2, comment2);
    dialog.adjustSize();
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int choice = dialog.getChoice();
    if (choice > 0 && consumer)
        consumer(choice);
}

// The card's key holders, the last one first. The code word goes back to the
// Director as it came, never capitalised and never logged.
void MainWindow::showChooseXo(std::function<void(int, QString, QString)> consumer, QString pswrd)
{
    ChooseXo dialog(this);
    if (!pswrd.isEmpty())
        dialog.showPswrd(pswrd);
    SharedXoinfos holders;
    XoinfosModel::getInstance()->read(holders);
    for (auto it = holders.crbegin(); it != holders.crend(); ++it) {
        if (*it)
            dialog.addXo((*it)->id, (*it)->number, (*it)->fio());
    }
    dialog.adjustSize();
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QPair<int, QString> holder = dialog.getXo();
    if (consumer)
        consumer(holder.first, holder.second, pswrd);
}

// Yes or no; closing the box is a no.
void MainWindow::showQuestion(QString title, QString text, std::function<void(bool)> consumer)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, this);
    box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
    const bool yes = box.exec() == QMessageBox::Yes;
    if (consumer)
        consumer(yes);
}

void MainWindow::noteTvrkernel(const Tvrkernel* tvrkernel)
{
    if (tvrkernel)
        metTvrkernels.insert(tvrkernel, tvrkernel->idtvrkernel);
}

// The connection object may already be deleted when this runs: its id is
// the one noted at its login, and the login window is found by the pointer.
void MainWindow::closeTvrkernel(const Tvrkernel* tvrkernel)
{
    if (!tvrkernel)
        return;
    const int id = metTvrkernels.take(tvrkernel);
    const bool known = id > 0;
    if (known) {
        Schemeviewer::shut(id);
        Techjoeditor::shut(id);
        ListChannels::shut(id);
        DevSetup::shut(id);
        CmdIndi::shut(id);
        CmdProg::shut(id);
    }
    LoginForm::shut(tvrkernel);
    if (known)
        closeObjHistory(id);
    if (known && sourceKernelId == id) {
        const QListView* list = ui->listView_ActionsContentDinodes;
        qDebug().noquote() << (list ? QStringLiteral("[M$widget:%1]").arg(list->objectName())
                                    : QStringLiteral("[M$widget]"))
                           << "reset"
                           << "source";
        actionsDictModel.setSource(0, nullptr);
        sourceKernelId = -1;
    }
    // The tab also leaves a search that waits on the connection: its answer
    // can no longer come.
    if (known && (searchTvrkernelId == id || searchingTvrkernelId == id))
        clearSearch();
}

void MainWindow::showAbout()
{
    AboutForm about(this);
    about.exec();
}

void MainWindow::showCmdwait(int idtvrkernel, int idcust, QString cust, int cmdcode, int objtype, int objsubtype)
{
    CmdIndi::wait(this, idtvrkernel, idcust, cust, cmdcode, objtype, objsubtype);
}

void MainWindow::showCmdresult(int idtvrkernel, int idcust, int state, bool succ, QString param0, QString param1,
                               int param2)
{
    CmdIndi::result(idtvrkernel, idcust, succ, param0, param1, param2);
    CmdMass::result(idtvrkernel, idcust, succ, state);
}

void MainWindow::showCmdresultDevice(int idtvrkernel, int idobj, int idcust, QString param1, bool flag)
{
    Q_UNUSED(idobj)
    CmdIndi::result(idtvrkernel, idcust, param1, flag);
}

// A state change after a command: in the root card's indicator when one is
// open, else in the card's own; the mass-command window takes it as the card's
// answer.
void MainWindow::addCmdresultState(int idtvrkernel, int idobj, int idcust, int idrootcust, int custnum, int zonenum,
                                   int oldstate, int oldextstate, int curstate, int curextstate, int curhwstate)
{
    Q_UNUSED(oldextstate)
    CmdIndi* indi = CmdIndi::get(idtvrkernel, idrootcust);
    if (!indi)
        indi = CmdIndi::get(idtvrkernel, idcust);
    if (indi)
        indi->addResultState(idobj, idcust, velmor::tvra::toCustzonenum(custnum, zonenum), oldstate, curstate,
                             curextstate, curhwstate);
    CmdMass::result(idtvrkernel, idcust, true, curstate);
}

void MainWindow::setCmdresultHwstatus(int idtvrkernel, int idobj, int idcust, SharedHwstatusrecs recs)
{
    Q_UNUSED(idobj)
    if (CmdIndi* indi = CmdIndi::get(idtvrkernel, idcust))
        indi->setResultHwstatus(idtvrkernel, recs);
}

void MainWindow::updCmdresultInfstate(int idtvrkernel, int idobj, int idcust)
{
    Q_UNUSED(idobj)
    if (CmdIndi* indi = CmdIndi::get(idtvrkernel, idcust))
        indi->updResultInfstate();
}

// "Смена дежурства": every connection starts again and its operator logs in.
void MainWindow::on_action_DutyTurn_triggered()
{
    Director::getInstance()->reinit();
}
