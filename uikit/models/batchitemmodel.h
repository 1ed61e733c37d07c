#pragma once

#include <QList>
#include <QStandardItemModel>

// A QStandardItemModel that takes a whole list of rows in one reset: its
// views lay out and count the rows once, not once per row (a row-by-row
// fill of a shown model of 24,000 rows spends most of its time in the
// views' handling of each insertion).
//
// GUI thread only.
class BatchItemModel : public QStandardItemModel
{
public:
    using QStandardItemModel::QStandardItemModel;

    // Appends the rows after the present ones, in list order; the model
    // takes the items. Views see one reset: their current item and selection
    // are cleared, their header sections (sizes, sort indicator) are kept.
    void appendRows(const QList<QList<QStandardItem*>>& rows);
};
