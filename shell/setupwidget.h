#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

// Puts a window at its saved size and position: resized to size unless both
// sides are 0 (an invalid size gives the window its minimum size); a position
// of (0, 0) means none was saved and leaves the placing to the window system
// (false). A position that lies on a screen, or can be brought onto one, is
// taken (false); otherwise the window goes to (fallback, fallback) when the
// fallback is 0 or more, and the result is true: the position was not taken.
bool setupWidget(QWidget* widget, QSize size, QPoint position, int fallback);
