/*
 * Checks the filtering proxies that sit over the request and mark journal models. One six-record
 * fixture feeds both source models alike. Journal puts each source under its proxy, with every
 * model watched by a QAbstractItemModelTester. shown() turns what a proxy exposes into text, which
 * each test compares with an expected string. The tests set the filter fields and check the rows
 * left, the filtered() flag and the filterChanged signals; they also check deferred application,
 * source edits under a filter in force, and the shading of alternating rows.
 */
#include "techjo/techjomarkmodel.h"
#include "techjo/techjoreqmodel.h"
#include "techjo/techmarkmodel.h"
#include "techjo/techreqmodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

// Every fixture timestamp falls in 2026. Rows that probe the edge of a day pass their own time,
// and the rest take noon.
QDateTime at(int day, int month, const QTime& time = QTime(12, 0))
{
    return QDateTime(QDate(2026, month, day), time);
}

// One record of the fixture; a request and a mark are built from it alike.
struct Row
{
    int id;
    // Group key of the record; -1 appears in the expected strings as a group of its own, "-1{5}".
    int org;
    // Matched whole and exactly by the card filter, so "12" keeps records 1 and 4 but not "123"
    // (2) or "12.1" (3).
    const char* custnum;
    // A null date fails every date bound, so record 5 drops out as soon as any bound is set.
    QDateTime date;
    QDateTime passed;
    QDateTime carriedOut;
    // Technician id, -1 for none; the technician filter value -1 selects exactly these rows (3 and
    // 5).
    int technician;
};

// Organisations 5, 6, -1 and 7 in that order. Requests 1 and 4 are carried
// out (4 without ever being passed), 2 and 6 passed but not carried out, 3
// and 5 neither; 5 has no date at all.
const QList<Row> fixture{
    {1, 5, "12", at(1, 3, QTime(0, 0)), at(1, 3, QTime(1, 0)), at(1, 3, QTime(5, 0)), 7},
    {2, 5, "123", at(1, 3, QTime(23, 59, 59)), at(2, 3), QDateTime(), 7},
    {3, 6, "12.1", at(2, 3, QTime(0, 0)), QDateTime(), QDateTime(), -1},
    {4, 6, "12", at(28, 2, QTime(23, 59)), QDateTime(), at(2, 3), 8},
    {5, -1, "7", QDateTime(), QDateTime(), QDateTime(), -1},
    {6, 7, "8", at(3, 3), at(3, 3), QDateTime(), 8},
};

// Maps each fixture row onto a request, with the passed and carried-out times going to dttrans and
// dtexec, which the status filter reads.
SharedTechreqs fixtureRequests()
{
    SharedTechreqs list;
    for (const Row& row : fixture) {
        auto rec = SharedTechreq::create();
        rec->idtr = row.id;
        rec->idorgserv = row.org;
        // Derived from the id, so each organisation, -1 included, gets its own distinct name.
        rec->orgservname = QStringLiteral("Организация %1").arg(row.org);
        rec->custnum = QString::fromLatin1(row.custnum);
        rec->dt = row.date;
        rec->dttrans = row.passed;
        rec->dtexec = row.carriedOut;
        rec->idxo = row.technician;
        list << rec;
    }
    return list;
}

// Marks take no passed or carried-out time and no organisation name, so only the request proxy is
// tested against the status field.
SharedTechmarks fixtureMarks()
{
    SharedTechmarks list;
    for (const Row& row : fixture) {
        auto rec = SharedTechmark::create();
        rec->idtm = row.id;
        rec->idorgserv = row.org;
        rec->custnum = QString::fromLatin1(row.custnum);
        rec->dt = row.date;
        rec->idxo = row.technician;
        list << rec;
    }
    return list;
}

// What a proxy shows: grouped "org{id id} org{}", flat "id id", the
// organisation and the ids read from the rows' roles.
QString shown(const QAbstractItemModel& proxy)
{
    QStringList parts;
    for (int row = 0; row < proxy.rowCount(); ++row) {
        const QModelIndex top = proxy.index(row, 0);
        // Rows that can never have children are flat records; any other top row is a group whose
        // children are listed in braces.
        if (top.flags() & Qt::ItemNeverHasChildren) {
            parts << top.data(Qt::UserRole + 1).toString();
            continue;
        }
        QStringList items;
        for (int child = 0; child < proxy.rowCount(top); ++child)
            items << proxy.index(child, 0, top).data(Qt::UserRole + 1).toString();
        // UserRole + 3 on a group row gives its organisation id, so groups print as "5{...}"
        // rather than by name.
        parts << top.data(Qt::UserRole + 3).toString() + '{' + items.join(' ') + '}';
    }
    return parts.join(' ');
}

// Both models over the fixture with their proxies, every one under a tester.
struct Journal
{
    // The records are loaded before grouping is switched on, so the grouped layout is built from
    // the full list.
    explicit Journal(bool grouping)
    {
        requests.set(fixtureRequests());
        marks.set(fixtureMarks());
        requests.setGrouping(grouping);
        marks.setGrouping(grouping);
    }
    TechreqModel requests;
    TechmarkModel marks;
    // The proxies take their sources by pointer, so they must be declared after the sources;
    // members are built in declaration order.
    TechjoReqModel requestFilter{&requests};
    TechjoMarkModel markFilter{&marks};
    // The testers come last, so they are built after every model they watch and destroyed before
    // any of them.
    QAbstractItemModelTester testers[4]{
        {&requests, QAbstractItemModelTester::FailureReportingMode::QtTest},
        {&marks, QAbstractItemModelTester::FailureReportingMode::QtTest},
        {&requestFilter, QAbstractItemModelTester::FailureReportingMode::QtTest},
        {&markFilter, QAbstractItemModelTester::FailureReportingMode::QtTest},
    };
};

// The grouped view with no filter: groups appear in the order of each organisation's first record.
const QString everything = QStringLiteral("5{1 2} 6{3 4} -1{5} 7{6}");

} // namespace

class TstTechjoFilters : public QObject
{
    Q_OBJECT

private slots:
    void fields_data();
    void fields();
    void instantApplyOff();
    void sourceChangesFollowFilter_data();
    void sourceChangesFollowFilter();
    void shading_data();
    void shading();
};

void TstTechjoFilters::fields_data()
{
    QTest::addColumn<bool>("marks");
    QTest::addColumn<bool>("grouping");
    QTest::addColumn<QString>("custnum");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<int>("technician");
    QTest::addColumn<int>("org");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("visible");
    QTest::addColumn<bool>("filtered");

    // A null date means no bound, and -2 in the integer columns means the field is unset.
    const QDate none;
    const QDate first(2026, 3, 1);
    const QDate second(2026, 3, 2);
    const QDate lastOfFebruary(2026, 2, 28);
    // Each named case runs twice, once for the request proxy and once for the mark proxy, with the
    // row name prefixed to tell the two apart.
    for (const bool marks : {false, true}) {
        // Returns the QTestData so that the remaining columns can be streamed after the leading
        // marks flag.
        const auto row = [marks](const char* name) -> QTestData& {
            const QString kind = marks ? QStringLiteral("marks: ") : QStringLiteral("requests: ");
            return QTest::newRow(qPrintable(kind + QString::fromUtf8(name))) << marks;
        };
        row("initial fields") << true << QString() << none << none << -2 << -2 << -2 << everything << false;
        row("initial fields, flat") << false << QString() << none << none << -2 << -2 << -2 << "1 2 3 4 5 6"
                                     << false;
        // Both bounds are whole days: March 1 to March 1 keeps 1 (00:00) and 2 (23:59:59) but
        // drops 4 (23:59 on Feb 28) and 3 (00:00 on Mar 2).
        row("one day as both bounds") << true << QString() << first << first << -2 << -2 << -2
                                       << "5{1 2} 6{} -1{} 7{}" << true;
        // Groups left empty by a non-organisation filter stay as "org{}". From March 2 keeps 3 and
        // 6, drops 2 at 23:59:59 on March 1, and drops dateless 5.
        row("lower bound") << true << QString() << second << none << -2 << -2 << -2 << "5{} 6{3} -1{} 7{6}"
                            << true;
        row("upper bound") << true << QString() << none << lastOfFebruary << -2 << -2 << -2 << "5{} 6{4} -1{} 7{}"
                            << true;
        row("card number whole and exact") << true << "12" << none << none << -2 << -2 << -2
                                            << "5{1} 6{4} -1{} 7{}" << true;
        row("no technician") << true << QString() << none << none << -1 << -2 << -2 << "5{} 6{3} -1{5} 7{}"
                              << true;
        row("technician 8") << true << QString() << none << none << 8 << -2 << -2 << "5{} 6{4} -1{} 7{6}" << true;
        // Filtering by organisation drops the other groups entirely instead of leaving them empty,
        // and an unknown organisation (9) leaves no rows at all.
        row("no organisation") << true << QString() << none << none << -2 << -1 << -2 << "-1{5}" << true;
        row("organisation 6, flat") << false << QString() << none << none << -2 << 6 << -2 << "3 4" << true;
        row("unknown organisation") << true << QString() << none << none << -2 << 9 << -2 << "" << true;
        // The fields combine: card "12", from March 1, technician 7 and organisation 5 leave only
        // record 1.
        row("fields together") << true << "12" << first << none << 7 << 5 << -2 << "5{1}" << true;
    }
    // Status rows run only against grouped requests; the other fields stay unset.
    const auto status = [](const char* name, int value, const char* visible, bool filtered) {
        QTest::newRow(name) << false << true << QString() << QDate() << QDate() << -2 << -2 << value
                            << QString::fromLatin1(visible) << filtered;
    };
    // Status 1 keeps records with a carried-out time (1 and 4), and status 2 keeps the other four.
    status("status 1: carried out", 1, "5{1} 6{4} -1{} 7{}", true);
    status("status 2: not carried out", 2, "5{2} 6{3} -1{5} 7{6}", true);
    // Status 3 wants a passed time and no carried-out time (2, 6). Status 4 wants no passed time
    // (3, 4, 5), whether or not the record was carried out.
    status("status 3: passed, not carried out", 3, "5{2} 6{} -1{} 7{6}", true);
    status("status 4: not passed", 4, "5{} 6{3 4} -1{5} 7{}", true);
    // A status value outside 1–4 leaves every row, yet filtered() still reports true.
    status("status outside the table", 7, qPrintable(everything), true);
    // Up to March 2, technician 7, organisation 5 and status 2: record 1 is carried out, so only 2
    // remains.
    QTest::newRow("status with the others, flat")
        << false << false << QString() << QDate() << QDate(2026, 3, 2) << 7 << 5 << 2 << "2" << true;
}

void TstTechjoFilters::fields()
{
    QFETCH(bool, marks);
    QFETCH(bool, grouping);
    QFETCH(QString, custnum);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, technician);
    QFETCH(int, org);
    QFETCH(int, status);
    Journal journal(grouping);
    // The cast gives both branches of the conditional the common base type.
    TechjoFilterModel& filter = marks ? static_cast<TechjoFilterModel&>(journal.markFilter) : journal.requestFilter;
    QSignalSpy changes(&filter, &TechjoFilterModel::filterChanged);
    filter.setFilterCustnum(custnum);
    filter.setFilterDateStart(from);
    filter.setFilterDateEnd(to);
    filter.setFilterTechman(technician);
    filter.setFilterOrgserv(org);
    // The status field is set only through the request proxy.
    if (!marks)
        journal.requestFilter.setFilterStatus(status);
    // Each setter emits filterChanged once, even when its value equals the initial one, as the
    // "initial fields" rows show: five setters for marks and six for requests.
    QCOMPARE(changes.count(), marks ? 5 : 6);
    QTEST(shown(filter), "visible");
    // filtered() is false only when every field is left at its initial value.
    QTEST(filter.filtered(), "filtered");
    // The proxy passes on the source's columns: 8 for marks, 12 for requests.
    QCOMPARE(filter.columnCount(), marks ? 8 : 12);
}

void TstTechjoFilters::instantApplyOff()
{
    Journal journal(true);
    TechjoReqModel& filter = journal.requestFilter;
    QStringList atSignal;
    // Captures the view at the moment of each signal, to show whether the rows were already
    // re-filtered when it fired.
    connect(&filter, &TechjoFilterModel::filterChanged, this, [&] { atSignal << shown(filter); });
    // While deferred, the setters store their fields without re-filtering the rows or signalling.
    filter.setInstantFilterApply(false);
    filter.setFilterCustnum(QStringLiteral("12"));
    filter.setFilterStatus(1);
    filter.setFilterOrgserv(6);
    // Switching it off again adds no signal and no re-filter.
    filter.setInstantFilterApply(false);
    QCOMPARE(shown(filter), everything);
    // filtered() reflects the stored fields even before they are applied.
    QVERIFY(filter.filtered());
    QCOMPARE(atSignal, QStringList());
    // Turned back on: one re-filter, and the signal finds the rows filtered.
    filter.setInstantFilterApply(true);
    QCOMPARE(atSignal, QStringList{"6{4}"});
    // Turning it on when it is already on neither re-filters nor signals.
    filter.setInstantFilterApply(true);
    QCOMPARE(atSignal.size(), 1);
    // With instant apply back on, each setter re-filters and signals at once; clearing the status
    // still leaves 4, because record 3 carries "12.1".
    filter.setFilterStatus(-2);
    QCOMPARE(atSignal, QStringList({"6{4}", "6{4}"}));
    filter.setFilterCustnum(QString());
    QCOMPARE(atSignal.last(), QStringLiteral("6{3 4}"));
    // The marks' proxy is a filter of its own.
    QCOMPARE(shown(journal.markFilter), everything);
}

void TstTechjoFilters::sourceChangesFollowFilter_data()
{
    QTest::addColumn<bool>("grouping");
    QTest::addColumn<QStringList>("visible");
    QTest::newRow("grouped") << true << QStringList{"6{4 9}", "5{} 6{9} -1{} 7{}", "5{} 6{9 10} -1{} 7{}", "5{4}"};
    QTest::newRow("flat") << false << QStringList{"4 9", "9", "9 10", "4"};
}

// Records added, moved and removed under a filter in force reach the proxy
// filtered, and a new full list is filtered as a whole.
void TstTechjoFilters::sourceChangesFollowFilter()
{
    QFETCH(bool, grouping);
    QFETCH(QStringList, visible);
    // The filter is set after the records are loaded, so the first check shows additions arriving
    // through a filter already in force.
    Journal journal(grouping);
    TechjoReqModel& filter = journal.requestFilter;
    filter.setFilterCustnum(QStringLiteral("12"));
    filter.setFilterOrgserv(6);
    QStringList seen;
    const auto request = [](int id, int org, const char* custnum) {
        auto rec = SharedTechreq::create();
        rec->idtr = id;
        rec->idorgserv = org;
        rec->custnum = QString::fromLatin1(custnum);
        return rec;
    };
    // Record 9 matches both fields and shows up in group 6; record 8 fails the card filter and
    // stays hidden.
    journal.requests.add(request(9, 6, "12"));
    journal.requests.add(request(8, 6, "13"));
    seen << shown(filter);
    // Clearing the organisation field brings the other groups back, with record 1 ("12") in group
    // 5.
    filter.setFilterOrgserv(-2);
    journal.requests.add(request(4, 7, "12"));  // moved away from 6 and the card filter
    // After 1 and 4 are removed, groups 5 and 7 stay as empty groups, because records 2 and 6
    // still hold them in the source.
    journal.requests.rem(1);
    journal.requests.rem(4);
    seen << shown(filter);
    journal.requests.add(request(10, 6, "12"));
    // Record 3 is re-added unchanged and stays hidden by the card filter, while 10 appears after
    // 9.
    journal.requests.add(request(3, 6, "12.1"));
    seen << shown(filter);
    SharedTechreqs list{request(4, 5, "12"), request(11, 5, "123")};
    // A full list replaces everything and is filtered as a whole: 11 fails "12", so only group 5
    // with record 4 remains.
    journal.requests.set(list);
    seen << shown(filter);
    QCOMPARE(seen, visible);
}

void TstTechjoFilters::shading_data()
{
    QTest::addColumn<bool>("grouping");
    QTest::addColumn<int>("technician");
    QTest::addColumn<QString>("visible");
    QTest::newRow("grouped") << true << -2 << everything;
    QTest::newRow("flat") << false << -2 << "1 2 3 4 5 6";
    // Rows 2 and 4 of the source become rows 0 and 1.
    QTest::newRow("flat, filtered") << false << -1 << "3 5";
}

void TstTechjoFilters::shading()
{
    QFETCH(bool, grouping);
    QFETCH(int, technician);
    Journal journal(grouping);
    for (TechjoFilterModel* filter : {static_cast<TechjoFilterModel*>(&journal.requestFilter),
                                      static_cast<TechjoFilterModel*>(&journal.markFilter)}) {
        // -2 leaves the technician field unset, so the proxy shows every row.
        filter->setFilterTechman(technician);
        QTEST(shown(*filter), "visible");
        const QColor grey(220, 220, 220);
        const auto checkRows = [&](const QModelIndex& parent) {
            for (int row = 0; row < filter->rowCount(parent); ++row) {
                // Only the first and last columns are sampled, as the two ends of each row.
                for (int column : {0, filter->columnCount() - 1}) {
                    const QVariant background = filter->index(row, column, parent).data(Qt::BackgroundRole);
                    // Parity is counted in proxy rows under each parent, not in source rows, so
                    // filtered record 3 is grey and 5 is not.
                    if (row % 2 == 0)
                        QCOMPARE(background.value<QColor>(), grey);
                    else
                        QVERIFY2(!background.isValid(), qPrintable(QStringLiteral("row %1").arg(row)));
                }
            }
        };
        // Group rows take their own colour, and the alternation starts again at row 0 within each
        // group.
        if (grouping) {
            for (int row = 0; row < filter->rowCount(); ++row) {
                const QModelIndex group = filter->index(row, 0);
                QCOMPARE(group.data(Qt::BackgroundRole).value<QColor>(), QColor(212, 208, 200));
                checkRows(group);
            }
        } else {
            checkRows(QModelIndex());
        }
        // The invalid root index gives no background.
        QVERIFY(!filter->data(QModelIndex(), Qt::BackgroundRole).isValid());
    }
}

QTEST_GUILESS_MAIN(TstTechjoFilters)
#include "tst_techjofilters.moc"
