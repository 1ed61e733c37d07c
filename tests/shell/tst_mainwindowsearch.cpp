// The main window's search tab, reports menu, floating operator log and
// bulk-work window against two simulated Kernels through the real Director,
// the real search dialog and bulk-work window: dialogs and message boxes are
// answered as the operator would, the Kernels log what reached them, and our
// report engine writes its previews headless (or is missing, variant "none").
#include "shell/mainwindow.h"

#include "ui_mainwindow.h"

#include "core/search/searchfilter.h"
#include "custinfo/findbyphone.h"
#include "reports/choosecategories.h"
#include "reports/complexwork.h"
#include "reports/engine/qpreprep.h"
#include "reports/operlogmodel.h"
#include "search/searchcust.h"
#include "shell/style.h"
#include "tests/director/directorfixture.h"
#include "tests/shell/windowanswerer.h"
#include "tests/sim/kernel/kerneladmin.h"
#include "tests/sim/kernel/kernelevent.h"
#include "uikit/dialogs/daterange.h"
#include "uikit/forms/msgform.h"
#include "uikit/qtablegrid.h"
#include "uikit/tableform.h"
#include "uikit/widgets/qchoosedialog.h"
#include "tests/shell/mainwindowmain.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMovie>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace directorfixture;

namespace {

// Cards 1 to 4 in two ranges, each card with a device of its own: range 1
// over the devices 1 and 3, range 2 over 5 and 7.
KernelData searchBase()
{
    KernelData data = KernelData::generated(8, 4, 0);
    data.rangeList = {KernelData::range(1, 1, -1, QStringLiteral("Первый"), QStringLiteral("1-2")),
                      KernelData::range(2, 5, -1, QStringLiteral("Второй"), QStringLiteral("3-4"))};
    data.ranges = {1, 2};
    for (KernelData::Customer& customer : data.customers)
        customer.iddiap = customer.id <= 2 ? 1 : 2;
    return data;
}

// Every message box shown meanwhile, as "title: text", answered with OK.
struct Boxes
{
    QStringList seen;
    // Where each box is saved as a picture before it is answered; none when empty.
    QString picture;
    Answerer<QMessageBox> answerer{[this](QMessageBox* box) {
                                       seen << box->windowTitle() + QStringLiteral(": ") + box->text();
                                       if (!picture.isEmpty())
                                           box->grab().save(picture);
                                       box->button(QMessageBox::Ok)->click();
                                   },
                                   true};
};

// Picks the named connection in the connection chooser; an empty name
// cancels it.
struct Chooser
{
    QString name;
    Answerer<QChooseDialog> answerer{[this](QChooseDialog* dialog) {
                                         if (name.isEmpty()) {
                                             dialog->reject();
                                             return;
                                         }
                                         auto* combo = dialog->findChild<QComboBox*>();
                                         combo->setCurrentIndex(combo->findText(name));
                                         dialog->accept();
                                     },
                                     true};
};

// The preset combos of a bulk-work window that are locked, as
// "Name=data" (data "*" for "<все>"), in a fixed order.
QString lockedPresets(const ComplexWork* work)
{
    QStringList locked;
    for (const char* name : {"State", "Extstate", "Type", "Mode", "Channel", "Distinct", "Longarm"}) {
        const auto* combo = work->findChild<QComboBox*>(QStringLiteral("comboBox_Filter") + QLatin1String(name));
        if (!combo->isEnabled()) {
            const QVariant data = combo->currentData();
            locked << QStringLiteral("%1=%2").arg(QLatin1String(name), data.isValid() ? data.toString() : "*");
        }
    }
    return locked.join(QLatin1Char(' '));
}

// The presets that differ from "<все>", whether locked or not.
QString chosenPresets(const ComplexWork* work)
{
    QStringList chosen;
    for (const char* name : {"State", "Extstate", "Type", "Mode", "Channel", "Longarm"}) {
        const auto* combo = work->findChild<QComboBox*>(QStringLiteral("comboBox_Filter") + QLatin1String(name));
        if (combo->currentData().isValid())
            chosen << QStringLiteral("%1=%2").arg(QLatin1String(name), combo->currentData().toString());
    }
    return chosen.join(QLatin1Char(' '));
}

} // namespace

class TestMainWindowSearch : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> first;
    std::unique_ptr<SimKernel> second;
    KernelAdmin* firstAdmin = nullptr;
    KernelAdmin* secondAdmin = nullptr;
    Director* director = nullptr;
    std::unique_ptr<MainWindow> window;
    bool withEngine = true;
    QString pdfDir;
    QList<KernelAdmin::Customer> firstCustomers;
    QList<KernelAdmin::Customer> secondCustomers;
    QByteArray reportFile;

    Ui_MainWindow* ui() const { return window->ui; }
    int pdfCount() const { return QDir(pdfDir).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(); }
    QStringList rows() const
    {
        QStringList texts;
        for (int row = 0; row < window->searchModel.rowCount(); ++row)
            texts << window->searchModel.item(row, 0)->text();
        return texts;
    }
    // The tab's state: idle, searching or shown.
    QString tabState() const
    {
        if (!ui()->label_SearchLoading->isHidden())
            return QStringLiteral("searching");
        return ui()->tableView_Search->isHidden() ? QStringLiteral("idle") : QStringLiteral("shown");
    }
    // Runs the search dialog on the connection with the card name typed on
    // its quick page ("" clears it); cancel rejects the dialog.
    void searchByName(int idtvrkernel, const QString& name, bool cancel = false)
    {
        Answerer<SearchCust> answer([&](SearchCust* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("edit_Quick_CustName"))->setText(name);
            dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))
                ->button(cancel ? QDialogButtonBox::Cancel : QDialogButtonBox::Ok)
                ->click();
        });
        window->showSearchCust(idtvrkernel);
    }
    void chooseRange(int iddiap)
    {
        const QModelIndex range = window->custdiaplistModel.find(1, iddiap);
        QVERIFY(range.isValid());
        ui()->treeView_Custdiaplist->selectionModel()->select(
            range, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    void closeComplexWindows()
    {
        for (ComplexWork* work : window->findChildren<ComplexWork*>(QString(), Qt::FindDirectChildrenOnly))
            work->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    bool waitingShown() const
    {
        for (MsgForm* form : window->findChildren<MsgForm*>()) {
            if (form->isVisible())
                return true;
        }
        return false;
    }
    QString picture(const QString& name) const { return QDir(testroot::path()).filePath(name + ".png"); }

private slots:
    void initTestCase()
    {
        prepareRoot();
        withEngine = qEnvironmentVariable("OPDESK_TEST_ENGINE") != QLatin1String("none");
        pdfDir = testroot::path() + QStringLiteral("/pdf");
        QVERIFY(QDir().mkpath(pdfDir));
        qputenv("OPDESK_REPCORE_PDF_DIR", QFile::encodeName(pdfDir));
        QCOMPARE(velmor::QPreprep::tryInstance() != nullptr, withEngine);
        velmor::style::stylize(*qApp, QStringLiteral("Tvr3x"));

        first = std::make_unique<SimKernel>(searchBase());
        second = std::make_unique<SimKernel>(searchBase());
        firstAdmin = new KernelAdmin(first->sim.get(), first->sim.get());
        secondAdmin = new KernelAdmin(second->sim.get(), second->sim.get());
        firstAdmin->customers = {{1, "1", "Объект 1", "ул. Лесная, 1", "+7 900 555-10-01"},
                                 {3, "3", "Объект 3", "пр. Мира, 5", QString()}};
        secondAdmin->customers = {{2, "2", "Объект 2", "ул. Садовая, 2", QString()}};
        firstCustomers = firstAdmin->customers;
        secondCustomers = secondAdmin->customers;
        reportFile = firstAdmin->reportFile;
        QVERIFY(first->listen());
        QVERIFY(second->listen());
        QVERIFY(configure({kernelEntry(QStringLiteral("Ядро"), first->port()),
                           kernelEntry(QStringLiteral("Второе"), second->port())}));
        director = Director::getInstance();
        window = std::make_unique<MainWindow>();
        window->resize(1280, 900);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        director->reinit();
        QVERIFY(goOnline(1));
        QVERIFY(goOnline(2));
        QTRY_COMPARE_WITH_TIMEOUT(window->pults.rowCount(), 2, waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(director->getObj(1, 7) && director->getObj(2, 7), waitMs);
    }

    // The Kernels answer as they were set up again, whatever a test changed.
    void cleanup()
    {
        firstAdmin->customers = firstCustomers;
        secondAdmin->customers = secondCustomers;
        firstAdmin->refuseSearches = false;
        secondAdmin->refuseSearches = false;
        firstAdmin->oversizeSearches = false;
        firstAdmin->passOverSearchEnds = false;
        firstAdmin->reportFile = reportFile;
    }

    void cleanupTestCase()
    {
        closeComplexWindows();
        window.reset();
        QVERIFY(closeAllConnections());
    }

    // The slots exist: the actions are served, the search page is enabled,
    // the range button has its menu.
    void actionsServed()
    {
        for (QAction* action :
             {ui()->action_SearchCust, ui()->action_FindCustByPhone, ui()->action_Report_Raport,
              ui()->action_Report_AlarmsCalledGZ, ui()->action_Report_DisarmedTz, ui()->action_Report_ArmedNoTz,
              ui()->action_Report_ListTS, ui()->action_Report_ListArmedTS, ui()->action_Report_ListDisarmedTS,
              ui()->action_Report_ListUntestedTS, ui()->action_Report_Longarm, ui()->action_Report_TestMode,
              ui()->action_OperlogForm_Show, ui()->action_WndComplexWork}) {
            QVERIFY2(action->isEnabled(), qPrintable(action->objectName()));
        }
        QVERIFY(ui()->tabSearch->isEnabled());
        QVERIFY(ui()->button_CustdiapComplexMenu->menu());
        QCOMPARE(window->searchModel.columnCount(), 3);
        const QHeaderView* header = ui()->tableView_Search->horizontalHeader();
        QCOMPARE(header->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Наименование"));
        QCOMPARE(window->searchModel.horizontalHeaderItem(2)->sizeHint(), QSize(300, 24));
        QCOMPARE(tabState(), QStringLiteral("idle"));
        QVERIFY(ui()->label_SearchLoading->movie());
        QCOMPARE(ui()->label_SearchLoading->movie()->state(), QMovie::Running);
        // The result grid's menu holds the font item only.
        QMetaObject::invokeMethod(window.get(), "on_tableView_Search_customContextMenuRequested",
                                  Q_ARG(QPoint, QPoint(3, 3)));
        QMenu* menu = ui()->tableView_Search->findChild<QMenu*>();
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 1);
        menu->close();
    }

    // A filter search goes to the chosen Kernel only and fills the tab from
    // its answer; the bad answers and filters leave it idle with their box.
    void searchResults_data()
    {
        QTest::addColumn<int>("kernel");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("answer");     // rows, none, error, oversized
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QStringList>("cards");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("box");

        QTest::newRow("cards of the first") << 1 << "Объект" << "rows" << true << QStringList{"1", "3"} << "shown" << "";
        QTest::newRow("cards of the second") << 2 << "Объект" << "rows" << true << QStringList{"2"} << "shown" << "";
        QTest::newRow("nothing found")
            << 2 << "Объект" << "none" << true << QStringList() << "shown"
            << "Внимание: Не найдено ни одной карточки, удовлетворяющей условиям поиска";
        QTest::newRow("error answer") << 1 << "Объект" << "error" << true << QStringList() << "idle"
                                      << "Поиск: Неправильно заполнены поля для поиска карточек";
        // Too many cards to take: the search failed, the filter was right.
        QTest::newRow("answer over its bound") << 1 << "Объект" << "oversized" << true << QStringList() << "idle"
                                               << "Параметры фильтра: Не удалось выполнить поиск";
        QTest::newRow("empty filter") << 1 << "" << "rows" << false << QStringList() << "idle"
                                      << "Параметры фильтра: Не определены параметры запроса";
        QTest::newRow("no such connection") << 9 << "Объект" << "rows" << false << QStringList() << "idle"
                                            << "Параметры фильтра: Не удалось выполнить поиск";
    }

    void searchResults()
    {
        QFETCH(int, kernel);
        QFETCH(QString, name);
        QFETCH(QString, answer);
        QFETCH(bool, sent);
        QFETCH(QStringList, cards);
        QFETCH(QString, state);
        QFETCH(QString, box);
        KernelAdmin* admin = kernel == 2 ? secondAdmin : firstAdmin;
        if (answer == QLatin1String("none"))
            admin->customers.clear();
        admin->refuseSearches = answer == QLatin1String("error");
        admin->oversizeSearches = answer == QLatin1String("oversized");
        const int firstBefore = first->countOf(1645) + first->countOf(1315);
        const int secondBefore = second->countOf(1645) + second->countOf(1315);
        window->clearSearch();
        ui()->tabWidget->setCurrentWidget(ui()->tabXolist);

        Boxes boxes;
        if (answer == QLatin1String("oversized"))
            boxes.picture = qEnvironmentVariable("OPDESK_ROOT") + QStringLiteral("/search-refused.png");
        searchByName(kernel, name);
        if (sent) {
            // Sent: the loading picture until the answer.
            QCOMPARE(tabState(), QStringLiteral("searching"));
            QCOMPARE(ui()->tabWidget->currentWidget(), ui()->tabSearch);
            QTRY_COMPARE_WITH_TIMEOUT(tabState(), state, waitMs);
        }
        QTRY_COMPARE_WITH_TIMEOUT(boxes.seen.join('\n'), box, waitMs);
        QCOMPARE(tabState(), state);
        QCOMPARE(rows(), cards);
        // The request reached the chosen Kernel, and only it.
        const int firstAfter = first->countOf(1645) + first->countOf(1315);
        const int secondAfter = second->countOf(1645) + second->countOf(1315);
        QCOMPARE(firstAfter - firstBefore, sent && kernel == 1 ? 1 : 0);
        QCOMPARE(secondAfter - secondBefore, sent && kernel == 2 ? 1 : 0);
        if (sent)
            QVERIFY2(admin->lastCondition().contains(name.toUpper()) || admin->lastCondition().contains(name),
                     qPrintable(admin->lastCondition()));
        // Every item names the search's connection and its card.
        for (int row = 0; row < window->searchModel.rowCount(); ++row) {
            for (int column = 0; column < 3; ++column) {
                const QStandardItem* item = window->searchModel.item(row, column);
                QCOMPARE(item->data(Qt::UserRole).toInt(), kernel);
                QCOMPARE(item->data(Qt::UserRole + 1).toInt(), cards.at(row).toInt());
            }
        }
    }

    // A search whose end the transport passed over fails at once, and the
    // next search shows its own cards alone, none of the lost one's.
    void searchAfterItsEndPassedOver()
    {
        window->clearSearch();
        firstAdmin->passOverSearchEnds = true;
        {
            Boxes boxes;
            searchByName(1, QStringLiteral("Объект"));
            QTRY_COMPARE_WITH_TIMEOUT(boxes.seen.join('\n'), QStringLiteral("Параметры фильтра: Не удалось выполнить поиск"),
                                      waitMs);
            QCOMPARE(tabState(), QStringLiteral("idle"));
            QCOMPARE(rows(), QStringList());
        }
        QTRY_COMPARE_WITH_TIMEOUT(first->sim->longLeft(), qint64(0), waitMs);

        firstAdmin->passOverSearchEnds = false;
        firstAdmin->customers = {{3, "3", "Объект 3", "пр. Мира, 5", QString()}};
        Boxes boxes;
        searchByName(1, QStringLiteral("Объект"));
        QTRY_COMPARE_WITH_TIMEOUT(tabState(), QStringLiteral("shown"), waitMs);
        QCOMPARE(rows(), QStringList{QStringLiteral("3")});
        QCOMPARE(boxes.seen, QStringList());
    }

    // The action asks for the connection; cancelling the choice or the
    // dialog leaves the rows; a click on a row makes its card current.
    // Pictured with its rows.
    void searchFromMenuAndClick()
    {
        Boxes boxes;
        {
            Chooser chooser{QStringLiteral("Второе")};
            Answerer<SearchCust> answer([](SearchCust* dialog) {
                dialog->findChild<QLineEdit*>(QStringLiteral("edit_Quick_CustName"))->setText(QStringLiteral("Объ"));
                dialog->accept();
            });
            ui()->action_SearchCust->trigger();
            QTRY_COMPARE_WITH_TIMEOUT(rows(), QStringList{"2"}, waitMs);
        }
        {
            Chooser cancel;
            ui()->action_SearchCust->trigger();
            QCOMPARE(cancel.answerer.answered, 1);
            QCOMPARE(rows(), QStringList{"2"});
        }
        searchByName(1, QStringLiteral("Объект"), true);
        QCOMPARE(rows(), QStringList{"2"});
        QCOMPARE(tabState(), QStringLiteral("shown"));

        searchByName(1, QStringLiteral("Объект"));
        QTRY_COMPARE_WITH_TIMEOUT(rows(), (QStringList{"1", "3"}), waitMs);
        ui()->tabWidget->setCurrentWidget(ui()->tabSearch);
        QCoreApplication::processEvents();
        QTableView* grid = ui()->tableView_Search;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          grid->visualRect(window->searchModel.index(1, 1)).center());
        int idtvrkernel = -1, idcust = -1, idobj = -1;
        QTRY_VERIFY_WITH_TIMEOUT((director->getCurrent(idtvrkernel, idcust, idobj), idcust == 3), waitMs);
        QCOMPARE(idtvrkernel, 1);
        // An empty area selects nothing else.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, grid->viewport()->height() - 5));
        QCoreApplication::processEvents();
        director->getCurrent(idtvrkernel, idcust, idobj);
        QCOMPARE(idcust, 3);
        QVERIFY(window->grab().save(picture("search-tab")));
        qInfo().noquote() << "Picture:" << picture("search-tab");
    }

    // A second search clears the first one's rows at once; a late answer of
    // the first fills the tab with its cards.
    void secondSearchAndLateAnswer()
    {
        Boxes boxes;
        searchByName(1, QStringLiteral("Объект"));
        QTRY_COMPARE_WITH_TIMEOUT(rows(), (QStringList{"1", "3"}), waitMs);
        const SharedSearchrecs late{SharedSearchrec(new Searchrec{1, "1", "Объект 1", "ул. Лесная, 1"})};
        searchByName(2, QStringLiteral("Объект"));
        QCOMPARE(rows(), QStringList());
        QCOMPARE(tabState(), QStringLiteral("searching"));
        QTRY_COMPARE_WITH_TIMEOUT(rows(), QStringList{"2"}, waitMs);
        emit director->setSearchCusts(1, late);
        QTRY_COMPARE(rows(), QStringList{"1"});
        QCOMPARE(window->searchModel.item(0, 2)->data(Qt::UserRole).toInt(), 1);
        QCOMPARE(window->searchTvrkernelId, 1);
    }

    // A large answer after an earlier one: its rows in the answer's order
    // (a null record left out), every item naming its connection and card,
    // all of them taken by the view in one reset; the earlier selection is
    // gone, the sort indicator the operator set stays.
    void largeAnswer_data()
    {
        QTest::addColumn<int>("cards");
        QTest::addColumn<bool>("sortedBefore");
        QTest::newRow("2,000 cards") << 2000 << false;
        QTest::newRow("2,000 cards, sorted by name before") << 2000 << true;
        QTest::newRow("one card") << 1 << true;
    }

    void largeAnswer()
    {
        QFETCH(int, cards);
        QFETCH(bool, sortedBefore);
        Boxes boxes;
        QTableView* grid = ui()->tableView_Search;
        QHeaderView* header = grid->horizontalHeader();
        searchByName(1, QStringLiteral("Объект"));
        QTRY_COMPARE_WITH_TIMEOUT(rows(), (QStringList{"1", "3"}), waitMs);
        ui()->tabWidget->setCurrentWidget(ui()->tabSearch);
        grid->selectRow(1);
        if (sortedBefore)
            grid->sortByColumn(1, Qt::DescendingOrder);
        const int sortSection = header->sortIndicatorSection();
        const Qt::SortOrder sortOrder = header->sortIndicatorOrder();

        // Card numbers out of order, a null record among them.
        SharedSearchrecs answer;
        QStringList expected;
        for (int i = 0; i < cards; ++i) {
            const int idcust = (i * 7919) % cards + 1;
            answer.append(SharedSearchrec(new Searchrec{idcust, QString::number(idcust),
                                                        QStringLiteral("Объект %1").arg(idcust),
                                                        QStringLiteral("ул. Лесная, %1").arg(idcust)}));
            expected << QString::number(idcust);
            if (i == cards / 2)
                answer.append(SharedSearchrec());
        }
        QAbstractItemModelTester tester(&window->searchModel, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&window->searchModel, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&window->searchModel, &QAbstractItemModel::rowsInserted);
        emit director->setSearchCusts(2, answer);
        QTRY_COMPARE_WITH_TIMEOUT(window->searchModel.rowCount(), cards, waitMs);
        QCOMPARE(rows(), expected);
        QCOMPARE(resets.count(), 1);
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(grid->verticalHeader()->count(), cards);
        QCOMPARE(window->searchModel.columnCount(), 3);
        for (int row = 0; row < cards; ++row) {
            for (int column = 0; column < 3; ++column) {
                const QStandardItem* item = window->searchModel.item(row, column);
                QCOMPARE(item->data(Qt::UserRole).toInt(), 2);
                QCOMPARE(item->data(Qt::UserRole + 1).toInt(), expected.at(row).toInt());
            }
        }
        QCOMPARE(window->searchModel.item(cards - 1, 2)->text(), QStringLiteral("ул. Лесная, %1").arg(expected.last()));
        QCOMPARE(window->searchTvrkernelId, 2);
        QCOMPARE(tabState(), QStringLiteral("shown"));
        QVERIFY(!grid->selectionModel()->hasSelection());
        QCOMPARE(header->sortIndicatorSection(), sortSection);
        QCOMPARE(header->sortIndicatorOrder(), sortOrder);
        QCOMPARE(boxes.seen, QStringList());
        if (cards > 1) {
            QVERIFY(window->grab().save(picture("search-tab-large")));
            qInfo().noquote() << "Picture:" << picture("search-tab-large");
        }
    }

    // "искать по фрагменту" reaches the Kernel as the fragment condition.
    void phoneSearch()
    {
        Boxes boxes;
        Answerer<FindByPhone> answer([](FindByPhone* dialog) {
            dialog->findChild<QComboBox*>(QStringLiteral("comboBox_inpfield"))->setEditText(QStringLiteral("5551"));
            dialog->findChild<QCheckBox*>(QStringLiteral("checkBox_nonstrict"))->setChecked(true);
            auto* pults = dialog->findChild<QComboBox*>(QStringLiteral("comboBox_pult"));
            pults->setCurrentIndex(pults->findText(QStringLiteral("Ядро")));
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        const int before = first->countOf(1645) + first->countOf(1315);
        ui()->action_FindCustByPhone->trigger();
        QCOMPARE(answer.answered, 1);
        QCOMPARE(tabState(), QStringLiteral("searching"));
        QTRY_COMPARE_WITH_TIMEOUT(first->countOf(1645) + first->countOf(1315), before + 1, waitMs);
        QVERIFY2(firstAdmin->lastCondition().contains(QLatin1String("PHONE_DIGIT like '%%5551%%'")),
                 qPrintable(firstAdmin->lastCondition()));
        QTRY_COMPARE_WITH_TIMEOUT(rows(), (QStringList{"1", "3"}), waitMs);
    }

    // "Рапорт" proposes yesterday 09:00 to today 09:00 and sends it; the
    // answer closes the waiting message and the engine shows the file, or
    // the box tells it could not. The program goes on either way.
    void periodReport_data()
    {
        QTest::addColumn<QString>("file");       // ok, or empty (the engine refuses it)
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("box");

        const QString notShown = QStringLiteral("Предпросмотр отчета: Не удалось отобразить отчет");
        QTest::newRow("report") << "ok" << true << "";
        QTest::newRow("report the engine refuses") << "empty" << false << notShown;
    }

    void periodReport()
    {
        QFETCH(QString, file);
        QFETCH(bool, shown);
        QFETCH(QString, box);
        if (!withEngine) {
            shown = false;
            box = QStringLiteral("Предпросмотр отчета: Не удалось отобразить отчет");
        }
        if (file == QLatin1String("empty"))
            firstAdmin->reportFile.clear();
        const int pdfs = pdfCount();
        const int requests = first->countOf(1285);

        Boxes boxes;
        Chooser chooser{QStringLiteral("Ядро")};
        QDateTimePeriod proposed;
        Answerer<DateRange> period([&](DateRange* dialog) {
            proposed.start = dialog->getStart();
            proposed.end = dialog->getEnd();
            dialog->accept();
        });
        ui()->action_Report_Raport->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(first->countOf(1285), requests + 1, waitMs);
        const QDate today = QDate::currentDate();
        QCOMPARE(proposed.start, QDateTime(today.addDays(-1), QTime(9, 0)));
        QCOMPARE(proposed.end, QDateTime(today, QTime(9, 0)));
        const QByteArray body = first->framesOf(1285).last().body();
        KernelBodyReader reader(body);
        qint32 code = 0, type = 0;
        double from = 0, to = 0;
        QVERIFY(reader.readInt(code) && reader.readInt(type) && reader.readDouble(from) && reader.readDouble(to));
        QCOMPARE(from, kernelevent::tdatetime(proposed.start));
        QCOMPARE(to, kernelevent::tdatetime(proposed.end));

        QTRY_COMPARE_WITH_TIMEOUT(boxes.seen.join('\n'), box, waitMs);
        if (shown)
            QTRY_COMPARE_WITH_TIMEOUT(pdfCount(), pdfs + 1, waitMs);
        QCoreApplication::processEvents();
        QCOMPARE(pdfCount(), pdfs + (shown ? 1 : 0));
        // The waiting message is gone.
        QVERIFY(!waitingShown());
    }

    // A failure the connection reports closes the waiting message and tells
    // it; answers without their waiting message are dropped; a failure with
    // id 0 always shows.
    void reportFailures()
    {
        Boxes boxes;
        Tvrkernel* connection = tvrkernel(1);
        emit connection->reportRequest();
        QTRY_VERIFY_WITH_TIMEOUT(waitingShown(), waitMs);
        emit connection->reportFailed(QStringLiteral("Ошибка при получении отчета"));
        QTRY_COMPARE_WITH_TIMEOUT(boxes.seen, QStringList{"Предпросмотр отчета: Ошибка при получении отчета"}, waitMs);
        QVERIFY(!waitingShown());
        boxes.seen.clear();
        emit connection->reportFailed(QStringLiteral("Поздно"));
        QCoreApplication::processEvents();
        const int pdfs = pdfCount();
        auto file = SharedTmpfile::create();
        QVERIFY(file->open());
        window->showReportPreview(4242, file);
        window->showReportFail(4242, QStringLiteral("Поздно"));
        window->showReportFail(0, QStringLiteral("Сразу"));
        QCOMPARE(boxes.seen, QStringList{"Предпросмотр отчета: Сразу"});
        QCOMPARE(pdfCount(), pdfs);
    }

    // Each list report: its window by type, the report's title, the locked
    // presets of its action; shown. One OK sends its request (of that code)
    // once, also in a window opened again.
    void listReports_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("locked");
        QTest::addColumn<int>("code");

        QTest::newRow("ListTS") << "action_Report_ListTS" << 1 << "Список всех ТС" << "Type=1 Distinct=1" << 1381;
        QTest::newRow("ListArmedTS") << "action_Report_ListArmedTS" << 2 << "Список охраняемых ТС"
                                     << "State=2 Type=1 Distinct=1" << 1381;
        QTest::newRow("ListDisarmedTS") << "action_Report_ListDisarmedTS" << 3 << "Список неохраняемых ТС"
                                        << "State=3 Type=1 Distinct=1" << 1381;
        QTest::newRow("ListUntestedTS") << "action_Report_ListUntestedTS" << 4 << "Список непроверенных ТС"
                                        << "Type=1 Distinct=1" << 1381;
        QTest::newRow("Longarm") << "action_Report_Longarm" << 5 << "Долговременная охрана"
                                 << "Distinct=0 Longarm=1" << 1380;
        QTest::newRow("TestMode") << "action_Report_TestMode" << 6 << "Объекты в режиме \"ПРОВЕРКА\""
                                  << "State=* Extstate=* Type=0 Mode=1 Channel=* Distinct=0" << 1382;
        QTest::newRow("ArmedNoTz") << "action_Report_ArmedNoTz" << 7 << "Охраняемые вне режимного времени"
                                   << "State=2 Distinct=0" << 1332;
        QTest::newRow("DisarmedTz") << "action_Report_DisarmedTz" << 8 << "Неохраняемые в режимное время"
                                    << "State=3 Distinct=0" << 1331;
    }

    void listReports()
    {
        QFETCH(QString, action);
        QFETCH(int, type);
        QFETCH(QString, title);
        QFETCH(QString, locked);
        QFETCH(int, code);
        Chooser chooser{QStringLiteral("Ядро")};
        // The requests of one OK have all reached the Kernel once a search
        // sent after them has: the link keeps the order.
        const auto requestsOfOneOk = [&] {
            const int before = first->countOf(quint16(code));
            Answerer<ChooseComplexReportParams> params([](ChooseComplexReportParams* dialog) { dialog->accept(); });
            window->findChild<QAction*>(action)->trigger();
            QString phone = QStringLiteral("1");
            const int searches = first->countOf(1315);
            if (params.answered != 1 || !director->searchRequest_byPhone(1, phone, true))
                return -1;
            if (!QTest::qWaitFor([&] { return first->countOf(1315) == searches + 1; }, waitMs))
                return -1;
            return first->countOf(quint16(code)) - before;
        };
        QCOMPARE(requestsOfOneOk(), 1);
        auto* work = window->findChild<ComplexWork*>(QStringLiteral("ComplexReportForm_%1").arg(type),
                                                     Qt::FindDirectChildrenOnly);
        QVERIFY(work);
        QCOMPARE(window->findChildren<ComplexWork*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
        QCOMPARE(work->windowTitle(), title);
        QCOMPARE(lockedPresets(work), locked);
        QVERIFY(work->isVisible());
        QVERIFY(!(work->windowState() & Qt::WindowMinimized));
        QCOMPARE(requestsOfOneOk(), 1);
        QCOMPARE(window->findChildren<ComplexWork*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
        closeComplexWindows();
    }

    // A second "Долговременная охрана" reuses the open window and, cancelled,
    // leaves it open; without a connection nothing opens.
    void listReportReused()
    {
        Chooser chooser{QStringLiteral("Ядро")};
        {
            Answerer<ChooseComplexReportParams> params([](ChooseComplexReportParams* dialog) { dialog->accept(); });
            ui()->action_Report_Longarm->trigger();
        }
        QPointer<ComplexWork> work = window->findChild<ComplexWork*>(QStringLiteral("ComplexReportForm_5"));
        QVERIFY(work);
        {
            Answerer<ChooseComplexReportParams> params([](ChooseComplexReportParams* dialog) { dialog->reject(); });
            ui()->action_Report_Longarm->trigger();
            QCOMPARE(params.answered, 1);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(work);
        QVERIFY(work->isVisible());
        QCOMPARE(window->findChildren<ComplexWork*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
        closeComplexWindows();

        window->pults.remove(1);
        window->pults.remove(2);
        ui()->action_Report_Longarm->trigger();
        ui()->action_WndComplexWork->trigger();
        QCOMPARE(window->findChildren<ComplexWork*>(QString(), Qt::FindDirectChildrenOnly).size(), 0);
        window->pults.set(1, QStringLiteral("Ядро"), -1);
        window->pults.set(2, QStringLiteral("Второе"), -1);
    }

    // The card-range menu: fourteen items in order, the last four in the
    // channel submenu; each opens the range's bulk-work window with its one
    // filter, unlocked.
    void custdiapMenu_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("presets");

        QTest::newRow("all") << "<Все карточки>" << "";
        QTest::newRow("armed") << "Взятые" << "State=2";
        QTest::newRow("disarmed") << "Снятые" << "State=3";
        QTest::newRow("alarm") << "Тревожные" << "State=7";
        QTest::newRow("trouble") << "Аварии" << "Extstate=30";
        QTest::newRow("unknown") << "В неизвестном состоянии" << "State=0";
        QTest::newRow("directions") << "Направления (приборы)" << "Type=0";
        QTest::newRow("test mode") << "В режиме \"ПРОВЕРКА\"" << "Mode=1";
        QTest::newRow("long-term") << "В долговременной охране" << "Longarm=1";
        QTest::newRow("ethernet") << "ETHERNET" << "Channel=1";
        QTest::newRow("gprs") << "GPRS" << "Channel=2";
        QTest::newRow("main") << "Основному" << "Channel=6";
        QTest::newRow("reserve") << "Резервному" << "Channel=11";
    }

    void custdiapMenu()
    {
        QFETCH(QString, item);
        QFETCH(QString, presets);
        QMenu* menu = ui()->button_CustdiapComplexMenu->menu();
        QStringList texts;
        QMenu* channels = nullptr;
        for (QAction* action : menu->actions()) {
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
            if (action->menu())
                channels = action->menu();
        }
        QCOMPARE(texts, (QStringList{"<Все карточки>", "Карточки по типу объекта", "-", "Взятые", "Снятые",
                                     "Тревожные", "Аварии", "В неизвестном состоянии", "-", "Направления (приборы)",
                                     "-", "В режиме \"ПРОВЕРКА\"", "В долговременной охране", "-",
                                     "Работающие по каналу связи"}));
        QVERIFY(channels);
        QAction* chosen = nullptr;
        for (QMenu* in : {menu, channels}) {
            for (QAction* action : in->actions()) {
                if (action->text() == item)
                    chosen = action;
            }
        }
        QVERIFY(chosen);
        QVERIFY(chosen->shortcut().isEmpty());
        ui()->tabWidget->setCurrentWidget(ui()->tabCustdiaps);
        chooseRange(1);
        chosen->trigger();
        const auto works = window->findChildren<ComplexWork*>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(works.size(), 1);
        ComplexWork* work = works.first();
        QCOMPARE(work->windowTitle(), QStringLiteral("Состояния карточек по выбранному диапазону"));
        QVERIFY(work->isVisible());
        QCOMPARE(chosenPresets(work), presets);
        QCOMPARE(lockedPresets(work), QString());
        closeComplexWindows();
    }

    // "Карточки по типу объекта" shows the window when categories were
    // chosen and closes it when the choice was cancelled.
    void custdiapMenuCategories()
    {
        ui()->tabWidget->setCurrentWidget(ui()->tabCustdiaps);
        chooseRange(1);
        QAction* byType = ui()->button_CustdiapComplexMenu->menu()->actions().at(1);
        for (const bool accept : {true, false}) {
            Answerer<ChooseCategories> categories([accept](ChooseCategories* dialog) {
                if (accept)
                    dialog->accept();
                else
                    dialog->reject();
            });
            byType->trigger();
            QCOMPARE(categories.answered, 1);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const auto works = window->findChildren<ComplexWork*>(QString(), Qt::FindDirectChildrenOnly);
            QCOMPARE(works.size(), accept ? 1 : 0);
            if (accept)
                QVERIFY(works.first()->isVisible());
        }
    }

    // Two "Комплексная работа" bring one window forward; its source follows
    // the range selected at each call.
    void complexWorkFollowsRange()
    {
        ui()->tabWidget->setCurrentWidget(ui()->tabCustdiaps);
        chooseRange(1);
        ui()->action_WndComplexWork->trigger();
        auto works = window->findChildren<ComplexWork*>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(works.size(), 1);
        QPointer<ComplexWork> work = works.first();
        QCOMPARE(work->windowTitle(), QStringLiteral("Комплексная работа"));
        auto* sources = work->findChild<QComboBox*>(QStringLiteral("comboBox_FilterSources"));
        QVERIFY2(sources->currentText().contains(QStringLiteral("Первый")), qPrintable(sources->currentText()));
        chooseRange(2);
        ui()->action_WndComplexWork->trigger();
        works = window->findChildren<ComplexWork*>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(works.size(), 1);
        QCOMPARE(works.first(), work.data());
        QVERIFY2(sources->currentText().contains(QStringLiteral("Второй")), qPrintable(sources->currentText()));
        closeComplexWindows();
    }

    // The floating log: opened by a double click on its tab, 768 x 256,
    // titled, sorted newest first, in the tab grid's font; "Очистить" in
    // either grid empties both; a row click selects its card; closing
    // deletes it. Pictured.
    void floatingLog()
    {
        OperlogModel* log = OperlogModel::getInstance();
        log->addItem(new OperlogModel::OperlogItem(1, 3, QStringLiteral("3"), 3, -1, QDateTime::currentDateTime()));
        log->addItem(new OperlogModel::OperlogItem(2, 2, QStringLiteral("2"), 2, -1, QDateTime::currentDateTime()));
        QTabBar* tabs = ui()->tabWidget->tabBar();
        const int logTab = ui()->tabWidget->indexOf(ui()->tabOperlog);
        QTest::mouseDClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(logTab).center());
        QPointer<TableForm> form = window->operlogForm;
        QVERIFY(form);
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCOMPARE(form->size(), QSize(768, 256));
        QCOMPARE(form->windowTitle(), QStringLiteral("Протокол оператора"));
        const QHeaderView* header = form->grid()->horizontalHeader();
        QVERIFY(header->isSortIndicatorShown());
        QCOMPARE(header->sortIndicatorSection(), 1);
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        QCOMPARE(form->grid()->font().family(), ui()->tableView_Operlog->font().family());
        QCOMPARE(form->grid()->font().pointSizeF(), ui()->tableView_Operlog->font().pointSizeF());
        QCOMPARE(form->grid()->model()->rowCount(), 2);
        QVERIFY(form->grab().save(picture("operlog-window")));
        qInfo().noquote() << "Picture:" << picture("operlog-window");

        // A second request activates the same window.
        ui()->action_OperlogForm_Show->trigger();
        QCOMPARE(window->operlogForm, form.data());

        // The row of card 2 on the second Kernel.
        int row = -1;
        for (int r = 0; r < log->rowCount(); ++r) {
            if (log->index(r, 0).data(OperlogModel::TvrkernelRole).toInt() == 2)
                row = r;
        }
        QVERIFY(row >= 0);
        QTableView* grid = form->grid();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          grid->visualRect(grid->model()->index(row, 1)).center());
        int idtvrkernel = -1, idcust = -1, idobj = -1;
        director->getCurrent(idtvrkernel, idcust, idobj);
        QCOMPARE(idtvrkernel, 2);
        QCOMPARE(idcust, 2);

        // "Очистить" from the floating grid empties the tab's grid too.
        emit grid->customContextMenuRequested(QPoint(5, 5));
        QMenu* menu = grid->findChild<QMenu*>();
        QVERIFY(menu);
        QStringList texts;
        for (QAction* action : menu->actions())
            texts << action->text();
        QCOMPARE(texts, QStringList{"Очистить"});
        menu->actions().first()->trigger();
        menu->close();
        QCOMPARE(grid->model()->rowCount(), 0);
        QCOMPARE(ui()->tableView_Operlog->model()->rowCount(), 0);

        form->close();
        QCOMPARE(window->operlogForm, nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!form);
    }

    // The tab grid's menu holds "Очистить" and the font item.
    void tabLogMenu()
    {
        OperlogModel* log = OperlogModel::getInstance();
        log->addItem(new OperlogModel::OperlogItem(1, 1, QStringLiteral("1"), 1, -1, QDateTime::currentDateTime()));
        window->showOperlogForm();
        QTableView* grid = ui()->tableView_Operlog;
        QMetaObject::invokeMethod(window.get(), "on_tableView_Operlog_customContextMenuRequested",
                                  Q_ARG(QPoint, QPoint(3, 3)));
        QMenu* menu = grid->findChild<QMenu*>();
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 3);
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("Очистить"));
        QVERIFY(menu->actions().at(1)->isSeparator());
        menu->actions().first()->trigger();
        menu->close();
        QCOMPARE(window->operlogForm->grid()->model()->rowCount(), 0);
        window->operlogForm->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // "OPERLOGFORM": a save while the window was never opened removes it, a
    // save while open stores its geometry, and a profile that holds it opens
    // the window with that geometry.
    void operlogProfile()
    {
        // The operator's profile as a login brings it.
        SharedProfile profile = ProfileManager::getInstance()->current();
        if (!profile)
            profile = ProfileManager::getInstance()->put(1, QStringLiteral("operator"), QString());
        QVERIFY(profile);
        QCoreApplication::processEvents();
        profile->beginWrite(true);
        delete profile->widgets.operlogForm;
        profile->widgets.operlogForm = new Profile::OperlogProperties;
        profile->endWrite(Profile::Renews());
        QVERIFY(!window->operlogForm);
        window->on_action_SaveProfile_triggered();
        QVERIFY(!profile->widgets.operlogForm);

        window->showOperlogForm();
        QPointer<TableForm> form = window->operlogForm;
        form->resize(600, 200);
        window->on_action_SaveProfile_triggered();
        QVERIFY(profile->widgets.operlogForm);
        QCOMPARE(profile->widgets.operlogForm->size, QSize(600, 200));
        form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!form);

        emit ProfileManager::getInstance()->assigned(profile, false);
        QTRY_VERIFY(window->operlogForm);
        QVERIFY(window->operlogForm->isVisible());
        QCOMPARE(window->operlogForm->size(), QSize(600, 200));
        window->operlogForm->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Removing another connection leaves the results; removing the one whose
    // results are shown returns the tab to idle. Last: the connections are
    // forgotten by the window.
    void removedConnection()
    {
        Boxes boxes;
        searchByName(2, QStringLiteral("Объект"));
        QTRY_COMPARE_WITH_TIMEOUT(rows(), QStringList{"2"}, waitMs);
        window->closeTvrkernel(tvrkernel(1));
        QCOMPARE(rows(), QStringList{"2"});
        QCOMPARE(tabState(), QStringLiteral("shown"));
        window->closeTvrkernel(tvrkernel(2));
        QCOMPARE(rows(), QStringList());
        QCOMPARE(tabState(), QStringLiteral("idle"));
    }

    // Removing the connection a search is waiting on ends the wait: the tab
    // goes idle, although the results shown last were another connection's.
    void removedWhileSearching()
    {
        Boxes boxes;
        for (int id : {1, 2})
            window->noteTvrkernel(tvrkernel(id));
        searchByName(1, QStringLiteral("Объект"));
        QTRY_COMPARE_WITH_TIMEOUT(rows(), (QStringList{"1", "3"}), waitMs);
        searchByName(2, QStringLiteral("Объект"));
        QCOMPARE(tabState(), QStringLiteral("searching"));
        window->closeTvrkernel(tvrkernel(2));
        QCOMPARE(tabState(), QStringLiteral("idle"));
        QTRY_COMPARE_WITH_TIMEOUT(rows(), QStringList{"2"}, waitMs);
        window->closeTvrkernel(tvrkernel(1));
    }

    // A connection that goes offline while a search waits on it ends the
    // wait too; the search tab goes idle.
    void offlineWhileSearching()
    {
        Boxes boxes;
        QSignalSpy states(director, &Director::setTvrkernel);
        searchByName(2, QStringLiteral("Объект"));
        QCOMPARE(tabState(), QStringLiteral("searching"));
        second->sim->drop();
        // The connection logs in again by itself; the request is lost.
        const auto seen = [&states](bool online) {
            for (const QList<QVariant>& state : qAsConst(states)) {
                if (state.at(0).toInt() == 2 && state.at(2).toBool() == online)
                    return true;
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(seen(false) && seen(true), waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(window->pults.rowCount(), 2, waitMs);
        QCOMPARE(tabState(), QStringLiteral("idle"));
    }
};

MAINWINDOW_TEST_MAIN(TestMainWindowSearch)
#include "tst_mainwindowsearch.moc"
