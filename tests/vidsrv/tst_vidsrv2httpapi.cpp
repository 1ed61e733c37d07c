#include "vidsrv/vidsrv2httpapi.h"

#include "tests/kernel/logcollector.h"
#include "tests/kernel/residentmemory.h"
#include "tests/vidsrv/hostilehttp.h"
#include "tests/rawhostilehttp.h"
#include "tests/sim/vidsrv/vidsrvsim.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

#include <ctime>

using Reply = VidsrvSim::Reply;
Q_DECLARE_METATYPE(VidsrvSim::Reply)

namespace {

const QString account = QStringLiteral("oper");
const QString secret = QStringLiteral("p@ss:w/rd");

QDateTime moscow(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
}

int failLines()
{
    return logcollector::count([](const QString& line) { return line.contains(QLatin1String(" fail ")); });
}

// The one failure line logged, from "fail" on: the error's enumerator name
// and its text.
QString failLine()
{
    const QStringList lines = logcollector::logged().filter(QStringLiteral(" fail "));
    return lines.size() == 1 ? lines.first().mid(lines.first().indexOf(QLatin1String(" fail ")) + 1) : QString();
}

// The failure line of an enumerator name and a text.
QString failLine(const QString& name, const QString& text)
{
    return QStringLiteral("fail %1 \"%2\"").arg(name, text);
}

const QString timedOut = QStringLiteral("No whole answer in time");

} // namespace

// The video server's client: its RTSP addresses, and its requests against the
// video-server simulator under a fixed zone east of Greenwich.
class TestVidsrv2HttpApi : public QObject
{
    Q_OBJECT

private:
    VidsrvSim sim;

    std::unique_ptr<Vidsrv2HttpAPI> client(int port = -2)
    {
        return std::make_unique<Vidsrv2HttpAPI>(nullptr, QStringLiteral("127.0.0.1"), port == -2 ? sim.port() : port,
                                                account, secret);
    }

    struct Outcome
    {
        bool answered = false;
        QList<VidsrvV2ArchiveRange> ranges;
        bool watchdog = false; // the call outlived three deadlines and was ended from outside
        qint64 took = 0;       // ms, the client's destruction included
    };

    // One archive call with the deadline given, its client destroyed right
    // after. A call still waiting after three deadlines is ended by
    // finalize() and marked: a deadline restarted by each byte of a dripping
    // server would never end it.
    Outcome boundedCall(int port, int deadline)
    {
        const int saved = Vidsrv2HttpAPI::transferTimeout();
        Vidsrv2HttpAPI::setTransferTimeout(deadline);
        auto api = client(port);
        Vidsrv2HttpAPI::setTransferTimeout(saved);
        Outcome outcome;
        QElapsedTimer clock;
        clock.start();
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, api.get(), [&] {
            outcome.watchdog = true;
            emit api->finalize();
        });
        watchdog.start(3 * deadline);
        outcome.answered = api->getArchiveRanges(1, outcome.ranges, QDateTime());
        watchdog.stop();
        api.reset();
        outcome.took = clock.elapsed();
        return outcome;
    }

    // A call that fails ends within about twice its deadline; one that ends
    // by its deadline, no sooner.
    static bool timely(const Outcome& outcome, int deadline, bool byDeadline)
    {
        const bool timely = outcome.took < 2 * deadline && (!byDeadline || outcome.took >= deadline);
        if (!timely)
            qWarning("the call took %lld ms against a deadline of %d ms", outcome.took, deadline);
        return timely;
    }

private slots:
    void initTestCase()
    {
        qputenv("TZ", "Europe/Moscow");
        tzset();
        logcollector::install();
        sim.setAccount(account, secret);
        QVERIFY(sim.start());
    }

    void cleanupTestCase()
    {
        // No line of the whole run shows the account's password, in clear or
        // encoded.
        for (const QString& line : logcollector::logged()) {
            QVERIFY2(!line.contains(secret), qPrintable(line));
            QVERIFY2(!line.contains(QString::fromLatin1(QUrl::toPercentEncoding(secret))), qPrintable(line));
        }
        sim.stop();
    }

    void init() { logcollector::clear(); }

    void urls_data()
    {
        QTest::addColumn<QDateTime>("from"); // invalid: the live address
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<int>("camera");
        QTest::addColumn<int>("stream");
        QTest::addColumn<unsigned>("scale");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("expected");
        QTest::newRow("live") << QDateTime() << QDateTime() << 7 << 1 << 1u << "admin" << "123"
                              << "rtsp://admin:123@10.1.2.3:554/camera=7&stream=1";
        QTest::newRow("archive") << moscow(2024, 1, 15, 10, 30) << moscow(2024, 1, 15, 11, 0, 5) << 7 << 1 << 1u
                                 << "admin" << "123"
                                 << "rtsp://admin:123@10.1.2.3:554/camera=7&stream=2"
                                    "&range=20240115T073000Z-20240115T080005Z&scale=1";
        QTest::newRow("archive open end") << moscow(2024, 1, 15, 10, 30) << QDateTime() << 3 << 0 << 1u << "a" << "b"
                                          << "rtsp://a:b@10.1.2.3:554/camera=3&stream=2&range=20240115T073000Z-&scale=1";
        QTest::newRow("after local midnight")
            << moscow(2024, 1, 15, 1, 0) << moscow(2024, 1, 15, 2, 0) << 3 << 0 << 4u << "a" << "b"
            << "rtsp://a:b@10.1.2.3:554/camera=3&stream=2&range=20240114T220000Z-20240114T230000Z&scale=4";
        QTest::newRow("password encoded") << QDateTime() << QDateTime() << 1 << 0 << 1u << "op er" << secret
                                          << "rtsp://op%20er:p%40ss%3Aw%2Frd@10.1.2.3:554/camera=1&stream=0";
    }

    void urls()
    {
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(int, camera);
        QFETCH(int, stream);
        QFETCH(unsigned, scale);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, expected);
        const QString host = QStringLiteral("10.1.2.3");
        const QString url =
            from.isValid()
                ? Vidsrv2HttpAPI::getArchiveRTSP(camera, from, to, scale, host, 554, user, password)
                : Vidsrv2HttpAPI::getCommonRTSP(camera, Vidsrv2HttpAPI::StreamNo(stream), host, 554, user, password);
        QCOMPARE(url, expected);
        const QUrl parsed(url);
        QCOMPARE(parsed.host(), host);
        QCOMPARE(parsed.password(), password);
        // The log shows the address without its password.
        QCOMPARE(logcollector::count([&](const QString& line) {
                     return line.contains(maskedRtspUrl(url)) && line.contains(QLatin1String(":***@"));
                 }),
                 1);
    }

    // The query of each request, and where a request goes without a port.
    void requestQuery_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("day");
        QTest::newRow("no date") << QDateTime() << QStringList{"cameraid"} << "";
        QTest::newRow("daytime") << moscow(2024, 1, 15, 10, 30) << QStringList{"cameraid", "date"} << "20240115";
        QTest::newRow("after local midnight")
            << moscow(2024, 1, 15, 1, 30) << QStringList{"cameraid", "date"} << "20240114";
    }

    void requestQuery()
    {
        QFETCH(QDateTime, date);
        QFETCH(QStringList, keys);
        QFETCH(QString, day);
        const int before = sim.requests("/getarchiveranges").size();
        QList<VidsrvV2ArchiveRange> ranges;
        QVERIFY(client()->getArchiveRanges(12, ranges, date));
        const auto seen = sim.requests("/getarchiveranges").mid(before);
        // The challenge first, then the same request with the account.
        QCOMPARE(seen.size(), 2);
        QVERIFY(!seen.first().authorized);
        QVERIFY(seen.last().authorized);
        QCOMPARE(seen.last().queryKeys(), keys);
        QCOMPARE(seen.last().queryValue("cameraid"), QStringLiteral("12"));
        QCOMPARE(seen.last().queryValue("date"), day);
    }

    void noPort_data()
    {
        QTest::addColumn<int>("port");
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -1;
    }

    void noPort()
    {
        QFETCH(int, port);
        QList<VidsrvV2PtzPreset> presets;
        client(port)->getPtzPresets(5, presets);
        QCOMPARE(logcollector::count([](const QString& line) {
                     return line.contains(QLatin1String("send QUrl(\"http://127.0.0.1/getpresetnames?cameraid=5\")"));
                 }),
                 1);
    }

    void presets_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("read"); // "id:name" joined by "|"
        QTest::newRow("two") << Reply{200, R"({"presets":[{"id":3,"name":"Вход"},{"id":9,"name":"Двор"}]})"} << true
                             << "3:Вход|9:Двор";
        QTest::newRow("missing fields, odd elements")
            << Reply{200, R"({"presets":[{"name":"a"},{"id":2},7,"x",{"id":2.5,"name":"b"}]})"} << true
            << "0:a|2:|0:b";
        QTest::newRow("array") << Reply{200, "[1,2]"} << true << "";
        QTest::newRow("not json") << Reply{200, "<html>busy</html>"} << true << "";
        QTest::newRow("no presets") << Reply{200, R"({"ranges":[]})"} << true << "";
        QTest::newRow("empty body") << Reply{200, ""} << false << "";
        QTest::newRow("status 500") << Reply{500, R"({"presets":[{"id":1,"name":"a"}]})"} << false << "";
        QTest::newRow("closed socket") << Reply{200, "", true} << false << "";
    }

    void presets()
    {
        QFETCH(Reply, reply);
        QFETCH(bool, result);
        QFETCH(QString, read);
        sim.queueReply("/getpresetnames", reply);
        QList<VidsrvV2PtzPreset> presets{{42, "kept"}};
        QCOMPARE(client()->getPtzPresets(1, presets), result);
        QStringList got;
        for (const auto& preset : presets.mid(1))
            got << QStringLiteral("%1:%2").arg(preset.id).arg(preset.name);
        QCOMPARE(got.join('|'), read);
        QCOMPARE(presets.first().name, QStringLiteral("kept"));
        const bool failed = reply.status != 200 || reply.closeSocket;
        QCOMPARE(failLines(), failed ? 1 : 0);
    }

    void ranges_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("read"); // "from-to" in seconds, "open" for no end
        QTest::addColumn<QString>("error"); // the failure line's error; empty: none logged
        QTest::newRow("closed and open")
            << Reply{200, R"({"ranges":[{"from":1705300000,"to":1705303600},{"from":1705310000}]})"} << true
            << "1705300000-1705303600|1705310000-open" << "";
        QTest::newRow("null end") << Reply{200, R"({"ranges":[{"from":100,"to":null}]})"} << true << "100-open"
                                  << "";
        QTest::newRow("odd elements") << Reply{200, R"({"ranges":[5,{"from":"x","to":7}]})"} << true << "0-7" << "";
        QTest::newRow("array") << Reply{200, "[]"} << true << "" << "";
        QTest::newRow("not json") << Reply{200, "oops"} << true << "" << "";
        QTest::newRow("empty body") << Reply{200, ""} << false << "" << "";
        QTest::newRow("status 500") << Reply{500, "{}"} << false << "" << "InternalServerError";
        QTest::newRow("status 404") << Reply{404, "{}"} << false << "" << "ContentNotFoundError";
        QTest::newRow("closed socket") << Reply{200, "", true} << false << "" << "RemoteHostClosedError";
    }

    void ranges()
    {
        QFETCH(Reply, reply);
        QFETCH(bool, result);
        QFETCH(QString, read);
        QFETCH(QString, error);
        sim.queueReply("/getarchiveranges", reply);
        QList<VidsrvV2ArchiveRange> ranges;
        QCOMPARE(client()->getArchiveRanges(1, ranges, moscow(2024, 1, 15, 10, 0)), result);
        QStringList got;
        for (const auto& range : ranges) {
            QCOMPARE(range.from.timeSpec(), Qt::LocalTime);
            got << QStringLiteral("%1-%2").arg(range.from.toSecsSinceEpoch()).arg(
                range.to.isValid() ? QString::number(range.to.toSecsSinceEpoch()) : QStringLiteral("open"));
        }
        QCOMPARE(got.join('|'), read);
        QCOMPARE(failLine().section(QLatin1Char(' '), 1, 1), error);
    }

    void gotoPreset_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("result");
        QTest::newRow("exact") << QByteArray("<html>OK.</html>") << true;
        QTest::newRow("lower case") << QByteArray("<html>ok.</html>") << false;
        QTest::newRow("line break after") << QByteArray("<html>OK.</html>\n") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }

    void gotoPreset()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, result);
        sim.queueReply("/gotopreset", Reply{200, body});
        QCOMPARE(client()->setPtzPreset(4, 11), result);
        const auto last = sim.requests("/gotopreset").last();
        QCOMPARE(last.queryKeys(), (QStringList{"cameraid", "presetid"}));
        QCOMPARE(last.queryValue("presetid"), QStringLiteral("11"));
    }

    // By name: the first preset of the name in the server's order; a name the
    // server does not list sends no move.
    void presetByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("movedTo"); // empty: no move sent
        QTest::newRow("first of two") << "Вход" << true << "5";
        QTest::newRow("unique") << "Двор" << true << "6";
        QTest::newRow("case differs") << "вход" << false << "";
        QTest::newRow("unknown") << "Крыша" << false << "";
    }

    void presetByName()
    {
        QFETCH(QString, name);
        QFETCH(bool, result);
        QFETCH(QString, movedTo);
        sim.setPresets(8, {{5, "Вход"}, {6, "Двор"}, {7, "Вход"}});
        const int before = sim.requests("/gotopreset").size();
        QCOMPARE(client()->setPtzPreset(8, name), result);
        const auto moves = sim.requests("/gotopreset").mid(before);
        QCOMPARE(moves.isEmpty(), movedTo.isEmpty());
        for (const auto& move : moves)
            QCOMPARE(move.queryValue("presetid"), movedTo);
    }

    // A wrong account gets no answer but the challenge.
    void wrongAccount()
    {
        Vidsrv2HttpAPI other(nullptr, QStringLiteral("127.0.0.1"), sim.port(), account, QStringLiteral("wrong"));
        QList<VidsrvV2PtzPreset> presets;
        QVERIFY(!other.getPtzPresets(1, presets));
        QVERIFY2(failLine().startsWith(QLatin1String("fail AuthenticationRequiredError ")), qPrintable(failLine()));
    }

    // Once a call of a client was answered, its later calls send the account
    // at once; a call made from an event handled during another's wait runs
    // on its own and both are answered.
    void laterAndNestedCalls()
    {
        auto api = client();
        const int before = sim.requests().size();
        QList<VidsrvV2PtzPreset> presets;
        QVERIFY(api->getPtzPresets(1, presets));
        QVERIFY(api->getPtzPresets(1, presets));
        const auto seen = sim.requests().mid(before);
        QCOMPARE(seen.size(), 3);
        QVERIFY(!seen.at(0).authorized);
        QVERIFY(seen.at(1).authorized);
        QVERIFY(seen.at(2).authorized);

        sim.queueReply("/getarchiveranges", Reply{200, R"({"ranges":[{"from":100}]})", false, 600000});
        bool nested = false;
        QTimer poll;
        const int held = sim.requests("/getarchiveranges").size();
        connect(&poll, &QTimer::timeout, api.get(), [&, held] {
            // The held call's account has reached the server (it is sent at
            // once now): ask again from inside its wait, then let it go.
            if (sim.requests("/getarchiveranges").size() > held && !nested) {
                QList<VidsrvV2PtzPreset> inner;
                nested = api->getPtzPresets(1, inner);
                sim.release();
            }
        });
        poll.start(10);
        QList<VidsrvV2ArchiveRange> ranges;
        QVERIFY(api->getArchiveRanges(1, ranges, QDateTime()));
        QVERIFY(nested);
        QCOMPARE(ranges.size(), 1);
    }

    // A held-back answer, and finalize(), end the waiting call as failed.
    void noAnswer_data()
    {
        QTest::addColumn<bool>("finalize");
        QTest::newRow("timeout") << false;
        QTest::newRow("finalize") << true;
    }

    void noAnswer()
    {
        QFETCH(bool, finalize);
        const int saved = Vidsrv2HttpAPI::transferTimeout();
        Vidsrv2HttpAPI::setTransferTimeout(finalize ? saved : 200);
        auto api = client();
        Vidsrv2HttpAPI::setTransferTimeout(saved);
        sim.queueReply("/getarchiveranges", Reply{200, R"({"ranges":[]})", false, 600000});
        if (finalize) {
            // Emitted once the request is out, from the caller's own loop.
            const int before = sim.requests().size();
            auto* poll = new QTimer(api.get());
            connect(poll, &QTimer::timeout, api.get(), [&, before] {
                if (sim.requests().size() >= before + 2)
                    emit api->finalize();
            });
            poll->start(10);
        }
        QList<VidsrvV2ArchiveRange> ranges;
        QVERIFY(!api->getArchiveRanges(1, ranges, QDateTime()));
        QVERIFY(ranges.isEmpty());
        QCOMPARE(failLine(), finalize ? failLine("OperationCanceledError", "Operation canceled")
                                      : failLine("TimeoutError", timedOut));
        sim.release();
    }

    // A hostile server: an endless answer, one announcing 512 MiB, a gzip
    // body that would inflate to a GiB, one dripping a byte at a time. Each
    // call ends by its deadline, counted once from its start; the endless
    // answers are cut off near their limit, the bomb at its inflated limit,
    // and resident memory holds no answer's worth. The failure line names
    // the error and says why.
    void hostileServer_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("reason");
        const QString overLimit = QStringLiteral("Answer over its limit");
        QTest::newRow("huge") << int(HostileHttp::Huge) << "ProtocolFailure" << overLimit;
        QTest::newRow("huge, announced") << int(HostileHttp::HugeAnnounced) << "ProtocolFailure" << overLimit;
        QTest::newRow("gzip bomb") << int(HostileHttp::GzipBomb) << "ProtocolFailure" << overLimit;
        QTest::newRow("dripping") << int(HostileHttp::Dripping) << "TimeoutError" << timedOut;
    }

    void hostileServer()
    {
        QFETCH(int, mode);
        QFETCH(QString, error);
        QFETCH(QString, reason);
        static HostileHttp server;
        server.mode = HostileHttp::Mode(mode);
        resetPeakResident();
        const qint64 before = peakResident();
        const int deadline = 1000;
        const Outcome outcome = boundedCall(server.port, deadline);
        QVERIFY(timely(outcome, deadline, reason == timedOut));
        QVERIFY(!outcome.watchdog);
        QVERIFY(!outcome.answered);
        QVERIFY(outcome.ranges.isEmpty());
        QCOMPARE(failLine(), failLine(error, reason));
        QVERIFY2(peakResident() - before < (qint64(100) << 20),
                 qPrintable(QStringLiteral("resident peak grew by %1 MiB").arg((peakResident() - before) >> 20)));
        if (mode == HostileHttp::Huge)
            QVERIFY2(server.sent < (qint64(64) << 20), qPrintable(QString::number(server.sent)));
    }

    // A compressed answer is inflated as it arrives and read as any other.
    void compressedAnswer_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("gzip") << int(HostileHttp::GzipGood);
        QTest::newRow("deflate") << int(HostileHttp::DeflateGood);
    }

    void compressedAnswer()
    {
        QFETCH(int, mode);
        static HostileHttp server;
        server.mode = HostileHttp::Mode(mode);
        const Outcome outcome = boundedCall(server.port, Vidsrv2HttpAPI::transferTimeout());
        QVERIFY(outcome.answered);
        QCOMPARE(outcome.ranges.size(), 1);
        QCOMPARE(outcome.ranges.first().from.toSecsSinceEpoch(), 1705300000);
        QCOMPARE(outcome.ranges.first().to.toSecsSinceEpoch(), 1705303600);
    }

    // A head, or a chunk line, that never ends, sent at full speed; a header
    // line one byte over its 8 KiB, in an answer otherwise whole; a challenge
    // with a new realm on every answer; a body dripping a byte every 50 ms,
    // which a deadline restarted by each read would never end. The call
    // fails by the limit it broke, or by its deadline, the client's
    // destruction included, and its failure line names the error and says
    // why; afterwards the server sees its connection closed, no thread of the
    // call is left and resident memory is where it was.
    void endlessServer_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("reason");
        const QString lineOver = QStringLiteral("Header line over its limit");
        QTest::newRow("status line") << int(RawHostileHttp::EndlessStatusLine) << "ProtocolFailure" << lineOver;
        QTest::newRow("header") << int(RawHostileHttp::EndlessHeader) << "ProtocolFailure" << lineOver;
        QTest::newRow("header lines") << int(RawHostileHttp::EndlessHeaderLines) << "ProtocolFailure"
                                      << "Headers over their limit";
        QTest::newRow("long header line") << int(RawHostileHttp::LongHeaderLine) << "ProtocolFailure" << lineOver;
        QTest::newRow("chunk size") << int(RawHostileHttp::EndlessChunkSize) << "RemoteHostClosedError"
                                    << "Failure when receiving data from the peer";
        QTest::newRow("chunk extension") << int(RawHostileHttp::EndlessChunkExtension) << "ProtocolFailure"
                                         << "Answer over its limit on the wire";
        QTest::newRow("changing realm") << int(RawHostileHttp::ChangingRealm) << "AuthenticationRequiredError"
                                        << "Challenged again after 3 answers";
        QTest::newRow("dripping") << int(RawHostileHttp::Dripping) << "TimeoutError" << timedOut;
    }

    void endlessServer()
    {
        QFETCH(int, mode);
        QFETCH(QString, error);
        QFETCH(QString, reason);
        static RawHostileHttp server;
        server.mode = RawHostileHttp::Mode(mode);
        server.lineBytes = 8 * 1024 + 1;
        const int deadline = 1000;
        // A row that failed may have left its connection to end.
        QTRY_COMPARE(server.open.load(), 0);
        const int threads = processThreads().size();
        const qint64 resident = currentResident();
        const int requests = server.requests;
        const Outcome outcome = boundedCall(server.port, deadline);
        QVERIFY(timely(outcome, deadline, reason == timedOut));
        QVERIFY(!outcome.watchdog);
        QVERIFY(!outcome.answered);
        QCOMPARE(failLine(), failLine(error, reason));
        QTRY_COMPARE(server.open.load(), 0);
        QTRY_COMPARE(processThreads().size(), threads);
        QVERIFY2(currentResident() - resident < (qint64(16) << 20),
                 qPrintable(QStringLiteral("resident grew by %1 MiB").arg((currentResident() - resident) >> 20)));
        // The first request and at most three answered challenges.
        QVERIFY2(server.requests - requests <= 4, qPrintable(QString::number(server.requests - requests)));
    }

    // A header line of 8 KiB with its line end is taken; one a byte longer
    // fails the call (above).
    void headerLineAtItsLimit()
    {
        RawHostileHttp server;
        server.mode = RawHostileHttp::LongHeaderLine;
        server.lineBytes = 8 * 1024;
        const Outcome outcome = boundedCall(server.port, Vidsrv2HttpAPI::transferTimeout());
        QVERIFY(outcome.answered);
        QCOMPARE(failLines(), 0);
    }
};

QTEST_GUILESS_MAIN(TestVidsrv2HttpApi)
#include "tst_vidsrv2httpapi.moc"
