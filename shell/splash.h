#pragma once

// The splash window's designed form, `Ui_Splash`: start-up builds it on a
// dialog with the window flag Qt::SplashScreen and fills in the program's
// title, version, build and each start-up step.
#include "ui_splash.h"
