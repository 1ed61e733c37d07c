#include "core/app/appenv.h"
#include "core/app/global.h"
#include "core/app/log.h"
#include "core/app/settings.h"

#include <QApplication>
#include <QDebug>
#include <QStringList>

using namespace velmor::tvra;

namespace {

// "--log:<level>" chooses what reaches the "app" log file; debug by default.
log::Level logLevelOption(QStringList const& arguments)
{
    const QString prefix = QStringLiteral("--log:");
    for (const QString& argument : arguments) {
        if (!argument.startsWith(prefix))
            continue;
        const QString name = argument.mid(prefix.size());
        if (name == QLatin1String("none"))
            return log::disabled;
        if (name == QLatin1String("release"))
            return log::release;
        if (name == QLatin1String("trace"))
            return log::trace;
        return log::debug;
    }
    return log::debug;
}

} // namespace

int main(int argc, char** argv)
{
    if (argsHandle(argc, argv))
        return 0;

    QApplication app(argc, argv);
    Global::getInstance();
    log::employ(app, logLevelOption(app.arguments()));
    qInfo().noquote() << "[main]" << buildid(OpdeskAppId);
    Settings::getInstance();
    return 0;
}
