#pragma once

#include "core/records/objrec.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QVector>

// The equipment of one card range as a grid of eleven columns: a row per
// device under the range's root object with its loops 1 to 10 beside it,
// then under it further rows of ten loops, rows of relays by zone and a row
// per module, which carries its own loops, relays and modules the same way.
// Each cell's internal id is the object it shows (> 0), the negated owner
// for the first cell of a loop or relay row (a filler) or no object (an
// empty cell). Between rebuilds (set) only the records are refreshed, fed
// directly by the Director's hasObjUpdates and hasCustUpdates. GUI thread
// only.
class CustdiapobjsModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Role {
        TvrkernelIdRole = Qt::UserRole + 1,     // 257
        CustIdRole,                             // 258
        ObjIdRole,                              // 259
    };
    // Where addObj puts an object.
    enum Site { Op = 0, Module = 1, Cell = 2 };

    explicit CustdiapobjsModel(QObject* parent = nullptr);
    ~CustdiapobjsModel() override;

    // Shows the range (connection, range, root object); the same range again
    // without force only re-announces rootChanged.
    void set(int idtvrkernel, int iddiap, int idrootobj, bool force);
    // Rebuilds the range shown.
    void set();
    QModelIndex find(int idtvrkernel, int idobj, bool topRow) const;
    // The connection shown, and roles 258 and 259 of the index (-1 for none).
    void getData(const QModelIndex& index, int& idtvrkernel, int& idcust, int& idobj) const;
    void getData(const QModelIndex& index, int& idcust, int& idobj) const;
    int getCustId(const QModelIndex& index) const;
    int rootCount() const;
    // The tooltip of any object of the connection, in the grid or not.
    static QString toolTipText(int idtvrkernel, const SharedObjrec& object);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

public slots:
    void reset();
    void update();
    void updateObj(int idtvrkernel, int idobj);
    void updateCust(int idtvrkernel, int idcust);
    void setCurrentIndex(QModelIndex current, QModelIndex previous);

signals:
    // The number of top-level rows, at the end of every set and reset.
    void rootChanged(int count);

private:
    // The rows under an owner: further loop rows, relay rows, module rows.
    struct ChildRows
    {
        int loops = 0;
        int relays = 0;
        int modules = 0;
        int total() const { return loops + relays + modules; }
    };

    int addObj(Site site, const SharedObjrec& object, bool showInactive, const SharedObjrec& previous,
               const SharedObjrec& owner, int number);
    ChildRows childrenRows(int id) const;
    void clear();
    void _addOp(int id);
    void _addLoop(int owner, int id, int place);
    void _addRelay(int owner, int id, int place);
    void _addModule(int owner, int id, int place);

    // The cell's object id (> 0), negated owner (filler) or 0 (empty).
    static int cellId(const QModelIndex& index);
    QModelIndex emptyCell(int row, int column, int owner) const;
    // The row of the owner's cell: its top-level row or its module row;
    // -1 when it has none.
    int ownerRow(int id) const;
    QModelIndex cellOf(int id) const;
    bool inChildRows(int owner, int id) const;

    int idtvrkernel = -1;
    int iddiap = -1;
    int idrootobj = -1;
    QHash<int, SharedObjrec> objects;
    QHash<int, QSet<int>> custs;
    QVector<int> ops;
    QHash<int, int> opRows;
    QHash<int, QVector<int>> loops;
    QHash<int, QVector<int>> relays;
    QHash<int, QVector<int>> numberedModules;
    QHash<int, QVector<int>> modules;
    QHash<int, int> owners;
    const QSet<int> deviceTypes{157, 158};
    const QSet<int> typesWithoutCust{158};
    bool showGlyph = false;

    int currentRow = -1;
    int currentColumn = -1;
    quintptr currentId = 0;
    const QAbstractItemModel* currentModel = nullptr;
};
