/*
 * Constructs the GridView tree over a QTreeView; nothing more.
 */
#include "uikit/qtreegrid.h"

QTreeGrid::QTreeGrid(QWidget* parent)
    : GridView<QTreeView>(parent)
{
}
