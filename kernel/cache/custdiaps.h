#pragma once

#include "core/util/thrsafe.h"
#include "kernel/records/custdiap.h"

#include <QList>
#include <QMap>

// The card ranges of one Kernel connection, by id and by root object.
// Rebuilt by the dispatcher under a marked write lock.
class Custdiaps : public Thrsafe
{
    Q_OBJECT

public:
    explicit Custdiaps(QObject* parent = nullptr);

    // Appends every range in ascending id.
    void readTo(QList<QSharedPointer<velmor::tvra::Custdiap>>* list) const;
    // The range rooted at the object; -1 when none.
    int getIdByIdObj(int idobj) const;
    // Card numbers in the range rooted at `idroot`; -1 when it has none or no bounds.
    int getWidthByIdRoot(int idroot) const;

    // Takes ownership; replaces a range with the same id; a later range with
    // the same root takes the root's entry over.
    void _unsafe_put(velmor::tvra::Custdiap* diap);
    void _unsafe_rem(int id);
    void _unsafe_clear();
    void clear();

private:
    QMap<int, SharedCustdiap> diaps;
    QMap<int, int> diapOfRoot;
};
