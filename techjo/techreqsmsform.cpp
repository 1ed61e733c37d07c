/*
 * Runs the SMS form: the constructor fills in the text and at most the combo's capacity of
 * numbers, OK stays disabled until both are non-empty, and accept() closes the dialog only for a
 * number whose start fits rxPhone, warning otherwise. On OK the number also moves to the front of
 * the shared history.
 */
#include "techjo/techreqsmsform.h"

#include "ui_techreqsmsform.h"

#include <QIcon>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

const QRegularExpression TechreqSmsForm::rxPhone(QStringLiteral("^(\\+7\\d{10}|8\\d{10})"));
// One validator is shared by the phone fields of every form.
QRegularExpressionValidator TechreqSmsForm::validrPhone(TechreqSmsForm::rxPhone);
QStringList TechreqSmsForm::history;

// The journal's pictures live in this static library's resources.
static void initTechjoResources()
{
    Q_INIT_RESOURCE(techjo);
}

TechreqSmsForm::TechreqSmsForm(QWidget* parent, QString& text, QStringList phones)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::WindowStaysOnTopHint)
    , ui(std::make_unique<Ui::TechreqSmsForm>())
{
    // Registers the resources before setupUi, so the form's pictures and the send icon below can
    // load.
    initTechjoResources();
    ui->setupUi(this);
    QPushButton* ok = ui->buttonBox->button(QDialogButtonBox::Ok);
    ok->setText(tr("Отправить"));
    ok->setIcon(QIcon(QStringLiteral(":/images/sendsms_16_1.png")));
    ui->textEdit_Message->setPlainText(text);
    ui->comboBox_Phone->lineEdit()->setValidator(&validrPhone);
    // The combo holds at most maxCount() entries and drops the rest itself.
    ui->comboBox_Phone->addItems(phones.mid(0, ui->comboBox_Phone->maxCount()));
    updControls();
}

TechreqSmsForm::~TechreqSmsForm() = default;

QString TechreqSmsForm::phone() const
{
    return ui->comboBox_Phone->currentText();
}

QString TechreqSmsForm::message() const
{
    return ui->textEdit_Message->toPlainText();
}

void TechreqSmsForm::accept()
{
    if (rxPhone.match(phone()).hasMatch()) {
        QDialog::accept();
        return;
    }
    QMessageBox::warning(this, tr("Отправка SMS технику"),
                         tr("Введен не корректный номер сотового телефона. Номер должен быть в формате "
                            "8XXXXXXXXXX или +7XXXXXXXXXX (где первая цифра код страны)"),
                         QMessageBox::Ok);
}

void TechreqSmsForm::on_textEdit_Message_textChanged()
{
    ui->edit_LetterCounter->setText(QString::number(message().size()));
    updControls();
}

void TechreqSmsForm::on_comboBox_Phone_currentTextChanged(const QString&)
{
    updControls();
}

void TechreqSmsForm::on_buttonBox_accepted()
{
    const QString number = phone();
    history.removeAll(number);
    // With a capacity of ten and ten stored numbers, one is dropped from the end before the
    // prepend, so the list stays within the capacity; a number already listed is removed first, so
    // it is never doubled.
    while (history.size() >= ui->comboBox_Phone->maxCount())
        history.removeLast();
    history.prepend(number);
}

void TechreqSmsForm::updControls()
{
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!message().isEmpty() && !phone().isEmpty());
}
