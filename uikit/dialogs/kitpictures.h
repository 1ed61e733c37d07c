#pragma once

namespace velmor::utils {

// Registers the kit's pictures (":/images/calendar_16_1.png", the built-with-Qt
// badge); a static library must do so before the first look-up.
void initKitPictures();

} // namespace velmor::utils
