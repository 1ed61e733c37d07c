// The main window's plans tab and device information against two simulated
// Kernels through the real Director: the device information text by device
// kind and its reply, the plan and place images with their wait, the scheme
// frame following the card, the device windows and their closing with their
// connection, and the set-up window's geometry in the saved profile.
// Pictures of the tab and of the device information are saved under the
// test's folder.
#include "shell/mainwindow.h"

#include "ui_mainwindow.h"

#include "core/profile/profilemanager.h"
#include "core/util/tdatetime.h"
#include "devices/devsetup.h"
#include "devices/listchannels.h"
#include "schemes/schemeframewidget.h"
#include "schemes/schemeviewer.h"
#include "shell/loginform.h"
#include "shell/style.h"
#include "tests/director/directorfixture.h"
#include "tests/schemes/schemeviewtest.h"
#include "tests/shell/mainwindowmain.h"
#include "tests/shell/profiletext.h"
#include "tests/sim/kernel/kernelanswers.h"
#include "tests/sim/kernel/kernelcards.h"
#include "tests/sim/kernel/kerneldevices.h"
#include "uikit/widgethelpers.h"
#include "uikit/widgets/qimagearea.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <memory>

using namespace directorfixture;
using velmor::tvra::Objrombalance;
using velmor::tvra::Objrombattery;

namespace {

// Card numbers, object ids and the scheme id are shared by every test below, so they must match
// the data built in initTestCase and in kernelBase.
constexpr int planCard = 21;     // a GSM device with a plan image and a scheme
constexpr int bareCard = 22;     // a plain device, no images, no scheme
constexpr int gsmObject = 1;
constexpr int plainObject = 2;
constexpr int otherCard = 31;    // on the second connection
constexpr int otherObject = 5;
// Card 21's scheme id: kernelBase stores it on the card, and initTestCase serves a scheme pack
// under this same id, so the frame and the viewer can find it.
constexpr int scheme = 7;

// A minimal scheme markup for the pack: one stage holding one layer with a single filled rectangle
// whose id is r1.
const QByteArray planMarkup = R"({"className":"Stage","attrs":{"width":100,"height":100},"children":[)"
                              R"({"className":"Layer","attrs":{},"children":[)"
                              R"({"className":"Rect","attrs":{"id":"r1","x":10,"y":10,"width":200,"height":100,)"
                              R"("fill":"#3080e0"},"data":{"priority":1,"type_fill":"color"}}]}]})";
// Binds the key "#device:1" to the rectangle r1 of the markup above; the pair is packed by
// schemeviewtest::packBytes.
const QByteArray planBinds = R"({"#device:1":["r1"]})";

// Builds a real PNG so the image areas have something to load and draw: a 320 by 200 light picture
// with dark blue vertical lines at x = 20, 60, …, 260 (seven lines), each 160 pixels tall from y =
// 20 to 179.
QByteArray pictureBytes()
{
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(QColor(0xe0, 0xe8, 0xf0));
    for (int x = 20; x < 300; x += 40)
        for (int y = 20; y < 180; ++y)
            image.setPixelColor(x, y, Qt::darkBlue);
    // The image is encoded into memory through a QBuffer rather than a file, and the bytes are
    // returned for the simulator to serve.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// One Kernel's data with one card and one device on it; initTestCase adds a second card to the
// first Kernel, and the second Kernel uses this as it is.
KernelData kernelBase(int idcust, int idobj, int idscheme)
{
    KernelData data;
    data.ranges = {1};
    // The actions listed here are the ones the tests later expect to become enabled, such as the
    // set-up and channel-list windows.
    data.actions = QStringList{"action_WndDevSetup_Commands", "action_Current_ListChannels", "action_Current_State"};
    // The card's shown number is 100 plus its id, so card 21 appears as 121 in the device
    // information and in the image window titles.
    KernelData::Customer card{idcust, 100 + idcust, -1, QStringLiteral("Склад %1").arg(idcust), 2, 0, 1};
    card.idscheme = idscheme;
    data.customers << card;
    data.objects << KernelData::object(idobj, 0, 157, 204, QStringLiteral("Прибор GSM"), idcust);
    // A device with a unit id has channels to list.
    data.objects.last().luid = 700 + idobj;
    return data;
}

// 01.03.2026 10:00 as the Kernel counts it; shown with 180 minutes added.
const double balanceDate = toTDateTime(QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC));
const QString balanceShown = QStringLiteral("01.03.2026 13:00:00");

// A SIM balance record with the fixed time and a 180-minute offset; limitSet maps to a limitFlag
// of 1 or 0, and the template shows the limit line only when it is 1.
Objrombalance sim(quint8 kind, int balance = 0, int limit = 0, bool limitSet = false)
{
    Objrombalance record;
    record.kind = kind;
    record.balance = balance;
    record.limit = limit;
    record.limitFlag = limitSet ? 1 : 0;
    record.date = balanceDate;
    // The offset is in minutes: 180 moves the shown time three hours past the stored one, which is
    // why balanceShown reads 13:00 for a 10:00 record.
    record.utcOffset = 180;
    return record;
}

// A battery block with the same time and offset as the SIM records; flag 0 leaves the battery
// section out of the template, and zero thresholds are left out of the charge line.
Objrombattery battery(qint16 flag, int charge = 0, int discharge = 0, int normal = 0)
{
    Objrombattery block;
    block.flag = flag;
    block.charge = charge;
    block.thresholdDischarge = discharge;
    block.thresholdNormal = normal;
    block.date = balanceDate;
    block.utcOffset = 180;
    return block;
}

// Expected template pieces: the braced names are placeholders that the template leaves as they are
// and that devinfoParams fills later, so the template test compares against them literally.
const QString head = QStringLiteral("П.Н.: 121\nНаименование: Прибор");
const QString ids = QStringLiteral("\nIMEI: {IMEI}\nMAC: {MAC}");
const QString simPlaceholders1 = QStringLiteral("\n  ICCID: {ICCIDSIM1}\n  Оператор: {OPSOSSIM1}");
const QString simPlaceholders2 = QStringLiteral("\n  ICCID: {ICCIDSIM2}\n  Оператор: {OPSOSSIM2}");

// Runs fn once the event loop turns again, inside whatever modal loop runs.
void later(std::function<void()> fn)
{
    // The 100 ms delay lets the caller open its modal dialog first; the timer then fires inside
    // that dialog's own event loop, so a callback can find the dialog and close it.
    QTimer::singleShot(100, qApp, std::move(fn));
}

} // namespace

// Declaring these record types lets QTest data columns and QFETCH hold them; initTestCase also
// registers them at run time.
Q_DECLARE_METATYPE(Objrombalance)
Q_DECLARE_METATYPE(Objrombattery)

class TestMainWindowPlans : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> kernel;
    // The second simulated Kernel backs connection 2, so tests can check that actions on one
    // connection leave the other's windows alone.
    std::unique_ptr<SimKernel> second;
    // Kept as raw pointers: both are created in initTestCase and tests change their fields, such
    // as holdImages, to steer what the simulator answers.
    KernelAnswers* answers = nullptr;
    KernelDevices* devices = nullptr;
    std::unique_ptr<MainWindow> window;
    Director* director = nullptr;

    Ui_MainWindow* ui() const { return window->ui; }
    // The device information window's text is read from its first QTextEdit child, and that is the
    // text the tests compare.
    QString devinfoShown() const { return window->wndDevinfo.findChild<QTextEdit*>()->toPlainText(); }
    // An image area shows either a picture or its label; the label carries the loading animation
    // and the server or timeout text.
    static QLabel* label(QImageArea* area) { return qobject_cast<QLabel*>(area->widget()); }
    // Counts as waiting only while the label has a valid movie, that is, while the loading
    // animation runs; a cleared or answered area has none.
    static bool awaiting(QImageArea* area) { return label(area)->movie() != nullptr && label(area)->movie()->isValid(); }
    // Until the images asked for so far have come: the Director's queued
    // notices are taken first, then neither area plays its animation. The
    // window waits the program's own minute for an image, so an area stops
    // waiting only with the answer.
    bool awaitImages()
    {
        // Posted events are delivered first so that requests queued by the Director go out before
        // the loop starts checking the animations.
        QCoreApplication::sendPostedEvents();
        return QTest::qWaitFor(
            [this] { return !awaiting(ui()->imageArea_SchemePlan) && !awaiting(ui()->imageArea_SchemePlace); },
            waitMs);
    }
    // Selects the card and waits until the selection has settled: the card's
    // information has come, whose screen update asks for the images once
    // more, and the images asked for have come.
    bool selectSettled(int idcust, int idobj)
    {
        // The spy is created before the selection, because the card's information may arrive
        // during setCurrent itself; a spy that is already filled skips the wait.
        QSignalSpy information(director, &Director::setTvrkernelCustinfo);
        return select(1, idcust, idobj) && (!information.isEmpty() || information.wait(waitMs)) && awaitImages();
    }
    // The image wait shortened while a test shows what its end does.
    struct ShortImageWait
    {
        MainWindow& window;
        // Reads the window's wait before the constructor body sets it to 300 ms; this is sound
        // because the reference member is declared, and so initialized, before kept.
        const int kept = window.custimgWaitMs;
        explicit ShortImageWait(MainWindow& window) : window(window) { window.custimgWaitMs = 300; }
        // Restoring in the destructor brings the program's own wait back even when a QVERIFY
        // leaves the test early.
        ~ShortImageWait() { window.custimgWaitMs = kept; }
    };
    // Collects the object names of the enabled tool buttons in the layout's order, skipping any
    // other item, so comparisons against a list such as planAll also check that order.
    static QStringList enabledButtons(QLayout* column)
    {
        QStringList names;
        for (int i = 0; i < column->count(); ++i) {
            auto* button = qobject_cast<QToolButton*>(column->itemAt(i)->widget());
            if (button && button->isEnabled())
                names << button->objectName();
        }
        return names;
    }
    bool select(int idtvrkernel, int idcust, int idobj)
    {
        // Passes uint(-1), the largest unsigned value, as the fourth argument; the selection
        // counts as done only for CurrentResult::success.
        const bool done = director->setCurrent(idtvrkernel, idcust, idobj, uint(-1), false, true)
                          == Director::CurrentResult::success;
        return done;
    }
    // Windows closed outside the event loop go at once: a deletion left
    // pending would be taken by the next local event loop, such as the one
    // in which a plan viewer's frame waits for its page.
    static void goNow() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // Closes the plan viewer of that connection and then at once delivers its deferred deletion,
    // so Schemeviewer::instance reads null right after.
    static void closeViewer(int idtvrkernel)
    {
        Schemeviewer::shut(idtvrkernel);
        goNow();
    }
    void save(QWidget* widget, const QString& name)
    {
        // The short wait lets the widget finish painting before it is grabbed; the picture goes to
        // OPDESK_ROOT and its path is logged.
        QTest::qWait(300);
        const QString file = QDir(qEnvironmentVariable("OPDESK_ROOT")).filePath(name + QStringLiteral(".png"));
        // A QVERIFY failure here ends only this helper, but the failure is still recorded for the
        // test that called it.
        QVERIFY(widget->grab().save(file));
        qInfo().noquote() << "Picture:" << file;
    }

private slots:
    void initTestCase()
    {
        // The folder and the style are set before any window is built, so the saved pictures show
        // the styled window.
        prepareRoot();
        velmor::style::stylize(*qApp, QStringLiteral("Tvr3x"));
        qRegisterMetaType<Objrombalance>();
        qRegisterMetaType<Objrombattery>();

        // The first Kernel has two cards: card 21 with the GSM device and scheme 7, and card 22
        // with a plain device and no scheme.
        KernelData first = kernelBase(planCard, gsmObject, scheme);
        first.customers << KernelData::Customer{bareCard, 100 + bareCard, -1, QStringLiteral("Гараж"), 2, 0, 1};
        first.objects << KernelData::object(plainObject, 0, 150, 0, QStringLiteral("Прибор"), bareCard);
        kernel = std::make_unique<SimKernel>(first);
        answers = new KernelAnswers(kernel->sim.get(), kernel->sim.get());
        // Only card 21 gets an image, served with the picture above; card 22 gets none, and the
        // place image is answered with the server's no-image text.
        answers->addImage(planCard, 1, pictureBytes(), 4242);
        // The card's information brings the commands the card allows.
        answers->addFullCard(planCard, kernelcards::FullCard(), gsmObject);
        answers->addFullCard(bareCard, kernelcards::FullCard(), plainObject);
        KernelAnswers::Schemepack pack;
        pack.idcust = planCard;
        pack.name = QStringLiteral("План склада");
        pack.data = schemeviewtest::packBytes(planMarkup, planBinds);
        pack.checksum = 77;
        answers->addSchemepack(scheme, pack);
        // The device handler answers device information requests from the stored record and from
        // the identifiers string; that string's MAC of 0 is shown as the no-data text in
        // devinfoRoad.
        devices = new KernelDevices(kernel->sim.get(), kernel->sim.get());
        devices->records.insert(gsmObject, KernelData::objrec(first.objects.first()));
        devices->identifiers = QStringLiteral("<ICCIDSIM1>8970100000000000001</ICCIDSIM1><OPSOS_SIM1>МТС</OPSOS_SIM1>"
                                              "<ICCIDSIM2>8970200000000000002</ICCIDSIM2><OPSOS_SIM2>Билайн</OPSOS_SIM2>"
                                              "<IMEI>356938035643809</IMEI><MAC>0</MAC>");
        second = std::make_unique<SimKernel>(kernelBase(otherCard, otherObject, 0));
        // The second connection gets a device handler too, with no records or identifiers set.
        new KernelDevices(second->sim.get(), second->sim.get());
        QVERIFY(kernel->listen());
        QVERIFY(second->listen());
        // Both Kernels are entered by their simulator ports; they become connections 1 and 2 in
        // this order.
        QVERIFY(configure({kernelEntry(QStringLiteral("Ядро"), kernel->port()),
                           kernelEntry(QStringLiteral("Второе"), second->port())}));

        director = Director::getInstance();
        window = std::make_unique<MainWindow>();
        window->resize(1280, 900);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // The window exists before reinit, so it receives the Director's notices from the first
        // connection onward.
        director->reinit();
        QVERIFY(goOnline(1));
        QVERIFY(goOnline(2));
        // Setup is done only when both connections are ready, both devices are known to the
        // Director and no login form is left open for either connection.
        QTRY_VERIFY_WITH_TIMEOUT(tvrkernel(1)->isReady() && tvrkernel(2)->isReady(), waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(director->getObj(1, plainObject) && director->getObj(2, otherObject), waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!LoginForm::of(tvrkernel(1)) && !LoginForm::of(tvrkernel(2)), waitMs);
    }

    void cleanupTestCase()
    {
        // The window goes first, so no window is left listening when the connections close.
        window.reset();
        QVERIFY(closeAllConnections());
    }

    // The text by device kind: SIM and battery lines only with a ROM key
    // memory, the address only for a device that can be located.
    void devinfoTemplate_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("subtype");
        QTest::addColumn<QStringList>("stateinfo");
        QTest::addColumn<Objrombalance>("sim1");
        QTest::addColumn<Objrombalance>("sim2");
        QTest::addColumn<Objrombattery>("block");
        QTest::addColumn<QString>("expected");

        const QString sims = QStringLiteral("\nSIM1") + simPlaceholders1 + QStringLiteral("\nSIM2") + simPlaceholders2;
        // Type 150 leaves out the SIM and battery sections even though the records are set and the
        // battery flag is 1.
        QTest::newRow("no ROM: no SIM or battery, even when set")
            << 150 << 0 << QStringList() << sim(1, 10) << sim(2, 20) << battery(1, 90)
            << head + ids + QStringLiteral("\n{HWINFO}");
        // State lines appear under their own heading before the IMEI and MAC lines, each indented
        // by two spaces.
        QTest::newRow("state lines")
            << 150 << 0 << QStringList{QStringLiteral("Питание: норма"), QStringLiteral("Корпус: закрыт")} << sim(0)
            << sim(0) << battery(0)
            << head + QStringLiteral("\nСостояние прибора\n  Питание: норма\n  Корпус: закрыт") + ids
                   + QStringLiteral("\n{HWINFO}");
        // With type 157 and subtype 204 both SIM headings appear, but a kind-0 record adds no
        // balance lines, and a battery flag of 0 leaves the battery out despite its values.
        QTest::newRow("SIMs of kind 0, no battery")
            << 157 << 204 << QStringList() << sim(0, 99) << sim(0, 99) << battery(0, 50, 10, 90)
            << head + ids + sims + QStringLiteral("\n{HWINFO}");
        // A kind-2 record marks its heading with the text in parentheses and shows the balance and
        // time; the limit is left out because limitFlag is 0.
        QTest::newRow("SIM of kind 2 marked, its limit not set")
            << 157 << 204 << QStringList() << sim(0) << sim(2, 150, 50, false) << battery(0)
            << head + ids + QStringLiteral("\nSIM1") + simPlaceholders1 + QStringLiteral("\nSIM2 (ВСН)")
                   + simPlaceholders2 + QStringLiteral("\n  Баланс: 150\n  Дата: ") + balanceShown
                   + QStringLiteral("\n{HWINFO}");
        // A kind-1 record has no mark in its heading but shows a negative balance as -20 and its
        // limit of 100; a battery with flag 1 and zero thresholds shows only the charge, 85%.
        QTest::newRow("SIM of kind 1 with its limit; battery thresholds 0 and 0")
            << 157 << 204 << QStringList() << sim(1, -20, 100, true) << sim(0) << battery(1, 85)
            << head + ids + QStringLiteral("\nSIM1") + simPlaceholders1
                   + QStringLiteral("\n  Баланс: -20\n  Лимит: 100\n  Дата: ") + balanceShown + QStringLiteral("\nSIM2")
                   + simPlaceholders2 + QStringLiteral("\nСостояние АКБ\n  Заряд: 85%\n  Дата: ") + balanceShown
                   + QStringLiteral("\n{HWINFO}");
        // With both thresholds set, the charge line adds the discharge bound (below 20%) and the
        // normal bound (above 60%) in parentheses.
        QTest::newRow("battery with both thresholds")
            << 157 << 204 << QStringList() << sim(0) << sim(0) << battery(1, 85, 20, 60)
            << head + ids + sims + QStringLiteral("\nСостояние АКБ\n  Заряд: 85% (разряд < 20%; норма > 60%)\n  Дата: ")
                   + balanceShown + QStringLiteral("\n{HWINFO}");
        // A zero normal threshold leaves only the discharge part in the parentheses.
        QTest::newRow("battery with the discharge threshold only")
            << 157 << 204 << QStringList() << sim(0) << sim(0) << battery(1, 15, 20, 0)
            << head + ids + sims + QStringLiteral("\nСостояние АКБ\n  Заряд: 15% (разряд < 20%)\n  Дата: ")
                   + balanceShown + QStringLiteral("\n{HWINFO}");
        // Subtype 433 adds the address placeholder after the SIM sections and before the hardware
        // one.
        QTest::newRow("locatable: SIMs and the address")
            << 157 << 433 << QStringList() << sim(0) << sim(0) << battery(0)
            << head + ids + sims + QStringLiteral("\n{ADDRESS}\n{HWINFO}");
    }

    void devinfoTemplate()
    {
        QFETCH(int, type);
        QFETCH(int, subtype);
        QFETCH(QStringList, stateinfo);
        QFETCH(Objrombalance, sim1);
        QFETCH(Objrombalance, sim2);
        QFETCH(Objrombattery, block);
        QFETCH(QString, expected);
        // Calls the free function through the global scope with serial "121" and name "Прибор";
        // the other arguments come from the row.
        QCOMPARE(::devinfoTemplate(QStringLiteral("121"), QStringLiteral("Прибор"), stateinfo, type, subtype, sim1,
                                   sim2, block),
                 expected);
    }

    // The reply's values: missing ones say so, the position needs both
    // coordinates, the hardware text its heading.
    void devinfoReply_data()
    {
        QTest::addColumn<QString>("mac");
        QTest::addColumn<QString>("iccid1");
        QTest::addColumn<QString>("address");
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<QString>("hwinfo");
        QTest::addColumn<QString>("macShown");
        QTest::addColumn<QString>("iccidShown");
        QTest::addColumn<QString>("addressShown");
        QTest::addColumn<QString>("hwinfoShown");

        // Full values pass through as they are, the position block lists the address, both
        // coordinates and the reply's time, and the hardware text gets its heading.
        QTest::newRow("values") << "001122" << "8970" << "ул. Лесная, 1" << 55.75 << 37.62 << "rev. B" << "001122"
                                << "8970"
                                << "Местоположение\n  Адрес: ул. Лесная, 1\n  Широта: 55.75 Долгота: 37.62\n"
                                   "  Дата: 01.03.2026 10:00:00"
                                << "Оборудование\n  rev. B";
        // An empty MAC and an ICCID of "0" both become the no-data text; with no address the block
        // has only the coordinates, 55.0 shown as 55, and an empty hardware text gives an empty
        // value.
        QTest::newRow("empty and zero") << "" << "0" << "" << 55.0 << 37.5 << "" << "Нет данных" << "Нет данных"
                                        << "Местоположение\n  Широта: 55 Долгота: 37.5\n  Дата: 01.03.2026 10:00:00"
                                        << "";
        // A latitude of 0 drops the whole position block even though an address is given, while
        // the hardware text still appears.
        QTest::newRow("latitude 0 with an address") << "1" << "2" << "ул. Лесная, 1" << 0.0 << 37.62 << "x" << "1"
                                                    << "2" << "" << "Оборудование\n  x";
        // A longitude of 0 drops the position block in the same way.
        QTest::newRow("longitude 0") << "1" << "2" << "ул. Лесная, 1" << 55.75 << 0.0 << "" << "1" << "2" << "" << "";
    }

    void devinfoReply()
    {
        QFETCH(QString, mac);
        QFETCH(QString, iccid1);
        QFETCH(QString, address);
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(QString, hwinfo);
        // The reply's time is given without an offset, so the position block shows it unshifted,
        // unlike the template's balance time.
        const QMap<QString, QString> params =
            devinfoParams(mac, QStringLiteral("356938"), iccid1, QString(), QStringLiteral("МТС"), QString(), address,
                          fromTDateTime(balanceDate), lat, lon, hwinfo);
        QTEST(params.value(QStringLiteral("{MAC}")), "macShown");
        QTEST(params.value(QStringLiteral("{ICCIDSIM1}")), "iccidShown");
        // An empty second ICCID always yields the no-data text, which this check asserts for every
        // row.
        QCOMPARE(params.value(QStringLiteral("{ICCIDSIM2}")), QStringLiteral("Нет данных"));
        QCOMPARE(params.value(QStringLiteral("{OPSOSSIM1}")), QStringLiteral("МТС"));
        QTEST(params.value(QStringLiteral("{ADDRESS}")), "addressShown");
        QTEST(params.value(QStringLiteral("{HWINFO}")), "hwinfoShown");
    }

    // A GSM device through the simulator: both SIM headings with the
    // answer's ICCIDs and operators, no balance or battery lines (the record
    // carries none); a reply about another device changes nothing.
    void devinfoRoad()
    {
        QVERIFY(select(1, planCard, gsmObject));
        // The information action is enabled only after the selected card's commands have come, so
        // the test waits for it before triggering.
        QTRY_VERIFY_WITH_TIMEOUT(ui()->action_Current_Objprops->isEnabled(), waitMs);
        // The simulator's count of 1184 messages is taken before the trigger so that exactly one
        // new message can be expected.
        const int asked = kernel->countOf(1184);
        ui()->action_Current_Objprops->trigger();
        QVERIFY(window->wndDevinfo.isVisible());
        QCOMPARE(window->wndDevinfo.windowTitle(), QStringLiteral("Информация о приборе"));
        // The window opens at once with the loading text in place of the values; the real values
        // replace it only when the reply arrives.
        QVERIFY2(devinfoShown().contains(QStringLiteral("IMEI: Загрузка...")), qPrintable(devinfoShown()));
        QTRY_COMPARE_WITH_TIMEOUT(kernel->countOf(1184), asked + 1, waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(devinfoShown().contains(QStringLiteral("IMEI: 356938035643809")), waitMs);
        const QString shown = devinfoShown();
        // The full text: the type and subtype give both SIM sections, the record carries no
        // balances or battery, and the MAC of 0 reads as no data.
        QCOMPARE(shown,
                 QStringLiteral("П.Н.: 121\nНаименование: Прибор GSM\nIMEI: 356938035643809\nMAC: Нет данных\n"
                                "SIM1\n  ICCID: 8970100000000000001\n  Оператор: МТС\n"
                                "SIM2\n  ICCID: 8970200000000000002\n  Оператор: Билайн\nОборудование\n  rev. B"));
        save(&window->wndDevinfo, QStringLiteral("devinfo"));

        // Replies for another object on the same connection, and for the same object id on the
        // other connection, must both be ignored, so the shown text stays unchanged.
        for (const auto& [idtvrkernel, idobj] : {std::pair<int, int>(1, plainObject), {2, gsmObject}}) {
            window->showObjpropsParam(idtvrkernel, idobj, QStringLiteral("AA"), QStringLiteral("BB"),
                                      QStringLiteral("CC"), QString(), QString(), QString(), QString(), QDateTime(), 0,
                                      0, QStringLiteral("чужой"));
            QCOMPARE(devinfoShown(), shown);
        }
        window->wndDevinfo.hide();
    }

    // Each image's wait: the animation while asked, the picture with its
    // buttons, the server's text with only the refresh button, the timeout
    // text, and a late picture replacing it.
    void imageWait_data()
    {
        QTest::addColumn<bool>("plan");
        QTest::addColumn<int>("card");
        QTest::addColumn<bool>("hold");
        QTest::addColumn<bool>("late");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("styleClass");
        QTest::addColumn<QStringList>("enabled");

        // The plan column's buttons in layout order; a loaded picture and the timeout case both
        // leave all five enabled.
        const QStringList planAll{"button_SchemePlanShowWindow", "button_SchemePlanZoomReal", "button_SchemePlanZoomIn",
                                  "button_SchemePlanZoomOut", "button_SchemePlanRefresh"};
        // With no current card, nothing is sent and every button stays disabled.
        QTest::newRow("not sent: no card") << true << -1 << false << false << false << "" << "" << QStringList();
        QTest::newRow("plan image") << true << planCard << false << false << true << "" << "" << planAll;
        // For the place image the simulator answers with text only: the gray text shows, and only
        // refresh stays enabled.
        QTest::newRow("no place image: the server's text")
            << false << planCard << false << false << false << "Нет изображения" << "grayness"
            << QStringList{"button_SchemePlaceRefresh"};
        // A held answer times out: the error text shows while all plan buttons stay enabled, so
        // the operator can refresh.
        QTest::newRow("timeout") << true << planCard << true << false << false
                                 << "Превышен интервал ожидания изображения" << "error_lt" << planAll;
        QTest::newRow("late image after the timeout")
            << true << planCard << true << true << true << "" << "" << planAll;
    }

    void imageWait()
    {
        QFETCH(bool, plan);
        QFETCH(int, card);
        QFETCH(bool, hold);
        QFETCH(bool, late);
        QFETCH(bool, loaded);
        QFETCH(QString, text);
        QFETCH(QString, styleClass);
        QFETCH(QStringList, enabled);
        QImageArea* area = plan ? ui()->imageArea_SchemePlan : ui()->imageArea_SchemePlace;
        QLayout* column = plan ? ui()->layout_SchemePlanCtrl : ui()->layout_SchemePlaceCtrl;
        // Nothing asked before is still on its way when the count is taken.
        QVERIFY(awaitImages());
        if (card > 0) {
            QVERIFY(selectSettled(card, gsmObject));
        } else {
            director->unCurrent();
            QVERIFY(awaitImages());
        }
        // Both areas are cleared, and the buttons are enabled by hand, so the final state shows
        // only what the refresh itself disables.
        window->clrCustimgs();
        if (card > 0)
            velmor::utils::setLayoutChildrenEnabled(column, true);
        answers->holdImages = hold;
        // The count of 386 messages before the refresh lets the test tell whether this refresh
        // sent its request.
        const int asked = kernel->countOf(386);
        // The short wait is applied only to held rows, so the timeout comes after 300 ms instead
        // of the program's minute; the pointer restores the wait at scope end.
        std::unique_ptr<ShortImageWait> shortWait(hold ? new ShortImageWait(*window) : nullptr);
        plan ? window->refreshSchemePlan() : window->refreshSchemePlace();
        // While asked the area plays the loading animation.
        QCOMPARE(label(area)->movie() != nullptr && label(area)->movie()->isValid(), card > 0);
        if (card > 0)
            QTRY_VERIFY_WITH_TIMEOUT(kernel->countOf(386) > asked, waitMs);
        else
            QVERIFY(!QTest::qWaitFor([&] { return kernel->countOf(386) > asked; }, 300));
        if (hold) {
            QTRY_COMPARE_WITH_TIMEOUT(label(area)->text(), QStringLiteral("Превышен интервал ожидания изображения"),
                                      waitMs);
            // Holding ends before the held requests are released or dropped, so later requests are
            // answered normally.
            answers->holdImages = false;
            if (late)
                answers->answerHeldImages();
            else
                answers->heldImages.clear();
        }
        if (loaded)
            QTRY_VERIFY_WITH_TIMEOUT(area->isLoaded(), waitMs);
        else if (!text.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(label(area)->text(), text, waitMs);
        // A short pause after reaching the expected state makes sure no later change, such as a
        // timeout text, replaces it before the final checks.
        QTest::qWait(100);
        QCOMPARE(area->isLoaded(), loaded);
        QCOMPARE(label(area)->text(), text);
        if (!text.isEmpty())
            QCOMPARE(label(area)->property("styleclass").toString(), styleClass);
        QCOMPARE(enabledButtons(column), enabled);
    }

    // Leaving the card ends its waits (the Director clears the images): no
    // timeout text comes up on the emptied areas, and a late answer of the
    // old request shows nothing.
    void leavingTheCardEndsTheWait()
    {
        // Selecting with the short wait in force: the plan request is held until the simulator
        // confirms it has a held answer.
        QVERIFY(selectSettled(planCard, gsmObject));
        const ShortImageWait shortWait(*window);
        answers->holdImages = true;
        window->refreshSchemePlan();
        QTRY_VERIFY_WITH_TIMEOUT(!answers->heldImages.isEmpty(), waitMs);
        // After unCurrent and a screen update, the areas are emptied; waiting twice the short
        // wait, 600 ms, shows that the old timeout does not put its text back.
        director->unCurrent();
        window->updScreen();
        QTest::qWait(window->custimgWaitMs * 2);
        QCOMPARE(label(ui()->imageArea_SchemePlan)->text(), QString());
        QVERIFY(!ui()->imageArea_SchemePlan->isLoaded());
        QCOMPARE(enabledButtons(ui()->layout_SchemePlanCtrl), QStringList());
        answers->holdImages = false;
        // The old request's answer is released last; the area must stay unloaded, since the answer
        // belongs to a card no longer current.
        answers->answerHeldImages();
        QTest::qWait(300);
        QVERIFY(!ui()->imageArea_SchemePlan->isLoaded());
    }

    // The image windows' titles carry the card's number and name.
    void imageWindowTitle()
    {
        QVERIFY(select(1, planCard, gsmObject));
        window->refreshSchemePlan();
        QTRY_VERIFY_WITH_TIMEOUT(ui()->imageArea_SchemePlan->isLoaded(), waitMs);
        // The window is hidden first, so the visibility check after the double click shows that
        // the click itself opened it.
        window->wndCustimg.hide();
        emit ui()->imageArea_SchemePlan->doubleClick();
        QVERIFY(window->wndCustimg.isVisible());
        // The title is built from the card's shown number, 121, and its name in quotes.
        QCOMPARE(window->wndCustimg.windowTitle(), QStringLiteral("План объекта: П.Н. 121; \"Склад 21\""));
        window->wndCustimg.hide();
        // A place image with no file but a text: even with its button forced on, the click must
        // not open the window.
        window->setPlaceImage(SharedTmpfile(), QStringLiteral("Нет изображения"));
        ui()->button_SchemePlaceShowWindow->setEnabled(true);
        ui()->button_SchemePlaceShowWindow->click();
        QVERIFY(!window->wndCustimg.isVisible());
        window->refreshSchemePlan();
        QTRY_VERIFY_WITH_TIMEOUT(ui()->imageArea_SchemePlan->isLoaded(), waitMs);
        SharedTmpfile file(new QTemporaryFile);
        QVERIFY(file->open());
        // The flush puts the picture's bytes into the file before the window reads it.
        file->write(pictureBytes());
        file->flush();
        window->setPlaceImage(file, QString());
        ui()->button_SchemePlaceShowWindow->click();
        // The place window's title uses the same number and name after its own prefix.
        QCOMPARE(window->wndCustimg.windowTitle(), QStringLiteral("План расположения объекта: П.Н. 121; \"Склад 21\""));
        window->wndCustimg.hide();
    }

    // A screen update with a card asks for both images on any tab; a tab
    // change asks only when it shows the plans.
    void requestsFollowTabs()
    {
        // The plans tab is left first, so the update below shows requests made regardless of the
        // current tab.
        ui()->tabWidget->setCurrentWidget(ui()->tabEvtape);
        QVERIFY(selectSettled(planCard, gsmObject));
        int asked = kernel->countOf(386);
        window->updScreen();
        // One update asks for two images, plan and place, so the count rises by exactly 2.
        QTRY_COMPARE_WITH_TIMEOUT(kernel->countOf(386), asked + 2, waitMs);
        asked = kernel->countOf(386);
        ui()->tabWidget->setCurrentWidget(ui()->tabHistory);
        QTest::qWait(300);
        // Switching to another non-plans tab sends nothing within 300 ms.
        QCOMPARE(kernel->countOf(386), asked);
        ui()->tabWidget->setCurrentWidget(ui()->tabScheme);
        // Coming back to the plans tab asks for both images again.
        QTRY_COMPARE_WITH_TIMEOUT(kernel->countOf(386), asked + 2, waitMs);
        QVERIFY(ui()->tabScheme->isEnabled());
    }

    // The frame shows the current card's scheme and follows the card: a card
    // without one shows the text, not the previous plan.
    void schemeFrame()
    {
        SchemeFrameWidget* frame = ui()->widget_SchemeFrame;
        // A 100 ms cover delay keeps the test short; the cover label hides once the scheme's view
        // is drawn.
        frame->coverDelay = 100;
        ui()->tabWidget->setCurrentWidget(ui()->tabScheme);
        QVERIFY(select(1, planCard, gsmObject));
        window->refreshSchemeView();
        QTRY_VERIFY_WITH_TIMEOUT(frame->getIdscheme() == scheme && !frame->coverLabel()->isVisible()
                                     && frame->view()->viewData(),
                                 waitMs);
        QCOMPARE(frame->getIdtvrkernel(), 1);
        // With a plan shown, all five frame control buttons are enabled.
        QCOMPARE(enabledButtons(ui()->layout_SchemeViewCtrl).size(), 5);

        // Its double click opens the plan viewer on its plan.
        emit frame->doubleClick();
        // The viewer opens synchronously on the double click, on the frame's connection and
        // scheme.
        QVERIFY(Schemeviewer::instance);
        QCOMPARE(Schemeviewer::instance->getIdtvrkernel(), 1);
        QCOMPARE(Schemeviewer::instance->getIdscheme(), scheme);
        closeViewer(1);

        QVERIFY(select(1, bareCard, plainObject));
        // For card 22, which has no scheme, the cover shows the no-plan text at once, and only
        // refresh stays enabled.
        window->refreshSchemeView(false);
        QCOMPARE(frame->coverLabel()->text(), QStringLiteral("План не назначен"));
        QVERIFY(frame->coverLabel()->isVisible());
        QVERIFY(frame->getIdscheme() != scheme);
        QCOMPARE(enabledButtons(ui()->layout_SchemeViewCtrl), QStringList{"button_SchemeViewRefresh"});

        director->unCurrent();
        // With no card, the cover text is empty rather than the no-plan text.
        window->refreshSchemeView(false);
        QCOMPARE(frame->coverLabel()->text(), QString());
        // Without a plan the double click opens nothing.
        emit frame->doubleClick();
        QVERIFY(!Schemeviewer::instance);

        // The zoom buttons reach the frame.
        for (QToolButton* button :
             {ui()->button_SchemeViewZoomIn, ui()->button_SchemeViewZoomOut, ui()->button_SchemeViewZoomReal}) {
            // QMetaMethod() stands for any slot: disconnect succeeds only if some connection from
            // this button's clicked signal to the frame exists, which shows the button is wired.
            const QMetaMethod clicked = QMetaMethod::fromSignal(&QToolButton::clicked);
            QVERIFY2(QObject::disconnect(button, clicked, frame, QMetaMethod()), qPrintable(button->objectName()));
            // Each button is reconnected to its own frame slot, so the frame keeps its zoom wiring
            // for the remaining tests.
            QObject::connect(button, SIGNAL(clicked()), frame,
                             button == ui()->button_SchemeViewZoomIn    ? SLOT(zoomIn())
                             : button == ui()->button_SchemeViewZoomOut ? SLOT(zoomOut())
                                                                        : SLOT(zoomReal()));
        }
    }

    // "Показать планы": no online connection opens nothing and asks
    // nothing, one opens without asking, two ask first.
    void schemeViewerChoice()
    {
        // A viewer left open by an earlier test would make the counts below wrong, so the test
        // waits until none exists.
        QTRY_VERIFY_WITH_TIMEOUT(!Schemeviewer::instance, waitMs);
        bool asked = false;
        // Schedules a check that marks asked and rejects the chooser if a modal dialog is open;
        // when none opens, the check does nothing.
        const auto answerChooser = [&asked] {
            later([&asked] {
                if (auto* chooser = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                    asked = true;
                    chooser->reject();
                }
            });
        };
        // With both connections online, the action opens the chooser; rejecting it leaves no
        // viewer.
        answerChooser();
        ui()->action_WndSchemeViewer->trigger();
        QVERIFY(asked);
        QVERIFY(!Schemeviewer::instance);

        // Marking connection 2 offline leaves one online connection, so the viewer opens on
        // connection 1 without asking.
        window->updateTvrkernel(2, QStringLiteral("Второе"), false);
        asked = false;
        answerChooser();
        ui()->action_WndSchemeViewer->trigger();
        QVERIFY(Schemeviewer::instance);
        QCOMPARE(Schemeviewer::instance->getIdtvrkernel(), 1);
        QCOMPARE(Schemeviewer::instance->windowTitle().startsWith(Schemeviewer::title()), true);
        // The wait lets the scheduled check run; it finds no dialog, so asked stays false.
        QTest::qWait(300);
        QVERIFY(!asked);
        closeViewer(1);

        // Now neither connection is online: no viewer and no chooser appear.
        window->updateTvrkernel(1, QStringLiteral("Ядро"), false);
        answerChooser();
        ui()->action_WndSchemeViewer->trigger();
        QTest::qWait(300);
        QVERIFY(!asked);
        QVERIFY(!Schemeviewer::instance);
        // Both connections are marked online again, so later tests start from two online
        // connections.
        window->updateTvrkernel(1, QStringLiteral("Ядро"), true);
        window->updateTvrkernel(2, QStringLiteral("Второе"), true);
    }

    // The plans tab as the operator sees it: the plan image, the place
    // image's text and the card's scheme in the frame.
    void plansTabPicture()
    {
        ui()->tabWidget->setCurrentWidget(ui()->tabScheme);
        QVERIFY(select(1, planCard, gsmObject));
        // Requests both images on the plans tab; the plan loads the picture and the place area
        // shows the server's no-image text.
        window->updCustimgs();
        QTRY_VERIFY_WITH_TIMEOUT(ui()->imageArea_SchemePlan->isLoaded(), waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(label(ui()->imageArea_SchemePlace)->text(), QStringLiteral("Нет изображения"), waitMs);
        SchemeFrameWidget* frame = ui()->widget_SchemeFrame;
        // The frame must show scheme 7 uncovered before the picture is saved.
        QTRY_VERIFY_WITH_TIMEOUT(frame->getIdscheme() == scheme && !frame->coverLabel()->isVisible(), waitMs);
        QVERIFY(ui()->tabScheme->isEnabled());
        QCOMPARE(ui()->tabWidget->tabText(ui()->tabWidget->currentIndex()), QStringLiteral("Планы"));
        QVERIFY(ui()->button_SchemePlanShowWindow->isEnabled());
        // The place column keeps only its refresh button enabled, since it shows text rather than
        // a picture.
        QCOMPARE(enabledButtons(ui()->layout_SchemePlaceCtrl), QStringList{"button_SchemePlaceRefresh"});
        save(window.get(), QStringLiteral("plans-tab"));
    }

    // The device windows open for the current root object; removing a
    // connection closes its own windows and leaves the other's.
    void deviceWindowsAndRemoval()
    {
        QVERIFY(select(1, planCard, gsmObject));
        // The set-up action waits for the card's commands; its window then appears in the pool
        // under the pair of connection and object.
        QTRY_VERIFY_WITH_TIMEOUT(ui()->action_Current_DevSetup->isEnabled(), waitMs);
        ui()->action_Current_DevSetup->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(DevSetup::pool.contains({1, gsmObject}), waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(ui()->action_Current_ListChannels->isEnabled(), waitMs);
        ui()->action_Current_ListChannels->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(ListChannels::_pool.contains({1, gsmObject}), waitMs);
        // Windows are opened directly for connection 2's object and for the viewer on connection
        // 1's scheme, so both connections have windows open.
        window->showDevSetup(2, otherObject);
        window->showListChannels(2, otherObject);
        window->showSchemeviewer(1, scheme);
        QVERIFY(Schemeviewer::instance);
        QVERIFY(DevSetup::pool.contains({2, otherObject}));
        QVERIFY(ListChannels::_pool.contains({2, otherObject}));
        // An object the connection does not know opens nothing.
        window->showDevSetup(2, 999);
        QVERIFY(!DevSetup::pool.contains({2, 999}));

        // Closing connection 2 and delivering the deferred deletions removes only that
        // connection's windows; connection 1's windows and its viewer stay.
        window->closeTvrkernel(tvrkernel(2));
        goNow();
        QTRY_VERIFY_WITH_TIMEOUT(!DevSetup::pool.contains({2, otherObject}), waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!ListChannels::_pool.contains({2, otherObject}), waitMs);
        QVERIFY(DevSetup::pool.contains({1, gsmObject}));
        QVERIFY(ListChannels::_pool.contains({1, gsmObject}));
        QVERIFY(Schemeviewer::instance);

        // The first one goes too: its viewer and windows close.
        window->closeTvrkernel(tvrkernel(1));
        goNow();
        QVERIFY(!Schemeviewer::instance);
        QTRY_VERIFY_WITH_TIMEOUT(!DevSetup::pool.contains({1, gsmObject}), waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!ListChannels::_pool.contains({1, gsmObject}), waitMs);
    }

    // A window that refuses with a text: a warning box titled like the
    // action, with that text.
    void refusalBox()
    {
        QString title;
        QString text;
        // The box is modal and blocks openDeviceWindow, so the scheduled callback reads its title
        // and text, then accepts it.
        later([&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                title = box->windowTitle();
                text = box->text();
                box->accept();
            }
        });
        // A thrown QString is shown in a warning box titled with the action's text, and the call
        // returns false.
        QVERIFY(!openDeviceWindow(window.get(), ui()->action_Current_DevSetup->text(),
                                  [] { throw QStringLiteral("Прибор не поддерживает настройку"); }));
        QCOMPARE(title, QStringLiteral("Настроить прибор..."));
        QCOMPARE(text, QStringLiteral("Прибор не поддерживает настройку"));
        // A callback that throws nothing gives true.
        QVERIFY(openDeviceWindow(window.get(), QString(), [] {}));
        bool passed = false;
        try {
            // Other exception types are not caught; an int thrown by the callback reaches this
            // test.
            openDeviceWindow(window.get(), QString(), [] { throw 5; });
        } catch (int) {
            passed = true;
        }
        QVERIFY(passed);
    }

    // The save stores the set-up window's last rectangle and splitter.
    void saveDevSetup()
    {
        // An empty widget profile from connection 1 gives the profile manager a current profile,
        // so the save has somewhere to write.
        emit tvrkernel(1)->profile(QStringLiteral("<XML_WIDGETS></XML_WIDGETS>"));
        QTRY_VERIFY_WITH_TIMEOUT(ProfileManager::getInstance()->current(), waitMs);
        // The set-up window's static rectangle and splitter sizes are set directly; the save reads
        // them from there.
        DevSetup::rectWindow = QRect(15, 16, 700, 500);
        DevSetup::sizeSplitter = {120, 380};
        // The count of 24 messages sent to the first Kernel must rise by exactly one on saving.
        const int sent = kernel->countOf(24);
        ui()->action_SaveProfile->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(kernel->countOf(24), sent + 1, waitMs);
        const QString record = profiletext::elementOf(profiletext::lastSentProfile(*kernel->sim),
                                                      QStringLiteral("DEVSETUP"));
        // The DEVSETUP element starts with the rectangle's left, top, width and height, 15, 16,
        // 700 and 500, in that order.
        QVERIFY2(record.startsWith(QStringLiteral("<LEFT>15</LEFT><TOP>16</TOP><WIDTH>700</WIDTH><HEIGHT>500</HEIGHT>")),
                 qPrintable(record));
        // The splitter sizes are saved as one space-separated text, 120 380.
        QVERIFY2(record.contains(QStringLiteral("<SPLITTERVDEV>120 380</SPLITTERVDEV>")), qPrintable(record));
    }
};

MAINWINDOW_TEST_MAIN(TestMainWindowPlans)
#include "tst_mainwindowplans.moc"
