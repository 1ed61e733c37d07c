#pragma once

#include <Qt>

class QWidget;

namespace velmor::utils {

// A dialog with a title bar that has only the title and the close button.
inline const Qt::WindowFlags dialogWindowFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
// The small pickers, the About window and the operator's questions: the same,
// staying on top.
inline const Qt::WindowFlags pickerWindowFlags = dialogWindowFlags | Qt::WindowStaysOnTopHint;

// Moves the window so that its top-left corner lies at the bottom-left corner
// of anchor on the screen, not clamped to the screen. Without an anchor the
// window stays.
void placeBelow(QWidget* window, const QWidget* anchor);

} // namespace velmor::utils
