/*
 * One journal window of technician requests and marks per Kernel connection, held in the static
 * instance. show creates or raises it, binds it to its Tvrkernel, and emits the three list
 * requests. The Kernel's queued answers fill the technician and organisation lists and the two
 * record models, whose filter proxies feed the trees. The first full list, or a failure, reveals
 * the hidden toolbar, filter box and tabs. The connection's rights decide which tabs, trees and
 * actions are enabled. Commands emit requests only, and the models change when the answers arrive.
 */
#include "techjo/techjoeditor.h"

#include "ui_techjoeditor.h"

#include "core/vocab/domaintexts.h"
#include "director/director.h"
#include "kernel/tvrkernel.h"
#include "techjo/techmarkeditor.h"
#include "techjo/techreqeditor.h"
#include "techjo/techreqsmsform.h"
#include "uikit/tvrmvc.h"
#include "uikit/viewstyles.h"
#include "uikit/widgethelpers.h"

#include <QMessageBox>
#include <QMovie>
#include <QTimer>
#include <QVBoxLayout>

namespace mvc = velmor::tvra::mvc;

// The single open journal, or null. It is cleared by shut, by show when switching to another
// connection, and by the destructor.
Techjoeditor* Techjoeditor::instance = nullptr;
// A negative size means none has been saved yet, and (0, 0) means no position has been saved.
QSize Techjoeditor::lastSize(-1, -1);
QPoint Techjoeditor::lastPoint(0, 0);
// The date source for the quick date buttons. It can be replaced, for example to fix the day.
std::function<QDate()> Techjoeditor::today = [] { return QDate::currentDate(); };

namespace {

// The record id of a row of either journal model.
constexpr int journalIdRole = Qt::UserRole + 1;
// Roles that the journal models' rows answer: the technician id, and each model's card number.
constexpr int journalXoRole = Qt::UserRole + 2;
constexpr int markCustnumRole = Qt::UserRole + 4;
constexpr int reqCustnumRole = Qt::UserRole + 7;

// Technician and organisation lists start with these two rows.
constexpr int idAll = -2;
constexpr int idUnset = -1;

// How long after a change of layout the item rows are measured again.
constexpr int fixLayoutDelayMs = 500;

// The SMS text: one "caption: value" line a non-empty value.
QString journalSmsText(const velmor::tvra::Techreq& req)
{
    // For example, a request with only a card number and an address gives two lines. Empty fields
    // add nothing, and a request with every field empty gives empty text.
    const QPair<QString, QString> lines[] = {
        {Techjoeditor::tr("П/Н"), req.custnum},        {Techjoeditor::tr("Адрес"), req.address},
        {Techjoeditor::tr("Телефон"), req.phone},      {Techjoeditor::tr("Наименование"), req.objname},
        {Techjoeditor::tr("Причина"), req.problem},    {Techjoeditor::tr("Комментарий"), req.comment},
    };
    QStringList text;
    for (const auto& line : lines) {
        if (!line.second.isEmpty())
            text << QStringLiteral("%1: %2").arg(line.first, line.second);
    }
    return text.join(QLatin1Char('\n'));
}

} // namespace

// The journal's pictures live in this static library's resources.
static void initJournalResources()
{
    Q_INIT_RESOURCE(techjo);
}

void Techjoeditor::show(QWidget* parent, int idtvrkernel, Mode mode, QString custnum)
{
    // A journal for another connection is closed first. instance is cleared before the close, so
    // this call then builds a new window.
    if (instance && instance->idtvrkernel != idtvrkernel) {
        Techjoeditor* other = instance;
        instance = nullptr;
        other->close();
    }
    if (instance) {
        instance->activateWindow();
        instance->raise();
        // A null custnum means no card was given; an empty but non-null one would clear the card
        // filter.
        if (!custnum.isNull())
            instance->ui->edit_Custnum->setText(custnum);
    } else {
        auto* editor = new Techjoeditor(parent, idtvrkernel);
        instance = editor;
        // The emits below reach the Kernel only through the connections that bind makes.
        Director::getInstance()->useTvrkernel(idtvrkernel, [editor](const Tvrkernel* k) { editor->bind(k); });
        // Both lists count as loading until their first full answer or failure, and listFailed
        // shows its box only while a list is loading.
        editor->reqsLoading = true;
        editor->marksLoading = true;
        emit editor->requireTechmans();
        emit editor->requireTechreqs();
        emit editor->requireTechmarks();
        editor->QDialog::show();
        if (custnum.isNull()) {
            // A new journal without a card starts filtered on the status whose data is 2. With a
            // card, grouping is switched off instead.
            editor->ui->comboBox_Status->setCurrentIndex(editor->ui->comboBox_Status->findData(2));
        } else {
            editor->ui->edit_Custnum->setText(custnum);
            editor->ui->action_GroupingChange->setChecked(false);
        }
    }
    // Any other mode leaves the current tab as it is.
    if (mode == Requests)
        instance->ui->tabWidget->setCurrentWidget(instance->ui->tab_Techreqs);
    else if (mode == Marks)
        instance->ui->tabWidget->setCurrentWidget(instance->ui->tab_Techmarks);
}

void Techjoeditor::shut(int idtvrkernel)
{
    if (!instance || instance->idtvrkernel != idtvrkernel)
        return;
    Techjoeditor* open = instance;
    instance = nullptr;
    velmor::utils::closeWhenFree(open);
}

QString Techjoeditor::title(Mode mode)
{
    switch (mode) {
    case Requests:
        return tr("Журнал заявок");
    case Marks:
        return tr("Отметки техников");
    }
    // Neither listed mode reaches this line; any other value gives a null string.
    return QString();
}

void Techjoeditor::showAddTechreq(QWidget* parent, int idtvrkernel, QString custnum)
{
    // No window opens for an empty card number. show is given no card, so the card goes to the new
    // record's editor rather than to the filter.
    if (custnum.isEmpty())
        return;
    show(parent, idtvrkernel, Requests, QString());
    instance->showAddTechreq(custnum);
}

void Techjoeditor::showAddTechmark(QWidget* parent, int idtvrkernel, QString custnum)
{
    if (custnum.isEmpty())
        return;
    show(parent, idtvrkernel, Marks, QString());
    instance->showAddTechmark(custnum);
}

Techjoeditor::Techjoeditor(QWidget* parent, int idtvrkernel)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
    , idtvrkernel(idtvrkernel)
    , ui(std::make_unique<Ui::Techjoeditor>())
    , techmans(nullptr, ItemListModel::SortByKey, false)
    , orgservs(nullptr, ItemListModel::SortByKey, false)
    , reqFilter(&reqModel)
    , markFilter(&markModel)
    , separator(new QAction(this))
    , separator2(new QAction(this))
{
    initJournalResources();
    ui->setupUi(this);
    separator->setSeparator(true);
    separator2->setSeparator(true);

    // The window deletes itself on close, and its destructor then saves its geometry.
    setAttribute(Qt::WA_DeleteOnClose);
    optMenu.addAction(ui->action_GroupingChange);
    ui->button_Optlist->setMenu(&optMenu);
    ui->action_GroupingChange->setChecked(true);

    // These stay hidden until completeLoading; the loading label shows in the meantime.
    ui->frame_Toolbar->hide();
    ui->groupBox_filter->hide();
    ui->tabWidget->hide();

    connect(&reqModel, &TechreqModel::cacheUpdated, this, &Techjoeditor::onTechreqUpdated);
    connect(&reqFilter, &TechjoFilterModel::filterChanged, this, &Techjoeditor::onTechreqFiltered);
    connect(&markModel, &TechmarkModel::cacheUpdated, this, &Techjoeditor::onTechmarkUpdated);
    connect(&markFilter, &TechjoFilterModel::filterChanged, this, &Techjoeditor::onTechmarkFiltered);

    const std::pair<QTreeView*, QAbstractItemModel*> views[] = {{ui->treeView_Techreqs, &reqFilter},
                                                                {ui->treeView_Techmarks, &markFilter}};
    // Each view gets its own grid style, parented to the view so that it is deleted along with it.
    for (const auto& [view, proxy] : views) {
        auto* style = new mvc::TreeViewGridStyle(true);
        style->setParent(view);
        mvc::setup(view, proxy, style, false, mvc::treeItemGroupDelegate, true, true);
        mvc::setsort(view, true);
    }
    // Queued, so updControls runs from the event loop after the selection change has been
    // delivered.
    connect(ui->treeView_Techreqs->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &Techjoeditor::onTechreqSelected, Qt::QueuedConnection);
    connect(ui->treeView_Techmarks->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &Techjoeditor::onTechmarkSelected, Qt::QueuedConnection);

    // The status filter values are passed as item data; -2 matches idAll.
    ui->comboBox_Status->addItem(tr("<все>"), -2);
    ui->comboBox_Status->addItem(tr("выполненные"), 1);
    ui->comboBox_Status->addItem(tr("невыполненные"), 2);
    ui->comboBox_Status->addItem(tr("переданные невыполненные"), 3);
    ui->comboBox_Status->addItem(tr("непереданные"), 4);
    ui->comboBox_Techman->setModel(&techmans);
    ui->comboBox_Orgserv->setModel(&orgservs);
    ui->edit_Custnum->setValidator(&velmor::tvra::validrCustzonenum);

    ui->button_ReqAdd->setDefaultAction(ui->action_ReqAdd);
    ui->button_ReqEdit->setDefaultAction(ui->action_ReqEdit);
    ui->button_ReqRemove->setDefaultAction(ui->action_ReqRemove);
    ui->button_MarkAdd->setDefaultAction(ui->action_MarkAdd);
    ui->button_MarkEdit->setDefaultAction(ui->action_MarkEdit);
    ui->button_MarkRemove->setDefaultAction(ui->action_MarkRemove);
    ui->button_SendSms->setDefaultAction(ui->action_SendSms);
    ui->treeView_Techreqs->addActions({ui->action_ReqAdd, ui->action_ReqEdit, ui->action_ReqRemove, separator,
                                       ui->action_SetCurrent, separator2, ui->action_SendSms});
    ui->treeView_Techmarks->addActions(
        {ui->action_MarkAdd, ui->action_MarkEdit, ui->action_MarkRemove, separator, ui->action_SetCurrent});

    // Runs before any rights are known; apply calls it again once the window is bound.
    updControls();
    fixLayout();

    // Restores the geometry of the last closed journal, if one was saved.
    if (lastSize.width() >= 0 && lastSize.height() >= 0)
        resize(lastSize);
    if (!lastPoint.isNull())
        move(lastPoint);

    // The animation above the text: the label keeps its text, a child shows
    // the picture.
    auto* movieLabel = new QLabel(ui->label_Loading);
    // The movie is owned by its label, which in turn is a child of the loading label, so hiding
    // the loading label hides both.
    auto* movie = new QMovie(QStringLiteral(":/images/loading_32.gif"), QByteArray(), movieLabel);
    movieLabel->setMovie(movie);
    auto* loadingLayout = new QVBoxLayout(ui->label_Loading);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(movieLabel, 0, Qt::AlignHCenter);
    loadingLayout->addSpacing(2 * fontMetrics().height());
    loadingLayout->addStretch(1);
    ui->label_Loading->setContentsMargins(0, 2 * fontMetrics().height(), 0, 0);
    movie->start();
}

Techjoeditor::~Techjoeditor()
{
    // Saved for the next journal opened in this process.
    lastSize = size();
    lastPoint = pos();
    if (instance == this)
        instance = nullptr;
}

void Techjoeditor::bind(const Tvrkernel* tvrkernel)
{
    // connect needs a non-const object; the pointer is used only for signals and for the name.
    auto* k = const_cast<Tvrkernel*>(tvrkernel);
    ui->label_Pult->setText(ui->label_Pult->text().arg(k->name));
    // Requests go out as direct calls at the moment of the emit.
    connect(this, &Techjoeditor::requireTechmans, k, &Tvrkernel::sendGetTechmans, Qt::DirectConnection);
    connect(this, &Techjoeditor::requireTechreqs, k, &Tvrkernel::sendGetTechreqs, Qt::DirectConnection);
    connect(this, &Techjoeditor::requireTechmarks, k, &Tvrkernel::sendGetTechmarks, Qt::DirectConnection);
    connect(this, &Techjoeditor::addTechreq, k, &Tvrkernel::sendAddTechreq, Qt::DirectConnection);
    connect(this, &Techjoeditor::updTechreq, k, &Tvrkernel::sendUpdTechreq, Qt::DirectConnection);
    connect(this, &Techjoeditor::delTechreq, k, &Tvrkernel::sendDelTechreq, Qt::DirectConnection);
    connect(this, &Techjoeditor::addTechmark, k, &Tvrkernel::sendAddTechmark, Qt::DirectConnection);
    connect(this, &Techjoeditor::updTechmark, k, &Tvrkernel::sendUpdTechmark, Qt::DirectConnection);
    connect(this, &Techjoeditor::delTechmark, k, &Tvrkernel::sendDelTechmark, Qt::DirectConnection);
    connect(this, &Techjoeditor::sendSms, k, &Tvrkernel::sendSmsTechreq, Qt::DirectConnection);
    // Kept so that actUpdate can recognise this connection's signals.
    bound = k;
    // Rights are applied once before actChanged is connected; later changes arrive through
    // actUpdate.
    apply(tvrkernel);
    // The Kernel's signals are queued, so each answer is handled from this window's event loop.
    connect(k, &Tvrkernel::actChanged, this, &Techjoeditor::actUpdate, Qt::QueuedConnection);
    connect(k, &Tvrkernel::techjoMans, this, &Techjoeditor::setMans, Qt::QueuedConnection);
    connect(k, &Tvrkernel::techjoOrgs, this, &Techjoeditor::setOrgs, Qt::QueuedConnection);
    connect(k, &Tvrkernel::techjoReqChanged, this, &Techjoeditor::setReqs, Qt::QueuedConnection);
    connect(k, &Tvrkernel::techjoReqRemoved, this, &Techjoeditor::delReq, Qt::QueuedConnection);
    connect(k, &Tvrkernel::techjoMarkChanged, this, &Techjoeditor::setMarks, Qt::QueuedConnection);
    connect(k, &Tvrkernel::techjoMarkRemoved, this, &Techjoeditor::delMark, Qt::QueuedConnection);
    connect(k, &Tvrkernel::techjoListFailed, this, &Techjoeditor::listFailed, Qt::QueuedConnection);
}

void Techjoeditor::actUpdate()
{
    const QObject* from = sender();
    // Signals from any other sender are ignored.
    if (!from || from != bound.data())
        return;
    // The sender is only compared; the connection is read through the map.
    Director::getInstance()->useTvrkernel(idtvrkernel, [this](const Tvrkernel* k) {
        // Applied only if the Director still maps this id to the bound connection.
        if (k == bound)
            apply(k);
    });
}

void Techjoeditor::apply(const Tvrkernel* tvrkernel)
{
    const Rights& rights = tvrkernel->rights;
    // The current tab and the trees' visibility are read first, so that the changes below can be
    // compared against them.
    QWidget* current = ui->tabWidget->currentWidget();
    const bool reqsShown = ui->treeView_Techreqs->isVisibleTo(this);
    const bool marksShown = ui->treeView_Techmarks->isVisibleTo(this);

    // A tab is enabled with either the add right or the view right, but its tree shows only with
    // the view right. Add-only rights therefore give a tab with just the add action.
    ui->tabWidget->setTabEnabled(ui->tabWidget->indexOf(ui->tab_Techreqs),
                                 rights.allowTechjoReqAdd() || rights.allowTechjoReqs());
    ui->treeView_Techreqs->setVisible(rights.allowTechjoReqs());
    allowReqAdd = rights.allowTechjoReqAdd();
    allowReqUpd = rights.allowTechjoReqUpd();
    allowReqDel = rights.allowTechjoReqDel();
    allowReqSms = rights.allowTechjoReqSms();

    ui->tabWidget->setTabEnabled(ui->tabWidget->indexOf(ui->tab_Techmarks),
                                 rights.allowTechjoMarkAdd() || rights.allowTechjoMarks());
    ui->treeView_Techmarks->setVisible(rights.allowTechjoMarks());
    allowMarkAdd = rights.allowTechjoMarkAdd();
    allowMarkUpd = rights.allowTechjoMarkUpd();
    allowMarkDel = rights.allowTechjoMarkDel();

    ui->groupBox_filter->setEnabled(rights.allowTechjoReqs() || rights.allowTechjoMarks());
    // Disabling a tab moves the tab widget off it; the remembered tab stays
    // current when it is still enabled.
    if (current && ui->tabWidget->isTabEnabled(ui->tabWidget->indexOf(current)))
        ui->tabWidget->setCurrentWidget(current);
    // A tree that has just become visible is measured again after the delay.
    if ((!reqsShown && ui->treeView_Techreqs->isVisibleTo(this))
        || (!marksShown && ui->treeView_Techmarks->isVisibleTo(this)))
        fixLayout();
    updControls();
    updStatusbar();
}

bool Techjoeditor::isRecord(const QModelIndex& index) const
{
    // With grouping on, top-level rows are groups and only their children are records. With
    // grouping off, every valid row is a record.
    return index.isValid() && (!ui->action_GroupingChange->isChecked() || index.parent().isValid());
}

void Techjoeditor::updControls()
{
    const bool onReqs = ui->tabWidget->currentWidget() == ui->tab_Techreqs;
    const bool onMarks = ui->tabWidget->currentWidget() == ui->tab_Techmarks;
    // Edit, remove, SMS and set-current need a record row on the shown tab, in addition to the
    // matching right.
    const bool req = onReqs && isRecord(ui->treeView_Techreqs->currentIndex());
    const bool mark = onMarks && isRecord(ui->treeView_Techmarks->currentIndex());

    ui->action_ReqAdd->setEnabled(onReqs && allowReqAdd);
    ui->action_ReqEdit->setEnabled(req && allowReqUpd);
    ui->action_ReqRemove->setEnabled(req && allowReqDel);
    ui->action_SendSms->setEnabled(req && allowReqSms);
    ui->comboBox_Status->setEnabled(onReqs);
    ui->label_Status->setEnabled(onReqs);
    ui->action_MarkAdd->setEnabled(onMarks && allowMarkAdd);
    ui->action_MarkEdit->setEnabled(mark && allowMarkUpd);
    ui->action_MarkRemove->setEnabled(mark && allowMarkDel);
    ui->action_SetCurrent->setEnabled(req || mark);
}

int Techjoeditor::visibleRecords(const TechjoFilterModel* proxy) const
{
    // For example, with grouping on and groups holding 2, 5 and 1 rows, the total is 8. With
    // grouping off, the total is the top-level count.
    if (!ui->action_GroupingChange->isChecked())
        return proxy->rowCount();
    int total = 0;
    for (int row = 0; row < proxy->rowCount(); ++row)
        total += proxy->rowCount(proxy->index(row, 0));
    return total;
}

void Techjoeditor::updStatusbar()
{
    // Shows a dash while the filter box is disabled (no view right) or is still hidden during
    // loading.
    if (!ui->groupBox_filter->isEnabled() || !ui->groupBox_filter->isVisibleTo(this)) {
        ui->label_Total->setText(QStringLiteral("-"));
        ui->label_Remark->clear();
        return;
    }
    const bool onReqs = ui->tabWidget->currentWidget() == ui->tab_Techreqs;
    // A list that failed to load shows a dash and a note instead of a count.
    if (onReqs ? reqsFailed : marksFailed) {
        ui->label_Total->setText(QStringLiteral("-"));
        ui->label_Remark->setText(tr("(список не получен)"));
        return;
    }
    const TechjoFilterModel* proxy = onReqs ? static_cast<const TechjoFilterModel*>(&reqFilter) : &markFilter;
    ui->label_Total->setText(QString::number(visibleRecords(proxy)));
    if (proxy->filtered())
        ui->label_Remark->setText(tr("(применен фильтр)"));
    else
        ui->label_Remark->clear();
}

void Techjoeditor::fixLayout()
{
    // Runs after 500 ms, and with this window as the context the call is dropped if the window is
    // deleted first. layoutChanged on the visible tree's proxy makes that view lay out its rows
    // again, checking the requests first.
    QTimer::singleShot(fixLayoutDelayMs, this, [this] {
        if (ui->treeView_Techreqs->isVisibleTo(this))
            emit reqFilter.layoutChanged();
        else if (ui->treeView_Techmarks->isVisibleTo(this))
            emit markFilter.layoutChanged();
    });
}

void Techjoeditor::completeLoading()
{
    // Called on the first answer or failure of either list; later calls only refresh the status
    // bar.
    ui->label_Loading->hide();
    ui->frame_Toolbar->show();
    ui->groupBox_filter->show();
    ui->tabWidget->show();
    updStatusbar();
}

void Techjoeditor::setMans(SharedTechmans mans)
{
    ui->comboBox_Techman->setUpdatesEnabled(false);
    techmanPhones.clear();
    // The two fixed rows are added once, and removeIfAbsent keeps them because their ids are
    // always in ids.
    if (techmans.isEmpty()) {
        techmans.append(idAll, tr("<все>"));
        techmans.append(idUnset, tr("<не задан>"));
    }
    QList<int> ids{idAll, idUnset};
    for (const SharedTechman& man : mans) {
        ids << man->id;
        // Technicians are set by id; anyone missing from this answer is removed below, and their
        // phones are rebuilt from scratch.
        techmans.set(man->id, man->fio, -1);
        techmanPhones.insert(man->id, man->phone);
    }
    techmans.removeIfAbsent(ids);
    // The card editors wait on this list's modified signal before selecting their technician.
    techmans.setModified();
    ui->comboBox_Techman->setUpdatesEnabled(true);
    ui->comboBox_Techman->setEnabled(true);
}

void Techjoeditor::setOrgs(SharedSinodes orgs)
{
    ui->comboBox_Orgserv->setUpdatesEnabled(false);
    if (orgservs.isEmpty()) {
        orgservs.append(idAll, tr("<все>"));
        orgservs.append(idUnset, tr("<не задана>"));
    }
    QList<int> ids{idAll, idUnset};
    for (const SharedSinode& org : orgs) {
        ids << org->id;
        orgservs.set(org->id, org->name, -1);
    }
    orgservs.removeIfAbsent(ids);
    ui->comboBox_Orgserv->setUpdatesEnabled(true);
    ui->comboBox_Orgserv->setEnabled(true);
}

void Techjoeditor::setReqs(SharedTechreqs reqs, bool full)
{
    // A full answer replaces the model and ends loading; a partial one passes each record to add.
    if (full) {
        reqModel.set(reqs);
        reqsFailed = false;
        reqsLoading = false;
        ui->treeView_Techreqs->setEnabled(true);
        completeLoading();
    } else {
        for (const SharedTechreq& req : reqs)
            reqModel.add(req);
    }
    // In either case the filter is re-evaluated.
    reqFilter.invalidate();
}

void Techjoeditor::setMarks(SharedTechmarks marks, bool full)
{
    if (full) {
        markModel.set(marks);
        marksFailed = false;
        marksLoading = false;
        ui->treeView_Techmarks->setEnabled(true);
        completeLoading();
    } else {
        for (const SharedTechmark& mark : marks)
            markModel.add(mark);
    }
    markFilter.invalidate();
}

void Techjoeditor::listFailed(bool marks, QString errstr)
{
    bool& loading = marks ? marksLoading : reqsLoading;
    // Only the failure of a list that is still being awaited opens the box; a later refusal is
    // just recorded.
    const bool awaited = loading;
    // Ended before the box opens: the same refusal again, delivered inside
    // the box's modal loop, finds the list no longer loading.
    loading = false;
    (marks ? marksFailed : reqsFailed) = true;
    (marks ? ui->treeView_Techmarks : ui->treeView_Techreqs)->setEnabled(false);
    completeLoading();
    if (awaited)
        QMessageBox::warning(this, windowTitle(), errstr);
}

void Techjoeditor::delReq(int idtr)
{
    reqModel.rem(idtr);
}

void Techjoeditor::delMark(int idtm)
{
    markModel.rem(idtm);
}

void Techjoeditor::onTechreqUpdated()
{
    // A cache change re-applies the filter, and the filter's filterChanged then refreshes the
    // status bar.
    reqFilter.applyFilter();
}

void Techjoeditor::onTechreqFiltered()
{
    updStatusbar();
}

void Techjoeditor::onTechreqSelected(const QItemSelection&, const QItemSelection&)
{
    updControls();
}

void Techjoeditor::onTechmarkUpdated()
{
    markFilter.applyFilter();
}

void Techjoeditor::onTechmarkFiltered()
{
    updStatusbar();
}

void Techjoeditor::onTechmarkSelected(const QItemSelection&, const QItemSelection&)
{
    updControls();
}

void Techjoeditor::expandViews()
{
    ui->treeView_Techreqs->expandAll();
    ui->treeView_Techmarks->expandAll();
}

void Techjoeditor::on_button_FilterApply_clicked()
{
    // Only the request filter is applied here.
    reqFilter.applyFilter();
}

void Techjoeditor::on_button_FilterClear_clicked()
{
    // Screen updates of the filter box are held while all six fields are reset, and the request
    // filter's instant apply stays off over the same span.
    ui->groupBox_filter->setUpdatesEnabled(false);
    reqFilter.setInstantFilterApply(false);
    ui->edit_Custnum->clear();
    ui->edit_DateStart->activateDate(QDate());
    ui->edit_DateEnd->activateDate(QDate());
    ui->comboBox_Techman->setCurrentIndex(0);
    ui->comboBox_Orgserv->setCurrentIndex(0);
    ui->comboBox_Status->setCurrentIndex(0);
    reqFilter.setInstantFilterApply(true);
    ui->groupBox_filter->setUpdatesEnabled(true);
    expandViews();
}

void Techjoeditor::on_edit_Custnum_textChanged(const QString& text)
{
    // The card number and the dates filter both lists; the status filter below applies only to the
    // requests.
    reqFilter.setFilterCustnum(text);
    markFilter.setFilterCustnum(text);
    expandViews();
}

void Techjoeditor::on_edit_DateStart_activated(QDate date)
{
    reqFilter.setFilterDateStart(date);
    markFilter.setFilterDateStart(date);
    expandViews();
}

void Techjoeditor::on_edit_DateEnd_activated(QDate date)
{
    reqFilter.setFilterDateEnd(date);
    markFilter.setFilterDateEnd(date);
    expandViews();
}

void Techjoeditor::setDates(const QDate& start, const QDate& end)
{
    ui->edit_DateStart->activateDate(start);
    ui->edit_DateEnd->activateDate(end);
}

void Techjoeditor::on_button_Date_Yesterday_clicked()
{
    // Sets yesterday to yesterday; the today button gives today to tomorrow.
    const QDate yesterday = today().addDays(-1);
    setDates(yesterday, yesterday);
}

void Techjoeditor::on_button_Date_Today_clicked()
{
    const QDate day = today();
    setDates(day, day.addDays(1));
}

void Techjoeditor::on_button_Date_Week_clicked()
{
    const QDate day = today();
    // dayOfWeek counts Monday as 1, so a Thursday (4) goes back 3 days. The range runs from Monday
    // to Sunday.
    const QDate monday = day.addDays(1 - day.dayOfWeek());
    setDates(monday, monday.addDays(6));
}

void Techjoeditor::on_button_Date_Month_clicked()
{
    const QDate day = today();
    // The first to the last day of the month, for example 1 to 29 in a leap-year February.
    setDates(QDate(day.year(), day.month(), 1), QDate(day.year(), day.month(), day.daysInMonth()));
}

void Techjoeditor::on_button_Date_None_clicked()
{
    ui->edit_DateStart->reset();
    ui->edit_DateEnd->reset();
}

void Techjoeditor::on_comboBox_Status_currentIndexChanged(int index)
{
    // The item data set in the constructor, from -2 to 4.
    reqFilter.setFilterStatus(ui->comboBox_Status->itemData(index).toInt());
    ui->treeView_Techreqs->expandAll();
}

void Techjoeditor::on_comboBox_Orgserv_currentIndexChanged(int index)
{
    const int id = ui->comboBox_Orgserv->itemData(index).toInt();
    reqFilter.setFilterOrgserv(id);
    markFilter.setFilterOrgserv(id);
    expandViews();
}

void Techjoeditor::on_comboBox_Techman_currentIndexChanged(int index)
{
    const int id = ui->comboBox_Techman->itemData(index).toInt();
    reqFilter.setFilterTechman(id);
    markFilter.setFilterTechman(id);
    expandViews();
}

void Techjoeditor::on_tabWidget_currentChanged(int)
{
    fixLayout();
    updControls();
    updStatusbar();
}

void Techjoeditor::on_action_GroupingChange_toggled(bool on)
{
    // Grouping changes which rows are records and how visibleRecords counts them, so the controls
    // and the count are redone.
    reqModel.setGrouping(on);
    markModel.setGrouping(on);
    expandViews();
    updControls();
    updStatusbar();
}

void Techjoeditor::on_button_Optlist_clicked()
{
    // Opens the menu just below the button's bottom-left corner.
    optMenu.popup(ui->button_Optlist->mapToGlobal(QPoint(0, ui->button_Optlist->height())));
}

// The commands. A command sends its message; the lists change only when the
// Kernel answers.

void Techjoeditor::on_action_ReqAdd_triggered()
{
    // Asks for a fresh technician list before the editor opens; the editor waits for the list if
    // it is not yet filled.
    emit requireTechmans();
    showAddTechreq(QString());
}

void Techjoeditor::showAddTechreq(QString custnum)
{
    // The editor shares the journal's technician model, and its results are only sent out as a
    // request.
    TechreqEditor editor(this, idtvrkernel, &techmans, custnum);
    if (editor.exec() != QDialog::Accepted)
        return;
    emit addTechreq(editor.idcust, editor.idxo(), editor.custnum(), editor.needdt(), editor.problem(),
                    editor.comment(), editor.works());
}

void Techjoeditor::on_action_ReqEdit_triggered()
{
    emit requireTechmans();
    on_treeView_Techreqs_doubleClicked(ui->treeView_Techreqs->currentIndex());
}

void Techjoeditor::on_treeView_Techreqs_doubleClicked(const QModelIndex& index)
{
    // The edit action's state already covers the rights and the record check, so a double-click
    // can do no more than the action can.
    if (!ui->action_ReqEdit->isEnabled() || !index.isValid())
        return;
    const SharedTechreq req = reqModel.get(index.data(journalIdRole).toInt());
    if (!req)
        return;
    TechreqEditor editor(this, idtvrkernel, &techmans, req->orgservname, req->idxo, req->custnum, req->needdt,
                         req->dttrans, req->dtexec, req->problem, req->comment, req->works);
    if (editor.exec() != QDialog::Accepted)
        return;
    // The record's own date is sent unchanged, and the Kernel's answer is what updates the list.
    emit updTechreq(req->idtr, editor.idcust, editor.idxo(), editor.custnum(), editor.needdt(), req->dt,
                    editor.dttrans(), editor.dtexec(), editor.problem(), editor.comment(), editor.works());
}

QModelIndexList Techjoeditor::rowsToRemove(QTreeView* view, const QString& one, const QString& many)
{
    QModelIndexList rows;
    // Column 0 only, so there is one index per selected row.
    const QModelIndexList selected = view->selectionModel()->selectedRows(0);
    if (!selected.isEmpty())
        view->scrollTo(selected.first());
    // A group row names no record: removing it would send an id of nothing.
    for (const QModelIndex& index : selected) {
        if (isRecord(index))
            rows << index;
    }
    if (rows.isEmpty())
        return rows;
    // For example, three records selected together with one group row give a question that counts
    // 3. Answering No returns an empty list, and nothing is sent.
    const QString question = rows.size() == 1 ? one : many.arg(rows.size());
    if (QMessageBox::question(this, tr("Внимание"), question, QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return QModelIndexList();
    return rows;
}

void Techjoeditor::on_action_ReqRemove_triggered()
{
    const QModelIndexList rows =
        rowsToRemove(ui->treeView_Techreqs, tr("Вы действительно хотите удалить выбранную заявку?"),
                     tr("Вы действительно хотите удалить выбранные (%1 шт.) заявки?"));
    // Persistent indexes follow their rows if the model changes while the loop is emitting.
    QList<QPersistentModelIndex> kept(rows.begin(), rows.end());
    for (const QPersistentModelIndex& index : kept)
        emit delTechreq(index.data(journalIdRole).toInt(), index.data(reqCustnumRole).toString(),
                        index.data(journalXoRole).toInt());
}

void Techjoeditor::on_action_MarkAdd_triggered()
{
    emit requireTechmans();
    showAddTechmark(QString());
}

void Techjoeditor::showAddTechmark(QString custnum)
{
    TechmarkEditor editor(this, idtvrkernel, &techmans, custnum);
    if (editor.exec() != QDialog::Accepted)
        return;
    emit addTechmark(editor.idcust, editor.idxo(), editor.dt(), editor.custnum(), editor.comment());
}

void Techjoeditor::on_action_MarkEdit_triggered()
{
    emit requireTechmans();
    on_treeView_Techmarks_doubleClicked(ui->treeView_Techmarks->currentIndex());
}

void Techjoeditor::on_treeView_Techmarks_doubleClicked(const QModelIndex& index)
{
    if (!ui->action_MarkEdit->isEnabled() || !index.isValid())
        return;
    const SharedTechmark mark = markModel.get(index.data(journalIdRole).toInt());
    if (!mark)
        return;
    TechmarkEditor editor(this, idtvrkernel, &techmans, mark->orgservname, mark->idxo, mark->dt, mark->custnum,
                          mark->comment);
    if (editor.exec() != QDialog::Accepted)
        return;
    emit updTechmark(mark->idtm, editor.idcust, editor.idxo(), editor.dt(), editor.custnum(), editor.comment());
}

void Techjoeditor::on_action_MarkRemove_triggered()
{
    const QModelIndexList rows =
        rowsToRemove(ui->treeView_Techmarks, tr("Вы действительно хотите удалить выбранную отметку?"),
                     tr("Вы действительно хотите удалить выбранные (%1 шт.) отметки?"));
    QList<QPersistentModelIndex> kept(rows.begin(), rows.end());
    for (const QPersistentModelIndex& index : kept)
        emit delTechmark(index.data(journalIdRole).toInt(), index.data(markCustnumRole).toString(),
                         index.data(journalXoRole).toInt());
}

void Techjoeditor::on_action_SetCurrent_triggered()
{
    // Takes the card of the current record on the shown tab; with no record nothing happens.
    int idcust = 0;
    if (ui->tabWidget->currentWidget() == ui->tab_Techreqs) {
        const QModelIndex index = ui->treeView_Techreqs->currentIndex();
        const SharedTechreq req = index.isValid() ? reqModel.get(index.data(journalIdRole).toInt()) : nullptr;
        if (!req)
            return;
        idcust = req->idcust;
    } else {
        const QModelIndex index = ui->treeView_Techmarks->currentIndex();
        const SharedTechmark mark = index.isValid() ? markModel.get(index.data(journalIdRole).toInt()) : nullptr;
        if (!mark)
            return;
        idcust = mark->idcust;
    }
    Director* director = Director::getInstance();
    // The object id is looked up from the card through the Director.
    director->setCurrent(idtvrkernel, idcust, director->getObjIdByCust(idtvrkernel, idcust));
}

void Techjoeditor::on_action_SendSms_triggered()
{
    const QModelIndex index = ui->treeView_Techreqs->currentIndex();
    const SharedTechreq req = index.isValid() ? reqModel.get(index.data(journalIdRole).toInt()) : nullptr;
    if (!req)
        return;
    QString text = journalSmsText(*req);
    // A technician's phones are stored as one newline-separated string. An unknown technician
    // gives an empty string, which splits into one empty entry.
    const QStringList phones = techmanPhones.value(req->idxo).split(QLatin1Char('\n'));
    TechreqSmsForm form(this, text, phones);
    form.setWindowTitle(tr("Отправка SMS о заявке технику %1").arg(req->techman));
    if (form.exec() != QDialog::Accepted)
        return;
    // The chosen phone and the edited text go to the Kernel together with the card id.
    emit sendSms(form.phone(), form.message(), req->idcust);
}
