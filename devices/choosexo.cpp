/*
 * Fills a list view with key holders and keeps each entry's id in a parallel list, so positions in
 * the list match the model's rows. The chosen entry is read back through the view's current index.
 * The code-word box stays hidden until showPswrd is called, and its visibility decides what
 * getPswrd returns.
 */
#include "devices/choosexo.h"

#include "ui_choosexo.h"

#include "uikit/dialogs/dialogplacement.h"

#include <QStringListModel>

ChooseXo::ChooseXo(QWidget* parent)
    : QDialog(parent, velmor::utils::pickerWindowFlags)
    , ui(std::make_unique<Ui::ChooseXo>())
    , model(new QStringListModel(this))
{
    ui->setupUi(this);
    ui->listView_Xo->setModel(model);
    ui->groupBox_Pswrd->hide();
    // The no-holder entry becomes row 0, so its id -1 sits at ids[0] and it is the current entry
    // from the start.
    addXo(-1, QString(), tr("Без хоз.органа"));
}

ChooseXo::~ChooseXo() = default;

void ChooseXo::addXo(int id, const QString& number, const QString& name)
{
    const int row = model->rowCount();
    // When the insert fails, no id is appended, which keeps ids aligned with the rows.
    if (!model->insertRows(row, 1))
        return;
    const QString text = number.isEmpty() ? name : name + QStringLiteral("\t( № %1)").arg(number);
    model->setData(model->index(row), text, Qt::EditRole);
    ids.append(id);
    if (row == 0)
        ui->listView_Xo->setCurrentIndex(model->index(0));
}

void ChooseXo::showPswrd(const QString& pswrd)
{
    ui->edit_Pswrd->setText(pswrd.toUpper());
    ui->groupBox_Pswrd->show();
}

QString ChooseXo::getPswrd() const
{
    return ui->groupBox_Pswrd->isHidden() ? QString() : ui->edit_Pswrd->text();
}

QPair<int, QString> ChooseXo::getXo() const
{
    const QModelIndex index = ui->listView_Xo->currentIndex();
    if (!index.isValid() || index.row() >= ids.size())
        return {-1, QString()};
    return {ids.at(index.row()), model->data(index, Qt::DisplayRole).toString()};
}
