/*
 * Draws a check state that the model gives as a bool: true becomes Checked and false becomes
 * Unchecked, after the base delegate has filled the rest of the option.
 */
#include "admin/activecheckdelegate.h"

ActiveCheckDelegate::ActiveCheckDelegate(QWidget* parent)
    : velmor::tvra::mvc::TableItemDelegate(parent, false, false)
{
}

void ActiveCheckDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    velmor::tvra::mvc::TableItemDelegate::initStyleOption(option, index);
    const QVariant check = index.data(Qt::CheckStateRole);
    if (check.userType() == QMetaType::Bool)
        option->checkState = check.toBool() ? Qt::Checked : Qt::Unchecked;
}
