/*
 * Helpers that both finder dialogs call to keep their history, read the chosen connection, set
 * window flags and prepare the input.
 */
#include "custinfo/finderkit.h"

#include <QComboBox>
#include <QValidator>

namespace velmor::tvra::finders {

// Example: with maxCount 10 and 10 entries, a new text drops the last entry. A text already
// present leaves 9 after removeAll, so nothing is dropped.
void putFirst(QStringList& history, const QString& text, int maxCount)
{
    history.removeAll(text);
    if (history.size() >= maxCount)
        history.removeLast();
    history.prepend(text);
}

int chosenId(const QComboBox* combo, int none)
{
    if (combo->currentIndex() < 0)
        return none;
    return combo->currentData(Qt::UserRole).toInt();
}

Qt::WindowFlags finderFlags(bool onTop)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint;
    if (onTop)
        flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

void prepareInput(QComboBox* input, const QStringList& history, const QValidator* validator, QObject* filter)
{
    input->addItems(history);
    input->setValidator(validator);
    if (filter)
        input->installEventFilter(filter);
    // addItems leaves the first entry as the edit text; clearing it starts the field empty.
    input->clearEditText();
    input->setFocus();
}

} // namespace velmor::tvra::finders
