// The card ranges tab (the range list, the grid of the chosen range's cards
// and devices, the console equipment tree) and the access-point tab: the
// operator's clicks and menus there become selections and commands of the
// Director, and the views follow a selection made elsewhere.

#include "shell/mainwindow.h"

#include "ui_mainwindow.h"

#include "custinfo/custdiapobjsdelegate.h"
#include "uikit/fontmanager.h"
#include "uikit/tvrmvc.h"
#include "uikit/widgethelpers.h"

#include <QCursor>
#include <QDebug>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSplitter>
#include <QToolTip>

namespace {

// Builds the bracketed prefix for the debug lines below from the view's object name; a null view
// gives the tag with no name.
QString rangesViewTag(const QWidget* view)
{
    return view ? QStringLiteral("[M$widget:%1]").arg(view->objectName()) : QStringLiteral("[M$widget]");
}

// The header of the equipment tree while it blinks.
const QString blinkingHeader = QStringLiteral("QHeaderView::section {background-color: red; color: white;}");

} // namespace

// Group A rows 4 and 44.
void MainWindow::connectDirectorRanges()
{
    Director* director = Director::getInstance();
    // A direct connection runs the slot in the emitting thread at the moment of emission, so the
    // range views follow a new selection before the Director's call returns. The grid rebuild is
    // queued instead and runs later from this window's event loop.
    connect(director, &Director::currentNoty, this, &MainWindow::notyTvrkernelObj, Qt::DirectConnection);
    connect(director, &Director::updCustdiapobjs, this, &MainWindow::updCustdiapobjs, Qt::QueuedConnection);
}

// Step 18, with the rows 63 to 67 of its connections.
void MainWindow::setupRangesTab()
{
    namespace mvc = velmor::tvra::mvc;
    FontManager* fonts = FontManager::getInstance();

    auto* listStyle = new mvc::TreeViewGridStyle(true);
    // The style is created with new and kept nowhere else, so parenting it to its view ties its
    // lifetime to that view; the same is done for the other two trees.
    listStyle->setParent(ui->treeView_Custdiaplist);
    mvc::setup(ui->treeView_Custdiaplist, &custdiaplistModel, listStyle, true, mvc::defaultTreeItemDelegate, true);
    mvc::setsort(ui->treeView_Custdiaplist->asView(), true);
    fonts->load(ui->treeView_Custdiaplist, this, nullptr);

    auto* gridStyle = new mvc::TreeViewSolidStyle;
    gridStyle->setParent(ui->treeView_Custdiapobjs);
    mvc::setup(ui->treeView_Custdiapobjs, &custdiapobjsModel, gridStyle, true,
               new CustdiapobjsDelegate(this, true), true);
    ui->treeView_Custdiapobjs->setIndentation(36);
    fonts->load(ui->treeView_Custdiapobjs, this, nullptr);

    auto* equipmentStyle = new mvc::TreeViewGridStyle(true);
    equipmentStyle->setParent(ui->treeView_Communitlist);
    mvc::setup(ui->treeView_Communitlist, &communitlistModel, equipmentStyle, true, mvc::defaultTreeItemDelegate,
               true);
    mvc::setsort(ui->treeView_Communitlist->asView(), true);
    fonts->load(ui->treeView_Communitlist, this, nullptr);

    // On a resize only the right-hand pane grows. Pane 1 cannot be dragged shut, but pane 0 can;
    // showWndCommunits checks for a zero width there and reopens it.
    ui->splitter_CustdiapsH->setStretchFactor(0, 0);
    ui->splitter_CustdiapsH->setStretchFactor(1, 1);
    ui->splitter_CustdiapsH->setCollapsible(1, false);

    // A direct connection, so a range chosen in the list re-roots the grid before select()
    // returns; selectRangeViews relies on this when it searches the grid a second time.
    connect(ui->treeView_Custdiaplist->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MainWindow::treeView_Custdiaplist_selectionChanged, Qt::DirectConnection);
    connect(&custdiapobjsModel, &CustdiapobjsModel::rootChanged, this, &MainWindow::treeView_Custdiapobjs_rootChanged,
            Qt::DirectConnection);
    QItemSelectionModel* cells = ui->treeView_Custdiapobjs->selectionModel();
    // Queued because setCurrentIndex emits selectionChanged before it moves the current index. A
    // direct call would read the previous current cell; a queued one runs after both changes and
    // reads the new one.
    connect(cells, &QItemSelectionModel::selectionChanged, this, &MainWindow::treeView_Custdiapobjs_selectionChanged,
            Qt::QueuedConnection);
    // The model learns the current cell at once, without waiting for the queued selection handler.
    connect(cells, &QItemSelectionModel::currentChanged, &custdiapobjsModel, &CustdiapobjsModel::setCurrentIndex,
            Qt::DirectConnection);

    // Lambda 22: each frame turns the header red or back; the last one
    // always leaves it normal.
    connect(&timeLine, &QTimeLine::frameChanged, this, [this](int frame) {
        QHeaderView* header = ui->treeView_Communitlist->header();
        // The header alternates with each frame: any style sheet is cleared and an empty one gets
        // the red style. Frame 10 clears it whatever state it is in.
        if (!header->styleSheet().isEmpty() || frame == 10)
            header->setStyleSheet(QString());
        else
            header->setStyleSheet(blinkingHeader);
        velmor::utils::repolish(ui->treeView_Communitlist);
    });
}

// Step 22, the tree (row 87); the buttons are bound by bindSkdButtons.
void MainWindow::setupSkdTab()
{
    namespace mvc = velmor::tvra::mvc;
    mvc::setup(ui->treeView_Skdobjs, &skdobjsModel, nullptr, false, mvc::defaultTreeItemDelegate, true, true);
    ui->treeView_Skdobjs->header()->hide();
    // Only the current-row change reaches the Director here, through
    // treeView_Skdobjs_currentChanged.
    connect(ui->treeView_Skdobjs->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &MainWindow::treeView_Skdobjs_currentChanged);
    FontManager::getInstance()->load(ui->treeView_Skdobjs, this, nullptr);
}

// Leaving the tab clears the grid's selection. Through the queued handler this finds fewer than
// two selected cells and so calls clrCurange, which ends any multi-selection made on this tab.
void MainWindow::rangesPageChanged(bool current)
{
    if (current) {
        custdiapobjsModel.update();
        statusLabel_DiapObjs->show();
    } else {
        ui->treeView_Custdiapobjs->selectionModel()->clearSelection();
        statusLabel_DiapObjs->hide();
    }
}

// Steps 1 to 4 of following a new selection: the range row, then the cell
// of the object in the range grid, then the access point.
void MainWindow::selectRangeViews(int idtvrkernel, int idobj, int iddiap)
{
    QTreeView* list = ui->treeView_Custdiaplist;
    QTreeView* grid = ui->treeView_Custdiapobjs;
    // The object is first looked for in the range the grid already shows. When it is not there,
    // its range row is selected; the direct selectionChanged handler then re-roots the grid, and
    // the search is repeated in the new range.
    QModelIndex cell = custdiapobjsModel.find(idtvrkernel, idobj, false);
    if (!cell.isValid()) {
        const QModelIndex range = custdiaplistModel.find(idtvrkernel, iddiap);
        if (!range.isValid()) {
            // An unknown range clears the list; the cell stays invalid, so the grid selection is
            // cleared below as well.
            list->selectionModel()->clear();
        } else if (!list->selectionModel()->isRowSelected(range.row(), range.parent())) {
            qDebug().noquote() << rangesViewTag(list) << "select"
                               << QStringLiteral("tvrkernel#%1 diap#%2").arg(idtvrkernel).arg(iddiap);
            // Choosing the range shows it in the grid.
            list->selectionModel()->select(range, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            list->scrollTo(range, QAbstractItemView::EnsureVisible);
            cell = custdiapobjsModel.find(idtvrkernel, idobj, false);
        }
    }
    if (!cell.isValid()) {
        grid->selectionModel()->clear();
    } else if (grid->currentIndex() != cell) {
        qDebug().noquote() << rangesViewTag(grid) << "select"
                           << QStringLiteral("tvrkernel#%1 obj#%2").arg(idtvrkernel).arg(idobj);
        // ClearAndSelect makes this cell both the only selected cell and the current one.
        grid->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
        grid->scrollTo(cell, QAbstractItemView::PositionAtCenter);
    }

    QTreeView* readers = ui->treeView_Skdobjs;
    // The access-point tree is searched on its own, whether or not the range views found the
    // object.
    const QModelIndex reader = skdobjsModel.find(idtvrkernel, idobj);
    if (!reader.isValid()) {
        readers->selectionModel()->clear();
    } else if (readers->currentIndex() != reader) {
        qDebug().noquote() << rangesViewTag(readers) << "select"
                           << QStringLiteral("tvrkernel#%1 obj#%2").arg(idtvrkernel).arg(idobj);
        readers->selectionModel()->setCurrentIndex(reader, QItemSelectionModel::ClearAndSelect);
        readers->scrollTo(reader, QAbstractItemView::PositionAtCenter);
    }
}

void MainWindow::notyTvrkernelObj(int idtvrkernel, int idcust, int idobj, int iddiap)
{
    Q_UNUSED(idcust)
    if (iddiap >= 0) {
        QTreeView* list = ui->treeView_Custdiaplist;
        const QModelIndex range = custdiaplistModel.find(idtvrkernel, iddiap);
        if (range.isValid() && !list->selectionModel()->isRowSelected(range.row(), range.parent())) {
            list->selectionModel()->select(range, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            list->scrollTo(range, QAbstractItemView::PositionAtCenter);
        }
    }
    // Both views are searched, and each is treated alike in the loop below.
    const std::pair<QTreeView*, QModelIndex> found[] = {
        {ui->treeView_Custdiapobjs, custdiapobjsModel.find(idtvrkernel, idobj, false)},
        {ui->treeView_Skdobjs, skdobjsModel.find(idtvrkernel, idobj)}};
    for (const auto& [view, index] : found) {
        // Unlike selectRangeViews, nothing is cleared here: an object not found leaves the view
        // unchanged, and Select adds the cell to what is already selected instead of replacing it.
        if (index.isValid() && !view->selectionModel()->isSelected(index)) {
            view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::Select);
            view->scrollTo(index, QAbstractItemView::PositionAtCenter);
        }
    }
}

void MainWindow::custnav_showToolTip(int idtvrkernel, int idcust, int idobj)
{
    Q_UNUSED(idcust)
    const SharedObjrec object = Director::getInstance()->getObj(idtvrkernel, idobj);
    // No tooltip is shown for an object the Director does not know or for one whose text is empty.
    if (!object)
        return;
    const QString text = CustdiapobjsModel::toolTipText(idtvrkernel, object);
    if (!text.isEmpty())
        QToolTip::showText(QCursor::pos(), text);
}

// A range chosen in the list is shown in the grid; the range buttons work
// only for a real range (id above 0).
void MainWindow::treeView_Custdiaplist_selectionChanged(const QItemSelection& selected,
                                                        const QItemSelection& deselected)
{
    Q_UNUSED(deselected)
    int idtvrkernel = -1;
    int iddiap = -1;
    int idroot = -1;
    // With nothing selected, all three ids stay -1 and are passed on to the grid as they are.
    if (!selected.isEmpty())
        custdiaplistModel.getData(selected.indexes().first(), idtvrkernel, iddiap, idroot);
    custdiapobjsModel.set(idtvrkernel, iddiap, idroot, false);
    // The buttons are enabled only for iddiap above 0; both 0 and -1 disable them.
    ui->frame_CustdiapButtons->setEnabled(iddiap > 0);
    Director::getInstance()->notyCurrent(false);
}

void MainWindow::on_treeView_Custdiaplist_customContextMenuRequested(const QPoint& pos)
{
    popupViewMenu(ui->treeView_Custdiaplist, nullptr, pos);
}

void MainWindow::on_treeView_Custdiapobjs_pressed(const QModelIndex& index)
{
    Director* director = Director::getInstance();
    // A press on empty space gives an invalid index, and every id sent to the Director is then -1.
    if (!index.isValid()) {
        director->setCurrent(-1, -1, -1);
        return;
    }
    int idtvrkernel = -1;
    int idcust = -1;
    int idobj = -1;
    custdiapobjsModel.getData(index, idtvrkernel, idcust, idobj);
    director->setCurrent(idtvrkernel, idcust, idobj);
}

QList<CurangeItem> MainWindow::custdiapobjsSelection() const
{
    QList<CurangeItem> items;
    for (const QModelIndex& index : ui->treeView_Custdiapobjs->selectionModel()->selectedIndexes()) {
        int idtvrkernel = -1;
        int idcust = -1;
        int idobj = -1;
        custdiapobjsModel.getData(index, idtvrkernel, idcust, idobj);
        // Each selected index gives one item with the ids the model reports for it; the fourth
        // argument is uint(-1), the largest unsigned value.
        items.append(CurangeItem(idtvrkernel, idcust, idobj, uint(-1)));
    }
    return items;
}

// The current cell becomes the selection after the Director's short pause;
// two or more selected cells are the multi-selection.
void MainWindow::treeView_Custdiapobjs_selectionChanged(const QItemSelection& selected,
                                                        const QItemSelection& deselected)
{
    Q_UNUSED(selected)
    Q_UNUSED(deselected)
    int idtvrkernel = -1;
    int idcust = -1;
    int idobj = -1;
    // The ids come from the current index rather than from the selection arguments; the queued
    // connection ensures it is already the new cell.
    custdiapobjsModel.getData(ui->treeView_Custdiapobjs->currentIndex(), idtvrkernel, idcust, idobj);
    Director* director = Director::getInstance();
    director->planCurrent(idtvrkernel, idcust, idobj, uint(-1));
    QList<CurangeItem> items = custdiapobjsSelection();
    // For example, one selected cell calls clrCurange, while three selected cells pass three items
    // to setCurange.
    if (items.size() < 2)
        director->clrCurange();
    else
        director->setCurange(items);
}

void MainWindow::on_treeView_Custdiapobjs_customContextMenuRequested(const QPoint& pos)
{
    popupViewMenu(ui->treeView_Custdiapobjs, &menuObjcmds, pos);
}

void MainWindow::treeView_Custdiapobjs_rootChanged(int count)
{
    // The count comes from the model's rootChanged signal each time the grid gets a new root.
    statusLabel_DiapObjs->setText(tr("Объектов в диапазоне: %1").arg(count));
}

void MainWindow::updCustdiapobjs()
{
    // Reached both from the Director's queued update signal and from the refresh button; the
    // Director is then asked about the current selection again.
    custdiapobjsModel.set();
    Director::getInstance()->notyCurrent(false);
}

void MainWindow::on_button_CustdiapRefresh_clicked()
{
    updCustdiapobjs();
}

void MainWindow::treeView_Skdobjs_selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    Q_UNUSED(selected)
    Q_UNUSED(deselected)
    const QModelIndex current = ui->treeView_Skdobjs->currentIndex();
    // An invalid current index leaves the Director's selection unchanged.
    if (!current.isValid())
        return;
    int idtvrkernel = -1;
    int idcust = -1;
    int idobj = -1;
    // This uses the row's own object; treeView_Skdobjs_currentChanged uses getDataRoot instead.
    skdobjsModel.getData(current, idtvrkernel, idcust, idobj);
    Director::getInstance()->setCurrent(idtvrkernel, idcust, idobj);
}

// A reader stands for its device: the device becomes the selection.
void MainWindow::treeView_Skdobjs_currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    Q_UNUSED(previous)
    if (!current.isValid())
        return;
    int idtvrkernel = -1;
    int idcust = -1;
    int idobj = -1;
    skdobjsModel.getDataRoot(current, idtvrkernel, idcust, idobj);
    Director::getInstance()->setCurrent(idtvrkernel, idcust, idobj);
}

void MainWindow::on_treeView_Skdobjs_customContextMenuRequested(const QPoint& pos)
{
    popupViewMenu(ui->treeView_Skdobjs, &menuSkdobjs, pos);
}

// The Director checks each connection's right and refuses, with its text,
// where the operator lacks it; nothing is asked first.
void MainWindow::skdcmdAll(Director::Skdcmd skdcmd)
{
    Director* director = Director::getInstance();
    // The command is sent once for each root the model visits. The lambda's ids are passed on as
    // idtvrkernel, idobj, idcust, which is the order doSkdcmdTvrkernel takes them.
    skdobjsModel.foreachRoot([director, skdcmd](int idtvrkernel, int idcust, int idobj) {
        director->doSkdcmdTvrkernel(skdcmd, idtvrkernel, idobj, idcust);
    });
}

void MainWindow::on_button_SkdOpenAll_clicked()
{
    skdcmdAll(Director::SkdPassAll);
}

void MainWindow::on_button_SkdCloseAll_clicked()
{
    skdcmdAll(Director::SkdPassHalt);
}

void MainWindow::showWndCommunits()
{
    QSplitter* across = ui->splitter_CustdiapsH;
    // value() returns 0 for a missing pane as well as a collapsed one. Sizes of {1, 1} are scaled
    // by QSplitter into an even split.
    if (across->sizes().value(0) == 0)
        across->setSizes({1, 1});
    QSplitter* down = ui->splitter_CustdiapsV;
    // This reopens the equipment pane that the "Скрыть" action collapses with {1, 0}.
    if (down->sizes().value(down->count() - 1) == 0)
        down->setSizes({1, 1});
    showTab(ui->tabCustdiaps);
    // Starts the timeline whose frames drive the header-blinking lambda.
    timeLine.start();
}

// The device's commutator commands, its history, the font, and "Скрыть",
// which collapses the equipment pane; a row without a Kernel gets only the
// last two.
void MainWindow::on_treeView_Communitlist_customContextMenuRequested(const QPoint& pos)
{
    QTreeView* view = ui->treeView_Communitlist;
    int idtvrkernel = -1;
    int idobj = -1;
    const QModelIndexList rows = view->selectionModel()->selectedRows();
    // With no selected row both ids stay -1, and the menu gets only the font entry and "Скрыть".
    if (!rows.isEmpty())
        communitlistModel.getData(rows.first(), idtvrkernel, idobj);
    QMenu* menu = newViewMenu(view);
    if (idtvrkernel >= 0) {
        for (QAction* action : Director::getInstance()->getCmtcmds(this, idtvrkernel, idobj)) {
            // Owned by the menu: gone when it closes.
            action->setParent(menu);
            menu->addAction(action);
        }
        QAction* history = menu->addAction(tr("Показать историю"));
        connect(history, &QAction::triggered, this,
                [this, idtvrkernel, idobj] { objHistoryForm->showHistory(idtvrkernel, idobj); });
        menu->addSeparator();
    }
    FontManager::getInstance()->addAction(menu, view, this, true);
    QAction* hide = menu->addAction(tr("Скрыть"));
    connect(hide, &QAction::triggered, this, [this] { ui->splitter_CustdiapsV->setSizes({1, 0}); });
    // Every entry is stripped of its shortcut, including the Director's commands and the font
    // entry.
    for (QAction* action : menu->actions())
        action->setShortcut(QKeySequence());
    menu->popup(view->viewport()->mapToGlobal(pos));
}

QMenu* MainWindow::newViewMenu(QAbstractItemView* view)
{
    // Parented to the view and deleted once closed, so each popup needs no further cleanup.
    auto* menu = new QMenu(view);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    return menu;
}

void MainWindow::popupViewMenu(QAbstractItemView* view, const QMenu* actions, const QPoint& pos)
{
    QMenu* menu = newViewMenu(view);
    if (actions) {
        // addActions does not take ownership, so the shared actions of the persistent menu outlive
        // this throwaway menu.
        menu->addActions(actions->actions());
        menu->addSeparator();
    }
    FontManager::getInstance()->addAction(menu, view, this, true);
    // The context-menu position is in viewport coordinates, so it is mapped from the viewport.
    // popup() does not block.
    menu->popup(view->viewport()->mapToGlobal(pos));
}
