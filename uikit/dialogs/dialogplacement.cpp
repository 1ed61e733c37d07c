#include "uikit/dialogs/dialogplacement.h"

#include <QWidget>

namespace velmor::utils {

// Example: an anchor 24 pixels high whose top-left corner is at screen point (100, 200) puts the
// window at (100, 224).
void placeBelow(QWidget* window, const QWidget* anchor)
{
    if (!anchor)
        return;
    window->move(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

} // namespace velmor::utils
