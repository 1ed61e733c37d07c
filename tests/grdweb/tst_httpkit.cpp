#include "core/app/networkaddr.h"
#include "grdweb/networkresponse.h"
#include "grdweb/networkutils.h"
#include "grdweb/qhttploop.h"
#include "grdweb/queryparameters.h"
#include "tests/sim/grdweb/grdwebsim.h"

#include <QElapsedTimer>
#include <QNetworkReply>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

using namespace velmor::utils;

namespace {

QNetworkReply* post(QNetworkAccessManager& nam, const QString& url)
{
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    return nam.post(request, QByteArray());
}

class BodyResponse : public NetworkResponse
{
public:
    BodyResponse(QNetworkReply* reply, bool childOfReply, bool throwing = false)
        : NetworkResponse(reply, childOfReply), throwing(throwing)
    {
    }

    QByteArray body;
    int parsed = 0;

protected:
    bool parse(QNetworkReply* reply) override
    {
        ++parsed;
        if (throwing)
            throw std::runtime_error("broken");
        body = reply->readAll();
        return true;
    }
    QDebug log(bool trace) override { return (trace ? qWarning() : qDebug()).noquote() << "test response"; }

private:
    bool throwing;
};

// Waits until the monotonic clock stands 90 ms past a 200 ms boundary: a
// coarse timer of a multiple of 200 ms started then would fire 90 ms early.
void alignForCoarseTimers()
{
    for (;;) {
        QElapsedTimer now;
        now.start();
        if (now.msecsSinceReference() % 200 == 90)
            return;
    }
}

// Posts to the simulator's "/client/evt" and answers what the test sets.
class TestLoop : public velmor::io::QHttpLoop
{
public:
    TestLoop(const QString& url) : QHttpLoop(nullptr), url(url) {}

    QString url;
    QList<LoopState> answers; // used in order; pause once used up
    int requests = 0;
    int responses = 0;
    QList<int> errors;
    int timeoutForNext = -1;
    QElapsedTimer sinceResponse;
    QList<qint64> gaps; // ms between a response and the next request
    bool aligned = false; // each timer of the loop starts at alignForCoarseTimers()
    QElapsedTimer sinceRequest;
    QList<qint64> answered; // ms between each request and its response

protected:
    QNetworkReply* loopRequest(QNetworkAccessManager& nam, int& timeout) override
    {
        if (sinceResponse.isValid())
            gaps << sinceResponse.elapsed();
        ++requests;
        if (timeoutForNext >= 0)
            timeout = timeoutForNext;
        if (aligned)
            alignForCoarseTimers();
        sinceRequest.start();
        return post(nam, url);
    }
    LoopState loopResponse(QNetworkReply* reply) override
    {
        ++responses;
        answered << sinceRequest.elapsed();
        errors << reply->error();
        if (aligned)
            alignForCoarseTimers();
        sinceResponse.start();
        return answers.isEmpty() ? pause : answers.takeFirst();
    }
};

} // namespace

class TestHttpKit : public QObject
{
    Q_OBJECT

private:
    GrdwebSim sim;

private slots:
    void initTestCase()
    {
        QVERIFY(sim.start());
        sim.setCheckViewid(false);
    }

    void serverPort_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("text");
        QTest::newRow("no port") << "http://srv/api" << 0 << "http://srv/api";
        QTest::newRow("negative port") << "srv" << -1 << "srv";
        QTest::newRow("port") << "http://srv/api" << 8080 << "http://srv/api:8080";
    }
    void serverPort()
    {
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, text);
        QCOMPARE(NetworkAddr(host, port, "u", "p").toServerPort(), text);
    }

    void toUrl_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("withAuth");
        QTest::addColumn<QString>("url");
        QTest::newRow("own port kept") << "http://srv:8000/api" << 0 << false << "http://srv:8000/api";
        QTest::newRow("port replaces") << "http://srv:8000/api" << 8081 << false << "http://srv:8081/api";
        QTest::newRow("port added") << "http://srv/api" << 8081 << false << "http://srv:8081/api";
        QTest::newRow("with auth") << "http://srv/api" << 0 << true << "http://us%20er:p%40ss@srv/api";
        QTest::newRow("https") << "https://srv" << 0 << false << "https://srv";
    }
    void toUrl()
    {
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(bool, withAuth);
        QFETCH(QString, url);
        const NetworkAddr addr(host, port, "us er", "p@ss");
        QCOMPARE(addr.toUrl(withAuth).toString(QUrl::FullyEncoded), url);
    }

    void addrEquality()
    {
        NetworkAddr a("h", 1, "u", "p");
        NetworkAddr b = a;
        b.valid = false;
        QVERIFY(a == b);
        b.password = "q";
        QVERIFY(a != b);
        QVERIFY(!NetworkAddr().valid);
    }

    // Every value byte outside the unreserved set is percent-encoded, so the
    // server decodes exactly what was sent.
    void urlQuery_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("space") << "a b" << "a%20b";
        QTest::newRow("plus") << "a+b" << "a%2Bb";
        QTest::newRow("ampersand") << "a&b" << "a%26b";
        QTest::newRow("equals") << "a=b" << "a%3Db";
        QTest::newRow("percent") << "100%" << "100%25";
        QTest::newRow("comma") << "appVer,appName" << "appVer%2CappName";
        QTest::newRow("cyrillic") << "Пароль" << "%D0%9F%D0%B0%D1%80%D0%BE%D0%BB%D1%8C";
        QTest::newRow("unreserved") << "Az09-._~" << "Az09-._~";
        QTest::newRow("empty") << "" << "";
    }
    void urlQuery()
    {
        QFETCH(QString, value);
        QFETCH(QString, encoded);
        QueryParameters params{{"first", 1}, {"value", value}};
        QUrl url(sim.baseUrl() + "/client/cmd");
        url.setQuery(params.toUrlQuery());
        QCOMPARE(url.query(QUrl::FullyEncoded), QStringLiteral("first=1&value=") + encoded);

        QNetworkAccessManager nam;
        QNetworkReply* reply = post(nam, url.toString(QUrl::FullyEncoded));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 5000);
        reply->deleteLater();
        const auto request = sim.last("/client/cmd");
        QCOMPARE(request.rawQuery, (QStringLiteral("first=1&value=") + encoded).toLatin1());
        QCOMPARE(request.queryKeys(), (QStringList{"first", "value"}));
        QCOMPARE(request.queryValue("value"), value);
    }

    void urlQueryKinds()
    {
        QueryParameters params;
        QCOMPARE(params.toUrlQuery().isEmpty(), true);
        params << KeyValuePair<QString, QVariant>() << KeyValuePair<QString, QVariant>("b", true)
               << KeyValuePair<QString, QVariant>("u", 4294967295u) << KeyValuePair<QString, QVariant>("t", qint64(1700000000123))
               << KeyValuePair<QString, QVariant>("b", false);
        QCOMPARE(params.toUrlQuery().toString(QUrl::FullyEncoded),
                 QStringLiteral("b=true&u=4294967295&t=1700000000123&b=false"));
    }

    void pairDebug()
    {
        QString text;
        QDebug(&text) << KeyValuePair<QString, QVariant>("login", "op") << KeyValuePair<QString, QVariant>();
        QCOMPARE(text.trimmed(), QStringLiteral("(login=op) (Invalid)"));
    }

    void operationNames()
    {
        QCOMPARE(toString(QNetworkAccessManager::PostOperation), QStringLiteral("POST"));
        QCOMPARE(toString(QNetworkAccessManager::UnknownOperation), QStringLiteral("UNKNOWN"));
        QCOMPARE(toString(QNetworkAccessManager::CustomOperation), QStringLiteral("CUSTOM"));
        QCOMPARE(toString(QNetworkAccessManager::Operation(42)), QStringLiteral("HTTPOP#42"));
    }

    void logTextHidesPassword()
    {
        QUrl url("http://user:pw@srv/auth?login=op&password=s%26cret&view=reactarm");
        QCOMPARE(toLogText(url), QStringLiteral("http://user@srv/auth?login=op&password=***&view=reactarm"));
        QCOMPARE(toLogText(QUrl("http://srv/client/evt?timeout=15000")),
                 QStringLiteral("http://srv/client/evt?timeout=15000"));
    }

    void statusCode_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("code");
        QTest::newRow("ok") << 200 << 200;
        QTest::newRow("no content") << 204 << 204;
        QTest::newRow("not found") << 404 << 0;
        QTest::newRow("server error") << 500 << 0;
    }
    void statusCode()
    {
        QFETCH(int, status);
        QFETCH(int, code);
        GrdwebSim::Reply fixture;
        fixture.status = status;
        fixture.body = status == 204 ? QByteArray() : QByteArray("{}");
        sim.setCommandReply("status", fixture);
        QNetworkAccessManager nam;
        QNetworkReply* reply = post(nam, sim.baseUrl() + "/client/cmd?cmd=status");
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 5000);
        QCOMPARE(getStatusCode(reply), code);
        delete reply;
    }

    void responseParses()
    {
        QNetworkAccessManager nam;
        QNetworkReply* reply = post(nam, sim.baseUrl() + "/info");
        QPointer<BodyResponse> response = new BodyResponse(reply, true);
        bool done = false, result = false;
        int error = -1;
        QByteArray body;
        connect(response.data(), &NetworkResponse::completed, this, [&] {
            done = response->done;
            result = response->result;
            error = response->error;
            body = response->body;
        });
        QTRY_VERIFY_WITH_TIMEOUT(done, 5000);
        QVERIFY(result);
        QCOMPARE(error, 0);
        QVERIFY(body.contains("appVer"));
        QTRY_VERIFY_WITH_TIMEOUT(response.isNull(), 5000); // deleted after completion
        delete reply;
    }

    void responseFails()
    {
        GrdwebSim::Reply fixture;
        fixture.status = 500;
        sim.setCommandReply("fail", fixture);
        QNetworkAccessManager nam;
        QNetworkReply* reply = post(nam, sim.baseUrl() + "/client/cmd?cmd=fail&password=hidden");
        auto response = new BodyResponse(reply, false);
        response->autoDelete = false;
        QSignalSpy completed(response, &NetworkResponse::completed);
        static QStringList framework;
        framework.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { framework << text; });
        QTRY_COMPARE_WITH_TIMEOUT(completed.count(), 1, 5000);
        qInstallMessageHandler(previous);
        // Masking the URL in the error text prints no framework warning.
        QVERIFY2(framework.filter("QUrl").isEmpty(), qPrintable(framework.join('\n')));
        QVERIFY2(response->errorText.contains("password=***"), qPrintable(response->errorText));
        QVERIFY(response->done);
        QVERIFY(!response->result);
        QCOMPARE(response->error, int(QNetworkReply::InternalServerError));
        QVERIFY(!response->errorText.isEmpty());
        QVERIFY(!response->errorText.contains("hidden"));
        QCOMPARE(response->parsed, 0);
        delete response;
        delete reply;
    }

    void responseParseThrows()
    {
        QNetworkAccessManager nam;
        QNetworkReply* reply = post(nam, sim.baseUrl() + "/info");
        auto response = new BodyResponse(reply, true, true);
        response->autoDelete = false;
        QSignalSpy completed(response, &NetworkResponse::completed);
        QTRY_COMPARE_WITH_TIMEOUT(completed.count(), 1, 5000);
        QCOMPARE(response->parsed, 1);
        QVERIFY(!response->result);
        delete reply;
    }

    void waitReturnsResult()
    {
        QNetworkAccessManager nam;
        QNetworkReply* reply = post(nam, sim.baseUrl() + "/info");
        QPointer<BodyResponse> response = new BodyResponse(reply, false);
        QVERIFY(response->wait());
        QVERIFY(!response.isNull()); // alive until the event loop runs again
        QVERIFY(response->body.contains("appName"));
        QTRY_VERIFY_WITH_TIMEOUT(response.isNull(), 5000);
        delete reply;
    }

    // A cancel during the wait ends it at once with false; the reply still
    // completes later and the response then deletes itself.
    void cancelEndsWait()
    {
        GrdwebSim::Reply slow;
        slow.delayMs = 1500;
        slow.body = "{}";
        sim.setCommandReply("slow", slow);
        QNetworkAccessManager nam;
        QNetworkReply* reply = post(nam, sim.baseUrl() + "/client/cmd?cmd=slow");
        QPointer<BodyResponse> response = new BodyResponse(reply, false);
        QSignalSpy completed(response.data(), &NetworkResponse::completed);
        QTimer::singleShot(50, response.data(), &NetworkResponse::cancel);
        QVERIFY(!response->wait());
        // Ended by the cancel, not by the reply: it has not completed yet.
        QCOMPARE(completed.count(), 0);
        QVERIFY(!response->done);
        QTRY_COMPARE_WITH_TIMEOUT(completed.count(), 1, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(response.isNull(), 5000);
        delete reply;
    }

    void replyDeletedBeforeFinish()
    {
        GrdwebSim::Reply slow;
        slow.delayMs = 500;
        sim.setCommandReply("slow", slow);
        auto nam = new QNetworkAccessManager;
        QNetworkReply* reply = post(*nam, sim.baseUrl() + "/client/cmd?cmd=slow");
        QPointer<BodyResponse> response = new BodyResponse(reply, false);
        QSignalSpy canceled(response.data(), &NetworkResponse::canceled);
        delete nam; // takes the unfinished reply with it
        QCOMPARE(canceled.count(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(response.isNull(), 5000);
    }

    void loopRunsAgainAtOnce()
    {
        TestLoop loop(sim.baseUrl() + "/info");
        QCOMPARE(loop.requestTimeout, 60000);
        QCOMPARE(loop.retryDelay, 30000);
        loop.answers = {velmor::io::QHttpLoop::run, velmor::io::QHttpLoop::run};
        QCOMPARE(loop.requests, 0); // the first request waits for the event loop
        QTRY_COMPARE_WITH_TIMEOUT(loop.responses, 3, 5000);
        QTest::qWait(100);
        QCOMPARE(loop.requests, 3); // pause ended it
        QCOMPARE(loop.errors, (QList<int>{0, 0, 0}));
    }

    // The retry delay and the request time-out are kept to the millisecond,
    // never shortened as a coarse timer may do (by up to 5 %).
    void loopDelays()
    {
        TestLoop loop(sim.baseUrl() + "/info");
        loop.retryDelay = 2200;
        loop.aligned = true;
        loop.answers = {velmor::io::QHttpLoop::delay};
        QTRY_COMPARE_WITH_TIMEOUT(loop.responses, 2, 5000);
        QCOMPARE(loop.gaps.size(), 1);
        QVERIFY2(loop.gaps.first() >= 2200, qPrintable(QString::number(loop.gaps.first())));
    }

    void loopAbortsHangingRequest()
    {
        sim.setCheckViewid(false);
        TestLoop loop(sim.baseUrl() + "/client/evt?timeout=4000");
        loop.timeoutForNext = 2200;
        loop.aligned = true;
        QTRY_COMPARE_WITH_TIMEOUT(loop.responses, 1, 5000);
        QCOMPARE(loop.errors, (QList<int>{QNetworkReply::OperationCanceledError}));
        const qint64 elapsed = loop.answered.value(0);
        // Aborted by our time-out (the error above), never before it; the
        // server would have answered only at 4000 ms.
        QVERIFY2(elapsed >= 2200, qPrintable(QString::number(elapsed)));
    }

    void cleanupTestCase()
    {
        sim.stop();
    }
};

QTEST_GUILESS_MAIN(TestHttpKit)
#include "tst_httpkit.moc"
