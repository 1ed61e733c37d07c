#pragma once

// The thread of a benchmark's Kernel simulator: neither the benchmark's
// waiting loop nor the workstation's receivers share a thread with the
// writer. Work handed to it runs there; what it creates there its owner
// destroys there too (run), before the thread ends with this object.

#include <QElapsedTimer>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>

class SimThread
{
public:
    SimThread()
    {
        thread.start();
        anchor.moveToThread(&thread);
    }

    ~SimThread()
    {
        // Timers still pacing die on their thread; the anchor goes back to
        // the destroying thread.
        run([this, home = QThread::currentThread()] {
            qDeleteAll(anchor.findChildren<QTimer*>());
            anchor.moveToThread(home);
        });
        thread.quit();
        thread.wait();
    }

    // Runs work on the thread and waits for it.
    void run(const std::function<void()>& work)
    {
        QMetaObject::invokeMethod(&anchor, work, Qt::BlockingQueuedConnection);
    }

    // Queues work on the thread.
    void post(std::function<void()> work) { QMetaObject::invokeMethod(&anchor, std::move(work)); }

    // Calls write(i) for i = 0 .. count - 1, each at i / perSecond seconds
    // after the call, from a 1 ms timer on the thread; then finished().
    void pace(int count, double perSecond, std::function<void(int)> write, std::function<void()> finished = {})
    {
        post([this, count, perSecond, write = std::move(write), finished = std::move(finished)] {
            auto clock = std::make_shared<QElapsedTimer>();
            clock->start();
            auto next = std::make_shared<int>(0);
            auto* timer = new QTimer(&anchor);
            timer->setTimerType(Qt::PreciseTimer);
            QObject::connect(timer, &QTimer::timeout, timer, [=] {
                const double due = clock->nsecsElapsed() * perSecond / 1e9;
                while (*next < count && *next <= due)
                    write((*next)++);
                if (*next == count) {
                    timer->stop();
                    timer->deleteLater();
                    if (finished)
                        finished();
                }
            });
            timer->start(1);
        });
    }

private:
    QThread thread;
    QObject anchor;
};
