// The parameter editor: its rows of three kinds, read back by key and by row
// after OK, and its window.
#include "admin/parameditor.h"

#include "tests/devices/dialogtesting.h"
#include "tests/testroot.h"

#include <QtTest>
#include <QtWidgets>

namespace {

// One row to add: a QString value gives a text row, a bool a boolean row, a
// QVariantList {QStringList items, int index} a choice row.
struct Row
{
    // Column 0 of the row shows this title. An empty key still adds the row, but get by that key
    // then reads an invalid QVariant.
    QString title;
    // Its QMetaType picks the ParamEditor::add overload in addRow. Any type that is neither Bool
    // nor QVariantList is added as text through toString().
    QVariant value;
    QString key;
};

// The operator's change before OK: the combo box of a row set to an index,
// or the text of a row's value cell.
struct Change
{
    // This is the table row index. The default of -1 is never used by the data table.
    int row = -1;
    // This is an int index when the row's value cell holds a combo box, and the cell text
    // otherwise.
    QVariant value;
};

// Dispatches on the value's type to the three add overloads. For a choice row, element 0 of the
// list supplies the items and element 1 the starting index.
void addRow(ParamEditor& editor, const Row& row)
{
    if (row.value.userType() == QMetaType::Bool) {
        editor.add(row.title, row.value.toBool(), row.key);
    } else if (row.value.userType() == QMetaType::QVariantList) {
        const QVariantList choice = row.value.toList();
        QStringList items = choice.at(0).toStringList();
        editor.add(row.title, items, choice.at(1).toInt(), row.key);
    } else {
        editor.add(row.title, row.value.toString(), row.key);
    }
}

// Finds the editor's table by object name. Both form and rows dereference the result directly.
QTableWidget* tableOf(ParamEditor& editor)
{
    return editor.findChild<QTableWidget*>(QStringLiteral("tableWidget"));
}

} // namespace

// These declarations let QTest::addColumn and QFETCH carry the two list types.
Q_DECLARE_METATYPE(QList<Row>)
Q_DECLARE_METATYPE(QList<Change>)

class TestParamEditor : public QObject
{
    Q_OBJECT

private slots:
    void form()
    {
        ParamEditor editor(nullptr);
        QCOMPARE(editor.objectName(), QString("ParamEditor"));
        QCOMPARE(editor.windowTitle(), QString("Редактирование записи"));
        QCOMPARE(editor.size(), QSize(450, 250));
        QCOMPARE(editor.minimumSize(), QSize(400, 200));
        QVERIFY(hasTitleBarFlags(editor, true));
        QTableWidget* table = tableOf(editor);
        QCOMPARE(table->columnCount(), 2);
        QCOMPARE(table->horizontalHeaderItem(0)->text(), QString("Параметр"));
        QCOMPARE(table->horizontalHeaderItem(1)->text(), QString("Значение"));
        QCOMPARE(table->editTriggers(), QAbstractItemView::AllEditTriggers);
        QCOMPARE(table->selectionMode(), QAbstractItemView::NoSelection);
        QVERIFY(!table->verticalHeader()->isVisible() || table->verticalHeader()->isHidden());
        QVERIFY(table->horizontalHeader()->stretchLastSection());
        // Column 0 is fixed at 275. Column 1 fills the rest through stretchLastSection.
        QCOMPARE(table->columnWidth(0), 275);
    }

    // Each row gives the rows to add in order, then the changes made before OK. It then gives a
    // key with the value get(key) must return, and a row index with the value get(row) must
    // return.
    void rows_data()
    {
        QTest::addColumn<QList<Row>>("rows");
        QTest::addColumn<QList<Change>>("changes");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("byKey");
        QTest::addColumn<int>("row");
        QTest::addColumn<QVariant>("byRow");

        const QVariantList choice {QStringList {"Первый", "Второй", "Третий"}, 2};
        // Both reads keep the surrounding spaces, so text values are not trimmed.
        QTest::newRow("blanks kept") << QList<Row> {{"Телефон БК", QString("  +7 900  "), "PHONE"}}
                                     << QList<Change> {} << "PHONE" << QVariant(QString("  +7 900  ")) << 0
                                     << QVariant(QString("  +7 900  "));
        QTest::newRow("text typed") << QList<Row> {{"Телефон БК", QString("1"), "PHONE"}}
                                    << QList<Change> {{0, QString(" 1 & 2 ")}} << "PHONE"
                                    << QVariant(QString(" 1 & 2 ")) << 0 << QVariant(QString(" 1 & 2 "));
        QTest::newRow("boolean added false reads false")
            << QList<Row> {{"ГЗ активна", false, "ISACTIVE"}} << QList<Change> {} << "ISACTIVE" << QVariant(false)
            << 0 << QVariant(false);
        // Change {0, 1} sets row 0's combo box to index 1, "да", so both reads give true.
        QTest::newRow("boolean false, да picked")
            << QList<Row> {{"ГЗ активна", false, "ISACTIVE"}} << QList<Change> {{0, 1}} << "ISACTIVE"
            << QVariant(true) << 0 << QVariant(true);
        QTest::newRow("boolean true, нет picked")
            << QList<Row> {{"ГЗ активна", true, "ISACTIVE"}} << QList<Change> {{0, 0}} << "ISACTIVE"
            << QVariant(false) << 0 << QVariant(false);
        // Two rows share key K. get("K") returns the later row's "b", while get(0) still returns
        // the first row's "a".
        QTest::newRow("one key twice: the later by key, both shown")
            << QList<Row> {{"Первый", QString("a"), "K"}, {"Второй", QString("b"), "K"}} << QList<Change> {} << "K"
            << QVariant(QString("b")) << 0 << QVariant(QString("a"));
        QTest::newRow("empty key: shown, no key")
            << QList<Row> {{"Без ключа", QString("x"), ""}} << QList<Change> {} << "" << QVariant() << 0
            << QVariant(QString("x"));
        // A choice row reads back the int index (2 here, from the choice list's second element),
        // not the item text.
        QTest::newRow("choice reads its index") << QList<Row> {{"Выбор", choice, "C"}} << QList<Change> {} << "C"
                                                << QVariant(2) << 0 << QVariant(2);
        // Change {1, 0} sets row 1's combo to index 0, so get("C") is 0. The read by row 0 checks
        // that the text row before it is left as "t".
        QTest::newRow("choice picked") << QList<Row> {{"Текст", QString("t"), "T"}, {"Выбор", choice, "C"}}
                                       << QList<Change> {{1, 0}} << "C" << QVariant(0) << 0
                                       << QVariant(QString("t"));
    }

    void rows()
    {
        QFETCH(QList<Row>, rows);
        QFETCH(QList<Change>, changes);
        QFETCH(QString, key);
        QFETCH(QVariant, byKey);
        QFETCH(int, row);
        QFETCH(QVariant, byRow);

        ParamEditor editor(nullptr);
        QList<int> numbers;
        for (const Row& r : qAsConst(rows)) {
            // The row count is recorded before each add. The check numbers.at(i) == i then shows
            // that each add appends exactly one row at the end.
            numbers.append(tableOf(editor)->rowCount());
            addRow(editor, r);
        }
        QTableWidget* table = tableOf(editor);
        QCOMPARE(table->rowCount(), rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(numbers.at(i), i);
            QCOMPARE(table->item(i, 0)->text(), rows.at(i).title);
            QVERIFY(!(table->item(i, 0)->flags() & Qt::ItemIsEditable));
            auto* combo = qobject_cast<QComboBox*>(table->cellWidget(i, 1));
            // A text row has an item and no cell widget. Bool and choice rows must have a
            // borderless combo box instead.
            if (rows.at(i).value.userType() == QMetaType::QString) {
                QVERIFY(!combo);
                QCOMPARE(table->item(i, 1)->text(), rows.at(i).value.toString());
                continue;
            }
            QVERIFY(combo);
            QCOMPARE(combo->styleSheet(), QString("QComboBox{border:0;}"));
            if (rows.at(i).value.userType() == QMetaType::Bool) {
                QCOMPARE(combo->count(), 2);
                QCOMPARE(combo->itemText(0), QString("нет"));
                QCOMPARE(combo->itemText(1), QString("да"));
                QCOMPARE(combo->currentText(), QString(rows.at(i).value.toBool() ? "да" : "нет"));
            }
        }

        // The zero-delay timer fires only once exec() has started its modal loop, so the changes
        // and the OK press happen inside it. The captured locals stay alive because exec() returns
        // before the function ends.
        QTimer::singleShot(0, &editor, [&] {
            for (const Change& change : qAsConst(changes)) {
                // The kind of edit is chosen by the cell's widget, not by the row's value type.
                if (auto* combo = qobject_cast<QComboBox*>(table->cellWidget(change.row, 1)))
                    combo->setCurrentIndex(change.value.toInt());
                else
                    table->item(change.row, 1)->setText(change.value.toString());
            }
            press(editor, QDialogButtonBox::Ok);
        });
        // The dialog must close as Accepted. The values are only read after that.
        QCOMPARE(editor.exec(), int(QDialog::Accepted));
        QCOMPARE(editor.get(key), byKey);
        // This overload of get reads by row position rather than by key.
        QCOMPARE(editor.get(row), byRow);
    }

    // The window as the dictionary editor fills it, drawn for a look.
    void picture()
    {
        // This case only checks that the window is exposed and its grab saves. Nothing in the
        // picture is compared.
        ParamEditor editor(nullptr);
        editor.add("Наименование", QString("ГБР-1"), "NAME");
        editor.add("Телефон БК", QString("+7 900 000-00-00"), "PHONE_NUMBER");
        editor.add("Идентификатор БК", QString("77"), "ID_GPRS");
        editor.add("Отправлять тревогу при вызове", false, "SEND_ON_CALL");
        editor.add("ГЗ активна", true, "ISACTIVE");
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // The folder is created first because saving an image does not create missing directories.
        QDir().mkpath(testroot::path());
        QVERIFY(editor.grab().save(testroot::path() + "/parameditor.png"));
    }
};

QTEST_MAIN(TestParamEditor)
#include "tst_parameditor.moc"
