// The video server of the demo: the HTTP API of VidsrvSim and the RTSP
// streams of VidsrvRtsp on the given address and ports, with cameras 1..N,
// each with two presets and a range of recording that began a day ago and is
// still running.
#include "tests/sim/vidsrv/vidsrvrtsp.h"
#include "tests/sim/vidsrv/vidsrvsim.h"
#include "tests/sim/simquit.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QTextStream>

int main(int argc, char** argv)
{
    simquit::block();
    QCoreApplication app(argc, argv);
    simquit::quitOnSignals(app);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Video server simulator"));
    parser.addHelpOption();
    const QCommandLineOption hostOption(QStringLiteral("host"), QStringLiteral("Address to listen on."),
                                        QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("HTTP API port (0: any free one)."),
                                        QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption rtspPortOption(QStringLiteral("rtsp-port"),
                                            QStringLiteral("RTSP port (0: any free one)."), QStringLiteral("port"),
                                            QStringLiteral("0"));
    const QCommandLineOption userOption(QStringLiteral("user"), QStringLiteral("Account name."),
                                        QStringLiteral("name"), QStringLiteral("admin"));
    const QCommandLineOption passwordOption(QStringLiteral("password"), QStringLiteral("Account password."),
                                            QStringLiteral("password"), QStringLiteral("admin"));
    const QCommandLineOption camerasOption(QStringLiteral("cameras"), QStringLiteral("Number of cameras."),
                                           QStringLiteral("count"), QStringLiteral("4"));
    parser.addOptions({hostOption, portOption, rtspPortOption, userOption, passwordOption, camerasOption});
    parser.process(app);

    VidsrvSim sim;
    sim.setAccount(parser.value(userOption), parser.value(passwordOption));
    // now is in seconds; today is the UTC date.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QDate today = QDateTime::currentDateTimeUtc().date();
    // A count of 0, below 0 or not a number gives no cameras.
    for (int camera = 1; camera <= parser.value(camerasOption).toInt(); ++camera) {
        sim.setPresets(camera, {{1, QStringLiteral("Вход")}, {2, QStringLiteral("Двор")}});
        // The finished range, from 24 to 12 hours ago, is filed under yesterday's UTC day whatever
        // hour it is.
        sim.addRange(camera, today.addDays(-1), {now - 86400, now - 43200});
        // The open range is filed under today even when it began yesterday: at 10:00 UTC it starts
        // at 22:00 the day before.
        sim.addRange(camera, today, {now - 43200, std::nullopt});
    }
    // HTTP starts first; on failure the process exits before any RTSP starts.
    if (!sim.start(parser.value(hostOption), parser.value(portOption).toInt())) {
        QTextStream(stderr) << "vidsrvsim: cannot listen\n";
        return 1;
    }
    VidsrvRtsp rtsp;
    rtsp.setAccount(parser.value(userOption), parser.value(passwordOption));
    QList<int> cameras;
    for (int camera = 1; camera <= parser.value(camerasOption).toInt(); ++camera)
        cameras << camera;
    rtsp.setCameras(cameras);
    // On failure the HTTP server is stopped as sim goes out of scope.
    if (!rtsp.start(parser.value(hostOption), parser.value(rtspPortOption).toInt())) {
        QTextStream(stderr) << "vidsrvsim: cannot listen for RTSP\n";
        return 1;
    }
    // With port 0 these are the ports the system picked.
    QTextStream(stdout) << "vidsrvsim: HTTP API on port " << sim.port() << ", RTSP on port " << rtsp.port()
                        << Qt::endl;
    // Runs until a quit; rtsp then sim stop as they go out of scope.
    return app.exec();
}
