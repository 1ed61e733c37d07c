// Starts the reaction web-service simulator for the demo:
//   grdwebsim [port] [login] [password]
// It serves until the process is ended; polls without queued events are
// answered with an empty batch when their timeout passes.
#include "tests/sim/grdweb/grdwebsim.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int port = args.size() > 1 ? args.at(1).toInt() : 0;

    GrdwebSim sim;
    sim.setRecordDecisions(true);
    if (args.size() > 3)
        sim.setAccount(args.at(2), args.at(3));
    if (!sim.start(QStringLiteral("127.0.0.1"), port)) {
        QTextStream(stderr) << "grdwebsim: cannot listen on port " << port << '\n';
        return 1;
    }
    QTextStream(stdout) << "grdwebsim listening on " << sim.baseUrl() << Qt::endl;
    return app.exec();
}
