#pragma once

#include "core/records/alarmreact.h"
#include "core/util/thrsafe.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>

#include <functional>

// The alarm reactions of one Kernel connection, indexed by executor, customer
// and object, with the active executors and their status texts. Written by the
// dispatcher through the `_unsafe_` members under the write lock, and by the
// periodic check (doCheck) on the GUI thread. A cached reaction is never
// changed in place: a change stores a changed copy.
class Alarmreacts : public Thrsafe
{
    Q_OBJECT

public:
    // A call the executor has not accepted within this time is flagged.
    static constexpr int defaultAcceptTimeoutSeconds = 60;

    explicit Alarmreacts(QObject* parent = nullptr);

    // With idcust >= 0 the customer's alarm handled by the executor, else the
    // object's; 0 when none.
    uint getIdAlarm(int idreact, int idcust, int idobj) const;
    // The executors reacting to the customer.
    QSet<int> getReactIds(int idcust) const;
    // The customers of the executor's reactions.
    QSet<int> getReactCustIds(int idreact) const;
    // The reactions of the executors in `execs`, in key order.
    QList<SharedAlarmreact> readByExec(QSet<int> execs) const;
    // The cached reaction under its read lock; null when none.
    SharedAlarmreact get(uint idalarm, int idreact) const;
    QList<int> getActiveExecs() const;
    QMap<int, QString> getStatusExecs() const;

    // Takes ownership; replaces the reaction with the same key.
    SharedAlarmreact _unsafe_put(velmor::tvra::Alarmreact* react);
    bool _unsafe_rem(uint idalarm, int idreact);
    // The cached reaction, null when none. Holders only read it: a change goes
    // through _unsafe_change.
    SharedAlarmreact _unsafe_get(uint idalarm, int idreact) const;
    // Applies `change` to a copy of the cached reaction, stores the copy (moving
    // its index entries when its customer or object changed) and returns it;
    // null when the reaction is not cached.
    SharedAlarmreact _unsafe_change(uint idalarm, int idreact,
                                    const std::function<void(velmor::tvra::Alarmreact&)>& change);
    void _unsafe_set_activeExecs(QList<int>& ids);
    void _unsafe_set_statusExec(int idexec, QString& status);
    // A copy of the status texts, for a caller that holds the write lock.
    QMap<int, QString> _unsafe_getStatusExecs() const { return statusExecs; }

    // Flags every reaction whose call has waited too long; returns their keys.
    QSet<QPairUintInt> doCheck();
    void clear();

    // For tests: the clock the check reads and the time a call may wait.
    void setClock(std::function<QDateTime()> clock);
    void setAcceptTimeout(int seconds);

private:
    bool isOverdue(const velmor::tvra::Alarmreact& react, const QDateTime& now) const;
    void index(const velmor::tvra::Alarmreact& react);
    void unindex(const velmor::tvra::Alarmreact& react);

    QMap<QPairUintInt, SharedAlarmreact> reacts;
    QMap<int, QList<int>> custsOfReact;
    QMap<int, QMap<int, uint>> reactsOfObj;
    QMap<int, QMap<int, uint>> reactsOfCust;
    QMap<int, QString> statusExecs;
    QList<int> activeExecs;

    std::function<QDateTime()> clock;
    int acceptTimeoutSeconds = defaultAcceptTimeoutSeconds;
};
