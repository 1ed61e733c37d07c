/*
 * Implements the card-number finder. The constructor fills the form from the static state of the
 * last run: the history, the connection id and the after-search choice. dialog() runs the form
 * modally and splits the text into card and zone with rxCustzonenum. The destructor stores the
 * chosen connection. The connection combo shows the caller's model but stays hidden while it has
 * fewer than two rows, and OK is enabled only while a connection row is current.
 */
#include "custinfo/findbycustnum.h"

#include "ui_findbycustnum.h"

#include "core/vocab/domaintexts.h"
#include "custinfo/finderkit.h"
#include "uikit/models/itemlistmodel.h"

#include <QRegularExpression>

QStringList FindByCustnum::history;
// Written by the destructor through chosenId with 0 as the fallback, so a run that ends with no
// row chosen stores 0.
int FindByCustnum::last_tvrkernelid = 0;
int FindByCustnum::last_afteract = FindByCustnum::AfteractHistory;
velmor::utils::KeyEventEater FindByCustnum::inpfieldKeyEventEater(nullptr, Qt::Key_Comma, Qt::Key_Period);

FindByCustnum::FindByCustnum(QWidget* parent, ItemListModel& pults, bool showAfteract)
    : QDialog(parent, velmor::tvra::finders::finderFlags(true))
    , ui(new Ui_FindByCustnum)
{
    using namespace velmor::tvra::finders;
    ui->setupUi(this);
    // Stays off until a connection row becomes current; on_comboBox_pult_currentIndexChanged
    // switches it.
    ui->buttonBox->setEnabled(false);

    if (showAfteract) {
        // A stored value outside the enum gets a null button, so the form's own default stays
        // checked.
        if (QRadioButton* button = getAfteractButton(Afteract(last_afteract)))
            button->setChecked(true);
    } else {
        ui->groupBox_afteract->hide();
    }

    ui->widget_numkb->setTarget(ui->comboBox_inpfield);

    // Setting the model makes its first row current, which enables OK.
    ui->comboBox_pult->setModel(&pults);
    if (ui->comboBox_pult->count() < 2) {
        ui->label_Pult->hide();
        ui->comboBox_pult->hide();
        // With no choice to make, the combo is shown again only once the shared model gains rows.
        connect(&pults, &QAbstractItemModel::rowsInserted, this, &FindByCustnum::onPultsRowsInserted);
    } else {
        // The connection of the last run, or none: OK waits for a choice.
        int row = -1;
        // The first row whose id matches wins; with none, row stays -1, the choice is cleared and
        // OK stays off. Example: ids 5 and 7 with last 7 give row 1.
        for (int i = 0; i < ui->comboBox_pult->count() && row < 0; ++i) {
            if (ui->comboBox_pult->itemData(i, Qt::UserRole).toInt() == last_tvrkernelid)
                row = i;
        }
        ui->comboBox_pult->setCurrentIndex(row);
    }

    prepareInput(ui->comboBox_inpfield, history, &velmor::tvra::validrCustzonenum, &inpfieldKeyEventEater);
}

FindByCustnum::~FindByCustnum()
{
    // Also runs after Cancel, because the dialog lives on the stack of dialog().
    last_tvrkernelid = velmor::tvra::finders::chosenId(ui->comboBox_pult, 0);
    delete ui;
}

// The switch has no default, so any other value reaches the null return.
QRadioButton* FindByCustnum::getAfteractButton(FindByCustnum::Afteract afteract) const
{
    switch (afteract) {
    case AfteractNone:
        return ui->radio_afteractNone;
    case AfteractHistory:
        return ui->radio_afteractHistory;
    case AfteractCustdiaps:
        return ui->radio_afteractCustdiaps;
    }
    return nullptr;
}

// Reads the buttons even when their group is hidden; with none checked the result is AfteractNone.
int FindByCustnum::checkedAfteract() const
{
    if (ui->radio_afteractCustdiaps->isChecked())
        return AfteractCustdiaps;
    if (ui->radio_afteractHistory->isChecked())
        return AfteractHistory;
    return AfteractNone;
}

void FindByCustnum::onPultsRowsInserted(const QModelIndex& /*parent*/, int /*first*/, int /*last*/)
{
    ui->label_Pult->show();
    ui->comboBox_pult->show();
}

void FindByCustnum::on_comboBox_pult_currentIndexChanged(int index)
{
    ui->buttonBox->setEnabled(index >= 0);
}

namespace {

// A group of a card-number match as a number; -1 when it is none.
int custzonePart(const QRegularExpressionMatch& match, int group)
{
    // An empty or unmatched group fails toInt, so ok is false and the part is -1.
    bool ok = false;
    const int value = match.captured(group).toInt(&ok, 10);
    return ok ? value : -1;
}

} // namespace

bool FindByCustnum::dialog(QWidget* parent, ItemListModel& pults, int& idtvrkernel, int& custnum, int& zonenum,
                           FindByCustnum::Afteract* afteract)
{
    // The outputs are reset first, so every path that does not set them leaves -1.
    idtvrkernel = -1;
    custnum = -1;
    zonenum = -1;
    FindByCustnum finder(parent, pults, afteract != nullptr);
    finder.adjustSize();
    bool found = false;
    if (finder.exec() == QDialog::Accepted) {
        const QString text = finder.ui->comboBox_inpfield->currentText();
        if (!text.isEmpty()) {
            idtvrkernel = velmor::tvra::finders::chosenId(finder.ui->comboBox_pult, -1);
            const QRegularExpressionMatch match = velmor::tvra::rxCustzonenum.match(text);
            if (match.hasMatch()) {
                custnum = custzonePart(match, 1);
                zonenum = custzonePart(match, 2);
                // Only texts that match enter the history.
                velmor::tvra::finders::putFirst(history, text, finder.ui->comboBox_inpfield->maxCount());
            }
            found = true;
        }
    }
    // Without the group the buttons keep the form's choice, "не менять вкладку".
    last_afteract = finder.checkedAfteract();
    if (afteract)
        *afteract = Afteract(last_afteract);
    return found;
}
