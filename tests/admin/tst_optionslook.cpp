// The settings dialog as the operator sees it on a real window system: the
// Kernel page with two entries, the second just added and being edited. The
// picture is saved under the test's root.
#include "optionsfixture.h"

#include <QtTest>
#include <QtWidgets>

using namespace optionsfixture;

namespace {

// Sized to its contents and shown, as the main window opens it.
bool openAsProgramDoes(Options& options)
{
    options.adjustSize();
    options.show();
    return QTest::qWaitForWindowExposed(&options);
}

} // namespace

class TestOptionsLook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QDir(testroot::path()).removeRecursively();
        QDir().mkpath(testroot::path());
    }

    void kernelPageEditing()
    {
        Config config;
        config.kernels = {kernelEntry("Центральный пульт", true, "10.0.0.11")};
        store(config);
        Options options(nullptr);
        QVERIFY(openAsProgramDoes(options));
        auto* tree = child<QTreeWidget>(&options, "treeWidget_navProgram");
        QTreeWidgetItem* kernels = tree->findItems("Ядро Тавиро-А", Qt::MatchExactly | Qt::MatchRecursive).first();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(kernels).center());
        auto* stack = child<QStackedWidget>(&options, "stackedWidget_pages");
        QCOMPARE(stack->currentWidget()->objectName(), QString("page_program_connections_tvrkernel"));

        Answerer answers({typeText("Резервный пульт")});
        child<QPushButton>(&options, "pushButton_program_connections_tvrkernel_add")->click();
        QCOMPARE(answers.answered, 1);
        auto* list = child<QListWidget>(&options, "listWidget_program_connections_tvrkernel");
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->currentRow(), 1);
        QVERIFY(child<QGroupBox>(&options, "groupBox_program_connections_tvrkernel_form")->isEnabled());
        QVERIFY(child<QLineEdit>(&options, "edit_program_connections_tvrkernel_form_name")->isReadOnly());
        QCOMPARE(child<QLineEdit>(&options, "edit_program_connections_tvrkernel_form_name")->text(),
                 QString("Резервный пульт"));
        for (const char* name : {"edit_program_connections_tvrkernel_form_host", "edit_program_connections_tvrkernel_form_port",
                                 "edit_program_connections_tvrkernel_form_num"})
            QVERIFY2(!child<QLineEdit>(&options, name)->isReadOnly(), name);
        QCOMPARE(child<QLabel>(&options, "label_2")->text(),
                 QString("Измените основные параметры программы, которые будут учтены при работе"));
        QVERIFY(options.grab().save(testroot::path() + "/options_kernels.png"));
        options.reject();
    }

    // The web-service page with a stored entry shown read-only.
    void webPageShown()
    {
        Config config;
        config.webs = {webEntry("Охрана-центр", true, "http://grd.local", 8080, "operator", "web-secret", true)};
        store(config);
        Options options(nullptr);
        QVERIFY(openAsProgramDoes(options));
        auto* tree = child<QTreeWidget>(&options, "treeWidget_navProgram");
        tree->setCurrentItem(tree->findItems("Тавиро-Охрана", Qt::MatchExactly | Qt::MatchRecursive).first());
        child<QListWidget>(&options, "listWidget_program_connections_tvrgrdweb")->setCurrentRow(0);
        QCOMPARE(child<QLineEdit>(&options, "edit_program_connections_tvrgrdweb_form_host")->text(),
                 QString("http://grd.local"));
        QVERIFY(child<QCheckBox>(&options, "checkBox_program_connections_tvrgrdweb_form_useproxy")->isChecked());
        QVERIFY(child<QPushButton>(&options, "pushButton_program_connections_tvrgrdweb_testconn")->isEnabled());
        QVERIFY(options.grab().save(testroot::path() + "/options_webs.png"));
        options.reject();
    }

    // The proxy and operator-log pages with a stored SOCKS5 proxy and an
    // answer time that is switched off.
    void proxyAndOperlogPages()
    {
        Config config;
        config.proxy = proxyEntry(ConnectionProxy::Socks5, "proxy.local", 1080);
        config.time = -30;
        config.count = 500;
        store(config);
        Options options(nullptr);
        QVERIFY(openAsProgramDoes(options));
        auto* tree = child<QTreeWidget>(&options, "treeWidget_navProgram");
        tree->setCurrentItem(tree->findItems("Прокси", Qt::MatchExactly | Qt::MatchRecursive).first());
        QCOMPARE(child<QComboBox>(&options, "comboBox_program_connection_proxy_form_type")->currentText(),
                 QString("SOCKS5"));
        QVERIFY(child<QLineEdit>(&options, "edit_program_connection_proxy_form_host")->isEnabled());
        QVERIFY(options.grab().save(testroot::path() + "/options_proxy.png"));
        tree->setCurrentItem(tree->findItems(" Ответы на команды оператора", Qt::MatchExactly).first());
        QVERIFY(!child<QCheckBox>(&options, "checkBox_program_operlog_expireTimeout")->isChecked());
        QVERIFY(!child<QSpinBox>(&options, "edit_program_operlog_expireTimeout")->isEnabled());
        QCOMPARE(child<QSpinBox>(&options, "edit_program_operlog_expireTimeout")->value(), 30);
        QVERIFY(child<QSpinBox>(&options, "edit_program_operlog_cachesize")->isEnabled());
        QCOMPARE(child<QSpinBox>(&options, "edit_program_operlog_cachesize")->value(), 500);
        QVERIFY(options.grab().save(testroot::path() + "/options_operlog.png"));
        options.reject();
    }
};

QTEST_MAIN(TestOptionsLook)
#include "tst_optionslook.moc"
