/*
 * select builds the dialog on the stack, shows the caller's model in its combo box and reads the
 * chosen row's id back from the row's UserRole data. Both index changes and model resets drive the
 * button box's enabled state.
 */
#include "uikit/widgets/qchoosedialog.h"

#include "ui_qchoosedialog.h"
#include "uikit/models/itemlistmodel.h"

QChooseDialog::QChooseDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , ui(std::make_unique<Ui::QChooseDialog>())
{
    ui->setupUi(this);
}

QChooseDialog::~QChooseDialog() = default;

void QChooseDialog::on_comboBox_currentIndexChanged(int index)
{
    // An index of -1 (no current row) disables the whole button box, Cancel included.
    ui->buttonBox->setEnabled(index >= 0);
}

int QChooseDialog::select(QWidget* parent, Qt::WindowFlags flags, const QString& title, const QString& label,
                          ItemListModel& items, int currentRow, bool* ok)
{
    QChooseDialog dialog(parent, flags);
    dialog.setWindowTitle(title);
    dialog.ui->label->setText(label);
    dialog.ui->label->setVisible(!label.isEmpty());
    QComboBox* combo = dialog.ui->comboBox;
    combo->setModel(&items);
    // A combo box announces no index change when its model is reset, though
    // its current row is gone.
    connect(&items, &QAbstractItemModel::modelReset, &dialog,
            [&dialog, combo] { dialog.on_comboBox_currentIndexChanged(combo->currentIndex()); });
    if (currentRow >= 0)
        combo->setCurrentIndex(currentRow);
    if (ok)
        *ok = dialog.exec() == QDialog::Accepted;
    const QVariant id = combo->currentData(Qt::UserRole);
    // With no current row, or a row without UserRole data, the answer is 0.
    return id.isValid() ? id.toInt() : 0;
}
