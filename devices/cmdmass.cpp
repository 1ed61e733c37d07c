/*
 * Keeps the single window that collects the answers to a group command. Callers get it through
 * get, fill it with add, and pass each answer through the static result, which reaches setResult
 * only while a window is open. StatesModel owns one row per (Kernel connection id, card id) pair,
 * a map from that pair to the row's index, and a set of the pairs already answered. The window
 * reads the row and answer counts from the model to drive the progress bar and the estimate of
 * time still to wait. A one-second timer redraws the elapsed and remaining clocks until every row
 * is answered; the static instance pointer is set by get and cleared by the destructor, which runs
 * on close.
 */
#include "devices/cmdmass.h"

#include "devices/cmdclock.h"
#include "ui_cmdmass.h"

#include "core/vocab/custstate.h"
#include "core/vocab/domaintexts.h"
#include "uikit/qtablegrid.h"
#include "uikit/tvrmvc.h"

#include <QMessageBox>
#include <QSortFilterProxyModel>

#include <algorithm>

namespace custstate = velmor::tvra::cust::state;
namespace mvc = velmor::tvra::mvc;

namespace {

// Command codes that set picks an outcome text by; any other code shows the plain state text.
constexpr int cmdArm = 200;
constexpr int cmdDisarm = 202;
constexpr int cmdPoll = 204;
constexpr int cmdCheckArm = 209;

// States the outcome texts stand on.
constexpr int stateArmed = 2;
constexpr int stateDisarmed = 3;
constexpr int stateNotArmed = 9;
constexpr int stateNotDisarmed = 73;
constexpr int stateNotPolled = 105;
constexpr int stateCancelled = 322;

constexpr qint64 startEstimate = 40;
// Floor of the remaining-time estimate, in seconds, so that an answer arriving in the same second
// as the previous one still leaves a clock to count down.
constexpr qint64 leastEstimate = 5;

} // namespace

// Set only by get and cleared only by the destructor of the window it points to.
CmdMass* CmdMass::instance = nullptr;

CmdMass* CmdMass::get(QWidget* parent)
{
    // A second group command while the window is open is refused: the operator is told, in a box
    // kept on top of the open window, and the caller gets null.
    if (instance) {
        QMessageBox box(QMessageBox::Information, instance->windowTitle(),
                        tr("Закройте окно с предыдущими командами!"), QMessageBox::Ok, instance);
        box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
        box.exec();
        return nullptr;
    }
    instance = new CmdMass(parent);
    return instance;
}

bool CmdMass::result(int idtvrkernel, int idcust, bool succ, int state)
{
    // Short-circuits to false when no window is open, so answers arriving after the window closed
    // are dropped.
    return instance && instance->setResult(idtvrkernel, idcust, succ, state);
}

void CmdMass::shut()
{
    if (instance)
        instance->close();
}

CmdMass::CmdMass(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowMaximizeButtonHint
                          | Qt::WindowCloseButtonHint)
    , ui(new Ui_CmdMass)
    , states(new StatesModel(this))
    , proxy(new QSortFilterProxyModel(this))
    , opened(CmdClock::now())
    , lastAnswer(opened)
{
    // The window deletes itself on close, and the destructor then clears instance so that get can
    // open a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    ui->setupUi(this);
    proxy->setSourceModel(states);
    // Rows are shown ordered by the card column, whatever order add was called in.
    proxy->sort(0, Qt::AscendingOrder);
    mvc::setup(ui->tableView, proxy, true, mvc::defaultTableItemDelegate, true);
    mvc::setsort(ui->tableView, true);
    // Draws the clocks once straight away, so they are not blank for the first second.
    updateTime();
    connect(&clock, &QTimer::timeout, this, &CmdMass::updateTime);
    clock.start(1000);
}

CmdMass::~CmdMass()
{
    if (instance == this)
        instance = nullptr;
    delete ui;
}

void CmdMass::add(int cmd, int idtvrkernel, int idcust, int custnum, int zonenum, QString name, int state)
{
    states->append(cmd, idtvrkernel, idcust, custnum, zonenum, std::move(name), state);
}

bool CmdMass::isEmpty() const
{
    return states->rowCount() == 0;
}

bool CmdMass::setResult(int idtvrkernel, int idcust, bool succ, int state)
{
    // An answer for a card that is not in the model changes nothing, neither the counts nor the
    // estimate.
    if (!states->set(idtvrkernel, idcust, succ, state))
        return false;
    const QPair<int, int> counts = states->result();
    const int outstanding = counts.first - counts.second;
    const QDateTime now = CmdClock::now();
    // All rows are answered: the run ends, and updateTime stops the timer and shows zero
    // remaining.
    if (outstanding < 1) {
        running = false;
        updateTime();
    } else {
        // As long again for each card still out as the latest answer took.
        remains = std::max(lastAnswer.secsTo(now) * outstanding, leastEstimate);
    }
    // Stored after the estimate, so the next answer measures its gap from this one; the first
    // answer measures from the window's opening.
    lastAnswer = now;
    // The maximum is the row count and the value the number of distinct answered cards, so
    // repeated answers for one card do not advance the bar.
    ui->progressBar_Responses->setMaximum(counts.first);
    ui->progressBar_Responses->setValue(counts.second);
    return true;
}

void CmdMass::updateTime()
{
    ui->label_Elapsed->setText(toClockText(opened.secsTo(CmdClock::now())));
    // Once the run has ended the timer stops, so the elapsed clock stays at the time of the last
    // answer.
    if (!running) {
        clock.stop();
        ui->label_Remains->setText(toClockText(0));
    } else if (remains >= 1) {
        ui->label_Remains->setStyleSheet(QString());
        ui->label_Remains->setText(toClockText(remains));
        --remains;
    } else {
        ui->label_Remains->setStyleSheet(
            QStringLiteral("#%1 {color: %2}").arg(ui->label_Remains->objectName(), QStringLiteral("red")));
        ui->label_Remains->setText(toClockText(0));
    }
}

CmdMass::StatesModel::StatesModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

CmdMass::StatesModel::~StatesModel()
{
    // The model owns its rows as raw pointers.
    qDeleteAll(rows);
}

void CmdMass::StatesModel::append(int cmd, int idtvrkernel, int idcust, int custnum, int zonenum, QString name,
                                  int state)
{
    auto* row = new Row;
    row->cmd = cmd;
    row->custnum = custnum;
    row->zonenum = zonenum;
    row->cust = velmor::tvra::toCustzonenum(custnum, zonenum);
    row->name = std::move(name);
    row->state = state;
    // The state text and colour are taken once, when the row is added, and show the card's state
    // at the time the command was sent.
    row->stateText = custstate::toString(state);
    row->background = custstate::toBgColor(state);
    const Key key(idtvrkernel, idcust);
    // A card added again takes its earlier row over, so that every row can
    // be answered and the run can end.
    const auto found = keys.constFind(key);
    if (found != keys.constEnd()) {
        const int index = found.value();
        delete rows.at(index);
        rows[index] = row;
        // Clearing its answer lowers the answered count, so the progress bar and the running state
        // count the card as outstanding again.
        answered.remove(key);
        emit dataChanged(this->index(index, 0), this->index(index, 3));
        return;
    }
    beginInsertRows(QModelIndex(), rows.size(), rows.size());
    // The new row's index is the size taken before the append; indices stay valid because rows are
    // only appended or replaced in place.
    keys.insert(key, rows.size());
    rows.append(row);
    endInsertRows();
}

bool CmdMass::StatesModel::set(int idtvrkernel, int idcust, bool succ, int state)
{
    const Key key(idtvrkernel, idcust);
    const auto found = keys.constFind(key);
    if (found == keys.constEnd())
        return false;
    // A set, so a second answer for the same card overwrites the text without raising the count.
    answered.insert(key);
    const int index = found.value();
    Row* row = rows.at(index);
    int shown = state;
    QString text;
    // Example: an arm with succ true and state 2 shows the armed text in state 2's colour; with
    // succ false it shows the not-armed text in the colour of stateNotArmed.
    if (row->cmd == cmdArm && state != stateCancelled) {
        if (!succ)
            shown = stateNotArmed;
        text = succ && state == stateArmed ? tr("ВЗЯТ") : tr("НЕ ВЗЯТ");
    } else if (row->cmd == cmdDisarm) {
        if (!succ)
            shown = stateNotDisarmed;
        text = succ && state == stateDisarmed ? tr("СНЯТ") : tr("НЕ СНЯТ");
    } else if (row->cmd == cmdPoll) {
        if (!succ) {
            shown = stateNotPolled;
            text = tr("НЕ опрошен");
        } else {
            text = custstate::toString(shown);
        }
    } else if (row->cmd == cmdCheckArm) {
        // Only the state decides the text here; succ is not consulted, and the colour follows the
        // state as given.
        text = state == stateArmed ? tr("Добавлен для проверки") : tr("Не добавлен для проверки");
    } else {
        // Any other command, and an arm the operator cancelled (state 322).
        text = custstate::toString(shown);
    }
    row->resultText = text;
    row->resultColor = custstate::toBgColor(shown);
    row->answered = true;
    // Only the outcome column changes.
    emit dataChanged(this->index(index, 3), this->index(index, 3));
    return true;
}

QPair<int, int> CmdMass::StatesModel::result() const
{
    // first is the row count, second the number of distinct cards answered.
    return qMakePair(rows.size(), answered.size());
}

int CmdMass::StatesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows.size();
}

int CmdMass::StatesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant CmdMass::StatesModel::data(const QModelIndex& index, int role) const
{
    const Row* row = index.isValid() ? rowAt(index.row()) : nullptr;
    if (!row)
        return QVariant();
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case 0:
            return row->cust;
        case 1:
            return row->name;
        case 2:
            return row->stateText;
        case 3:
            // The outcome column stays empty until an answer arrives.
            return row->answered ? QVariant(row->resultText) : QVariant();
        default:
            return QVariant();
        }
    }
    if (role == Qt::BackgroundRole) {
        // Outcome cells take the answer's colour and other cells the state colour from add time;
        // an invalid colour gives no brush, so the view's default is used.
        const QColor colour = index.column() == 3 ? (row->answered ? row->resultColor : QColor()) : row->background;
        return colour.isValid() ? QVariant(QBrush(colour)) : QVariant();
    }
    return QVariant();
}

QVariant CmdMass::StatesModel::headerData(int section, Qt::Orientation, int role) const
{
    // Built on the first call only, so the titles are translated in the language that is current
    // at that moment.
    static const QStringList titles = {tr("Карточка"), tr("Наименование"), tr("Состояние"),
                                       tr("Результат команды")};
    return cmdHeaderData(section, role, titles, 100, 150);
}
