// The video-server simulator's RTSP side, played by a GStreamer pipeline as a
// player would: decodable H.264 and the A-law tone from a live path, the end
// of stream from an archive path, and nothing without the account or for an
// unknown camera; and a stop at once after the start.

#include "tests/sim/vidsrv/vidsrvrtsp.h"
#include "vidsrv/vidsrv2httpapi.h"

#include <gst/gst.h>

#include <QtTest>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

namespace {

const QString user = QStringLiteral("oper");
const QString password = QStringLiteral("p@ss:w/rd");

// What a pipeline came to: decoded frames and tone buffers, and its end.
struct Played
{
    int frames = 0;
    int tones = 0;
    bool eos = false;
    QString error;
};

void countBuffer(GstElement*, GstBuffer*, GstPad*, gpointer counter)
{
    g_atomic_int_inc(static_cast<gint*>(counter));
}

// Plays the URL until the end of stream, an error, or (for a live stream)
// enough decoded frames; then, when given, runs onEnough once and plays on
// to the end. The bound only keeps a broken run from hanging.
Played play(const QString& url, int framesEnough, const std::function<void()>& onEnough = {})
{
    const QString launch = QStringLiteral(
                               "rtspsrc name=src protocols=tcp latency=0 "
                               "src. ! application/x-rtp,media=video ! rtph264depay ! avdec_h264 ! "
                               "fakesink name=video signal-handoffs=true sync=false "
                               "src. ! application/x-rtp,media=audio ! rtppcmadepay ! alawdec ! "
                               "fakesink name=audio signal-handoffs=true sync=false");
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(launch.toUtf8().constData(), &error);
    Played played;
    if (!pipeline) {
        played.error = QString::fromUtf8(error->message);
        g_clear_error(&error);
        return played;
    }
    GstElement* src = gst_bin_get_by_name(GST_BIN(pipeline), "src");
    g_object_set(src, "location", url.toUtf8().constData(), nullptr);
    gst_object_unref(src);
    gint frames = 0;
    gint tones = 0;
    GstElement* video = gst_bin_get_by_name(GST_BIN(pipeline), "video");
    GstElement* audio = gst_bin_get_by_name(GST_BIN(pipeline), "audio");
    g_signal_connect(video, "handoff", G_CALLBACK(countBuffer), &frames);
    g_signal_connect(audio, "handoff", G_CALLBACK(countBuffer), &tones);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    for (int waited = 0; waited < 300; ++waited) {
        GstMessage* message = gst_bus_timed_pop_filtered(
            bus, 100 * GST_MSECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
        if (message) {
            if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
                played.eos = true;
            } else {
                GError* failure = nullptr;
                gst_message_parse_error(message, &failure, nullptr);
                played.error = QString::fromUtf8(failure->message);
                g_clear_error(&failure);
            }
            gst_message_unref(message);
            break;
        }
        if (framesEnough > 0 && g_atomic_int_get(&frames) >= framesEnough && g_atomic_int_get(&tones) > 0) {
            if (!onEnough)
                break;
            onEnough();
            framesEnough = 0;
        }
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    played.frames = g_atomic_int_get(&frames);
    played.tones = g_atomic_int_get(&tones);
    gst_object_unref(video);
    gst_object_unref(audio);
    gst_object_unref(bus);
    gst_object_unref(pipeline);
    return played;
}

} // namespace

class TestVidsrvRtsp : public QObject
{
    Q_OBJECT

    VidsrvRtsp rtsp;

private Q_SLOTS:
    void initTestCase()
    {
        gst_init(nullptr, nullptr);
        rtsp.setAccount(user, password);
        rtsp.setCameras({1, 2});
        QVERIFY(rtsp.start());
    }

    void cleanupTestCase() { rtsp.stop(); }

    // The addresses are the client's own, account percent-encoded.
    void streams_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("live");
        QTest::addColumn<QString>("refusal"); // empty: plays
        const int port = rtsp.port();
        const QString host = QStringLiteral("127.0.0.1");
        const QDateTime from(QDate(2024, 1, 15), QTime(10, 0), Qt::UTC);
        QTest::newRow("live") << Vidsrv2HttpAPI::getCommonRTSP(1, Vidsrv2HttpAPI::Stream0, host, port, user, password)
                              << true << "";
        QTest::newRow("archive") << Vidsrv2HttpAPI::getArchiveRTSP(2, from, from.addSecs(3600), 1, host, port, user,
                                                                   password)
                                 << false << "";
        QTest::newRow("no account") << QStringLiteral("rtsp://127.0.0.1:%1/camera=1&stream=0").arg(port) << true
                                    << "Unauthorized";
        QTest::newRow("wrong password")
            << Vidsrv2HttpAPI::getCommonRTSP(1, Vidsrv2HttpAPI::Stream0, host, port, user, "wrong") << true
            << "Unauthorized";
        QTest::newRow("unknown camera")
            << Vidsrv2HttpAPI::getCommonRTSP(7, Vidsrv2HttpAPI::Stream0, host, port, user, password) << true
            << "Not found";
    }

    void streams()
    {
        QFETCH(QString, url);
        QFETCH(bool, live);
        QFETCH(QString, refusal);
        const Played played = play(url, live ? 10 : 0);
        if (!refusal.isEmpty()) {
            QCOMPARE(played.error, refusal);
            QCOMPARE(played.frames, 0);
            return;
        }
        QVERIFY2(played.error.isEmpty(), qPrintable(played.error));
        QVERIFY(played.frames >= (live ? 10 : 1));
        QVERIFY(played.tones > 0);
        // A live stream runs on; a clip ends.
        QCOMPARE(played.eos, !live);
    }

    // Dropping a camera's live clients ends their play.
    void dropLive()
    {
        const QString url
            = Vidsrv2HttpAPI::getCommonRTSP(2, Vidsrv2HttpAPI::Stream1, "127.0.0.1", rtsp.port(), user, password);
        const Played played = play(url, 5, [this] { rtsp.dropLiveClients(2); });
        QVERIFY(played.frames >= 5);
        QVERIFY(played.eos || !played.error.isEmpty());
    }

    // Each stream asked for is recorded with its camera, stream, range and
    // scale.
    void recorded()
    {
        const auto requests = rtsp.requests();
        QVERIFY(!requests.isEmpty());
        bool archiveSeen = false;
        for (const auto& request : requests) {
            if (request.range.isEmpty())
                continue;
            archiveSeen = true;
            QCOMPARE(request.camera, 2);
            QCOMPARE(request.stream, 2);
            QCOMPARE(request.range, QStringLiteral("20240115T100000Z-20240115T110000Z"));
            QCOMPARE(request.scale, QStringLiteral("1"));
        }
        QVERIFY(archiveSeen);
    }

    // A stop that comes before the server's thread has begun its loop (a
    // signal as soon as the port is printed) still ends that thread. A stop
    // that waits on a loop that never ends would hold the test to its time
    // limit: a watchdog ends it at once, saying so.
    void stopRightAfterStart()
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool done = false;
        int round = 0;
        std::thread watchdog([&] {
            std::unique_lock<std::mutex> lock(mutex);
            int seen = -1;
            while (!done) {
                if (!changed.wait_for(lock, std::chrono::seconds(10), [&] { return done || round != seen; })) {
                    std::fprintf(stderr, "round %d: the stop waited on a loop that never ended\n", round);
                    std::abort();
                }
                seen = round;
            }
        });
        for (int i = 0; i < 200; ++i) {
            VidsrvRtsp other;
            QVERIFY(other.start());
            other.stop();
            std::lock_guard<std::mutex> lock(mutex);
            ++round;
            changed.notify_one();
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
            changed.notify_one();
        }
        watchdog.join();
    }
};

QTEST_GUILESS_MAIN(TestVidsrvRtsp)
#include "tst_vidsrvrtsp.moc"
