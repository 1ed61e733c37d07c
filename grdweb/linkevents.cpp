// The event handler of a web-service connection: applies one event of the
// event stream to the cache and tells the Director what changed.

#include "core/util/cachelock.h"
#include "grdweb/jsonread.h"
#include "grdweb/tvrgrdweblink.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

using namespace velmor::tvra::reactarm;
namespace json = velmor::utils::json;

namespace {

// A missing or non-number value gives 0 ms, which is the start of 1970 in local time and not an
// invalid time.
QDateTime eventTime(const QJsonValue& value)
{
    // "dtEvent" is read as a double and truncated; a text gives 0.
    return json::fromMsecs(value.isDouble() ? json::toInt64(value) : 0);
}

QMap<QString, int> readRights(const QJsonObject& object)
{
    QMap<QString, int> rights;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        rights.insert(it.key(), json::toInt(it.value()));
    return rights;
}

GrdwebKernel* readKernel(int id, const QJsonObject& object)
{
    // The new Kernel is handed to the caller, which stores it in the cache's owned map.
    auto kernel = new GrdwebKernel;
    kernel->id = id;
    kernel->hash = json::toInt(object.value(QStringLiteral("hash")));
    kernel->bias = json::toInt(object.value(QStringLiteral("bias")));
    kernel->name = json::toText(object.value(QStringLiteral("name")));
    kernel->rights = readRights(object.value(QStringLiteral("rights")).toObject());
    const QJsonObject dicts = object.value(QStringLiteral("dicts")).toObject();
    for (auto dict = dicts.constBegin(); dict != dicts.constEnd(); ++dict) {
        // Each dictionary's entry map is allocated here and owned by the Kernel's dicts. A
        // non-numeric entry key reads as 0, and a later such key overwrites the earlier one.
        auto entries = new QMap<int, QString>;
        const QJsonObject notes = dict.value().toObject();
        for (auto note = notes.constBegin(); note != notes.constEnd(); ++note)
            entries->insert(json::keyInt(note.key()), json::toText(note.value()));
        // Keys such as "5" and "05" name one dictionary: the later one stands.
        const int iddict = json::keyInt(dict.key());
        delete kernel->dicts.value(iddict, nullptr);
        kernel->dicts.insert(iddict, entries);
    }
    return kernel;
}

void setCustField(ReactarmCust& cust, const QString& key, const QJsonValue& value)
{
    // Unknown keys leave the record as it is, so an update may carry any subset of fields.
    if (key == QLatin1String("num"))
        cust.num = json::toInt(value);
    else if (key == QLatin1String("zonenum"))
        cust.zonenum = json::toInt(value);
    else if (key == QLatin1String("name"))
        cust.name = json::toText(value);
    else if (key == QLatin1String("extstate"))
        cust.extstate = json::toInt(value);
    else if (key == QLatin1String("lat"))
        cust.lat = json::toInt(value);
    else if (key == QLatin1String("lon"))
        cust.lon = json::toInt(value);
    else if (key == QLatin1String("address"))
        cust.address = json::toText(value);
}

// "call" is set only when the device is handed over, never by an update.
void setDeviceField(ReactarmDevice& device, const QString& key, const QJsonValue& value)
{
    // Keys must match exactly; any other key is ignored.
    if (key == QLatin1String("type"))
        device.type = json::toInt(value);
    else if (key == QLatin1String("subtype"))
        device.subtype = json::toInt(value);
    else if (key == QLatin1String("state"))
        device.state = json::toInt(value);
    else if (key == QLatin1String("extstate"))
        device.extstate = json::toInt(value);
    else if (key == QLatin1String("subj"))
        device.subj = json::toInt(value);
    else if (key == QLatin1String("idCust"))
        device.idCust = json::toInt(value);
    else if (key == QLatin1String("uid"))
        device.uid = json::toText(value);
    else if (key == QLatin1String("label"))
        device.label = json::toText(value);
}

QSharedPointer<ReactarmCust> readCust(int idKernel, int idCust, const QJsonObject& object)
{
    auto cust = QSharedPointer<ReactarmCust>::create();
    // The identity is set before the fields, and no key of the object can change it afterwards.
    cust->twid = ReactarmCustTwid{idKernel, idCust, true};
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        setCustField(*cust, it.key(), it.value());
    return cust;
}

QSharedPointer<ReactarmDevice> readDevice(int idKernel, int idDevice, const QJsonObject& object)
{
    auto device = QSharedPointer<ReactarmDevice>::create();
    device->twid = ReactarmDeviceTwid{idKernel, idDevice, true};
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        setDeviceField(*device, it.key(), it.value());
    // An absent "call" gives an empty text.
    device->call = json::toText(object.value(QStringLiteral("call")));
    return device;
}

// Replaces every record of {id: fields} that the table holds by a copy with
// those fields set, and collects the keys of the replaced records.
template<typename Record, typename Key>
void updateRecords(QMap<int, QSharedPointer<Record>>& records, const QJsonObject& byId,
                   void (*setField)(Record&, const QString&, const QJsonValue&), QSet<Key>& changed)
{
    for (auto it = byId.constBegin(); it != byId.constEnd(); ++it) {
        // A non-numeric id reads as 0 and simply finds no record.
        const int id = json::keyInt(it.key());
        const QSharedPointer<Record> old = records.value(id);
        if (!old)
            continue;
        // The copy starts from the old record, so fields the event does not name keep their old
        // values.
        auto record = QSharedPointer<Record>::create(*old);
        const QJsonObject fields = it.value().toObject();
        for (auto field = fields.constBegin(); field != fields.constEnd(); ++field)
            setField(*record, field.key(), field.value());
        records.insert(id, record);
        // Key must be constructible from the record's twid, and the set removes duplicates when
        // one id appears twice.
        changed.insert(record->twid);
    }
}

// An alarm's actions to be reported once the cache's lock is released: a
// listener connected directly may read the cache.
struct ActionsReport
{
    int idKernel;
    int idExec;
    uint idAlarm;
    // The actions are held by value, so the report stays as it was even if the alarm is replaced
    // later.
    ReactarmAlarmActions actions;
};

// Keys of an object in ascending order of their text.
QStringList sortedKeys(const QJsonObject& object)
{
    QStringList keys = object.keys();
    // In text order digits sort before letters, so executor parts such as "12" come before
    // "custlist" and "devicelist". An alarm keeps only the ids of its customer and device, and
    // getAlarmInfo looks them up when read.
    std::sort(keys.begin(), keys.end());
    return keys;
}

} // namespace

// Records in the cache are never changed in place: an update stores a changed
// copy, so a record that a listener keeps stays as it was handed out.
void Tvrgrdweb::Link::handleEvt(quint32 evtid, const QString& key, const QJsonValue& value)
{
    // eventAnswer passes its fixed keys even when the batch lacks them, and those arrive here as
    // undefined.
    if (value.isUndefined())
        return;
    // The value is logged through toLogText, so code words appear as "***".
    log(false) << QString::asprintf("EVTx%.10x", evtid) + QStringLiteral("[%1]").arg(key) << ">>>"
               << json::toLogText(value);

    // A value that is not an object gives an empty object, and no Kernel is touched.
    const QJsonObject byKernel = value.toObject();
    GrdwebCache& cache = owner->cache;
    // The Kernels of the event that the cache holds; callers hold the write lock.
    auto eachKernel = [&](auto apply) {
        for (auto it = byKernel.constBegin(); it != byKernel.constEnd(); ++it) {
            // Kernels the cache does not hold are skipped, so an event for an unknown Kernel does
            // nothing.
            GrdwebKernel* kernel = cache.kernels.value(json::keyInt(it.key()), nullptr);
            if (kernel)
                apply(kernel, it.value().toObject());
        }
    };
    // Every alarm of the event under its executor: (executor, alarm id, data).
    auto eachAlarm = [](const QJsonObject& byExec, auto apply) {
        for (auto exec = byExec.constBegin(); exec != byExec.constEnd(); ++exec) {
            const QJsonObject byAlarm = exec.value().toObject();
            for (auto alarm = byAlarm.constBegin(); alarm != byAlarm.constEnd(); ++alarm)
                apply(json::keyInt(exec.key()), json::keyUint(alarm.key()), alarm.value());
        }
    };

    // addKernel replaces the whole Kernel, dropping its customers, devices and alarms. No signal
    // is emitted.
    if (key == QLatin1String("addKernel")) {
        CacheWriteLocker lock(&cache);
        for (auto it = byKernel.constBegin(); it != byKernel.constEnd(); ++it) {
            const int id = json::keyInt(it.key());
            // When the id is new the lookup gives null, and deleting null does nothing.
            delete cache.kernels.value(id, nullptr);
            cache.kernels.insert(id, readKernel(id, it.value().toObject()));
        }
    } else if (key == QLatin1String("updKernel")) {
        CacheWriteLocker lock(&cache);
        eachKernel([](GrdwebKernel* kernel, const QJsonObject& fields) {
            for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
                if (it.key() == QLatin1String("bias"))
                    kernel->bias = json::toInt(it.value());
                else if (it.key() == QLatin1String("hash"))
                    kernel->hash = json::toInt(it.value());
                else if (it.key() == QLatin1String("name"))
                    kernel->name = json::toText(it.value());
                else if (it.key() == QLatin1String("rights"))
                    kernel->rights = readRights(it.value().toObject());
            }
        });
    } else if (key == QLatin1String("delKernel")) {
        QSet<ReactarmAlarmTrid> removed;
        {
            CacheWriteLocker lock(&cache);
            for (auto it = byKernel.constBegin(); it != byKernel.constEnd(); ++it) {
                const int id = json::keyInt(it.key());
                // take() removes the entry before the delete, so the map never holds a freed
                // pointer.
                GrdwebKernel* kernel = cache.kernels.take(id);
                if (!kernel)
                    continue;
                delete kernel;
                // One entry per Kernel actually deleted; an id the cache lacks adds none.
                removed.insert(ReactarmAlarmTrid{id, true, 0xFFFFFFFFu, -1, false});
            }
        }
        // The signal is emitted after the lock is released, so a listener connected directly can
        // read the cache.
        if (!removed.isEmpty())
            emit owner->remAlarms(removed);
    } else if (key == QLatin1String("addAlarmreact")) {
        // primed is read and set in one locked step. Only the first addAlarmreact after a login,
        // or after failed(), sees it false.
        bool wasPrimed = false;
        {
            CacheWriteLocker lock(&access);
            wasPrimed = access.primed;
            access.primed = true;
        }

        SharedReactarmAlarms added;
        QList<ActionsReport> reports;
        {
            CacheWriteLocker lock(&cache);
            eachKernel([&](GrdwebKernel* kernel, const QJsonObject& parts) {
                const int idKernel = kernel->id;
                // Each Kernel's parts are handled in sorted key order; see sortedKeys.
                for (const QString& part : sortedKeys(parts)) {
                    const QJsonObject items = parts.value(part).toObject();
                    if (part == QLatin1String("custlist")) {
                        for (auto it = items.constBegin(); it != items.constEnd(); ++it) {
                            const int idCust = json::keyInt(it.key());
                            // A customer that is handed over again replaces the stored record with
                            // a new one.
                            kernel->customers.insert(idCust, readCust(idKernel, idCust, it.value().toObject()));
                        }
                    } else if (part == QLatin1String("devicelist")) {
                        for (auto it = items.constBegin(); it != items.constEnd(); ++it) {
                            const int idDevice = json::keyInt(it.key());
                            kernel->devices.insert(idDevice, readDevice(idKernel, idDevice, it.value().toObject()));
                        }
                    } else {
                        // Any other part is an executor id: its keys are alarm ids and its values
                        // are the alarm data.
                        const int idExec = json::keyInt(part);
                        for (auto it = items.constBegin(); it != items.constEnd(); ++it) {
                            const QJsonObject fields = it.value().toObject();
                            auto alarm = SharedReactarmAlarm::create();
                            alarm->trid = ReactarmAlarmTrid{idKernel, false, json::keyUint(it.key()), idExec, true};
                            alarm->twid = ReactarmAlarmTwid{idExec, alarm->trid.idAlarm, true};
                            alarm->idCust = json::idText(fields.value(QStringLiteral("idCust")));
                            alarm->idDevice = json::idText(fields.value(QStringLiteral("idDevice")));
                            alarm->dtEvent = eventTime(fields.value(QStringLiteral("dtEvent")));
                            // state is cut to 16 bits, so a value outside the int16_t range wraps.
                            alarm->state = int16_t(json::toInt(fields.value(QStringLiteral("state"))));
                            alarm->idtvrgrdweb = owner->id;
                            alarm->grdwebName = owner->name;
                            for (const auto& action : actionsFromJson(fields.value(QStringLiteral("actions"))))
                                alarm->addAction(action.dt, action.user, action.code, action.comment);
                            // An alarm with the same executor and id replaces the stored one.
                            kernel->alarms.insert(alarm->twid, alarm);
                            added.append(alarm);
                            // The first hand-over after a login brings the actions
                            // with the alarms themselves.
                            if (wasPrimed)
                                reports.append({idKernel, idExec, alarm->trid.idAlarm, alarm->actions});
                        }
                    }
                }
            });
        }
        // Action reports go out before newAlarms, and both are emitted only after the cache lock
        // is released.
        for (const ActionsReport& report : qAsConst(reports))
            emit owner->alarmActions(report.idKernel, report.idExec, report.idAlarm, report.actions, true);
        if (!added.isEmpty())
            emit owner->newAlarms(added);
    } else if (key == QLatin1String("updAlarmreact") || key == QLatin1String("updActionsAlarmreact")) {
        const bool onlyActions = key == QLatin1String("updActionsAlarmreact");
        QSet<ReactarmAlarmTrid> changed;
        QList<ActionsReport> reports;
        {
            CacheWriteLocker lock(&cache);
            eachKernel([&](GrdwebKernel* kernel, const QJsonObject& byExec) {
                eachAlarm(byExec, [&](int idExec, uint idAlarm, const QJsonValue& data) {
                    const ReactarmAlarmTwid twid{idExec, idAlarm, true};
                    const SharedReactarmAlarm old = kernel->alarms.value(twid);
                    // Only alarms the cache already holds are updated; unknown ones are skipped.
                    if (!old)
                        return;
                    // The copy starts from the stored alarm, so fields the event does not carry
                    // keep their values.
                    auto alarm = SharedReactarmAlarm::create(*old);
                    const QJsonObject fields = data.toObject();
                    if (onlyActions) {
                        // An actions-only event replaces the whole list and adds no action report,
                        // though updAlarms below still lists the alarm.
                        alarm->actions.clear();
                        for (const auto& action : actionsFromJson(fields.value(QStringLiteral("actions"))))
                            alarm->addAction(action.dt, action.user, action.code, action.comment);
                    } else {
                        for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
                            if (it.key() == QLatin1String("idCust")) {
                                alarm->idCust = json::idText(it.value());
                            } else if (it.key() == QLatin1String("idDevice")) {
                                alarm->idDevice = json::idText(it.value());
                            } else if (it.key() == QLatin1String("dtEvent")) {
                                alarm->dtEvent = eventTime(it.value());
                            } else if (it.key() == QLatin1String("state")) {
                                alarm->state = int16_t(json::toInt(it.value()));
                            } else if (it.key() == QLatin1String("actions")) {
                                // These actions are added through addAction on top of the copied
                                // list, and the report carries only this event's actions.
                                const ReactarmAlarmActions actions = actionsFromJson(it.value());
                                for (const auto& action : actions)
                                    alarm->addAction(action.dt, action.user, action.code, action.comment);
                                reports.append({kernel->id, idExec, idAlarm, actions});
                            }
                        }
                    }
                    // Every copied alarm is marked updated, even when the event named none of its
                    // fields.
                    alarm->updated = true;
                    kernel->alarms.insert(twid, alarm);
                    changed.insert(alarm->trid);
                });
            });
        }
        for (const ActionsReport& report : qAsConst(reports))
            emit owner->alarmActions(report.idKernel, report.idExec, report.idAlarm, report.actions, true);
        if (!changed.isEmpty())
            emit owner->updAlarms(changed);
    } else if (key == QLatin1String("delAlarmreact")) {
        // The records stay until the cache is cleared or their Kernel goes.
        QSet<ReactarmAlarmTrid> removed;
        {
            CacheWriteLocker lock(&cache);
            eachKernel([&](GrdwebKernel* kernel, const QJsonObject& byExec) {
                eachAlarm(byExec, [&](int idExec, uint idAlarm, const QJsonValue&) {
                    // Every alarm named under a held Kernel is reported, whether or not the cache
                    // holds it; the records themselves are not removed.
                    removed.insert(ReactarmAlarmTrid{kernel->id, false, idAlarm, idExec, true});
                });
            });
        }
        if (!removed.isEmpty())
            emit owner->remAlarms(removed);
    } else if (key == QLatin1String("updCust")) {
        QSet<ReactarmCustTwid> changed;
        {
            CacheWriteLocker lock(&cache);
            eachKernel([&](GrdwebKernel* kernel, const QJsonObject& byCust) {
                // Customers the Kernel lacks are skipped, not created.
                updateRecords(kernel->customers, byCust, setCustField, changed);
            });
        }
        if (!changed.isEmpty())
            emit owner->updCusts(changed);
    } else if (key == QLatin1String("updDevice")) {
        QSet<ReactarmDeviceTwid> changed;
        {
            CacheWriteLocker lock(&cache);
            eachKernel([&](GrdwebKernel* kernel, const QJsonObject& byDevice) {
                updateRecords(kernel->devices, byDevice, setDeviceField, changed);
            });
        }
        if (!changed.isEmpty())
            emit owner->updDevices(changed);
    } else if (key == QLatin1String("updDictnote") || key == QLatin1String("delDictnote")) {
        const bool remove = key == QLatin1String("delDictnote");
        {
            CacheWriteLocker lock(&cache);
            eachKernel([&](GrdwebKernel* kernel, const QJsonObject& byDict) {
                for (auto dict = byDict.constBegin(); dict != byDict.constEnd(); ++dict) {
                    // A dictionary the Kernel lacks is skipped, not created.
                    QMap<int, QString>* entries = kernel->dicts.value(json::keyInt(dict.key()), nullptr);
                    if (!entries)
                        continue;
                    const QJsonObject notes = dict.value().toObject();
                    for (auto note = notes.constBegin(); note != notes.constEnd(); ++note) {
                        if (remove)
                            entries->remove(json::keyInt(note.key()));
                        else
                            entries->insert(json::keyInt(note.key()), json::toText(note.value()));
                    }
                }
            });
        }
    }
    // "attentionAction", "login" and unknown events are only logged.
}
