// A hostile Kernel against a real connection: the simulator logs the
// workstation in and brings it Online, then sends for a bounded time seeded
// mutated and truncated frames of every code the workstation handles, in
// batches each followed by a marker. The link thread must handle every batch
// within a second, the process must survive, and resident memory must stay
// within bounds.

#include "kernel/tvrkernel.h"
#include "tests/sim/kernel/kerneldata.h"
#include "tests/sim/kernel/kernelhostile.h"
#include "tests/sim/kernel/kernelloading.h"
#include "tests/sim/kernel/kernellogin.h"
#include "tests/sim/kernel/kernelsim.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <memory>

#ifndef HOSTILE_SECONDS
#define HOSTILE_SECONDS 20
#endif

namespace {

constexpr int waitMs = 15000;
// A batch whose marker comes back later than this is a stalled link thread.
constexpr qint64 stallMs = 1000;
// How long a stalled batch is still awaited, to report its real length.
constexpr qint64 stallWaitMs = 60000;
constexpr int batchFrames = 16;
// Growth of resident memory over the run that counts as exhaustion.
constexpr qint64 memoryLimitBytes = qint64(512) << 20;
// Markers are password answers (82) with request numbers from here on.
constexpr quint32 markerBase = 0x5A000000;

// The link logs every frame; none of it is this test's output.
void quiet(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

qint64 residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

} // namespace

class TestHostilePeer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qInstallMessageHandler(quiet); }

    void hostileFrames()
    {
        KernelSim sim;
        QVERIFY(sim.listen());
        KernelLogin login(&sim);
        login.addAccount(QStringLiteral("operator"), QStringLiteral("secret"), 1);
        KernelData data = KernelData::generated(40, 20, 2);
        login.rightsXml = data.rightsXml();
        KernelLoading loading(&sim, std::move(data));
        Tvrkernel kernel(nullptr, 1, QStringLiteral("Ядро"), QStringLiteral("127.0.0.1"), sim.port());
        quint32 lastMarker = 0;
        QEventLoop waiting;
        QObject receiver;
        connect(&kernel, &Tvrkernel::genPwd, &receiver, [&](uint uid, QString) {
            if (uid < markerBase)
                return;
            lastMarker = uid;
            waiting.quit();
        }, Qt::QueuedConnection);
        kernel.start();
        QVERIFY(QTest::qWaitFor([&] { return kernel.state() == Tvrkernel::Login; }, waitMs));
        QVERIFY(kernel.sendAuth(QStringLiteral("operator"), QStringLiteral("secret")));
        QVERIFY(QTest::qWaitFor([&] { return kernel.state() == Tvrkernel::Online; }, waitMs));

        const quint32 seed = qEnvironmentVariableIsSet("OPDESK_HOSTILE_SEED")
            ? quint32(qEnvironmentVariableIntValue("OPDESK_HOSTILE_SEED"))
            : 1;
        KernelHostile hostile(seed);
        const qint64 residentBefore = residentBytes();
        qint64 residentPeak = residentBefore;
        qint64 longest = 0;
        int frames = 0;
        int reconnects = 0;
        quint32 marker = markerBase;
        QElapsedTimer running;
        running.start();
        while (running.elapsed() < HOSTILE_SECONDS * 1000) {
            const int connections = sim.connectionCount();
            QList<KernelFrame> batch;
            for (int i = 0; i < batchFrames; ++i)
                batch << hostile.next();
            QElapsedTimer handling;
            handling.start();
            for (const KernelFrame& frame : qAsConst(batch))
                sim.send(frame);
            frames += batch.size();
            ++marker;
            sim.send(KernelFrame(82).putUint(marker).putText(QString()));
            QTimer::singleShot(stallMs - handling.elapsed(), &waiting, &QEventLoop::quit);
            while (lastMarker != marker && handling.elapsed() < stallMs)
                waiting.exec();
            const bool back = lastMarker == marker;
            if (!back && (sim.connectionCount() != connections || !sim.isConnected())) {
                // A frame made the workstation drop the connection (as it
                // may); it connects again and the run goes on.
                ++reconnects;
                QVERIFY(sim.waitConnection(connections, waitMs));
                QVERIFY(QTest::qWaitFor([&] { return kernel.linkOnline(); }, waitMs));
                continue;
            }
            if (!back) {
                // The stall's real length: the marker is awaited on, up to the
                // test's own bound, so that the report tells 1.2 s from 50 s.
                QTimer::singleShot(stallWaitMs, &waiting, &QEventLoop::quit);
                while (lastMarker != marker && handling.elapsed() < stallWaitMs)
                    waiting.exec();
                const QString took = lastMarker == marker
                    ? QStringLiteral("%1 ms").arg(handling.elapsed())
                    : QStringLiteral("over %1 ms, unfinished").arg(handling.elapsed());
                QString dump;
                for (const KernelFrame& frame : qAsConst(batch))
                    dump += QStringLiteral("%1 %2\n").arg(frame.code()).arg(QString::fromLatin1(frame.body().toHex()));
                QFAIL(qPrintable(QStringLiteral("link thread stalled %1, more than %2 ms (seed %3, after %4 frames) on:\n%5")
                                     .arg(took)
                                     .arg(stallMs)
                                     .arg(seed)
                                     .arg(frames)
                                     .arg(dump)));
            }
            longest = qMax(longest, handling.elapsed());
            residentPeak = qMax(residentPeak, residentBytes());
        }
        const qint64 residentAfter = residentBytes();
        std::printf("hostile peer: seed %u, %d frames in %lld ms, longest batch %lld ms, %d reconnections, "
                    "resident %lld MiB before, %lld MiB peak, %lld MiB after\n",
                    seed, frames, static_cast<long long>(running.elapsed()), static_cast<long long>(longest),
                    reconnects, static_cast<long long>(residentBefore >> 20),
                    static_cast<long long>(residentPeak >> 20), static_cast<long long>(residentAfter >> 20));
        QVERIFY2(residentPeak - residentBefore < memoryLimitBytes,
                 qPrintable(QStringLiteral("resident memory grew by %1 MiB").arg((residentPeak - residentBefore) >> 20)));
        QVERIFY(frames > 0);
    }
};

QTEST_GUILESS_MAIN(TestHostilePeer)
#include "tst_hostilepeer.moc"
