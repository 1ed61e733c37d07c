// The rapid-response crews table against two simulated Kernels through the
// real Director: its rows, counts, crew states and status texts as the
// Kernel's signals and the operator's binding change them, and its binding
// across a duty change, where a held-back signal of the discarded connection
// must change nothing.

#include "reactfixture.h"

#include "alarms/alarmactionmodel.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QTableView>
#include <QtTest>

#include <functional>
#include <memory>

using namespace reactfixture;

namespace {

// The sorted view's rows as "name|count|cards|crew|status".
QStringList tableLines(const QAbstractItemModel* m)
{
    QStringList lines;
    for (int row = 0; row < m->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < m->columnCount(); ++column)
            cells << m->index(row, column).data().toString();
        lines << cells.join(QLatin1Char('|'));
    }
    return lines;
}

} // namespace

class TestAlarmActionModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> first;
    std::unique_ptr<SimKernel> second;
    Director* director = nullptr;
    quint32 nextAlarm = 5000;

    SimKernel& simOf(int id) { return id == 1 ? *first : *second; }

    // One step of a scenario:
    //   "bind N" (0: no connection), "assign", "call status:ID=TEXT" (the
    //   slot itself), or what Kernel N sends: "active N:ID,ID",
    //   "status N:ID=TEXT", "react N:EXEC/CUST", "off N:ID=LABEL" (a change
    //   with flags 0), "rename N:ID=LABEL".
    bool run(AlarmActionModel& model, const QString& step)
    {
        const QString verb = step.section(QLatin1Char(' '), 0, 0);
        const QString rest = step.section(QLatin1Char(' '), 1);
        if (verb == QLatin1String("bind")) {
            model.connectTvrkernel(rest.toInt() > 0 ? tvrkernel(rest.toInt()) : nullptr);
            return true;
        }
        if (verb == QLatin1String("assign")) {
            model.assignGZ();
            return true;
        }
        const int id = rest.section(QLatin1Char(':'), 0, 0).toInt();
        const QString arg = rest.section(QLatin1Char(':'), 1);
        const int node = arg.section(QLatin1Char('='), 0, 0).toInt();
        const QString text = arg.section(QLatin1Char('='), 1);
        if (verb == QLatin1String("call")) {
            model.updateStatusExecs({{node, text}});
            return true;
        }
        if (verb == QLatin1String("active")) {
            QList<qint32> ids;
            for (const QString& part : arg.split(QLatin1Char(','), Qt::SkipEmptyParts))
                ids << part.toInt();
            return sendApplied(simOf(id), id, &Tvrkernel::updAlarmreactActiveExecs,
                               {KernelAlarms::activeExecsFrame(ids)});
        }
        if (verb == QLatin1String("status"))
            return sendApplied(simOf(id), id, &Tvrkernel::updAlarmreactStatusExecs,
                               {KernelAlarms::statusExecsFrame({{node, text}})});
        if (verb == QLatin1String("react"))
            return sendApplied(simOf(id), id, &Tvrkernel::alarmreactAdded,
                               {KernelAlarms::reactionsFrame(
                                   2, {reaction(++nextAlarm, arg.section('/', 1).toInt(), arg.section('/', 0, 0).toInt())})});
        if (verb == QLatin1String("off") || verb == QLatin1String("rename"))
            return sendApplied(simOf(id), id, &Tvrkernel::dinodeChanged,
                               {nodeChange(node, 280, text, verb == QLatin1String("off") ? 0 : 1)});
        return false;
    }

private slots:
    void initTestCase()
    {
        prepareRoot();
        first = std::make_unique<SimKernel>(base());
        second = std::make_unique<SimKernel>(base());
        QVERIFY(first->listen());
        QVERIFY(second->listen());
        QVERIFY(configure({kernelEntry(QStringLiteral("Ядро 1"), first->port()),
                           kernelEntry(QStringLiteral("Ядро 2"), second->port())}));
        director = Director::getInstance();
        director->reinit();
        QVERIFY(goOnline(1));
        QVERIFY(goOnline(2));
        QCOMPARE(director->setCurrent(1, firstCust, 1), Director::CurrentResult::success);
    }

    void cleanupTestCase()
    {
        director->unCurrent();
        QVERIFY(closeAllConnections());
    }

    // Each scenario starts a new table; what the Kernels were sent stays in
    // their caches for the scenarios after it. The rows come from the
    // selection's connection (1), the counts and states from the bound one.
    void scenarios_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("changes");
        QTest::newRow("crew device connected")
            << QStringList{"bind 1", "assign", "active 1:501"}
            << QStringList{"ГЗ-Альфа|||ПОДКЛЮЧЕН|", "ГЗ-Бета||||"} << 1;
        QTest::newRow("crew device without ID_GPRS")
            << QStringList{"bind 1", "assign", "active 1:502"}
            << QStringList{"ГЗ-Альфа|||отключен|", "ГЗ-Бета||||"} << 1;
        QTest::newRow("assigned alarm")
            << QStringList{"bind 1", "assign", "react 1:501/21"}
            << QStringList{"ГЗ-Альфа|1|121|отключен|", "ГЗ-Бета||||"} << 0;
        QTest::newRow("status merge")
            << QStringList{"bind 1", "assign", "status 1:501=На выезде", "call status:502=Обед",
                           "call status:501=На выезде"}
            << QStringList{"ГЗ-Альфа|1|121|отключен|На выезде", "ГЗ-Бета||||Обед"} << 3;
        QTest::newRow("removal") << QStringList{"bind 1", "assign", "off 1:502=ГЗ-Бета"}
                                 << QStringList{"ГЗ-Альфа|1|121|отключен|На выезде"} << 0;
        // After a removal every change reloads the whole table: the removed
        // group, still active in the dictionary, comes back.
        QTest::newRow("removal, then a reload")
            << QStringList{"bind 1", "assign", "off 1:502=ГЗ-Бета", "rename 1:501=ГЗ-Альфа-2"}
            << QStringList{"ГЗ-Альфа-2|1|121|отключен|На выезде", "ГЗ-Бета||||"} << 0;
        QTest::newRow("bound twice") << QStringList{"bind 1", "assign", "bind 1", "status 1:502=Свободна"}
                                     << QStringList{"ГЗ-Альфа-2|1|121|отключен|На выезде", "ГЗ-Бета||||Свободна"}
                                     << 1;
        QTest::newRow("bound elsewhere")
            << QStringList{"bind 1", "assign", "bind 2", "status 1:501=Другой", "rename 1:502=ГЗ-Бета"}
            << QStringList{} << 0;
        QTest::newRow("elsewhere, then assigned")
            << QStringList{"bind 2", "assign"} << QStringList{"ГЗ-Альфа-2|||отключен|", "ГЗ-Бета||||"} << 0;
        QTest::newRow("no connection") << QStringList{"assign"}
                                       << QStringList{"ГЗ-Альфа-2|-1||отключен|", "ГЗ-Бета|-1|||"} << 0;
    }

    void scenarios()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, rows);
        QFETCH(int, changes);
        AlarmActionModel model;
        QAbstractItemModelTester tester(&model);
        QAbstractItemModelTester sortedTester(&model.sorted);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        for (const QString& step : qAsConst(steps))
            QVERIFY2(run(model, step), qPrintable(step));
        QCOMPARE(tableLines(&model.sorted), rows);
        QCOMPARE(changed.count(), changes);
    }

    void rolesAndHeader()
    {
        AlarmActionModel model;
        model.connectTvrkernel(tvrkernel(1));
        model.assignGZ();
        const QModelIndex row = model.sorted.index(0, 2);
        QCOMPARE(row.data(AlarmActionModel::IdRole).toInt(), gzDevice);
        QCOMPARE(row.data(AlarmActionModel::NameRole).toString(), QStringLiteral("ГЗ-Альфа-2"));
        QVERIFY(!row.data(Qt::ToolTipRole).isValid());
        QStringList titles;
        for (int section = 0; section < model.columnCount(); ++section)
            titles << model.headerData(section, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{"ГЗ", "Кол-во тревог", "Назначенные тревоги", "\"Экипаж\"", "Статус ГЗ"}));
        QCOMPARE(model.headerData(1, Qt::Vertical, Qt::SizeHintRole).toSize(), QSize(200, 24));
        QCOMPARE(model.headerData(4, Qt::Horizontal, Qt::SizeHintRole).toSize(), QSize(100, 24));
        QVERIFY(!model.headerData(5, Qt::Horizontal).isValid());
        QVERIFY(!model.headerData(0, Qt::Vertical).isValid());

        QVERIFY(run(model, QStringLiteral("active 1:501")));
        QTableView view;
        view.setModel(&model.sorted);
        for (int c = 0; c < model.columnCount(); ++c)
            view.setColumnWidth(c, model.headerData(c, Qt::Horizontal, Qt::SizeHintRole).toSize().width());
        view.verticalHeader()->hide();
        view.resize(820, 110);
        view.show();
        QVERIFY(view.grab().save(testroot::path() + QStringLiteral("/crews.png")));
    }

    // After a duty change the same id names a new connection object: binding
    // to it moves the four connections there. A status signal of the
    // discarded connection, queued before the change and held back until
    // after the rebinding, changes nothing; the new connection's status
    // texts arrive.
    void rebindingAcrossReinit()
    {
        AlarmActionModel model;
        QAbstractItemModelTester tester(&model);
        Tvrkernel* old = tvrkernel(1);
        model.connectTvrkernel(old);
        model.assignGZ();
        QTest::qWait(50);
        HoldBack hold(&model, [&] {
            QVERIFY(goOnline(1));
            QVERIFY(tvrkernel(1) != old);
            QCOMPARE(director->setCurrent(1, firstCust, 1), Director::CurrentResult::success);
            model.connectTvrkernel(tvrkernel(1));
            model.assignGZ();
        });
        emit old->updAlarmreactStatusExecs({{gzDevice, QStringLiteral("Старый")}});
        director->reinit();
        QTRY_VERIFY_WITH_TIMEOUT(hold.released, waitMs);
        QCoreApplication::sendPostedEvents();
        // The new connection loaded the Kernel's own names again. On a busy
        // machine its dictionary's change signals may still be on their way
        // when the rebinding returns: the table is checked once they are in.
        QTRY_COMPARE_WITH_TIMEOUT(tableLines(&model.sorted), (QStringList{"ГЗ-Альфа|||отключен|", "ГЗ-Бета||||"}),
                                  waitMs);

        QVERIFY(run(model, QStringLiteral("status 1:502=Новый")));
        QCOMPARE(tableLines(&model.sorted), (QStringList{"ГЗ-Альфа|||отключен|", "ГЗ-Бета||||Новый"}));
    }

    // A table bound to a connection that the Director then removed counts
    // -1 alarms for every group.
    void removedConnection()
    {
        QVERIFY(goOnline(2));
        AlarmActionModel model;
        QAbstractItemModelTester tester(&model);
        model.connectTvrkernel(tvrkernel(2));
        model.assignGZ();
        QCOMPARE(tableLines(&model.sorted), (QStringList{"ГЗ-Альфа|||отключен|", "ГЗ-Бета||||"}));
        QVERIFY(configure({kernelEntry(QStringLiteral("Ядро 1"), first->port())}));
        director->reinit();
        QCOMPARE(tableLines(&model.sorted), (QStringList{"ГЗ-Альфа|-1||отключен|", "ГЗ-Бета|-1|||"}));
    }
};

QTEST_MAIN(TestAlarmActionModel)
#include "tst_alarmactionmodel.moc"
