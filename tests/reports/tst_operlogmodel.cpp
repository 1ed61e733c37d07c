// The operator's command log fed by a real Kernel connection of the Director
// against the Kernel simulator: the command road, the rules that turn signal
// sequences into rows, the sender check, the limits and the expiry.
#include "reports/operlogmodel.h"

#include "core/vocab/cmdcode.h"
#include "core/vocab/custstate.h"
#include "tests/director/directorfixture.h"
#include "tests/sim/kernel/kernelanswers.h"

#include <QAbstractItemModelTester>
#include <QtTest>

#include <functional>
#include <memory>

using namespace directorfixture;
namespace cmd = velmor::tvra::cmd;
namespace custstate = velmor::tvra::cust::state;

namespace {

// Customer ids the signals carry; the shop's rows show card 101 in column 0, as commandRoad
// checks.
constexpr int shop = 21;    // card 101
constexpr int store = 22;   // card 102.3
// Belongs to store; state report steps send it for that card.
constexpr int loopObj = 2;  // an ordinary loop of card 22
// Belongs to shop; its type 157 is what initTestCase waits to find in objcache.
constexpr int reporter = 3; // an object of the type whose report answers a poll

KernelData base()
{
    // One user, range 1, two customers and three objects for the simulated Kernel.
    KernelData data;
    data.userid = 12;
    data.ranges = {1};
    data.customers = {{shop, 101, -1, QStringLiteral("Магазин"), 3, 0, 1},
                      {store, 102, 3, QStringLiteral("Склад"), 3, 0, 1}};
    data.objects = {KernelData::object(1, 0, 150, 0, QStringLiteral("Прибор"), shop),
                    KernelData::object(loopObj, 1, 162, 1, QStringLiteral("Шлейф"), store),
                    KernelData::object(reporter, 1, 157, 0, QStringLiteral("Ответчик"), shop)};
    return data;
}

using Step = std::function<void(Tvrkernel*)>;
using Steps = QList<Step>;

// Each step emits a signal of the Tvrkernel it is given, as if the connection had sent it, so a
// rule can be checked without a Kernel answer.
Step sent(int idcust, int cmdcode)
{
    return [=](Tvrkernel* k) { emit k->cmdSent(idcust, cmdcode); };
}

Step posted(int idcust, const QString& text)
{
    return [=](Tvrkernel* k) { emit k->cmdPosted(idcust, text); };
}

// Only succ, state and param1 vary; the other arguments stay 0 or empty.
Step result(int idcust, bool succ, int state, const QString& param1 = QString())
{
    return [=](Tvrkernel* k) { emit k->cmdResult(idcust, succ, state, 0, QString(), param1, 0); };
}

// idcust fills both customer arguments and curstate is the state reported; the rest is fixed.
Step stateReport(int idobj, int idcust, int curstate)
{
    return [=](Tvrkernel* k) { emit k->cmdResultState(idobj, idcust, idcust, 0, 0, 3, 0, curstate, 0, 0); };
}

// Used only when a colour is expected; otherwise rules compares BackgroundRole with an empty
// QVariant.
QColor backgroundOf(const QAbstractItemModel* model, int row)
{
    return model->index(row, 0).data(Qt::BackgroundRole).value<QBrush>().color();
}

} // namespace

// Lets Steps serve as a QTest data column.
Q_DECLARE_METATYPE(Steps)

class TestOperlogModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> kernel;
    // Parented to the simulator, which deletes it.
    KernelAnswers* answers = nullptr;
    // The OperlogModel singleton shared by every slot; init clears it before each one.
    OperlogModel* model = nullptr;
    // The time the log's clock returns; tests move it to set row times and drive expiry.
    QDateTime clockNow;

    // Runs the steps and waits until every queued signal has reached the log.
    void run(const Steps& steps)
    {
        // Steps go through connection 1's Tvrkernel, so the log sees a Kernel connection as the
        // sender.
        for (const Step& step : steps)
            step(tvrkernel(1));
        // qWait(0) runs the event loop once, and sendPostedEvents then delivers anything posted
        // meanwhile.
        QTest::qWait(0);
        QCoreApplication::sendPostedEvents();
    }

    // Adds rows with no clock change, so all rows from one fill share one time.
    void fill(int rows)
    {
        Steps steps;
        for (int i = 0; i < rows; ++i)
            steps.append(sent(shop, 200));
        run(steps);
    }

private slots:
    void initTestCase()
    {
        // Order matters: the root is prepared, the simulator built and given a card for shop, then
        // it listens, its port is configured, the Director reinits and goes online.
        prepareRoot();
        kernel = std::make_unique<SimKernel>(base());
        answers = new KernelAnswers(kernel->sim.get(), kernel->sim.get());
        KernelAnswers::Card card;
        card.number = QStringLiteral("101");
        card.name = QStringLiteral("Магазин");
        answers->addCard(shop, card);
        QVERIFY(kernel->listen());
        QVERIFY(configure({kernelEntry("Ядро", kernel->port())}));
        // reinit makes the Director take up the configured Kernel entry.
        Director::getInstance()->reinit();
        model = OperlogModel::getInstance();
        QVERIFY(goOnline(1));
        // The caches for store's zone and reporter's type must be filled first, since the rules
        // read them.
        QTRY_VERIFY_WITH_TIMEOUT(!tvrkernel(1)->custcache.getCustzonenum(store).isEmpty(), waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(tvrkernel(1)->objcache.getTypeSubtype(reporter).first, 157, waitMs);
    }

    void init()
    {
        // Every slot starts at the same time.
        clockNow = QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9));
        OperlogModel::setClock([this] { return clockNow; });
        // A 200-row limit with expiry off, since a negative expiry leaves isExpiring false.
        model->applySettings(200, -10);
        model->clear();
    }

    void cleanupTestCase()
    {
        // The real clock comes back before teardown.
        OperlogModel::setClock(nullptr);
        QVERIFY(configure({}));
        Director::getInstance()->reinit();
        // Deletes objects left for deferred deletion by the reinit.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void commandRoad()
    {
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // A card command with a code word: the Kernel answers it. The row's
        // first state is read as the row comes: the answer may follow within
        // the same wait.
        QString firstState;
        // The state is read when the row is inserted, because the Kernel's answer can overwrite it
        // before QTRY looks.
        const QMetaObject::Connection inserted =
            connect(model, &QAbstractItemModel::rowsInserted, this,
                    [this, &firstState] { firstState = model->index(0, 3).data().toString(); });
        // The code word goes only into the command.
        QVERIFY(tvrkernel(1)->sendCustcmd(200, shop, -1, QStringLiteral("Тайна42")));
        QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 1, waitMs);
        // Later inserts must not overwrite the first state.
        disconnect(inserted);
        // Column 0 shows the card number, 1 the time, 2 the command and 3 the state; the custom
        // roles are read on different columns.
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("101"));
        QCOMPARE(model->index(0, 2).data().toString(), cmd::toString(200));
        QCOMPARE(firstState, QStringLiteral("Отправлена"));
        QCOMPARE(model->index(0, 1).data().toDateTime(), clockNow);
        QCOMPARE(model->index(0, 2).data(OperlogModel::TvrkernelRole).toInt(), 1);
        QCOMPARE(model->index(0, 3).data(OperlogModel::CustRole).toInt(), shop);
        QCOMPARE(model->index(0, 0).data(OperlogModel::CustnumRole).toInt(), 101);
        QCOMPARE(model->index(0, 0).data(OperlogModel::ZonenumRole).toInt(), -1);

        // Waits for the Kernel's answer to finish the row.
        QTRY_VERIFY_WITH_TIMEOUT(model->itemAt(0)->finished, waitMs);
        QVERIFY(model->itemAt(0)->answered);
        QCOMPARE(model->index(0, 3).data().toString(),
                 cmd::toResultString(200, -1, -1, true, QString(), QString(), 0, true));
        QCOMPARE(backgroundOf(model, 0), cmd::toResultColor(200, true, false));

        // No code word in any cell.
        for (int column = 0; column < model->columnCount(); ++column)
            QVERIFY(!model->index(0, column).data().toString().contains(QStringLiteral("Тайна42")));
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Дата"));
        // Size hints differ per column: 90 wide for column 0, 200 for column 3.
        QCOMPARE(model->headerData(0, Qt::Horizontal, Qt::SizeHintRole).toSize(), QSize(90, 24));
        QCOMPARE(model->headerData(3, Qt::Horizontal, Qt::SizeHintRole).toSize(), QSize(200, 24));
    }

    void rules_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("decision");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QColor>("background"); // invalid: none

        // An invalid QColor means no background is expected.
        const QColor none;
        QTest::newRow("sent") << Steps{sent(shop, 200)} << 1 << cmd::toString(200) << "Отправлена" << false << false
                              << none;
        // Command 4 adds no row at all.
        QTest::newRow("code not logged") << Steps{sent(shop, 4)} << 0 << QString() << QString() << false << false
                                         << none;
        QTest::newRow("poll named") << Steps{sent(shop, 204)} << 1 << "Опросить" << "Отправлена" << false << false
                                    << none;
        // 999 is not a customer in base, so no row.
        QTest::newRow("unknown card") << Steps{sent(999, 200)} << 0 << QString() << QString() << false << false
                                      << none;
        // A posted text finishes and answers the row at once and leaves the state empty.
        QTest::newRow("posted text") << Steps{posted(shop, QStringLiteral("Снять признак"))} << 1
                                     << "Снять признак" << QString() << true << true << none;
        // An empty posted text shows like a sent command with code -1.
        QTest::newRow("posted empty") << Steps{posted(shop, QString())} << 1 << cmd::toString(-1) << "Отправлена"
                                      << false << false << none;
        QTest::newRow("success") << Steps{sent(shop, 200), result(shop, true, 2)} << 1 << cmd::toString(200)
                                 << cmd::toResultString(200, -1, -1, true, QString(), QString(), 0, true) << true
                                 << true << cmd::toResultColor(200, true, false);
        QTest::newRow("failure") << Steps{sent(shop, 202), result(shop, false, 2)} << 1 << cmd::toString(202)
                                 << cmd::toResultString(202, -1, -1, false, QString(), QString(), 0, true) << true
                                 << true << cmd::toResultColor(202, false, false);
        // A successful poll result finishes the row but sets no colour.
        QTest::newRow("poll result has no colour")
            << Steps{sent(shop, 204), result(shop, true, 2)} << 1 << "Опросить"
            << cmd::toResultString(204, -1, -1, true, QString(), QString(), 0, true) << true << true << none;
        // An intermediate param1 answers the row and shows as its state, but leaves it open.
        QTest::newRow("switch off, not yet") << Steps{sent(shop, 58), result(shop, true, 2, QStringLiteral("идёт"))}
                                             << 1 << cmd::toString(58) << "идёт" << false << true << none;
        // A later result with the final text finishes the row; the state shown differs in case
        // from the param1 sent.
        QTest::newRow("switch off, done")
            << Steps{sent(shop, 58), result(shop, true, 2, QStringLiteral("идёт")),
                     result(shop, true, 2, QStringLiteral("реле ВЫКЛЮЧЕНО"))}
            << 1 << cmd::toString(58) << "Реле выключено" << true << true << cmd::toResultColor(58, true, false);
        // The opposite relay state does not finish a switch-on row.
        QTest::newRow("switch on, told off")
            << Steps{sent(shop, 67), result(shop, true, 2, QStringLiteral("Реле выключено"))} << 1
            << cmd::toString(67) << "Реле выключено" << false << true << none;
        QTest::newRow("switch on, done")
            << Steps{sent(shop, 67), result(shop, true, 2, QStringLiteral("Реле включено"))} << 1
            << cmd::toString(67) << "Реле включено" << true << true << cmd::toResultColor(67, true, false);
        QTest::newRow("switch failed") << Steps{sent(shop, 58), result(shop, false, 2)} << 1 << cmd::toString(58)
                                       << cmd::toResultString(58, -1, -1, false, QString(), QString(), 0, true)
                                       << true << true << cmd::toResultColor(58, false, false);
        // A state report for the card's loop finishes the row with the state's text and colour,
        // while answered stays false.
        QTest::newRow("state report") << Steps{sent(store, 200), stateReport(loopObj, store, 2)} << 1
                                      << cmd::toString(200) << custstate::toString(2) << true << false
                                      << custstate::toBgColor(2);
        // Once a result has finished the row, a later state report changes nothing.
        QTest::newRow("state after result")
            << Steps{sent(shop, 200), result(shop, false, 3), stateReport(1, shop, 2)} << 1 << cmd::toString(200)
            << cmd::toResultString(200, -1, -1, false, QString(), QString(), 0, true) << true << true
            << cmd::toResultColor(200, false, false);
        // The report of the reporter object counts as the poll's answer and finishes the row.
        QTest::newRow("poll answered by its reporter")
            << Steps{sent(shop, 204), stateReport(reporter, shop, 2)} << 1 << "Опросить"
            << cmd::toResultString(204, -1, -1, true, QString(), QString(), -1, true) << true << true << none;
        // A result for another card leaves the shop's row untouched.
        QTest::newRow("result for another card") << Steps{sent(shop, 200), result(store, true, 2)} << 1
                                                 << cmd::toString(200) << "Отправлена" << false << false << none;
    }

    void rules()
    {
        QFETCH(Steps, steps);
        QFETCH(int, rows);
        QFETCH(QString, command);
        QFETCH(QString, decision);
        QFETCH(bool, finished);
        QFETCH(bool, answered);
        QFETCH(QColor, background);
        run(steps);
        QCOMPARE(model->rowCount(), rows);
        // No-row cases stop here.
        if (rows == 0)
            return;
        QCOMPARE(model->index(0, 2).data().toString(), command);
        QCOMPARE(model->index(0, 3).data().toString(), decision);
        QCOMPARE(model->itemAt(0)->finished, finished);
        QCOMPARE(model->itemAt(0)->answered, answered);
        if (background.isValid())
            QCOMPARE(backgroundOf(model, 0), background);
        else
            QCOMPARE(model->index(0, 0).data(Qt::BackgroundRole), QVariant());
    }

    void olderOpenRowIsNotLookedAt()
    {
        // The posted row goes on top and is finished at once; the result is matched only against
        // the top row, so the older sent row stays open.
        run({sent(shop, 200), posted(shop, QStringLiteral("Текст")), result(shop, true, 2)});
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->itemAt(1)->finished, false);
        QCOMPARE(model->index(1, 3).data().toString(), QStringLiteral("Отправлена"));
    }

    void senderMustBeAKernelConnection()
    {
        // Called directly, or by another object's signal: nothing happens.
        model->cmdSent(shop, 200);
        // Direct calls have no sender, so nothing is logged.
        model->cmdPosted(shop, QStringLiteral("Текст"));
        QObject other;
        // A signal from an object that is not a Kernel connection is also ignored.
        connect(&other, &QObject::objectNameChanged, model, [this] { model->cmdSent(shop, 200); });
        other.setObjectName(QStringLiteral("x"));
        QCOMPARE(model->rowCount(), 0);
    }

    void countLimit()
    {
        fill(200);
        QCOMPARE(model->rowCount(), 200);
        QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
        // Moves the clock so the new row can be told apart by its time.
        clockNow = clockNow.addSecs(1);
        run({sent(store, 202)});
        QCOMPARE(model->rowCount(), 200);
        QCOMPARE(model->index(0, 2).data().toString(), cmd::toString(202));
        QCOMPARE(model->index(0, 1).data().toDateTime(), clockNow);
        // One removal of row 200, the oldest at the bottom, since new rows go on top.
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.at(0).at(1).toInt(), 200);
        QCOMPARE(removed.at(0).at(2).toInt(), 200);
    }

    void changedLimits()
    {
        fill(120);
        QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
        // Shrinking from 120 to 50 removes rows 50 to 119 in one signal.
        model->applySettings(50, -10);
        QCOMPARE(model->rowCount(), 50);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.at(0).at(1).toInt(), 50);
        QCOMPARE(removed.at(0).at(2).toInt(), 119);
        // Off: the rows stay and the log grows.
        model->applySettings(0, -10);
        fill(10);
        QCOMPARE(model->rowCount(), 60);
        QVERIFY(!model->isExpiring());
    }

    void settingsReachTheLog()
    {
        const QList<ConnectionTvrkernel*> kernels{kernelEntry("Ядро", kernel->port())};
        // Writing settings with 3 and 7 must reach the log without any applySettings call;
        // isExpiring shows they arrived.
        const bool written = Settings::getInstance()->set(kernels, {}, ConnectionProxy(), 3, 7);
        qDeleteAll(kernels);
        QVERIFY(written);
        QTRY_VERIFY_WITH_TIMEOUT(model->isExpiring(), waitMs);
        fill(5);
        // Five rows added, three kept.
        QCOMPARE(model->rowCount(), 3);
    }

    void expiry()
    {
        // A 10-minute expiry.
        model->applySettings(200, 10);
        QVERIFY(model->isExpiring());
        // Row times, bottom up: t, t+2 and t+62.
        run({sent(shop, 200)});
        clockNow = clockNow.addSecs(2);
        run({sent(shop, 202)});
        clockNow = clockNow.addSecs(60);
        run({sent(shop, 204)});
        // Exactly ten minutes after the first row: it expires, the others stay.
        clockNow = clockNow.addSecs(10 * 60 - 62);
        // At t+600 the first row is exactly ten minutes old and goes, so the boundary counts as
        // expired.
        model->expireItems();
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->index(1, 2).data().toString(), cmd::toString(202));
        // At t+602 the t+2 row goes too, leaving the poll row.
        clockNow = clockNow.addSecs(2);
        model->expireItems();
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("Опросить"));

        // Off: nothing expires.
        model->applySettings(200, -10);
        QVERIFY(!model->isExpiring());
    }

    void expiryStopsAtTheFirstYoungerRow()
    {
        model->applySettings(200, 10);
        // Row A at t, at the bottom.
        run({sent(shop, 200)});
        // The clock set back: an older row above a younger one.
        clockNow = clockNow.addSecs(-3600);
        // Row B at t-3600, on top of A.
        run({sent(shop, 202)});
        clockNow = clockNow.addSecs(3600 + 500);
        // At t+500, A at the bottom is only 500 s old, so expiry stops there and B, though older,
        // is not looked at.
        model->expireItems();
        QCOMPARE(model->rowCount(), 2);
        clockNow = clockNow.addSecs(100);
        // At t+600, A reaches ten minutes and goes, and B after it.
        model->expireItems();
        QCOMPARE(model->rowCount(), 0);
    }

    void expiryTimerRuns()
    {
        // The row gets its time from the real clock.
        OperlogModel::setClock(nullptr);
        model->applySettings(200, 1);
        run({sent(shop, 200)});
        // The clock jumps two minutes ahead, past the one-minute expiry, so the model's own timer
        // must empty the log within 10 s.
        OperlogModel::setClock([] { return QDateTime::currentDateTime().addSecs(120); });
        QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 0, 10000);
    }
};

// Runs the private slots in declaration order, with init before each one.
QTEST_MAIN(TestOperlogModel)
#include "tst_operlogmodel.moc"
