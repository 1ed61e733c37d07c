#pragma once

#include <QDialog>
#include <QVariant>

class QIcon;
class QLabel;
class QModelIndex;
class QTableGrid;

// A stay-on-top window that shows one model as a table with a row counter
// under it. Closing it only hides it and tells the owner through closed(); the
// owner keeps it for the program's life and shows it again on demand.
class TableForm : public QDialog
{
    Q_OBJECT

public:
    // With keep false the window is marked delete-on-close, which makes a
    // close hide it instead.
    TableForm(QWidget* parent, const QVariant& tag, bool keep);
    TableForm(QWidget* parent, int width, int height, const QString& title, const QVariant& tag, const QIcon& icon);

    QTableGrid* grid() const { return tableView; }
    bool hasModel() const;
    void setTotal(int count);
    const QVariant& tag() const { return tagValue; }

signals:
    void closed();

public slots:
    void onRowsChanged(const QModelIndex& parent, int first, int last);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QVariant tagValue;
    QTableGrid* tableView;
    QLabel* labelTotal;
};
