/*
 * Digit keys overtype the "HH:mm" and "HH:mm:ss" formats, compared by their qHash. Before the base
 * editor handles a digit, the character at the cursor is selected so the digit replaces it. On a
 * colon, the character after the colon is selected instead.
 */
#include "uikit/widgets/qextendedtimeedit.h"

#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>

const uint QExtendedTimeEdit::df_HHmm = qHash(QStringLiteral("HH:mm"), 0);
const uint QExtendedTimeEdit::df_HHmmss = qHash(QStringLiteral("HH:mm:ss"), 0);

QExtendedTimeEdit::QExtendedTimeEdit(QWidget* parent)
    : QTimeEdit(parent)
{
}

void QExtendedTimeEdit::keyPressEvent(QKeyEvent* event)
{
    const uint format = qHash(displayFormat(), 0);
    bool digit = false;
    // toInt succeeds only for text that parses as an integer, so letters, colons and empty text
    // leave digit false.
    event->text().toInt(&digit);
    QLineEdit* edit = lineEdit();
    if ((format == df_HHmm || format == df_HHmmss) && digit && !edit->hasSelectedText()) {
        // Select the character the digit is to replace; the editor's own
        // handling below then types over it.
        const QString text = edit->text();
        const int cursor = edit->cursorPosition();
        if (cursor < text.size()) {
            if (text.at(cursor) == QLatin1Char(':')) {
                // For "12:34" with the cursor at 2, on the colon, both characters before it are
                // digits, so index 3 is selected and the digit lands in the minutes. With fewer
                // than two digits before the colon, the selection is dropped.
                if (cursor > 1 && text.at(cursor - 1).isDigit() && text.at(cursor - 2).isDigit())
                    edit->setSelection(cursor + 1, 1);
                else
                    edit->deselect();
            } else {
                edit->setSelection(cursor, 1);
            }
        }
    }
    QTimeEdit::keyPressEvent(event);
}

void QExtendedTimeEdit::focusOutEvent(QFocusEvent* event)
{
    lineEdit()->deselect();
    QTimeEdit::focusOutEvent(event);
}
