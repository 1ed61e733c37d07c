#include "core/util/cachelock.h"
#include "grdweb/evtline.h"
#include "grdweb/tvrgrdweb.h"
#include "grdweb/tvrgrdweblink.h"
#include "grdweb/tvrgrdwebresponse_info.h"
#include "tests/kernel/logcollector.h"
#include "tests/kernel/residentmemory.h"
#include "tests/rawhostilehttp.h"
#include "tests/sim/grdweb/grdwebsim.h"

#include <QElapsedTimer>
#include <QMetaEnum>
#include <QNetworkCookie>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using velmor::utils::NetworkAddr;
using velmor::utils::QueryParameters;

namespace {

QNetworkReply* finished(QNetworkReply* reply)
{
    if (!reply->isFinished()) {
        QSignalSpy spy(reply, &QNetworkReply::finished);
        spy.wait(5000);
    }
    return reply;
}

// The threads started since `before` was taken.
QStringList threadsSince(const QStringList& before)
{
    QStringList started = processThreads();
    for (const QString& task : before)
        started.removeAll(task);
    return started;
}

} // namespace

class TestTvrgrdweb : public QObject
{
    Q_OBJECT

private:
    GrdwebSim sim;

    NetworkAddr serverAt(const QString& path, const QString& password = QStringLiteral("secret"))
    {
        return NetworkAddr(QStringLiteral("http://127.0.0.1") + path, sim.port(), QStringLiteral("operator"), password);
    }

    // A connection whose link exists without an event stream.
    Tvrgrdweb::Link* linkOf(Tvrgrdweb& grdweb)
    {
        if (!grdweb.link)
            grdweb.link = new Tvrgrdweb::Link(&grdweb);
        return grdweb.link;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(sim.start());
        sim.setCheckViewid(false);
        logcollector::install();
        // Qt's network module starts its process-wide threads (bearer
        // management) with the first request; they are not a request's.
        Tvrgrdweb warm(nullptr, 1000, "warm", serverAt(""), QNetworkProxy::NoProxy, NetworkAddr());
        QPointer<TvrgrdwebResponse_info> first = warm.getInfo();
        QVERIFY(first->wait());
    }

    void cleanupTestCase()
    {
        sim.stop();
    }

    void init()
    {
        sim.clearRequests();
        logcollector::clear();
    }

    // The base URL's path prefix comes before every path, the port of the
    // entry replaces the text's, and every request is a POST with an empty
    // body and the parameters in the query.
    void requestUrls_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::newRow("no prefix") << "";
        QTest::newRow("prefix") << "/api/v2";
        QTest::newRow("cyrillic prefix") << "/сервис";
    }
    void requestUrls()
    {
        QFETCH(QString, prefix);
        Tvrgrdweb grdweb(nullptr, 1001, "web", serverAt(prefix), QNetworkProxy::NoProxy, NetworkAddr());
        Tvrgrdweb::Link* link = linkOf(grdweb);
        const QStringList paths{link->pathInfo, link->pathAuth, link->pathEvt, link->pathCmd};
        sim.queueEvtReply(GrdwebSim::Reply()); // answers the poll at once
        for (const QString& path : paths)
            delete finished(link->send(link->nam, path, QueryParameters{{"a", 1}, {"b", "x y"}}, QString()));

        const auto requests = sim.requests();
        QCOMPARE(requests.size(), paths.size());
        for (int i = 0; i < paths.size(); ++i) {
            const auto& request = requests.at(i);
            QCOMPARE(request.path, prefix + paths.at(i));
            QCOMPARE(request.method, QStringLiteral("POST"));
            QVERIFY(request.body.isEmpty());
            QCOMPARE(request.rawQuery, QByteArray("a=1&b=x%20y"));
            QCOMPARE(request.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
            QCOMPARE(request.header("User-Agent").size(), 27);
            QCOMPARE(request.header("User-Agent"), link->userAgent.toLatin1());
            QVERIFY(!request.hasHeader("Cookie"));
            QVERIFY(!request.hasHeader("viewid"));
        }
    }

    void portOfText()
    {
        NetworkAddr server(sim.baseUrl() + "/p", 0, "operator", "secret");
        Tvrgrdweb grdweb(nullptr, 1001, "web", server, QNetworkProxy::NoProxy, NetworkAddr());
        Tvrgrdweb::Link* link = linkOf(grdweb);
        delete finished(link->send(link->nam, link->pathCmd, QueryParameters{{"cmd", "x"}}, QString()));
        QCOMPARE(sim.last("/client/cmd").path, QStringLiteral("/p/client/cmd"));
    }

    void noParametersNoQuestionMark()
    {
        Tvrgrdweb grdweb(nullptr, 1001, "web", serverAt("/api"), QNetworkProxy::NoProxy, NetworkAddr());
        Tvrgrdweb::Link* link = linkOf(grdweb);
        QNetworkReply* reply = finished(link->send(link->nam, link->pathCmd, QueryParameters(), QString()));
        QVERIFY(!reply->url().toString().contains('?'));
        delete reply;
        const auto request = sim.last("/client/cmd");
        QCOMPARE(request.target, QByteArray("/api/client/cmd"));
        QVERIFY(!request.hasQuery());
    }

    // The stored cookies and the view id travel with every request once the
    // service granted them, and are gone once cleared.
    void cookieAndViewid()
    {
        Tvrgrdweb grdweb(nullptr, 1001, "web", serverAt(""), QNetworkProxy::NoProxy, NetworkAddr());
        Tvrgrdweb::Link* link = linkOf(grdweb);
        {
            CacheWriteLocker lock(&link->access);
            link->access.cookie = QVariant::fromValue(
                QList<QNetworkCookie>{QNetworkCookie("sid", "abc"), QNetworkCookie("node", "7")});
            link->access.viewid = QStringLiteral("view-42");
        }
        delete finished(link->sendInfo());
        auto request = sim.last("/info");
        QCOMPARE(request.header("Cookie"), QByteArray("sid=abc; node=7"));
        QCOMPARE(request.header("viewid"), QByteArray("view-42"));

        {
            CacheWriteLocker lock(&link->access);
            link->access.viewid.clear();
        }
        delete finished(link->send(link->nam, link->pathCmd, QueryParameters{{"cmd", "x"}}, QString()));
        request = sim.last("/client/cmd");
        QVERIFY(!request.hasHeader("viewid"));
        QCOMPARE(request.header("Cookie"), QByteArray("sid=abc; node=7"));
    }

    // A Set-Cookie answer is not taken up by the framework's cookie jar: only
    // the event stream decides which cookies come back.
    void noAutomaticCookies()
    {
        GrdwebSim::Reply reply;
        reply.body = "{}";
        reply.setCookies = {"jar=1; Path=/"};
        sim.setCommandReply("cookie", reply);
        Tvrgrdweb grdweb(nullptr, 1001, "web", serverAt(""), QNetworkProxy::NoProxy, NetworkAddr());
        Tvrgrdweb::Link* link = linkOf(grdweb);
        delete finished(link->send(link->nam, link->pathCmd, QueryParameters{{"cmd", "cookie"}}, QString()));
        delete finished(link->send(link->nam, link->pathCmd, QueryParameters{{"cmd", "next"}}, QString()));
        QVERIFY(!sim.last("/client/cmd").hasHeader("Cookie"));
    }

    void sendLogsWithoutPassword()
    {
        const QString password = QStringLiteral("p&ss=w+rd %Пароль");
        Tvrgrdweb grdweb(nullptr, 1001, "web", serverAt("", password), QNetworkProxy::NoProxy, NetworkAddr());
        Tvrgrdweb::Link* link = linkOf(grdweb);
        const QueryParameters params{{"login", link->login}, {"password", link->password}, {"view", "reactarm"}};
        delete finished(link->send(link->nam, link->pathAuth, params, QStringLiteral("TITLE")));

        const auto request = sim.last("/auth");
        QCOMPARE(request.queryKeys(), (QStringList{"login", "password", "view"}));
        QCOMPARE(request.queryValue("password"), password); // reaches the service intact

        const QString all = logcollector::logged().join('\n');
        QVERIFY2(all.contains("TITLE send POST"), qPrintable(all));
        QVERIFY(all.contains("password=***"));
        QVERIFY(!all.contains(QUrl::toPercentEncoding(password)));
        QVERIFY(!all.contains("p&ss"));
        QVERIFY(!all.contains("w+rd"));
    }

    void getInfoReadsVersion()
    {
        sim.setInfo("2.5.1", "ReactSim", 3);
        Tvrgrdweb grdweb(nullptr, 1001, "web", serverAt("/api"), QNetworkProxy::NoProxy, NetworkAddr());
        QSignalSpy states(&grdweb, &Tvrgrdweb::stateChanged);
        const quint32 before = Tvrgrdweb::Link::genid.loadAcquire();
        QPointer<TvrgrdwebResponse_info> response = grdweb.getInfo();
        QVERIFY(response);
        QCOMPARE(response->title, QString::asprintf("INFOx%.10x", before + 1));
        QVERIFY(response->wait());
        QVERIFY(response); // alive until control returns to the event loop
        QCOMPARE(response->appVer, QStringLiteral("2.5.1"));
        QCOMPARE(response->appName, QStringLiteral("ReactSim"));
        QCOMPARE(response->apiVer, 3);
        QCOMPARE(response->query.queryItemValue("apiType"), QStringLiteral("reactarm"));
        QTRY_VERIFY_WITH_TIMEOUT(response.isNull(), 5000);

        const auto request = sim.last("/info");
        QCOMPARE(request.path, QStringLiteral("/api/info"));
        QCOMPARE(request.queryKeys(), (QStringList{"apiType", "keys"}));
        QCOMPARE(request.queryValue("keys"), QStringLiteral("appVer,appName,apiVer"));
        QCOMPARE(request.rawQuery, QByteArray("apiType=reactarm&keys=appVer%2CappName%2CapiVer"));
        QVERIFY(grdweb.link); // made for the request, without event stream
        QVERIFY(!grdweb.link->evtLine);
        QCOMPARE(grdweb.state, Tvrgrdweb::Offline);
        QCOMPARE(states.count(), 0);
    }

    void getInfoFails()
    {
        GrdwebSim closed;
        QVERIFY(closed.start());
        const int port = closed.port();
        closed.stop();
        Tvrgrdweb grdweb(nullptr, 1001, "web", NetworkAddr("http://127.0.0.1", port, "u", "p"),
                         QNetworkProxy::NoProxy, NetworkAddr());
        QPointer<TvrgrdwebResponse_info> response = grdweb.getInfo();
        QVERIFY(!response->wait());
        QVERIFY(response->done);
        QCOMPARE(response->error, int(QNetworkReply::ConnectionRefusedError));
        QVERIFY(response->appVer.isEmpty());
    }

    void stopTwice()
    {
        Tvrgrdweb grdweb(nullptr, 1001, "web", serverAt(""), QNetworkProxy::NoProxy, NetworkAddr());
        QSignalSpy states(&grdweb, &Tvrgrdweb::stateChanged);
        QSignalSpy finalized(&grdweb, &Tvrgrdweb::finalize);
        QVERIFY(!grdweb.stop()); // never started
        QCOMPARE(finalized.count(), 0);
        grdweb.start();
        QVERIFY(grdweb.link);
        QVERIFY(grdweb.stop());
        QVERIFY(!grdweb.link);
        QCOMPARE(finalized.count(), 1);
        QVERIFY(!grdweb.stop());
        QCOMPARE(finalized.count(), 1);
        QCOMPARE(grdweb.state, Tvrgrdweb::Offline);
        QVERIFY(!grdweb.isReady());
    }

    // Without a link every command is dropped: nothing goes out and the
    // command id is 0. A queued call may arrive after the connection stopped.
    void commandsWithoutLink_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("started");
        for (const char* command : {"plan", "place", "alarmreact", "custinfo", "custshortinfo", "tzinfo", "tzinfo full",
                                    "setalarmreact", "setalarmreact comment", "viewdecision"}) {
            QTest::addRow("%s never started", command) << command << false;
            QTest::addRow("%s after stop", command) << command << true;
        }
    }
    void commandsWithoutLink()
    {
        QFETCH(QString, command);
        QFETCH(bool, started);
        Tvrgrdweb grdweb(nullptr, 1001, "web", serverAt(""), QNetworkProxy::NoProxy, NetworkAddr());
        if (started) {
            grdweb.start();
            QVERIFY(grdweb.stop());
        }
        const QMap<QString, std::function<uint()>> commands{
            {"plan", [&] { return grdweb.sendGetCustimgPlan(7, 1); }},
            {"place", [&] { return grdweb.sendGetCustimgPlace(7, 1); }},
            {"alarmreact", [&] { return grdweb.sendGetAlarmreact(7, 3, 100), 0u; }},
            {"custinfo", [&] { return grdweb.sendGetCustInfo(7, 1), 0u; }},
            {"custshortinfo", [&] { return grdweb.sendGetCustShortInfo(7, 1), 0u; }},
            {"tzinfo", [&] { return grdweb.sendGetTzInfo(7, 1, false); }},
            {"tzinfo full", [&] { return grdweb.sendGetTzInfo(7, 1, true); }},
            {"setalarmreact", [&] { return grdweb.sendSetAlarmreact(7, 3, 100, "1008"), 0u; }},
            {"setalarmreact comment", [&] { return grdweb.sendSetAlarmreact(7, 3, 100, "1008", "c"), 0u; }},
            {"viewdecision", [&] { return grdweb.sendSetAlarmreactViewDecision(7, 3, 100), 0u; }},
        };
        QCOMPARE(commands.value(command)(), 0u);
        QVERIFY(!grdweb.link);
        QTest::qWait(50);
        QCOMPARE(sim.count("/client/cmd"), 0);
    }

    // stop() aborts an outstanding command, which then finishes at once.
    void stopAbortsRequests()
    {
        GrdwebSim::Reply slow;
        slow.delayMs = 3000;
        sim.setCommandReply("slow", slow);
        Tvrgrdweb grdweb(nullptr, 1001, "web", serverAt(""), QNetworkProxy::NoProxy, NetworkAddr());
        Tvrgrdweb::Link* link = linkOf(grdweb);
        QPointer<QNetworkReply> reply = link->send(link->nam, link->pathCmd, QueryParameters{{"cmd", "slow"}}, "CMD");
        reply->setParent(nullptr); // kept past the link for the check
        QSignalSpy done(reply.data(), &QNetworkReply::finished);
        QTRY_COMPARE_WITH_TIMEOUT(sim.count("/client/cmd"), 1, 5000);
        QVERIFY(grdweb.stop());
        QCOMPARE(done.count(), 1);
        QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
        delete reply;
    }

    void invalidUrlFails()
    {
        Tvrgrdweb grdweb(nullptr, 1001, "web", NetworkAddr("", 0, "u", "p"), QNetworkProxy::NoProxy,
                         NetworkAddr());
        QSignalSpy states(&grdweb, &Tvrgrdweb::stateChanged);
        grdweb.start();
        QCOMPARE(grdweb.state, Tvrgrdweb::Failed);
        QCOMPARE(states.count(), 1);
        QCOMPARE(states.at(0).at(1).value<Tvrgrdweb::State>(), Tvrgrdweb::Failed);
        grdweb.start(); // the old link goes (Offline), the new one fails again
        QCOMPARE(grdweb.state, Tvrgrdweb::Failed);
        QCOMPARE(states.count(), 3);
        QVERIFY(logcollector::logged().join('\n').contains("[state] Offline -> Failed"));
        QVERIFY(grdweb.stop());
        QCOMPARE(grdweb.state, Tvrgrdweb::Offline);
        QCOMPARE(states.count(), 4);
    }

    // The destructor tells nobody: its listeners are disconnected first.
    void destructorIsSilent()
    {
        auto grdweb = new Tvrgrdweb(nullptr, 1001, "web", NetworkAddr("", 0, "u", "p"),
                                    QNetworkProxy::NoProxy, NetworkAddr());
        grdweb->start();
        QSignalSpy states(grdweb, &Tvrgrdweb::stateChanged);
        QSignalSpy finalized(grdweb, &Tvrgrdweb::finalize);
        delete grdweb;
        QCOMPARE(states.count(), 0);
        QCOMPARE(finalized.count(), 0);
    }

    // The cache is emptied when the link goes.
    void stopClearsCache()
    {
        Tvrgrdweb grdweb(nullptr, 1001, "web", serverAt(""), QNetworkProxy::NoProxy, NetworkAddr());
        grdweb.start();
        {
            CacheWriteLocker lock(&grdweb.cache);
            auto kernel = new GrdwebKernel;
            kernel->id = 1;
            kernel->name = "K";
            grdweb.cache.kernels.insert(1, kernel);
        }
        QCOMPARE(grdweb.cache.getKernelName(1), QStringLiteral("K"));
        grdweb.stop();
        QCOMPARE(grdweb.cache.getKernelName(1), QString());
    }

    void commandCounterIsShared()
    {
        Tvrgrdweb a(nullptr, 1001, "a", serverAt(""), QNetworkProxy::NoProxy, NetworkAddr());
        Tvrgrdweb b(nullptr, 1002, "b", serverAt(""), QNetworkProxy::NoProxy, NetworkAddr());
        QPointer<TvrgrdwebResponse_info> first = a.getInfo();
        TvrgrdwebResponse_info* second = b.getInfo();
        // The first wait runs the event loop, in which the second may finish.
        second->autoDelete = false;
        const quint32 n = first->title.mid(5).toUInt(nullptr, 16);
        QCOMPARE(second->title, QString::asprintf("INFOx%.10x", n + 1));
        QVERIFY(first->wait());
        QVERIFY(second->wait());
        delete second;
    }

    // Through an HTTP proxy the request goes to the proxy with the service's
    // whole URL as its target.
    void proxy()
    {
        NetworkAddr proxyAddr("127.0.0.1", sim.port(), "puser", "ppass");
        Tvrgrdweb grdweb(nullptr, 1001, "web", NetworkAddr("http://service.invalid/api", 8123, "u", "p"),
                         QNetworkProxy::HttpProxy, proxyAddr);
        QPointer<TvrgrdwebResponse_info> response = grdweb.getInfo();
        QVERIFY(response->wait());
        QVERIFY(sim.last("/info").target.startsWith("http://service.invalid:8123/api/info?"));
        QVERIFY(!logcollector::logged().join('\n').contains("ppass"));
    }

    // "https" is verified with the default checks: a self-signed service is
    // refused until its certificate is trusted.
    void https()
    {
        QTemporaryDir dir;
        const QString cert = dir.filePath("cert.pem");
        const QString key = dir.filePath("key.pem");
        QProcess openssl;
        openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj",
                                  "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out",
                                  cert});
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
            QSKIP("openssl cannot make a test certificate here");

        GrdwebSim tls;
        QVERIFY(tls.startTls(cert, key));
        QVERIFY(tls.baseUrl().startsWith("https://"));
        Tvrgrdweb grdweb(nullptr, 1001, "web", NetworkAddr("https://127.0.0.1", tls.port(), "u", "p"),
                         QNetworkProxy::NoProxy, NetworkAddr());
        QPointer<TvrgrdwebResponse_info> refused = grdweb.getInfo();
        QVERIFY(!refused->wait());
        QCOMPARE(refused->error, int(QNetworkReply::SslHandshakeFailedError));

        const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = original;
        trusting.addCaCertificates(cert);
        QSslConfiguration::setDefaultConfiguration(trusting);
        Tvrgrdweb trusted(nullptr, 1002, "web", NetworkAddr("https://127.0.0.1", tls.port(), "u", "p"),
                          QNetworkProxy::NoProxy, NetworkAddr());
        QPointer<TvrgrdwebResponse_info> accepted = trusted.getInfo();
        const bool ok = accepted->wait();
        QSslConfiguration::setDefaultConfiguration(original);
        QVERIFY(ok);
        QVERIFY(!accepted->appVer.isEmpty());
    }

    // A head, or a chunk line, that never ends, sent at full speed, a header
    // line one byte over its 8 KiB in an answer otherwise whole, or a body
    // dripping a byte every 50 ms: a command and the event stream's login
    // each fail by the limit broken, or by their deadline, counted once; the
    // failure names the error and says why, in the reply and in the log;
    // destroying the connection afterwards is prompt, the server sees its
    // connections closed, no thread of the requests is left and resident
    // memory is where it was.
    void hostileService_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("reason");
        const int protocol = QNetworkReply::ProtocolFailure;
        const QString lineOver = QStringLiteral("Header line over its limit");
        QTest::newRow("status line") << int(RawHostileHttp::EndlessStatusLine) << protocol << lineOver;
        QTest::newRow("header") << int(RawHostileHttp::EndlessHeader) << protocol << lineOver;
        QTest::newRow("header lines") << int(RawHostileHttp::EndlessHeaderLines) << protocol
                                      << "Headers over their limit";
        QTest::newRow("long header line") << int(RawHostileHttp::LongHeaderLine) << protocol << lineOver;
        QTest::newRow("chunk size") << int(RawHostileHttp::EndlessChunkSize) << int(QNetworkReply::RemoteHostClosedError)
                                    << "Failure when receiving data from the peer";
        QTest::newRow("chunk extension") << int(RawHostileHttp::EndlessChunkExtension) << protocol
                                         << "Answer over its limit on the wire";
        QTest::newRow("dripping") << int(RawHostileHttp::Dripping) << int(QNetworkReply::TimeoutError)
                                  << "No whole answer in time";
    }

    void hostileService()
    {
        QFETCH(int, mode);
        QFETCH(int, error);
        QFETCH(QString, reason);
        static RawHostileHttp server;
        server.mode = RawHostileHttp::Mode(mode);
        server.lineBytes = 8 * 1024 + 1;
        const int deadline = 1000;
        // A row that failed may have left its connection to end.
        QTRY_COMPARE(server.open.load(), 0);
        const QStringList threads = processThreads();
        const qint64 resident = currentResident();
        const int requests = server.requests;
        QElapsedTimer clock;
        clock.start();
        auto grdweb = std::make_unique<Tvrgrdweb>(nullptr, 1001, "web",
                                                  NetworkAddr("http://127.0.0.1", server.port, "u", "s3cr3t"),
                                                  QNetworkProxy::NoProxy, NetworkAddr());
        grdweb->start();
        // The event stream's first request waits for the event loop. Answers
        // of a MiB: a flood stops at 3 MiB on the wire, well within the
        // deadline on a loaded machine.
        grdweb->link->nam.deadlineMs = deadline;
        grdweb->link->evtLine->nam.deadlineMs = deadline;
        grdweb->link->nam.bodyLimit = qint64(1) << 20;
        grdweb->link->evtLine->nam.bodyLimit = qint64(1) << 20;
        QSignalSpy states(grdweb.get(), &Tvrgrdweb::stateChanged);
        QPointer<TvrgrdwebResponse_info> response = grdweb->getInfo();
        // A wait that outlives three deadlines is ended from outside.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, response.data(), &TvrgrdwebResponse_info::cancel);
        watchdog.start(3 * deadline);
        QVERIFY(!response->wait());
        // Within about twice the deadline; by the deadline, no sooner. libcurl
        // measures its time-out on its own clock in whole milliseconds: on a
        // loaded machine it came when this clock read 999 ms.
        const qint64 waited = clock.elapsed();
        QVERIFY2(waited < 2 * deadline, qPrintable(QStringLiteral("%1 ms").arg(waited)));
        if (error == QNetworkReply::TimeoutError)
            QVERIFY2(waited >= deadline - 1, qPrintable(QStringLiteral("%1 ms").arg(waited)));
        QCOMPARE(response->error, error);
        QCOMPARE(response->errorText, reason);
        QTRY_VERIFY(grdweb->state == Tvrgrdweb::Disconnected);
        const qint64 took = clock.elapsed();
        QVERIFY2(took < 3 * deadline, qPrintable(QStringLiteral("%1 ms").arg(took)));
        QCOMPARE(server.requests - requests, 2);
        // The command's failure and the login's, each with the error's name
        // and why.
        const char* name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
        const QString line = QStringLiteral(" %1 %2").arg(QLatin1String(name), reason);
        const QStringList failures = logcollector::logged().filter(QStringLiteral(" fail "));
        QCOMPARE(failures.size(), 2);
        for (const QString& failure : failures)
            QVERIFY2(failure.endsWith(line), qPrintable(failure));

        clock.restart();
        grdweb.reset();
        const qint64 destroyed = clock.elapsed();
        QVERIFY2(destroyed < deadline, qPrintable(QStringLiteral("%1 ms").arg(destroyed)));
        QTRY_COMPARE(server.open.load(), 0);
        QTRY_VERIFY2(threadsSince(threads).isEmpty(), qPrintable(threadsSince(threads).join(QLatin1Char(' '))));
        QVERIFY2(currentResident() - resident < (qint64(16) << 20),
                 qPrintable(QStringLiteral("resident grew by %1 MiB").arg((currentResident() - resident) >> 20)));
    }

    // An answer is held to its limit after it is inflated.
    void answerOverLimitFails()
    {
        Tvrgrdweb grdweb(nullptr, 1001, "web", serverAt("/api"), QNetworkProxy::NoProxy, NetworkAddr());
        Tvrgrdweb::Link* link = linkOf(grdweb);
        link->nam.bodyLimit = 8;
        QPointer<TvrgrdwebResponse_info> response = grdweb.getInfo();
        QVERIFY(!response->wait());
        QCOMPARE(response->error, int(QNetworkReply::ProtocolFailure));
        QCOMPARE(response->errorText, QStringLiteral("Answer over its limit"));
        link->nam.bodyLimit = Tvrgrdweb::Link::answerLimit;
        QPointer<TvrgrdwebResponse_info> whole = grdweb.getInfo();
        QVERIFY(whole->wait());
        QVERIFY(!whole->appVer.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTvrgrdweb)
#include "tst_tvrgrdweb.moc"
