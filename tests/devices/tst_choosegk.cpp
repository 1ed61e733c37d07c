// The group key chooser: its form, the entries with their ids, and the
// answer with and without a current entry, ended as the operator ends it.
#include "devices/choosegk.h"

#include "tests/devices/dialogtesting.h"
#include "tests/testroot.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <QtTest>

// Each slot builds its own parentless dialog. Where exec() blocks, a zero-delay timer on the
// dialog acts from inside the modal loop and ends it through finish().
class TestChooseGk : public QObject
{
    Q_OBJECT

private slots:
    void form()
    {
        ChooseGk dialog(nullptr);
        QCOMPARE(dialog.objectName(), QStringLiteral("ChooseGk"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Групповые ключи"));
        QVERIFY(hasTitleBarFlags(dialog, true));
        // The dialog opens at 350 by 400 and can shrink to 300 by 250, so the list keeps some room
        // when resized.
        QCOMPARE(dialog.size(), QSize(350, 400));
        QCOMPARE(dialog.minimumSize(), QSize(300, 250));
        QCOMPARE(dialog.findChild<QLabel*>()->text(), QStringLiteral("Выберите групповой ключ для записи в прибор"));
        QVERIFY(dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")));
    }

    void answer_data()
    {
        // Columns in order: the row made current before ending, how finish() ends the dialog, the
        // result expected from exec(), then what getGk() should return and write.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("got");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");
        // The two entries named alike keep their own ids.
        QTest::newRow("first of two alike") << 1 << "ok" << 1 << true << 17 << "Общий";
        // Row 2 holds id 4 under the same name as row 1 with id 17. Expecting 4 here shows the id
        // comes from the chosen row, not from a lookup by name.
        QTest::newRow("second of two alike") << 2 << "ok" << 1 << true << 4 << "Общий";
        QTest::newRow("other") << 0 << "ok" << 1 << true << 3 << "Подъезд";
        // Cancel and escape still expect getGk() to return true with row 1's id. Only exec() tells
        // an accepted answer (1) from a rejected one (0).
        QTest::newRow("cancel") << 1 << "cancel" << 0 << true << 17 << "Общий";
        QTest::newRow("escape") << 1 << "escape" << 0 << true << 17 << "Общий";
    }

    void answer()
    {
        QFETCH(int, row);
        QFETCH(QString, how);
        QFETCH(int, result);
        QFETCH(bool, got);
        QFETCH(int, id);
        QFETCH(QString, name);
        ChooseGk dialog(nullptr);
        dialog.addGk(3, QStringLiteral("Подъезд"));
        dialog.addGk(17, QStringLiteral("Общий"));
        dialog.addGk(4, QStringLiteral("Общий"));
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("listWidget"));
        QCOMPARE(list->count(), 3);
        // addGk() appends in call order and keeps the id in Qt::UserRole. The third call, id 4,
        // lands in row 2.
        QCOMPARE(list->item(2)->data(Qt::UserRole).toInt(), 4);
        // Adding entries makes none current, so the answer depends on the row set inside the loop.
        QCOMPARE(list->currentItem(), nullptr);
        QTimer::singleShot(0, &dialog, [&] {
            list->setCurrentRow(row);
            finish(dialog, how);
        });
        QCOMPARE(dialog.exec(), result);
        // Sentinels that getGk() must overwrite. A stale -5 or "прежнее" would show it wrote
        // nothing.
        int gotId = -5;
        QString gotName = QStringLiteral("прежнее");
        QCOMPARE(dialog.getGk(gotId, gotName), got);
        QCOMPARE(gotId, id);
        QCOMPARE(gotName, name);
    }

    // Without a current entry the answer is no key, and what the caller
    // held stays.
    void noEntryCurrent()
    {
        ChooseGk filled(nullptr);
        filled.addGk(3, QStringLiteral("Подъезд"));
        int id = -5;
        QString name = QStringLiteral("прежнее");
        QVERIFY(!filled.getGk(id, name));

        // An empty list still accepts on ok (exec returns 1), yet getGk() gives false and leaves
        // the sentinels set at 82 and 83 untouched.
        ChooseGk empty(nullptr);
        QTimer::singleShot(0, &empty, [&] { finish(empty, QStringLiteral("ok")); });
        QCOMPARE(empty.exec(), 1);
        QVERIFY(!empty.getGk(id, name));
        QCOMPARE(id, -5);
        QCOMPARE(name, QStringLiteral("прежнее"));
    }

    void drawn()
    {
        ChooseGk dialog(nullptr);
        dialog.addGk(1, QStringLiteral("Ключ подъезда"));
        dialog.addGk(2, QStringLiteral("Ключ склада"));
        dialog.show();
        // The grab waits for the window to be exposed, so the saved image shows the laid-out form.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(QDir().mkpath(testroot::path()));
        QVERIFY(dialog.grab().save(testroot::path() + QStringLiteral("/choosegk.png")));
    }
};

QTEST_MAIN(TestChooseGk)
#include "tst_choosegk.moc"
