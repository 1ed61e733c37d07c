#pragma once

#include <QMetaType>

// The overall state of the Kernel's archiving and replication, 0 to 3 as the
// Kernel sends it; each value has its own status icon. Travels by value.
enum ReplStatus : int {
};

Q_DECLARE_METATYPE(ReplStatus)
