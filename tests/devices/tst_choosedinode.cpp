// The dictionary entry chooser: its entries and answers, the window it
// carries from one opening to the next and through the operator's profile,
// and the list font it keeps in the profile.
#include "devices/choosedinode.h"

#include "dialogtesting.h"

#include "core/profile/profilemanager.h"
#include "core/vocab/objmodel.h"

#include <QtTest>
#include <QtWidgets>

namespace {

SharedDinode dinode(int id, int pos, const QString& label)
{
    auto node = SharedDinode::create();
    node->id = id;
    node->pos = pos;
    node->type = 261;
    node->label = label;
    return node;
}

QListView* listOf(ChooseDinode& dialog)
{
    return dialog.findChild<QListView*>("listView_Dict");
}

QString currentValue(ChooseDinode& dialog)
{
    return dialog.findChild<QLineEdit*>("edit_CurrentValue")->text();
}

QPoint centreOf(QListView* list, int row)
{
    return list->visualRect(list->model()->index(row, 0)).center();
}

// Runs the dialog; act answers it from inside its event loop. A dialog left
// open is rejected after a while, so that a failing case ends.
int run(ChooseDinode& dialog, const std::function<void()>& act)
{
    QTimer::singleShot(0, &dialog, act);
    QTimer::singleShot(10000, &dialog, &QDialog::reject);
    return dialog.exec();
}

// A double click as the window system delivers it: press, release, press
// with the double click, release.
void doubleClick(ChooseDinode& dialog, QListView* list, const QPoint& at)
{
    QTest::mouseDClick(dialog.windowHandle(), Qt::LeftButton, {}, list->viewport()->mapTo(&dialog, at));
}

// The profile the manager makes current, with the chooser's settings.
SharedProfile currentProfile()
{
    static SharedProfile profile = ProfileManager::getInstance()->put(1, QStringLiteral("Ядро 1"), QString());
    return profile;
}

void storeInProfile(const QSize& size, const QPoint& position, const QFont& font)
{
    const SharedProfile profile = currentProfile();
    profile->beginWrite(true);
    profile->widgets.chooseDinode.size = size;
    profile->widgets.chooseDinode.position = position;
    profile->widgets.chooseDinode.grid.setFont(font);
    profile->endWrite(Profile::None);
}

QFont listFont(int pointSize)
{
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPointSize(pointSize);
    return font;
}

} // namespace

class TestChooseDinode : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(currentProfile()); }

    // Every test but the reopening ones starts as the first chooser of a run.
    void init() { ChooseDinode::rectWindow = QRect(); }

    void form()
    {
        ChooseDinode dialog(nullptr, velmor::tvra::obj::type::toString(261));
        QCOMPARE(dialog.windowTitle(), QString("Указать \"Причина срабатывания\""));
        QVERIFY(hasTitleBarFlags(dialog, false));
        QVERIFY(dialog.isModal());
        QListView* list = listOf(dialog);
        QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(list->contextMenuPolicy(), Qt::CustomContextMenu);
        QVERIFY(dialog.findChild<QLineEdit*>("edit_CurrentValue")->isReadOnly());
    }

    void firstEntryCurrent_data()
    {
        QTest::addColumn<bool>("web");
        QTest::addColumn<int>("id");
        QTest::newRow("Kernel nodes") << false << 17;
        QTest::newRow("web-service labels") << true << 0;
    }

    void firstEntryCurrent()
    {
        QFETCH(bool, web);
        QFETCH(int, id);
        ChooseDinode dialog(nullptr, QStringLiteral("Результат осмотра"));
        if (web)
            dialog.addLabels({"Ложная тревога", "Проникновение", "Неисправность"});
        else
            dialog.addDinodes({dinode(17, 1, "Ложная тревога"), SharedDinode(), dinode(18, 2, "Проникновение"),
                               dinode(19, 3, "Неисправность")});
        QListView* list = listOf(dialog);
        QCOMPARE(list->model()->rowCount(), 3);
        QCOMPARE(list->currentIndex().row(), 0);
        QCOMPARE(list->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(list->selectionModel()->selectedRows().first().row(), 0);
        // The value line follows the selection once the event loop has run.
        QCOMPARE(currentValue(dialog), QString());
        QTRY_COMPARE(currentValue(dialog), QString("Ложная тревога"));
        QCOMPARE(dialog.getLabel(), QString("Ложная тревога"));

        QCOMPARE(run(dialog, [&dialog] { press(dialog, QDialogButtonBox::Ok); }), int(QDialog::Accepted));
        QCOMPARE(dialog.getDinode(), qMakePair(id, QString("Ложная тревога")));
    }

    void choosing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");

        QTest::newRow("click on the second, OK") << "click" << 18 << "Проникновение" << "Проникновение";
        QTest::newRow("double click on the second") << "double" << 18 << "Проникновение" << "Проникновение";
        // The selected entry deselected: no entry is selected, the current one
        // is still the first, and it is what OK accepts.
        QTest::newRow("Ctrl-click on the selected one, OK")
            << "deselect" << 17 << "Ложная тревога" << "Ложная тревога";
        QTest::newRow("click on the second, Ctrl-click on it, OK")
            << "click+deselect" << 18 << "Проникновение" << "Проникновение";
    }

    void choosing()
    {
        QFETCH(QString, how);
        QFETCH(int, id);
        QFETCH(QString, text);
        QFETCH(QString, line);

        ChooseDinode dialog(nullptr, QStringLiteral("Причина срабатывания"));
        dialog.addDinodes({dinode(17, 1, "Ложная тревога"), dinode(18, 2, "Проникновение")});
        QListView* list = listOf(dialog);
        bool stayedSelected = true;
        const int result = run(dialog, [&] {
            QWidget* viewport = list->viewport();
            if (how == "double") {
                doubleClick(dialog, list, centreOf(list, 1));
                return;
            }
            if (how.startsWith("click"))
                QTest::mouseClick(viewport, Qt::LeftButton, {}, centreOf(list, 1));
            if (how.endsWith("deselect")) {
                QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier,
                                  centreOf(list, list->currentIndex().row()));
                stayedSelected = list->selectionModel()->hasSelection();
            }
            QTRY_COMPARE(currentValue(dialog), line);
            press(dialog, QDialogButtonBox::Ok);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(dialog.getDinode(), qMakePair(id, text));
        QTRY_COMPARE(currentValue(dialog), line);
        if (how.endsWith("deselect"))
            QVERIFY(!stayedSelected);
    }

    // OK does nothing on an empty list; only Cancel, Escape or closing end it.
    void emptyDictionary_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("close button") << "close";
    }

    void emptyDictionary()
    {
        QFETCH(QString, end);
        ChooseDinode dialog(nullptr, QStringLiteral("Тип вскрытия"));
        bool openAfterOk = false;
        const int result = run(dialog, [&] {
            press(dialog, QDialogButtonBox::Ok);
            doubleClick(dialog, listOf(dialog), QPoint(10, 10));
            openAfterOk = dialog.isVisible();
            finish(dialog, end);
        });
        QVERIFY(openAfterOk);
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(dialog.getDinode(), qMakePair(-1, QString()));
    }

    // The first chooser of a run takes its window and list font from the
    // profile; the next one opens where the first was closed, at its size,
    // without reading the profile.
    void reopening()
    {
        storeInProfile(QSize(420, 480), QPoint(40, 30), listFont(15));
        QRect closed;
        {
            ChooseDinode first(nullptr, QStringLiteral("Результат осмотра"));
            QCOMPARE(first.size(), QSize(420, 480));
            QCOMPARE(first.pos(), QPoint(40, 30));
            QCOMPARE(listOf(first)->font().toString(), listFont(15).toString());
            first.show();
            QVERIFY(QTest::qWaitForWindowExposed(&first));
            first.move(70, 55);
            first.resize(450, 500);
            closed = QRect(first.pos(), first.size());
            first.close();
        }
        QCOMPARE(ChooseDinode::rectWindow, closed);

        storeInProfile(QSize(300, 300), QPoint(5, 5), listFont(25));
        ChooseDinode second(nullptr, QStringLiteral("Результат осмотра"));
        QCOMPARE(second.pos(), closed.topLeft());
        QCOMPARE(second.size(), closed.size());
        QVERIFY(listOf(second)->font().toString() != listFont(25).toString());
        second.show();
        QVERIFY(QTest::qWaitForWindowExposed(&second));
        QCOMPARE(QRect(second.pos(), second.size()), closed);
    }

    // The main window stores rectWindow in the profile when it saves it; the
    // next run's first chooser opens from there, where the last one was closed.
    void nextRunFromProfile()
    {
        {
            ChooseDinode dialog(nullptr, QStringLiteral("Решение об охране"));
            dialog.move(120, 90);
            dialog.resize(430, 470);
        }
        const QRect closed = ChooseDinode::rectWindow;
        QCOMPARE(closed, QRect(120, 90, 430, 470));
        const SharedProfile profile = currentProfile();
        profile->beginWrite(true);
        profile->widgets.chooseDinode.set(&ChooseDinode::rectWindow);
        profile->endWrite(Profile::None);
        Profile nextRun(2, QStringLiteral("Ядро 1"), profile->saveToXml());
        QCOMPARE(nextRun.widgets.chooseDinode.size, closed.size());
        QCOMPARE(nextRun.widgets.chooseDinode.position, closed.topLeft());

        ChooseDinode::rectWindow = QRect();
        storeInProfile(closed.size(), closed.topLeft(), listFont(11));
        ChooseDinode dialog(nullptr, QStringLiteral("Решение об охране"));
        QCOMPARE(QRect(dialog.pos(), dialog.size()), closed);
    }

    void fontIntoProfile()
    {
        storeInProfile(QSize(-1, -1), QPoint(0, 0), listFont(10));
        ChooseDinode dialog(nullptr, QStringLiteral("Результат осмотра"));
        QListView* list = listOf(dialog);
        QCOMPARE(list->font().toString(), listFont(10).toString());

        // A font chosen for another widget stays out of the profile.
        dialog.findChild<QLineEdit*>("edit_CurrentValue")->setFont(listFont(30));
        dialog.onFontChanged(dialog.findChild<QLineEdit*>("edit_CurrentValue"));
        const auto stored = [] {
            const SharedProfile profile = currentProfile();
            profile->beginRead();
            const QFont font = profile->widgets.chooseDinode.grid.font;
            profile->endRead();
            return font;
        };
        QCOMPARE(stored().toString(), listFont(10).toString());

        list->setFont(listFont(18));
        dialog.onFontChanged(list);
        QCOMPARE(stored().toString(), listFont(18).toString());
    }

    // A profile assigned while the chooser is open gives the list its font.
    void profileAssignedWhileOpen()
    {
        storeInProfile(QSize(-1, -1), QPoint(0, 0), listFont(9));
        ChooseDinode dialog(nullptr, QStringLiteral("Результат осмотра"));
        auto other = SharedProfile::create(3, QStringLiteral("Ядро 3"), QString());
        other->widgets.chooseDinode.grid.setFont(listFont(21));
        emit ProfileManager::getInstance()->assigned(other, false);
        QTRY_COMPARE(listOf(dialog)->font().toString(), listFont(21).toString());
    }

    void contextMenuOffersTheFont()
    {
        ChooseDinode dialog(nullptr, QStringLiteral("Результат осмотра"));
        dialog.addLabels({"Ложная тревога"});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QListView* list = listOf(dialog);
        emit list->customContextMenuRequested(centreOf(list, 0));
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = list->findChild<QMenu*>()) && menu->isVisible());
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().first()->text(), QString("Настроить шрифт..."));
        menu->close();
        QTRY_VERIFY(!list->findChild<QMenu*>());
    }
};

QTEST_MAIN(TestChooseDinode)
#include "tst_choosedinode.moc"
