// The link client end to end: netcore64.so carries the frames between the
// client and the Kernel simulator on 127.0.0.1.

#include "core/app/appenv.h"
#include "kernel/transport/linklimits.h"
#include "kernel/transport/qlinxclient.h"
#include "kernel/transport/qlinxmsg.h"
#include "logcollector.h"
#include "tests/sanitizerbuild.h"
#include "tests/sim/kernel/kernelsim.h"

#include <QMutex>
#include <QSemaphore>
#include <QtTest>

#include <memory>
#include <stdexcept>

using velmor::tvra::QLinxClient;
using velmor::tvra::QLinxMsg;

namespace {

// Codes that make the test client's handler misbehave.
constexpr unsigned short throwingCode = 200;
constexpr unsigned short gatedCode = 300;
constexpr unsigned short sleepingCode = 400;

struct Handled
{
    unsigned short code;
    int cursor;
    int bodySize;
};

// Starts its transport client at once and records what reaches the handlers.
class TestClient : public QLinxClient
{
public:
    TestClient(quint16 port) : QLinxClient(QStringLiteral("127.0.0.1"), port, nullptr)
    {
        start(QStringLiteral("127.0.0.1"), port);
    }
    ~TestClient() override { stopLink(); }

    QList<Handled> handled()
    {
        QMutexLocker locker(&lock);
        return seen;
    }
    int transported()
    {
        QMutexLocker locker(&lock);
        return frames;
    }
    int sends()
    {
        QMutexLocker locker(&lock);
        return sent;
    }

    QSemaphore gate;

    bool recv(char const* data, unsigned int size) override
    {
        {
            QMutexLocker locker(&lock);
            ++frames;
        }
        return QLinxClient::recv(data, size);
    }

    bool recv(QByteArray* frame) override
    {
        {
            QMutexLocker locker(&lock);
            ++frames;
        }
        return QLinxClient::recv(frame);
    }

protected:
    void handleSend(QLinxMsg* msg) override
    {
        QMutexLocker locker(&lock);
        ++sent;
        QLinxClient::handleSend(msg);
    }

    void handleRecv(QLinxMsg* msg) override
    {
        {
            QMutexLocker locker(&lock);
            seen << Handled{msg->code(), msg->cursor(), msg->bodySize()};
        }
        const unsigned short code = msg->code();
        QLinxClient::handleRecv(msg);
        if (code == throwingCode)
            throw std::runtime_error("faulty message");
        if (code == gatedCode)
            gate.acquire();
        if (code == sleepingCode)
            QThread::sleep(60);
    }

private:
    QMutex lock;
    QList<Handled> seen;
    int frames = 0;
    int sent = 0;
};

QList<unsigned short> codes(const QList<Handled>& handled)
{
    QList<unsigned short> result;
    for (const Handled& entry : handled)
        result << entry.code;
    return result;
}

} // namespace

// AddressSanitizer moves tens of thousands of frames about four times slower:
// the bounds of the bulk waits allow for it.
constexpr int slowdown = sanitizerbuild::address ? 4 : 1;

class TestQLinxClient : public QObject
{
    Q_OBJECT

private:
    // What messages 5 and 11 must carry.
    static QByteArray introduction()
    {
        return KernelFrame(0).putShort(24).putRaw(QStringLiteral("3.8.3.12OPDESKARM") + velmor::tvra::guid()).body();
    }

    // A connected client whose message 5 the simulator has taken.
    // Connected and introduced. The introduction is counted on the link
    // thread after its bytes are out, so the simulator may see it first.
    bool connectClient()
    {
        client = std::make_unique<TestClient>(sim->port());
        return sim->waitConnection(0, 10000) && sim->waitFrame(10000) && sim->takeFrame().code() == 5
            && QTest::qWaitFor([this] { return client->sends() > 0; }, 10000);
    }

    std::unique_ptr<KernelSim> sim;
    std::unique_ptr<TestClient> client;

private slots:
    void initTestCase()
    {
        logcollector::install();
        velmor::tvra::initguid();
        QCOMPARE(velmor::tvra::guid().size(), 38);
    }

    void init()
    {
        sim = std::make_unique<KernelSim>();
        QVERIFY(sim->listen());
    }

    void cleanup()
    {
        // A failed check may leave the link thread held.
        if (client)
            client->gate.release(1);
        client.reset();
        sim.reset();
    }

    void linkLevelMessages()
    {
        client = std::make_unique<TestClient>(sim->port());
        QVERIFY(sim->waitConnection(0, 10000));
        QVERIFY(sim->waitFrame(10000));
        KernelFrame hello = sim->takeFrame();
        QCOMPARE(hello.code(), quint16(5));
        QCOMPARE(hello.body(), introduction());

        QVERIFY(sim->send(1));
        QVERIFY(sim->waitFrame(10000));
        KernelFrame pong = sim->takeFrame();
        QCOMPARE(pong.code(), quint16(2));
        QCOMPARE(pong.toWire().size(), 6);

        QVERIFY(sim->send(10));
        QVERIFY(sim->waitFrame(10000));
        KernelFrame again = sim->takeFrame();
        QCOMPARE(again.code(), quint16(11));
        QCOMPARE(again.body(), introduction());

        QVERIFY(sim->send(KernelFrame(6).putShort(7).putInt(99)));
        QTRY_COMPARE_WITH_TIMEOUT(client->handled().size(), 1, 10000);
        const Handled six = client->handled().first();
        QCOMPARE(six.code, quint16(6)); // 1 and 10 never reached the handler
        QCOMPARE(six.cursor, 6 + 2);
        QCOMPARE(six.bodySize, 6);
        QCOMPARE(client->msg6(), short(7));

        // The transport reconnects after a drop, and the client introduces itself again.
        sim->drop();
        QVERIFY(sim->waitConnection(1, 10000));
        QVERIFY(sim->waitFrame(10000));
        KernelFrame renewed = sim->takeFrame();
        QCOMPARE(renewed.code(), quint16(5));
        QCOMPARE(renewed.body(), introduction());
        QVERIFY(logcollector::contains(QStringLiteral("disconnect")));
    }

    void messagesFlowInOrder_data()
    {
        QTest::addColumn<QList<unsigned short>>("sent");
        QTest::addColumn<QList<unsigned short>>("handled");
        QTest::newRow("arrival order") << QList<unsigned short>{20, 36, 35, 1358} << QList<unsigned short>{20, 36, 35, 1358};
        QTest::newRow("a throwing handler does not stop the next")
            << QList<unsigned short>{throwingCode, 21, throwingCode, 22}
            << QList<unsigned short>{throwingCode, 21, throwingCode, 22};
        QTest::newRow("link-level messages stay below")
            << QList<unsigned short>{1, 30, 10, 31} << QList<unsigned short>{30, 31};
    }

    void messagesFlowInOrder()
    {
        QFETCH(QList<unsigned short>, sent);
        QFETCH(QList<unsigned short>, handled);
        QVERIFY(connectClient());
        for (unsigned short code : qAsConst(sent))
            QVERIFY(sim->send(KernelFrame(code).putInt(code)));
        QTRY_COMPARE_WITH_TIMEOUT(codes(client->handled()), handled, 10000);
    }

    // A disconnection drops what the ended connection left in the queue, but
    // not what the next one brings before the link thread has handled the
    // disconnection (once lost so, a request sent on the new connection was
    // never answered).
    void queueDroppedOnDisconnection()
    {
        QVERIFY(connectClient());

        // Hold the link thread in a handler while two messages queue up
        // behind it, the connection drops and the transport brings a new one
        // with two messages more.
        QVERIFY(sim->send(gatedCode));
        QTRY_COMPARE_WITH_TIMEOUT(client->handled().size(), 1, 10000);
        const int before = client->transported();
        QVERIFY(sim->send(38));
        QVERIFY(sim->send(39));
        QTRY_COMPARE_WITH_TIMEOUT(client->transported(), before + 2, 10000);
        sim->drop();
        QVERIFY(sim->waitConnection(1, 10000));
        QVERIFY(sim->send(40));
        QVERIFY(sim->send(41));
        QTRY_COMPARE_WITH_TIMEOUT(client->transported(), before + 4, 10000);
        QCOMPARE(sim->pending(), 0); // the introduction waits for the link thread

        client->gate.release();
        QVERIFY(sim->waitFrame(10000));
        QCOMPARE(sim->takeFrame().code(), quint16(5));
        QVERIFY(sim->send(42));
        QTRY_COMPARE_WITH_TIMEOUT(codes(client->handled()), (QList<unsigned short>{gatedCode, 40, 41, 42}), 10000);
    }

    void sendRefusesCodeZero()
    {
        QVERIFY(connectClient());
        const int sends = client->sends();
        QLinxMsg empty(static_cast<unsigned short>(0));
        QVERIFY(!client->send(&empty));
        QCOMPARE(client->sends(), sends);
        QVERIFY(logcollector::contains(QStringLiteral("!send")));

        QLinxMsg six(6);
        QVERIFY(client->send(&six));
        QCOMPARE(client->sends(), sends + 1);
        QVERIFY(sim->waitFrame(10000));
        QCOMPARE(sim->takeFrame().toWire(), QByteArray::fromHex("060000000000"));
    }

    void blockedHandlerIsTerminated()
    {
        QVERIFY(connectClient());
        QVERIFY(sim->send(sleepingCode));
        QTRY_COMPARE_WITH_TIMEOUT(client->handled().size(), 1, 10000);
        client->setStopTimeout(300);
        QVERIFY(!logcollector::contains(QStringLiteral("stop (terminate)")));
        client.reset();
        QVERIFY(logcollector::contains(QStringLiteral("stop (terminate)")));
    }

    void fullQueueHoldsTheTransportBack_data()
    {
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("bodySize");
        QTest::addColumn<int>("taken"); // frames the transport hands over while the handler is held
        const int frameBytes = (1 << 20) + 6;
        const int byBytes = int((velmor::tvra::limits::maxQueuedBytes + frameBytes - 1) / frameBytes);
        QTest::newRow("many small frames") << velmor::tvra::limits::maxQueuedFrames + 5000 << 0
                                           << velmor::tvra::limits::maxQueuedFrames + 1;
        QTest::newRow("large frames") << byBytes + 30 << (1 << 20) << byBytes + 1;
    }

    // While the link thread is held, the queue takes frames up to its bound
    // and the transport waits with the next one (and so stops reading the
    // socket); once the thread goes on, every frame arrives in order.
    void fullQueueHoldsTheTransportBack()
    {
        QFETCH(int, frames);
        QFETCH(int, bodySize);
        QFETCH(int, taken);
        QVERIFY(connectClient());
        QVERIFY(sim->send(gatedCode));
        QTRY_COMPARE_WITH_TIMEOUT(client->handled().size(), 1, 10000);
        const int before = client->transported();
        const QByteArray body(bodySize, 'x');
        for (int i = 0; i < frames; ++i)
            QVERIFY(sim->send(quint16(1000 + i % 2), body));
        QTRY_COMPARE_WITH_TIMEOUT(client->transported(), before + taken, 20000 * slowdown);
        QTest::qWait(500);
        QCOMPARE(client->transported(), before + taken);

        client->gate.release();
        QTRY_COMPARE_WITH_TIMEOUT(client->handled().size(), frames + 1, 30000 * slowdown);
        QCOMPARE(client->handled().last().code, quint16(1000 + (frames - 1) % 2));
    }
};

QTEST_GUILESS_MAIN(TestQLinxClient)
#include "tst_qlinxclient.moc"
