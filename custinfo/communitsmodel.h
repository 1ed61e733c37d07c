#pragma once

#include "core/records/objrec.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QSortFilterProxyModel>

// The console equipment of every Kernel connection: one row per connection
// (the newest on top) and under it the connection's communication units,
// each under the unit that is its parent object. Holds ids only: every text,
// colour and state is asked of the Director when a view reads it, so the
// tree always shows the current values. One instance for the process, fed
// queued by the Director's setTvrkernel, setCommunits and updCommunits.
// GUI thread only.
class CommunitsModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Role {
        TvrkernelIdRole = Qt::UserRole + 1, // 257
        ObjIdRole,                          // 258
        LocaladdrRole,                      // 259, object controllers only, else -1
        ActiveRole,                         // 260
    };

    // One row; owns its children. A connection's row has idobj -1, the
    // invisible root also idtvrkernel -1.
    struct CommunitItem
    {
        int idobj = -1;
        int idtvrkernel = -1;
        CommunitItem* parent = nullptr;
        QList<CommunitItem*> children;

        ~CommunitItem();
    };

    // Positions in the received list, by the parent object they hang under
    // (-1: directly under the connection's row).
    using ParentMap = QHash<int, QList<int>>;

    static CommunitsModel* getInstance();

    explicit CommunitsModel(QObject* parent = nullptr);
    ~CommunitsModel() override;

    // Adds the connection's row (online) or removes it with its equipment;
    // the row, or -1 when there was none to remove.
    int setRootItem(int idtvrkernel, bool online);
    // Inserts, below parentItem, the records that hang under it, and below
    // each of them its own, to any depth; each placed key leaves the map.
    void putCommunitlist(const QModelIndex& parentIndex, CommunitItem* parentItem, const SharedObjrecs& objs,
                         ParentMap& byParent);
    // The unit's row under that connection's row only; invalid when none.
    QModelIndex find(int idtvrkernel, int idobj) const;
    QString getLabel() const;
    CommunitItem* getItem(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

public slots:
    void setTvrkernel(int idtvrkernel, QString name, bool online);
    void setCommunits(int idtvrkernel, SharedObjrecs communits);
    void updCommunits(int idtvrkernel, int idobj);

private:
    QModelIndex indexOf(CommunitItem* item) const;

    CommunitItem root;
};

// The equipment tree as a view shows it: units that are not active hidden
// with everything below them; object controllers by local address, other
// units by their labels; descending at first, so that the lower address
// comes first. Reads the process-wide CommunitsModel.
class CommunitlistModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit CommunitlistModel(QObject* parent = nullptr);

    // The connection and object ids of a row of this proxy; -1 each where
    // the row has none (a connection's row).
    void getData(const QModelIndex& index, int& idtvrkernel, int& idobj) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};
