#include "devices/operact.h"

#include "ui_operact.h"

#include "core/app/imageresources.h"
#include "uikit/dialogs/dialogplacement.h"

#include <QLabel>
#include <QPushButton>
#include <QTextDocument>

namespace {

// Shows the comment under its option, or hides the line when there is none.
void setComment(QLabel* label, const QString& comment)
{
    label->setText(comment);
    label->setVisible(!comment.isEmpty());
}

// The note's lines, one under the other. A note that holds markup is rendered
// as rich text, where a line feed is only a blank: its lines are broken with
// <br> instead.
QString noteText(const QStringList& lines)
{
    const QString plain = lines.join(QLatin1Char('\n'));
    return Qt::mightBeRichText(plain) ? lines.join(QStringLiteral("<br>")) : plain;
}

} // namespace

OperAct::OperAct(QWidget* parent, const QString& choose1, const QStringList& appendix, const QString& comment1,
                 const QString& choose2, const QString& comment2)
    : QDialog(parent, velmor::utils::pickerWindowFlags)
    , ui(std::make_unique<Ui::OperAct>())
{
    velmor::tvra::initImageResources();
    ui->setupUi(this);
    ui->radio_choose1->setText(choose1);
    setComment(ui->label_choose1, comment1);
    if (choose2.isEmpty()) {
        ui->choose2->hide();
    } else {
        ui->radio_choose2->setText(choose2);
        setComment(ui->label_choose2, comment2);
    }
    if (appendix.isEmpty()) {
        ui->groupBox_appendix->hide();
        adjustSize();
    } else {
        ui->label_appendix->setText(noteText(appendix));
    }
    ui->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("Продолжить"));
}

OperAct::~OperAct() = default;

int OperAct::getChoice() const
{
    return ui->radio_choose1->isChecked() ? 1 : 2;
}
