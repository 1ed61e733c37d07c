// kernelwatch: one Kernel connection made as the workstation makes it, logged
// in by name and password, printing to standard output what happens on it:
// its states, the login's outcome, the size of the base once it is online,
// and every alarm that comes or goes. It runs for --seconds or until Ctrl-C
// (SIGINT, SIGTERM), then stops the connection. Exit code 0 when the
// connection got online, 1 when it never did, 2 for bad arguments.
//
// The connection's handlers run on its link thread; everything here runs on
// the main thread and receives the connection's signals queued, so the main
// thread never waits on the network. The password comes from --password or
// OPDESK_DEMO_PASSWORD and is never printed.

#include "core/app/global.h"
#include "kernel/tvrkernel.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QMetaEnum>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Written by the signal handler, read through a socket notifier: the only
// safe way from a Unix signal into the event loop.
int signalSockets[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    const ssize_t written = ::write(signalSockets[1], &byte, 1);
    Q_UNUSED(written)
}

bool catchSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalSockets) != 0)
        return false;
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGINT, &action, nullptr) == 0 && ::sigaction(SIGTERM, &action, nullptr) == 0;
}

// One line on standard output, at once: the demo shows it as it happens.
void say(const QString& line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

QString stateName(Tvrkernel::State state)
{
    return QString::fromLatin1(QMetaEnum::fromType<Tvrkernel::State>().valueToKey(state));
}

QString describe(const velmor::tvra::Alarmrec& alarm)
{
    return QStringLiteral("#%1 object %2 \"%3\", customer %4 (card %5), event code %6 \"%7\", %8")
        .arg(alarm.idalarm)
        .arg(alarm.idobj)
        .arg(alarm.objname)
        .arg(alarm.idcust)
        .arg(alarm.custnum)
        .arg(alarm.code)
        .arg(alarm.codetext)
        .arg(alarm.dt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The program's own log lines (debug, info, and warning, which is its
    // trace channel) stay out of the way; its errors still reach standard error.
    QLoggingCategory::setFilterRules(
        QStringLiteral("default.debug=false\ndefault.info=false\ndefault.warning=false"));
    // As in the workstation: the application's names and the installation
    // id, which the connection sends in its introduction.
    velmor::tvra::Global::getInstance();

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Connects to a Kernel as the workstation does and prints what happens on the connection."));
    parser.addHelpOption();
    const QCommandLineOption hostOption(QStringLiteral("host"), QStringLiteral("The Kernel's address."),
                                        QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("The Kernel's TCP port."),
                                        QStringLiteral("port"), QStringLiteral("25001"));
    const QCommandLineOption userOption(QStringLiteral("user"), QStringLiteral("The operator's name."),
                                        QStringLiteral("user"), QStringLiteral("operator"));
    const QCommandLineOption passwordOption(
        QStringLiteral("password"),
        QStringLiteral("The operator's password (else OPDESK_DEMO_PASSWORD, else \"operator\")."),
        QStringLiteral("password"));
    const QCommandLineOption secondsOption(QStringLiteral("seconds"), QStringLiteral("How long to watch."),
                                           QStringLiteral("seconds"), QStringLiteral("20"));
    parser.addOptions({hostOption, portOption, userOption, passwordOption, secondsOption});
    parser.process(app);

    bool portOk = false;
    const int port = parser.value(portOption).toInt(&portOk);
    bool secondsOk = false;
    const int seconds = parser.value(secondsOption).toInt(&secondsOk);
    const QString host = parser.value(hostOption);
    const QString user = parser.value(userOption);
    if (!portOk || port <= 0 || port > 0xFFFF || !secondsOk || seconds <= 0 || seconds > 86400 || host.isEmpty()
        || user.isEmpty()) {
        std::fputs("kernelwatch: needs a host, a port 1..65535, a user and 1..86400 seconds\n", stderr);
        return 2;
    }
    QString password = QStringLiteral("operator");
    if (parser.isSet(passwordOption))
        password = parser.value(passwordOption);
    else if (qEnvironmentVariableIsSet("OPDESK_DEMO_PASSWORD"))
        password = qEnvironmentVariable("OPDESK_DEMO_PASSWORD");
    if (!catchSignals()) {
        std::fputs("kernelwatch: cannot catch signals\n", stderr);
        return 2;
    }

    say(QStringLiteral("kernelwatch: Kernel %1:%2, operator \"%3\", for %4 s")
            .arg(host)
            .arg(port)
            .arg(user)
            .arg(seconds));

    Tvrkernel kernel(nullptr, 1, QStringLiteral("%1:%2").arg(host).arg(port), host, port);
    // Receives the connection's signals on this thread; dies before the connection.
    QObject watcher;
    bool wasOnline = false;
    bool finishing = false;
    // The alarms shown, so that a withdrawal can say what went.
    QHash<uint, SharedAlarmrec> alarms;

    auto finish = [&](int code) {
        if (finishing)
            return;
        finishing = true;
        say(QStringLiteral("kernelwatch: stopping"));
        kernel.stop();
        QCoreApplication::exit(code);
    };

    QObject::connect(&kernel, &Tvrkernel::stateChanged, &watcher,
        [&](Tvrkernel::State, Tvrkernel::State state) {
            if (finishing)
                return;
            say(QStringLiteral("state: ") + stateName(state));
            switch (state) {
            case Tvrkernel::Login:
                if (kernel.sendAuth(user, password))
                    say(QStringLiteral("login: name and password sent for \"%1\"").arg(user));
                else
                    say(QStringLiteral("login: not sent, the link is not connected"));
                break;
            case Tvrkernel::Loading:
                say(QStringLiteral("login: accepted, operator \"%1\" (id %2); loading the base")
                        .arg(kernel.operatorName())
                        .arg(kernel.operatorId()));
                break;
            case Tvrkernel::LoginFail:
                say(QStringLiteral("login: refused"));
                // The refusal's text follows the state from the link thread.
                QTimer::singleShot(200, &watcher, [&] { finish(1); });
                break;
            case Tvrkernel::Online: {
                wasOnline = true;
                const int objects = kernel.objcache.getObjs([](velmor::tvra::Objrec*) { return true; }).size();
                QList<int> customers;
                kernel.custcache.getIdsCust(-1, customers);
                say(QStringLiteral("online: %1 objects, %2 customers loaded").arg(objects).arg(customers.size()));
                break;
            }
            default:
                break;
            }
        },
        Qt::QueuedConnection);
    QObject::connect(&kernel, &Tvrkernel::errMsg, &watcher,
                     [](QString text) { say(QStringLiteral("message: ") + text); }, Qt::QueuedConnection);
    QObject::connect(&kernel, &Tvrkernel::alarmAdded, &watcher,
        [&](SharedAlarmrec alarm) {
            alarms.insert(alarm->idalarm, alarm);
            say(QStringLiteral("alarm added: ") + describe(*alarm));
        },
        Qt::QueuedConnection);
    QObject::connect(&kernel, &Tvrkernel::alarmRemoved, &watcher,
        [&](uint idalarm) {
            const SharedAlarmrec alarm = alarms.take(idalarm);
            say(QStringLiteral("alarm removed: ")
                + (alarm ? describe(*alarm) : QStringLiteral("#%1 (not shown before)").arg(idalarm)));
        },
        Qt::QueuedConnection);

    QSocketNotifier signalNotifier(signalSockets[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &watcher, [&] {
        char byte = 0;
        const ssize_t got = ::read(signalSockets[0], &byte, 1);
        Q_UNUSED(got)
        finish(wasOnline ? 0 : 1);
    });
    QTimer::singleShot(seconds * 1000, &watcher, [&] { finish(wasOnline ? 0 : 1); });

    kernel.start();
    const int code = app.exec();
    if (!wasOnline)
        std::fputs("kernelwatch: the connection never got online\n", stderr);
    return code;
}
