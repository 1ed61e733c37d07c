/*
 * Implements a custom QSettings format for the program's INI-style configuration, plus a File
 * wrapper that reads and writes it group by group. The read handler turns each "[group]" header
 * and each "name=value" line into a "group/name" key, escaping slashes inside the names; the write
 * handler splits the keys back and writes a header whenever the group changes. File owns a
 * QSettings in this format and enters a group before each grouped read or write, following numeric
 * redirect entries to numbered sub-groups. Static tables map known parameters of some sections to
 * translatable display titles.
 */
#include "core/app/inifile.h"

#include "core/app/appenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QTextStream>

namespace velmor::tvra::ini {

// The name is everything before the first "=" and must be at least one character long; the value
// is the rest and may be empty. For example, "a=b=c" gives name "a" and value "b=c".
const QRegularExpression rxParam(QStringLiteral("^([^=]+)\\=(.*)$"));
// The whole line must be a bracketed name with at least one character inside: "[LOGS]" gives
// "LOGS", and leading or trailing spaces prevent a match.
const QRegularExpression rxGroup(QStringLiteral("^\\[(.+)\\]$"));
// Splits a stored key at its one unescaped slash; each side is built from runs of non-slash
// characters and escaped "\/". For example, "a\/b/c" gives group "a\/b" and name "c". Keys with
// more unescaped slashes do not match.
const QRegularExpression rxKey(QStringLiteral("^((?:[^\\/]+|\\\\/)+)\\/((?:[^\\/]+|\\\\/)+)$"));

const QString GROUP_NAME_DBMANAGER = QStringLiteral("DBMANAGER");
const QString GROUP_NAME_FIREBIRD = QStringLiteral("FIREBIRD");
const QString GROUP_NAME_KERNEL = QStringLiteral("KERNEL");
const QString GROUP_NAME_LOGS = QStringLiteral("LOGS");
const QString GROUP_NAME_PARS = QStringLiteral("PARS");
const QString GROUP_NAME_REPLICATOR = QStringLiteral("REPLICATOR");
const QString GROUP_NAME_OPDESK = QStringLiteral("OPDESK");
const QString GROUP_NAME_OPDESKCONNECTIONS = QStringLiteral("OPDESK CONNECTIONS %1");
const QString GROUP_NAME_OPDESKGRDWEBCONNECTIONS = QStringLiteral("OPDESK GRDWEB CONNECTIONS %1");
// QDir::separator() is '/' on Unix-like systems; redirect targets are named with it.
const QChar GROUP_SEPARATOR = QDir::separator();
// Names with this prefix are service entries (redirect, timestamp, writer); keys(true) hides them.
const QString PARAM_PREFIX_PUBLIC = QStringLiteral("___");
const QString PARAM_NAME_REDIRECT = PARAM_PREFIX_PUBLIC + QStringLiteral("Redirect");
const QString PARAM_NAME_TIMESTAMP = PARAM_PREFIX_PUBLIC + QStringLiteral("Timestamp");
const QString PARAM_NAME_WRITER = PARAM_PREFIX_PUBLIC + QStringLiteral("Writer");
const char* const PARAM_DESCR_BOOLCHOISE = QT_TRANSLATE_NOOP("ini", "(1=ДА; 0=НЕТ)");

namespace {

// Caches the id returned by the first registration.
QSettings::Format registeredFormat = QSettings::InvalidFormat;

struct Title {
    const char* key;
    const char* title;
};

const Title dbmanagerTitles[] = {
    {"{main}.DBMGRDoLogAllblocks", QT_TRANSLATE_NOOP("ini", "Протоколировать блокировки объектов")},
    {"{main}.DBMGRDoLogCacheUpdates", QT_TRANSLATE_NOOP("ini", "Протоколировать обновление кэша устройств")},
};

const Title replicatorTitles[] = {
    {"{goal>dbservbr}.Enabled", QT_TRANSLATE_NOOP("ini", "1. Дефрагментация БД: включено")},
    {"{goal>dbservbr}.Shedule", QT_TRANSLATE_NOOP("ini", "1. Дефрагментация БД: время запуска")},
    {"{goal>dbservbr}.Fuse", QT_TRANSLATE_NOOP("ini", "1. Дефрагментация БД: поправка")},
    {"{goal>dbservgc}.Enabled", QT_TRANSLATE_NOOP("ini", "2. Профилактика БД: включено")},
    {"{goal>dbservgc}.Shedule", QT_TRANSLATE_NOOP("ini", "2. Профилактика БД: время запуска")},
    {"{goal>dbrepl}.Enabled", QT_TRANSLATE_NOOP("ini", "3. Репликация БД: включено")},
    {"{goal>dbrepl}.Shedule", QT_TRANSLATE_NOOP("ini", "3. Репликация БД: время запуска")},
    {"{goal>dbrepl}.StandbyPath", QT_TRANSLATE_NOOP("ini", "3. Репликация БД: каталог сохранения резервных копий")},
    {"{arch>db}.Path", QT_TRANSLATE_NOOP("ini", "3. Репликация БД: каталог хранения архивных копий")},
    {"{goal>dbrepl}.StandbyLimit", QT_TRANSLATE_NOOP("ini", "3. Репликация БД: количество резервных копий для хранения")},
    {"{goal>dbrepl}.Period", QT_TRANSLATE_NOOP("ini", "3. Репликация БД: период выполнения")},
    {"{arch>db}.Capacity", QT_TRANSLATE_NOOP("ini", "3. Репликация БД: срок хранения архивных копий")},
    {"{goal>dbpurg}.Enabled", QT_TRANSLATE_NOOP("ini", "4. Создание архивов событий: включено")},
    {"{goal>dbpurg}.Shedule", QT_TRANSLATE_NOOP("ini", "4. Создание архивов событий: время запуска")},
    {"{arch>anf}.Path", QT_TRANSLATE_NOOP("ini", "4. Создание архивов событий: каталог хранения архива событий системы")},
    {"{arch>ual}.Path", QT_TRANSLATE_NOOP("ini", "4. Создание архивов событий: каталог хранения журнала действий пользователя")},
    {"{arch>anf}.Capacity", QT_TRANSLATE_NOOP("ini", "4. Создание архивов событий: срок хранения архива событий системы")},
    {"{arch>ual}.Capacity", QT_TRANSLATE_NOOP("ini", "4. Создание архивов событий: срок хранения журнала действий пользователя")},
    {"{goal>dbpurg}.EvdataMaxAging", QT_TRANSLATE_NOOP("ini", "4. Создание архивов событий: срок хранения событий системы в оперативной БД")},
    {"{goal>gnzmake}.Enabled", QT_TRANSLATE_NOOP("ini", "5. Сохранение данных МПО: включено")},
    {"{goal>gnzmake}.Shedule", QT_TRANSLATE_NOOP("ini", "5. Сохранение данных МПО: время запуска")},
    {"{arch>gnz}.Path", QT_TRANSLATE_NOOP("ini", "5. Сохранение данных МПО: каталог хранения")},
    {"{arch>gnz}.Capacity", QT_TRANSLATE_NOOP("ini", "5. Сохранение данных МПО: срок хранения")},
    {"{goal>syncdb}.Enabled", QT_TRANSLATE_NOOP("ini", "6. Синхронизация файлов БД: включено")},
    {"{goal>syncanf}.Enabled", QT_TRANSLATE_NOOP("ini", "7. Синхронизация архивов событий: включено")},
    {"{goal>syncgnz}.Enabled", QT_TRANSLATE_NOOP("ini", "8. Синхронизация данных МПО: включено")},
    {"{server}.Port", QT_TRANSLATE_NOOP("ini", "Сервер: порт")},
};

const Title parsTitles[] = {
    {"{arch>anf}.IdxDepth", QT_TRANSLATE_NOOP("ini", "Архив событий: Глубина построения индекса")},
    {"{arch>anf}.IdxCheckFreq", QT_TRANSLATE_NOOP("ini", "Архив событий: Частота обновления индекса")},
    {"{arch>anf}.Path", QT_TRANSLATE_NOOP("ini", "Архив событий: каталог хранения")},
    {"{performance}.TzCacheCapacity", QT_TRANSLATE_NOOP("ini", "Объем кеша временных зон")},
    {"{arch>gnz}.Path", QT_TRANSLATE_NOOP("ini", "Файлы МПО: каталог хранения")},
};

const Title logsTitles[] = {
    {"MaxLogsKeepTime", QT_TRANSLATE_NOOP("ini", "Максимальное время хранения протоколов программ (мес.)")},
    {"MaxLogsKeepSize", QT_TRANSLATE_NOOP("ini", "Максимальный размер для протоколов программ (Мб)")},
    {"ALL_LOGS_PATH", QT_TRANSLATE_NOOP("ini", "Папка для хранения протоколов программ")},
};

const Title firebirdTitles[] = {
    {"FIREBIRD_PATH", QT_TRANSLATE_NOOP("ini", "Путь к исполняемому файлу Firebird")},
};

// Searches the table in order by exact, case-sensitive key; returns nullptr when the name is
// absent.
template<std::size_t N>
const char* findTitle(const Title (&table)[N], QString const& name)
{
    for (const Title& entry : table) {
        if (name == QLatin1String(entry.key))
            return entry.title;
    }
    return nullptr;
}

} // namespace

QSettings::Format settingsFormat()
{
    // Registers the read and write handlers on the first call only; later calls reuse the cached
    // id. Keys are case-sensitive.
    if (registeredFormat == QSettings::InvalidFormat)
        registeredFormat = QSettings::registerFormat(QStringLiteral("tvrini"), tvriniRead, tvriniWrite, Qt::CaseSensitive);
    return registeredFormat;
}

QString settingsFilename()
{
    return configFolder() + QStringLiteral("/opdesk.conf");
}

// Escapes "/" as "\/" so that a slash inside a group or parameter name is not taken as QSettings'
// group separator; unescapeGroup undoes this.
QString escapeGroup(QString const& text)
{
    QString result = text;
    return result.replace(QLatin1Char('/'), QStringLiteral("\\/"));
}

QString unescapeGroup(QString const& text)
{
    QString result = text;
    return result.replace(QStringLiteral("\\/"), QStringLiteral("/"));
}

bool tvriniRead(QIODevice& device, QMap<QString, QVariant>& map)
{
    QTextStream stream(&device);
    QString group;
    QString line;
    // Lines that match neither pattern, such as blank lines, are skipped. Parameters that come
    // before any header get an empty group part. The handler returns true, so reading never
    // reports a format error.
    while (stream.readLineInto(&line)) {
        const QRegularExpressionMatch header = rxGroup.match(line);
        if (header.hasMatch())
            group = header.captured(1);
        const QRegularExpressionMatch param = rxParam.match(line);
        if (param.hasMatch()) {
            // For example, "Port=5000" under "[a/b]" is stored as key "a\/b/Port", with "5000"
            // kept as a string.
            map.insert(QStringLiteral("%1/%2").arg(escapeGroup(group), escapeGroup(param.captured(1))),
                       param.captured(2));
        }
    }
    return true;
}

bool tvriniWrite(QIODevice& device, QMap<QString, QVariant> const& map)
{
    QTextStream stream(&device);
    QString previous;
    bool first = true;
    // A header is written whenever a key's group differs from the previous key's; in QMap's sorted
    // order, keys sharing the "group/" prefix follow one another under one header.
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QRegularExpressionMatch match = rxKey.match(it.key());
        // Keys from nested groups have more than one unescaped slash; they fail rxKey and are not
        // written.
        if (!match.hasMatch())
            continue;
        const QString group = unescapeGroup(match.captured(1));
        const QString name = unescapeGroup(match.captured(2));
        if (first || group != previous)
            stream << '[' << group << "]\n";
        first = false;
        previous = group;
        // Values are written via QVariant::toString, so types with no string conversion come out
        // as empty text.
        stream << name << '=' << it.value().toString() << '\n';
    }
    return true;
}

// Uses the configuration file returned by settingsFilename().
File::File(QObject* parent)
    : File(settingsFilename(), parent)
{
}

// The destructor deletes the QSettings created here.
File::File(QString const& path, QObject* parent)
    : settings(new QSettings(path, settingsFormat(), parent))
{
}

File::~File()
{
    delete settings;
}

QString File::path() const
{
    return settings->fileName();
}

bool File::exists() const
{
    return QFileInfo::exists(path());
}

QString File::statusText() const
{
    // Maps each QSettings status to a short phrase; the final return covers any other value.
    switch (settings->status()) {
    case QSettings::NoError: return QStringLiteral("success");
    case QSettings::AccessError: return QStringLiteral("access error");
    case QSettings::FormatError: return QStringLiteral("format error");
    }
    return QStringLiteral("unknown error");
}

// Closes nested groups one at a time until the QSettings is back at the top level, then returns
// *this for chaining.
File& File::root()
{
    while (!settings->group().isEmpty())
        settings->endGroup();
    return *this;
}

// Returns early only if the current group is exactly name. After a redirect the current group is
// the target, so asking again for the same name goes back to the root and follows the redirect
// again.
File& File::group(QString const& name)
{
    if (settings->group() == name)
        return *this;
    root();
    settings->beginGroup(name);
    // While the current group holds a numeric ___Redirect value N, the File moves to name +
    // separator + N; for example, OPDESK with ___Redirect=2 becomes "OPDESK/2". Each target is
    // built from the original name, and a missing or non-numeric value ends the loop.
    for (;;) {
        bool ok = false;
        const int redirect = settings->value(PARAM_NAME_REDIRECT).toInt(&ok);
        if (!ok)
            break;
        root();
        settings->beginGroup(name + GROUP_SEPARATOR + QString::number(redirect));
    }
    return *this;
}

QString File::group() const
{
    return settings->group();
}

QStringList File::groups()
{
    return settings->childGroups();
}

QStringList File::keys(bool hideService)
{
    QStringList result = settings->childKeys();
    if (hideService) {
        // Drops service keys so that only user-facing parameters remain.
        result.erase(std::remove_if(result.begin(), result.end(),
                                    [](QString const& key) { return key.startsWith(PARAM_PREFIX_PUBLIC); }),
                     result.end());
    }
    return result;
}

QVariant File::value(QString const& group, QString const& key, QVariant const& def)
{
    // Leaves the File in this group (after redirects), so later calls without a group act on it.
    this->group(group);
    return settings->value(key, def);
}

File& File::setValue(QString const& group, QString const& key, QVariant const& value)
{
    this->group(group);
    return setValue(key, value);
}

File& File::setValue(QString const& key, QVariant const& value)
{
    settings->setValue(key, value);
    return *this;
}

void File::remove(QString const& key)
{
    settings->remove(key);
}

QString File::writer(QString const& group)
{
    // Empty when the group has no writer entry; timestamp works the same way with its own entry.
    return value(group, PARAM_NAME_WRITER).toString();
}

QString File::timestamp(QString const& group)
{
    return value(group, PARAM_NAME_TIMESTAMP).toString();
}

void File::sync()
{
    // QSettings writes pending changes and reloads the file through the registered handlers.
    settings->sync();
}

bool File::key(QString const& group, QString const& name, QString& title, QString& description)
{
    title.clear();
    description.clear();
    // A group with at most two separator-split parts is matched by its first part, so
    // "REPLICATOR/3" uses the REPLICATOR table. Deeper groups are compared whole.
    const QStringList parts = group.split(GROUP_SEPARATOR);
    const QString section = parts.size() <= 2 ? parts.first() : group;
    const char* found = nullptr;
    if (section == GROUP_NAME_DBMANAGER) {
        found = findTitle(dbmanagerTitles, name);
        if (found)
            description = QCoreApplication::translate("ini", PARAM_DESCR_BOOLCHOISE);
    } else if (section == GROUP_NAME_REPLICATOR) {
        found = findTitle(replicatorTitles, name);
    } else if (section == GROUP_NAME_PARS) {
        found = findTitle(parsTitles, name);
    } else if (section == GROUP_NAME_LOGS) {
        found = findTitle(logsTitles, name);
    } else if (section == GROUP_NAME_FIREBIRD) {
        found = findTitle(firebirdTitles, name);
    }
    // Returns false with both outputs already cleared when the section or the name is unknown.
    if (!found)
        return false;
    title = QCoreApplication::translate("ini", found);
    return true;
}

} // namespace velmor::tvra::ini
