#pragma once

// Keeps every log line of a test run, from any thread, for checks on what
// the code under test logged; the lines still reach the previous handler.

#include <QMutex>
#include <QStringList>
#include <QtGlobal>

#include <functional>

namespace logcollector {

inline QMutex& lock()
{
    static QMutex mutex;
    return mutex;
}

inline QStringList& lines()
{
    static QStringList all;
    return all;
}

// The type of each line kept, in the same order.
inline QList<QtMsgType>& types()
{
    static QList<QtMsgType> all;
    return all;
}

inline QtMessageHandler& previous()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

inline void collect(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    {
        QMutexLocker locker(&lock());
        lines() << text;
        types() << type;
    }
    previous()(type, context, text);
}

inline void install()
{
    previous() = qInstallMessageHandler(collect);
}

// Forgets the lines kept so far, for a test that starts afresh.
inline void clear()
{
    QMutexLocker locker(&lock());
    lines().clear();
    types().clear();
}

inline QStringList logged()
{
    QMutexLocker locker(&lock());
    return lines();
}

// How many lines satisfy the predicate.
inline int count(const std::function<bool(const QString&)>& matches)
{
    QMutexLocker locker(&lock());
    int found = 0;
    for (const QString& line : qAsConst(lines()))
        found += matches(line) ? 1 : 0;
    return found;
}

inline int count(const QString& part)
{
    return count([&part](const QString& line) { return line.contains(part); });
}

inline bool contains(const QString& part)
{
    return count(part) > 0;
}

// How many lines of that type hold the text: an error line (QtCriticalMsg)
// goes to the "err" file at every level, none included; a warning to the
// "app" file only at trace.
inline int count(QtMsgType type, const QString& part)
{
    QMutexLocker locker(&lock());
    int found = 0;
    for (int i = 0; i < lines().size(); ++i)
        found += types().at(i) == type && lines().at(i).contains(part) ? 1 : 0;
    return found;
}

} // namespace logcollector
