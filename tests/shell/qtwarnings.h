#pragma once

// Keeps the warnings and worse that Qt, the QML engine and the code print
// during a window test (GUI thread), for checks that building a window prints
// none; every message still reaches the previous handler.

#include <QStringList>
#include <QtGlobal>

namespace qtwarnings {

inline QStringList& all()
{
    static QStringList warnings;
    return warnings;
}

inline QtMessageHandler& previous()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

inline void collect(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // The Director traces its history requests at warning level; the window
    // starts one when it turns the full history on.
    const bool directorTrace = message.startsWith(QLatin1String("[D$history]"));
    if (type != QtDebugMsg && type != QtInfoMsg && !directorTrace)
        all().append(message);
    previous()(type, context, message);
}

inline void install()
{
    previous() = qInstallMessageHandler(collect);
}

inline void uninstall()
{
    qInstallMessageHandler(previous());
}

// All of them on lines of their own, for a failure message.
inline QString text()
{
    return all().join(QLatin1Char('\n'));
}

} // namespace qtwarnings
