// The video window against Kernel simulators and the video-server simulator
// (its HTTP API and RTSP streams) with the real Director and our player
// library, on the test run's X server: the camera tree of the ready
// connections, find and next, showing a camera from the link and the context
// menu, and a Kernel's request for an object's cameras opening framed,
// playing tiles in the pool.

#include "schemes/video/videowork.h"

#include "tests/director/directorfixture.h"
#include "tests/schemes/videotestkit.h"
#include "tests/sim/kernel/kernelalarms.h"
#include "tests/sim/kernel/kernelanswers.h"
#include "tests/sim/kernel/kernelcards.h"
#include "tests/sim/vidsrv/vidsrvrtsp.h"
#include "tests/sim/vidsrv/vidsrvsim.h"
#include "ui_videodisplaypool.h"
#include "ui_videodisplaywidget.h"
#include "ui_videowork.h"

#include <QApplication>
#include <QLabel>
#include <QGroupBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>

using namespace directorfixture;

namespace {

// The account that every video-server object in the Kernel data carries and that both simulators
// are given; rtspUrl percent-encodes user and password, so the ':' and '/' in the password must
// survive that encoding for a stream to open.
const QString videoUser = QStringLiteral("video");
const QString videoPassword = QStringLiteral("p@ss:w/rd");

using Base = std::function<KernelData(int apiPort, int rtspPort)>;

// Takes the object by value and returns the copy with active cleared, so a builder's result can be
// wrapped inline in an object list; the tree lists inactive servers and groups but drops inactive
// cameras, as the mixed row of tree_data shows.
KernelData::Object inactive(KernelData::Object object)
{
    object.active = false;
    return object;
}

// Same by-value pattern as inactive, overriding only the subtype; the mixed row uses it to give a
// video server subtype 3, which the tree then leaves out together with its camera.
KernelData::Object ofSubtype(KernelData::Object object, int subtype)
{
    object.subtype = subtype;
    return object;
}

// An object of type 178, subtype 102 with no card; in the mixed row such objects are listed at top
// level or inside a 183/1 group, while a 178/4 object outside a server is not.
KernelData::Object ipCamera(int id, int parent, const QString& label)
{
    return KernelData::object(id, parent, 178, 102, label);
}

// A video server (177/4) "Сервер" with two active cameras and an inactive
// one.
void addServer(KernelData& data, int id, int apiPort, int rtspPort)
{
    // The cameras take ids id+1 to id+3 and the simulator's cameras 1 to 3 in that order; with id
    // 40 the tree shows "Двор [k/41]" and "Ворота [k/42]", and 43 stays out as inactive.
    data.objects << KernelData::videoServer(id, QStringLiteral("Сервер"), QStringLiteral("127.0.0.1"), rtspPort,
                                            apiPort, videoUser, videoPassword)
                 << KernelData::serverCamera(id + 1, id, 1, QStringLiteral("Двор"), true)
                 << KernelData::serverCamera(id + 2, id, 2, QStringLiteral("Ворота"), true)
                 << inactive(KernelData::serverCamera(id + 3, id, 3, QStringLiteral("Склад"), true));
}

// The window's Kernel: the server's camera 41 is the simulator's camera 1
// (colour bars); the group's IP camera 61 streams the simulator's camera 3
// (the ball). Object 1 (card 21) is watched by both. Three labels hold "2".
KernelData windowBase(int apiPort, int rtspPort)
{
    // The simulators' ports are known only at run time, which is why each base is a function of
    // the two ports and is called once per connection.
    KernelData data;
    data.ranges = {1};
    data.actions = QStringList{QStringLiteral("action_Current_State"), QStringLiteral("action_Current_ShowVideocam")};
    // Card 21 is the card whose full record connectKernels registers with every simulator; object
    // 1 below points to it.
    data.customers << KernelData::Customer{21, 121, -1, QStringLiteral("Карточка"), 0, 0, 1};
    data.objects << KernelData::object(1, 0, 150, 0, QStringLiteral("Магазин"), 21)
                 << KernelData::videoServer(40, QStringLiteral("Сервер"), QStringLiteral("127.0.0.1"), rtspPort,
                                            apiPort, videoUser, videoPassword)
                 << KernelData::serverCamera(41, 40, 1, QStringLiteral("Камера 2"), true)
                 << KernelData::serverCamera(42, 40, 2, QStringLiteral("Вход"), true)
                 << KernelData::object(60, 0, 183, 1, QStringLiteral("Группа 2"))
                 << ipCamera(61, 60, QStringLiteral("Улица 2"));
    // The second and third links tie cameras 41 and 61 to object 1, which is why the Kernel's
    // request for object 1 in kernelRequestPlaysFramedTiles opens exactly those two tiles.
    data.links = {{1, 1, -1, 5, 1}, {2, 41, 1, 5, 1}, {3, 61, 1, 5, 1}};
    // Camera 61 has no server, so its stream address comes from this string data; it points at the
    // RTSP simulator's camera 3, the ball picture that showCamera's "Улица 2" row expects.
    data.strdata = {KernelData::streamCameraData(61, videotestkit::rtspUrl(rtspPort, 3, videoUser, videoPassword), true)};
    return data;
}

// Each item a line, indented by depth; a camera item with its Kernel and
// object ids.
void treeLines(QTreeWidgetItem* item, int depth, QStringList& lines)
{
    // Walks the children depth first, so the lines follow the tree's visual order; the root itself
    // is never printed, and depth 0 leaves the Kernel items unindented.
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        QString line = QString(depth * 2, ' ') + child->text(0);
        // Only items carrying roleIdobj get the "[kernel/object]" suffix; Kernel, server and group
        // items print their text alone.
        if (child->data(0, VideoWork::roleIdobj).isValid())
            line += QStringLiteral(" [%1/%2]")
                        .arg(child->data(0, VideoWork::roleIdtvrkernel).toInt())
                        .arg(child->data(0, VideoWork::roleIdobj).toInt());
        // No expected tree holds "(collapsed)", so each comparison also checks that every parent
        // is expanded after a rebuild or a click on the expand link.
        if (child->childCount() > 0 && !child->isExpanded())
            line += QStringLiteral(" (collapsed)");
        lines << line;
        treeLines(child, depth + 1, lines);
    }
}

} // namespace

// Registers the base factory type so tree_data can put lists of bases in a test column and tree
// can fetch them.
Q_DECLARE_METATYPE(Base)

class TestVideoWork : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void forms();
    void tree_data();
    void tree();
    void findAndNext_data();
    void findAndNext();
    void showCamera_data();
    void showCamera();
    void kernelRequestPlaysFramedTiles();

private:
    // Starts one Kernel simulator per base, connects the Director to them
    // (named "Ядро А", "Ядро Б", ...) and logs in on each.
    bool connectKernels(const QList<Base>& bases);
    // The window's two Kernels (windowBase and a server's), connected once,
    // and a new window with its tree built.
    bool useWindowKernels();
    // Each line of the current window's tree as treeLines prints it; work must be set.
    QStringList treeText() const;
    // The first item in iteration order whose roleIdobj equals idobj; an item without the role
    // reads as 0.
    QTreeWidgetItem* itemOf(int idobj) const;
    // The first exact, case-sensitive match anywhere in the tree; "Сервер" stands under both
    // Kernels, so it resolves to the first Kernel's server.
    QTreeWidgetItem* itemNamed(const QString& text) const;

    // The HTTP API simulator, started once for the run; every base is built with its port and with
    // the RTSP simulator's.
    VidsrvSim video;
    VidsrvRtsp rtsp;
    // One owned simulator per connection, replaced wholesale by connectKernels.
    std::vector<std::unique_ptr<SimKernel>> kernels;
    Director* director = nullptr;
    std::unique_ptr<VideoWork> work;
    // True while the Director holds the window's two Kernels; tree clears it after connecting its
    // own bases so the next useWindowKernels connects again.
    bool windowKernels = false;
};

void TestVideoWork::initTestCase()
{
    prepareRoot();
    // Set before any window exists, so every pool created in this run uses it.
    VideoDisplayPool::setCloseWaitMs(1500);
    // Both simulators get the same account that the server objects in the Kernel data carry.
    video.setAccount(videoUser, videoPassword);
    QVERIFY(video.start());
    rtsp.setAccount(videoUser, videoPassword);
    QVERIFY(rtsp.start());
    director = Director::getInstance();
}

void TestVideoWork::cleanup()
{
    if (work) {
        work->getVideoPool()->close();
        work.reset();
    }
    // Delivers pending deleteLater deletions now, so objects left by this test are gone before the
    // next test creates a window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestVideoWork::cleanupTestCase()
{
    // Connections are closed first, while the Kernel simulators they talk to still listen; the
    // simulators go after.
    QVERIFY(closeAllConnections());
    kernels.clear();
    rtsp.stop();
    video.stop();
}

bool TestVideoWork::connectKernels(const QList<Base>& bases)
{
    // A failed close stops here, before any simulator is replaced.
    if (!closeAllConnections())
        return false;
    // Destroying the old simulators here is why a test that calls this directly must reset
    // windowKernels.
    kernels.clear();
    QList<ConnectionTvrkernel*> entries;
    for (const Base& base : bases) {
        // Each base is called with the running simulators' ports, so its server objects point at
        // them.
        kernels.push_back(std::make_unique<SimKernel>(base(video.port(), rtsp.port())));
        SimKernel* kernel = kernels.back().get();
        // Gets the simulator as both arguments and supplies card 21's full record, the card that
        // object 1 of windowBase points to.
        auto* answers = new KernelAnswers(kernel->sim.get(), kernel->sim.get());
        answers->addFullCard(21, kernelcards::FullCard());
        // On a failed listen the function returns at once; the simulators created so far stay in
        // kernels until the next call.
        if (!kernel->listen())
            return false;
        // entries.size() is 0 for the first base, so the names run from U+0410 "А" to "Б" and on,
        // in the order of the bases.
        entries << kernelEntry(QStringLiteral("Ядро %1").arg(QChar(0x0410 + entries.size())), kernel->port());
    }
    if (!configure(entries))
        return false;
    director->reinit();
    // Connection ids run 1..n in the order of the entries, the numbers the tree shows as the first
    // part of "[k/id]"; with no bases nothing goes online and no connection is ready.
    for (int id = 1; id <= bases.size(); ++id) {
        if (!goOnline(id))
            return false;
    }
    return true;
}

bool TestVideoWork::useWindowKernels()
{
    // The connection is made on the first call and reused by the later window tests.
    if (!windowKernels) {
        // The second Kernel holds only a server with the same ids as windowBase's, so its cameras
        // show as [2/41] and [2/42].
        const Base second = [](int api, int rtsp) {
            KernelData data;
            addServer(data, 40, api, rtsp);
            return data;
        };
        if (!connectKernels({windowBase, second}))
            return false;
        windowKernels = true;
    }
    // Each call gives a fresh window whose tree is built at once; the constructor alone leaves it
    // empty, as tree checks.
    work = std::make_unique<VideoWork>();
    work->updateTree();
    return true;
}

QStringList TestVideoWork::treeText() const
{
    QStringList lines;
    treeLines(work->ui->treeWidget->invisibleRootItem(), 0, lines);
    return lines;
}

QTreeWidgetItem* TestVideoWork::itemOf(int idobj) const
{
    // Visits every item, expanded or not, in tree order.
    for (QTreeWidgetItemIterator it(work->ui->treeWidget); *it; ++it) {
        if ((*it)->data(0, VideoWork::roleIdobj).toInt() == idobj)
            return *it;
    }
    return nullptr;
}

QTreeWidgetItem* TestVideoWork::itemNamed(const QString& text) const
{
    const auto found = work->ui->treeWidget->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// What the two windows show before any camera: titles, texts, links.
void TestVideoWork::forms()
{
    // Texts, link style classes and tree setup before any connection is used; the custom
    // context-menu policy is what showContextMenu serves.
    work = std::make_unique<VideoWork>();
    QCOMPARE(work->windowTitle(), QStringLiteral("Работа с видео"));
    QVERIFY(!(work->windowFlags() & Qt::WindowContextHelpButtonHint));
    QCOMPARE(work->ui->groupBox->title(), QStringLiteral("Поиск оборудования"));
    QCOMPARE(work->ui->label_ExpandTree->text(), QStringLiteral("распахнуть дерево"));
    QCOMPARE(work->ui->label_ExpandTree->property("styleclass").toString(), QStringLiteral("link-1"));
    QCOMPARE(work->ui->push_find->text(), QStringLiteral("Найти"));
    QCOMPARE(work->ui->push_next->text(), QStringLiteral("Далее"));
    QCOMPARE(work->ui->groupBox_Commands->title(), QStringLiteral("Основные действия"));
    QCOMPARE(work->ui->label_ShowCamera->text(), QStringLiteral("Показать камеру"));
    QCOMPARE(work->ui->label_ShowCamera->property("styleclass").toString(), QStringLiteral("hoverlink"));
    QVERIFY(work->ui->treeWidget->isHeaderHidden());
    QCOMPARE(work->ui->treeWidget->contextMenuPolicy(), Qt::CustomContextMenu);
    QCOMPARE(work->ui->treeWidget->topLevelItemCount(), 0);

    VideoDisplayPool* pool = work->getVideoPool();
    // The pool is a top-level widget of its own, not the window, and stays hidden and empty until
    // a camera is shown.
    QVERIFY(pool != static_cast<QWidget*>(work.get()));
    QVERIFY(!pool->isVisible());
    QCOMPARE(pool->windowTitle(), QStringLiteral("Видеокамеры"));
    QVERIFY(pool->windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(pool->isSizeGripEnabled());
    QVERIFY(!pool->isModal());
    QCOMPARE(pool->ui->currentCountVideocams->text(), QStringLiteral("Камеры: 0"));
    QVERIFY(pool->ui->frame_Videoarcs->isHidden());
    QCOMPARE(pool->ui->label_CloseVideoarcs->text(), QStringLiteral("закрыть все"));
    QCOMPARE(pool->ui->label_CloseVideoarcs->toolTip(), QStringLiteral("Закрыть все архивы"));
    QCOMPARE(pool->ui->label_CloseVideoarcs->property("styleclass").toString(), QStringLiteral("hoverlink-active"));
    QCOMPARE(pool->ui->label_CloseVideoarcs->cursor().shape(), Qt::PointingHandCursor);
}

void TestVideoWork::tree_data()
{
    QTest::addColumn<QList<Base>>("bases");
    QTest::addColumn<QStringList>("tree");

    // The same base for both Kernels, so the two subtrees differ only in the Kernel's name and
    // number.
    const Base serverEach = [](int api, int rtsp) {
        KernelData data;
        addServer(data, 40, api, rtsp);
        return data;
    };
    QTest::newRow("two Kernels, a server each with two active cameras of three")
        << QList<Base>{serverEach, serverEach}
        << QStringList{"Ядро А", "  Сервер", "    Двор [1/41]", "    Ворота [1/42]",
                       "Ядро Б", "  Сервер", "    Двор [2/41]", "    Ворота [2/42]"};

    const Base mixed = [](int api, int rtsp) {
        KernelData data;
        // Listed in the order servers, groups, top-level cameras, whatever
        // the ids; an inactive server or group is listed, inactive cameras
        // are not.
        data.objects << ipCamera(10, 0, QStringLiteral("Улица"))
                     << inactive(ipCamera(11, 0, QStringLiteral("Улица выкл")))
                     << KernelData::object(12, 0, 178, 4, QStringLiteral("Не IP без сервера"))
                     << KernelData::object(20, 0, 183, 1, QStringLiteral("Группа"))
                     << ipCamera(21, 20, QStringLiteral("IP в группе"))
                     << inactive(ipCamera(22, 20, QStringLiteral("IP в группе выкл")))
                     << KernelData::object(23, 20, 178, 4, QStringLiteral("Не IP в группе"))
                     << KernelData::object(30, 0, 183, 2, QStringLiteral("Группа другого вида"))
                     << ipCamera(31, 30, QStringLiteral("IP в чужой группе"))
                     << inactive(KernelData::object(35, 0, 183, 1, QStringLiteral("Группа выкл")))
                     << ofSubtype(KernelData::videoServer(50, QStringLiteral("Сервер версии 1"),
                                                          QStringLiteral("127.0.0.1"), rtsp, api, videoUser,
                                                          videoPassword),
                                  3)
                     << KernelData::serverCamera(51, 50, 1, QStringLiteral("Камера сервера версии 1"), true)
                     << inactive(KernelData::videoServer(60, QStringLiteral("Сервер выкл"),
                                                         QStringLiteral("127.0.0.1"), rtsp, api, videoUser,
                                                         videoPassword))
                     << KernelData::serverCamera(61, 60, 1, QStringLiteral("Камера"), true)
                     << KernelData::object(62, 60, 150, 0, QStringLiteral("Прибор на сервере"));
        return data;
    };
    // Read from the expected tree: the subtype-3 server and its camera are missing, the inactive
    // server is listed with every child including the non-camera object 62, the 183/2 group and
    // its camera are missing, the inactive group is listed empty, and only the active top-level
    // 178/102 camera stays.
    QTest::newRow("servers, groups and top-level IP cameras")
        << QList<Base>{mixed}
        << QStringList{"Ядро А",         "  Сервер выкл",         "    Камера [1/61]", "    Прибор на сервере [1/62]",
                       "  Группа",       "    IP в группе [1/21]", "  Группа выкл",    "  Улица [1/10]"};
    // The demo's video: a server with three cameras and a group with an IP
    // camera (ids after the generated base's 30 objects).
    const Base demo = [](int api, int rtsp) {
        KernelData data = KernelData::generated(30, 10, 1);
        data.addVideoServer({QStringLiteral("127.0.0.1"), api, rtsp, videoUser, videoPassword, 3, true});
        return data;
    };
    QTest::newRow("the demo's video base")
        << QList<Base>{demo}
        << QStringList{"Ядро А", "  Видеосервер", "    Камера 1 [1/32]", "    Камера 2 [1/34]", "    Камера 3 [1/35]",
                       "  Группа камер", "    IP-камера [1/37]"};
    // An empty list leaves the Director with no connection, so the tree has no items.
    QTest::newRow("no ready connection") << QList<Base>{} << QStringList();
}

void TestVideoWork::tree()
{
    QFETCH(QList<Base>, bases);
    QFETCH(QStringList, tree);
    QVERIFY(connectKernels(bases));
    // connectKernels replaced whatever useWindowKernels set up, so the flag is dropped and the
    // next window test connects again.
    windowKernels = false;
    work = std::make_unique<VideoWork>();
    // A new window has no items until updateTree runs.
    QVERIFY(treeText().isEmpty());
    work->updateTree();
    QCOMPARE(treeText(), tree);
    // A second rebuild gives the same tree.
    work->updateTree();
    QCOMPARE(treeText(), tree);
    // "распахнуть дерево" expands what the operator collapsed.
    work->ui->treeWidget->collapseAll();
    QTest::mouseClick(work->ui->label_ExpandTree, Qt::LeftButton);
    // treeText marks collapsed parents, so equality means every parent is expanded again.
    QCOMPARE(treeText(), tree);
}

void TestVideoWork::findAndNext_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("presses"); // f: "Найти", n: "Далее"
    QTest::addColumn<QStringList>("current");

    // With "2" the matches in tree order are "Камера 2", "Группа 2" and "Улица 2"; the fourth
    // press wraps to the first, since no other item holds "2".
    QTest::newRow("three matches, then the first again")
        << "2" << "fnnn" << QStringList{"Камера 2", "Группа 2", "Улица 2", "Камера 2"};
    // "Далее" without a prior "Найти" acts as a find from the top.
    QTest::newRow("next before find starts at the first") << "2" << "nn" << QStringList{"Камера 2", "Группа 2"};
    QTest::newRow("find again starts over") << "2" << "fnf" << QStringList{"Камера 2", "Группа 2", "Камера 2"};
    // Matching is case-sensitive: "камера" misses "Камера 2", so no item becomes current and both
    // presses record "-".
    QTest::newRow("other letter case finds nothing") << "камера" << "fn" << QStringList{"-", "-"};
    // An empty text matches every item: ten items under the two Kernels, and the eleventh press
    // wraps to "Ядро А".
    QTest::newRow("empty text walks every item")
        << "" << "fnnnnnnnnnn"
        << QStringList{"Ядро А", "Сервер", "Камера 2", "Вход", "Группа 2", "Улица 2",
                       "Ядро Б", "Сервер", "Двор", "Ворота", "Ядро А"};
}

void TestVideoWork::findAndNext()
{
    QFETCH(QString, text);
    QFETCH(QString, presses);
    QFETCH(QStringList, current);
    QVERIFY(useWindowKernels());
    work->ui->lineEdit->setText(text);
    QStringList seen;
    for (QChar press : presses) {
        // 'f' clicks "Найти", any other letter "Далее"; the current item after each click is what
        // find and next leave selected.
        QTest::mouseClick(press == 'f' ? work->ui->push_find : work->ui->push_next, Qt::LeftButton);
        QTreeWidgetItem* item = work->ui->treeWidget->currentItem();
        seen << (item ? item->text(0) : QStringLiteral("-"));
    }
    QCOMPARE(seen, current);
}

// "Показать камеру" from the link or the context menu: a camera item asks the
// Director for its live view, and the tile opens in the pool and plays the
// camera; a Kernel, server or group item opens nothing.
void TestVideoWork::showCamera_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("fromMenu");
    QTest::addColumn<int>("idtvrkernel"); // 0: nothing opens
    QTest::addColumn<int>("idobj");
    QTest::addColumn<bool>("bars"); // the colour bars, else the ball

    // "Камера 2" is server camera 41 on the simulator's camera 1, so its tile must show the colour
    // bars.
    QTest::newRow("server camera from the link") << "Камера 2" << false << 1 << 41 << true;
    QTest::newRow("server camera from the menu") << "Камера 2" << true << 1 << 41 << true;
    QTest::newRow("group's IP camera from the link") << "Улица 2" << false << 1 << 61 << false;
    // "Ворота" is found only under the second Kernel, so the view carries Kernel 2; the row
    // expects the non-bars check.
    QTest::newRow("the other Kernel's camera from the menu") << "Ворота" << true << 2 << 42 << false;
    QTest::newRow("Kernel item") << "Ядро А" << false << 0 << 0 << false;
    QTest::newRow("server item from the menu") << "Сервер" << true << 0 << 0 << false;
    QTest::newRow("group item") << "Группа 2" << false << 0 << 0 << false;
    // With no current item the link opens nothing.
    QTest::newRow("no current item") << "" << false << 0 << 0 << false;
}

void TestVideoWork::showCamera()
{
    QFETCH(QString, item);
    QFETCH(bool, fromMenu);
    QFETCH(int, idtvrkernel);
    QFETCH(int, idobj);
    QFETCH(bool, bars);
    QVERIFY(useWindowKernels());
    // A real, exposed window is needed for the popup menu and for screen grabs.
    work->show();
    QVERIFY(QTest::qWaitForWindowExposed(work.get()));
    if (!item.isEmpty()) {
        QTreeWidgetItem* current = itemNamed(item);
        QVERIFY(current);
        work->ui->treeWidget->setCurrentItem(current);
    }

    // Set up before the click; the count is read right after it, so the view is emitted during the
    // click itself.
    QSignalSpy views(director, &Director::showVideodata);
    if (fromMenu) {
        QStringList actions;
        // showContextMenu returns only after the menu closes (the actions are compared right after
        // it), so this zero timer fires inside the menu's event loop, records each entry as
        // "text|shortcut", triggers the first and closes the menu.
        QTimer::singleShot(0, this, [&actions] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* action : menu->actions())
                actions << action->text() + '|' + action->shortcut().toString();
            menu->actions().first()->trigger();
            menu->close();
        });
        work->showContextMenu(QPoint(10, 10));
        QCOMPARE(actions, QStringList{"Показать камеру|"});
    } else {
        QTest::mouseClick(work->ui->label_ShowCamera, Qt::LeftButton);
    }
    VideoDisplayPool* pool = work->getVideoPool();
    // processEvents lets any queued view arrive before checking that nothing was emitted and no
    // tile opened.
    if (idobj == 0) {
        QCoreApplication::processEvents();
        QCOMPARE(views.count(), 0);
        QVERIFY(pool->tiles.isEmpty());
        QVERIFY(!pool->isVisible());
        return;
    }
    QCOMPARE(views.count(), 1);
    const auto view = views.first().first().value<VideoData>();
    QCOMPARE(view.idtvrkernel, idtvrkernel);
    QCOMPARE(view.idobj, idobj);
    // Invalid from and to mean a live view, not an archive range.
    QVERIFY(!view.from.isValid());
    QVERIFY(!view.to.isValid());
    // The view comes back queued and opens the tile.
    QVERIFY(pool->tiles.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(pool->tiles.size(), 1, waitMs);
    VideoDisplayWidget* tile = pool->tiles.first();
    QCOMPARE(tile->idtvrkernel, idtvrkernel);
    QCOMPARE(tile->idobj, idobj);
    QVERIFY(pool->isVisible());
    // A fixed size gives the tile a picture large enough for the pattern checks.
    pool->resize(460, 400);
    QVERIFY(QTest::qWaitForWindowExposed(pool));
    const auto playing = [tile, bars] {
        // Grabs the screen area of the tile's video widget by its native window, so the check sees
        // what the player drew there.
        const QImage picture = QGuiApplication::primaryScreen()->grabWindow(tile->ui->widget->winId()).toImage();
        // The ball check also rejects the bars, so a tile playing the wrong camera fails either
        // way.
        return bars ? videotestkit::showsColourBars(picture)
                    : videotestkit::showsBallPicture(picture) && !videotestkit::showsColourBars(picture);
    };
    QTRY_VERIFY_WITH_TIMEOUT(playing(), waitMs);
}

// The Kernel asks to show object 1's cameras with the alarm byte: two tiles
// open with red frames and both play; the window and the pool are saved as
// pictures.
void TestVideoWork::kernelRequestPlaysFramedTiles()
{
    QVERIFY(useWindowKernels());
    // The window at the origin and the pool at x 500 keep both in view for the saved screenshots.
    work->move(0, 0);
    work->show();
    QVERIFY(QTest::qWaitForWindowExposed(work.get()));
    QDir().mkpath(testroot::path());
    QVERIFY(work->grab().save(QDir(testroot::path()).filePath(QStringLiteral("videowork.png"))));

    QVERIFY(kernels.front()->sim->send(KernelAlarms::videocamFrame(21, 1, 1)));
    VideoDisplayPool* pool = work->getVideoPool();
    // Two tiles, because object 1 is linked to cameras 41 and 61 in windowBase.
    QTRY_COMPARE_WITH_TIMEOUT(pool->tiles.size(), 2, waitMs);
    pool->setGeometry(500, 0, 760, 420);
    QVERIFY(QTest::qWaitForWindowExposed(pool));
    QCOMPARE(pool->ui->currentCountVideocams->text(), QStringLiteral("Камеры: 2 / 12"));
    QList<int> shown;
    for (const QPointer<VideoDisplayWidget>& tile : qAsConst(pool->tiles)) {
        shown << tile->idobj;
        QVERIFY(tile->frame);
        // On failure the style sheet is printed, so the message shows what frame was drawn.
        QVERIFY2(tile->ui->widget_form->styleSheet().contains(QStringLiteral("border-color: red")),
                 qPrintable(tile->ui->widget_form->styleSheet()));
    }
    // The tiles stand in this order, so index 0 is server camera 41 (bars) and index 1 is IP
    // camera 61 (ball).
    QCOMPARE(shown, QList<int>({41, 61}));
    VideoDisplayWidget* barsTile = pool->tiles.at(0);
    VideoDisplayWidget* ballTile = pool->tiles.at(1);
    const auto grabbed = [](VideoDisplayWidget* tile) {
        return QGuiApplication::primaryScreen()->grabWindow(tile->ui->widget->winId()).toImage();
    };
    QTRY_VERIFY_WITH_TIMEOUT(videotestkit::showsColourBars(grabbed(barsTile)), waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(videotestkit::showsBallPicture(grabbed(ballTile)), waitMs);
    // Window id 0 grabs from the whole screen, so the region is cut out by the pool's position and
    // size.
    QVERIFY(QGuiApplication::primaryScreen()
                ->grabWindow(0, pool->x(), pool->y(), pool->width(), pool->height())
                .save(QDir(testroot::path()).filePath(QStringLiteral("videowork-pool.png"))));
}

#include "tst_videowork.moc"
QTEST_MAIN(TestVideoWork)
