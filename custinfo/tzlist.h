#pragma once

#include "core/records/tzrec.h"

#include <QList>
#include <QObject>

// One guard schedule split into day lists, as the schedule viewer's document
// reads it: whether it holds at all times, and the intervals of each weekday
// and of the two holiday kinds. Every interval is a TzInterval owned by this
// list as its child. GUI thread only.
//
// A refill (set, clear) retires the intervals the lists held; they stay
// children until releaseRetired() hands them to deleteLater(), which the
// owner calls once no view reads them any more.
class TzList : public QObject
{
    Q_OBJECT
    // Read-only and without change signals: the document reads them when it
    // is told which schedule to show.
    Q_PROPERTY(bool always READ always)
    Q_PROPERTY(QList<QObject*> monday READ monday)
    Q_PROPERTY(QList<QObject*> tuesday READ tuesday)
    Q_PROPERTY(QList<QObject*> wednesday READ wednesday)
    Q_PROPERTY(QList<QObject*> thursday READ thursday)
    Q_PROPERTY(QList<QObject*> friday READ friday)
    Q_PROPERTY(QList<QObject*> saturday READ saturday)
    Q_PROPERTY(QList<QObject*> sunday READ sunday)
    Q_PROPERTY(QList<QObject*> pr1day READ pr1day)
    Q_PROPERTY(QList<QObject*> pr2day READ pr2day)

public:
    // The days in the order of the lists: Monday to Sunday, then the two
    // holiday kinds.
    static constexpr int DAY_COUNT = 9;

    explicit TzList(QObject* parent = nullptr);

    bool always() const { return isAlways; }
    QList<QObject*> monday() const { return days[0]; }
    QList<QObject*> tuesday() const { return days[1]; }
    QList<QObject*> wednesday() const { return days[2]; }
    QList<QObject*> thursday() const { return days[3]; }
    QList<QObject*> friday() const { return days[4]; }
    QList<QObject*> saturday() const { return days[5]; }
    QList<QObject*> sunday() const { return days[6]; }
    QList<QObject*> pr1day() const { return days[7]; }
    QList<QObject*> pr2day() const { return days[8]; }
    // The list of a day by its position (0 Monday .. 8 second holiday).
    QList<QObject*> day(int index) const { return days[index]; }

    // Not always, no intervals.
    void clear();
    // The schedule's mode word "true" (exactly) makes it always; each
    // interval goes, as a new object, into the list of every day key its
    // day list names (exact keys; others are ignored), in the record's order.
    // A null record leaves the list empty.
    void set(SharedTzrec tz);
    // Hands the retired intervals to deleteLater().
    void releaseRetired();

private:
    void retire();

    bool isAlways = false;
    QList<QObject*> days[DAY_COUNT];
    QList<QObject*> retired;
};
