#pragma once

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QSet>
#include <QSharedPointer>
#include <QString>

// The key of an alarm reaction: alarm id and executor (reaction) id.
using QPairUintInt = QPair<uint, int>;

namespace velmor::tvra {

// One alarm reaction of a Kernel: which executor (an object of the object
// tree) reacts to which alarm, and the actions since. Held by shared pointer;
// once cached it is never changed in place (the cache stores a changed copy).
class Alarmreact
{
public:
    // State bits of `flags`.
    enum Flag : short {
        Accepted = 0x0001,
        Declined = 0x0002,
        NotAcceptedInTime = 0x0020,
        Arrived = 0x0400,
        Detour = 0x2000,
    };

    // The stages of a reaction shown to the operator.
    enum Stage : int {
        StageAccepted = 0,
        StageArrived = 1,
        StageDeclined = 2,
        StageDetour = 3,
        StageNotAcceptedInTime = 4,
    };

    struct Entry
    {
        QDateTime dt;
        int value = 0;      // as the Kernel sends it with the action
        short code = 0;
        QString text;
    };

    Alarmreact() = default;
    Alarmreact(uint idalarm, int idreact, int reactType, int idcust, int idobj, QDateTime dt,
               short flags);

    // Records one action: call actions set the start once, progress actions
    // the last step, comments the comment; every action becomes an entry.
    void addAction(QDateTime dt, int value, short code, QString text);

    QPairUintInt key() const { return {idalarm, idreact}; }

    // From the flags: at most one of accepted, declined, not accepted in time,
    // then at most one of detour, arrived.
    QList<int> getStages() const;

    uint idalarm = 0;
    int idreact = -1;       // the executor's object id
    int reactType = -1;     // the executor object's type
    int idcust = -1;
    int idobj = -1;         // -1 when the Kernel's message does not carry it
    QDateTime dt;
    short flags = 0;
    QDateTime dtStart;      // first call action
    int startCode = 0;
    QDateTime dtLast;       // last progress action
    int lastCode = 0;
    QString lastText;
    QString commentText;
    QList<Entry> entries;
};

} // namespace velmor::tvra

using SharedAlarmreact = QSharedPointer<velmor::tvra::Alarmreact>;

Q_DECLARE_METATYPE(QPairUintInt)
Q_DECLARE_METATYPE(QSet<QPairUintInt>)
Q_DECLARE_METATYPE(SharedAlarmreact)
