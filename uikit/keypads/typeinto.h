#pragma once

class QLineEdit;
class QString;
class QWidget;

namespace velmor::utils {

// The step every keypad button shares: gives focusTarget the keyboard focus
// (the clicked button would otherwise keep it) and inserts text into edit as
// if typed. Nothing happens without a focus target; nothing is inserted
// without an edit (a combo box that is not editable has none).
void typeInto(QWidget* focusTarget, QLineEdit* edit, const QString& text);

} // namespace velmor::utils
