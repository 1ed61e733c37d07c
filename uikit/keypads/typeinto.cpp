/*
 * Shared helper behind the keypad presses: focus first, then insert, so the edit receives the text
 * as typed input.
 */
#include "uikit/keypads/typeinto.h"

#include <QLineEdit>

namespace velmor::utils {

void typeInto(QWidget* focusTarget, QLineEdit* edit, const QString& text)
{
    if (!focusTarget)
        return;
    focusTarget->setFocus(Qt::OtherFocusReason);
    if (edit)
        edit->insert(text);
}

} // namespace velmor::utils
