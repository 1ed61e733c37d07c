/*
 * Builds the request dialog in one shared constructor and two that fill in a new or a stored
 * request, and turns the customer's availability into the need text and back. readNeeddt() ticks
 * each need box by its own pattern and loads the date and times they capture; needdt() writes the
 * ticked boxes in the form those patterns read, so a stored request reopens as it was saved. Each
 * passed-on and carried-out moment is kept only while its box is ticked, with an invalid date-time
 * otherwise.
 */
#include "techjo/techreqeditor.h"

#include "ui_techreqeditor.h"

#include <QRegularExpressionMatch>
#include <QStringList>

const QRegularExpression TechreqEditor::rxNeedAnytime(QStringLiteral(R"(Date\:(?:.*)\ allday)"));
const QRegularExpression TechreqEditor::rxNeedWeekday(QStringLiteral(R"(Date\:(?:.*)\ everyday)"));
const QRegularExpression TechreqEditor::rxNeedWeekend(QStringLiteral(R"(Date\:(?:.*)\ weekend)"));
// Captures day, month and year in groups 1 to 3; leading zeros are optional.
const QRegularExpression TechreqEditor::rxNeedDate(
    QStringLiteral(R"(Date\:(?:.*)\ clientdate\ (0?[1-9]|[12][0-9]|3[01]).(0?[1-9]|1[012]).(\d{4}))"));
const QRegularExpression TechreqEditor::rxNeedTime(QStringLiteral(
    R"(Time\:\ from\ ([0-1]?[0-9]|2[0-3]):([0-5][0-9]):([0-5][0-9])\ to\ ([0-1]?[0-9]|2[0-3]):([0-5][0-9]):([0-5][0-9]))"));

TechreqEditor::TechreqEditor(bool, QWidget* parent, int idkernel, ItemListModel* techmans)
    : TechjoCardEditor(parent, idkernel, techmans, true)
    , ui(std::make_unique<Ui::TechreqEditor>())
    , techmansProxy(this)
{
    attachTechmans(&techmansProxy);
    ui->setupUi(this);
    // Needs the widgets setupUi has just created.
    attachCardFields(ui->edit_Custnum, ui->label_Custnum_Attention, ui->label_Orgservname, ui->comboBox_Techman);
    const QDateTime now = QDateTime::currentDateTime();
    ui->edit_DateNeed->setDate(now.date());
    ui->edit_DateTrans->setDate(now.date());
    ui->edit_DateExec->setDate(now.date());
    ui->edit_TimeTrans->setTime(now.time());
    ui->edit_TimeExec->setTime(now.time());
    updControls();
}

TechreqEditor::TechreqEditor(QWidget* parent, int idkernel, ItemListModel* techmans, QString custnum)
    : TechreqEditor(true, parent, idkernel, techmans)
{
    setWindowTitle(tr("Добавление новой заявки"));
    // Only an existing request shows the edit group.
    ui->groupBox_Edit->hide();
    ui->edit_Custnum->setText(custnum);
    if (!custnum.isEmpty())
        ui->textEdit_Problem->setFocus();
}

TechreqEditor::TechreqEditor(QWidget* parent, int idkernel, ItemListModel* techmans, QString orgservname, int idxo,
                             QString custnum, QString needdt, QDateTime dttrans, QDateTime dtexec, QString problem,
                             QString comment, QString works)
    : TechreqEditor(true, parent, idkernel, techmans)
{
    setWindowTitle(tr("Редактирование заявки"));
    ui->edit_Custnum->setText(custnum);
    ui->textEdit_Problem->setPlainText(problem);
    ui->textEdit_Comment->setPlainText(comment);
    setOrgservname(orgservname);
    setXo(idxo);
    if (dttrans.isValid()) {
        // Ticking the box, if it was clear, also enables the date-time group through
        // on_checkBox_Trans_toggled.
        ui->checkBox_Trans->setChecked(true);
        ui->edit_DateTrans->setDate(dttrans.date());
        ui->edit_TimeTrans->setTime(dttrans.time());
    }
    if (dtexec.isValid()) {
        ui->checkBox_Exec->setChecked(true);
        ui->edit_DateExec->setDate(dtexec.date());
        ui->edit_TimeExec->setTime(dtexec.time());
    }
    ui->textEdit_Works->setPlainText(works);
    // Runs after the other fields and sets only the need boxes and their edits.
    readNeeddt(needdt);
    if (!custnum.isEmpty())
        ui->textEdit_Problem->setFocus();
    else
        ui->edit_Custnum->setFocus();
}

TechreqEditor::~TechreqEditor() = default;

// A date the text names that does not exist leaves the box ticked and the
// date edit at its date: a date edit ignores an invalid date.
void TechreqEditor::readNeeddt(const QString& needdt)
{
    // Each box follows its own match, and the patterns are not anchored, so the tokens may stand
    // in any order; an empty text clears every box.
    ui->checkBox_Need_Anytime->setChecked(rxNeedAnytime.match(needdt).hasMatch());
    ui->checkBox_Need_Weekday->setChecked(rxNeedWeekday.match(needdt).hasMatch());
    ui->checkBox_Need_Weekend->setChecked(rxNeedWeekend.match(needdt).hasMatch());
    const QRegularExpressionMatch date = rxNeedDate.match(needdt);
    ui->checkBox_Need_Date->setChecked(date.hasMatch());
    // The captures are day, month and year, so QDate gets them in reverse order.
    if (date.hasMatch())
        ui->edit_DateNeed->setDate(
            QDate(date.captured(3).toInt(), date.captured(2).toInt(), date.captured(1).toInt()));
    const QRegularExpressionMatch time = rxNeedTime.match(needdt);
    ui->checkBox_Need_Time->setChecked(time.hasMatch());
    if (time.hasMatch()) {
        // For "from 9:05:00 to 18:30:00" the edits become 9:05:00 and 18:30:00.
        ui->edit_TimeNeedFrom->setTime(
            QTime(time.captured(1).toInt(), time.captured(2).toInt(), time.captured(3).toInt()));
        ui->edit_TimeNeedTo->setTime(
            QTime(time.captured(4).toInt(), time.captured(5).toInt(), time.captured(6).toInt()));
    }
}

QString TechreqEditor::problem() const
{
    return ui->textEdit_Problem->toPlainText();
}

QString TechreqEditor::comment() const
{
    return ui->textEdit_Comment->toPlainText();
}

QString TechreqEditor::works() const
{
    return ui->textEdit_Works->toPlainText();
}

// Ticking weekend and a time from 9:00 to 18:00 gives "Date: weekend Time: from 9:00:00 to
// 18:00:00"; nothing ticked gives an empty text.
QString TechreqEditor::needdt() const
{
    QStringList days;
    if (ui->checkBox_Need_Anytime->isChecked())
        days << QStringLiteral("allday");
    if (ui->checkBox_Need_Weekday->isChecked())
        days << QStringLiteral("everyday");
    if (ui->checkBox_Need_Weekend->isChecked())
        days << QStringLiteral("weekend");
    if (ui->checkBox_Need_Date->isChecked())
        days << QStringLiteral("clientdate %1").arg(ui->edit_DateNeed->date().toString(QStringLiteral("dd.MM.yyyy")));
    QStringList parts;
    if (!days.isEmpty())
        parts << QStringLiteral("Date: ") + days.join(QStringLiteral("; "));
    if (ui->checkBox_Need_Time->isChecked()) {
        // H leaves single-digit hours unpadded, as rxNeedTime allows.
        const QString format = QStringLiteral("H:mm:ss");
        parts << QStringLiteral("Time: from %1 to %2")
                     .arg(ui->edit_TimeNeedFrom->time().toString(format), ui->edit_TimeNeedTo->time().toString(format));
    }
    return parts.join(QLatin1Char(' '));
}

QDateTime TechreqEditor::dttrans() const
{
    // An unticked box saves an invalid date-time, which the edit constructor reads back as the box
    // left clear.
    if (!ui->checkBox_Trans->isChecked())
        return QDateTime();
    return QDateTime(ui->edit_DateTrans->date(), ui->edit_TimeTrans->time());
}

QDateTime TechreqEditor::dtexec() const
{
    if (!ui->checkBox_Exec->isChecked())
        return QDateTime();
    return QDateTime(ui->edit_DateExec->date(), ui->edit_TimeExec->time());
}

void TechreqEditor::on_edit_Custnum_textChanged(const QString& text)
{
    lookupCard(text);
}

void TechreqEditor::on_checkBox_Need_Date_toggled(bool checked)
{
    // needdt() reads the date edit only while this box is ticked.
    ui->edit_DateNeed->setEnabled(checked);
}

void TechreqEditor::on_checkBox_Need_Time_toggled(bool checked)
{
    ui->time_Need->setEnabled(checked);
}

void TechreqEditor::on_checkBox_Trans_toggled(bool checked)
{
    ui->dateTime_Trans->setEnabled(checked);
}

void TechreqEditor::on_checkBox_Exec_toggled(bool checked)
{
    ui->dateTime_Exec->setEnabled(checked);
}
