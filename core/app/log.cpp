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

void employ(QCoreApplication&, Level level)
{
    {
        QMutexLocker locker(&mutex);
        if (!appLog)
            appLog = new LogFile(QStringLiteral("app"));
        if (!errLog)
            errLog = new LogFile(QStringLiteral("err"));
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
    QString mark;
    Logger* logger = nullptr;
    QString tail;
    switch (type) {
    case QtDebugMsg:
        mark = QStringLiteral("D");
        if (currentLevel >= debug)
            logger = appLog;
        break;
    case QtInfoMsg:
        mark = QStringLiteral("I");
        if (currentLevel >= release)
            logger = appLog;
        break;
    case QtWarningMsg:
        // Warnings are the trace lines: Qt's own as well as the program's.
        mark = QStringLiteral("T");
        if (currentLevel >= trace)
            logger = appLog;
        break;
    case QtCriticalMsg:
    case QtFatalMsg:
        mark = type == QtCriticalMsg ? QStringLiteral("E") : QStringLiteral("F");
        logger = errLog;
        // Where the message context knows its source, the "err" line names it.
        if (context.file)
            tail = QStringLiteral(" |%1:%2").arg(QString::fromUtf8(context.file)).arg(context.line);
        break;
    default:
        break;
    }
    if (logger) {
        try {
            logger->writeData(text, tail);
        } catch (QString const& failure) {
            stdOut(QStringLiteral("!"), failure);
        } catch (...) {
            return;
        }
    }
    stdOut(mark, text);
}

void stdOut(QString const& mark, QString const& text)
{
    QTextStream& out = stdouts();
    out << QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz|")) << mark << ' ' << text << '\n';
    out.flush();
}

} // namespace velmor::tvra::log
