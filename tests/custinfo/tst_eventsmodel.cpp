// The event list model and its sorted view: rows, day rows with their counts,
// the cap, paging hooks and colours, and the history and tape models fed
// through the Director's signals.
#include "custinfo/eventsmodel.h"
#include "custinfo/evtapemodel.h"
#include "custinfo/historymodel.h"
#include "custinfo/proxyeventsmodel.h"

#include "core/profile/profilemanager.h"
#include "core/vocab/palette.h"
#include "director/director.h"
#include "tests/kernel/logcollector.h"

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QFont>
#include <QSignalSpy>
#include <QtTest>

namespace {

// How long a wait for an answer, a window or a state lasts at most: a guard
// against a hang, never what a test asserts; a minute, so that a loaded
// two-core machine never runs into it.
constexpr int waitMs = 60000;

// "d:h:id" makes an event of day d (1..28 of March 2021) at hour h with
// that id; "D:d:id" a delivered day row of day d with that id; "X:kind"
// a record of another kind.
SharedEventrec makeEvent(int day, int hour, int id, quint64 flags = 0)
{
    // Every event falls in March 2021 at a whole hour in UTC. Day and hour alone order the events,
    // and equal times fall back to the id, as order() shows.
    const QDate date(2021, 3, day);
    const QDateTime dt(date, QTime(hour, 0), Qt::UTC);
    // The 120 and 3 come back as CustnumRole and ZonenumRole, and together as "120.3" in column 1.
    // The leading 1 is the connection id that IdtvrkernelRole reports.
    return SharedEventrec::create(1, id, 10, 20, 5, dt, date, dt.time(), 120, 3, QStringLiteral("Источник"),
                                  QStringLiteral("Оператор"), flags, QStringLiteral("Событие %1").arg(id),
                                  QStringLiteral("Орган"), QStringLiteral("info %1").arg(id),
                                  QStringLiteral("details %1").arg(id), QStringLiteral("Пульт 1"), 0);
}

SharedEventrec deliveredDay(int day, int status, const QString& info)
{
    const QDate date(2021, 3, day);
    const QDateTime dt(date, QTime(0, 0), Qt::UTC);
    // The status goes where makeEvent puts the id; every other field is empty or -1. The sequences
    // and dayRowLook tests expect such a record to show as a "day N *" row.
    return SharedEventrec::create(1, status, -1, -1, 0, dt, date, dt.time(), -1, -1, QString(), QString(), 0,
                                  QString(), QString(), info, QString(), QString(), 1);
}

SharedEventrec parse(const QString& item)
{
    // "5:10:7" splits into day 5, hour 10 and id 7, and "D:5:16402" into a delivered row of day 5.
    // "X:2" gives an event of day 1 whose kind is set to 2.
    const QStringList parts = item.split(':');
    if (parts.first() == QLatin1String("D"))
        return deliveredDay(parts.at(1).toInt(), parts.at(2).toInt(), QString());
    if (parts.first() == QLatin1String("X")) {
        auto odd = makeEvent(1, 1, 1);
        odd->kind = parts.at(1).toInt();
        return odd;
    }
    return makeEvent(parts.at(0).toInt(), parts.at(1).toInt(), parts.at(2).toInt());
}

// The rows of a model top to bottom: "day 5 (n)" for a day row counting n
// (its column-0 text ends in "(Событий: n)"), "day 5 *" for a delivered
// one, the event id otherwise.
QStringList rowsOf(const QAbstractItemModel& model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        const QVariant day = index.data(EventsModel::DayRole);
        // Only day rows answer DayRole, which tells them apart from events.
        if (day.isValid()) {
            const QString text = index.data().toString();
            const QRegularExpression counted(QStringLiteral("\\(Событий: (\\d+)\\)$"));
            const auto match = counted.match(text);
            // A day row whose text carries no "(Событий: n)" count is taken as a delivered one.
            rows << (match.hasMatch() ? QStringLiteral("day %1 (%2)").arg(day.toDate().day()).arg(match.captured(1))
                                      : QStringLiteral("day %1 *").arg(day.toDate().day()));
        } else {
            rows << index.data(EventsModel::IdeventRole).toString();
        }
    }
    return rows;
}

} // namespace

class TestEventsModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sequences_data();
    void sequences();
    void columnsAndHeader();
    void dayRowLook();
    void rowColours_data();
    void rowColours();
    void order();
    void cap();
    void dayRowCountFarDown_data();
    void dayRowCountFarDown();
    void fetching();
    void clearKeepsFetchAndTotalUntilNext();
    void historyFedByDirector();
    void historyBurstAsOneByOne_data();
    void historyBurstAsOneByOne();
    void historyPageAskedOnce();
    void tapeFeedSwitch();
    void tapeLengthFromProfile();
};

void TestEventsModel::initTestCase()
{
    // Captures the log so that historyPageAskedOnce can read the getHistory requests the Director
    // writes.
    logcollector::install();
}

// Sequences of additions (prepend "p", append "a") against the rows of the
// sorted view, the total, the day count and lastid.
void TestEventsModel::sequences_data()
{
    QTest::addColumn<bool>("dayRows");
    QTest::addColumn<int>("cap");
    QTest::addColumn<QStringList>("adds");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<uint>("total");
    QTest::addColumn<uint>("lastid");

    // The first event of a day also brings its day row, so one event makes two rows with a count
    // of 1.
    QTest::newRow("first of a day adds its day row") << true << -1 << QStringList{"a 5:10:7"}
                                                     << QStringList{"day 5 (1)", "7"} << 1u << 7u;
    // In these rows the expected lastid is the earliest-timed nonzero id added so far. Here that
    // is 3, at hour 9, though it was appended last.
    QTest::newRow("later events of the day add one row each")
        << true << -1 << QStringList{"a 5:10:7", "a 5:11:9", "a 5:09:3"}
        << QStringList{"day 5 (3)", "9", "7", "3"} << 3u << 3u;
    // Day 6 sorts above day 5. The prepended 30 counts under day 6, and lastid stays 7.
    QTest::newRow("two days, newest day first")
        << true << -1 << QStringList{"a 6:10:20", "a 5:10:7", "p 6:12:30"}
        << QStringList{"day 6 (2)", "30", "20", "day 5 (1)", "7"} << 3u << 7u;
    // The delivered record adds no row and does not raise the total of 2. Event 8 of day 6 still
    // sorts first.
    QTest::newRow("no day rows: delivered ones dropped, still counted")
        << false << -1 << QStringList{"a 5:10:7", "a D:5:16402", "a 6:10:8"} << QStringList{"8", "7"} << 2u << 7u;
    QTest::newRow("delivered day row is shown, not counted")
        << true << -1 << QStringList{"a D:4:16402", "a 5:10:7"} << QStringList{"day 5 (1)", "7", "day 4 *"} << 1u
        << 7u;
    QTest::newRow("delivered day row of a known day stays beside it")
        << true << -1 << QStringList{"a 5:10:7", "a D:5:16402"} << QStringList{"day 5 (1)", "7", "day 5 *"} << 1u
        << 7u;
    // Cap 2: each prepend trims the oldest row, so the day-5 row is trimmed. Events 8 and 9 of the
    // same day then bring no new one, and the total still counts all three.
    QTest::newRow("day whose row was trimmed gets none again")
        << true << 2 << QStringList{"p 5:10:7", "p 5:11:8", "p 5:12:9"} << QStringList{"9", "8"} << 3u << 7u;
    QTest::newRow("zero ids never become lastid")
        << false << -1 << QStringList{"a 5:10:0", "a 5:11:12", "a 5:12:0"} << QStringList{"0", "12", "0"} << 3u
        << 12u;
    QTest::newRow("other kinds are ignored") << true << -1 << QStringList{"a X:2", "p X:-1"} << QStringList{} << 0u
                                             << 0u;
    // p1 to p3 under cap 2 leave 3 and 2. The append then still adds 4, so three rows stand over a
    // cap of 2. lastid stays 1, the earliest event added, though it was trimmed.
    QTest::newRow("cap keeps the latest inserted")
        << false << 2 << QStringList{"p 5:10:1", "p 5:11:2", "p 5:12:3", "a 5:13:4"}
        << QStringList{"4", "3", "2"} << 4u << 1u;
}

void TestEventsModel::sequences()
{
    QFETCH(bool, dayRows);
    QFETCH(int, cap);
    QFETCH(QStringList, adds);
    QFETCH(QStringList, rows);
    QFETCH(uint, total);
    QFETCH(uint, lastid);

    // The arguments are the parent, whether day rows are made, and the cap; -1 means no cap.
    ProxyEventsModel proxy(nullptr, dayRows, cap);
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    EventsModel* model = proxy.eventsModel();
    QSignalSpy totals(model->daymeter(), &EventsDaymeter::total);
    for (const QString& add : adds) {
        const SharedEventrec record = parse(add.mid(2));
        if (add.startsWith('p'))
            model->prepend(record);
        else
            model->append(record);
    }
    QCOMPARE(rowsOf(proxy), rows);
    QCOMPARE(model->daymeter()->totalValue(), total);
    // total emits once per counted event, and the last emission carries the final total.
    QCOMPARE(uint(totals.size()), total);
    if (total > 0)
        QCOMPARE(totals.last().at(0).toUInt(), total);
    QCOMPARE(model->lastid(), lastid);
}

void TestEventsModel::columnsAndHeader()
{
    ProxyEventsModel withDays(nullptr, true, -1);
    ProxyEventsModel plain(nullptr, false, -1);
    withDays.eventsModel()->append(makeEvent(5, 10, 7));
    plain.eventsModel()->append(makeEvent(5, 10, 7));

    EventsModel* inner = plain.eventsModel();
    QCOMPARE(inner->columnCount(), 9);
    // The sorted view hides one of the inner model's nine columns; the last one, "Пульт", is read
    // from the inner model below.
    QCOMPARE(plain.columnCount(), 8);
    const QStringList titles{"Время", "Карточка", "Источник", "Пользователь", "Событие",
                             "Хоз.Орган", "Информация", "Доп.Информация", "Пульт"};
    for (int column = 0; column < 9; ++column) {
        QCOMPARE(inner->headerData(column, Qt::Horizontal).toString(), titles.at(column));
        QCOMPARE(inner->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), 129);
        QCOMPARE(inner->headerData(column, Qt::Horizontal, Qt::SizeHintRole).toSize().height(), 24);
    }
    // Column 4 is the only column whose width is pinned (150); every column shares the height of
    // 24.
    QCOMPARE(inner->headerData(4, Qt::Horizontal, Qt::SizeHintRole).toSize(), QSize(150, 24));

    const QModelIndex row = plain.index(0, 0);
    QCOMPARE(row.data().toDateTime(), QDateTime(QDate(2021, 3, 5), QTime(10, 0), Qt::UTC));
    // The tooltip of the time column repeats its full date and time.
    QCOMPARE(row.data(Qt::ToolTipRole).toDateTime(), row.data().toDateTime());
    QCOMPARE(plain.index(0, 1).data().toString(), QStringLiteral("120.3"));
    QCOMPARE(plain.index(0, 7).data().toString(), QStringLiteral("details 7"));
    QCOMPARE(inner->index(0, 8).data().toString(), QStringLiteral("Пульт 1"));
    QCOMPARE(row.data(EventsModel::InfoRole).toString(), QStringLiteral("info 7"));
    QCOMPARE(row.data(EventsModel::DetailsRole).toString(), QStringLiteral("details 7"));
    QCOMPARE(row.data(EventsModel::IdtvrkernelRole).toInt(), 1);
    QCOMPARE(row.data(EventsModel::CustnumRole).toInt(), 120);
    QCOMPARE(row.data(EventsModel::ZonenumRole).toInt(), 3);
    QVERIFY(!row.data(EventsModel::DayRole).isValid());
    QVERIFY(row.flags() & Qt::ItemIsSelectable);

    // With day rows the time column shows the time of day.
    QCOMPARE(withDays.index(1, 0).data().toTime(), QTime(10, 0));
}

void TestEventsModel::dayRowLook()
{
    ProxyEventsModel proxy(nullptr, true, -1);
    proxy.eventsModel()->append(makeEvent(5, 10, 7));
    proxy.eventsModel()->append(deliveredDay(1, 16402, QStringLiteral("Архивный файл не найден")));

    const QModelIndex made = proxy.index(0, 0);
    // Row 0 is the day row of day 5, row 1 its event, and row 2 the delivered day 1. Appended
    // last, day 1 still sorts below day 5.
    QCOMPARE(made.data().toString(), QStringLiteral("5 марта 2021 (Событий: 1)"));
    QVERIFY(!(made.flags() & Qt::ItemIsSelectable));
    QCOMPARE(made.data(Qt::BackgroundRole).value<QBrush>().color(), velmor::tvra::color::palette::bg_lgray2);
    QCOMPARE(made.data(Qt::ForegroundRole).value<QBrush>().color(), velmor::tvra::color::palette::fg_dblue);
    const QFont font = made.data(Qt::FontRole).value<QFont>();
    QVERIFY(font.bold() && font.italic());
    QVERIFY(!made.data(Qt::ToolTipRole).isValid());
    QVERIFY(!made.data(Qt::DecorationRole).value<QIcon>().isNull());
    QVERIFY(!proxy.index(0, 3).data().isValid());
    // The day row's time is the last millisecond of its day, so it sorts above every event of that
    // day in the newest-first view.
    QCOMPARE(made.data(EventsModel::TimeRole).toDateTime().time(), QTime(23, 59, 59, 999));
    QVERIFY(!made.data(EventsModel::IdtvrkernelRole).isValid());

    const QModelIndex marker = proxy.index(2, 0);
    QCOMPARE(marker.data().toString(), QStringLiteral("1 марта 2021"));
    QCOMPARE(marker.data(Qt::ToolTipRole).toString(), QStringLiteral("Архивный файл не найден"));
    QCOMPARE(marker.data(Qt::ForegroundRole).value<QBrush>().color(), velmor::tvra::color::palette::fg_dred);
    QVERIFY(!marker.data(Qt::DecorationRole).value<QIcon>().isNull());
    QVERIFY(!(marker.flags() & Qt::ItemIsSelectable));
}

void TestEventsModel::rowColours_data()
{
    using namespace velmor::tvra::color::palette;
    QTest::addColumn<quint64>("flags");
    QTest::addColumn<QColor>("background");
    QTest::newRow("none") << quint64(0) << QColor();
    // Three flag bits pick the background: 0x1000 green, 0x2000 blue, 0x4000 red. When bits
    // combine, blue wins over the others and green wins over red.
    QTest::newRow("success") << quint64(0x1000) << bg_green;
    QTest::newRow("warning") << quint64(0x2000) << bg_blue;
    QTest::newRow("trouble") << quint64(0x4000) << bg_red;
    QTest::newRow("warning over success") << quint64(0x3000) << bg_blue;
    QTest::newRow("success over trouble") << quint64(0x5000) << bg_green;
    QTest::newRow("warning over all") << quint64(0x7000) << bg_blue;
    // Bits outside these three leave the row without a background.
    QTest::newRow("other bits") << quint64(0x100000000ULL | 0x800) << QColor();
}

void TestEventsModel::rowColours()
{
    QFETCH(quint64, flags);
    QFETCH(QColor, background);
    ProxyEventsModel proxy(nullptr, false, -1);
    proxy.eventsModel()->append(makeEvent(5, 10, 7, flags));
    // Column 2 is one of the columns that carry the flag colour.
    const QVariant value = proxy.index(0, 2).data(Qt::BackgroundRole);
    if (!background.isValid()) {
        QVERIFY(!value.isValid());
        return;
    }
    QCOMPARE(value.value<QBrush>().color(), background);
    QCOMPARE(value.value<QBrush>().style(), Qt::SolidPattern);
    QVERIFY(!proxy.index(0, 2).data(Qt::ForegroundRole).isValid());
}

void TestEventsModel::order()
{
    ProxyEventsModel proxy(nullptr, false, -1);
    EventsModel* model = proxy.eventsModel();
    model->append(makeEvent(5, 10, 3));
    model->append(makeEvent(5, 10, 9));
    model->append(makeEvent(5, 11, 1));
    model->append(makeEvent(5, 9, 20));
    // Without a time at all, the id alone decides.
    auto untimed = [](int id) {
        auto record = makeEvent(1, 0, id);
        record->dt = QDateTime();
        return record;
    };
    ProxyEventsModel timeless(nullptr, false, -1);
    timeless.eventsModel()->append(untimed(4));
    timeless.eventsModel()->append(untimed(8));
    // Hour 11 comes first and hour 9 last. Ids 9 and 3 share hour 10, so the larger id goes
    // higher.
    QCOMPARE(rowsOf(proxy), (QStringList{"1", "9", "3", "20"}));
    QCOMPARE(rowsOf(timeless), (QStringList{"8", "4"}));
}

void TestEventsModel::cap()
{
    ProxyEventsModel proxy(nullptr, false, 100);
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    EventsModel* model = proxy.eventsModel();
    for (int id = 1; id <= 100; ++id)
        model->push(makeEvent(5, 0, id), false);
    QCOMPARE(model->rowCount(), 100);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    model->push(makeEvent(5, 0, 101), false);
    QCOMPARE(model->rowCount(), 100);
    QCOMPARE(removed.size(), 1);
    // The 101st push removes only the bottom row, 99, which holds the earliest event.
    QCOMPARE(removed.first().at(1).toInt(), 99);
    // The earliest inserted (id 1) went.
    QVERIFY(!rowsOf(proxy).contains(QStringLiteral("1")));
    QVERIFY(rowsOf(proxy).contains(QStringLiteral("101")));

    // A smaller positive cap trims at once, in one notification; zero and
    // negative trim nothing at once.
    model->setCacheSize(0);
    QCOMPARE(model->rowCount(), 100);
    model->setCacheSize(30);
    // Cutting 100 rows to 30 is a single rowsRemoved, so removed now counts 2.
    QCOMPARE(model->rowCount(), 30);
    QCOMPARE(removed.size(), 2);
    QCOMPARE(rowsOf(proxy).first(), QStringLiteral("101"));
    model->setCacheSize(0);
    model->push(makeEvent(5, 0, 200), false);
    // Under a cap of 0 a push keeps only the new row: the 30 older rows go and "200" is left.
    QCOMPARE(rowsOf(proxy), QStringList{"200"});
    model->setCacheSize(-1);
    model->push(makeEvent(5, 0, 201), false);
    // A cap of -1 never trims, so 201 joins 200 for two rows.
    QCOMPARE(model->rowCount(), 2);
}

// A new event's day row shows the new count however far down the list it
// lies; a day row the cap trimmed away is not looked for among the rows
// left, and no other row is told it changed.
void TestEventsModel::dayRowCountFarDown_data()
{
    QTest::addColumn<int>("cap");
    QTest::addColumn<int>("later");
    QTest::addColumn<QString>("changedRow");
    // The day-5 row sits at the bottom, below 500 rows of day 6, and must still be repainted when
    // its count rises to 2.
    QTest::newRow("day row at the bottom") << -1 << 500 << QStringLiteral("day 5 (2)");
    QTest::newRow("day row at the bottom, under the cap") << 600 << 500 << QStringLiteral("day 5 (2)");
    // Under cap 100 the 500 later prepends trim the day-5 row and event 1. The new day-5 event
    // then repaints nothing.
    QTest::newRow("day row trimmed away") << 100 << 500 << QString();
}

void TestEventsModel::dayRowCountFarDown()
{
    QFETCH(int, cap);
    QFETCH(int, later);
    QFETCH(QString, changedRow);
    // Used without the proxy, so rows keep the order of insertion: prepends stack upwards.
    EventsModel model(true, cap);
    model.prepend(makeEvent(5, 1, 1));
    for (int id = 2; id < 2 + later; ++id)
        model.prepend(makeEvent(6, 1, id));
    // The tester walks every row on each change: watching the filling would
    // make the test quadratic in its rows. It checks the rows as they are,
    // then the prepend under test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.prepend(makeEvent(5, 2, 2 + later));
    const QStringList rows = rowsOf(model);
    if (changedRow.isEmpty()) {
        QCOMPARE(changed.size(), 0);
        QVERIFY(!rows.contains(QStringLiteral("day 5 (1)")) && !rows.contains(QStringLiteral("day 5 (2)")));
        // With no day row kept, the new event comes without a day row and stands alone at the top
        // as 502.
        QCOMPARE(rows.first(), QString::number(2 + later));
        return;
    }
    QCOMPARE(changed.size(), 1);
    const int row = changed.first().first().value<QModelIndex>().row();
    QCOMPARE(rows.at(row), changedRow);
    // The first event's day row, far down below the later day's rows.
    QCOMPARE(rows.value(row + 1), QStringLiteral("1"));
    // The repainted row lies below every row of day 6, so the search for it covered the whole
    // list.
    QVERIFY(row > later);
}

void TestEventsModel::fetching()
{
    ProxyEventsModel proxy(nullptr, true, -1);
    EventsModel* model = proxy.eventsModel();
    QSignalSpy asks(model, &EventsModel::doFetchMore);
    // Fetching starts out blocked until blockFetch(false).
    QVERIFY(!model->canFetchMore(QModelIndex()));
    model->blockFetch(false);
    QVERIFY(model->canFetchMore(QModelIndex()));
    model->fetchMore(QModelIndex());
    // With no rows there is no event to page from, so fetchMore asks nothing.
    QCOMPARE(asks.size(), 0);
    model->append(makeEvent(5, 10, 70));
    model->append(makeEvent(5, 9, 40));
    model->fetchMore(QModelIndex());
    QCOMPARE(asks.size(), 1);
    // The ask carries 40, the earlier of the two events, not the last one appended (70).
    QCOMPARE(asks.first().at(0).toInt(), 40);
    model->blockFetch(true);
    QVERIFY(!model->canFetchMore(QModelIndex()));
}

void TestEventsModel::clearKeepsFetchAndTotalUntilNext()
{
    ProxyEventsModel proxy(nullptr, true, -1);
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    EventsModel* model = proxy.eventsModel();
    QSignalSpy totals(model->daymeter(), &EventsDaymeter::total);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    model->clear();
    // Clearing an empty model emits no rowsRemoved.
    QCOMPARE(removed.size(), 0);
    model->blockFetch(false);
    model->append(makeEvent(5, 10, 7));
    model->append(makeEvent(5, 11, 8));
    model->clear();
    // All rows go in one signal.
    QCOMPARE(removed.size(), 1);
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(model->lastid(), 0u);
    QCOMPARE(model->daymeter()->totalValue(), 0u);
    // The clear brought the total back to 0 without a total emission; only the two appends
    // emitted.
    QCOMPARE(totals.size(), 2);
    // The clear leaves fetching unblocked.
    QVERIFY(model->canFetchMore(QModelIndex()));
    // The day is new again: its row comes back and counts from 1.
    model->append(makeEvent(5, 12, 9));
    QCOMPARE(rowsOf(proxy), (QStringList{"day 5 (1)", "9"}));
    QCOMPARE(totals.last().at(0).toUInt(), 1u);
}

// The history takes the Director's history signals queued.
void TestEventsModel::historyFedByDirector()
{
    HistoryModel history;
    Director* director = Director::getInstance();
    EventsModel* model = history.eventsModel();
    // The history and its inner model share one day meter, so the total read from either is the
    // same.
    QCOMPARE(history.daymeter(), model->daymeter());
    QCOMPARE(HistoryModel::spanSection(), 0);
    QCOMPARE(model->cacheSize(), -1);

    emit director->blkHistory(false);
    emit director->apdHistory(makeEvent(5, 10, 7));
    QCOMPARE(model->rowCount(), 0); // queued
    // Two rows: the day row of day 5 and event 7.
    QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 2, waitMs);
    QVERIFY(model->canFetchMore(QModelIndex()));
    emit director->prdHistory(makeEvent(5, 12, 9));
    emit director->blkHistory(true);
    // prdHistory lands before blkHistory takes effect. The day row counts both events, and the
    // later 9 sorts above 7.
    QTRY_COMPARE_WITH_TIMEOUT(rowsOf(history), (QStringList{"day 5 (2)", "9", "7"}), waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!model->canFetchMore(QModelIndex()), waitMs);
    emit director->clrHistory();
    QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 0, waitMs);
}

// A burst of the Director's history signals, taken in one turn, leaves the
// rows, day counts and lastid that the events put in one by one leave:
// "a:<item>" a history page's event (parse's items), "p:<item>" a live
// one, "c" a clear.
void TestEventsModel::historyBurstAsOneByOne_data()
{
    QTest::addColumn<QStringList>("feed");
    QTest::newRow("pages over three days")
        << QStringList{"a:5:10:30", "a:5:9:29", "a:4:23:28", "a:4:8:27", "a:3:7:26", "a:3:6:25"};
    QTest::newRow("a known day again and a delivered day")
        << QStringList{"a:5:10:30", "a:4:9:29", "a:D:3:16402", "a:5:8:28", "a:2:1:27"};
    QTest::newRow("live events between pages")
        << QStringList{"a:5:10:30", "p:6:1:40", "a:5:9:29", "a:4:9:28", "p:4:20:41", "a:4:8:27"};
    QTest::newRow("a clear in the burst") << QStringList{"a:5:10:30", "a:4:9:29", "c", "a:4:8:27", "a:3:8:26"};
    QTest::newRow("other kinds and zero ids") << QStringList{"a:5:10:0", "a:X:7", "a:5:9:31", "a:5:8:0"};
}

void TestEventsModel::historyBurstAsOneByOne()
{
    QFETCH(QStringList, feed);
    HistoryModel history;
    // The oracle gets the same records directly, so its rows are what the events give one by one.
    ProxyEventsModel oracle(nullptr, true, -1);
    Director* director = Director::getInstance();
    for (const QString& step : feed) {
        const QString item = step.mid(2);
        if (step == QLatin1String("c")) {
            emit director->clrHistory();
            oracle.eventsModel()->clear();
        } else if (step.startsWith(QLatin1String("a:"))) {
            // parse is called again for the oracle, so the two models never share a record.
            emit director->apdHistory(parse(item));
            oracle.eventsModel()->append(parse(item));
        } else {
            emit director->prdHistory(parse(item));
            oracle.eventsModel()->prepend(parse(item));
        }
    }
    const QStringList expected = rowsOf(*oracle.eventsModel());
    // The history's signals are queued and taken together later, so the rows are polled until they
    // match the oracle.
    QTRY_COMPARE_WITH_TIMEOUT(rowsOf(*history.eventsModel()), expected, waitMs);
    // The sorted views must agree as well as the inner models, with lastid and total checked too.
    QCOMPARE(rowsOf(history), rowsOf(oracle));
    QCOMPARE(history.eventsModel()->lastid(), oracle.eventsModel()->lastid());
    QCOMPARE(history.daymeter()->totalValue(), oracle.eventsModel()->daymeter()->totalValue());
}

// The history asks for the page after an event once: a second ask for it,
// made before the page came (the view's scroll and its layout both ask),
// went to the Director after that page had ended on a busy machine, and the
// page came twice. An older event asks for its page; after a clear, a new
// history pages from the start again.
void TestEventsModel::historyPageAskedOnce()
{
    HistoryModel history;
    Director* director = Director::getInstance();
    EventsModel* model = history.eventsModel();
    const int from = logcollector::lines().size();
    const auto asked = [from] {
        QStringList after;
        for (const QString& line : logcollector::lines().mid(from)) {
            const int at = line.indexOf(QLatin1String("> getHistory lastid:"));
            // The offset 20 is the length of the "> getHistory lastid:" marker, so only the id
            // after it is kept.
            if (at >= 0)
                after << line.mid(at + 20);
        }
        return after;
    };
    const auto page = [&](int id) {
        emit director->blkHistory(false);
        // Unblocking and then appending gives the history the one event that lastid comes from.
        emit director->apdHistory(makeEvent(5, 10, id));
        QTRY_COMPARE_WITH_TIMEOUT(model->lastid(), uint(id), waitMs);
        model->fetchMore(QModelIndex());
        // The second fetchMore for the same lastid must not bring a second request.
        model->fetchMore(QModelIndex());
        // The asks are queued calls on this thread.
        QCoreApplication::processEvents();
    };
    page(40);
    QCOMPARE(asked(), QStringList{"40"});
    page(30);
    // The older event 30 brings its own request after 40's.
    QCOMPARE(asked(), (QStringList{"40", "30"}));
    emit director->clrHistory();
    QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 0, waitMs);
    page(40);
    // After the clear, 40 is asked again; the earlier request for 40 does not suppress it.
    QCOMPARE(asked(), (QStringList{"40", "30", "40"}));
}

void TestEventsModel::tapeFeedSwitch()
{
    EvtapeModel tape;
    Director* director = Director::getInstance();
    EventsModel* model = tape.eventsModel();
    // A tape starts with a cap of 100 rows.
    QCOMPARE(model->cacheSize(), 100);
    QSignalSpy states(&tape, &EvtapeModel::pushStateChanged);

    emit director->evtapeEvent(makeEvent(5, 10, 1), false);
    QTest::qWait(50);
    // Pushing starts out off, so the event is dropped; the 50 ms wait lets a queued delivery
    // arrive if one were made.
    QCOMPARE(model->rowCount(), 0);

    tape.setPushEnabled(false);
    // Turning off a tape that is already off emits no state change.
    QCOMPARE(states.size(), 0);
    tape.setPushEnabled(true);
    tape.setPushEnabled(true);
    // Two enables in a row emit only once.
    QCOMPARE(states.size(), 1);
    QCOMPARE(states.last().at(0).toBool(), true);
    emit director->evtapeEvent(makeEvent(5, 10, 2), false);
    QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 1, waitMs);

    tape.setPushEnabled(false);
    QCOMPARE(states.size(), 2);
    QCOMPARE(states.last().at(0).toBool(), false);
    emit director->evtapeEvent(makeEvent(5, 10, 3), false);
    tape.setPushEnabled(true);
    emit director->evtapeEvent(makeEvent(5, 10, 4), false);
    // The event sent while off is not replayed.
    QTRY_COMPARE_WITH_TIMEOUT(rowsOf(tape), (QStringList{"4", "2"}), waitMs);
}

void TestEventsModel::tapeLengthFromProfile()
{
    EvtapeModel tape;
    EventsModel* model = tape.eventsModel();
    // 80 rows, under the default cap of 100.
    for (int id = 1; id <= 80; ++id)
        model->push(makeEvent(5, 0, id), false);

    emit ProfileManager::getInstance()->reassign(Profile::Renews(Profile::Widgets | Profile::Intf));
    // A reassign without the Events renew flag leaves the cap unchanged.
    QCOMPARE(model->cacheSize(), 100);
    QCOMPARE(model->rowCount(), 80);

    // No current profile: the manager's own, with the new profile's 500.
    emit ProfileManager::getInstance()->reassign(Profile::Renews(Profile::Events));
    QCOMPARE(model->cacheSize(), 500);

    SharedProfile profile = ProfileManager::getInstance()->put(1, QStringLiteral("operator"), QString());
    QVERIFY(profile);
    profile->beginWrite(true);
    profile->events.tapeLength = 50;
    profile->endWrite(Profile::Events);
    emit ProfileManager::getInstance()->reassign(Profile::Renews(Profile::Events));
    QCOMPARE(model->cacheSize(), 50);
    // Cutting to a cap of 50 keeps the 50 newest pushes, 80 down to 31, and drops 1 to 30.
    QCOMPARE(model->rowCount(), 50);
    QCOMPARE(rowsOf(tape).first(), QStringLiteral("80"));
    QCOMPARE(rowsOf(tape).last(), QStringLiteral("31"));
}

QTEST_MAIN(TestEventsModel)
#include "tst_eventsmodel.moc"
