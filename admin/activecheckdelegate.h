#pragma once

#include "uikit/itemdelegates.h"

// The shared table delegate for a column whose check state the model gives
// as a bool (the active check of the dictionary editor): true draws checked,
// false clear. The framework would read true as "partially checked".
class ActiveCheckDelegate : public velmor::tvra::mvc::TableItemDelegate
{
    Q_OBJECT

public:
    explicit ActiveCheckDelegate(QWidget* parent);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
