// The mass-command window fed as its callers feed it: rows added by the group
// command's callback, answers from the result signals; the outcome texts and
// colours, the progress, both clocks and the one-window rule.
#include "devices/cmdclock.h"
#include "devices/cmdmass.h"

#include "core/vocab/custstate.h"

#include <QtTest>
#include <QtWidgets>

namespace custstate = velmor::tvra::cust::state;

namespace {

// Connection number every row and answer carries; answers here go straight to CmdMass::result,
// with no Director or network.
constexpr int kernel = 1;

QString textOf(QWidget* window, const char* name)
{
    return window->findChild<QLabel*>(QLatin1String(name))->text();
}

QProgressBar* barOf(QWidget* window)
{
    return window->findChild<QProgressBar*>(QStringLiteral("progressBar_Responses"));
}

} // namespace

// The window reads time through CmdClock, so each test moves clockNow by hand and calls updateTime
// where the window's own timer would.
class TestCmdMass : public QObject
{
    Q_OBJECT

    QDateTime clockNow;

    // Returns null when CmdMass::get refuses a second window; card i gets id 100 + i and number 10
    // + i, and the last argument, 3, is the state shown as at the time of the command.
    CmdMass* openWith(int cards, int cmd = 200)
    {
        CmdMass* window = CmdMass::get(nullptr);
        if (!window)
            return nullptr;
        for (int i = 0; i < cards; ++i)
            window->add(cmd, kernel, 100 + i, 10 + i, -1, QStringLiteral("Объект %1").arg(i), 3);
        window->show();
        return window;
    }

private slots:
    // A fixed start, so both clocks read from 00:00:00 until a test moves clockNow.
    void init()
    {
        clockNow = QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9));
        CmdClock::set([this] { return clockNow; });
    }

    void cleanup()
    {
        // Deleting the window must clear the static pointer, or the next test's get would refuse
        // to open one.
        delete CmdMass::instance;
        QCOMPARE(CmdMass::instance, nullptr);
        CmdClock::set(nullptr);
    }

    // Each row gives command, success, reported state, expected text and the state whose colour
    // fills the cell. Failure turns 200 into its not-armed text with colour 9 and 202 into its
    // not-disarmed text with colour 73, a failed poll shows its own text with colour 105, in the
    // rows with state 322 that state's text and colour win over success, and for 209 success
    // changes nothing.
    void outcome_data()
    {
        QTest::addColumn<int>("cmd");
        QTest::addColumn<bool>("succ");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("colourState");

        QTest::newRow("arm armed") << 200 << true << 2 << "ВЗЯТ" << 2;
        QTest::newRow("arm reported in 9") << 200 << true << 9 << "НЕ ВЗЯТ" << 9;
        QTest::newRow("arm still disarmed") << 200 << true << 3 << "НЕ ВЗЯТ" << 3;
        QTest::newRow("arm failed") << 200 << false << 2 << "НЕ ВЗЯТ" << 9;
        QTest::newRow("arm cancelled") << 200 << true << 322 << custstate::toString(322) << 322;
        QTest::newRow("arm cancelled, failed") << 200 << false << 322 << custstate::toString(322) << 322;
        QTest::newRow("disarm disarmed") << 202 << true << 3 << "СНЯТ" << 3;
        QTest::newRow("disarm still armed") << 202 << true << 2 << "НЕ СНЯТ" << 2;
        QTest::newRow("disarm failed") << 202 << false << 3 << "НЕ СНЯТ" << 73;
        QTest::newRow("poll") << 204 << true << 2 << custstate::toString(2) << 2;
        QTest::newRow("poll failed") << 204 << false << 2 << "НЕ опрошен" << 105;
        QTest::newRow("check armed") << 209 << true << 2 << "Добавлен для проверки" << 2;
        QTest::newRow("check armed, failed") << 209 << false << 2 << "Добавлен для проверки" << 2;
        QTest::newRow("check not armed") << 209 << true << 3 << "Не добавлен для проверки" << 3;
        QTest::newRow("other") << 195 << true << 2 << custstate::toString(2) << 2;
        QTest::newRow("other failed") << 3 << false << 322 << custstate::toString(322) << 322;
    }

    void outcome()
    {
        QFETCH(int, cmd);
        QFETCH(bool, succ);
        QFETCH(int, state);
        QFETCH(QString, text);
        QFETCH(int, colourState);
        CmdMass* window = openWith(1, cmd);
        QVERIFY(window);
        // Card id 100 is the first card openWith adds.
        QVERIFY(CmdMass::result(kernel, 100, succ, state));
        const QAbstractItemModel* model = window->statesModel();
        QCOMPARE(model->index(0, 3).data().toString(), text);
        QCOMPARE(model->index(0, 3).data(Qt::BackgroundRole).value<QBrush>().color(),
                 custstate::toBgColor(colourState));
        // The state at the time of the command stays as it was.
        QCOMPARE(model->index(0, 2).data().toString(), custstate::toString(3));
        QCOMPARE(model->index(0, 0).data(Qt::BackgroundRole).value<QBrush>().color(), custstate::toBgColor(3));
    }

    // The model tester checks the model's signals and indexes on every change made while it lives.
    // A sub-number of 3 shows as 120.3, and the result column stays empty, without background,
    // until an answer comes.
    void rowsAndHeaders()
    {
        CmdMass* window = CmdMass::get(nullptr);
        QAbstractItemModelTester tester(window->statesModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(window->isEmpty());
        window->add(200, kernel, 100, 120, 3, QStringLiteral("Склад"), 3);
        QVERIFY(!window->isEmpty());
        const QAbstractItemModel* model = window->statesModel();
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("120.3"));
        QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("Склад"));
        QCOMPARE(model->index(0, 3).data(), QVariant());
        QCOMPARE(model->index(0, 3).data(Qt::BackgroundRole), QVariant());
        QCOMPARE(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Результат команды"));
        QCOMPARE(model->headerData(0, Qt::Horizontal, Qt::SizeHintRole).toSize(), QSize(100, 24));
        QCOMPARE(model->headerData(2, Qt::Horizontal, Qt::SizeHintRole).toSize(), QSize(150, 24));
        QCOMPARE(window->windowTitle(), QStringLiteral("Ожидание ответов на команды"));
        // An answer for a card that is not in the window is ignored.
        QVERIFY(!CmdMass::result(kernel, 999, true, 2));
        // The same card id on another connection does not match either: rows are keyed by both.
        QVERIFY(!CmdMass::result(2, 100, true, 2));
    }

    // The estimate is elapsed time divided by answers, times cards still out: 12 s / 1 × 9 = 108
    // s. Before any answer 10 cards show 40 s. The bar's maximum is the card count and its value
    // the answers received.
    void clocksAndEstimate()
    {
        CmdMass* window = openWith(10);
        QCOMPARE(textOf(window, "label_Elapsed"), QStringLiteral("00:00:00"));
        QCOMPARE(textOf(window, "label_Remains"), QStringLiteral("00:00:40"));
        QCOMPARE(barOf(window)->value(), 0);
        clockNow = clockNow.addSecs(1);
        window->updateTime();
        QCOMPARE(textOf(window, "label_Elapsed"), QStringLiteral("00:00:01"));
        QCOMPARE(textOf(window, "label_Remains"), QStringLiteral("00:00:39"));

        // The first answer after 12 s with 9 cards still out: 108 s.
        clockNow = clockNow.addSecs(11);
        QVERIFY(CmdMass::result(kernel, 100, true, 2));
        QCOMPARE(window->remainingSeconds(), qint64(108));
        QCOMPARE(barOf(window)->maximum(), 10);
        QCOMPARE(barOf(window)->value(), 1);
        window->updateTime();
        QCOMPARE(textOf(window, "label_Remains"), QStringLiteral("00:01:48"));

        // One second after the previous answer with 2 still out: at least 5 s.
        for (int i = 1; i < 7; ++i)
            QVERIFY(CmdMass::result(kernel, 100 + i, true, 2));
        // Eight answered by 13 s leaves 2 out; the value shown is the 5 s floor, since the
        // computed one is smaller.
        clockNow = clockNow.addSecs(1);
        QVERIFY(CmdMass::result(kernel, 107, true, 2));
        QCOMPARE(window->remainingSeconds(), qint64(5));
        QVERIFY(window->isRunning());
    }

    // After 40 s with no answer the remaining clock sits at zero and turns red. The first answer
    // at 40 s with one card out gives 40 / 1 × 1 = 40 s, and the colour returns.
    void waitLongerThanTheEstimateTurnsRed()
    {
        CmdMass* window = openWith(2);
        for (int i = 0; i < 40; ++i) {
            clockNow = clockNow.addSecs(1);
            window->updateTime();
        }
        auto* remains = window->findChild<QLabel*>(QStringLiteral("label_Remains"));
        QCOMPARE(remains->text(), QStringLiteral("00:00:00"));
        QCOMPARE(remains->styleSheet(), QStringLiteral("#label_Remains {color: red}"));
        QCOMPARE(textOf(window, "label_Elapsed"), QStringLiteral("00:00:40"));
        // The next answer gives a new estimate and the clock its colour back.
        QVERIFY(CmdMass::result(kernel, 100, true, 2));
        window->updateTime();
        QCOMPARE(remains->styleSheet(), QString());
        QCOMPARE(remains->text(), QStringLiteral("00:00:40"));
    }

    // When the last card answers the run stops: remaining shows zero, elapsed holds the 3 s of the
    // final answer and the bar is full.
    void lastAnswerStopsTheClocks()
    {
        CmdMass* window = openWith(2);
        QVERIFY(CmdMass::result(kernel, 100, true, 2));
        clockNow = clockNow.addSecs(3);
        QVERIFY(CmdMass::result(kernel, 101, true, 2));
        QVERIFY(!window->isRunning());
        QCOMPARE(textOf(window, "label_Remains"), QStringLiteral("00:00:00"));
        QCOMPARE(textOf(window, "label_Elapsed"), QStringLiteral("00:00:03"));
        QCOMPARE(barOf(window)->value(), barOf(window)->maximum());
        clockNow = clockNow.addSecs(30);
        window->updateTime();
        // Stopped: the elapsed clock is read once more, the remaining one stays at zero.
        QCOMPARE(textOf(window, "label_Remains"), QStringLiteral("00:00:00"));
    }

    // A second answer for the same card replaces its text but is not counted again: the bar stays
    // at 1 and result() gives the pair (3, 1), three cards and one answer.
    void repeatedAnswerCountsOnce()
    {
        CmdMass* window = openWith(3);
        QVERIFY(CmdMass::result(kernel, 100, true, 3));
        QVERIFY(CmdMass::result(kernel, 100, true, 2));
        QCOMPARE(barOf(window)->value(), 1);
        QCOMPARE(window->statesModel()->result(), qMakePair(3, 1));
        QCOMPARE(window->statesModel()->index(0, 3).data().toString(), QStringLiteral("ВЗЯТ"));
    }

    // A card added again, same connection and id, updates its row instead of adding one: the name
    // changes and command 202 now decides the text, so state 3 reads as the 202 text СНЯТ.
    void cardAddedTwiceKeepsOneRow()
    {
        CmdMass* window = openWith(2);
        window->add(202, kernel, 100, 10, -1, QStringLiteral("Объект снова"), 2);
        QCOMPARE(window->statesModel()->rowCount(), 2);
        QVERIFY(CmdMass::result(kernel, 100, true, 3));
        QVERIFY(CmdMass::result(kernel, 101, true, 2));
        // Every row answered: the run ends.
        QVERIFY(!window->isRunning());
        const QAbstractItemModel* model = window->statesModel();
        QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("Объект снова"));
        QCOMPARE(model->index(0, 3).data().toString(), QStringLiteral("СНЯТ"));
    }

    void secondWindowIsRefused()
    {
        CmdMass* window = openWith(1);
        QString shown;
        QString title;
        // Runs inside the modal loop that get opens, records the warning's text and title and
        // closes it so get can return null.
        QTimer::singleShot(0, [&] {
            (void)QTest::qWaitFor(
                [&] {
                    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    if (!box)
                        return false;
                    shown = box->text();
                    title = box->windowTitle();
                    box->done(QMessageBox::Ok);
                    return true;
                },
                5000);
        });
        QCOMPARE(CmdMass::get(nullptr), nullptr);
        QCOMPARE(shown, QStringLiteral("Закройте окно с предыдущими командами!"));
        QCOMPARE(title, QStringLiteral("Ожидание ответов на команды"));
        QCOMPARE(CmdMass::instance, window);

        // Once closed, a new window may open.
        QPointer<CmdMass> closed = window;
        // shut closes the window, but deletion comes later; the static pointer clears only once it
        // lands.
        CmdMass::shut();
        QTRY_VERIFY_WITH_TIMEOUT(closed.isNull(), 5000);
        QCOMPARE(CmdMass::instance, nullptr);
        QVERIFY(CmdMass::get(nullptr));
    }

    // The view lists rows sorted by column 0: rows added as 30, 10, 20 appear as 10, 20, 30, and a
    // click on the header of column 1 sorts them by name instead.
    void sortedByCardNumber()
    {
        CmdMass* window = CmdMass::get(nullptr);
        window->add(200, kernel, 1, 30, -1, QStringLiteral("Б"), 3);
        window->add(200, kernel, 2, 10, -1, QStringLiteral("В"), 3);
        window->add(200, kernel, 3, 20, -1, QStringLiteral("А"), 3);
        auto* view = window->findChild<QTableView*>(QStringLiteral("tableView"));
        const QAbstractItemModel* shown = view->model();
        QCOMPARE(shown->index(0, 0).data().toString(), QStringLiteral("10"));
        QCOMPARE(shown->index(2, 0).data().toString(), QStringLiteral("30"));
        QVERIFY(view->horizontalHeader()->sectionsClickable());
        window->show();
        QTest::mouseClick(view->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(view->horizontalHeader()->sectionViewportPosition(1) + 5, 5));
        QCOMPARE(shown->index(0, 1).data().toString(), QStringLiteral("А"));
    }
};

QTEST_MAIN(TestCmdMass)
#include "tst_cmdmass.moc"
