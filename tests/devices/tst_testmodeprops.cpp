// The test-mode dialog against a clock the test sets: its opening states, the
// durations it answers, the end time on its notice line and the refresh at
// the turn of the minute.
#include "devices/testmodeprops.h"

#include "dialogtesting.h"

#include <QtTest>
#include <QtWidgets>

namespace {

// The notice line shown while the unlimited choice is on. The tests compare notices whole, so any
// change to the dialog's wording has to be matched here.
const QString reminder = QStringLiteral("Не забудьте выключить режим \"ПРОВЕРКА\" вручную");
// The attention icon goes with the unlimited choice and the information icon with every timed
// choice, as the tables below expect.
const QString attentionPicture = QStringLiteral(":/images/attention_16.png");
const QString informationPicture = QStringLiteral(":/images/information_16.png");

// Builds the expected notice for a timed choice from the end date and time as the dialog formats
// them. The time is cut to the minute: 10:15:40 plus 20 minutes gives "10:35". The year's last two
// digits appear only when the end falls in the next year, as the new year's eve row shows.
QString endText(const QString& date, const QString& time)
{
    return QStringLiteral("Режим \"ПРОВЕРКА\" автоматически будет <b>выключен %1 в %2</b>").arg(date, time);
}

// Takes optional milliseconds so a row can place the clock a fraction of a second before a minute
// turns.
QDateTime at(int year, int month, int day, int hour, int minute, int second, int msec = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, msec));
}

} // namespace

// Each test sets clock before opening the dialog, because the dialog reads the time only through
// the function that open() hands it.
class TestTestModeProps : public QObject
{
    Q_OBJECT

    QDateTime clock;

    // The clock function returns the member's current value on every call, so a test can move time
    // after opening, as refreshAtTheMinute does. The captured this outlives each dialog, which
    // lives in a test's local unique_ptr.
    std::unique_ptr<TestModeProps> open(bool unlimitedAllowed)
    {
        return std::make_unique<TestModeProps>(nullptr, QStringLiteral("1204"), QStringLiteral("ООО \"Ромашка\""),
                                               unlimitedAllowed, [this] { return clock; });
    }

    template <typename T>
    static T* child(QObject* dialog, const char* name)
    {
        // Searches by object name anywhere below the dialog. qFatal ends the run on a missing
        // name, so a renamed widget is reported by that name rather than as a null dereference
        // later.
        auto* found = dialog->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no %s", name);
        return found;
    }

    // The notice text, the refresh timer and the icon are found by object name, so renaming them
    // in the dialog breaks every test at once.
    static QString text(QObject* dialog) { return child<QLabel>(dialog, "label_AttentionText")->text(); }
    static QTimer* timer(QObject* dialog) { return child<QTimer>(dialog, "timer_Attention"); }
    static bool shows(QObject* dialog, const QString& picture)
    {
        // QPixmap has no equality operator, so both sides are turned into QImage and compared
        // pixel by pixel.
        return child<QLabel>(dialog, "label_AttentionIcon")->pixmap(Qt::ReturnByValue).toImage()
            == QPixmap(picture).toImage();
    }

private slots:
    // Without the unlimited right the dialog opens on 20 minutes with a running refresh timer.
    // With the right it opens on unlimited: minutes 0, the reminder, the attention icon and no
    // refresh timer.
    void opening_data()
    {
        QTest::addColumn<bool>("unlimitedAllowed");
        QTest::addColumn<QString>("checked");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<bool>("refreshing");

        QTest::newRow("without the right to no limit")
            << false << "radio_20Minute" << 20 << endText("13-дек", "10:35") << informationPicture << true;
        QTest::newRow("with the right") << true << "radio_Unlimited" << 0 << reminder << attentionPicture << false;
    }

    void opening()
    {
        QFETCH(bool, unlimitedAllowed);
        QFETCH(QString, checked);
        QFETCH(int, minutes);
        QFETCH(QString, notice);
        QFETCH(QString, picture);
        QFETCH(bool, refreshing);

        // At 10:15:40 the next minute is 20 seconds away, hence the expected interval of 20000. 20
        // minutes on gives an end of 10:35.
        clock = at(2026, 12, 13, 10, 15, 40);
        auto dialog = open(unlimitedAllowed);
        QCOMPARE(dialog->windowTitle(), QString("Включить режим \"ПРОВЕРКА\""));
        QVERIFY(hasTitleBarFlags(*dialog, false));
        QVERIFY(dialog->isModal());
        QCOMPARE(child<QLabel>(dialog.get(), "label_Custnum")->text(), QString("1204"));
        QCOMPARE(child<QLabel>(dialog.get(), "label_Custname")->text(), QString("ООО \"Ромашка\""));
        QCOMPARE(child<QRadioButton>(dialog.get(), "radio_Unlimited")->isEnabled(), unlimitedAllowed);
        QVERIFY(child<QRadioButton>(dialog.get(), qPrintable(checked))->isChecked());
        QCOMPARE(dialog->getTime(), minutes);
        QCOMPARE(text(dialog.get()), notice);
        QVERIFY(shows(dialog.get(), picture));
        QCOMPARE(timer(dialog.get())->isActive(), refreshing);
        if (refreshing)
            QCOMPARE(timer(dialog.get())->interval(), 20000);
        // The spin box and its label stay disabled whatever the opening choice, until the custom
        // choice is clicked.
        QVERIFY(!child<QSpinBox>(dialog.get(), "edit_CustomTime")->isEnabled());
        QVERIFY(!child<QLabel>(dialog.get(), "label_CustomTime")->isEnabled());

        // OK answers the opening's choice.
        QTimer::singleShot(0, dialog.get(), [&dialog] {
            press(*dialog, QDialogButtonBox::Ok);
        });
        QTimer::singleShot(10000, dialog.get(), &QDialog::reject);
        QCOMPARE(dialog->exec(), int(QDialog::Accepted));
        QCOMPARE(dialog->getTime(), minutes);
        // With nothing typed, the reason comes back as an empty string.
        QCOMPARE(dialog->getReason(), QString());
    }

    // The interval column is the time to the next turn of the minute: 10:15:40 gives 20000,
    // 23:30:00 a whole 60000 and 23:45:10 gives 50000. At 09:00:59.900 only 100 ms remain, yet
    // 1000 is expected, so a sub-second remainder is not used as it is.
    void choices_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("custom");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<int>("interval");

        const QDateTime morning = at(2026, 12, 13, 10, 15, 40);
        QTest::newRow("20 мин") << morning << "radio_20Minute" << 0 << 20 << endText("13-дек", "10:35") << 20000;
        QTest::newRow("30 мин") << morning << "radio_30Minute" << 0 << 30 << endText("13-дек", "10:45") << 20000;
        QTest::newRow("40 мин") << morning << "radio_40Minute" << 0 << 40 << endText("13-дек", "10:55") << 20000;
        QTest::newRow("1 час at 10:15:40") << morning << "radio_1Hour" << 0 << 60 << endText("13-дек", "11:15")
                                           << 20000;
        QTest::newRow("1 час at 23:30, the next day")
            << at(2026, 12, 13, 23, 30, 0) << "radio_1Hour" << 0 << 60 << endText("14-дек", "00:30") << 60000;
        QTest::newRow("30 мин on new year's eve, the next year")
            << at(2026, 12, 31, 23, 45, 10) << "radio_30Minute" << 0 << 30 << endText("01-янв-27", "00:15")
            << 50000;
        // 480 minutes from 10:15:40 is eight hours, ending at 18:15.
        QTest::newRow("480 minutes") << morning << "radio_CustomTime" << 480 << 480 << endText("13-дек", "18:15")
                                     << 20000;
        QTest::newRow("1 minute") << at(2026, 3, 8, 9, 0, 59, 900) << "radio_CustomTime" << 1 << 1
                                  << endText("08-мар", "09:01") << 1000;
    }

    void choices()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, button);
        QFETCH(int, custom);
        QFETCH(int, minutes);
        QFETCH(QString, notice);
        QFETCH(int, interval);

        clock = now;
        auto dialog = open(true);
        auto* spin = child<QSpinBox>(dialog.get(), "edit_CustomTime");
        // A zero custom column leaves the spin box at its default.
        if (custom)
            spin->setValue(custom);
        child<QRadioButton>(dialog.get(), qPrintable(button))->click();
        // Only the custom choice enables the spin box and its label.
        QCOMPARE(spin->isEnabled(), button == "radio_CustomTime");
        QCOMPARE(child<QLabel>(dialog.get(), "label_CustomTime")->isEnabled(), button == "radio_CustomTime");
        QCOMPARE(dialog->getTime(), minutes);
        QCOMPARE(text(dialog.get()), notice);
        QVERIFY(shows(dialog.get(), informationPicture));
        QVERIFY(timer(dialog.get())->isActive());
        QCOMPARE(timer(dialog.get())->interval(), interval);
    }

    void customMinutes()
    {
        clock = at(2026, 12, 13, 10, 15, 40);
        auto dialog = open(true);
        auto* spin = child<QSpinBox>(dialog.get(), "edit_CustomTime");
        // The range is 1..480 and the default is 120. Clicking custom without typing therefore
        // gives 120 minutes, and 10:15:40 plus two hours ends at 12:15.
        QCOMPARE(spin->minimum(), 1);
        QCOMPARE(spin->maximum(), 480);
        QCOMPARE(spin->value(), 120);
        child<QRadioButton>(dialog.get(), "radio_CustomTime")->click();
        QCOMPARE(dialog->getTime(), 120);
        QCOMPARE(text(dialog.get()), endText("13-дек", "12:15"));

        // The end follows the typed minutes.
        spin->setValue(90);
        QCOMPARE(text(dialog.get()), endText("13-дек", "11:45"));

        // Nothing outside 1..480 is taken, typed or set.
        spin->setValue(481);
        // QSpinBox clamps setValue to its range, so 481 becomes 480 and 0 becomes 1. Typed text
        // goes through the spin box's range check, so interpretText can only commit a value within
        // 1..480, and getTime has to match it.
        QCOMPARE(dialog->getTime(), 480);
        spin->setValue(0);
        QCOMPARE(dialog->getTime(), 1);
        spin->selectAll();
        QTest::keyClicks(spin, "999");
        spin->interpretText();
        QVERIFY(spin->value() >= 1 && spin->value() <= 480);
        QCOMPARE(dialog->getTime(), spin->value());

        // Leaving the custom choice disables the spin box again.
        child<QRadioButton>(dialog.get(), "radio_40Minute")->click();
        QVERIFY(!spin->isEnabled());
        QCOMPARE(dialog->getTime(), 40);
    }

    // The line follows the clock: the refresh falls at the next minute.
    void refreshAtTheMinute()
    {
        // At 10:15:59 one second remains, so the first interval is 1000. The clock then moves to
        // 10:16:00.300. Once the timer fires, the end reads 11:16 and the timer is rearmed with
        // 60000.
        clock = at(2026, 12, 13, 10, 15, 59);
        auto dialog = open(true);
        child<QRadioButton>(dialog.get(), "radio_1Hour")->click();
        QCOMPARE(text(dialog.get()), endText("13-дек", "11:15"));
        QCOMPARE(timer(dialog.get())->interval(), 1000);
        clock = at(2026, 12, 13, 10, 16, 0, 300);
        QTRY_COMPARE_WITH_TIMEOUT(text(dialog.get()), endText("13-дек", "11:16"), 5000);
        // The next refresh is a whole minute away.
        QCOMPARE(timer(dialog.get())->interval(), 60000);
        QVERIFY(timer(dialog.get())->isActive());
    }

    // Going back to unlimited after a timed choice restores the right-holder's opening state:
    // minutes 0, the reminder, the attention icon and a stopped timer.
    void backToUnlimited()
    {
        clock = at(2026, 12, 13, 10, 15, 40);
        auto dialog = open(true);
        child<QRadioButton>(dialog.get(), "radio_30Minute")->click();
        QVERIFY(shows(dialog.get(), informationPicture));
        QVERIFY(timer(dialog.get())->isActive());
        child<QRadioButton>(dialog.get(), "radio_Unlimited")->click();
        QCOMPARE(dialog->getTime(), 0);
        QCOMPARE(text(dialog.get()), reminder);
        QVERIFY(shows(dialog.get(), attentionPicture));
        QVERIFY(!timer(dialog.get())->isActive());
    }

    void reasonAndAnswers_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("ok");
        // The reason is returned exactly as typed, with its leading and trailing spaces and line
        // break. The cancel row checks only the result of exec.
        QTest::newRow("reason kept as typed") << "  Плановая проверка \n датчиков " << true;
        QTest::newRow("empty reason") << "" << true;
        QTest::newRow("cancel") << "Проверка" << false;
    }

    void reasonAndAnswers()
    {
        QFETCH(QString, reason);
        QFETCH(bool, ok);
        clock = at(2026, 12, 13, 10, 15, 40);
        auto dialog = open(true);
        // The lambda captures dialog by reference, which holds because exec blocks in this frame
        // until the lambda has run.
        QTimer::singleShot(0, dialog.get(), [&dialog, reason, ok] {
            child<QRadioButton>(dialog.get(), "radio_40Minute")->click();
            child<QPlainTextEdit>(dialog.get(), "edit_Reason")->setPlainText(reason);
            finish(*dialog, ok ? "ok" : "escape");
        });
        QTimer::singleShot(10000, dialog.get(), &QDialog::reject);
        QCOMPARE(dialog->exec(), ok ? int(QDialog::Accepted) : int(QDialog::Rejected));
        if (ok) {
            QCOMPARE(dialog->getTime(), 40);
            QCOMPARE(dialog->getReason(), reason);
        }
    }
};

// QTEST_MAIN builds the application object the widgets need. The moc include is required because a
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestTestModeProps)
#include "tst_testmodeprops.moc"
