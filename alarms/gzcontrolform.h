#pragma once

#include "alarms/reactionwindow.h"

#include <QList>
#include <QMetaObject>

#include <functional>
#include <memory>

class QFlowLayout;
class QLabel;
class QPushButton;

namespace Ui {
class GzControlForm;
}

// "Контроль групп задержания": the rapid-response groups of one Kernel
// (dictionary 280) and the alarms each is called to; calls a group, reports
// its arrival, calls it off, comments, and sets a group's status from the
// buttons of the Kernel's group statuses (dictionary 289). A status button's
// queued click carries its button as a QPointer and sends nothing once a
// rebuild deleted it. Its " + " opens the dictionary editor through the
// opener that shell/startup.cpp registers with setDictEditorOpener, so that
// this folder never links admin/.
class GzControlForm : public ReactionWindow
{
    Q_OBJECT

public:
    // Opens the editor of a dictionary of a connection (parent, connection
    // id, dictionary): the editor lives in a folder above this one, so the
    // application registers it at start-up. Unset, " + " does nothing.
    using DictEditorOpener = std::function<void(QWidget*, int, int)>;
    static void setDictEditorOpener(DictEditorOpener opener);

    explicit GzControlForm(QWidget* parent);
    ~GzControlForm() override;

    void refreshStatuses();

protected:
    void kernelChosen() override;

private slots:
    void gzreacts_currentChanged(const QModelIndex& current, const QModelIndex& previous);
    void gzreacts_countChanged(int execs, int reacts);
    void on_action_Arrive_triggered();
    void on_action_Cancel_triggered();
    void statusbtn_clicked();

private:
    void changeStatuses();

    std::unique_ptr<Ui::GzControlForm> ui;
    QFlowLayout* flow = nullptr;
    QLabel* caption = nullptr;
    QPushButton* changeButton = nullptr;
    QList<QMetaObject::Connection> statusConnections;
    // The status of the button whose queued click is being handled, taken
    // when it was clicked: a rebuild may have deleted the button since.
    int pressedId = 0;
    QString pressedText;
    static DictEditorOpener dictEditorOpener;
};
