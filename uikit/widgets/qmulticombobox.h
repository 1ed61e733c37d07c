#pragma once

#include <QComboBox>
#include <QMargins>
#include <QStringList>

#include <functional>

class QStandardItem;

// A combo box whose items carry check boxes; its face shows the checked texts
// joined by ", ", shortened with "..." when they do not fit. New items arrive
// unchecked and cannot be selected.
class QMultiComboBox : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(QStringList checkedItems READ checkedItems WRITE setCheckedItems NOTIFY checkedItemsChanged)

public:
    explicit QMultiComboBox(QWidget* parent);

    // The checked texts in row order.
    QStringList checkedItems() const { return m_checkedItems; }
    // Checks every item whose text matches one of texts, ignoring case;
    // items not named keep their state.
    void setCheckedItems(const QStringList& texts);

    // What the face shows.
    QString displayText() const { return m_displayText; }

signals:
    void checkedItemsChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void slotModelRowsInserted(const QModelIndex& parent, int start, int end);
    void slotModelRowsRemoved(const QModelIndex& parent, int start, int end);
    void slotModelItemChanged(QStandardItem* item);

private:
    void collectCheckedItems();
    void updateDisplayText();
    // Runs change with the reaction to item changes switched off.
    void withoutItemReaction(const std::function<void()>& change);
    // Where the text goes: the box's rectangle with the margins added to its edges.
    QRect textRect() const;

    QStringList m_checkedItems;
    QString m_displayText;
    // Added to the edges of the box's rectangle for the text (left, top,
    // right, bottom); the right one leaves room for the arrow.
    const QMargins m_textMargins{4, 1, -22, 0};
};
