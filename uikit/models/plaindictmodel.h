#pragma once

#include "core/records/objrec.h"
#include "uikit/models/itemlistmodel.h"

#include <QMap>
#include <QPointer>
#include <QVariant>

// The nodes of one Kernel dictionary as an id/name list. Object types (240),
// streets (273) and localities (286) are listed by name, every other
// dictionary by the nodes' order keys. Response groups (280) that are not
// active are left out; object types whose flags hold the value 2 show a mark
// after their names.
//
// The model is filled by its source, a Kernel connection: assign() is
// connected directly to the source's assignDict(int, bool) slot, which empties
// the model and hands it every node inside that emission and, when updates
// are wanted, keeps sending changes and removals to the two slots.
class PlainDictModel : public ItemListModel
{
    Q_OBJECT

public:
    PlainDictModel(QObject* parent, int iddict, bool noUpdates, bool checkable);

    // Binds the model to another source (0 and null: to none) and fills it
    // from the new one at once; nothing when the id is already bound, unless
    // the bound object is gone and another one with that id is given (a
    // connection rebuilt under its id).
    void setSource(unsigned int sourceId, const QObject* source);
    // Empties the rows when the dictionary changes or when forced, then asks
    // the source for a dictionary number of 1 or more.
    void init(int iddict, bool force);
    void init();
    // Checks the rows whose node flags have a bit of `mask`, or with invert
    // the others (also those whose flags are unknown).
    void select(int mask, bool invert);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // A value kept for the model's owner; the model itself never reads it.
    const QVariant& dataValue() const { return ownerData; }
    void setDataValue(const QVariant& value) { ownerData = value; }

signals:
    void assign(int iddict, bool updates);

public slots:
    void addDinode(SharedDinode dn);
    void changeDinode(SharedDinode dn);
    void removeDinode(int iddict, int iddn);

private:
    const bool noUpdates;
    QMap<int, int> nodeFlags;
    unsigned int sourceId = 0;
    QPointer<const QObject> sourceObject;
    int iddict;
    QVariant ownerData;
};
