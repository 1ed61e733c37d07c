// The alarm list driven by the Director's signals, emitted directly: rows and
// their order, replacement, removals, per-pot counts with their signals,
// colliding keys, texts and headers, and the first-show confirmation of web
// alarms.

#include "alarmrows.h"

#include "alarms/alarmsmodel.h"
#include "director/director.h"
#include "grdweb/hashcode.h"

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace alarmrows;

namespace {

// Formats one signal argument for the expected strings: an invalid QVariant becomes "-", a bool
// becomes "true" or "false", and anything else its integer. For example, a pot lowered to zero
// with no value reads as "1:1:-:down", and a web alarm reads as "12:1:true:up".
QString argText(const QVariant& arg)
{
    if (!arg.isValid())
        return QStringLiteral("-");
    if (arg.type() == QVariant::Bool)
        return arg.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QString::number(arg.toInt());
}

// Runs one step written as text:
//   +k CONN ALARM POT [KIND]      a Kernel alarm arrives (again)
//   +k+ CONN ALARM POT [KIND]     the same, with more of its burst behind it
//   -k CONN ALARM                 a Kernel alarm is removed (0: all of CONN)
//   +w CONN KERNEL ALARM EXEC     a web alarm arrives (again)
//   -w CONN KERNEL ALARM EXEC     a web alarm is removed
//   -wk CONN KERNEL               the web service drops a Kernel
//   -wa CONN                      a web connection leaves Online
void step(Director* director, const QString& text)
{
    // Splits on single spaces. Any field past the end reads as 0 through QStringList::value, so
    // "-k 2 0" and a missing alarm number both mean all of the connection.
    const QStringList f = text.split(QLatin1Char(' '));
    auto n = [&](int i) { return f.value(i).toInt(); };
    // A "+k" step without a fifth field uses kind 3. The trailing bool is true only for "+k+",
    // which marks the alarm as not the last of its burst.
    if (f[0] == "+k" || f[0] == "+k+")
        emit director->addTvrkernelAlarm(n(1), kernelAlarm(n(1), uint(n(2)), n(3), f.size() > 4 ? n(4) : 3),
                                         f[0] == "+k+");
    else if (f[0] == "-k")
        emit director->delTvrkernelAlarm(n(1), uint(n(2)));
    else if (f[0] == "+w")
        emit director->addTvrgrdwebAlarm(n(1), webAlarm(n(1), n(2), uint(n(3)), n(4)));
    else if (f[0] == "-w")
        emit director->delTvrgrdwebAlarm(n(1), webKey(n(2), uint(n(3)), n(4)));
    else if (f[0] == "-wk")
        emit director->delTvrgrdwebAlarm(n(1), kernelKeyOnly(n(2)));
    else if (f[0] == "-wa")
        emit director->delTvrgrdwebAlarm(n(1), velmor::tvra::reactarm::ReactarmAlarmTrid());
    else
        QFAIL(qPrintable("unknown step " + text));
}

// Lists each pot from 1 to 14 whose count is nonzero as "pot=count", joined by commas, for example
// "3=2,12=1". When every pot is at zero the result is an empty string, which is what init()
// compares against.
QString countsOf(const AlarmsModel* model)
{
    QStringList counts;
    for (int pot = 1; pot <= 14; ++pot)
        if (model->volmeter.value(pot))
            counts << QStringLiteral("%1=%2").arg(pot).arg(model->volmeter.value(pot));
    return counts.join(QLatin1Char(','));
}

} // namespace

// Drives the AlarmsModel and Director singletons across all tests. The model therefore keeps rows
// from one test to the next unless init() clears them.
class TestAlarmsModel : public QObject
{
    Q_OBJECT

    Director* director = nullptr;
    AlarmsModel* model = nullptr;
    // A QPointer so that confirmation() can delete the tester and init() will see it as null and
    // create a fresh one for the tests after it.
    QPointer<QAbstractItemModelTester> tester;

    // Removes every alarm the tests can create. Kernel connections 1 to 3 use alarm 0 to mean all
    // of a connection, and web connections 1001 and 1002 use a default key to mean the connection
    // leaves Online. No test uses other connections.
    void empty()
    {
        for (int conn : {1, 2, 3})
            emit director->delTvrkernelAlarm(conn, 0);
        for (int conn : {1001, 1002})
            emit director->delTvrgrdwebAlarm(conn, velmor::tvra::reactarm::ReactarmAlarmTrid());
    }

private slots:
    // Runs once before all tests. Both objects are singletons kept for the whole run.
    void initTestCase()
    {
        registerDirectorTypes();
        director = Director::getInstance();
        model = AlarmsModel::getInstance();
    }

    // Runs before each test. It attaches the model tester at most once while it lives, parented to
    // this object, then checks that clearing left no rows and all pots at zero.
    void init()
    {
        if (!tester)
            tester = new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest, this);
        empty();
        QCOMPARE(model->rowCount(), 0);
        QCOMPARE(countsOf(model), QString());
    }

    // Each row gives the steps to run, the expected rows from top to bottom, the pot counts, and
    // every newvalue signal as "pot:count:value:up|down" in emission order.
    void sequences_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("counts");
        QTest::addColumn<QStringList>("newvalues");

        // Each group is newest first: connection 2's alarm lands above connection 1's two alarms.
        // Pot 3 reaches 2 and pot 1 reaches 1.
        QTest::newRow("newest first") << QStringList{"+k 1 10 3", "+k 1 11 3", "+k 2 12 1"}
                                      << QStringList{"k2/12", "k1/11", "k1/10"} << "1=1,3=2"
                                      << QStringList{"3:1:1:up", "3:2:1:up", "1:1:1:up"};
        // Sending alarm 10 again keeps its row where it was, below 11, and emits no count change.
        QTest::newRow("re-send in place") << QStringList{"+k 1 10 3", "+k 1 11 3", "+k 1 10 3"}
                                          << QStringList{"k1/11", "k1/10"} << "3=2"
                                          << QStringList{"3:1:1:up", "3:2:1:up"};
        // A re-send with another pot keeps the row in place but moves its count. Pot 1 drops to 1
        // with no value, then pot 4 rises to 1 with value 0.
        QTest::newRow("re-send moves the pot")
            << QStringList{"+k 1 10 1", "+k 1 11 1", "+k 1 10 4"} << QStringList{"k1/11", "k1/10"} << "1=1,4=1"
            << QStringList{"1:1:1:up", "1:2:1:up", "1:1:-:down", "4:1:0:up"};
        // On pot 2 the third field depends on the kind: kinds 1 and 5 give 0, while kinds 3, 4, 7
        // and 8 give 1. Pot 5 with kind 1 still gives 1.
        QTest::newRow("pot 2 alerts by kind")
            << QStringList{"+k 1 1 2 1", "+k 1 2 2 3", "+k 1 3 2 4", "+k 1 4 2 5", "+k 1 5 2 7", "+k 1 6 2 8",
                           "+k 1 7 5 1"}
            << QStringList{"k1/7", "k1/6", "k1/5", "k1/4", "k1/3", "k1/2", "k1/1"} << "2=6,5=1"
            << QStringList{"2:1:0:up", "2:2:1:up", "2:3:1:up", "2:4:0:up", "2:5:1:up", "2:6:1:up", "5:1:1:up"};
        // Removing alarm 99, which was never added, changes no row and emits no signal.
        QTest::newRow("remove one") << QStringList{"+k 1 10 3", "+k 1 11 3", "-k 1 10", "-k 1 99"}
                                    << QStringList{"k1/11"} << "3=1"
                                    << QStringList{"3:1:1:up", "3:2:1:up", "3:1:-:down"};
        // Dropping connection 2 removes its three rows at once and emits one signal per pot in
        // ascending order, 4 then 9. Pot 9 falls from 2 straight to 0 in that single signal.
        QTest::newRow("remove a connection, pots ascending")
            << QStringList{"+k 2 1 9", "+k 1 2 3", "+k 2 3 4", "+k 2 4 9", "+w 1001 3 5 6", "-k 2 0"}
            << QStringList{"k1/2", "w1001/3/5/6"} << "3=1,12=1"
            << QStringList{"9:1:1:up", "3:1:1:up", "4:1:1:up", "9:2:1:up", "12:1:true:up", "4:0:-:down",
                           "9:0:-:down"};
        // Web rows always stay below every Kernel row, whatever the order of arrival. Each group
        // is ordered newest first.
        QTest::newRow("web rows below the Kernel rows")
            << QStringList{"+w 1001 3 1 6", "+k 1 10 3", "+w 1001 3 2 6", "+k 1 11 3"}
            << QStringList{"k1/11", "k1/10", "w1001/3/2/6", "w1001/3/1/6"} << "3=2,12=2"
            << QStringList{"12:1:true:up", "3:1:1:up", "12:2:true:up", "3:2:1:up"};
        // A web alarm sent again keeps its place, and pot 12 is not raised a second time.
        QTest::newRow("web re-send in place") << QStringList{"+w 1001 3 1 6", "+w 1001 3 2 6", "+w 1001 3 1 6"}
                                              << QStringList{"w1001/3/2/6", "w1001/3/1/6"} << "12=2"
                                              << QStringList{"12:1:true:up", "12:2:true:up"};
        QTest::newRow("web remove one") << QStringList{"+w 1001 3 1 6", "+w 1001 3 2 6", "-w 1001 3 1 6"}
                                        << QStringList{"w1001/3/2/6"} << "12=1"
                                        << QStringList{"12:1:true:up", "12:2:true:up", "12:1:-:down"};
        // Dropping Kernel 5 of connection 1001 removes that connection's alarms 1 and 4 but keeps
        // connection 1002's Kernel 5 alarm. Pot 12 falls from 4 to 2 in one signal.
        QTest::newRow("web Kernel key")
            << QStringList{"+w 1001 5 1 6", "+w 1001 3 2 6", "+w 1002 5 3 6", "+w 1001 5 4 6", "-wk 1001 5"}
            << QStringList{"w1002/5/3/6", "w1001/3/2/6"} << "12=2"
            << QStringList{"12:1:true:up", "12:2:true:up", "12:3:true:up", "12:4:true:up", "12:2:-:down"};
        // Only connection 1001's web rows go, both Kernel 5 alarm 1 and Kernel 3 alarm 4. Kernel
        // rows and connection 1002 are untouched, and pot 12 falls from 3 to 1 in one signal.
        QTest::newRow("web connection leaves")
            << QStringList{"+w 1001 5 1 6", "+k 1 1 3", "+w 1002 5 3 6", "+w 1001 3 4 6", "-wa 1001"}
            << QStringList{"k1/1", "w1002/5/3/6"} << "3=1,12=1"
            << QStringList{"12:1:true:up", "3:1:1:up", "12:2:true:up", "12:3:true:up", "12:1:-:down"};
        // hashcodeOf(1, 66) == hashcodeOf(2, 1): two connections' alarms
        // share a 32-bit key and must still be two rows.
        QTest::newRow("Kernel keys collide")
            << QStringList{"+k 1 66 3", "+k 2 1 4", "-k 1 66", "+k 1 66 3", "-k 2 1"} << QStringList{"k1/66"}
            << "3=1" << QStringList{"3:1:1:up", "4:1:1:up", "3:0:-:down", "3:1:1:up", "4:0:-:down"};
        // These two web keys hash alike, as collidingKeys() checks. Removing one must leave the
        // other row and its count.
        QTest::newRow("web keys collide")
            << QStringList{"+w 1001 3 195 6", "+w 1001 3 205 14", "-w 1001 3 195 6"}
            << QStringList{"w1001/3/205/14"} << "12=1"
            << QStringList{"12:1:true:up", "12:2:true:up", "12:1:-:down"};
    }

    void sequences()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, rows);
        QFETCH(QString, counts);
        QFETCH(QStringList, newvalues);

        // The spy is made after init(), so the signals from clearing are not seen. The steps emit
        // synchronously, so every signal is caught before the comparisons.
        QSignalSpy spy(&model->volmeter, &AlarmpotVolmeter::newvalue);
        for (const QString& text : qAsConst(steps))
            step(director, text);
        QCOMPARE(rowsOf(model), rows);
        QCOMPARE(countsOf(model), counts);
        QStringList seen;
        // The third argument arrives as a QVariant wrapped in the signal's QVariant, hence
        // value<QVariant>() before formatting it.
        for (const QList<QVariant>& args : qAsConst(spy))
            seen << QStringLiteral("%1:%2:%3:%4")
                        .arg(args[0].toInt())
                        .arg(args[1].toUInt())
                        .arg(argText(args[2].value<QVariant>()), args[3].toBool() ? "up" : "down");
        QCOMPARE(seen, newvalues);
    }

    // A burst's rows are held, counted at once, and inserted together when
    // its last alarm comes, the event loop turns, or another change or a
    // look-up of the Kernel rows needs them; the order stays the arrival's.
    void bursts_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("rowsAtOnce");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("counts");
        QTest::addColumn<int>("insertions");

        // All three rows go in with one rowsInserted, when the closing "+k" arrives.
        QTest::newRow("held until the last") << QStringList{"+k+ 1 1 3", "+k+ 1 2 3", "+k 1 3 4"}
                                             << QStringList{"k1/3", "k1/2", "k1/1"}
                                             << QStringList{"k1/3", "k1/2", "k1/1"} << "3=2,4=1" << 1;
        // With no closing alarm, no row is visible until the event loop turns, yet pot 3 already
        // counts 2.
        QTest::newRow("cut short: shown as the loop turns")
            << QStringList{"+k+ 1 1 3", "+k+ 1 2 3"} << QStringList{} << QStringList{"k1/2", "k1/1"} << "3=2" << 1;
        // The removal first releases the two held rows (insertion 1), then deletes k1/1. The
        // closing alarm then makes insertion 2.
        QTest::newRow("a removal shows the held first")
            << QStringList{"+k+ 1 1 3", "+k+ 1 2 3", "-k 1 1", "+k 1 3 3"} << QStringList{"k1/3", "k1/2"}
            << QStringList{"k1/3", "k1/2"} << "3=2" << 2;
        // Removing connection 2 drops its held row. Only k1/2 is shown and counted.
        QTest::newRow("a connection removed while held")
            << QStringList{"+k+ 2 1 3", "+k+ 1 2 3", "-k 2 0"} << QStringList{"k1/2"} << QStringList{"k1/2"}
            << "3=1" << 1;
        // The re-send of alarm 1 stays one row but moves its count to pot 4. The held row and the
        // closing alarm go in as two separate insertions.
        QTest::newRow("sent again while held: one row")
            << QStringList{"+k+ 1 1 3", "+k+ 1 1 4", "+k 1 2 3"} << QStringList{"k1/2", "k1/1"}
            << QStringList{"k1/2", "k1/1"} << "3=1,4=1" << 2;
        // The web row sits below both Kernel rows, and only two insertions are seen in all.
        QTest::newRow("web rows amid a burst")
            << QStringList{"+k+ 1 1 3", "+w 1001 3 1 6", "+k 1 2 3"} << QStringList{"k1/2", "k1/1", "w1001/3/1/6"}
            << QStringList{"k1/2", "k1/1", "w1001/3/1/6"} << "3=2,12=1" << 2;
    }

    void bursts()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, rowsAtOnce);
        QFETCH(QStringList, rows);
        QFETCH(QString, counts);
        QFETCH(int, insertions);

        // Counts rowsInserted signals, each of which may carry several rows, not the rows
        // themselves.
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        for (const QString& text : qAsConst(steps))
            step(director, text);
        // Counts must already be final before the loop turns, whether or not the rows are shown.
        QCOMPARE(countsOf(model), counts);
        QCOMPARE(rowsOf(model), rowsAtOnce);
        // Lets a burst left without its last alarm be shown by the event loop.
        QCoreApplication::processEvents();
        QCOMPARE(rowsOf(model), rows);
        QCOMPARE(countsOf(model), counts);
        QCOMPARE(inserted.count(), insertions);
    }

    // Looking an alarm up shows a held row; the finder names it.
    void heldAlarmFound()
    {
        step(director, "+k 1 1 3");
        step(director, "+k+ 1 2 3");
        // rowCount() alone does not release the held row.
        QCOMPARE(model->rowCount(), 1);
        // The look-up releases the held alarm, and as the newest it takes row 0, pushing alarm 1
        // to row 1.
        QCOMPARE(model->findTvrkernelAlarm(1, 2).row(), 0);
        QCOMPARE(model->getTvrkernelAlarm(1, 1), 1);
        QCOMPARE(rowsOf(model), (QStringList{"k1/2", "k1/1"}));
    }

    void collidingKeys()
    {
        using velmor::utils::hashcodeOf;
        // Pins the hash function to a fixed value, so any change to it shows up here before the
        // collision checks below.
        QCOMPARE(hashcodeOf(1, 5), 3449077526u);
        QCOMPARE(model->hashTvrkernelAlarm(1, 66), model->hashTvrkernelAlarm(2, 1));
        QCOMPARE(model->hashTvrgrdwebAlarm(1001, webKey(3, 195, 6)), model->hashTvrgrdwebAlarm(1001, webKey(3, 205, 14)));

        step(director, "+k 1 66 3");
        step(director, "+k 2 1 4");
        step(director, "+w 1001 3 195 6");
        step(director, "+w 1001 3 205 14");
        // Each look-up finds its own row, and a repaint reaches only it.
        QCOMPARE(model->findTvrkernelAlarm(1, 66).row(), 1);
        QCOMPARE(model->findTvrkernelAlarm(2, 1).row(), 0);
        QCOMPARE(model->getTvrkernelAlarm(1, 66), 1);
        QCOMPARE(model->findTvrgrdwebAlarm(1001, webKey(3, 195, 6)).row(), 3);
        // getTvrgrdwebAlarm gives the position among web rows, so it returns 0 for the row that
        // sits at model row 2.
        QCOMPARE(model->getTvrgrdwebAlarm(1001, webKey(3, 205, 14)), 0);
        // A missing alarm yields an invalid index from find and -1 from get, even when its hash
        // matches a shown row.
        QCOMPARE(model->findTvrkernelAlarm(3, 66), QModelIndex());
        QCOMPARE(model->getTvrgrdwebAlarm(1002, webKey(3, 195, 6)), -1);
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        emit director->updTvrkernelAlarm(1, 66);
        emit director->updTvrgrdwebAlarm(1001, webKey(3, 205, 14));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed[0][0].toModelIndex().row(), 1);
        // A repaint spans the whole row, columns 0 to 7, with the background and display roles.
        QCOMPARE(changed[0][1].toModelIndex(), model->index(1, 7));
        QCOMPARE(changed[0][2].value<QVector<int>>(), (QVector<int>{Qt::BackgroundRole, Qt::DisplayRole}));
        QCOMPARE(changed[1][0].toModelIndex().row(), 2);
        // Role 259 keeps its value for other readers.
        QCOMPARE(model->index(0, 0).data(AlarmsModel::AlarmHashRole).toUInt(), model->hashTvrkernelAlarm(2, 1));
    }

    // Exercises the meter alone, outside the model. dec() on an empty pot returns 0 and emits
    // nothing. dec() with 0 empties the pot and returns the 2 it held. Only the two inc() calls
    // and that dec() emit, each with a total.
    void volmeter()
    {
        AlarmpotVolmeter meter;
        QSignalSpy values(&meter, &AlarmpotVolmeter::newvalue);
        QSignalSpy totals(&meter, &AlarmpotVolmeter::total);
        QCOMPARE(meter.dec(4, 1, QVariant()), 0u);
        meter.inc(4, 1);
        meter.inc(4, 1);
        QCOMPARE(meter.dec(4, 0, QVariant()), 2u);
        QCOMPARE(meter.dec(4, 5, QVariant()), 0u);
        QCOMPARE(meter.dec(4, 1, QVariant()), 0u);
        QCOMPARE(values.count(), 3);
        QCOMPARE(totals.count(), 3);
        QCOMPARE(totals.last()[0].toUInt(), 0u);
        QCOMPARE(meter.value(4), 0u);
        QCOMPARE(meter.value(9), 0u);
    }

    // Columns 5 and 6 are built from the record. Info is codetext, followed by details in
    // parentheses when present. Additional is evtext, and the off-regime rows add a note: the note
    // alone when evtext is empty, or after the text in parentheses otherwise.
    void kernelTexts_data()
    {
        QTest::addColumn<int>("fact");
        QTest::addColumn<QString>("evtext");
        QTest::addColumn<QString>("details");
        QTest::addColumn<QString>("info");
        QTest::addColumn<QString>("addinfo");

        QTest::newRow("plain") << 3 << "Вход" << "" << "Тревога" << "Вход";
        QTest::newRow("supplement") << 3 << "" << "зона 2" << "Тревога(зона 2)" << "";
        QTest::newRow("off regime, no text") << 0x2003 << "" << "" << "Тревога" << "Вне режимного времени";
        QTest::newRow("off regime with text")
            << 0x2003 << "Вход" << "" << "Тревога" << "Вход (вне режимного времени)";
    }

    void kernelTexts()
    {
        QFETCH(int, fact);
        QFETCH(QString, evtext);
        QFETCH(QString, details);
        QFETCH(QString, info);
        QFETCH(QString, addinfo);

        // The customer and object ids 210 and 110 compared below come from the record the
        // kernelAlarm helper builds, not from the fields set here.
        auto rec = kernelAlarm(1, 10, 3);
        rec->fact = fact;
        rec->evtext = evtext;
        rec->details = details;
        rec->codetext = QStringLiteral("Тревога");
        rec->loop = QStringLiteral("Шлейф 1");
        rec->address = QStringLiteral("ул. Садовая, 1");
        rec->objname = QStringLiteral("Магазин");
        rec->custnum = 123;
        rec->zonenum = 4;
        emit director->addTvrkernelAlarm(1, rec);
        auto text = [&](int column) { return model->index(0, column).data().toString(); };
        QCOMPARE(model->index(0, 0).data().toDateTime(), rec->dt);
        QCOMPARE(text(1), velmor::tvra::toCustzonenum(123, 4));
        QCOMPARE(text(2), QStringLiteral("Магазин"));
        QCOMPARE(text(3), QStringLiteral("Шлейф 1"));
        QCOMPARE(text(4), QStringLiteral("ул. Садовая, 1"));
        QCOMPARE(text(5), info);
        QCOMPARE(text(6), addinfo);
        // Column 7 names the Kernel connection by its number.
        QCOMPARE(text(7), QStringLiteral("Пульт 1"));
        QCOMPARE(model->index(0, 0).data(AlarmsModel::PotRole).toInt(), 3);
        QCOMPARE(model->index(0, 0).data(AlarmsModel::TimeRole).toDateTime(), rec->dt);
        QCOMPARE(model->index(0, 0).data(AlarmsModel::CustHashRole).toUInt(), model->hashTvrkernelCust(1, 210));
        QCOMPARE(model->index(0, 0).data(AlarmsModel::ObjHashRole).toUInt(), model->hashTvrkernelObj(1, 110));
        const auto range = model->index(0, 3).data(AlarmsModel::CurangeItemRole).value<CurangeItem>();
        QCOMPARE(range, CurangeItem(1, 210, 110, 10));
        // Without the Kernel connection the object counts as inactive.
        QCOMPARE(model->index(0, 5).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(175, 175, 175));
        QVERIFY(!model->index(0, 0).data(Qt::ToolTipRole).isValid());
    }

    // 0x81 is Qt::AlignLeft | Qt::AlignVCenter. Every header is 24 high, with a width per column.
    void headers()
    {
        const QStringList titles{"Зафиксировано", "Карточка", "Наименование объекта", "Шлейф",
                                 "Адрес", "Информация", "Дополнительно", "Пульт"};
        const QList<int> widths{130, 90, 170, 110, 150, 150, 150, 150};
        QCOMPARE(model->columnCount(), 8);
        for (int section = 0; section < 8; ++section) {
            QCOMPARE(model->headerData(section, Qt::Horizontal).toString(), titles[section]);
            QCOMPARE(model->headerData(section, Qt::Horizontal, Qt::SizeHintRole).toSize(), QSize(widths[section], 24));
            QCOMPARE(model->headerData(section, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), 0x81);
        }
    }

    void webRowRoles()
    {
        auto rec = webAlarm(1001, 3, 40, 6);
        rec->actions.append({QDateTime::currentDateTime(), "duty", 0, QStringLiteral("выехали")});
        emit director->addTvrgrdwebAlarm(1001, rec);
        // Web alarms always count on pot 12, and column 7 names the web service by connection.
        QCOMPARE(model->index(0, 0).data(AlarmsModel::PotRole).toInt(), 12);
        QCOMPARE(model->index(0, 7).data().toString(), QStringLiteral("Сервис 1001"));
        // No such web connection: the Kernel's name is empty.
        QCOMPARE(model->index(0, 6).data().toString(), QStringLiteral("выехали ()"));
        // A new web record gets a background colour. After a re-send marked updated, the row has
        // none.
        QCOMPARE(model->index(0, 0).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(254, 142, 133));
        QVERIFY(!model->index(0, 0).data(AlarmsModel::CurangeItemRole).isValid());
        const auto item = model->index(0, 0).data(AlarmsModel::CurrentItemRole).value<CurrentItem>();
        // The ids 7 and 8 come from the record the webAlarm helper builds.
        QVERIFY(item.isGrdweb && !item.isKernel);
        QCOMPARE(item.idkernel, 3);
        QCOMPARE(item.idcust, 7);
        QCOMPARE(item.idobj, 8);
        QCOMPARE(item.twid.idAlarm, 40u);
        auto updated = webAlarm(1001, 3, 40, 6);
        updated->updated = true;
        emit director->addTvrgrdwebAlarm(1001, updated);
        QVERIFY(!model->index(0, 0).data(Qt::BackgroundRole).isValid());
    }

    void confirmation()
    {
        // The model tester reads column 0 of every row inserted, as a view
        // showing it would: here the test alone reads.
        delete tester;
        step(director, "+k 1 1 3");
        QSignalSpy shown(model, &AlarmsModel::showUnconfirmedTvrgrdwebAlarm);
        auto rec = webAlarm(1001, 3, 40, 6, 0x201);
        emit director->addTvrgrdwebAlarm(1001, rec);
        step(director, "+w 1001 3 41 6");
        // Web rows are newest first, so alarm 40 sits at row 2. Reading another column of it does
        // not count as a show.
        QCOMPARE(model->index(2, 1).data().toString(), QString());
        QCOMPARE(shown.count(), 0);
        QCOMPARE(model->index(2, 0).data().toDateTime(), rec->dtEvent);
        // Reading the display of column 0 of a row whose record carries the confirmation state
        // emits the signal with its connection and key.
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown[0][0].toInt(), 1001);
        QCOMPARE(shown[0][1].value<velmor::tvra::reactarm::ReactarmAlarmTrid>(), webKey(3, 40, 6));
        model->index(2, 0).data();
        // A second read of row 2 and a read of alarm 41 at row 1, whose state lacks the mark, emit
        // nothing more.
        model->index(1, 0).data();
        QCOMPARE(shown.count(), 1);
        // The shared record is not written.
        QCOMPARE(int(rec->state), 0x201);
        // An update finding no newer record (no such connection) keeps the mark.
        emit director->updTvrgrdwebAlarm(1001, webKey(3, 40, 6));
        model->index(2, 0).data();
        QCOMPARE(shown.count(), 1);
        // A record sent again with the bit is confirmed again, once.
        emit director->addTvrgrdwebAlarm(1001, webAlarm(1001, 3, 40, 6, 0x200));
        model->index(2, 0).data();
        model->index(2, 0).data();
        // The re-sent record resets the mark, so the next read signals once and a second read adds
        // nothing.
        QCOMPARE(shown.count(), 2);
    }

    // Leaves the singletons with no rows and all pots at zero after the run.
    void cleanupTestCase() { empty(); }
};

// Creates the application object, which processEvents() in bursts() needs, and runs each private
// slot as a test, calling init() before each.
QTEST_MAIN(TestAlarmsModel)
#include "tst_alarmsmodel.moc"
