#pragma once

#include <QMetaType>
#include <QPair>
#include <QSet>

// An object id with the id of the object's customer.
using QPairInt = QPair<int, int>;
