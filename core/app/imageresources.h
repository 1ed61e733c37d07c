#pragma once

namespace velmor::tvra {

// Registers the program's pictures (images/images.qrc: object and card icons,
// button pictures, the window icon). They live in the core library, which is
// static, so each user registers them before its first look-up; repeated
// calls do nothing.
void initImageResources();

} // namespace velmor::tvra
