// A hostile Kernel against a real connection: the simulator logs the
// workstation in and brings it Online, then sends for a bounded time seeded
// mutated and truncated frames of every code the workstation handles, in
// batches each followed by a marker. The link thread must handle every batch
// within a second, the process must survive, and resident memory must stay
// within bounds. Then a compression bomb of every code that inflates, of 64
// and 512 MiB, each followed by a marker: each marker within the same second,
// and the peak of resident memory less than 100 MiB above where it was.

#include "kernel/tvrkernel.h"
#include "residentmemory.h"
#include "tests/sim/kernel/kerneldata.h"
#include "tests/sim/kernel/kernelhostile.h"
#include "tests/sim/kernel/kernelloading.h"
#include "tests/sim/kernel/kernellogin.h"
#include "tests/sim/kernel/kernelsim.h"

#include <QElapsedTimer>
#include <QEventLoop>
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

// A logged-in connection to the simulator, Online, whose markers (password
// answers from markerBase up) are awaited in a local loop.
struct Session
{
    KernelSim sim;
    std::unique_ptr<KernelLogin> login;
    std::unique_ptr<KernelLoading> loading;
    std::unique_ptr<Tvrkernel> kernel;
    quint32 lastMarker = 0;
    QEventLoop waiting;
    QObject receiver;

    bool open()
    {
        if (!sim.listen())
            return false;
        login = std::make_unique<KernelLogin>(&sim);
        login->addAccount(QStringLiteral("operator"), QStringLiteral("secret"), 1);
        KernelData data = KernelData::generated(40, 20, 2);
        login->rightsXml = data.rightsXml();
        loading = std::make_unique<KernelLoading>(&sim, std::move(data));
        kernel = std::make_unique<Tvrkernel>(nullptr, 1, QStringLiteral("Ядро"), QStringLiteral("127.0.0.1"),
                                             sim.port());
        QObject::connect(kernel.get(), &Tvrkernel::genPwd, &receiver, [this](uint uid, QString) {
            if (uid < markerBase)
                return;
            lastMarker = uid;
            waiting.quit();
        }, Qt::QueuedConnection);
        kernel->start();
        return QTest::qWaitFor([&] { return kernel->state() == Tvrkernel::Login; }, waitMs)
            && kernel->sendAuth(QStringLiteral("operator"), QStringLiteral("secret"))
            && QTest::qWaitFor([&] { return kernel->state() == Tvrkernel::Online; }, waitMs);
    }

    // Sends the marker and waits for it while `clock` is below `bound`;
    // whether it came back.
    bool mark(quint32 marker, const QElapsedTimer& clock, qint64 bound)
    {
        sim.send(KernelFrame(82).putUint(marker).putText(QString()));
        return awaitMark(marker, clock, bound);
    }

    bool awaitMark(quint32 marker, const QElapsedTimer& clock, qint64 bound)
    {
        QTimer::singleShot(qMax<qint64>(0, bound - clock.elapsed()), &waiting, &QEventLoop::quit);
        while (lastMarker != marker && clock.elapsed() < bound)
            waiting.exec();
        return lastMarker == marker;
    }
};

// Growth of resident memory over a bomb that counts as holding it.
constexpr qint64 bombPeakBytes = qint64(100) << 20;

} // namespace

class TestHostilePeer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qInstallMessageHandler(quiet); }

    void hostileFrames()
    {
        Session session;
        QVERIFY(session.open());
        KernelSim& sim = session.sim;
        Tvrkernel& kernel = *session.kernel;
        const quint32 seed = qEnvironmentVariableIsSet("OPDESK_HOSTILE_SEED")
            ? quint32(qEnvironmentVariableIntValue("OPDESK_HOSTILE_SEED"))
            : 1;
        KernelHostile hostile(seed);
        const qint64 residentBefore = currentResident();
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
            const bool back = session.mark(marker, handling, stallMs);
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
                const QString took = session.awaitMark(marker, handling, stallWaitMs)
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
            residentPeak = qMax(residentPeak, currentResident());
        }
        const qint64 residentAfter = currentResident();
        std::printf("hostile peer: seed %u, %d frames in %lld ms, longest batch %lld ms, %d reconnections, "
                    "resident %lld MiB before, %lld MiB peak, %lld MiB after\n",
                    seed, frames, static_cast<long long>(running.elapsed()), static_cast<long long>(longest),
                    reconnects, static_cast<long long>(residentBefore >> 20),
                    static_cast<long long>(residentPeak >> 20), static_cast<long long>(residentAfter >> 20));
        QVERIFY2(residentPeak - residentBefore < memoryLimitBytes,
                 qPrintable(QStringLiteral("resident memory grew by %1 MiB").arg((residentPeak - residentBefore) >> 20)));
        QVERIFY(frames > 0);
    }

    // Every code that inflates, with a bomb announcing its size and one
    // announcing a MiB (a file chunk's header announcing a MiB while its
    // stream inflates to the bomb's size), of 64 and 512 MiB.
    void bombs()
    {
        Session session;
        QVERIFY(session.open());
        KernelSim& sim = session.sim;
        quint32 marker = markerBase + 0x100000;
        QStringList slow;
        QStringList held;
        for (const qint64 size : {qint64(64) << 20, qint64(512) << 20}) {
            for (const quint16 code : KernelHostile::inflatingCodes()) {
                for (const qint32 announced : {qint32(size), qint32(1) << 20}) {
                    const QList<KernelFrame> frames = KernelHostile::bombFrames(code, size, announced);
                    resetPeakResident();
                    const qint64 before = peakResident();
                    QElapsedTimer handling;
                    handling.start();
                    for (const KernelFrame& frame : frames)
                        sim.send(frame);
                    ++marker;
                    const bool back = session.mark(marker, handling, stallWaitMs);
                    const qint64 took = handling.elapsed();
                    const qint64 peak = peakResident() - before;
                    const QString row = QStringLiteral("%1 %2 MiB announcing %3: %4 ms, peak +%5 MiB")
                                            .arg(code)
                                            .arg(size >> 20)
                                            .arg(announced)
                                            .arg(took)
                                            .arg(peak >> 20);
                    std::printf("bomb %s\n", qPrintable(row));
                    QVERIFY2(sim.isConnected(), qPrintable(row));
                    if (!back || took > stallMs)
                        slow << row;
                    if (peak >= bombPeakBytes)
                        held << row;
                }
            }
        }
        QVERIFY2(slow.isEmpty(), qPrintable(QStringLiteral("markers later than %1 ms:\n").arg(stallMs)
                                            + slow.join(QLatin1Char('\n'))));
        QVERIFY2(held.isEmpty(), qPrintable(QStringLiteral("resident peaks over 100 MiB:\n") + held.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestHostilePeer)
#include "tst_hostilepeer.moc"
