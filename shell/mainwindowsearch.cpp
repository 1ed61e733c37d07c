// The search tab with the card search dialog and the phone finder, the
// reports menu with its period and list reports, the floating operator log,
// and the bulk-work window with the card-range menu.

#include "shell/mainwindow.h"

#include "ui_mainwindow.h"

#include "core/search/searchfilter.h"
#include "custinfo/findbyphone.h"
#include "kernel/tvrkernel.h"
#include "reports/complexwork.h"
#include "reports/engine/qpreprep.h"
#include "reports/operlogmodel.h"
#include "search/searchcust.h"
#include "uikit/dialogs/daterange.h"
#include "uikit/fontmanager.h"
#include "uikit/forms/msgform.h"
#include "uikit/itemdelegates.h"
#include "uikit/qtablegrid.h"
#include "uikit/tableform.h"
#include "uikit/tvrmvc.h"

#include <QHeaderView>
#include <QMovie>
#include <QToolButton>

namespace {

// The value of an item role, -1 where the item has none.
int searchRoleValue(const QModelIndex& index, int role)
{
    // An invalid variant, from an index without that role or an invalid index, gives the -1 that
    // callers read as "absent". A stored value that does not convert to int gives 0 from toInt(),
    // not -1.
    const QVariant value = index.data(role);
    return value.isValid() ? value.toInt() : -1;
}

// The window of that name among the owner's children, restored to its
// normal state and activated; null when none is open.
ComplexWork* raisedComplexWindow(const QObject* owner, const QString& name)
{
    // Only windows parented straight to the owner are searched, and the object name is the key.
    // Two calls with the same name therefore find the same window.
    ComplexWork* work = owner->findChild<ComplexWork*>(name, Qt::FindDirectChildrenOnly);
    if (work) {
        // Only the minimized and maximized bits are cleared and the other state bits are kept. A
        // minimized window comes back as Qt::WindowNoState, and a full-screen one stays full
        // screen.
        work->setWindowState(work->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        work->activateWindow();
    }
    return work;
}

} // namespace

// Step 21 with step 19 and the rows 32, 33, 40 and 41 of the Director's
// signals: the search results, the report answers, the card-range menu.
void MainWindow::setupSearchTab()
{
    // Queued connections run these slots on a later turn of the main window's event loop,
    // whichever thread emits the signal.
    Director* director = Director::getInstance();
    connect(director, &Director::setSearchError, this, &MainWindow::setSearchError, Qt::QueuedConnection);
    connect(director, &Director::setSearchCusts, this, &MainWindow::setSearchCusts, Qt::QueuedConnection);
    connect(director, &Director::showReport, this, &MainWindow::showReportPreview, Qt::QueuedConnection);
    connect(director, &Director::showFailReport, this, &MainWindow::showReportFail, Qt::QueuedConnection);

    setupCustdiapComplexMenu();

    // The three columns match the three texts that setSearchCusts puts in each result row. The
    // loop bound and the widths array must keep the same count as these labels.
    searchModel.setHorizontalHeaderLabels({tr("Карточка"), tr("Наименование"), tr("Адрес")});
    const int widths[] = {100, 200, 300};
    for (int column = 0; column < 3; ++column) {
        QStandardItem* header = searchModel.horizontalHeaderItem(column);
        header->setSizeHint(QSize(widths[column], 24));
        header->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    // The picture replaces the form's text, which stays the label's name.
    ui->label_SearchLoading->setAccessibleName(ui->label_SearchLoading->text());
    // The movie is parented to the label, so it is deleted with the label.
    auto* movie = new QMovie(QStringLiteral(":/images/loading_32.gif"), QByteArray(), ui->label_SearchLoading);
    ui->label_SearchLoading->setMovie(movie);
    movie->start();
    QTableGrid* grid = ui->tableView_Search;
    velmor::tvra::mvc::setup(grid, &searchModel, false, new velmor::tvra::mvc::TableItemDelegate(this, false, false), true);
    // The same filter object is also given to the floating operator-log form.
    grid->installEventFilter(&muteKeyEventEater);
    FontManager::getInstance()->load(grid, this, nullptr);
    // One dialog is created here and reused by every search. showSearchCust refills its
    // dictionaries for the chosen connection before each run.
    searchCust = new SearchCust(this);
    // Starts with the loading label and the grid hidden, an empty model and no search pending.
    clearSearch();
}

// Step 19: every item opens the range's bulk-work window with one filter
// preset (unlocked) and shows it.
void MainWindow::setupCustdiapComplexMenu()
{
    using Preset = std::function<bool(ComplexWork*)>;
    // The menu is parented to the button, so it lives and dies with the button.
    auto* menu = new QMenu(ui->button_CustdiapComplexMenu);
    // Each item built here fetches the one window named by its title when it is triggered, then
    // lets its preset decide. If the preset returns true the window is shown; if it returns false
    // the window is closed.
    const auto item = [this](QMenu* into, const QString& text, const Preset& preset) {
        QAction* action = into->addAction(text);
        // An empty key sequence leaves the action with no shortcut.
        action->setShortcut(QKeySequence());
        connect(action, &QAction::triggered, this, [this, preset] {
            // Every item passes the same title, so all items hash to the same object name and
            // share one window.
            ComplexWork* work = getComplexWork(tr("Состояния карточек по выбранному диапазону"));
            // The pointer is null only when no such window is open and no connection is listed.
            if (!work)
                return;
            // A false preset closes the window, whether this trigger created it or reused an open
            // one.
            if (preset(work))
                work->show();
            else
                work->close();
        });
    };
    // The comma operator calls the setter, drops its result and makes the preset return true. A
    // filter preset of this kind therefore can never close the window.
    const auto state = [](int value) { return [value](ComplexWork* w) { return w->setState(value, false), true; }; };
    // The int is cast to the filter's channel enum as it stands.
    const auto channel = [](int value) {
        return [value](ComplexWork* w) { return w->setChannel(ObjsModel::FilterChannel(value), false), true; };
    };
    // The all-cards item changes no filter and always shows the window.
    item(menu, tr("<Все карточки>"), [](ComplexWork*) { return true; });
    // Only this item passes a setter's own result through, so setCategories() returning false
    // closes the window.
    item(menu, tr("Карточки по типу объекта"), [](ComplexWork* w) { return w->setCategories(); });
    menu->addSeparator();
    item(menu, tr("Взятые"), state(2));
    item(menu, tr("Снятые"), state(3));
    item(menu, tr("Тревожные"), state(7));
    item(menu, tr("Аварии"), [](ComplexWork* w) { return w->setExtstate(30, false), true; });
    item(menu, tr("В неизвестном состоянии"), state(0));
    menu->addSeparator();
    item(menu, tr("Направления (приборы)"), [](ComplexWork* w) {
        return w->setType(ObjsModel::FilterType(0), false), true;
    });
    menu->addSeparator();
    item(menu, tr("В режиме \"ПРОВЕРКА\""), [](ComplexWork* w) {
        return w->setMode(ObjsModel::FilterMode(1), false), true;
    });
    item(menu, tr("В долговременной охране"), [](ComplexWork* w) { return w->setLongarm(true, false), true; });
    menu->addSeparator();
    // The helper accepts any menu, so the channel items are added to this submenu rather than the
    // top level.
    QMenu* channels = menu->addMenu(tr("Работающие по каналу связи"));
    item(channels, tr("ETHERNET"), channel(1));
    item(channels, tr("GPRS"), channel(2));
    item(channels, tr("Основному"), channel(6));
    item(channels, tr("Резервному"), channel(11));
    // The click handler opens this menu, so a plain click on the button shows it as well as the
    // arrow does.
    ui->button_CustdiapComplexMenu->setMenu(menu);
}

void MainWindow::on_button_CustdiapComplexMenu_clicked()
{
    ui->button_CustdiapComplexMenu->showMenu();
}

ComplexWork* MainWindow::getComplexWork(QString title)
{
    // The one argument fills the lowest-numbered placeholder, %2. A title hashing to 12345 gives
    // "ComplexWorkForm_12345", so one window exists per title.
    const QString name = QStringLiteral("ComplexWorkForm_%2").arg(qHash(title));
    ComplexWork* work = raisedComplexWindow(this, name);
    if (!work) {
        // Without connections no new window is made, but an already open one is still returned.
        if (pults.isEmpty())
            return nullptr;
        work = new ComplexWork(this, title, Director::local, {});
        work->setObjectName(name);
    }
    // With nothing selected in the range tree, the source is set to (-1, -1).
    int idtvrkernel = -1;
    int iddiap = -1;
    int idroot = -1;
    // Only the first selected index is read.
    const QModelIndexList selected = ui->treeView_Custdiaplist->selectionModel()->selectedIndexes();
    if (!selected.isEmpty())
        custdiaplistModel.getData(selected.first(), idtvrkernel, iddiap, idroot);
    // The source is set on every call, also on a reused window, so the window follows the tree's
    // current selection.
    work->setSource(idtvrkernel, idroot);
    return work;
}

void MainWindow::on_action_WndComplexWork_triggered()
{
    // A null window, when no connections are listed and none is open, means nothing is shown.
    if (ComplexWork* work = getComplexWork(tr("Комплексная работа")))
        work->show();
}

// ---------------------------------------------------------------- search

void MainWindow::clearSearch()
{
    // searchTvrkernelId, the connection of the shown results, is left as it is. Only the pending
    // id is reset.
    ui->label_SearchLoading->hide();
    ui->tableView_Search->hide();
    searchModel.removeRows(0, searchModel.rowCount());
    // -1 marks that no search is waiting. updateTvrkernel compares against it when a connection
    // drops.
    searchingTvrkernelId = -1;
}

void MainWindow::startSearch(int idtvrkernel)
{
    // The clear must come first, because it hides the label and resets the pending id that the
    // next two steps set.
    clearSearch();
    ui->label_SearchLoading->show();
    searchingTvrkernelId = idtvrkernel;
}

void MainWindow::searchBox(QMessageBox::Icon icon, const QString& title, const QString& text, bool onTop)
{
    // The box lives on the stack and exec() blocks until the operator presses OK.
    QMessageBox box(icon, title, text, QMessageBox::Ok, this);
    // Answers that arrive from the Director pass true, so the box is not hidden behind other
    // windows.
    if (onTop)
        box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
    box.exec();
}

// The dialog is bound to the connection under the Director's lock and run
// after it is released.
void MainWindow::showSearchCust(int idtvrkernel)
{
    // A negative id asks the operator. chooseTvrkernel gives -1 when there are no connections or
    // the choice is cancelled.
    if (idtvrkernel < 0)
        idtvrkernel = chooseTvrkernel(ui->action_SearchCust->text());
    if (idtvrkernel < 0)
        return;
    Director* director = Director::getInstance();
    director->useTvrkernel(idtvrkernel, [this, idtvrkernel](const Tvrkernel* connection) {
        // Each dictionary is pointed at the chosen connection before the dialog opens, so its
        // lists belong to that connection.
        for (PlainDictModel* dict : {searchCust->dictSettlements, searchCust->dictStreets,
                                     searchCust->dictObjCategories, searchCust->dictObjTypes, searchCust->dictOrgserv,
                                     searchCust->dictOrgmont, searchCust->dictOrgreag})
            dict->setSource(unsigned(idtvrkernel), connection);
        QString names[5];
        // The connection's five extra field names become the dialog's labels for those fields.
        connection->othfields.get(names[0], names[1], names[2], names[3], names[4]);
        searchCust->setOtherFields(names[0], names[1], names[2], names[3], names[4]);
    });
    // A rejected dialog leaves the current results untouched.
    if (searchCust->exec() != QDialog::Accepted)
        return;
    velmor::tvra::SearchFilter filter;
    // A filter the dialog cannot build clears the results without a message.
    if (!searchCust->getFilter(filter)) {
        clearSearch();
        return;
    }
    if (filter.isEmpty()) {
        searchBox(QMessageBox::Warning, searchCust->windowTitle(), tr("Не определены параметры запроса"), false);
        clearSearch();
        return;
    }
    // Only a request that could not be sent is reported here. A refusal arrives later through
    // setSearchError.
    if (!director->searchRequest_byFilter(idtvrkernel, filter)) {
        searchBox(QMessageBox::Warning, searchCust->windowTitle(), tr("Не удалось выполнить поиск"), false);
        clearSearch();
        return;
    }
    // The loading label now stays until the queued setSearchCusts or setSearchError answer
    // arrives.
    startSearch(idtvrkernel);
    showTab(ui->tabSearch);
    activateWindow();
}

void MainWindow::showFindCustByPhone()
{
    if (pults.isEmpty())
        return;
    int idtvrkernel = -1;
    QString phone;
    bool fragment = false;
    // The dialog fills the connection, the phone and the fragment flag, and returns false when
    // cancelled.
    if (!FindByPhone::dialog(ui->centralWidget, pults, idtvrkernel, phone, fragment))
        return;
    // The loading state is set before the request goes out. The answer is queued, so it always
    // comes later.
    startSearch(idtvrkernel);
    Director::getInstance()->searchRequest_byPhone(idtvrkernel, phone, fragment);
    showTab(ui->tabSearch);
    activateWindow();
}

void MainWindow::setSearchCusts(int idtvrkernel, SharedSearchrecs result)
{
    // This is a separate member from the pending searchingTvrkernelId. It records whose results
    // are on screen, and clearSearch() does not reset it.
    searchTvrkernelId = idtvrkernel;
    QTableGrid* grid = ui->tableView_Search;
    // Repainting is off while the old rows go and the new ones arrive, so the grid is drawn once
    // at the end.
    grid->setUpdatesEnabled(false);
    clearSearch();
    // Built apart and handed to the shown model at once.
    QList<QList<QStandardItem*>> rows;
    rows.reserve(result.size());
    // Null records are skipped, so the row count can be below result.size().
    for (const SharedSearchrec& record : result) {
        if (!record)
            continue;
        QList<QStandardItem*> row;
        // Each of the three cells carries the connection id in Qt::UserRole and the card id in
        // Qt::UserRole + 1. A click on any column then finds the card.
        for (const QString& text : {record->custnum, record->custname, record->custadr}) {
            auto* item = new QStandardItem(text);
            item->setData(idtvrkernel, Qt::UserRole);
            item->setData(record->idcust, Qt::UserRole + 1);
            row.append(item);
        }
        rows.append(row);
    }
    searchModel.appendRows(rows);
    grid->show();
    grid->setUpdatesEnabled(true);
    // A result made only of null records also counts as nothing found.
    if (searchModel.rowCount() == 0)
        searchBox(QMessageBox::NoIcon, tr("Внимание"), tr("Не найдено ни одной карточки, удовлетворяющей условиям поиска"),
                  true);
}

void MainWindow::setSearchError(int idtvrkernel, bool refused)
{
    // Whatever the connection, the pending search is cleared.
    Q_UNUSED(idtvrkernel)
    clearSearch();
    // An answer refused over its bound is a search that failed, not a filter
    // filled in wrong.
    if (refused)
        searchBox(QMessageBox::Warning, searchCust->windowTitle(), tr("Не удалось выполнить поиск"), true);
    else
        searchBox(QMessageBox::NoIcon, tr("Поиск"), tr("Неправильно заполнены поля для поиска карточек"), true);
}

void MainWindow::on_tableView_Search_clicked(const QModelIndex& index)
{
    // An invalid index is ignored. A valid one without the roles passes -1 for each missing value.
    if (!index.isValid())
        return;
    Director::getInstance()->setCurrentCust(searchRoleValue(index, Qt::UserRole),
                                            searchRoleValue(index, Qt::UserRole + 1), false);
}

void MainWindow::on_tableView_Search_customContextMenuRequested(const QPoint& pos)
{
    popupViewMenu(ui->tableView_Search, nullptr, pos);
}

// ---------------------------------------------------------------- reports

void MainWindow::periodReport(QAction* action, bool (Director::*request)(int, QDateTimePeriod))
{
    // For example, opened on day D, the dialog proposes D-1 09:00 to D 09:00.
    const QDate today = QDate::currentDate();
    QDateTimePeriod proposed;
    proposed.start = QDateTime(today.addDays(-1), QTime(9, 0));
    proposed.end = QDateTime(today, QTime(9, 0));
    const QDateTimePeriod period = DateRange::dialog(this, false, proposed);
    // A period with an invalid end is treated as cancelled and sends nothing.
    if (!period.start.isValid() || !period.end.isValid())
        return;
    // The connection is chosen only after the period. Cancelling either one sends no request, and
    // the member-function pointer is then called on the Director singleton.
    const int idtvrkernel = chooseTvrkernel(action->text());
    if (idtvrkernel < 0)
        return;
    (Director::getInstance()->*request)(idtvrkernel, period);
}

void MainWindow::on_action_Report_Raport_triggered()
{
    periodReport(ui->action_Report_Raport, &Director::getReportRaport);
}

void MainWindow::on_action_Report_AlarmsCalledGZ_triggered()
{
    periodReport(ui->action_Report_AlarmsCalledGZ, &Director::getReportAlarmsCalledGZ);
}

ComplexWork* MainWindow::getComplexReport(Director::ComplexReportType type,
                                          const std::function<void(ComplexWork*)>& presets)
{
    // Names come from the enum value, so a type of 3 gives "ComplexReportForm_3" and each report
    // type has one window.
    const QString name = QStringLiteral("ComplexReportForm_%2").arg(int(type));
    ComplexWork* work = raisedComplexWindow(this, name);
    // This records whether this call made the window, so a failed parameter step closes only a new
    // window and leaves a reused one open.
    const bool created = !work;
    if (!work) {
        if (pults.isEmpty())
            return nullptr;
        // The window title is the text of the menu action for the type. A type missing from this
        // map gets no window.
        const QMap<Director::ComplexReportType, QAction*> titles{
            {Director::remoteTs, ui->action_Report_ListTS},
            {Director::remoteTsArmed, ui->action_Report_ListArmedTS},
            {Director::remoteTsDisarmed, ui->action_Report_ListDisarmedTS},
            {Director::remoteTsUntested, ui->action_Report_ListUntestedTS},
            {Director::remoteLongarm, ui->action_Report_Longarm},
            {Director::remoteTestMode, ui->action_Report_TestMode},
            {Director::remoteArmedNoTz, ui->action_Report_ArmedNoTz},
            {Director::remoteDisarmedTz, ui->action_Report_DisarmedTz}};
        QAction* action = titles.value(type, nullptr);
        if (!action)
            return nullptr;
        // The window's callback asks for a connection with the default title.
        work = new ComplexWork(this, action->text(), type, [this] { return chooseTvrkernel(QString()); });
        work->setObjectName(name);
    }
    // Every change of a criterion asks the report again: presets made after
    // the parameters would send a second request for one OK.
    if (presets)
        presets(work);
    // When setReportParams() returns false the caller gets null and shows nothing.
    if (!work->setReportParams()) {
        if (created)
            work->close();
        return nullptr;
    }
    return work;
}

// The presets of each list report, locked, applied before the report is
// asked; the two time-zone reports are restored to their normal state, the
// others shown.
void MainWindow::listReport(Director::ComplexReportType type)
{
    // The type is captured by value, because the presets run inside getComplexReport after this
    // call has built the lambda.
    ComplexWork* work = getComplexReport(type, [type](ComplexWork* work) { presetListReport(work, type); });
    if (!work)
        return;
    if (type == Director::remoteArmedNoTz || type == Director::remoteDisarmedTz)
        work->showNormal();
    else
        work->show();
}

void MainWindow::presetListReport(ComplexWork* work, Director::ComplexReportType type)
{
    // Transmitters (object type 1), one-zone loops shown; of one state when
    // given.
    const auto transmitters = [work](int state) {
        // True locks each filter, as the list reports' presets always do.
        work->setType(ObjsModel::FilterType(1), true);
        if (state >= 0)
            work->setState(state, true);
        work->setDistinct(false, true);
    };
    switch (type) {
    // These two types get the same presets: transmitters of any state.
    case Director::remoteTs:
    case Director::remoteTsUntested:
        transmitters(-1);
        break;
    case Director::remoteTsArmed:
        transmitters(2);
        break;
    case Director::remoteTsDisarmed:
        transmitters(3);
        break;
    case Director::remoteLongarm:
        work->setLongarm(true, true);
        work->setDistinct(true, true);
        break;
    case Director::remoteTestMode:
        work->setAnyState(true);
        work->setAnyExtstate(true);
        work->setType(ObjsModel::FilterType(0), true);
        work->setMode(ObjsModel::FilterMode(1), true);
        work->setAnyChannel(true);
        work->setDistinct(true, true);
        break;
    case Director::remoteArmedNoTz:
    case Director::remoteDisarmedTz:
        // The same case serves both types, picking state 2 or 3 by type.
        work->setState(type == Director::remoteArmedNoTz ? 2 : 3, true);
        work->setDistinct(true, true);
        break;
    // Types without presets reach the report with the window's filters as they are.
    default:
        break;
    }
}

void MainWindow::on_action_Report_ListTS_triggered()
{
    listReport(Director::remoteTs);
}

void MainWindow::on_action_Report_ListArmedTS_triggered()
{
    listReport(Director::remoteTsArmed);
}

void MainWindow::on_action_Report_ListDisarmedTS_triggered()
{
    listReport(Director::remoteTsDisarmed);
}

void MainWindow::on_action_Report_ListUntestedTS_triggered()
{
    listReport(Director::remoteTsUntested);
}

void MainWindow::on_action_Report_Longarm_triggered()
{
    listReport(Director::remoteLongarm);
}

void MainWindow::on_action_Report_TestMode_triggered()
{
    listReport(Director::remoteTestMode);
}

void MainWindow::on_action_Report_ArmedNoTz_triggered()
{
    listReport(Director::remoteArmedNoTz);
}

void MainWindow::on_action_Report_DisarmedTz_triggered()
{
    listReport(Director::remoteDisarmedTz);
}

// A report whose waiting message the operator closed is dropped. The engine
// is looked up for each report: a missing one is told, never fatal.
void MainWindow::showReportPreview(uint msguid, SharedTmpfile file)
{
    // Id 0 means no waiting message was shown. Otherwise the report is shown only while hidemsg()
    // still finds the message to hide.
    if (msguid != 0 && !MsgForm::hidemsg(msguid))
        return;
    velmor::QPreprep* engine = velmor::QPreprep::tryInstance();
    // Evaluation stops at the first failure, so the engine is checked before it is used and the
    // file before its name is read.
    if (!engine || !file || !engine->showReport(file->fileName(), false))
        searchBox(QMessageBox::Critical, tr("Предпросмотр отчета"), tr("Не удалось отобразить отчет"), false);
}

void MainWindow::showReportFail(uint msguid, QString message)
{
    // The reverse of the preview rule: the failure is told only when no message was shown or the
    // message is still open.
    if (msguid == 0 || MsgForm::hidemsg(msguid))
        searchBox(QMessageBox::Critical, tr("Предпросмотр отчета"), message, false);
}

// ---------------------------------------------------------------- operator log

// The preparator runs once the grid has the log's columns and the tab's
// font, so that the column widths and order it applies find their columns.
void MainWindow::showOperlogForm(std::function<void(TableForm*)> preparator)
{
    // Only one floating log exists at a time. A second request activates it and ignores the new
    // preparator.
    if (operlogForm) {
        operlogForm->activateWindow();
        return;
    }
    // The form is 768 by 256 and takes its title from the docked grid's whatsThis text.
    auto* form = new TableForm(this, 768, 256, ui->tableView_Operlog->whatsThis(), QVariant(), QIcon());
    form->setObjectName(QStringLiteral("tableForm_Operlog"));
    // The form shares the log model singleton with the docked tab, so clearing the log from either
    // view empties both.
    form->setModel(OperlogModel::getInstance(), false, true, &muteKeyEventEater);
    // The form stays sorted on column 1, descending.
    form->setStaticSort(1, Qt::DescendingOrder);
    form->setTableFont(ui->tableView_Operlog->font());
    // Clicks and context-menu requests in the floating grid reach the same slots as the docked
    // grid's. The menu slot tells the two apart by sender().
    form->listen(this, SLOT(on_tableView_Operlog_clicked(QModelIndex)),
                 SLOT(on_tableView_Operlog_customContextMenuRequested(QPoint)), nullptr);
    connect(form, &TableForm::closed, this, &MainWindow::tableForm_Operlog_closed);
    if (preparator)
        preparator(form);
    form->show();
    // The pointer is stored only after the form is fully set up and shown.
    operlogForm = form;
}

void MainWindow::showOperlogForm()
{
    showOperlogForm(nullptr);
}

void MainWindow::on_action_OperlogForm_Show_triggered()
{
    showOperlogForm();
}

// A closed window only hides; forgotten, it is deleted, so that no hidden
// window keeps a live view of the log.
void MainWindow::tableForm_Operlog_closed()
{
    // A second closed signal after the pointer was dropped does nothing.
    if (!operlogForm)
        return;
    // deleteLater() is used because the closed signal comes from the form itself and must finish
    // before the form goes.
    operlogForm->deleteLater();
    operlogForm = nullptr;
}

void MainWindow::on_tabWidget_tabBarDoubleClicked(int index)
{
    // Double-clicking the log's tab opens the floating form. Other tabs do nothing.
    if (ui->tabWidget->widget(index) == ui->tabOperlog)
        on_action_OperlogForm_Show_triggered();
}

void MainWindow::on_tableView_Operlog_customContextMenuRequested(const QPoint& pos)
{
    // When the sender is not a table view, the menu is built for the docked grid.
    auto* grid = qobject_cast<QTableView*>(sender());
    if (!grid)
        grid = ui->tableView_Operlog;
    QMenu* menu = newViewMenu(grid);
    menu->addAction(tr("Очистить"), OperlogModel::getInstance(), &OperlogModel::clear);
    // Only the docked grid gets the font action. onFontChanged carries its font over to the
    // floating form.
    if (grid == ui->tableView_Operlog) {
        menu->addSeparator();
        FontManager::getInstance()->addAction(menu, grid, this, true);
    }
    // pos is in viewport coordinates, so it is mapped from the viewport and not from the grid.
    menu->popup(grid->viewport()->mapToGlobal(pos));
}

void MainWindow::on_tableView_Operlog_clicked(const QModelIndex& index)
{
    // The zone can be -1 and is passed as it is. Only the connection and the card number are
    // required.
    const int idtvrkernel = searchRoleValue(index, OperlogModel::TvrkernelRole);
    const int custnum = searchRoleValue(index, OperlogModel::CustnumRole);
    const int zonenum = searchRoleValue(index, OperlogModel::ZonenumRole);
    if (idtvrkernel < 0 || custnum < 0)
        return;
    Director* director = Director::getInstance();
    int idobj = -1;
    // getCustId also fills idobj. A negative card id leaves the current selection unchanged.
    const int idcust = director->getCustId(idtvrkernel, custnum, zonenum, &idobj);
    if (idcust >= 0)
        director->setCurrent(idtvrkernel, idcust, idobj);
}
