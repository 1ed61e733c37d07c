#pragma once

#include <QPoint>
#include <QSize>

namespace velmor::utils {

// Whether a saved window position lies on a screen, or can be brought onto
// one by setting its x, or else its y, to 0 (the point is corrected then).
// False leaves the point unchanged. The size plays no part.
bool ensureScreen(QPoint& point, const QSize& size);

} // namespace velmor::utils
