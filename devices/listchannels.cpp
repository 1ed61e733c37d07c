/*
 * Runs the channel-list dialog of one device. The static show() keeps one window per (connection
 * id, object id) in _pool, builds the window, binds it to its Kernel connection and sends the
 * first list request. Requests leave as signals wired directly to the bound Tvrkernel, and its
 * answers come back queued into onServerListUpdate. That slot rebuilds the ListChannelsTableModel
 * rows, the activity, channel and VSN labels and the title. Each request rebinds first, so a
 * connection object that the Director has replaced is picked up before anything is sent.
 */
#include "devices/listchannels.h"

#include "devices/centericondelegate.h"
#include "ui_listchannels.h"

#include "core/vocab/domaintexts.h"
#include "core/vocab/palette.h"
#include "director/director.h"
#include "kernel/tvrkernel.h"
#include "uikit/fontmanager.h"
#include "uikit/qtablegrid.h"
#include "uikit/widgethelpers.h"

#include <QDateTime>
#include <QDebug>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QMovie>
#include <QTimer>

using velmor::tvra::ComDevItem;
using velmor::tvra::Objrec;
using velmor::tvra::ReserveComDevList;

namespace {

constexpr int unblockMs = 1000;
const char* const passrightIcon = ":/images/passright_16_2.png";
const char* const loadingMovie = ":/images/loading_32.gif";

// The channel a list position names by the order code of the priority word;
// positions 1 to 3 only.
QString priorityEntry(quint32 priority, int position)
{
    // The order code sits in bits 29 to 31, and codes 1 to 6 pick a row of this table; e.g.
    // priority 0x60000000 gives order 3, so position 2 reads "Eth".
    static const char* const orders[6][3] = {
        {"Eth", "SIM1", "SIM2"}, {"Eth", "SIM2", "SIM1"}, {"SIM1", "Eth", "SIM2"},
        {"SIM1", "SIM2", "Eth"}, {"SIM2", "Eth", "SIM1"}, {"SIM2", "SIM1", "Eth"},
    };
    const int order = int((priority >> 29) & 0x7);
    if (order >= 1 && order <= 6)
        return QLatin1String(orders[order - 1][position - 1]);
    // For order 0 or 7, the low nibble of the position's own byte is shown instead: position 1
    // reads bits 0 to 3 and position 2 bits 8 to 11, so 0x00000201 gives "Chn#1" and then "Chn#2".
    return QStringLiteral("Chn#%1").arg((priority >> (8 * (position - 1))) & 0xF);
}

} // namespace

// Holds pointers it does not own; each window removes its own entry in its destructor.
QHash<ListChannels::Key, ListChannels*> ListChannels::_pool;

void ListChannels::show(QWidget* parent, int idtvrkernel, const Objrec* objrec)
{
    if (!objrec || idtvrkernel < 0)
        return;
    const Key key(idtvrkernel, objrec->id);
    // An open window is only raised, and objrec is not read again, so its title keeps the label it
    // was built with.
    if (ListChannels* open = _pool.value(key)) {
        open->showNormal();
        open->activateWindow();
        return;
    }
    auto* window = new ListChannels(parent);
    // bind() looks the connection up by this id, so the id is set before bind(); init() sets it
    // again together with the pool key.
    window->idtvrkernel = idtvrkernel;
    window->bind();
    window->init(idtvrkernel, objrec);
    // key() returns the poolKey that init() has just set, so the insert has to follow init().
    _pool.insert(window->key(), window);
    window->showNormal();
}

void ListChannels::shut(int idtvrkernel)
{
    // The windows are copied out first because a closing window's destructor removes its entry
    // from _pool.
    const auto windows = _pool.values();
    for (ListChannels* window : windows) {
        if (window->getIdTvrKernel() == idtvrkernel)
            velmor::utils::closeWhenFree(window);
    }
}

ListChannels::ListChannels(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
    , ui(new Ui_ListChannels)
    , movie(new QMovie(this))
    , loadingLabel(new QLabel(this))
{
    ui->setupUi(this);
    ui->tableViewWidget->layout()->addWidget(loadingLabel);
    FontManager::getInstance()->load(ui->tableView, this, nullptr);
    loadingLabel->setAlignment(Qt::AlignCenter);
    loadingLabel->setProperty("ownbg", true);
    // Closing deletes the dialog, and its destructor takes it out of _pool.
    setAttribute(Qt::WA_DeleteOnClose);

    tableModel = new ListChannelsTableModel(this);
    QTableView* table = ui->tableView;
    table->setModel(tableModel);
    table->verticalHeader()->hide();
    table->setAlternatingRowColors(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->horizontalHeader()->setHighlightSections(false);
    table->verticalHeader()->setHighlightSections(false);
    table->setStyleSheet(QStringLiteral("QTableView {}"));
    QHeaderView* header = table->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    // Columns 0 and 1 keep a fixed width; the user can resize the others.
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    header->setSectionResizeMode(1, QHeaderView::Fixed);
    table->setIconSize(QSize(16, 16));
    // The action panel starts hidden; on_toolButton_clicked shows and hides it.
    ui->groupBox->hide();
    table->setItemDelegate(new CenterIconDelegate(table));
    // Stays disabled until the table has a valid current index (see onCurrentChanged).
    ui->btnSetChannel->setEnabled(false);
    connect(table->selectionModel(), &QItemSelectionModel::currentChanged, this, &ListChannels::onCurrentChanged);
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table, &QWidget::customContextMenuRequested, this, &ListChannels::showContextMenu);
}

ListChannels::~ListChannels()
{
    // The entry is removed only while it still points at this window.
    if (_pool.value(poolKey) == this)
        _pool.remove(poolKey);
    delete ui;
}

void ListChannels::bind()
{
    // When the Director's object for the id is the one already bound, nothing changes; otherwise
    // the old three connections are dropped before the new object is wired, so requests never go
    // to two objects.
    Director::getInstance()->useTvrkernel(idtvrkernel, [this](const Tvrkernel* found) {
        auto* tvrkernel = const_cast<Tvrkernel*>(found);
        if (tvrkernel == bound.data())
            return;
        for (const QMetaObject::Connection& connection : qAsConst(bindings))
            disconnect(connection);
        bindings.clear();
        bound = tvrkernel;
        // The queued answer connection has to copy ReserveComDevList through the event queue,
        // which needs the type registered.
        qRegisterMetaType<ReserveComDevList>("ReserveComDevList");
        // The two request signals are direct, so emitting one runs the Tvrkernel send at once on
        // this thread; the answer is queued and arrives later through the event loop.
        bindings << connect(this, &ListChannels::executeSendValidServerList, tvrkernel,
                            &Tvrkernel::sendGetValidServerList, Qt::DirectConnection)
                 << connect(this, &ListChannels::executeSetSelectedComDev, tvrkernel,
                            &Tvrkernel::sendSetSelectedComDev, Qt::DirectConnection)
                 << connect(tvrkernel, &Tvrkernel::actGetValidServerList, this, &ListChannels::onServerListUpdate,
                            Qt::QueuedConnection);
    });
}

void ListChannels::init(int idtvrkernel, const Objrec* objrec)
{
    if (idtvrkernel < 0 || !objrec)
        return;
    this->idtvrkernel = idtvrkernel;
    idObject = objrec->id;
    luid = objrec->luid;
    poolKey = Key(idtvrkernel, idObject);
    // The base is fixed here; updateWindowTitle appends the time of each refresh to it.
    titleBase = QStringLiteral("Список каналов связи прибора №")
        + Director::getInstance()->getCustzonenum(idtvrkernel, objrec->idcust) + QStringLiteral(" \"")
        + objrec->label.text() + QLatin1Char('"');
    updateWindowTitle();
    sendValidServerList(true);
}

void ListChannels::updateWindowTitle()
{
    const QString text = titleBase + QLatin1Char('(')
        + velmor::tvra::toString(QDateTime::currentDateTime(), velmor::tvra::DateTimeFmt::WithYear)
        + QLatin1Char(')');
    setWindowTitle(tr(text.toUtf8().constData()));
}

void ListChannels::sendValidServerList(bool block)
{
    if (block)
        blockingUI(true);
    setLoading(true);
    // Rebinding before each request keeps the signal pointed at the connection the Director holds
    // now.
    bind();
    emit executeSendValidServerList(idObject);
    if (block) {
        // The controls come back after a second, answer or not; a window
        // closed meanwhile is left alone.
        QTimer::singleShot(unblockMs, [window = QPointer<ListChannels>(this)] {
            if (window)
                window->blockingUI(false);
        });
    }
}

void ListChannels::blockingUI(bool block)
{
    // btnSetChannel is not among these controls; its state follows the selection instead.
    for (QWidget* control : {static_cast<QWidget*>(ui->btnExecute), static_cast<QWidget*>(ui->btnUpdate),
                             static_cast<QWidget*>(ui->actionComboBox), static_cast<QWidget*>(ui->paramSpinBox),
                             static_cast<QWidget*>(ui->toolButton)})
        control->setEnabled(!block);
}

void ListChannels::setLoading(bool on)
{
    // Stopped first so that a repeated call leaves no old animation running; the file is loaded
    // again each time loading starts.
    movie->stop();
    if (on) {
        movie->setFileName(QLatin1String(loadingMovie));
        // If the animation cannot be loaded, the table is still hidden and the label shown, only
        // without motion.
        if (movie->isValid()) {
            loadingLabel->setMovie(movie);
            movie->start();
        }
        ui->tableView->hide();
        ui->tableViewWidget->setStyleSheet(QStringLiteral("QWidget {}"));
        velmor::utils::repolish(loadingLabel);
        loadingLabel->show();
        loadingLabel->raise();
    } else {
        movie->setFileName(QString());
        loadingLabel->hide();
        // Restores the white background that the loading state removed, and also styles menus
        // opened over the table.
        ui->tableViewWidget->setStyleSheet(
            QStringLiteral("QWidget { background-color: ") + velmor::tvra::color::palette::bg_white.name()
            + QStringLiteral("; }QMenu { background-color: palette(window); }"
                             "QMenu::item:selected { background-color: #90c8f6; color: palette(text); }"));
        ui->tableView->show();
    }
}

void ListChannels::onServerListUpdate(const ReserveComDevList& list)
{
    // Only the bound connection's answers for this device count; a sender
    // that is no longer the bound object is only compared, never read.
    if (!bound || sender() != bound.data() || bound->idtvrkernel != idtvrkernel || list.objId != idObject)
        return;
    // The selection is remembered by row number because clearChannels resets the model and drops
    // it; after the rebuild the same row number is selected again if it still exists, even when
    // another channel now sits there.
    QItemSelectionModel* selection = ui->tableView->selectionModel();
    int remembered = -1;
    if (selection->hasSelection() && selection->currentIndex().isValid())
        remembered = selection->currentIndex().row();

    tableModel->clearChannels();
    ui->dateTimeLabel->clear();
    ui->channelLabel->clear();
    ui->vsnStatusLabel->clear();
    // Kept so that selectedRow, askSetChannel and the action button read channel ids from the same
    // list the rows were built from.
    reserveComDev = list;
    const QIcon mark{QString::fromLatin1(passrightIcon)};
    for (const ComDevItem& item : list.items) {
        ChannelData row;
        row.number = item.num;
        // Only the channel that the device reports as current gets the mark icon.
        row.icon = item.current ? mark : QIcon();
        row.name = item.name;
        row.kstate = item.kstate;
        row.state = item.state;
        row.changed = item.changed;
        tableModel->addChannel(row);
    }
    ui->dateTimeLabel->setText(list.lastDevActivity);
    ui->channelLabel->setText(channelText(list));
    setRDLState(list.rdlState);
    // setCurrentIndex emits currentChanged, which enables btnSetChannel again; when there is no
    // row to restore, the button is disabled here.
    if (remembered >= 0 && remembered < tableModel->rowCount()) {
        selection->setCurrentIndex(tableModel->index(remembered, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        ui->btnSetChannel->setEnabled(false);
    }
    // The title takes the time of this answer.
    updateWindowTitle();
    setLoading(false);
}

QString ListChannels::channelText(const ReserveComDevList& list)
{
    // Zero or below means there is no current channel, and then nothing is shown, the priority
    // list included.
    if (list.curDevChn <= 0)
        return QString();
    QString text;
    switch (list.curDevChn) {
    case 1: text = QStringLiteral("Ethernet"); break;
    case 2: text = QStringLiteral("SIM1"); break;
    case 3: text = QStringLiteral("SIM2"); break;
    default: text = QStringLiteral("Channel#%1").arg(list.curDevChn); break;
    }
    text += list.curDevChnChanged;
    const quint32 priority = list.devChnPriority;
    // Bits 24 to 26 give how many positions to list.
    const int count = int((priority >> 24) & 0x7);
    if (priority == 0 || count == 0)
        return text;
    QStringList entries;
    // Positions past 3 have no table entry and are all shown as "Eth".
    for (int position = 1; position <= count; ++position)
        entries << (position <= 3 ? priorityEntry(priority, position) : QStringLiteral("Eth"));
    // The number before the colon is the whole top byte, order bits included. Example: curDevChn 2
    // with priority 0x63000000 gives count 3 and order 3, so "SIM1", then curDevChnChanged, then
    // "(99:SIM1,Eth,SIM2)".
    return text + QLatin1Char('(') + QString::number((priority >> 24) & 0xFF) + QLatin1Char(':')
        + entries.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString ListChannels::vsnText(int rdl)
{
    // A negative value clears the label, and 0 gives the no-links text.
    if (rdl < 0)
        return QString();
    if (rdl == 0)
        return QStringLiteral("ВСН: НЕТ");
    QString text;
    // The 16 flag adds only the prefix, and the 1, 2 and 4 flags each add a link: 17 gives the
    // prefix and the first link, while 8 alone gives an empty text.
    if (rdl & 16)
        text = QStringLiteral("ВСН:");
    if (rdl & 1)
        text += QStringLiteral(" ВСН<->ОП");
    if (rdl & 2)
        text += QStringLiteral(" ВСН<->СП");
    if (rdl & 4)
        text += QStringLiteral(" ВСН<->ЛРМ/радио");
    return text;
}

void ListChannels::setRDLState(int rdl)
{
    ui->vsnStatusLabel->setText(vsnText(rdl));
}

void ListChannels::onCurrentChanged(const QModelIndex& current, const QModelIndex&)
{
    ui->btnSetChannel->setEnabled(current.isValid());
}

int ListChannels::selectedRow() const
{
    const QItemSelectionModel* selection = ui->tableView->selectionModel();
    if (!selection->hasSelection() || !selection->currentIndex().isValid())
        return -1;
    const int row = selection->currentIndex().row();
    // Checked against the stored list because callers index reserveComDev.items with this row.
    return row < reserveComDev.items.size() ? row : -1;
}

bool ListChannels::permitted()
{
    // The device's current luid comes first; the one stored at init is used when the Director no
    // longer has the object. A luid of 0 or below needs no right.
    const SharedObjrec object = Director::getInstance()->getObj(idtvrkernel, idObject);
    if ((object ? object->luid : luid) <= 0)
        return true;
    bool allowed = true;
    Director::getInstance()->useTvrkernel(
        idtvrkernel, [&allowed](const Tvrkernel* k) { allowed = k->rights.hasAction(QLatin1String(rightName)); });
    if (allowed)
        return true;
    // The refusal is logged with the object id before the operator sees it.
    qInfo().noquote() << this << "refused" << QStringLiteral("obj#%1").arg(idObject);
    QMessageBox::warning(this, tr("Не удалось выполнить команду"),
                         Director::refusalText(Tvrkernel::actionTitle(QLatin1String(rightName))));
    return false;
}

void ListChannels::askSetChannel(int row)
{
    if (row < 0 || row >= reserveComDev.items.size() || !permitted())
        return;
    // Copied rather than referenced: the modal question below runs the event loop, and an answer
    // arriving then replaces reserveComDev.
    const ComDevItem item = reserveComDev.items.at(row);
    const QString question = tr("Вы действительно хотите сделать канал") + QLatin1Char(' ') + QLatin1Char('"')
        + item.name + QLatin1Char('"') + QLatin1Char(' ') + tr("текущим?");
    const QMessageBox::StandardButton answer = QMessageBox::warning(
        this, tr("Установка текущего канала"), question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    // Checked again after the answer because the right may be withdrawn while the question is
    // open.
    if (answer != QMessageBox::Yes || !permitted())
        return;
    bind();
    // Sent with the default -1 action index and parameter, unlike the action button.
    emit executeSetSelectedComDev(idObject, item.id);
    sendValidServerList(true);
}

void ListChannels::on_btnSetChannel_clicked()
{
    askSetChannel(selectedRow());
}

void ListChannels::on_tableView_doubleClicked(const QModelIndex& index)
{
    if (index.isValid())
        askSetChannel(index.row());
}

void ListChannels::on_btnExecute_clicked()
{
    const int row = selectedRow();
    // Nothing is sent without a selected row and a chosen action.
    if (row < 0 || ui->actionComboBox->currentIndex() < 0 || !permitted())
        return;
    bind();
    // The combo box index is shifted by one, so its first entry goes as action 1; the spin box
    // value goes as the parameter.
    emit executeSetSelectedComDev(idObject, reserveComDev.items.at(row).id, ui->actionComboBox->currentIndex() + 1,
                                  ui->paramSpinBox->value());
    sendValidServerList(true);
}

void ListChannels::on_btnUpdate_clicked()
{
    sendValidServerList(true);
}

void ListChannels::on_toolButton_clicked()
{
    // The down arrow marks the panel as shown, so a click then hides it and turns the arrow up.
    if (ui->toolButton->arrowType() == Qt::DownArrow) {
        ui->toolButton->setArrowType(Qt::UpArrow);
        ui->groupBox->hide();
    } else {
        ui->toolButton->setArrowType(Qt::DownArrow);
        ui->groupBox->show();
    }
}

void ListChannels::showContextMenu(const QPoint& pos)
{
    // Parented to the table but deleted when closed, so each request builds a new menu, which
    // FontManager fills with its actions for the table.
    auto* menu = new QMenu(ui->tableView);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    FontManager::getInstance()->addAction(menu, ui->tableView, this, true);
    menu->popup(ui->tableView->viewport()->mapToGlobal(pos));
}
