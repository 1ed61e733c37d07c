#pragma once

#include <QObject>
#include <QString>

class QAction;

// A window's action as QML sees it: read-only text, shortcut, enabled and
// visible, a changed() signal that follows every change of the action, and
// trigger(). A child of its action, it dies with it.
class QProxyAction : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString shortcut READ shortcut NOTIFY changed)
    Q_PROPERTY(bool enabled READ isEnabled NOTIFY changed)
    Q_PROPERTY(bool visible READ isVisible NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)

public:
    explicit QProxyAction(QAction* action);

    QString text() const;
    // Portable text; empty when the action has none.
    QString shortcut() const;
    bool isEnabled() const;
    bool isVisible() const;

public slots:
    // As a menu click: nothing while the action is disabled, since a disabled
    // action is how a missing right shows.
    void trigger();

signals:
    void changed();

private:
    QAction* m_action;
};
