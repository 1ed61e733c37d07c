/*
 * Implements a two-column parameter table in a dialog that stays above other windows. Column 0
 * holds a read-only title, and column 1 holds a text item or a combo box. Each add overload
 * appends one row through addParameter, which also maps an optional key to the row. Each overload
 * then records the row's kind, and get uses that kind to choose how to read the value back.
 */
#include "admin/parameditor.h"

#include "ui_parameditor.h"

#include "uikit/tvrmvc.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTableWidgetItem>

namespace {

constexpr int titleColumnWidth = 275;

} // namespace

ParamEditor::ParamEditor(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint
                          | Qt::WindowStaysOnTopHint)
    , ui(new Ui::ParamEditor)
{
    ui->setupUi(this);
    velmor::tvra::mvc::setup(ui->tableWidget, nullptr, true, nullptr, true, true);
    ui->tableWidget->setColumnWidth(0, titleColumnWidth);
}

ParamEditor::~ParamEditor() = default;

int ParamEditor::addParameter(const QString& title, const QString& key)
{
    QTableWidget* table = ui->tableWidget;
    const int row = table->rowCount();
    table->setRowCount(row + 1);
    auto* titleItem = new QTableWidgetItem(title);
    titleItem->setFlags(titleItem->flags() & ~Qt::ItemIsEditable);
    table->setItem(row, 0, titleItem);
    // An empty key leaves the row reachable only by its number; a repeated key is rebound to the
    // newest row.
    if (!key.isEmpty())
        keys.insert(key, row);
    return row;
}

int ParamEditor::add(const QString& title, const QString& value, const QString& key)
{
    const int row = addParameter(title, key);
    ui->tableWidget->setItem(row, 1, new QTableWidgetItem(value));
    kinds.insert(row, Kind::Text);
    return row;
}

int ParamEditor::add(const QString& title, QStringList& items, int index, const QString& key)
{
    const int row = addParameter(title, key);
    auto* combo = new QComboBox;
    combo->setStyleSheet(QStringLiteral("QComboBox{border:0;}"));
    combo->addItems(items);
    combo->setCurrentIndex(index);
    ui->tableWidget->setCellWidget(row, 1, combo);
    kinds.insert(row, Kind::Choice);
    return row;
}

int ParamEditor::add(const QString& title, bool value, const QString& key)
{
    QStringList items {tr("нет"), tr("да")};
    const int row = add(title, items, value ? 1 : 0, key);
    // This overwrites the Choice kind recorded by the combo overload, so get returns a bool for
    // this row. True selects index 1, the second item.
    kinds.insert(row, Kind::Boolean);
    return row;
}

QVariant ParamEditor::get(const QString& key) const
{
    const auto found = keys.constFind(key);
    return found == keys.cend() ? QVariant() : get(*found);
}

QVariant ParamEditor::get(int row) const
{
    QTableWidget* table = ui->tableWidget;
    if (row < 0 || row >= table->rowCount())
        return QVariant();
    // Rows with no recorded kind are read as text.
    switch (kinds.value(row, Kind::Text)) {
    case Kind::Boolean:
    case Kind::Choice: {
        const auto* combo = qobject_cast<QComboBox*>(table->cellWidget(row, 1));
        if (!combo)
            return QVariant();
        if (kinds.value(row) == Kind::Boolean)
            return combo->currentIndex() == 1;
        return combo->currentIndex();
    }
    case Kind::Text:
        break;
    }
    const QTableWidgetItem* item = table->item(row, 1);
    // A row whose value cell has no item reads as an empty string, whereas an out-of-range row
    // gives an invalid QVariant.
    return item ? QVariant(item->text()) : QVariant(QString());
}
