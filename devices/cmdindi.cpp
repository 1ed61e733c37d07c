/*
 * Drives a per-card command result window from waiting to result. Static calls find the window in
 * the pool by (connection id, card id) and forward Kernel and device answers to it; an answer
 * switches the title, stops the clock and recolours the frame. State reports fill StatesModel and
 * hardware-status reports fill HwstatusModel, both in the same table view, and each report grows
 * the window while it still fits a screen. The apply button sends the accepted states or serial
 * number through the Director. Accepting, rejecting or closing a window that has a result removes
 * it from the pool, and WA_DeleteOnClose then deletes it.
 */
#include "devices/cmdindi.h"

#include "devices/cmdclock.h"
#include "ui_cmdindi.h"

#include "core/vocab/cmdcode.h"
#include "core/vocab/domaintexts.h"
#include "core/vocab/objmodel.h"
#include "director/director.h"
#include "uikit/qtablegrid.h"
#include "uikit/tvrmvc.h"
#include "uikit/widgethelpers.h"

#include <QCloseEvent>
#include <QDebug>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>

namespace cmd = velmor::tvra::cmd;
namespace custstate = velmor::tvra::cust::state;
namespace mvc = velmor::tvra::mvc;
using velmor::tvra::Hwstatusrec;

namespace {

// Commands with a special handling of their results.
constexpr int cmdGetSerialnum = 14;
constexpr int cmdRegisterDevice = 50;

constexpr int waitingWidth = 550;
constexpr int waitingHeight = 150;
constexpr int serialnumHeight = 200;
constexpr int rowHeight = 25;
// Room below the window that must still lie on a screen when it grows.
constexpr int screenMargin = 72;
constexpr int footerRoom = 120;

constexpr qint64 secondsPerDay = 24 * 60 * 60;

} // namespace

// Holds no ownership: entries leave through take, erase or leavePool, and the dialogs delete
// themselves.
QMap<CmdIndi::Key, CmdIndi*> CmdIndi::pool;

CmdIndi* CmdIndi::wait(QWidget* parent, int idtvrkernel, int idcust, QString cust, int cmdcode, int objtype,
                       int objsubtype)
{
    const Key key(idtvrkernel, idcust);
    // The older indicator leaves the pool before it is closed: one still
    // waiting would only hide itself and never be reached again, so it goes.
    if (CmdIndi* older = pool.take(key))
        velmor::utils::closeWhenFree(older);
    // The new indicator takes over the key's entry, so later result and shut calls reach only it.
    auto* indi = new CmdIndi(parent, idtvrkernel, idcust, std::move(cust), cmdcode, objtype, objsubtype);
    pool.insert(key, indi);
    indi->show();
    return indi;
}

CmdIndi* CmdIndi::get(int idtvrkernel, int idcust)
{
    return pool.value(Key(idtvrkernel, idcust), nullptr);
}

// Kernel results take the non-forced path, so a device registration keeps its first one. show()
// brings back an indicator that hid itself while waiting.
bool CmdIndi::result(int idtvrkernel, int idcust, bool succ, QString param0, QString param1, int param2)
{
    CmdIndi* indi = get(idtvrkernel, idcust);
    if (!indi)
        return false;
    indi->setResult(succ, std::move(param0), std::move(param1), param2, false);
    indi->show();
    return true;
}

// Device answers are forced and carry their text as param1 with param2 -1, so they replace even a
// registration's first result.
bool CmdIndi::result(int idtvrkernel, int idcust, QString text, bool flag)
{
    CmdIndi* indi = get(idtvrkernel, idcust);
    if (!indi)
        return false;
    indi->setResult(flag, std::move(text));
    indi->show();
    return true;
}

bool CmdIndi::shut(int idtvrkernel, int idcust)
{
    CmdIndi* indi = get(idtvrkernel, idcust);
    if (!indi)
        return false;
    velmor::utils::closeWhenFree(indi);
    return true;
}

// Entries are erased before their windows close, so a waiting indicator is no longer its key's
// entry and closeEvent lets it close instead of hiding. Collecting the windows first keeps the
// pool iteration apart from any pool change the closes cause.
void CmdIndi::shut(int idtvrkernel)
{
    QList<CmdIndi*> closing;
    for (auto it = pool.begin(); it != pool.end();) {
        if (it.key().first == idtvrkernel) {
            closing.append(it.value());
            it = pool.erase(it);
        } else {
            ++it;
        }
    }
    for (CmdIndi* indi : qAsConst(closing))
        velmor::utils::closeWhenFree(indi);
}

CmdIndi::CmdIndi(QWidget* parent, int idtvrkernel, int idcust, QString cust, int cmdcode, int objtype,
                 int objsubtype)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint
                          | Qt::WindowStaysOnTopHint)
    , ui(new Ui_CmdIndi)
    , key(idtvrkernel, idcust)
    , idtvrkernel(idtvrkernel)
    , idcust(idcust)
    , cust(std::move(cust))
    , cmdcode(cmdcode)
    , objtype(objtype)
    , objsubtype(objsubtype)
    , created(CmdClock::now())
    , hwstatus(new HwstatusModel(this))
    , states(new StatesModel(this))
{
    // The dialog deletes itself on close; the destructor's leavePool then drops any entry still
    // pointing at it.
    setAttribute(Qt::WA_DeleteOnClose);
    ui->setupUi(this);
    setWindowTitle(tr("Ожидание"));
    ui->label_title->setText(this->cust);
    ui->label_info->setText(cmd::toString(cmdcode, objtype, objsubtype));
    ui->label_details->clear();
    ui->label_details->setEnabled(false);
    setFrameColor(cmd::toColor(cmdcode));
    ui->footer->hide();
    ui->tableView_info->hide();
    setFixedSize(waitingWidth, waitingHeight);
    // The one-second timer measures from `created`, taken from CmdClock, so a test clock moves the
    // shown time as well.
    connect(&clock, &QTimer::timeout, this, &CmdIndi::updateTime);
    clock.setInterval(1000);
    clock.start();
}

CmdIndi::~CmdIndi()
{
    leavePool();
    delete ui;
}

// Matches by pointer rather than by key, so an indicator already replaced by wait() never removes
// its successor's entry.
void CmdIndi::leavePool()
{
    for (auto it = pool.begin(); it != pool.end(); ++it) {
        if (it.value() == this) {
            pool.erase(it);
            return;
        }
    }
}

void CmdIndi::setFrameColor(const QColor& colour)
{
    // The id selector matches only the frame's own object name, so the colour does not spread to
    // its child widgets.
    ui->frame->setStyleSheet(QStringLiteral("#%1 {color: %2}").arg(ui->frame->objectName(), colour.name()));
}

void CmdIndi::updateTime()
{
    // secsTo is negative when a test clock runs backwards, and toClockText wraps it; 3725 seconds
    // shows "01:02:05". From a full day on, the label is cleared.
    const qint64 seconds = created.secsTo(CmdClock::now());
    ui->label_time->setText(seconds < secondsPerDay ? toClockText(seconds) : QString());
}

void CmdIndi::setResult(bool succ, QString text)
{
    setResult(succ, QString(), std::move(text), -1, true);
}

void CmdIndi::setResult(bool succ, QString param0, QString param1, int param2, bool force)
{
    // Updates are held back so the resize, texts and colour appear together; every return path
    // turns them on again.
    setUpdatesEnabled(false);
    {
        // The QDebug lives in its own block, so the line is written when the block ends, before
        // the window changes.
        QDebug line = qDebug().noquote();
        line << this << QStringLiteral("CMD#%1").arg(cmdcode) << "Result" << (succ ? "success" : "failed");
        if (force)
            line << "force";
        line << QStringLiteral("param0='%1'").arg(param0) << QStringLiteral("param1='%1'").arg(param1)
             << QStringLiteral("param2=%1").arg(param2);
    }
    if (cmdcode == cmdGetSerialnum && succ) {
        // The number stands before a remark in parentheses; the Kernel's
        // serial numbers use all 32 bits.
        const int remark = param1.indexOf(QLatin1Char('('));
        bool isNumber = false;
        // For "123456 (x)" the text before '(' trims to 123456. A text without a number, or one
        // above 4294967295, leaves isNumber false and the window unchanged.
        const uint number = (remark < 0 ? param1 : param1.left(remark)).trimmed().toUInt(&isNumber, 10);
        if (isNumber) {
            serialnum = number;
            setFixedSize(waitingWidth, serialnumHeight);
            ui->button_apply->setText(tr("Занести серийный номер"));
            ui->button_apply->show();
            ui->footer->show();
        }
    }
    // A device registration keeps its first Kernel result; only device
    // answers (forced) change it afterwards.
    if (cmdcode == cmdRegisterDevice && hasResultFlag && !force) {
        setUpdatesEnabled(true);
        return;
    }
    updDetails(succ);
    // The first result, forced or not, sets the result title with the creation time and stops the
    // clock; later results change only the colour, text and details.
    if (!hasResultFlag) {
        hasResultFlag = true;
        setWindowTitle(tr("Результат выполнения команды: \"%1\" (от %2)")
                           .arg(cmd::toString(cmdcode, objtype, objsubtype, true),
                                velmor::tvra::toString(created, velmor::tvra::DateTimeFmt::Default)));
        clock.stop();
        ui->label_time->hide();
    }
    setFrameColor(cmd::toResultColor(cmdcode, succ, true));
    ui->label_info->setText(
        cmd::toResultString(cmdcode, objtype, objsubtype, succ, param0, param1, param2, false));
    setUpdatesEnabled(true);
}

void CmdIndi::updDetails(bool succ)
{
    // Details are shown only for a successful state request. Otherwise they are cleared and
    // disabled, which also makes later updResultInfstate calls do nothing.
    if (cmd::isReqState(cmdcode) && succ) {
        ui->label_details->setEnabled(true);
        updResultInfstate();
    } else {
        ui->label_details->clear();
        ui->label_details->setEnabled(false);
    }
}

void CmdIndi::updResultInfstate()
{
    if (!ui->label_details->isEnabled())
        return;
    QStringList lines;
    // A failed or empty answer from the Director leaves the previous text in place.
    if (Director::getInstance()->getCustStateinfo(idtvrkernel, idcust, lines) && !lines.isEmpty())
        ui->label_details->setText(lines.join(QLatin1Char('\n')));
}

bool CmdIndi::fitsScreen(int h) const
{
    // Only the point below the window's left edge is tested: with pos() at y 100 and h 300, the
    // point at y 472 must lie on some screen.
    return QGuiApplication::screenAt(QPoint(pos().x(), pos().y() + h + screenMargin)) != nullptr;
}

void CmdIndi::takeHeight(int h)
{
    // setFixedHeight pins both bounds; resetting them afterwards keeps the new height while
    // letting the operator resize again.
    setFixedHeight(h);
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
}

void CmdIndi::addResultState(int idobj, int idcust, QString cust, int oldstate, int curstate, int curextstate,
                             int curhwstate)
{
    if (!cmd::isReqState(cmdcode))
        return;
    qDebug().noquote() << this << QStringLiteral("CMD#%1").arg(cmdcode) << "ResultState"
                       << QStringLiteral("obj#%1").arg(idobj) << QStringLiteral("cust#%1").arg(idcust) << cust
                       << QStringLiteral("state#%1->%2").arg(oldstate).arg(curstate)
                       << QStringLiteral("extstate#%1").arg(curextstate)
                       << QStringLiteral("hwstate#%1").arg(curhwstate);
    int h = height();
    bool force = false;
    // An empty model marks the first report. It sets the success result, binds the table and adds
    // the table's height, and force makes that growth happen even off screen.
    if (states->rowCount() == 0) {
        // The first report is the poll's answer.
        setResult(true, QString(), QString(), -1, false);
        mvc::setup(ui->tableView_info, states, true, mvc::defaultTableItemDelegate, true);
        ui->tableView_info->show();
        h += ui->tableView_info->height();
        force = true;
    }
    // The footer with the apply button appears once, at the first report that changes a state.
    // Growth is then forced only when footer plus 120 exceeds the table's height: a 40-high footer
    // against a 150-high table gives 160 > 150.
    if (ui->footer->isHidden() && oldstate != curstate) {
        ui->footer->show();
        ui->button_apply->show();
        h += ui->footer->height();
        force = ui->footer->height() + footerRoom > ui->tableView_info->height();
    }
    // A report for a card already listed updates its row in place and adds no height.
    if (states->append(idobj, idcust, std::move(cust), oldstate, curstate, curextstate, curhwstate))
        h += rowHeight;
    if (force || fitsScreen(h))
        takeHeight(h);
}

void CmdIndi::setResultHwstatus(int idtvrkernel, QList<QSharedPointer<Hwstatusrec>>& recs)
{
    if (!cmd::isReqHwstatus(cmdcode))
        return;
    qDebug().noquote() << this << QStringLiteral("CMD#%1").arg(cmdcode) << "ResultHwstatus"
                       << QStringLiteral("tvrkernel#%1").arg(idtvrkernel)
                       << QStringLiteral("count:%1").arg(recs.size());
    int h = height();
    bool force = false;
    // setUp makes the binding, and the growth that comes with it, happen once per window.
    if (!hwstatus->setUp) {
        hwstatus->setUp = true;
        mvc::setup(ui->tableView_info, hwstatus, true, mvc::defaultTableItemDelegate, true);
        ui->tableView_info->show();
        h += ui->tableView_info->height();
        force = true;
    }
    if (ui->footer->isHidden()) {
        ui->footer->show();
        // The footer is shown without the apply button, so hardware statuses leave nothing to
        // send.
        ui->button_apply->hide();
        h += ui->footer->height();
        force = ui->footer->height() + footerRoom > ui->tableView_info->height();
    }
    hwstatus->set(recs);
    // The window grows by whole rows as far as the screen allows.
    int chosen = 0;
    // Tries h, h+25, … for as many heights as there are records and keeps the largest that fits;
    // with h 300 and three records it tries 300, 325 and 350.
    for (int i = 0; i < hwstatus->rowCount(); ++i) {
        const int candidate = h + rowHeight * i;
        if (fitsScreen(candidate))
            chosen = std::max(chosen, candidate);
    }
    // When nothing fits, a forced first report keeps h; otherwise h becomes 0 and the height stays
    // as it is.
    if (chosen > 0 || !force)
        h = chosen;
    if (h > 0)
        takeHeight(h);
}

CmdIndi::Sent CmdIndi::sendAccepted()
{
    Director* director = Director::getInstance();
    // The Director tells the operator itself when a right is missing.
    bool refused = false;
    // The lambda captures a local by reference, so the connection is removed before returning. An
    // errormsg during the calls turns a failure into a refusal, which the Director has already
    // reported.
    const QMetaObject::Connection watch =
        connect(director, &Director::errormsg, this, [&refused](int, QString) { refused = true; });
    bool sent = true;
    if (cmdcode == cmdGetSerialnum) {
        // Passed on bit for bit: the Director takes the 32 bits as an int.
        sent = director->setSerialNumber(idtvrkernel, idcust, int(serialnum));
    } else {
        const QList<StatesModel::StateItem*>& rows = states->items();
        // States are sent from the last row to the first and stop at the first call that fails;
        // rows already sent stay sent.
        for (int i = rows.size() - 1; i >= 0 && sent; --i) {
            const StatesModel::StateItem* row = rows.at(i);
            sent = director->setObjState(idtvrkernel, row->idobj, row->state, row->status, row->value, true);
        }
    }
    disconnect(watch);
    return sent ? Sent::yes : refused ? Sent::refused : Sent::failed;
}

void CmdIndi::on_button_apply_clicked()
{
    // Only a sent command leaves the pool and closes. A refusal keeps the window open without a
    // further message.
    switch (sendAccepted()) {
    case Sent::yes:
        leavePool();
        accept();
        return;
    case Sent::refused:
        return;
    case Sent::failed:
        // Closing as if sent would lose the operator's decision.
        QMessageBox::warning(this, windowTitle(),
                             tr("%1 - не удалось отправить команду").arg(ui->button_apply->text()));
        return;
    }
}

void CmdIndi::on_buttonBox_rejected()
{
    // After leavePool, a later result for the key finds no indicator instead of this closing one.
    leavePool();
    reject();
}

void CmdIndi::closeEvent(QCloseEvent* event)
{
    // A waiting indicator only hides: the answer shows it again.
    if (!hasResultFlag && pool.value(key) == this) {
        event->ignore();
        hide();
        return;
    }
    // Any other close also drops the entry now, so results that arrive before the deferred delete
    // find no indicator.
    leavePool();
    QDialog::closeEvent(event);
}

// The base item starts with -1 states, and the caller sets the current one through setState; the
// old state's text and background are fixed here.
CmdIndi::StatesModel::StateItem::StateItem(int idobj, int idcust, QString cust, int oldstate)
    : velmor::tvra::cust::StateItem(idcust, std::move(cust), -1, -1, -1)
    , idobj(idobj)
    , oldstate(oldstate)
    , oldstateText(custstate::toString(oldstate))
    , oldBackground(custstate::toBgColor(oldstate))
{
}

CmdIndi::StatesModel::StatesModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

CmdIndi::StatesModel::~StatesModel()
{
    // The model owns its rows and deletes them with itself.
    qDeleteAll(rows);
}

bool CmdIndi::StatesModel::append(int idobj, int idcust, QString cust, int oldstate, int curstate, int curextstate,
                                  int curhwstate)
{
    // Searches from the newest row by card id. A repeat report updates the current state and keeps
    // the first reported old state.
    for (int i = rows.size() - 1; i >= 0; --i) {
        StateItem* row = rows.at(i);
        if (row->id == idcust) {
            row->setState(curstate, curextstate, curhwstate);
            emit dataChanged(index(i, 1), index(i, 2));
            return false;
        }
    }
    auto* row = new StateItem(idobj, idcust, std::move(cust), oldstate);
    row->setState(curstate, curextstate, curhwstate);
    beginInsertRows(QModelIndex(), rows.size(), rows.size());
    rows.append(row);
    endInsertRows();
    return true;
}

int CmdIndi::StatesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows.size();
}

int CmdIndi::StatesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant CmdIndi::StatesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows.size())
        return QVariant();
    const StateItem* row = rows.at(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case 0:
            return row->title;
        case 1:
            return row->oldstateText;
        case 2:
            return row->stateText;
        default:
            return QVariant();
        }
    }
    if (role == Qt::BackgroundRole) {
        // Column 2 takes the current state's background and columns 0 and 1 the old state's; an
        // invalid colour gives no brush.
        const QColor colour = index.column() == 2 ? row->background : row->oldBackground;
        return colour.isValid() ? QVariant(QBrush(colour)) : QVariant();
    }
    return QVariant();
}

QVariant CmdIndi::StatesModel::headerData(int section, Qt::Orientation, int role) const
{
    // The static list is translated once, at the first call.
    static const QStringList titles = {tr("Карточка"), tr("Старое состояние"), tr("Текущее состояние")};
    return cmdHeaderData(section, role, titles, 100, 200);
}

CmdIndi::HwstatusModel::HwstatusModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

bool CmdIndi::HwstatusModel::set(QList<QSharedPointer<Hwstatusrec>> list)
{
    beginResetModel();
    recs = std::move(list);
    // Orders by card number, then by zone number within a card, so each card's loops stand
    // together in the table.
    std::sort(recs.begin(), recs.end(), [](const QSharedPointer<Hwstatusrec>& a, const QSharedPointer<Hwstatusrec>& b) {
        return a->custnum != b->custnum ? a->custnum < b->custnum : a->zonenum < b->zonenum;
    });
    endResetModel();
    return !recs.isEmpty();
}

int CmdIndi::HwstatusModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : recs.size();
}

int CmdIndi::HwstatusModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant CmdIndi::HwstatusModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= recs.size())
        return QVariant();
    const Hwstatusrec& rec = *recs.at(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case 0:
            return velmor::tvra::toCustzonenum(rec.custnum, rec.zonenum);
        case 1:
            return rec.label;
        case 2:
            return velmor::tvra::obj::hwstatus::toString(rec.hwstatus);
        default:
            return QVariant();
        }
    }
    if (role == Qt::BackgroundRole) {
        // Warning statuses on the alarm background, the others on the armed one.
        return custstate::toBgColor(velmor::tvra::obj::hwstatus::isWarn(rec.hwstatus) ? 7 : 2);
    }
    return QVariant();
}

QVariant CmdIndi::HwstatusModel::headerData(int section, Qt::Orientation, int role) const
{
    static const QStringList titles = {tr("Карточка"), tr("Шлейф"), tr("Состояние")};
    return cmdHeaderData(section, role, titles, 100, 200);
}
