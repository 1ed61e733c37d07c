/*
 * Derives a command's mode and flags from its mode word, and collects the modules whose flag word
 * carries the command's bit.
 */
#include "kernel/objcmd.h"

#include <QJsonArray>
#include <QJsonObject>

void Objcmd::setModeadd(qint16 value)
{
    modeadd = value;
    mode = qint16(value & 0x1F);
    flags = (value & 0x100) ? CmdFlags(CmdSimple) : CmdFlags();
}

void Objcmd::addModules(const QJsonArray& moduleParams)
{
    if (number < 9 || number > 40)
        return;
    // Number 9 maps to bit 0 and number 40 to bit 31; for example, number 12 tests bit 3 (value
    // 8).
    const qint64 bit = qint64(1) << (number - 9);
    for (const QJsonValue& entry : moduleParams) {
        const QJsonObject module = entry.toObject();
        if (qint64(module.value(QStringLiteral("flags")).toDouble()) & bit)
            modules.insert(module.value(QStringLiteral("id")).toInt());
    }
}
