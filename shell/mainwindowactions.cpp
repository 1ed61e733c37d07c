// The main window's actions tab (its buttons, the dictionary list and the
// rapid-response groups table), the alarm menus of the alarm grid and of the
// floating pot windows, and the openers of the two reaction windows.

#include "shell/mainwindow.h"

#include "ui_mainwindow.h"

#include "admin/dicteditor.h"
#include "alarms/alarmreactsform.h"
#include "alarms/alarmsmodel.h"
#include "alarms/gzcontrolform.h"
#include "director/currentitem.h"
#include "shell/alarmreactcontextmenuaction.h"
#include "uikit/fontmanager.h"
#include "uikit/itemdelegates.h"
#include "uikit/qtablegrid.h"
#include "uikit/tvrmvc.h"
#include "uikit/widgets/qactionbutton.h"
#include "uikit/widgets/qactionmenu.h"

#include <QDebug>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QMessageBox>
#include <QSplitter>
#include <QStackedWidget>

namespace {

// Buttons bound to this dictionary fill the groups table (assignGZ) instead of the dictionary
// list. The alarm menus take their group labels from it, and the add-item editor opens on it.
constexpr int gzDict = 280;
// Read only for the Reag call and cancel submenus of the Kernel alarm menu.
constexpr int reagDict = 360;

// The labels and the (node, alarm on the current card) pairs of one
// dictionary of the current selection's connection, in dictionary order.
void reactEntries(int iddict, QStringList& labels, QList<QPair<int, unsigned int>>& entries)
{
    // When getCurrentDict fails, both lists are left as the caller passed them. Callers pass empty
    // lists, so the submenus then show only their placeholder.
    Director* director = Director::getInstance();
    QList<QSharedPointer<velmor::tvra::Dinode>> nodes;
    if (!director->getCurrentDict(iddict, nodes))
        return;
    // Each pass appends exactly one label and one entry, which keeps the two lists index-aligned.
    // An alarm id of 0 is later read as "no alarm for this node".
    for (const auto& node : nodes) {
        labels << node->label;
        entries << qMakePair(node->id, director->getCurrentIdAlarm(node->id));
    }
}

} // namespace

// Step 10: the groups table and the dictionary list, answered also by Enter.
void MainWindow::setupActionsTab()
{
    QTableGrid* grid = ui->tableGrid_ActionsContentGZ;
    QListView* list = ui->listView_ActionsContentDinodes;
    // Enter on the grid or the list runs the same handler as a double-click, with the view's
    // current index in place of a clicked one.
    auto* gridEnter = new velmor::utils::EnterKeyEater(this, [this, grid] {
        on_tableGrid_ActionsContentGZ_doubleClicked(grid->currentIndex());
    });
    grid->installEventFilter(gridEnter);
    auto* listEnter = new velmor::utils::EnterKeyEater(this, [this, list] {
        on_listView_ActionsContentDinodes_doubleClicked(list->currentIndex());
    });
    list->installEventFilter(listEnter);
    // The grid shows the sorted proxy of alarmActionModel with sorting on, and starts sorted by
    // column 1 descending.
    velmor::tvra::mvc::setup(grid, &alarmActionModel.sorted, false, velmor::tvra::mvc::defaultTableItemDelegate, true);
    velmor::tvra::mvc::setsort(grid->asView(), true);
    grid->asView()->horizontalHeader()->setSortIndicator(1, Qt::DescendingOrder);
    list->setModel(&actionsDictModel);
    // Starts with the stack hidden, the command set to -1 and the data invalid, so nothing can be
    // sent before a button is pressed.
    actionsTab_setContentAlarmActions(-1, nullptr);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    makeActionButtons();
}

// Step 11: the buttons; a list button shows its list instead of running its
// command, and gaining the focus opens it.
void MainWindow::makeActionButtons()
{
    struct Button
    {
        QAction* action;
        int iddict;
        bool trigger;
    };
    // Only the two report buttons have trigger set and iddict -1. Pressing one hides the stack and
    // lets its command run, and only the six list buttons get the !trigger flag.
    const Button buttons[] = {
        {ui->action_Current_CallGZ, gzDict, false},       {ui->action_Current_ReportOVD, -1, true},
        {ui->action_Current_ReportPH, -1, true},          {ui->action_Current_ArriveGZ, gzDict, false},
        {ui->action_Current_InspectResult, 260, false},   {ui->action_Current_AlarmReason, 261, false},
        {ui->action_Current_GuardDecision, 262, false},   {ui->action_Current_Autopsy, 263, false},
    };
    for (const Button& button : buttons) {
        // Copied into locals so the lambda captures values; the buttons array is gone once this
        // method returns.
        const int iddict = button.iddict;
        const bool trigger = button.trigger;
        QActionButton::make(
            ui->frame_ActionsContainer, button.action,
            [this, iddict, trigger](QAction* action) {
                actionsTab_setContentAlarmActions(iddict, action);
                return trigger;
            },
            !trigger, QActionButton::None);
    }
}

void MainWindow::actionsTab_setContentAlarmActions(int iddict, QAction* action)
{
    // The empty-string QVariant only feeds the log line. The stored fields below get -1 and an
    // invalid QVariant when there is no action.
    const QVariant data = action ? action->data() : QVariant(QString());
    qDebug().noquote() << QStringLiteral("[M$widget:%1]").arg(ui->listView_ActionsContentDinodes->objectName())
                       << "set" << QStringLiteral("dict#%1").arg(iddict) << data;
    // Repaints stay off while the page switches. The try block means the call after it re-enables
    // them even if a step throws.
    ui->tabActions->setUpdatesEnabled(false);
    try {
        // Both fields come from the button's action data. runGroupCommand reads actionsContentCmd,
        // while the list double-click reads actionsContentData.
        actionsContentCmd = action ? data.toInt() : -1;
        actionsContentData = action ? data : QVariant();
        QStackedWidget* stack = ui->stackedWidget_ActionsContent;
        // Resetting to page 0 first means a hidden stack (iddict < 0) is left on page 0.
        stack->setCurrentIndex(0);
        if (iddict < 0) {
            stack->hide();
        } else {
            // The groups dictionary refills alarmActionModel for the grid page. Any other id
            // reloads actionsDictModel for the list page.
            if (iddict == gzDict) {
                alarmActionModel.assignGZ();
                ui->label_ActionsContentGZ->setText(action ? action->text() : QString());
                stack->setCurrentWidget(ui->page_ActionsContentGZ);
            } else {
                actionsDictModel.init(iddict, false);
                ui->label_ActionsContentDict->setText(action ? action->text() : QString());
                stack->setCurrentWidget(ui->page_ActionsContentDict);
            }
            stack->show();
            // If the first splitter pane is collapsed to 0, both panes are reset to equal shares
            // so the shown stack is visible. value(0) also gives 0 for an empty size list.
            if (ui->splitter_Actions->sizes().value(0) == 0)
                ui->splitter_Actions->setSizes({1, 1});
        }
    } catch (...) {
    }
    ui->tabActions->setUpdatesEnabled(true);
}

void MainWindow::on_listView_ActionsContentDinodes_doubleClicked(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // Sends the pending command with the row's display text and its UserRole id. The last argument
    // is 0 because no alarm id applies here, unlike the alarm-menu entries.
    Director::getInstance()->doActcmd(Director::Actcmd(actionsContentData.toInt()),
                                      index.data(Qt::DisplayRole).toString(), index.data(Qt::UserRole).toInt(), 0);
    ui->listView_ActionsContentDinodes->clearSelection();
    actionContentDinodesFocusshift();
}

int MainWindow::currentGroupId() const
{
    // Yields -1 when the grid has no current row.
    const QModelIndex current = ui->tableGrid_ActionsContentGZ->currentIndex();
    return current.isValid() ? current.data(AlarmActionModel::IdRole).toInt() : -1;
}

// A call of a group that already reacts to the current card is asked first.
bool MainWindow::confirmRecall(int cmd, int idexec)
{
    // Only CallGZ is checked; every other command, or a group not yet reacting to the current
    // card, passes without a question.
    if (cmd != Director::CallGZ || !Director::getInstance()->isExistCurrentCustidInReact(idexec))
        return true;
    return QMessageBox::information(this, tr("Передача на реагирование"),
                                    tr("По данной карточке уже есть переданная тревога данной\nГЗ. Хотите передать "
                                       "тревогу по карточке ГЗ снова?"),
                                    QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

void MainWindow::on_tableGrid_ActionsContentGZ_doubleClicked(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // On false (no current row, or the re-call was declined), the selection and the focus stay as
    // they are.
    if (!runGroupCommand())
        return;
    ui->tableGrid_ActionsContentGZ->clearSelection();
    actionContentDinodesFocusshift();
}

// The shown button's command for the grid's current group, a re-call asked
// first; false when nothing was sent.
bool MainWindow::runGroupCommand()
{
    // Acts on the grid's current index rather than a passed one, so the double-click, Enter and
    // the context menu all share this path.
    const QModelIndex current = ui->tableGrid_ActionsContentGZ->currentIndex();
    if (!current.isValid())
        return false;
    const int id = current.data(AlarmActionModel::IdRole).toInt();
    if (!confirmRecall(actionsContentCmd, id))
        return false;
    Director::getInstance()->doActcmd(Director::Actcmd(actionsContentCmd),
                                      current.siblingAtColumn(0).data(Qt::DisplayRole).toString(), id, 0);
    return true;
}

// The next button along the focus chain that opens a list takes the focus
// (and so opens its list).
void MainWindow::actionContentDinodesFocusshift()
{
    // The frame's focusWidget is its last focused child, the button that opened the list. Without
    // one, focus stays put.
    QWidget* start = ui->frame_ActionsContainer->focusWidget();
    if (!start)
        return;
    // Walks the circular focus chain at most once, stopping on a null or on reaching the start
    // again. If no list button is found, the focus does not move.
    for (QWidget* w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain()) {
        auto* button = qobject_cast<QActionButton*>(w);
        if (button && button->focusClick()) {
            button->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void MainWindow::on_tableGrid_ActionsContentGZ_customContextMenuRequested(const QPoint& pos)
{
    QTableGrid* grid = ui->tableGrid_ActionsContentGZ;
    // The menu is parented to the grid and deletes itself on close, because popup() returns at
    // once. The ui actions added to it are shared, not recreated.
    auto* menu = new QMenu(grid);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(ui->action_Alarm_CallGZ);
    menu->addAction(ui->action_Alarm_DropGZCust);
    menu->addAction(ui->action_Alarm_AddItemDirectory);
    menu->addSeparator();
    FontManager::getInstance()->addAction(menu, grid, this, true);
    menu->popup(grid->viewport()->mapToGlobal(pos));
}

void MainWindow::on_action_Alarm_CallGZ_triggered()
{
    // Same path as a double-click, including the re-call question; the result is not needed here.
    runGroupCommand();
}

// Releases the group from the current card. No right guards this command.
void MainWindow::on_action_Alarm_DropGZCust_triggered()
{
    const int id = currentGroupId();
    // With no current row, id is -1 and nothing is sent. The command carries an empty label and
    // alarm 0.
    if (id >= 0 && ui->tableGrid_ActionsContentGZ->currentIndex().isValid())
        Director::getInstance()->doActcmd(Director::DropGzCust, QString(), id, 0);
}

// The dictionary editor checks the operator's right to add to 280 itself.
void MainWindow::on_action_Alarm_AddItemDirectory_triggered()
{
    // These stay -1 unless getCurrent sets them; only idtvrkernel is passed on.
    int idtvrkernel = -1;
    int idcust = -1;
    int idobj = -1;
    Director::getInstance()->getCurrent(idtvrkernel, idcust, idobj);
    DictEditor::showAddition(this, idtvrkernel, gzDict);
}

void MainWindow::on_tableView_Alarmpot_customContextMenuRequested(const QPoint& pos)
{
    // Several views share this slot, so the view is taken from sender(). A non-view sender gets no
    // menu.
    auto* view = qobject_cast<QAbstractItemView*>(sender());
    if (!view)
        return;
    auto* menu = new QMenu(view);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QItemSelectionModel* selection = view->selectionModel();
    if (selection && selection->hasSelection()) {
        // selectedRows(0) lists only fully selected rows, so a cell-only selection falls back to
        // selectedIndexes. The pot is read from column 0 of the first hit.
        QModelIndexList rows = selection->selectedRows(0);
        if (rows.isEmpty())
            rows = selection->selectedIndexes();
        const QModelIndex index = rows.isEmpty() ? QModelIndex() : rows.first().siblingAtColumn(0);
        const QVariant potData = index.data(AlarmsModel::PotRole);
        // A missing PotRole gives -1, and the menu then has no alarm items.
        const int idpot = potData.isValid() ? potData.toInt() : -1;
        if (idpot >= 0) {
            // Emitting clicked gives the row the same handling as a left click before its commands
            // are listed.
            emit view->clicked(index);
            // A web-pot row gets the web menu only when its CurrentItem is flagged isGrdweb;
            // otherwise it gets no alarm items.
            if (idpot == AlarmsModel::webPot) {
                if (index.data(AlarmsModel::CurrentItemRole).value<CurrentItem>().isGrdweb)
                    alarmMenuGrdweb(menu);
            } else {
                alarmMenuKernel(menu, idpot);
            }
        }
    }
    // The font items are added only for the main window's own alarm grid.
    if (view == ui->tableView_Alarmpot->asView()) {
        menu->addSeparator();
        FontManager::getInstance()->addAction(menu, ui->tableView_Alarmpot, this, true);
    }
    menu->popup(view->viewport()->mapToGlobal(pos));
}

// The decisions on a web-service alarm.
void MainWindow::alarmMenuGrdweb(QMenu* menu)
{
    menu->addAction(ui->action_Current_AlarmreactAccept);
    menu->addSeparator();
    // QSet iteration order is unspecified, so these labels are not in dictionary order, unlike the
    // Kernel menu.
    QSet<QString> labels = Director::getInstance()->getTvrkernelDictLabels(gzDict);
    alarmpot_contextMenuGrdweb(menu, ui->action_Current_AlarmreactCallGZ, labels);
    alarmpot_contextMenuGrdweb(menu, ui->action_Current_AlarmreactArriveGZ, labels);
    menu->addAction(ui->action_Current_AlarmreactInspect);
    menu->addAction(ui->action_Current_AlarmreactReason);
    menu->addAction(ui->action_Current_AlarmreactTaskreq);
    menu->addAction(ui->action_Current_AlarmreactComment);
    menu->addSeparator();
    menu->addAction(ui->action_Current_AlarmreactDecline);
    menu->addAction(ui->action_Current_AlarmreactComplete);
    menu->addAction(ui->action_Current_AlarmreactDelete);
}

// The commands on a Kernel alarm; pot 11 has its own ("Mpo") set.
void MainWindow::alarmMenuKernel(QMenu* menu, int idpot)
{
    QStringList gzLabels;
    QList<QPair<int, unsigned int>> gzEntries;
    // Each dictionary is read once and shared by all of its submenus.
    reactEntries(gzDict, gzLabels, gzEntries);
    QStringList reagLabels;
    QList<QPair<int, unsigned int>> reagEntries;
    reactEntries(reagDict, reagLabels, reagEntries);
    const bool mpo = idpot == 11;
    // Returns the Mpo variant when mpo is set, else the plain action.
    auto pick = [mpo](QAction* plain, QAction* mpoAction) { return mpo ? mpoAction : plain; };
    // onlyexists false lists every group as checkable, checked when it holds an alarm. Arrive and
    // Cancel pass true and list only groups with an alarm.
    alarmpot_contextMenuAlarmreact(menu, pick(ui->action_Current_CallGZ, ui->action_Current_CallGZMpo), gzLabels,
                                   gzEntries, false);
    menu->addAction(pick(ui->action_Current_ReportOVD, ui->action_Current_ReportOVDMpo));
    menu->addAction(pick(ui->action_Current_ReportPH, ui->action_Current_ReportPHMpo));
    alarmpot_contextMenuAlarmreact(menu, pick(ui->action_Current_ArriveGZ, ui->action_Current_ArriveGZMpo), gzLabels,
                                   gzEntries, true);
    menu->addAction(pick(ui->action_Current_InspectResult, ui->action_Current_InspectResultMpo));
    menu->addAction(pick(ui->action_Current_AlarmReason, ui->action_Current_AlarmReasonMpo));
    menu->addAction(pick(ui->action_Current_GuardDecision, ui->action_Current_GuardDecisionMpo));
    menu->addAction(pick(ui->action_Current_Autopsy, ui->action_Current_AutopsyMpo));
    alarmpot_contextMenuAlarmreact(menu, pick(ui->action_Current_CancelGZ, ui->action_Current_CancelGZMpo), gzLabels,
                                   gzEntries, true);
    menu->addSeparator();
    alarmpot_contextMenuAlarmreact(menu, pick(ui->action_Current_CallReag, ui->action_Current_CallReagMpo),
                                   reagLabels, reagEntries, false);
    alarmpot_contextMenuAlarmreact(menu, pick(ui->action_Current_CancelReag, ui->action_Current_CancelReagMpo),
                                   reagLabels, reagEntries, true);
    menu->addSeparator();
    // The Mpo menu ends here; the rest is built only for other pots.
    if (mpo) {
        menu->addAction(ui->action_Current_DroptkMpo);
        return;
    }
    menu->addAction(ui->action_Current_Alarm2Long);
    menu->addAction(ui->action_Current_Alarm2LongTemp);
    menu->addAction(ui->action_Current_Trouble2Alarm);
    menu->addSeparator();
    menu->addAction(ui->action_Current_Arm);
    menu->addAction(ui->action_Current_ArmControl);
    menu->addAction(ui->action_Current_Disarm);
    menu->addAction(ui->action_Current_ShowVideocam);
    menu->addAction(ui->action_Current_PatrolMark);
}

void MainWindow::alarmpot_contextMenuAlarmreact(QMenu* menu, QAction* action, QStringList& labels,
                                                QList<QPair<int, unsigned int>>& entries, bool onlyexists)
{
    auto* submenu = new QActionMenu(menu);
    menu->addMenu(submenu);
    submenu->setAction(action);
    // Bounded by both sizes, so lists of unequal length stop at the shorter.
    for (int i = 0; i < labels.size() && i < entries.size(); ++i) {
        const bool has = entries.at(i).second != 0;
        if (!has && onlyexists)
            continue;
        auto* entry = new AlarmreactContextMenuAction(labels.at(i), entries.at(i).first, entries.at(i).second, submenu);
        // Each entry carries its parent action's data, the command id that the click handler
        // sends.
        entry->setData(action->data());
        if (!onlyexists) {
            entry->setCheckable(true);
            entry->setChecked(has);
        }
        connect(entry, &QAction::triggered, this, &MainWindow::alarmpot_contextMenuAlarmreact_Clicked);
        submenu->addAction(entry);
    }
    // Keeps a submenu from being empty. For example, Arrive with no alarmed group shows only a
    // disabled placeholder.
    if (submenu->actions().isEmpty())
        submenu->addAction(tr("- нет -"))->setEnabled(false);
}

void MainWindow::alarmpot_contextMenuAlarmreact_Clicked()
{
    // The entry's idexec and idalarm go out with an empty label, unlike the grid path, which sends
    // the group name and alarm 0.
    auto* entry = dynamic_cast<AlarmreactContextMenuAction*>(sender());
    if (!entry)
        return;
    Director::getInstance()->doActcmd(Director::Actcmd(entry->data().toInt()), QString(), entry->idexec,
                                      entry->idalarm);
}

void MainWindow::alarmpot_contextMenuGrdweb(QMenu* menu, QAction* action, QSet<QString>& labels)
{
    auto* submenu = new QActionMenu(menu);
    menu->addMenu(submenu);
    submenu->setAction(action);
    for (const QString& label : labels) {
        QAction* entry = submenu->addAction(label);
        entry->setData(action->data());
        connect(entry, &QAction::triggered, this, &MainWindow::alarmpot_contextMenuGrdweb_Clicked);
    }
    // The separator is added only when there are labels above the manual entry.
    if (!submenu->actions().isEmpty())
        submenu->addSeparator();
    QAction* byHand = submenu->addAction(tr("<Указать вручную>"));
    // The manual entry carries the negated command id, so a command of 5 gives -5, while the label
    // entries carry 5.
    byHand->setData(-action->data().toInt());
    connect(byHand, &QAction::triggered, this, &MainWindow::alarmpot_contextMenuGrdweb_Clicked);
}

void MainWindow::on_action_WndAlarmreacts_triggered()
{
    // The form is a member kept between openings, so this only shows it.
    alarmreactsForm->show();
}

void MainWindow::on_action_WndGzcontrol_triggered()
{
    // Same as above for the groups control form.
    gzControlForm->show();
}
