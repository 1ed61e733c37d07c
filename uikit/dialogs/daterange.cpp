/*
 * Implements the period dialog. dialog() builds it on the stack, fills the four date and time
 * fields from the given period or from the Today preset, runs it modally and reads the fields back
 * into a new period. Each preset button goes through applyPreset and presetPeriod, with the
 * current local time as now, and writes all four fields at once through setFields. The two time
 * buttons change a single field.
 */
#include "uikit/dialogs/daterange.h"

#include "uikit/dialogs/dialogplacement.h"
#include "uikit/dialogs/kitpictures.h"
#include "ui_daterange.h"

using velmor::utils::PeriodPreset;

DateRange::DateRange(QWidget* parent)
    : QDialog(parent, velmor::utils::pickerWindowFlags)
    , ui(new Ui::DateRange)
{
    velmor::utils::initKitPictures();
    ui->setupUi(this);
}

DateRange::~DateRange()
{
    delete ui;
}

QDateTimePeriod DateRange::dialog(QWidget* parent, bool placeBelow, QDateTimePeriod period)
{
    DateRange dialog(parent);
    if (placeBelow)
        velmor::utils::placeBelow(&dialog, parent);
    // set refuses a period whose start or end is invalid, so such a period opens on today from
    // 00:00 to now instead.
    if (!dialog.set(period))
        dialog.applyPreset(PeriodPreset::Today);
    if (dialog.exec() != QDialog::Accepted)
        return QDateTimePeriod();
    QDateTimePeriod chosen;
    chosen.start = dialog.getStart();
    chosen.end = dialog.getEnd();
    return chosen;
}

bool DateRange::set(QDateTimePeriod period)
{
    if (!period.start.isValid() || !period.end.isValid())
        return false;
    // The period is a copy, so converting it to local time leaves the caller's value untouched.
    // The fields then show local wall-clock time, which is how getStart and getEnd read them back.
    period.start = period.start.toLocalTime();
    period.end = period.end.toLocalTime();
    setFields(period);
    return true;
}

void DateRange::setFields(const QDateTimePeriod& period)
{
    ui->edit_DateStart->setDate(period.start.date());
    ui->edit_TimeStart->setTime(period.start.time());
    ui->edit_DateEnd->setDate(period.end.date());
    ui->edit_TimeEnd->setTime(period.end.time());
}

QDateTime DateRange::getStart() const
{
    // The value is built anew from the fields on each call, so edits made after a preset are what
    // the caller gets.
    return QDateTime(ui->edit_DateStart->date(), ui->edit_TimeStart->time(), Qt::LocalTime);
}

QDateTime DateRange::getEnd() const
{
    return QDateTime(ui->edit_DateEnd->date(), ui->edit_TimeEnd->time(), Qt::LocalTime);
}

void DateRange::applyPreset(PeriodPreset preset)
{
    setFields(velmor::utils::presetPeriod(preset, QDateTime::currentDateTime()));
}

void DateRange::on_button_Year_clicked()
{
    applyPreset(PeriodPreset::Year);
}

void DateRange::on_button_Month_clicked()
{
    applyPreset(PeriodPreset::Month);
}

void DateRange::on_button_Week_clicked()
{
    applyPreset(PeriodPreset::Week);
}

void DateRange::on_button_Yesterday_clicked()
{
    applyPreset(PeriodPreset::Yesterday);
}

void DateRange::on_button_Today_clicked()
{
    applyPreset(PeriodPreset::Today);
}

void DateRange::on_button_TimeStartMin_clicked()
{
    ui->edit_TimeStart->setTime(QTime(0, 0));
}

void DateRange::on_button_TimeEndMax_clicked()
{
    // The field shows seconds only, but keeps the milliseconds.
    ui->edit_TimeEnd->setTime(velmor::utils::endOfDay());
}
