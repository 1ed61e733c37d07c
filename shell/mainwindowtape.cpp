// The main window's event tape and card history: the period actions, the
// request label, total and progress, the context menus, the clipboard
// actions, the tape's update switch and the jump from a tape event to its card.

#include "shell/mainwindow.h"

#include "ui_mainwindow.h"

#include "core/vocab/domaintexts.h"
#include "reports/qpreprep.h"
#include "uikit/dialogs/daterange.h"
#include "uikit/dialogs/dateselect.h"
#include "uikit/fontmanager.h"
#include "uikit/tvrmvc.h"
#include "uikit/widgethelpers.h"
#include "uikit/widgets/qblinklabel.h"

#include <QApplication>
#include <QClipboard>
#include <QItemSelection>
#include <QMenu>

namespace {

// Time format of the start and end shown in a one-day request label, as in 08:00:00.
const QString timeOfDay = QStringLiteral("HH:mm:ss");

// The Kernel is sent the period's ends in whole seconds, the fraction
// dropped: "now" goes up to the next whole second, so that an event raised
// earlier in the same second is still inside the period.
QDateTimePeriod periodUpToNow(const QDate& first, const QDateTime& now)
{
    QDateTimePeriod period;
    period.start = QDateTime(first, QTime(0, 0));
    const int fraction = now.time().msec();
    // Example: now at 10:15:30.250 has fraction 250, so the end becomes 10:15:31.000, while
    // 10:15:30.000 is kept as it is. The start is always midnight of first.
    period.end = fraction == 0 ? now : now.addMSecs(1000 - fraction);
    return period;
}

// Copies a text role of the grid's current row, when there is one.
void copyRole(const QAbstractItemView* view, int role)
{
    // Without a current row, or when the row has no value for the role, the clipboard keeps its
    // old text rather than being emptied.
    const QModelIndex index = view->currentIndex();
    if (!index.isValid())
        return;
    const QVariant value = index.data(role);
    if (value.isNull())
        return;
    QApplication::clipboard()->setText(value.toString());
}

// A selected row shows its status colour in a stronger shade (the table
// delegate's); on those shades, light ones among them, the grid's own dark
// text reads where the style's light highlighted text would not. The grids'
// style sheets give them a new palette whenever they are polished, so the
// colour is set again after every palette change.
class SelectedTextKeeper : public QObject
{
public:
    // The view becomes the keeper's parent, so the bare new at each call site is freed together
    // with its grid.
    explicit SelectedTextKeeper(QAbstractItemView* view)
        : QObject(view)
    {
        view->installEventFilter(this);
        // The first call covers the palette the grid already has; later ones come from the filter.
        keep(view);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Polish is watched as well as PaletteChange, since a style sheet applied while polishing
        // may replace the palette.
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::Polish)
            keep(static_cast<QWidget*>(watched));
        // Returns false so the grid still handles every event itself.
        return false;
    }

private:
    static void keep(QWidget* view)
    {
        QPalette palette = view->palette();
        bool changed = false;
        // All three groups are set, so the text colour holds when the grid loses focus (Inactive)
        // or is disabled.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            const QBrush text = palette.brush(group, QPalette::Text);
            if (palette.brush(group, QPalette::HighlightedText) != text) {
                palette.setBrush(group, QPalette::HighlightedText, text);
                changed = true;
            }
        }
        // Setting it sends one more palette change, which finds nothing to do.
        if (changed)
            view->setPalette(palette);
    }
};

// The position comes in viewport coordinates, as the grids' context-menu signal gives it. The menu
// pops up without blocking and deletes itself once closed, so each request can build a fresh menu
// without keeping the last one alive.
void popUp(QMenu* menu, const QAbstractItemView* view, const QPoint& pos)
{
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(view->viewport()->mapToGlobal(pos));
}

} // namespace

// Builds the request label: a valid range first, then the mode word, joined by commas. A range
// within one day gives its date and both times, led by Сегодня or Вчера when it is today or
// yesterday. For example, yesterday 08:00:00 to 12:30:00 gives "Вчера, <date> (с 08:00:00 по
// 12:30:00), полная". A range over several days gives both date-times, and with no valid range the
// label is just полная or краткая.
QString historyRequestText(const QDateTimePeriod& range, bool full, const QDate& today)
{
    QStringList parts;
    if (range.start.isValid() && range.end.isValid()) {
        const QDate first = range.start.date();
        if (first == range.end.date()) {
            if (first == today)
                parts << QObject::tr("Сегодня");
            else if (first == today.addDays(-1))
                parts << QObject::tr("Вчера");
            parts << QObject::tr("%1 (с %2 по %3)")
                         .arg(velmor::tvra::toString(first, false), range.start.time().toString(timeOfDay),
                              range.end.time().toString(timeOfDay));
        } else {
            using velmor::tvra::DateTimeFmt;
            parts << QObject::tr("с %1 по %2")
                         .arg(velmor::tvra::toString(range.start, DateTimeFmt::Default, today),
                              velmor::tvra::toString(range.end, DateTimeFmt::Default, today));
        }
    }
    parts << (full ? QObject::tr("полная") : QObject::tr("краткая"));
    return parts.join(QStringLiteral(", "));
}

// dayOfWeek runs from 1 on Monday to 7 on Sunday, so 1 - dayOfWeek goes back to this week's
// Monday: a Thursday (4) steps back three days, and a Monday stays put.
QDateTimePeriod historySinceWeek(const QDateTime& now)
{
    const QDate today = now.date();
    return periodUpToNow(today.addDays(1 - today.dayOfWeek()), now);
}

QDateTimePeriod historySinceMonth(const QDateTime& now)
{
    const QDate today = now.date();
    return periodUpToNow(QDate(today.year(), today.month(), 1), now);
}

QDateTimePeriod historySinceYear(const QDateTime& now)
{
    return periodUpToNow(QDate(now.date().year(), 1, 1), now);
}

// Step 12, the history's part: what the Director says of the history, and
// the mode buttons that tell it what to load.
void MainWindow::connectHistorySignals()
{
    // Queued, so the labels and progress bar change from the window's event loop, after the
    // Director's emitting call has returned.
    Director* director = Director::getInstance();
    connect(director, &Director::historyChanged, this, &MainWindow::updHistoryLabel, Qt::QueuedConnection);
    connect(director, &Director::historyComplete, this, &MainWindow::setHistoryProgress, Qt::QueuedConnection);
    connect(director, &Director::historyError, this, &MainWindow::setHistoryError, Qt::QueuedConnection);
    connect(director, &Director::clrHistory, this, &MainWindow::clrHistoryLabel, Qt::QueuedConnection);
    // Direct: a toggle reaches the Director at once, with the button's checked state as the new
    // mode or query flag.
    connect(ui->button_HistoryFull, &QAbstractButton::toggled, director, &Director::setHistoryMode,
            Qt::DirectConnection);
    connect(ui->button_HistoryStrict, &QAbstractButton::toggled, director, &Director::setHistoryQuery,
            Qt::DirectConnection);
}

// Step 15: the tape takes live events from here on; the warning frame
// follows its feed, and the grid keeps its newest row in sight.
void MainWindow::setupEvtapeTab()
{
    // Hidden until the model reports push turned off; the lambda below shows it then.
    ui->frame_EvtapeUpdatesDisabled->hide();
    velmor::tvra::mvc::setup(ui->tableView_Evtape->asView(), &evtapeModel, false,
                             velmor::tvra::mvc::defaultTableItemDelegate, true, false);
    FontManager::getInstance()->load(ui->tableView_Evtape, this, nullptr);
    new SelectedTextKeeper(ui->tableView_Evtape);
    connect(ui->tableView_Evtape->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MainWindow::tableView_Evtape_selectionChanged, Qt::DirectConnection);
    connect(
        &evtapeModel, &EvtapeModel::pushStateChanged, this,
        [this](bool on) {
            // While updates are off the frame is shown and its warning blinks; turning them back
            // on hides it and stops the blink.
            ui->frame_EvtapeUpdatesDisabled->setVisible(!on);
            if (on)
                ui->label_EvtapeUpdatesDisabledWarning->stopBlink();
            else
                ui->label_EvtapeUpdatesDisabledWarning->startBlink();
        },
        Qt::DirectConnection);
    connect(
        &evtapeModel, &QAbstractItemModel::rowsInserted, this, [this] { ui->tableView_Evtape->scrollToTop(); },
        Qt::DirectConnection);
    // Push is enabled only after the connections above, so any state change it signals already
    // reaches the warning frame.
    evtapeModel.setPushEnabled(true);
    // No row is selected yet; the selection slot enables the clipboard actions once there is one.
    ui->action_Evtape_InfoToClipboard->setEnabled(false);
    ui->action_Evtape_AddInfoToClipboard->setEnabled(false);
}

// Step 16: the history grid with its day rows spanning the grid, its
// buttons and the period menu. The history starts operative, full, over
// all cards of the direction.
void MainWindow::setupHistoryTab()
{
    velmor::tvra::mvc::setup(ui->tableView_History->asView(), &historyModel, false,
                             velmor::tvra::mvc::defaultTableItemDelegate, true, false);
    FontManager::getInstance()->load(ui->tableView_History, this, nullptr);
    new SelectedTextKeeper(ui->tableView_History);
    connect(
        &historyModel, &QAbstractItemModel::rowsInserted, this,
        [this](const QModelIndex& parent, int first, int last) {
            for (int row = qMin(first, last); row <= qMax(first, last); ++row) {
                const QModelIndex index = historyModel.index(row, 0, parent);
                // Rows with a DayRole value are day rows. Each one among the inserted rows is
                // spanned from spanSection over columnCount columns, so its text runs across the
                // grid.
                if (index.isValid() && index.data(EventsModel::DayRole).isValid())
                    ui->tableView_History->setSpan(row, HistoryModel::spanSection(), 1,
                                                   historyModel.columnCount());
            }
        },
        Qt::DirectConnection);
    connect(ui->tableView_History->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MainWindow::tableView_History_selectionChanged, Qt::DirectConnection);
    // Queued like the Director's signals; the direction flag is passed on, but updHistoryTotal
    // does not use it.
    connect(historyModel.daymeter(), &EventsDaymeter::total, this,
            [this](uint total, bool isup) { updHistoryTotal(int(total), isup); }, Qt::QueuedConnection);
    ui->action_History_InfoToClipboard->setEnabled(false);
    ui->action_History_AddInfoToClipboard->setEnabled(false);
    // Printing is offered only when QPreprep::m_inited is set.
    ui->action_History_Print->setEnabled(velmor::QPreprep::m_inited);
    // Zero total hides the progress bar until the Director reports a load.
    setHistoryProgress(0, 0);

    // Parented to the window, so it lives as long as the archive button that shows it.
    historyPeriodMenu = new QMenu(this);
    historyPeriodMenu->addAction(ui->action_History_DateSelect);
    historyPeriodMenu->addSeparator();
    historyPeriodMenu->addAction(ui->action_History_ForWeek);
    historyPeriodMenu->addAction(ui->action_History_ForMonth);
    historyPeriodMenu->addAction(ui->action_History_ForYear);
    historyPeriodMenu->addSeparator();
    historyPeriodMenu->addAction(ui->action_History_Period);
    ui->button_HistoryArchMenu->setMenu(historyPeriodMenu);

    // toggle() inverts each button, so these lines need buttons that start unchecked. With the
    // connections of connectHistorySignals in place, toggling Full sends its true state to
    // Director::setHistoryMode.
    ui->button_HistoryOper->toggle();
    ui->button_HistoryFull->toggle();
    ui->button_HistoryUnstrict->toggle();
    ui->button_HistoryAddComment->setDefaultAction(ui->action_Current_AddHistoryComment);
    ui->button_HistoryAddComment->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void MainWindow::chooseHistoryPeriod(const QDateTimePeriod& period)
{
    // Kept so the period dialog opens on the last chosen range, even after the operative button
    // has gone back to live events.
    historyPeriod = period;
    Director::getInstance()->setHistoryPeriod(period);
}

void MainWindow::on_action_History_DateSelect_triggered()
{
    const QDate date = DateSelect::dialog(ui->button_HistoryArchMenu);
    // A cancelled dialog gives an invalid date and leaves the period as it was.
    if (date.isValid())
        chooseHistoryPeriod(QDateTimePeriod(date, QTime()));
}

void MainWindow::on_action_History_ForWeek_triggered()
{
    chooseHistoryPeriod(historySinceWeek(QDateTime::currentDateTime()));
}

void MainWindow::on_action_History_ForMonth_triggered()
{
    chooseHistoryPeriod(historySinceMonth(QDateTime::currentDateTime()));
}

void MainWindow::on_action_History_ForYear_triggered()
{
    chooseHistoryPeriod(historySinceYear(QDateTime::currentDateTime()));
}

void MainWindow::on_action_History_Period_triggered()
{
    const QDateTimePeriod period = DateRange::dialog(ui->button_HistoryArchMenu, true, historyPeriod);
    // Both ends must be valid; otherwise nothing is chosen.
    if (period.start.isValid() && period.end.isValid())
        chooseHistoryPeriod(period);
}

// Back to the latest events; the chosen period is kept for the next dialog.
void MainWindow::on_button_HistoryOper_pressed()
{
    // Sends an empty period, which updHistoryLabel treats as the operative source rather than a
    // range.
    Director::getInstance()->setHistoryPeriod(QDateTimePeriod());
}

void MainWindow::updHistoryLabel(QDateTimePeriod range, bool full, bool strict)
{
    // strict plays no part in the label. A valid range means an archive request, and an invalid
    // one means the operative source.
    Q_UNUSED(strict)
    const bool archive = range.isValid();
    // The two source buttons are exclusive: the archive button is unchecked
    // by checking the operative one.
    if (archive)
        ui->button_HistoryArchMenu->setChecked(true);
    else
        ui->button_HistoryOper->setChecked(true);
    // The total restarts at zero for each request and is shown only for archive ones, until the
    // daymeter reports a count.
    updHistoryTotal(0, true);
    ui->label_HistoryTotal->setVisible(archive);
    ui->label_HistoryRequest->setText(historyRequestText(range, full, QDate::currentDate()));
    // Setting a dynamic property alone does not restyle a widget; repolish lets the style sheet's
    // selectors see the new styleclass.
    ui->label_HistoryRequest->setProperty("styleclass",
                                          archive ? QStringLiteral("distinct") : QStringLiteral("grayness"));
    velmor::utils::repolish(ui->label_HistoryRequest);
}

void MainWindow::updHistoryTotal(int total, bool isup)
{
    Q_UNUSED(isup)
    ui->label_HistoryTotal->setText(tr("(Всего: %1)").arg(total));
}

void MainWindow::clrHistoryLabel()
{
    ui->label_HistoryTotal->clear();
    ui->label_HistoryRequest->clear();
}

// Example: total 200 with 50 remaining shows 150 of 200. A total or remainder below one, as at the
// end of a load, hides the bar.
void MainWindow::setHistoryProgress(int total, int remains)
{
    QProgressBar* bar = ui->progressBar_HistoryComplete;
    if (total < 1 || remains < 1) {
        bar->hide();
        return;
    }
    bar->setMaximum(total);
    bar->setValue(total - remains);
    bar->show();
}

void MainWindow::setHistoryError(QString errstr)
{
    // An error ends the load: the bar and the total go, and the request label shows the error text
    // in its error style.
    setHistoryProgress(0, 0);
    ui->label_HistoryTotal->clear();
    ui->label_HistoryRequest->setText(errstr);
    ui->label_HistoryRequest->setProperty("styleclass", QStringLiteral("error"));
    velmor::utils::repolish(ui->label_HistoryRequest);
}

void MainWindow::tableView_History_selectionChanged(const QItemSelection& selected, const QItemSelection&)
{
    const QModelIndex index = ui->tableView_History->currentIndex();
    bool eventRow = false;
    // An empty selection leaves eventRow false and the status text as it was.
    if (!selected.isEmpty() && index.isValid()) {
        // Rows without a DayRole value are events; day rows keep both clipboard actions off.
        eventRow = index.data(EventsModel::DayRole).isNull();
        const QDateTime time = index.data(EventsModel::TimeRole).toDateTime();
        if (time.isValid())
            statusLabel_Selection->setText(velmor::tvra::toString(time, velmor::tvra::DateTimeFmt::DateOnly));
        else
            statusLabel_Selection->clear();
    }
    ui->action_History_InfoToClipboard->setEnabled(eventRow);
    ui->action_History_AddInfoToClipboard->setEnabled(eventRow);
}

void MainWindow::tableView_Evtape_selectionChanged(const QItemSelection& selected, const QItemSelection&)
{
    // Copying is enabled only while the selection is non-empty and the grid has a current row.
    const bool any = !selected.isEmpty() && ui->tableView_Evtape->currentIndex().isValid();
    ui->action_Evtape_InfoToClipboard->setEnabled(any);
    ui->action_Evtape_AddInfoToClipboard->setEnabled(any);
}

// The video-archive submenu comes with the camera work.
void MainWindow::on_tableView_History_customContextMenuRequested(const QPoint& pos)
{
    // The menu belongs to the grid and is deleted on close by popUp. The window's actions are only
    // added to it, so they outlive it.
    auto* menu = new QMenu(ui->tableView_History);
    menu->addAction(ui->action_Current_AddHistoryComment);
    menu->addSeparator();
    addHistoryVideoMenu(menu);
    menu->addSeparator();
    menu->addAction(ui->action_History_InfoToClipboard);
    menu->addAction(ui->action_History_AddInfoToClipboard);
    menu->addSeparator();
    menu->addAction(ui->action_History_Print);
    menu->addSeparator();
    FontManager::getInstance()->addAction(menu, ui->tableView_History, this, true);
    popUp(menu, ui->tableView_History, pos);
}

void MainWindow::on_tableView_Evtape_customContextMenuRequested(const QPoint& pos)
{
    auto* menu = new QMenu(ui->tableView_Evtape);
    menu->addAction(ui->action_Evtape_InfoToClipboard);
    menu->addAction(ui->action_Evtape_AddInfoToClipboard);
    menu->addSeparator();
    // Its toggled slot below switches the model's push, which in turn shows or hides the warning
    // frame.
    menu->addAction(ui->action_Evtape_UpdatesEnabled);
    menu->addSeparator();
    FontManager::getInstance()->addAction(menu, ui->tableView_Evtape, this, true);
    popUp(menu, ui->tableView_Evtape, pos);
}

void MainWindow::on_action_History_InfoToClipboard_triggered()
{
    copyRole(ui->tableView_History, EventsModel::InfoRole);
}

void MainWindow::on_action_History_AddInfoToClipboard_triggered()
{
    copyRole(ui->tableView_History, EventsModel::DetailsRole);
}

void MainWindow::on_action_Evtape_InfoToClipboard_triggered()
{
    copyRole(ui->tableView_Evtape, EventsModel::InfoRole);
}

void MainWindow::on_action_Evtape_AddInfoToClipboard_triggered()
{
    copyRole(ui->tableView_Evtape, EventsModel::DetailsRole);
}

void MainWindow::on_action_Evtape_UpdatesEnabled_toggled(bool checked)
{
    evtapeModel.setPushEnabled(checked);
}

void MainWindow::on_label_EvtapeUpdatesEnable_clicked()
{
    // Checking the action runs its toggled slot, which turns push back on.
    ui->action_Evtape_UpdatesEnabled->setChecked(true);
}

void MainWindow::on_tableView_Evtape_doubleClicked(const QModelIndex& index)
{
    // A role the row lacks gives -1.
    const auto intOf = [&index](int role) {
        const QVariant value = index.data(role);
        return value.isValid() ? value.toInt() : -1;
    };
    const int idtvrkernel = intOf(EventsModel::IdtvrkernelRole);
    const int custnum = intOf(EventsModel::CustnumRole);
    const int zonenum = intOf(EventsModel::ZonenumRole);
    // The zone number may stay -1 and is passed on as is; without a connection or card number
    // nothing happens.
    if (idtvrkernel < 0 || custnum < 0)
        return;
    Director* director = Director::getInstance();
    int idobj = -1;
    // getCustId returns the card's id and fills idobj; a negative result leaves the current card
    // as it is.
    const int idcust = director->getCustId(idtvrkernel, custnum, zonenum, &idobj);
    if (idcust >= 0)
        director->setCurrent(idtvrkernel, idcust, idobj);
}
