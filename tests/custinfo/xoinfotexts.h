#pragma once

// A reading of the key-holder tables for their tests.

#include <QAbstractItemModel>
#include <QStringList>

// The display texts of one column, top to bottom.
inline QStringList column(const QAbstractItemModel& model, int column)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, column).data().toString();
    return texts;
}
