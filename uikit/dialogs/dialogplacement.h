#pragma once

#include <Qt>

class QWidget;

namespace velmor::utils {

// The small pickers and the About window: a dialog with a title bar that has
// only the title and the close button, staying on top.
inline const Qt::WindowFlags pickerWindowFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
    | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint;

// Moves the window so that its top-left corner lies at the bottom-left corner
// of anchor on the screen, not clamped to the screen. Without an anchor the
// window stays.
void placeBelow(QWidget* window, const QWidget* anchor);

} // namespace velmor::utils
