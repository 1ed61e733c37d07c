// The bulk-work proxy and the range sources against simulated Kernels:
// loading locally and as list reports, the rows and columns shown, the
// number sort, the check selections, the filter setters' reloads and the
// flat range list.
#include "reports/objsmodel.h"

#include "tests/reports/complexfixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace complexfixture;

namespace {

// The moment the Director's report clock returns from initTestCase on, so every load in these
// tests sees the same time.
const QDateTime fixedMoment(QDate(2026, 3, 2), QTime(11, 0, 0));

// The object ids of the rows that are checked, hidden rows included.
QSet<int> checkedIds(const ComplexObjsModel* table)
{
    // Reads CheckedRole and ObjIdRole from column 0 of whatever model is passed; callers pass
    // table(), because passing the proxy would leave out the rows it hides.
    QSet<int> ids;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->index(row, 0).data(ComplexObjsModel::CheckedRole).toBool())
            ids << table->index(row, 0).data(ComplexObjsModel::ObjIdRole).toInt();
    }
    return ids;
}

// Checks exactly the rows of those objects.
void checkIds(ComplexObjsModel* table, const QSet<int>& ids)
{
    // Row numbers are gathered first and handed to setChecked in one call; ids with no row are
    // skipped, and rows outside the set end unchecked, which selections relies on when it compares
    // the start state with `before`.
    QSet<int> rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (ids.contains(table->index(row, 0).data(ComplexObjsModel::ObjIdRole).toInt()))
            rows << row;
    }
    table->setChecked(rows);
}

} // namespace

// Drives ObjsModel and the range models against three simulated Kernels started by startKernels;
// the shared local model keeps its state between slots, so numberSort and selections work on the
// table loaded in initTestCase.
class TestObjsModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<ReportKernel> kernels[3];
    // The one root range id passed to every set call.
    QList<int> roots = {rootId};

    // A local table of the first Kernel's range under the item-model tester.
    std::unique_ptr<ObjsModel> local;
    // Lives for the whole run, so every later sort and check on local is watched by the tester as
    // well.
    std::unique_ptr<QAbstractItemModelTester> localTester;

private slots:
    void initTestCase()
    {
        // The Kernels start first; the clock is replaced and the tester attached before the first
        // set, so that load already has a fixed time and checked model signals.
        QVERIFY(startKernels(kernels));
        Director::getInstance()->reportClock = [] { return fixedMoment; };
        local = std::make_unique<ObjsModel>(Director::local);
        localTester = std::make_unique<QAbstractItemModelTester>(
            local.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        local->set(1, roots, true);
    }

    void cleanupTestCase()
    {
        // The tester is dropped before the model it watches.
        localTester.reset();
        local.reset();
        QVERIFY(closeAllConnections());
    }

    // A new connection is announced once, before anything is loaded.
    void connectionChange()
    {
        ObjsModel model(Director::local);
        QStringList order;
        connect(&model, &ObjsModel::tvrkernelChanged, [&order](int id) { order << QStringLiteral("k%1").arg(id); });
        connect(&model, &ObjsModel::generated, [&order] { order << QStringLiteral("g"); });
        model.set(1, roots, true);
        model.set(1, roots, false);
        model.reset();
        model.set(2, roots, true);
        // Traced: set(1, true) gives k1 then g; set(1, false) and reset give one g each with no
        // new connection signal; set(2, true) gives k2 before its g.
        QCOMPARE(order, QStringList({"k1", "g", "g", "g", "k2", "g"}));
        // tvrkernelId follows the last set.
        QCOMPARE(model.tvrkernelId(), 2);
    }

    // Loops of subtypes 7 and 11 stay in the table but are never shown.
    void hiddenLoops()
    {
        const QList<int> shown = objIds(local.get());
        // 13 and 14 are in the loaded table, so their absence from the proxy comes from the
        // proxy's filter and not from the load.
        QVERIFY(idSet(objIds(local->table())).contains({13, 14}));
        QVERIFY(!shown.contains(13));
        QVERIFY(!shown.contains(14));
        // Eleven visible ids: the table without 13 and 14.
        QCOMPARE(idSet(shown), QSet<int>({10, 11, 12, 20, 21, 22, 30, 31, 40, 41, 50}));
    }

    void shownColumns_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<int>>("columns");
        // Source columns 0 to 7, in order, for every kind but test mode.
        const QList<int> plain = {0, 1, 2, 3, 4, 5, 6, 7};
        QTest::newRow("local") << int(Director::local) << plain;
        QTest::newRow("all loops") << int(Director::remoteTs) << plain;
        QTest::newRow("long arming") << int(Director::remoteLongarm) << plain;
        QTest::newRow("disarmed with zones") << int(Director::remoteDisarmedTz) << plain;
        // Test mode drops source columns 3, 4 and 5 and shows 8, 9 and 10 in their place; eight
        // columns either way.
        QTest::newRow("test mode") << int(Director::remoteTestMode) << QList<int>({0, 1, 2, 6, 7, 8, 9, 10});
    }

    void shownColumns()
    {
        QFETCH(int, kind);
        QFETCH(QList<int>, columns);
        // Each data row builds its own model of that kind, so nothing is shared with local.
        ObjsModel model{Director::ComplexReportType(kind)};
        QSignalSpy generated(&model, &ObjsModel::generated);
        model.set(1, roots, true);
        // A report kind loads only when the Kernel's answer arrives, so this waits for generated
        // up to waitMs.
        QTRY_VERIFY_WITH_TIMEOUT(!generated.isEmpty(), waitMs);
        // Row 0 must exist to map indexes through mapToSource.
        QVERIFY(model.rowCount() > 0);
        QList<int> shown;
        for (int column = 0; column < model.columnCount(); ++column)
            shown << model.mapToSource(model.index(0, column)).column();
        QCOMPARE(shown, columns);
    }

    // By number, then by zone, numerically; an unknown card first; rows of
    // one card in load order.
    void numberSort()
    {
        // Column 1 is the sort column without any sort call, since no earlier slot sorts local.
        QCOMPARE(local->sortColumn(), 1);
        const QList<int> loaded = objIds(local->table());
        // Rows of one card keep their load order, so each expected group is taken from the table's
        // order rather than written out.
        const auto inLoadOrder = [&loaded](const QSet<int>& ids) {
            QList<int> ordered;
            for (int id : loaded) {
                if (ids.contains(id))
                    ordered << id;
            }
            return ordered;
        };
        // Traced: 50, the unknown card, first; then 10 to 12; then 22 by itself ahead of 20 and
        // 21; then 30 and 31; then 40 and 41.
        const QList<int> expected = QList<int>({50}) + inLoadOrder({10, 11, 12}) + QList<int>({22})
            + inLoadOrder({20, 21}) + inLoadOrder({30, 31}) + inLoadOrder({40, 41});
        QCOMPARE(objIds(local.get()), expected);
        // Descending turns the number order round.
        local->sort(1, Qt::DescendingOrder);
        const QList<int> descending = objIds(local.get());
        // Only the set of the first two is compared, so the order inside the 40/41 group is not
        // fixed here.
        QCOMPARE(idSet(descending.mid(0, 2)), QSet<int>({40, 41}));
        QCOMPARE(descending.last(), 50);
        // Sorting back up restores the exact ascending list, load order inside each group
        // included.
        local->sort(1, Qt::AscendingOrder);
        QCOMPARE(objIds(local.get()), expected);
    }

    void selections_data()
    {
        QTest::addColumn<QString>("selection");
        // Both columns are object ids: `before` is checked on the table first, `after` is what the
        // table holds once the steps ran.
        QTest::addColumn<QSet<int>>("before");
        QTest::addColumn<QSet<int>>("after");
        // 13 and 14 are hidden; armed: 10, 11, 12, 40, 41; disarmed 20, 21;
        // alarm 22; unknown 30, 31, 50.
        QTest::newRow("all") << "all" << QSet<int>({13}) << QSet<int>({10, 11, 12, 20, 21, 22, 30, 31, 40, 41, 50});
        // Starts from visible 10 and hidden 14 and ends empty.
        QTest::newRow("none") << "none" << QSet<int>({10, 14}) << QSet<int>();
        // Visible 10 and 22 flip off, the other nine visible ids flip on, and hidden 13 ends
        // unchecked instead of flipped.
        QTest::newRow("invert") << "invert" << QSet<int>({10, 13, 22})
                                << QSet<int>({11, 12, 20, 21, 30, 31, 40, 41, 50});
        // The second invert gives back 10 and 22 but not 13, since the first one already unchecked
        // it.
        QTest::newRow("invert twice") << "invert invert" << QSet<int>({10, 13, 22}) << QSet<int>({10, 22});
        // A state selection replaces the checks: 20 is dropped, hidden 14 unchecked, and only the
        // armed ids stay.
        QTest::newRow("armed") << "arm" << QSet<int>({20, 14}) << QSet<int>({10, 11, 12, 40, 41});
        QTest::newRow("disarmed") << "disarm" << QSet<int>({10}) << QSet<int>({20, 21});
        QTest::newRow("alarm") << "alarm" << QSet<int>({10}) << QSet<int>({22});
        QTest::newRow("unknown") << "unknown" << QSet<int>({10}) << QSet<int>({30, 31, 50});
    }

    // Every selection sets the visible rows and unchecks the hidden ones.
    void selections()
    {
        QFETCH(QString, selection);
        QFETCH(QSet<int>, before);
        QFETCH(QSet<int>, after);
        // Checking through the table lets hidden ids 13 and 14 be part of the start state.
        checkIds(local->table(), before);
        // Confirms the start state took hold, hidden rows included, before any step runs.
        QCOMPARE(checkedIds(local->table()), before);
        // Steps run from left to right; a name that matches none of the branches does nothing.
        for (const QString& step : selection.split(QLatin1Char(' '))) {
            if (step == QLatin1String("all"))
                local->setChecked_All();
            else if (step == QLatin1String("none"))
                local->setChecked_None();
            else if (step == QLatin1String("invert"))
                local->setChecked_Invert();
            else if (step == QLatin1String("arm"))
                local->setChecked_State_Arm();
            else if (step == QLatin1String("disarm"))
                local->setChecked_State_Disarm();
            else if (step == QLatin1String("alarm"))
                local->setChecked_State_Alarm();
            else if (step == QLatin1String("unknown"))
                local->setChecked_State_Unknown();
        }
        // Compared on the table, so a hidden row left checked fails the test.
        QCOMPARE(checkedIds(local->table()), after);
    }

    void filterSetters_data()
    {
        QTest::addColumn<QString>("setter");
        // One data row per setter name; filterSetters looks the name up in its map.
        for (const char* name : {"state", "resetState", "extstate", "resetExtstate", "distinct on", "distinct off",
                                 "type", "resetType", "mode", "resetMode", "channel", "resetChannel", "longarm",
                                 "resetLongarm", "categories", "resetCategories"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    // Every setter and reset clears the checks and reloads: the local kind
    // loads again, a report kind sends a new request with a new stamp.
    void filterSetters()
    {
        QFETCH(QString, setter);
        // The model is taken by reference, so one setter name runs first on the local model and
        // then on the report model.
        const auto apply = [&setter](ObjsModel& model) {
            // The set given to setFilterCategoriesOM holds -1 next to 1, 2 and 3.
            QSet<int> categories = {1, 2, 3, -1};
            const QMap<QString, std::function<void()>> setters = {
                {"state", [&] { model.setFilterStateOM(2); }},
                {"resetState", [&] { model.resetFilterStateOM(); }},
                {"extstate", [&] { model.setFilterExtstateOM(0); }},
                {"resetExtstate", [&] { model.resetFilterExtstateOM(); }},
                {"distinct on", [&] { model.setFilterDistinctOM(true); }},
                {"distinct off", [&] { model.setFilterDistinctOM(false); }},
                {"type", [&] { model.setFilterTypeOM(ComplexObjsModel::ExceptDirections); }},
                {"resetType", [&] { model.resetFilterTypeOM(); }},
                {"mode", [&] { model.setFilterModeOM(ComplexObjsModel::ModeNormal); }},
                {"resetMode", [&] { model.resetFilterModeOM(); }},
                {"channel", [&] { model.setFilterChannelOM(ComplexObjsModel::ChannelEthernet); }},
                {"resetChannel", [&] { model.resetFilterChannelOM(); }},
                {"longarm", [&] { model.setFilterLongarmOM(false); }},
                {"resetLongarm", [&] { model.resetFilterLongarmOM(); }},
                {"categories", [&] { model.setFilterCategoriesOM(categories); }},
                {"resetCategories", [&] { model.resetFilterCategoriesOM(); }},
            };
            // Each data row's name is a key of this map.
            setters.value(setter)();
        };

        ObjsModel model(Director::local);
        model.set(1, roots, true);
        // Every visible row is checked, so the clearing done by the setter can be seen.
        model.setChecked_All();
        QVERIFY(!checkedIds(model.table()).isEmpty());
        // One filterChanged and one modelReset are expected even for a reset setter on a filter
        // that was never set.
        QSignalSpy changed(&model, &ObjsModel::filterChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        apply(model);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(reset.size(), 1);
        QVERIFY(checkedIds(model.table()).isEmpty());

        // Second half: a report kind, where reloading means a new request with a new stamp.
        ObjsModel report(Director::remoteTsDisarmed);
        QSignalSpy requested(&report, &ObjsModel::dataRequested);
        QSignalSpy answered(&report, &ObjsModel::generated);
        // setComplexReport counts each answer that reaches the Director, whether the table keeps
        // it or not.
        QSignalSpy answers(Director::getInstance(), &Director::setComplexReport);
        // Holding the first Kernel's reports keeps the answer to the first request back until
        // after the filter change.
        kernels[0]->admin->holdReports = true;
        // Requests are counted as frames of this code on the Kernel; earlier slots already sent
        // some, hence the baseline.
        const int before = kernels[0]->countOf(1381);
        report.set(1, roots, true);
        // The first request's stamp, to be compared with the one the setter brings.
        const QString stamp = report.table()->requestStamp();
        QTRY_COMPARE_WITH_TIMEOUT(kernels[0]->countOf(1381), before + 1, waitMs);
        const int sent = before + 1;
        apply(report);
        // Traced: one request from set, one from the setter's reload.
        QCOMPARE(requested.size(), 2);
        QVERIFY(report.table()->requestStamp() != stamp);
        QTRY_COMPARE_WITH_TIMEOUT(kernels[0]->countOf(1381), sent + 1, waitMs);
        // The body is decoded from cp1251 and must carry the current stamp; QVERIFY2 prints the
        // body on failure.
        const QString last = KernelFrame::fromCp1251(kernels[0]->framesOf(1381).last().body());
        QVERIFY2(last.contains(report.table()->requestStamp()), qPrintable(last));
        // Both answers come back; the table takes only the second.
        QTRY_COMPARE_WITH_TIMEOUT(kernels[0]->admin->heldReports(), 2, waitMs);
        // Holding stops before the release, so later reports are no longer held.
        kernels[0]->admin->holdReports = false;
        kernels[0]->admin->releaseReports();
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 2, waitMs);
        // Lets queued deliveries reach the model before generated is counted.
        QCoreApplication::processEvents();
        // Only the answer with the current stamp fires generated; the one with the first stamp is
        // dropped.
        QCOMPARE(answered.size(), 1);
    }

    // A report kind on an unknown connection asks nothing; on a known one
    // the answer loads the table and `generated` follows.
    void remoteLoad()
    {
        ObjsModel model(Director::remoteTsArmed);
        QSignalSpy requested(&model, &ObjsModel::dataRequested);
        QSignalSpy generated(&model, &ObjsModel::generated);
        // Summed over all three Kernels, to show that none of them gets a request for the unknown
        // connection.
        const int sent = kernels[0]->countOf(1381) + kernels[1]->countOf(1381) + kernels[2]->countOf(1381);
        model.set(9, roots, true);
        // dataRequested fires even though nothing is sent.
        QCOMPARE(requested.size(), 1);
        // The stamp stays empty when no request goes out.
        QCOMPARE(model.table()->requestStamp(), QString());
        QCOMPARE(model.rowCount(), 0);
        // Runs queued events, so a late send would show up in the counts.
        QCoreApplication::processEvents();
        QCOMPARE(kernels[0]->countOf(1381) + kernels[1]->countOf(1381) + kernels[2]->countOf(1381), sent);
        // Unlike the local kind, which emits generated at once on an unknown connection.
        QVERIFY(generated.isEmpty());

        model.set(1, roots, true);
        QCOMPARE(requested.size(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(generated.size(), 1, waitMs);
        // This kind shows only 10, 11, 12, 40 and 41, the same ids as the armed selection.
        QCOMPARE(idSet(objIds(&model)), QSet<int>({10, 11, 12, 40, 41}));
        // Each row carries the connection it came from.
        QCOMPARE(model.index(0, 0).data(ComplexObjsModel::TvrkernelIdRole).toInt(), 1);
        // Names of the card cache for the loop reports.
        QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("Девятая"));
    }

    // The local kind on an unknown connection loads nothing and asks for
    // no card data.
    void localOnUnknownConnection()
    {
        ObjsModel model(Director::local);
        QSignalSpy generated(&model, &ObjsModel::generated);
        // Baseline of this frame code, counted on the first Kernel.
        const int asked = kernels[0]->countOf(1637);
        model.set(9, roots, true);
        // The local kind emits generated synchronously even with no rows.
        QCOMPARE(generated.size(), 1);
        QCOMPARE(model.rowCount(), 0);
        QCoreApplication::processEvents();
        // No frame of this code went out after the queued events ran.
        QCOMPARE(kernels[0]->countOf(1637), asked);
    }

    void sources()
    {
        SourcesModel sources;
        QAbstractItemModelTester tester(&sources, QAbstractItemModelTester::FailureReportingMode::QtTest);
        ComplexCustdiapsModel flat;
        QAbstractItemModelTester flatTester(&flat, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // A root row per connection and one range each on the first two.
        QCOMPARE(flat.rowCount(), 5);
        // The sources model has only range rows: one each for connections 1 and 2.
        QCOMPARE(sources.rowCount(), 2);
        // indexOf looks a row up by connection and root id, and gives -1 for no match.
        const int first = sources.indexOf(1, rootId);
        const int second = sources.indexOf(2, rootId);
        QVERIFY(first >= 0 && second >= 0 && first != second);
        // rangeId and otherRange come from complexfixture.
        QCOMPARE(sources.index(first, 0).data(CustdiapsModel::DiapIdRole).toInt(), rangeId);
        QCOMPARE(sources.index(second, 0).data(CustdiapsModel::DiapIdRole).toInt(), otherRange);
        // The display text equals the LabelRole that CustdiapsModel returns for the same range.
        QCOMPARE(sources.index(first, 0).data().toString(),
                 CustdiapsModel::getInstance()->findDiap(1, rangeId).data(CustdiapsModel::LabelRole).toString());
        QVERIFY(!sources.index(first, 0).data(Qt::BackgroundRole).isValid());
        // Connection 3 has no range, and root 301 matches none, so both give -1.
        QCOMPARE(sources.indexOf(3, rootId), -1);
        QCOMPARE(sources.indexOf(1, 301), -1);
        // The connection without ranges has no row.
        for (int row = 0; row < sources.rowCount(); ++row)
            QVERIFY(sources.index(row, 0).data(CustdiapsModel::TvrkernelIdRole).toInt() != 3);
    }
};

// Runs the private slots in the order they are declared, so state left in local carries from one
// slot to the next.
QTEST_MAIN(TestObjsModel)
#include "tst_objsmodel.moc"
