#pragma once

#include "director/directortypes.h"

#include <QAbstractItemModel>

#include <functional>
#include <memory>

// The access-control readers the operator may work with, under the devices
// (turnstiles, security devices) they belong to: top-level nodes are
// devices, their children readers, sorted by connection, type and id. Each
// connection's reader list replaces only that connection's nodes. Fed
// queued by the Director's setTvrkernel, setSkdreaders, hasObjUpdates and
// hasObjRemoves; the records are the connections' cached ones, only read.
// GUI thread only.
class SkdobjsModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Role {
        TvrkernelIdRole = Qt::UserRole,     // 256
        CustIdRole,                         // 257
        ObjIdRole,                          // 258
    };

    // One node; owns its children.
    struct SkdItem
    {
        int idtvrkernel = -1;
        SharedObjrec objrec;
        QList<SkdItem*> children;
        SkdItem* parent = nullptr;

        ~SkdItem();
        int row() const;
        int id() const { return objrec ? objrec->id : -1; }
    };

    explicit SkdobjsModel(QObject* parent = nullptr);
    ~SkdobjsModel() override;

    // Roles 256, 257 and 258 of the index, or of its top-level ancestor;
    // -1 where a role gives no number.
    void getData(const QModelIndex& index, int& idtvrkernel, int& idcust, int& idobj) const;
    void getDataRoot(const QModelIndex& index, int& idtvrkernel, int& idcust, int& idobj) const;
    QModelIndex find(int idtvrkernel, int idobj) const;
    QModelIndex findRoot(int idtvrkernel, int idobj) const;
    // Calls fn(connection id, card id, object id) for each top-level node.
    void foreachRoot(const std::function<void(int, int, int)>& fn) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

public slots:
    void setTvrkernel(int idtvrkernel, QString name, bool online);
    void setSkdreaders(int idtvrkernel, SharedObjrecPairs readers);
    void updSkdreader(int idtvrkernel, int idobj);
    void remSkdreader(int idtvrkernel, int idobj);

private:
    SkdItem* getItem(const QModelIndex& index) const;
    SkdItem* findItem(SkdItem* item, int idtvrkernel, int idobj) const;
    void removeTopLevel(int idtvrkernel);
    void sortItems(SkdItem* item);

    std::unique_ptr<SkdItem> rootItem;
};
