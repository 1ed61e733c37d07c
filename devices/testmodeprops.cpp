/*
 * Collects how long a card's test mode should last and why. The duration radio group and the
 * custom minutes field feed getTime(), and updAttention() turns that value into the notice line:
 * an end time for a limited duration, a reminder to switch the mode off by hand otherwise. While a
 * limited duration is chosen, the timer runs updAttention() again at each turn of the minute, so
 * the shown end keeps moving with the clock. The time comes from the injected clock, so the notice
 * can be driven by a given time.
 */
#include "devices/testmodeprops.h"

#include "ui_testmodeprops.h"

#include "core/app/imageresources.h"
#include "core/vocab/domaintexts.h"
#include "uikit/dialogs/dialogplacement.h"

namespace {

// The information picture goes with an end time, the attention picture with the reminder.
const char* const attentionPicture = ":/images/attention_16.png";
const char* const informationPicture = ":/images/information_16.png";

} // namespace

TestModeProps::TestModeProps(QWidget* parent, const QString& custnum, const QString& custname,
                             bool unlimitedAllowed, Clock now)
    : QDialog(parent, velmor::utils::dialogWindowFlags)
    , ui(std::make_unique<Ui::TestModeProps>())
    , now(now ? std::move(now) : Clock(&QDateTime::currentDateTime))
{
    velmor::tvra::initImageResources();
    ui->setupUi(this);
    ui->label_Custnum->setText(custnum);
    ui->label_Custname->setText(custname);
    timer.setObjectName(QStringLiteral("timer_Attention"));
    timer.setParent(this);
    // The refresh is aimed at the turn of the minute.
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, this, &TestModeProps::updAttention);
    ui->radio_Unlimited->setEnabled(unlimitedAllowed);
    // click() fires the button group's handler, which updates the notice and starts the minute
    // timer as any other click would.
    if (!unlimitedAllowed)
        ui->radio_20Minute->click();
    else
        updAttention();
}

TestModeProps::~TestModeProps() = default;

int TestModeProps::getTime() const
{
    if (ui->radio_Unlimited->isChecked())
        return 0;
    if (ui->radio_20Minute->isChecked())
        return 20;
    if (ui->radio_30Minute->isChecked())
        return 30;
    if (ui->radio_40Minute->isChecked())
        return 40;
    if (ui->radio_1Hour->isChecked())
        return 60;
    if (ui->radio_CustomTime->isChecked())
        return ui->edit_CustomTime->value();
    return 0;
}

QString TestModeProps::getReason() const
{
    return ui->edit_Reason->toPlainText();
}

int TestModeProps::msecsToNextMinute() const
{
    // At 12:34:45 this gives (60 - 45) * 1000 = 15000 ms.
    return (60 - now().time().second()) * 1000;
}

void TestModeProps::updAttention()
{
    const int minutes = getTime();
    if (minutes != 0) {
        const QDateTime current = now();
        const int seconds = current.time().second();
        // The end is rounded down to a whole minute: at 10:15:40 with 20 minutes, 1200 - 40
        // seconds are added, giving 10:35:00.
        const QDateTime end = current.addSecs(minutes * 60 - seconds);
        // The next run is set for the next minute start: 20 s after 10:15:40, then 60 s each time
        // it fires at :00.
        timer.setInterval((60 - seconds) * 1000);
        // The labels are rewritten only when the end actually moves.
        if (end != shownEnd) {
            shownEnd = end;
            ui->label_AttentionIcon->setPixmap(QPixmap(informationPicture));
            const QString date = velmor::tvra::toString(end, velmor::tvra::DateTimeFmt::DateOnly, current.date());
            ui->label_AttentionText->setText(tr("Режим \"ПРОВЕРКА\" автоматически будет <b>выключен %1 в %2</b>")
                                                 .arg(date, end.toString(QStringLiteral("hh:mm"))));
        }
    } else if (!shownEnd.isNull()) {
        // Cleared so that the next limited choice rewrites the line even if its end equals the
        // last one shown.
        shownEnd = QDateTime();
        ui->label_AttentionIcon->setPixmap(QPixmap(attentionPicture));
        ui->label_AttentionText->setText(tr("Не забудьте выключить режим \"ПРОВЕРКА\" вручную"));
    }
}

void TestModeProps::on_buttonGroup_Limit_buttonClicked(QAbstractButton* button)
{
    // Stopped first so an interval left from the earlier choice does not fire before the restart.
    timer.stop();
    updAttention();
    // A limited choice restarts the timer for the next minute start; "Бессрочно" leaves it
    // stopped.
    if (button != ui->radio_Unlimited)
        timer.start(msecsToNextMinute());
}

void TestModeProps::on_radio_CustomTime_toggled(bool checked)
{
    ui->edit_CustomTime->setEnabled(checked);
    ui->label_CustomTime->setEnabled(checked);
}

void TestModeProps::on_edit_CustomTime_valueChanged(int)
{
    // A new custom value moves the shown end at once; the timer keeps its schedule.
    updAttention();
}
