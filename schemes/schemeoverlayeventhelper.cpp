#include "schemes/schemeoverlayeventhelper.h"

#include "schemes/schemeviewwidget.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWebEngineView>
#include <QWheelEvent>

SchemeOverlayEventHelper::SchemeOverlayEventHelper(SchemeViewWidget* widget) : QObject(widget), m_widget(widget) {}

bool SchemeOverlayEventHelper::eventFilter(QObject* watched, QEvent* event)
{
    auto* overlay = qobject_cast<QWidget*>(watched);
    const auto input = [this] { return m_widget->m_view ? m_widget->m_view->focusProxy() : nullptr; };
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        emit m_widget->doubleClick();
        return true;
    case QEvent::ContextMenu:
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The page opens its menu on the right button's press itself, not on
        // the context menu event: the right button stays with the overlay.
        QWidget* target = input();
        if (mouse->button() == Qt::RightButton || !overlay || !target)
            return true;
        const QPointF local = target->mapFrom(m_widget, overlay->mapTo(m_widget, mouse->pos()));
        QMouseEvent forwarded(mouse->type(), local, mouse->windowPos(), mouse->screenPos(), mouse->button(),
                              mouse->buttons(), mouse->modifiers(), mouse->source());
        // The web view counts a press soon after the previous one as a second
        // click and gives the page a double click; while read-only the double
        // click belongs to the program, so every forwarded press counts as a
        // first click.
        if (mouse->type() == QEvent::MouseButtonPress)
            m_pressClock += ulong(QGuiApplication::styleHints()->mouseDoubleClickInterval()) + 1;
        forwarded.setTimestamp(m_pressClock);
        QCoreApplication::sendEvent(target, &forwarded);
        return true;
    }
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        QWidget* target = input();
        if (!overlay || !target)
            return true;
        const QPointF local = target->mapFrom(m_widget, overlay->mapTo(m_widget, wheel->position().toPoint()));
        QWheelEvent forwarded(local, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
                              wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted(),
                              wheel->source());
        QCoreApplication::sendEvent(target, &forwarded);
        return true;
    }
    default:
        return false;
    }
}
