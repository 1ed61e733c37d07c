#pragma once

// The on-screen benchmarks' application: it notes the end of each paint of
// one widget (the event has been handled, so the widget has drawn) and when
// the GUI thread last began a queued call to one object; and their integer
// options.

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QStringList>

#include <functional>

class BenchApplication : public QApplication
{
public:
    using QApplication::QApplication;

    // The clock the times are read from; none, no times.
    const QElapsedTimer* clock = nullptr;
    QObject* watched = nullptr;
    std::function<void()> painted;
    // When the GUI thread last began a queued call to `callee`.
    QObject* callee = nullptr;
    qint64 calleeCallNs = -1;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (clock && callee && receiver == callee && event->type() == QEvent::MetaCall)
            calleeCallNs = clock->nsecsElapsed();
        const bool paint = watched && receiver == watched && event->type() == QEvent::Paint;
        const bool result = QApplication::notify(receiver, event);
        if (paint && painted)
            painted();
        return result;
    }
};

// The positive number after `name` in the arguments, or `fallback`.
inline int benchOption(const QStringList& args, const QString& name, int fallback)
{
    const int at = args.indexOf(name);
    if (at < 0 || at + 1 >= args.size())
        return fallback;
    bool ok = false;
    const int value = args.at(at + 1).toInt(&ok);
    return ok && value > 0 ? value : fallback;
}
