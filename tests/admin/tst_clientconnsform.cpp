// The connected clients list against a simulated Kernel: the cells of every
// kind of client, sorting that survives a refresh, two windows on one
// Kernel, an empty answer, an offline and an unknown Kernel, and a rebuild of
// the connections while the window is open.
#include "adminkernel.h"

#include "admin/clientconnsform.h"

#include <QAction>
#include <QPointer>
#include <QRegularExpression>
#include <QTableView>
#include <QtTest>

using namespace adminkernel;

Q_DECLARE_METATYPE(KernelAdmin::Client)

namespace {

const QString initialTitle = QStringLiteral("Список приложений, подключенных к \"Ядру\" системы ");

QTableView* tableOf(ClientconnsForm* form)
{
    return form->findChild<QTableView*>(QStringLiteral("tableView"));
}

// The rows as the table shows them, cells joined by "|"; the connection
// time as the date-time value the delegate formats.
QStringList rowsOf(ClientconnsForm* form)
{
    const QAbstractItemModel* model = tableOf(form)->model();
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column) {
            const QVariant value = model->index(row, column).data();
            cells << (value.userType() == QMetaType::QDateTime ? value.toDateTime().toString(Qt::ISODate)
                                                                : value.toString());
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

QStringList programsOf(ClientconnsForm* form)
{
    const QAbstractItemModel* model = tableOf(form)->model();
    QStringList programs;
    for (int row = 0; row < model->rowCount(); ++row)
        programs << model->index(row, 1).data().toString();
    return programs;
}

QAction* refreshOf(ClientconnsForm* form)
{
    const QList<QAction*> actions = tableOf(form)->actions();
    return actions.size() == 1 && actions.first()->text() == QStringLiteral("Обновить") ? actions.first() : nullptr;
}

KernelAdmin::Client client(const QString& program, const QString& ip, const QString& handle,
                           const QString& time = QStringLiteral("01.03.2024 8:05:09"))
{
    return {program, 24, ip, handle, QStringLiteral("Иванова"), QStringLiteral(" 3.8.3.12 "), time};
}

bool stamped(ClientconnsForm* form)
{
    static const QRegularExpression stamp(
        QStringLiteral("^Список приложений, подключенных к \"Ядру\" системы \\(Пульт: Ядро 1\\) "
                       "\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d$"));
    return stamp.match(form->windowTitle()).hasMatch();
}

} // namespace

class TestClientconnsForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<AdminKernel> k;

private slots:
    void initTestCase() { prepareRoot(); }

    void init()
    {
        k = std::make_unique<AdminKernel>();
        QVERIFY(start(*k));
    }

    void cleanup()
    {
        QVERIFY(closeAllConnections());
        k.reset();
    }

    void cells_data()
    {
        QTest::addColumn<KernelAdmin::Client>("client");
        QTest::addColumn<QString>("row");
        QTest::newRow("address with port and name")
            << client("opdesk", "10.0.0.5:3050{WS-12}", "42")
            << "2024-03-01T08:05:09|opdesk|3.8.3.12|Иванова|10.0.0.5:3050\nWS-12|000000000000042";
        QTest::newRow("address without port and name")
            << client("reportsrv", "server-7", "0") << "2024-03-01T08:05:09|reportsrv|3.8.3.12|Иванова|:-1\nserver-7|"
                                                       "000000000000000";
        QTest::newRow("handle above 2^63")
            << client("a", "10.0.0.1:1{b}", "18446744073709551574")
            << "2024-03-01T08:05:09|a|3.8.3.12|Иванова|10.0.0.1:1\nb|18446744073709551574";
        QTest::newRow("handle longer than 15 digits")
            << client("a", "10.0.0.1:1{b}", "1234567890123456")
            << "2024-03-01T08:05:09|a|3.8.3.12|Иванова|10.0.0.1:1\nb|1234567890123456";
        QTest::newRow("no time") << client("a", "10.0.0.1:1{b}", "7", "вчера")
                                 << "|a|3.8.3.12|Иванова|10.0.0.1:1\nb|000000000000007";
    }

    // One client per answer: its row, and the title stamped with the
    // Kernel's name and the time.
    void cells()
    {
        QFETCH(KernelAdmin::Client, client);
        QFETCH(QString, row);
        k->admin->clients = {client};
        ClientconnsForm form(nullptr, 1);
        QCOMPARE(form.windowTitle(), initialTitle);
        QTRY_COMPARE_WITH_TIMEOUT(rowsOf(&form), QStringList {row}, waitMs);
        QVERIFY2(stamped(&form), qPrintable(form.windowTitle()));
    }

    void headers()
    {
        ClientconnsForm form(nullptr, 1);
        const QAbstractItemModel* model = tableOf(&form)->model();
        QStringList headers;
        for (int column = 0; column < model->columnCount(); ++column)
            headers << model->headerData(column, Qt::Horizontal).toString() + QLatin1Char('/')
                    + QString::number(model->headerData(column, Qt::Horizontal, Qt::SizeHintRole).toSize().width());
        QCOMPARE(headers, (QStringList {"Дата соединения/150", "Программа/200", "Версия/100", "Оператор/150",
                                        "Адрес/200", "Дескриптор/150"}));
        QCOMPARE(form.size(), QSize(1017, 508));
        QVERIFY(!form.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    }

    // The rows come sorted by time, not by its text; a sort the operator
    // picks holds through a refresh.
    void sortingSurvivesRefresh()
    {
        k->admin->clients = {client("b", "1.1.1.1:1{x}", "1", "02.01.2024 9:00:00"),
                             client("c", "1.1.1.1:1{x}", "2", "10.12.2023 8:00:00"),
                             client("a", "1.1.1.1:1{x}", "3", "01.03.2024 7:00:00")};
        ClientconnsForm form(nullptr, 1);
        QTRY_COMPARE_WITH_TIMEOUT(programsOf(&form), (QStringList {"c", "b", "a"}), waitMs);
        tableOf(&form)->sortByColumn(1, Qt::DescendingOrder);
        QCOMPARE(programsOf(&form), (QStringList {"c", "b", "a"}));
        tableOf(&form)->sortByColumn(1, Qt::AscendingOrder);
        QCOMPARE(programsOf(&form), (QStringList {"a", "b", "c"}));
        k->admin->clients.append(client("0", "1.1.1.1:1{x}", "4", "01.01.2020 0:00:00"));
        refreshOf(&form)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(programsOf(&form), (QStringList {"0", "a", "b", "c"}), waitMs);
        QCOMPARE(k->kernel.countOf(38), 2);
    }

    // Each window takes every answer, the other's refreshes included; an
    // empty answer empties both and still stamps their titles.
    void twoWindowsAndEmptyAnswer()
    {
        k->admin->clients = {client("a", "1.1.1.1:1{x}", "1")};
        ClientconnsForm first(nullptr, 1);
        ClientconnsForm second(nullptr, 1);
        QTRY_COMPARE_WITH_TIMEOUT(k->kernel.countOf(38), 2, waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(programsOf(&second), QStringList {"a"}, waitMs);
        k->admin->clients.append(client("b", "1.1.1.1:1{x}", "2"));
        refreshOf(&first)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(programsOf(&second), (QStringList {"a", "b"}), waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(programsOf(&first), (QStringList {"a", "b"}), waitMs);

        k->admin->clients.clear();
        first.setWindowTitle(QStringLiteral("-"));
        second.setWindowTitle(QStringLiteral("-"));
        refreshOf(&second)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(programsOf(&first).isEmpty() && programsOf(&second).isEmpty(), waitMs);
        QVERIFY(stamped(&first));
        QVERIFY(stamped(&second));
        QCOMPARE(k->kernel.countOf(38), 4);
    }

    // Offline the request is not sent: table and title stay; online again,
    // "Обновить" works.
    void offlineKernel()
    {
        k->admin->clients = {client("a", "1.1.1.1:1{x}", "1")};
        ClientconnsForm form(nullptr, 1);
        QTRY_COMPARE_WITH_TIMEOUT(programsOf(&form), QStringList {"a"}, waitMs);
        const QString title = form.windowTitle();
        k->sim()->drop();
        QTRY_VERIFY_WITH_TIMEOUT(tvrkernel(1)->state() != Tvrkernel::Online, waitMs);
        k->admin->clients.clear();
        refreshOf(&form)->trigger();
        // The connection logs in again by itself.
        QTRY_COMPARE_WITH_TIMEOUT(tvrkernel(1)->state(), Tvrkernel::Online, waitMs);
        QCOMPARE(k->kernel.countOf(38), 1);
        QCOMPARE(programsOf(&form), QStringList {"a"});
        QCOMPARE(form.windowTitle(), title);
        refreshOf(&form)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(programsOf(&form).isEmpty(), waitMs);
        QCOMPARE(k->kernel.countOf(38), 2);
    }

    // An id without a connection binds nothing: no request, the initial
    // title, and "Обновить" reaches nothing.
    void unknownKernel()
    {
        ClientconnsForm form(nullptr, 7);
        refreshOf(&form)->trigger();
        // A window on the known Kernel: once its answer is in, the unknown
        // one's request would have been too.
        ClientconnsForm known(nullptr, 1);
        QTRY_COMPARE_WITH_TIMEOUT(programsOf(&known), QStringList {"opdesk"}, waitMs);
        QCOMPARE(k->kernel.countOf(38), 1);
        QCOMPARE(form.windowTitle(), initialTitle);
        QCOMPARE(tableOf(&form)->model()->rowCount(), 0);
    }

    // A rebuild of the connections puts a new object under id 1: the open
    // window follows it, and "Обновить" reaches the Kernel again.
    void followsRebuiltConnection()
    {
        k->admin->clients = {client("a", "1.1.1.1:1{x}", "1")};
        ClientconnsForm form(nullptr, 1);
        QTRY_COMPARE_WITH_TIMEOUT(programsOf(&form), QStringList {"a"}, waitMs);
        const QPointer<Tvrkernel> old(tvrkernel(1));
        Director::getInstance()->reinit();
        QVERIFY(goOnline(1));
        QVERIFY(tvrkernel(1) != old.data());
        k->admin->clients.append(client("b", "1.1.1.1:1{x}", "2"));
        refreshOf(&form)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(programsOf(&form), (QStringList {"a", "b"}), waitMs);
    }
};

QTEST_MAIN(TestClientconnsForm)
#include "tst_clientconnsform.moc"
