#pragma once

// The program's look: a theme carried in the resources under ":/style/<theme>/"
// gives the widget style, the fonts, the application font and attributes, one
// joined style sheet and the style of the QML controls.

#include <QString>

class QApplication;

namespace velmor::style {

extern QString currentTheme;
extern const QString TOOL;

// Applies the theme; start-up calls it once, before any window exists.
void stylize(QApplication& application, QString theme);

} // namespace velmor::style
