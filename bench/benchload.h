#pragma once

// The benchmarks' loaded mode: --load N starts N busy processes (Debian's
// stress-ng, --cpu N) on the cores the benchmark itself may run on, for the
// run's length, so that a figure "under load" can be taken again. The load
// average of /proc/loadavg is read at the start and at the end of every run,
// loaded or quiet, and printed with the figures.

#include <QFile>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// The cores this process may run on, as taskset writes them ("0,1").
inline QString benchCpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return QString();
    QStringList cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &set))
            cpus << QString::number(cpu);
    }
    return cpus.join(QLatin1Char(','));
}

// How many cores this process may run on.
inline int benchCpuCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

// The 1, 5 and 15 minute load averages ("3.12 2.80 2.41").
inline QString benchLoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    const QList<QByteArray> parts = file.readAll().split(' ');
    return QString::fromLatin1(parts.mid(0, 3).join(' '));
}

// The calling thread's time on a processor and its time runnable but
// waiting for one, from the scheduler's own count (/proc/thread-self/
// schedstat, nanoseconds): on a busy machine the second shows how much of a
// figure is the wait for a processor rather than the thread's own work.
struct BenchSchedTimes
{
    qint64 runNs = 0;
    qint64 waitNs = 0;

    BenchSchedTimes since(const BenchSchedTimes& start) const { return {runNs - start.runNs, waitNs - start.waitNs}; }
};

inline BenchSchedTimes benchThreadSchedTimes()
{
    QFile file(QStringLiteral("/proc/thread-self/schedstat"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> parts = file.readAll().split(' ');
    return {parts.value(0).toLongLong(), parts.value(1).toLongLong()};
}

// The value of "--load N" among the program's arguments; 0 when absent.
inline int benchLoadOption(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--load") == 0)
            return qMax(0, QByteArray(argv[i + 1]).toInt());
    }
    return 0;
}

// N processes of stress-ng busy on this process's cores from construction to
// stop() or destruction; nothing when N is 0. stress-ng ends by itself after
// guardSeconds and when this process dies, so a crashed benchmark leaves no
// load behind.
class BenchLoad
{
public:
    BenchLoad(int workers, int guardSeconds) : workers(workers)
    {
        startLoad = benchLoadAverage();
        if (workers <= 0)
            return;
        const QByteArray count = QByteArray::number(workers);
        const QByteArray cpus = benchCpus().toLatin1();
        const QByteArray timeout = QByteArray::number(qMax(1, guardSeconds)) + 's';
        pid = fork();
        if (pid == 0) {
            setpgid(0, 0);
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            execlp("stress-ng", "stress-ng", "--cpu", count.constData(), "--taskset", cpus.constData(),
                   "--timeout", timeout.constData(), "--quiet", static_cast<char*>(nullptr));
            std::perror("stress-ng");
            _exit(127);
        }
        if (pid < 0) {
            std::perror("fork");
            return;
        }
        setpgid(pid, pid);
        // Its workers busy before the first figure.
        usleep(1000000);
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "stress-ng did not start: the run is not loaded\n");
            pid = -1;
            workers = 0;
        }
    }

    ~BenchLoad() { stop(); }

    BenchLoad(const BenchLoad&) = delete;
    BenchLoad& operator=(const BenchLoad&) = delete;

    // Ends the load and notes the load average at the end.
    void stop()
    {
        if (endLoad.isEmpty())
            endLoad = benchLoadAverage();
        if (pid <= 0)
            return;
        kill(-pid, SIGTERM);
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        pid = -1;
    }

    bool loaded() const { return workers > 0; }

    // "quiet" or "loaded (stress-ng --cpu N)", the cores, and the load
    // averages at the start and (once stopped) at the end.
    QString describe() const
    {
        QString text = workers > 0 ? QStringLiteral("loaded (stress-ng --cpu %1)").arg(workers)
                                   : QStringLiteral("quiet (no added load)");
        text += QStringLiteral(" on cores %1 of %2; load average at the start %3")
                    .arg(benchCpus())
                    .arg(sysconf(_SC_NPROCESSORS_ONLN))
                    .arg(startLoad);
        if (!endLoad.isEmpty())
            text += QStringLiteral(", at the end %1").arg(endLoad);
        return text;
    }

private:
    int workers = 0;
    pid_t pid = -1;
    QString startLoad;
    QString endLoad;
};
