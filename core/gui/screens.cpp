/*
 * Decides whether a saved window position is visible by testing it against each screen's geometry.
 * Failing that, it tries setting x, then y, to 0 before giving up.
 */
#include "core/gui/screens.h"

#include <QGuiApplication>
#include <QScreen>

namespace velmor::utils {

namespace {

bool onScreen(const QPoint& point)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (const QScreen* screen : screens) {
        if (screen->geometry().contains(point))
            return true;
    }
    return false;
}

} // namespace

bool ensureScreen(QPoint& point, const QSize& /*size*/)
{
    if (onScreen(point))
        return true;
    if (onScreen(QPoint(0, point.y()))) {
        point.setX(0);
        return true;
    }
    if (onScreen(QPoint(point.x(), 0))) {
        point.setY(0);
        return true;
    }
    return false;
}

} // namespace velmor::utils
