#pragma once

#include "kernel/records/uktkeys.h"

#include <QAbstractTableModel>

// The key table of a UKT device as 64 rows: number, key holder number, key
// type, code and name. The code and the name are shown only for the keys in
// use; rows beyond the count are grey. GUI thread only.
class UktKeysModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

public slots:
    void setKeys(SharedUktKeys keys);

private:
    SharedUktKeys keys;
};
