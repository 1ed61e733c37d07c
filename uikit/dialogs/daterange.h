#pragma once

#include "core/util/qdatetimeperiod.h"
#include "uikit/dialogs/periodpresets.h"

#include <QDialog>

namespace Ui {
class DateRange;
}

// The period dialog "Выбор периода": a start and an end, each a date and a
// time of day, with one-click presets. dialog() runs it modally. Nothing
// checks that the start lies before the end.
class DateRange : public QDialog
{
    Q_OBJECT

public:
    explicit DateRange(QWidget* parent = nullptr);
    ~DateRange() override;

    // Opens on the period, or on today (00:00 to now) when it is not valid;
    // with placeBelow, at the bottom-left corner of parent. Gives the chosen
    // period, or one of two invalid date-times when the operator cancels.
    static QDateTimePeriod dialog(QWidget* parent, bool placeBelow, QDateTimePeriod period);

    // Fills the four fields; false, touching nothing, when the start or the
    // end is invalid.
    bool set(QDateTimePeriod period);
    // The fields' date and time, local time.
    QDateTime getStart() const;
    QDateTime getEnd() const;

private slots:
    void on_button_Year_clicked();
    void on_button_Month_clicked();
    void on_button_Week_clicked();
    void on_button_Yesterday_clicked();
    void on_button_Today_clicked();
    void on_button_TimeStartMin_clicked();
    void on_button_TimeEndMax_clicked();

private:
    void applyPreset(velmor::utils::PeriodPreset preset);
    void setFields(const QDateTimePeriod& period);

    Ui::DateRange* ui;
};
