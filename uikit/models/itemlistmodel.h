#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// A one-column list of (id, label) rows, each with an integer sort key and a
// check flag, for combo boxes and check lists. Rows are added and updated by
// id and kept in one of three orders. Ids need not be unique: every look-up by
// id acts on the first row that holds it.
//
// The check-state role answers Qt::Checked or Qt::Unchecked, and setData() of that role inverts
// the flag whatever value it is given, so a click always flips the check.
//
// GUI thread only.
class ItemListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // Any int is a value of the type: one not named here puts each new row first.
    enum SortType : int {
        SortByKey = 0,        // ascending sort key
        SortByLabel = 1,      // ascending label, case-insensitive
        SortNewestFirst = 2,  // each new row goes first
    };

    static const QVector<int> checkRoles;
    static const QVector<int> changeRoles;

    ItemListModel(QObject* parent, SortType sortType, bool checkable);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int indexOf(int id) const;
    // The row at which a new row with this label and key would be inserted.
    int positionOf(const QString& label, int key) const;
    // Only for a model that is not empty.
    int firstId() const;
    bool isEmpty() const;
    bool containsId(int id) const;
    bool isChecked(int id) const;
    // A null string when the id is absent.
    QString getLabel(int id) const;

    // The flag is only ever set, by the owner once it has filled the model.
    void setModified();
    bool isModified() const;

    void insert(int id, const QString& label, int key);
    void append(int id, const QString& label);
    // Inserts the row, or renames it and moves it when its key changed.
    void set(int id, const QString& label, int key);
    void remove(int id);
    // Removes, one by one, every row whose id is not listed.
    void removeIfAbsent(const QList<int>& ids);
    void clear();

    QList<QPair<int, QString>> getChecks() const;
    QSet<int> getCheckIds() const;
    void setCheckIds(const QSet<int>& ids);
    // Each row's flag becomes fn(id, current flag), in one model reset;
    // nothing at all on an empty model.
    void checkIf(const std::function<bool(int id, bool checked)>& fn);
    void checkAll();
    void checkNone();
    void checkInvert();

signals:
    void modified();

protected:
    // Called after rows were inserted or removed, once the views know.
    virtual void onInserted();
    virtual void onRemoved();

private:
    void removeRow(int row);

    QList<QPair<int, int>> rows;   // (id, sort key)
    QStringList labels;
    QList<bool> checks;
    bool modifiedFlag = false;
    const bool checkable;
    const SortType sortType;
};
