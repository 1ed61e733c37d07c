#include "tests/sim/grdweb/grdwebsim.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkReply>
#include <QtTest>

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
