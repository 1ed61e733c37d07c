// The pot views over the alarm list: the pot filter, the newest alarm on top
// whatever the grid sorts by, and the columns each kind of view shows.

#include "alarmrows.h"

#include "alarms/alarmpotmodel.h"
#include "director/director.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <tuple>

using namespace alarmrows;

namespace {

QDateTime at(int hour, int minute)
{
    // Only the time of day matters here, because timesOf prints each alarm's time as hh:mm.
    return QDateTime(QDate(2026, 3, 2), QTime(hour, minute));
}

// Reads the TimeRole of each row's column 0 from top to bottom, so comparing its list checks the
// order the view shows as well as its rows.
QStringList timesOf(const QAbstractItemModel* view)
{
    QStringList times;
    for (int row = 0; row < view->rowCount(); ++row)
        times << view->index(row, 0).data(AlarmsModel::TimeRole).toDateTime().toString("hh:mm");
    return times;
}

// A pot view that counts how often it is asked to filter and to compare.
class CountingPot : public AlarmpotModel
{
public:
    using AlarmpotModel::AlarmpotModel;
    // Mutable because both overrides are const. Tests zero it and then check it stays 0, proving
    // no row was filtered or compared again.
    mutable int asked = 0;

protected:
    bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override
    {
        ++asked;
        return AlarmpotModel::filterAcceptsRow(source_row, source_parent);
    }
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override
    {
        ++asked;
        return AlarmpotModel::lessThan(left, right);
    }
};

} // namespace

class TestAlarmpotModel : public QObject
{
    Q_OBJECT

    Director* director = nullptr;

private slots:
    // Registers the Director's types before the Director instance is first used, so alarm records
    // can travel in its signals and in QVariant roles.
    void initTestCase()
    {
        registerDirectorTypes();
        director = Director::getInstance();
    }

    // Runs before each test function. The tests rely on it to clear the previous test's alarms,
    // through the Director's deletion signals for Kernel 1 and web connection 1001.
    void init()
    {
        emit director->delTvrkernelAlarm(1, 0);
        emit director->delTvrgrdwebAlarm(1001, velmor::tvra::reactarm::ReactarmAlarmTrid());
    }

    // A view built without a pot reports pot -1 and shows no rows. setPot emits filterChanged only
    // when the pot really changes: setPot(3) twice, setPot(12) and reset() give 3 signals.
    void potFilter()
    {
        AlarmpotModel view(nullptr);
        new QAbstractItemModelTester(&view, QAbstractItemModelTester::FailureReportingMode::QtTest, &view);
        emit director->addTvrkernelAlarm(1, kernelAlarm(1, 1, 3));
        emit director->addTvrkernelAlarm(1, kernelAlarm(1, 2, 4));
        emit director->addTvrgrdwebAlarm(1001, webAlarm(1001, 3, 5, 6));
        QCOMPARE(view.getPot(), -1);
        QCOMPARE(view.rowCount(), 0);

        QSignalSpy changed(&view, &AlarmpotModel::filterChanged);
        view.setPot(3);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed[0][0].toInt(), 3);
        QCOMPARE(view.rowCount(), 1);
        QCOMPARE(view.index(0, 0).data(AlarmsModel::CurangeItemRole).value<CurangeItem>().idalarm, 1u);
        view.setPot(3);
        QCOMPARE(changed.count(), 1);

        view.setPot(12);
        QCOMPARE(view.rowCount(), 1);
        QCOMPARE(view.index(0, 0).data(AlarmsModel::PotRole).toInt(), 12);
        // Rows follow the list as alarms come and go.
        emit director->addTvrkernelAlarm(1, kernelAlarm(1, 6, 12));
        QCOMPARE(view.rowCount(), 2);
        // Pot 12 held the web alarm and Kernel alarm 6. Deleting the web alarm by its key leaves 1
        // row.
        emit director->delTvrgrdwebAlarm(1001, webKey(3, 5, 6));
        QCOMPARE(view.rowCount(), 1);
        view.reset();
        QCOMPARE(view.getPot(), -1);
        QCOMPARE(view.rowCount(), 0);
        QCOMPARE(changed.count(), 3);
    }

    // Columns 0, 1, 2 and 5, each in both orders, give 8 data rows.
    void newestOnTop_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<Qt::SortOrder>("order");
        for (int column : {0, 1, 2, 5}) {
            QTest::addRow("column %d descending", column) << column << Qt::DescendingOrder;
            QTest::addRow("column %d ascending", column) << column << Qt::AscendingOrder;
        }
    }

    void newestOnTop()
    {
        QFETCH(int, column);
        QFETCH(Qt::SortOrder, order);

        AlarmpotModel view(nullptr, 3, {AlarmsModel::SectionCust, AlarmsModel::SectionTime});
        emit director->addTvrkernelAlarm(1, kernelAlarm(1, 1, 3, 3, at(10, 5)));
        emit director->addTvrkernelAlarm(1, kernelAlarm(1, 2, 3, 3, at(10, 0)));
        emit director->addTvrkernelAlarm(1, kernelAlarm(1, 3, 4, 3, at(11, 0)));
        // The view has only two columns, so qMin clamps the column: 5 becomes 1.
        view.sort(qMin(column, view.columnCount() - 1), order);
        // Alarm 3 is in pot 4 and is filtered out. The newest pot-3 alarm, 10:05, stays above
        // 10:00 whatever column and order the sort asked for.
        QCOMPARE(timesOf(&view), (QStringList{"10:05", "10:00"}));
        // A later alarm arriving goes on top.
        emit director->addTvrkernelAlarm(1, kernelAlarm(1, 4, 3, 3, at(10, 3)));
        emit director->addTvrkernelAlarm(1, kernelAlarm(1, 5, 3, 3, at(10, 7)));
        QCOMPARE(timesOf(&view), (QStringList{"10:07", "10:05", "10:03", "10:00"}));

        // A default-column view has seven columns, so column 5 is sorted as asked, with no
        // clamping.
        AlarmpotModel grid(nullptr);
        grid.setPot(3);
        grid.sort(column, order);
        QCOMPARE(timesOf(&grid), (QStringList{"10:07", "10:05", "10:03", "10:00"}));
    }

    void columns()
    {
        AlarmpotModel grid(nullptr);
        QCOMPARE(grid.columnCount(), 7);
        QCOMPARE(grid.headerData(6, Qt::Horizontal).toString(), QStringLiteral("Дополнительно"));

        // Pot 2 with five chosen sections. The titles compared below come back in the order this
        // view reports, which is not the order of this list for its first two entries.
        AlarmpotModel window(nullptr, 2,
                             {AlarmsModel::SectionCust, AlarmsModel::SectionTime, AlarmsModel::SectionObj,
                              AlarmsModel::SectionInfo, AlarmsModel::SectionTvrkernel});
        QCOMPARE(window.getPot(), 2);
        QStringList titles;
        for (int section = 0; section < window.columnCount(); ++section)
            titles << window.headerData(section, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{"Зафиксировано", "Карточка", "Наименование объекта", "Информация", "Пульт"}));
        emit director->addTvrkernelAlarm(1, kernelAlarm(1, 1, 2));
        QCOMPARE(window.rowCount(), 1);
        QCOMPARE(window.index(0, 4).data().toString(), QStringLiteral("Пульт 1"));
    }

    // A repaint of an object's alarms (their colours) reaches the view as a
    // change of the rows it shows, in place: nothing filtered or sorted
    // again (on a long list of one object that cost a sort of the whole pot
    // for every new alarm). A record changed in place still moves between
    // pots.
    void colourChange()
    {
        CountingPot view(nullptr, 3, {AlarmsModel::SectionCust, AlarmsModel::SectionTime});
        new QAbstractItemModelTester(&view, QAbstractItemModelTester::FailureReportingMode::QtTest, &view);
        // All three alarms are on object 7: ids 1 and 3 in pot 3, and id 2 in pot 4. So the pot-3
        // view shows 10:07 and 10:05.
        for (const auto& [id, pot, minute] : {std::tuple<uint, int, int>{1, 3, 5}, {2, 4, 6}, {3, 3, 7}}) {
            SharedAlarmrec alarm = kernelAlarm(1, id, pot, 3, at(10, minute));
            alarm->idobj = 7;
            emit director->addTvrkernelAlarm(1, alarm);
        }
        QCOMPARE(timesOf(&view), (QStringList{"10:07", "10:05"}));
        QSignalSpy resorted(&view, &QAbstractItemModel::layoutAboutToBeChanged);
        QSignalSpy changed(&view, &QAbstractItemModel::dataChanged);
        view.asked = 0;
        emit director->hasObjUpdates(1, 7);
        // QTRY because the repaint's dataChanged can arrive after the emit returns.
        QTRY_VERIFY(!changed.isEmpty());
        // Exactly one dataChanged covers rows 0 to 1 across every column, with BackgroundRole
        // only. No layout change follows, and asked stays 0.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed[0][0].toModelIndex(), view.index(0, 0));
        QCOMPARE(changed[0][1].toModelIndex(), view.index(1, view.columnCount() - 1));
        QCOMPARE(changed[0][2].value<QVector<int>>(), QVector<int>{Qt::BackgroundRole});
        QCOMPARE(resorted.count(), 0);
        QCOMPARE(view.asked, 0);
        QCOMPARE(timesOf(&view), (QStringList{"10:07", "10:05"}));

        // The same alarm sent again in another pot leaves this one.
        emit director->addTvrkernelAlarm(1, kernelAlarm(1, 3, 4, 3, at(10, 7)));
        QCOMPARE(timesOf(&view), (QStringList{"10:05"}));
    }

    // Clears once more, so this test's alarms do not stay on the Director after the last test.
    void cleanupTestCase() { init(); }
};

QTEST_MAIN(TestAlarmpotModel)
#include "tst_alarmpotmodel.moc"
