// Starts the reaction web-service simulator for the demo:
//   grdwebsim [--alarms SECONDS] [port] [login] [password]
// It serves until the process is ended; polls without queued events are
// answered with an empty batch when their timeout passes. With --alarms it
// hands over a Kernel with a few cards and a new alarm every SECONDS seconds
// (see grdwebalarmfeed.h).
#include "tests/sim/grdweb/grdwebalarmfeed.h"
#include "tests/sim/grdweb/grdwebsim.h"
#include "tests/sim/simquit.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    simquit::block();
    QCoreApplication app(argc, argv);
    simquit::quitOnSignals(app);
    QCoreApplication::setApplicationName(QStringLiteral("grdwebsim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Reaction web-service simulator for the operator's workstation"));
    parser.addHelpOption();
    const QCommandLineOption alarmsOption(QStringLiteral("alarms"),
        QStringLiteral("A Kernel with a few cards, and a new alarm every SECONDS seconds."), QStringLiteral("seconds"));
    parser.addOption(alarmsOption);
    parser.addPositionalArgument(QStringLiteral("port"), QStringLiteral("TCP port on 127.0.0.1 (0 picks a free one)."));
    parser.addPositionalArgument(QStringLiteral("login"), QStringLiteral("The account's login."));
    parser.addPositionalArgument(QStringLiteral("password"), QStringLiteral("The account's password."));
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    const int port = args.size() > 0 ? args.at(0).toInt() : 0;
    int seconds = 0;
    if (parser.isSet(alarmsOption)) {
        bool ok = false;
        seconds = parser.value(alarmsOption).toInt(&ok);
        if (!ok || seconds <= 0 || seconds > 3600) {
            QTextStream(stderr) << "grdwebsim: --alarms takes 1 to 3600 seconds\n";
            return 2;
        }
    }

    GrdwebSim sim;
    sim.setRecordDecisions(true);
    if (args.size() > 2)
        sim.setAccount(args.at(1), args.at(2));
    if (!sim.start(QStringLiteral("127.0.0.1"), port)) {
        QTextStream(stderr) << "grdwebsim: cannot listen on port " << port << '\n';
        return 1;
    }
    if (seconds > 0)
        new GrdwebAlarmFeed(&sim, seconds * 1000, &app);
    QTextStream(stdout) << "grdwebsim listening on " << sim.baseUrl() << Qt::endl;
    return app.exec();
}
