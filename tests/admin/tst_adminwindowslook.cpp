// The clients list and the replication window as the operator sees them on a
// real window system, in the workstation's theme; the pictures are saved
// under the test's root.
#include "replwindow.h"

#include "admin/clientconnsform.h"
#include "shell/style.h"

#include <QTableView>
#include <QtTest>

using namespace replwindow;

// Each test gets a fresh simulated Kernel, started in init; cleanup closes every connection before
// that Kernel is destroyed.
class TestAdminWindowsLook : public QObject
{
    Q_OBJECT

    std::unique_ptr<AdminKernel> k;

private slots:
    void initTestCase()
    {
        prepareRoot();
        // The theme is applied once, before any window exists, so both saved pictures are drawn in
        // it.
        velmor::style::stylize(*qApp, QStringLiteral("Tvr3x"));
    }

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

    // Three clients; every row is as high as its two-line address.
    void clients()
    {
        // The second client's address has no port or braces, and its handle is above 2^63.
        k->admin->clients = {
            {"opdesk", 24, "10.0.0.5:3050{WS-12 дежурная часть}", "42", "Иванова", "3.8.3.12", "01.03.2024 8:05:09"},
            {"reportsrv", 7, "server-7", "18446744073709551574", "", "2.1", "28.02.2024 23:59:01"},
            {"opdesk", 24, "10.0.0.6:3051{WS-14}", "43", "Петров", "3.8.3.12", "01.03.2024 9:15:00"}};
        ClientconnsForm form(nullptr, 1);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* table = form.findChild<QTableView*>(QStringLiteral("tableView"));
        // The form asks the Kernel for its clients and fills the table only when the answer
        // arrives.
        QTRY_COMPARE_WITH_TIMEOUT(table->model()->rowCount(), 3, waitMs);
        // Lets queued events run before row heights are read.
        QCoreApplication::processEvents();
        // For example, with a line spacing of 16 a row must be at least 32 high to hold the
        // address's two lines.
        const int twoLines = 2 * table->fontMetrics().lineSpacing();
        QList<bool> fits;
        for (int row = 0; row < 3; ++row)
            fits << (table->rowHeight(row) >= twoLines);
        QCOMPARE(fits, (QList<bool> {true, true, true}));
        // Rows are sorted by time, so row 0 is the reportsrv client from 28.02.2024; column 4 is
        // its address, shown as ":-1" then the host.
        QCOMPARE(table->model()->index(0, 4).data().toString(), QStringLiteral(":-1\nserver-7"));
        QVERIFY(form.grab().save(testroot::path() + "/clientconns.png"));
    }

    // Three replicators with the details open: two frames in the first row,
    // one at the left of the second, the window 930 wide.
    void replication()
    {
        Answer answer;
        answer.state = 2;
        answer.text = QStringLiteral("Отставание архива на 2 часа");
        KernelAdmin::Goal running;
        running.title = QStringLiteral("Ежечасная копия");
        running.running = true;
        KernelAdmin::Goal late;
        late.title = QStringLiteral("Ежедневный архив");
        late.lastState = 4;
        late.nextStart = 1709280000;
        late.lastStart = 1709193600;
        KernelAdmin::Goal failed;
        failed.title = QStringLiteral("Зеркало журнала");
        failed.lastState = 5;
        failed.lastStart = 1709193600;
        KernelAdmin::Goal off;
        off.title = QStringLiteral("Выгрузка");
        off.enabled = false;
        // Two frames per grid row, so the third replicator starts the second row.
        answer.repls = {{QStringLiteral("Основной сервер"), QStringLiteral("1.4.2"), {running, late}},
                        {QStringLiteral("Зеркало"), QStringLiteral("1.4.0"), {failed, off}},
                        {QStringLiteral("Резерв"), QStringLiteral("2.0"), {late}}};
        answer.notices = {{2, QStringLiteral("Архив отстаёт на 2 часа")},
                          {3, QStringLiteral("На диске резерва осталось 5% места")},
                          {1, QStringLiteral("Зеркало работает")}};
        put(*k, answer);
        QStringList cells, shown;
        bool saved = false;
        // The action runs inside the window's modal loop, so results are only stored here and
        // compared after withWindow returns.
        withWindow(1, [&](ReplInfoForm* form) {
            QTRY_COMPARE_WITH_TIMEOUT(text(form, "label_StatusText"), answer.text, waitMs);
            QTest::mouseClick(child<QLabel>(form, "label_ShowDetails"), Qt::LeftButton);
            QVERIFY(QTest::qWaitForWindowExposed(form));
            QCoreApplication::sendPostedEvents();
            for (const QString& line : framesOf(form)) {
                // Lines that start with a space are a frame's content lines; only the frame
                // headers are kept.
                if (!line.startsWith(QLatin1Char(' ')))
                    cells << line;
            }
            // The first three entries are title, status and info; only the link and panel entries
            // are compared.
            shown = stateOf(form).mid(3);
            saved = form->grab().save(testroot::path() + "/replinfo.png");
        });
        QCOMPARE(cells, (QStringList {"0,0 Основной сервер 1.4.2", "0,1 Зеркало 1.4.0", "1,0 Резерв 2.0"}));
        QCOMPARE(shown, (QStringList {"shown Скрыть подробности", "open 930"}));
        QVERIFY(saved);
    }
};

QTEST_MAIN(TestAdminWindowsLook)
#include "tst_adminwindowslook.moc"
