/*
 * Derives a device command's mode, flags and module set from its CMD_MODE_ADD value.
 */
#include "kernel/records/objcmd.h"


void Objcmd::setModeadd(qint16 value)
{
    modeadd = value;
    // For example, 0x185 gives mode 5 and CmdSimple.
    mode = qint16(value & 0x1F);
    flags = (value & 0x100) ? CmdFlags(CmdSimple) : CmdFlags();
}

int Objcmd::moduleBit(int number)
{
    // C++ % keeps the dividend's sign: number 200 gives -1, corrected to 31.
    const int bit = (number - 201) % 32;
    return bit < 0 ? bit + 32 : bit;
}

void Objcmd::addModules(const QMap<int, quint32>& moduleFlags)
{
    // Reads modeadd and number, so setModeadd and number must be filled first.
    if (!(modeadd & 0x80))
        return;
    const quint32 bit = quint32(1) << moduleBit(number);
    for (auto it = moduleFlags.cbegin(); it != moduleFlags.cend(); ++it) {
        if (it.value() & bit)
            modules.insert(it.key());
    }
}
