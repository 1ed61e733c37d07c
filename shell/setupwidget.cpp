/*
 * Applies a stored size and position, skipping a zero size or a null position. It returns true
 * only when ensureScreen rejects the position, then moving the widget to (fallback, fallback) if
 * fallback is not negative.
 */
#include "shell/setupwidget.h"

#include "core/gui/screens.h"

#include <QWidget>

bool setupWidget(QWidget* widget, QSize size, QPoint position, int fallback)
{
    if (size.width() != 0 || size.height() != 0)
        widget->resize(size);
    if (position.isNull())
        return false;
    if (velmor::utils::ensureScreen(position, widget->size())) {
        widget->move(position);
        return false;
    }
    if (fallback >= 0)
        widget->move(fallback, fallback);
    return true;
}
