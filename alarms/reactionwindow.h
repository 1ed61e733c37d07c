#pragma once

#include "alarms/alarmreactsmodel.h"
#include "director/director.h"

#include <QDebug>
#include <QDialog>
#include <QList>
#include <QPair>

class QAction;
class QActionButton;
class QComboBox;
class QFrame;
class QLabel;
class QTreeView;

// What the two reaction windows share ("Переданные на реагирование" and
// "Контроль групп задержания"): the Kernel chooser, the target (the card or
// mobile object without a card that commands go to), the chosen reaction and
// the chosen executor, following the tree's current row and the Director's
// selection, enabling the commands, sending them through the Director, the
// comment command and the count line. A window builds its form, then calls
// setupCore with its widgets, titles and command actions, and forwards its
// own current-row and count slots here. GUI thread only.
//
// The chooser holds one item per connection id; the target is taken from
// Director::currentChanged; commands go through Director::doActcmdTvrkernel
// with the mobile-object rule. The main window owns one window of each kind
// and calls their addPult/remPult in its updateTvrkernel.
class ReactionWindow : public QDialog
{
    Q_OBJECT

public:
    // The card id of reaction rows and targets of a mobile object without a card.
    static constexpr int mobileCust = -12345;
    // The object type of a mobile object.
    static constexpr int mobileObjType = 169;

    struct GzTarget
    {
        int idtvrkernel = 0;
        int idcust = 0;
        int idobj = 0;
        bool valid = false;
    };
    struct GzAlarm
    {
        int idtvrkernel = 0;
        unsigned int idalarm = 0;
        int idexec = 0;
        int idcust = 0;
        int idobj = 0;
        bool valid = false;
    };
    struct GzExec
    {
        int idtvrkernel = 0;
        int idexec = 0;
        bool valid = false;
    };

    // Appends a Kernel connection to the chooser, or renames the item already
    // held for the id (a connection made anew by a duty change announces
    // itself under the old id; a bound window binds to the new object).
    void addPult(int id, const QString& name);
    void remPult(int id);
    void refreshPults();
    void refreshCommands();

    const GzTarget& currentTarget() const { return target; }
    const GzAlarm& currentAlarm() const { return alarm; }
    const GzExec& currentExec() const { return exec; }
    AlarmreactsModel* reactsModel() { return &model; }

protected:
    struct CoreWidgets
    {
        QFrame* frameCommands;
        QFrame* framePults;
        QComboBox* comboPults;
        QTreeView* tree;
        QLabel* labelStatus;
        QLabel* labelPult;
    };
    // A command action and the name its state is logged under.
    using Command = QPair<QAction*, QString>;

    ReactionWindow(QWidget* parent, int dictId, SourceAlarmreactsModel::Options options);

    // Construction steps after the form: titles, the tree, the saved font,
    // the connections and the command buttons (the call first, the comment
    // last, the alarm commands between).
    void setupCore(const CoreWidgets& widgets,
                   const QList<QPair<SourceAlarmreactsModel::Section, QString>>& titles,
                   const QList<Command>& commands, const char* rowSlot, const char* countSlot);
    // The window's own step after a Kernel has been chosen.
    virtual void kernelChosen() {}

    void followRow(const QModelIndex& current, const char* tag);
    void showCount(const QString& text, int execs, int reacts);
    void sendCall(Director::Actcmd code, Director::Actcmd mobileCode);
    void sendAlarmCommand(Director::Actcmd code, Director::Actcmd mobileCode);

    AlarmreactsModel model;
    GzTarget target;
    GzAlarm alarm;
    GzExec exec;
    QList<QActionButton*> commandButtons;
    // The id last passed to the model: -1 before the first choice.
    int boundTvrkernel = -1;
    // The call command's codes, ordinary and for a mobile object without a card.
    Director::Actcmd callCode = Director::CallReag;
    Director::Actcmd callMobileCode = Director::CallReagMpo;

private slots:
    void on_comboBox_Pults_activated(int index);
    void selectTarget(int idtvrkernel, int idcust, int idobj, int iddiap);
    void clearTarget();
    void on_action_Call_triggered();
    void on_action_Comment_triggered();
    void onFontChanged(QWidget* widget);

private:
    void clearTargetCard();
    int sentCust() const;

    CoreWidgets w {};
    QList<Command> commands;
};

QDebug operator<<(QDebug dbg, const ReactionWindow::GzTarget& target);
QDebug operator<<(QDebug dbg, const ReactionWindow::GzAlarm& alarm);
QDebug operator<<(QDebug dbg, const ReactionWindow::GzExec& exec);
