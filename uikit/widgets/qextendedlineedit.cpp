/*
 * Turns each mouse press into clicked() and skips the base handling.
 */
#include "uikit/widgets/qextendedlineedit.h"

QExtendedLineEdit::QExtendedLineEdit(QWidget* parent)
    : QLineEdit(parent)
{
}

void QExtendedLineEdit::mousePressEvent(QMouseEvent*)
{
    emit clicked();
}
