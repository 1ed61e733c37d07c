/*
 * Implements the phone finder. The constructor loads the shared history and the keypad, and
 * dialog() runs the form modally and returns the text as entered, with the connection and the
 * fragment flag. It keeps no connection choice, installs no key filter and does not stay on top.
 */
#include "custinfo/findbyphone.h"

#include "ui_findbyphone.h"

#include "core/vocab/domaintexts.h"
#include "custinfo/finderkit.h"
#include "uikit/models/itemlistmodel.h"

QStringList FindByPhone::history;

FindByPhone::FindByPhone(QWidget* parent, ItemListModel& pults)
    : QDialog(parent, velmor::tvra::finders::finderFlags(false))
    , ui(new Ui_FindByPhone)
{
    using namespace velmor::tvra::finders;
    ui->setupUi(this);
    // Enabled by on_comboBox_pult_currentIndexChanged once a connection row is current.
    ui->buttonBox->setEnabled(false);

    ui->widget_phnkb->setTarget(ui->comboBox_inpfield);

    // Setting the model makes its first row current, which enables OK; no
    // connection is remembered, so with several the first one stays.
    ui->comboBox_pult->setModel(&pults);
    if (ui->comboBox_pult->count() < 2) {
        ui->label_Pult->hide();
        ui->comboBox_pult->hide();
        // The hidden combo comes back when the shared model gains rows.
        connect(&pults, &QAbstractItemModel::rowsInserted, this, &FindByPhone::onPultsRowsInserted);
    }

    prepareInput(ui->comboBox_inpfield, history, &velmor::tvra::validrPhone, nullptr);
}

FindByPhone::~FindByPhone()
{
    delete ui;
}

void FindByPhone::onPultsRowsInserted(const QModelIndex& /*parent*/, int /*first*/, int /*last*/)
{
    ui->label_Pult->show();
    ui->comboBox_pult->show();
}

void FindByPhone::on_comboBox_pult_currentIndexChanged(int index)
{
    ui->buttonBox->setEnabled(index >= 0);
}

bool FindByPhone::dialog(QWidget* parent, ItemListModel& pults, int& idtvrkernel, QString& phone, bool& nonstrict)
{
    // Cleared before the dialog runs, so each false return leaves phone empty.
    phone = QString();
    FindByPhone finder(parent, pults);
    finder.adjustSize();
    if (finder.exec() != QDialog::Accepted)
        return false;
    const QString text = finder.ui->comboBox_inpfield->currentText();
    if (text.isEmpty())
        return false;
    idtvrkernel = velmor::tvra::finders::chosenId(finder.ui->comboBox_pult, -1);
    phone = text;
    nonstrict = finder.ui->checkBox_nonstrict->isChecked();
    // Any nonempty confirmed text enters the history; only the validator shapes it.
    velmor::tvra::finders::putFirst(history, text, finder.ui->comboBox_inpfield->maxCount());
    return true;
}
