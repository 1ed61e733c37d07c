// The card navigator's models: LoopsModel keeps its rows stable across new
// lists and repaints only what changed; CustnavModel shows the plain loops of
// a real Kernel connection's base ordered by local address and colours them
// by their guard state.
#include "custinfo/custnavmodel.h"

#include "core/vocab/palette.h"
#include "tests/director/directorfixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace directorfixture;
namespace palette = velmor::tvra::color::palette;

namespace {

using Loops = QList<QPair<int, int>>;

// Builds one navigator object. The defaults (type 162, active) make a loop that
// plainLoopsByAddress lists when its subtype is 0. Changing the subtype, the type or active is how
// navigatorBase plants loops that must stay hidden or uncoloured.
KernelData::Object loop(int id, int subtype, int localaddr, int state, bool active = true, int type = 162)
{
    KernelData::Object object = KernelData::object(id, 1, type, subtype, QStringLiteral("Шлейф %1").arg(id), 21);
    // The local address sets the order in CustnavModel and comes back as NumRole. Addresses 2, 5,
    // 7 and 123 give the expected order 13, 11, 18, 12.
    object.localaddr = localaddr;
    // The state picks the colour in colours(): 2 gives bg_green and 3 gives bg_dblue, but only
    // while the object is active.
    object.state = state;
    object.active = active;
    return object;
}

// A device of card 21 with plain loops 5, 123 and 2 (armed, disarmed,
// armed), a relay, two sensors, an output and an inactive plain loop.
KernelData navigatorBase()
{
    KernelData data;
    data.ranges = {1};
    data.customers << KernelData::Customer{21, 121, -1, QStringLiteral("Карточка 21"), 2, 0, 1};
    // Loops 14 to 16 differ from a plain loop only in subtype, and loop 17 only in type. Loop 18
    // is plain but inactive: it is still listed, yet it is never coloured.
    data.objects = {KernelData::object(1, 0, 150, 0, QStringLiteral("Прибор"), 21),
                    loop(11, 0, 5, 2),
                    loop(12, 0, 123, 3),
                    loop(13, 0, 2, 2),
                    loop(14, 11, 1, 2),
                    loop(15, 16, 3, 2),
                    loop(16, 17, 4, 2),
                    loop(17, 0, 6, 2, true, 182),
                    loop(18, 0, 7, 2, false)};
    return data;
}

// Flattens rowsInserted or rowsRemoved emissions (parent, first, last) into first/last pairs. Two
// rows inserted into an empty model give {0, 1}; two separate emissions give four numbers.
QList<int> rangesOf(const QSignalSpy& spy)
{
    QList<int> result;
    for (const QList<QVariant>& args : spy)
        result << args.at(1).toInt() << args.at(2).toInt();
    return result;
}

// Flattens dataChanged emissions into the rows of topLeft and bottomRight. One signal over rows
// 0..2 gives {0, 2}, and two single-row signals give {0, 0, 2, 2}.
QList<int> changedOf(const QSignalSpy& spy)
{
    QList<int> result;
    for (const QList<QVariant>& args : spy)
        result << args.at(0).toModelIndex().row() << args.at(1).toModelIndex().row();
    return result;
}

} // namespace

class TestCustnavModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> kernel;

private slots:
    void initTestCase()
    {
        prepareRoot();
        // The kernel serves navigatorBase, so roles and colours later come from that base.
        kernel = std::make_unique<SimKernel>(navigatorBase());
        QVERIFY(kernel->listen());
        QVERIFY(configure({kernelEntry(QStringLiteral("Ядро"), kernel->port())}));
        Director::getInstance()->reinit();
        QVERIFY(goOnline(1));
        // Object 18 is the last object of the base. Once it is known, the base has loaded, and
        // later tests can read it without waiting.
        QTRY_VERIFY_WITH_TIMEOUT(Director::getInstance()->getObj(1, 18), waitMs);
    }

    void cleanupTestCase() { QVERIFY(closeAllConnections()); }

    // Longer, equal and shorter lists: inserted or removed tail first, then
    // one change over the rows that stay; an empty model ignores clear().
    void setKeepsRows_data()
    {
        // Each list holds the first/last pairs from one model.set(1, after) on a model that
        // already holds before.
        QTest::addColumn<Loops>("before");
        QTest::addColumn<Loops>("after");
        QTest::addColumn<QList<int>>("inserted");
        QTest::addColumn<QList<int>>("removed");
        QTest::addColumn<QList<int>>("changed");
        const Loops two{{11, 21}, {12, 21}};
        const Loops three{{13, 21}, {12, 21}, {11, 21}};
        QTest::newRow("into an empty model") << Loops() << two << QList<int>{0, 1} << QList<int>() << QList<int>();
        // Two rows become three: only row 2 is inserted ({2, 2}). The two rows that stay get one
        // dataChanged over rows 0..1, even though both their ids changed.
        QTest::newRow("longer") << two << three << QList<int>{2, 2} << QList<int>() << QList<int>{0, 1};
        QTest::newRow("equal") << two << Loops{{13, 21}, {14, 21}} << QList<int>() << QList<int>()
                               << QList<int>{0, 1};
        // Three rows become one: rows 1..2 are removed in one signal, then the one row left is
        // repainted.
        QTest::newRow("shorter") << three << Loops{{18, 21}} << QList<int>() << QList<int>{1, 2} << QList<int>{0, 0};
        QTest::newRow("to none") << two << Loops() << QList<int>() << QList<int>{0, 1} << QList<int>();
    }

    void setKeepsRows()
    {
        QFETCH(Loops, before);
        QFETCH(Loops, after);
        QFETCH(QList<int>, inserted);
        QFETCH(QList<int>, removed);
        QFETCH(QList<int>, changed);
        LoopsModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Filled before the spies exist, so they see only the move from before to after.
        model.set(1, before);
        QSignalSpy insertedSpy(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removedSpy(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changedSpy(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy resetSpy(&model, &QAbstractItemModel::modelReset);
        model.set(1, after);
        QCOMPARE(rangesOf(insertedSpy), inserted);
        QCOMPARE(rangesOf(removedSpy), removed);
        QCOMPARE(changedOf(changedSpy), changed);
        // The model must never fall back to a reset. A reset would lose a view's selection and
        // scroll position.
        QCOMPARE(resetSpy.count(), 0);
        QCOMPARE(model.rowCount(), after.size());
        for (int row = 0; row < after.size(); ++row) {
            QCOMPARE(model.loopObjId(row), after.at(row).first);
            QCOMPARE(model.index(row).data(LoopsModel::CustIdRole).toInt(), after.at(row).second);
        }
    }

    void clearAndRefresh()
    {
        LoopsModel model;
        QSignalSpy resetSpy(&model, &QAbstractItemModel::modelReset);
        model.clear();
        QCOMPARE(resetSpy.count(), 0);
        // Object 11 of card 21 appears twice, at rows 0 and 2.
        model.set(1, {{11, 21}, {12, 22}, {11, 21}});
        // With the duplicate, indexOf answers with row 2, not row 0.
        QCOMPARE(model.indexOf(1, 21, 11).row(), 2);
        QVERIFY(!model.indexOf(2, 21, 11).isValid());
        QVERIFY(!model.indexOf(1, 22, 11).isValid());

        QSignalSpy changedSpy(&model, &QAbstractItemModel::dataChanged);
        model.refreshObj(2, 11);
        model.refreshCust(2, 22);
        // Connection 2 holds none of these rows, so neither refresh emits anything.
        QCOMPARE(changedSpy.count(), 0);
        model.refreshObj(1, 11);
        // Each row that holds object 11 gets its own single-row signal.
        QCOMPARE(changedOf(changedSpy), (QList<int>{0, 0, 2, 2}));
        changedSpy.clear();
        model.refreshCust(1, 22);
        model.refresh();
        // refreshCust(1, 22) repaints only row 1; refresh() repaints all three rows in one signal.
        QCOMPARE(changedOf(changedSpy), (QList<int>{1, 1, 0, 2}));

        model.clear();
        // Clearing a model with rows resets once, unlike the empty clear() at the start.
        QCOMPARE(resetSpy.count(), 1);
        QCOMPARE(model.rowCount(), 0);
        // A row that does not exist answers -1 rather than failing.
        QCOMPARE(model.loopTvrkernelId(0), -1);
    }

    // The Director's repaint requests arrive queued.
    void directorSignals()
    {
        // Not connected to the Director by the test, so the model's own constructor must link it
        // to the Director's signals.
        LoopsModel model;
        Director* director = Director::getInstance();
        emit director->setLoops(1, {{11, 21}});
        // setLoops takes effect before emit returns.
        QCOMPARE(model.rowCount(), 1);
        QSignalSpy changedSpy(&model, &QAbstractItemModel::dataChanged);
        emit director->updLoopObj(1, 11);
        // updLoopObj has not reached the model yet. It arrives only once the event loop runs,
        // which QTRY_COMPARE gives it.
        QCOMPARE(changedSpy.count(), 0);
        QTRY_COMPARE(changedSpy.count(), 1);
        emit director->clrLoops();
        QCOMPARE(model.rowCount(), 0);
    }

    // Only plain loops, by local address; the roles come from the base.
    void plainLoopsByAddress()
    {
        CustnavModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Nine pairs go in. The four plain loops of the base stay; 14 to 17 are filtered out, and
        // 99 is unknown to the base.
        model.loops()->set(1, {{11, 21}, {12, 21}, {13, 21}, {14, 21}, {15, 21}, {16, 21}, {17, 21}, {18, 21},
                               {99, 21}});
        QList<int> order;
        for (int row = 0; row < model.rowCount(); ++row)
            order << model.index(row, 0).data(LoopsModel::ObjIdRole).toInt();
        // Sorted by local address: 13 (2), 11 (5), 18 (7), 12 (123).
        QCOMPARE(order, (QList<int>{13, 11, 18, 12}));
        const QModelIndex first = model.index(0, 0);
        QCOMPARE(first.data(LoopsModel::NumRole).toInt(), 2);
        QCOMPARE(first.data(LoopsModel::ObjLabelRole).toString(), QStringLiteral("Шлейф 13"));
        QCOMPARE(first.data(LoopsModel::TvrkernelIdRole).toInt(), 1);
        QCOMPARE(model.roleNames().value(LoopsModel::CaptionRole), QByteArray("caption"));
        QCOMPARE(model.roleNames().size(), 7);

        // Unlike LoopsModel::indexOf, this one answers with an int row in the sorted order, and -1
        // when the loop is hidden or absent.
        QCOMPARE(model.indexOf(1, 21, 12), 3);
        QCOMPARE(model.indexOf(1, 21, 13), 0);
        for (int hidden : {14, 15, 16, 17, 99})
            QCOMPARE(model.indexOf(1, 21, hidden), -1);
        QCOMPARE(model.indexOf(2, 21, 12), -1);
    }

    void colours_data()
    {
        QTest::addColumn<int>("idtvrkernel");
        QTest::addColumn<int>("idobj");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("armed") << 1 << 11 << palette::bg_green;
        QTest::newRow("disarmed") << 1 << 12 << palette::bg_dblue;
        // Object 18 has state 2, the armed state, but is inactive, so it gets the transparent
        // colour instead of green.
        QTest::newRow("inactive") << 1 << 18 << QColor(0, 0, 0, 0);
        QTest::newRow("unknown object") << 1 << 99 << QColor(0, 0, 0, 0);
        QTest::newRow("unknown connection") << 5 << 11 << QColor(0, 0, 0, 0);
    }

    void colours()
    {
        QFETCH(int, idtvrkernel);
        QFETCH(int, idobj);
        QFETCH(QColor, colour);
        CustnavModel model;
        const QColor given = model.colorOf(idtvrkernel, idobj);
        QCOMPARE(given, colour);
        // Alpha is checked separately, so an expected transparent colour must come back with alpha
        // 0.
        QCOMPARE(given.alpha(), colour.alpha());
    }
};

QTEST_MAIN(TestCustnavModel)
#include "tst_custnavmodel.moc"
