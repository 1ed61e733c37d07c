#pragma once

#include <QDateTime>
#include <QDebug>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QSet>
#include <QSharedPointer>
#include <QString>

#include <cstdint>
#include <initializer_list>

// Records of a reaction web service: its Kernels, customers, devices and
// alarms with their action histories, the keys that name them across the
// program, the action codes the operator sends and the service's names.
namespace velmor::tvra::reactarm {

// Keys: equal only when every field and flag is equal; hashed over the ids.

struct ReactarmCustTwid
{
    int32_t idKernel = 0;
    int32_t idCust = 0;
    bool valid = false;
};

struct ReactarmDeviceTwid
{
    int32_t idKernel = 0;
    int32_t idDevice = 0;
    bool valid = false;
};

struct ReactarmAlarmTwid
{
    int32_t idExec = 0;
    uint32_t idAlarm = 0;
    bool valid = false;
};

// A full key (valid) names one alarm; a Kernel key (hasKernel, not valid)
// carries only idKernel; an empty key (both clear) names no alarm.
struct ReactarmAlarmTrid
{
    int32_t idKernel = 0;
    bool hasKernel = false;
    uint32_t idAlarm = 0;
    int32_t idExec = 0;
    bool valid = false;
};

bool operator==(const ReactarmCustTwid& a, const ReactarmCustTwid& b);
bool operator==(const ReactarmDeviceTwid& a, const ReactarmDeviceTwid& b);
bool operator==(const ReactarmAlarmTwid& a, const ReactarmAlarmTwid& b);
bool operator!=(const ReactarmAlarmTwid& a, const ReactarmAlarmTwid& b);
bool operator==(const ReactarmAlarmTrid& a, const ReactarmAlarmTrid& b);

uint qHash(const ReactarmCustTwid& key, uint seed = 0) noexcept;
uint qHash(const ReactarmDeviceTwid& key, uint seed = 0) noexcept;
uint qHash(const ReactarmAlarmTwid& key, uint seed = 0) noexcept;
uint qHash(const ReactarmAlarmTrid& key, uint seed = 0) noexcept;

QDebug operator<<(QDebug debug, const ReactarmCustTwid& key);
QDebug operator<<(QDebug debug, const ReactarmDeviceTwid& key);
QDebug operator<<(QDebug debug, const ReactarmAlarmTwid& key);
QDebug operator<<(QDebug debug, const ReactarmAlarmTrid& key);

// One Kernel as the service describes it; owns its dictionaries.
class ReactarmKernel
{
    Q_DISABLE_COPY(ReactarmKernel)

public:
    ReactarmKernel() = default;
    virtual ~ReactarmKernel();

    int32_t id = 0;
    int32_t bias = 0; // offset from UTC in seconds
    int32_t hash = 0; // stored, not interpreted
    QString name;
    QMap<int, QMap<int, QString>*> dicts;
    QMap<QString, int> rights; // granted when above 0
};

struct ReactarmCust
{
    ReactarmCustTwid twid;
    int32_t num = 0;
    int32_t zonenum = 0;
    QString name;
    int32_t extstate = 0;
    int32_t lat = 0;
    int32_t lon = 0;
    QString address;
};

struct ReactarmDevice
{
    ReactarmDeviceTwid twid;
    int32_t type = 0;
    int32_t subtype = 0;
    int32_t state = 0;
    int32_t extstate = 0;
    int32_t subj = 0;
    int32_t idCust = 0;
    QString uid;
    QString label;
    QString call; // shown in place of the label where not empty
};

struct ReactarmAlarmAction
{
    QDateTime dt;
    QString user;
    int16_t code = 0;
    QString comment;
};

using ReactarmAlarmActions = QList<ReactarmAlarmAction>;

QDebug operator<<(QDebug debug, const ReactarmAlarmAction& action);

// The actions of a JSON array of action objects ("dt", "code", "user",
// "comment"), in array order; an element that is not an object gives an
// action with empty texts, code 0 and the epoch start.
ReactarmAlarmActions actionsFromJson(const QJsonValue& array);

struct ReactarmAlarm
{
    // No check and no de-duplication; the caller holds the cache's write lock.
    void addAction(const QDateTime& dt, const QString& user, short code, const QString& comment);

    ReactarmAlarmTrid trid;
    ReactarmAlarmTwid twid;
    int32_t idCust = 0;
    int32_t idDevice = 0;
    QDateTime dtEvent; // local time
    int16_t state = 0;
    bool updated = false;
    int32_t idtvrgrdweb = 0;
    QString grdwebName;
    ReactarmAlarmActions actions;
};

using SharedReactarmAlarm = QSharedPointer<ReactarmAlarm>;
using SharedReactarmAlarms = QList<SharedReactarmAlarm>;

namespace alarmaction {

enum code : int16_t {
    Accept = 1003,
    Arrive = 1004,
    Inspect = 1005,
    Reason = 1006,
    Decline = 1008,
    Complete = 1010,
    Comment = 1011,
    Delete = 1014,
    Taskrequest = 1016,
    Callgz = 1018,
};

// The codes in decimal joined by "," without spaces: the "actionCode" of a
// decision.
QString codestr(std::initializer_list<code> codes);

} // namespace alarmaction

static const QString VIEWNAME = QStringLiteral("reactarm");
static const QString CMD_GETALARMREACT = QStringLiteral("getAlarmreact");
static const QString CMD_GETCUSTINFO = QStringLiteral("getCustInfo");
static const QString CMD_GETCUSTSHORTINFO = QStringLiteral("getCustShortInfo");
static const QString CMD_GETCUSTIMG = QStringLiteral("getCustimg");
static const QString CMD_GETTZINFO = QStringLiteral("getTzInfo");
static const QString CMD_SETALARMREACT = QStringLiteral("setAlarmreact");
// Spelled so by the service.
static const QString CMD_SETALARMREACTCONFIRM = QStringLiteral("SetAlarmreactViewDesision");

namespace rights {
static const QString ALARMREACT_ACCEPT = QStringLiteral("alarmreact_accept");
static const QString ALARMREACT_DECLINE = QStringLiteral("alarmreact_decline");
static const QString ALARMREACT_COMPLETE = QStringLiteral("alarmreact_complete");
static const QString ALARMREACT_DELETE = QStringLiteral("alarmreact_delete");
static const QString ALARMREACT_ARRIVE = QStringLiteral("alarmreact_arrive");
static const QString ALARMREACT_TASKREQUEST = QStringLiteral("alarmreact_taskrequest");
static const QString ALARMREACT_REASON = QStringLiteral("alarmreact_reason");
static const QString ALARMREACT_INSPECT = QStringLiteral("alarmreact_inspect");
static const QString ALARMREACT_COMMENT = QStringLiteral("alarmreact_comment");
static const QString ALARMREACT_CALLGZ = QStringLiteral("alarmreact_callgz");
} // namespace rights

// Registers the record and key types under their short names for queued
// signals, and the core's records that the connection's signals carry; the
// connection's constructor calls it. Safe to call more than once.
void registerMetaTypes();

} // namespace velmor::tvra::reactarm

Q_DECLARE_METATYPE(velmor::tvra::reactarm::ReactarmAlarmTrid)
Q_DECLARE_METATYPE(velmor::tvra::reactarm::ReactarmCustTwid)
Q_DECLARE_METATYPE(velmor::tvra::reactarm::ReactarmDeviceTwid)
Q_DECLARE_METATYPE(velmor::tvra::reactarm::ReactarmAlarmAction)
Q_DECLARE_METATYPE(velmor::tvra::reactarm::SharedReactarmAlarm)
