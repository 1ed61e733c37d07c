/*
 * Emits clicked on every press, for any button and before any release. The event is not passed on
 * to QLabel.
 */
#include "uikit/widgets/qclickablelabel.h"

QClickableLabel::QClickableLabel(QWidget* parent, Qt::WindowFlags f)
    : QLabel(parent, f)
{
}

QClickableLabel::QClickableLabel(const QString& text, QWidget* parent, Qt::WindowFlags f)
    : QLabel(text, parent, f)
{
}

void QClickableLabel::mousePressEvent(QMouseEvent*)
{
    emit clicked();
}
