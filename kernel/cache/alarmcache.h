#pragma once

#include "core/util/invariant.h"
#include "core/util/thrsafe.h"
#include "kernel/records/alarmrec.h"

#include <QMap>
#include <QSet>

#include <functional>

// The active alarms of one Kernel connection, by alarm id and by customer.
// Written by the connection's dispatcher under the write lock through the
// `_unsafe_` members; every other member takes the read lock itself. A cached
// record is never changed in place: an update stores a changed copy.
class Alarmcache : public Thrsafe
{
    Q_OBJECT

public:
    explicit Alarmcache(QObject* parent = nullptr);

    SharedAlarmrec get(uint idalarm) const;
    // One alarm of the customer: the first id of its set in the set's order.
    SharedAlarmrec getByIdCust(int idcust) const;
    bool containsCust(int idcust) const;
    // Lowest alarm id with that category and customer (object); 0 when none.
    uint getIdAlarm(int idpot, int idcust) const;
    uint getIdAlarmByIdObj(int idpot, int idobj) const;
    int getIdPot(uint idalarm) const;
    int getAlarmFact(uint idalarm) const;
    // Calls `function` with the record under the read lock; the function only reads.
    bool use(uint idalarm, std::function<void(velmor::tvra::Alarmrec*)> function) const;

    // Takes ownership; replaces an alarm of the same id.
    SharedAlarmrec _unsafe_put(velmor::tvra::Alarmrec* rec);
    bool _unsafe_rem(uint idalarm);
    // Stores the attribute word and/or the event code (with its text) that are set.
    bool _unsafe_upd(uint idalarm, Invariant<int>& fact, Invariant<int>& code);
    void _unsafe_clear();
    void clear();

private:
    uint findIdAlarm(int idpot, std::function<bool(const velmor::tvra::Alarmrec&)> matches) const;
    // Drops the alarm from its customer's set, and the set once it is empty.
    void remCust(int idcust, uint idalarm);

    QMap<uint, SharedAlarmrec> alarms;
    // An entry exists exactly while its set is not empty.
    QMap<int, QSet<uint>> alarmsOfCust;
};
