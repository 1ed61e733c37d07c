#pragma once

// The widget kit's event filters, window helpers and input validators.
#include "core/vocab/domaintexts.h"
#include "uikit/eventfilters.h"
#include "uikit/validators.h"
#include "uikit/widgethelpers.h"
