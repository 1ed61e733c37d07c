#pragma once

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

// An optional diagnostic thread that writes a line to the log every period
// seconds, so that a workstation running for days shows it is alive. At most
// one runs; init() and close() are called from the GUI thread only.
class Memdog : public QThread
{
    Q_OBJECT

public:
    static void init(unsigned long period);
    static void close();
    static Memdog* instance;

    explicit Memdog(unsigned long period);
    ~Memdog() override;

signals:
    void memstamp(qulonglong usage_size);

protected:
    void run() override;

private:
    unsigned long period;
    QWaitCondition condition;
    QMutex mutex;
};
