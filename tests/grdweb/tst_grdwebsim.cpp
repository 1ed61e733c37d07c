#include "tests/sim/grdweb/grdwebsim.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QtTest>

#include <atomic>
#include <thread>

// The simulator's own behaviour, which the connection tests rely on.
class TestGrdwebSim : public QObject
{
    Q_OBJECT

private:
    GrdwebSim sim;
    QNetworkAccessManager nam;

    QNetworkReply* post(const QString& pathAndQuery, const QByteArray& viewid = QByteArray())
    {
        QNetworkRequest request(QUrl(sim.baseUrl() + pathAndQuery));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        if (!viewid.isEmpty())
            request.setRawHeader("viewid", viewid);
        return nam.post(request, QByteArray());
    }

    static QJsonObject waitJson(QNetworkReply* reply, int ms = 5000)
    {
        if (!reply->isFinished()) {
            QSignalSpy finished(reply, &QNetworkReply::finished);
            finished.wait(ms);
        }
        return QJsonDocument::fromJson(reply->readAll()).object();
    }

    QByteArray login()
    {
        QNetworkReply* reply = post("/auth?login=operator&password=secret&view=reactarm");
        const QJsonObject answer = waitJson(reply);
        delete reply;
        return answer.value("viewid").toString().toLatin1();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(sim.start());
    }

    void init()
    {
        sim.setAuthAccepted(true);
        sim.setAccount("operator", "secret");
    }

    void logins_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("code");
        QTest::newRow("granted") << "login=operator&password=secret" << true << 1;
        QTest::newRow("wrong password") << "login=operator&password=nope" << true << 0;
        QTest::newRow("no password") << "login=operator" << true << 0;
        QTest::newRow("all refused") << "login=operator&password=secret" << false << 0;
    }
    void logins()
    {
        QFETCH(QString, query);
        QFETCH(bool, accepted);
        QFETCH(int, code);
        sim.setAuthAccepted(accepted);
        QNetworkReply* reply = post("/auth?" + query);
        const QJsonObject answer = waitJson(reply);
        QVERIFY(reply->header(QNetworkRequest::ContentTypeHeader).toString().contains("application/json"));
        delete reply;
        QCOMPARE(answer.value("code").toInt(-1), code);
        QCOMPARE(answer.value("viewid").toString().isEmpty(), code != 1);
        QCOMPARE(sim.viewid(), answer.value("viewid").toString());
    }

    // A poll is held until a batch is queued, which then answers it at once.
    void longPoll()
    {
        const QByteArray viewid = login();
        QVERIFY(!viewid.isEmpty());
        QNetworkReply* reply = post("/client/evt?timeout=10000", viewid);
        QTRY_COMPARE_WITH_TIMEOUT(sim.heldPolls(), 1, 5000);
        QElapsedTimer clock;
        clock.start();
        sim.queueEvents({{"addKernel", QJsonObject{{"1", QJsonObject{{"name", "K"}}}}}});
        const QJsonObject batch = waitJson(reply);
        // Answered by the batch, before the poll's own 10 s: a poll that ran
        // out would come back empty (checked below).
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(batch.value("addKernel").toObject().value("1").toObject().value("name").toString(), QStringLiteral("K"));
        QCOMPARE(sim.heldPolls(), 0);
        delete reply;
    }

    void emptyPollAfterTimeout()
    {
        const QByteArray viewid = login();
        QElapsedTimer clock;
        clock.start();
        QNetworkReply* reply = post("/client/evt?timeout=300", viewid);
        QCOMPARE(waitJson(reply), QJsonObject());
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QVERIFY(clock.elapsed() >= 250);
        delete reply;
    }

    void pollWithoutViewidRefused()
    {
        login();
        QNetworkReply* reply = post("/client/evt?timeout=100", "other");
        waitJson(reply);
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 403);
        delete reply;
    }

    void scriptedPollFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("closeSocket");
        QTest::newRow("500") << 500 << false;
        QTest::newRow("closed socket") << 200 << true;
    }
    void scriptedPollFailures()
    {
        QFETCH(int, status);
        QFETCH(bool, closeSocket);
        const QByteArray viewid = login();
        GrdwebSim::Reply failure;
        failure.status = status;
        failure.closeSocket = closeSocket;
        sim.queueEvtReply(failure);
        QNetworkReply* reply = post("/client/evt?timeout=5000", viewid);
        waitJson(reply);
        QVERIFY(reply->isFinished());
        QVERIFY(reply->error() != QNetworkReply::NoError);
        delete reply;
    }

    // Queued cookies go with the next answer of their path only.
    void cookies()
    {
        sim.queueCookies("/auth", {"sid=abc; Path=/", "node=7"});
        QNetworkReply* reply = post("/auth?login=operator&password=secret");
        waitJson(reply);
        const auto cookies = reply->header(QNetworkRequest::SetCookieHeader).value<QList<QNetworkCookie>>();
        QCOMPARE(cookies.size(), 2);
        QCOMPARE(cookies.at(0).name(), QByteArray("sid"));
        QCOMPARE(cookies.at(1).value(), QByteArray("7"));
        delete reply;
        reply = post("/auth?login=operator&password=secret");
        waitJson(reply);
        QVERIFY(!reply->hasRawHeader("Set-Cookie"));
        delete reply;
    }

    void commandFixtures()
    {
        GrdwebSim::Reply fixture;
        fixture.body = R"({"err":"denied","err_content":"no right"})";
        sim.setCommandReply("setAlarmreact", fixture);
        QNetworkReply* reply = post("/client/cmd?cmd=setAlarmreact&idKernel=1");
        QCOMPARE(waitJson(reply).value("err").toString(), QStringLiteral("denied"));
        delete reply;
        reply = post("/client/cmd?cmd=getCustInfo");
        QCOMPARE(waitJson(reply), QJsonObject());
        delete reply;
        const auto request = sim.last("/client/cmd");
        QCOMPARE(request.queryKeys(), QStringList{"cmd"});
        QVERIFY(sim.count("/client/cmd") >= 2);
    }

    // A stop ends every connection at once, whatever its client does after a
    // first answer: nothing (its worker would wait for the next request up to
    // the server's keep-alive time), a request that comes a byte at a time for
    // as long as the stop lasts, or a poll, held at the stop and answered in
    // full. The stop is awaited under a one-minute guard and its time printed.
    void stopEndsConnections_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("trickle"); // sent every 50 ms until the stop returns
        QTest::newRow("kept alive") << QByteArray() << QByteArray();
        QTest::newRow("request a byte at a time")
            << QByteArray("GET /info HTTP/1.1\r\nHost: sim\r\nX-Slow: ") << QByteArray("a");
        QTest::newRow("poll held at the stop")
            << QByteArray("POST /client/evt?timeout=60000 HTTP/1.1\r\nHost: sim\r\nContent-Length: 0\r\n\r\n")
            << QByteArray();
    }
    void stopEndsConnections()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, trickle);
        GrdwebSim server;
        QVERIFY(server.start());
        server.setCheckViewid(false);
        QTcpSocket client;
        QByteArray received;
        connect(&client, &QTcpSocket::readyRead, this, [&client, &received] { received += client.readAll(); });
        client.connectToHost(QStringLiteral("127.0.0.1"), quint16(server.port()));
        QVERIFY(client.waitForConnected(60000));
        client.write("GET /info HTTP/1.1\r\nHost: sim\r\n\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(received.contains("grdwebsim"), 60000);
        client.write(request);
        const bool polls = request.startsWith("POST");
        if (polls)
            QTRY_COMPARE_WITH_TIMEOUT(server.heldPolls(), 1, 60000);

        std::atomic<bool> stopped{false};
        QElapsedTimer clock;
        clock.start();
        std::thread stopping([&server, &stopped] {
            server.stop();
            stopped = true;
        });
        while (!stopped && clock.elapsed() < 60000) {
            if (!trickle.isEmpty() && client.state() == QAbstractSocket::ConnectedState)
                client.write(trickle);
            QTest::qWait(50);
        }
        const bool withinGuard = stopped;
        const qint64 took = clock.elapsed();
        // Past the guard the trickle stops, and the server's read times out.
        stopping.join();
        std::printf("stop with a client %s: %lld ms\n", QTest::currentDataTag(), static_cast<long long>(took));
        std::fflush(stdout);
        QVERIFY2(withinGuard, "the stop waited for its client");
        // The server closed the connection, after the held poll's answer.
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), QAbstractSocket::UnconnectedState, 60000);
        if (polls)
            QVERIFY2(received.count("HTTP/1.1 200") == 2 && received.endsWith("{}"), received.constData());
    }

    void cleanup()
    {
        // The server's workers keep an idle connection up to its keep-alive
        // time; closing the client's connections lets the server stop at once.
        nam.clearConnectionCache();
    }

    void cleanupTestCase()
    {
        sim.stop();
    }
};

QTEST_GUILESS_MAIN(TestGrdwebSim)
#include "tst_grdwebsim.moc"
