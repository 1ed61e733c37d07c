#pragma once

#include <QDialog>
#include <QVariant>

class QAbstractItemModel;
class QFont;
class QIcon;
class QLabel;
class QModelIndex;
class QTableGrid;

namespace velmor::utils {
class KeyEventEater;
}

// A stay-on-top window that shows one model as a table with a row counter
// under it. Closing it only hides it and tells the owner through closed(); the
// owner keeps it for the program's life and shows it again on demand.
class TableForm : public QDialog
{
    Q_OBJECT

public:
    // With keep false the window is marked delete-on-close, which makes a
    // close hide it instead. The parent's keypad shortcuts work here too.
    TableForm(QWidget* parent, const QVariant& tag, bool keep);
    TableForm(QWidget* parent, int width, int height, const QString& title, const QVariant& tag, const QIcon& icon);

    // Shows the model, once per window; the counter follows its row
    // insertions and removals. Header click-to-sort when sortable (and the
    // model is a sort proxy), header sections movable when movableColumns;
    // eater, when given, filters the grid's events.
    void setModel(QAbstractItemModel* model, bool sortable, bool movableColumns,
                  velmor::utils::KeyEventEater* eater);
    // Connects the grid's clicked(QModelIndex), customContextMenuRequested(QPoint)
    // and its selection's currentChanged(QModelIndex,QModelIndex) to the
    // receiver's slots, given as SLOT(...) signatures; a null one is skipped.
    // Needs the model to be set.
    void listen(QObject* receiver, const char* clicked, const char* contextMenu, const char* currentChanged);
    // Shows the sort indicator and stops header clicks; the model keeps that
    // order itself.
    void setStaticSort(int column, Qt::SortOrder order);
    // Selects and centres the index's row (an index of the proxy's source
    // with fromSource); true when it selected.
    bool tableSelect(const QModelIndex& index, bool fromSource);
    void clearTableSelection();
    void setTableFont(const QFont& font);

    QTableGrid* grid() const { return tableView; }
    bool hasModel() const;
    void setTotal(int count);
    const QVariant& tag() const { return tagValue; }

signals:
    void closed();

public slots:
    void onRowsChanged(const QModelIndex& parent, int first, int last);
    // Escape on a window marked delete-on-close hides it like a close would,
    // closed() included, instead of destroying it.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QVariant tagValue;
    QTableGrid* tableView;
    QLabel* labelTotal;
};
