#pragma once

#include <QMutex>
#include <QObject>

class QFont;
class QMenu;
class QWidget;

// Lets the operator choose the font of each list, panel and text window from
// its context menu, applies it (tables and trees lay their rows out again),
// keeps it in the per-user widget store under the owner's and the widget's
// object names, and tells the owner of each applied font through the owner's
// slot onFontChanged(QWidget*), when it has one. GUI thread only.
class FontManager : public QObject
{
    Q_OBJECT

public:
    static FontManager* getInstance();

    // Applies font, or the widget's saved font when font is null (nothing
    // happens when none is saved); then notifies owner.
    void load(QWidget* widget, QWidget* owner, QFont* font);
    // Opens the font dialog on the widget's font; a confirmed font is applied
    // and, with save, stored. True when the operator confirmed.
    bool setup(QWidget* widget, QWidget* owner, bool save);
    // Adds "Настроить шрифт..." to menu, which runs setup.
    void addAction(QMenu* menu, QWidget* widget, QWidget* owner, bool save);

signals:
    // Reaches only the owner being notified: connected, emitted and
    // disconnected again under the mutex.
    void fontChanged(QWidget* widget);

private:
    FontManager() = default;
    void notify(QWidget* widget, QWidget* owner);

    // Not recursive: an owner's onFontChanged must not call load with an owner.
    QMutex m_mutex;
};
