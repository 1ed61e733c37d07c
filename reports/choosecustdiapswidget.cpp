/*
 * The process-wide range tree is flattened by ChooseCustdiapsRootModel, then narrowed to one
 * connection and sorted by ChooseCustdiapsModel. The result is shown through a
 * KCheckableProxyModel whose checks live as selections in a ChooseCustdiapsSelectionModel.
 * setSource builds a fresh model and store on each call and swaps them into that proxy. A static
 * list carries the checked root-object ids to the next instance's first setSource.
 */
#include "reports/choosecustdiapswidget.h"

#include "ui_choosecustdiapswidget.h"

#include "custinfo/custdiapsmodel.h"
#include "director/director.h"

#include <QMessageBox>

QList<int> ChooseCustdiapsWidget::lastChecks;

ChooseCustdiapsRootModel::ChooseCustdiapsRootModel(QObject*)
    : KDescendantsProxyModel(nullptr)
{
    setSourceModel(CustdiapsModel::getInstance());
}

QVariant ChooseCustdiapsRootModel::data(const QModelIndex& index, int role) const
{
    // Only column 0 answers, and it answers with the row's column 1 values, so sorting and display
    // see the range text; background colours are always empty.
    if (!index.isValid() || index.column() != 0 || role == Qt::BackgroundRole)
        return QVariant();
    return KDescendantsProxyModel::data(index.sibling(index.row(), 1), role);
}

ChooseCustdiapsModel::ChooseCustdiapsModel(int idtvrkernel, QObject* parent)
    : QSortFilterProxyModel(parent)
    , idtvrkernel(idtvrkernel)
    , rootModel(nullptr)
{
    // Sorted before the source is set, so the list stays sorted as the range
    // tree changes.
    sort(0, Qt::AscendingOrder);
    setSourceModel(&rootModel);
}

bool ChooseCustdiapsModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QModelIndex index = rootModel.index(sourceRow, 0, sourceParent);
    // The flat source puts every range in a top-level row, so a nested range is tested like any
    // other.
    if (index.data(CustdiapsModel::TvrkernelIdRole).toInt() != idtvrkernel)
        return false;
    // A missing range id reads as 0 and is dropped with the other non-positive ones.
    return index.data(CustdiapsModel::DiapIdRole).toInt() > 0;
}

bool ChooseCustdiapsModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    return QString::compare(left.data().toString(), right.data().toString(), Qt::CaseInsensitive) < 0;
}

ChooseCustdiapsWidget::ChooseCustdiapsWidget(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::ChooseCustdiapsWidget>())
{
    ui->setupUi(this);
    ui->listView->setModel(&checkable);
}

ChooseCustdiapsWidget::~ChooseCustdiapsWidget()
{
    // Cleared first so only this instance's checks survive. Ids go in from the last row up, and an
    // id on two checked rows is stored twice.
    lastChecks.clear();
    for (int row = checkable.rowCount() - 1; row >= 0; --row) {
        if (isRowChecked(row))
            lastChecks << checkable.index(row, 0).data(CustdiapsModel::RootObjIdRole).toInt();
    }
}

void ChooseCustdiapsWidget::setSource(int idtvrkernel)
{
    const QString name = Director::getInstance()->getTvrkernelName(idtvrkernel);
    // An unknown connection keeps the current models and only shows an error; on a first call the
    // list then stays empty.
    if (name.isEmpty()) {
        QMessageBox::critical(this, tr("Ошибка"), tr("Не удалось сформировать список диапазонов"), QMessageBox::Ok);
    } else {
        ui->groupBox->setTitle(ui->groupBox->title() + QStringLiteral(" (%1)").arg(name));
        ChooseCustdiapsModel* oldModel = model;
        ChooseCustdiapsSelectionModel* oldChecks = checks;
        model = new ChooseCustdiapsModel(idtvrkernel, this);
        checks = new ChooseCustdiapsSelectionModel(model, this);
        // The proxy reads its checks from the store: it gets the store before
        // the rows.
        checkable.setSelectionModel(checks);
        checkable.setSourceModel(model);
        // The old store and model are deleted only after the proxy has been switched, so it never
        // refers to an object being destroyed.
        delete oldChecks;
        delete oldModel;
    }
    if (firstSource) {
        // Cleared even when the list could not be built, so the remembered ids get one try,
        // matched against whatever rows exist now.
        firstSource = false;
        setChecked(lastChecks, false);
    }
}

bool ChooseCustdiapsWidget::isChoosed() const
{
    return ui->radio_Choise->isChecked();
}

void ChooseCustdiapsWidget::setChecked(QList<int>& ids, bool choose)
{
    if (choose)
        ui->radio_Choise->setChecked(true);
    const int rows = checkable.rowCount();
    // Each id checks the first row carrying it and stops. Ids with no row are ignored, and nothing
    // is unchecked here.
    for (int id : qAsConst(ids)) {
        for (int row = 0; row < rows; ++row) {
            const QVariant value = checkable.index(row, 0).data(CustdiapsModel::RootObjIdRole);
            if (value.isValid() && value.toInt() == id) {
                setRowChecked(row, true);
                break;
            }
        }
    }
}

QString ChooseCustdiapsWidget::getChecked(QList<int>& ids) const
{
    QString text;
    for (int row = 0; row < checkable.rowCount(); ++row) {
        const QModelIndex index = checkable.index(row, 0);
        const QVariant display = index.data();
        // A checked row without display text is left out of both the ids and the text.
        if (!isRowChecked(row) || !display.isValid())
            continue;
        ids << index.data(CustdiapsModel::RootObjIdRole).toInt();
        text += QStringLiteral("%1; ").arg(display.toString());
    }
    return text;
}

QList<int> ChooseCustdiapsWidget::getIds() const
{
    QList<int> ids;
    for (int row = checkable.rowCount() - 1; row >= 0; --row) {
        const QVariant value = checkable.index(row, 0).data(CustdiapsModel::RootObjIdRole);
        if (value.isValid())
            ids << value.toInt();
    }
    return ids;
}

bool ChooseCustdiapsWidget::isRowChecked(int row) const
{
    // The proxy answers the check state from the selection store, and a check-role write in
    // setRowChecked selects or deselects the row there.
    return checkable.index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

void ChooseCustdiapsWidget::setRowChecked(int row, bool checked)
{
    checkable.setData(checkable.index(row, 0), checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

void ChooseCustdiapsWidget::on_button_ChooseAll_clicked()
{
    for (int row = checkable.rowCount() - 1; row >= 0; --row)
        setRowChecked(row, true);
}

void ChooseCustdiapsWidget::on_button_ChooseInvert_clicked()
{
    for (int row = checkable.rowCount() - 1; row >= 0; --row)
        setRowChecked(row, !isRowChecked(row));
}

void ChooseCustdiapsWidget::on_button_ChooseClear_clicked()
{
    for (int row = checkable.rowCount() - 1; row >= 0; --row)
        setRowChecked(row, false);
}

void ChooseCustdiapsWidget::on_radio_Choise_toggled(bool checked)
{
    ui->widget_Choise->setEnabled(checked);
}

void ChooseCustdiapsWidget::on_listView_clicked(const QModelIndex&)
{
}
