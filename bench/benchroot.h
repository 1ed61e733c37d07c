#pragma once

#include <QTemporaryDir>
#include <QtGlobal>

// The fixtures empty the workstation's folder: a benchmark hands them a fresh
// one of its own run, never a folder the caller's environment names. False
// when none can be made.
inline bool useFreshRoot(const QTemporaryDir& root)
{
    if (!root.isValid())
        return false;
    qputenv("OPDESK_ROOT", root.path().toLocal8Bit());
    return true;
}
