// The communication channel list through the real Director against Kernel
// simulators: the list as the Kernel sends it, the status texts, the rows and
// their colours, refreshing, making a channel current and the channel actions
// with the right gate, foreign answers, the pool, and the drawn window.
#include "devices/centericondelegate.h"
#include "devices/listchannels.h"

#include "core/vocab/domaintexts.h"
#include "core/vocab/objmodel.h"
#include "core/vocab/palette.h"
#include "tests/director/directorfixture.h"
#include "tests/sim/kernel/kerneldevices.h"

#include <QtTest>
#include <QtWidgets>

#include <memory>

using namespace directorfixture;
namespace palette = velmor::tvra::color::palette;

namespace {

// The customer both devices belong to; base() gives it as their parent.
constexpr int shop = 21;
constexpr int device = 40;      // a device with a luid: the right gate applies
constexpr int plainDevice = 41; // a device without one

// Builds the Kernel's data for a simulator; the two simulators differ only in whether the user is
// granted ListChannels::rightName.
KernelData base(bool rights)
{
    KernelData data;
    data.userid = 12;
    if (rights)
        data.actions = QStringList{QString::fromLatin1(ListChannels::rightName)};
    data.ranges = {1};
    // The 101 here is the number the window title is expected to show ("прибора №101") in
    // opensWithTheList.
    data.customers = {{shop, 101, -1, QStringLiteral("Магазин"), 3, 0, 1}};
    KernelData::Object withLuid = KernelData::object(device, 0, 150, 0, QStringLiteral("Прибор"), shop);
    // Only this device gets a luid, which is what makes the right check apply to it and not to
    // plainDevice (see rightGate).
    withLuid.luid = 7;
    data.objects = {withLuid, KernelData::object(plainDevice, 0, 150, 0, QStringLiteral("Прибор 2"), shop)};
    return data;
}

// The list every test starts from: rdlState 23, kind 1 and priority 0x23000000 give the label
// texts that opensWithTheList expects; currentId 501 puts the in-use mark on row 0; and states 8,
// 8 and 2 under Kernel state 104 colour the rows green, green and red.
KernelChannelList threeChannels()
{
    KernelChannelList list;
    list.rdlState = 23;
    list.curDevChn = 1;
    list.lastDevActivity = QStringLiteral("13.12.2026 10:15:00");
    list.priority = 0x23000000;
    list.channels = {{501, QStringLiteral("Ethernet"), 8, 104, QStringLiteral("13.12.2026 10:00")},
                     {502, QStringLiteral("SIM1 МТС"), 8, 104, QStringLiteral("13.12.2026 09:00")},
                     {503, QStringLiteral("SIM2 Билайн"), 2, 104, QStringLiteral("12.12.2026 18:00")}};
    list.currentId = 501;
    return list;
}

// Answers every modal box that comes up: questions with the given button,
// anything else with OK; remembers each box's title and text.
class BoxAnswerer : public QObject
{
public:
    // A modal box runs its own event loop and blocks the click that opened it, so the answer has
    // to come from a timer firing inside that loop; polling every 20 ms finds the box once it is
    // shown.
    explicit BoxAnswerer(QMessageBox::StandardButton answer = QMessageBox::Yes) : answer(answer)
    {
        connect(&timer, &QTimer::timeout, this, [this] {
            // Before the box is shown, or when no box is open, the tick does nothing.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            seen << box->windowTitle() + QLatin1Char('|') + box->text();
            // Boxes without the asked-for button, such as a plain refusal, are closed with OK
            // instead.
            QAbstractButton* button = box->button(this->answer);
            (button ? button : box->button(QMessageBox::Ok))->click();
        });
        timer.start(20);
    }

    // One "title|text" entry for each box answered, in order.
    QStringList seen;

private:
    QMessageBox::StandardButton answer;
    // The timer lives and dies with the answerer, so leaving its scope stops the answering, which
    // the inner block in makingAChannelCurrent relies on.
    QTimer timer;
};


// Reads signed integers from the frame body until the reader reports no more, giving the arguments
// a command carried, such as the device id and channel id.
QList<qint32> intsOf(const KernelFrame& frame)
{
    QList<qint32> ints;
    KernelBodyReader reader(frame.body());
    qint32 value = 0;
    while (reader.readInt(value))
        ints << value;
    return ints;
}

// Finds a widget of the window by object name, at any depth among its children.
template <typename T>
T* child(QWidget* window, const char* name)
{
    return window->findChild<T*>(QLatin1String(name));
}

} // namespace

class TestListChannels : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> kernel;
    // The second connection, whose user lacks the right; devices and devices2 hold the channel
    // lists each simulator answers with.
    std::unique_ptr<SimKernel> withoutRights;
    KernelDevices* devices = nullptr;
    KernelDevices* devices2 = nullptr;

    // Returns a window only after its first list answer is shown; it returns null when the object
    // is unknown, when no window entered the pool under (connection, object), or when no answer
    // came in time.
    ListChannels* open(int idtvrkernel, int idobj)
    {
        const SharedObjrec objrec = Director::getInstance()->getObj(idtvrkernel, idobj);
        if (!objrec)
            return nullptr;
        ListChannels::show(nullptr, idtvrkernel, objrec.data());
        ListChannels* window = ListChannels::_pool.value(ListChannels::Key(idtvrkernel, idobj));
        return window && waitAnswer(window) ? window : nullptr;
    }

    // Waits until the window shows a list again after its request.
    static bool waitAnswer(ListChannels* window)
    {
        return QTest::qWaitFor([window] { return child<QTableView>(window, "tableView")->isVisible(); }, waitMs);
    }

    // Sends the list request again and waits for its answer in the same way.
    static bool refresh(ListChannels* window)
    {
        window->sendValidServerList(true);
        return waitAnswer(window);
    }

    // Sets the current row and selects all of it; a current row is what enables btnSetChannel and
    // names the channel an action targets.
    static void select(ListChannels* window, int row)
    {
        QTableView* table = child<QTableView>(window, "tableView");
        table->selectionModel()->setCurrentIndex(window->model()->index(row, 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    // Opens the actions and waits for the controls a request disables.
    static bool readyForActions(ListChannels* window)
    {
        // A pending request disables the controls, so the execute button becoming enabled means
        // the window is idle; the arrow toggles the action box, so it is clicked only when the box
        // is hidden.
        if (!QTest::qWaitFor([window] { return child<QPushButton>(window, "btnExecute")->isEnabled(); }, waitMs))
            return false;
        if (!child<QWidget>(window, "groupBox")->isVisible())
            child<QToolButton>(window, "toolButton")->click();
        return child<QWidget>(window, "groupBox")->isVisible();
    }

private slots:
    // Both simulators listen before configure() so that their ports exist; in the configured order
    // "Ядро" becomes connection 1 and "Второе" connection 2, the ids the tests open windows with.
    void initTestCase()
    {
        prepareRoot();
        kernel = std::make_unique<SimKernel>(base(true));
        withoutRights = std::make_unique<SimKernel>(base(false));
        devices = new KernelDevices(kernel->sim.get(), kernel->sim.get());
        devices2 = new KernelDevices(withoutRights->sim.get(), withoutRights->sim.get());
        QVERIFY(kernel->listen());
        QVERIFY(withoutRights->listen());
        QVERIFY(configure({kernelEntry("Ядро", kernel->port()), kernelEntry("Второе", withoutRights->port())}));
        Director::getInstance()->reinit();
        QVERIFY(goOnline(1));
        QVERIFY(goOnline(2));
    }

    // Tests edit the simulated lists in place, so each test starts again from threeChannels() for
    // both devices, with no list queued to follow a channel selection.
    void init()
    {
        devices->channelLists = {{device, threeChannels()}, {plainDevice, threeChannels()}};
        devices2->channelLists = devices->channelLists;
        devices->listsAfterSelect.clear();
    }

    void cleanup()
    {
        // The loop walks a copy because deleting a window takes it out of the pool, which the
        // check after the loop expects to be empty.
        const auto windows = ListChannels::_pool.values();
        for (ListChannels* window : windows)
            delete window;
        QVERIFY(ListChannels::_pool.isEmpty());
    }

    void cleanupTestCase() { QVERIFY(closeAllConnections()); }

    // Checks a freshly opened window: the model's shape and captions, cell texts, status labels,
    // title, initial control states, the in-use mark, and the toggling of the action box.
    void opensWithTheList()
    {
        ListChannels* window = open(1, device);
        QVERIFY(window);
        // For the rest of the test, the tester watches the model and fails through QtTest on any
        // broken model rule.
        QAbstractItemModelTester tester(window->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(window->model()->rowCount(), 3);
        QCOMPARE(window->model()->columnCount(), 6);
        const QStringList captions = {QStringLiteral("№"), QString(), QStringLiteral("Наименование"),
                                      QStringLiteral("Связь с ядром"), QStringLiteral("Состояние канала"),
                                      QStringLiteral("Дата обновления")};
        for (int column = 0; column < captions.size(); ++column)
            QCOMPARE(window->model()->headerData(column, Qt::Horizontal).toString(), captions.at(column));
        // Column 0 numbers the rows from 1, so row 1 shows 2.
        QCOMPARE(window->model()->index(1, 0).data().toInt(), 2);
        QCOMPARE(window->model()->index(1, 2).data().toString(), QStringLiteral("SIM1 МТС"));
        QCOMPARE(window->model()->index(2, 5).data().toString(), QStringLiteral("12.12.2026 18:00"));
        QCOMPARE(child<QLabel>(window, "dateTimeLabel")->text(), QStringLiteral("13.12.2026 10:15:00"));
        // With kind 1 and priority 0x23000000, the top byte 0x23 is 35, shown in the parentheses
        // and followed by three places.
        QCOMPARE(child<QLabel>(window, "channelLabel")->text(), QStringLiteral("Ethernet(35:Eth,SIM1,SIM2)"));
        QCOMPARE(child<QLabel>(window, "userModesLabel")->text(), QString());
        QCOMPARE(child<QLabel>(window, "simStateLabel")->text(), QString());
        QVERIFY(window->windowTitle().startsWith(QStringLiteral("Список каналов связи прибора №101 \"Прибор\"(")));
        // The time of the answer, with the year, right after the name.
        const QString when = velmor::tvra::toString(QDateTime::currentDateTime(), velmor::tvra::DateTimeFmt::WithYear);
        // Only the date part is matched, since the time in the title can differ from the clock
        // read here.
        QVERIFY2(window->windowTitle().endsWith(QLatin1Char(')'))
                     && window->windowTitle().contains(QLatin1Char('(') + when.section(QLatin1Char(' '), 0, 0)),
                 qPrintable(window->windowTitle() + QStringLiteral(" / ") + when));
        // Nothing is selected yet, so the set-channel button stays disabled.
        QVERIFY(!child<QPushButton>(window, "btnSetChannel")->isEnabled());
        QVERIFY(!child<QWidget>(window, "groupBox")->isVisible());
        const Qt::WindowFlags flags = window->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint) && flags.testFlag(Qt::WindowMaximizeButtonHint));
        // Only the channel in use carries the mark.
        QVERIFY(!window->model()->index(0, 1).data(Qt::DecorationRole).value<QIcon>().isNull());
        QVERIFY(!window->model()->index(1, 1).data(Qt::DecorationRole).isValid());
        QVERIFY(!window->model()->index(2, 1).data(Qt::DecorationRole).isValid());

        // The arrow shows and hides the actions.
        auto* arrow = child<QToolButton>(window, "toolButton");
        // The arrow is disabled while the first request is pending, so it must be enabled before a
        // click can do anything.
        QVERIFY(QTest::qWaitFor([arrow] { return arrow->isEnabled(); }, waitMs));
        arrow->click();
        QVERIFY(child<QWidget>(window, "groupBox")->isVisible());
        QCOMPARE(arrow->arrowType(), Qt::DownArrow);
        arrow->click();
        QVERIFY(!child<QWidget>(window, "groupBox")->isVisible());
        QCOMPARE(arrow->arrowType(), Qt::UpArrow);
    }

    // By these rows, the top byte of priority is the number in the parentheses; its top three bits
    // are the order code and its low five bits the count of places. Orders 0 and 7 list channel
    // numbers from the low nibbles of the lower bytes, so 0x02000705 gives count 2 with Chn#5,
    // Chn#7.
    void channelText_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("changed");
        QTest::addColumn<quint32>("priority");
        QTest::addColumn<QString>("text");
        QTest::newRow("Ethernet, order 1") << 1 << QString() << 0x23000000u << "Ethernet(35:Eth,SIM1,SIM2)";
        QTest::newRow("SIM1, order 4, all 32 bits") << 2 << QString() << 0x82000000u << "SIM1(130:SIM1,SIM2)";
        QTest::newRow("channel numbers") << 1 << QString() << 0x02000705u << "Ethernet(2:Chn#5,Chn#7)";
        QTest::newRow("five places") << 3 << QString() << 0x25000000u << "SIM2(37:Eth,SIM1,SIM2,Eth,Eth)";
        QTest::newRow("order code 7: channel numbers") << 1 << QString() << 0xE3030201u
                                                       << "Ethernet(227:Chn#1,Chn#2,Chn#3)";
        QTest::newRow("channel numbers take 4 bits") << 1 << QString() << 0x02001F0Fu << "Ethernet(2:Chn#15,Chn#15)";
        // A kind with no name shows as "Channel#" plus its number, and a count of 0 leaves out the
        // parentheses.
        QTest::newRow("other kind") << 5 << QString() << 0u << "Channel#5";
        QTest::newRow("no count") << 1 << QString() << 0x20000000u << "Ethernet";
        // The change text goes between the name and the parentheses.
        QTest::newRow("change text") << 2 << "[с 10:00]" << 0x23000000u << "SIM1[с 10:00](35:Eth,SIM1,SIM2)";
        // Kind 0 gives an empty label whatever the priority.
        QTest::newRow("none") << 0 << QString() << 0x23000000u << "";
    }

    // The list is changed in the simulator after the window opens, so the label comes from the
    // refreshed answer.
    void channelText()
    {
        QFETCH(int, kind);
        QFETCH(QString, changed);
        QFETCH(quint32, priority);
        QFETCH(QString, text);
        ListChannels* window = open(1, device);
        QVERIFY(window);
        KernelChannelList& list = devices->channelLists[device];
        list.curDevChn = kind;
        list.curDevChnChanged = changed;
        list.priority = priority;
        QVERIFY(refresh(window));
        QCOMPARE(child<QLabel>(window, "channelLabel")->text(), text);
    }

    // By these rows, bit 16 adds "ВСН:" and bits 1, 2 and 4 each add one link, so 23 = 16+4+2+1
    // gives all three; 0 gives "ВСН: НЕТ", while -1 and a lone 8 give nothing.
    void vsnText_data()
    {
        QTest::addColumn<int>("rdl");
        QTest::addColumn<QString>("text");
        QTest::newRow("not a number") << -1 << "";
        QTest::newRow("none") << 0 << "ВСН: НЕТ";
        QTest::newRow("part alone") << 16 << "ВСН:";
        QTest::newRow("all links") << 23 << "ВСН: ВСН<->ОП ВСН<->СП ВСН<->ЛРМ/радио";
        QTest::newRow("other bit") << 8 << "";
        QTest::newRow("links without part") << 3 << " ВСН<->ОП ВСН<->СП";
    }

    void vsnText()
    {
        QFETCH(int, rdl);
        QFETCH(QString, text);
        ListChannels* window = open(1, device);
        QVERIFY(window);
        devices->channelLists[device].rdlState = rdl;
        QVERIFY(refresh(window));
        QCOMPARE(child<QLabel>(window, "vsnStatusLabel")->text(), text);
    }

    // Kernel state 104 is the only one shown as linked; with any other, the row is grey and its
    // state unknown. Under 104, states 8 and 16 are green, 1 and 2 red and 0 grey, and 77 stays
    // green though its text is unknown.
    void rows_data()
    {
        QTest::addColumn<int>("kstate");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("stateText");
        QTest::addColumn<QColor>("background");
        QTest::newRow("no link, working state") << 105 << 8 << "Нет" << "<неизвестно>" << palette::bg_gray;
        QTest::newRow("linked, working") << 104 << 8 << "Есть" << "Исправный канал" << palette::bg_green;
        QTest::newRow("linked, channel failure") << 104 << 2 << "Есть" << "Авария канала связи" << palette::bg_red;
        QTest::newRow("linked, device failure") << 104 << 1 << "Есть" << "Авария связи с прибором" << palette::bg_red;
        QTest::newRow("linked, no state") << 104 << 0 << "Есть" << "<неизвестно>" << palette::bg_gray;
        QTest::newRow("linked, current") << 104 << 16 << "Есть" << "Текущий канал" << palette::bg_green;
        QTest::newRow("linked, unknown state") << 104 << 77 << "Есть" << "<неизвестно>" << palette::bg_green;
        QTest::newRow("device off") << 102 << 8 << "Нет" << "<неизвестно>" << palette::bg_gray;
        QTest::newRow("messages barred") << 103 << 2 << "Нет" << "<неизвестно>" << palette::bg_gray;
        QTest::newRow("device failure") << 110 << 8 << "Нет" << "<неизвестно>" << palette::bg_gray;
    }

    // The one-row list is set before opening, so the first answer already carries it; every column
    // of the row must share the background.
    void rows()
    {
        QFETCH(int, kstate);
        QFETCH(int, state);
        QFETCH(QString, link);
        QFETCH(QString, stateText);
        QFETCH(QColor, background);
        KernelChannelList& list = devices->channelLists[device];
        list.channels = {{601, QStringLiteral("GPRS"), state, kstate, QString()}};
        ListChannels* window = open(1, device);
        QVERIFY(window);
        ListChannelsTableModel* model = window->model();
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->index(0, 3).data().toString(), link);
        QCOMPARE(model->index(0, 4).data().toString(), stateText);
        for (int column = 0; column < model->columnCount(); ++column)
            QCOMPARE(model->index(0, column).data(Qt::BackgroundRole).value<QColor>(), background);
    }

    // A second show() under the same key restores the minimized window and sends no new list
    // request; the channel removed in the simulator still shows, so nothing was reloaded.
    void secondShowRaisesWithoutRequest()
    {
        ListChannels* window = open(1, device);
        QVERIFY(window);
        window->showMinimized();
        // Frames coded 1136 are counted here as list requests.
        const int requests = kernel->framesOf(1136).size();
        devices->channelLists[device].channels.removeLast();
        ListChannels::show(nullptr, 1, Director::getInstance()->getObj(1, device).data());
        QCOMPARE(ListChannels::_pool.size(), 1);
        QCOMPARE(ListChannels::_pool.value(ListChannels::Key(1, device)), window);
        QVERIFY(!window->isMinimized());
        QTest::qWait(300);
        QCOMPARE(kernel->framesOf(1136).size(), requests);
        QCOMPARE(window->model()->rowCount(), 3);
        // Nothing at all for a null record or a negative id.
        ListChannels::show(nullptr, 1, nullptr);
        ListChannels::show(nullptr, -1, Director::getInstance()->getObj(1, device).data());
        QCOMPARE(ListChannels::_pool.size(), 1);
    }

    // Answers for another object, or from another connection, must leave the rows, labels and
    // title as they were; only an answer from the window's own connection for its own object
    // replaces them.
    void foreignAnswersChangeNothing()
    {
        ListChannels* window = open(1, device);
        QVERIFY(window);
        const QString title = window->windowTitle();
        // The title tells seconds: let one pass, so that an accepted answer
        // would show.
        QTest::qWait(1100);
        // The foreign list drops a row and clears rdlState, so a wrongly accepted answer would
        // show in the row count or the status label.
        KernelChannelList other = threeChannels();
        other.channels.removeFirst();
        other.rdlState = 0;
        // For another object of the same connection...
        QVERIFY(kernel->sim->send(other.frame(plainDevice)));
        // ... and for this object from another connection, even where that
        // connection's answers reach the window.
        connect(tvrkernel(2), &Tvrkernel::actGetValidServerList, window, &ListChannels::onServerListUpdate,
                Qt::QueuedConnection);
        QVERIFY(withoutRights->sim->send(other.frame(device)));
        QTest::qWait(500);
        QCOMPARE(window->model()->rowCount(), 3);
        QCOMPARE(child<QLabel>(window, "vsnStatusLabel")->text(), ListChannels::vsnText(23));
        QCOMPARE(window->windowTitle(), title);

        // The same list from its own connection for its object is taken.
        QVERIFY(kernel->sim->send(other.frame(device)));
        // The answer arrives through the event loop, so the count is polled until it changes.
        QTRY_COMPARE_WITH_TIMEOUT(window->model()->rowCount(), 2, waitMs);
        QCOMPARE(child<QLabel>(window, "vsnStatusLabel")->text(), QStringLiteral("ВСН: НЕТ"));
        QVERIFY(window->windowTitle() != title);
    }

    // The selection follows the row number across refreshes: row 2 stays selected while its
    // channel changes, and once that row is gone there is no current row and the set-channel
    // button is disabled.
    void refreshKeepsTheRowNumber()
    {
        ListChannels* window = open(1, device);
        QVERIFY(window);
        auto* setChannel = child<QPushButton>(window, "btnSetChannel");
        select(window, 2);
        QVERIFY(setChannel->isEnabled());
        // The channels change places: the row number stays current, not the channel.
        std::swap(devices->channelLists[device].channels[1], devices->channelLists[device].channels[2]);
        QVERIFY(refresh(window));
        QTableView* table = child<QTableView>(window, "tableView");
        QCOMPARE(table->selectionModel()->currentIndex().row(), 2);
        QVERIFY(table->selectionModel()->isRowSelected(2, QModelIndex()));
        QCOMPARE(window->model()->index(2, 2).data().toString(), QStringLiteral("SIM1 МТС"));
        QVERIFY(setChannel->isEnabled());

        devices->channelLists[device].channels.removeLast();
        QVERIFY(refresh(window));
        QVERIFY(!table->selectionModel()->currentIndex().isValid());
        QVERIFY(!setChannel->isEnabled());
    }

    // Confirming a channel sends a 1137 frame with the device id and the chosen channel id,
    // followed by a 1136 list request; declining sends nothing.
    void makingAChannelCurrent()
    {
        ListChannels* window = open(1, device);
        QVERIFY(window);
        KernelChannelList shorter = threeChannels();
        shorter.channels.removeFirst();
        // The simulator answers the request after the selection with this shorter list, which
        // lacks channel 501.
        devices->listsAfterSelect.insert(device, shorter);
        select(window, 1);
        const int selections = kernel->framesOf(1137).size();

        {
            // Scoped so that only the Yes answerer below is running for the second click.
            BoxAnswerer no(QMessageBox::No);
            child<QPushButton>(window, "btnSetChannel")->click();
            QCOMPARE(no.seen,
                     QStringList{QStringLiteral("Установка текущего канала|Вы действительно хотите сделать канал "
                                                "\"SIM1 МТС\" текущим?")});
        }
        // The wait gives a wrongly sent frame time to reach the simulator before the count.
        QTest::qWait(200);
        QCOMPARE(kernel->framesOf(1137).size(), selections);

        const int before = kernel->sim->received().size();
        BoxAnswerer yes;
        child<QPushButton>(window, "btnSetChannel")->click();
        QCOMPARE(yes.seen.size(), 1);
        QVERIFY(waitAnswer(window));
        const QList<KernelFrame> after = kernel->sim->received().mid(before);
        QVERIFY(after.size() >= 2);
        QCOMPARE(after.at(0).code(), quint16(1137));
        // Row 1 of threeChannels() is channel 502.
        QCOMPARE(intsOf(after.at(0)), (QList<qint32>{device, 502}));
        QCOMPARE(after.at(1).code(), quint16(1136));
        // The next list marks the chosen channel; it is shorter, so row 1 is
        // still current.
        QTRY_COMPARE_WITH_TIMEOUT(window->model()->rowCount(), 2, waitMs);
        QVERIFY(!window->model()->index(0, 1).data(Qt::DecorationRole).value<QIcon>().isNull());
        QVERIFY(!window->model()->index(1, 1).data(Qt::DecorationRole).isValid());

        // A double click asks as well.
        const QModelIndex second = window->model()->index(1, 2);
        QTableView* table = child<QTableView>(window, "tableView");
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(second).center());
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(second).center());
        QTRY_COMPARE_WITH_TIMEOUT(yes.seen.size(), 2, waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(kernel->framesOf(1137).size(), selections + 2, waitMs);
        QCOMPARE(intsOf(kernel->framesOf(1137).last()), (QList<qint32>{device, 503}));
    }

    // entry is the combo index; the frame carries it as entry + 1, after the device and channel
    // ids and before the spin box value.
    void channelActions_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("param");
        QTest::newRow("ask algorithm") << 0 << 0;
        QTest::newRow("ask mode") << 1 << 99;
        QTest::newRow("ask repeater") << 2 << 5;
        QTest::newRow("set algorithm") << 3 << 42;
    }

    // Row 2 is channel 503; actions ask no question, so no box may appear, and the 1137 frame is
    // followed by a list request.
    void channelActions()
    {
        QFETCH(int, entry);
        QFETCH(int, param);
        ListChannels* window = open(1, device);
        QVERIFY(window);
        QVERIFY(readyForActions(window));
        select(window, 2);
        auto* actions = child<QComboBox>(window, "actionComboBox");
        QCOMPARE(actions->count(), 4);
        QCOMPARE(actions->itemText(3), QStringLiteral("Установить алгоритм работы канала"));
        actions->setCurrentIndex(entry);
        child<QSpinBox>(window, "paramSpinBox")->setValue(param);
        const int before = kernel->sim->received().size();
        BoxAnswerer boxes;
        child<QPushButton>(window, "btnExecute")->click();
        QVERIFY(waitAnswer(window));
        QVERIFY(boxes.seen.isEmpty());
        const QList<KernelFrame> after = kernel->sim->received().mid(before);
        QVERIFY(after.size() >= 2);
        QCOMPARE(after.at(0).code(), quint16(1137));
        QCOMPARE(intsOf(after.at(0)), (QList<qint32>{device, 503, entry + 1, param}));
        QCOMPARE(after.at(1).code(), quint16(1136));
        // An action does not change the channel in use.
        QVERIFY(!window->model()->index(0, 1).data(Qt::DecorationRole).value<QIcon>().isNull());
    }

    // Under a connection id that does not exist, the disabled controls come back on their own, but
    // the table stays hidden since no list ever arrives.
    void controlsComeBackWithoutAnAnswer()
    {
        // Connection 7 does not exist: nothing is sent and nothing answers.
        const SharedObjrec objrec = Director::getInstance()->getObj(1, device);
        ListChannels::show(nullptr, 7, objrec.data());
        ListChannels* window = ListChannels::_pool.value(ListChannels::Key(7, device));
        QVERIFY(window);
        auto* update = child<QPushButton>(window, "btnUpdate");
        QVERIFY(!update->isEnabled());
        QVERIFY(!child<QToolButton>(window, "toolButton")->isEnabled());
        QVERIFY(QTest::qWaitFor([update] { return update->isEnabled(); }, waitMs));
        QVERIFY(child<QWidget>(window, "toolButton")->isEnabled());
        QVERIFY(child<QWidget>(window, "paramSpinBox")->isEnabled());
        // The loading display stays until an answer comes.
        QVERIFY(!child<QTableView>(window, "tableView")->isVisible());

        // A window closed within the second is left alone by its timer.
        ListChannels::show(nullptr, 7, Director::getInstance()->getObj(1, plainDevice).data());
        // The QPointer becomes null once the closed window is deleted, which shows that closing
        // deletes it and takes it out of the pool.
        QPointer<ListChannels> closed = ListChannels::_pool.value(ListChannels::Key(7, plainDevice));
        QVERIFY(closed);
        closed->close();
        QTRY_VERIFY_WITH_TIMEOUT(closed.isNull(), waitMs);
        QVERIFY(!ListChannels::_pool.contains(ListChannels::Key(7, plainDevice)));
        // Waits past the second, so the closed window's timer would have come due.
        QTest::qWait(1200);
    }

    // shut() closes only the windows of the given connection, leaving the other connection's
    // window open and pooled.
    void shutClosesOneConnection()
    {
        QPointer<ListChannels> first = open(1, device);
        QPointer<ListChannels> second = open(2, device);
        QVERIFY(first && second);
        ListChannels::shut(1);
        QTRY_VERIFY_WITH_TIMEOUT(first.isNull(), waitMs);
        QVERIFY(!second.isNull());
        QCOMPARE(ListChannels::_pool.keys(), QList<ListChannels::Key>{ListChannels::Key(2, device)});
    }

    // refused is the expected result: only objects with a luid need the right.
    void rightGate_data()
    {
        QTest::addColumn<int>("idobj");
        QTest::addColumn<bool>("action");
        QTest::addColumn<bool>("refused");
        QTest::newRow("change, luid set") << device << false << true;
        QTest::newRow("action, luid set") << device << true << true;
        QTest::newRow("change, no luid") << plainDevice << false << false;
        QTest::newRow("action, no luid") << plainDevice << true << false;
    }

    // For an object with a luid, the click brings the refusal box and sends no 1137 frame; without
    // a luid the command goes out, with four ints for an action and two for a channel change.
    void rightGate()
    {
        QFETCH(int, idobj);
        QFETCH(bool, action);
        QFETCH(bool, refused);
        // The second connection does not grant the right.
        ListChannels* window = open(2, idobj);
        QVERIFY(window);
        QVERIFY(readyForActions(window));
        select(window, 1);
        const int before = withoutRights->framesOf(1137).size();
        BoxAnswerer boxes;
        child<QPushButton>(window, action ? "btnExecute" : "btnSetChannel")->click();
        // Gives a refusal box or a sent frame time to appear before checking.
        QTest::qWait(300);
        const QString refusal = QStringLiteral("Не удалось выполнить команду|Недостаточно прав для выполнения "
                                               "команды\n\"Список каналов связи\"");
        if (refused) {
            QCOMPARE(boxes.seen, QStringList{refusal});
            QCOMPARE(withoutRights->framesOf(1137).size(), before);
        } else {
            QVERIFY(!boxes.seen.contains(refusal));
            QTRY_COMPARE_WITH_TIMEOUT(withoutRights->framesOf(1137).size(), before + 1, waitMs);
            QCOMPARE(intsOf(withoutRights->framesOf(1137).last()).size(), action ? 4 : 2);
        }
    }

    // Saves a picture of the window to the test root, then samples table pixels: the in-use mark,
    // a red row, and the tint of the selected row.
    void lookOfTheList()
    {
        ListChannels* window = open(1, device);
        QVERIFY(window);
        // A fixed size gives the saved picture the same dimensions on every run.
        window->resize(798, 409);
        QVERIFY(readyForActions(window));
        select(window, 1);
        QTest::qWait(200);
        QTableView* table = child<QTableView>(window, "tableView");
        QVERIFY(QDir().mkpath(testroot::path()));
        QVERIFY(window->grab().save(testroot::path() + QStringLiteral("/listchannels.png")));

        const QImage viewport = table->viewport()->grab().toImage();
        const auto cell = [&](int row, int column) { return table->visualRect(window->model()->index(row, column)); };
        // The mark sits in the middle of column 1 of the channel in use only.
        const QColor markCentre = viewport.pixelColor(cell(0, 1).center());
        QVERIFY2(markCentre != palette::bg_green, qPrintable(markCentre.name()));
        QCOMPARE(viewport.pixelColor(cell(2, 1).center()).rgb(), palette::bg_red.rgb());
        // The selected row is filled with the tint of its green.
        const QColor tint = CenterIconDelegate::selectedFill(palette::bg_green);
        QVERIFY(tint != palette::bg_green);
        QCOMPARE(viewport.pixelColor(cell(1, 1).center()).rgb(), tint.rgb());
        // A point 3 pixels in from the top right corner of the last column samples the fill there.
        QCOMPARE(viewport.pixelColor(cell(1, 5).topRight() + QPoint(-3, 3)).rgb(), tint.rgb());
        QCOMPARE(viewport.pixelColor(cell(2, 5).topRight() + QPoint(-3, 3)).rgb(), palette::bg_red.rgb());
    }

    // Last: it replaces the connections.
    void bindsAgainAfterReinit()
    {
        // After reinit, the old connection objects are deleted and replaced; the window stays
        // open, and its refresh reaches the new connection, as the shorter list shows.
        QPointer<ListChannels> window = open(1, device);
        QVERIFY(window);
        QPointer<Tvrkernel> old = tvrkernel(1);
        Director::getInstance()->reinit();
        QTRY_VERIFY_WITH_TIMEOUT(old.isNull(), waitMs);
        QVERIFY(goOnline(1));
        QVERIFY(goOnline(2));
        QVERIFY(window);
        devices->channelLists[device].channels.removeLast();
        QVERIFY(refresh(window));
        QCOMPARE(window->model()->rowCount(), 2);
    }

    // For red, the hue is kept, saturation goes up by 25 (capped at 255) and lightness goes down
    // by 35; the dark base is lightened by 45 instead, and an invalid colour gives a fixed light
    // blue.
    void selectedTint_data()
    {
        QTest::addColumn<QColor>("base");
        QTest::addColumn<QColor>("fill");
        // Grey: luminance 192, darker by 35; a grey has no hue and stays grey.
        QTest::newRow("grey") << palette::bg_gray << QColor(157, 157, 157);
        QTest::newRow("red") << palette::bg_red
                             << QColor::fromHsl(palette::bg_red.hslHue(), qMin(palette::bg_red.hslSaturation() + 25, 255),
                                                palette::bg_red.lightness() - 35);
        QTest::newRow("dark") << QColor(40, 40, 120)
                              << QColor::fromHsl(QColor(40, 40, 120).hslHue(),
                                                 QColor(40, 40, 120).hslSaturation() + 25,
                                                 QColor(40, 40, 120).lightness() + 45);
        QTest::newRow("none") << QColor() << QColor(220, 235, 255);
    }

    void selectedTint()
    {
        QFETCH(QColor, base);
        QFETCH(QColor, fill);
        // rgba is compared, so alpha must match as well.
        QCOMPARE(CenterIconDelegate::selectedFill(base).rgba(), fill.rgba());
    }
};

QTEST_MAIN(TestListChannels)
#include "tst_listchannels.moc"
