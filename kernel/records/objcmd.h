#pragma once

#include <QFlags>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QSet>
#include <QSharedPointer>
#include <QString>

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
    // The bit of a module's flags that offers module command `number`:
    // (number - 201) mod 32 taken as the non-negative remainder, so a number
    // below 201 never gives a negative shift.
    static int moduleBit(int number);
    // For a module command (bit 0x80 of modeadd) puts every module of
    // `moduleFlags` (module id -> flags) whose flags carry moduleBit(number)
    // into `modules`; other commands get none.
    void addModules(const QMap<int, quint32>& moduleFlags);

    QString label;          // "LABEL"
    int number = 0;         // "NUMBER"
    int length = 0;         // "LENGTH"
    qint16 modeadd = 0;     // "CMD_MODE_ADD", unchanged
    int minvermajor = 0;    // "MIN_VER_MAJOR"; 0 when absent or not a number
    int minverminor = 0;    // "MIN_VER_MINOR"
    int minverrelease = 0;  // "MIN_VER_RELEASE"
    qint16 mode = 0;        // the low five bits of modeadd
    CmdFlags flags;         // CmdSimple when bit 8 of modeadd is set
    QSet<int> modules;      // for a module command: the modules offering it
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Objcmd::CmdFlags)

using SharedObjcmd = QSharedPointer<Objcmd>;
using SharedObjcmds = QList<SharedObjcmd>;

Q_DECLARE_METATYPE(SharedObjcmd)
Q_DECLARE_METATYPE(SharedObjcmds)
