#pragma once

#include "core/records/xoinfo.h"

#include <QAbstractTableModel>

// The key holders of the card (or vehicle) that is current in the
// workstation, from a Kernel or a reaction web service: one row per key
// holder in the order the Director delivered them, seven columns. One
// instance per process (getInstance); the Director's clrXoinfos,
// setTvrkernelXoinfos and setTvrgrdwebXoinfos reach it queued, and each
// delivery replaces the whole table. The records are shared, never copied or
// changed here; a null record gives a row of empty cells. Key texts are shown
// as the card's reader delivered them (masked where the operator may not see
// them). GUI thread only.
class XoinfosModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Number = 0, Status, Fio, Address, Keys, Phones, Workplace, ColumnCount };

    static XoinfosModel* getInstance();
    ~XoinfosModel() override;

    // Replaces list by a copy of the table's list of shared records.
    bool read(SharedXoinfos& list) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

public slots:
    void clear();
    // The connection id is not used: the table holds the current card's key
    // holders, whichever server sent them.
    void setTvrkernelXoinfos(int idtvrkernel, SharedXoinfos xoinfos);
    void setTvrgrdwebXoinfos(int idtvrgrdweb, SharedXoinfos xoinfos);

signals:
    // The number of rows after every fill and every clear.
    void newcount(int count);

private:
    XoinfosModel();
    void fill(const SharedXoinfos& xoinfos);

    SharedXoinfos xoinfos;
};
