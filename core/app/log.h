#pragma once

#include <QDebug>
#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>

class QCoreApplication;
class QMessageLogContext;

namespace velmor::tvra {

class LogFile;

// The process-wide message handler: every qDebug/qInfo/qWarning/qCritical/
// qFatal goes to the daily "app" or "err" file by the level and is echoed to
// standard output. The program's own trace lines are warnings of the category
// `traceCategory` (mark "T", kept from the level trace up); every other
// warning, Qt's own among them, is a warning (mark "W", kept from the level
// release up). One non-recursive mutex serialises the whole handling of a
// message, so nothing that runs under it may log.
namespace log {

enum Level : int {
    disabled = 0,
    release = 1,
    debug = 2,
    trace = 3,
};

// The category of the program's trace lines.
Q_DECLARE_LOGGING_CATEGORY(traceCategory)

// A trace line of the program: traceLine() << ...; a stream like qWarning()'s,
// usable wherever an expression is.
inline QDebug traceLine()
{
    return QMessageLogger().warning(traceCategory());
}

void employ(QCoreApplication& app, Level level);
void setLevel(Level level);
Level level();
void messageHandler(QtMsgType type, QMessageLogContext const& context, QString const& text);
// Writes one echo line; the caller holds the log mutex.
void stdOut(QString const& mark, QString const& text);

} // namespace log
} // namespace velmor::tvra
