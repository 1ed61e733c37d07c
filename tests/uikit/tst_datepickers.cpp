#include "uikit/dialogs/dateselect.h"
#include "uikit/dialogs/periodpresets.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>

using velmor::utils::PeriodPreset;

Q_DECLARE_METATYPE(PeriodPreset)

namespace {

QDateTime at(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

// Runs `step` on the modal dialog once it is open; the dialog's exec() is
// running in the test's own call meanwhile.
void whenOpen(std::function<void(QDialog*)> step)
{
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, step] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        step(dialog);
    });
    poll->start();
}

void click(QWidget* dialog, const char* buttonName)
{
    auto* button = dialog->findChild<QPushButton*>(QLatin1String(buttonName));
    QVERIFY2(button, buttonName);
    QTest::mouseClick(button, Qt::LeftButton);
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
};

void TstDatePickers::presets_data()
{
    QTest::addColumn<PeriodPreset>("preset");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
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
    QTest::newRow("yesterday at midnight") << PeriodPreset::Yesterday << at("2026-03-01 00:00:00.000")
                                           << at("2026-02-28 00:00:00.000") << at("2026-02-28 23:59:59.999");
    QTest::newRow("yesterday late") << PeriodPreset::Yesterday << at("2026-03-01 23:59:59.999")
                                    << at("2026-02-28 00:00:00.000") << at("2026-02-28 23:59:59.999");
}

void TstDatePickers::presets()
{
    QFETCH(PeriodPreset, preset);
    QFETCH(QDateTime, now);
    const QDateTimePeriod period = velmor::utils::presetPeriod(preset, now);
    QTEST(period.start, "start");
    QTEST(period.end, "end");
}

void TstDatePickers::calendarCancelled()
{
    QWidget anchor;
    anchor.setGeometry(100, 120, 80, 30);
    anchor.show();
    whenOpen([&](QDialog* dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Выбор даты"));
        QCOMPARE(dialog->pos(), anchor.mapToGlobal(QPoint(0, 30)));
        QCOMPARE(dialog->size(), QSize(235, 218).expandedTo(dialog->findChild<DateSelect*>()->minimumSizeHint()));
        dialog->findChild<QCalendarWidget*>()->setSelectedDate(QDate(2026, 5, 5));
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QCOMPARE(DateSelect::dialog(&anchor), QDate());
}

void TstDatePickers::calendarTodayOnlySelects()
{
    bool stayedOpen = false;
    whenOpen([&](QDialog* dialog) {
        auto* calendar = dialog->findChild<QCalendarWidget*>();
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
        QTest::keyClick(calendar->findChild<QTableView*>(), Qt::Key_Return);
    });
    QCOMPARE(DateSelect::dialog(nullptr), day);
}

QTEST_MAIN(TstDatePickers)
#include "tst_datepickers.moc"
