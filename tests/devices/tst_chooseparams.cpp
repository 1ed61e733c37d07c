// The parameter table chooser: its form, the rows with their check cells and
// value boxes, the execute button's rule over added and changed checks, the
// selection buttons and how the dialog ends.
#include "devices/checkfortable.h"
#include "devices/chooseparams.h"

#include "tests/devices/dialogtesting.h"
#include "tests/testroot.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {


// Looks a child up by object name through the whole tree. Qt's findChild returns nullptr when no
// child matches, and callers dereference the result directly.
template <typename T>
T* child(QWidget* dialog, const char* name)
{
    return dialog->findChild<T*>(QLatin1String(name));
}

// Builds one character per row in row order, '1' when checked and '0' when not. The result uses
// the same format that fill() takes, so the two compare directly.
QString checks(const ChooseParams& dialog)
{
    QString flags;
    for (int row = 0; row < dialog.count(); ++row)
        flags += dialog.isChecked(row) ? QLatin1Char('1') : QLatin1Char('0');
    return flags;
}

// Appends one row per character, all with the same label, no values and index -1. Any character
// other than '1' gives an unchecked row.
void fill(ChooseParams& dialog, const QString& rows)
{
    for (const QChar c : rows)
        dialog.appendItem(QStringLiteral("Сервер"), {}, c == QLatin1Char('1'), -1);
}

} // namespace


class TestChooseParams : public QObject
{
    Q_OBJECT

private slots:
    void form()
    {
        ChooseParams dialog(nullptr, QStringLiteral("Серверы"));
        QCOMPARE(dialog.objectName(), QStringLiteral("ChooseParams"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Серверы"));
        QVERIFY(hasTitleBarFlags(dialog, true));
        // Equal minimum and maximum fix the height at 353 px. Only the width stays free until
        // hideValueColumn() fixes it.
        QCOMPARE(dialog.minimumHeight(), 353);
        QCOMPARE(dialog.maximumHeight(), 353);
        auto* table = child<QTableWidget>(&dialog, "tableWidget");
        // Three columns: the check cell, the parameter name and the new value box.
        QCOMPARE(table->columnCount(), 3);
        QCOMPARE(table->rowCount(), 0);
        QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("Выбрать"));
        QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("Параметр в приборе"));
        QCOMPARE(table->horizontalHeaderItem(2)->text(), QStringLiteral("Новое значение"));
        for (const char* name : {"button_selectAll", "button_selectInvert", "button_selectNone"})
            QVERIFY(!child<QToolButton>(&dialog, name)->icon().isNull());
        QCOMPARE(child<QPushButton>(&dialog, "button_execute")->text(), QStringLiteral("Выполнить"));

        // A check cell built on its own starts checked, at 34 by 22 px.
        CheckForTable cell(nullptr);
        QCOMPARE(cell.size(), QSize(34, 22));
        QVERIFY(cell.isChecked());
        cell.setChecked(false);
        QVERIFY(!cell.isChecked());
    }

    // Rows added in order ('1' checked, '0' unchecked), then what the
    // execute button shows; a change by the operator decides anew.
    void executeButton_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<bool>("enabled");
        // With no rows the button starts enabled. In the rows listed after it, the expected state
        // follows the check of the first row added, so "01" stays disabled though its second row
        // is checked.
        QTest::newRow("no rows") << "" << true;
        QTest::newRow("unchecked only") << "00" << false;
        QTest::newRow("checked, then unchecked") << "10" << true;
        QTest::newRow("unchecked, then checked") << "01" << false;
        QTest::newRow("checked only") << "11" << true;
    }

    void executeButton()
    {
        QFETCH(QString, rows);
        QFETCH(bool, enabled);
        ChooseParams dialog(nullptr, QStringLiteral("Серверы"));
        fill(dialog, rows);
        // This first confirms fill() stored the checks as given, so a wrong button state can't
        // come from wrong rows.
        QCOMPARE(checks(dialog), rows);
        auto* execute = child<QPushButton>(&dialog, "button_execute");
        QCOMPARE(execute->isEnabled(), enabled);
    }

    void checksFollowTheOperator()
    {
        ChooseParams dialog(nullptr, QStringLiteral("Серверы"));
        fill(dialog, QStringLiteral("101"));
        auto* execute = child<QPushButton>(&dialog, "button_execute");
        auto* table = child<QTableWidget>(&dialog, "tableWidget");
        // Inverting "101" flips each row to "010", which leaves one checked row and the button
        // enabled.
        child<QToolButton>(&dialog, "button_selectInvert")->click();
        QCOMPARE(checks(dialog), QStringLiteral("010"));
        QVERIFY(execute->isEnabled());
        // Unchecking the last checked row disables, checking any enables.
        qobject_cast<CheckForTable*>(table->cellWidget(1, 0))->setChecked(false);
        QVERIFY(!execute->isEnabled());
        qobject_cast<CheckForTable*>(table->cellWidget(2, 0))->setChecked(true);
        QVERIFY(execute->isEnabled());
        // Select none and select all reach every row, and the button follows each time: disabled
        // with none checked, enabled with all.
        child<QToolButton>(&dialog, "button_selectNone")->click();
        QCOMPARE(checks(dialog), QStringLiteral("000"));
        QVERIFY(!execute->isEnabled());
        child<QToolButton>(&dialog, "button_selectAll")->click();
        QCOMPARE(checks(dialog), QStringLiteral("111"));
        QVERIFY(execute->isEnabled());
    }

    void values_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("shown");
        // The second server holds two colons and is expected back whole as a value, so it is not
        // split at a colon.
        const QStringList servers {QStringLiteral("10.0.0.1:5000"), QStringLiteral("host:a:80")};
        QTest::newRow("unchecked, no index") << servers << false << -1 << "";
        QTest::newRow("unchecked, second") << servers << false << 1 << "host:a:80";
        // A checked row shows its first value even when index 1 is passed.
        QTest::newRow("checked shows the first") << servers << true << 1 << "10.0.0.1:5000";
        // With no values the expected value is a null QString. The isNull comparison below tells
        // it apart from an empty one.
        QTest::newRow("no values") << QStringList() << true << 0 << QString();
    }

    void values()
    {
        QFETCH(QStringList, values);
        QFETCH(bool, checked);
        QFETCH(int, index);
        QFETCH(QString, shown);
        ChooseParams dialog(nullptr, QStringLiteral("Серверы"));
        dialog.appendItem(QStringLiteral("Сервер 1"), values, checked, index);
        QCOMPARE(dialog.value(0), shown);
        QCOMPARE(dialog.value(0).isNull(), shown.isNull());
        QCOMPARE(dialog.isChecked(0), checked);
        // Beyond the rows: nothing.
        QVERIFY(!dialog.isChecked(1));
        QVERIFY(dialog.value(1).isNull());
        QVERIFY(!dialog.isChecked(-1));
    }

    void valueColumn()
    {
        ChooseParams dialog(nullptr, QStringLiteral("Точки доступа"));
        auto* table = child<QTableWidget>(&dialog, "tableWidget");
        // Hiding the value column fixes the width at 400 px.
        dialog.hideValueColumn();
        QCOMPARE(dialog.minimumWidth(), 400);
        QCOMPARE(dialog.maximumWidth(), 400);
        QVERIFY(table->isColumnHidden(2));
        dialog.appendItem(QStringLiteral("APN"), {QStringLiteral("internet")}, true, 0);
        // Appending a row shows the column again, but the width stays fixed at 400.
        QVERIFY(!table->isColumnHidden(2));
        QCOMPARE(dialog.maximumWidth(), 400);
        // clearRows() drops every row, so count() falls to 0.
        dialog.clearRows();
        QCOMPARE(dialog.count(), 0);
    }

    void ending_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");
        QTest::newRow("execute") << "execute" << 1;
        // The close button goes through press() on the button box. The title bar and escape go
        // through finish(), and all three reject with 0.
        QTest::newRow("close button") << "cancel" << 0;
        QTest::newRow("title bar") << "close" << 0;
        QTest::newRow("escape") << "escape" << 0;
    }

    void ending()
    {
        QFETCH(QString, how);
        QFETCH(int, result);
        ChooseParams dialog(nullptr, QStringLiteral("Серверы"));
        QTimer::singleShot(0, &dialog, [&] {
            if (how == QLatin1String("execute"))
                child<QPushButton>(&dialog, "button_execute")->click();
            else if (how == QLatin1String("cancel"))
                press(dialog, QDialogButtonBox::Close);
            else
                finish(dialog, how);
        });
        QCOMPARE(dialog.exec(), result);
        // A dialog with no rows still counts none after its loop ends, whichever way it ended.
        QCOMPARE(dialog.count(), 0);
    }

    void drawn()
    {
        ChooseParams dialog(nullptr, QStringLiteral("Адреса серверов"));
        const QStringList values {QStringLiteral("10.0.0.1:5000"), QStringLiteral("host:a:80")};
        dialog.appendItem(QStringLiteral("Сервер 1 (Ethernet/Wi-Fi)"), values, true, 0);
        dialog.appendItem(QStringLiteral("Сервер 2 (Ethernet/Wi-Fi)"), values, false, -1);
        dialog.appendItem(QStringLiteral("Сервер 1 (GPRS)"), values, false, 1);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(QDir().mkpath(testroot::path()));
        QVERIFY(dialog.grab().save(testroot::path() + QStringLiteral("/chooseparams.png")));
        // The table takes the height the buttons leave: no empty band
        // below them.
        const auto* table = child<QTableWidget>(&dialog, "tableWidget");
        const auto* execute = child<QPushButton>(&dialog, "button_execute");
        // Pixels between the dialog's bottom and the execute button's bottom edge. With a 30 px
        // button, anything up to 59 px passes.
        const int below = dialog.height() - execute->geometry().bottom();
        // On failure the message gives the gap and the table height, to show whether the table
        // took up the space.
        QVERIFY2(below < 2 * execute->height(),
                 qPrintable(QStringLiteral("%1 px below the buttons, the table %2 px high")
                                .arg(below)
                                .arg(table->height())));
    }
};

QTEST_MAIN(TestChooseParams)
#include "tst_chooseparams.moc"
