/*
 * Gives the program's log files their folder and their header. The constructor roots a Logger
 * under logFolder(), and writeHeader fills the comment block that Logger::preparefile writes at
 * the start of each file it opens.
 */
#include "core/app/logfile.h"

#include "core/app/appenv.h"

#include <QTextStream>

namespace velmor::tvra {

LogFile::LogFile(QString const& name)
    : Logger(name, logFolder() + QLatin1Char('/'))
{
}

void LogFile::writeHeader(QTextStream& stream)
{
    stream << "/*\n"
           << " * " << buildid(OpdeskAppId) << '\n'
           << " * "
           << QStringLiteral("gui#%1 %2@%3")
                  .arg(QString::number(utils::processId()), utils::systemUsername(), utils::systemHostname())
           << '\n'
           << " * " << utils::systemOS() << '\n'
           << " * " << utils::startTimestamp().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) << '\n'
           << " */\n";
}

} // namespace velmor::tvra
