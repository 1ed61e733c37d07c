#pragma once

#include <initializer_list>

class QFont;
class QPoint;
class QSize;
class QWidget;

namespace velmor::tvra::ini::local {

// Window geometry and fonts kept per operating-system user (widgets.conf in
// the user's configuration folder), grouped by the parent's and the widget's
// object names. GUI thread only; each call opens the store anew.
enum Property : int {
    Font = 0,
    Size = 1,
    Position = 2,
};

void save(QWidget* widget, std::initializer_list<Property> properties, QWidget* parent = nullptr);
bool loadFont(QWidget* widget, QFont& font, QWidget* parent = nullptr);
bool loadSize(QWidget* widget, QSize& size, QWidget* parent = nullptr);
bool loadPosition(QWidget* widget, QPoint& point, QWidget* parent = nullptr);

} // namespace velmor::tvra::ini::local
