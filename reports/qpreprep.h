#pragma once

// The engine binding lives in the report package below the feature folders;
// this name stays for the main window's files until they include it there.
#include "reports/engine/qpreprep.h"
