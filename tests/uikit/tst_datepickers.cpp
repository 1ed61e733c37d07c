/*
 * Checks the date pickers in two ways. The period presets are tested as plain functions of a fixed
 * now. The modal date and period dialogs are driven by whenOpen, which polls for the active modal
 * dialog, acts on it and closes it while the static dialog() call that opened it waits inside
 * exec(). Each GUI test registers its step before calling dialog(), because that call does not
 * return until the step accepts, chooses or cancels. The returned value, and anything the step
 * recorded on the way, are compared afterwards.
 */
#include "uikit/dialogs/daterange.h"
#include "uikit/dialogs/dateselect.h"
#include "uikit/dialogs/periodpresets.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>

using velmor::utils::PeriodPreset;

// Lets PeriodPreset serve as a QTest data column type.
Q_DECLARE_METATYPE(PeriodPreset)

namespace {

// Parses a timestamp in the fixed pattern with milliseconds; text that does not match gives an
// invalid QDateTime, so a typo shows up as a failed comparison.
QDateTime at(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

// Runs `step` on the modal dialog once it is open; the dialog's exec() is
// running in the test's own call meanwhile.
void whenOpen(std::function<void(QDialog*)> step)
{
    // The timer has no parent and deletes itself with deleteLater once it finds a visible dialog;
    // until then it checks every 10 ms.
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, step] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // A modal widget that exists but is not shown yet is skipped, so the step never runs
        // before exec() has made the dialog visible.
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped before the step runs, so a step that processes events cannot be entered a second
        // time by a later timeout.
        poll->stop();
        poll->deleteLater();
        step(dialog);
    });
    poll->start();
}

void click(QAbstractButton* button)
{
    // QVERIFY returns from this void helper on failure, so a missing button ends only the helper;
    // the test is already marked failed.
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

void click(QWidget* dialog, const char* buttonName)
{
    // Buttons are found by objectName, so these names must match the ones the dialogs set.
    auto* button = dialog->findChild<QAbstractButton*>(QLatin1String(buttonName));
    QVERIFY2(button, buttonName);
    click(button);
}

} // namespace

class TstDatePickers : public QObject
{
    Q_OBJECT

private slots:
    void presets_data();
    void presets();
    void calendarCancelled();
    void calendarTodayOnlySelects();
    void calendarEnterChooses();
    void periodOpensOnTodayWhenInvalid();
    void periodButtons_data();
    void periodButtons();
    void periodCancelled();
};

void TstDatePickers::presets_data()
{
    QTest::addColumn<PeriodPreset>("preset");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    // 2026-12-13 is a Sunday and 2026-12-07 the Monday before it, so the week preset is expected
    // to start at that Monday's midnight from both days; every row except Yesterday expects the
    // period to end at now itself.
    const QDateTime sunday = at("2026-12-13 15:30:12.345");
    const QDateTime monday = at("2026-12-07 08:00:00.000");
    const QDateTime newYear = at("2027-01-01 09:15:00.000");
    QTest::newRow("week on a Sunday") << PeriodPreset::Week << sunday << at("2026-12-07 00:00:00.000") << sunday;
    QTest::newRow("week on a Monday") << PeriodPreset::Week << monday << at("2026-12-07 00:00:00.000") << monday;
    QTest::newRow("year on 1 January") << PeriodPreset::Year << newYear << at("2027-01-01 00:00:00.000") << newYear;
    QTest::newRow("year") << PeriodPreset::Year << sunday << at("2026-01-01 00:00:00.000") << sunday;
    QTest::newRow("month") << PeriodPreset::Month << sunday << at("2026-12-01 00:00:00.000") << sunday;
    QTest::newRow("month on the 1st") << PeriodPreset::Month << newYear << at("2027-01-01 00:00:00.000") << newYear;
    QTest::newRow("today") << PeriodPreset::Today << sunday << at("2026-12-13 00:00:00.000") << sunday;
    // 2026 is not a leap year, so the day before 1 March is 28 February; both rows expect that
    // whole day, from midnight to its last millisecond, whatever the time of now.
    QTest::newRow("yesterday at midnight") << PeriodPreset::Yesterday << at("2026-03-01 00:00:00.000")
                                           << at("2026-02-28 00:00:00.000") << at("2026-02-28 23:59:59.999");
    QTest::newRow("yesterday late") << PeriodPreset::Yesterday << at("2026-03-01 23:59:59.999")
                                    << at("2026-02-28 00:00:00.000") << at("2026-02-28 23:59:59.999");
}

void TstDatePickers::presets()
{
    QFETCH(PeriodPreset, preset);
    QFETCH(QDateTime, now);
    // presetPeriod takes now as an argument, so these rows do not depend on the real clock.
    const QDateTimePeriod period = velmor::utils::presetPeriod(preset, now);
    QTEST(period.start, "start");
    QTEST(period.end, "end");
}

void TstDatePickers::calendarCancelled()
{
    // The anchor is shown so that mapToGlobal gives screen coordinates; the dialog is expected
    // directly below it, 30 pixels down, the anchor's height.
    QWidget anchor;
    anchor.setGeometry(100, 120, 80, 30);
    anchor.show();
    whenOpen([&](QDialog* dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Выбор даты"));
        QCOMPARE(dialog->pos(), anchor.mapToGlobal(QPoint(0, 30)));
        // The expected size is 235x218, grown to the DateSelect's minimum size hint wherever that
        // is larger.
        QCOMPARE(dialog->size(), QSize(235, 218).expandedTo(dialog->findChild<DateSelect*>()->minimumSizeHint()));
        dialog->findChild<QCalendarWidget*>()->setSelectedDate(QDate(2026, 5, 5));
        // Escape rejects after a date was picked, and dialog() is then expected to return a null
        // QDate, not the picked one.
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QCOMPARE(DateSelect::dialog(&anchor), QDate());
}

void TstDatePickers::calendarTodayOnlySelects()
{
    // Read inside the step, before Choose closes the dialog.
    bool stayedOpen = false;
    whenOpen([&](QDialog* dialog) {
        auto* calendar = dialog->findChild<QCalendarWidget*>();
        // Starting 40 days back ensures that Today really moves the selection; the visibility
        // check after it shows that Today only selects and does not close.
        calendar->setSelectedDate(QDate::currentDate().addDays(-40));
        click(dialog, "button_Today");
        QCOMPARE(calendar->selectedDate(), QDate::currentDate());
        stayedOpen = dialog->isVisible();
        click(dialog, "button_Choose");
    });
    QCOMPARE(DateSelect::dialog(nullptr), QDate::currentDate());
    QVERIFY(stayedOpen);
}

void TstDatePickers::calendarEnterChooses()
{
    const QDate day(2026, 2, 17);
    whenOpen([&](QDialog* dialog) {
        auto* calendar = dialog->findChild<QCalendarWidget*>();
        calendar->setSelectedDate(day);
        // Return goes to the calendar's inner table view rather than to the dialog, and is
        // expected to choose the date just as the Choose button does.
        QTest::keyClick(calendar->findChild<QTableView*>(), Qt::Key_Return);
    });
    QCOMPARE(DateSelect::dialog(nullptr), day);
}

void TstDatePickers::periodOpensOnTodayWhenInvalid()
{
    // Only start is set, so the period is half valid; the dialog is expected to ignore it and open
    // on today, from midnight to about the moment it opened.
    QDateTimePeriod halfValid;
    halfValid.start = at("2026-05-10 12:00:00.000");
    // Taken before the dialog opens; the shown end must lie between this time, with one second of
    // slack, and the time the test resumes.
    const QDateTime before = QDateTime::currentDateTime();
    QDateTimePeriod shown;
    QString title;
    whenOpen([&](QDialog* dialog) {
        title = dialog->windowTitle();
        auto* range = qobject_cast<DateRange*>(dialog);
        shown.start = range->getStart();
        shown.end = range->getEnd();
        // set() refuses a half-valid period and leaves the fields alone.
        QVERIFY(!range->set(halfValid));
        QCOMPARE(range->getStart(), shown.start);
        // accept() bypasses the OK button, so dialog() returns the fields exactly as they were
        // shown.
        dialog->accept();
    });
    const QDateTimePeriod chosen = DateRange::dialog(nullptr, false, halfValid);
    QCOMPARE(title, QStringLiteral("Выбор периода"));
    QCOMPARE(shown.start, QDateTime(QDate::currentDate(), QTime(0, 0)));
    QVERIFY(shown.end >= before.addSecs(-1) && shown.end <= QDateTime::currentDateTime());
    QCOMPARE(chosen, shown);
}

void TstDatePickers::periodButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    const QDateTime start = at("2026-05-10 12:34:56.000");
    const QDateTime end = at("2026-05-01 08:00:00.000");
    const QDate yesterday = QDate::currentDate().addDays(-1);
    // An empty button name means only OK is pressed; the start, which lies after the end, is
    // expected back unchanged, not swapped.
    QTest::newRow("OK keeps a reversed period") << "" << start << end;
    // TimeStartMin is expected to reset only the start's time to midnight, and TimeEndMax only the
    // end's time to 23:59:59.999; each keeps its own date.
    QTest::newRow("00:00") << "button_TimeStartMin" << at("2026-05-10 00:00:00.000") << end;
    QTest::newRow("23:59 reaches the last millisecond") << "button_TimeEndMax" << start << at("2026-05-01 23:59:59.999");
    // Yesterday depends on the real date, so this row is computed when the data is built.
    QTest::newRow("yesterday") << "button_Yesterday" << QDateTime(yesterday, QTime(0, 0))
                               << QDateTime(yesterday, QTime(23, 59, 59, 999));
}

void TstDatePickers::periodButtons()
{
    QFETCH(QString, button);
    QDateTimePeriod reversed;
    reversed.start = at("2026-05-10 12:34:56.000");
    reversed.end = at("2026-05-01 08:00:00.000");
    whenOpen([&](QDialog* dialog) {
        if (!button.isEmpty())
            click(dialog, qPrintable(button));
        click(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
    });
    const QDateTimePeriod chosen = DateRange::dialog(nullptr, false, reversed);
    QTEST(chosen.start, "start");
    QTEST(chosen.end, "end");
}

void TstDatePickers::periodCancelled()
{
    QWidget anchor;
    anchor.setGeometry(200, 150, 90, 24);
    anchor.show();
    QPoint position;
    whenOpen([&](QDialog* dialog) {
        position = dialog->pos();
        // Year is clicked to change the fields before Cancel, so the invalid result shows that
        // cancelling discards edits instead of returning them.
        click(dialog, "button_Year");
        click(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel));
    });
    // An empty initial period that is then cancelled should give invalid ends; the position is
    // expected 24 pixels below the anchor's top-left corner, the anchor's height.
    const QDateTimePeriod chosen = DateRange::dialog(&anchor, true, QDateTimePeriod());
    QVERIFY(!chosen.start.isValid());
    QVERIFY(!chosen.end.isValid());
    QCOMPARE(position, anchor.mapToGlobal(QPoint(0, 24)));
}

QTEST_MAIN(TstDatePickers)
#include "tst_datepickers.moc"
