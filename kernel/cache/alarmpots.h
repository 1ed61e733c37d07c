#pragma once

#include "core/util/thrsafe.h"
#include "kernel/records/alarmpot.h"

#include <QList>
#include <QSharedPointer>

// The alarm categories of one Kernel connection in the order the Kernel sent
// them (duplicate ids are kept). Rebuilt whole by the dispatcher.
class Alarmpots : public Thrsafe
{
    Q_OBJECT

public:
    explicit Alarmpots(QObject* parent = nullptr);

    // The title of the first category with that id; empty when none.
    QString getTitle(int id) const;
    // Appends the categories the alarm list shows: ids 1..14 except 12, with 5
    // only for `patrol` and 9 only for `unexpected`; an id already in `list`
    // (there before the call, or met earlier) is not added again.
    void readTo(QList<QSharedPointer<velmor::tvra::Alarmpot>>* list, bool patrol,
                bool unexpected) const;

    // Appends, taking ownership.
    void _unsafe_put(velmor::tvra::Alarmpot* pot);
    void _unsafe_clear();
    void clear();

private:
    QList<QSharedPointer<velmor::tvra::Alarmpot>> pots;
};
