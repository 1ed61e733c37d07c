/*
 * Small widget helpers. Keypad shortcuts live in a ShortcutErsatz event filter that is a child of
 * its widget, so createShortcut must have given the target one before redirectShortcuts can link a
 * second widget to it. closeWhenFree re-queues itself on each shown child dialog until none is
 * left.
 */
#include "uikit/widgethelpers.h"

#include "uikit/eventfilters.h"

#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QDialog>
#include <QLayout>
#include <QShortcut>
#include <QStyle>

namespace velmor::utils {

namespace {

ShortcutErsatz* ersatzOf(QWidget* widget)
{
    // findChild searches all descendants, not just direct children, so a ShortcutErsatz belonging
    // to a child widget can also be found.
    return widget->findChild<ShortcutErsatz*>();
}

} // namespace

void createShortcut(QWidget* widget, std::function<void()> action, std::initializer_list<QKeySequence> sequences)
{
    for (const QKeySequence& sequence : sequences) {
        // Only one-key sequences that carry the keypad modifier go to the filter: keypad Enter
        // alone does, while Ctrl+S or a two-chord sequence becomes a QShortcut.
        if (sequence.count() == 1 && (sequence[0] & Qt::KeypadModifier)) {
            ShortcutErsatz* ersatz = ersatzOf(widget);
            // One filter per widget: it is created and installed for the first keypad key and
            // reused for later ones.
            if (!ersatz) {
                ersatz = new ShortcutErsatz(widget);
                widget->installEventFilter(ersatz);
            }
            const int combination = sequence[0];
            ersatz->set(combination, action);
            qDebug() << widget << "ersatz" << QKeySequence(combination);
            continue;
        }
        auto* shortcut = new QShortcut(sequence, widget);
        // ApplicationShortcut fires while any window of the application is active. The shortcut is
        // a child of widget, and widget is the context of the connection, so both end with the
        // widget.
        shortcut->setContext(Qt::ApplicationShortcut);
        QObject::connect(shortcut, &QShortcut::activated, widget, action, Qt::DirectConnection);
        qDebug() << widget << "global shortcut" << sequence;
    }
}

void redirectShortcuts(QWidget* widget, QWidget* target)
{
    ShortcutErsatz* targetErsatz = ersatzOf(target);
    // Without a filter on the target there is nothing to link to, so widget gets no filter at all.
    if (!targetErsatz)
        return;
    auto* ersatz = new ShortcutErsatz(widget);
    ersatz->linkTo(targetErsatz);
    widget->installEventFilter(ersatz);
    qDebug() << target << "ersatz to" << widget;
}

void windowsCascade(QDialog* dialog)
{
    const QWidgetList topLevels = QApplication::topLevelWidgets();
    const QWidget* twin = nullptr;
    for (const QWidget* widget : topLevels) {
        // The loop keeps going after a match, so the last matching top-level widget wins.
        if (widget != dialog && widget->objectName() == dialog->objectName())
            twin = widget;
    }
    if (twin && twin->x() >= 0 && twin->y() >= 0)
        dialog->move(twin->x() + 10, twin->y() + 10);
}

void closeWhenFree(QWidget* window)
{
    if (!window)
        return;
    const auto dialogs = window->findChildren<QDialog*>();
    for (QDialog* dialog : dialogs) {
        // Hidden dialogs, and dialogs embedded as plain widgets rather than windows, do not hold
        // the window open.
        if (!dialog->isVisible() || !dialog->isWindow())
            continue;
        qDebug().noquote() << "[closeWhenFree]" << window << "closes after" << dialog;
        // Checked again then: the window's code may open its next dialog
        // right after this one returns.
        QObject::connect(
            dialog, &QDialog::finished, window, [window] { closeWhenFree(window); },
            Qt::QueuedConnection);
        // Only the first shown dialog is waited for; the check that runs after it finishes catches
        // any other.
        return;
    }
    window->close();
}

void repolish(QWidget* widget)
{
    QStyle* style = widget->style();
    // Unpolishing first lets the style remove what it applied before polishing the widget afresh.
    style->unpolish(widget);
    style->polish(widget);
}

void repolishAll(QWidget* widget)
{
    // findChildren is recursive, so grandchildren are reached too, and each descendant is
    // repolished on its own.
    const QList<QWidget*> descendants = widget->findChildren<QWidget*>();
    for (QWidget* descendant : descendants)
        repolish(descendant);
}

void clearLayout(QLayout* layout, bool deleteWidgets)
{
    // takeAt(0) is repeated until it answers null. Without deleteWidgets the widgets stay alive
    // and keep their parent; they just leave the layout.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (deleteWidgets && item->widget())
            item->widget()->deleteLater();
        // A nested layout is emptied first, and deleting its item then deletes the layout itself.
        if (QLayout* nested = item->layout())
            clearLayout(nested, deleteWidgets);
        delete item;
    }
}

void setLayoutChildrenEnabled(QLayout* layout, bool enabled)
{
    for (int i = 0; i < layout->count(); ++i) {
        if (QWidget* widget = layout->itemAt(i)->widget())
            widget->setEnabled(enabled);
    }
}

void setReadOnly(QCheckBox* checkBox, bool readOnly)
{
    // Clicks pass through the box, so the mouse cannot toggle it, and NoFocus keeps the keyboard
    // from toggling it. Clearing read-only always sets StrongFocus, whatever the policy was
    // before.
    checkBox->setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
    checkBox->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
}

} // namespace velmor::utils
