#pragma once

#include <QAbstractItemModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QSize>
#include <QString>
#include <QVariant>

// A two-level model: group rows holding item rows, both known only by integer
// ids. It keeps which item is in which group and in which order; texts, sizes
// and custom roles come from the subclass. With grouping off the same items
// show as one flat list in the order they were inserted.
//
// Groups come into being with their first item and go with their last; new
// groups and items always go to the end, the model never sorts.
//
// Indexes: with grouping on, the internal pointer is the row's Item record
// (group or item); with grouping off, the internal id is the item id.
//
// GUI thread only.
class ItemGroupModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    struct Item {
        int id;
        bool isGroup;
    };
    using Items = QList<Item*>;

    ItemGroupModel(int columns, bool grouping, QObject* parent, QColor groupColour);
    ~ItemGroupModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    bool isGroupingEnabled() const;
    // Resets the model when the value changes.
    void setGrouping(bool on);
    // Announces a change of the group row (grouping on and the group present).
    void update(int groupId);
    // 1 when the item was already in that group (only refreshed), else 0.
    int insert(int groupId, int id);
    // Places without notifications, for filling inside a model reset; the id
    // must not be present yet.
    void append(int groupId, int id);
    // Forgets every group and item without notifications, for emptying inside
    // a model reset.
    void clear();
    // The group id when its group emptied and went with it, else 0.
    int remove(int id);
    // The first row of the list whose record has the id; -1 when absent or
    // without a list.
    int indexOf(int id, const Items* list) const;

protected:
    // Roles above 255 on a group row and on an item row.
    virtual QVariant roleGroup(int groupId, int role) const = 0;
    virtual QVariant roleValue(int id, int role) const = 0;
    // The display value of an item cell.
    virtual QVariant sectionValue(int id, int column) const = 0;
    virtual QString sectionTitle(int section) const = 0;
    // The size hint of a column, for the header and every cell in it.
    virtual QSize sectionSize(int section) const = 0;
    virtual QString groupTitle(int groupId) const = 0;

private:
    const Item* recordOf(const QModelIndex& index) const;
    int groupRowOf(int groupId) const;
    // The item's index in column 0 in the present mode.
    QModelIndex itemIndex(int groupId, int id) const;
    void placeItem(int groupId, int id);

    Items groups;
    QHash<int, Items> groupItems;
    QHash<int, int> itemGroups;
    QList<int> flatIds;
    const int columns;
    const QColor groupColour;
    bool grouping;
};
