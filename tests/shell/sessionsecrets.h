#pragma once

// The secrets a session probe uses, each unique enough that finding it in a
// log cannot be chance. The key is also looked for as the numbers a log
// might print it as.

#include <QStringList>

namespace sessionsecrets {

inline const QString kernelPassword = QStringLiteral("Krn-Pass-4R7q");
inline const QString newPassword = QStringLiteral("Krn-Neu-9T2w");
inline const QString keyText = QStringLiteral("0A1B2C3D4E5F6071");
inline const QString dailyPassword = QStringLiteral("Daily-8M3k");
inline const QString generatedPassword = QStringLiteral("Gen-2W6p");
inline const QString checkedPassword = QStringLiteral("Check-5N1v");
inline const QString codeWord = QStringLiteral("КодСлово-6T");
inline const QString cardKey = QStringLiteral("КлючКарты-3F");
inline const QString webPassword = QStringLiteral("Web-Pass-7Q1z");
inline const QString webCodeWord = QStringLiteral("ВебСлово-4H");
inline const QString webCardPassword = QStringLiteral("WebCard-1J8s");
inline const QString proxyPassword = QStringLiteral("Proxy-Pass-3Z5x");

// Every form in which a secret must not be found.
inline QStringList all()
{
    const qulonglong key = keyText.toULongLong(nullptr, 16);
    return {kernelPassword,
            newPassword,
            keyText,
            keyText.toLower(),
            QString::number(key),
            QString::number(qlonglong(key)),
            dailyPassword,
            generatedPassword,
            checkedPassword,
            codeWord,
            cardKey,
            webPassword,
            webCodeWord,
            webCardPassword,
            proxyPassword};
}

} // namespace sessionsecrets
