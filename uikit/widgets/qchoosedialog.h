#pragma once

#include <QDialog>

#include <memory>

class ItemListModel;

namespace Ui {
class QChooseDialog;
}

// A small modal dialog that offers the rows of an ItemListModel in a combo box
// and answers the chosen row's id. OK and Cancel are enabled only while a row
// is current.
class QChooseDialog : public QDialog
{
    Q_OBJECT

public:
    QChooseDialog(QWidget* parent, Qt::WindowFlags flags);
    ~QChooseDialog() override;

    // Offers items (which stay the caller's) with currentRow current when it
    // is 0 or more. Only with ok does the dialog open; *ok then tells whether
    // the operator confirmed. Answers the current row's id, 0 without one.
    static int select(QWidget* parent, Qt::WindowFlags flags, const QString& title, const QString& label,
                      ItemListModel& items, int currentRow, bool* ok);

private slots:
    void on_comboBox_currentIndexChanged(int index);

private:
    std::unique_ptr<Ui::QChooseDialog> ui;
};
