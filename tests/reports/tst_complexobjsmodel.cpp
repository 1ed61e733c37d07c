// The bulk-work object table against simulated Kernels: the filter decision,
// which answers it takes (connection and stamp), what its cells show, the
// check flag and the repaints of changed cards.
#include "reports/complexobjsmodel.h"
#include "reports/objsmodel.h"

#include "core/util/tdatetime.h"
#include "core/util/utils.h"
#include "tests/reports/complexfixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace complexfixture;

namespace {

const QDateTime fixedMoment(QDate(2026, 3, 1), QTime(10, 0, 0));

// Maps a criterion name from the data table to its setter on the table. Every criterion but
// "categories" reads only the first value; an unknown name sets nothing, so the table keeps its
// defaults.
void applyCriterion(ComplexObjsModel& table, const QString& criterion, const QList<int>& values)
{
    // QList::value returns 0 on an empty list, so "empty category set" still gets a value here,
    // but the categories branch ignores it and uses the whole list.
    const int value = values.value(0);
    if (criterion == QLatin1String("state"))
        table.setFilterState(value);
    else if (criterion == QLatin1String("extstate"))
        table.setFilterExtstate(value);
    else if (criterion == QLatin1String("type"))
        table.setFilterType(ComplexObjsModel::FilterType(value));
    else if (criterion == QLatin1String("distinct"))
        table.setFilterDistinct(value != 0);
    else if (criterion == QLatin1String("mode"))
        table.setFilterMode(ComplexObjsModel::FilterMode(value));
    else if (criterion == QLatin1String("channel"))
        table.setFilterChannel(ComplexObjsModel::FilterChannel(value));
    else if (criterion == QLatin1String("longarm"))
        table.setFilterLongarm(value != 0);
    else if (criterion == QLatin1String("categories")) {
        // An empty values list gives an empty set, which the "empty category set" row expects to
        // reject even object 10.
        QSet<int> categories = idSet(values);
        table.setFilterCategories(categories);
    }
}

// Looks up each id on the given connection, in the order given, so the table later gets its rows
// in that same order.
SharedObjrecs objsOf(int idtvrkernel, const QList<int>& ids)
{
    SharedObjrecs list;
    for (int id : ids)
        list << Director::getInstance()->getObj(idtvrkernel, id);
    return list;
}

// The row of the object in the table, or -1.
int rowOf(const QAbstractItemModel* model, int idobj)
{
    return objIds(model).indexOf(idobj);
}

} // namespace

// The three simulated kernels are started once for the whole run. Each test builds its own tables,
// and only the admin of kernels[0] is steered: held answers and test periods, which cleanup
// resets.
class TestComplexObjsModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<ReportKernel> kernels[3];
    // The single root passed to every ObjsModel::set. The root itself never becomes a row; see
    // SameCustParentRole in cellsAndHeaders.
    QList<int> roots = {rootId};

private slots:
    void initTestCase()
    {
        QVERIFY(startKernels(kernels));
        // From here on, the report clock returns fixedMoment on every call, so time never moves
        // during the run.
        Director::getInstance()->reportClock = [] { return fixedMoment; };
    }

    void cleanupTestCase()
    {
        QVERIFY(closeAllConnections());
    }

    // Runs after each test function and after each data row. It stops holding answers, releases
    // any still held so they cannot land in the next test, and clears test periods left by
    // testModePeriod.
    void cleanup()
    {
        kernels[0]->admin->holdReports = false;
        kernels[0]->admin->releaseReports();
        kernels[0]->admin->testPeriods.clear();
    }

    // "loaded" names objects put into the table as rows before the criterion is applied. The
    // distinct and testing criteria decide by what is already a row, so these rows shape the
    // answer.
    void filterWork_data()
    {
        QTest::addColumn<QString>("criterion");
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<QList<int>>("loaded");
        QTest::addColumn<int>("idobj");
        QTest::addColumn<bool>("passes");

        // An empty list of loaded objects: the table has no rows when the object is judged.
        const QList<int> none;
        QTest::newRow("state equal") << "state" << QList<int>{2} << none << 11 << true;
        QTest::newRow("state other") << "state" << QList<int>{2} << none << 21 << false;
        QTest::newRow("extstate equal") << "extstate" << QList<int>{0} << none << 11 << true;
        QTest::newRow("extstate other") << "extstate" << QList<int>{5} << none << 11 << false;
        QTest::newRow("directions: device") << "type" << QList<int>{0} << none << 10 << true;
        QTest::newRow("directions: hub") << "type" << QList<int>{0} << none << 40 << false;
        QTest::newRow("ts: subtype 4") << "type" << QList<int>{1} << none << 11 << true;
        QTest::newRow("ts: subtype 8") << "type" << QList<int>{1} << none << 21 << true;
        QTest::newRow("ts: subtype 9") << "type" << QList<int>{1} << none << 22 << true;
        QTest::newRow("ts: subtype 3") << "type" << QList<int>{1} << none << 12 << false;
        QTest::newRow("ts: device") << "type" << QList<int>{1} << none << 10 << false;
        QTest::newRow("ps: subtype 3") << "type" << QList<int>{2} << none << 12 << true;
        QTest::newRow("ps: subtype 4") << "type" << QList<int>{2} << none << 11 << false;
        QTest::newRow("except directions: hub") << "type" << QList<int>{3} << none << 40 << true;
        QTest::newRow("except directions: device") << "type" << QList<int>{3} << none << 10 << false;
        // A type value outside the enum lets every object pass, even device 10, which "except
        // directions" rejects.
        QTest::newRow("type out of range") << "type" << QList<int>{7} << none << 10 << true;
        // Loop 11's device 10 is a row of the same card, so distinct drops the loop.
        QTest::newRow("distinct: parent row of the card") << "distinct" << QList<int>{1} << QList<int>{10} << 11
                                                          << false;
        // Loop 22's device 20 is a row, but it belongs to another card (see cellsAndHeaders), so
        // the loop stays.
        QTest::newRow("distinct: parent row of another card") << "distinct" << QList<int>{1} << QList<int>{20} << 22
                                                              << true;
        QTest::newRow("distinct: parent not a row") << "distinct" << QList<int>{1} << none << 11 << true;
        QTest::newRow("distinct off") << "distinct" << QList<int>{0} << QList<int>{10} << 11 << true;
        // Device 20 is in test mode and passes alone. Its loop 21 passes only when device 20 is
        // already a row, as the next rows show.
        QTest::newRow("testing: device") << "mode" << QList<int>{1} << none << 20 << true;
        QTest::newRow("testing: other device") << "mode" << QList<int>{1} << none << 10 << false;
        QTest::newRow("testing: loop with its device a row") << "mode" << QList<int>{1} << QList<int>{20} << 21
                                                             << true;
        QTest::newRow("testing: loop, device not a row") << "mode" << QList<int>{1} << none << 21 << false;
        QTest::newRow("normal: loop, device not a row") << "mode" << QList<int>{0} << none << 21 << true;
        QTest::newRow("normal: device in test mode") << "mode" << QList<int>{0} << none << 20 << false;
        // As with type, a mode outside the enum lets the object pass.
        QTest::newRow("mode out of range") << "mode" << QList<int>{4} << none << 20 << true;
        QTest::newRow("ethernet: device") << "channel" << QList<int>{1} << none << 10 << true;
        QTest::newRow("ethernet: loop through its device") << "channel" << QList<int>{1} << none << 11 << true;
        QTest::newRow("ethernet: device on sim1") << "channel" << QList<int>{1} << none << 20 << false;
        QTest::newRow("sim1: device") << "channel" << QList<int>{3} << none << 20 << true;
        // Channel values outside the known ones, 16 and -1, reject even device 10, which passes
        // under ethernet.
        QTest::newRow("channel 16") << "channel" << QList<int>{16} << none << 10 << false;
        QTest::newRow("channel -1") << "channel" << QList<int>{-1} << none << 10 << false;
        QTest::newRow("long arming wanted: on") << "longarm" << QList<int>{1} << none << 40 << true;
        QTest::newRow("long arming wanted: off") << "longarm" << QList<int>{1} << none << 10 << false;
        QTest::newRow("no long arming wanted") << "longarm" << QList<int>{0} << none << 10 << true;
        QTest::newRow("category in the set") << "categories" << QList<int>{1, 3} << none << 10 << true;
        QTest::newRow("category not in the set") << "categories" << QList<int>{1, 3} << none << 20 << false;
        // Object 30 has no category; -1 in the set stands for "no category".
        QTest::newRow("no category, -1 in the set") << "categories" << QList<int>{-1} << none << 30 << true;
        QTest::newRow("no category, -1 not in the set") << "categories" << QList<int>{1} << none << 30 << false;
        QTest::newRow("empty category set") << "categories" << QList<int>{} << none << 10 << false;
    }

    // Drives filterWork directly on a table with no ObjsModel. The rows are loaded before the
    // criterion is set, so set() cannot drop any of them.
    void filterWork()
    {
        QFETCH(QString, criterion);
        QFETCH(QList<int>, values);
        QFETCH(QList<int>, loaded);
        QFETCH(int, idobj);
        QFETCH(bool, passes);

        ComplexObjsModel table(nullptr, false);
        // Binds the table to connection 1 with an empty stamp; the objects below come from the
        // same connection.
        table.setRequest(1, QString());
        SharedObjrecs rows = objsOf(1, loaded);
        table.set(rows);
        // Guards the setup: if a loaded object were missing, the distinct and testing rows would
        // judge a different situation.
        QCOMPARE(table.rowCount(), loaded.size());
        applyCriterion(table, criterion, values);
        SharedObjrec obj = Director::getInstance()->getObj(1, idobj);
        QVERIFY(obj);
        QCOMPARE(table.filterWork(obj), passes);
    }

    // Two tables whose requests carry the same stamp on two connections each
    // take only their own connection's answer.
    void answerOfAnotherConnection()
    {
        // Both tables use the same report type. contentUpdated counts the answers each table
        // actually takes.
        ObjsModel first(Director::remoteTs);
        ObjsModel second(Director::remoteTs);
        QSignalSpy firstLoaded(first.table(), &ComplexObjsModel::contentUpdated);
        QSignalSpy secondLoaded(second.table(), &ComplexObjsModel::contentUpdated);
        // Counts every complex report the Director delivers, whichever table it is meant for.
        QSignalSpy answers(Director::getInstance(), &Director::setComplexReport);
        first.set(1, roots, true);
        second.set(2, roots, true);
        // The stamps are equal, so only the connection id can tell the two answers apart.
        QCOMPARE(first.table()->requestStamp(), second.table()->requestStamp());
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 2, waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(firstLoaded.size() >= 1 && secondLoaded.size() >= 1, waitMs);
        // Lets any queued delivery land before the exact counts below. A table taking the other
        // connection's answer would show a second update.
        QCoreApplication::processEvents();
        QCOMPARE(firstLoaded.size(), 1);
        QCOMPARE(secondLoaded.size(), 1);
        // Compared as a set because only membership matters for connection 1. Connection 2's
        // kernel answers with object 210 alone.
        QCOMPARE(idSet(objIds(first.table())), QSet<int>({10, 11, 12, 13, 14, 20, 21, 22, 31, 30, 40, 41, 50}));
        QCOMPARE(objIds(second.table()), QList<int>({210}));
        QCOMPARE(second.table()->index(0, 0).data(ComplexObjsModel::TvrkernelIdRole).toInt(), 2);
    }

    // Two requests of one table within one second: the answer to the first
    // comes after the second was made and is not taken.
    void answerToAnEarlierRequest()
    {
        ObjsModel model(Director::remoteTsArmed);
        // The kernel keeps its answers until releaseReports, so both requests are still open when
        // the answers come.
        kernels[0]->admin->holdReports = true;
        model.set(1, roots, true);
        const QString earlier = model.table()->requestStamp();
        // Changing the type criterion sends a new request with a new stamp. Hence two answers held
        // at 193.
        model.setFilterTypeOM(ComplexObjsModel::DirectionsOnly);
        QVERIFY(model.table()->requestStamp() != earlier);
        QTRY_COMPARE_WITH_TIMEOUT(kernels[0]->admin->heldReports(), 2, waitMs);

        // The spies are made after both requests, so they count only what the release causes.
        QSignalSpy loaded(model.table(), &ComplexObjsModel::contentUpdated);
        QSignalSpy reset(model.table(), &QAbstractItemModel::modelReset);
        QSignalSpy answers(Director::getInstance(), &Director::setComplexReport);
        // Both answers arrive (199), yet the table takes one: one content update and one reset.
        // Its rows match the later request, directions only.
        kernels[0]->admin->releaseReports();
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 2, waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), waitMs);
        QCoreApplication::processEvents();
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(reset.size(), 1);
        // Armed cards' objects, directions only.
        QCOMPARE(objIds(model.table()), QList<int>({10}));
    }

    // The card-data answer to a local load carries no stamp: every local
    // table of the connection takes it.
    void cardDataReachesEveryLocalTable()
    {
        // Two local tables on the same connection. Each load sends its own card-data request,
        // hence two answers at 217.
        ObjsModel first(Director::local);
        ObjsModel second(Director::local);
        QSignalSpy cardData(Director::getInstance(), &Director::setCustComplexdata);
        first.set(1, roots, true);
        second.set(1, roots, true);
        QTRY_COMPARE_WITH_TIMEOUT(cardData.size(), 2, waitMs);
        for (ObjsModel* model : {&first, &second}) {
            ComplexObjsModel* table = model->table();
            const int row = rowOf(table, 11);
            QVERIFY(row >= 0);
            // Address and phone come from the card data. The rows themselves already exist,
            // because a local load adds them during set().
            QCOMPARE(table->index(row, ComplexObjsModel::ColAddress).data().toString(), QStringLiteral("Адрес 100"));
            QCOMPARE(table->index(row, ComplexObjsModel::ColPhone).data().toString(), QStringLiteral("+7 900 100"));
            // A card the answer does not know: empty texts, the label as name.
            const int lost = rowOf(table, 50);
            QVERIFY(lost >= 0);
            QCOMPARE(table->index(lost, ComplexObjsModel::ColAddress).data().toString(), QString());
            QCOMPARE(table->index(lost, ComplexObjsModel::ColName).data().toString(),
                     QStringLiteral("Потерянный"));
            QCOMPARE(table->index(lost, ComplexObjsModel::ColNumber).data().toString(), QString());
            // Without test-mode data: nothing in the period, an empty comment.
            QVERIFY(!table->index(row, ComplexObjsModel::ColTestStart).data().isValid());
            QVERIFY(!table->index(row, ComplexObjsModel::ColTestEnd).data().isValid());
            QCOMPARE(table->index(row, ComplexObjsModel::ColComment).data(), QVariant(QString()));
        }
    }

    // Start and end are TDateTime doubles, where 0.0 means no value. The shown values are what the
    // two period cells must return.
    void testModePeriod_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        QTest::addColumn<QVariant>("shownStart");
        QTest::addColumn<QVariant>("shownEnd");
        QTest::newRow("both valid") << 45000.5 << 45000.75 << QVariant(fromTDateTime(45000.5))
                                    << QVariant(fromTDateTime(45000.75));
        // A missing start is shown as "-"; a missing end as the text in the next row.
        QTest::newRow("no start") << 0.0 << 45000.75 << QVariant(QStringLiteral("-"))
                                  << QVariant(fromTDateTime(45000.75));
        QTest::newRow("no end") << 45000.5 << 0.0 << QVariant(fromTDateTime(45000.5))
                                << QVariant(QStringLiteral("<бессрочно>"));
    }

    // The test-mode data of an answer comes before its objects and shows
    // once they are rows.
    void testModePeriod()
    {
        QFETCH(double, start);
        QFETCH(double, end);
        QFETCH(QVariant, shownStart);
        QFETCH(QVariant, shownEnd);
        // The kernel's answer carries this period for device 20. cleanup clears it.
        kernels[0]->admin->testPeriods.insert(20, {start, end});
        ObjsModel model(Director::remoteTestMode);
        // The test waits for ObjsModel::generated, which marks the end of the whole load, not one
        // table update.
        QSignalSpy generated(&model, &ObjsModel::generated);
        model.set(1, roots, true);
        QTRY_VERIFY_WITH_TIMEOUT(!generated.isEmpty(), waitMs);
        ComplexObjsModel* table = model.table();
        // The test-mode report lists only device 20, so row 0 is that device.
        QCOMPARE(objIds(table), QList<int>({20}));
        QCOMPARE(table->index(0, ComplexObjsModel::ColTestStart).data(), shownStart);
        QCOMPARE(table->index(0, ComplexObjsModel::ColTestEnd).data(), shownEnd);
        QCOMPARE(table->index(0, ComplexObjsModel::ColComment).data().toString(), QStringLiteral("проверка 20"));
        QCOMPARE(table->index(0, ComplexObjsModel::ColAddress).data().toString(), QStringLiteral("Адрес 101"));
    }

    // The card's name, the same on every row of a card (device 10 and its
    // loops are card 9's; loop 22 alone is card 10.1's); the object's own
    // label only where the card has no name.
    void displayName_data()
    {
        // The kind is stored as an int and cast back to Director::ComplexReportType when the model
        // is built.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("idobj");
        QTest::addColumn<QString>("name");
        QTest::newRow("local: the label") << int(Director::local) << 10 << QStringLiteral("Прибор 10");
        QTest::newRow("local: a loop's label") << int(Director::local) << 11 << QStringLiteral("Шлейф 11");
        // For the "all loops" report the name comes from the card cache, so device 10 shows its
        // card's name, not its label.
        QTest::newRow("all loops: the card cache") << int(Director::remoteTs) << 10 << QStringLiteral("Девятая");
        QTest::newRow("all loops: a loop of the same card") << int(Director::remoteTs) << 11
                                                            << QStringLiteral("Девятая");
        QTest::newRow("all loops: a card's only row") << int(Director::remoteTs) << 22
                                                      << QStringLiteral("Десятая первая");
        QTest::newRow("untested: the card cache") << int(Director::remoteTsUntested) << 10 << QStringLiteral("Девятая");
        // The armed report without zones names the row from the report itself, the same for device
        // 10 and its loop 11.
        QTest::newRow("armed without zones: the report") << int(Director::remoteArmedNoTz) << 10
                                                         << QStringLiteral("Отчёт 100");
        QTest::newRow("armed without zones: a loop of the same card") << int(Director::remoteArmedNoTz) << 11
                                                                      << QStringLiteral("Отчёт 100");
    }

    void displayName()
    {
        QFETCH(int, kind);
        QFETCH(int, idobj);
        QFETCH(QString, name);
        ObjsModel model{Director::ComplexReportType(kind)};
        QSignalSpy generated(&model, &ObjsModel::generated);
        model.set(1, roots, true);
        QTRY_VERIFY_WITH_TIMEOUT(!generated.isEmpty(), waitMs);
        // rowOf gives -1 when the object was never loaded, which fails here before the name is
        // compared.
        const int row = rowOf(model.table(), idobj);
        QVERIFY(row >= 0);
        QCOMPARE(model.table()->index(row, ComplexObjsModel::ColName).data().toString(), name);
    }

    // Distinct drops a loop only after its device was loaded as a row of the
    // same card: the report lists loop 31 before its device.
    void distinctFollowsLoadOrder()
    {
        ObjsModel model(Director::remoteTs);
        // Set before loading so that distinct acts while rows are added, one object at a time.
        model.setFilterDistinctOM(true);
        QSignalSpy generated(&model, &ObjsModel::generated);
        model.set(1, roots, true);
        QTRY_VERIFY_WITH_TIMEOUT(!generated.isEmpty(), waitMs);
        // The full load is 10, 11, 12, 13, 14, 20, 21, 22, 31, 30, 40, 41, 50. Loops 11–14, 21 and
        // 41 go, since their device is an earlier row of the same card. Loop 22 stays (other
        // card). Loop 31 stays because device 30 comes after it.
        QCOMPARE(objIds(model.table()), QList<int>({10, 20, 22, 31, 30, 40, 50}));
    }

    void loadedRows_data()
    {
        // -1 leaves type or mode unset. Channel uses -2 for "unset", because -1 is itself a
        // channel value tested in filterWork.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("channel");
        QTest::addColumn<QSet<int>>("ids");
        // A loop passes testing mode only when its device is a test-mode row; with type "ts" no
        // device becomes a row, so no loop does.
        QTest::newRow("ts, testing: no loop") << 1 << 1 << -2 << QSet<int>();
        QTest::newRow("ts, normal: every loop") << 1 << 0 << -2 << QSet<int>({11, 21, 22, 31, 41});
        QTest::newRow("channel 16: nothing") << -1 << -1 << 16 << QSet<int>();
        // Sim1 keeps device 20, and its loops 21 and 22 reach the same channel through it.
        QTest::newRow("sim1: the device and its loops") << -1 << -1 << 3 << QSet<int>({20, 21, 22});
    }

    // Criteria act while a local load adds rows.
    void loadedRows()
    {
        QFETCH(int, type);
        QFETCH(int, mode);
        QFETCH(int, channel);
        QFETCH(QSet<int>, ids);
        ObjsModel model(Director::local);
        if (type >= 0)
            model.setFilterTypeOM(ComplexObjsModel::FilterType(type));
        if (mode >= 0)
            model.setFilterModeOM(ComplexObjsModel::FilterMode(mode));
        if (channel != -2)
            model.setFilterChannelOM(ComplexObjsModel::FilterChannel(channel));
        model.set(1, roots, true);
        // Checked at once with no waiting, since a local load adds its rows inside set().
        QCOMPARE(idSet(objIds(model.table())), ids);
    }

    void setDataToggles_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("toggles");
        // Any value under CheckStateRole toggles, even false. Other roles, including CheckedRole,
        // are refused.
        QTest::newRow("false") << int(Qt::CheckStateRole) << QVariant(false) << 0 << true;
        QTest::newRow("unchecked") << int(Qt::CheckStateRole) << QVariant(int(Qt::Unchecked)) << 3 << true;
        QTest::newRow("checked") << int(Qt::CheckStateRole) << QVariant(int(Qt::Checked)) << 10 << true;
        QTest::newRow("edit role") << int(Qt::EditRole) << QVariant(true) << 0 << false;
        QTest::newRow("check flag role") << int(ComplexObjsModel::CheckedRole) << QVariant(true) << 0 << false;
    }

    void setDataToggles()
    {
        QFETCH(int, role);
        QFETCH(QVariant, value);
        QFETCH(int, column);
        QFETCH(bool, toggles);
        ObjsModel model(Director::local);
        model.set(1, roots, true);
        ComplexObjsModel* table = model.table();
        // Checks the model's consistency during the setData calls and fails the test through
        // QtTest on any breach.
        QAbstractItemModelTester tester(table, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy changed(table, &QAbstractItemModel::dataChanged);
        // Two equal calls: the first checks row 2, the second unchecks it. The value given does
        // not decide the new state.
        for (int round = 1; round <= 2; ++round) {
            QCOMPARE(table->setData(table->index(2, column), value, role), toggles);
            const bool checked = toggles && round == 1;
            QCOMPARE(table->index(2, 0).data(Qt::CheckStateRole).toBool(), checked);
            // The check flag reads the same under CheckedRole in any column, here column 5.
            QCOMPARE(table->index(2, 5).data(ComplexObjsModel::CheckedRole).toBool(), checked);
        }
        // Each toggle emits one dataChanged for column 0 of row 2 alone, even when it was set
        // through column 3 or 10.
        QCOMPARE(changed.size(), toggles ? 2 : 0);
        if (toggles) {
            QCOMPARE(changed.first().at(0).toModelIndex(), table->index(2, 0));
            QCOMPARE(changed.first().at(1).toModelIndex(), table->index(2, 0));
        }
    }

    void setCheckedOutsideTheTable()
    {
        ObjsModel model(Director::local);
        model.set(1, roots, true);
        ComplexObjsModel* table = model.table();
        QSet<int> first = {1, 3};
        // Checks rows 1 and 3 first, so the second call shows what happens to an earlier set.
        table->setChecked(first);
        // Holds rowCount (one past the last row), 99 and -1 next to two valid rows.
        QSet<int> rows = {0, 2, table->rowCount(), 99, -1};
        table->setChecked(rows);
        QList<int> checked;
        for (int row = 0; row < table->rowCount(); ++row) {
            if (table->index(row, 0).data(Qt::CheckStateRole).toBool())
                checked << row;
        }
        // Only 0 and 2 are checked. The second call replaced rows 1 and 3, and the out-of-range
        // rows were ignored.
        QCOMPARE(checked, QList<int>({0, 2}));
    }

    // A card's update repaints each of its rows once; other connections and
    // unknown objects repaint nothing.
    void updatesRepaintRows()
    {
        ObjsModel model(Director::local);
        model.set(1, roots, true);
        ComplexObjsModel* table = model.table();
        QSignalSpy changed(table, &QAbstractItemModel::dataChanged);
        Director* director = Director::getInstance();
        // Two signals are ignored: another connection's card update and an unknown object on
        // connection 1. Card 9 on connection 1 repaints device 10 and loops 11–14, five rows;
        // object 21 adds one, six in all.
        emit director->hasCustUpdates(2, card9);
        emit director->hasObjUpdates(1, 9999);
        emit director->hasCustUpdates(1, card9);
        emit director->hasObjUpdates(1, 21);
        // Waits for six, then flushes events and checks again so that any extra repaint would be
        // caught.
        QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 6, waitMs);
        QCoreApplication::processEvents();
        QCOMPARE(changed.size(), 6);
        QSet<int> repainted;
        for (const QList<QVariant>& args : qAsConst(changed)) {
            const QModelIndex from = args.at(0).toModelIndex();
            const QModelIndex to = args.at(1).toModelIndex();
            // Each repaint spans one whole row, column 0 to column 10.
            QCOMPARE(from.column(), 0);
            QCOMPARE(to.column(), 10);
            QCOMPARE(from.row(), to.row());
            repainted << from.data(ComplexObjsModel::ObjIdRole).toInt();
        }
        QCOMPARE(repainted, QSet<int>({10, 11, 12, 13, 14, 21}));
    }

    void cellsAndHeaders()
    {
        ObjsModel model(Director::local);
        model.set(1, roots, true);
        ComplexObjsModel* table = model.table();
        // Eleven columns, 0 to 10, so section 11 below has an empty heading and no size hint.
        QCOMPARE(table->columnCount(), 11);
        QCOMPARE(table->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Номер"));
        // A vertical section also gets a heading text.
        QCOMPARE(table->headerData(10, Qt::Vertical).toString(), QStringLiteral("Комментарий"));
        QCOMPARE(table->headerData(4, Qt::Horizontal, Qt::SizeHintRole).toSize(), QSize(130, 24));
        QCOMPARE(table->headerData(11, Qt::Horizontal).toString(), QString());
        QVERIFY(!table->headerData(11, Qt::Horizontal, Qt::SizeHintRole).isValid());
        QCOMPARE(table->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), 0x81);

        // Loop 22 is used for most cell checks; its card and its device's card differ.
        const int row = rowOf(table, 22);
        QCOMPARE(table->index(row, 1).data().toString(), QStringLiteral("10.1"));
        QCOMPARE(table->index(row, 0).data(Qt::TextAlignmentRole).toInt(), 0x84);
        QCOMPARE(table->index(row, 1).data(Qt::TextAlignmentRole).toInt(), 0x81);
        QVERIFY(!table->index(row, 10).data(Qt::TextAlignmentRole).isValid());
        QVERIFY(!table->index(row, 1).data(Qt::CheckStateRole).isValid());
        // The card number sits in the high 32 bits and the zone in the low: (10 << 32) | 1 =
        // 42949672961 for card 10.1.
        QCOMPARE(table->index(row, 0).data(ComplexObjsModel::CustzonenumRole).toLongLong(),
                 (qint64(10) << 32) | 1);
        QCOMPARE(table->index(row, 0).data(ComplexObjsModel::CategoryRole).toInt(), 3);
        // Loop 22 is of card 10.1, its device of card 10.2.
        QCOMPARE(table->index(row, 0).data(ComplexObjsModel::SameCustParentRole), QVariant(false));
        QCOMPARE(table->index(rowOf(table, 21), 0).data(ComplexObjsModel::SameCustParentRole), QVariant(true));
        // The root is no row: a device under it has no value.
        QVERIFY(!table->index(rowOf(table, 10), 0).data(ComplexObjsModel::SameCustParentRole).isValid());
        QCOMPARE(table->index(rowOf(table, 21), 0).data(ComplexObjsModel::TestModeRole), QVariant(true));
        QCOMPARE(table->index(rowOf(table, 41), 0).data(ComplexObjsModel::LongarmRole), QVariant(true));
        // Object 50 has no card, so the role gives the pair -1, -1 through the same concat.
        QCOMPARE(table->index(rowOf(table, 50), 0).data(ComplexObjsModel::CustzonenumRole).toLongLong(),
                 velmor::utils::numop::concat(-1, -1));
        QCOMPARE(table->index(rowOf(table, 50), 0).data(ComplexObjsModel::CategoryRole).toInt(), -1);
        // The channel of a row: a loop answers through its device among the rows.
        velmor::tvra::obj::channel::Instant ethernet = velmor::tvra::obj::channel::Ethernet;
        velmor::tvra::obj::channel::Instant sim1 = velmor::tvra::obj::channel::Sim1;
        // Loop 11 has no channel of its own here; it answers ethernet through device 10, which is
        // a row.
        QVERIFY(table->isInstantChannel(table->index(rowOf(table, 11), 0), ethernet));
        QVERIFY(!table->isInstantChannel(table->index(rowOf(table, 11), 0), sim1));
        QVERIFY(table->isInstantChannel(table->index(rowOf(table, 21), 0), sim1));
        // An invalid index matches no channel.
        QVERIFY(!table->isInstantChannel(QModelIndex(), ethernet));
        // Armed green, the unknown state the default colour.
        QCOMPARE(table->index(rowOf(table, 30), 3).data(Qt::BackgroundRole).value<QColor>(), QColor(169, 173, 199));
        QVERIFY(table->index(rowOf(table, 10), 3).data(Qt::BackgroundRole).value<QColor>() != QColor(169, 173, 199));
    }
};

// The Q_OBJECT class lives in this .cpp, so the moc output is included below for it to build.
QTEST_MAIN(TestComplexObjsModel)
#include "tst_complexobjsmodel.moc"
