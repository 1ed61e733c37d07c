#include "core/app/log.h"

#include "core/app/logfile.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutex>
#include <QMutexLocker>
#include <QTextStream>
#include <QTime>

#include <cstdio>

namespace velmor::tvra::log {

namespace {

QMutex mutex;
int currentLevel = debug;
LogFile* appLog = nullptr;
LogFile* errLog = nullptr;

QTextStream& stdouts()
{
    static QTextStream stream(stdout);
    static const bool utf8 = [] {
        stream.setCodec("UTF-8");
        return true;
    }();
    Q_UNUSED(utf8)
    return stream;
}

const QString TOOL = QStringLiteral("[log]");

// A line logged after hold() and before the files were opened.
struct HeldLine
{
    QtMsgType type;
    QString text;
    QString tail;
};

bool holding = false;
QList<HeldLine> held;

// The mark of a message type on standard output.
QString markOf(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return QStringLiteral("D");
    case QtInfoMsg: return QStringLiteral("I");
    // Warnings are the trace lines: Qt's own as well as the program's.
    case QtWarningMsg: return QStringLiteral("T");
    case QtCriticalMsg: return QStringLiteral("E");
    case QtFatalMsg: return QStringLiteral("F");
    default: return QString();
    }
}

// The file a message of the type goes to at the current level; none before
// employ() has opened the files. The caller holds the mutex.
Logger* fileOf(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return currentLevel >= debug ? appLog : nullptr;
    case QtInfoMsg: return currentLevel >= release ? appLog : nullptr;
    case QtWarningMsg: return currentLevel >= trace ? appLog : nullptr;
    case QtCriticalMsg:
    case QtFatalMsg: return errLog;
    default: return nullptr;
    }
}

// Writes one line to the file; a file that cannot take it is said on
// standard output. False when the line is to be dropped without its echo.
bool writeTo(Logger* logger, QString const& text, QString const& tail)
{
    if (!logger)
        return true;
    try {
        logger->writeData(text, tail);
    } catch (QString const& failure) {
        stdOut(QStringLiteral("!"), failure);
    } catch (...) {
        return false;
    }
    return true;
}

QString levelName(int value)
{
    switch (value) {
    case disabled: return QStringLiteral("disabled");
    case release: return QStringLiteral("release");
    case debug: return QStringLiteral("debug");
    case trace: return QStringLiteral("trace");
    default: return QString();
    }
}

} // namespace

void hold()
{
    {
        QMutexLocker locker(&mutex);
        holding = true;
    }
    qInstallMessageHandler(messageHandler);
}

void employ(QCoreApplication&, Level level)
{
    {
        QMutexLocker locker(&mutex);
        if (!appLog)
            appLog = new LogFile(QStringLiteral("app"));
        if (!errLog)
            errLog = new LogFile(QStringLiteral("err"));
        // The lines held until now go to the files as the level says, in
        // the order they came.
        currentLevel = level;
        for (HeldLine const& line : qAsConst(held))
            writeTo(fileOf(line.type), line.text, line.tail);
        held.clear();
        holding = false;
    }
    qInstallMessageHandler(messageHandler);
    setLevel(level);
}

void setLevel(Level level)
{
    {
        QMutexLocker locker(&mutex);
        currentLevel = level;
    }
    qInfo().noquote() << TOOL << "level" << "=" << levelName(level);
}

Level level()
{
    QMutexLocker locker(&mutex);
    return static_cast<Level>(currentLevel);
}

void messageHandler(QtMsgType type, QMessageLogContext const& context, QString const& text)
{
    QMutexLocker locker(&mutex);
    QString tail;
    // Where the message context knows its source, the "err" line names it.
    if ((type == QtCriticalMsg || type == QtFatalMsg) && context.file)
        tail = QStringLiteral(" |%1:%2").arg(QString::fromUtf8(context.file)).arg(context.line);
    if (holding && !appLog)
        held.append({type, text, tail});
    else if (!writeTo(fileOf(type), text, tail))
        return;
    stdOut(markOf(type), text);
}

void stdOut(QString const& mark, QString const& text)
{
    QTextStream& out = stdouts();
    out << QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz|")) << mark << ' ' << text << '\n';
    out.flush();
}

} // namespace velmor::tvra::log
