#pragma once

#include "director/directortypes.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QSortFilterProxyModel>

#include <memory>

// The card ranges of every online Kernel connection as one tree: a root row
// "Диапазоны (name)" per connection, newest connection first, and under it
// the connection's ranges nested by their parent range. Two columns: the
// owner and the range text. One instance per process (getInstance), fed
// directly by the Director's setTvrkernel, setCustdiaps and hasObjUpdates.
// A range whose parent is never reached (missing, itself, a cycle) is left
// out with everything below it. GUI thread only.
class CustdiapsModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Role {
        TvrkernelIdRole = Qt::UserRole + 1,     // 257
        DiapIdRole,                             // 258
        RootObjIdRole,                          // 259
        LevelRole,                              // 260
        LabelRole,                              // 261: the choosers' one-line label
    };

    // One row: a connection's root (range id -1, level 0) or a range. Owns
    // its children.
    struct CustdiapItem
    {
        int iddiap = -1;
        int idtvrkernel = -1;
        int level = 0;
        QString indent;
        SharedCustdiap custdiap;
        CustdiapItem* parent = nullptr;
        QList<CustdiapItem*> children;

        ~CustdiapItem();
        int row() const;
    };

    static CustdiapsModel* getInstance();
    ~CustdiapsModel() override;

    // The column-0 index of a range of the connection by its id, or by its
    // root object id; only that connection's subtree is searched.
    QModelIndex findDiap(int idtvrkernel, int iddiap) const;
    QModelIndex findObj(int idtvrkernel, int idobj) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

public slots:
    // Adds the connection's root when online, removes it with its ranges
    // otherwise; the name is read from the Director when painting.
    void setTvrkernel(int idtvrkernel, QString name, bool online);
    void setCustdiaps(int idtvrkernel, SharedCustdiaps custdiaps);
    // Repaints the range whose root object changed.
    void hasObjUpdates(int idtvrkernel, int idobj);

private:
    CustdiapsModel();

    CustdiapItem* getItem(const QModelIndex& index) const;
    // The row of the connection's root, added in front when missing and
    // add is set, removed when present and add is clear; -1 when none.
    int setRootItem(int idtvrkernel, bool add);
    void putCustdiaplist(const QModelIndex& parentIndex, CustdiapItem* item, const SharedCustdiaps& custdiaps,
                         QHash<int, QList<int>>& positions);
    QModelIndex findBy(int idtvrkernel, int role, int value) const;

    std::unique_ptr<CustdiapItem> rootItem;
};

// The range list the main window shows: the shared tree sorted by the range
// text as text; connection roots keep their order.
class CustdiaplistModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit CustdiaplistModel(QObject* parent = nullptr);

    // Roles 257, 258 and 259 of the row, each -1 where the row has none.
    void getData(const QModelIndex& index, int& idtvrkernel, int& iddiap, int& idrootobj) const;
    QModelIndex find(int idtvrkernel, int iddiap) const;

protected:
    // Rows that compare equal (the connection roots have no range text)
    // keep the source's order, also for rows the source inserts later.
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};
