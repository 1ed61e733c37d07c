#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QPair>
#include <QVector>

// The loops of the current root card as (object id, card id) pairs of one
// Kernel connection, in the Director's order. Everything a row shows is read
// live from the Director; only the pairs are kept. The Director fills and
// empties it directly (setLoops, clrLoops, inside its emitting call) and asks
// for repaints queued. GUI thread only.
class LoopsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        TvrkernelIdRole = 257,
        ObjIdRole = 258,
        CustIdRole = 259,
        NumRole = 260,
        CaptionRole = 261,
        SubtypeRole = 262,
        ObjLabelRole = 263,
        ObjStateRole = 264,
        // 0 a plain loop, 1 a relay or an output, 2 a sensor, 3 anything else.
        TileKindRole = 265,
    };

    explicit LoopsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    int loopCount() const { return count; }
    int loopTvrkernelId(int row) const;
    int loopObjId(int row) const;
    int loopCustId(int row) const;
    // The last row holding (idobj, idcust) of connection idtvrkernel; invalid
    // when there is none or the rows belong to another connection.
    QModelIndex indexOf(int idtvrkernel, int idcust, int idobj) const;

    // The tile kind of an object of the given type and subtype.
    static int tileKind(int type, int subtype);

public slots:
    // Takes a new list, keeping the rows that stay and announcing only the
    // inserted or removed tail besides one change of the rest.
    void set(int idtvrkernel, QList<QPair<int, int>> loops);
    void clear();
    void refresh();
    void refreshObj(int idtvrkernel, int idobj);
    void refreshCust(int idtvrkernel, int idcust);

private:
    void changedRows(int first, int last);

    int idtvrkernel = -1;
    QVector<QPair<int, int>> loops; // (object id, card id)
    int count = 0;
};
