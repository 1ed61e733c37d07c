// The Director's camera views against a Kernel simulator whose video server
// is the video-server simulator: which views an object or a camera gives, in
// what order and with what address, period and flags, live or archive, and
// that the video server is asked with no map lock held.

#include "directorfixture.h"

#include "tests/kernel/logcollector.h"
#include "tests/sim/kernel/kernelalarms.h"
#include "tests/sim/kernel/kernelanswers.h"
#include "tests/sim/kernel/kernelcards.h"
#include "tests/sim/kernel/kerneldemo.h"
#include "tests/sim/vidsrv/vidsrvsim.h"
#include "vidsrv/vidsrv2httpapi.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <ctime>
#include <functional>

using namespace directorfixture;

namespace {

// The user name and password are the same ones the simulators are given, so the RTSP addresses
// below must carry them.
const QString videoUser = QStringLiteral("video");
const QString videoPassword = QStringLiteral("p@ss:w/rd");
// The userinfo form of the credentials, with the password's '@', ':' and '/' percent-encoded as
// %40, %3A and %2F so the URL still parses; the expected live and archive URLs embed it.
const QString account = QStringLiteral("video:p%40ss%3Aw%2Frd");
// The RTSP port goes into both the video-server object and every expected URL, so a mismatch shows
// as a differing view line.
constexpr int rtspPort = 8554;

// Object 1 (card 21) watched by cameras 41 and 42 of the video server 40 and
// by the stream camera 43, in that link order; camera 42 may not be shown
// with an alarm and turns to the preset "Вход" (object 50) for object 1.
// Object 3 (card 23) has the stream camera 44 without stream parameters;
// object 2 (card 22) has no camera.
KernelData videoBase(int apiPort, bool withRight)
{
    KernelData data;
    data.ranges = {1};
    // Without action_Current_ShowVideocam the Kernel lacks the right; the norights connection (id
    // 2) is built this way and its card command is refused.
    data.actions = QStringList{QStringLiteral("action_Current_State")};
    if (withRight)
        data.actions << QStringLiteral("action_Current_ShowVideocam");
    // Cards 21, 22 and 23 get numbers 121, 122 and 123.
    for (int id : {21, 22, 23})
        data.customers << KernelData::Customer{id, 100 + id, -1, QStringLiteral("Карточка %1").arg(id), 0, 0, 1};
    data.objects = {KernelData::object(1, 0, 150, 0, QStringLiteral("Магазин"), 21),
                    KernelData::object(2, 0, 150, 0, QStringLiteral("Склад"), 22),
                    KernelData::object(3, 0, 150, 0, QStringLiteral("Киоск"), 23),
                    KernelData::videoServer(40, QStringLiteral("Сервер"), QStringLiteral("127.0.0.1"), rtspPort,
                                            apiPort, videoUser, videoPassword),
                    KernelData::serverCamera(41, 40, 1, QStringLiteral("Вход"), true),
                    KernelData::serverCamera(42, 40, 2, QStringLiteral("Двор"), false, true, 1),
                    KernelData::object(43, 0, 178, 102, QStringLiteral("Поток")),
                    KernelData::object(44, 0, 178, 102, QStringLiteral("Без потока")),
                    KernelData::object(50, 0, 179, 0, QStringLiteral("Вход"))};
    // The link order under object 1 (41, 42, 43) is the order the views rows expect the views in.
    data.links = {{1, 1, -1, 5, 1}, {2, 41, 1, 5, 1}, {3, 42, 1, 5, 1}, {4, 43, 1, 5, 1},
                  {5, 50, 3, 5, 4}, {6, 3, -1, 5, 1}, {7, 44, 6, 5, 1}};
    // Only camera 43 gets stream data, so camera 44 produces no view at all.
    data.strdata = {KernelData::streamCameraData(43, QStringLiteral("rtsp://10.0.0.43/live?a=1&b=2"), true)};
    return data;
}

// The day and clock are read in the local zone, which initTestCase fixes, so the UTC times in
// archive URLs are stable.
QDateTime local(int h, int m)
{
    return QDateTime(QDate(2024, 1, 15), QTime(h, m), Qt::LocalTime);
}

// Epoch seconds for the archive ranges the simulator reports.
qint64 secs(int h, int m)
{
    return local(h, m).toSecsSinceEpoch();
}

QString liveUrl(int camera, int stream)
{
    return "rtsp://" + account + "@127.0.0.1:" + QString::number(rtspPort) + "/camera=" + QString::number(camera)
        + "&stream=" + QString::number(stream);
}

// One emitted view in a line: the camera, its flags, url and period, and how
// many preset moves the video server had seen when it was emitted.
QString viewLine(const VideoData& v, int movesSeen)
{
    // An invalid time prints "-", so a live view's period reads "---": "-" + '-' + "-".
    const auto when = [](const QDateTime& t) { return t.isValid() ? t.toString("HH:mm") : QStringLiteral("-"); };
    // The flags appear only when set; a view without an address shows "nourl".
    return QString::number(v.idobj) + ' ' + v.title + (v.frame ? " frame" : "") + (v.noarc ? " noarc" : "") + ' '
        + (v.url.isEmpty() ? QStringLiteral("nourl") : v.url) + ' ' + when(v.from) + '-' + when(v.to) + " moves "
        + QString::number(movesSeen);
}

using Call = std::function<void(Director*)>;
using Setup = std::function<void(VidsrvSim&)>;

// The archive period is one hour, 10:00 to 11:00 local time.
const QDateTimePeriod archivePeriod = [] {
    QDateTimePeriod period;
    period.start = local(10, 0);
    period.end = local(11, 0);
    return period;
}();

} // namespace

// The declarations let std::function values be QTest data columns.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(Setup)

class TestDirectorVideo : public QObject
{
    Q_OBJECT

    VidsrvSim video;
    // Connections follow the configure order: this Kernel is id 1, norights is id 2 and the demo
    // is id 3.
    std::unique_ptr<SimKernel> kernel;
    std::unique_ptr<SimKernel> norights;
    // The demo Kernel with two cameras on the video-server simulator.
    KernelSim demoSim;
    // The demo is parented to demoSim, which deletes it.
    KernelDemo* demo = nullptr;
    Director* director = nullptr;

    // The views the call emits, each as viewLine.
    QStringList viewsOf(const std::function<void()>& call, bool waitForQueued = false)
    {
        // Each view line records how many preset moves were made before that view was emitted,
        // which shows whether a preset turn comes before or after a view.
        QStringList views;
        const int base = video.requests("/gotopreset").size();
        // The lambda captures locals by reference; the disconnect before returning keeps later
        // emissions from touching them.
        const auto seen = connect(director, &Director::showVideodata, this, [&](VideoData v) {
            views << viewLine(v, video.requests("/gotopreset").size() - base);
        });
        call();
        // qWait(0) lets queued emissions from the call arrive before the connection is cut.
        if (waitForQueued)
            QTest::qWait(0);
        disconnect(seen);
        return views;
    }

    // Waiting for exactly one card answer makes sure the selection is complete before a command
    // runs on it.
    void selectCard(int idtvrkernel, int idcust, int idobj)
    {
        QSignalSpy card(director, &Director::setTvrkernelCustinfo);
        QCOMPARE(director->setCurrent(idtvrkernel, idcust, idobj), Director::CurrentResult::success);
        QTRY_COMPARE_WITH_TIMEOUT(card.count(), 1, waitMs);
    }

private slots:
    void initTestCase()
    {
        // Moscow is UTC+3, so 10:00 local is 07:00Z, as archive1 expects.
        qputenv("TZ", "Europe/Moscow");
        tzset();
        // Installed before any connection starts, so cleanupTestCase sees every logged line.
        logcollector::install();
        prepareRoot();
        video.setAccount(videoUser, videoPassword);
        QVERIFY(video.start());
        // Both Kernels point their video server at the same simulator.
        kernel = std::make_unique<SimKernel>(videoBase(video.port(), true));
        norights = std::make_unique<SimKernel>(videoBase(video.port(), false));
        for (SimKernel* each : {kernel.get(), norights.get()}) {
            // The answers object is parented to the sim and lives as long as it does.
            auto* answers = new KernelAnswers(each->sim.get(), each->sim.get());
            for (int idcust : {21, 22, 23})
                answers->addFullCard(idcust, kernelcards::FullCard());
            QVERIFY(each->listen());
        }
        KernelDemo::Options options;
        options.objects = 6;
        options.customers = 3;
        options.ranges = 1;
        options.alarmMs = 0;
        options.tapeMs = 0;
        options.video = {QStringLiteral("127.0.0.1"), video.port(), rtspPort, videoUser, videoPassword, 2};
        demo = new KernelDemo(&demoSim, options, &demoSim);
        // The demo Kernel accepts only this login, and goOnline(3) relies on it.
        demo->login()->addAccount(QStringLiteral("operator"), QStringLiteral("secret"), 1);
        QVERIFY(demoSim.listen());
        QVERIFY(configure({kernelEntry("Ядро", kernel->port()), kernelEntry("Без прав", norights->port()),
                           kernelEntry("Демо", QString::number(demoSim.port()))}));
        director = Director::getInstance();
        director->reinit();
        for (int id : {1, 2, 3})
            QVERIFY(goOnline(id));
        // Camera 43's stream data arrives after going online; without this wait the first rows
        // could miss the stream view.
        QTRY_VERIFY_WITH_TIMEOUT(tvrkernel(1)->objcache.getDataVideocam(43).valid, waitMs);
    }

    void cleanupTestCase()
    {
        QVERIFY(closeAllConnections());
        // No line of the run shows the video server's password.
        for (const QString& line : logcollector::logged()) {
            QVERIFY2(!line.contains(videoPassword), qPrintable(line));
            QVERIFY2(!line.contains(QStringLiteral("p%40ss")), qPrintable(line));
        }
        video.stop();
    }

    void views_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<Call>("call");
        QTest::addColumn<QStringList>("views");
        QTest::addColumn<int>("moves"); // preset moves afterwards
        const Setup none = [](VidsrvSim&) {};
        // Camera 1 has a closed range from 8:00 to 9:00 and an open one from 9:30; camera 2's
        // range ends at 9:59. Only camera 1 therefore covers 10:00 and gets an archive URL.
        const Setup openRange = [](VidsrvSim& sim) {
            sim.addRange(1, QDate(2024, 1, 15), {secs(8, 0), secs(9, 0)});
            sim.addRange(1, QDate(2024, 1, 15), {secs(9, 30), std::nullopt});
            sim.addRange(2, QDate(2024, 1, 15), {secs(8, 0), secs(9, 59)});
        };
        const QString stream43 = QStringLiteral("rtsp://10.0.0.43/live?a=1&b=2");
        // The period 10:00–11:00 local becomes 07:00–08:00Z in the range parameter.
        const QString archive1 = "rtsp://" + account + "@127.0.0.1:" + QString::number(rtspPort)
            + "/camera=1&stream=2&range=20240115T070000Z-20240115T080000Z&scale=1";

        // Camera 42 turns to its preset only after its own view: 43's line sees one move.
        QTest::newRow("object live, preset after the view")
            << none << Call([](Director* d) { d->showObjVideocam(1, 1, false, QDateTimePeriod()); })
            << QStringList{"41 Вход " + liveUrl(1, 0) + " --- moves 0", "42 Двор " + liveUrl(2, 1) + " --- moves 0",
                           "43 Поток " + stream43 + " --- moves 1"}
            << 1;
        // With an alarm, camera 42 is left out, the rest are framed and no preset is moved.
        QTest::newRow("object alarm")
            << none << Call([](Director* d) { d->showObjVideocam(1, 1, true, QDateTimePeriod()); })
            << QStringList{"41 Вход frame " + liveUrl(1, 0) + " --- moves 0",
                           "43 Поток frame " + stream43 + " --- moves 0"}
            << 0;
        // In archive, the stream camera gives no view and no preset is moved.
        QTest::newRow("object archive") << openRange
                                        << Call([](Director* d) { d->showObjVideocam(1, 1, false, archivePeriod); })
                                        << QStringList{"41 Вход " + archive1 + " 10:00-11:00 moves 0",
                                                       "42 Двор noarc nourl 10:00-11:00 moves 0"}
                                        << 0;
        // A range that starts exactly at the period's start does not count: camera 41 gets noarc.
        QTest::newRow("range starting at the start")
            << Setup([](VidsrvSim& sim) { sim.addRange(1, QDate(2024, 1, 15), {secs(10, 0), std::nullopt}); })
            << Call([](Director* d) { d->showVideocam(1, 41, archivePeriod); })
            << QStringList{"41 Вход noarc nourl 10:00-11:00 moves 0"} << 0;
        // The reply is held far beyond the 300 transfer timeout views() sets, so the open 9:30
        // range is never seen and the view falls back to noarc.
        QTest::newRow("server answers late")
            << Setup([](VidsrvSim& sim) {
                   sim.addRange(1, QDate(2024, 1, 15), {secs(9, 30), std::nullopt});
                   sim.queueReply("/getarchiveranges", {200, R"({"ranges":[]})", false, 600000});
               })
            << Call([](Director* d) { d->showVideocam(1, 41, archivePeriod); })
            << QStringList{"41 Вход noarc nourl 10:00-11:00 moves 0"} << 0;
        // An HTTP 500 also ends as a noarc view, not as a missing one.
        QTest::newRow("server errs")
            << Setup([](VidsrvSim& sim) { sim.queueReply("/getarchiveranges", {500, "", false, 0}); })
            << Call([](Director* d) { d->showVideocam(1, 41, archivePeriod); })
            << QStringList{"41 Вход noarc nourl 10:00-11:00 moves 0"} << 0;
        // Shown alone, camera 42 is neither turned nor framed.
        QTest::newRow("one camera: no preset, no frame")
            << none << Call([](Director* d) { d->showVideocam(1, 42, QDateTimePeriod()); })
            << QStringList{"42 Двор " + liveUrl(2, 1) + " --- moves 0"} << 0;
        QTest::newRow("stream camera without parameters")
            << none << Call([](Director* d) { d->showObjVideocam(1, 3, false, QDateTimePeriod()); }) << QStringList()
            << 0;
        QTest::newRow("stream camera archive")
            << none << Call([](Director* d) { d->showVideocam(1, 43, archivePeriod); }) << QStringList() << 0;
        // Object 40 is the video server itself and yields nothing.
        QTest::newRow("not a camera") << none << Call([](Director* d) { d->showVideocam(1, 40, QDateTimePeriod()); })
                                      << QStringList() << 0;
        // Connection 9 is not configured.
        QTest::newRow("unknown connection")
            << none << Call([](Director* d) { d->showObjVideocam(9, 1, false, QDateTimePeriod()); }) << QStringList()
            << 0;
    }

    void views()
    {
        QFETCH(Setup, setup);
        QFETCH(Call, call);
        QFETCH(QStringList, views);
        QFETCH(int, moves);
        // Camera 2's presets; the move must pick id 9, the one named like preset object 50.
        video.setPresets(2, {{7, QStringLiteral("Двор")}, {9, QStringLiteral("Вход")}});
        // Clearing ranges keeps one row's archive from answering another row.
        video.clearRanges();
        setup(video);
        const int movesBefore = video.requests("/gotopreset").size();
        const int presetsBefore = video.requests("/getpresetnames").size();
        // A short timeout makes held replies fail fast; the saved value is restored right after
        // the call.
        const int saved = Vidsrv2HttpAPI::transferTimeout();
        Vidsrv2HttpAPI::setTransferTimeout(300);
        QStringList seen = viewsOf([&] { call(director); });
        Vidsrv2HttpAPI::setTransferTimeout(saved);
        // Releasing held replies keeps them from answering the next row.
        video.release();
        QCOMPARE(seen, views);
        const auto moved = video.requests("/gotopreset").mid(movesBefore);
        QCOMPARE(moved.size(), moves);
        for (const auto& move : moved) {
            QCOMPARE(move.queryValue("cameraid"), QStringLiteral("2"));
            QCOMPARE(move.queryValue("presetid"), QStringLiteral("9"));
        }
        // When nothing moves, the preset names are not even asked for.
        if (moves == 0)
            QCOMPARE(video.requests("/getpresetnames").size(), presetsBefore);
    }

    // A Kernel's request (12544) opens its object's views through the route,
    // framed when the alarm byte is 1.
    void kernelRequest_data()
    {
        // With -1, videocamFrame builds the request without the alarm byte, which behaves like
        // alarm 0.
        QTest::addColumn<int>("alarm"); // -1: no alarm byte
        QTest::addColumn<QList<int>>("cameras");
        QTest::addColumn<bool>("frame");
        QTest::newRow("no alarm byte") << -1 << QList<int>{41, 42, 43} << false;
        QTest::newRow("alarm 0") << 0 << QList<int>{41, 42, 43} << false;
        QTest::newRow("alarm 1") << 1 << QList<int>{41, 43} << true;
    }

    void kernelRequest()
    {
        QFETCH(int, alarm);
        QFETCH(QList<int>, cameras);
        QFETCH(bool, frame);
        QSignalSpy views(director, &Director::showVideodata);
        // The Kernel pushes request 12544 for card 21, object 1.
        QVERIFY(kernel->sim->send(KernelAlarms::videocamFrame(21, 1, alarm)));
        // All views come from one queued call: the count stops there.
        QTRY_COMPARE_WITH_TIMEOUT(views.count(), cameras.size(), waitMs);
        // The views arrive in link order, and each carries connection 1.
        for (int i = 0; i < cameras.size(); ++i) {
            const auto view = views.at(i).at(0).value<VideoData>();
            QCOMPARE(view.idobj, cameras.at(i));
            QCOMPARE(view.idtvrkernel, 1);
            QCOMPARE(view.frame, frame);
        }
    }

    // The card command: offered exactly when the right and a camera are
    // there; refused without the right, with its text and no view.
    void cardCommand_data()
    {
        QTest::addColumn<int>("idtvrkernel");
        QTest::addColumn<int>("idcust");
        QTest::addColumn<int>("idobj");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<int>("views");
        QTest::addColumn<bool>("refused");
        QTest::newRow("right and cameras") << 1 << 21 << 1 << true << 3 << false;
        QTest::newRow("right, stream camera without parameters") << 1 << 23 << 3 << true << 0 << false;
        QTest::newRow("no camera") << 1 << 22 << 2 << false << 0 << false;
        // Connection 2 has cameras but no right: the command is not offered, and running it anyway
        // gives the refusal text.
        QTest::newRow("no right") << 2 << 21 << 1 << false << 0 << true;
    }

    void cardCommand()
    {
        QFETCH(int, idtvrkernel);
        QFETCH(int, idcust);
        QFETCH(int, idobj);
        QFETCH(bool, offered);
        QFETCH(int, views);
        QFETCH(bool, refused);
        selectCard(idtvrkernel, idcust, idobj);
        QCOMPARE(director->hasActcmd(Director::ShowVideocam), offered);
        QSignalSpy errors(director, &Director::errormsg);
        // doActcmd is called even when the command is not offered, so the "no camera" row checks
        // that it silently does nothing.
        const QStringList seen = viewsOf([&] { director->doActcmd(Director::ShowVideocam); });
        QCOMPARE(seen.size(), views);
        QStringList texts;
        for (const auto& error : errors)
            texts << error.at(1).toString();
        // The expected refusal text is built from the action's title.
        QCOMPARE(texts, refused ? QStringList{Director::refusalText(Tvrkernel::actionTitle("action_Current_ShowVideocam"))}
                                : QStringList());
    }

    // While the video server holds its answer back, a reinit posted meanwhile
    // runs from the wait; the camera still gets its view afterwards.
    void reinitDuringWait()
    {
        video.clearRanges();
        video.addRange(1, QDate(2024, 1, 15), {secs(9, 0), std::nullopt});
        // This held reply is what the poll below releases once the reinit has run.
        video.queueReply("/getarchiveranges", {200, R"({"ranges":[{"from":0}]})", false, 600000});
        const int before = video.requests("/getarchiveranges").size();
        QStringList order;
        QTimer poll;
        // The timer fires only while showVideocam waits inside the event loop.
        connect(&poll, &QTimer::timeout, this, [&] {
            // Once the request is at the server (after its challenge).
            if (video.requests("/getarchiveranges").size() < before + 2 || order.contains("reinit"))
                return;
            // The reinit runs inside the wait, then the held answer is released so the wait can
            // finish.
            director->reinit();
            order << "reinit";
            video.release();
        });
        poll.start(5);
        const QStringList seen = viewsOf([&] {
            director->showVideocam(1, 41, archivePeriod);
            order << "view";
        });
        // "reinit" before "view" proves the reinit ran while showVideocam was still waiting.
        QCOMPARE(order, (QStringList{"reinit", "view"}));
        QCOMPARE(seen.size(), 1);
        QVERIFY2(seen.first().startsWith("41 Вход rtsp://"), qPrintable(seen.first()));
        // The reinit dropped every connection; the later cases need them online again.
        for (int id : {1, 2, 3})
            QVERIFY(goOnline(id));
    }

    // The demo base's cameras point at the video server named for it: the
    // first watched device shows its camera live and turns it to "Вход".
    void demoBase()
    {
        QList<int> watched;
        // Top-level links of kind 5 are the demo's watched devices.
        for (const KernelData::Link& link : demo->data().links) {
            if (link.idparent == -1 && link.kind == 5)
                watched << link.idobj;
        }
        QCOMPARE(watched.size(), 2);
        // Camera 1 names preset 3 "Вход", so the single move must choose id 3.
        video.setPresets(1, {{4, QStringLiteral("Двор")}, {3, QStringLiteral("Вход")}});
        const int movesBefore = video.requests("/gotopreset").size();
        const QStringList seen
            = viewsOf([&] { director->showObjVideocam(3, watched.first(), false, QDateTimePeriod()); });
        QCOMPARE(seen.size(), 1);
        // The view is live on camera 1, stream 0.
        QVERIFY2(seen.first().contains(" " + liveUrl(1, 0) + " "), qPrintable(seen.first()));
        const auto moves = video.requests("/gotopreset").mid(movesBefore);
        QCOMPARE(moves.size(), 1);
        QCOMPARE(moves.first().queryValue("presetid"), QStringLiteral("3"));
        // The second watched device also shows exactly one view.
        QCOMPARE(viewsOf([&] { director->showObjVideocam(3, watched.last(), false, QDateTimePeriod()); }).size(), 1);
    }
};

// QTEST_MAIN supplies the application object that the sockets and timers need.
QTEST_MAIN(TestDirectorVideo)
#include "tst_directorvideo.moc"
