#pragma once

#include <QDateTime>
#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>

class QAbstractButton;

namespace Ui {
class TestModeProps;
}

// The parameters of switching a card into test mode: how long the mode lasts
// (without limit, a fixed choice or 1..480 minutes) and why. While a limited
// duration is chosen, the notice line at the top tells when the mode would end
// if it were switched on now and follows the clock from minute to minute.
// Created on the caller's stack and run with exec(); the getters are read after
// OK.
class TestModeProps : public QDialog
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    // Without unlimitedAllowed "Бессрочно" is disabled and the dialog opens
    // with "20 мин" chosen. now gives the current local time; the system clock
    // when it is empty.
    TestModeProps(QWidget* parent, const QString& custnum, const QString& custname, bool unlimitedAllowed,
                  Clock now = Clock());
    ~TestModeProps() override;

    // Minutes: 0 without limit (or with nothing chosen).
    int getTime() const;
    // As typed, not trimmed.
    QString getReason() const;

private slots:
    void on_buttonGroup_Limit_buttonClicked(QAbstractButton* button);
    void on_radio_CustomTime_toggled(bool checked);
    void on_edit_CustomTime_valueChanged(int value);
    void updAttention();

private:
    // The time to the start of the next minute.
    int msecsToNextMinute() const;

    std::unique_ptr<Ui::TestModeProps> ui;
    Clock now;
    QTimer timer;
    // The end time shown on the notice line; null while the reminder shows.
    QDateTime shownEnd;
};
