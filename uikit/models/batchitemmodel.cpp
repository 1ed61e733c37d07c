#include "uikit/models/batchitemmodel.h"

#include <QSignalBlocker>

void BatchItemModel::appendRows(const QList<QList<QStandardItem*>>& rows)
{
    if (rows.isEmpty())
        return;
    beginResetModel();
    {
        // Inside the reset the views take no notice of single insertions.
        const QSignalBlocker blocker(this);
        for (const QList<QStandardItem*>& row : rows)
            appendRow(row);
    }
    endResetModel();
}
