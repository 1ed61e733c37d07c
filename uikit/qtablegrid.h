#pragma once

#include "uikit/gridview.h"

#include <QTableView>

// The table view of the workstation's lists (see GridView).
class QTableGrid : public GridView<QTableView>
{
    Q_OBJECT

public:
    explicit QTableGrid(QWidget* parent = nullptr);

    // The grid as its plain view, for the view set-up functions.
    QTableView* asView() { return this; }
};
