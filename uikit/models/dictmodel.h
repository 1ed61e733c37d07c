#pragma once

#include "uikit/models/dinodesmodel.h"
#include "uikit/models/plaindictmodel.h"

#include <QSortFilterProxyModel>

// The dictionary editor's view of a DinodesModel: rows in ascending order of
// the nodes' order keys, the active-check column only when enabled.
class DictModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    DictModel(QObject* parent, DinodesModel* source);

    void setSectionIsActiveEnabled(bool enabled);

    // The node id of a row; true when it is 0 or more.
    bool getData(const QModelIndex& index, int& id) const;
    // Also the name; false when it is null.
    bool getData(const QModelIndex& index, int& id, QString& name) const;
    // Also the parameter XML (a response group's default one when it has none).
    bool getData(const QModelIndex& index, int& id, QString& name, QString& xml) const;

protected:
    bool filterAcceptsColumn(int column, const QModelIndex& parent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QVariant sourceData(const QModelIndex& index, int role) const;

    bool sectionIsActiveEnabled = false;
};
