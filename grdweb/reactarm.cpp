/*
 * Gives the reaction service's keys their equality, hashing and log output, frees each Kernel's
 * dictionaries, turns action codes and JSON action arrays into the program's forms, and registers
 * the types for queued signals. Equality compares every id and flag, while each hash mixes only
 * the ids with the seed. Keys that differ only in a flag therefore share a bucket in a QSet or
 * QHash but stay distinct entries. Every log form prints through one helper, so an invalid key
 * always reads "(Invalid)".
 */
#include "grdweb/reactarm.h"

#include "core/records/coretypes.h"
#include "grdweb/jsonread.h"

#include <QJsonArray>
#include <QJsonObject>

#include "grdweb/hashcode.h"

#include <QStringList>

namespace velmor::tvra::reactarm {

using velmor::utils::hashcodeOf;

bool operator==(const ReactarmCustTwid& a, const ReactarmCustTwid& b)
{
    return a.idKernel == b.idKernel && a.idCust == b.idCust && a.valid == b.valid;
}

bool operator==(const ReactarmDeviceTwid& a, const ReactarmDeviceTwid& b)
{
    return a.idKernel == b.idKernel && a.idDevice == b.idDevice && a.valid == b.valid;
}

bool operator==(const ReactarmAlarmTwid& a, const ReactarmAlarmTwid& b)
{
    return a.idExec == b.idExec && a.idAlarm == b.idAlarm && a.valid == b.valid;
}

bool operator!=(const ReactarmAlarmTwid& a, const ReactarmAlarmTwid& b)
{
    return !(a == b);
}

// A Kernel key and a full key with the same three ids differ here through the flags.
bool operator==(const ReactarmAlarmTrid& a, const ReactarmAlarmTrid& b)
{
    return a.idKernel == b.idKernel && a.hasKernel == b.hasKernel && a.idAlarm == b.idAlarm
        && a.idExec == b.idExec && a.valid == b.valid;
}

// The seed is mixed in by XOR after the ids are combined; collisions only cost speed, as equality
// settles each lookup.
uint qHash(const ReactarmCustTwid& key, uint seed) noexcept
{
    return hashcodeOf(key.idKernel, key.idCust) ^ seed;
}

uint qHash(const ReactarmDeviceTwid& key, uint seed) noexcept
{
    return hashcodeOf(key.idKernel, key.idDevice) ^ seed;
}

uint qHash(const ReactarmAlarmTwid& key, uint seed) noexcept
{
    return hashcodeOf(key.idExec, key.idAlarm) ^ seed;
}

// hasKernel and valid are left out, so an empty key and a full key with all ids zero hash alike.
uint qHash(const ReactarmAlarmTrid& key, uint seed) noexcept
{
    return hashcodeOf(key.idKernel, key.idAlarm, key.idExec) ^ seed;
}

namespace {

// The saver puts the caller's spacing and quoting back once the key is written, so later items on
// the same line print as before.
QDebug writeKey(QDebug debug, bool named, const QString& text)
{
    QDebugStateSaver saver(debug);
    debug.nospace().noquote() << '(' << (named ? text : QStringLiteral("Invalid")) << ')';
    return debug;
}

} // namespace

QDebug operator<<(QDebug debug, const ReactarmCustTwid& key)
{
    return writeKey(debug, key.valid, QStringLiteral("kernel#%1,cust#%2").arg(key.idKernel).arg(key.idCust));
}

QDebug operator<<(QDebug debug, const ReactarmDeviceTwid& key)
{
    return writeKey(debug, key.valid, QStringLiteral("kernel#%1,device#%2").arg(key.idKernel).arg(key.idDevice));
}

QDebug operator<<(QDebug debug, const ReactarmAlarmTwid& key)
{
    return writeKey(debug, key.valid, QStringLiteral("exec#%1,alarm#%2").arg(key.idExec).arg(key.idAlarm));
}

// A full key prints all three ids. A key that is not valid but has a Kernel prints only that
// Kernel, e.g. "(kernel#7)". A key with neither flag prints "(Invalid)".
QDebug operator<<(QDebug debug, const ReactarmAlarmTrid& key)
{
    if (key.valid)
        return writeKey(debug, true,
                        QStringLiteral("kernel#%1,alarm#%2,exec#%3").arg(key.idKernel).arg(key.idAlarm).arg(key.idExec));
    return writeKey(debug, key.hasKernel, QStringLiteral("kernel#%1").arg(key.idKernel));
}

QDebug operator<<(QDebug debug, const ReactarmAlarmAction& action)
{
    QDebugStateSaver saver(debug);
    debug.nospace().noquote() << "(dt:" << action.dt.toString(Qt::ISODateWithMs) << ",code:" << action.code
                              << ",user:" << action.user << ",comment:" << action.comment << ')';
    return debug;
}

// The inner maps are held by raw pointer, and copying is disabled, so this one Kernel deletes each
// of them exactly once.
ReactarmKernel::~ReactarmKernel()
{
    qDeleteAll(dicts);
}

void ReactarmAlarm::addAction(const QDateTime& dt, const QString& user, short code, const QString& comment)
{
    actions.append(ReactarmAlarmAction{dt, user, code, comment});
}

namespace alarmaction {

// Example: {Accept, Arrive} gives "1003,1004"; an empty list gives an empty string.
QString codestr(std::initializer_list<code> codes)
{
    QStringList texts;
    for (code c : codes)
        texts << QString::number(int(c));
    return texts.join(QLatin1Char(','));
}

} // namespace alarmaction

void registerMetaTypes()
{
    // The core's records are registered first, as the connection's signals carry them alongside
    // these types.
    registerCoreRecordTypes();
    qRegisterMetaType<ReactarmAlarmTrid>("ReactarmAlarmTrid");
    qRegisterMetaType<ReactarmCustTwid>("ReactarmCustTwid");
    qRegisterMetaType<ReactarmDeviceTwid>("ReactarmDeviceTwid");
    qRegisterMetaType<ReactarmAlarmAction>("ReactarmAlarmAction");
    qRegisterMetaType<ReactarmAlarmActions>("ReactarmAlarmActions");
    qRegisterMetaType<SharedReactarmAlarm>("SharedReactarmAlarm");
    qRegisterMetaType<SharedReactarmAlarms>("SharedReactarmAlarms");
    qRegisterMetaType<QSet<ReactarmAlarmTrid>>("QSet<ReactarmAlarmTrid>");
    qRegisterMetaType<QSet<ReactarmCustTwid>>("QSet<ReactarmCustTwid>");
    qRegisterMetaType<QSet<ReactarmDeviceTwid>>("QSet<ReactarmDeviceTwid>");
    // Signals declare the types with their namespace; queued connections and
    // signal spies look them up by that spelling.
    qRegisterMetaType<ReactarmAlarmActions>("velmor::tvra::reactarm::ReactarmAlarmActions");
    qRegisterMetaType<SharedReactarmAlarms>("velmor::tvra::reactarm::SharedReactarmAlarms");
    qRegisterMetaType<QSet<ReactarmAlarmTrid>>("QSet<velmor::tvra::reactarm::ReactarmAlarmTrid>");
    qRegisterMetaType<QSet<ReactarmCustTwid>>("QSet<velmor::tvra::reactarm::ReactarmCustTwid>");
    qRegisterMetaType<QSet<ReactarmDeviceTwid>>("QSet<velmor::tvra::reactarm::ReactarmDeviceTwid>");
}

ReactarmAlarmActions actionsFromJson(const QJsonValue& array)
{
    namespace json = velmor::utils::json;
    ReactarmAlarmActions actions;
    // A value that is not an array reads as an empty array, so the result is an empty list.
    for (const QJsonValue& element : array.toArray()) {
        const QJsonObject object = element.toObject();
        ReactarmAlarmAction action;
        action.dt = json::fromMsecs(json::toInt64(object.value(QStringLiteral("dt"))));
        // The service's number is narrowed to 16 bits to fit the action's code field.
        action.code = int16_t(json::toInt(object.value(QStringLiteral("code"))));
        action.user = json::toText(object.value(QStringLiteral("user")));
        action.comment = json::toText(object.value(QStringLiteral("comment")));
        actions.append(action);
    }
    return actions;
}

} // namespace velmor::tvra::reactarm
