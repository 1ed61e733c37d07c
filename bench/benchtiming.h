#pragma once

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <chrono>
#include <cstdio>

// Runs work once per iteration of a manual-time benchmark and returns the
// mean seconds of one run.
template <typename Work>
double timedIterations(benchmark::State& state, Work work)
{
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    return total / double(qMax<qint64>(1, state.iterations()));
}

// The number after the option name among the arguments, or fallback.
inline int benchOption(const QStringList& args, const QString& name, int fallback)
{
    const int at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : fallback;
}

// Only critical and fatal messages reach standard error: the figures stay
// readable.
inline void quietBenchMessages()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
}
