/*
 * Formats key data for display: the key code as hexadecimal text and the key kind as its Russian
 * label.
 */
#include "kernel/records/uktkeys.h"

#include <QByteArray>

QString UktKey::codeText() const
{
    // Every byte of code becomes two upper-case hex digits in memory order, zero bytes included.
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(code), int(sizeof(code))).toHex().toUpper());
}

QString UktKeys::kindText(int kind)
{
    switch (kind) {
    case 0: return QStringLiteral("Постановка и снятие");
    case 1: return QStringLiteral("Под принуждением");
    case 2: return QStringLiteral("Патруль");
    case 3: return QStringLiteral("Только для постановки");
    case 4: return QStringLiteral("Только проход");
    // Kinds outside 0 to 4 give an empty string.
    default: return QString();
    }
}
