// The device set-up window through the real Director against Kernel
// simulators: the pool and the terminal mode, the tabs by device kind and
// rights, the window following a rebuilt connection, the title and object
// changes, the device tree and its menu, the terminal with the device's lines
// and messages, SIM phone reports, device files and GPRS messages, the
// command list, the remembered geometry and the drawn window.
#include "devices/devsetup.h"

#include "devices/checkfortable.h"
#include "devices/choosegk.h"
#include "devices/chooseparams.h"
#include "devices/setuktkeys.h"
#include "tests/devices/devsetuptesting.h"

#include "core/app/appenv.h"
#include "kernel/tvrkernel.h"
#include "tests/director/directorfixture.h"
#include "tests/sim/kernel/kerneldevices.h"

#include <QtTest>
#include <QtWidgets>

#include <functional>
#include <memory>

using namespace directorfixture;

namespace {

// Right names as the Kernel lists them in its rights XML; setRights checks each one against the
// matching allowDevSetup flag of the connection's Rights.
const QString rightCommands = QStringLiteral("action_WndDevSetup_Commands");
const QString rightFwupd = QStringLiteral("action_WndDevSetup_Fwupd");
const QString rightConfupd = QStringLiteral("action_WndDevSetup_Confupd");
// All three rights together; connection 1 is put back to these before every test function, so a
// test that drops a right only affects itself.
const QStringList allRights {rightCommands, rightFwupd, rightConfupd};

// The UKT-A device with its modules and objects; children are listed out of
// order of their local addresses.
constexpr int ukta = 100;
// Its local address of 3 sorts it last among the top's children, though it is listed first.
constexpr int plainChild = 101;    // address 3
constexpr int module = 102;        // address 1, module 705
constexpr int inactiveChild = 103; // address 2
// A customer id of -1 gives it no card, so neither it nor its child 107 gets a tree item, and
// their terminal lines are dropped.
constexpr int cardless = 104;      // address 0, no card; its child 107 neither shown
constexpr int innerModule = 105;   // module 709 under the module
constexpr int innerChild = 106;    // below the inner module
constexpr int cardlessChild = 107;
// The GSM device: the Kernel's kind gives it no configuration files and no tree panel, and its SIM
// phone and GPRS messages ask before writing anything.
constexpr int gsm = 200;
// It is marked as using the VSN part and carries a VSN version, so its window hides the password
// frame and offers conf-vsn.dcf.
constexpr int vsn = 300;
constexpr int other = 400;
// ukt2v1 and ukt2v2 differ in the major hardware version (V1.5 against V2.0), which picks between
// two .cf0/.cf1 files and one .dcf file. ukt2v1 also has a serial number for the event-log name,
// and ukt2v2 has none.
constexpr int ukt2v1 = 500;
constexpr int ukt2v2 = 501;
// It has no label, which shows how the title reads when the name is empty, and is renamed and
// deleted later.
constexpr int titled = 600;
constexpr int nocard = 700; // its card is not in the cache
constexpr int keyed = 800;  // its group key is known, it loads keys itself
// The dictionary entry read by command 13; the second Kernel is built without it, so its
// dictionary is empty.
constexpr int groupKey = 900;

// Builds a fixture object from KernelData::object and adds the local address that orders the
// children in the device tree, 0 if none is given.
KernelData::Object device(int id, int parent, int type, int subtype, const QString& label, int idcust, int addr = 0)
{
    KernelData::Object object = KernelData::object(id, parent, type, subtype, label, idcust);
    object.localaddr = addr;
    return object;
}

// Builds the whole Kernel fixture for the given rights: user, range, customers and the object
// tree. The second Kernel gets a copy with the last object removed.
KernelData base(const QStringList& rights)
{
    KernelData data;
    data.userid = 12;
    data.actions = rights;
    data.ranges = {1};
    // The second and third values of each customer make the number the window prints after "П.Н.":
    // customer 10 gives "11.1" and customer 60 gives "12.3". A third value of -1 drops that part,
    // so customer 20 prints as "20".
    data.customers = {{10, 11, 1, QStringLiteral("Склад"), 3, 0, 1},  {20, 20, -1, QStringLiteral("Киоск"), 3, 0, 1},
                      {30, 30, -1, QStringLiteral("Офис"), 3, 0, 1},  {40, 40, -1, QStringLiteral("Гараж"), 3, 0, 1},
                      {50, 50, -1, QStringLiteral("Цех"), 3, 0, 1},   {60, 12, 3, QStringLiteral("Щит"), 3, 0, 1}};
    KernelData::Object top = device(ukta, 0, 157, 602, QStringLiteral("УКТ <главный> & Ко/1\\2"), 10);
    top.hwver = QStringLiteral("UKT-03 V3.1");
    // The title prints this code in hex without a prefix, as "код 1a0".
    top.hwcode = 0x1a0;
    top.luid = 41;
    KernelData::Object inactive = device(inactiveChild, ukta, 160, 1, QStringLiteral("Выключенный"), 10, 2);
    inactive.active = false;
    KernelData::Object gsmDevice = device(gsm, 0, 157, 204, QStringLiteral("GSM"), 20);
    // The VSN device belongs to customer 30. Its window has a configuration tab but no password
    // frame.
    KernelData::Object vsnDevice = device(vsn, 0, 157, 300, QStringLiteral("ВСН"), 30);
    vsnDevice.usevsn = true;
    vsnDevice.vsnver = QStringLiteral("VSN-01 V1.0");
    KernelData::Object first = device(ukt2v1, 0, 157, 602, QStringLiteral("УКТ-02 первый"), 50);
    first.hwver = QStringLiteral("UKT-02 V1.5");
    first.luid = 77;
    first.serialnum = 12345;
    KernelData::Object second = device(ukt2v2, 0, 157, 602, QStringLiteral("УКТ-02 второй"), 50);
    second.hwver = QStringLiteral("UKT-02 V2.0");
    second.luid = 78;
    // A serial number of -1 reads back unsigned in the event-log name: SN4294967295, that is 2^32
    // - 1.
    second.serialnum = -1;
    // No label: the title leaves out the quoted name until titleAndObjectChanges gives it one.
    KernelData::Object title = device(titled, 0, 157, 602, QString(), 60);
    title.luid = 57;
    title.hwcode = 0x1a0;
    // The spaces around the version are trimmed in the title, which shows "версия ПО V2.1".
    title.hwver = QStringLiteral(" V2.1 ");
    KernelData::Object keyedDevice = device(keyed, 0, 157, 602, QStringLiteral("УКТ с ключом"), 10);
    // This device names its own group key, so command 13 asks no chooser for it. Its options and
    // the Kernel's autoload parameter together decide whether clearing keys asks a second
    // question.
    keyedDevice.groupkey = groupKey;
    keyedDevice.options = 0x02;
    // The order here is the order the simulator lists them in, which the tree must not follow: it
    // sorts children by local address.
    data.objects = {top,
                    device(plainChild, ukta, 160, 1, QStringLiteral("Зона"), 10, 3),
                    device(module, ukta, 157, 705, QStringLiteral("Модуль"), 10, 1),
                    inactive,
                    device(cardless, ukta, 160, 1, QStringLiteral("Без карточки"), -1, 0),
                    device(innerModule, module, 157, 709, QStringLiteral("Внутренний модуль"), 10, 1),
                    device(innerChild, innerModule, 160, 1, QStringLiteral("Датчик"), 10, 1),
                    device(cardlessChild, cardless, 160, 1, QStringLiteral("Под безкарточным"), 10, 1),
                    gsmDevice,
                    vsnDevice,
                    device(other, 0, 157, 300, QStringLiteral("Прочий"), 40),
                    first,
                    second,
                    title,
                    device(nocard, 0, 157, 300, QStringLiteral("Ничей"), 99),
                    keyedDevice,
                    device(groupKey, 0, 297, 0, QStringLiteral("Ключ подъезда"), -1)};
    // Copied into the data member, which objectOf, setRights and updateObject start from.
    return data;
}

// Takes the "file" links the program opens, so that no file manager starts.
class FolderOpener : public QObject
{
    Q_OBJECT

public:
    // Every URL handed to the "file" handler, in order. init clears it, so each test sees only the
    // folders its own actions opened.
    QList<QUrl> opened;

public slots:
    // Registered with QDesktopServices for the "file" scheme, so opening a device folder only
    // records the URL here.
    void open(const QUrl& url) { opened << url; }
};

// An unreadable or missing file reads as "<missing>", not as empty bytes, so a file that was never
// written cannot pass for an empty terminal save.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// Drives DevSetup windows through the Director against two simulated Kernels. Connection 1 holds
// all fixture objects, and connection 2 lacks the group-key dictionary entry. Every test opens
// windows, and cleanup closes them all and waits until connection 1 has no terminal users left.
class TestDevSetup : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> kernel;
    // The second Kernel, used to show that windows and the terminal mode are kept per connection,
    // and for the empty group-key dictionary.
    std::unique_ptr<SimKernel> kernel2;
    // Device behaviour attached to each simulator: command lists, terminal lines, files and the
    // counts of terminal-mode switches and file requests that the tests read.
    KernelDevices* devices = nullptr;
    KernelDevices* devices2 = nullptr;
    // Starts with every right. setRights and updateObject send changed copies of it and leave this
    // copy as it is.
    KernelData data = base(allRights);
    FolderOpener folders;
    // Each sync call takes the next value, so every wait looks for a mark that has not been seen
    // before.
    int markId = 90000;
    // The simulator's own command list, taken before any test replaces it, so that init can put it
    // back.
    QList<KernelDevices::Command> defaultCommands;

    // openDevSetup returns the pooled window for the key, or a new one, which poolAndTerminalMode
    // relies on when it opens the same object twice.
    DevSetup* open(int idtvrkernel, int idobj) { return openDevSetup(idtvrkernel, idobj); }

    // Every frame the workstation sent before this call has reached the
    // simulator once this returns true.
    bool sync() { return syncedAt(1, *kernel, ++markId); }

    // Counts frames of code 1349 whose first integer is the object. sendGetObjcmds sends this
    // code, so the count tells how often the window has asked for the object's command list.
    int commandRequests(int idobj) const
    {
        int count = 0;
        for (const KernelFrame& frame : kernel->framesOf(1349))
            count += intsOf(frame).value(0) == idobj ? 1 : 0;
        return count;
    }

    // Grants the rights on connection 1 and waits until it holds them.
    bool setRights(const QStringList& rights)
    {
        // Only the action list changes; the rest of the copy matches the fixture, so the rights
        // XML keeps the user and the ranges.
        KernelData changed = data;
        changed.actions = rights;
        kernel->sim->send(KernelFrame(40, KernelFrame::compressedText(changed.rightsXml())));
        // The frame only travels to the workstation. The wait holds until each of the three flags
        // of connection 1 agrees with the list, so a test can count on the new rights as soon as
        // this returns true.
        return QTest::qWaitFor(
            [&rights] {
                const Rights& held = tvrkernel(1)->rights;
                return held.allowDevSetupCommands() == rights.contains(rightCommands)
                    && held.allowDevSetupFwupd() == rights.contains(rightFwupd)
                    && held.allowDevSetupConfupd() == rights.contains(rightConfupd);
            },
            waitMs);
    }

    // Sends the object as changed and waits until the cache holds the change.
    bool updateObject(const KernelData::Object& object, const std::function<bool(const SharedObjrec&)>& arrived)
    {
        // The changed record goes first and the MASSMODIFY XML frame after it; the wait then
        // checks through the Director cache. Callers pass a predicate for the field they changed,
        // since the cache may already agree on the others.
        kernel->sim->send(KernelFrame(776, KernelData::compressed(KernelData::objrec(object))));
        kernel->sim->send(KernelData::xmlFrame(QStringLiteral("<lnxXMLDEV_MASSMODIFY/>")));
        return QTest::qWaitFor([&] { return arrived(Director::getInstance()->getObj(1, object.id)); }, waitMs);
    }

    // Looks the object up in the fixture by id and returns a default Object if it is not there.
    // Callers change the copy and send it with updateObject.
    KernelData::Object objectOf(int id) const
    {
        for (const KernelData::Object& object : data.objects) {
            if (object.id == id)
                return object;
        }
        return {};
    }

    // One character per tab, '1' for enabled and '0' for disabled, in tab order. "110" means the
    // first two tabs are enabled and the configuration tab is not.
    static QString tabsEnabled(DevSetup* window)
    {
        auto* tabs = child<QTabWidget>(window, "tabWidget");
        QString flags;
        for (int i = 0; i < tabs->count(); ++i)
            flags += tabs->isTabEnabled(i) ? QLatin1Char('1') : QLatin1Char('0');
        return flags;
    }

    // Walks every item, collapsed ones too, and matches the object id kept in data role UserRole +
    // 2. Returns null when the object has no item.
    static QTreeWidgetItem* itemOf(DevSetup* window, int id)
    {
        auto* tree = child<QTreeWidget>(window, "treeWidget");
        QTreeWidgetItemIterator it(tree);
        for (; *it; ++it) {
            if ((*it)->data(0, Qt::UserRole + 2).toInt() == id)
                return *it;
        }
        return nullptr;
    }

    // Tree rows draw their text through a QLabel set as the item widget, so this reads the label's
    // rich text; an empty string means there is no label.
    static QString labelOf(DevSetup* window, QTreeWidgetItem* item)
    {
        auto* label = qobject_cast<QLabel*>(child<QTreeWidget>(window, "treeWidget")->itemWidget(item, 0));
        return label ? label->text() : QString();
    }

    // Makes the object's item current, then asks the window for its context menu. The menu is
    // found by its object name under the tree. Callers close it, and flush deferred deletes before
    // they build another.
    static QMenu* menuOf(DevSetup* window, int id)
    {
        auto* tree = child<QTreeWidget>(window, "treeWidget");
        tree->setCurrentItem(itemOf(window, id));
        window->showContextMenu(QPoint(5, 5));
        QMenu* menu = tree->findChild<QMenu*>(QStringLiteral("devSetupMenu"));
        return menu;
    }

    // Matches by exact text and returns null when no action has it, so a missing entry fails the
    // check instead of crashing.
    static QAction* actionOf(QMenu* menu, const QString& text)
    {
        for (QAction* action : menu->actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }

    // The folder under the user folder where a device's files are saved: DevFiles/<luid>, with an
    // optional subfolder. Device 77 is ukt2v1.
    QString devFolder(int luid, const QString& sub = QString()) const
    {
        QString folder = QStringLiteral("DevFiles/%1").arg(luid);
        if (!sub.isEmpty())
            folder += QLatin1Char('/') + sub;
        return velmor::tvra::userfolder(folder, false);
    }

    // The command list every device reports in the command tests: entries
    // hidden, greyed and active by visibility, module and minimum version.
    static QList<KernelDevices::Command> commandList()
    {
        using C = KernelDevices::Command;
        // Two entries with minimum versions. Against ukta's 3.1 the first passes and the second is
        // greyed with "3.1.1" in its tooltip.
        C lower {QStringLiteral("Версия ниже"), 5, 0, 0, 3, 1, 0};
        C higher {QStringLiteral("Версия выше"), 6, 0, 0, 3, 1, 1};
        // The module entries. Which module takes which one depends on the module parameters
        // commandEntries gives the simulator, not on this list.
        C moduleOuter {QStringLiteral("Модульная 705"), 201, 0, 0x80};
        C moduleInner {QStringLiteral("Модульная 709"), 202, 0, 0x80, 9, 0, 0};
        // As commandEntries shows, the second and third entries never reach the device's list and
        // the fourth is greyed without a version. Each offered entry keeps its place here as its
        // position.
        return {{QStringLiteral("Видимая"), 1, 0, 0},  {QStringLiteral("Скрытая"), 2, 0, 1},
                {QStringLiteral("Отключённая"), 3, 0, 2}, {QStringLiteral("Пятая"), 4, 0, 5},
                lower, higher, moduleOuter, moduleInner,
                {QStringLiteral("Текст"), 7, 0, 0x100}, {QStringLiteral("Файл команд"), 101, 0, 0}};
    }

    // The offered entries as "name@position", "~" before a greyed one.
    static QString offered(DevSetup* window)
    {
        // Reads the list model rather than the item texts alone, because greying is kept in the
        // foreground role as a gray brush and the original position in UserRole + 2.
        auto* list = child<QComboBox>(window, "comboBox_commandsList");
        QStringList entries;
        for (int row = 0; row < list->count(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            // Only pure Qt::gray counts as greyed; any other foreground reads as active.
            const bool grey = index.data(Qt::ForegroundRole).value<QBrush>().color() == QColor(Qt::gray);
            entries << QStringLiteral("%1%2@%3")
                           .arg(grey ? QStringLiteral("~") : QString(), index.data().toString())
                           .arg(index.data(Qt::UserRole + 2).toInt());
        }
        // For example "Видимая@0 ~Пятая@3": the first entry is active at position 0, the second is
        // greyed at position 3.
        return entries.join(QLatin1Char(' '));
    }

private slots:
    void initTestCase()
    {
        // Sets up the test root before the Kernels start, so the user folders and settings are
        // written inside it.
        prepareRoot();
        // Qt's own file dialogs are widgets that ModalAnswerer can find and answer; native dialogs
        // would block the test.
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        // Devices' folders opened after file reads go to folders.opened and never start a file
        // manager.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &folders, "open");
        kernel = std::make_unique<SimKernel>(data);
        // The second Kernel's group-key dictionary is empty.
        KernelData withoutKeys = data;
        // The last fixture object is the group-key dictionary entry, which groupKeyDictionaryEmpty
        // must not find on connection 2.
        withoutKeys.objects.removeLast();
        kernel2 = std::make_unique<SimKernel>(withoutKeys);
        devices = new KernelDevices(kernel->sim.get(), kernel->sim.get());
        // Kept before any test replaces the list, since init puts it back before every test.
        defaultCommands = devices->commands;
        devices2 = new KernelDevices(kernel2->sim.get(), kernel2->sim.get());
        QVERIFY(kernel->listen());
        QVERIFY(kernel2->listen());
        // The connection order sets the ids: the first Kernel is connection 1 and the second is
        // connection 2.
        QVERIFY(configure({kernelEntry("Ядро", kernel->port()), kernelEntry("Второе", kernel2->port())}));
        // The Director rebuilds its connections from the new configuration before both go online.
        Director::getInstance()->reinit();
        QVERIFY(goOnline(1));
        QVERIFY(goOnline(2));
    }

    void init()
    {
        // Rights come back first, and the wait confirms them, because kindsAndRights and others
        // leave fewer rights behind.
        QVERIFY(setRights(allRights));
        folders.opened.clear();
        devices->commands = defaultCommands;
        devices->moduleParams.clear();
        devices->heldFiles.clear();
        devices->lostFiles.clear();
        // replacedBatchWaitsForItsFile cuts this to 50 ms; put back, a slow file in another test
        // is not given up on.
        DevSetup::staleFileWaitMs = 30000;
    }

    void cleanup()
    {
        // Every window closes after each test, so the pool and the terminal mode start from
        // nothing and the tests do not depend on their order.
        QVERIFY(closeDevSetups());
        // Closing a window turns the terminal mode off on the connection. Waiting for zero users
        // keeps the next test's terminal counts exact.
        QVERIFY(QTest::qWaitFor([this] { return tvrkernel(1)->terminalCount() == 0; }, waitMs));
    }

    void cleanupTestCase() { QVERIFY(closeAllConnections()); }

    void poolAndTerminalMode()
    {
        // Earlier frames must have arrived before the counters are read, or a late switch from an
        // earlier test would be counted here.
        QVERIFY(sync());
        const int on = devices->terminalOn;
        const int off = devices->terminalOff;
        DevSetup* window = open(1, ukta);
        QVERIFY(window);
        // Opening a window that is already in the pool must bring it back, not make a second one.
        window->showMinimized();
        QVERIFY(window->isMinimized());
        QCOMPARE(open(1, ukta), window);
        QVERIFY(!window->isMinimized());
        // The pool is keyed by connection and object, so one object on one connection has one
        // window.
        QCOMPARE(DevSetup::pool.size(), 1);

        // The same object under the second connection has a window of its own.
        DevSetup* second = open(2, ukta);
        QVERIFY(second && second != window);
        DevSetup* another = open(1, vsn);
        QVERIFY(another);
        // Once the vsn window's command request is seen, the terminal-mode frames from the windows
        // opened before it have arrived too, and the counts below are final.
        QVERIFY(QTest::qWaitFor([this] { return commandRequests(vsn) > 0; }, waitMs));
        // Two windows on one connection: one 1114.
        QCOMPARE(devices->terminalOn, on + 1);
        QCOMPARE(devices2->terminalOn, 1);

        // Connection 1's windows close, the other stays.
        DevSetup::shut(1);
        // shut schedules the windows for deletion. Sending the deferred deletes now lets them
        // leave the pool before the pool is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(DevSetup::pool.keys(), QList<DevSetup::Key>({DevSetup::Key(2, ukta)}));
        // Waits for the switch-off, then syncs and reads the count again, to show the closing of
        // two windows sent exactly one.
        QVERIFY(QTest::qWaitFor([&] { return devices->terminalOff == off + 1; }, waitMs));
        QVERIFY(sync());
        QCOMPARE(devices->terminalOff, off + 1);
        QCOMPARE(devices2->terminalOff, 0);
    }

    // Rows give the object, the granted rights and what the window must show: tab flags, the tab
    // in front, configuration files, and whether the cancel button, password frame and tree panel
    // are visible.
    void kindsAndRights_data()
    {
        QTest::addColumn<int>("idobj");
        QTest::addColumn<QStringList>("rights");
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<int>("current"); // -1: not checked
        QTest::addColumn<QStringList>("confiles");
        QTest::addColumn<bool>("cancelShown");
        QTest::addColumn<bool>("pwdShown");
        QTest::addColumn<bool>("treeShown");
        const QStringList ukt3 {QStringLiteral("conf-ukt-03.dcf")};
        QTest::newRow("UKT-A, all rights") << ukta << allRights << "111" << 0 << ukt3 << false << true << true;
        // Without the Commands right the first tab is disabled and the window starts on the next
        // enabled one, tab 1.
        QTest::newRow("UKT-A, no commands right")
            << ukta << QStringList {rightFwupd, rightConfupd} << "011" << 1 << ukt3 << false << true << true;
        QTest::newRow("UKT-A, configuration only")
            << ukta << QStringList {rightConfupd} << "001" << 2 << ukt3 << false << true << true;
        QTest::newRow("UKT-A, no right") << ukta << QStringList() << "000" << -1 << ukt3 << false << true << true;
        // A GSM device has no configuration tab and no configuration files, shows its cancel
        // button and hides the tree panel.
        QTest::newRow("GSM, no family") << gsm << allRights << "110" << 0 << QStringList() << true << true << false;
        QTest::newRow("VSN part") << vsn << allRights << "111" << 0 << QStringList {QStringLiteral("conf-vsn.dcf")}
                                  << false << false << true;
        QTest::newRow("other kind") << other << allRights << "100" << 0 << QStringList() << true << true << true;
        // Major version 1 of UKT-02 splits its configuration across two files; major version 2
        // below uses one .dcf file.
        QTest::newRow("ukt2 major 1") << ukt2v1 << allRights << "111" << 0
                                      << QStringList {QStringLiteral("conf-ukt-02.cf0"),
                                                      QStringLiteral("conf-ukt-02.cf1")}
                                      << false << true << true;
        QTest::newRow("ukt2 major 2") << ukt2v2 << allRights << "111" << 0
                                      << QStringList {QStringLiteral("conf-ukt-02.dcf")} << false << true << true;
    }

    void kindsAndRights()
    {
        QFETCH(int, idobj);
        QFETCH(QStringList, rights);
        QFETCH(QString, enabled);
        QFETCH(int, current);
        QFETCH(QStringList, confiles);
        QFETCH(bool, cancelShown);
        QFETCH(bool, pwdShown);
        QFETCH(bool, treeShown);
        // Rights go first, because the window reads them when it is built.
        QVERIFY(setRights(rights));
        DevSetup* window = open(1, idobj);
        QVERIFY(window);
        QCOMPARE(tabsEnabled(window), enabled);
        // -1 rows skip this check: with no tab enabled, the row does not fix which tab is in
        // front.
        if (current >= 0)
            QCOMPARE(child<QTabWidget>(window, "tabWidget")->currentIndex(), current);
        QCOMPARE(window->getConfiles(), confiles);
        QCOMPARE(!child<QWidget>(window, "button_fwExecCancel")->isHidden(), cancelShown);
        QCOMPARE(!child<QWidget>(window, "frame_pwd")->isHidden(), pwdShown);
        QCOMPARE(!child<QWidget>(window, "frame_Devices")->isHidden(), treeShown);
        // No command list has come: the Commands tab shows it loading.
        QVERIFY(child<QLabel>(window, "label_commandsLoad")->movie());
        QVERIFY(!child<QWidget>(window, "frame_commands")->isEnabled());
    }

    void withdrawnRightKeepsTheTabInFront()
    {
        DevSetup* window = open(1, ukta);
        QVERIFY(window);
        auto* tabs = child<QTabWidget>(window, "tabWidget");
        // The configuration tab goes in front before its right is taken away.
        tabs->setCurrentIndex(2);
        QCOMPARE(child<QLabel>(window, "label_tabDescription")->text(),
                 QStringLiteral("Нажмите соответствующую кнопку для выполнения операции с файлом конфигурации прибора"));
        QVERIFY(setRights({rightCommands, rightFwupd}));
        // The flags are checked in a wait, since the rights frame reaches the window
        // asynchronously.
        QVERIFY(QTest::qWaitFor([&] { return tabsEnabled(window) == QLatin1String("110"); }, waitMs));
        // Disabling the tab in front does not switch to another tab.
        QCOMPARE(tabs->currentIndex(), 2);
    }

    // A rebuild of the connections puts a new object under the window's id:
    // the window takes its lines, rights and command list from the new one
    // and turns its terminal mode on there.
    void followsReplacedConnection()
    {
        QVERIFY(sync());
        const int on = devices->terminalOn;
        DevSetup* window = open(1, ukta);
        QVERIFY(window);
        // A command request means the window has registered on the connection; the sync then makes
        // the terminal-mode count final.
        QVERIFY(QTest::qWaitFor([this] { return commandRequests(ukta) > 0; }, waitMs));
        QVERIFY(sync());
        QCOMPARE(devices->terminalOn, on + 1);
        const int requests = commandRequests(ukta);
        // reinit builds new connection objects under the same ids. The window must follow them,
        // not keep the old ones.
        Director::getInstance()->reinit();
        QVERIFY(goOnline(1));
        QVERIFY(goOnline(2));
        QVERIFY(QTest::qWaitFor([&] { return commandRequests(ukta) > requests; }, waitMs));
        // A second terminal-mode switch-on comes from the rebuilt connection. The terminal count
        // of 1 shows the window is counted once on it.
        QVERIFY(QTest::qWaitFor([&] { return devices->terminalOn == on + 2; }, waitMs));
        QCOMPARE(tvrkernel(1)->terminalCount(), 1);

        // A line from the new connection must reach the old window, which proves it is now wired
        // to the new object.
        devices->sendTerminalLine(ukta, 2, QStringLiteral("после замены"));
        QVERIFY(QTest::qWaitFor([&] { return lastLine(window).endsWith(QStringLiteral("после замены")); }, waitMs));
        QVERIFY(setRights({rightFwupd, rightConfupd}));
        QVERIFY(QTest::qWaitFor([&] { return tabsEnabled(window) == QLatin1String("011"); }, waitMs));
        // Closing turns the terminal mode off on the new connection.
        delete window;
        // Deleting the window directly must also turn the terminal mode off on the rebuilt
        // connection.
        QVERIFY(QTest::qWaitFor([this] { return tvrkernel(1)->terminalCount() == 0; }, waitMs));
    }

    void titleAndObjectChanges()
    {
        DevSetup* window = open(1, titled);
        QVERIFY(window);
        // Customer 60 gives "П.Н. 12.3", luid 57 gives "(Ид.57)", and the hardware code and
        // trimmed version come last. With no label, there is no quoted name.
        QCOMPARE(window->windowTitle(), QStringLiteral("Настроить прибор П.Н. 12.3 (Ид.57) (код 1a0 | версия ПО V2.1)"));
        QVERIFY(QTest::qWaitFor([this] { return commandRequests(titled) == 1; }, waitMs));

        // A name only: the title, and no new command request.
        KernelData::Object object = objectOf(titled);
        object.label = QStringLiteral("Щит <1>");
        // The label holds < and > so that the title shows it verbatim and in quotes.
        QVERIFY(updateObject(object, [](const SharedObjrec& r) { return r && r->label.text() == "Щит <1>"; }));
        QVERIFY(QTest::qWaitFor([&] { return window->windowTitle().contains(QStringLiteral("Щит")); }, waitMs));
        QCOMPARE(window->windowTitle(),
                 QStringLiteral("Настроить прибор П.Н. 12.3 (Ид.57) \"Щит <1>\" (код 1a0 | версия ПО V2.1)"));
        // A subtype change re-initialises: the list is asked again, once.
        object.subtype = 603;
        // A subtype change makes the window build itself again, and that asks for the command list
        // once more. The sync afterwards shows no third request came.
        QVERIFY(updateObject(object, [](const SharedObjrec& r) { return r && r->subtype == 603; }));
        QVERIFY(QTest::qWaitFor([this] { return commandRequests(titled) == 2; }, waitMs));
        QVERIFY(sync());
        QCOMPARE(commandRequests(titled), 2);

        // Gone from the cache: the next update closes the window.
        kernel->sim->send(KernelFrame(265).putInt(titled));
        // A deletion frame and an UPDATEOBJECTS delete notice remove the object from the cache.
        kernel->sim->send(KernelData::xmlFrame(QStringLiteral("<UPDATEOBJECTS><Action>Delete</Action></UPDATEOBJECTS>")));
        QVERIFY(QTest::qWaitFor([] { return !Director::getInstance()->getObj(1, titled); }, waitMs));
        // Losing the record alone does not close the window. Only the change signal below, naming
        // the object, does.
        QVERIFY(DevSetup::pool.contains(DevSetup::Key(1, titled)));
        emit tvrkernel(1)->objChanged(QSet<int> {titled});
        QVERIFY(QTest::qWaitFor([] { return !DevSetup::pool.contains(DevSetup::Key(1, titled)); }, waitMs));
        // The object goes back into the cache so the fixture is whole for the tests that follow.
        QVERIFY(updateObject(objectOf(titled), [](const SharedObjrec& r) { return !r.isNull(); }));
    }

    void tree()
    {
        DevSetup* window = open(1, ukta);
        QVERIFY(window);
        // The cardless child and its child are left out: a tree item needs a card. Six of the
        // eight objects remain.
        QCOMPARE(window->getIdsTree(), QSet<int>({ukta, plainChild, module, inactiveChild, innerModule, innerChild}));
        QTreeWidgetItem* top = itemOf(window, ukta);
        QVERIFY(top && top->isExpanded());
        QCOMPARE(top->childCount(), 3);
        // Children come in local-address order 1, 2, 3, although the fixture lists them 3, 1, 2,
        // 0.
        QCOMPARE(top->child(0)->data(0, Qt::UserRole + 2).toInt(), module);
        QCOMPARE(top->child(1)->data(0, Qt::UserRole + 2).toInt(), inactiveChild);
        QCOMPARE(top->child(2)->data(0, Qt::UserRole + 2).toInt(), plainChild);
        // Pairs of object and the device its item points to in UserRole + 1: a module points to
        // itself, and any other object to its nearest module or the top device.
        const QList<QPair<int, int>> devicesOf {{ukta, ukta},          {plainChild, ukta},        {inactiveChild, ukta},
                                                {module, module},      {innerModule, innerModule}, {innerChild, innerModule}};
        for (const auto& pair : devicesOf)
            QCOMPARE(itemOf(window, pair.first)->data(0, Qt::UserRole + 1).toInt(), pair.second);
        // Names from the Kernel are text; an inactive one is grey.
        QCOMPARE(labelOf(window, top), QStringLiteral("УКТ &lt;главный&gt; &amp; Ко/1\\2 <font color=\"gray\">[11.1]</font>"));
        QCOMPARE(labelOf(window, itemOf(window, inactiveChild)),
                 QStringLiteral("<font color=\"gray\">Выключенный</font> <font color=\"gray\">[11.1]</font>"));
        // Modules: the tree panel is in use.
        auto* splitter = child<QSplitter>(window, "splitter");
        // With modules in the tree the splitter handle can be dragged and the tree panel has
        // width.
        QVERIFY(splitter->handle(1)->isEnabled());
        QVERIFY(splitter->sizes().value(0) > 0);

        // The menu: choosing the card of an inactive object is not offered.
        QMenu* menu = menuOf(window, inactiveChild);
        QVERIFY(menu);
        QVERIFY(actionOf(menu, QStringLiteral("Развернуть все")));
        QVERIFY(actionOf(menu, QStringLiteral("Свернуть все")));
        // The card of an inactive object cannot be chosen in the main window.
        QVERIFY(!actionOf(menu, QStringLiteral("Выбрать карточку в главном окне"))->isEnabled());
        menu->close();
        // The closed menu is deleted before the next one is built, so findChild in menuOf cannot
        // pick up the old one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        menu = menuOf(window, plainChild);
        QAction* choose = actionOf(menu, QStringLiteral("Выбрать карточку в главном окне"));
        QVERIFY(choose && choose->isEnabled());
        // Choosing the card goes through the Director, which changes the current object
        // asynchronously; the wait polls getCurrent until plainChild is current.
        choose->trigger();
        menu->close();
        int idtvrkernel = -1;
        int idcust = -1;
        int idobj = -1;
        QVERIFY(QTest::qWaitFor(
            [&] {
                Director::getInstance()->getCurrent(idtvrkernel, idcust, idobj);
                return idobj == plainChild;
            },
            waitMs));
        QCOMPARE(idtvrkernel, 1);
        // The card chosen is the object's customer, 10.
        QCOMPARE(idcust, 10);
        menu = menuOf(window, ukta);
        actionOf(menu, QStringLiteral("Свернуть все"))->trigger();
        QVERIFY(!top->isExpanded());
        actionOf(menu, QStringLiteral("Развернуть все"))->trigger();
        // Expanding all reaches the inner module, a grandchild of the top device.
        QVERIFY(itemOf(window, innerModule)->isExpanded());
        menu->close();
    }

    void withoutModules()
    {
        // Values set beforehand stand for geometry remembered from an earlier window.
        const QRect remembered(11, 22, 733, 444);
        DevSetup::rectWindow = remembered;
        DevSetup::sizeSplitter = {100, 200};
        DevSetup* window = open(1, other);
        QVERIFY(window);
        auto* splitter = child<QSplitter>(window, "splitter");
        // A device without modules collapses the tree panel to zero and locks the handle.
        QCOMPARE(splitter->sizes().value(0), 0);
        QVERIFY(!splitter->handle(1)->isEnabled());
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Closing such a window does not overwrite the remembered geometry or splitter sizes with
        // its collapsed layout.
        QCOMPARE(DevSetup::rectWindow, remembered);
        QCOMPARE(DevSetup::sizeSplitter, QList<int>({100, 200}));
        // Static state is reset so later tests open windows at default geometry.
        DevSetup::rectWindow = QRect();
        DevSetup::sizeSplitter.clear();
    }

    void geometryComesBack()
    {
        // Nothing is remembered, so the window opens at its defaults and only its close can set
        // the geometry.
        DevSetup::rectWindow = QRect();
        DevSetup* window = open(1, ukta);
        QVERIFY(window);
        window->resize(900, 700);
        window->move(40, 50);
        auto* splitter = child<QSplitter>(window, "splitter");
        splitter->setSizes({260, 600});
        // The sizes are read back, not taken from the request, since the splitter may adjust them
        // to fit.
        const QList<int> sizes = splitter->sizes();
        const QPoint place = window->pos();
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The remembered rectangle combines the place read back and the size asked for.
        QCOMPARE(DevSetup::rectWindow, QRect(place, QSize(900, 700)));

        // A new window for the same device takes both the rectangle and the splitter sizes.
        window = open(1, ukta);
        QVERIFY(window);
        QCOMPARE(window->pos(), place);
        QCOMPARE(window->size(), QSize(900, 700));
        QCOMPARE(child<QSplitter>(window, "splitter")->sizes(), sizes);
        DevSetup::rectWindow = QRect();
        DevSetup::sizeSplitter.clear();
    }

    void terminalLines()
    {
        DevSetup* window = open(1, ukta);
        QVERIFY(window);
        // The time stamp is hours, minutes and seconds with milliseconds.
        const QString time = QStringLiteral("\\d\\d:\\d\\d:\\d\\d\\.\\d{3}");
        // The first line gets the "<>" mark and the time, and the next two lines are indented by
        // two spaces, which makes three text blocks.
        devices->sendTerminalLine(ukta, 2, QStringLiteral("раз\nдва\nтри"));
        QVERIFY(QTest::qWaitFor([&] { return terminalText(window).endsWith(QStringLiteral("три")); }, waitMs));
        QVERIFY(QRegularExpression(QStringLiteral("^<> %1 раз\n  два\n  три$").arg(time))
                    .match(terminalText(window))
                    .hasMatch());
        QCOMPARE(child<QPlainTextEdit>(window, "textEdit_terminal")->document()->blockCount(), 3);

        // Lines of objects outside the tree, and hidden lines, show nothing.
        devices->sendTerminalLine(other, 0, QStringLiteral("чужой"));
        devices->sendTerminalLine(cardlessChild, 0, QStringLiteral("без карточки"));
        // Lines on hidden channel 6 are only logged as a warning. ignoreMessage expects that
        // warning and fails if it does not appear.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("hidden termline:> скрытый")));
        devices->sendTerminalLine(innerChild, 6, QStringLiteral("скрытый"));
        devices->sendTerminalLine(innerChild, 5, QStringLiteral("ход"));
        QVERIFY(QTest::qWaitFor([&] { return lastLine(window).endsWith(QStringLiteral("ход")); }, waitMs));
        // A channel-5 line starts with three spaces instead of a mark.
        QVERIFY(QRegularExpression(QStringLiteral("^   %1 ход$").arg(time)).match(lastLine(window)).hasMatch());
        QVERIFY(!terminalText(window).contains(QStringLiteral("чужой")));
        QVERIFY(!terminalText(window).contains(QStringLiteral("без карточки")));
        QVERIFY(!terminalText(window).contains(QStringLiteral("скрытый")));

        // A device message is shown with the "->" mark. Its angle brackets stay as text.
        devices->sendDeviceMessage(plainChild, QStringLiteral("Сообщение <прибора>"));
        QVERIFY(QTest::qWaitFor([&] { return lastLine(window).endsWith(QStringLiteral("<прибора>")); }, waitMs));
        QVERIFY(lastLine(window).startsWith(QStringLiteral("-> ")));

        // The module update may start only for a module that takes it.
        auto* moduleUpdate = child<QPushButton>(window, "button_fwExecModule");
        const QString done = QStringLiteral("Устройство завершило загрузку файла");
        // The done line from the inner module does not enable module update. The same line from
        // the outer module does.
        devices->sendTerminalLine(innerModule, 2, done + QStringLiteral(" 709"));
        QVERIFY(QTest::qWaitFor([&] { return lastLine(window).endsWith(QStringLiteral(" 709")); }, waitMs));
        QVERIFY(!moduleUpdate->isEnabled());
        devices->sendTerminalLine(module, 2, done + QStringLiteral(" 705"));
        QVERIFY(QTest::qWaitFor([&] { return lastLine(window).endsWith(QStringLiteral(" 705")); }, waitMs));
        QVERIFY(moduleUpdate->isEnabled());
    }

    void terminalSave_data()
    {
        // empty writes no lines before saving; cancel answers the save dialog with no path.
        QTest::addColumn<bool>("empty");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("text") << false << false;
        QTest::newRow("empty terminal") << true << false;
        QTest::newRow("cancelled") << false << true;
    }

    void terminalSave()
    {
        QFETCH(bool, empty);
        QFETCH(bool, cancel);
        DevSetup* window = open(1, ukta);
        QVERIFY(window);
        if (!empty) {
            // A line with a break shows that the save holds exactly the terminal's text,
            // indentation included.
            window->addTerminalLine(velmor::tvra::linemark::out, QStringLiteral("Команда\nответ"));
            window->addTerminalLine(velmor::tvra::linemark::in, QStringLiteral("Ёлка"));
        }
        const QString path = testroot::path() + QStringLiteral("/terminal.txt");
        QFile::remove(path);
        // The answerer accepts message boxes and fills the file dialog with the path, or with
        // nothing, which cancels it. Each dialog it meets is recorded in seen.
        ModalAnswerer answerer(QMessageBox::Ok, cancel ? QString() : path);
        child<QToolButton>(window, "button_terminalSave")->click();
        QCOMPARE(answerer.seen.size(), 1);
        // The suggestion is a base name: the object's name without folder parts.
        QVERIFY2(answerer.seen.first().startsWith(QStringLiteral("Терминал_УКТ <главный> & Ко_1_2_")),
                 qPrintable(answerer.seen.first()));
        if (cancel) {
            QVERIFY(!QFile::exists(path));
            return;
        }
        // The file equals the terminal text in UTF-8; with no lines, an empty file is written.
        QCOMPARE(readAll(path), terminalText(window).toUtf8());
        QCOMPARE(readAll(path).isEmpty(), empty);
        // Clearing empties the terminal, so a later save would be empty too.
        child<QToolButton>(window, "button_terminalClear")->click();
        QCOMPARE(terminalText(window), QString());
    }

    // The window's file dialogs name no start folder of their own: each opens
    // where the framework opens a dialog without one, here a folder that is
    // both the working folder and the one last visited.
    void fileDialogStartFolder_data()
    {
        // The slot name is called through the meta-object, so the same check covers each file
        // dialog.
        QTest::addColumn<QByteArray>("slot");
        QTest::newRow("terminal save") << QByteArray("on_button_terminalSave_clicked");
        QTest::newRow("command file") << QByteArray("on_button_commandsOpen_clicked");
        QTest::newRow("firmware") << QByteArray("on_button_fwOpen_clicked");
    }

    void fileDialogStartFolder()
    {
        QFETCH(QByteArray, slot);
        DevSetup* window = open(1, ukta);
        QVERIFY(window);
        const QString start = testroot::path() + QStringLiteral("/start");
        QVERIFY(QDir().mkpath(start));
        const QString working = QDir::currentPath();
        // The working folder and the last visited folder are the same, so the check does not hinge
        // on which of them Qt chooses.
        QVERIFY(QDir::setCurrent(start));
        // A throwaway dialog set to the folder makes Qt remember it as last visited for later
        // dialogs.
        QFileDialog().setDirectory(start);
        QStringList folders;
        {
            ModalAnswerer answerer(QMessageBox::Ok);
            QMetaObject::invokeMethod(window, slot.constData());
            // folders holds the folder each file dialog opened in, read before the answerer goes
            // out of scope.
            folders = answerer.folders;
        }
        // The working folder comes back before the comparison, so a failed check does not leave it
        // changed.
        QVERIFY(QDir::setCurrent(working));
        QCOMPARE(folders, QStringList{start});
    }

    void simPhone_data()
    {
        QTest::addColumn<int>("idobj");
        QTest::addColumn<int>("answer");
        // The expected box as "title|text". The modes rows expect are 2 for the GSM device, 3 for
        // the UKT-02 device and 1 for the other one.
        QTest::addColumn<QString>("question"); // empty: nothing asked
        QTest::addColumn<int>("mode");         // 0: nothing sent
        QTest::newRow("GSM-011, yes")
            << gsm << int(QMessageBox::Yes)
            << "Сохранение номера телефона|Записать номер \"+79000000001\" в \"Телефон 1\" для прибора \"GSM\" (П.Н. 20)?"
            << 2;
        QTest::newRow("GSM-011, no") << gsm << int(QMessageBox::No) << "Сохранение номера телефона|Записать номер "
                                                                        "\"+79000000001\" в \"Телефон 1\" для прибора "
                                                                        "\"GSM\" (П.Н. 20)?"
                                     << 0;
        QTest::newRow("UKT-A") << ukt2v1 << int(QMessageBox::Yes)
                               << "Сохранение номера телефона|Записать номер \"+79000000001\" в \"Телефон 1\" для "
                                  "прибора \"УКТ-02 первый\" (П.Н. 50)?"
                               << 3;
        // For the other kind of device the phone goes to the "ВСН телефон 1" field, not "Телефон
        // 1".
        QTest::newRow("other device") << other << int(QMessageBox::Yes)
                                      << "Сохранение номера телефона|Записать номер \"+79000000001\" в \"ВСН телефон "
                                         "1\" для прибора \"Прочий\" (П.Н. 40)?"
                                      << 1;
        // With the card not in the cache nothing is asked and nothing is sent.
        QTest::newRow("card not cached") << nocard << int(QMessageBox::Yes) << "" << 0;
    }

    void simPhone()
    {
        QFETCH(int, idobj);
        QFETCH(int, answer);
        QFETCH(QString, question);
        QFETCH(int, mode);
        DevSetup* window = open(1, idobj);
        QVERIFY(window);
        // Syncing first means the count reads before the phone report, with nothing earlier still
        // on its way.
        QVERIFY(sync());
        const int before = kernel->countOf(1644);
        ModalAnswerer answerer {QMessageBox::StandardButton(answer)};
        devices->sendSimPhone(idobj, 1, QStringLiteral("+79000000001"));
        // The device's USSD answer comes as a message line first.
        QVERIFY(QTest::qWaitFor([&] { return lastLine(window).contains(QStringLiteral("ok")); }, waitMs));
        if (!question.isEmpty())
            QVERIFY(QTest::qWaitFor([&] { return !answerer.seen.isEmpty(); }, waitMs));
        // The sync after the answer makes sure any write the answer triggered has arrived before
        // counting.
        QVERIFY(sync());
        QCOMPARE(answerer.seen, question.isEmpty() ? QStringList() : QStringList {question});
        QCOMPARE(kernel->countOf(1644), before + (mode ? 1 : 0));
        if (mode) {
            const KernelFrame frame = kernel->framesOf(1644).last();
            // The first three integers are the object, the mode and the SIM number 1. The phone
            // follows the 12 bytes they take up, in CP1251.
            QCOMPARE(intsOf(frame).mid(0, 3), QList<qint32>({idobj, mode, 1}));
            QVERIFY(KernelFrame::fromCp1251(frame.body().mid(12)).contains(QStringLiteral("+79000000001")));
        }
    }

    void files()
    {
        DevSetup* window = open(1, ukt2v1);
        QVERIFY(window);
        // The device folder is removed so both files must be written by this read.
        QDir(devFolder(77)).removeRecursively();
        devices->setFile(ukt2v1, QStringLiteral("conf-ukt-02.cf0"), "first file");
        devices->setFile(ukt2v1, QStringLiteral("conf-ukt-02.cf1"), "second file");
        // Both configuration files are asked for in one batch. The folder opens once, after the
        // last one.
        window->getObjfiles(window->getConfiles());
        QVERIFY(QTest::qWaitFor([&] { return !folders.opened.isEmpty(); }, waitMs));
        const QString cf0 = devFolder(77) + QStringLiteral("/conf-ukt-02.cf0");
        const QString cf1 = devFolder(77) + QStringLiteral("/conf-ukt-02.cf1");
        QCOMPARE(readAll(cf0), QByteArray("first file"));
        QCOMPARE(readAll(cf1), QByteArray("second file"));
        // The folder is opened once, for the whole batch.
        QCOMPARE(folders.opened, QList<QUrl>({QUrl::fromLocalFile(devFolder(77))}));
        // Each file gives a request line marked "<-" and a received line marked "<>" with the
        // saved path, four lines for two files.
        const QStringList lines = terminalText(window).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines.at(0).endsWith(QStringLiteral("Чтение файла \"conf-ukt-02.cf0\" из устройства")));
        QVERIFY(lines.at(1).endsWith(QStringLiteral("Файл из устройства получен: ") + cf0));
        QVERIFY(lines.at(2).endsWith(QStringLiteral("Чтение файла \"conf-ukt-02.cf1\" из устройства")));
        QVERIFY(lines.at(3).endsWith(QStringLiteral("Файл из устройства получен: ") + cf1));
        QVERIFY(lines.at(0).startsWith(QStringLiteral("<- ")) && lines.at(1).startsWith(QStringLiteral("<> ")));
    }

    void eventLog_data()
    {
        QTest::addColumn<int>("idobj");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("saved"); // a pattern below the device folder
        // "elog" is saved under deviceLog with the serial number and the read time. Capitals are
        // not taken as the event log and keep their name at the top of the folder.
        QTest::newRow("event log") << ukt2v1 << "elog" << "^deviceLog/log_SN12345_\\d{8}_\\d{6}\\.txt$";
        QTest::newRow("serial unknown") << ukt2v2 << "elog" << "^deviceLog/log_SN4294967295_\\d{8}_\\d{6}\\.txt$";
        QTest::newRow("capital letters") << ukt2v1 << "ELOG" << "^ELOG$";
    }

    void eventLog()
    {
        QFETCH(int, idobj);
        QFETCH(QString, name);
        QFETCH(QString, saved);
        DevSetup* window = open(1, idobj);
        QVERIFY(window);
        // ukt2v1 has luid 77 and ukt2v2 has 78; the folder follows the luid.
        const int luid = idobj == ukt2v1 ? 77 : 78;
        QDir(devFolder(luid)).removeRecursively();
        devices->setFile(idobj, name, "log");
        window->getObjfile(name);
        QVERIFY(QTest::qWaitFor([&] { return !folders.opened.isEmpty(); }, waitMs));
        // Every file under the device folder is listed, so an extra or misplaced file fails the
        // count of one.
        QDirIterator it(devFolder(luid), QDir::Files, QDirIterator::Subdirectories);
        QStringList found;
        while (it.hasNext())
            found << QDir(devFolder(luid)).relativeFilePath(it.next());
        QCOMPARE(found.size(), 1);
        QVERIFY2(QRegularExpression(saved).match(found.first()).hasMatch(), qPrintable(found.first()));
        QCOMPARE(readAll(devFolder(luid) + QLatin1Char('/') + found.first()), QByteArray("log"));
    }

    void refusedRequestEndsTheBatch()
    {
        DevSetup* window = open(1, ukt2v1);
        QVERIFY(window);
        // Without rights the first file request is refused before anything goes out.
        QVERIFY(setRights({}));
        const int before = devices->fileRequests();
        QSignalSpy refusals(Director::getInstance(), &Director::errormsg);
        window->getObjfiles(window->getConfiles());
        // The refusal is reported once through the Director's error message, not once per file.
        QCOMPARE(refusals.size(), 1);
        QVERIFY(refusals.first().value(1).toString().contains(QStringLiteral("Настройка прибора")));
        QVERIFY(lastLine(window).endsWith(QStringLiteral("Не удалось отправить запрос файла")));
        QVERIFY(sync());
        QCOMPARE(devices->fileRequests(), before);
        QVERIFY(setRights(allRights));
        // Nothing of the ended batch goes out later.
        devices->setFile(ukt2v1, QStringLiteral("conf-ukt-02.cf0"), "x");
        QVERIFY(sync());
        QCOMPARE(devices->fileRequests(), before);
    }

    void unwritableDestinationKeepsTheOldFile()
    {
        DevSetup* window = open(1, ukt2v1);
        QVERIFY(window);
        QDir(devFolder(77)).removeRecursively();
        // A folder stands where the file would go.
        const QString destination = devFolder(77) + QStringLiteral("/conf-ukt-02.cf0");
        // A folder with the file's name stands in the way, so saving fails and the folder with its
        // marker is kept.
        QVERIFY(QDir().mkpath(destination));
        QFile marker(destination + QStringLiteral("/kept"));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        devices->setFile(ukt2v1, QStringLiteral("conf-ukt-02.cf0"), "new");
        const int before = devices->fileRequests();
        window->getObjfiles(window->getConfiles());
        QVERIFY(QTest::qWaitFor(
            [&] { return terminalText(window).contains(QStringLiteral("Ошибка сохранения файла из устройства (")); },
            waitMs));
        // The error line gives the target path after "->". The system's reason follows on an
        // indented line.
        QVERIFY(terminalText(window).contains(QStringLiteral(" -> ") + destination + QStringLiteral("):\n   ")));
        QVERIFY(QFile::exists(marker.fileName()));
        // The rest of the batch stays unrequested, the folder unopened.
        QVERIFY(sync());
        // Only the failed file was asked for: a failed save ends the batch, and the folder does
        // not open.
        QCOMPARE(devices->fileRequests(), before + 1);
        QVERIFY(folders.opened.isEmpty());
    }

    void replacedBatchWaitsForItsFile_data()
    {
        QTest::addColumn<bool>("arrives");
        QTest::newRow("the late file arrives") << true;
        QTest::newRow("the late file never comes") << false;
    }

    void replacedBatchWaitsForItsFile()
    {
        QFETCH(bool, arrives);
        DevSetup* window = open(1, ukt2v1);
        QVERIFY(window);
        QDir(devFolder(77)).removeRecursively();
        const QString cf0 = QStringLiteral("conf-ukt-02.cf0");
        const QString cf1 = QStringLiteral("conf-ukt-02.cf1");
        devices->setFile(ukt2v1, cf0, "late file");
        devices->setFile(ukt2v1, cf1, "asked file");
        (arrives ? devices->heldFiles : devices->lostFiles).insert(cf0);
        if (!arrives)
            DevSetup::staleFileWaitMs = 50;
        const int before = devices->fileRequests();
        window->getObjfile(cf0);
        QVERIFY(QTest::qWaitFor([&] { return devices->fileRequests() == before + 1; }, waitMs));
        window->getObjfile(cf1);
        // The new request waits behind cf0. When cf0 comes late it is dropped with a warning; when
        // it never comes, the wait ends with a "not received" warning.
        if (arrives) {
            // Nothing goes out while the earlier file is on its way.
            QVERIFY(sync());
            QCOMPARE(devices->fileRequests(), before + 1);
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("conf-ukt-02.cf0.*dropped")));
            QVERIFY(devices->releaseFile(ukt2v1, cf0));
        } else {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("conf-ukt-02.cf0.*not received")));
        }
        QVERIFY(QTest::qWaitFor([&] { return !folders.opened.isEmpty(); }, waitMs));
        // Exactly two requests went out: cf0 and then cf1 once cf0 was done with. Only cf1 is
        // saved.
        QCOMPARE(devices->fileRequests(), before + 2);
        QCOMPARE(readAll(devFolder(77) + QLatin1Char('/') + cf1), QByteArray("asked file"));
        QVERIFY(!QFile::exists(devFolder(77) + QLatin1Char('/') + cf0));
    }

    void gprs_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("sim");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("answer");
        // shown is what the terminal must end with: a proposal loses its first line and indents
        // the rest by two spaces.
        QTest::addColumn<QString>("shown"); // the terminal's text after the time
        QTest::addColumn<QString>("box");   // empty: no box
        QTest::addColumn<int>("command");   // 0: none sent
        const int yes = QMessageBox::Yes;
        QTest::newRow("message") << "info" << 1 << "GPRS подключен" << yes << "GPRS подключен" << "" << 0;
        // A proposal for SIM 1 that is accepted sends command 105, and one for SIM 2 sends 106.
        QTest::newRow("proposal SIM1") << "setting" << 1 << "Профиль\nAPN=internet" << yes << "\n  APN=internet"
                                       << "Запись настроек GPRS|\nAPN=internet" << 105;
        QTest::newRow("proposal SIM2") << "setting" << 2 << "Профиль\nAPN=internet" << yes << "\n  APN=internet"
                                       << "Запись настроек GPRS|\nAPN=internet" << 106;
        // SIM 3 still asks but sends nothing.
        QTest::newRow("proposal SIM3") << "setting" << 3 << "Профиль\nAPN=x" << yes << "\n  APN=x"
                                       << "Запись настроек GPRS|\nAPN=x" << 0;
        QTest::newRow("proposal declined") << "setting" << 1 << "Профиль\nAPN=x" << int(QMessageBox::No) << "\n  APN=x"
                                           << "Запись настроек GPRS|\nAPN=x" << 0;
        // Text starting with a break keeps an empty first line; text without a break is shown and
        // asked whole.
        QTest::newRow("break at the start") << "setting" << 1 << "\nAPN=y" << int(QMessageBox::No) << "\n  APN=y"
                                            << "Запись настроек GPRS|\nAPN=y" << 0;
        QTest::newRow("no break") << "setting" << 1 << "APN=z" << int(QMessageBox::No) << "APN=z"
                                  << "Запись настроек GPRS|APN=z" << 0;
        // An error still shows a box, but there is nothing to write, so nothing is sent.
        QTest::newRow("error") << "error" << 1 << "Нет <APN>" << yes << "Нет <APN>" << "Запись настроек GPRS|Нет <APN>"
                               << 0;
    }

    void gprs()
    {
        QFETCH(QString, kind);
        QFETCH(int, sim);
        QFETCH(QString, text);
        QFETCH(int, answer);
        QFETCH(QString, shown);
        QFETCH(QString, box);
        QFETCH(int, command);
        DevSetup* window = open(1, gsm);
        QVERIFY(window);
        // A message of an object outside the tree is dropped.
        devices->sendGprs(other, 1, QStringLiteral("info"), QStringLiteral("чужой"));
        QVERIFY(sync());
        const int before = kernel->countOf(1303);
        ModalAnswerer answerer {QMessageBox::StandardButton(answer)};
        devices->sendGprs(gsm, sim, kind, text);
        QVERIFY(QTest::qWaitFor([&] { return terminalText(window).endsWith(shown); }, waitMs));
        if (!box.isEmpty())
            QVERIFY(QTest::qWaitFor([&] { return !answerer.seen.isEmpty(); }, waitMs));
        QVERIFY(sync());
        QCOMPARE(answerer.seen, box.isEmpty() ? QStringList() : QStringList {box});
        // Every GPRS message is shown with the "<>" mark and the time.
        QVERIFY(QRegularExpression(QStringLiteral("^<> \\d\\d:\\d\\d:\\d\\d\\.\\d{3} ")).match(terminalText(window)).hasMatch());
        QVERIFY(!terminalText(window).contains(QStringLiteral("чужой")));
        QCOMPARE(kernel->countOf(1303), before + (command ? 1 : 0));
        if (command) {
            // The command goes out as XML with the object id and command number in CP1251.
            const QString body = KernelFrame::fromCp1251(kernel->framesOf(1303).last().body());
            QVERIFY2(body.contains(QStringLiteral("<id>%1</id>").arg(gsm))
                         && body.contains(QStringLiteral("<Command>%1</Command>").arg(command)),
                     qPrintable(body));
        }
    }

    void commandEntries_data()
    {
        QTest::addColumn<int>("idobj");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("validVersion");
        QTest::addColumn<QString>("entries");
        // Version 3.1.0: a minimum of 3.1.0 passes, 3.1.1 does not.
        QTest::newRow("device") << ukta << ukta << true
                                << "Видимая@0 ~Пятая@3 Версия ниже@4 ~Версия выше@5 Текст@8 Файл команд@9";
        // A module takes only the module commands naming it, never greyed.
        QTest::newRow("module") << ukta << module << true << "Модульная 705@6";
        QTest::newRow("inner module") << ukta << innerModule << true << "Модульная 709@7";
        // Without a version every entry with a minimum is greyed.
        QTest::newRow("no version") << other << other << false
                                    << "Видимая@0 ~Пятая@3 ~Версия ниже@4 ~Версия выше@5 Текст@8 Файл команд@9";
    }

    void commandEntries()
    {
        QFETCH(int, idobj);
        QFETCH(int, selected);
        QFETCH(bool, validVersion);
        QFETCH(QString, entries);
        devices->commands = commandList();
        // Module parameters decide which module commands a module takes: 201 goes to the outer
        // module and 202 to the inner one.
        devices->moduleParams = {{module, 0x1}, {innerModule, 0x2}};
        DevSetup* window = open(1, idobj);
        QVERIFY(window);
        // ukta's "UKT-03 V3.1" parses to a valid version. The other device has no hardware
        // version, so its version is not valid.
        QCOMPARE(window->getDever().valid, validVersion);
        auto* list = child<QComboBox>(window, "comboBox_commandsList");
        QVERIFY(QTest::qWaitFor([&] { return list->count() > 0; }, waitMs));
        // Choosing a module in the tree changes the offered list to that module's commands.
        if (selected != idobj)
            child<QTreeWidget>(window, "treeWidget")->setCurrentItem(itemOf(window, selected));
        QCOMPARE(offered(window), entries);
        QVERIFY(child<QWidget>(window, "frame_commands")->isEnabled());
        if (selected != idobj)
            return;
        const QString tooltip =
            QStringLiteral("Для выполнения команды необходимо обновить внутреннее ПО прибора до версии не ниже %1");
        // Position 3 has no minimum version, so its tooltip names none; position 5 names 3.1.1.
        QCOMPARE(list->itemData(1, Qt::ToolTipRole).toString(), tooltip.arg(QString()));
        QCOMPARE(list->itemData(3, Qt::ToolTipRole).toString(), tooltip.arg(QStringLiteral("3.1.1")));
        // Row 4 is "Текст": UserRole + 1 holds command number 7, and UserRole + 3 the
        // plain-command flag.
        QCOMPARE(list->itemData(4, Qt::UserRole + 1).toInt(), 7);
        QCOMPARE(list->itemData(4, Qt::UserRole + 3).toInt(), int(Objcmd::CmdSimple));

        // The list open, as the operator sees it, greyed entries and all.
        window->resize(900, 600);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The popup is shown so its window can be grabbed with the greyed entries in view.
        list->showPopup();
        QWidget* popup = list->view()->window();
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        QVERIFY(window->grab().save(testroot::path() + QStringLiteral("/devsetup_commands.png")));
        QVERIFY(popup->grab().save(testroot::path() + QStringLiteral("/devsetup_commandlist.png")));
        list->hidePopup();
    }

    // At the form's own size the chosen command is shown whole, however long
    // its name: the argument field gives way.
    void longCommandShownWhole()
    {
        devices->commands = commandList();
        // A name longer than any in the list, to test the combo box width.
        devices->commands.append({QStringLiteral("Пользовательская команда"), 100, 0, 0});
        DevSetup* window = open(1, ukta);
        QVERIFY(window);
        auto* list = child<QComboBox>(window, "comboBox_commandsList");
        QVERIFY(QTest::qWaitFor([&] { return list->count() > 0; }, waitMs));
        list->setCurrentIndex(list->findText(QStringLiteral("Пользовательская команда")));
        window->resize(800, 650);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.editable = list->isEditable();
        // The edit-field rectangle of the style is where the current text is drawn. The name's
        // advance must fit inside it.
        const QRect text =
            list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
        QVERIFY2(list->fontMetrics().horizontalAdvance(list->currentText()) <= text.width(),
                 qPrintable(QStringLiteral("\"%1\" in %2 px").arg(list->currentText()).arg(text.width())));
        // The argument field shrinks but stays visible.
        QVERIFY(child<QComboBox>(window, "comboBox_commandsArg")->width() > 0);
        QVERIFY(window->grab().save(testroot::path() + QStringLiteral("/devsetup_longcommand.png")));
    }

    // The selected entry sets up the argument field and the buttons; a list
    // for an object outside the tree changes nothing.
    void commandSelection()
    {
        devices->commands = commandList();
        DevSetup* window = open(1, ukta);
        QVERIFY(window);
        auto* list = child<QComboBox>(window, "comboBox_commandsList");
        // The top device is offered six entries of commandList.
        QVERIFY(QTest::qWaitFor([&] { return list->count() == 6; }, waitMs));
        auto* arg = child<QComboBox>(window, "comboBox_commandsArg");
        auto* exec = child<QPushButton>(window, "button_commandsExec");
        auto* openFile = child<QPushButton>(window, "button_commandsOpen");
        // A plain entry can be run, takes no argument and opens no file.
        QVERIFY(!arg->isEnabled() && exec->isEnabled() && !openFile->isEnabled());
        list->setCurrentIndex(5); // the command file
        // The command-file entry only opens a file.
        QVERIFY(!arg->isEnabled() && !exec->isEnabled() && openFile->isEnabled());
        list->setCurrentIndex(4); // takes an argument
        QVERIFY(arg->isEnabled() && exec->isEnabled() && !openFile->isEnabled());
        // The argument field keeps its history in a QStringListModel, which commandsRun reads.
        QVERIFY(qobject_cast<QStringListModel*>(arg->model()));
        arg->lineEdit()->setText(QStringLiteral("abc"));
        list->setCurrentIndex(0);
        // Moving to an entry without an argument disables the field and clears the typed text.
        QVERIFY(!arg->isEnabled());
        QVERIFY(arg->lineEdit()->text().isEmpty());

        // Lists reach the window queued in the order they came: the probe,
        // connected after the window, sees one after the window has.
        QList<int> delivered;
        QObject probe;
        // The probe is connected after the window and is queued, so it hears the list after the
        // window has.
        connect(tvrkernel(1), &Tvrkernel::objcmds, &probe, [&delivered](int id, SharedObjcmds) { delivered << id; },
                Qt::QueuedConnection);
        // A list for the other device is already handled by the window once the probe hears it,
        // and the window's list is unchanged.
        devices->commands = {{QStringLiteral("Чужая"), 1, 0, 0}};
        QVERIFY(tvrkernel(1)->sendGetObjcmds(other));
        QVERIFY(QTest::qWaitFor([&] { return delivered.contains(other); }, waitMs));
        QCOMPARE(list->count(), 6);
        devices->commands = {{QStringLiteral("Своя"), 1, 0, 0}};
        QVERIFY(tvrkernel(1)->sendGetObjcmds(ukta));
        // A list for the window's own device replaces its entries.
        QVERIFY(QTest::qWaitFor([&] { return list->count() == 1; }, waitMs));
        QCOMPARE(list->itemText(0), QStringLiteral("Своя"));
    }

    // One command through the dispatch: what goes to the simulator (1107:
    // object, code, first and second integer; 1104: the card command) and
    // the terminal's last line; "-" for nothing sent.
    void dispatch_data()
    {
        QTest::addColumn<int>("cmdnum");
        QTest::addColumn<bool>("simple");
        QTest::addColumn<int>("selected");
        // "object code int" for code 1107, with the third integer read past the second; "card N"
        // for a card command of code 1104 with N as its command; "-" when nothing is sent.
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("line");
        const QString unsupported = QStringLiteral("Команда - команда не поддерживается");
        const QString own = QString::number(ukta);
        // Commands 7, 20, 14, 63 and other plain ones go out with code 48 and the position 3
        // passed to execute. Command 7 also shows its text.
        QTest::newRow("7 with text") << 7 << false << ukta << own + " 48 3" << "Команда (abc)";
        // On a module, command 7 is still sent for the top device.
        QTest::newRow("7 on a module") << 7 << false << int(module) << own + " 48 3" << "Команда (abc)";
        QTest::newRow("16") << 16 << false << ukta << own + " 89 3" << "Команда";
        QTest::newRow("62") << 62 << false << ukta << own + " 8 126" << "Команда";
        QTest::newRow("20 plain") << 20 << true << ukta << own + " 48 3" << "Команда";
        QTest::newRow("other plain") << 40 << true << ukta << own + " 48 3" << "Команда";
        // A command that is not plain and not handled is refused in the terminal and nothing is
        // sent.
        QTest::newRow("other not plain") << 40 << false << ukta << "-" << unsupported;
        QTest::newRow("14 plain") << 14 << true << ukta << own + " 48 3" << "Команда";
        QTest::newRow("31 not plain") << 31 << false << ukta << "-" << unsupported;
        QTest::newRow("63 plain") << 63 << true << ukta << own + " 48 3" << "Команда";
        // Module commands go out for the module's own id; 201 and 205 send different values.
        QTest::newRow("201 to the module") << 201 << false << int(module) << QStringLiteral("%1 8 20").arg(module)
                                           << "Команда";
        QTest::newRow("205 to the module") << 205 << false << int(module) << QStringLiteral("%1 8 3").arg(module)
                                           << "Команда";
        // Commands 202 to 204 on a module become card commands for customer 10, each with its own
        // number.
        QTest::newRow("202 to the card") << 202 << false << int(module) << "card 50" << "Команда";
        QTest::newRow("203 to the card") << 203 << false << int(module) << "card 96" << "Команда";
        QTest::newRow("204 to the card") << 204 << false << int(module) << "card 97" << "Команда";
        // 200, 206, 300, -1 and text command 111 without support are all reported as not
        // supported.
        QTest::newRow("200") << 200 << true << int(module) << "-" << unsupported;
        QTest::newRow("206") << 206 << true << int(module) << "-" << unsupported;
        QTest::newRow("text command without support") << 111 << true << ukta << "-" << unsupported;
        QTest::newRow("300") << 300 << true << ukta << "-" << unsupported;
        QTest::newRow("-1") << -1 << true << ukta << "-" << unsupported;
    }

    void dispatch()
    {
        QFETCH(int, cmdnum);
        QFETCH(bool, simple);
        QFETCH(int, selected);
        QFETCH(QString, sent);
        QFETCH(QString, line);
        DevSetup* window = open(1, ukta);
        QVERIFY(window);
        // The tree selection chooses which object gets the command, so it is set before execute.
        child<QTreeWidget>(window, "treeWidget")->setCurrentItem(itemOf(window, selected));
        QVERIFY(sync());
        const int objcmds = kernel->countOf(1107);
        const int custcmds = kernel->countOf(1104);
        // Yes is given to any confirmation a command asks for.
        ModalAnswerer answerer(QMessageBox::Yes);
        window->execute(QStringLiteral("Команда"), QStringLiteral("abc"), cmdnum, 3,
                        simple ? Objcmd::CmdFlags(Objcmd::CmdSimple) : Objcmd::CmdFlags());
        QVERIFY(sync());
        QVERIFY(lastLine(window).endsWith(line));
        if (sent == QLatin1String("-")) {
            QCOMPARE(kernel->countOf(1107), objcmds);
            QCOMPARE(kernel->countOf(1104), custcmds);
        } else if (sent.startsWith(QLatin1String("card "))) {
            QCOMPARE(kernel->countOf(1104), custcmds + 1);
            // mid(5) removes "card " and leaves the expected command number.
            const QByteArray xml = QStringLiteral("<command>%1</command><cust>10</cust>").arg(sent.mid(5)).toLatin1();
            QVERIFY(kernel->framesOf(1104).last().body().contains(xml));
        } else {
            QCOMPARE(kernel->countOf(1107), objcmds + 1);
            const QList<qint32> ints = intsOf(kernel->framesOf(1107).last());
            // The second integer is skipped, and the comparison uses the object, the code and the
            // fourth integer.
            const QString got = QStringLiteral("%1 %2 %3").arg(ints.value(0)).arg(ints.value(1)).arg(ints.value(3));
            QCOMPARE(got, sent);
        }
    }

    // Every command needs the Commands right, 13, 14 and 20 also the
    // configuration right: refused with a box, nothing sent.
    void dispatchRights_data()
    {
        QTest::addColumn<QStringList>("rights");
        QTest::addColumn<int>("cmdnum");
        // Command 20 with the Commands right but not the configuration right is refused with the
        // box below.
        QTest::newRow("20 without configuration") << QStringList {rightCommands, rightFwupd} << 20;
        QTest::newRow("7 without commands") << QStringList {rightConfupd} << 7;
    }

    void dispatchRights()
    {
        QFETCH(QStringList, rights);
        QFETCH(int, cmdnum);
        QVERIFY(setRights(rights));
        DevSetup* window = open(1, ukta);
        QVERIFY(window);
        QVERIFY(sync());
        const int objcmds = kernel->countOf(1107);
        ModalAnswerer answerer(QMessageBox::Yes);
        window->execute(QStringLiteral("Команда"), QStringLiteral("abc"), cmdnum, 3, Objcmd::CmdSimple);
        QCOMPARE(answerer.seen,
                 QStringList {QStringLiteral("Не удалось выполнить команду|Недостаточно прав для выполнения команды\n\"Команда\"")});
        QVERIFY(sync());
        QCOMPARE(kernel->countOf(1107), objcmds);
    }

    void keysAndCodes_data()
    {
        QTest::addColumn<int>("idobj");
        QTest::addColumn<bool>("autoload");
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("sent");
        QTest::newRow("device without the option") << ukta << true << int(QMessageBox::No) << 1 << true;
        QTest::newRow("Kernel without the parameter") << keyed << false << int(QMessageBox::No) << 1 << true;
        QTest::newRow("both, yes") << keyed << true << int(QMessageBox::Yes) << 2 << true;
        QTest::newRow("both, no") << keyed << true << int(QMessageBox::No) << 2 << false;
    }

    // Clearing keys and codes: a device that loads them itself, on a Kernel
    // that loads them after a restart, asks a second time.
    void keysAndCodes()
    {
        QFETCH(int, idobj);
        QFETCH(bool, autoload);
        QFETCH(int, second);
        QFETCH(int, questions);
        QFETCH(bool, sent);
        // The Kernel parameter is sent first, and the wait confirms the Director holds it before
        // the window is opened.
        QVERIFY(kernel->sim->send(KernelData::xmlFrame(
            QStringLiteral("<PARAMS><parAutoCheckUKTkeysAfterRestart>%1</parAutoCheckUKTkeysAfterRestart></PARAMS>")
                .arg(int(autoload)))));
        QTRY_COMPARE_WITH_TIMEOUT(
            Director::getInstance()->getTvrkernelParam(1, Params::Key::AutoloadKeysAfterRestart), autoload, waitMs);
        DevSetup* window = open(1, idobj);
        QVERIFY(window);
        QVERIFY(sync());
        const int objcmds = kernel->countOf(1107);
        ModalAnswerer answerer{QMessageBox::StandardButton(second)};
        // The first question is answered Yes from the queue; a second question gets the row's
        // answer.
        answerer.answers << QMessageBox::Yes;
        // Only the keyed device with the Kernel parameter on gets a second question; then a No on
        // it stops the send.
        window->execute(QStringLiteral("Стереть ключи"), QString(), 63, 3, Objcmd::CmdSimple);
        QCOMPARE(answerer.seen.size(), questions);
        QVERIFY(sync());
        QCOMPARE(kernel->countOf(1107), objcmds + (sent ? 1 : 0));
    }

    // A command for a connection gone offline is told in the terminal and
    // nothing is sent.
    void offlineKernel()
    {
        DevSetup* window = open(1, ukta);
        QVERIFY(window);
        QVERIFY(sync());
        const int objcmds = kernel->countOf(1107);
        // The connection is cut, and the command is run while the state is not Online.
        kernel->sim->drop();
        QTRY_VERIFY_WITH_TIMEOUT(tvrkernel(1)->state() != Tvrkernel::Online, waitMs);
        window->execute(QStringLiteral("Команда"), QStringLiteral("abc"), 16, 3, Objcmd::CmdFlags());
        // The line is read at once, before the connection comes back, which could change what it
        // says.
        const QString line = lastLine(window);
        // The connection logs in again by itself.
        QTRY_COMPARE_WITH_TIMEOUT(tvrkernel(1)->state(), Tvrkernel::Online, waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(Director::getInstance()->getObj(1, ukta), waitMs);
        QVERIFY2(line.endsWith(QStringLiteral("Команда - устройство не найдено")), qPrintable(line));
        QVERIFY(sync());
        QCOMPARE(kernel->countOf(1107), objcmds);
    }

    // Picked in the list: a blank argument sends nothing and focuses the
    // field, an argument stands once in its history, newest on top; a greyed
    // entry shows its reason. Picked in the menu: the entry becomes the
    // selected one and takes its own most recent argument.
    void commandsRun()
    {
        // Two text commands and a greyed one, used to show arguments and their history and the
        // greyed box.
        devices->commands = {{QStringLiteral("Текст"), 7, 0, 0}, {QStringLiteral("Пятая"), 4, 0, 5},
                             {QStringLiteral("Второй текст"), 8, 0, 0}};
        DevSetup* window = open(1, ukta);
        QVERIFY(window);
        window->activateWindow();
        auto* list = child<QComboBox>(window, "comboBox_commandsList");
        QVERIFY(QTest::qWaitFor([&] { return list->count() == 3; }, waitMs));
        auto* arg = child<QComboBox>(window, "comboBox_commandsArg");
        auto* exec = child<QPushButton>(window, "button_commandsExec");
        QVERIFY(sync());
        const int objcmds = kernel->countOf(1107);
        // Only spaces count as blank: nothing is sent.
        arg->lineEdit()->setText(QStringLiteral("   "));
        // The focus the window asks for, whether or not the window manager
        // has made it the active window yet (on a busy machine it may not).
        exec->setFocus();
        // The focus is set on the button by hand so the move to the argument field can be checked,
        // with or without an active window.
        QCOMPARE(window->focusWidget(), static_cast<QWidget*>(exec));
        exec->click();
        QVERIFY(sync());
        QCOMPARE(kernel->countOf(1107), objcmds);
        // The field's line edit hands its focus to its combo box.
        QCOMPARE(arg->lineEdit()->focusProxy(), arg);
        QCOMPARE(window->focusWidget(), arg);
        // Three runs with one repeated send three commands, and the history keeps each text once,
        // newest first: "два", then "один".
        for (const char* text : {"один", "два", "один"}) {
            arg->lineEdit()->setText(QString::fromUtf8(text));
            exec->click();
        }
        QCOMPARE(qobject_cast<QStringListModel*>(arg->model())->stringList(),
                 (QStringList {QStringLiteral("два"), QStringLiteral("один")}));
        list->setCurrentIndex(2);
        arg->lineEdit()->setText(QStringLiteral("восемь"));
        exec->click();
        QVERIFY(sync());
        // Four sends: the three above and "восемь" with the second text command.
        QCOMPARE(kernel->countOf(1107), objcmds + 4);

        {
            ModalAnswerer answerer(QMessageBox::Ok);
            // The greyed entry gives a box explaining the needed firmware, and nothing is sent.
            list->setCurrentIndex(1);
            exec->click();
            QCOMPARE(answerer.seen.size(), 1);
            QVERIFY(answerer.seen.first().startsWith(QStringLiteral(
                "Не удалось выполнить команду|Для выполнения команды необходимо обновить внутреннее ПО")));
        }

        // Command 8 from the menu while 7 is selected with a text typed.
        list->setCurrentIndex(0);
        arg->lineEdit()->setText(QStringLiteral("для седьмой"));
        QMenu* menu = menuOf(window, ukta);
        QVERIFY(menu);
        QAction* second = actionOf(menu, QStringLiteral("Второй текст"));
        QVERIFY(second);
        // The menu entry sends the second text command with its own latest argument, "восемь", not
        // the text typed for the first.
        second->trigger();
        menu->close();
        QVERIFY(sync());
        QCOMPARE(kernel->countOf(1107), objcmds + 5);
        // The menu sends the same code 48 as the button does.
        QCOMPARE(intsOf(kernel->framesOf(1107).last()).value(1), 48);
        QVERIFY(lastLine(window).endsWith(QStringLiteral("Второй текст (восемь)")));

        // Without the Commands right the menu offers no command.
        QVERIFY(setRights({rightFwupd, rightConfupd}));
        QVERIFY(QTest::qWaitFor([&] { return tabsEnabled(window) == QLatin1String("011"); }, waitMs));
        // After the Commands right is taken, no command is left in the menu.
        menu = menuOf(window, ukta);
        QVERIFY(!actionOf(menu, QStringLiteral("Текст")));
        menu->close();
    }

    // Command 18: the checked rows make the mask; 19: the checked rows'
    // addresses as JSON, a value without a host refused and the dialog back
    // with the operator's entries.
    void serverTables()
    {
        DevSetup* window = open(1, ukta);
        QVERIFY(window);
        QVERIFY(sync());
        // Yes answers the confirmation that command 19 asks before sending.
        ModalAnswerer answerer(QMessageBox::Yes);
        {
            DialogRunner<ChooseParams> runner([](ChooseParams* dialog, int) {
                // Rows 0 and 5 set bits 0 and 5 of the mask: 1 + 32 = 33.
                checkRow(dialog, 0);
                checkRow(dialog, 5);
                dialog->findChild<QPushButton*>(QStringLiteral("button_execute"))->click();
            });
            window->execute(QStringLiteral("Таблица"), QString(), 18, 2, {});
        }
        QVERIFY(sync());
        QList<qint32> ints = intsOf(kernel->framesOf(1107).last());
        // Command 18 goes out as code 94, then -1, 0 and the mask 33.
        QCOMPARE(ints.mid(0, 5), (QList<qint32> {ukta, 94, -1, 0, 33}));

        QString keptEntry;
        {
            DialogRunner<ChooseParams> runner([&keptEntry](ChooseParams* dialog, int count) {
                if (count == 1) {
                    // ":80" has no host and is refused. The dialog comes back holding the
                    // operator's entry.
                    checkRow(dialog, 0, QStringLiteral(":80"));
                } else {
                    keptEntry = dialog->value(0);
                    checkRow(dialog, 0, QStringLiteral("10.0.0.1:5000"));
                    // The port is the part after the last colon, so "host:a:80" gives the address
                    // "host:a" and the port 80.
                    checkRow(dialog, 5, QStringLiteral("host:a:80"));
                }
                dialog->findChild<QPushButton*>(QStringLiteral("button_execute"))->click();
            });
            window->execute(QStringLiteral("Адреса"), QString(), 19, 2, {});
            // Two dialogs: the refused one and the corrected one.
            QCOMPARE(runner.count, 2);
        }
        QCOMPARE(keptEntry, QStringLiteral(":80"));
        QCOMPARE(answerer.seen.value(0).section(QLatin1Char('|'), 0, 0), QStringLiteral("Неправильное значение параметра"));
        QCOMPARE(answerer.seen.value(1).section(QLatin1Char('|'), 0, 0), QStringLiteral("Подтверждение действия"));
        QVERIFY(sync());
        const KernelFrame frame = kernel->framesOf(1107).last();
        // Command 19 goes out as code 95 with -1 twice. The JSON lists each checked row with its
        // number, address, port and type.
        QCOMPARE(intsOf(frame).mid(0, 4), (QList<qint32> {ukta, 95, -1, -1}));
        QVERIFY(frame.body().contains(
            "{\"CSParams\":[{\"ipaddr\":\"10.0.0.1\",\"num\":0,\"port\":5000,\"type\":0},"
            "{\"ipaddr\":\"host:a\",\"num\":5,\"port\":80,\"type\":1}]}"));
    }

    // Command 13: a known key asks only the last question; otherwise the
    // key is picked from the dictionary. Both write the key's id.
    void groupKeys_data()
    {
        QTest::addColumn<int>("idobj");
        QTest::addColumn<int>("choosers");
        QTest::newRow("known key") << keyed << 0;
        QTest::newRow("picked key") << ukta << 1;
    }

    void groupKeys()
    {
        QFETCH(int, idobj);
        QFETCH(int, choosers);
        DevSetup* window = open(1, idobj);
        QVERIFY(window);
        QVERIFY(sync());
        const int objcmds = kernel->countOf(1107);
        ModalAnswerer answerer(QMessageBox::Yes);
        // The chooser picks the first dictionary entry, the only one on connection 1. For a device
        // with a known key it never appears.
        DialogRunner<ChooseGk> runner([](ChooseGk* dialog, int) {
            dialog->findChild<QListWidget*>(QStringLiteral("listWidget"))->setCurrentRow(0);
            dialog->accept();
        });
        window->execute(QStringLiteral("Ключ"), QString(), 13, 4, {});
        QCOMPARE(runner.count, choosers);
        QCOMPARE(answerer.seen.size(), 1);
        // The question names the key's dictionary label.
        QVERIFY(answerer.seen.first().contains(QStringLiteral("Груповой ключ \"Ключ подъезда\"")));
        QVERIFY(sync());
        QCOMPARE(kernel->countOf(1107), objcmds + 1);
        // The key is written with a 1650 frame of the object and the key's id, then command 48
        // goes out with position 4.
        QCOMPARE(intsOf(kernel->framesOf(1650).last()).mid(0, 2), (QList<qint32> {idobj, groupKey}));
        QCOMPARE(intsOf(kernel->framesOf(1107).last()).mid(0, 4), (QList<qint32> {idobj, 48, -1, 4}));
        QVERIFY(lastLine(window).endsWith(QStringLiteral("Ключ (Ключ подъезда)")));
    }

    // Command 13 without a known key and with an empty dictionary: the
    // warning, nothing sent.
    void groupKeyDictionaryEmpty()
    {
        // Connection 2's dictionary is empty and ukta there has no key of its own, so command 13
        // must stop at the warning.
        DevSetup* window = open(2, ukta);
        QVERIFY(window);
        ModalAnswerer answerer(QMessageBox::Yes);
        const int objcmds = kernel2->countOf(1107);
        window->execute(QStringLiteral("Ключ"), QString(), 13, 4, {});
        QCOMPARE(answerer.seen,
                 QStringList {QStringLiteral("Ключ|Невозможно записать Групповой ключ в прибор из-за того, что "
                                             "справочник \"Групповые ключи\" пустой.\nДобавьте групповой ключ в "
                                             "справочник \"Групповые ключи\" с помощью программы конфигурирования "
                                             "системы.")});
        // sync only knows connection 1. A command-list request on connection 2 serves as the
        // barrier: once a second one arrives, anything sent before it has arrived too.
        QVERIFY(tvrkernel(2)->sendGetObjcmds(ukta));
        QVERIFY(QTest::qWaitFor([&] { return kernel2->countOf(1349) >= 2; }, waitMs));
        QCOMPARE(kernel2->countOf(1107), objcmds);
        QCOMPARE(kernel2->countOf(1650), 0);
    }

    // Command 60 writes the key table through the key dialog; 51 asks for
    // the event log after it is sent.
    void keySetAndEventLog()
    {
        DevSetup* window = open(1, ukta);
        QVERIFY(window);
        QVERIFY(sync());
        ModalAnswerer answerer(QMessageBox::Yes);
        {
            DialogRunner<SetUktKeys> runner([](SetUktKeys* dialog, int) {
                // The dialog is accepted only after it reports a key count, so its keys have been
                // read.
                QVERIFY(QTest::qWaitFor([dialog] { return dialog->countKeys() >= 0; }, waitMs));
                dialog->accept();
            });
            window->execute(QStringLiteral("Ключи"), QString(), 60, 1, {});
        }
        QCOMPARE(answerer.seen.size(), 1);
        QVERIFY(answerer.seen.first().contains(QStringLiteral("Очистить список ключей в приборе?")));
        QVERIFY(sync());
        // The key table goes out as a 369 frame for ukta with 187 as its second integer.
        QCOMPARE(intsOf(kernel->framesOf(369).last()).mid(0, 2), (QList<qint32> {ukta, 187}));

        const int requests = devices->fileRequests();
        window->execute(QStringLiteral("Журнал"), QString(), 51, 1, {});
        // Command 51 goes out as code 48 and is followed by a file request for the event log.
        QVERIFY(QTest::qWaitFor([&] { return devices->fileRequests() == requests + 1; }, waitMs));
        QCOMPARE(intsOf(kernel->framesOf(1107).last()).value(1), 48);
    }

    void drawnWindows()
    {
        DevSetup* window = open(1, ukta);
        QVERIFY(window);
        window->resize(900, 600);
        child<QTreeWidget>(window, "treeWidget")->expandAll();
        // One line for each mark 0 to 5, so the grab shows every terminal mark.
        const int marks[] = {0, 1, 2, 3, 4, 5};
        for (int mark : marks)
            window->addTerminalLine(velmor::tvra::linemark::Type(mark), QStringLiteral("строка с меткой %1").arg(mark));
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(window->grab().save(testroot::path() + QStringLiteral("/devsetup_ukta.png")));
        QCOMPARE(tabsEnabled(window), QStringLiteral("111"));
        QVERIFY(child<QWidget>(window, "frame_Devices")->width() > 0);
        QVERIFY(lastLine(window).endsWith(QStringLiteral("строка с меткой 5")));
        // The top device's title has the customer number, its luid and the unescaped name in
        // quotes.
        QVERIFY(window->windowTitle().startsWith(QStringLiteral("Настроить прибор П.Н. 11.1 (Ид.41) \"УКТ <главный> & Ко/1\\2\"")));

        DevSetup* gsmWindow = open(1, gsm);
        QVERIFY(gsmWindow);
        gsmWindow->addTerminalLine(velmor::tvra::linemark::in, QStringLiteral("Связь установлена"));
        QVERIFY(QTest::qWaitForWindowExposed(gsmWindow));
        QVERIFY(gsmWindow->grab().save(testroot::path() + QStringLiteral("/devsetup_gsm.png")));
        QCOMPARE(tabsEnabled(gsmWindow), QStringLiteral("110"));
        QVERIFY(child<QWidget>(gsmWindow, "frame_Devices")->isHidden());
        // The GSM device has no luid and no hardware data, so its title is only the number and the
        // name.
        QCOMPARE(gsmWindow->windowTitle(), QStringLiteral("Настроить прибор П.Н. 20 \"GSM\""));
    }
};

// QTEST_MAIN builds the QApplication the widgets need and runs the test functions in the order
// they are declared.
QTEST_MAIN(TestDevSetup)
#include "tst_devsetup.moc"
