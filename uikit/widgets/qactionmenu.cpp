/*
 * setAction connects the action's changed signal to updateMenuStatusFromAction, which copies the
 * title, tips, icon and enabled state into the menu. Binding a new action first disconnects the
 * earlier one.
 */
#include "uikit/widgets/qactionmenu.h"

#include <QAction>

QActionMenu::QActionMenu(QWidget* parent)
    : QMenu(parent)
{
}

void QActionMenu::setAction(QAction* action)
{
    if (m_action)
        disconnect(m_action, &QAction::changed, this, &QActionMenu::updateMenuStatusFromAction);
    m_action = action;
    // The state is copied at once, so the menu matches before any change arrives. A null action
    // leaves the menu as it was.
    updateMenuStatusFromAction();
    if (m_action)
        connect(m_action, &QAction::changed, this, &QActionMenu::updateMenuStatusFromAction);
}

void QActionMenu::updateMenuStatusFromAction()
{
    if (!m_action)
        return;
    setTitle(m_action->text());
    setStatusTip(m_action->statusTip());
    setToolTip(m_action->toolTip());
    setIcon(m_action->icon());
    setEnabled(m_action->isEnabled());
}
