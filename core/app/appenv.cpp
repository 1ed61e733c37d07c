/*
 * Builds the program's folder paths and identity strings and answers questions about the process.
 * Fixed system paths, the user home and the temporary root all move under OPDESK_ROOT when that
 * variable is set, so one variable relocates the whole tree. The folder getters join the package
 * and application names under a base, append an optional sub-folder and, if asked, create it: data
 * folders get group-shared permissions on every level made, and user folders get the default mask.
 * initguid reads or creates the identifier file and caches it in guidData, so guid() returns an
 * empty string until initguid has run.
 */
#include "core/app/appenv.h"

#include "core/app/version.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUuid>

#include <memory>
#include <mutex>

namespace velmor::tvra {

const QString orgName = QStringLiteral("velmor");
const QString packageName = QStringLiteral("taviroa-arm");
const QString applicationName = QStringLiteral("opdesk");
const QString whatsnewFilename = QStringLiteral("whatsnew.md");
QString guidData;

namespace {

// Captured during static initialisation, before main; tempfolder puts it in its folder name and
// startTimestamp returns it.
const QDateTime processStart = QDateTime::currentDateTime();

// The shared folders are shared through the operators' group, never with everyone.
constexpr QFileDevice::Permissions sharedFolderMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner
    | QFileDevice::ExeOwner | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser
    | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup;

// With OPDESK_ROOT=/x the temporary root is /x/tmp; with the variable unset or empty it is Qt's
// system temporary path.
QString tempRoot()
{
    const QString root = qEnvironmentVariable("OPDESK_ROOT");
    return root.isEmpty() ? QDir::tempPath() : root + QStringLiteral("/tmp");
}

// An empty sub returns the base path unchanged; otherwise sub is added as one more level.
QString withSub(QString path, QString const& sub)
{
    if (!sub.isEmpty())
        path += QLatin1Char('/') + sub;
    return path;
}

// Non-shared folders are made with mkpath, so their permissions come from the process's
// file-creation mask.
void makeFolder(QString const& path, bool shared)
{
    if (!shared) {
        QDir().mkpath(path);
        return;
    }
    // Every level made on the way is shared through the group like the folder
    // itself, whatever the file-creation mask would give it.
    QStringList missing;
    // Walks up from the cleaned path and collects each level that does not exist yet, prepending
    // each one so the list runs from the outermost missing level down; e.g. with /a existing,
    // /a/b/c gives [/a/b, /a/b/c].
    for (QString level = QDir::cleanPath(path); !QFileInfo::exists(level); level = QFileInfo(level).path())
        missing.prepend(level);
    for (const QString& level : qAsConst(missing)) {
        // A failed mkdir stops the chain, because the deeper levels cannot be made under it.
        if (!QDir().mkdir(level))
            break;
        QFile::setPermissions(level, sharedFolderMode);
    }
    // Also runs when the folder already existed, so every call with create set puts an existing
    // data folder back to the shared mode.
    QFile::setPermissions(path, sharedFolderMode);
}

} // namespace

// Prefixes the root to an absolute path: root /r and /etc/x give /r/etc/x.
QString systemPath(QString const& fixedPath)
{
    const QString root = qEnvironmentVariable("OPDESK_ROOT");
    return root.isEmpty() ? fixedPath : root + fixedPath;
}

QString configFolder()
{
    return systemPath(QStringLiteral("/etc/velmor/taviroa-arm"));
}

QString logFolder()
{
    return systemPath(QStringLiteral("/var/log/velmor/taviroa-arm"));
}

QString guidFilepath()
{
    return configFolder() + QStringLiteral("/.guid");
}

// An existing file is read whole, trailing newline included. A missing file gets a fresh UUID
// string and is then made read-only for all. If the file exists but cannot be opened, the
// identifier stays empty. If the write fails, the fresh UUID is used for this run only.
void initguid()
{
    try {
        QString id;
        QFile file(guidFilepath());
        if (file.exists()) {
            if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
                QTextStream stream(&file);
                id = stream.readAll();
                file.close();
            }
        } else {
            id = QUuid::createUuid().toString();
            if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
                QTextStream stream(&file);
                stream << id;
                stream.flush();
                file.close();
                file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup
                                    | QFileDevice::ReadOther);
            }
        }
        guidData = id;
        qDebug() << "guid" << QStringLiteral("\"%1\"").arg(id);
    } catch (...) {
        qCritical() << "Failed to init guid";
    }
}

QString guid()
{
    return guidData;
}

QString whatsnewFilepath()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + whatsnewFilename;
}

// Gives "#24 <Qt application name>/<version>-<build stamp>" for id 24.
QString buildid(QTaviroAId id)
{
    return QStringLiteral("#%1 %2/%3-%4")
        .arg(static_cast<int>(id))
        .arg(QCoreApplication::applicationName(), utils::verinfo(true, true), utils::buildstamp());
}

// Separator "/" gives "taviroa-arm/opdesk" and "_" gives "taviroa-arm_opdesk".
QString _folder(QString const& sep)
{
    return packageName + sep + applicationName;
}

QString tempfolder(bool create)
{
    // Made on first use whatever the flag: a private folder only gets its
    // final name when it is created, and the name must not change in a run.
    // Link threads and the web-service client make their first calls at any
    // time, so the folder is made once under the lock. It is removed with its
    // contents at process exit, when the static goes.
    static std::mutex lock;
    static std::unique_ptr<QTemporaryDir> folder;
    static QString path;
    const std::lock_guard<std::mutex> guard(lock);
    // A folder is made on the first call and again only when create is set and the earlier one is
    // not valid.
    if (!folder || (create && !folder->isValid())) {
        // The prefix is <temp root>/<org>_<package>_<application>_<start ms in hex>; QTemporaryDir
        // replaces the trailing X's.
        const QString prefix = tempRoot() + QLatin1Char('/') + orgName + QLatin1Char('_') + _folder(QStringLiteral("_"))
            + QLatin1Char('_') + QString::number(processStart.toMSecsSinceEpoch(), 16);
        // Makes the template's parent folder first, so that QTemporaryDir has a place to create
        // the folder.
        QDir().mkpath(tempRoot());
        folder = std::make_unique<QTemporaryDir>(prefix + QStringLiteral("-XXXXXX"));
        // On failure the bare prefix is returned, but only if no earlier path was set.
        if (folder->isValid())
            path = folder->path();
        else if (path.isEmpty())
            path = prefix;
    }
    return path;
}

QString datafolder(QString const& sub, bool create)
{
    // The result is <system path of /var/opt>/<org>/<package>/<application>, with sub appended
    // when it is given.
    const QString path = withSub(systemPath(QStringLiteral("/var/opt/") + orgName + QLatin1Char('/')
                                            + _folder(QStringLiteral("/"))), sub);
    if (create)
        makeFolder(path, true);
    return path;
}

QString userHome()
{
    const QString root = qEnvironmentVariable("OPDESK_ROOT");
    return root.isEmpty() ? QDir::homePath() : root + QStringLiteral("/home");
}

QString userfolder(QString const& sub, bool create)
{
    const QString path = withSub(userHome() + QLatin1Char('/') + orgName + QLatin1Char('/')
                                     + _folder(QStringLiteral("/")), sub);
    if (create)
        makeFolder(path, false);
    return path;
}

// Returns 0, so the caller carries on, when there is not exactly one argument or the argument is
// not a known flag. Otherwise it prints the answer to stdout with no newline and returns 1.
int argsHandle(int argc, char** argv)
{
    if (argc != 2)
        return 0;
    const QString argument = QString::fromLocal8Bit(argv[1]);
    QString text;
    if (argument == QLatin1String("-v") || argument == QLatin1String("--version"))
        text = utils::verinfo(true, false);
    else if (argument == QLatin1String("-r") || argument == QLatin1String("--revision"))
        text = QString::number(utils::revision());
    else if (argument == QLatin1String("-p") || argument == QLatin1String("--package"))
        text = packageName;
    else
        return 0;
    QTextStream out(stdout);
    out << text;
    out.flush();
    return 1;
}

} // namespace velmor::tvra

namespace velmor::utils {

QString systemUsername()
{
    // USER is tried first and USERNAME second; the result is empty if neither is set.
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("USERNAME");
    return name;
}

QString systemHostname()
{
    return QSysInfo::machineHostName();
}

QString systemOS()
{
    return QStringLiteral("%1 %2").arg(QSysInfo::prettyProductName(), QSysInfo::currentCpuArchitecture());
}

qint64 processId()
{
    return QCoreApplication::applicationPid();
}

QDateTime startTimestamp()
{
    return tvra::processStart;
}

} // namespace velmor::utils
