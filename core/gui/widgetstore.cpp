/*
 * Saves and restores a widget's font, size and position in a per-user INI file, grouped by the
 * parent's and the widget's object names. Each call opens the file anew through openStore, so a
 * load sees what earlier saves synced. save also makes any missing folders with owner-only
 * permissions before writing. After the file is flushed and closed, it strips the permissions for
 * others.
 */
#include "core/gui/widgetstore.h"

#include "core/app/appenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPoint>
#include <QSettings>
#include <QStandardPaths>
#include <QSize>
#include <QWidget>

#include <memory>

namespace velmor::tvra::ini::local {

namespace {

std::unique_ptr<QSettings> openStore(QWidget* widget, QWidget* parent)
{
    // The organisation, package and application names form nested folders under the configuration
    // home.
    const QString organisation = QDir::toNativeSeparators(QStringLiteral("%1/%2/%3"))
                                     .arg(QCoreApplication::organizationName(), packageName,
                                          QCoreApplication::applicationName());
    // The user's own configuration folder, or the one under OPDESK_ROOT when
    // that is set (the same file QSettings would name in the user scope).
    const QString configHome = qEnvironmentVariableIsEmpty("OPDESK_ROOT")
        ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        : velmor::tvra::userHome() + QStringLiteral("/.config");
    auto store = std::make_unique<QSettings>(configHome + QLatin1Char('/') + organisation
                                                 + QStringLiteral("/widgets.conf"),
                                             QSettings::IniFormat);
    // The parent's group comes first, so widgets with the same object name under different parents
    // do not clash. Without a parent, only the widget's name is used.
    if (parent)
        store->beginGroup(parent->objectName());
    store->beginGroup(widget->objectName());
    return store;
}

// Reads two int keys: false when either is missing; otherwise both values
// (0 for one that is not a number) and whether both converted.
bool readPair(QWidget* widget, QWidget* parent, QString const& firstKey, QString const& secondKey, int& first,
              int& second, bool& converted)
{
    const auto store = openStore(widget, parent);
    // Both keys must be present; half a pair counts as nothing stored and leaves the outputs
    // untouched.
    if (!store->contains(firstKey) || !store->contains(secondKey))
        return false;
    bool firstOk = false;
    bool secondOk = false;
    first = store->value(firstKey).toInt(&firstOk);
    second = store->value(secondKey).toInt(&secondOk);
    // Width=800 with Height=abc gives 800 and 0 with converted false; loadSize still sets that
    // size but returns false.
    converted = firstOk && secondOk;
    return true;
}

} // namespace

namespace {

// The operator's own file: the folders made on the way to it are private,
// and the file is never readable by others, whatever the file-creation mask.
void keepStorePrivate(const QString& fileName, bool before)
{
    if (before) {
        QStringList missing;
        // Walks up from the file's folder to the first folder that exists, prepending each missing
        // one so they are made outermost first.
        for (QString level = QFileInfo(fileName).path(); !QFileInfo::exists(level); level = QFileInfo(level).path())
            missing.prepend(level);
        for (const QString& level : qAsConst(missing)) {
            // Stops at the first folder that cannot be made, since none below it could be made
            // either.
            if (!QDir().mkdir(level))
                break;
            // Each new folder is owner-only, whatever the process's file-creation mask.
            QFile::setPermissions(level, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        return;
    }
    const QFile::Permissions others = QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    const QFile::Permissions now = QFile::permissions(fileName);
    // Only the bits for others are cleared; owner and group permissions stay as the file was
    // created.
    if (now & others)
        QFile::setPermissions(fileName, now & ~others);
}

} // namespace

void save(QWidget* widget, std::initializer_list<Property> properties, QWidget* parent)
{
    auto store = openStore(widget, parent);
    // Missing folders are made here, before sync writes the file into them.
    keepStorePrivate(store->fileName(), true);
    for (Property property : properties) {
        switch (property) {
        case Font:
            store->setValue(QStringLiteral("Font"), widget->font().toString());
            break;
        case Size:
            store->setValue(QStringLiteral("Width"), widget->width());
            store->setValue(QStringLiteral("Height"), widget->height());
            break;
        case Position:
            store->setValue(QStringLiteral("Left"), widget->pos().x());
            store->setValue(QStringLiteral("Top"), widget->pos().y());
            break;
        }
    }
    store->sync();
    const QString fileName = store->fileName();
    // The store is closed before the permissions change, so the file is written and nothing
    // rewrites it afterwards.
    store.reset();
    keepStorePrivate(fileName, false);
}

bool loadFont(QWidget* widget, QFont& font, QWidget* parent)
{
    const auto store = openStore(widget, parent);
    if (!store->contains(QStringLiteral("Font")))
        return false;
    // False also when the stored text is not a font description that QFont accepts.
    return font.fromString(store->value(QStringLiteral("Font")).toString());
}

bool loadSize(QWidget* widget, QSize& size, QWidget* parent)
{
    int width = 0;
    int height = 0;
    bool converted = false;
    if (!readPair(widget, parent, QStringLiteral("Width"), QStringLiteral("Height"), width, height, converted))
        return false;
    size = QSize(width, height);
    return converted;
}

bool loadPosition(QWidget* widget, QPoint& point, QWidget* parent)
{
    int x = 0;
    int y = 0;
    bool converted = false;
    if (!readPair(widget, parent, QStringLiteral("Left"), QStringLiteral("Top"), x, y, converted))
        return false;
    point = QPoint(x, y);
    return converted;
}

} // namespace velmor::tvra::ini::local
