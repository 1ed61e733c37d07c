#pragma once

#include "custinfo/loopsmodel.h"

#include <QColor>
#include <QSortFilterProxyModel>

// The card navigator's tiles: the plain loops of the current root card
// (relays, sensors, outputs and other objects left out), ordered by their
// local address. Owns its LoopsModel. The main window publishes it to the
// navigator panel as "custnavModel". GUI thread only.
class CustnavModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit CustnavModel(QObject* parent = nullptr);

    LoopsModel* loops() const { return loopsModel; }

    // The row of the loop's tile, or -1 when it has none.
    Q_INVOKABLE int indexOf(int idtvrkernel, int idcust, int idobj) const;
    // The tile colour of the object by its guard state; transparent for an
    // inactive or unknown object.
    Q_INVOKABLE QColor colorOf(int idtvrkernel, int idobj) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    LoopsModel* loopsModel;
};
