#pragma once

#include "core/records/objrec.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

// The nodes of one Kernel dictionary as a table for the dictionary editor:
// column 0 the active check (a response group's ISACTIVE parameter), column 1
// the name, then one column per added section showing an element of the
// node's parameter XML. Rows stay in order of arrival (DictModel sorts them).
//
// Filled by its source, a Kernel connection, through assign() like
// PlainDictModel.
class DinodesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Section
    {
        QString title;
        QString key;      // the XML element shown
        int width = 200;  // width hint
    };

    DinodesModel(QObject* parent, int iddict);

    // Sections are added before the model is shown; views are not told.
    void addSection(const QString& title, const QString& key);
    // Asks the source for the nodes; the source empties the model first.
    void init(bool updates);
    void clear();
    void addOrUpdate(SharedDinode dn);
    void remove(int id);
    // Column 0 of the last row with exactly this name.
    QModelIndex indexOf(const QString& name) const;
    // Column 0 of the first row with this node id.
    QModelIndex find(int id) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void assign(int iddict, bool updates);
    void cacheUpdated(int newcount);

public slots:
    void changeDinode(SharedDinode dn);
    void removeDinode(int iddict, int iddn);

private:
    int rowOf(int id) const;

    const int iddict;
    QList<Section> sections;
    QList<SharedDinode> rows;
};
