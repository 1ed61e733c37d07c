/*
 * Builds the key-writing dialog in code, asks one Kernel connection for a UKT device's key table
 * and shows that table until the operator accepts or cancels. The constructor lays out the header,
 * table and totals, then binds two signals to the connection found through Director::useTvrkernel:
 * getKeys and send go straight to its senders, and its uktkeys answer is queued to setKeys.
 * setKeys keeps only the first answer from that same connection for this device, cuts the answer
 * connection and hands the table to the model and the totals labels. countKeys() and sendKeys()
 * read that held table, so both wait on setKeys having accepted one.
 */
#include "setuktkeys.h"

#include "director/director.h"
#include "kernel/tvrkernel.h"
#include "uikit/qtablegrid.h"
#include "uikit/tvrmvc.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// CustomizeWindowHint shows only the hints listed with it, so the title bar has its title,
// maximize and close buttons and nothing else.
SetUktKeys::SetUktKeys(QWidget* parent, int idtvrkernel, int idobj)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint
                          | Qt::CustomizeWindowHint)
    , model(this)
    , idtvrkernel(idtvrkernel)
    , idobj(idobj)
    , tableView_Keys(new QTableGrid(this))
    , label_KeysCount(new QLabel(QStringLiteral("0/0"), this))
    , label_Checksum(new QLabel(QStringLiteral("00000000"), this))
    , button_Execute(new QPushButton(QIcon(QStringLiteral(":/images/exec_16_1.png")), tr("Записать"), this))
{
    setObjectName(QStringLiteral("SetUktKeys"));
    resize(750, 400);
    // The dialog cannot shrink below its starting size.
    setMinimumSize(750, 400);
    auto* layout = new QVBoxLayout(this);

    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("frame_header"));
    header->setProperty("styleclass", QStringLiteral("formHeaderY"));
    auto* headerLayout = new QHBoxLayout(header);
    auto* icon = new QLabel(header);
    icon->setMinimumSize(48, 48);
    icon->setPixmap(QPixmap(QStringLiteral(":/images/form_choosexokeys.png")));
    headerLayout->addWidget(icon);
    auto* text = new QLabel(
        tr("Список ключей формируется по данным текущей конфигурации системы. В первую очередь с типом "
           "«Постановка/снятие» добавляются ключи из карточки объекта, затем с типом «Только проход» ключи "
           "персон соответствующего уровня доступа. Нажмите кнопку \"Записать\" для того, чтобы загрузить ключи "
           "и коды в прибор."),
        header);
    text->setObjectName(QStringLiteral("label_header"));
    text->setWordWrap(true);
    headerLayout->addWidget(text, 1);
    layout->addWidget(header);

    auto* group = new QGroupBox(tr(" Список ключей для записи в прибор"), this);
    group->setObjectName(QStringLiteral("groupBox_Keys"));
    auto* groupLayout = new QVBoxLayout(group);
    tableView_Keys->setObjectName(QStringLiteral("tableView_Keys"));
    tableView_Keys->setAutoScroll(false);
    // Rows cannot be selected; the row-wide behavior below applies only if the mode is ever
    // changed.
    tableView_Keys->setSelectionMode(QAbstractItemView::NoSelection);
    tableView_Keys->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableView_Keys->setCornerButtonEnabled(false);
    tableView_Keys->horizontalHeader()->setCascadingSectionResizes(true);
    tableView_Keys->horizontalHeader()->setMinimumSectionSize(22);
    tableView_Keys->horizontalHeader()->setHighlightSections(false);
    tableView_Keys->verticalHeader()->setVisible(false);
    // Rows are 22 px high, the same as the narrowest a column may become.
    tableView_Keys->verticalHeader()->setDefaultSectionSize(22);
    tableView_Keys->verticalHeader()->setMinimumSectionSize(22);
    groupLayout->addWidget(tableView_Keys);
    layout->addWidget(group);

    auto* totals = new QHBoxLayout;
    totals->addWidget(new QLabel(tr("Всего:"), this));
    label_KeysCount->setObjectName(QStringLiteral("label_KeysCount"));
    totals->addWidget(label_KeysCount);
    totals->addSpacing(20);
    totals->addWidget(new QLabel(tr("Контрольная сумма:"), this));
    label_Checksum->setObjectName(QStringLiteral("label_Checksum"));
    totals->addWidget(label_Checksum);
    totals->addStretch();
    button_Execute->setObjectName(QStringLiteral("button_Execute"));
    // Aligned to the top so it sits level with the Cancel button of the vertical button box beside
    // it.
    totals->addWidget(button_Execute, 0, Qt::AlignTop);
    auto* buttonBox = new QDialogButtonBox(QDialogButtonBox::Cancel, Qt::Vertical, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    totals->addWidget(buttonBox);
    layout->addLayout(totals);

    // The caption followed by the object's label in quotes.
    setWindowTitle(QStringLiteral("%1 \"%2\"")
                       .arg(tr("Запись ключей в прибор"), Director::getInstance()->getObjLabel(idtvrkernel, idobj)));
    velmor::tvra::mvc::setup(tableView_Keys, &model, false, velmor::tvra::mvc::defaultTableItemDelegate, true);
    // "Записать" only accepts the dialog; nothing is sent here, and the table goes to the device
    // only when sendKeys() is called.
    connect(button_Execute, &QPushButton::clicked, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The queued connection below carries SharedUktKeys between emit and delivery, which needs the
    // type registered with the meta-type system.
    qRegisterMetaType<SharedUktKeys>("SharedUktKeys");
    Director::getInstance()->useTvrkernel(idtvrkernel, [this](const Tvrkernel* found) {
        // connect() needs a non-const object. bound is left null if this callback does not run,
        // and setKeys then drops every answer.
        auto* k = const_cast<Tvrkernel*>(found);
        bound = k;
        // Direct: emitting getKeys or send runs the connection's sender at once, inside the emit.
        connect(this, &SetUktKeys::getKeys, k, &Tvrkernel::sendGetUktKeys, Qt::DirectConnection);
        connect(this, &SetUktKeys::send, k, &Tvrkernel::sendSetUktKeys, Qt::DirectConnection);
        // Queued, so setKeys runs later from the event loop; the handle is kept so setKeys can cut
        // this connection once a table is taken.
        arrival = connect(k, &Tvrkernel::uktkeys, this, &SetUktKeys::setKeys, Qt::QueuedConnection);
    });
    // Emitted only after the connections exist; had nothing been bound, the request has no
    // receiver and the table stays empty.
    emit getKeys(idobj);
}

void SetUktKeys::setKeys(int idobj, SharedUktKeys list)
{
    // Only this device's table from this window's connection: another
    // device's table written by command 60 would land in this device.
    if (!bound || sender() != bound.data() || idobj != this->idobj || !list)
        return;
    // The first accepted table wins: later answers from the connection no longer reach this
    // dialog.
    disconnect(arrival);
    keys = std::move(list);
    // The model shares the same table as keys; it does not get a copy.
    model.setKeys(keys);
    // Count over capacity, e.g. 12 keys in a table of 64 give "12/64".
    label_KeysCount->setText(QStringLiteral("%1/%2").arg(keys->count).arg(UktKeys::capacity));
    // Uppercase hex without leading zeros, e.g. 0x1a2b shows "1A2B", unlike the "00000000" shown
    // before a table arrives.
    label_Checksum->setText(QString::number(keys->extra, 16).toUpper());
}

int SetUktKeys::countKeys() const
{
    // -1 tells "no table yet" apart from a table that holds 0 keys.
    return keys ? keys->count : -1;
}

bool SetUktKeys::sendKeys()
{
    if (!keys)
        return false;
    // The send connection is direct, so the connection's sender has run by the time this returns;
    // true means only that the table was handed over, not that the device stored it.
    emit send(idobj, keys);
    return true;
}
