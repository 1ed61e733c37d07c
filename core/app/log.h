#pragma once

#include <QDebug>
#include <QString>
#include <QtGlobal>

class QCoreApplication;
class QMessageLogContext;

namespace velmor::tvra {

class LogFile;

// The process-wide message handler: every qDebug/qInfo/qWarning/qCritical/
// qFatal goes to the daily "app" or "err" file by the level and is echoed to
// standard output whatever the level. Warnings, Qt's own among them, are the
// trace lines (mark "T", kept from the level trace up). One non-recursive
// mutex serialises the whole handling of a message, so nothing that runs
// under it may log.
namespace log {

enum Level : int {
    disabled = 0,
    release = 1,
    debug = 2,
    trace = 3,
};

// A trace line of the program: traceLine() << ...; a warning's stream,
// usable wherever an expression is.
inline QDebug traceLine()
{
    return QMessageLogger().warning();
}

// Installs the handler before the level is known: the lines until employ()
// are echoed with their mark at once and held, and employ() writes them to
// the files as its level says.
void hold();
void employ(QCoreApplication& app, Level level);
void setLevel(Level level);
Level level();
void messageHandler(QtMsgType type, QMessageLogContext const& context, QString const& text);
// Writes one echo line; the caller holds the log mutex.
void stdOut(QString const& mark, QString const& text);

} // namespace log
} // namespace velmor::tvra
