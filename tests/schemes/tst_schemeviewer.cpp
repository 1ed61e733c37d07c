// The plan viewer against the Kernel simulator with the real Director and the
// scheme page in the engine: opening, activating and closing the one window,
// the plan list and the plan chosen in it, following the frame's requests,
// refresh, the sidebar, and what the operator sees.
#include "schemes/schemeviewer.h"

#include "schemes/schemeframewidget.h"
#include "schemes/schemeviewwidget.h"
#include "shell/style.h"
#include "tests/director/directorfixture.h"
#include "tests/schemes/planfixture.h"
#include "tests/schemes/schemeviewtest.h"
#include "tests/sim/kernel/kernelanswers.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QtEndian>
#include <QtTest>

#include <memory>

using namespace directorfixture;
using namespace planfixture;

namespace {

// The named plans; plans 30 to 69 only fill the list, so that its last row
// lies below the list's visible part.
const QList<QPair<int, QString>> namedPlans {{1, QStringLiteral("Первый этаж")},
                                             {2, QStringLiteral("Второй этаж")},
                                             {5, QStringLiteral("Склад")},
                                             {9, QStringLiteral("Подвал")},
                                             {17, QStringLiteral("Гараж")}};
constexpr int lastPlan = 69;
constexpr int listedPlans = 5 + 40;

SchemeFrameWidget* frameOf(Schemeviewer* viewer)
{
    return viewer->findChild<SchemeFrameWidget*>(QStringLiteral("widget_SchemeFrame"));
}

QTableView* listOf(Schemeviewer* viewer)
{
    return viewer->findChild<QTableView*>(QStringLiteral("tableView_Schemes"));
}

QString labelText(Schemeviewer* viewer, const char* name)
{
    return viewer->findChild<QLabel*>(QLatin1String(name))->text();
}

QToolButton* sidebarButton(Schemeviewer* viewer)
{
    return viewer->findChild<QToolButton*>(QStringLiteral("button_ShowSidebar"));
}

QSplitter* splitterOf(Schemeviewer* viewer)
{
    return viewer->findChild<QSplitter*>(QStringLiteral("splitter"));
}

// The scheme ids of the selected rows.
QList<int> selectedPlans(Schemeviewer* viewer)
{
    QList<int> ids;
    for (const QModelIndex& index : listOf(viewer)->selectionModel()->selectedRows())
        ids << index.data(Schemeviewer::schemeIdRole).toInt();
    return ids;
}

QModelIndex rowOf(Schemeviewer* viewer, int idscheme)
{
    QAbstractItemModel* model = listOf(viewer)->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data(Schemeviewer::schemeIdRole).toInt() == idscheme)
            return model->index(row, 0);
    }
    return QModelIndex();
}

// The operator clicks the plan's row.
void clickPlan(Schemeviewer* viewer, int idscheme)
{
    QTableView* list = listOf(viewer);
    const QModelIndex index = rowOf(viewer, idscheme);
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(index).center());
}

bool coveredWith(SchemeFrameWidget* frame, const QString& text)
{
    return frame->coverLabel()->isVisible() && frame->coverLabel()->text() == text;
}

// Drags the splitter's handle between the sidebar and the plan to x in the
// splitter's coordinates, as the operator's mouse does.
void dragHandle(QSplitter* splitter, int x)
{
    QSplitterHandle* handle = splitter->handle(1);
    const QPoint grip = handle->rect().center();
    const auto send = [handle](QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, handle->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(handle, &event);
    };
    send(QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    const QPoint to = handle->mapFrom(splitter, QPoint(x, grip.y()));
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

QString pngPath(const QString& name)
{
    return QDir(testroot::path()).filePath(name + QStringLiteral(".png"));
}

} // namespace

class TestSchemeviewer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void opens();
    void showSequences_data();
    void showSequences();
    void shutAndClose();
    void choosingRequestsAfresh();
    void followsFrameAndRefreshes();
    void sidebar();
    void screenshot();

private:
    // Opens the viewer through show() and waits until it is on screen.
    Schemeviewer* open(int idtvrkernel, int idscheme);
    std::unique_ptr<SimKernel> kernel;
    std::unique_ptr<SimKernel> idle;
    KernelAnswers* answers = nullptr;
    QWidget parentWindow;
};

void TestSchemeviewer::initTestCase()
{
    prepareRoot();
    velmor::style::stylize(*qApp, QStringLiteral("Tvr3x"));
    kernel = planKernel();
    idle = std::make_unique<SimKernel>();
    answers = new KernelAnswers(kernel->sim.get(), kernel->sim.get());
    const QByteArray plan = schemeviewtest::packBytes(planMarkup, planBinds);
    const QByteArray statePlan = schemeviewtest::packBytes(statePlanMarkup, statePlanBinds);
    for (const auto& [id, name] : namedPlans)
        answers->addSchemepack(id, packOf(id == 5 ? statePlan : plan, name));
    for (int id = 30; id <= lastPlan; ++id)
        answers->addSchemepack(id, packOf(plan, QStringLiteral("План %1").arg(id)));
    QVERIFY(connectPlanKernels(*kernel, *idle));
}

void TestSchemeviewer::cleanupTestCase()
{
    QVERIFY(closeAllConnections());
}

void TestSchemeviewer::cleanup()
{
    QPointer<Schemeviewer> viewer = Schemeviewer::instance;
    if (viewer)
        viewer->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!viewer);
    QVERIFY(!Schemeviewer::instance);
}

Schemeviewer* TestSchemeviewer::open(int idtvrkernel, int idscheme)
{
    Schemeviewer::show(&parentWindow, idtvrkernel, idscheme);
    Schemeviewer* viewer = Schemeviewer::instance;
    // Set before the event loop runs: the page loads once the Kernel's plan
    // list arrives. Its start waits the fixture's minute, as the web
    // engine's first renderer on two loaded cores took over the view's 10 s
    // to report ready.
    if (viewer) {
        frameOf(viewer)->coverDelay = 100;
        frameOf(viewer)->answerDelay = 3000;
        frameOf(viewer)->view()->setLoadTimeout(waitMs);
    }
    if (viewer && !QTest::qWaitForWindowExposed(viewer))
        qWarning() << "the plan viewer was not exposed";
    return viewer;
}

// A new window: its title, form and the Kernel's plan list, nothing chosen.
void TestSchemeviewer::opens()
{
    const int lists = kernel->countOf(597);
    Schemeviewer* viewer = open(1, 0);
    QVERIFY(viewer);
    QCOMPARE(Schemeviewer::title(), QStringLiteral("Просмотр планов"));
    QCOMPARE(viewer->windowTitle(), Schemeviewer::title());
    QCOMPARE(viewer->size(), QSize(800, 500));
    QVERIFY(viewer->isSizeGripEnabled());
    QVERIFY(viewer->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(!viewer->isModal());
    const Qt::WindowFlags flags = viewer->windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowMaximizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));
    QCOMPARE(viewer->getIdtvrkernel(), 1);
    QCOMPARE(labelText(viewer, "label_Pult"), QStringLiteral("Пульт: Ядро"));
    QCOMPARE(labelText(viewer, "label_Title"), QString());

    // Every picture is there, at 24 x 24.
    for (const char* name : {"button_ShowSidebar", "button_Refresh", "button_SchemeZoomin", "button_SchemeZoomout",
                             "button_SchemeZoomreal"}) {
        auto* button = viewer->findChild<QAbstractButton*>(QLatin1String(name));
        QVERIFY2(button && !button->icon().isNull(), name);
        QCOMPARE(button->iconSize(), QSize(24, 24));
    }
    QVERIFY(sidebarButton(viewer)->isChecked());
    QCOMPARE(viewer->findChild<QPushButton*>(QStringLiteral("button_Refresh"))->text(), QStringLiteral("Обновить"));

    // The list asked once for all plans (no card named), answered in order.
    QTRY_COMPARE_WITH_TIMEOUT(kernel->countOf(597), lists + 1, waitMs);
    const QByteArray request = kernel->framesOf(597).last().body();
    QCOMPARE(int(request.at(4)), 0);
    QTableView* list = listOf(viewer);
    QTRY_COMPARE_WITH_TIMEOUT(list->model()->rowCount(), listedPlans, waitMs);
    QCOMPARE(list->model()->columnCount(), 1);
    QCOMPARE(list->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Список планов"));
    for (int row = 0; row < namedPlans.size(); ++row) {
        QCOMPARE(list->model()->index(row, 0).data().toString(), namedPlans.at(row).second);
        QCOMPARE(list->model()->index(row, 0).data(257).toInt(), namedPlans.at(row).first);
    }
    QCOMPARE(list->model()->index(listedPlans - 1, 0).data(257).toInt(), lastPlan);
    QCOMPARE(list->property("styleclass").toString(), QStringLiteral("classic"));
    QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);

    // Nothing chosen: the frame asks the operator to choose.
    QVERIFY(coveredWith(frameOf(viewer), QStringLiteral("Выберите план")));
    QVERIFY(!list->currentIndex().isValid());
    QVERIFY(frameOf(viewer)->minimumWidth() >= 122);
    QVERIFY(viewer->grab().save(pngPath(QStringLiteral("schemeviewer-opened"))));
}

// Two calls of show(), or one: the window that results, its Kernel, its
// sidebar and the plan shown. A first id of 0 in the second pair means a
// single call.
void TestSchemeviewer::showSequences_data()
{
    QTest::addColumn<int>("firstKernel");
    QTest::addColumn<int>("firstScheme");
    QTest::addColumn<int>("secondKernel");
    QTest::addColumn<int>("secondScheme");
    QTest::addColumn<bool>("sameWindow");
    QTest::addColumn<QString>("pult");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("sidebarOpen");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("title");

    const QString pult = QStringLiteral("Пульт: Ядро");
    QTest::newRow("same Kernel, then a plan") << 1 << 0 << 1 << 17 << true << pult << listedPlans << true << 17
                                              << QStringLiteral("Гараж");
    QTest::newRow("new window with a plan") << 1 << 17 << 0 << 0 << true << pult << listedPlans << false << 17
                                            << QStringLiteral("Гараж");
    QTest::newRow("same Kernel, plan not listed") << 1 << 5 << 1 << 99 << true << pult << listedPlans << false << 5
                                                  << QStringLiteral("Склад");
    QTest::newRow("new window, plan not listed") << 1 << 99 << 0 << 0 << true << pult << listedPlans << false << 0
                                                 << QString();
    QTest::newRow("another Kernel, offline") << 1 << 0 << 2 << 0 << false << QStringLiteral("Пульт: Без входа") << 0
                                             << true << 0 << QString();
    QTest::newRow("unknown Kernel") << 9 << 0 << 0 << 0 << true << QStringLiteral("Пульт: %1") << 0 << true << 0
                                    << QString();
    QTest::newRow("unknown Kernel with a plan") << 9 << 17 << 0 << 0 << true << QStringLiteral("Пульт: %1") << 0
                                                << false << 0 << QString();
}

void TestSchemeviewer::showSequences()
{
    QFETCH(int, firstKernel);
    QFETCH(int, firstScheme);
    QFETCH(int, secondKernel);
    QFETCH(int, secondScheme);
    QFETCH(bool, sameWindow);
    QFETCH(QString, pult);
    QFETCH(int, rows);
    QFETCH(bool, sidebarOpen);
    QFETCH(int, shown);
    QFETCH(QString, title);

    const int lists = kernel->countOf(597);
    const int plans = kernel->countOf(598);
    QPointer<Schemeviewer> first = open(firstKernel, firstScheme);
    QVERIFY(first);
    if (firstKernel == 1)
        QTRY_COMPARE_WITH_TIMEOUT(listOf(first)->model()->rowCount(), listedPlans, waitMs);
    if (firstScheme > 0 && firstKernel == 1 && rowOf(first, firstScheme).isValid())
        QTRY_VERIFY_WITH_TIMEOUT(showsPlan(*frameOf(first), firstScheme), waitMs);
    if (secondKernel > 0)
        open(secondKernel, secondScheme);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Schemeviewer* viewer = Schemeviewer::instance;
    QVERIFY(viewer);
    QCOMPARE(first.data() == viewer, sameWindow);
    // A window of another Kernel is gone, not only hidden.
    QCOMPARE(bool(first), sameWindow);
    QCOMPARE(viewer->getIdtvrkernel(), secondKernel > 0 ? secondKernel : firstKernel);
    QCOMPARE(labelText(viewer, "label_Pult"), pult);

    if (shown > 0) {
        QTRY_VERIFY_WITH_TIMEOUT(showsPlan(*frameOf(viewer), shown), waitMs);
        QCOMPARE(selectedPlans(viewer), QList<int>{shown});
    } else {
        // Long enough for an answer of the list and a request of a plan.
        QTest::qWait(500);
        QVERIFY(coveredWith(frameOf(viewer), QStringLiteral("Выберите план")));
        QVERIFY(selectedPlans(viewer).isEmpty());
        QCOMPARE(kernel->countOf(598), plans);
    }
    QCOMPARE(labelText(viewer, "label_Title"), title);
    QCOMPARE(listOf(viewer)->model()->rowCount(), rows);
    // The Kernel answers one list request per new window of its own.
    QCOMPARE(kernel->countOf(597), lists + (firstKernel == 1 ? 1 : 0));
    QCOMPARE(sidebarButton(viewer)->isChecked(), sidebarOpen);
    QCOMPARE(splitterOf(viewer)->sizes().first() > 0, sidebarOpen);
    QVERIFY(splitterOf(viewer)->sizes().last() > 0);
    QVERIFY(viewer->isVisible());
}

// shut() closes only its Kernel's window; a closed window is deleted and
// forgotten; a show() right after shut() opens a new window.
void TestSchemeviewer::shutAndClose()
{
    QPointer<Schemeviewer> viewer = open(1, 0);
    Schemeviewer::shut(2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(viewer && viewer->isVisible());
    QCOMPARE(Schemeviewer::instance, viewer.data());

    Schemeviewer::shut(1);
    QVERIFY(!Schemeviewer::instance);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!viewer);

    viewer = open(1, 0);
    Schemeviewer::shut(1);
    QPointer<Schemeviewer> next = open(1, 0);
    QVERIFY(next && next != viewer);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!viewer);
    QCOMPARE(Schemeviewer::instance, next.data());
    QVERIFY(next->isVisible());

    // The window's own close button.
    next->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!next);
    QVERIFY(!Schemeviewer::instance);
}

// Every choice of a row asks for the plan again, the same row too; the plan
// shown stays highlighted while the list has no current row.
void TestSchemeviewer::choosingRequestsAfresh()
{
    Schemeviewer* viewer = open(1, 0);
    SchemeFrameWidget* frame = frameOf(viewer);
    QTRY_COMPARE_WITH_TIMEOUT(listOf(viewer)->model()->rowCount(), listedPlans, waitMs);

    const QString first = QStringLiteral("Первый этаж");
    const QString second = QStringLiteral("Второй этаж");
    for (const auto& [id, name] : {qMakePair(1, first), qMakePair(1, first), qMakePair(2, second)}) {
        const int plans = kernel->countOf(598);
        clickPlan(viewer, id);
        QTRY_COMPARE_WITH_TIMEOUT(kernel->countOf(598), plans + 1, waitMs);
        QCOMPARE(qFromLittleEndian<qint32>(kernel->framesOf(598).last().body().constData() + 5), id);
        QTRY_VERIFY_WITH_TIMEOUT(showsPlan(*frame, id), waitMs);
        QCOMPARE(labelText(viewer, "label_Title"), name);
        QCOMPARE(viewer->getIdscheme(), id);
        QCOMPARE(selectedPlans(viewer), QList<int>{id});
        QVERIFY(!listOf(viewer)->currentIndex().isValid());
    }
}

// The page follows a link: the list highlights the linked plan and scrolls to
// it, the title stays; Refresh asks again for the plan chosen in the list.
// Refresh before any choice asks for nothing.
void TestSchemeviewer::followsFrameAndRefreshes()
{
    Schemeviewer* viewer = open(1, 0);
    SchemeFrameWidget* frame = frameOf(viewer);
    QTableView* list = listOf(viewer);
    QTRY_COMPARE_WITH_TIMEOUT(list->model()->rowCount(), listedPlans, waitMs);
    QPushButton* refresh = viewer->findChild<QPushButton*>(QStringLiteral("button_Refresh"));

    int plans = kernel->countOf(598);
    QTest::mouseClick(refresh, Qt::LeftButton);
    QTest::qWait(300);
    QCOMPARE(kernel->countOf(598), plans);
    QVERIFY(coveredWith(frame, QStringLiteral("Выберите план")));

    clickPlan(viewer, 1);
    QTRY_VERIFY_WITH_TIMEOUT(showsPlan(*frame, 1), waitMs);
    QVERIFY(!list->viewport()->rect().intersects(list->visualRect(rowOf(viewer, lastPlan))));
    emit frame->view()->getScheme(lastPlan);
    QTRY_VERIFY_WITH_TIMEOUT(showsPlan(*frame, lastPlan), waitMs);
    QCOMPARE(selectedPlans(viewer), QList<int>{lastPlan});
    QVERIFY(list->viewport()->rect().contains(list->visualRect(rowOf(viewer, lastPlan))));
    QCOMPARE(labelText(viewer, "label_Title"), QStringLiteral("Первый этаж"));
    QCOMPARE(viewer->getIdscheme(), 1);

    plans = kernel->countOf(598);
    QTest::mouseClick(refresh, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(kernel->countOf(598), plans + 1, waitMs);
    QCOMPARE(qFromLittleEndian<qint32>(kernel->framesOf(598).last().body().constData() + 5), 1);
    QTRY_VERIFY_WITH_TIMEOUT(showsPlan(*frame, 1), waitMs);
    QCOMPARE(selectedPlans(viewer), QList<int>{1});
}

// The sidebar button and the splitter's handle follow each other.
void TestSchemeviewer::sidebar()
{
    Schemeviewer* viewer = open(1, 0);
    QSplitter* splitter = splitterOf(viewer);
    QToolButton* button = sidebarButton(viewer);
    auto* sidebarFrame = viewer->findChild<QWidget*>(QStringLiteral("frame_Sidebar"));
    QVERIFY(splitter->sizes().first() > 0);

    dragHandle(splitter, 0);
    QCOMPARE(splitter->sizes().first(), 0);
    QVERIFY(!button->isChecked());
    QVERIFY(!sidebarFrame->isVisible() || sidebarFrame->width() == 0);
    QVERIFY(viewer->grab().save(pngPath(QStringLiteral("schemeviewer-sidebar-collapsed"))));

    // Dragged open: the button is checked, and its handler opens the sidebar
    // to its smallest width.
    dragHandle(splitter, 300);
    QVERIFY(button->isChecked());
    const int opened = splitter->sizes().first();
    QVERIFY(opened > 0);
    QCOMPARE(opened, qMax(sidebarFrame->minimumSizeHint().width(), sidebarFrame->minimumWidth()));

    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!button->isChecked());
    QCOMPARE(splitter->sizes().first(), 0);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(button->isChecked());
    QCOMPARE(splitter->sizes().first(), opened);
}

// The operator's view: the list with the shown plan highlighted, its name and
// the connection's name below, its element in its device's state colour; the
// zoom buttons act on the plan.
void TestSchemeviewer::screenshot()
{
    Schemeviewer* viewer = open(1, 0);
    QTRY_COMPARE_WITH_TIMEOUT(listOf(viewer)->model()->rowCount(), listedPlans, waitMs);
    Schemeviewer::show(&parentWindow, 1, 5);
    QCOMPARE(Schemeviewer::instance, viewer);
    SchemeFrameWidget* frame = frameOf(viewer);
    QTRY_VERIFY_WITH_TIMEOUT(showsPlan(*frame, 5), waitMs);
    QCOMPARE(selectedPlans(viewer), QList<int>{5});
    QCOMPARE(labelText(viewer, "label_Title"), QStringLiteral("Склад"));
    QCOMPARE(labelText(viewer, "label_Pult"), QStringLiteral("Пульт: Ядро"));
    const auto centre = [frame] { return frame->grab().toImage().pixelColor(frame->rect().center()); };
    QTRY_COMPARE_WITH_TIMEOUT(centre(), QColor(188, 252, 193), waitMs);
    // The highlighted row is drawn in the theme's selection colour, not the
    // list's white.
    QTableView* list = listOf(viewer);
    const QRect row = list->visualRect(rowOf(viewer, 5));
    const QColor rowColour = list->viewport()->grab().toImage().pixelColor(row.left() + 2, row.center().y());
    QVERIFY2(rowColour != QColor(Qt::white), qPrintable(rowColour.name()));
    QVERIFY(viewer->grab().save(pngPath(QStringLiteral("schemeviewer-plan"))));

    const QImage before = frame->grab().toImage();
    QTest::mouseClick(viewer->findChild<QToolButton*>(QStringLiteral("button_SchemeZoomout")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(frame->grab().toImage() != before, waitMs);
    QVERIFY(viewer->grab().save(pngPath(QStringLiteral("schemeviewer-zoomed-out"))));
}

SCHEMEVIEW_TEST_MAIN(TestSchemeviewer)
#include "tst_schemeviewer.moc"
