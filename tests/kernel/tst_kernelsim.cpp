// Smoke test of the Kernel simulator over a plain socket: frames both ways,
// a dropped and renewed connection, and a scenario played to its end.

#include "logcollector.h"
#include "tests/sim/kernel/kernelalarms.h"
#include "tests/sim/kernel/kernelscript.h"
#include "tests/sim/kernel/kernelsim.h"
#include "tests/testpaths.h"

#include <QFile>
#include <QTcpSocket>
#include <QtEndian>
#include <QtTest>

class TestKernelSim : public QObject
{
    Q_OBJECT

private:
    // Returns the whole wire frame, header included, or an empty array when no whole frame has
    // come within 5 seconds; bytes of a next frame stay in inbox.
    static QByteArray readFrame(QTcpSocket& socket, QByteArray& inbox)
    {
        // -1 until a whole header has arrived; a length field of 7 gives headerSize plus 7.
        auto frameSize = [&inbox] {
            return inbox.size() < KernelFrame::headerSize
                ? -1
                : KernelFrame::headerSize + int(qFromLittleEndian<quint32>(inbox.constData() + 2));
        };
        // The simulator shares this thread: wait with the event loop running.
        const bool complete = QTest::qWaitFor([&] {
            inbox.append(socket.readAll());
            // Recomputed on every poll, because inbox grows between polls.
            return frameSize() >= 0 && inbox.size() >= frameSize();
        }, 5000);
        if (!complete)
            return QByteArray();
        const QByteArray frame = inbox.left(frameSize());
        inbox.remove(0, frame.size());
        return frame;
    }

    // The process's highest virtual size so far: an allocation shows in it even
    // when none of its pages are ever touched.
    static qint64 peakVirtualBytes()
    {
        // Read from the Linux /proc file system; where the file cannot be opened, -1 comes back
        // and compressedBlockSizes fails its first check.
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmPeak:"))
                return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
        }
        return -1;
    }

private slots:
    void initTestCase() { logcollector::install(); }

    // Code 385 goes both ways: the workstation's plain request and the
    // Kernel's compressed page. The log shows each by its own fields, and
    // telling them apart puts no inflation failure of the request in the log.
    void historyFramesDescribed_data()
    {
        KernelAlarms::Event event;
        event.idevent = 1123;
        event.idcust = 21;
        event.code = 7;
        QTest::addColumn<KernelFrame>("frame");
        QTest::addColumn<QString>("description");
        QTest::newRow("request") << KernelFrame(385).putInt(50).putInt(21).putInt(1).putInt(1).putInt(0).putInt(0)
                                        .putInt(0).putInt(0).putInt(0)
                                 << QStringLiteral("0x0181/42\tmaxlines=50; idcust=21; !strict=1; idobj=1; filter=0; "
                                                   "uid=0; !full=0; idEvStart=0; errlines=0;");
        // Two copies of the same event, so the description names event#1123 twice and a count of
        // 2.
        const KernelFrame page = KernelAlarms::historyPageFrame({event, event});
        QTest::newRow("page") << page
                              << QStringLiteral("0x%1/%2\tnopars=0; count=2; event#1123 event#1123")
                                     .arg(385, 4, 16, QLatin1Char('0'))
                                     .arg(KernelFrame::headerSize + page.body().size());
    }

    void historyFramesDescribed()
    {
        QFETCH(KernelFrame, frame);
        QFETCH(QString, description);
        // Cleared first, so only what describe itself logs is compared with the empty list.
        logcollector::clear();
        QCOMPARE(frame.describe(), description);
        QCOMPARE(logcollector::logged(), QStringList());
    }

    // A compressed block read by the simulator: a plain size larger than the
    // stream could inflate to is refused before anything is allocated for it.
    void compressedBlockSizes_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<qint32>("claimed");
        QTest::addColumn<bool>("read");
        QTest::newRow("as claimed") << QByteArray("abc") << 3 << true;
        QTest::newRow("highly compressible") << QByteArray(1 << 20, '\0') << (1 << 20) << true;
        QTest::newRow("1 GiB claimed over a tiny stream") << QByteArray("abc") << (1 << 30) << false;
        QTest::newRow("claim beyond the stream's reach") << QByteArray(1 << 20, '\0') << (1 << 28) << false;
    }

    void compressedBlockSizes()
    {
        QFETCH(QByteArray, plain);
        QFETCH(qint32, claimed);
        QFETCH(bool, read);
        QByteArray body(4, '\0');
        // The claimed plain size is written little-endian into the first 4 bytes.
        qToLittleEndian<qint32>(claimed, body.data());
        // qCompress puts its own 4-byte big-endian size in front of the stream; that prefix is
        // cut, so the claimed size stands in its place.
        body.append(qCompress(plain).mid(4));
        // VmPeak is a high-water mark, so any allocation made for a claimed size shows in it after
        // the read, even one never touched.
        const qint64 peakBefore = peakVirtualBytes();
        QVERIFY(peakBefore > 0);
        QByteArray inflated;
        KernelBodyReader reader(body);
        QCOMPARE(reader.readCompressed(inflated), read);
        if (read)
            QCOMPARE(inflated, plain);
        else
            QCOMPARE(reader.position(), 0);
        // Growth is bounded at 64 MiB, far under the 1 GiB and 256 MiB claims of the refused rows.
        QVERIFY2(peakVirtualBytes() - peakBefore < (qint64(64) << 20),
                 qPrintable(QStringLiteral("the peak grew by %1 MiB").arg((peakVirtualBytes() - peakBefore) >> 20)));
    }

    void framesBothWaysAndReconnect()
    {
        KernelSim sim;
        QVERIFY(sim.listen());
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, sim.port());
        QVERIFY(client.waitForConnected(5000));
        QVERIFY(sim.waitConnection(0, 5000));

        // A frame split across two writes is reassembled.
        const QByteArray wire = KernelFrame(5).putShort(24).putRaw(QStringLiteral("3.8.3.12")).toWire();
        // The first write holds only part of the header; the 20 ms wait lets the simulator see
        // that part before the rest comes.
        client.write(wire.left(3));
        client.flush();
        QTest::qWait(20);
        // The rest of the first frame and a whole second frame arrive in one write, so the
        // simulator has to split them; it then holds 2 pending frames.
        client.write(wire.mid(3) + KernelFrame(2).toWire());
        QTRY_COMPARE_WITH_TIMEOUT(sim.pending(), 2, 5000);
        const KernelFrame first = sim.takeFrame();
        QCOMPARE(first.code(), quint16(5));
        QCOMPARE(first.describe(), QStringLiteral("0x0005/16\tappid=24; appinfo='3.8.3.12'"));
        QCOMPARE(sim.takeFrame().code(), quint16(2));

        QVERIFY(sim.send(KernelFrame(6).putShort(7).putFixedText(QStringLiteral("ab"), 4)));
        QByteArray inbox;
        // The whole wire frame the simulator sends is compared byte for byte with a fixed literal.
        QCOMPARE(readFrame(client, inbox), QByteArray::fromHex("0600" "07000000" "0700" "0261620000"));

        // The simulator closes its side; the client must then see the socket unconnected.
        sim.drop();
        QVERIFY(!sim.isConnected());
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), QAbstractSocket::UnconnectedState, 5000);
        QTcpSocket again;
        again.connectToHost(QHostAddress::LocalHost, sim.port());
        // The renewed client is connection index 1, and the count covers both connections.
        QVERIFY(sim.waitConnection(1, 5000));
        QCOMPARE(sim.connectionCount(), 2);
    }

    void scenario()
    {
        KernelSim sim;
        QVERIFY(sim.listen());
        KernelScript script(&sim);
        // On a parse failure, the script's error is printed.
        QVERIFY2(script.parse(QStringLiteral("# greeting\n"
                                             "accept 5000\n"
                                             "expect 5 short:24 raw:\"3.8 x\"\n"
                                             "send 10\n"
                                             "expect 11\n"
                                             "send 6 short:7 text:\"Ядро\" stext:ab byte:0x10 hex:ff00\n"
                                             "drop\n"
                                             "accept 5000\n"
                                             "expect 5\n")),
                 qPrintable(script.error()));
        // The spy is made before start, so a finished signal sent early is not missed.
        QSignalSpy finished(&script, &KernelScript::finished);
        script.start();

        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, sim.port());
        QVERIFY(client.waitForConnected(5000));
        // The client plays its side in the script's order: it sends the expected frame and then
        // reads what the script sends back.
        client.write(KernelFrame(5).putShort(24).putRaw(QStringLiteral("3.8 x")).toWire());
        QByteArray inbox;
        QCOMPARE(readFrame(client, inbox), KernelFrame(10).toWire());
        client.write(KernelFrame(11).toWire());
        QCOMPARE(readFrame(client, inbox),
                 QByteArray::fromHex("0600" "10000000" "0700" "04000000" "dfe4f0ee" "026162" "10" "ff00"));
        // The script's drop step closes the client's connection.
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), QAbstractSocket::UnconnectedState, 5000);

        QTcpSocket again;
        again.connectToHost(QHostAddress::LocalHost, sim.port());
        QVERIFY(again.waitForConnected(5000));
        again.write(KernelFrame(5).toWire());
        // The last expect completes the script, and finished comes once, with true as its first
        // argument.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 5000);
        QCOMPARE(finished.at(0).at(0).toBool(), true);
    }

    void scenarioErrors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        // Errors name the 1-based line on which parsing stopped.
        QTest::newRow("unknown step") << "accept\nbounce" << "line 2: unknown step: bounce";
        QTest::newRow("bad field type") << "send 5 word:1" << "line 1: unknown field type: word";
        QTest::newRow("byte too large") << "send 5 byte:300" << "line 1: bad value: byte:300";
        QTest::newRow("unclosed quote") << "send 5 raw:\"abc" << "line 1: unclosed quote";
        QTest::newRow("code missing") << "expect" << "line 1: expect needs a message code";
    }

    void scenarioErrors()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        KernelSim sim;
        // Parsing needs no listening simulator.
        KernelScript script(&sim);
        QVERIFY(!script.parse(text));
        QCOMPARE(script.error(), error);
    }

    void bundledScenariosParse()
    {
        // The scenario folder is resolved against the source tree; an empty folder fails the test.
        const QDir folder(testpaths::source(QStringLiteral(KERNELSIM_SCENARIOS)));
        const QStringList files = folder.entryList({QStringLiteral("*.txt")}, QDir::Files);
        QVERIFY(!files.isEmpty());
        for (const QString& name : files) {
            // Each file gets a new simulator and script, so one file's error does not carry into
            // the next.
            KernelSim sim;
            KernelScript script(&sim);
            QVERIFY2(script.load(folder.filePath(name)), qPrintable(name + QLatin1Char(' ') + script.error()));
        }
    }

    void wrongFrameFailsTheScenario()
    {
        KernelSim sim;
        QVERIFY(sim.listen());
        KernelScript script(&sim);
        QVERIFY(script.parse(QStringLiteral("accept\nexpect 5 short:24")));
        QSignalSpy finished(&script, &KernelScript::finished);
        script.start();
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, sim.port());
        QVERIFY(client.waitForConnected(5000));
        // The body differs from the script's expected short, so finished comes with false, and its
        // second argument names the line and both bodies.
        client.write(KernelFrame(5).putShort(25).toWire());
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 5000);
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        QCOMPARE(finished.at(0).at(1).toString(), QStringLiteral("line 2: body differs: expected 18 00, received 19 00"));
    }
};

QTEST_GUILESS_MAIN(TestKernelSim)
#include "tst_kernelsim.moc"
