/*
 * Gives a QQuickWidget the context objects and the image provider that its QML expects. It also
 * offers a window's actions and other objects to that QML under fixed names, which crossQuick and
 * wsyncQuick add after setupQuick.
 */
#include "uikit/tvrqml.h"

#include <QAction>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWidget>
#include <QQuickWindow>

namespace velmor::tvra::qml {

void setupQuick(QQuickWidget* widget, QWidget* owner, QObject* director, ATvrImageProvider* provider)
{
    widget->setAttribute(Qt::WA_AlwaysStackOnTop);
    widget->setClearColor(Qt::transparent);
    widget->quickWindow();
    // Text render type is a global Qt Quick setting, so this affects every Quick window made
    // afterwards, not only this one.
    QQuickWindow::setTextRenderType(QQuickWindow::NativeTextRendering);
    QQmlContext* context = widget->rootContext();
    if (director)
        context->setContextProperty(QStringLiteral("director"), director);
    if (provider)
        widget->engine()->addImageProvider(QStringLiteral("tvr"), provider);
    context->setContextProperty(QStringLiteral("tvraux"), qmlProxy);
    context->setContextProperty(QStringLiteral("container"), widget);
    context->setContextProperty(QStringLiteral("owner"), owner);
}

void crossQuick(QQuickWidget* widget, QObject* object, const QString& name)
{
    // An empty but non-null name is used as given.
    widget->rootContext()->setContextProperty(name.isNull() ? object->objectName() : name, object);
}

void wsyncQuick(QQuickWidget* widget, QWidget* owner)
{
    QQmlContext* context = widget->rootContext();
    for (QObject* child : owner->children()) {
        if (auto* action = qobject_cast<QAction*>(child))
            context->setContextProperty(action->objectName(), new QProxyAction(action));
    }
}

} // namespace velmor::tvra::qml
