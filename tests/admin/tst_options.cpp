// The settings dialog: navigation, the program pages and the connection
// lists, each written to the configuration file only at OK; the web-service
// connection test against the simulated service.
#include "optionsfixture.h"

#include "tests/sim/grdweb/grdwebsim.h"
#include "uikit/widgets/qextendedcheckbox.h"

#include <QtTest>
#include <QtWidgets>
#include <QTcpServer>
#include <QTcpSocket>

using namespace optionsfixture;

namespace {

// Every log line of the running test, for the password checks.
QStringList logLines;
// Holds the handler that was installed before keepLogLine, so that messages still reach the usual
// test output.
QtMessageHandler previousHandler = nullptr;

// Records every message before passing it on. init empties the list before each test, so
// connectionTest sees only the lines its own run produced.
void keepLogLine(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    logLines << message;
    if (previousHandler)
        previousHandler(type, context, message);
}

const char* const kernelList = "listWidget_program_connections_tvrkernel";
const char* const webList = "listWidget_program_connections_tvrgrdweb";

// Holds two Kernel entries and two web entries, the first of each active and the second inactive,
// plus an HTTP proxy. opening expects them in the lists as "Пульт-1+", "Пульт-2-", "Охрана-1+" and
// "Охрана-2-".
Config twoOfEach()
{
    Config config;
    config.kernels = {kernelEntry("Пульт-1", true, "10.0.0.11"), kernelEntry("Пульт-2", false, "10.0.0.12", "6001", "7")};
    config.webs = {webEntry("Охрана-1", true), webEntry("Охрана-2", false, "http://10.0.0.5", 9000, "op2", "pw2", true)};
    config.proxy = proxyEntry(ConnectionProxy::Http);
    return config;
}

// A port on 127.0.0.1 where nothing listens.
int closedPort()
{
    // Listening on port 0 lets the system pick a free port. Closing the server straight away
    // leaves a port with no listener, so a connection to it is refused rather than left
    // unanswered.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const int port = probe.serverPort();
    probe.close();
    return port;
}

// Appends "+" to the text of a checked item and "-" to any other, so one string list captures both
// the names and the check states in list order.
QStringList itemTexts(QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text() + (list->item(row)->checkState() == Qt::Checked ? "+" : "-");
    return texts;
}

} // namespace

// Closes a progress window in the turn after it is shown.
class ShowCloser : public QObject
{
public:
    // Holds the progress window this filter closed. The QPointer turns null if that window is
    // destroyed.
    QPointer<QProgressDialog> closed;
    // Set on the first progress window shown. Any later Show event is ignored, so only that one
    // window is closed.
    bool seen = false;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QProgressDialog*>(watched);
        // Once installed on the application, the filter sees events for every object. It acts only
        // on the Show event of a QProgressDialog.
        if (window && event->type() == QEvent::Show && !seen) {
            seen = true;
            closed = window;
            // The close is put off to the next event loop turn with a zero-delay timer, so the
            // window finishes showing first. Because the timer uses the window as its context, the
            // lambda does not run if the window has already been destroyed.
            QTimer::singleShot(0, window, [window] { window->close(); });
        }
        // Returning false lets the Show event still reach the window.
        return false;
    }
};

class TestOptions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Clears the test root once, before any test, so that a configuration file left over from
        // an earlier run cannot change what the dialog shows.
        QDir(testroot::path()).removeRecursively();
        QDir().mkpath(testroot::path());
        // The previous handler is kept so keepLogLine can forward to it.
        previousHandler = qInstallMessageHandler(keepLogLine);
    }

    void init() { logLines.clear(); }

    // What the dialog shows when it opens.
    void opening()
    {
        // The configuration is stored before the dialog is built, because the dialog shows these
        // entries as soon as it is constructed.
        store(twoOfEach());
        Options options(nullptr);
        QCOMPARE(options.objectName(), QString("Options"));
        QCOMPARE(options.windowTitle(), QString("Настройки"));
        auto* tabs = child<QTabWidget>(&options, "tabWidget");
        QCOMPARE(tabs->currentWidget()->objectName(), QString("tab_Program"));
        QCOMPARE(tabs->tabText(0), QString("Программа"));
        QCOMPARE(tabs->tabText(1), QString("Профиль"));
        QVERIFY(!child<QWidget>(&options, "tab_Profile")->isEnabled());
        // On its blank page, with nothing chosen in the lists.
        QCOMPARE(child<QStackedWidget>(&options, "stackedWidget_pages")->currentWidget()->objectName(),
                 QString("page_empty"));
        QCOMPARE(child<QTabWidget>(&options, "tabWidget")->width(), 225);
        QCOMPARE(itemTexts(child<QListWidget>(&options, kernelList)), QStringList({"Пульт-1+", "Пульт-2-"}));
        QCOMPARE(itemTexts(child<QListWidget>(&options, webList)), QStringList({"Охрана-1+", "Охрана-2-"}));
        QVERIFY(!child<QGroupBox>(&options, "groupBox_program_connections_tvrkernel_form")->isEnabled());
        QVERIFY(!child<QGroupBox>(&options, "groupBox_program_connections_tvrgrdweb_form")->isEnabled());
        // The image label must have a pixmap loaded when the dialog opens.
        QVERIFY(!child<QLabel>(&options, "label")->pixmap()->isNull());
    }

    // The navigation trees: every item with the page it shows. The profile
    // pages stay behind their cover while no profile is chosen.
    void navigation_data()
    {
        QTest::addColumn<QString>("tree");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("page");
        const QString program = "treeWidget_navProgram";
        const QString profile = "treeWidget_navProfile";
        // The "Подключения" item leads to the blank page rather than to a page of its own.
        QTest::newRow("connections") << program << "Подключения" << "page_empty";
        QTest::newRow("kernel") << program << "Ядро Тавиро-А" << "page_program_connections_tvrkernel";
        QTest::newRow("web") << program << "Тавиро-Охрана" << "page_program_connections_tvrgrdweb";
        QTest::newRow("proxy") << program << "Прокси" << "page_program_connection_proxy";
        // The title starts with a space. MatchExactly treats that space as part of the item text,
        // so the lookup only succeeds if the item's text has it too.
        QTest::newRow("operlog") << program << " Ответы на команды оператора" << "page_program_operlog";
        // Every profile item leads to page_profile_none, because the configuration is empty and no
        // profile is chosen.
        for (const char* title : {"Звуки", "Списки", "События", "Диапазоны", "Лента и История", "Интерфейс", "Тревоги"})
            QTest::newRow(title) << profile << title << "page_profile_none";
    }

    void navigation()
    {
        QFETCH(QString, tree);
        QFETCH(QString, title);
        QFETCH(QString, page);
        store(Config());
        Options options(nullptr);
        options.show();
        // The test waits for the window to be exposed so that the mouse click lands on a shown
        // viewport.
        QVERIFY(QTest::qWaitForWindowExposed(&options));
        auto* view = options.findChild<QTreeWidget*>(tree);
        auto* stack = child<QStackedWidget>(&options, "stackedWidget_pages");
        const QList<QTreeWidgetItem*> found = view->findItems(title, Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(found.size(), 1);
        QTreeWidgetItem* item = found.first();
        // Another item first, so that the item's own page is seen to come.
        for (QTreeWidgetItemIterator it(view, QTreeWidgetItemIterator::Selectable); *it; ++it) {
            if (*it != item) {
                view->setCurrentItem(*it);
                break;
            }
        }
        // A disabled tree ignores mouse clicks, so in that case the item is made current directly.
        if (view->isEnabled())
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(item).center());
        else
            view->setCurrentItem(item);
        QCOMPARE(stack->currentWidget()->objectName(), page);
        // After the change, the first top-level item must be expanded and the second column
        // hidden.
        QVERIFY(view->isItemExpanded(view->topLevelItem(0)));
        QVERIFY(view->isColumnHidden(1));
    }

    // The profile pages are never current while no profile is chosen, and a
    // tab change shows the page of that tab's tree.
    void pageGuardAndTabs()
    {
        store(Config());
        Options options(nullptr);
        auto* stack = child<QStackedWidget>(&options, "stackedWidget_pages");
        // Each profile page is forced current directly, and each time the stack must switch back
        // to the cover page, page_profile_none.
        for (const char* name : {"page_profile_sound", "page_profile_sound_actions", "page_profile_sound_events",
                                 "page_profile_diaps", "page_profile_alarms", "page_profile_intf", "page_profile_events"}) {
            stack->setCurrentWidget(child<QWidget>(&options, name));
            QCOMPARE(stack->currentWidget()->objectName(), QString("page_profile_none"));
        }
        auto* program = child<QTreeWidget>(&options, "treeWidget_navProgram");
        program->setCurrentItem(program->findItems("Прокси", Qt::MatchExactly | Qt::MatchRecursive).first());
        QCOMPARE(stack->currentWidget()->objectName(), QString("page_program_connection_proxy"));
        auto* tabs = child<QTabWidget>(&options, "tabWidget");
        // Switching to tab 1 shows the page of the profile tree. Returning to tab 0 must bring
        // back the proxy page that was chosen before the switch.
        tabs->setCurrentIndex(1);
        QCOMPARE(stack->currentWidget()->objectName(), QString("page_profile_none"));
        tabs->setCurrentIndex(0);
        QCOMPARE(stack->currentWidget()->objectName(), QString("page_program_connection_proxy"));
    }

    // OK without a change writes nothing and signals nothing; Cancel after
    // changes on every page writes nothing either.
    void unconfirmedChangesWriteNothing_data()
    {
        QTest::addColumn<bool>("change");
        QTest::addColumn<bool>("ok");
        QTest::newRow("ok without changes") << false << true;
        QTest::newRow("changes then cancel") << true << false;
    }

    void unconfirmedChangesWriteNothing()
    {
        QFETCH(bool, change);
        QFETCH(bool, ok);
        store(twoOfEach());
        // Keeps the raw file bytes, so that even a rewrite with identical values would show up as
        // a difference.
        const QByteArray before = configBytes();
        QVERIFY(!before.isEmpty());
        // Spies on the change signals of the Settings singleton. Their total must stay 0 in both
        // rows.
        QSignalSpy kernels(Settings::getInstance(), &Settings::connectionsTvrkernelChanged);
        QSignalSpy webs(Settings::getInstance(), &Settings::connectionsTvrgrdwebChanged);
        QSignalSpy proxy(Settings::getInstance(), &Settings::connectionProxyChanged);
        QSignalSpy operlog(Settings::getInstance(), &Settings::operlogChanged);
        {
            Options options(nullptr);
            options.show();
            if (change) {
                // The answers are used in order: confirm removing row 0, type "Пульт-3" for the
                // new entry, then confirm removing the web entry.
                Answerer answers({press(QMessageBox::Yes), typeText("Пульт-3"), press(QMessageBox::Yes)});
                child<QListWidget>(&options, kernelList)->setCurrentRow(0);
                child<QPushButton>(&options, "pushButton_program_connections_tvrkernel_remove")->click();
                child<QPushButton>(&options, "pushButton_program_connections_tvrkernel_add")->click();
                child<QListWidget>(&options, webList)->setCurrentRow(1);
                child<QPushButton>(&options, "pushButton_program_connections_tvrgrdweb_remove")->click();
                // All three queued answers must have been taken by dialogs.
                QCOMPARE(answers.answered, 3);
                // Index 2 is the SOCKS5 item, as the item texts checked in proxyPage show.
                child<QComboBox>(&options, "comboBox_program_connection_proxy_form_type")->setCurrentIndex(2);
                child<QCheckBox>(&options, "checkBox_program_operlog_expireTimeout")->setChecked(true);
                child<QSpinBox>(&options, "edit_program_operlog_cachesize")->setValue(17);
            }
            auto* buttons = child<QDialogButtonBox>(&options, "buttonBox");
            buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
            // OK and Cancel both must close the dialog.
            QVERIFY(!options.isVisible());
        }
        QCOMPARE(configBytes(), before);
        QCOMPARE(kernels.count() + webs.count() + proxy.count() + operlog.count(), 0);
    }

    // The answer time and count: how a stored value is shown and written back
    // at OK.
    void operlogRoundTrip_data()
    {
        QTest::addColumn<int>("storedTime");
        QTest::addColumn<int>("storedCount");
        QTest::addColumn<bool>("timeChecked");
        QTest::addColumn<int>("timeShown");
        QTest::addColumn<int>("countShown");
        QTest::addColumn<int>("writtenTime");
        QTest::addColumn<int>("writtenCount");
        // A negative time means the option is off: the box is unchecked, the spin box shows the
        // absolute value 10, and -10 is written back unchanged.
        QTest::newRow("time off -10") << -10 << 200 << false << 10 << 200 << -10 << 200;
        // A time of 0 is also treated as off. The spin box shows 1 and -1 is written, so a 0 does
        // not survive the round trip.
        QTest::newRow("time 0") << 0 << 200 << false << 1 << 200 << -1 << 200;
        QTest::newRow("time 15") << 15 << 200 << true << 15 << 200 << 15 << 200;
        // A negative count is shown and written as its absolute value, -5 becoming 5. The count
        // box stays checked and disabled whatever the value.
        QTest::newRow("count -5") << 30 << -5 << true << 30 << 5 << 30 << 5;
        // Time -1440 is shown as 1440 with the box unchecked. A count of 0 is kept as 0.
        QTest::newRow("count 0") << -1440 << 0 << false << 1440 << 0 << -1440 << 0;
    }

    void operlogRoundTrip()
    {
        QFETCH(int, storedTime);
        QFETCH(int, storedCount);
        Config config = twoOfEach();
        config.time = storedTime;
        config.count = storedCount;
        store(config);
        Options options(nullptr);
        auto* timeBox = child<QCheckBox>(&options, "checkBox_program_operlog_expireTimeout");
        auto* time = child<QSpinBox>(&options, "edit_program_operlog_expireTimeout");
        auto* countBox = child<QCheckBox>(&options, "checkBox_program_operlog_cachesize");
        auto* count = child<QSpinBox>(&options, "edit_program_operlog_cachesize");
        QTEST(timeBox->isChecked(), "timeChecked");
        QCOMPARE(time->isEnabled(), timeBox->isChecked());
        QTEST(time->value(), "timeShown");
        QVERIFY(countBox->isChecked());
        QVERIFY(!countBox->isEnabled());
        QTEST(count->value(), "countShown");
        // accept() writes the configuration without a click on a button.
        options.accept();
        const Config written = readBack();
        QTEST(written.time, "writtenTime");
        QTEST(written.count, "writtenCount");
        // Rewriting the operlog values must leave both connection lists as they were stored.
        QCOMPARE(describeKernels(written.kernels), describeKernels(config.kernels));
        QCOMPARE(describeWebs(written.webs), describeWebs(config.webs));
    }

    // The proxy page: the stored type chooses the combo's item and the
    // editors' enabling; the editors' texts are written whatever the type.
    void proxyPage_data()
    {
        QTest::addColumn<int>("storedType");
        QTest::addColumn<int>("chosenIndex"); // -1: leave the combo as it is
        QTest::addColumn<int>("currentIndex");
        QTest::addColumn<bool>("editorsEnabled");
        QTest::addColumn<int>("writtenType");
        QTest::newRow("http") << 1 << -1 << 1 << true << 1;
        QTest::newRow("socks5") << 2 << -1 << 2 << true << 2;
        // Choosing the first item ("<без прокси>") disables the four editors and writes type 0.
        QTest::newRow("none chosen") << 1 << 0 << 0 << false << 0;
        // A stored type the combo does not know leaves it with no current item (-1) and the
        // editors disabled, and type 0 is written back.
        QTest::newRow("unknown type") << 7 << -1 << -1 << false << 0;
    }

    void proxyPage()
    {
        QFETCH(int, storedType);
        QFETCH(int, chosenIndex);
        Config config = twoOfEach();
        config.proxy = proxyEntry(storedType, "proxy.local", 8118);
        store(config);
        Options options(nullptr);
        auto* type = child<QComboBox>(&options, "comboBox_program_connection_proxy_form_type");
        QCOMPARE(type->count(), 3);
        QCOMPARE(type->itemText(0), QString("<без прокси>"));
        QCOMPARE(type->itemText(1), QString("HTTP"));
        QCOMPARE(type->itemText(2), QString("SOCKS5"));
        if (chosenIndex >= 0)
            type->setCurrentIndex(chosenIndex);
        QTEST(type->currentIndex(), "currentIndex");
        for (const char* name : {"edit_program_connection_proxy_form_host", "edit_program_connection_proxy_form_port",
                                 "edit_program_connection_proxy_form_username",
                                 "edit_program_connection_proxy_form_password"})
            QTEST(child<QLineEdit>(&options, name)->isEnabled(), "editorsEnabled");
        // The port text is filled in even in rows where the editor is disabled.
        QCOMPARE(child<QLineEdit>(&options, "edit_program_connection_proxy_form_port")->text(), QString("8118"));
        options.accept();
        const Config written = readBack();
        QTEST(written.proxy.type, "writtenType");
        // Host, port and the other proxy fields are written as stored even when the type written
        // is 0.
        QCOMPARE(written.proxy.proxy, config.proxy.proxy);
    }

    // Adding asks again for an empty or taken name, keeping the text; a name
    // that differs only in letter case is new.
    void addAsksAgain_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("seen");
        QTest::addColumn<QStringList>("items");
        // Each "seen" entry reads "kind|title|label|" followed by the text the prompt opened with.
        // A repeated prompt therefore shows which refused name it kept.
        const QString kernelTitle = "input|Добавить Ядро Тавиро-А|Наименование пульта|";
        const QString webTitle = "input|Добавить сервер|Наименование сервер|";
        // In the first row, "" is refused and the second prompt opens empty; "Пульт-1" is taken,
        // so the third prompt opens with it; "пульт-1" differs only in letter case and is added,
        // checked.
        QTest::newRow("kernel")
            << kernelList << "pushButton_program_connections_tvrkernel_add" << QStringList({"", "Пульт-1", "пульт-1"})
            << QStringList({kernelTitle, kernelTitle, kernelTitle + "Пульт-1"})
            << QStringList({"Пульт-1+", "Пульт-2-", "пульт-1+"});
        // "Пульт-2" is taken, so the prompt comes back with that text. Dismissing the prompt then
        // adds nothing.
        QTest::newRow("kernel cancelled") << kernelList << "pushButton_program_connections_tvrkernel_add"
                                          << QStringList({"Пульт-2", "cancel"})
                                          << QStringList({kernelTitle, kernelTitle + "Пульт-2"})
                                          << QStringList({"Пульт-1+", "Пульт-2-"});
        // In the web row the order is reversed: a taken name first, then an empty one. The third
        // prompt opens with "" because the refused empty text is what it keeps.
        QTest::newRow("web") << webList << "pushButton_program_connections_tvrgrdweb_add"
                             << QStringList({"Охрана-2", "", "ОХРАНА-2"})
                             << QStringList({webTitle, webTitle + "Охрана-2", webTitle})
                             << QStringList({"Охрана-1+", "Охрана-2-", "ОХРАНА-2+"});
    }

    void addAsksAgain()
    {
        QFETCH(QString, list);
        QFETCH(QString, button);
        QFETCH(QStringList, typed);
        store(twoOfEach());
        Options options(nullptr);
        options.show();
        Answerer answers;
        for (const QString& text : typed)
            answers.answers << (text == "cancel" ? dismiss() : typeText(text));
        options.findChild<QPushButton*>(button)->click();
        QTEST(answers.seen, "seen");
        QTEST(itemTexts(options.findChild<QListWidget*>(list)), "items");
    }

    // A new Kernel entry: its values, editable until the selection leaves it,
    // then shown read-only; an entry still being edited is stored at OK.
    void newKernelEntry()
    {
        store(twoOfEach());
        Options options(nullptr);
        options.show();
        auto* list = child<QListWidget>(&options, kernelList);
        auto* group = child<QGroupBox>(&options, "groupBox_program_connections_tvrkernel_form");
        auto* name = child<QLineEdit>(&options, "edit_program_connections_tvrkernel_form_name");
        auto* host = child<QLineEdit>(&options, "edit_program_connections_tvrkernel_form_host");
        auto* port = child<QLineEdit>(&options, "edit_program_connections_tvrkernel_form_port");
        auto* number = child<QLineEdit>(&options, "edit_program_connections_tvrkernel_form_num");
        auto* add = child<QPushButton>(&options, "pushButton_program_connections_tvrkernel_add");
        Answerer answers({typeText("Пульт-3"), typeText("Пульт-4")});
        add->click();
        // The new entry is appended after the two stored ones and becomes the current row.
        QCOMPARE(list->currentRow(), 2);
        QVERIFY(group->isEnabled());
        QCOMPARE(QStringList({name->text(), host->text(), port->text(), number->text()}),
                 QStringList({"Пульт-3", "0.0.0.0", "6000", "20"}));
        // The name stays read-only even for a new entry; it is set only through the add prompt.
        QVERIFY(name->isReadOnly());
        QVERIFY(!host->isReadOnly() && !port->isReadOnly() && !number->isReadOnly());
        // The host text is selected, so typing replaces it.
        QCOMPARE(host->selectedText(), QString("0.0.0.0"));
        host->setText("192.168.5.5");
        port->setText("7001");
        number->setText("33");

        // Moving to a stored entry shows its values, read-only.
        list->setCurrentRow(0);
        QCOMPARE(host->text(), QString("10.0.0.11"));
        QVERIFY(host->isReadOnly() && port->isReadOnly() && number->isReadOnly());
        // Coming back to the new entry shows the edits made earlier, but the form is now
        // read-only.
        list->setCurrentRow(2);
        QCOMPARE(QStringList({host->text(), port->text(), number->text()}), QStringList({"192.168.5.5", "7001", "33"}));
        QVERIFY(group->isEnabled());
        QVERIFY(host->isReadOnly() && port->isReadOnly() && number->isReadOnly());
        host->setText("changed while read-only");
        list->setCurrentRow(1);

        // A second entry is added and edited; it is still being edited at OK, and its host must
        // still be stored.
        add->click();
        QCOMPARE(answers.answered, 2);
        host->setText("192.168.5.6");
        options.accept();
        QCOMPARE(describeKernels(readBack().kernels),
                 QStringList({"Пульт-1 10.0.0.11 6000 20 on", "Пульт-2 10.0.0.12 6001 7 off",
                              "Пульт-3 192.168.5.5 7001 33 on", "Пульт-4 192.168.5.6 6000 20 on"}));
    }

    // The web form: a new entry starts with "http://", port 0 and the
    // use-proxy box unchecked and editable; leaving it makes the box read-only.
    void newWebEntry()
    {
        store(twoOfEach());
        Options options(nullptr);
        options.show();
        auto* list = child<QListWidget>(&options, webList);
        auto* host = child<QLineEdit>(&options, "edit_program_connections_tvrgrdweb_form_host");
        auto* port = child<QLineEdit>(&options, "edit_program_connections_tvrgrdweb_form_port");
        auto* user = child<QLineEdit>(&options, "edit_program_connections_tvrgrdweb_form_username");
        auto* password = child<QLineEdit>(&options, "edit_program_connections_tvrgrdweb_form_password");
        auto* useProxy = child<QExtendedCheckBox>(&options, "checkBox_program_connections_tvrgrdweb_form_useproxy");
        // Row 1 is "Охрана-2", which is stored with use of the proxy.
        list->setCurrentRow(1);
        QVERIFY(useProxy->isChecked());
        // For an entry that is not new, the use-proxy box is read-only.
        QVERIFY(useProxy->readOnly());
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        Answerer answers({typeText("Охрана-3")});
        child<QPushButton>(&options, "pushButton_program_connections_tvrgrdweb_add")->click();
        QCOMPARE(QStringList({host->text(), port->text(), user->text(), password->text()}),
                 QStringList({"http://", "0", "", ""}));
        QVERIFY(!useProxy->isChecked());
        QVERIFY(!useProxy->readOnly());
        QVERIFY(!host->isReadOnly() && !port->isReadOnly() && !user->isReadOnly() && !password->isReadOnly());
        host->setText("https://grd.example");
        port->setText("8443");
        user->setText("dispatch");
        password->setText("new-secret");
        // The box is checked on the new entry before leaving it. Row 0 does not use the proxy, so
        // the box then reads unchecked, while "Охрана-3" is written with "proxy".
        useProxy->setChecked(true);
        list->setCurrentRow(0);
        QVERIFY(useProxy->readOnly());
        QVERIFY(!useProxy->isChecked());
        options.accept();
        const Config written = readBack();
        QCOMPARE(describeWebs(written.webs),
                 QStringList({"Охрана-1 http://10.0.0.2 8080 operator on direct", "Охрана-2 http://10.0.0.5 9000 op2 off proxy",
                              "Охрана-3 https://grd.example 8443 dispatch on proxy"}));
        // The password is checked on its own because describeWebs does not include it.
        QCOMPARE(written.webs.at(2).server.password, QString("new-secret"));
    }

    // Unchecking, removing and adding: the entries are written in list order,
    // inactive ones kept, removed ones gone, new ones last, numbered from 1.
    void entriesInListOrder()
    {
        Config config = twoOfEach();
        config.kernels << kernelEntry("Пульт-3", true, "10.0.0.13");
        config.webs << webEntry("Охрана-3", true, "http://10.0.0.6");
        store(config);
        Options options(nullptr);
        options.show();
        auto* kernels = child<QListWidget>(&options, kernelList);
        auto* webs = child<QListWidget>(&options, webList);
        // The answers are used in order: No to removing "Пульт-2" (the count stays 3), Yes to the
        // second try, the name "Пульт-4", Yes to removing "Охрана-1", and the name "Охрана-4".
        Answerer answers({press(QMessageBox::No), press(QMessageBox::Yes), typeText("Пульт-4"), press(QMessageBox::Yes),
                          typeText("Охрана-4")});
        // Changing the check box of an item must not change the current row.
        kernels->item(0)->setCheckState(Qt::Unchecked);
        QCOMPARE(kernels->currentRow(), 0);
        kernels->setCurrentRow(1);
        child<QPushButton>(&options, "pushButton_program_connections_tvrkernel_remove")->click();
        QCOMPARE(kernels->count(), 3);
        child<QPushButton>(&options, "pushButton_program_connections_tvrkernel_remove")->click();
        QCOMPARE(kernels->count(), 2);
        // The form shows the list's new current row, read-only.
        const QString shownName = child<QLineEdit>(&options, "edit_program_connections_tvrkernel_form_name")->text();
        // When the list has no current item, the form's name must be empty.
        QCOMPARE(shownName, kernels->currentItem() ? kernels->currentItem()->text() : QString());
        child<QPushButton>(&options, "pushButton_program_connections_tvrkernel_add")->click();
        webs->setCurrentRow(0);
        child<QPushButton>(&options, "pushButton_program_connections_tvrgrdweb_remove")->click();
        // After the removal, row 0 is "Охрана-2", stored inactive. Checking it makes it written
        // "on".
        webs->item(0)->setCheckState(Qt::Checked);
        child<QPushButton>(&options, "pushButton_program_connections_tvrgrdweb_add")->click();
        QCOMPARE(answers.answered, 5);
        QCOMPARE(answers.seen.at(0),
                 QString("warning|Внимание|Вы действительно хотите удалить текущую информацию о пульте \"Пульт-2\"?"));
        QCOMPARE(answers.seen.at(3),
                 QString("warning|Внимание|Вы действительно хотите удалить текущую информацию о сервере \"Охрана-1\"?"));
        options.accept();

        const Config written = readBack();
        QCOMPARE(describeKernels(written.kernels),
                 QStringList({"Пульт-1 10.0.0.11 6000 20 off", "Пульт-3 10.0.0.13 6000 20 on", "Пульт-4 0.0.0.0 6000 20 on"}));
        QCOMPARE(describeWebs(written.webs),
                 QStringList({"Охрана-2 http://10.0.0.5 9000 op2 on proxy", "Охрана-3 http://10.0.0.6 8080 operator on direct",
                              "Охрана-4 http:// 0  on direct"}));
        // Each list ends with three entries, written as groups numbered 1 to 3, with no group 4,
        // even though each list lost one entry and gained one.
        velmor::tvra::ini::File file;
        const QStringList groups = file.groups();
        for (const QString& group : {"OPDESK CONNECTIONS 1", "OPDESK CONNECTIONS 3", "OPDESK GRDWEB CONNECTIONS 3"})
            QVERIFY2(groups.contains(group), qPrintable(group));
        for (const QString& group : {"OPDESK CONNECTIONS 4", "OPDESK GRDWEB CONNECTIONS 4"})
            QVERIFY2(!groups.contains(group), qPrintable(group));
    }

    // Every port editor takes exactly the numbers 1 to 65535; the Kernel
    // number one or two digits.
    void portEditors_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::newRow("kernel") << "edit_program_connections_tvrkernel_form_port";
        QTest::newRow("web") << "edit_program_connections_tvrgrdweb_form_port";
        QTest::newRow("proxy") << "edit_program_connection_proxy_form_port";
    }

    void portEditors()
    {
        QFETCH(QString, editor);
        store(twoOfEach());
        Options options(nullptr);
        const QValidator* validator = options.findChild<QLineEdit*>(editor)->validator();
        QVERIFY(validator);
        int refused = 0;
        // Each port from 1 to 65535 must be fully Acceptable. A count is kept so that a failure
        // reports how many ports were refused, not the first one only.
        for (int port = 1; port <= 65535; ++port) {
            QString text = QString::number(port);
            int position = 0;
            if (validator->validate(text, position) != QValidator::Acceptable)
                ++refused;
        }
        QCOMPARE(refused, 0);
        // Zero, values above 65535, a negative number and text with a letter must not be
        // Acceptable. An Intermediate state is allowed for them.
        for (QString text : {"0", "65536", "100000", "-1", "8o"}) {
            int position = 0;
            QVERIFY2(validator->validate(text, position) != QValidator::Acceptable, qPrintable(text));
        }
        QVERIFY(child<QLineEdit>(&options, "edit_program_connections_tvrkernel_form_num")->validator());
        // Three digits must be outright Invalid for the Kernel number, not merely Intermediate.
        QString number = "123";
        int position = 0;
        QCOMPARE(child<QLineEdit>(&options, "edit_program_connections_tvrkernel_form_num")->validator()->validate(number, position),
                 QValidator::Invalid);
    }

    // The connection test against the simulated service: the box's kind and
    // whole text by the service's answer and the use of the proxy. The
    // passwords reach neither the box nor the log.
    void connectionTest_data()
    {
        QTest::addColumn<int>("apiVer"); // -1: nothing listens
        QTest::addColumn<bool>("useProxy");
        QTest::addColumn<int>("proxyType");
        QTest::addColumn<QString>("shown"); // %1 the server URL, %2 the closed port
        // In "failed", arg("%1", reason) fills the lowest marker (%1) with "%1" again and %3 with
        // the reason. The URL can then still be filled in later, in connectionTest.
        const QString ok = "info|Тест соединения|Подключение к серверу успешно установлено.\nВерсии ПО сомвестимы."
                           "\n\nСервер: \"Охрана-1\"\n   %1\n   ReactSim 2.5.1";
        const QString failed = "warning|Тест соединения|Не удалось подключиться к серверу. %3.\n\nСервер: \"Охрана-1\"\n   %1";
        QTest::newRow("api 1") << 1 << false << 0 << ok;
        QTest::newRow("api 2") << 2 << false << 0 << failed.arg("%1", "Сервер использует неподдерживамый протокол");
        QTest::newRow("api 0") << 0 << false << 0 << failed.arg("%1", "Сервер не поддеживает интерфейс");
        QTest::newRow("no answer") << -1 << false << 0 << failed.arg("%1", "Проверьте настройки подключения");
        // The use-proxy box without a proxy type, or a proxy type with the box off, both connect
        // directly to the sim and succeed.
        QTest::newRow("proxy box, no proxy type") << 1 << true << 0 << ok;
        QTest::newRow("proxy type, box off") << 1 << false << 1 << ok;
        // Only the box together with type 1 sends the request through the proxy at the closed
        // port. The test then fails, and the message also names the proxy and its address.
        QTest::newRow("http proxy") << 1 << true << 1
                                    << failed.arg("%1", "Проверьте настройки подключения")
                                           + "\n\nПрокси: \"HTTP\"\n   127.0.0.1:%2";
    }

    void connectionTest()
    {
        QFETCH(int, apiVer);
        QFETCH(bool, useProxy);
        QFETCH(int, proxyType);
        QFETCH(QString, shown);
        GrdwebSim sim;
        QVERIFY(sim.start());
        sim.setInfo("2.5.1", "ReactSim", apiVer);
        const int closed = closedPort();
        // When nothing listens, the web entry points at the closed port, so no request reaches the
        // sim.
        const int port = apiVer < 0 ? closed : sim.port();
        Config config;
        config.webs = {webEntry("Охрана-1", true, "http://127.0.0.1", port, "operator", "web-secret", useProxy)};
        // The proxy, when used, is a closed port: the request never reaches the
        // service.
        config.proxy = proxyEntry(proxyType, "127.0.0.1", closed, "proxy-secret");
        store(config);
        Options options(nullptr);
        options.show();
        child<QListWidget>(&options, webList)->setCurrentRow(0);
        // Presses OK on the single result box that the test expects.
        Answerer answers({press(QMessageBox::Ok)});
        child<QPushButton>(&options, "pushButton_program_connections_tvrgrdweb_testconn")->click();
        QCOMPARE(answers.seen, QStringList({shown.arg(QString("http://127.0.0.1:%1").arg(port), QString::number(closed))}));
        // The sim counts "/info" only when a request reaches it: it must be 1 when the sim listens
        // and the request goes direct, and 0 otherwise.
        QCOMPARE(sim.count("/info"), apiVer >= 0 && !(useProxy && proxyType == 1) ? 1 : 0);
        const QString log = logLines.join('\n');
        QVERIFY(!log.contains("web-secret"));
        QVERIFY(!log.contains("proxy-secret"));
        // The test changes no entry.
        options.accept();
        // The port written at OK must still be the one stored, showing that the connection test
        // did not change the entry.
        QCOMPARE(readBack().webs.at(0).server.port, port);
    }

    // An empty required field takes the focus and nothing is sent.
    void connectionTestNeedsFields_data()
    {
        QTest::addColumn<QString>("empty");
        QTest::newRow("name") << "edit_program_connections_tvrgrdweb_form_name";
        QTest::newRow("host") << "edit_program_connections_tvrgrdweb_form_host";
        QTest::newRow("port") << "edit_program_connections_tvrgrdweb_form_port";
        QTest::newRow("user") << "edit_program_connections_tvrgrdweb_form_username";
        QTest::newRow("password") << "edit_program_connections_tvrgrdweb_form_password";
    }

    void connectionTestNeedsFields()
    {
        QFETCH(QString, empty);
        GrdwebSim sim;
        QVERIFY(sim.start());
        sim.setInfo("2.5.1", "ReactSim", 1);
        Config config;
        config.webs = {webEntry("Охрана-1", true, "http://127.0.0.1", sim.port())};
        store(config);
        Options options(nullptr);
        options.show();
        // The window must be active so that editor focus can be checked after the click.
        QVERIFY(QTest::qWaitForWindowActive(&options));
        child<QListWidget>(&options, webList)->setCurrentRow(0);
        auto* editor = options.findChild<QLineEdit*>(empty);
        editor->clear();
        Answerer answers;
        child<QPushButton>(&options, "pushButton_program_connections_tvrgrdweb_testconn")->click();
        // Focus moves to the emptied field, and no message, progress window or request follows.
        QVERIFY(editor->hasFocus());
        QCOMPARE(answers.seen, QStringList());
        QCOMPARE(answers.progress, QStringList());
        QCOMPARE(sim.count("/info"), 0);
    }

    // Closing the progress window ends the test without a message and drops
    // the request.
    void closingProgressEndsTest()
    {
        // This server accepts connections but never answers, so the request stays pending until
        // its progress window is closed.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        Config config;
        config.webs = {webEntry("Охрана-1", true, "http://127.0.0.1", silent.serverPort())};
        store(config);
        Options options(nullptr);
        options.show();
        child<QListWidget>(&options, webList)->setCurrentRow(0);
        Answerer answers;
        QPointer<QTcpSocket> peer;
        QStringList closed;
        // The window is closed once the request has reached the server.
        connect(&silent, &QTcpServer::newConnection, this, [&] {
            peer = silent.nextPendingConnection();
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* window = qobject_cast<QProgressDialog*>(widget);
                if (window && window->isVisible()) {
                    closed << window->windowTitle() + QLatin1Char('|') + window->labelText();
                    window->close();
                }
            }
        });
        child<QPushButton>(&options, "pushButton_program_connections_tvrgrdweb_testconn")->click();
        // The click returns only after the test has ended, with exactly one progress window
        // closed, recorded as title|label.
        QCOMPARE(closed, QStringList({"Тест соединения|Проверка соединения с \"Охрана-1\"..."}));
        QCOMPARE(answers.seen, QStringList());
        // The dropped request must close its connection, leaving the server's peer socket
        // unconnected.
        QTRY_VERIFY(peer);
        QTRY_COMPARE(peer->state(), QAbstractSocket::UnconnectedState);
    }

    // Closed in the turn it is shown, before the request listens for it: the
    // test ends all the same instead of waiting for a server that never answers.
    void progressClosedAsItOpens()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        Config config;
        config.webs = {webEntry("Охрана-1", true, "http://127.0.0.1", silent.serverPort())};
        store(config);
        Options options(nullptr);
        options.show();
        child<QListWidget>(&options, webList)->setCurrentRow(0);
        ShowCloser closer;
        // The filter is installed before the click so that the progress window's first Show is
        // caught.
        qApp->installEventFilter(&closer);
        QTimer giveUp;
        giveUp.setSingleShot(true);
        bool hung = false;
        // A test still waiting after ten seconds is ended by the server
        // going away, so that the failure is reported rather than hung.
        connect(&giveUp, &QTimer::timeout, this, [&] {
            hung = true;
            // Aborting the pending connections and closing the server make the request fail, so
            // the click returns and the hang is reported as a failure.
            while (QTcpSocket* pending = silent.nextPendingConnection())
                pending->abort();
            silent.close();
        });
        giveUp.start(10000);
        // The click blocks until the connection test ends. The filter is removed as soon as it
        // returns.
        child<QPushButton>(&options, "pushButton_program_connections_tvrgrdweb_testconn")->click();
        qApp->removeEventFilter(&closer);
        QVERIFY(closer.seen);
        // hung is set only by giveUp, so this fails only when the test was ended by the timeout
        // rather than by the closed window.
        QVERIFY2(!hung, "the test went on waiting after its window was closed");
    }
};

QTEST_MAIN(TestOptions)
#include "tst_options.moc"
