#pragma once

#include <QStringList>
#include <QtGlobal>

// Collects every log message of a test in logLines; critical and fatal ones
// are also passed on to the previous handler.
namespace logcapture {

inline QStringList logLines;
inline QtMessageHandler previousHandler = nullptr;

inline void capture(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    logLines << text;
    if (type == QtCriticalMsg || type == QtFatalMsg)
        previousHandler(type, context, text);
}

inline void install()
{
    previousHandler = qInstallMessageHandler(capture);
}

inline void uninstall()
{
    qInstallMessageHandler(previousHandler);
}

} // namespace logcapture
