#pragma once

#include <QColor>

// The one palette of named colours every list, card and dictionary takes its
// colours from, so that the same green means "armed" in every window.
// Prefixes: bd_ strong colours for text and marks, bg_ backgrounds, fg_ foregrounds.
// Names that share a value are still constants of their own.
namespace velmor::tvra::color::palette {

inline const QColor bg_white{255, 255, 255};
inline const QColor bd_green{0, 128, 0};
inline const QColor bd_red{255, 0, 0};
inline const QColor bd_blue{0, 0, 255};
inline const QColor bg_green{188, 252, 193};
inline const QColor bg_red{254, 142, 133};
inline const QColor bg_blue{187, 187, 255};
inline const QColor bg_dblue{117, 117, 255};
inline const QColor bg_lgray{227, 227, 227};
inline const QColor bg_lgray2{219, 219, 219};
inline const QColor bg_gray{192, 192, 192};
inline const QColor bg_gray2{175, 175, 175};
inline const QColor bg_violet{220, 153, 234};
inline const QColor bg_purple{236, 236, 255};
inline const QColor bg_yellow{250, 254, 63};
inline const QColor bg_yellow2{198, 203, 1};
inline const QColor bg_yellow3{255, 224, 64};
inline const QColor bg_yellow4{255, 224, 128};
inline const QColor bg_orange{255, 160, 0};
inline const QColor bg_orange2{255, 224, 0};
inline const QColor bg_acidgreen{0, 255, 0};
inline const QColor bg_acidred{255, 74, 74};
inline const QColor bg_acidred2{255, 50, 100};
inline const QColor bg_acidblue{62, 62, 255};
inline const QColor bg_black{0, 0, 0};
inline const QColor fg_white{240, 255, 255};
inline const QColor fg_green{188, 252, 193};
inline const QColor fg_green2{0, 158, 0};
inline const QColor fg_green3{0, 128, 0};
inline const QColor fg_red{255, 74, 74};
inline const QColor fg_red3{255, 0, 0};
inline const QColor fg_dred{188, 0, 0};
inline const QColor fg_blue{62, 62, 255};
inline const QColor fg_blue3{0, 0, 255};
inline const QColor fg_dblue{7, 18, 131};
inline const QColor fg_black{0, 0, 0};
inline const QColor fg_dkgray{85, 85, 85};
inline const QColor fg_gray3{128, 128, 128};
inline const QColor fg_ltgray{192, 192, 192};

} // namespace velmor::tvra::color::palette
