#pragma once

#include "alarms/reactionwindow.h"

#include <memory>

namespace Ui {
class AlarmreactsForm;
}

// "Переданные на реагирование": the reaction organisations of one Kernel
// (dictionary 360) and the alarms handed to each; hands the target over to
// an organisation, cancels a handing-over and comments on it.
class AlarmreactsForm : public ReactionWindow
{
    Q_OBJECT

public:
    explicit AlarmreactsForm(QWidget* parent);
    ~AlarmreactsForm() override;

private slots:
    void alarmreacts_currentChanged(const QModelIndex& current, const QModelIndex& previous);
    void alarmreacts_countChanged(int execs, int reacts);
    void on_action_Cancel_triggered();
    void on_treeView_customContextMenuRequested(const QPoint& pos);

private:
    std::unique_ptr<Ui::AlarmreactsForm> ui;
};
