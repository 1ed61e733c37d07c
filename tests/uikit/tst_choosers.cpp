/*
 * Checks three choosers. QChooseDialog::select picks one id out of an ItemListModel: it answers at
 * once when no confirmation is asked for, and otherwise opens a modal dialog that the whenOpen
 * helper drives from inside its event loop. QMultiComboBox keeps checked items in row order and
 * shortens its joined text to fit its width. QTreeViewComboBox shows a whole tree model in its
 * popup, with only the first column visible.
 */
#include "uikit/models/itemlistmodel.h"
#include "uikit/widgets/qchoosedialog.h"
#include "uikit/widgets/qmulticombobox.h"
#include "uikit/widgets/qtreeviewcombobox.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QTreeView>

class TestChoosers : public QObject
{
    Q_OBJECT

private slots:
    void chooseWithoutShowing_data();
    void chooseWithoutShowing();
    void chooseConfirmed();
    void chooseLosesItsRows();
    void multiComboChecks();
    void multiComboShortensTheText();
    void treeComboShowsTheTree();
};

namespace {

// Kernels 1, 2 and 3 as the main window offers them.
void fillKernels(ItemListModel& model)
{
    // The ids differ from the row numbers, so each result shows which row was taken: row 1 gives
    // 12.
    model.append(11, QStringLiteral("Ядро 1"));
    model.append(12, QStringLiteral("Ядро 2"));
    model.append(13, QStringLiteral("Ядро 3"));
}

// Runs check on the modal dialog once it is open.
void whenOpen(const std::function<void(QDialog*)>& check)
{
    // A zero-delay timer runs only once select has started the dialog's own loop, which is why the
    // check can reach the dialog; check is captured by value because whenOpen returns before the
    // timer fires.
    QTimer::singleShot(0, qApp, [check] {
        // Waits up to two seconds for the dialog to become the active modal widget before handing
        // it to check.
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QDialog*>(QApplication::activeModalWidget()), 2000);
        check(qobject_cast<QDialog*>(QApplication::activeModalWidget()));
    });
}

} // namespace

void TestChoosers::chooseWithoutShowing_data()
{
    QTest::addColumn<int>("currentRow");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<int>("id");

    QTest::newRow("second row") << 1 << false << 12;
    QTest::newRow("no row asked: the first") << -1 << false << 11;
    QTest::newRow("empty list") << -1 << true << 0;
}

void TestChoosers::chooseWithoutShowing()
{
    QFETCH(int, currentRow);
    QFETCH(bool, empty);
    QFETCH(int, id);

    ItemListModel kernels(nullptr, ItemListModel::SortByKey, false);
    if (!empty)
        fillKernels(kernels);
    // Without an ok pointer, select returns the id of currentRow, the first row's id for -1, or 0
    // for an empty list.
    QCOMPARE(QChooseDialog::select(nullptr, {}, QStringLiteral("Ядро"), QString(), kernels, currentRow, nullptr), id);
    // No dialog was left open by that call.
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(kernels.rowCount(), empty ? 0 : 3);
}

void TestChoosers::chooseConfirmed()
{
    ItemListModel kernels(nullptr, ItemListModel::SortByKey, false);
    fillKernels(kernels);
    bool ok = false;
    whenOpen([](QDialog* dialog) {
        QCOMPARE(dialog->objectName(), QStringLiteral("QChooseDialog"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Выбор ядра"));
        auto* label = dialog->findChild<QLabel*>(QStringLiteral("label"));
        QCOMPARE(label->text(), QStringLiteral("Для какого ядра команда?"));
        QVERIFY(!label->isHidden());
        auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("comboBox"));
        // currentRow 2 opens the dialog on the third kernel; the test then picks row 1 and expects
        // id 12.
        QCOMPARE(combo->currentText(), QStringLiteral("Ядро 3"));
        combo->setCurrentIndex(1);
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    const int id = QChooseDialog::select(nullptr, {}, QStringLiteral("Выбор ядра"),
                                         QStringLiteral("Для какого ядра команда?"), kernels, 2, &ok);
    QVERIFY(ok);
    QCOMPARE(id, 12);

    whenOpen([](QDialog* dialog) {
        // With an empty question text, the label is hidden.
        QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("label"))->isHidden());
        dialog->reject();
    });
    // Rejecting still returns the id of the current row, 11 for row 0, but sets ok to false.
    QCOMPARE(QChooseDialog::select(nullptr, {}, QStringLiteral("Выбор ядра"), QString(), kernels, 0, &ok), 11);
    QVERIFY(!ok);
}

void TestChoosers::chooseLosesItsRows()
{
    ItemListModel kernels(nullptr, ItemListModel::SortByKey, false);
    fillKernels(kernels);
    // Starting from true shows that select itself wrote false.
    bool ok = true;
    whenOpen([&kernels](QDialog* dialog) {
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QVERIFY(buttons->isEnabled());
        // Row by row, and all at once.
        kernels.removeIfAbsent({});
        // With no rows left, the whole button box is disabled, Cancel included.
        QVERIFY(!buttons->isEnabled());
        QVERIFY(!buttons->button(QDialogButtonBox::Ok)->isEnabled());
        QVERIFY(!buttons->button(QDialogButtonBox::Cancel)->isEnabled());
        kernels.append(14, QStringLiteral("Ядро 4"));
        QVERIFY(buttons->isEnabled());
        kernels.clear();
        QVERIFY(!buttons->isEnabled());
        // Escape still closes the dialog while its buttons are disabled, and select then returns 0
        // because no row remains.
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QCOMPARE(QChooseDialog::select(nullptr, {}, QStringLiteral("Ядро"), QString(), kernels, 0, &ok), 0);
    QVERIFY(!ok);
}

void TestChoosers::multiComboChecks()
{
    QMultiComboBox box(nullptr);
    box.resize(400, 24);
    QSignalSpy changed(&box, &QMultiComboBox::checkedItemsChanged);
    box.addItems({QStringLiteral("Тревога"), QStringLiteral("Пожар"), QStringLiteral("Неисправность")});
    auto* model = qobject_cast<QStandardItemModel*>(box.model());
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(model->item(row)->checkState(), Qt::Unchecked);
        // Items can be checked and enabled but not selected.
        QCOMPARE(model->item(row)->flags(), Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    }
    QVERIFY(box.checkedItems().isEmpty());

    // Checked from the popup: row order, whatever the order of clicks.
    model->item(2)->setCheckState(Qt::Checked);
    model->item(0)->setCheckState(Qt::Checked);
    QCOMPARE(box.checkedItems(), QStringList({QStringLiteral("Тревога"), QStringLiteral("Неисправность")}));
    QCOMPARE(box.displayText(), QStringLiteral("Тревога, Неисправность"));
    // One signal for each check made from the model.
    QCOMPARE(changed.count(), 2);

    // Case is ignored; an unknown text is passed over; named items are only ever checked.
    box.setCheckedItems({QStringLiteral("пожар"), QStringLiteral("Взлом")});
    // Three: "пожар" matched Пожар regardless of case, Взлом was skipped, and the two already
    // checked stayed checked.
    QCOMPARE(box.checkedItems().size(), 3);
    QCOMPARE(box.property("checkedItems").toStringList(), box.checkedItems());
    // The whole setCheckedItems call emitted one signal.
    QCOMPARE(changed.count(), 3);

    // Removing a checked row removes it from the checked list.
    box.removeItem(0);
    QCOMPARE(box.checkedItems(), QStringList({QStringLiteral("Пожар"), QStringLiteral("Неисправность")}));
    box.addItem(QStringLiteral("Взлом"));
    // An item added later under the skipped name comes unchecked, so that name was not remembered.
    QCOMPARE(model->item(2)->checkState(), Qt::Unchecked);
    QCOMPARE(box.checkedItems().size(), 2);
}

void TestChoosers::multiComboShortensTheText()
{
    QMultiComboBox box(nullptr);
    box.addItems({QStringLiteral("Тревога"), QStringLiteral("Неисправность")});
    box.setCheckedItems({QStringLiteral("Тревога"), QStringLiteral("Неисправность")});
    const QString joined = QStringLiteral("Тревога, Неисправность");
    const QFontMetrics metrics = box.fontMetrics();
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    // Room for "Тревога, Н" and the dots.
    const int room = metrics.horizontalAdvance(QStringLiteral("Тревога, Н...")) + 1;
    box.resize(room + 26, 24);
    QCOMPARE(box.displayText(), QStringLiteral("Тревога, Н..."));

    box.resize(metrics.horizontalAdvance(joined) + 26, 24);
    QCOMPARE(box.displayText(), joined);

    box.resize(26, 24);
    // With no room for any item text, only the dots remain.
    QCOMPARE(box.displayText(), QStringLiteral("..."));
}

void TestChoosers::treeComboShowsTheTree()
{
    QStandardItemModel model;
    model.setColumnCount(3);
    auto* region = new QStandardItem(QStringLiteral("Район"));
    auto* object = new QStandardItem(QStringLiteral("Объект"));
    auto* loop = new QStandardItem(QStringLiteral("Шлейф 1"));
    object->appendRow({loop, new QStandardItem(QStringLiteral("1")), new QStandardItem(QStringLiteral("x"))});
    region->appendRow({object, new QStandardItem(QStringLiteral("2")), new QStandardItem(QStringLiteral("y"))});
    model.appendRow({region, new QStandardItem(QStringLiteral("3")), new QStandardItem(QStringLiteral("z"))});
    model.appendRow(new QStandardItem(QStringLiteral("Другой район")));

    QTreeViewComboBox box(nullptr);
    box.setModel(&model);
    // Selecting a nested index shows that leaf's text, not its ancestors'.
    box.selectIndex(loop->index());
    QCOMPARE(box.currentText(), QStringLiteral("Шлейф 1"));

    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.showPopup();
    QTreeView* view = box.treeView();
    // The root is the invalid index, so the popup shows the whole tree rather than one level.
    QCOMPARE(box.rootModelIndex(), QModelIndex());
    QVERIFY(view->isHeaderHidden());
    QVERIFY(!view->isColumnHidden(0));
    QVERIFY(view->isColumnHidden(1));
    QVERIFY(view->isColumnHidden(2));
    QVERIFY(view->isExpanded(region->index()));
    QVERIFY(view->isExpanded(object->index()));
    // Every ancestor of the chosen leaf is expanded, and the view does not let the user collapse
    // or expand items.
    QVERIFY(!view->itemsExpandable());
    box.hidePopup();
}

QTEST_MAIN(TestChoosers)
#include "tst_choosers.moc"
