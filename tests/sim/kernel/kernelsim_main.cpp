// kernelsim: serves the workstation as a Kernel on 127.0.0.1 and plays a
// scenario file (see kernelscript.h for its steps). Without a scenario it
// answers registration and login (see kernellogin.h) for the accounts and keys
// given with --account and --key, password checks and commands (see
// kernelanswers.h), serves a generated base of the size given with --base
// (rights, snapshot, string data), with --alarms raises and withdraws alarms
// after a login (see kernelalarmfeed.h), and logs every frame. It keeps serving
// after the scenario unless --exit is given; a failed scenario exits with 1
// under --exit. With --demo it plays the demo Kernel instead (see kerneldemo.h):
// its base, categories, cards, histories, tape and alarms; --base sizes its
// base and --alarms sets its alarm interval (5 seconds unless given). --history
// gives every card of the generated base a history of that many events. With
// --search-db the card search runs on a Firebird database file: the demo
// makes it from its base, otherwise it must exist (FIREBIRD_LOCK names the
// engine's lock folder).

#include "kerneladmin.h"
#include "kernelalarmfeed.h"
#include "kernelanswers.h"
#include "kernelcommands.h"
#include "kerneldemo.h"
#include "kernelloading.h"
#include "kernellogin.h"
#include "kernelscript.h"
#include "kernelsim.h"
#include "searchdb.h"
#include "tests/sim/simquit.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDebug>
#include <QTimer>

int main(int argc, char** argv)
{
    simquit::block();
    QCoreApplication app(argc, argv);
    simquit::quitOnSignals(app);
    QCoreApplication::setApplicationName(QStringLiteral("kernelsim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Kernel simulator for the operator's workstation"));
    parser.addHelpOption();
    // The port defaults to 0, which lets the system choose; listen() logs the port that was
    // chosen.
    const QCommandLineOption portOption(QStringLiteral("port"),
        QStringLiteral("TCP port on 127.0.0.1 (0 picks a free one)."), QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption exitOption(QStringLiteral("exit"), QStringLiteral("Exit when the scenario ends."));
    const QCommandLineOption accountOption(QStringLiteral("account"),
        QStringLiteral("An operator account USER:PASSWORD (repeatable)."), QStringLiteral("account"));
    const QCommandLineOption keyOption(QStringLiteral("key"),
        QStringLiteral("A touch-memory key HEXKEY:USER (repeatable)."), QStringLiteral("key"));
    const QCommandLineOption baseOption(QStringLiteral("base"),
        QStringLiteral("Size of the generated base OBJECTS,CUSTOMERS,RANGES served after a login."),
        QStringLiteral("sizes"), QStringLiteral("200,100,10"));
    const QCommandLineOption alarmsOption(QStringLiteral("alarms"),
        QStringLiteral("Without a scenario: after a login, a new alarm every SECONDS seconds, each withdrawn "
                       "two periods later."),
        QStringLiteral("seconds"));
    const QCommandLineOption demoOption(QStringLiteral("demo"),
        QStringLiteral("Without a scenario: the demo Kernel (categories, cards, key holders, histories, the "
                       "event tape every 2 seconds, alarms in turn, key login)."));
    const QCommandLineOption videoOption(QStringLiteral("video"),
        QStringLiteral("With --demo: a video server ADDRESS,API_PORT,RTSP_PORT,USER:PASSWORD,CAMERAS whose cameras "
                       "watch the first devices."),
        QStringLiteral("server"));
    const QCommandLineOption searchDbOption(QStringLiteral("search-db"),
        QStringLiteral("Run card searches on the Firebird database FILE (with --demo: made there from the base)."),
        QStringLiteral("file"));
    parser.addOption(searchDbOption);
    const QCommandLineOption historyOption(QStringLiteral("history"),
        QStringLiteral("Without a scenario and --demo: every card's history holds this many events."),
        QStringLiteral("events"));
    parser.addOption(historyOption);
    parser.addOption(demoOption);
    parser.addOption(videoOption);
    parser.addOption(baseOption);
    parser.addOption(alarmsOption);
    parser.addOption(portOption);
    parser.addOption(exitOption);
    parser.addOption(accountOption);
    parser.addOption(keyOption);
    parser.addPositionalArgument(QStringLiteral("scenario"), QStringLiteral("Scenario file to play."));
    parser.process(app);

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    // Every bad argument exits with 2; only a failed listen exits with 1.
    if (!ok || port > 0xFFFF) {
        qCritical("kernelsim: bad port");
        return 2;
    }

    // Locals are destroyed in reverse order, so searchDb, declared first, outlives sim and
    // everything parented to it.
    SearchDb searchDb; // outlives the simulator, whose admin part searches it
    KernelSim sim;
    KernelScript script(&sim);
    const QStringList files = parser.positionalArguments();
    KernelLogin* login = nullptr;
    // In the mode without a scenario, the options are checked and the answering parts are built;
    // with a scenario, this block is skipped and only the script speaks.
    if (files.isEmpty()) {
        const QStringList sizes = parser.value(baseOption).split(QLatin1Char(','));
        // Exactly three non-negative whole numbers are accepted; e.g. 200,100 or 200,-1,10 exits
        // with 2.
        bool sizesOk = sizes.size() == 3;
        QList<int> counts;
        for (const QString& size : sizes) {
            bool numberOk = false;
            counts << size.toInt(&numberOk);
            sizesOk = sizesOk && numberOk && counts.last() >= 0;
        }
        if (!sizesOk) {
            qCritical("kernelsim: a base is OBJECTS,CUSTOMERS,RANGES");
            return 2;
        }
        int alarmSeconds = 0;
        // alarmSeconds stays 0 when --alarms is absent: no feed is built, and the demo falls back
        // to its 5-second interval.
        if (parser.isSet(alarmsOption)) {
            alarmSeconds = parser.value(alarmsOption).toInt(&ok);
            if (!ok || alarmSeconds <= 0 || alarmSeconds > 3600) {
                qCritical("kernelsim: --alarms takes 1 to 3600 seconds");
                return 2;
            }
        }
        if (parser.isSet(demoOption)) {
            KernelDemo::Options options;
            options.objects = counts.at(0);
            options.customers = counts.at(1);
            options.ranges = counts.at(2);
            options.alarmMs = (alarmSeconds > 0 ? alarmSeconds : 5) * 1000;
            if (parser.isSet(videoOption)) {
                const QStringList parts = parser.value(videoOption).split(QLatin1Char(','));
                // colon stays -1 unless there are exactly five parts, and it must be past the
                // start of the fourth part (a non-empty user); both faults give the same error.
                // The ports and camera count are not checked, and toInt gives 0 for text that is
                // not a number.
                const int colon = parts.size() == 5 ? parts.at(3).indexOf(QLatin1Char(':')) : -1;
                if (colon <= 0) {
                    qCritical("kernelsim: a video server is ADDRESS,API_PORT,RTSP_PORT,USER:PASSWORD,CAMERAS");
                    return 2;
                }
                options.video.ipaddr = parts.at(0);
                options.video.apiPort = parts.at(1).toInt();
                options.video.rtspPort = parts.at(2).toInt();
                options.video.user = parts.at(3).left(colon);
                options.video.password = parts.at(3).mid(colon + 1);
                options.video.cameras = parts.at(4).toInt();
                options.video.ipGroup = true;
            }
            options.searchDb = parser.value(searchDbOption);
            // The demo is parented to sim, and its login object receives the accounts and keys
            // added below.
            auto* demo = new KernelDemo(&sim, options, &sim);
            login = demo->login();
        } else {
            // Each part is created with sim as its parent, which owns it from here on; only login
            // and answers are configured afterwards.
            login = new KernelLogin(&sim, &sim);
            auto* answers = new KernelAnswers(&sim, &sim);
            if (parser.isSet(historyOption)) {
                answers->historyPerCard = parser.value(historyOption).toInt(&ok);
                if (!ok || answers->historyPerCard < 0 || answers->historyPerCard > 10000000) {
                    qCritical("kernelsim: --history takes 0 to 10000000 events");
                    return 2;
                }
            }
            new KernelCommands(&sim, &sim);
            // One generated base supplies both the rights text given to login and the data handed
            // to KernelLoading.
            const KernelData base = KernelData::generated(counts.at(0), counts.at(1), counts.at(2));
            login->rightsXml = base.rightsXml();
            new KernelLoading(&sim, base, &sim);
            // Without --search-db, no KernelAdmin is created at all.
            if (parser.isSet(searchDbOption)) {
                if (!searchDb.open(parser.value(searchDbOption))) {
                    qCritical("kernelsim: cannot open the search database");
                    return 2;
                }
                (new KernelAdmin(&sim, &sim))->setSearchDb(&searchDb);
            }
            if (alarmSeconds > 0) {
                const auto* feed = new KernelAlarmFeed(&sim, login, base, alarmSeconds * 1000, &sim);
                if (feed->isEmpty()) {
                    qCritical("kernelsim: --alarms needs a base with devices and customers");
                    return 2;
                }
            }
        }
        int userid = 0;
        // User ids are handed out as 1, 2, 3 in the order the --account options appear; a password
        // may itself contain colons, since only the first colon splits.
        for (const QString& account : parser.values(accountOption)) {
            const int colon = account.indexOf(QLatin1Char(':'));
            if (colon <= 0) {
                qCritical("kernelsim: an account is USER:PASSWORD");
                return 2;
            }
            login->addAccount(account.left(colon), account.mid(colon + 1), ++userid);
        }
        for (const QString& key : parser.values(keyOption)) {
            const int colon = key.indexOf(QLatin1Char(':'));
            if (colon <= 0) {
                qCritical("kernelsim: a key is HEXKEY:USER");
                return 2;
            }
            // The key text is passed on as given; this only checks that something comes before the
            // colon.
            login->addKey(key.left(colon), key.mid(colon + 1));
        }
    }
    // This is checked after the mode block, which a scenario skips, so these options are refused
    // with a scenario before anything listens.
    if (!files.isEmpty() && (parser.isSet(alarmsOption) || parser.isSet(demoOption))) {
        qCritical("kernelsim: --alarms and --demo are for the mode without a scenario");
        return 2;
    }
    if (files.size() > 1) {
        qCritical("kernelsim: one scenario at most");
        return 2;
    }
    // A scenario that does not parse exits with 2 and the parse error, before the port is opened.
    if (!files.isEmpty() && !script.load(files.first())) {
        qCritical().noquote() << "kernelsim:" << script.error();
        return 2;
    }
    if (!sim.listen(quint16(port)))
        return 1;

    const bool exitAtEnd = parser.isSet(exitOption);
    // Only with --exit does the script's outcome become the exit code: 0 when every step passed, 1
    // on failure.
    QObject::connect(&script, &KernelScript::finished, &app, [exitAtEnd](bool done) {
        if (exitAtEnd)
            QCoreApplication::exit(done ? 0 : 1);
    });
    // start() is queued so that the scenario begins once app.exec() runs the event loop.
    if (!files.isEmpty())
        QTimer::singleShot(0, &script, &KernelScript::start);
    else if (exitAtEnd)
        return 0;
    return app.exec();
}
