#pragma once

// The screen check lives beside the profile's window functions, which need it
// below the widget kit; the kit's callers keep finding it here.
#include "core/gui/screens.h"
