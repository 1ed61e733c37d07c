/*
 * Writes one log's time-stamped lines to a file that is picked anew on every write. preparefile
 * builds the path from the current date, the application's name and version, the logger's name and
 * a rollover index. It creates any missing folders below the base folder with group-only modes,
 * then opens the file for appending and writes a header through the virtual writeHeader. writeData
 * calls it before each line and throws a QString when it fails; the write slot drops such lines.
 * depth, fixed in the constructor, tells makeFolders how many slashes of a path belong to the base
 * folder.
 */
#include "core/app/logger.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace velmor::tvra {

namespace {

// Log folders and files are shared through the operators' group, never with everyone.
constexpr QFileDevice::Permissions folderMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner
    | QFileDevice::ExeOwner | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser
    | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup;
constexpr QFileDevice::Permissions fileMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner
    | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::WriteGroup;

} // namespace

Logger::Logger(QString const& name, QString const& folder)
    : name(name)
    , folder(folder)
    , depth(QDir(folder).absolutePath().count(QLatin1Char('/')) + (folder.endsWith(QLatin1Char('/')) ? 1 : 0))
{
}

Logger::~Logger()
{
    if (file.isOpen())
        file.close();
}

QString Logger::fileName() const
{
    return file.fileName();
}

void Logger::setMaxSize(qint64 bytes)
{
    maxSize = bytes;
}

QString Logger::buildFileName() const
{
    QString path = folder
        + QStringLiteral("%1/%2-%3/%2-%4_%1")
              .arg(date.toString(QStringLiteral("yyyyMMdd")), QCoreApplication::applicationName(),
                   QCoreApplication::applicationVersion(), name);
    // A rollover index of 3 adds "~00003" before ".log"; index 0, the first file of a day, adds
    // nothing.
    if (index > 0)
        path += QStringLiteral("~%1").arg(index, 5, 10, QLatin1Char('0'));
    return path + QStringLiteral(".log");
}

// Creates the missing levels below the base folder one at a time; the base
// folder itself is expected to exist.
bool Logger::makeFolders(QString const& path) const
{
    // Level n is the prefix up to the n-th slash. With depth 4 and "/var/log/x/D/app-v", level 5
    // gives "/var/log/x/D", and level 6 finds no sixth slash, so it takes the whole path and ends
    // the loop.
    for (int level = depth + 1;; ++level) {
        const int slash = path.indexOf(QLatin1Char('/'), 0);
        int position = slash;
        for (int i = 1; i < level && position >= 0; ++i)
            position = path.indexOf(QLatin1Char('/'), position + 1);
        const QString part = position < 0 ? path : path.left(position);
        if (!QFileInfo::exists(part)) {
            if (!QDir().mkdir(part))
                return false;
            QFile::setPermissions(part, folderMode);
        }
        if (position < 0)
            return true;
    }
}

bool Logger::preparefile()
{
    const QDate today = QDate::currentDate();
    if (!date.isValid() || date != today) {
        date = today;
        index = 0;
        if (file.isOpen())
            file.close();
    } else if (file.size() > maxSize) {
        ++index;
        if (index == 65535)
            return false;
        if (file.isOpen())
            file.close();
    } else if (file.isOpen()) {
        return true;
    }

    file.setFileName(buildFileName());
    const QString path = QFileInfo(file.fileName()).absolutePath();
    if (!QFileInfo::exists(path))
        makeFolders(path);
    if (!QFileInfo::exists(path))
        return false;

    // Taken before open(), which creates a missing file, so that only a new file gets fileMode.
    const bool existed = file.exists();
    if (!file.open(QIODevice::Append | QIODevice::Text | QIODevice::Unbuffered))
        return false;
    if (!existed)
        file.setPermissions(fileMode);

    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    // A file that already has content gets a blank line before the new header, which keeps the
    // header apart from the earlier lines.
    if (file.size() > 0)
        stream << '\n';
    writeHeader(stream);
    stream.flush();
    return true;
}

bool Logger::writeData(QString const& text, QString const& tail)
{
    if (!preparefile())
        throw QStringLiteral("Failed to prepare file: %1").arg(file.fileName());
    const QString line = QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz ")) + text + tail
        + QLatin1Char('\n');
    file.write(line.toUtf8());
    file.flush();
    return true;
}

void Logger::write(QString line)
{
    // A slot must not throw into the event loop; a line that cannot be written is dropped.
    try {
        writeData(line, QString());
    } catch (QString const&) {
    }
}

void Logger::writeHeader(QTextStream&)
{
}

} // namespace velmor::tvra
