#pragma once

#include "core/vocab/domaintexts.h"
#include "kernel/records/objcmd.h"
#include "kernel/records/reservecomdevlist.h"

#include <QString>
#include <QStringList>

// The Kernel's XML answers about a device, read from their body texts: the
// commands a device accepts (1359), its reserve channels (1136), the firmware
// files for it (1140) and the device terminal's progress lines (1116, 1143).
// Malformed XML ends the reading at its first error; what was read is kept.
class Devanswers
{
public:
    struct Objcmds
    {
        int idobj = -1;         // "DEV_ID"; -1 when absent or not a number
        SharedObjcmds cmds;
    };
    struct Firmwares
    {
        int idobj = -1;         // "ObjId"
        QStringList files;      // the "FW_<n>" texts in document order
    };
    struct TerminalLine
    {
        int idobj = -1;         // -1: nothing to show
        velmor::tvra::linemark::Type kind = velmor::tvra::linemark::none;
        QString text;
    };

    // 1359. A "PARAM" lacking one of LABEL, NUMBER, LENGTH, CMD_MODE_ADD is
    // dropped; module commands get the modules of the "ModuleParams" JSON
    // array as Objcmd::addModules chooses them.
    static Objcmds objcmds(const QString& text);

    // 1136: the body text as received (trimmed and "<=>" made "(=)" here).
    // objId stays -1 when the answer names no object.
    static velmor::tvra::ReserveComDevList reserveChannels(const QString& text);

    // 1140.
    static Firmwares firmwares(const QString& text);

    // 1116: the tagged text of a terminal progress line; idobj -1 when OBJID
    // is not a number.
    static TerminalLine terminalProgress(const QString& text);
    // 1143: a firmware update progress line; idobj -1 without a valid ObjId.
    static TerminalLine firmwareProgress(const QString& text);
};
