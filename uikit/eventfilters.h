#pragma once

#include <QEvent>
#include <QMap>
#include <QMultiMap>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <initializer_list>

// Small event filters that change how keys and the mouse wheel reach a
// widget; each is installed with installEventFilter on the widget it serves.
// GUI thread only.
namespace velmor::utils {

// Swallows chosen event types or keys, lets only chosen keys through, or
// remaps one key to another.
class KeyEventEater : public QObject
{
    Q_OBJECT

public:
    // Every event of the listed types is swallowed.
    KeyEventEater(QObject* parent, std::initializer_list<QEvent::Type> types);
    // The listed keys are swallowed; with onlyThese every other key is.
    KeyEventEater(QObject* parent, std::initializer_list<Qt::Key> keys, bool onlyThese);
    // A press of from reaches the widget as a press of to.
    KeyEventEater(QObject* parent, Qt::Key from, Qt::Key to);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSet<QEvent::Type> types;
    QSet<int> swallowed;
    QSet<int> allowed;
    QMap<int, int> remapped;
};

// Catches Return and Enter: runs the action, or emits enterKeyPressed() when
// there is none.
class EnterKeyEater : public QObject
{
    Q_OBJECT

public:
    explicit EnterKeyEater(QObject* parent, std::function<void()> action = {});

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void enterKeyPressed();

private:
    std::function<void()> action;
};

// Keypad shortcuts that reach a widget even while a child has the focus (see
// createShortcut). A combination is a key code OR its keyboard modifiers; the
// actions of one combination all run, the most recently added first. A
// combination with no action is passed on to the linked filter, if any.
// The shortcut check that comes before a key press reaches the widget even
// when the focused child then keeps the press itself; the actions run on it,
// and the press that follows is only swallowed, so that they run once per
// keystroke.
class ShortcutErsatz : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    void set(const int& combination, std::function<void()> action);
    // Unregistered combinations go on to other (the keypad shortcuts of another window).
    void linkTo(ShortcutErsatz* other) { linked = other; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMultiMap<int, std::function<void()>> actions;
    QPointer<ShortcutErsatz> linked;
    // The combination whose actions ran on the shortcut check; 0 when none.
    int checked = 0;
};

// Turns typed text to upper case.
class UpperTextEventEater : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Lets an unfocused spin box or combo box pass wheel events on to its parent,
// so that an enclosing scroll area scrolls instead of changing the value. The
// input must not take the focus by wheel (Qt::StrongFocus, not WheelFocus).
class MouseWheelPreventer : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Swallows every key press.
class ShiftKeyModifierPreventer : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Shared instances without parent that the forms install on their inputs.
extern MouseWheelPreventer mouseWheelPreventer;
extern ShiftKeyModifierPreventer shiftKeyModifierPreventer;

} // namespace velmor::utils
