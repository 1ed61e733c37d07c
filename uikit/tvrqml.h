#pragma once

// The QML glue of the panels: every QML document of the workstation finds the
// same objects under the same names. GUI thread only.
#include "uikit/qml/atvrimageprovider.h"
#include "uikit/qml/qmlproxy.h"
#include "uikit/qml/qproxyaction.h"

class QObject;
class QQuickWidget;
class QString;
class QWidget;

namespace velmor::tvra::qml {

// Prepares widget before its document is loaded: drawn on top of its window
// on a transparent ground with native text rendering, with the context
// properties "director" (when given), "tvraux", "container" (the widget) and
// "owner", and provider (when given) as the image provider "tvr"; the
// widget's engine takes the provider over.
void setupQuick(QQuickWidget* widget, QWidget* owner, QObject* director, ATvrImageProvider* provider);
// Sets object as the context property name, or under its object name when
// name is a null string.
void crossQuick(QQuickWidget* widget, QObject* object, const QString& name);
// Offers every action that is a direct child of owner to QML, under its
// object name, as a QProxyAction.
void wsyncQuick(QQuickWidget* widget, QWidget* owner);

} // namespace velmor::tvra::qml
