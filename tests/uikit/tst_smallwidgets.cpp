/*
 * Drives the project's small widget subclasses with simulated input. They are a check box that can
 * be made read-only, a time editor that overwrites digits in place, a line edit and a label that
 * signal clicks, a date field that can be empty and has quick buttons in its calendar, and a label
 * that alternates two style sheets on a timer. TimeEdit and DateLine only re-export the protected
 * lineEdit(), so tests can place the cursor or see whether the editor is hidden. Most tests show
 * the widget and wait for exposure before sending events.
 */
#include "uikit/widgets/qblinklabel.h"
#include "uikit/widgets/qclickablelabel.h"
#include "uikit/widgets/qdateline.h"
#include "uikit/widgets/qextendedcheckbox.h"
#include "uikit/widgets/qextendedlineedit.h"
#include "uikit/widgets/qextendedtimeedit.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

class TestSmallWidgets : public QObject
{
    Q_OBJECT

private slots:
    void readOnlyCheckBox();
    void timeEditOvertype_data();
    void timeEditOvertype();
    void timeEditFocusOutClearsSelection();
    void lineEditClick();
    void clickableLabel();
    void dateLineClearsAndSteps_data();
    void dateLineClearsAndSteps();
    void dateLineQuickButtons();
    void dateLineActivateDate();
    void blinkLabel();
};

// A time editor whose inner line edit the test can reach.
class TimeEdit : public QExtendedTimeEdit
{
public:
    using QExtendedTimeEdit::QExtendedTimeEdit;
    using QExtendedTimeEdit::lineEdit;
};

// Re-exports lineEdit() so the test can see the inner editor hide when the date is cleared.
class DateLine : public QDateLine
{
public:
    using QDateLine::QDateLine;
    using QDateLine::lineEdit;
};

void TestSmallWidgets::readOnlyCheckBox()
{
    // Clicks and keys go through the window, as the window system hands them out.
    QWidget window;
    window.resize(200, 60);
    auto* box = new QExtendedCheckBox(&window);
    box->setText(QStringLiteral("Звук"));
    box->move(10, 10);
    QSignalSpy changed(box, &QExtendedCheckBox::readOnlyChanged);
    // readOnlyChanged fires only on a real change, so the repeated setReadOnly(true) below adds
    // nothing.
    box->setReadOnly(true);
    QVERIFY(box->readOnly());
    QCOMPARE(box->property("readOnly").toBool(), true);
    QCOMPARE(changed.count(), 1);
    box->setReadOnly(true);
    QCOMPARE(changed.count(), 1);

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A point on the box's left part, in window coordinates, because the click is sent to the
    // window.
    const QPoint onBox = box->geometry().topLeft() + QPoint(6, box->height() / 2);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, onBox);
    QVERIFY(!box->isChecked());
    // Read-only also drops focus, so the Space key has nowhere to land.
    QCOMPARE(box->focusPolicy(), Qt::NoFocus);
    QTest::keyClick(window.windowHandle(), Qt::Key_Space);
    QVERIFY(!box->isChecked());

    box->setReadOnly(false);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.last().at(0).toBool(), false);
    QCOMPARE(box->focusPolicy(), Qt::StrongFocus);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, onBox);
    QVERIFY(box->isChecked());
    box->setFocus();
    // Focus may arrive only after events are processed, so wait for it before pressing Space.
    QTRY_VERIFY_WITH_TIMEOUT(box->hasFocus(), 2000);
    QTest::keyClick(window.windowHandle(), Qt::Key_Space);
    QVERIFY(!box->isChecked());
}

void TestSmallWidgets::timeEditOvertype_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QTime>("result");

    // Cursor 2 sits before the colon. The typed 4 overwrites the first minute digit, so 12:30
    // becomes 12:40.
    QTest::newRow("before the colon") << "HH:mm" << QTime(12, 30) << 2 << "4" << QTime(12, 40);
    // At position 0, '0' overwrites the tens of the hour, so 12 becomes 02.
    QTest::newRow("at the start") << "HH:mm" << QTime(12, 30) << 0 << "0" << QTime(2, 30);
    // Four digits fill HH and mm left to right, stepping over the colon: 0945 gives 09:45.
    QTest::newRow("left to right") << "HH:mm" << QTime(12, 30) << 0 << "0945" << QTime(9, 45);
    QTest::newRow("seconds") << "HH:mm:ss" << QTime(12, 30, 15) << 0 << "235959" << QTime(23, 59, 59);
    // Past the last digit, typing changes nothing.
    QTest::newRow("at the end") << "HH:mm" << QTime(12, 30) << 5 << "7" << QTime(12, 30);
}

void TestSmallWidgets::timeEditOvertype()
{
    QFETCH(QString, format);
    QFETCH(QTime, time);
    QFETCH(int, cursor);
    QFETCH(QString, keys);
    QFETCH(QTime, result);

    TimeEdit edit(nullptr);
    edit.setDisplayFormat(format);
    edit.setTime(time);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    // Showing may select text. Deselecting makes the keys overwrite from the cursor instead of
    // replacing a selection.
    edit.lineEdit()->deselect();
    edit.lineEdit()->setCursorPosition(cursor);
    QTest::keyClicks(&edit, keys);
    QCOMPARE(edit.time(), result);
}

void TestSmallWidgets::timeEditFocusOutClearsSelection()
{
    TimeEdit edit(nullptr);
    edit.setDisplayFormat(QStringLiteral("HH:mm"));
    edit.lineEdit()->setSelection(0, 2);
    QVERIFY(edit.lineEdit()->hasSelectedText());
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    // A synthetic focus-out event, so the check needs no shown window or real focus.
    QApplication::sendEvent(&edit, &out);
    QVERIFY(!edit.lineEdit()->hasSelectedText());
}

void TestSmallWidgets::lineEditClick()
{
    QExtendedLineEdit edit(nullptr);
    edit.setText(QStringLiteral("Все объекты"));
    edit.setCursorPosition(0);
    QSignalSpy clicked(&edit, &QExtendedLineEdit::clicked);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    // A click near the right end emits clicked, yet the cursor stays at 0 and nothing is selected.
    QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(edit.width() - 5, edit.height() / 2));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(edit.cursorPosition(), 0);
    QVERIFY(!edit.hasSelectedText());
}

void TestSmallWidgets::clickableLabel()
{
    QClickableLabel label(QStringLiteral("Ядро"));
    QSignalSpy clicked(&label, &QClickableLabel::clicked);
    // Press alone triggers the signal. Right and middle presses without a release also count, and
    // the left release adds nothing.
    QTest::mousePress(&label, Qt::LeftButton);
    QTest::mouseRelease(&label, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QTest::mousePress(&label, Qt::RightButton);
    QCOMPARE(clicked.count(), 2);
    QTest::mousePress(&label, Qt::MiddleButton);
    QCOMPARE(clicked.count(), 3);
}

void TestSmallWidgets::dateLineClearsAndSteps_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("stepped");
    // The empty field starts at the date it was given (today when made);
    // Up steps its first section, the day.
    QTest::newRow("within a month") << QDate(2026, 12, 14) << QDate(2026, 12, 15);
    // The day cannot step past the month's last: the field takes the date as
    // it is, on the last day of any month.
    QTest::newRow("29 February") << QDate(2028, 2, 29) << QDate(2028, 2, 29);
    QTest::newRow("30 April") << QDate(2027, 4, 30) << QDate(2027, 4, 30);
    QTest::newRow("31 December") << QDate(2026, 12, 31) << QDate(2026, 12, 31);
}

void TestSmallWidgets::dateLineClearsAndSteps()
{
    QFETCH(QDate, start);
    QFETCH(QDate, stepped);
    DateLine line(nullptr);
    // setDate followed by reset leaves the field empty, but start stays the date that Up steps
    // from.
    line.setDate(start);
    line.reset();
    QSignalSpy activated(&line, &QDateLine::activated);
    line.show();
    QVERIFY(QTest::qWaitForWindowExposed(&line));
    QVERIFY(!line.isActive());

    // Typing digits changes nothing.
    const QDate before = line.date();
    QCOMPARE(before, start);
    QTest::keyClicks(&line, QStringLiteral("0101"));
    QVERIFY(!line.isActive());
    QCOMPARE(line.date(), before);
    QCOMPARE(activated.count(), 0);

    // Up steps the date and the field holds it, though it was empty.
    QTest::keyClick(&line, Qt::Key_Up);
    QVERIFY(line.isActive());
    QCOMPARE(line.date(), stepped);
    QVERIFY(!activated.isEmpty());
    QCOMPARE(activated.last().at(0).toDate(), line.date());

    // Delete empties the field again, hides the inner editor and emits activated with a null date.
    QTest::keyClick(&line, Qt::Key_Delete);
    QVERIFY(!line.isActive());
    QVERIFY(line.lineEdit()->isHidden());
    QVERIFY(activated.last().at(0).toDate().isNull());

    QTest::keyClick(&line, Qt::Key_Down);
    QVERIFY(line.isActive());
    QTest::keyClick(&line, Qt::Key_Backspace);
    QVERIFY(!line.isActive());
    // reset also empties a field filled by activateDate and emits a null date.
    line.activateDate(QDate(2021, 1, 5));
    line.reset();
    QVERIFY(!line.isActive());
    QVERIFY(activated.last().at(0).toDate().isNull());
}

void TestSmallWidgets::dateLineQuickButtons()
{
    DateLine line(nullptr);
    line.setDate(QDate(2020, 2, 29));
    line.reset();
    QSignalSpy activated(&line, &QDateLine::activated);
    line.show();
    QVERIFY(QTest::qWaitForWindowExposed(&line));

    QCalendarWidget* calendar = line.calendarWidget();
    auto* panel = calendar->findChild<QWidget*>(QStringLiteral("quickbuttons"));
    QVERIFY(panel);
    const QList<QPushButton*> buttons = panel->findChildren<QPushButton*>();
    // Exactly two buttons: pressing the first sets today's date, and pressing the second clears
    // the field.
    QCOMPARE(buttons.size(), 2);
    QCOMPARE(buttons.at(0)->text(), QStringLiteral("Сегодня"));
    QCOMPARE(buttons.at(1)->text(), QStringLiteral("Очистить"));

    // A click near the right edge opens the calendar popup.
    const QPoint arrow(line.width() - 5, line.height() / 2);
    QTest::mouseClick(&line, Qt::LeftButton, {}, arrow);
    QTRY_VERIFY_WITH_TIMEOUT(calendar->isVisible(), 2000);
    buttons.at(0)->click();
    // Choosing today also closes the popup and activates the field with that date.
    QTRY_VERIFY_WITH_TIMEOUT(!calendar->isVisible(), 2000);
    QVERIFY(line.isActive());
    QCOMPARE(line.date(), QDate::currentDate());
    QCOMPARE(activated.last().at(0).toDate(), QDate::currentDate());

    QTest::mouseClick(&line, Qt::LeftButton, {}, arrow);
    QTRY_VERIFY_WITH_TIMEOUT(calendar->isVisible(), 2000);
    buttons.at(1)->click();
    QVERIFY(!line.isActive());
    QVERIFY(activated.last().at(0).toDate().isNull());
}

void TestSmallWidgets::dateLineActivateDate()
{
    DateLine line(nullptr);
    QSignalSpy activated(&line, &QDateLine::activated);
    // A valid date activates the field and is emitted. A null date empties it and emits null.
    line.activateDate(QDate(2021, 1, 5));
    QVERIFY(line.isActive());
    QCOMPARE(line.date(), QDate(2021, 1, 5));
    QCOMPARE(activated.last().at(0).toDate(), QDate(2021, 1, 5));

    line.activateDate(QDate());
    QVERIFY(!line.isActive());
    QVERIFY(activated.last().at(0).toDate().isNull());
}

void TestSmallWidgets::blinkLabel()
{
    const QString link = QStringLiteral("QLabel { color : red; font: italic; }");
    const QString blink = QStringLiteral("QLabel { color : grey; font: italic; }");
    QBlinkLabel label;
    // The label starts in the link style.
    QCOMPARE(label.styleSheet(), link);

    // A 40 ms interval flips the style quickly enough to see both states within the timeout.
    label.setTimeBlink(40);
    label.startBlink();
    QTRY_COMPARE_WITH_TIMEOUT(label.styleSheet(), blink, 2000);
    QTRY_COMPARE_WITH_TIMEOUT(label.styleSheet(), link, 2000);

    // A new interval waits for the next start.
    label.setTimeBlink(60000);
    // The old 40 ms timer keeps running, so the label still reaches the blink style.
    QTRY_COMPARE_WITH_TIMEOUT(label.styleSheet(), blink, 2000);
    label.stopBlink();
    // Stopping keeps whichever style was showing, here the blink one.
    QCOMPARE(label.styleSheet(), blink);
    label.startBlink();
    // Now restarted with the 60 s interval, nothing flips within 150 ms.
    QTest::qWait(150);
    QCOMPARE(label.styleSheet(), blink);
    label.stopBlink();

    // While not blinking, a new link style shows at once. A new blink style does not show until
    // the label blinks.
    label.setStyleLink(QStringLiteral("QLabel { color : blue; }"));
    QCOMPARE(label.styleSheet(), QStringLiteral("QLabel { color : blue; }"));
    label.setStyleBlink(QStringLiteral("QLabel { color : white; }"));
    QCOMPARE(label.styleSheet(), QStringLiteral("QLabel { color : blue; }"));
}

QTEST_MAIN(TestSmallWidgets)
#include "tst_smallwidgets.moc"
