// The dictionary editor against a simulated Kernel through the real
// Director: every action as the requests that reach the Kernel and the rows
// after its announcements; the columns, the row count, the buttons, the
// rights as they change, showAddition, and a Kernel that is unknown or
// offline.
#include "dictfixture.h"

#include "admin/parameditor.h"

#include <QtTest>
#include <QtWidgets>

using namespace dictfixture;

namespace {

// Expected parameter document for ГБР-2, which starts with no parameter text: every field empty
// and ISACTIVE 0, after the fixture's declaration. The table shows that group as "ГБР-2 +" before
// the toggle, so the toggle writes 0.
const QString defaultGroup2 = declaration
    + QStringLiteral("<PARAMS><NAME>ГБР-2</NAME><PHONE_NUMBER></PHONE_NUMBER><ID_GPRS></ID_GPRS>"
                     "<SEND_ON_CALL></SEND_ON_CALL><ISACTIVE>0</ISACTIVE></PARAMS>");

// The text is taken by value, so the fixture constant passed in stays unchanged. QString::replace
// changes every occurrence in the copy and returns it. For example, paramsActive with
// "<ISACTIVE>1<" becomes the same document with "<ISACTIVE>0<".
QString replaced(QString text, const QString& from, const QString& to)
{
    return text.replace(from, to);
}

// Whether a group's parameter text is one well-formed document.
bool wellFormed(const QString& xml)
{
    // Reads the whole text token by token. hasError is set by any malformed token, such as an
    // unescaped & in a field, or by a document cut short, so one bad character in a request fails
    // the check.
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

} // namespace

// Each test function and each data row runs against a fresh simulated Kernel k, made in init and
// released in cleanup, so k->requests() starts empty. Editors are reached through withEditor with
// a Kernel id and a dictionary id.
class TestDictEditor : public QObject
{
    Q_OBJECT

    std::unique_ptr<DictKernel> k;

private slots:
    // Runs once before every test function.
    void initTestCase() { prepareRoot(); }

    // start must succeed, or the row fails here before any editor opens.
    void init()
    {
        k = std::make_unique<DictKernel>();
        QVERIFY(start(*k));
    }

    void cleanup()
    {
        // Connections are closed while the simulated Kernel still exists; only after that is it
        // released.
        QVERIFY(closeAllConnections());
        k.reset();
    }

    // Selection and dialog answers -> requests at the Kernel -> rows after
    // its announcements. Nothing in the table changes before them.
    void actions_data()
    {
        // dict is the dictionary id. select lists the names to select. action is one word. answers
        // are the dialog replies in order. seen lists the dialog texts expected as "title|text".
        // sent lists the exact requests expected at the Kernel, in order. after lists the rows
        // expected once the Kernel has announced its changes.
        QTest::addColumn<int>("dict");
        QTest::addColumn<QStringList>("select");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("seen");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("after");

        // reasons is the starting content of dictionary 260 and groups that of 280, as the
        // cancelled rows expect them unchanged. Each group row reads as name, a + or - mark and
        // its identifier.
        const QStringList reasons {"Ложный вызов", "Открыто окно", "Разбито стекло"};
        const QStringList groups {"ГБР-1 + 77", "ГБР-2 +", "ГБР-3 - 78", "ГБР-4 + 12"};
        // The text after "|" is what the dialog opens with: empty when adding, the current name
        // when renaming.
        const QString addTitle = "Добавление нового элемента справочника|";
        const QString editTitle = "Изменение текущего элемента справочника|";

        // A new name goes out as one request. The row appears at the end only after the Kernel's
        // announcement.
        QTest::newRow("add") << 260 << QStringList() << "add" << QStringList {"text:Новый"}
                             << QStringList {addTitle} << QStringList {"278 260 Новый"}
                             << reasons + QStringList {"Новый"};
        // The empty name reopens an empty dialog. The existing name reopens the dialog holding
        // that name. The comparison is case-sensitive, so "открыто окно" is accepted and sent.
        QTest::newRow("add: empty and existing asked again, other case sent")
            << 260 << QStringList() << "add" << QStringList {"text:", "text:Открыто окно", "text:открыто окно"}
            << QStringList {addTitle, addTitle, addTitle + "Открыто окно"}
            << QStringList {"278 260 открыто окно"} << reasons + QStringList {"открыто окно"};
        QTest::newRow("add cancelled") << 260 << QStringList() << "add" << QStringList {"cancel"}
                                       << QStringList {addTitle} << QStringList() << reasons;
        // The requests carry ids 10, 11 and 12 for the three reasons in row order, as the remove
        // rows also show.
        QTest::newRow("rename") << 260 << QStringList {"Открыто окно"} << "edit" << QStringList {"text:Окно"}
                                << QStringList {editTitle + "Открыто окно"} << QStringList {"279 11 260 Окно"}
                                << QStringList {"Ложный вызов", "Окно", "Разбито стекло"};
        // OK with the name unchanged reopens the dialog each time. Only Cancel ends it, and
        // nothing is sent.
        QTest::newRow("rename unchanged: asked again until Cancel")
            << 260 << QStringList {"Открыто окно"} << "edit" << QStringList {"ok", "ok", "cancel"}
            << QStringList {editTitle + "Открыто окно", editTitle + "Открыто окно", editTitle + "Открыто окно"}
            << QStringList() << reasons;
        // In a plain dictionary a double click opens the same rename dialog as Edit.
        QTest::newRow("double click renames") << 260 << QStringList {"Разбито стекло"} << "double"
                                              << QStringList {"text:Стекло"}
                                              << QStringList {editTitle + "Разбито стекло"}
                                              << QStringList {"279 12 260 Стекло"}
                                              << QStringList {"Ложный вызов", "Открыто окно", "Стекло"};
        // The confirmation is worded for one element. The request carries the count 1, then the
        // id.
        QTest::newRow("remove one") << 260 << QStringList {"Открыто окно"} << "remove" << QStringList {"yes"}
                                    << QStringList {"Внимание|Вы действительно хотите удалить выбранный элемент справочника?"}
                                    << QStringList {"280 260 1 11"} << QStringList {"Ложный вызов", "Разбито стекло"};
        // For several rows the message names the count, "(2 шт.)". The ids follow the count in row
        // order, 10 then 12.
        QTest::newRow("remove two")
            << 260 << QStringList {"Ложный вызов", "Разбито стекло"} << "remove" << QStringList {"yes"}
            << QStringList {"Внимание|Вы действительно хотите удалить выбранные (2 шт.) элементы справочника?"}
            << QStringList {"280 260 2 10 12"} << QStringList {"Открыто окно"};
        // Answering No sends nothing and leaves the rows as they were.
        QTest::newRow("remove answered No") << 260 << QStringList {"Открыто окно"} << "remove" << QStringList {"no"}
                                            << QStringList {"Внимание|Вы действительно хотите удалить выбранный элемент справочника?"}
                                            << QStringList() << reasons;
        // The request names the moved id 11, then the neighbour it swaps with, 10. Moving down
        // names 12 instead.
        QTest::newRow("move up") << 260 << QStringList {"Открыто окно"} << "up" << QStringList() << QStringList()
                                 << QStringList {"281 11 10 260"}
                                 << QStringList {"Открыто окно", "Ложный вызов", "Разбито стекло"};
        QTest::newRow("move down") << 260 << QStringList {"Открыто окно"} << "down" << QStringList()
                                   << QStringList() << QStringList {"281 11 12 260"}
                                   << QStringList {"Ложный вызов", "Разбито стекло", "Открыто окно"};
        // In dictionary 280 a double click flips ISACTIVE and sends the rest of the document
        // unchanged. The groups carry ids 20 to 23 in row order.
        QTest::newRow("double click: active group goes out of service")
            << 280 << QStringList {"ГБР-1"} << "double" << QStringList() << QStringList()
            << QStringList {"289 20 280 " + replaced(paramsActive, "<ISACTIVE>1<", "<ISACTIVE>0<")}
            << QStringList {"ГБР-1 - 77", "ГБР-2 +", "ГБР-3 - 78", "ГБР-4 + 12"};
        // A group with no parameter text gets the whole default document built, already toggled.
        QTest::newRow("double click: group without text gets the default document")
            << 280 << QStringList {"ГБР-2"} << "double" << QStringList() << QStringList()
            << QStringList {"289 21 280 " + defaultGroup2}
            << QStringList {"ГБР-1 + 77", "ГБР-2 -", "ГБР-3 - 78", "ГБР-4 + 12"};
        // An inactive group's document is sent with ISACTIVE switched from 0 to 1, and the row
        // mark turns from - to +.
        QTest::newRow("double click: inactive group back in service")
            << 280 << QStringList {"ГБР-3"} << "double" << QStringList() << QStringList()
            << QStringList {"289 22 280 " + replaced(paramsInactive, "<ISACTIVE>0<", "<ISACTIVE>1<")}
            << QStringList {"ГБР-1 + 77", "ГБР-2 +", "ГБР-3 + 78", "ГБР-4 + 12"};
        // A document without ISACTIVE counts as active (+). The toggle appends ISACTIVE 0 just
        // before </PARAMS>.
        QTest::newRow("double click: group without ISACTIVE goes out of service")
            << 280 << QStringList {"ГБР-4"} << "double" << QStringList() << QStringList()
            << QStringList {"289 23 280 " + replaced(paramsNoActive, "</PARAMS>", "<ISACTIVE>0</ISACTIVE></PARAMS>")}
            << QStringList {"ГБР-1 + 77", "ГБР-2 +", "ГБР-3 - 78", "ГБР-4 - 12"};
        // Edit in 280 opens the parameter dialog, shown here as field=value pairs. Two requests
        // follow: the full document first, then the rename. "нет" is written as SEND_ON_CALL 0,
        // fields left alone keep their values, and ISACTIVE stays 1.
        QTest::newRow("parameters: text first, then the name")
            << 280 << QStringList {"ГБР-1"} << "edit"
            << QStringList {"param:Наименование=ГБР-1М;Идентификатор БК=79;Отправлять тревогу при вызове=нет"}
            << QStringList {"Наименование=ГБР-1;Телефон БК=+7 900;Идентификатор БК=77;"
                            "Отправлять тревогу при вызове=да;ГЗ активна=да"}
            << QStringList {"289 20 280 " + declaration
                                + "<PARAMS><NAME>ГБР-1М</NAME><PHONE_NUMBER>+7 900</PHONE_NUMBER><ID_GPRS>79</ID_GPRS>"
                                  "<SEND_ON_CALL>0</SEND_ON_CALL><ISACTIVE>1</ISACTIVE></PARAMS>",
                            "279 20 280 ГБР-1М"}
            << QStringList {"ГБР-1М + 79", "ГБР-2 +", "ГБР-3 - 78", "ГБР-4 + 12"};
        // The rename request goes out even though the name is unchanged. A group without ISACTIVE
        // is offered as active and written with ISACTIVE 1.
        QTest::newRow("parameters: a group without ISACTIVE stays active")
            << 280 << QStringList {"ГБР-4"} << "edit" << QStringList {"param:Телефон БК=113"}
            << QStringList {"Наименование=ГБР-4;Телефон БК=112;Идентификатор БК=12;"
                            "Отправлять тревогу при вызове=нет;ГЗ активна=да"}
            << QStringList {"289 23 280 " + declaration
                                + "<PARAMS><NAME>ГБР-4</NAME><PHONE_NUMBER>113</PHONE_NUMBER><ID_GPRS>12</ID_GPRS>"
                                  "<SEND_ON_CALL>0</SEND_ON_CALL><ISACTIVE>1</ISACTIVE></PARAMS>",
                            "279 23 280 ГБР-4"}
            << groups;
        // Cancelling the parameter dialog sends neither request.
        QTest::newRow("parameters cancelled") << 280 << QStringList {"ГБР-1"} << "edit" << QStringList {"cancel"}
                                              << QStringList {"Наименование=ГБР-1;Телефон БК=+7 900;"
                                                              "Идентификатор БК=77;Отправлять тревогу при вызове=да;"
                                                              "ГЗ активна=да"}
                                              << QStringList() << groups;
    }

    void actions()
    {
        QFETCH(int, dict);
        QFETCH(QStringList, select);
        QFETCH(QString, action);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, seen);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, after);

        // The replies are queued before the editor opens and are consumed in dialog order.
        Answerer answerer;
        for (const QString& how : qAsConst(answers))
            answerer.answers << answer(how);
        QStringList before;
        QStringList changedEarly;
        QStringList shown;
        // Kernel id 1 is the connection started in init. The lambda runs while the editor is open.
        withEditor(1, dict, [&](DictEditor* editor) {
            // Waits for the initial list, so that before holds the Kernel's content rather than an
            // empty table.
            QTRY_VERIFY_WITH_TIMEOUT(!rowsOf(editor).isEmpty(), waitMs);
            before = rowsOf(editor);
            selectNames(editor, select);
            if (action == "double") {
                QTableView* table = tableOf(editor);
                // The slot is called directly with the first selected row, as a double click would
                // pass it.
                editor->on_tableView_Dict_doubleClicked(table->selectionModel()->selectedRows().first());
            } else {
                // "up" and "down" map to button_moveup and button_movedown. Any other action names
                // its button directly, e.g. "button_add".
                const QByteArray name = "button_" + (action == "up" ? QByteArray("moveup")
                                                     : action == "down" ? QByteArray("movedown")
                                                                        : action.toLatin1());
                buttonOf(editor, name.constData())->click();
            }
            // The requests are out; the table waits for the Kernel.
            if (rowsOf(editor) != before)
                changedEarly = rowsOf(editor);
            // Waits until the request count matches. A row that expects nothing passes at once, so
            // it waits 50 ms more to let a stray request or row change show up.
            QTRY_COMPARE_WITH_TIMEOUT(k->requests().size(), sent.size(), waitMs);
            if (sent.isEmpty())
                QTest::qWait(50);
            // The table must reach the expected rows only through the Kernel's announcements.
            QTRY_COMPARE_WITH_TIMEOUT(rowsOf(editor), after, waitMs);
            shown = rowsOf(editor);
        });
        // Any change seen right after the click fails here, and the early rows are printed with
        // the failure.
        QVERIFY2(changedEarly.isEmpty(), qPrintable(changedEarly.join(", ")));
        QCOMPARE(answerer.seen, seen);
        // Every queued reply must be used; a leftover means a dialog expected by the row never
        // opened.
        QCOMPARE(answerer.answered, answers.size());
        QCOMPARE(k->requests(), sent);
        QCOMPARE(shown, after);
        // section(' ', 3) returns from the fourth field to the end, spaces included. For "289 20
        // 280 <?xml …", that is the whole document after the ids.
        for (const QString& request : sent) {
            if (request.startsWith("289"))
                QVERIFY2(wellFormed(request.section(' ', 3)), qPrintable(request));
        }
    }
    // The window: its title, the columns and the header for the groups only.
    void form_data()
    {
        // headers lists the column headers expected for the dictionary; an empty list means a
        // single column with the header hidden.
        QTest::addColumn<int>("dict");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("headers");

        // 260 and 289 show one unnamed column. 280 shows three, the first header empty.
        QTest::newRow("260") << 260 << "Редактирование справочника \"Результат осмотра\" (Ядро 1)" << QStringList();
        QTest::newRow("289") << 289 << "Редактирование справочника \"Статусы групп задержания\" (Ядро 1)"
                             << QStringList();
        QTest::newRow("280") << 280 << "Редактирование справочника \"Группы задержания\" (Ядро 1)"
                             << QStringList {"", "Наименование", "Идентификатор БК"};
    }

    void form()
    {
        QFETCH(int, dict);
        QFETCH(QString, title);
        QFETCH(QStringList, headers);
        withEditor(1, dict, [&](DictEditor* editor) {
            QCOMPARE(editor->objectName(), QString("DictEditor"));
            QCOMPARE(editor->windowTitle(), title);
            QCOMPARE(editor->minimumSize(), QSize(400, 400));
            QVERIFY(editor->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            QTableView* table = tableOf(editor);
            // With no headers the model still has one column, hence qMax.
            QCOMPARE(table->model()->columnCount(), qMax(1, headers.size()));
            QCOMPARE(!table->horizontalHeader()->isHidden(), !headers.isEmpty());
            for (int column = 0; column < headers.size(); ++column)
                QCOMPARE(table->model()->headerData(column, Qt::Horizontal).toString(), headers.at(column));
            QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
            QCOMPARE(table->selectionMode(), QAbstractItemView::ExtendedSelection);
            QCOMPARE(table->property("styleclass").toString(), QString("classic"));
            // The default Kernel grants every dictionary right, so the control panel starts
            // enabled.
            QVERIFY(editor->findChild<QWidget*>("widget_Controls")->isEnabled());
        });
    }

    // The count label: empty for an empty dictionary, then the count after
    // each node added or removed, down to 0.
    void rowCount()
    {
        // "unset" tells a label never read apart from one read as empty.
        QString empty = "unset";
        QStringList counts;
        Answerer answerer;
        // One reply names the added node; the other confirms its removal.
        answerer.answers << answer("text:Первый") << answer("yes");
        // Dictionary 261 starts empty.
        withEditor(1, 261, [&](DictEditor* editor) {
            auto* label = editor->findChild<QLabel*>("label_Remark");
            // An empty label cannot be awaited as a change, so a fixed wait lets the initial list
            // arrive first.
            QTest::qWait(100);
            empty = label->text();
            buttonOf(editor, "button_add")->click();
            // The count follows the Kernel's announcement of the added node.
            QTRY_COMPARE_WITH_TIMEOUT(label->text(), QString("Всего строк: 1"), waitMs);
            counts << label->text();
            selectNames(editor, {"Первый"});
            buttonOf(editor, "button_remove")->click();
            // Removing the only node brings the label to 0 rather than clearing it.
            QTRY_COMPARE_WITH_TIMEOUT(label->text(), QString("Всего строк: 0"), waitMs);
            counts << label->text();
        });
        QCOMPARE(empty, QString());
        QCOMPARE(counts, (QStringList {"Всего строк: 1", "Всего строк: 0"}));

        // Dictionary 360 arrives with one node, and the count shows it without any action.
        withEditor(1, 360, [&](DictEditor* editor) {
            auto* label = editor->findChild<QLabel*>("label_Remark");
            QTRY_COMPARE_WITH_TIMEOUT(label->text(), QString("Всего строк: 1"), waitMs);
        });
    }

    // Edit and the moves want one row, moves a neighbour; remove any.
    void controlState_data()
    {
        // enabled lists the enabled buttons among edit, remove, up and down, space-separated in
        // that order.
        QTest::addColumn<QStringList>("select");
        QTest::addColumn<QString>("enabled");

        // With no selection all four are disabled.
        QTest::newRow("none") << QStringList() << "";
        QTest::newRow("first") << QStringList {"Ложный вызов"} << "edit remove down";
        QTest::newRow("middle") << QStringList {"Открыто окно"} << "edit remove up down";
        QTest::newRow("last") << QStringList {"Разбито стекло"} << "edit remove up";
        // Two selected rows leave only remove enabled.
        QTest::newRow("two") << QStringList {"Ложный вызов", "Открыто окно"} << "remove";
    }

    void controlState()
    {
        QFETCH(QStringList, select);
        QFETCH(QString, enabled);
        QStringList found;
        withEditor(1, 260, [&](DictEditor* editor) {
            QTRY_COMPARE_WITH_TIMEOUT(rowsOf(editor).size(), 3, waitMs);
            selectNames(editor, select);
            // Add is left out; only these four depend on the selection. found keeps the loop
            // order, so join matches the expected string.
            for (const char* name : {"edit", "remove", "up", "down"}) {
                const QByteArray button = QByteArray("button_")
                    + (qstrcmp(name, "up") == 0 ? "moveup" : qstrcmp(name, "down") == 0 ? "movedown" : name);
                if (buttonOf(editor, button.constData())->isEnabled())
                    found << name;
            }
        });
        QCOMPARE(found.join(' '), enabled);
    }

    // A rights message withdrawing the right disables the panel at once and
    // every action but add does nothing; one granting it enables it again.
    void rightsFollowed()
    {
        // No replies are queued. Any dialog would be recorded in seen, which must stay empty.
        Answerer answerer;
        QList<bool> panel;
        QStringList sentWithout;
        withEditor(1, 260, [&](DictEditor* editor) {
            QWidget* controls = editor->findChild<QWidget*>("widget_Controls");
            QTRY_COMPARE_WITH_TIMEOUT(rowsOf(editor).size(), 3, waitMs);
            panel << controls->isEnabled();
            // Withdrawing this right disables the editor for dictionary 260 without reopening it.
            k->setRight("action_WndDictEditor_Inspect", false);
            QTRY_VERIFY_WITH_TIMEOUT(!controls->isEnabled(), waitMs);
            panel << controls->isEnabled();
            selectNames(editor, {"Открыто окно"});
            // Disabled buttons cannot be clicked, so each slot is called directly. None may open a
            // dialog or send a request.
            editor->on_button_edit_clicked();
            editor->on_button_remove_clicked();
            editor->on_button_moveup_clicked();
            editor->on_button_movedown_clicked();
            editor->on_tableView_Dict_doubleClicked(tableOf(editor)->selectionModel()->selectedRows().first());
            // There is nothing to await, so a fixed wait gives a late request time to arrive.
            QTest::qWait(100);
            sentWithout = k->requests();
            // Granting the right again re-enables the panel on the same open editor.
            k->setRight("action_WndDictEditor_Inspect", true);
            QTRY_VERIFY_WITH_TIMEOUT(controls->isEnabled(), waitMs);
            panel << controls->isEnabled();
        });
        QCOMPARE(panel, (QList<bool> {true, false, true}));
        QVERIFY(answerer.seen.isEmpty());
        QCOMPARE(sentWithout, QStringList());
    }

    // A duty change rebuilds the connections while the editor is open: it
    // follows the new connection under the same id, whose list it shows and
    // to which its requests go.
    void followsTheRebuiltConnection()
    {
        // One reply for the add made after the rebuild.
        Answerer answerer;
        answerer.answers << answer("text:Новый");
        QStringList shown;
        withEditor(1, 260, [&](DictEditor* editor) {
            QTRY_COMPARE_WITH_TIMEOUT(rowsOf(editor).size(), 3, waitMs);
            // reinit rebuilds the connections while the editor stays open. goOnline brings id 1
            // back.
            Director::getInstance()->reinit();
            QVERIFY(goOnline(1));
            // The list is shown again from the new connection.
            QTRY_COMPARE_WITH_TIMEOUT(rowsOf(editor).size(), 3, waitMs);
            buttonOf(editor, "button_add")->click();
            // The request must reach the same simulated Kernel through the new connection.
            QTRY_COMPARE_WITH_TIMEOUT(k->requests(), QStringList {"278 260 Новый"}, waitMs);
            QTRY_COMPARE_WITH_TIMEOUT(rowsOf(editor).size(), 4, waitMs);
            shown = rowsOf(editor);
        });
        QCOMPARE(answerer.answered, 1);
        QCOMPARE(shown, (QStringList {"Ложный вызов", "Открыто окно", "Разбито стекло", "Новый"}));
    }

    // Without the right from the start the panel is off and nothing is sent.
    void withoutRightFromStart()
    {
        // Replaces the Kernel made in init with one lacking the right for 280. The framework's own
        // cleanup still runs after this test.
        cleanup();
        QStringList rights = allDictRights;
        rights.removeAll("action_WndDictEditor_Gz");
        k = std::make_unique<DictKernel>(rights);
        QVERIFY(start(*k));
        Answerer answerer;
        bool enabled = true;
        withEditor(1, 280, [&](DictEditor* editor) {
            // The list still loads without the right; only the actions are withheld.
            QTRY_COMPARE_WITH_TIMEOUT(rowsOf(editor).size(), 4, waitMs);
            enabled = editor->findChild<QWidget*>("widget_Controls")->isEnabled();
            selectNames(editor, {"ГБР-1"});
            // Neither the double click toggle nor Edit may show a dialog or send anything.
            editor->on_tableView_Dict_doubleClicked(tableOf(editor)->selectionModel()->selectedRows().first());
            editor->on_button_edit_clicked();
            QTest::qWait(100);
        });
        QVERIFY(!enabled);
        QVERIFY(answerer.seen.isEmpty());
        QCOMPARE(k->requests(), QStringList());
    }

    // showAddition: refused without the right, sent with it, the name dialog
    // without sending for a Kernel id no connection has.
    void showAddition_data()
    {
        // idtvrkernel is the Kernel id passed to showAddition; right says whether the right for
        // 280 is granted.
        QTest::addColumn<int>("idtvrkernel");
        QTest::addColumn<bool>("right");
        QTest::addColumn<QStringList>("seen");
        QTest::addColumn<QStringList>("sent");

        const QString nameDialog = "Добавление нового элемента справочника|";
        // With the right, the name dialog opens and its answer is sent as an addition to 280.
        QTest::newRow("with the right") << 1 << true << QStringList {nameDialog} << QStringList {"278 280 ГБР-5"};
        // Without the right, a refusal message naming the dictionary appears instead of the name
        // dialog.
        QTest::newRow("without the right")
            << 1 << false
            << QStringList {"Не удалось выполнить команду|Недостаточно прав для выполнения команды\n\"Группы задержания\""}
            << QStringList();
        // For id 7, which no connection has, the name dialog still opens but nothing is sent.
        QTest::newRow("unknown Kernel") << 7 << true << QStringList {nameDialog} << QStringList();
    }

    void showAddition()
    {
        QFETCH(int, idtvrkernel);
        QFETCH(bool, right);
        QFETCH(QStringList, seen);
        QFETCH(QStringList, sent);
        // The right is withdrawn at the Kernel and awaited on the client side, so showAddition
        // already sees it refused.
        if (!right) {
            k->setRight("action_WndDictEditor_Gz", false);
            QTRY_VERIFY_WITH_TIMEOUT(!tvrkernel(1)->rights.allowDictEdit(280), waitMs);
        }
        Answerer answerer;
        answerer.answers << answer("text:ГБР-5");
        // Static call with no parent window and no editor open.
        DictEditor::showAddition(nullptr, idtvrkernel, 280);
        QTRY_COMPARE_WITH_TIMEOUT(k->requests().size(), sent.size(), waitMs);
        // For rows that send nothing, the extra wait gives a late request time to show up.
        QTest::qWait(50);
        QCOMPARE(answerer.seen, seen);
        QCOMPARE(k->requests(), sent);
    }

    // A Kernel id without a connection: empty parentheses, an empty list, no
    // count, every action but add returns at once, nothing sent anywhere.
    void unknownKernel()
    {
        // The reply is for the add dialog, the only one expected to open.
        Answerer answerer;
        answerer.answers << answer("text:Новый");
        QString title;
        // Sentinels tell "never read" apart from an empty label or zero rows.
        QString count = "unset";
        int rows = -1;
        // Kernel id 7 has no connection.
        withEditor(7, 260, [&](DictEditor* editor) {
            title = editor->windowTitle();
            rows = tableOf(editor)->model()->rowCount();
            editor->on_button_edit_clicked();
            editor->on_button_remove_clicked();
            editor->on_button_moveup_clicked();
            // An invalid index is passed, since the table has no rows to double click.
            editor->on_tableView_Dict_doubleClicked(QModelIndex());
            // Add still opens its dialog, but the answer goes nowhere.
            editor->on_button_add_clicked();
            QTest::qWait(50);
            count = editor->findChild<QLabel*>("label_Remark")->text();
        });
        // Where the Kernel's name would appear, as "Ядро 1" in form, the parentheses stay empty.
        QCOMPARE(title, QString("Редактирование справочника \"Результат осмотра\" ()"));
        QCOMPARE(rows, 0);
        QCOMPARE(count, QString());
        QCOMPARE(answerer.seen, QStringList {"Добавление нового элемента справочника|"});
        QCOMPARE(k->requests(), QStringList());
    }

    // An offline Kernel: the requests go nowhere and no message is shown.
    void offlineKernel()
    {
        Answerer answerer;
        // Both the add dialog and the remove confirmation open and are answered.
        answerer.answers << answer("text:Новый") << answer("yes");
        QStringList rows;
        withEditor(1, 260, [&](DictEditor* editor) {
            QTRY_COMPARE_WITH_TIMEOUT(rowsOf(editor).size(), 3, waitMs);
            // Drops the simulated link, then waits until connection 1 is no longer Online.
            k->kernel->sim->drop();
            QTRY_VERIFY_WITH_TIMEOUT(tvrkernel(1)->state() != Tvrkernel::Online, waitMs);
            // Both actions go through their dialogs; seen holds only those two, so no error
            // message is shown.
            buttonOf(editor, "button_add")->click();
            selectNames(editor, {"Открыто окно"});
            buttonOf(editor, "button_remove")->click();
            QTest::qWait(100);
            // Nothing was sent, so no announcement arrives and the rows stay as loaded.
            rows = rowsOf(editor);
        });
        QCOMPARE(answerer.seen, (QStringList {"Добавление нового элемента справочника|",
                                             "Внимание|Вы действительно хотите удалить выбранный элемент справочника?"}));
        QCOMPARE(k->requests(), QStringList());
        QCOMPARE(rows, (QStringList {"Ложный вызов", "Открыто окно", "Разбито стекло"}));
    }

    // A double click toggles again once the Kernel's change has arrived.
    void toggleTwice()
    {
        withEditor(1, 280, [&](DictEditor* editor) {
            QTRY_COMPARE_WITH_TIMEOUT(rowsOf(editor).size(), 4, waitMs);
            // Selects by name and takes the index from the current model each time, rather than
            // reusing an index from before the update.
            const auto groupRow = [editor] {
                selectNames(editor, {"ГБР-1"});
                return tableOf(editor)->selectionModel()->selectedRows().first();
            };
            editor->on_tableView_Dict_doubleClicked(groupRow());
            // The second toggle waits for the first change to arrive, so it reads the updated
            // document and flips it back.
            QTRY_COMPARE_WITH_TIMEOUT(rowsOf(editor).first(), QString("ГБР-1 - 77"), waitMs);
            editor->on_tableView_Dict_doubleClicked(groupRow());
            QTRY_COMPARE_WITH_TIMEOUT(rowsOf(editor).first(), QString("ГБР-1 + 77"), waitMs);
        });
        // Both requests are checked after the editor closes: first ISACTIVE 0, then 1.
        const QStringList sent = k->requests();
        QCOMPARE(sent.size(), 2);
        QVERIFY(sent.at(0).contains("<ISACTIVE>0</ISACTIVE>"));
        QVERIFY(sent.at(1).contains("<ISACTIVE>1</ISACTIVE>"));
    }

    // Texts typed in the parameter dialog reach the Kernel escaped and read
    // back unchanged the next time the dialog opens, and in the table.
    void parametersRoundTrip()
    {
        // The phone holds & and <, and the identifier holds quotes, an apostrophe and &. All of
        // them need escaping in the document.
        const QString phone = "1 & 2 <x>";
        const QString gprs = "\"A'&B\"";
        Answerer answerer;
        // The second dialog is cancelled, so only its contents are checked and no second request
        // is sent.
        answerer.answers << answer("param:Телефон БК=" + phone + ";Идентификатор БК=" + gprs) << answer("cancel");
        QStringList rows;
        withEditor(1, 280, [&](DictEditor* editor) {
            QTRY_COMPARE_WITH_TIMEOUT(rowsOf(editor).size(), 4, waitMs);
            selectNames(editor, {"ГБР-1"});
            buttonOf(editor, "button_edit")->click();
            // The table shows the identifier exactly as typed.
            QTRY_COMPARE_WITH_TIMEOUT(rowsOf(editor).first(), "ГБР-1 + " + gprs, waitMs);
            selectNames(editor, {"ГБР-1"});
            buttonOf(editor, "button_edit")->click();
            rows = rowsOf(editor);
        });
        QCOMPARE(answerer.seen.size(), 2);
        // The reopened dialog shows both values unescaped, read back from the stored document.
        QCOMPARE(answerer.seen.at(1), "Наименование=ГБР-1;Телефон БК=" + phone + ";Идентификатор БК=" + gprs
                                          + ";Отправлять тревогу при вызове=да;ГЗ активна=да");
        const QStringList sent = k->requests();
        QCOMPARE(sent.size(), 2);
        // & and < in the phone are sent as &amp; and &lt;, and > as &gt;. The document must still
        // parse as a whole.
        QVERIFY2(sent.at(0).contains("<PHONE_NUMBER>1 &amp; 2 &lt;x&gt;</PHONE_NUMBER>"), qPrintable(sent.at(0)));
        QVERIFY2(wellFormed(sent.at(0).section(' ', 3)), qPrintable(sent.at(0)));
        // The Kernel's stored text for group 20, ГБР-1, equals the sent document exactly.
        QCOMPARE(k->devices->dictionary().value(20).params, sent.at(0).section(' ', 3));
    }
};

// QtWidgets is included, so the generated main creates a QApplication for the widget tests.
QTEST_MAIN(TestDictEditor)
#include "tst_dicteditor.moc"
