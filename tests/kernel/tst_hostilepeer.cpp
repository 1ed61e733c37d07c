// A hostile Kernel against a real connection: the simulator logs the
// workstation in and brings it Online, then sends for a bounded time seeded
// mutated and truncated frames of every code the workstation handles, in
// batches each followed by a marker. Every batch must cost the workstation
// less than a second of processor time until its marker is back, the process
// must survive, and resident memory must stay within bounds. Then a
// compression bomb of every code that inflates, of 64 and 512 MiB, each
// followed by a marker: each within the same second of processor time, and
// the peak of resident memory less than 100 MiB above where it was. Then
// raw frames of 512 MiB on codes whose messages hold far less, each followed
// by a marker, in the same bounds and given back afterwards; and frames that
// stop mid-way, whose connection is dropped once the frame has been silent
// as long as the transport allows, giving back what it held.
//
// A stall is the link thread stuck on what a frame makes it do: that work
// is counted in processor time, which a busy machine does not stretch as it
// stretches the wall clock; the wall time until the marker is printed, and
// only awaited up to a generous guard.

#include "kernel/tvrkernel.h"
#include "processortime.h"
#include "residentmemory.h"
#include "tests/sanitizerbuild.h"
#include "tests/sim/kernel/kerneldata.h"
#include "tests/sim/kernel/kernelhostile.h"
#include "tests/sim/kernel/kernelloading.h"
#include "tests/sim/kernel/kernellogin.h"
#include "tests/sim/kernel/kernelsim.h"

#include <QElapsedTimer>
#include <QtTest>

#include <cstdio>
#include <memory>

#ifndef HOSTILE_SECONDS
#define HOSTILE_SECONDS 20
#endif

namespace {

// How long a wait for an answer, a window or a state lasts at most: a guard
// against a hang, never what a test asserts; a minute, so that a loaded
// two-core machine never runs into it.
constexpr int waitMs = 60000;
// A batch that costs more processor time than this until its marker is back
// stalled the link thread.
constexpr qint64 stallMs = 1000;
// How long a marker is awaited at most: a guard against a link that never
// answers again, never what is asserted.
constexpr qint64 markWaitMs = 60000;
constexpr int batchFrames = 16;
// Growth of resident memory over the run that counts as exhaustion.
constexpr qint64 memoryLimitBytes = qint64(512) << 20;
// A frame that gets no byte for this long drops its connection (the
// transport's own deadline, stated here on its own).
constexpr qint64 frameStallMs = 10000;
// Markers are password answers (82) with request numbers from here on.
constexpr quint32 markerBase = 0x5A000000;

// The link logs every frame; none of it is this test's output.
void quiet(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

// A logged-in connection to the simulator, Online, whose markers (password
// answers from markerBase up) are awaited.
struct Session
{
    KernelSim sim;
    std::unique_ptr<KernelLogin> login;
    std::unique_ptr<KernelLoading> loading;
    std::unique_ptr<Tvrkernel> kernel;
    quint32 lastMarker = 0;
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
        }, Qt::QueuedConnection);
        kernel->start();
        return QTest::qWaitFor([&] { return kernel->state() == Tvrkernel::Login; }, waitMs)
            && kernel->sendAuth(QStringLiteral("operator"), QStringLiteral("secret"))
            && QTest::qWaitFor([&] { return kernel->state() == Tvrkernel::Online; }, waitMs);
    }

    // Sends the marker and waits until it is back or the connection the
    // batch went out on is gone; stops `cost` then. Whether it came back.
    bool mark(quint32 marker, HandlingCost& cost, int connections)
    {
        sim.send(KernelFrame(82).putUint(marker).putText(QString()));
        const bool back = QTest::qWaitFor(
            [&] { return lastMarker == marker || sim.connectionCount() != connections || !sim.isConnected(); },
            int(markWaitMs));
        cost.stop();
        return back && lastMarker == marker;
    }
};

// Growth of resident memory over a bomb that counts as holding it.
constexpr qint64 bombPeakBytes = qint64(100) << 20;
// What a bomb or a raw frame may cost the link's thread: the instrumented
// build runs the inflating, the records and the reads four to six times
// slower (a 64 MiB string data body: 328 ms processor, 1852 ms there).
constexpr qint64 readStallMs = sanitizerbuild::address ? 4 * stallMs : stallMs;
// The size of a raw frame, and what may stay resident once it has gone.
// The instrumented build checks every byte the simulator writes, many times
// slower: there a frame of 32 MiB, still over what each code carries.
constexpr qint64 rawBytes = sanitizerbuild::address ? qint64(32) << 20 : qint64(512) << 20;
// The instrumented build holds freed memory a while in its quarantine.
constexpr qint64 keptBytes = sanitizerbuild::address ? qint64(48) << 20 : qint64(16) << 20;
// A bulk frame that stops mid-way: announcing 1023 MiB, stopping after 64.
// The instrumented build keeps an eighth of an allocation's size beside it
// as soon as it is made: there 256 MiB, stopping after 32.
constexpr qint64 bulkAnnounced = sanitizerbuild::address ? qint64(256) << 20 : qint64(1023) << 20;
constexpr qint64 bulkSent = sanitizerbuild::address ? qint64(32) << 20 : qint64(64) << 20;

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
        qint64 longestWall = 0;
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
            HandlingCost handling;
            for (const KernelFrame& frame : qAsConst(batch))
                sim.send(frame);
            frames += batch.size();
            ++marker;
            const bool back = session.mark(marker, handling, connections);
            if (!back && (sim.connectionCount() != connections || !sim.isConnected())) {
                // A frame made the workstation drop the connection (as it
                // may); it connects again and the run goes on.
                ++reconnects;
                QVERIFY(sim.waitConnection(connections, waitMs));
                QVERIFY(QTest::qWaitFor([&] { return kernel.linkOnline(); }, waitMs));
                continue;
            }
            if (!back || handling.processor > stallMs) {
                const QString took = back ? handling.text() : QStringLiteral("over %1, unfinished").arg(handling.text());
                QString dump;
                for (const KernelFrame& frame : qAsConst(batch))
                    dump += QStringLiteral("%1 %2\n").arg(frame.code()).arg(QString::fromLatin1(frame.body().toHex()));
                QFAIL(qPrintable(QStringLiteral("link thread stalled: %1, more than %2 ms processor (seed %3, after "
                                                "%4 frames) on:\n%5")
                                     .arg(took)
                                     .arg(stallMs)
                                     .arg(seed)
                                     .arg(frames)
                                     .arg(dump)));
            }
            longest = qMax(longest, handling.processor);
            longestWall = qMax(longestWall, handling.elapsed);
            residentPeak = qMax(residentPeak, currentResident());
        }
        const qint64 residentAfter = currentResident();
        std::printf("hostile peer: seed %u, %d frames in %lld ms, longest batch %lld ms processor, %lld ms wall, "
                    "%d reconnections, resident %lld MiB before, %lld MiB peak, %lld MiB after\n",
                    seed, frames, static_cast<long long>(running.elapsed()), static_cast<long long>(longest),
                    static_cast<long long>(longestWall), reconnects, static_cast<long long>(residentBefore >> 20),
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
                    const int connections = sim.connectionCount();
                    HandlingCost handling;
                    for (const KernelFrame& frame : frames)
                        sim.send(frame);
                    ++marker;
                    const bool back = session.mark(marker, handling, connections);
                    const qint64 peak = peakResident() - before;
                    const QString row = QStringLiteral("%1 %2 MiB announcing %3: %4, peak +%5 MiB")
                                            .arg(code)
                                            .arg(size >> 20)
                                            .arg(announced)
                                            .arg(handling.text())
                                            .arg(peak >> 20);
                    std::printf("bomb %s\n", qPrintable(row));
                    QVERIFY2(sim.isConnected(), qPrintable(row));
                    if (!back || handling.processor > readStallMs)
                        slow << row;
                    if (peak >= bombPeakBytes)
                        held << row;
                }
            }
        }
        QVERIFY2(slow.isEmpty(), qPrintable(QStringLiteral("markers costing more than %1 ms processor:\n").arg(readStallMs)
                                            + slow.join(QLatin1Char('\n'))));
        QVERIFY2(held.isEmpty(), qPrintable(QStringLiteral("resident peaks over 100 MiB:\n") + held.join(QLatin1Char('\n'))));
    }

    void rawFrames_data()
    {
        QTest::addColumn<quint16>("code");
        QTest::newRow("text 36") << quint16(36);
        QTest::newRow("records 1185") << quint16(1185);
        QTest::newRow("alarms 1362") << quint16(1362);
    }

    // A raw frame of 512 MiB whose code carries at most a few MiB: the
    // marker behind it comes back within the second of processor time, on
    // the same connection, and the frame is never held.
    void rawFrames()
    {
        QFETCH(quint16, code);
        Session session;
        QVERIFY(session.open());
        KernelSim& sim = session.sim;
        const int connections = sim.connectionCount();
        resetPeakResident();
        const qint64 before = currentResident();
        const qint64 peakBefore = peakResident();
        HandlingCost handling;
        QVERIFY(sim.sendLong(code, quint32(rawBytes), rawBytes));
        const bool back = session.mark(markerBase + 0x200000 + code, handling, connections);
        const qint64 peak = peakResident() - peakBefore;
        const qint64 kept = currentResident() - before;
        const QString row = QStringLiteral("raw %1 of %2 MiB: %3, peak +%4 MiB, %5 MiB kept")
                                .arg(code)
                                .arg(rawBytes >> 20)
                                .arg(handling.text())
                                .arg(peak >> 20)
                                .arg(kept >> 20);
        std::printf("%s\n", qPrintable(row));
        QVERIFY2(back && sim.connectionCount() == connections, qPrintable(row));
        QVERIFY2(handling.processor <= readStallMs, qPrintable(row));
        QVERIFY2(peak < bombPeakBytes, qPrintable(row));
        QVERIFY2(kept < keptBytes, qPrintable(row));
    }

    void stoppedFrames_data()
    {
        QTest::addColumn<quint16>("code");
        QTest::addColumn<qint64>("announced");
        QTest::addColumn<qint64>("sent");
        QTest::newRow("text 36 stopping halfway") << quint16(36) << rawBytes << rawBytes / 2;
        QTest::newRow("bulk 342 stopping early") << quint16(342) << bulkAnnounced << bulkSent;
    }

    // A frame that stops mid-way: the connection is dropped once it has been
    // silent as long as the transport allows, and not before; the workstation
    // connects again within about twice that (it connects again a second
    // after a loss), and what the frame held is given back.
    void stoppedFrames()
    {
        QFETCH(quint16, code);
        QFETCH(qint64, announced);
        QFETCH(qint64, sent);
        Session session;
        QVERIFY(session.open());
        KernelSim& sim = session.sim;
        Tvrkernel& kernel = *session.kernel;
        const int connections = sim.connectionCount();
        resetPeakResident();
        const qint64 before = currentResident();
        const qint64 peakBefore = peakResident();
        QVERIFY(sim.sendLong(code, quint32(announced), sent));
        QVERIFY(QTest::qWaitFor([&] { return sim.longLeft() == 0; }, waitMs));
        QVERIFY(sim.flush(waitMs));
        QElapsedTimer silent;
        silent.start();
        const bool again = sim.waitConnection(connections, int(2 * frameStallMs));
        const qint64 dropped = silent.elapsed();
        QVERIFY2(again, qPrintable(QStringLiteral("stopped %1: not connected again after %2 ms, twice the stall's %3 ms")
                                       .arg(code)
                                       .arg(dropped)
                                       .arg(frameStallMs)));
        QVERIFY(QTest::qWaitFor([&] { return kernel.linkOnline(); }, waitMs));
        const qint64 peak = peakResident() - peakBefore;
        const qint64 kept = currentResident() - before;
        const QString row = QStringLiteral("stopped %1 announcing %2 MiB after %3 MiB: connected again after %4 ms, "
                                           "peak +%5 MiB, %6 MiB kept")
                                .arg(code)
                                .arg(announced >> 20)
                                .arg(sent >> 20)
                                .arg(dropped)
                                .arg(peak >> 20)
                                .arg(kept >> 20);
        std::printf("%s\n", qPrintable(row));
        QVERIFY2(dropped >= frameStallMs, qPrintable(row));
        QVERIFY2(peak < bombPeakBytes, qPrintable(row));
        QVERIFY2(kept < keptBytes, qPrintable(row));
    }
};

QTEST_GUILESS_MAIN(TestHostilePeer)
#include "tst_hostilepeer.moc"
