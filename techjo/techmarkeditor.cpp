/*
 * Builds the mark dialog in one shared constructor that wires the generated form, the card fields
 * and the technician proxy into TechjoCardEditor and starts the date and time at now; the other
 * two only set the title and fill in a new or a stored mark. Each change of the card number goes
 * to the base class's lookupCard, and dt() and comment() read the fields back after OK.
 */
#include "techjo/techmarkeditor.h"

#include "ui_techmarkeditor.h"
#include "uikit/widgethelpers.h"

TechmarkEditor::TechmarkEditor(bool, QWidget* parent, int idkernel, ItemListModel* techmans)
    : TechjoCardEditor(parent, idkernel, techmans, false)
    , ui(std::make_unique<Ui::TechmarkEditor>())
    , techmansProxy(this)
{
    attachTechmans(&techmansProxy);
    ui->setupUi(this);
    // Comes after setupUi because it takes the widgets the form has just created.
    attachCardFields(ui->edit_Custnum, ui->label_Custnum_Attention, ui->label_Orgservname, ui->comboBox_Techman);
    const QDateTime now = QDateTime::currentDateTime();
    ui->edit_Date->setDate(now.date());
    ui->edit_Time->setTime(now.time());
    velmor::utils::setReadOnly(ui->checkBox, true);
    updControls();
}

TechmarkEditor::TechmarkEditor(QWidget* parent, int idkernel, ItemListModel* techmans, QString custnum)
    : TechmarkEditor(true, parent, idkernel, techmans)
{
    setWindowTitle(tr("Добавление новой отметки"));
    // A non-empty number emits textChanged, so the card is looked up through the slot below before
    // the dialog shows.
    ui->edit_Custnum->setText(custnum);
    if (!custnum.isEmpty())
        ui->textEdit_Comment->setFocus();
}

TechmarkEditor::TechmarkEditor(QWidget* parent, int idkernel, ItemListModel* techmans, QString orgservname, int idxo,
                               QDateTime dt, QString custnum, QString comment)
    : TechmarkEditor(true, parent, idkernel, techmans)
{
    setWindowTitle(tr("Редактирование отметки"));
    ui->edit_Custnum->setText(custnum);
    ui->edit_Date->setDate(dt.date());
    ui->edit_Time->setTime(dt.time());
    ui->textEdit_Comment->setPlainText(comment);
    setOrgservname(orgservname);
    setXo(idxo);
    if (!custnum.isEmpty())
        ui->textEdit_Comment->setFocus();
    else
        ui->edit_Custnum->setFocus();
}

TechmarkEditor::~TechmarkEditor() = default;

QDateTime TechmarkEditor::dt() const
{
    return QDateTime(ui->edit_Date->date(), ui->edit_Time->time());
}

QString TechmarkEditor::comment() const
{
    return ui->textEdit_Comment->toPlainText();
}

void TechmarkEditor::on_edit_Custnum_textChanged(const QString& text)
{
    lookupCard(text);
}
