// The category and card-range choosers and the report parameter dialogs
// against simulated Kernels with the real Director: what the lists show, the
// presets and bulk checks, what the caller gets back, the checks remembered
// from one dialog to the next, and the nameless connection.
#include "reports/choosecategories.h"
#include "reports/choosecategorieswidget.h"
#include "reports/choosecustdiapswidget.h"

#include "custinfo/custdiapsmodel.h"
#include "kernel/records/custdiap.h"
#include "tests/director/directorfixture.h"
#include "tests/sim/kernel/kernelevent.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace directorfixture;

namespace {

// Object types of the first Kernel; 40 and 42 carry the МХИГ mark.
constexpr int shop = 40;
constexpr int house = 41;
constexpr int store = 42;
constexpr int pharmacy = 43;

KernelData::Object category(int id, const QString& label, int marks)
{
    KernelData::Object node = KernelData::object(id, 0, 240, 0, label);
    node.localaddr = id;
    node.markFlags = marks;
    return node;
}

// Ranges 1 (root 5), 2 nested in 1 (root 7), 3 (root 9), 4 "ab" (root 11)
// and 6 "AC" (root 13): in text order without regard to case.
KernelData firstBase()
{
    KernelData data;
    data.objects << category(shop, QStringLiteral("Магазин"), 2) << category(house, QStringLiteral("дом"), 0)
                 << category(store, QStringLiteral("Склад"), 2) << category(pharmacy, QStringLiteral("Аптека"), 0);
    for (int root : {5, 7, 9, 11, 13})
        data.objects << KernelData::object(root, 0, 150, 0, QStringLiteral("Узел %1").arg(root));
    const auto range = &KernelData::range;
    data.rangeList = {range(3, 9, -1, QStringLiteral("Третий"), QStringLiteral("300-399")),
                      range(6, 13, -1, QStringLiteral("Шестой"), QStringLiteral("AC")),
                      range(1, 5, -1, QStringLiteral("Первый"), QStringLiteral("100-199")),
                      range(2, 7, 1, QStringLiteral("Второй"), QStringLiteral("200-299")),
                      range(4, 11, -1, QStringLiteral("Четвёртый"), QStringLiteral("ab"))};
    data.ranges = {1, 2, 3, 4, 6};
    return data;
}

// Object types without flags, and a range with the first Kernel's ids.
KernelData secondBase()
{
    KernelData data;
    data.objects << category(50, QStringLiteral("Кафе"), 0) << category(51, QStringLiteral("Офис"), 0)
                 << KernelData::object(5, 0, 150, 0, QStringLiteral("Узел"));
    data.rangeList = {KernelData::range(1, 5, -1, QStringLiteral("Чужой"), QStringLiteral("500-599"))};
    data.ranges = {1};
    return data;
}

const QList<int> firstRoots = {13, 11, 9, 7, 5};

QStringList texts(const QAbstractItemModel* model)
{
    QStringList result;
    for (int row = 0; row < model->rowCount(); ++row)
        result << model->index(row, 0).data().toString();
    return result;
}

QListView* listOf(QWidget* widget)
{
    return widget->findChild<QListView*>(QStringLiteral("listView"));
}

// The rows of a chooser's list whose check is on, by the id role given.
QList<int> checkedIds(QWidget* widget, int role)
{
    QList<int> ids;
    const QAbstractItemModel* model = listOf(widget)->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (index.data(Qt::CheckStateRole).toInt() == Qt::Checked)
            ids << index.data(role).toInt();
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool isCategories(QWidget* widget)
{
    return qobject_cast<ChooseCategoriesWidget*>(widget) != nullptr;
}

int idRole(QWidget* widget)
{
    return isCategories(widget) ? int(Qt::UserRole) : int(CustdiapsModel::RootObjIdRole);
}

QList<int> checkedIds(QWidget* widget)
{
    return checkedIds(widget, idRole(widget));
}

// Checks the listed ids through the list as the operator's clicks do.
void tick(QWidget* widget, const QList<int>& ids)
{
    QAbstractItemModel* model = listOf(widget)->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (ids.contains(index.data(idRole(widget)).toInt()))
            model->setData(index, Qt::Checked, Qt::CheckStateRole);
    }
}

// Clicks a button of the list's side; the chosen mode enables them.
void click(QWidget* widget, const char* button)
{
    widget->findChild<QRadioButton*>(QStringLiteral("radio_Choise"))->setChecked(true);
    widget->findChild<QPushButton*>(QLatin1String(button))->click();
}

QString titleOf(QWidget* widget)
{
    return widget->findChild<QGroupBox*>(QStringLiteral("groupBox"))->title();
}

// Runs the dialog modally; once it shows, `act` runs on it and OK or Cancel
// closes it. A dialog that never becomes the active modal window fails the
// test and is closed unanswered, so that the test ends.
int runDialog(QDialog& dialog, const std::function<void()>& act, bool ok)
{
    QTimer::singleShot(0, [&dialog, act, ok] {
        if (!QTest::qWaitFor([&dialog] { return QApplication::activeModalWidget() == &dialog; }, waitMs)) {
            QTest::qFail("the dialog never became the active modal window", __FILE__, __LINE__);
            dialog.reject();
            return;
        }
        act();
        dialog.findChild<QDialogButtonBox*>()->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
    return dialog.exec();
}

// Answers the next message box with OK, keeping its title and text.
void answerMessageBox(QString* title, QString* text)
{
    QTimer::singleShot(0, [title, text] {
        QMessageBox* box = nullptr;
        if (!QTest::qWaitFor(
                [&box] { return (box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())); }, waitMs)) {
            QTest::qFail("no message box came up", __FILE__, __LINE__);
            return;
        }
        *title = box->windowTitle();
        *text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
}

QSet<int> setOf(const QList<int>& ids)
{
    return QSet<int>(ids.cbegin(), ids.cend());
}

// Leaves no remembered checks behind: a chooser destroyed with nothing
// checked.
void forgetChecks()
{
    {
        ChooseCategoriesWidget categories(nullptr);
        categories.setSource(1);
        click(&categories, "button_ChooseClear");
    }
    ChooseCustdiapsWidget ranges(nullptr);
    ranges.setSource(1);
    click(&ranges, "button_ChooseClear");
}

} // namespace

class TestChoosers : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> first;
    std::unique_ptr<SimKernel> second;
    std::unique_ptr<SimKernel> nameless;

private slots:
    void initTestCase()
    {
        prepareRoot();
        CustdiapsModel::getInstance();
        first = std::make_unique<SimKernel>(firstBase());
        second = std::make_unique<SimKernel>(secondBase());
        nameless = std::make_unique<SimKernel>(KernelData());
        QVERIFY(first->listen() && second->listen() && nameless->listen());
        QVERIFY(configure({kernelEntry(QStringLiteral("Ядро 1"), first->port()),
                           kernelEntry(QStringLiteral("Ядро 2"), second->port()),
                           kernelEntry(QString(), nameless->port(), false)}));
        Director::getInstance()->reinit();
        QVERIFY(goOnline(1));
        QVERIFY(goOnline(2));
        QVERIFY(QTest::qWaitFor([] {
            return CustdiapsModel::getInstance()->findDiap(1, 6).isValid()
                && CustdiapsModel::getInstance()->findDiap(2, 1).isValid();
        }, waitMs));
    }

    void init()
    {
        forgetChecks();
    }

    void cleanupTestCase()
    {
        QVERIFY(closeAllConnections());
    }

    // The categories of the connection by label without regard to case, the
    // МХИГ mark after the flagged ones, the connection's name in the title.
    void categoryList()
    {
        ChooseCategoriesWidget widget(nullptr);
        widget.setSource(1);
        QCOMPARE(titleOf(&widget), QStringLiteral("Выбор типа объекта (Ядро 1)"));
        QCOMPARE(texts(listOf(&widget)->model()),
                 (QStringList{"Аптека", "дом", "Магазин  |  МХИГ", "Склад  |  МХИГ"}));
        QVERIFY(!widget.isChoosed());
        QVERIFY(!widget.findChild<QWidget*>(QStringLiteral("widget_Choise"))->isEnabled());
        widget.findChild<QRadioButton*>(QStringLiteral("radio_Choise"))->setChecked(true);
        QVERIFY(widget.isChoosed());
        QVERIFY(widget.findChild<QWidget*>(QStringLiteral("widget_Choise"))->isEnabled());
    }

    void presets_data()
    {
        QTest::addColumn<int>("idtvrkernel");
        QTest::addColumn<QList<int>>("mhig");
        QTest::addColumn<QList<int>>("objects");
        QTest::newRow("flagged") << 1 << QList<int>{shop, store} << QList<int>{house, pharmacy};
        QTest::newRow("no flags") << 2 << QList<int>{} << QList<int>{50, 51};
    }

    // "Выбрать МХИГ" checks the flagged categories only, "Выбрать объекты"
    // exactly the others, whatever was checked before.
    void presets()
    {
        QFETCH(int, idtvrkernel);
        QFETCH(QList<int>, mhig);
        QFETCH(QList<int>, objects);
        ChooseCategoriesWidget widget(nullptr);
        widget.setSource(idtvrkernel);
        click(&widget, "button_ChooseAll");
        click(&widget, "button_Choose_MHIG");
        QCOMPARE(checkedIds(&widget), mhig);
        click(&widget, "button_Choose_Objects");
        QCOMPARE(checkedIds(&widget), objects);
    }

    // Labels without the mark, in row order, each followed by "; "; the ids
    // are added to what the set held.
    void categoriesChecked()
    {
        ChooseCategoriesWidget widget(nullptr);
        widget.setSource(1);
        tick(&widget, {pharmacy, shop, store});
        QSet<int> ids = {99};
        QCOMPARE(widget.getChecked(ids), QStringLiteral("Аптека; Магазин; Склад; "));
        QCOMPARE(ids, (QSet<int>{99, pharmacy, shop, store}));
        click(&widget, "button_ChooseInvert");
        QCOMPARE(checkedIds(&widget), QList<int>{house});
        click(&widget, "button_ChooseClear");
        QSet<int> none = {99};
        QCOMPARE(widget.getChecked(none), QString());
        QCOMPARE(none, QSet<int>{99});
    }

    // A renamed category reaches a chooser bound again to the connection:
    // the dictionary's change gives a new source key.
    void dictionaryChangeReloads()
    {
        ChooseCategoriesWidget widget(nullptr);
        widget.setSource(1);
        const QString renamed = QStringLiteral("Дом жилой");
        first->sim->send(kernelevent::frame(
            QStringLiteral("<UpdLabel2Labels>%1</UpdLabel2Labels>")
                .arg(kernelevent::element(QStringLiteral("id"), house)
                     + kernelevent::element(QStringLiteral("label"), renamed)
                     + kernelevent::element(QStringLiteral("ncntype"), 240)
                     + kernelevent::element(QStringLiteral("isactive"), 1))));
        QVERIFY(QTest::qWaitFor([] {
            return tvrkernel(1)->objcache.getDinode(house)
                && tvrkernel(1)->objcache.getDinode(house)->label == QStringLiteral("Дом жилой");
        }, waitMs));
        QVERIFY(!texts(listOf(&widget)->model()).contains(renamed));
        widget.setSource(1);
        QVERIFY(texts(listOf(&widget)->model()).contains(renamed));
        ChooseCategoriesWidget next(nullptr);
        next.setSource(1);
        QVERIFY(texts(listOf(&next)->model()).contains(renamed));
    }

    // Only the connection's ranges, no root rows, nested ranges as plain
    // rows, by text without regard to case; ids from the last row up.
    void rangeList()
    {
        ChooseCustdiapsWidget widget(nullptr);
        widget.setSource(1);
        QCOMPARE(titleOf(&widget), QStringLiteral("Выбор диапазона (Ядро 1)"));
        QCOMPARE(texts(listOf(&widget)->model()), (QStringList{"100-199", "200-299", "300-399", "ab", "AC"}));
        QCOMPARE(widget.getIds(), firstRoots);
        QVERIFY(!listOf(&widget)->model()->index(0, 0).data(Qt::BackgroundRole).isValid());
        ChooseCustdiapsWidget other(nullptr);
        other.setSource(2);
        QCOMPARE(texts(listOf(&other)->model()), QStringList{"500-599"});
        QCOMPARE(other.getIds(), QList<int>{5});
    }

    void rangeSetChecked_data()
    {
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QList<int>>("checked");
        QTest::newRow("absent id") << QList<int>{99} << QList<int>{7};
        QTest::newRow("present id") << QList<int>{9} << QList<int>{7, 9};
        QTest::newRow("both") << QList<int>{99, 13} << QList<int>{7, 13};
        QTest::newRow("already checked") << QList<int>{7} << QList<int>{7};
    }

    // setChecked only adds checks: absent ids change nothing.
    void rangeSetChecked()
    {
        QFETCH(QList<int>, ids);
        QFETCH(QList<int>, checked);
        ChooseCustdiapsWidget widget(nullptr);
        widget.setSource(1);
        tick(&widget, {7});
        widget.setChecked(ids, false);
        QCOMPARE(checkedIds(&widget), checked);
        QVERIFY(!widget.isChoosed());
        QList<int> out = {1};
        const QString text = widget.getChecked(out);
        QCOMPARE(out.size(), checked.size() + 1);
        QCOMPARE(text.count(QStringLiteral("; ")), checked.size());
    }

    // The bulk check buttons of the range list.
    void rangeBulkChecks()
    {
        ChooseCustdiapsWidget widget(nullptr);
        widget.setSource(1);
        tick(&widget, {5, 9});
        click(&widget, "button_ChooseInvert");
        QCOMPARE(checkedIds(&widget), (QList<int>{7, 11, 13}));
        click(&widget, "button_ChooseAll");
        QCOMPARE(checkedIds(&widget), (QList<int>{5, 7, 9, 11, 13}));
        QList<int> ids;
        QCOMPARE(widget.getChecked(ids), QStringLiteral("100-199; 200-299; 300-399; ab; AC; "));
        QCOMPARE(ids, (QList<int>{5, 7, 9, 11, 13}));
        click(&widget, "button_ChooseClear");
        QCOMPARE(checkedIds(&widget), QList<int>{});
    }

    // A connection without a display name: the error box, the title
    // unchanged, an empty list; the dialog still opens.
    void namelessConnection()
    {
        QString title;
        QString text;
        answerMessageBox(&title, &text);
        QList<int> previous = {5};
        ChooseCustdiaps dialog(nullptr, 3, &previous);
        QCOMPARE(title, QStringLiteral("Ошибка"));
        QCOMPARE(text, QStringLiteral("Не удалось сформировать список диапазонов"));
        auto* widget = dialog.findChild<ChooseCustdiapsWidget*>();
        QCOMPARE(titleOf(widget), QStringLiteral("Выбор диапазона"));
        QCOMPARE(listOf(widget)->model()->rowCount(), 0);
        QCOMPARE(runDialog(dialog, [] {}, true), int(QDialog::Accepted));
        QVERIFY(dialog.getIds().isEmpty());
        QList<int> ids;
        QCOMPARE(dialog.getChecked(ids), QString());
        QVERIFY(ids.isEmpty());
    }

    void remembered_data()
    {
        QTest::addColumn<bool>("ranges");
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("hasPrevious");
        QTest::addColumn<QList<int>>("previous");
        QTest::addColumn<QList<int>>("checked");
        QTest::addColumn<bool>("choosed");
        QTest::newRow("categories, cancel, no previous")
            << false << QList<int>{shop, house} << false << false << QList<int>{} << QList<int>{shop, house} << false;
        QTest::newRow("categories, ok, no previous")
            << false << QList<int>{shop, house} << true << false << QList<int>{} << QList<int>{shop, house} << false;
        QTest::newRow("categories, previous replaces")
            << false << QList<int>{shop, house} << false << true << QList<int>{store} << QList<int>{store} << true;
        QTest::newRow("categories, empty previous")
            << false << QList<int>{shop, house} << true << true << QList<int>{} << QList<int>{} << true;
        QTest::newRow("ranges, cancel, no previous")
            << true << QList<int>{5, 7} << false << false << QList<int>{} << QList<int>{5, 7} << false;
        QTest::newRow("ranges, previous adds")
            << true << QList<int>{5, 7} << true << true << QList<int>{9} << QList<int>{5, 7, 9} << true;
        QTest::newRow("ranges, empty previous")
            << true << QList<int>{5, 7} << false << true << QList<int>{} << QList<int>{5, 7} << true;
        QTest::newRow("ranges, absent previous")
            << true << QList<int>{13} << true << true << QList<int>{99} << QList<int>{13} << true;
    }

    // One dialog opened without a previous choice, some rows ticked, closed
    // by OK or Cancel; the next dialog's checks and mode.
    void remembered()
    {
        QFETCH(bool, ranges);
        QFETCH(QList<int>, ticked);
        QFETCH(bool, ok);
        QFETCH(bool, hasPrevious);
        QFETCH(QList<int>, previous);
        QFETCH(QList<int>, checked);
        QFETCH(bool, choosed);
        const auto widgetOf = [ranges](QDialog& dialog) -> QWidget* {
            if (ranges)
                return dialog.findChild<ChooseCustdiapsWidget*>();
            return dialog.findChild<ChooseCategoriesWidget*>();
        };
        QSet<int> previousSet = setOf(previous);
        std::unique_ptr<QDialog> dialog;
        if (ranges)
            dialog = std::make_unique<ChooseCustdiaps>(nullptr, 1, nullptr);
        else
            dialog = std::make_unique<ChooseCategories>(nullptr, 1, nullptr);
        QWidget* widget = widgetOf(*dialog);
        QVERIFY(checkedIds(widget).isEmpty());
        const int result = runDialog(*dialog, [widget, ticked] { tick(widget, ticked); }, ok);
        QCOMPARE(result, int(ok ? QDialog::Accepted : QDialog::Rejected));
        dialog.reset();
        if (ranges)
            dialog = std::make_unique<ChooseCustdiaps>(nullptr, 1, hasPrevious ? &previous : nullptr);
        else
            dialog = std::make_unique<ChooseCategories>(nullptr, 1, hasPrevious ? &previousSet : nullptr);
        widget = widgetOf(*dialog);
        QCOMPARE(checkedIds(widget), checked);
        const bool mode = ranges ? static_cast<ChooseCustdiaps*>(dialog.get())->isChoosed()
                                 : static_cast<ChooseCategories*>(dialog.get())->isChoosed();
        QCOMPARE(mode, choosed);
    }

    // OK in the all mode: both modes answer false, the range ids of the whole
    // connection come from getCustdiapsIds; the check box is not remembered.
    void reportParamsAllMode()
    {
        {
            ChooseComplexReportParams dialog(nullptr, 1, nullptr, nullptr);
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Выбор параметров для получения данных"));
            auto* paused = dialog.findChild<QCheckBox*>(QStringLiteral("checkBox_ShowPaused"));
            QVERIFY(!paused->isChecked());
            QCOMPARE(runDialog(dialog, [paused] { paused->setChecked(true); }, true), int(QDialog::Accepted));
            QVERIFY(dialog.isShowPaused());
            QVERIFY(!dialog.isCategoriesChoosed());
            QVERIFY(!dialog.isCustdiapsChoosed());
            QCOMPARE(dialog.getCustdiapsIds(), firstRoots);
        }
        ChooseComplexReportParams next(nullptr, 1, nullptr, nullptr);
        QVERIFY(!next.isShowPaused());
    }

    // The chosen mode with checks on both sides, both widgets on the one
    // connection; the dialog is saved as a picture.
    void reportParamsChosen()
    {
        QSet<int> categories = {shop, pharmacy};
        QList<int> ranges = {7, 11};
        ChooseComplexReportParams dialog(nullptr, 1, &categories, &ranges);
        auto* categoryWidget = dialog.findChild<ChooseCategoriesWidget*>();
        auto* rangeWidget = dialog.findChild<ChooseCustdiapsWidget*>();
        QCOMPARE(titleOf(categoryWidget), QStringLiteral("Выбор типа объекта (Ядро 1)"));
        QCOMPARE(titleOf(rangeWidget), QStringLiteral("Выбор диапазона (Ядро 1)"));
        bool saved = false;
        QCOMPARE(runDialog(dialog, [&] {
            saved = dialog.grab().toImage().save(testroot::path() + QStringLiteral("/choosecomplexreportparams.png"));
        }, true), int(QDialog::Accepted));
        QVERIFY(saved);
        QVERIFY(dialog.isCategoriesChoosed());
        QVERIFY(dialog.isCustdiapsChoosed());
        QVERIFY(categoryWidget->findChild<QWidget*>(QStringLiteral("widget_Choise"))->isEnabled());
        QSet<int> categoryIds;
        QCOMPARE(dialog.getCategoriesChecked(categoryIds), QStringLiteral("Аптека; Магазин; "));
        QCOMPARE(categoryIds, categories);
        QList<int> rangeIds;
        QCOMPARE(dialog.getCustdiapsChecked(rangeIds), QStringLiteral("200-299; ab; "));
        QCOMPARE(rangeIds, ranges);
        QVERIFY(!dialog.isShowPaused());
    }

    // The range models stay consistent while the tree's ranges change under
    // them: ranges added, renamed out of order, removed, a connection gone.
    void rangeModelsUnderChanges()
    {
        ChooseCustdiapsWidget widget(nullptr);
        widget.setSource(1);
        QAbstractItemModel* checkable = listOf(&widget)->model();
        auto* sorted = qobject_cast<ChooseCustdiapsModel*>(qobject_cast<QAbstractProxyModel*>(checkable)->sourceModel());
        QVERIFY(sorted);
        QAbstractItemModelTester sortedTester(sorted, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester checkTester(checkable, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester rootTester(sorted->sourceModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        tick(&widget, {9});
        CustdiapsModel* tree = CustdiapsModel::getInstance();
        const auto diap = [](int id, int root, int parent, const QString& text) {
            return SharedCustdiap(new velmor::tvra::Custdiap(id, root, parent, QStringLiteral("Д%1").arg(id), text, QString(),
                                               QString(), QString()));
        };
        tree->setCustdiaps(1, {diap(1, 5, -1, QStringLiteral("100-199")), diap(3, 9, -1, QStringLiteral("300-399")),
                               diap(8, 15, 3, QStringLiteral("050-099")), diap(2, 7, 8, QStringLiteral("zz"))});
        QCOMPARE(texts(checkable), (QStringList{"050-099", "100-199", "300-399", "zz"}));
        tree->setCustdiaps(1, {diap(3, 9, -1, QStringLiteral("000"))});
        QCOMPARE(texts(checkable), QStringList{"000"});
        tree->setTvrkernel(2, QString(), false);
        QCOMPARE(texts(checkable), QStringList{"000"});
        tree->setTvrkernel(1, QString(), false);
        QCOMPARE(checkable->rowCount(), 0);
        // Back as the Kernels have them, for the tests after this one.
        tree->setTvrkernel(1, QStringLiteral("Ядро 1"), true);
        tree->setTvrkernel(2, QStringLiteral("Ядро 2"), true);
        tree->setCustdiaps(1, tvrkernel(1)->getCustdiaps());
        tree->setCustdiaps(2, tvrkernel(2)->getCustdiaps());
        QCOMPARE(texts(checkable), (QStringList{"100-199", "200-299", "300-399", "ab", "AC"}));
    }
};

QTEST_MAIN(TestChoosers)
#include "tst_choosers.moc"
