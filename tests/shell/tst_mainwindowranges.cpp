// The card ranges tab, the console equipment and the access-point tab of the
// main window against two simulated Kernels: choosing a range, pressing and
// selecting cells, the views following a selection made elsewhere, the
// navigator's tooltip, open all and close all by the rights of each Kernel,
// the pass shortcuts on every tab, and the equipment pane with its menu.
// Both tabs are grabbed under the test root.
#include "shell/mainwindow.h"

#include "ui_mainwindow.h"

#include "custinfo/custdiapobjsdelegate.h"
#include "shell/style.h"
#include "uikit/forms/msgform.h"
#include "tests/director/directorfixture.h"
#include "tests/shell/qtwarnings.h"
#include "tests/sim/kernel/kernelanswers.h"
#include "tests/shell/mainwindowmain.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWidget>
#include <QShortcut>
#include <QSignalSpy>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <memory>

using namespace directorfixture;

namespace {

// The equipment of KernelData::addRangeEquipment(firstId, firstRange) after a
// generated base of six objects and one range.
constexpr int firstId = 7;
constexpr int complexRange = 2;     // root 7: ППК 1 (10) and УКТ-А 2 (31)
constexpr int floorRange = 4;       // root 9: ППК этажа (42)
constexpr int panel = 10;
constexpr int loop1 = 11;
constexpr int loop2 = 12;
constexpr int loop3 = 13;
constexpr int ukta = 31;
constexpr int floorPanel = 42;
constexpr int turnstile = 45;
constexpr int turnstileReader = 46;
constexpr int unitKernel = 200;     // a console unit with commands (159/7)

KernelData rangesBase(bool passAll)
{
    KernelData data = KernelData::generated(6, 3, 1);
    data.addRangeEquipment(firstId, complexRange);
    // A range of id 0 over the base's first device: shown, but no range of
    // its own.
    data.rangeList.append(KernelData::range(0, 1, -1, QStringLiteral("Без диапазона"), QStringLiteral("0")));
    data.ranges.append(0);
    // A selection names its card's range: cards 1 and 3 lie in the complex,
    // card 2 on the floor.
    for (KernelData::Customer& customer : data.customers)
        customer.iddiap = customer.id == 2 ? floorRange : complexRange;
    for (KernelData::Object& object : data.objects) {
        // Loops of three cards: a multi-selection holds cards.
        if (object.id == loop2 || object.id == loop3)
            object.idcust = object.id == loop2 ? 2 : 3;
        if (object.id == floorPanel)
            object.idcust = 2;
        // The turnstile's readers as the Kernel numbers them: 0 and 1.
        if (object.id == turnstileReader || object.id == turnstileReader + 1)
            object.localaddr = object.id - turnstileReader;
    }
    KernelData::Object unit = KernelData::object(unitKernel, 0, 159, 7, QStringLiteral("Коммутатор"));
    unit.hwstate = 2;
    data.objects.append(unit);
    data.communits = {unitKernel};
    data.actions << QStringLiteral("action_Skd_PassHalt");
    if (passAll)
        data.actions << QStringLiteral("action_Skd_PassAll");
    return data;
}

QMenu* openMenu(QWidget* parent)
{
    for (QMenu* menu : parent->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (menu->isVisible())
            return menu;
    }
    return nullptr;
}

QStringList menuTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

} // namespace

class TestMainWindowRanges : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> first;
    std::unique_ptr<SimKernel> second;
    Director* director = nullptr;
    std::unique_ptr<MainWindow> window;

    Ui_MainWindow* ui() const { return window->ui; }
    QTreeView* grid() const { return ui()->treeView_Custdiapobjs; }
    QTreeView* list() const { return ui()->treeView_Custdiaplist; }
    QTreeView* readers() const { return ui()->treeView_Skdobjs; }

    int cellObj(const QModelIndex& index) const
    {
        int k = -1, c = -1, o = -1;
        window->custdiapobjsModel.getData(index, k, c, o);
        return o;
    }
    int rangeOf(const QModelIndex& index) const
    {
        int k = -1, d = -1, r = -1;
        window->custdiaplistModel.getData(index, k, d, r);
        return d;
    }
    int selectedRange() const
    {
        const QModelIndexList rows = list()->selectionModel()->selectedRows();
        return rows.size() == 1 ? rangeOf(rows.first()) : -2;
    }
    void chooseRange(int iddiap)
    {
        if (iddiap < -1) {
            list()->selectionModel()->clear();
            return;
        }
        const QModelIndex range = window->custdiaplistModel.find(1, iddiap);
        QVERIFY(range.isValid());
        list()->selectionModel()->select(range, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    int currentObj() const
    {
        int k = -1, c = -1, o = -1;
        director->getCurrent(k, c, o);
        return o;
    }

private slots:
    void initTestCase()
    {
        prepareRoot();
        qtwarnings::install();
        velmor::style::stylize(*qApp, QStringLiteral("Tvr3x"));
        first = std::make_unique<SimKernel>(rangesBase(true));
        second = std::make_unique<SimKernel>(rangesBase(false));
        for (SimKernel* kernel : {first.get(), second.get()}) {
            auto* answers = new KernelAnswers(kernel->sim.get(), kernel->sim.get());
            KernelAnswers::Event event;
            event.idevent = 1;
            event.idobj = unitKernel;
            event.time = QDateTime(QDate(2026, 3, 1), QTime(8, 0));
            event.text = QStringLiteral("Событие");
            answers->addEvent(event);
            QVERIFY(kernel->listen());
        }
        QVERIFY(configure({kernelEntry(QStringLiteral("Ядро"), first->port()),
                           kernelEntry(QStringLiteral("Второе"), second->port())}));
        director = Director::getInstance();
        window = std::make_unique<MainWindow>();
        window->resize(1400, 900);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        director->reinit();
        QVERIFY(goOnline(1));
        QVERIFY(goOnline(2));
        QTRY_VERIFY_WITH_TIMEOUT(window->custdiaplistModel.find(1, floorRange).isValid(), waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(window->custdiaplistModel.find(2, complexRange).isValid(), waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(window->skdobjsModel.rowCount(), 4, waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(window->communitlistModel.rowCount() == 2, waitMs);
        ui()->tabWidget->setCurrentWidget(ui()->tabEvtape);
        ui()->tabWidget->setCurrentWidget(ui()->tabCustdiaps);
    }

    void cleanupTestCase()
    {
        window.reset();
        QVERIFY(closeAllConnections());
    }

    // The staging of both pages and of the equipment action is gone.
    void pagesAndEquipmentActionServed()
    {
        QVERIFY(window->metaObject()->indexOfMethod("showWndCommunits()") >= 0);
        QVERIFY(ui()->action_WndCommunits->isEnabled());
        QVERIFY(ui()->tabCustdiaps->isEnabled());
        QVERIFY(ui()->tabSKD->isEnabled());
        QVERIFY(ui()->button_CustdiapComplexMenu->menu());
    }

    // A range shows its cards and their count; a range of id 0 or none
    // disables the range buttons and leaves the grid empty.
    void rangeChoice_data()
    {
        QTest::addColumn<int>("iddiap");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("buttons");
        QTest::newRow("complex") << complexRange << 2 << true;
        QTest::newRow("floor") << floorRange << 1 << true;
        QTest::newRow("id 0") << 0 << 0 << false;
        QTest::newRow("none") << -2 << 0 << false;
    }
    void rangeChoice()
    {
        QFETCH(int, iddiap);
        QFETCH(int, rows);
        QFETCH(bool, buttons);
        chooseRange(complexRange);
        chooseRange(iddiap);
        QCOMPARE(window->custdiapobjsModel.rowCount(), rows);
        QCOMPARE(ui()->frame_CustdiapButtons->isEnabled(), buttons);
        QCOMPARE(ui()->button_CustdiapRefresh->isEnabled(), buttons);
        QCOMPARE(ui()->button_CustdiapComplexMenu->isEnabled(), buttons);
        QCOMPARE(window->statusLabel_DiapObjs->text(), QStringLiteral("Объектов в диапазоне: %1").arg(rows));
        QVERIFY(window->statusLabel_DiapObjs->isVisible());
    }

    // At the window's least size the status bar holds the operator's label,
    // a plain label, and the clock, each with its whole text.
    void statusBarAtLeastSize()
    {
        chooseRange(complexRange);
        window->pults.setActivePult(1, false);
        QLabel* pult = window->statusLabel_Pult;
        QTRY_VERIFY_WITH_TIMEOUT(pult->isVisible() && pult->text().contains(QStringLiteral("Логин: ")), waitMs);
        QCOMPARE(pult->metaObject(), &QLabel::staticMetaObject);
        const QSize size = window->size();
        window->resize(1024, 700);
        QStatusBar* bar = ui()->statusBar;
        QLabel* clock = window->statusLabel_Clock;
        QTRY_VERIFY_WITH_TIMEOUT(bar->width() <= 1024 && clock->geometry().right() < bar->width(), waitMs);
        for (QLabel* label : {pult, clock})
            QVERIFY2(label->contentsRect().width() >= label->fontMetrics().horizontalAdvance(label->text()),
                     qPrintable(QStringLiteral("%1 px for \"%2\"").arg(label->contentsRect().width()).arg(label->text())));
        const QString file = QDir(qEnvironmentVariable("OPDESK_ROOT")).filePath(QStringLiteral("status-1024.png"));
        QVERIFY(window->grab().save(file));
        window->resize(size);
    }

    // A pressed cell becomes the selection; pressing an empty area clears
    // the grid's selection.
    void pressedCellBecomesCurrent()
    {
        chooseRange(floorRange);
        const QModelIndex cell = window->custdiapobjsModel.find(1, floorPanel, false);
        QVERIFY(cell.isValid());
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->visualRect(cell).center());
        QTRY_COMPARE_WITH_TIMEOUT(currentObj(), floorPanel, waitMs);
        QCOMPARE(cellObj(grid()->currentIndex()), floorPanel);

        const QPoint below(5, grid()->viewport()->height() - 3);
        QVERIFY(!grid()->indexAt(below).isValid());
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, below);
        QVERIFY(grid()->selectionModel()->selectedIndexes().isEmpty());
    }

    // One selected cell empties the multi-selection; three give three items
    // in the order they were selected.
    void multiSelectionInSelectionOrder()
    {
        chooseRange(complexRange);
        QItemSelectionModel* cells = grid()->selectionModel();
        const QList<int> order{loop3, loop1, loop2};
        cells->clear();
        for (int idobj : order)
            cells->setCurrentIndex(window->custdiapobjsModel.find(1, idobj, false), QItemSelectionModel::Select);
        QList<int> listed;
        for (const CurangeItem& item : window->custdiapobjsSelection()) {
            QCOMPARE(item.idtvrkernel, 1);
            listed << item.idobj;
        }
        QCOMPARE(listed, order);
        QTRY_COMPARE(director->getCurange().size(), 3);
        for (const CurangeItem& item : window->custdiapobjsSelection())
            QVERIFY(director->getCurange().contains(item));

        cells->setCurrentIndex(window->custdiapobjsModel.find(1, loop1, false), QItemSelectionModel::ClearAndSelect);
        QTRY_VERIFY(director->getCurange().isEmpty());
        // The current cell is planned as the selection.
        QTRY_COMPARE_WITH_TIMEOUT(currentObj(), loop1, waitMs);
    }

    // A selection made elsewhere: its range row, then its cell, current and
    // selected; an object in no shown range clears the grid's selection; the
    // access-point tree follows.
    void viewsFollowTheSelection_data()
    {
        QTest::addColumn<int>("idcust");
        QTest::addColumn<int>("idobj");
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("cell");       // -1: none selected
        QTest::addColumn<int>("reader");     // -1: none current
        QTest::newRow("floor panel, range not shown") << 2 << floorPanel << floorRange << floorPanel << -1;
        QTest::newRow("loop of the complex") << 3 << loop3 << complexRange << loop3 << -1;
        QTest::newRow("UKT-A, cell and access point") << 1 << ukta << complexRange << ukta << ukta;
        QTest::newRow("turnstile, in no shown range") << 1 << turnstile << complexRange << -1 << turnstile;
    }
    void viewsFollowTheSelection()
    {
        QFETCH(int, idcust);
        QFETCH(int, idobj);
        QFETCH(int, range);
        QFETCH(int, cell);
        QFETCH(int, reader);
        chooseRange(range == floorRange ? complexRange : -2);
        director->setCurrent(1, idcust, idobj);
        QCOMPARE(currentObj(), idobj);
        QCOMPARE(selectedRange(), range);
        const QModelIndexList selected = grid()->selectionModel()->selectedIndexes();
        if (cell < 0) {
            QVERIFY(selected.isEmpty());
            QVERIFY(!grid()->currentIndex().isValid());
        } else {
            QCOMPARE(selected.size(), 1);
            QCOMPARE(cellObj(selected.first()), cell);
            QCOMPARE(cellObj(grid()->currentIndex()), cell);
        }
        int k = -1, c = -1, o = -1;
        window->skdobjsModel.getData(readers()->currentIndex(), k, c, o);
        QCOMPARE(o, reader);
        if (reader >= 0)
            QVERIFY(readers()->selectionModel()->isSelected(readers()->currentIndex()));
    }

    // Keypad 1 selects the card again without clearing anything and without
    // touching the actions tab's source.
    void keypadOneReselects()
    {
        director->setCurrent(1, 2, loop2);
        ui()->tabWidget->setCurrentWidget(ui()->tabEvtape);
        QVERIFY(grid()->selectionModel()->selectedIndexes().isEmpty());
        const int source = window->sourceKernelId;
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window.get(), Qt::Key_1, Qt::KeypadModifier);
        QTRY_COMPARE(ui()->tabWidget->currentWidget(), ui()->tabCustdiaps);
        QTRY_COMPARE(grid()->selectionModel()->selectedIndexes().size(), 1);
        QCOMPARE(cellObj(grid()->selectionModel()->selectedIndexes().first()), loop2);
        QCOMPARE(window->sourceKernelId, source);
    }

    // The Director's re-read after a profile change: the grid is read again
    // and shows the selection again.
    void rereadShowsTheSelectionAgain()
    {
        director->setCurrent(1, 1, loop1);
        grid()->selectionModel()->clear();
        QSignalSpy reread(&window->custdiapobjsModel, &CustdiapobjsModel::rootChanged);
        emit director->updCustdiapobjs();
        QTRY_VERIFY(reread.count() >= 1);
        QTRY_COMPARE(grid()->selectionModel()->selectedIndexes().size(), 1);
        QCOMPARE(cellObj(grid()->currentIndex()), loop1);
        // "Обновить" does the same at once.
        grid()->selectionModel()->clear();
        ui()->button_CustdiapRefresh->click();
        QCOMPARE(grid()->selectionModel()->selectedIndexes().size(), 1);
        QCOMPARE(cellObj(grid()->currentIndex()), loop1);
        // The grid's columns now share the width, the first one with the reserve.
        window->preShow();
        QHeaderView* header = grid()->header();
        QVERIFY(header->sectionSize(0) > header->sectionSize(1));
        QCOMPARE(header->sectionSize(1), header->sectionSize(2));
    }

    // The navigator's tooltip: the grid model's text of the tile's object
    // after a second's hover, hidden on leaving, none for an unknown object.
    void navigatorTooltip()
    {
        QToolTip::hideText();
        QQuickItem* tile = ui()->quick_Custnav->rootObject()->findChild<QQuickItem*>(QStringLiteral("navitem0"));
        QVERIFY(tile);
        tile->setProperty("id0", 1);
        tile->setProperty("id1", -1);
        tile->setProperty("id2", panel);
        QVERIFY(QMetaObject::invokeMethod(tile, "hoverStarted"));
        QVERIFY(!QToolTip::isVisible());
        const QString expected = CustdiapobjsModel::toolTipText(1, director->getObj(1, panel));
        QVERIFY(!expected.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 3000);
        QCOMPARE(QToolTip::text(), expected);
        QVERIFY(QMetaObject::invokeMethod(tile, "hoverEnded"));
        QTRY_VERIFY(!QToolTip::isVisible());

        window->custnav_showToolTip(1, -1, 9999);
        QTest::qWait(50);
        QVERIFY(!QToolTip::isVisible());
        window->custnav_showToolTip(2, -1, floorPanel);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), CustdiapobjsModel::toolTipText(2, director->getObj(2, floorPanel)));
        window->custnav_hideToolTip();
    }

    // Open all goes to every top-level access point of the Kernel that grants
    // it; the other Kernel's refusal is shown and nothing is sent there.
    void openAllByEachKernelsRight()
    {
        ui()->tabWidget->setCurrentWidget(ui()->tabSKD);
        bool openAll = false;
        bool closeAll = false;
        director->allowSkd(openAll, closeAll);
        QVERIFY(openAll && closeAll);
        QTRY_VERIFY(ui()->button_SkdOpenAll->isEnabled());
        QVERIFY(ui()->button_SkdCloseAll->isEnabled());

        const int fromFirst = first->sim->received().size();
        const int fromSecond = second->sim->received().size();
        // The refusal is a modal message: read and closed as the operator would.
        QStringList refusals;
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [this, &refusals] {
            for (MsgForm* form : window->findChildren<MsgForm*>()) {
                if (!form->isVisible())
                    continue;
                for (QLabel* label : form->findChildren<QLabel*>())
                    refusals << label->text();
                form->reject();
            }
        });
        closer.start(50);
        ui()->button_SkdOpenAll->click();
        // In the tree's order: the turnstile (150) before the UKT-A device (157).
        const QList<QList<int>> expected{{turnstileReader, 117, 31}, {turnstileReader, 109, 43}, {ukta, 109, 43}};
        QTRY_COMPARE_WITH_TIMEOUT(skdFrames(*first, fromFirst), expected, waitMs);
        QTest::qWait(100);
        QCOMPARE(skdFrames(*second, fromSecond), {});
        // Once for each of the second Kernel's two access points.
        const QString refusal =
            QStringLiteral("Недостаточно прав для выполнения команды\n\"Разрешить проход в обе стороны\"");
        QCOMPARE(refusals.filter(refusal).size(), 2);

        // Close all needs only its own right, granted by both.
        ui()->button_SkdCloseAll->click();
        QTRY_COMPARE_WITH_TIMEOUT(skdFrames(*second, fromSecond),
                                  (QList<QList<int>>{{turnstileReader, 117, 31}}), waitMs);
    }

    // With the pass actions enabled each key triggers its action once, on the
    // access-point tab as on any other, never ambiguously; a disabled action
    // is not triggered.
    void passShortcuts_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("onSkdTab");
        QTest::addColumn<bool>("enabled");
        const int ctrl = Qt::ControlModifier;
        const int alt = Qt::AltModifier;
        const struct
        {
            int key;
            int modifiers;
            const char* action;
        } keys[] = {{Qt::Key_Up, ctrl, "action_Curskd_PassOne"},
                    {Qt::Key_Down, ctrl, "action_Curskd_PassHalt"},
                    {Qt::Key_Up, alt, "action_Curskd_PassAll"},
                    {Qt::Key_Left, ctrl, "action_Curskd_PassLeft"},
                    {Qt::Key_Left, alt, "action_Curskd_PassLeftMulti"},
                    {Qt::Key_Right, ctrl, "action_Curskd_PassRight"},
                    {Qt::Key_Right, alt, "action_Curskd_PassRightMulti"}};
        for (const auto& row : keys) {
            QTest::addRow("%s on its tab", row.action) << row.key << row.modifiers << row.action << true << true;
            QTest::addRow("%s elsewhere", row.action) << row.key << row.modifiers << row.action << false << true;
        }
        QTest::newRow("disabled on its tab") << int(Qt::Key_Up) << ctrl << "action_Curskd_PassOne" << true << false;
    }
    void passShortcuts()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, action);
        QFETCH(bool, onSkdTab);
        QFETCH(bool, enabled);
        director->setCurrent(-1, -1, -1);
        ui()->tabWidget->setCurrentWidget(onSkdTab ? ui()->tabSKD : ui()->tabEvtape);
        ui()->stackedWidget_SkdPass->setCurrentWidget(ui()->page_CtrlPanel_SkdPass);
        QAction* target = window->findChild<QAction*>(action);
        QVERIFY(target);
        int ambiguous = 0;
        for (QShortcut* shortcut : window->findChildren<QShortcut*>())
            connect(shortcut, &QShortcut::activatedAmbiguously, this, [&ambiguous] { ++ambiguous; });
        QSignalSpy triggered(target, &QAction::triggered);
        // A refusal of the command is a modal message: closed at once.
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [this] {
            for (MsgForm* form : window->findChildren<MsgForm*>()) {
                if (form->isVisible())
                    form->reject();
            }
        });
        closer.start(20);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // Where the operator works: the access-point tree, or the tape.
        QWidget* focus = onSkdTab ? static_cast<QWidget*>(readers()) : ui()->tableView_Evtape;
        focus->setFocus();
        QTRY_VERIFY(focus->hasFocus());
        // After the screen update of a selection the focus may have made.
        QTest::qWait(20);
        for (QAction* each : qAsConst(window->skdcmdActions)) {
            each->setVisible(true);
            each->setEnabled(enabled);
        }
        QTest::keyClick(window.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(triggered.count(), 0);
        QTest::qWait(100);
        for (QAction* each : qAsConst(window->skdcmdActions))
            each->setEnabled(false);
        for (QShortcut* shortcut : window->findChildren<QShortcut*>())
            disconnect(shortcut, &QShortcut::activatedAmbiguously, this, nullptr);
        QCOMPARE(triggered.count(), enabled ? 1 : 0);
        QCOMPARE(ambiguous, 0);
    }

    // "Пультовое оборудование" opens a collapsed pane at equal sizes on the
    // ranges tab and blinks the header for a moment; the device's menu holds
    // its commands, its history, the font and "Скрыть"; a Kernel row only
    // the last two.
    void equipmentPaneAndMenu()
    {
        QSplitter* down = ui()->splitter_CustdiapsV;
        down->setSizes({1, 0});
        QCOMPARE(down->sizes().value(1), 0);
        ui()->tabWidget->setCurrentWidget(ui()->tabEvtape);
        ui()->action_WndCommunits->trigger();
        QCOMPARE(ui()->tabWidget->currentWidget(), ui()->tabCustdiaps);
        QVERIFY(down->sizes().value(1) > 0);
        QVERIFY(qAbs(down->sizes().value(0) - down->sizes().value(1)) <= 1);
        QHeaderView* header = ui()->treeView_Communitlist->header();
        QTRY_VERIFY(!header->styleSheet().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(window->timeLine.state(), QTimeLine::NotRunning, 5000);
        QVERIFY(header->styleSheet().isEmpty());

        QTreeView* tree = ui()->treeView_Communitlist;
        const QModelIndex kernelRow = window->communitlistModel.index(0, 0);
        int k = -1, o = -1;
        window->communitlistModel.getData(kernelRow, k, o);
        QCOMPARE(o, -1);
        QTRY_VERIFY_WITH_TIMEOUT(window->communitlistModel.rowCount(kernelRow) > 0, waitMs);
        const QModelIndex unitRow = window->communitlistModel.index(0, 0, kernelRow);
        window->communitlistModel.getData(unitRow, k, o);
        QCOMPARE(o, unitKernel);
        SimKernel& kernel = k == 1 ? *first : *second;

        tree->selectionModel()->select(unitRow, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        window->on_treeView_Communitlist_customContextMenuRequested(QPoint(5, 5));
        QMenu* menu = openMenu(tree);
        QVERIFY(menu);
        QStringList texts = menuTexts(menu);
        QVERIFY(texts.size() > 5);
        QCOMPARE(texts.mid(texts.size() - 4, 2), (QStringList{QStringLiteral("Показать историю"), QStringLiteral("-")}));
        QCOMPARE(texts.last(), QStringLiteral("Скрыть"));
        QCOMPARE(texts.first(), QStringLiteral("Запросить версию"));
        for (const QAction* action : menu->actions())
            QVERIFY(action->shortcut().isEmpty());
        const int histories = kernel.countOf(356);
        QPointer<QMenu> shown(menu);
        menu->actions().at(texts.indexOf(QStringLiteral("Показать историю")))->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(kernel.countOf(356), histories + 1, waitMs);
        if (shown)
            shown->close();
        window->objHistoryForm->close();

        tree->selectionModel()->select(kernelRow, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        window->on_treeView_Communitlist_customContextMenuRequested(QPoint(5, 5));
        QTRY_VERIFY(openMenu(tree));
        menu = openMenu(tree);
        shown = menu;
        texts = menuTexts(menu);
        QCOMPARE(texts.size(), 2);
        QCOMPARE(texts.last(), QStringLiteral("Скрыть"));
        menu->actions().last()->trigger();
        if (shown)
            shown->close();
        QCOMPARE(down->sizes().value(1), 0);
        window->showWndCommunits();
        QVERIFY(qAbs(down->sizes().value(0) - down->sizes().value(1)) <= 1);
    }

    // Both tabs as the operator sees them: the chosen range's count, the
    // selected cell in its stronger shade, the access-point buttons.
    void tabsLook()
    {
        ui()->tabWidget->setCurrentWidget(ui()->tabCustdiaps);
        director->setCurrent(1, 1, loop1);
        chooseRange(complexRange);
        director->setCurrent(1, 1, panel);
        director->setCurrent(1, 3, loop3);
        const QModelIndex cell = grid()->currentIndex();
        QCOMPARE(cellObj(cell), loop3);
        QCOMPARE(window->statusLabel_DiapObjs->text(), QStringLiteral("Объектов в диапазоне: 2"));
        QTest::qWait(100);
        QVERIFY(window->grab().save(testroot::path() + QStringLiteral("/ranges.png")));
        const QImage picture = grid()->viewport()->grab().toImage();
        const QColor background = cell.data(Qt::BackgroundRole).value<QBrush>().color();
        const QColor shade = CustdiapobjsDelegate::selectedShade(background);
        const QRect rect = grid()->visualRect(cell);
        int shaded = 0;
        for (int x = rect.left() + 2; x < rect.right() - 2; ++x)
            shaded += picture.pixelColor(x, rect.bottom() - 4) == shade ? 1 : 0;
        QVERIFY2(shaded > rect.width() / 3, qPrintable(QStringLiteral("%1 of %2").arg(shaded).arg(rect.width())));

        ui()->tabWidget->setCurrentWidget(ui()->tabSKD);
        QTest::qWait(100);
        QVERIFY(window->grab().save(testroot::path() + QStringLiteral("/accesspoints.png")));
        QVERIFY(ui()->button_SkdOpenAll->isEnabled());
        QVERIFY(ui()->button_SkdCloseAll->isEnabled());
        QVERIFY(!window->statusLabel_DiapObjs->isVisible());
    }
};

MAINWINDOW_TEST_MAIN(TestMainWindowRanges)
#include "tst_mainwindowranges.moc"
