#pragma once

#include <QAbstractItemModel>

namespace velmor::tvra::mvc {

// A model with no rows and no columns, put on views that have no real model yet.
class EmptyModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit EmptyModel(QObject* parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

} // namespace velmor::tvra::mvc
