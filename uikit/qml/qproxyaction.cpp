/*
 * Wraps a QAction for QML. Every property reads the action live, and the action's changed() is
 * relayed, so each binding reads again on any change.
 */
#include "uikit/qml/qproxyaction.h"

#include <QAction>

QProxyAction::QProxyAction(QAction* action)
    : QObject(action)
    , m_action(action)
{
    connect(action, &QAction::changed, this, &QProxyAction::changed);
}

QString QProxyAction::text() const
{
    return m_action->text();
}

QString QProxyAction::shortcut() const
{
    // Portable text stays the same whatever the locale, for example "Ctrl+F".
    return m_action->shortcut().toString(QKeySequence::PortableText);
}

bool QProxyAction::isEnabled() const
{
    return m_action->isEnabled();
}

bool QProxyAction::isVisible() const
{
    return m_action->isVisible();
}

void QProxyAction::trigger()
{
    // QAction::activate() triggers even a disabled action; a menu would not.
    if (!m_action->isEnabled())
        return;
    m_action->activate(QAction::Trigger);
}
