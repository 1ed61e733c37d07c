/*
 * Sets up the rapid-response group panel on top of ReactionWindow and keeps a row of status
 * buttons built from the bound Kernel's dictionary 289. The flow layout holds the caption first
 * and " + " last, with one button per status between them. refreshStatuses rebuilds that middle
 * part and connects it to the Kernel's node signals, which call it again, queued. A queued button
 * click copies the status id and label into pressedId and pressedText, and statusbtn_clicked sends
 * them with the selected group's execution.
 */
#include "alarms/gzcontrolform.h"

#include "ui_gzcontrolform.h"

#include "kernel/tvrkernel.h"
#include "uikit/layouts/qflowlayout.h"

#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

// Empty until the application sets it; until then changeStatuses does nothing.
GzControlForm::DictEditorOpener GzControlForm::dictEditorOpener;

void GzControlForm::setDictEditorOpener(DictEditorOpener opener)
{
    dictEditorOpener = std::move(opener);
}

GzControlForm::GzControlForm(QWidget* parent)
    : ReactionWindow(parent, 280, SourceAlarmreactsModel::HideExecFailStatus)
    , ui(std::make_unique<Ui::GzControlForm>())
{
    ui->setupUi(this);
    callCode = Director::CallGZ;
    callMobileCode = Director::CallGZMpo;
    setupCore({ui->frame_Commands, ui->frame_Pults, ui->comboBox_Pults, ui->treeView, ui->label_Status,
               ui->label_Pult},
              {{SourceAlarmreactsModel::SectionTitle, tr("ГЗ / П.Н. / Позывной")},
               {SourceAlarmreactsModel::SectionState, tr("\"Экипаж\" / Состояние")},
               {SourceAlarmreactsModel::SectionInfo, tr("Статус ГЗ / Информация")}},
              {{ui->action_Call, QStringLiteral("call")},
               {ui->action_Arrive, QStringLiteral("arrive")},
               {ui->action_Cancel, QStringLiteral("cancel")},
               {ui->action_Comment, QStringLiteral("comment")}},
              SLOT(gzreacts_currentChanged(QModelIndex, QModelIndex)), SLOT(gzreacts_countChanged(int, int)));

    flow = new QFlowLayout(ui->frame_Statuses, 0, 0, 0);
    caption = new QLabel(tr("Задать статус:"));
    QFont bold = caption->font();
    // 75 is the Bold weight on Qt's 0..99 scale.
    bold.setWeight(75);
    caption->setFont(bold);
    flow->addWidgetWithMargins(caption, 0, 0, 5, 0);
    changeButton = new QPushButton(QStringLiteral(" + "));
    changeButton->setToolTip(tr("Изменить набор статусов"));
    changeButton->setFont(bold);
    flow->addWidgetWithMargins(changeButton, 5, 0, 0, 0);
    connect(changeButton, &QPushButton::clicked, this, &GzControlForm::changeStatuses);

    refreshPults();
}

// The stored connections end with the panel; they are not disconnected here.
GzControlForm::~GzControlForm() = default;

void GzControlForm::changeStatuses()
{
    const int id = boundTvrkernel;
    // Only a positive Kernel id opens the editor. The third argument is the statuses' dictionary.
    if (id > 0 && dictEditorOpener)
        dictEditorOpener(this, id, 289);
}

void GzControlForm::kernelChosen()
{
    refreshStatuses();
}

void GzControlForm::refreshStatuses()
{
    qDebug() << this << "<refreshStatuses>";
    ui->frame_Statuses->setUpdatesEnabled(false);
    // The old connections go first, so connections do not pile up with each rebuild or stay on a
    // previously bound Kernel.
    while (!statusConnections.isEmpty())
        disconnect(statusConnections.takeLast());
    // Removes items from the end back to index 1, so indices stay valid and both index 0 (the
    // caption) and the last item (" + ") remain. With 5 items, indices 3, 2 and 1 are removed.
    for (int i = flow->count() - 2; i >= 1; --i) {
        QLayoutItem* item = flow->takeAt(i);
        delete item->widget();
        delete item;
    }
    // found is what useTvrkernel returns, and it enables the caption and " + " below.
    const bool found = Director::getInstance()->useTvrkernel(boundTvrkernel, [this](const Tvrkernel* k) {
        QList<SharedDinode> nodes;
        k->objcache.getDinodes(289, nodes, true, false);
        // Inserting before the last item keeps " + " at the end.
        int position = flow->count() - 1;
        for (const SharedDinode& node : nodes) {
            auto* button = new QToolButton;
            button->setText(node->label);
            button->setAutoRaise(true);
            button->setProperty("gzstate_id", node->id);
            button->setProperty("gzstate_str", node->label);
            const QPointer<QToolButton> guard(button);
            const int id = node->id;
            const QString text = node->label;
            // The handler runs later from the event loop, and by then a rebuild may have deleted
            // the button. guard then reads null, and id and text are the handler's own copies.
            connect(
                button, &QToolButton::clicked, this,
                [this, guard, id, text] {
                    if (!guard) {
                        qDebug() << this << "<statusbtn_clicked>" << "button gone:" << id;
                        return;
                    }
                    pressedId = id;
                    pressedText = text;
                    statusbtn_clicked();
                },
                Qt::QueuedConnection);
            flow->insertWidget(position++, button);
        }
        // Queued, so the rebuild, which deletes these buttons, runs after the Kernel's signal has
        // returned.
        statusConnections << connect(k, &Tvrkernel::dinodeChanged, this, &GzControlForm::refreshStatuses,
                                     Qt::QueuedConnection);
        statusConnections << connect(k, &Tvrkernel::dinodeRemoved, this, &GzControlForm::refreshStatuses,
                                     Qt::QueuedConnection);
    });
    caption->setEnabled(found);
    changeButton->setEnabled(found);
    flow->invalidate();
    ui->frame_Statuses->setUpdatesEnabled(true);
}

void GzControlForm::statusbtn_clicked()
{
    // Without a valid exec a warning is shown and nothing is sent.
    if (!exec.valid) {
        QMessageBox::warning(this, tr("Группа не выбрана"), tr("Выберите группу задержания"), QMessageBox::Ok);
        return;
    }
    // A status id of zero or less is never sent.
    if (pressedId <= 0)
        return;
    QString text = pressedText;
    Director::getInstance()->setGzStatus(exec.idtvrkernel, exec.idexec, pressedId, text);
}

void GzControlForm::gzreacts_currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    Q_UNUSED(previous)
    followRow(current, "<gzreacts_currentChanged>");
}

void GzControlForm::gzreacts_countChanged(int execs, int reacts)
{
    showCount(tr("Всего ГЗ: %1; Всего назначено тревог: %2;"), execs, reacts);
}

void GzControlForm::on_action_Arrive_triggered()
{
    sendAlarmCommand(Director::ArriveGZ, Director::ArriveGZMpo);
}

void GzControlForm::on_action_Cancel_triggered()
{
    sendAlarmCommand(Director::CancelGZ, Director::CancelGZMpo);
}
