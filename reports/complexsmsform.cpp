#include "reports/complexsmsform.h"

#include "ui_complexsmsform.h"

#include <QIcon>
#include <QPushButton>

// The form's picture lives in this static library's resources.
static void initReportsResources()
{
    Q_INIT_RESOURCE(reports);
}

ComplexSmsForm::ComplexSmsForm(QWidget* parent, QString& text)
    : QDialog(parent)
    , ui(std::make_unique<Ui::ComplexSmsForm>())
{
    initReportsResources();
    ui->setupUi(this);
    QPushButton* ok = ui->buttonBox->button(QDialogButtonBox::Ok);
    ok->setText(tr("Отправить"));
    ok->setIcon(QIcon(QStringLiteral(":/images/sendsms_16_1.png")));
    ui->textEdit_Message->setPlainText(text);
    // setPlainText of an empty text on an empty edit emits no change.
    on_textEdit_Message_textChanged();
}

ComplexSmsForm::~ComplexSmsForm() = default;

QString ComplexSmsForm::message() const
{
    return ui->textEdit_Message->toPlainText();
}

void ComplexSmsForm::updControls()
{
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!message().isEmpty());
}

void ComplexSmsForm::on_textEdit_Message_textChanged()
{
    ui->edit_LetterCounter->setText(QString::number(message().size()));
    updControls();
}
