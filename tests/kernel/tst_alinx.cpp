// A link over the transport library netcore64.so against the Kernel simulator
// on 127.0.0.1: connection, frames both ways through the shared buffer and
// owned arrays, reconnection after the peer went away, concurrent senders.

#include "kernel/transport/alinx.h"
#include "kernel/transport/qlinxmsg.h"

#include "tests/sim/kernel/kernelsim.h"

#include <QtTest>
#include <QMutex>
#include <QTcpServer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>

using velmor::io::ALinx;
using velmor::tvra::QLinxMsg;

namespace {

// Every message writes trace lines; they would drown the test's own output.
QtMessageHandler previousHandler = nullptr;

void dropTrace(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (!text.startsWith(QLatin1String("[linx-msg]")))
        previousHandler(type, context, text);
}

struct Received
{
    bool owned = false;
    QByteArray frame;
};

// A link that keeps every frame it receives; it may refuse owned arrays.
class TestLink : public ALinx
{
public:
    TestLink()
    {
        connect(this, &ALinx::connected, this, [this] { ++connects; }, Qt::DirectConnection);
        connect(this, &ALinx::disconnected, this, [this] { ++disconnects; }, Qt::DirectConnection);
    }
    ~TestLink() override { stop(); }

    bool recv(QByteArray* array) override
    {
        pace();
        QMutexLocker locker(&lock);
        frames.append({true, *array});
        if (refuseOwned)
            return false;
        delete array;
        return true;
    }

    bool recv(char const* data, unsigned int size) override
    {
        pace();
        QMutexLocker locker(&lock);
        frames.append({false, QByteArray(data, static_cast<int>(size))});
        return true;
    }

    int count()
    {
        QMutexLocker locker(&lock);
        return frames.size();
    }

    // Whether the last frame received so far is this one.
    bool lastIs(const QByteArray& frame)
    {
        QMutexLocker locker(&lock);
        return !frames.isEmpty() && frames.last().frame == frame;
    }

    QList<Received> take()
    {
        QMutexLocker locker(&lock);
        QList<Received> taken;
        taken.swap(frames);
        return taken;
    }

    std::atomic<int> connects {0};
    std::atomic<int> disconnects {0};
    std::atomic<bool> refuseOwned {false};
    // A slow receiver keeps the library inside its notifications.
    std::atomic<bool> slow {false};

private:
    void pace()
    {
        if (slow)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    QMutex lock;
    QList<Received> frames;
};

// A frame of exactly `size` bytes whose body is a recognisable pattern.
KernelFrame patterned(quint16 code, int size)
{
    QByteArray body(size - KernelFrame::headerSize, '\0');
    for (int i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>((i * 7 + code) & 0xFF);
    return KernelFrame(code, body);
}

} // namespace

class TestALinx : public QObject
{
    Q_OBJECT

private:
    // Starts a link against the simulator and waits until it is online.
    static bool bringUp(TestLink& link, KernelSim& sim)
    {
        link.start(QStringLiteral("127.0.0.1"), sim.port());
        return QTest::qWaitFor([&] { return link.online() && sim.isConnected(); }, 10000);
    }

private slots:
    void initTestCase()
    {
        previousHandler = qInstallMessageHandler(dropTrace);
    }

    void exchangeAndReconnect()
    {
        auto sim = std::make_unique<KernelSim>();
        QVERIFY(sim->listen());
        const quint16 port = sim->port();

        TestLink link;
        QVERIFY(!link.online());
        QVERIFY(bringUp(link, *sim));
        QCOMPARE(link.connects.load(), 1);
        QCOMPARE(link.address(), 0x7F000001u);
        QCOMPARE(link.port(), port);

        // 100 and 50 bytes come through the shared buffer, 70000 in an array of its own.
        const KernelFrame small = patterned(300, 100);
        const KernelFrame large = patterned(301, 70000);
        const KernelFrame tail = patterned(302, 50);
        QVERIFY(sim->send(small));
        QVERIFY(sim->send(large));
        QVERIFY(sim->send(tail));
        QTRY_COMPARE_WITH_TIMEOUT(link.count(), 3, 10000);
        const QList<Received> frames = link.take();
        QCOMPARE(frames[0].owned, false);
        QCOMPARE(frames[0].frame, small.toWire());
        QCOMPARE(frames[1].owned, true);
        QCOMPARE(frames[1].frame.size(), 70000);
        QCOMPARE(frames[1].frame, large.toWire());
        QCOMPARE(frames[2].owned, false);
        QCOMPARE(frames[2].frame, tail.toWire());

        // Frames back to the peer.
        QLinxMsg empty(2);
        QVERIFY(empty.send(&link));
        QLinxMsg reply(11);
        reply.putShort(24, "appid").putString(QStringLiteral("3.8.3.12"), true, "appinfo");
        QVERIFY(reply.send(&link));
        QByteArray big(70000, 'b');
        QLinxMsg bulk(1338);
        bulk.putData(big.constData(), big.size(), "block");
        QVERIFY(bulk.send(&link));
        QTRY_COMPARE_WITH_TIMEOUT(sim->pending(), 3, 10000);
        KernelFrame got = sim->takeFrame();
        QCOMPARE(got.code(), quint16(2));
        QCOMPARE(got.body(), QByteArray());
        got = sim->takeFrame();
        QCOMPARE(got.code(), quint16(11));
        QCOMPARE(got.body(), KernelFrame(11).putShort(24).putRaw(QStringLiteral("3.8.3.12")).body());
        QCOMPARE(sim->takeFrame().body(), big);
        QVERIFY(!link.send(big.data(), 0));

        // The peer goes away: the link goes offline and comes back by itself.
        sim.reset();
        QTRY_COMPARE_WITH_TIMEOUT(link.disconnects.load(), 1, 10000);
        QVERIFY(!link.online());
        QCOMPARE(link.address(), 0u);
        QVERIFY(!reply.send(&link));

        sim = std::make_unique<KernelSim>();
        QVERIFY(sim->listen(port));
        QVERIFY(sim->waitConnection(0, 10000));
        QTRY_VERIFY_WITH_TIMEOUT(link.online(), 10000);
        QCOMPARE(link.connects.load(), 2);
        QVERIFY(sim->send(small));
        QTRY_COMPARE_WITH_TIMEOUT(link.count(), 1, 10000);
        QVERIFY(reply.send(&link));
        QVERIFY(sim->waitFrame(10000));
        QCOMPARE(sim->takeFrame().code(), quint16(11));

        // A dropped connection (peer still listening) also comes back.
        const int accepted = sim->connectionCount();
        sim->drop();
        QTRY_COMPARE_WITH_TIMEOUT(link.disconnects.load(), 2, 10000);
        QVERIFY(sim->waitConnection(accepted, 10000));
        QTRY_COMPARE_WITH_TIMEOUT(link.connects.load(), 3, 10000);
    }

    void refusedArraysAndManyFrames()
    {
        KernelSim sim;
        QVERIFY(sim.listen());
        TestLink link;
        link.refuseOwned = true;
        QVERIFY(bringUp(link, sim));
        // Owned arrays that the receiver refuses are freed by the link (checked
        // under valgrind); the frames after them still arrive.
        for (int i = 0; i < 20; ++i) {
            QVERIFY(sim.send(patterned(400, 64001 + i)));
            QVERIFY(sim.send(patterned(401, 6 + i)));
        }
        QTRY_COMPARE_WITH_TIMEOUT(link.count(), 40, 10000);
        const QList<Received> frames = link.take();
        for (int i = 0; i < 20; ++i) {
            QCOMPARE(frames[2 * i].owned, true);
            QCOMPARE(frames[2 * i].frame.size(), 64001 + i);
            QCOMPARE(frames[2 * i + 1].owned, false);
            QCOMPARE(frames[2 * i + 1].frame, patterned(401, 6 + i).toWire());
        }
        // A frame of exactly the shared buffer's size still goes through it.
        QVERIFY(sim.send(patterned(402, ALinx::receiveBufferSize)));
        QTRY_COMPARE_WITH_TIMEOUT(link.count(), 1, 10000);
        QCOMPARE(link.take().first().owned, false);
    }

    void framesOverTheirCodesLimit_data()
    {
        QTest::addColumn<quint16>("code");
        // The largest body a frame of the code may carry, stated here on its
        // own: a limit changed in the transport fails its row.
        QTest::addColumn<qint64>("largestBody");
        // A compressed body of `plain` bytes at most: 64 bytes of fields,
        // the int32 plain count and zlib's bound for a stream of that many.
        const auto packed = [](qint64 plain) {
            return 64 + 4 + plain + (plain >> 12) + (plain >> 14) + (plain >> 25) + 13;
        };
        const qint64 fields = qint64(1) << 20;
        const qint64 text = qint64(4) << 20;
        // A history page: its flag, its count and 1024 events of 1324 bytes.
        const qint64 historyPage = 5 + 1024 * 1324;
        QTest::newRow("a few fields") << quint16(82) << fields;
        QTest::newRow("compressed text") << quint16(36) << packed(text);
        QTest::newRow("history page") << quint16(385) << packed(historyPage);
        // Plain texts: 64 bytes of fields and a text of 4 MiB.
        for (const quint16 code : {quint16(784), quint16(1116), quint16(1136), quint16(1143)})
            QTest::addRow("plain text %d", code) << code << 64 + text;
    }

    // A frame one byte longer than its code can carry is passed over as it
    // arrives, and its header alone arrives in its place, announcing the
    // body passed over; the largest one the code may carry and the frames
    // around them arrive whole, in order, on the same connection.
    void framesOverTheirCodesLimit()
    {
        QFETCH(quint16, code);
        QFETCH(qint64, largestBody);
        KernelSim sim;
        QVERIFY(sim.listen());
        TestLink link;
        QVERIFY(bringUp(link, sim));
        const int largest = int(largestBody) + KernelFrame::headerSize;
        const KernelFrame head = patterned(400, 100);
        const KernelFrame whole = patterned(code, largest);
        const KernelFrame tail = patterned(401, 50);
        QVERIFY(sim.send(head));
        QVERIFY(sim.send(whole));
        QVERIFY(sim.sendLong(code, quint32(largest - KernelFrame::headerSize + 1),
                             largest - KernelFrame::headerSize + 1));
        QVERIFY(sim.send(tail));
        QTRY_VERIFY_WITH_TIMEOUT(link.lastIs(tail.toWire()), 10000);
        const QList<Received> frames = link.take();
        QCOMPARE(frames.size(), 4);
        QCOMPARE(frames[0].frame, head.toWire());
        QCOMPARE(frames[1].frame.size(), largest);
        QCOMPARE(frames[1].frame, whole.toWire());
        QByteArray passedOver(KernelFrame::headerSize, '\0');
        qToLittleEndian<quint16>(code, passedOver.data());
        qToLittleEndian<quint32>(quint32(largestBody + 1), passedOver.data() + 2);
        QCOMPARE(frames[2].frame, passedOver);
        QCOMPARE(frames[3].frame, tail.toWire());
        QCOMPARE(link.connects.load(), 1);
        QCOMPARE(link.disconnects.load(), 0);
    }

    void sendersOnSeveralThreads()
    {
        KernelSim sim;
        QVERIFY(sim.listen());
        TestLink link;
        QVERIFY(bringUp(link, sim));

        constexpr int threads = 4;
        constexpr int perThread = 300;
        std::atomic<int> accepted {0};
        std::vector<std::thread> senders;
        for (int t = 0; t < threads; ++t) {
            senders.emplace_back([&link, &accepted, t] {
                for (int i = 0; i < perThread; ++i) {
                    QLinxMsg msg(static_cast<unsigned short>(500 + t));
                    msg.putInt(i, "seq").fill(static_cast<char>(t), 100 + (i % 50) * 37);
                    if (msg.send(&link))
                        ++accepted;
                }
            });
        }
        for (auto& sender : senders)
            sender.join();
        QCOMPARE(accepted.load(), threads * perThread);
        QTRY_COMPARE_WITH_TIMEOUT(sim.pending(), threads * perThread, 20000);

        // Every frame arrives whole, and each thread's frames in its order.
        int next[threads] = {};
        while (sim.pending() > 0) {
            const KernelFrame frame = sim.takeFrame();
            const int t = frame.code() - 500;
            QVERIFY(t >= 0 && t < threads);
            const int seq = qFromLittleEndian<qint32>(frame.body().constData());
            QCOMPARE(seq, next[t]++);
            QCOMPARE(frame.body().size(), 4 + 100 + (seq % 50) * 37);
            QCOMPARE(frame.body().mid(4), QByteArray(frame.body().size() - 4, static_cast<char>(t)));
        }
    }

    void destroyingAnOnlineLink()
    {
        KernelSim sim;
        QVERIFY(sim.listen());
        auto* link = new TestLink;
        QVERIFY(bringUp(*link, sim));
        int emitted = 0;
        connect(link, &ALinx::disconnected, this, [&emitted] { ++emitted; }, Qt::DirectConnection);
        delete link;
        QCOMPARE(emitted, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!sim.isConnected(), 10000);
        // The client is gone for good: nothing connects again.
        QVERIFY(!sim.waitConnection(1, 1500));
    }

    void destroyingWhileFramesArrive()
    {
        // Links are destroyed while the library is still delivering to them: the
        // client stops first, so no receive call reaches a half-destroyed link
        // (a pure virtual call or a use after free would show here or under valgrind).
        KernelSim sim;
        QVERIFY(sim.listen());
        for (int round = 0; round < 10; ++round) {
            const int accepted = sim.connectionCount();
            auto* link = new TestLink;
            link->slow = true;
            link->start(QStringLiteral("127.0.0.1"), sim.port());
            QVERIFY(sim.waitConnection(accepted, 10000));
            for (int i = 0; i < 100; ++i)
                QVERIFY(sim.send(patterned(600, 100 + (i % 3) * 40000)));
            QTRY_VERIFY_WITH_TIMEOUT(link->count() > 0, 10000);
            delete link;
        }
    }

    void linksThatNeverConnect()
    {
        // Never started: nothing to stop. Started towards a closed port: stops quietly.
        { TestLink idle; QVERIFY(!idle.online()); }
        {
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            const quint16 port = closed.serverPort();
            closed.close();
            TestLink link;
            link.start(QStringLiteral("127.0.0.1"), port);
            QVERIFY(!link.online());
            char byte = 0;
            QVERIFY(!link.send(&byte, 1));
        }
    }

    // A host that drops connection attempts: a listener whose one-place
    // backlog is taken by a connection nobody accepts. Each attempt is given
    // up after a few seconds and the next one follows a second later, so once
    // the backlog has room the link connects at once, not at the next of the
    // system's ever longer SYN retries (15 s after the start).
    void connectAttemptTimesOut()
    {
        const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY(listener >= 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        QVERIFY(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
        QVERIFY(::listen(listener, 0) == 0);
        QVERIFY(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0);
        const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY(::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);

        TestLink link;
        link.start(QStringLiteral("127.0.0.1"), ntohs(address.sin_port));
        QTest::qWait(7500);
        QCOMPARE(link.connects.load(), 0);
        const int taken = ::accept(listener, nullptr, nullptr);
        QVERIFY(taken >= 0);
        QTRY_COMPARE_WITH_TIMEOUT(link.connects.load(), 1, 2000);
        link.stop();
        ::close(taken);
        ::close(filler);
        ::close(listener);
    }
};

QTEST_GUILESS_MAIN(TestALinx)
#include "tst_alinx.moc"
