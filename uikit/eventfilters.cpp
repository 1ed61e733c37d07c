/*
 * Implements the event filters. Each eventFilter returns true to stop the event before the watched
 * object sees it, and false to let it pass. KeyEventEater and UpperTextEventEater hand their
 * replacement key presses straight to the watched object's event(), where no filter sees them
 * again. ShortcutErsatz keeps one piece of state across the two events of a keystroke: the
 * combination it already handled on the shortcut check.
 */
#include "uikit/eventfilters.h"

#include <QKeyEvent>
#include <QWheelEvent>
#include <QWidget>

namespace velmor::utils {

KeyEventEater::KeyEventEater(QObject* parent, std::initializer_list<QEvent::Type> types)
    : QObject(parent)
    , types(types)
{
}

KeyEventEater::KeyEventEater(QObject* parent, std::initializer_list<Qt::Key> keys, bool onlyThese)
    : QObject(parent)
{
    // An empty list with onlyThese leaves allowed empty, and an empty allowed set restricts no
    // key.
    QSet<int>& set = onlyThese ? allowed : swallowed;
    for (const Qt::Key key : keys)
        set.insert(key);
}

KeyEventEater::KeyEventEater(QObject* parent, Qt::Key from, Qt::Key to)
    : QObject(parent)
{
    remapped.insert(from, to);
}

bool KeyEventEater::eventFilter(QObject* watched, QEvent* event)
{
    if (types.contains(event->type()))
        return true;
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (!allowed.isEmpty() && !allowed.contains(key))
        return true;
    if (swallowed.contains(key))
        return true;
    const int target = remapped.value(key, 0);
    if (target > 0) {
        // Straight to the widget's own handler: other filters do not see it.
        QKeyEvent replacement(QEvent::KeyPress, target, Qt::NoModifier, QString(QChar(target)), false, 1);
        watched->event(&replacement);
        return true;
    }
    return false;
}

EnterKeyEater::EnterKeyEater(QObject* parent, std::function<void()> action)
    : QObject(parent)
    , action(std::move(action))
{
}

bool EnterKeyEater::eventFilter(QObject* /*watched*/, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Return is the main keyboard's key and Enter the keypad's. Either one is consumed, even with
    // no action set and no receiver connected.
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    if (action)
        action();
    else
        emit enterKeyPressed();
    return true;
}

void ShortcutErsatz::set(const int& combination, std::function<void()> action)
{
    // This is a multi-map, so setting the same combination twice makes both actions run.
    actions.insert(combination, std::move(action));
}

bool ShortcutErsatz::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Example: Ctrl with keypad 5 gives Key_5 | ControlModifier | KeypadModifier, which differs
    // from Ctrl with the main-row 5.
    const int combination = key->key() | int(key->modifiers());
    if (actions.contains(combination)) {
        // Trace: the check for a combination runs its actions and sets checked. The key press
        // after it finds checked equal, clears it and runs nothing. A press with no check before
        // it runs the actions itself.
        const bool ranOnCheck = event->type() == QEvent::KeyPress && checked == combination;
        checked = event->type() == QEvent::ShortcutOverride ? combination : 0;
        if (!ranOnCheck) {
            // QMultiMap hands the values of one key out newest first.
            const QList<std::function<void()>> registered = actions.values(combination);
            for (const std::function<void()>& action : registered)
                action();
        }
        return true;
    }
    if (linked)
        return linked->eventFilter(watched, event);
    return false;
}

bool UpperTextEventEater::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // The replacement keeps the same key and modifiers with only the text upper-cased, and the
    // original press is swallowed.
    QKeyEvent upper(QEvent::KeyPress, key->key(), key->modifiers(), key->text().toUpper(), false, 1);
    watched->event(&upper);
    return true;
}

bool MouseWheelPreventer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel)
        return false;
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && widget->hasFocus())
        return false;
    // Ignored and filtered out: the framework passes it on to the parent.
    event->ignore();
    return true;
}

bool ShiftKeyModifierPreventer::eventFilter(QObject* /*watched*/, QEvent* event)
{
    return event->type() == QEvent::KeyPress;
}

MouseWheelPreventer mouseWheelPreventer;
ShiftKeyModifierPreventer shiftKeyModifierPreventer;

} // namespace velmor::utils
