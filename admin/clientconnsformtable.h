#pragma once

#include "kernel/records/clientconn.h"

#include <QAbstractTableModel>

// The applications connected to one Kernel, one row per client in the order
// the Kernel listed them: connection time (a date-time value), program,
// version, operator, address and the Kernel's handle of the connection.
class ClientconnsFormTable : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit ClientconnsFormTable(QObject* parent = nullptr);

    // Replaces every row in one reset.
    void set(QList<QSharedPointer<Clientconn>> list);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    SharedClientconns clients;
};
