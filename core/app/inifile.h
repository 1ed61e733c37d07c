#pragma once

#include <QMap>
#include <QRegularExpression>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

class QIODevice;
class QObject;

namespace velmor::tvra::ini {

// The "tvrini" format: "[group]" header lines and "name=value" lines, shared
// with the monitoring system's server programs. Nothing is trimmed; a "/" in
// a group or key name is escaped as "\/" in the settings map.

extern const QRegularExpression rxParam;
extern const QRegularExpression rxGroup;
extern const QRegularExpression rxKey;

extern const QString GROUP_NAME_DBMANAGER;
extern const QString GROUP_NAME_FIREBIRD;
extern const QString GROUP_NAME_KERNEL;
extern const QString GROUP_NAME_LOGS;
extern const QString GROUP_NAME_PARS;
extern const QString GROUP_NAME_REPLICATOR;
extern const QString GROUP_NAME_OPDESK;
extern const QString GROUP_NAME_OPDESKCONNECTIONS;
extern const QString GROUP_NAME_OPDESKGRDWEBCONNECTIONS;
extern const QChar GROUP_SEPARATOR;
extern const QString PARAM_PREFIX_PUBLIC;
extern const QString PARAM_NAME_REDIRECT;
extern const QString PARAM_NAME_TIMESTAMP;
extern const QString PARAM_NAME_WRITER;
extern const char* const PARAM_DESCR_BOOLCHOISE;

QSettings::Format settingsFormat();
QString settingsFilename();
QString escapeGroup(QString const& text);
QString unescapeGroup(QString const& text);
bool tvriniRead(QIODevice& device, QMap<QString, QVariant>& map);
bool tvriniWrite(QIODevice& device, QMap<QString, QVariant> const& map);

// One settings object on a "tvrini" file, with group redirection and the
// display titles of the server programs' keys. Used by one thread at a time.
class File
{
public:
    explicit File(QObject* parent = nullptr);
    File(QString const& path, QObject* parent = nullptr);
    ~File();
    File(File const&) = delete;
    File& operator=(File const&) = delete;

    QString path() const;
    bool exists() const;
    QString statusText() const;

    File& root();
    File& group(QString const& name);
    QString group() const;
    QStringList groups();
    QStringList keys(bool hideService);

    QVariant value(QString const& group, QString const& key, QVariant const& def = QVariant());
    File& setValue(QString const& group, QString const& key, QVariant const& value);
    File& setValue(QString const& key, QVariant const& value);
    void remove(QString const& key);

    QString writer(QString const& group);
    QString timestamp(QString const& group);
    void sync();

    static bool key(QString const& group, QString const& name, QString& title, QString& description);

private:
    QSettings* settings;
};

} // namespace velmor::tvra::ini
