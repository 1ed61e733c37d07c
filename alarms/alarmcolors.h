#pragma once

#include "core/vocab/palette.h"

#include <QColor>

// The backgrounds of the alarm list, by what the alarm row says. Each is one
// of the palette's colours under the name the alarm list knows it by.
namespace velmor::tvra::color {

inline const QColor& bg_arm = palette::bg_green;
inline const QColor& bg_disarm = palette::bg_blue;
inline const QColor& bg_alarm = palette::bg_red;
inline const QColor& bg_inactive = palette::bg_gray2;
inline const QColor& bg_alarmsuper = palette::bg_yellow;
inline const QColor& bg_fault = palette::bg_yellow3;
inline const QColor& bg_alarmdel = palette::bg_gray;
inline const QColor& bg_alarmspec = palette::bg_violet;
inline const QColor& bg_alarmspecemer = palette::bg_acidred2;

} // namespace velmor::tvra::color
