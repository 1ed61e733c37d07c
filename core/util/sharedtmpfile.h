#pragma once

#include <QMetaType>
#include <QSharedPointer>
#include <QTemporaryFile>

// A received file (image, photo, scheme pack, report) in the temporary folder.
// The file is created with automatic removal, so it disappears from disk when
// the last holder drops its pointer.
using SharedTmpfile = QSharedPointer<QTemporaryFile>;

Q_DECLARE_METATYPE(SharedTmpfile)
