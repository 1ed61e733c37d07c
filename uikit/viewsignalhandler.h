#pragma once

#include <QModelIndex>
#include <QObject>

namespace velmor::tvra::mvc {

// Lets views follow their current row: connected to a view's selection model,
// it scrolls the view (the selection model's parent) just enough to show each
// new current index.
class ViewSignalHandler : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

public slots:
    void onSelectionCurrentChanged(const QModelIndex& current, const QModelIndex& previous);
};

} // namespace velmor::tvra::mvc
