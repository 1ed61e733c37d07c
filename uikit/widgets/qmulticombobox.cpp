/*
 * Turns the combo box's standard item model into a checklist. Inserted rows are made checkable and
 * unchecked. A check change, a removed row or a setCheckedItems call rebuilds the list of checked
 * texts and the face text, then emits checkedItemsChanged. Changes the widget makes itself run
 * with the itemChanged connection cut, so a batch ends in one rebuild rather than one per item.
 * paintEvent lets the style draw the box and then draws the stored face text over it.
 */
#include "uikit/widgets/qmulticombobox.h"

#include <QStandardItemModel>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace {

QStandardItemModel* itemModel(const QComboBox* box)
{
    // qobject_cast yields null when the model is not a QStandardItemModel.
    return qobject_cast<QStandardItemModel*>(box->model());
}

} // namespace

QMultiComboBox::QMultiComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 1px }"));
    QStandardItemModel* model = itemModel(this);
    connect(model, &QStandardItemModel::rowsInserted, this, &QMultiComboBox::slotModelRowsInserted);
    connect(model, &QStandardItemModel::rowsRemoved, this, &QMultiComboBox::slotModelRowsRemoved);
    connect(model, &QStandardItemModel::itemChanged, this, &QMultiComboBox::slotModelItemChanged);
}

void QMultiComboBox::withoutItemReaction(const std::function<void()>& change)
{
    QStandardItemModel* model = itemModel(this);
    // Only itemChanged is cut, and only while change runs; the row connections stay live.
    disconnect(model, &QStandardItemModel::itemChanged, this, &QMultiComboBox::slotModelItemChanged);
    change();
    connect(model, &QStandardItemModel::itemChanged, this, &QMultiComboBox::slotModelItemChanged);
}

void QMultiComboBox::setCheckedItems(const QStringList& texts)
{
    QStandardItemModel* model = itemModel(this);
    withoutItemReaction([&] {
        for (const QString& text : texts) {
            // MatchFixedString compares whole texts ignoring case, so "Red" also checks "red". A
            // text with no match does nothing, and checked items that are not named stay checked.
            const QList<QStandardItem*> items = model->findItems(text, Qt::MatchFixedString);
            for (QStandardItem* item : items)
                item->setCheckState(Qt::Checked);
        }
    });
    collectCheckedItems();
}

void QMultiComboBox::slotModelRowsInserted(const QModelIndex& parent, int start, int end)
{
    QStandardItemModel* model = itemModel(this);
    withoutItemReaction([&] {
        // start and end are inclusive: three rows inserted at 2 give rows 2, 3 and 4.
        for (int row = start; row <= end; ++row) {
            QStandardItem* item = model->itemFromIndex(model->index(row, modelColumn(), parent));
            if (!item)
                continue;
            // The flags are replaced outright, so any flags the item came with are lost. The new
            // rows are unchecked, so the checked list is not rebuilt here.
            item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
            item->setCheckState(Qt::Unchecked);
        }
    });
}

void QMultiComboBox::slotModelRowsRemoved(const QModelIndex&, int, int)
{
    collectCheckedItems();
}

void QMultiComboBox::slotModelItemChanged(QStandardItem*)
{
    collectCheckedItems();
}

void QMultiComboBox::collectCheckedItems()
{
    m_checkedItems.clear();
    const QAbstractItemModel* model = this->model();
    // Rows are read under the root index in the shown column, in row order.
    for (int row = 0; row < model->rowCount(rootModelIndex()); ++row) {
        const QModelIndex index = model->index(row, modelColumn(), rootModelIndex());
        // Partially checked items count as unchecked.
        if (index.data(Qt::CheckStateRole).toInt() == Qt::Checked)
            m_checkedItems.append(index.data(Qt::DisplayRole).toString());
    }
    updateDisplayText();
    update();
    emit checkedItemsChanged();
}

QRect QMultiComboBox::textRect() const
{
    // A 200×24 box gives a text rectangle starting at (4,1), 174 wide and 23 high.
    return rect().adjusted(m_textMargins.left(), m_textMargins.top(), m_textMargins.right(),
                           m_textMargins.bottom());
}

void QMultiComboBox::updateDisplayText()
{
    // Checked "a" and "b" give "a, b".
    const QString joined = m_checkedItems.join(QStringLiteral(", "));
    const int room = textRect().width();
    const QFontMetrics metrics = fontMetrics();
    if (metrics.horizontalAdvance(joined) <= room) {
        m_displayText = joined;
        return;
    }
    const QString ellipsis = QStringLiteral("...");
    QString shortened = joined;
    // One character is chopped at a time until the text plus "..." fits. If nothing fits, the face
    // shows "..." alone.
    while (!shortened.isEmpty() && metrics.horizontalAdvance(shortened + ellipsis) > room)
        shortened.chop(1);
    m_displayText = shortened + ellipsis;
}

void QMultiComboBox::resizeEvent(QResizeEvent* event)
{
    QComboBox::resizeEvent(event);
    // The width changes the room, so the face text is fitted again after the base handling.
    updateDisplayText();
}

void QMultiComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Only the style's box and arrow are drawn; the base's current-item label is left out, and the
    // checked texts take its place.
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawText(textRect(), Qt::AlignVCenter | Qt::AlignLeft, m_displayText);
}
