#pragma once

#include "core/records/objrec.h"

#include <QAbstractTableModel>
#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QString>

class Tvrkernel;

// The rapid-response groups of one Kernel connection: one row per node of
// dictionary 280 with the number and the card numbers of the alarms assigned
// to the group, whether its crew device is connected and its status text.
// Carries its own sorted view (by name). GUI thread only.
//
// Bound to one connection at a time (connectTvrkernel); its four signals
// arrive queued and go through only while the table is still bound to the
// very connection object they were connected for, so a signal of a
// connection that Director::reinit replaced changes nothing.
class AlarmActionModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int columns = 5;
    static constexpr int rowHeight = 24;
    enum Role {
        IdRole = Qt::UserRole,  // 256: the crew id
        NameRole,               // 257: the crew's name
    };

    explicit AlarmActionModel(QObject* parent = nullptr);
    ~AlarmActionModel() override;

    // Binds the table to that connection. The same connection object again
    // only reloads the status texts and the active crews; another object,
    // even under the same id, moves the four connections to it and empties
    // the table until assignGZ runs.
    void connectTvrkernel(const Tvrkernel* tvrkernel);

    void clear();
    void remove(int iddn);
    void addOrUpdate(SharedDinode dn);
    // Announces a change of every cell; nothing when there are no rows.
    void updateTable();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    int boundTvrkernelId() const { return idtvrkernel; }

    // What the main window shows: this table sorted on column 0.
    QSortFilterProxyModel sorted;

public slots:
    void assignGZ();
    void changeDinode(SharedDinode dn);
    void removeDinode(int type, int iddn);
    void updateActiveExecs(QList<int> activeCrews);
    void updateStatusExecs(QMap<int, QString> statusMap);

private:
    int rowOf(int iddn) const;
    void dropConnections();

    int idtvrkernel = -1;
    QPointer<const Tvrkernel> tvrkernel;
    bool reloadOnChange = false;
    QMap<int, QString> statusMap;
    QList<int> activeCrews;
    QList<SharedDinode> rows;
    QList<QMetaObject::Connection> connections;
};
