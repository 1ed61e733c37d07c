/*
 * Shows at most one plan-browsing dialog at a time, tracked by the static instance and tied to one
 * kernel id. show() reuses, replaces or creates that window. A new window binds to the kernel,
 * asks it for the plan list, and fills the list when the answer arrives. Choosing a row hands the
 * plan to the frame widget, whose request and clear signals in turn set the list's highlight.
 */
#include "schemes/schemeviewer.h"

#include "ui_schemeviewer.h"

#include "director/director.h"
#include "kernel/tvrkernel.h"
#include "schemes/schemeframewidget.h"
#include "uikit/tvrmvc.h"
#include "uikit/widgethelpers.h"

#include <QItemSelectionModel>
#include <QStandardItem>

Schemeviewer* Schemeviewer::instance = nullptr;

void Schemeviewer::show(QWidget* parent, int idtvrkernel, int idscheme)
{
    // A window for another kernel is closed. The instance is cleared first, so the checks below
    // open a new window.
    if (instance && instance->idtvrkernel != idtvrkernel) {
        Schemeviewer* other = instance;
        instance = nullptr;
        other->close();
    }
    if (instance) {
        instance->activateWindow();
        instance->raise();
        instance->schemes_SetCurrent(idscheme);
        return;
    }
    auto* viewer = new Schemeviewer(parent, idtvrkernel);
    instance = viewer;
    Director::getInstance()->useTvrkernel(idtvrkernel, [viewer](const Tvrkernel* k) { viewer->bind(k); });
    // A plan asked for by id hides the sidebar and is remembered, so it can be selected once
    // setSchemepackList() has filled the list.
    if (idscheme > 0) {
        viewer->idscheme = idscheme;
        viewer->ui->button_ShowSidebar->setChecked(false);
    }
    // This request reaches the kernel only through the direct connection that bind() makes.
    emit viewer->requireSchemepackList(-1);
    viewer->showNormal();
}

void Schemeviewer::shut(int idtvrkernel)
{
    if (!instance || instance->idtvrkernel != idtvrkernel)
        return;
    // Forgotten before it closes: the window goes only when the event loop
    // next runs, and a show() until then must open a new one.
    Schemeviewer* open = instance;
    instance = nullptr;
    velmor::utils::closeWhenFree(open);
}

QString Schemeviewer::title()
{
    return tr("Просмотр планов");
}

Schemeviewer::Schemeviewer(QWidget* parent, int idtvrkernel)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
    , idtvrkernel(idtvrkernel)
    , ui(std::make_unique<Ui::Schemeviewer>())
    , model(0, 1)
{
    // The dialog deletes itself when closed, and its destructor then clears the instance.
    setAttribute(Qt::WA_DeleteOnClose);
    ui->setupUi(this);
    // The plan side takes the extra space when the dialog grows.
    ui->splitter->setStretchFactor(1, 10);
    model.setHorizontalHeaderLabels({tr("Список планов")});
    velmor::tvra::mvc::setup(ui->tableView_Schemes, &model, true, nullptr, true);

    connect(ui->tableView_Schemes->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &Schemeviewer::schemes_CurrentChanged);
    ui->widget_SchemeFrame->setText(tr("Выберите план"));
    ui->widget_SchemeFrame->setup(idtvrkernel);
    connect(ui->widget_SchemeFrame, &SchemeFrameWidget::requireSchemepack, this, &Schemeviewer::onRequireScheme);
    connect(ui->widget_SchemeFrame, &SchemeFrameWidget::cleared, this, &Schemeviewer::onClearScheme);
}

Schemeviewer::~Schemeviewer()
{
    if (instance == this)
        instance = nullptr;
    // The frame's web view goes while this window is still whole: the web
    // engine makes a widget of its own while a view goes, which crashes when
    // the view's window is already being taken apart around it.
    delete ui->widget_SchemeFrame;
}

void Schemeviewer::bind(const Tvrkernel* tvrkernel)
{
    auto* k = const_cast<Tvrkernel*>(tvrkernel);
    // The label's text holds a %1, which receives the kernel's name.
    ui->label_Pult->setText(ui->label_Pult->text().arg(k->name));
    connect(this, &Schemeviewer::requireSchemepackList, k, &Tvrkernel::sendGetSchemepackList, Qt::DirectConnection);
    // The connection is queued, so the list is applied from this window's event loop.
    connect(k, &Tvrkernel::schemepackList, this, &Schemeviewer::setSchemepackList, Qt::QueuedConnection);
}

void Schemeviewer::setSchemepackList(int uid, SharedSchemepackrecs items)
{
    Q_UNUSED(uid)
    model.removeRows(0, model.rowCount());
    for (const SharedSchemepackrec& item : qAsConst(items)) {
        if (!item)
            continue;
        auto* row = new QStandardItem(item->name);
        row->setData(item->idscheme, schemeIdRole);
        row->setEditable(false);
        model.appendRow(row);
    }
    // Selecting the remembered plan here opens it in the frame through schemes_CurrentChanged().
    if (idscheme >= 1)
        schemes_SetCurrent(idscheme);
}

QModelIndex Schemeviewer::findScheme(int id) const
{
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        const QVariant value = index.data(schemeIdRole);
        if (value.isValid() && value.toInt() == id)
            return index;
    }
    return QModelIndex();
}

void Schemeviewer::schemes_SetCurrent(int id)
{
    const QModelIndex index = findScheme(id);
    if (index.isValid())
        ui->tableView_Schemes->setCurrentIndex(index);
}

void Schemeviewer::schemes_CurrentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    Q_UNUSED(previous)
    const QVariant id = current.data(schemeIdRole);
    // A current index with no id, such as the invalid one that onClearScheme() sets, only clears
    // the frame.
    if (!id.isValid()) {
        ui->widget_SchemeFrame->clear();
        return;
    }
    ui->label_Title->setText(current.data(Qt::DisplayRole).toString());
    idscheme = id.toInt();
    // The id is remembered so that Refresh and a later list can open the same plan again.
    ui->widget_SchemeFrame->setScheme(idtvrkernel, idscheme, true);
}

// Choosing a row clears the frame, which takes the list's current row away;
// the frame's request then highlights the row again. The plan shown stays
// highlighted, and choosing the same row again opens it afresh.
void Schemeviewer::onRequireScheme(int uid, int id)
{
    Q_UNUSED(uid)
    QItemSelectionModel* selection = ui->tableView_Schemes->selectionModel();
    selection->clearSelection();
    const QModelIndex index = findScheme(id);
    if (!index.isValid())
        return;
    selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ui->tableView_Schemes->scrollTo(index);
}

void Schemeviewer::onClearScheme()
{
    QItemSelectionModel* selection = ui->tableView_Schemes->selectionModel();
    // NoUpdate moves the current index without touching the selection, which is then cleared
    // separately.
    selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    selection->clearSelection();
}

void Schemeviewer::on_button_SchemeZoomin_clicked()
{
    ui->widget_SchemeFrame->zoomIn();
}

void Schemeviewer::on_button_SchemeZoomout_clicked()
{
    ui->widget_SchemeFrame->zoomOut();
}

void Schemeviewer::on_button_SchemeZoomreal_clicked()
{
    ui->widget_SchemeFrame->zoomReal();
}

void Schemeviewer::on_button_ShowSidebar_toggled(bool checked)
{
    // A share of zero collapses the sidebar; when shown, the sidebar gets a share of one to a
    // hundred against the plan.
    ui->splitter->setSizes({checked ? 1 : 0, 100});
}

void Schemeviewer::on_splitter_splitterMoved(int pos, int index)
{
    // Handle 1 lies between the sidebar and the plan.
    if (index == 1)
        ui->button_ShowSidebar->setChecked(pos != 0);
}

void Schemeviewer::on_button_Refresh_clicked()
{
    // Reloads only when a plan id has been chosen or remembered.
    if (idscheme >= 1)
        ui->widget_SchemeFrame->setScheme(idtvrkernel, idscheme, true);
}
