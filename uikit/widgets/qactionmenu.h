#pragma once

#include <QMenu>

class QAction;

// A menu whose title, tips, icon and enabled state follow one action, for use
// as a submenu. The action is not owned. GUI thread only.
class QActionMenu : public QMenu
{
    Q_OBJECT

public:
    explicit QActionMenu(QWidget* parent);

    // Binds the menu to action instead of any earlier one.
    void setAction(QAction* action);
    QAction* action() const { return m_action; }

public slots:
    void updateMenuStatusFromAction();

private:
    QAction* m_action = nullptr;
};
