/*
 * Shows the reactions of one chosen Kernel connection in a tree, tracks a target, a reaction and
 * an executor, and sends commands for them through the Director. setupCore wires the form: the
 * model into the tree, the tree's current row and the model's count into the subclass's slots, the
 * Director's current selection into selectTarget, and one button per command. addPult and remPult
 * keep one chooser item per connection id, and refreshPults activates the chooser itself when it
 * holds one item or none. Activation rebinds the model and resets the target; followRow and
 * selectTarget then fill target, alarm and exec. refreshCommands derives each command's enabled
 * state from those three.
 */
#include "alarms/reactionwindow.h"

#include "uikit/fontmanager.h"
#include "uikit/tvrmvc.h"
#include "uikit/widgets/qactionbutton.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTreeView>

namespace {

// These flags are shared by the window and the comment dialog: a titled dialog that stays on top
// with only a close button, because CustomizeWindowHint limits the frame to the listed hints.
constexpr Qt::WindowFlags reactionFrameFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint
                                               | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint;

} // namespace

QDebug operator<<(QDebug dbg, const ReactionWindow::GzTarget& target)
{
    // The saver restores the stream's spacing and quoting when the operator returns, so the
    // caller's later output is unaffected.
    QDebugStateSaver saver(dbg);
    dbg.nospace().noquote();
    // An invalid value prints only the word, since its ids carry no meaning.
    if (!target.valid)
        return dbg << "invalid ";
    return dbg << "tvrkernel#" << target.idtvrkernel << " cust#" << target.idcust << " obj#" << target.idobj << ' ';
}

QDebug operator<<(QDebug dbg, const ReactionWindow::GzAlarm& alarm)
{
    QDebugStateSaver saver(dbg);
    dbg.nospace().noquote();
    if (!alarm.valid)
        return dbg << "invalid ";
    return dbg << "tvrkernel#" << alarm.idtvrkernel << " alarm#" << alarm.idalarm << " exec#" << alarm.idexec
               << " cust#" << alarm.idcust << " obj#" << alarm.idobj << ' ';
}

// Logs an executor the same way as a target, with only its kernel and executor ids.
QDebug operator<<(QDebug dbg, const ReactionWindow::GzExec& exec)
{
    QDebugStateSaver saver(dbg);
    dbg.nospace().noquote();
    if (!exec.valid)
        return dbg << "invalid ";
    return dbg << "tvrkernel#" << exec.idtvrkernel << " exec#" << exec.idexec << ' ';
}

ReactionWindow::ReactionWindow(QWidget* parent, int dictId, SourceAlarmreactsModel::Options options)
    : QDialog(parent, reactionFrameFlags)
    , model(this, dictId, options)
{
    // Lets the user resize the dialog from the corner.
    setSizeGripEnabled(true);
}

// Must run once, after the subclass has built its form. rowSlot and countSlot are string-based
// slot signatures, so their argument lists must fit currentChanged(QModelIndex, QModelIndex) and
// countChanged(int, int).
void ReactionWindow::setupCore(const CoreWidgets& widgets,
                               const QList<QPair<SourceAlarmreactsModel::Section, QString>>& titles,
                               const QList<Command>& commandList, const char* rowSlot, const char* countSlot)
{
    w = widgets;
    commands = commandList;
    for (const auto& title : titles)
        model.setColumnTitle(title.first, title.second);

    // The model is set before anything reads selectionModel(), because the tree creates that
    // selection model when the model is set.
    w.tree->setModel(&model);
    velmor::tvra::mvc::setup(w.tree, &model, nullptr, false, velmor::tvra::mvc::defaultTreeItemDelegate, true, false);
    velmor::tvra::mvc::setsort(w.tree, true);
    FontManager::getInstance()->load(w.tree, this, nullptr);

    connect(w.tree->selectionModel(), SIGNAL(currentChanged(QModelIndex, QModelIndex)), this, rowSlot,
            Qt::DirectConnection);
    connect(&model, SIGNAL(countChanged(int, int)), this, countSlot, Qt::DirectConnection);
    // Every change of the Director's current card or object reaches selectTarget, which decides
    // whether it becomes this window's target.
    connect(Director::getInstance(), &Director::currentChanged, this, &ReactionWindow::selectTarget,
            Qt::DirectConnection);

    // One button is made per command, in list order, so commandButtons[i] always matches
    // commands[i]; refreshCommands relies on that pairing.
    for (const Command& command : commands) {
        auto* button = new QActionButton(w.frameCommands, {}, false,
                                         QActionButton::ForceFontBold | QActionButton::NotUpdateText);
        w.frameCommands->layout()->addWidget(button);
        button->setAction(command.first);
        commandButtons << button;
    }
}

void ReactionWindow::addPult(int id, const QString& name)
{
    qDebug() << this << "<addPult>" << QStringLiteral("tvrkernel#%1").arg(id);
    // Chooser items carry the connection id as UserRole data, and the id must match exactly.
    const int existing = w.comboPults->findData(id, Qt::UserRole, Qt::MatchExactly);
    if (existing < 0) {
        w.comboPults->addItem(name, id);
        refreshPults();
        return;
    }
    // A known id only has its text replaced; the item keeps its index and its place in the
    // chooser.
    w.comboPults->setItemText(existing, name);
    refreshPults();
    // A single item has just been chosen again; among several, a bound window
    // takes the connection now under the id.
    if (w.comboPults->count() > 1 && target.idtvrkernel == id)
        on_comboBox_Pults_activated(existing);
}

void ReactionWindow::remPult(int id)
{
    // An id the chooser does not hold is ignored without a log line.
    const int index = w.comboPults->findData(id, Qt::UserRole, Qt::MatchExactly);
    if (index < 0)
        return;
    qDebug() << this << "<remPult>" << QStringLiteral("tvrkernel#%1").arg(id);
    w.comboPults->removeItem(index);
    refreshPults();
}

// With exactly one connection, the chooser selects it and emits activated(0) as if the user had
// chosen it, so the window binds without any input. With none, it emits activated(-1) so the
// window unbinds. With two or more, the current choice stays. The chooser frame shows only when
// there is a real choice, and the single-connection label shows only for one item.
void ReactionWindow::refreshPults()
{
    const int n = w.comboPults->count();
    qDebug() << this << "<refreshPults>" << QStringLiteral("count:%1").arg(n);
    if (n == 1) {
        w.comboPults->setCurrentIndex(0);
        emit w.comboPults->activated(0);
    } else if (n == 0) {
        w.comboPults->setCurrentIndex(-1);
        emit w.comboPults->activated(-1);
    }
    w.framePults->setVisible(n >= 2);
    w.labelPult->setVisible(n == 1);
}

void ReactionWindow::on_comboBox_Pults_activated(int index)
{
    // Index -1 leaves the label as "-" and the id -1, which unbinds the model. An item without
    // data is treated the same way.
    QString name = QStringLiteral("-");
    int id = -1;
    if (index >= 0) {
        name = w.comboPults->itemText(index);
        const QVariant data = w.comboPults->itemData(index, Qt::UserRole);
        id = data.isValid() ? data.toInt() : -1;
    }
    w.labelPult->setText(tr("Пульт: %1").arg(name));
    qDebug() << this << "<on_comboBox_Pults_activated>" << "set tvrkernel" << id;

    // Every push button in the command frame is disabled directly until refreshCommands restores
    // each one from its action's state.
    const auto buttons = w.frameCommands->findChildren<QPushButton*>();
    for (QPushButton* button : buttons)
        button->setEnabled(false);

    boundTvrkernel = id;
    // The model is rebound before kernelChosen, so the subclass's step already sees the new
    // connection.
    model.setTvrkernel(id);
    kernelChosen();

    // The target keeps only the new kernel id and is invalid. selectTarget accepts only selections
    // on target.idtvrkernel, so this id decides which selections count.
    target = GzTarget{id, 0, 0, false};
    qDebug() << this << "<on_comboBox_Pults_activated>" << "set target" << target;

    int k = -1;
    int c = -1;
    int o = -1;
    // The Director's present selection is applied again. If it already belongs to the new kernel,
    // it becomes the target at once.
    Director::getInstance()->getCurrent(k, c, o);
    selectTarget(k, c, o, -1);
    refreshCommands();
}

// Only a selection on the bound kernel makes a target. A negative card id with a mobile object
// type targets that object under mobileCust. A negative card id otherwise clears the target card.
// A card id of zero or more targets that card. The alarm survives only if it belongs to the same
// object or card, for example target (3, 15, 200) keeps an alarm on kernel 3, card 15. exec is
// never touched here.
void ReactionWindow::selectTarget(int idtvrkernel, int idcust, int idobj, int iddiap)
{
    Q_UNUSED(iddiap)
    bool keepAlarm = false;
    if (idtvrkernel == target.idtvrkernel) {
        const int type = Director::getInstance()->getObjTypeSubtype(idtvrkernel, idobj).first;
        if (idcust < 0 && type == mobileObjType) {
            target = GzTarget{idtvrkernel, mobileCust, idobj, true};
            keepAlarm = alarm.idtvrkernel == idtvrkernel && alarm.idobj == idobj;
        } else if (idcust < 0) {
            clearTargetCard();
        } else {
            target = GzTarget{idtvrkernel, idcust, idobj, true};
            keepAlarm = alarm.idtvrkernel == idtvrkernel && alarm.idcust == idcust;
        }
    } else {
        // A selection on another kernel drops the card but keeps the bound kernel id for later
        // comparisons.
        clearTargetCard();
    }
    qDebug() << this << "<selectTarget>" << "set target" << target;
    if (!keepAlarm) {
        alarm = GzAlarm();
        qDebug() << this << "<selectTarget>" << "set alarm" << alarm;
    }
    refreshCommands();
}

void ReactionWindow::clearTarget()
{
    clearTargetCard();
    qDebug() << this << "<clearTarget>" << "set target" << target;
    refreshCommands();
}

// Keeps the kernel id so later selections can still be compared against the bound connection.
void ReactionWindow::clearTargetCard()
{
    target = GzTarget{target.idtvrkernel, 0, 0, false};
}

// An executor row (ExecRowRole true) selects that executor, drops the alarm and leaves the target
// alone. A reaction row selects its alarm and drops the executor. Ids absent from the row read as
// -1, and a missing alarm id reads as 0.
void ReactionWindow::followRow(const QModelIndex& current, const char* tag)
{
    const int k = current.data(SourceAlarmreactsModel::IdtvrkernelRole).isValid()
                      ? current.data(SourceAlarmreactsModel::IdtvrkernelRole).toInt()
                      : -1;
    const bool execRow = current.data(SourceAlarmreactsModel::ExecRowRole).toBool();
    const auto intRole = [&current](int role) {
        const QVariant value = current.data(role);
        return value.isValid() ? value.toInt() : -1;
    };
    if (execRow) {
        alarm = GzAlarm();
        qDebug() << this << tag << "set alarm" << alarm;
        exec = GzExec{k, intRole(SourceAlarmreactsModel::IdexecRole), true};
        qDebug() << this << tag << "set exec" << exec;
        refreshCommands();
        return;
    }
    const unsigned int a = current.data(SourceAlarmreactsModel::IdalarmRole).toUInt();
    const int e = intRole(SourceAlarmreactsModel::IdexecRole);
    const int c = intRole(SourceAlarmreactsModel::IdcustRole);
    const int o = intRole(SourceAlarmreactsModel::IdobjRole);
    // When the row's card or object differs from the target, the card is cleared and the Director
    // is asked to select the row's card, or its object when the card is mobileCust. If the
    // Director then emits currentChanged, the direct connection runs selectTarget before this
    // method continues.
    if (!(target.valid && target.idtvrkernel == k && target.idcust == c && target.idobj == o)) {
        clearTargetCard();
        qDebug() << this << tag << "set target" << target;
        if (c == mobileCust)
            Director::getInstance()->setCurrentObj(k, o, true);
        else
            Director::getInstance()->setCurrentCust(k, c, true);
    }
    // The alarm is set after the Director call, so a synchronous selectTarget that reset the alarm
    // cannot undo it.
    alarm = GzAlarm{k, a, e, c, o, true};
    qDebug() << this << tag << "set alarm" << alarm;
    exec = GzExec();
    qDebug() << this << tag << "set exec" << exec;
    refreshCommands();
}

// text carries %1 for executors and %2 for reactions: "%1 / %2" with 4 and 9 gives "4 / 9".
void ReactionWindow::showCount(const QString& text, int execs, int reacts)
{
    w.labelStatus->setText(text.arg(execs).arg(reacts));
}

void ReactionWindow::refreshCommands()
{
    // A window set up without commands has nothing to enable.
    if (commands.isEmpty())
        return;
    // The first command is the call. With a valid target, its caption gets the Director's title in
    // parentheses, and a card id of 1 or more also gets the prefix.
    QAction* call = commands.first().first;
    QString caption = call->text();
    if (target.valid) {
        const QString title = Director::getInstance()->getReactTitle(target.idtvrkernel, target.idcust, target.idobj);
        caption += target.idcust < 1 ? QStringLiteral(" (%1)").arg(title) : tr(" (П.Н. %1)").arg(title);
    }
    QLayout* layout = w.frameCommands->layout();
    // The layout is paused while the caption changes and then activated, so the frame lays out
    // once for the new text width.
    layout->setEnabled(false);
    commandButtons.first()->setText(caption);
    layout->setEnabled(true);
    layout->activate();

    // The call needs a target and an executor; every other command needs a target and a reaction.
    call->setEnabled(target.valid && exec.valid);
    for (int i = 1; i < commands.size(); ++i)
        commands.at(i).first->setEnabled(target.valid && alarm.valid);
    // The buttons take their actions' states again: choosing a Kernel
    // disabled them directly, and an action that stayed enabled would
    // otherwise leave its button disabled.
    for (int i = 0; i < commands.size() && i < commandButtons.size(); ++i)
        commandButtons.at(i)->setEnabled(commands.at(i).first->isEnabled());

    // The QDebug object writes its whole line when it goes out of scope at the end of the method.
    QDebug line = qDebug();
    line << this << "<refreshCommands>" << "set commands"
         << QStringLiteral("call:%1[%2]").arg(call->isEnabled() ? 1 : 0).arg(caption);
    for (int i = 1; i < commands.size(); ++i)
        line << QStringLiteral("%1:%2").arg(commands.at(i).second).arg(commands.at(i).first->isEnabled() ? 1 : 0);
}

int ReactionWindow::sentCust() const
{
    // A mobile object without a card is sent with card id -1 instead of mobileCust.
    return target.idcust == mobileCust ? -1 : target.idcust;
}

void ReactionWindow::sendCall(Director::Actcmd code, Director::Actcmd mobileCode)
{
    if (!target.valid || !exec.valid) {
        qDebug() << this << "<call>" << "no target or executor";
        return;
    }
    // A call carries the executor id and alarm 0. The mobile code is chosen when the target is a
    // mobile object without a card.
    Director::getInstance()->doActcmdTvrkernel(target.idtvrkernel, target.idobj, sentCust(),
                                               target.idcust == mobileCust ? mobileCode : code, QString(),
                                               exec.idexec, 0);
}

void ReactionWindow::sendAlarmCommand(Director::Actcmd code, Director::Actcmd mobileCode)
{
    if (!target.valid || !alarm.valid) {
        qDebug() << this << "<alarm command>" << "no target or reaction";
        return;
    }
    // An alarm command carries the executor and alarm ids stored in the selected reaction, not the
    // separately selected executor.
    Director::getInstance()->doActcmdTvrkernel(target.idtvrkernel, target.idobj, sentCust(),
                                               target.idcust == mobileCust ? mobileCode : code, QString(),
                                               alarm.idexec, alarm.idalarm);
}

void ReactionWindow::on_action_Call_triggered()
{
    sendCall(callCode, callMobileCode);
}

void ReactionWindow::on_action_Comment_triggered()
{
    if (!target.valid || !alarm.valid) {
        qDebug() << this << "<comment>" << "no target or reaction";
        return;
    }
    // The comment dialog uses the window's own frame flags, so it also stays on top.
    QInputDialog dialog(this, reactionFrameFlags);
    dialog.setWindowTitle(tr("Добавление комментария тревоге переданной реагированию"));
    dialog.setLabelText(tr("Комментарий"));
    dialog.setTextValue(QString());
    dialog.resize(400, dialog.sizeHint().height());
    QString text;
    // Accepting with empty text shows the dialog again; only cancelling or entering some text
    // leaves the loop.
    while (text.isEmpty()) {
        if (dialog.exec() != QDialog::Accepted)
            return;
        text = dialog.textValue();
    }
    // The dialog ran its own event loop: the selection may have moved meanwhile.
    if (!target.valid || !alarm.valid)
        return;
    // The comment uses the same code for a mobile target and a card target; only the card id sent
    // differs.
    Director::getInstance()->doActcmdTvrkernel(target.idtvrkernel, target.idobj, sentCust(),
                                               Director::AlarmreactComment, text, alarm.idexec, alarm.idalarm);
}

void ReactionWindow::onFontChanged(QWidget* widget)
{
    Q_UNUSED(widget)
}
