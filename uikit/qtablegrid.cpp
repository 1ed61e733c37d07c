/*
 * Constructs the GridView table over a QTableView; nothing more.
 */
#include "uikit/qtablegrid.h"

QTableGrid::QTableGrid(QWidget* parent)
    : GridView<QTableView>(parent)
{
}
