#pragma once

// The screen check lives beside the profile's window functions, which need it
// below the widget kit; the kit's callers keep finding it here.
#include "core/gui/screens.h"

#include <QKeySequence>

#include <functional>
#include <initializer_list>

class QCheckBox;
class QDialog;
class QLayout;
class QWidget;

// Helpers for placing windows, refreshing styles, keypad shortcuts and
// layouts. GUI thread only.
namespace velmor::utils {

// Binds the action to each sequence. A single keypad key goes to the widget's
// ShortcutErsatz, so that it reaches the widget even while a child has the
// focus; any other sequence becomes an application-wide QShortcut.
void createShortcut(QWidget* widget, std::function<void()> action, std::initializer_list<QKeySequence> sequences);

// Lets widget's key combinations that it has no keypad shortcut for reach the
// keypad shortcuts of target (a window and the dialog it opened share them).
// Nothing happens when target has none.
void redirectShortcuts(QWidget* widget, QWidget* target);

// Moves the dialog 10 pixels right and down from its twin: the last other
// top-level widget with the same object name. Without a twin, or with a twin
// at a negative coordinate, the dialog stays.
void windowsCascade(QDialog* dialog);

// Closes a window that something other than the operator ends (its
// connection removed, its object gone), typically from a queued signal that
// may arrive inside a dialog the window runs itself: a message box, a file
// dialog or a chooser on the stack, with the window as parent. While such a
// dialog is shown the window stays; it closes once the dialog has returned
// (so a delete-on-close window never frees a dialog under its own loop).
void closeWhenFree(QWidget* window);

// Re-applies the style to the widget, so that a changed dynamic property
// (such as "styleclass") or style sheet takes effect.
void repolish(QWidget* widget);
// repolish on every descendant widget; the widget itself stays as it was.
void repolishAll(QWidget* widget);

// Empties the layout and its nested layouts; with deleteWidgets their widgets
// are deleted later.
void clearLayout(QLayout* layout, bool deleteWidgets);
// Enables or disables the widget of every item; nested layouts are not entered.
void setLayoutChildrenEnabled(QLayout* layout, bool enabled);

// A read-only check box ignores the mouse and takes no focus.
void setReadOnly(QCheckBox* checkBox, bool readOnly);

} // namespace velmor::utils
