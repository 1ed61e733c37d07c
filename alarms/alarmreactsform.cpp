/*
 * Sets up the window of alarms handed over for reaction on the shared ReactionWindow machinery,
 * with dictionary 360, the icons column hidden and no status shown until applied. The form
 * supplies only the command codes, the title column header, the count text and the context menu;
 * setupCore wires the widgets, actions and model slots.
 */
#include "alarms/alarmreactsform.h"

#include "ui_alarmreactsform.h"

#include "uikit/fontmanager.h"

#include <QMenu>

AlarmreactsForm::AlarmreactsForm(QWidget* parent)
    : ReactionWindow(parent, 360,
                     SourceAlarmreactsModel::HideIconsColumn | SourceAlarmreactsModel::NoStatusUntilApplied)
    , ui(std::make_unique<Ui::AlarmreactsForm>())
{
    ui->setupUi(this);
    // Set before setupCore so that the call action is wired with these codes.
    callCode = Director::CallReag;
    callMobileCode = Director::CallReagMpo;
    setupCore({ui->frame_Commands, ui->frame_Pults, ui->comboBox_Pults, ui->treeView, ui->label_Status,
               ui->label_Pult},
              {{SourceAlarmreactsModel::SectionTitle, tr("Организация / П.Н. / Позывной")}},
              {{ui->action_Call, QStringLiteral("call")},
               {ui->action_Cancel, QStringLiteral("cancel")},
               {ui->action_Comment, QStringLiteral("comment")}},
              SLOT(alarmreacts_currentChanged(QModelIndex, QModelIndex)), SLOT(alarmreacts_countChanged(int, int)));
    // Fills the pult list once the widgets are wired.
    refreshPults();
}

AlarmreactsForm::~AlarmreactsForm() = default;

void AlarmreactsForm::alarmreacts_currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    Q_UNUSED(previous)
    followRow(current, "<alarmreacts_currentChanged>");
}

void AlarmreactsForm::alarmreacts_countChanged(int execs, int reacts)
{
    // %1 is the executor count and %2 the reaction count; for example 4 and 10.
    showCount(tr("Всего организаций: %1; Всего передано тревог: %2;"), execs, reacts);
}

void AlarmreactsForm::on_action_Cancel_triggered()
{
    sendAlarmCommand(Director::CancelReag, Director::CancelReagMpo);
}

void AlarmreactsForm::on_treeView_customContextMenuRequested(const QPoint& pos)
{
    auto* menu = new QMenu(ui->treeView);
    // The menu deletes itself on close, so the new menu made for each request does not pile up.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(ui->action_Call);
    menu->addAction(ui->action_Cancel);
    menu->addSeparator();
    menu->addAction(ui->action_Comment);
    menu->addSeparator();
    FontManager::getInstance()->addAction(menu, ui->treeView, this, true);
    menu->popup(ui->treeView->viewport()->mapToGlobal(pos));
}
