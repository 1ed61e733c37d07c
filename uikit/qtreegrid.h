#pragma once

#include "uikit/gridview.h"

#include <QTreeView>

// The tree view of the workstation's lists (see GridView).
class QTreeGrid : public GridView<QTreeView>
{
    Q_OBJECT

public:
    explicit QTreeGrid(QWidget* parent = nullptr);

    // The grid as its plain view, for the view set-up functions.
    QTreeView* asView() { return this; }
};
