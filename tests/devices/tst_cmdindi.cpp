// The command result indicator fed by its static operations as the main
// window calls them: waiting, results, state reports, hardware lists, the
// pool by (connection, card), closing and the clock.
#include "devices/cmdclock.h"
#include "devices/cmdindi.h"

#include "core/vocab/cmdcode.h"
#include "core/vocab/custstate.h"
#include "core/vocab/objmodel.h"

#include <QtTest>
#include <QtWidgets>

namespace custstate = velmor::tvra::cust::state;
using velmor::tvra::Hwstatusrec;

namespace {

// Connection number for most tests. It is the first half of every pool key, and connection 2
// stands in for another connection.
constexpr int kernel = 1;

// The label is dereferenced at once, so a missing name crashes the test instead of failing a
// comparison.
QString textOf(QWidget* window, const char* name)
{
    return window->findChild<QLabel*>(QLatin1String(name))->text();
}

QWidget* widgetOf(QWidget* window, const char* name)
{
    return window->findChild<QWidget*>(QLatin1String(name));
}

// Sets only the four fields the hardware model is checked on here. The rest keep their defaults.
QSharedPointer<Hwstatusrec> hwrec(int custnum, int zonenum, int status, const QString& label)
{
    auto rec = QSharedPointer<Hwstatusrec>::create();
    rec->custnum = custnum;
    rec->zonenum = zonenum;
    rec->hwstatus = status;
    rec->label = label;
    return rec;
}

// Answers the next modal box with its text, closing it.
QString answerNextBox()
{
    // Text of the box closed, or a null string if no box appears.
    QString text;
    // Polls for up to 5000 ms until a message box is the active modal widget, then reads its text
    // and ends it with Ok.
    const bool seen = QTest::qWaitFor(
        [&text] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return false;
            text = box->text();
            box->done(QMessageBox::Ok);
            return true;
        },
        5000);
    return seen ? text : QString();
}

} // namespace

// init() pins the clock, so elapsed times come out exact. cleanup() deletes every pooled indicator
// and checks the pool empties, so each test starts with no indicator.
class TestCmdIndi : public QObject
{
    Q_OBJECT

    QDateTime clockNow;

private slots:
    void init()
    {
        // Fixed opening time. The tests move clockNow forward and call updateTime() to read the
        // elapsed time.
        clockNow = QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9));
        CmdClock::set([this] { return clockNow; });
    }

    void cleanup()
    {
        // The pool's values are copied first because deleting an indicator takes it out of the
        // pool, as the check after the loop expects. Iterating the pool itself would then run over
        // a changing map.
        const auto open = CmdIndi::pool.values();
        for (CmdIndi* indi : open)
            delete indi;
        QVERIFY(CmdIndi::pool.isEmpty());
        CmdClock::set(nullptr);
    }

    void waitingIndicator()
    {
        // wait() opens the indicator and registers it under (connection, card), here (1, 10).
        CmdIndi* indi = CmdIndi::wait(nullptr, kernel, 10, QStringLiteral("120.3"), 204, -1, -1);
        QCOMPARE(CmdIndi::get(kernel, 10), indi);
        QVERIFY(indi->isVisible());
        QCOMPARE(indi->windowTitle(), QStringLiteral("Ожидание"));
        QCOMPARE(textOf(indi, "label_title"), QStringLiteral("120.3"));
        QCOMPARE(textOf(indi, "label_info"), velmor::tvra::cmd::toString(204, -1, -1));
        QVERIFY(!widgetOf(indi, "footer")->isVisible());
        QVERIFY(!widgetOf(indi, "tableView_info")->isVisible());
        // A waiting indicator is 550 by 150 px, with neither footer nor table shown.
        QCOMPARE(indi->size(), QSize(550, 150));
        QVERIFY(indi->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(widgetOf(indi, "frame")->styleSheet().contains(velmor::tvra::cmd::toColor(204).name()));

        // The clock counts from the opening, and is empty from a whole day on.
        clockNow = clockNow.addSecs(3661);
        // 3661 s after opening is 1 h 1 min 1 s, shown as "01:01:01".
        indi->updateTime();
        QCOMPARE(textOf(indi, "label_time"), QStringLiteral("01:01:01"));
        // Brings the total to 86399 s, the last second shown, "23:59:59". One more second reaches
        // a whole day and clears the label.
        clockNow = clockNow.addSecs(24 * 3600 - 3661 - 1);
        indi->updateTime();
        QCOMPARE(textOf(indi, "label_time"), QStringLiteral("23:59:59"));
        clockNow = clockNow.addSecs(1);
        indi->updateTime();
        QCOMPARE(textOf(indi, "label_time"), QString());
    }

    void resultShowsTextAndColour_data()
    {
        QTest::addColumn<bool>("succ");
        QTest::newRow("success") << true;
        QTest::newRow("failure") << false;
    }

    void resultShowsTextAndColour()
    {
        QFETCH(bool, succ);
        CmdIndi* indi = CmdIndi::wait(nullptr, kernel, 10, QStringLiteral("120"), 200, -1, -1);
        // result() returns true when an indicator exists under (connection, card) and takes the
        // answer.
        QVERIFY(CmdIndi::result(kernel, 10, succ, QStringLiteral("p0"), QStringLiteral("p1"), 200));
        QVERIFY(indi->hasResult());
        QCOMPARE(textOf(indi, "label_info"),
                 velmor::tvra::cmd::toResultString(200, -1, -1, succ, QStringLiteral("p0"), QStringLiteral("p1"), 200,
                                                   false));
        QVERIFY(widgetOf(indi, "frame")->styleSheet().contains(
            velmor::tvra::cmd::toResultColor(200, succ, true).name()));
        // With a result the title changes from the waiting text to one naming the command, with
        // "(от " in it.
        QVERIFY(indi->windowTitle().startsWith(QStringLiteral("Результат выполнения команды: \"")));
        QVERIFY(indi->windowTitle().contains(QStringLiteral("(от ")));
        // Once answered, the timer label hides. With no table the details label stays disabled.
        QVERIFY(!widgetOf(indi, "label_time")->isVisible());
        QVERIFY(!widgetOf(indi, "label_details")->isEnabled());
        // A result for a card without an indicator is dropped.
        QVERIFY(!CmdIndi::result(kernel, 11, true, QString(), QString(), 0));
        // The device-answer form of result() also returns false when no indicator exists, here for
        // connection 2.
        QVERIFY(!CmdIndi::result(2, 10, QStringLiteral("x"), true));
    }

    void secondCommandReplacesTheFirst_data()
    {
        QTest::addColumn<bool>("firstAnswered");
        QTest::newRow("first still waiting") << false;
        QTest::newRow("first with a result") << true;
    }

    void secondCommandReplacesTheFirst()
    {
        QFETCH(bool, firstAnswered);
        // A QPointer lets the test see the first indicator's deletion.
        QPointer<CmdIndi> first = CmdIndi::wait(nullptr, kernel, 10, QStringLiteral("120"), 200, -1, -1);
        if (firstAnswered)
            QVERIFY(CmdIndi::result(kernel, 10, true, QString(), QString(), 200));
        CmdIndi* second = CmdIndi::wait(nullptr, kernel, 10, QStringLiteral("120"), 202, -1, -1);
        QCOMPARE(CmdIndi::get(kernel, 10), second);
        // Either way the older one is gone: a waiting one no longer in the
        // pool would never be reached again.
        QTRY_VERIFY_WITH_TIMEOUT(first.isNull(), 5000);
        // The pool now answers to the second command only, code 202.
        QVERIFY(CmdIndi::result(kernel, 10, true, QString(), QString(), 202));
        QVERIFY(second->hasResult());
        QCOMPARE(CmdIndi::pool.size(), 1);
    }

    void titleBarCloseWhileWaitingOnlyHides()
    {
        QPointer<CmdIndi> indi = CmdIndi::wait(nullptr, kernel, 10, QStringLiteral("120"), 200, -1, -1);
        // close() is refused while waiting and only hides the window, which stays in the pool. A
        // later result makes it visible again.
        QVERIFY(!indi->close());
        QVERIFY(!indi->isVisible());
        QCOMPARE(CmdIndi::get(kernel, 10), indi.data());
        QVERIFY(CmdIndi::result(kernel, 10, true, QString(), QString(), 200));
        QVERIFY(indi->isVisible());
        QVERIFY(indi->hasResult());
        // With a result the title-bar close goes through.
        QVERIFY(indi->close());
        // After the result, the close takes the indicator out of the pool at once. Its deletion is
        // awaited on the next line.
        QCOMPARE(CmdIndi::get(kernel, 10), nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(indi.isNull(), 5000);
    }

    void closeButtonDeletesAndLaterAnswerIsDropped()
    {
        QPointer<CmdIndi> indi = CmdIndi::wait(nullptr, kernel, 10, QStringLiteral("120"), 200, -1, -1);
        auto* box = indi->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        // Unlike the title-bar close while waiting, the Close button removes the indicator from
        // the pool and deletes it. A later answer for the same card then finds nothing.
        box->button(QDialogButtonBox::Close)->click();
        QCOMPARE(CmdIndi::get(kernel, 10), nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(indi.isNull(), 5000);
        QVERIFY(!CmdIndi::result(kernel, 10, true, QString(), QString(), 200));
    }

    void stateReports()
    {
        CmdIndi* indi = CmdIndi::wait(nullptr, kernel, 10, QStringLiteral("120"), 204, -1, -1);
        // Kept to show that the first state report makes the window taller.
        const int waitingHeight = indi->height();

        // The first report answers the poll: success, the table, a taller window.
        indi->addResultState(500, 10, QStringLiteral("120"), 2, 2, 0, 0);
        QVERIFY(indi->hasResult());
        QVERIFY(widgetOf(indi, "frame")->styleSheet().contains(
            velmor::tvra::cmd::toResultColor(204, true, true).name()));
        QVERIFY(widgetOf(indi, "tableView_info")->isVisible());
        QVERIFY(indi->height() > waitingHeight);
        QVERIFY(widgetOf(indi, "label_details")->isEnabled());
        // Equal old and current states leave the footer hidden.
        QVERIFY(!widgetOf(indi, "footer")->isVisible());

        CmdIndi::StatesModel* model = indi->statesModel();
        // The tester checks the model's consistency on every change for the rest of this test.
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model->rowCount(), 1);

        // A changed state shows the accept button.
        indi->addResultState(501, 11, QStringLiteral("121"), 2, 3, 0, 0);
        QVERIFY(widgetOf(indi, "footer")->isVisible());
        QVERIFY(widgetOf(indi, "button_apply")->isVisible());
        QCOMPARE(indi->findChild<QPushButton*>(QStringLiteral("button_apply"))->text(),
                 QStringLiteral("Принять новое состояние"));
        QCOMPARE(model->rowCount(), 2);

        // A second report for card 11 updates its row and does not grow the window.
        const int grown = indi->height();
        // A second report for card 11 updates its row in place. idobj stays 501 and the old state
        // stays 2 from the first report, while the current state becomes 9.
        indi->addResultState(999, 11, QStringLiteral("121"), 9, 9, 0, 0);
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(indi->height(), grown);
        QCOMPARE(model->items().at(1)->idobj, 501);
        QCOMPARE(model->items().at(1)->oldstate, 2);
        // Column 1 shows the old state and column 2 the current one. Column 0's background follows
        // the old state.
        QCOMPARE(model->index(1, 1).data().toString(), custstate::toString(2));
        QCOMPARE(model->index(1, 2).data().toString(), custstate::toString(9));
        QCOMPARE(model->index(1, 0).data().toString(), QStringLiteral("121"));
        QCOMPARE(model->index(1, 0).data(Qt::BackgroundRole).value<QBrush>().color(), custstate::toBgColor(2));
        QCOMPARE(model->index(1, 2).data(Qt::BackgroundRole).value<QBrush>().color(), custstate::toBgColor(9));
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Карточка"));
        QCOMPARE(model->headerData(2, Qt::Vertical).toString(), QStringLiteral("Текущее состояние"));
        // Every header section asks for 200 by 24 px.
        QCOMPARE(model->headerData(1, Qt::Horizontal, Qt::SizeHintRole).toSize(), QSize(200, 24));
        QCOMPARE(model->index(0, 0).data(Qt::ToolTipRole), QVariant());
    }

    void stateReportsOnlyForStateRequests()
    {
        CmdIndi* indi = CmdIndi::wait(nullptr, kernel, 10, QStringLiteral("120"), 200, -1, -1);
        // Under code 200 a state report is ignored: no result and no rows.
        indi->addResultState(500, 10, QStringLiteral("120"), 2, 3, 0, 0);
        QVERIFY(!indi->hasResult());
        QCOMPARE(indi->statesModel()->rowCount(), 0);
    }

    void serialNumber_data()
    {
        QTest::addColumn<QString>("param1");
        QTest::addColumn<bool>("button");
        QTest::addColumn<quint32>("serial");
        // Only the leading number is taken, up to the space, and the remark is ignored.
        QTest::newRow("number and remark") << "123456 (с прибора)" << true << quint32(123456);
        QTest::newRow("number alone") << "77" << true << quint32(77);
        QTest::newRow("all 32 bits") << "4000000000" << true << quint32(4000000000u);
        // 4294967296 is 2^32 and does not fit in 32 bits. Like text and negatives, it gives no
        // button and a serial of 0.
        QTest::newRow("above 32 bits") << "4294967296" << false << quint32(0);
        QTest::newRow("not a number") << "нет ответа" << false << quint32(0);
        QTest::newRow("negative") << "-5" << false << quint32(0);
    }

    void serialNumber()
    {
        QFETCH(QString, param1);
        QFETCH(bool, button);
        QFETCH(quint32, serial);
        // The serial arrives in the second parameter of the result for code 14.
        CmdIndi* indi = CmdIndi::wait(nullptr, kernel, 10, QStringLiteral("120"), 14, -1, -1);
        QVERIFY(CmdIndi::result(kernel, 10, true, QString(), param1, 14));
        QCOMPARE(widgetOf(indi, "button_apply")->isVisible(), button);
        QCOMPARE(widgetOf(indi, "footer")->isVisible(), button);
        QCOMPARE(indi->serialNumber(), serial);
        if (button) {
            QCOMPARE(indi->findChild<QPushButton*>(QStringLiteral("button_apply"))->text(),
                     QStringLiteral("Занести серийный номер"));
            // With a number, the footer brings the window from 150 to 200 px high.
            QCOMPARE(indi->size(), QSize(550, 200));
        }
    }

    void registrationKeepsItsFirstResult()
    {
        // Under code 50 the first result stays. The later one, with another success flag and
        // parameters, leaves the text and the frame style as they were.
        CmdIndi* indi = CmdIndi::wait(nullptr, kernel, 10, QStringLiteral("120"), 50, -1, -1);
        QVERIFY(CmdIndi::result(kernel, 10, true, QStringLiteral("a"), QStringLiteral("first"), 50));
        const QString first = textOf(indi, "label_info");
        const QString frame = widgetOf(indi, "frame")->styleSheet();
        QVERIFY(CmdIndi::result(kernel, 10, false, QStringLiteral("b"), QStringLiteral("second"), 50));
        QCOMPARE(textOf(indi, "label_info"), first);
        QCOMPARE(widgetOf(indi, "frame")->styleSheet(), frame);
        // A device answer is always shown.
        QVERIFY(CmdIndi::result(kernel, 10, QStringLiteral("устройство"), false));
        // The device answer is expected as success false, an empty first parameter and -1 in place
        // of a code.
        QCOMPARE(textOf(indi, "label_info"),
                 velmor::tvra::cmd::toResultString(50, -1, -1, false, QString(), QStringLiteral("устройство"), -1,
                                                   false));
    }

    void hardwareStatusList()
    {
        CmdIndi* indi = CmdIndi::wait(nullptr, kernel, 10, QStringLiteral("120"), 196, -1, -1);
        // Given out of order, the records are expected in customer then zone order: 120.1, 120.5,
        // 121.2. Column 0 shows them as "customer.zone".
        QList<QSharedPointer<Hwstatusrec>> recs = {hwrec(121, 2, 2, QStringLiteral("C")),
                                                   hwrec(120, 5, 7, QStringLiteral("B")),
                                                   hwrec(120, 1, 2, QStringLiteral("A"))};
        indi->setResultHwstatus(kernel, recs);
        CmdIndi::HwstatusModel* model = indi->hwstatusModel();
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model->rowCount(), 3);
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("120.1"));
        QCOMPARE(model->index(1, 0).data().toString(), QStringLiteral("120.5"));
        QCOMPARE(model->index(2, 0).data().toString(), QStringLiteral("121.2"));
        QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("A"));
        QCOMPARE(model->index(1, 2).data().toString(), velmor::tvra::obj::hwstatus::toString(7));
        // The expected label-cell colour depends on isWarn(7): status 7's own colour if it warns,
        // otherwise that of state 2.
        const int warn = velmor::tvra::obj::hwstatus::isWarn(7) ? 7 : 2;
        QCOMPARE(model->index(1, 1).data(Qt::BackgroundRole).value<QColor>(), custstate::toBgColor(warn));
        QCOMPARE(model->index(0, 2).data(Qt::BackgroundRole).value<QColor>(), custstate::toBgColor(2));
        QVERIFY(widgetOf(indi, "tableView_info")->isVisible());
        QVERIFY(widgetOf(indi, "footer")->isVisible());
        // The footer shows only the button box, with no apply button for a hardware list.
        QVERIFY(!widgetOf(indi, "button_apply")->isVisible());
        QVERIFY(widgetOf(indi, "buttonBox")->isVisible());

        // A second list replaces the rows and keeps the table shown.
        QList<QSharedPointer<Hwstatusrec>> fewer = {hwrec(130, 1, 2, QStringLiteral("D"))};
        // A new list replaces the old rows rather than appending to them.
        indi->setResultHwstatus(kernel, fewer);
        QCOMPARE(model->rowCount(), 1);
        QVERIFY(widgetOf(indi, "tableView_info")->isVisible());

        // Only the arming check takes a list.
        CmdIndi* other = CmdIndi::wait(nullptr, kernel, 11, QStringLiteral("121"), 204, -1, -1);
        other->setResultHwstatus(kernel, recs);
        // The indicator for card 11, opened with code 204, ignores the list.
        QCOMPARE(other->hwstatusModel()->rowCount(), 0);
    }

    void emptyHardwareList()
    {
        CmdIndi* indi = CmdIndi::wait(nullptr, kernel, 10, QStringLiteral("120"), 196, -1, -1);
        QList<QSharedPointer<Hwstatusrec>> none;
        // An empty list still shows the table, with zero rows.
        indi->setResultHwstatus(kernel, none);
        QVERIFY(widgetOf(indi, "tableView_info")->isVisible());
        QCOMPARE(indi->hwstatusModel()->rowCount(), 0);
    }

    void longHardwareListStaysOnScreen()
    {
        CmdIndi* indi = CmdIndi::wait(nullptr, kernel, 10, QStringLiteral("120"), 196, -1, -1);
        QList<QSharedPointer<Hwstatusrec>> recs;
        for (int i = 0; i < 200; ++i)
            recs.append(hwrec(100 + i, 1, 2, QStringLiteral("loop %1").arg(i)));
        // 200 rows would make a tall window, and it is expected to stay within the screen.
        indi->setResultHwstatus(kernel, recs);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // The window's bottom plus 72 px must fit the screen. QRect's bottom() is one less than
        // the lower edge, hence the +1.
        QVERIFY(indi->pos().y() + indi->height() + 72 <= screen.bottom() + 1);
    }

    void shutClosesAConnectionsIndicators()
    {
        QPointer<CmdIndi> waiting = CmdIndi::wait(nullptr, kernel, 10, QStringLiteral("120"), 200, -1, -1);
        QPointer<CmdIndi> answered = CmdIndi::wait(nullptr, kernel, 11, QStringLiteral("121"), 200, -1, -1);
        QVERIFY(CmdIndi::result(kernel, 11, true, QString(), QString(), 200));
        QPointer<CmdIndi> other = CmdIndi::wait(nullptr, 2, 10, QStringLiteral("120"), 200, -1, -1);
        // shut(connection) takes both the waiting and the answered indicators of connection 1,
        // leaving only the key (2, 10).
        CmdIndi::shut(kernel);
        QCOMPARE(CmdIndi::pool.keys(), QList<CmdIndi::Key>() << CmdIndi::Key(2, 10));
        QTRY_VERIFY_WITH_TIMEOUT(waiting.isNull() && answered.isNull(), 5000);
        QVERIFY(!other.isNull());
        // The single form closes as the title-bar button does.
        QVERIFY(CmdIndi::shut(2, 10));
        QVERIFY(!other->isVisible());
        QCOMPARE(CmdIndi::get(2, 10), other.data());
        // shut() returns false when nothing is pooled under the key.
        QVERIFY(!CmdIndi::shut(2, 11));
    }

    void acceptThatCannotBeSentKeepsTheWindow()
    {
        // No Kernel connection exists here: nothing can be sent.
        QPointer<CmdIndi> indi = CmdIndi::wait(nullptr, kernel, 10, QStringLiteral("120"), 204, -1, -1);
        // With the old state 2 and the current state 3 differing, the apply button is shown.
        indi->addResultState(500, 10, QStringLiteral("120"), 2, 3, 0, 0);
        QString shown;
        // click() runs the message box's own loop. This zero-delay timer fires inside that loop,
        // where it reads and closes the box.
        QTimer::singleShot(0, [&shown] { shown = answerNextBox(); });
        indi->findChild<QPushButton*>(QStringLiteral("button_apply"))->click();
        QCOMPARE(shown, QStringLiteral("Принять новое состояние - не удалось отправить команду"));
        // Gives a deferred deletion time to run before checking that the window survived.
        QTest::qWait(50);
        QVERIFY(!indi.isNull());
        QVERIFY(indi->isVisible());
        QCOMPARE(CmdIndi::get(kernel, 10), indi.data());
    }
};

QTEST_MAIN(TestCmdIndi)
#include "tst_cmdindi.moc"
