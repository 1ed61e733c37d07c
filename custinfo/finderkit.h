#pragma once

#include <QString>
#include <Qt>
#include <QStringList>

class QComboBox;
class QObject;
class QValidator;

// What the card-number and phone finders share: their history of entries and
// their connection combo.
namespace velmor::tvra::finders {

// Moves text to the front of history: removed where it stood, the last
// entry dropped when the list then holds maxCount or more.
void putFirst(QStringList& history, const QString& text, int maxCount);

// The connection id of the combo's chosen row; none when no row is chosen.
int chosenId(const QComboBox* combo, int none);

// The dialogs' window flags: a title with a close button, optionally kept
// on top.
Qt::WindowFlags finderFlags(bool onTop);

// The input combo's history, validator, an optional key filter, an empty
// text and the focus.
void prepareInput(QComboBox* input, const QStringList& history, const QValidator* validator, QObject* filter);

} // namespace velmor::tvra::finders
