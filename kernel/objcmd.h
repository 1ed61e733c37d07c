#pragma once

#include <QFlags>
#include <QList>
#include <QMetaType>
#include <QSet>
#include <QSharedPointer>
#include <QString>

class QJsonArray;

// One command a device accepts ("PARAM" element of message 1359).
class Objcmd
{
public:
    // Command numbers as the Kernel numbers its list entries.
    enum Cmdnum : int {
    };

    enum CmdFlag {
        CmdSimple = 0x1,    // may go out as a plain binary command
    };
    Q_DECLARE_FLAGS(CmdFlags, CmdFlag)

    // Fills modeadd and the two values derived from it.
    void setModeadd(qint16 value);
    // Puts every module of the "ModuleParams" array whose flags carry this
    // command's bit (1 << (number - 9)) into `modules`. Numbers outside 9..40
    // have no bit in a 32-bit flag word and add nothing.
    void addModules(const QJsonArray& moduleParams);

    QString label;          // "LABEL"
    int number = 0;         // "NUMBER"
    int length = 0;         // "LENGTH"
    qint16 modeadd = 0;     // "CMD_MODE_ADD", unchanged
    int minvermajor = 0;    // "MIN_VER_MAJOR"; 0 when absent or not a number
    int minverminor = 0;    // "MIN_VER_MINOR"
    int minverrelease = 0;  // "MIN_VER_RELEASE"
    qint16 mode = 0;        // the low five bits of modeadd
    CmdFlags flags;         // CmdSimple when bit 8 of modeadd is set
    QSet<int> modules;      // for a negative modeadd: the modules offering the command
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Objcmd::CmdFlags)

using SharedObjcmd = QSharedPointer<Objcmd>;
using SharedObjcmds = QList<SharedObjcmd>;

Q_DECLARE_METATYPE(SharedObjcmd)
Q_DECLARE_METATYPE(SharedObjcmds)
