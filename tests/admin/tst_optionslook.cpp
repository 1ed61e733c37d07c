// The settings dialog as the operator sees it on a real window system: the
// Kernel page with two entries, the second just added and being edited, the
// other program pages, and the profile pages of a held profile with the event
// sounds' list open. The pictures are saved under the test's root.
#include "optionsfixture.h"

#include "admin/soundalertwidget.h"
#include "core/profile/profilemanager.h"
#include "core/vocab/eventcode.h"

#include <QtTest>
#include <QtWidgets>

using namespace optionsfixture;

namespace {

// Sized to its contents and shown, as the main window opens it.
bool openAsProgramDoes(Options& options)
{
    // qWaitForWindowExposed waits until the window system reports the window as drawn on screen
    // and returns false on timeout, so each caller wraps this helper in QVERIFY and stops before
    // any click or grab.
    options.adjustSize();
    options.show();
    return QTest::qWaitForWindowExposed(&options);
}

} // namespace

// Each slot first stores its own Config, then builds the dialog without a parent and opens it
// through openAsProgramDoes. It finds widgets by object name, checks what they show, saves a grab
// under the test root and closes the dialog with reject().
class TestOptionsLook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Runs once before every slot: pictures left in the test root by an earlier run are
        // removed, so each saved picture comes from this run.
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
        // MatchRecursive also searches child items, which findItems skips without it. first()
        // needs the item to exist.
        QTreeWidgetItem* kernels = tree->findItems("Ядро Тавиро-А", Qt::MatchExactly | Qt::MatchRecursive).first();
        // A real mouse click at the centre of the item's rectangle goes through the viewport the
        // way the operator's click would, and is expected to switch the page stack.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(kernels).center());
        auto* stack = child<QStackedWidget>(&options, "stackedWidget_pages");
        QCOMPARE(stack->currentWidget()->objectName(), QString("page_program_connections_tvrkernel"));

        // The Answerer is given the text "Резервный пульт" before the add button is clicked;
        // answered == 1 below shows that the click needed exactly one answer, and the name field
        // later shows that text.
        Answerer answers({typeText("Резервный пульт")});
        child<QPushButton>(&options, "pushButton_program_connections_tvrkernel_add")->click();
        QCOMPARE(answers.answered, 1);
        auto* list = child<QListWidget>(&options, "listWidget_program_connections_tvrkernel");
        // The stored entry and the added one; the added entry, at row 1, is the current one.
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->currentRow(), 1);
        QVERIFY(child<QGroupBox>(&options, "groupBox_program_connections_tvrkernel_form")->isEnabled());
        // The name of an existing entry cannot be edited in the form, while host, port and number
        // can.
        QVERIFY(child<QLineEdit>(&options, "edit_program_connections_tvrkernel_form_name")->isReadOnly());
        QCOMPARE(child<QLineEdit>(&options, "edit_program_connections_tvrkernel_form_name")->text(),
                 QString("Резервный пульт"));
        for (const char* name : {"edit_program_connections_tvrkernel_form_host", "edit_program_connections_tvrkernel_form_port",
                                 "edit_program_connections_tvrkernel_form_num"})
            QVERIFY2(!child<QLineEdit>(&options, name)->isReadOnly(), name);
        QCOMPARE(child<QLabel>(&options, "label_2")->text(),
                 QString("Измените основные параметры программы, которые будут учтены при работе"));
        // grab() renders the dialog into a pixmap; save() returns false if the file cannot be
        // written under the test root.
        QVERIFY(options.grab().save(testroot::path() + "/options_kernels.png"));
        // reject() closes the dialog along Cancel's path rather than OK's.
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
        // Chosen with setCurrentItem rather than a mouse click, unlike the kernel page.
        tree->setCurrentItem(tree->findItems("Тавиро-Охрана", Qt::MatchExactly | Qt::MatchRecursive).first());
        // Selecting row 0 loads the stored entry into the form read back below.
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
        // SOCKS5 is expected to show as the combo's text, with the host field enabled.
        config.proxy = proxyEntry(ConnectionProxy::Socks5, "proxy.local", 1080);
        // A negative time is the switched-off answer time: with -30 the page is expected to show
        // the box unchecked, the spin box disabled and 30 in it.
        config.time = -30;
        // The cache size is kept apart from the answer time: with 500 its spin box stays enabled
        // and shows 500.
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
        // Without MatchRecursive only top-level items are searched; the leading space is part of
        // the item's text and must match exactly.
        tree->setCurrentItem(tree->findItems(" Ответы на команды оператора", Qt::MatchExactly).first());
        QVERIFY(!child<QCheckBox>(&options, "checkBox_program_operlog_expireTimeout")->isChecked());
        QVERIFY(!child<QSpinBox>(&options, "edit_program_operlog_expireTimeout")->isEnabled());
        QCOMPARE(child<QSpinBox>(&options, "edit_program_operlog_expireTimeout")->value(), 30);
        QVERIFY(child<QSpinBox>(&options, "edit_program_operlog_cachesize")->isEnabled());
        QCOMPARE(child<QSpinBox>(&options, "edit_program_operlog_cachesize")->value(), 500);
        QVERIFY(options.grab().save(testroot::path() + "/options_operlog.png"));
        options.reject();
    }

    // The navigation column keeps its 225 px whatever the profile's name; a
    // name longer than the closed box reads whole in the open list.
    void profileNameColumn_data()
    {
        // Each row's tag ("short", "demo") becomes part of the saved picture's file name.
        QTest::addColumn<QString>("name");
        QTest::newRow("short") << "Пульт (Логин: op)";
        QTest::newRow("demo") << "Симулятор ядра (Логин: operator)";
    }

    void profileNameColumn()
    {
        QFETCH(QString, name);
        // A default Config, so only the profile differs between rows.
        store(Config());
        // Profile id 1 with empty properties; it is the only profile, and the combo is expected to
        // show its name as current.
        ProfileManager::getInstance()->put(1, name, "<PROPERTIES></PROPERTIES>");
        Options options(nullptr);
        QVERIFY(openAsProgramDoes(options));
        child<QTabWidget>(&options, "tabWidget")->setCurrentWidget(child<QWidget>(&options, "tab_Profile"));
        auto* combo = child<QComboBox>(&options, "comboBox_srcProfile");
        QCOMPARE(combo->currentText(), name);
        QVERIFY(options.grab().save(testroot::path() + "/options_profile_" + QTest::currentDataTag() + ".png"));
        // 225 px for both rows, whatever the name's length.
        QCOMPARE(child<QTabWidget>(&options, "tabWidget")->width(), 225);
        combo->showPopup();
        QVERIFY(combo->view()->isVisible());
        // The open list's viewport must be at least as wide as the name's advance in the combo's
        // font, so the name is shown whole there even when the closed box cuts it.
        QVERIFY(combo->view()->viewport()->width() >= combo->fontMetrics().horizontalAdvance(name));
        combo->hidePopup();
        options.reject();
        // Removing the profile leaves the manager empty for the next data row, which puts id 1
        // again.
        ProfileManager::getInstance()->remove(1);
    }

    // A held profile with three event sounds (a built-in sound, a local file
    // and none): the event-sounds page, then the second one's list open with
    // the built-in sounds, the heading of the local sounds, the separator
    // drawn as a line, the local file and the browse entry; neither the
    // heading nor the separator can be chosen. The other profile pages are
    // drawn too.
    void profilePages()
    {
        store(Config());
        // The profile below names the local sound by the relative path "sounds/door.wav"; the
        // current directory is switched to the test root's work folder before the dialog reads it.
        const QString work = testroot::path() + "/work";
        QVERIFY(QDir().mkpath(work));
        QVERIFY(QDir::setCurrent(work));
        QList<int> codes;
        // Collects the first three codes from 0 up whose text is not empty; the search ends at
        // 2026 even if fewer were found.
        for (int code = 0; code <= 2026 && codes.size() < 3; ++code) {
            if (!velmor::tvra::event::code::toString(code, true).isEmpty())
                codes << code;
        }
        QString events;
        const QStringList sounds = {"Звук 1", "sounds/door.wav", ""};
        // Entry 0 loops with "Звук 1", entry 1 plays once with "sounds/door.wav", entry 2 plays
        // once with no sound.
        for (int i = 0; i < 3; ++i)
            events += QStringLiteral("<SOUND><CODE>%1</CODE><LOOP>%2</LOOP><WAVEX>%3</WAVEX></SOUND>")
                          .arg(codes[i])
                          .arg(i == 0 ? 1 : 0)
                          .arg(sounds[i]);
        ProfileManager::getInstance()->put(
            1, "Центральный пульт (Логин: oper)",
            "<PROPERTIES><XML_DIAPS><XML_DIAPS_SHOWGLYPH>1</XML_DIAPS_SHOWGLYPH></XML_DIAPS><EVENTS_SOUNDS>" + events
                + "</EVENTS_SOUNDS></PROPERTIES>");

        Options options(nullptr);
        QVERIFY(openAsProgramDoes(options));
        child<QTabWidget>(&options, "tabWidget")->setCurrentWidget(child<QWidget>(&options, "tab_Profile"));
        auto* tree = child<QTreeWidget>(&options, "treeWidget_navProfile");
        auto* stack = child<QStackedWidget>(&options, "stackedWidget_pages");
        // The event-sounds page comes last, so after the loop it is the stack's current widget,
        // which the code below searches.
        const QList<QPair<QString, QString>> pages = {{"Звуки", "page_profile_sound"},
                                                      {"Списки", "page_profile_sound_actions"},
                                                      {"Диапазоны", "page_profile_diaps"},
                                                      {"Лента и История", "page_profile_events"},
                                                      {"Интерфейс", "page_profile_intf"},
                                                      {"Тревоги", "page_profile_alarms"},
                                                      {"События", "page_profile_sound_events"}};
        for (const auto& page : pages) {
            QTreeWidgetItem* item = tree->findItems(page.first, Qt::MatchExactly | Qt::MatchRecursive).first();
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
            QCOMPARE(stack->currentWidget()->objectName(), page.second);
            // The page's scroll area lays itself out in the next turn.
            QApplication::processEvents();
            QVERIFY(options.grab().save(testroot::path() + "/options_" + page.second + ".png"));
        }
        QCOMPARE(child<QComboBox>(&options, "comboBox_srcProfile")->currentText(),
                 QString("Центральный пульт (Логин: oper)"));

        // findChildren does not return widgets in on-screen order, so they are sorted by y to get
        // the page's top-to-bottom order.
        QList<SoundAlertWidget*> widgets = stack->currentWidget()->findChildren<SoundAlertWidget*>();
        QCOMPARE(widgets.size(), 3);
        std::sort(widgets.begin(), widgets.end(),
                  [](SoundAlertWidget* a, SoundAlertWidget* b) { return a->y() < b->y(); });
        // After sorting, index 1 is the middle entry, the one that holds the local file.
        QCOMPARE(widgets[1]->wave(), QString("sounds/door.wav"));
        auto* list = widgets[1]->findChild<QComboBox*>(QStringLiteral("comboBox_sounds"));
        list->showPopup();
        QAbstractItemView* view = list->view();
        // The popup list is a separate top-level window, which must be exposed before its rows are
        // clicked or grabbed.
        QVERIFY(QTest::qWaitForWindowExposed(view->window()));
        QStringList rows;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            rows << view->model()->index(row, 0).data().toString();
        // Seven built-in sounds at rows 0–6, the heading at row 7, the separator at row 8, the
        // local file at row 9 and the browse entry at row 10.
        QCOMPARE(rows, QStringList({"Звук 1", "Звук 2", "Звук 3", "Звук 4", "Звук 5", "Звук 6", "Звук 7",
                                    "  Локальные звуки", "", "sounds/door.wav", "Обзор..."}));
        // QComboBox marks a separator row by setting its AccessibleDescriptionRole to "separator",
        // and that is what makes it draw as a line.
        QCOMPARE(view->model()->index(8, 0).data(Qt::AccessibleDescriptionRole).toString(), QString("separator"));
        QVERIFY(options.grab().save(testroot::path() + "/options_event_sounds_open.png"));
        QVERIFY(view->window()->grab().save(testroot::path() + "/options_event_sounds_list.png"));
        // Rows 7 and 8 are the heading and the separator. A click may close the popup, so it is
        // reopened before the next row.
        for (int row : {7, 8}) {
            if (!view->window()->isVisible()) {
                list->showPopup();
                QVERIFY(QTest::qWaitForWindowExposed(view->window()));
            }
            const QModelIndex index = view->model()->index(row, 0);
            // True only when both the enabled and the selectable flag are clear.
            QVERIFY(!(index.flags() & (Qt::ItemIsEnabled | Qt::ItemIsSelectable)));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
            // Clicking a row that cannot be chosen must leave the widget's sound as it was.
            QCOMPARE(widgets[1]->wave(), QString("sounds/door.wav"));
        }
        list->hidePopup();
        options.reject();
        ProfileManager::getInstance()->remove(1);
    }
};

// QTEST_MAIN builds the application object the widgets need and runs every private slot in order.
QTEST_MAIN(TestOptionsLook)
#include "tst_optionslook.moc"
