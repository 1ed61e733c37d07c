// The main window's card area against a simulated Kernel through the real
// Director: the card information panel's four pages, the navigator's tiles,
// the command strip, the characteristics text and the key holders tab. The
// documents are read back through their root objects; pictures of the card
// area are saved under the test's folder.
#include "shell/mainwindow.h"

#include "ui_mainwindow.h"

#include "core/records/tzinterval.h"
#include "custinfo/xoinfosmodel.h"
#include "director/currenttz.h"
#include "shell/style.h"
#include "tests/director/directorfixture.h"
#include "tests/shell/qtwarnings.h"
#include "tests/sim/kernel/kernelanswers.h"
#include "tests/sim/kernel/kernelcards.h"
#include "tests/shell/mainwindowmain.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QTest>
#include <qqml.h>

#include <memory>

using namespace directorfixture;

namespace {

// Card id carried by the device object, so making object 1 current with this card (kernelCard,
// fieldSwitches) shows the device's own card and selects the navigator's root tile.
constexpr int rootCard = 21;
// Device object id; every loop built by loopOf names it as its parent, which puts those loops
// under the root card in the navigator.
constexpr int rootObject = 1;
// Object ids of the three mobile objects; initTestCase keys their answers by these ids, and
// setCurrent(1, -1, id) with each of them opens the vehicle, ambulance and key holder pages (1, 2
// and 3) in turn.
constexpr int carObject = 50;
constexpr int crewObject = 51;
constexpr int holderObject = 52;
// Photo id stored in the key holder's person record and used as the key for addPhoto; keyHolder
// also emits setXophoto with this id and with this id plus one, to check that only the matching id
// changes the picture.
constexpr int holderPhoto = 5;

// Builds a child of the device, with type 162 unless given, labelled with its own id. The local
// address sets the navigator's order and its "05"-style titles, the state feeds the tile colour,
// and idcust names the card the loop carries.
KernelData::Object loopOf(int id, int subtype, int localaddr, int state, int idcust, int type = 162)
{
    KernelData::Object object = KernelData::object(id, rootObject, type, subtype, QStringLiteral("Зона %1").arg(id),
                                                   idcust);
    object.localaddr = localaddr;
    object.state = state;
    return object;
}

// Builds a top-level object (parent 0, type 169). carxo is stored as 1 or 0; only the key holder
// sets it, and the tests expect subtypes 1, 20 and 13 to open pages 1, 2 and 3.
KernelData::Object mobileOf(int id, int subtype, const QString& label, bool carxo = false)
{
    KernelData::Object object = KernelData::object(id, 0, 169, subtype, label);
    object.carxo = carxo ? 1 : 0;
    return object;
}

// A device with card 21 and seven children: plain loops 5, 12 and 2 (two
// armed, one disarmed), a relay, a temperature sensor, an output and a
// loop numbered 123; a vehicle, an ambulance crew and a key holder.
KernelData cardBase()
{
    KernelData data;
    // Single range 1; the director and navigator calls below all pass 1 as their first argument.
    data.ranges = {1};
    // Names of the actions the kernel offers; the command strip's arm and disarm buttons bind to
    // these actions.
    data.actions = QStringList{"action_Current_Arm", "action_Current_Disarm", "action_Current_State"};
    // One customer per card id; each number is the id plus 100, so card 21 gets 121.
    for (int id : {21, 31, 32, 33, 34, 35, 36, 37})
        data.customers << KernelData::Customer{id, 100 + id, -1, QStringLiteral("Карточка %1").arg(id), 2, 0, 1};
    // Loop 12 alone has state 3, while loops 11, 13 and 17 have state 2. navigator relies on this:
    // tile 0 (loop 13, address 2) and tile 2 (loop 12, address 12) must differ in colour. Loops
    // 14, 15 and 16 have nonzero subtypes or type 182, and navigator expects only four tiles.
    data.objects = {KernelData::object(rootObject, 0, 150, 0, QStringLiteral("Прибор"), rootCard),
                    loopOf(11, 0, 5, 2, 31),
                    loopOf(12, 0, 12, 3, 32),
                    loopOf(13, 0, 2, 2, 33),
                    loopOf(14, 11, 1, 2, 34),
                    loopOf(15, 16, 3, 2, 35),
                    loopOf(16, 2, 6, 2, 36, 182),
                    loopOf(17, 0, 123, 2, 37),
                    mobileOf(carObject, 1, QStringLiteral("Машина")),
                    mobileOf(crewObject, 20, QStringLiteral("Бригада")),
                    mobileOf(holderObject, 13, QStringLiteral("Клиент"), true)};
    return data;
}

// Makes a small PNG: a 60 by 80 blue picture with a white square. initTestCase hashes these bytes
// with SHA-1 and registers them as the key holder's photo.
QByteArray photoBytes()
{
    QImage image(60, 80, QImage::Format_RGB32);
    image.fill(QColor(0x40, 0x80, 0xc0));
    // The painter must end before the image is saved, so that the white square is part of the
    // encoded bytes.
    QPainter painter(&image);
    painter.fillRect(20, 10, 20, 20, Qt::white);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// Tests share one window, kernel and web simulator built once in initTestCase, and the slots run
// in the order they are declared. Later slots rely on what earlier ones leave behind: kernelCard
// leaves the root card current for cardRowsShownWhole, premisesAndKeyHolders and navigator, and
// webCard leaves the card with three phones on show for hints.
class TestMainWindowCard : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> kernel;
    // Answer table built in initTestCase; it holds the full cards, cars and photo that the
    // simulated kernel returns.
    KernelAnswers* answers = nullptr;
    // Simulated web service; initTestCase gives it an account and kernel 7, and webCardFromService
    // sets its replies per command.
    GrdwebSim web;
    std::unique_ptr<MainWindow> window;
    // The director singleton, taken after configure and reinit in initTestCase.
    Director* director = nullptr;
    // The key holder's birth date as the simulator keeps it.
    QDate holderBirth;

    Ui_MainWindow* ui() const { return window->ui; }
    QQuickItem* root(QQuickWidget* panel) const { return panel->rootObject(); }
    // Looks a page up by objectName anywhere under the card panel's root; returns null when no
    // such page exists.
    QObject* deskinfo(const char* name) const
    {
        return root(ui()->quick_Deskinfo)->findChild<QObject*>(QString::fromLatin1(name));
    }
    // Null when either the page or the field is absent, so text() can report a missing field
    // instead of crashing.
    QObject* field(const char* page, const char* name) const
    {
        QObject* item = deskinfo(page);
        return item ? item->findChild<QObject*>(QString::fromLatin1(name)) : nullptr;
    }
    QString text(const char* page, const char* name) const
    {
        QObject* item = field(page, name);
        return item ? item->property("text").toString() : QStringLiteral("<none>");
    }
    // Dereferences the field unchecked; call it only for fields that are known to exist on the
    // page.
    QColor colour(const char* page, const char* name) const
    {
        return field(page, name)->property("color").value<QColor>();
    }
    // What the QML engine said about the documents: its messages name them.
    static QStringList documentWarnings()
    {
        // Keeps the captured messages that contain "qrc:/", ".qml" or "QML", so warnings from
        // other sources do not fail the document checks.
        return qtwarnings::all().filter(QRegularExpression(QStringLiteral("qrc:/|\\.qml|QML")));
    }
    // The panel root's currentIndex: -1 before anything is current, 0 for a card, then 1, 2 and 3
    // for the vehicle, ambulance and key holder pages.
    int currentPage() const { return root(ui()->quick_Deskinfo)->property("currentIndex").toInt(); }
    // Invokes a function of a QML object through the meta-object system. QML functions take and
    // return QVariant, so both the argument and the result are QVariant. An invalid argument
    // selects the call with no arguments; if the invocation fails, the result stays an invalid
    // QVariant.
    QVariant call(QObject* object, const char* function, const QVariant& argument = QVariant())
    {
        QVariant result;
        if (argument.isValid())
            QMetaObject::invokeMethod(object, function, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, argument));
        else
            QMetaObject::invokeMethod(object, function, Q_RETURN_ARG(QVariant, result));
        return result;
    }
    void save(QWidget* widget, const QString& name)
    {
        // Gives the scene 200 ms to render before the grab, so the picture shows the state just
        // checked.
        QTest::qWait(200);
        // Pictures go into the folder named by OPDESK_ROOT; when the variable is unset, QDir of an
        // empty path resolves against the current directory.
        const QString file = QDir(qEnvironmentVariable("OPDESK_ROOT")).filePath(name + QStringLiteral(".png"));
        // A QVERIFY here ends only this helper. The failure is still recorded, but the calling
        // test goes on.
        QVERIFY(widget->grab().save(file));
        qInfo().noquote() << "Picture:" << file;
    }

    // The navigator's tile of a list row, through the list itself.
    QQuickItem* tile(int row)
    {
        QObject* list = root(ui()->quick_Custnav)->findChild<QObject*>(QStringLiteral("navitems"));
        QQuickItem* item = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, row));
        return item;
    }
    // Clicks the middle of the item: its centre is mapped into scene coordinates, which the mouse
    // event then uses as a position inside the panel widget.
    static void click(QQuickWidget* panel, QQuickItem* item)
    {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }
    QQuickItem* button(const char* name) const
    {
        return root(ui()->quick_Custcmds)->findChild<QQuickItem*>(QString::fromLatin1(name));
    }
    // Builds a schedule whose intervals each hold four numbers: start hour, start minute, end
    // hour, end minute; {9, 0, 18, 0} reads back as "09:00-18:00". Each interval is given tz as
    // its last argument, and the caller owns the returned object, as webCard does with unique_ptr.
    static CurrentTz* zone(const QString& name, QList<QList<int>> intervals)
    {
        auto* tz = new CurrentTz;
        tz->name = name;
        tz->showName = true;
        for (const QList<int>& each : intervals)
            tz->intervals << new TzInterval(each.at(0), each.at(1), each.at(2), each.at(3), tz);
        return tz;
    }

private slots:
    void initTestCase()
    {
        prepareRoot();
        // The warning hook goes in before any document loads, so documentsLoad sees every message
        // the engine gives while the panels are built.
        qtwarnings::install();
        // Both types are registered before the window exists, so the documents can import them
        // when the panels load.
        qmlRegisterType<TzInterval>("Velmor.TaviroA", 1, 0, "TzInterval");
        qmlRegisterType<CurrentTz>("Velmor.TaviroA", 1, 0, "CurrentTz");
        velmor::style::stylize(*qApp, QStringLiteral("Tvr3x"));

        // The simulator starts from cardBase's objects; everything the kernel answers is
        // registered on answers before listen() opens the port.
        kernel = std::make_unique<SimKernel>(cardBase());
        answers = new KernelAnswers(kernel->sim.get(), kernel->sim.get());
        // The root card is the only one with longarm and a contract text. kernelCard therefore
        // expects the always-guarded mark to be visible and the contract in red.
        kernelcards::FullCard card;
        card.longarm = true;
        card.contract = QStringLiteral("Договор приостановлен");
        answers->addFullCard(rootCard, card);
        // Every loop card gets a default full card, so making loop 11 current in fieldSwitches
        // still brings a card number of "0042".
        for (int idcust : {31, 32, 33, 34, 35, 36, 37})
            answers->addFullCard(idcust, kernelcards::FullCard());
        KernelAnswers::Car car;
        car.model = QStringLiteral("Веста");
        car.mark = QStringLiteral("Лада");
        car.stateNumber = QStringLiteral("А123ВС");
        car.colour = QStringLiteral("белый");
        car.vin = QStringLiteral("XTA000");
        // The driver's two phones; vehicle expects them joined as "111; 222".
        car.persons = {{7, 1, QStringLiteral("Сидоров"), QStringLiteral("Сидор"), QString(), QString(), QString(),
                        QString(), {QStringLiteral("111"), QStringLiteral("222")}, 0}};
        answers->addCar(carObject, car);
        KernelAnswers::Car crew;
        crew.model = QStringLiteral("Газель");
        crew.stateNumber = QStringLiteral("Б777");
        crew.smpId = QStringLiteral("Бр-12");
        crew.smpFio = QStringLiteral("Врач В.В.");
        crew.smpPhone = QStringLiteral("03");
        crew.smpHospname = QStringLiteral("Больница №1");
        crew.smpHospaddr = QStringLiteral("ул. Мира, 5");
        crew.smpCar = QStringLiteral("Реанимобиль");
        crew.smpCalladdr = QStringLiteral("пр. Победы, 10");
        answers->addCar(crewObject, crew);
        KernelAnswers::Car holder;
        // Twenty-one years and three days back, so the birthday has already passed this year and
        // the age reads 21, as keyHolder checks.
        holderBirth = QDate::currentDate().addYears(-21).addDays(-3);
        holder.persons = {{8, 1, QStringLiteral("Кузнецова"), QStringLiteral("Анна"),
                           holderBirth.toString(QStringLiteral("dd.MM.yyyy")), QStringLiteral("ул. Садовая, 3"),
                           QStringLiteral("Школа"), QStringLiteral("Рост средний"), {QStringLiteral("333")},
                           holderPhoto}};
        answers->addCar(holderObject, holder);
        const QByteArray photo = photoBytes();
        // The photo is registered with the hex SHA-1 of its own bytes as its hash.
        answers->addPhoto(holderPhoto, photo,
                          QString::fromLatin1(QCryptographicHash::hash(photo, QCryptographicHash::Sha1).toHex()));

        QVERIFY(kernel->listen());
        QVERIFY(web.start());
        web.setAccount(QStringLiteral("duty"), QStringLiteral("pw"));
        // Web kernel 7 is the kernel that webCardFromService's card reply names in idKernel.
        web.setKernels(QJsonObject{{"7", QJsonObject{{"hash", 11}, {"name", "Ядро 7"}, {"rights", QJsonObject{}}}}});
        QVERIFY(configure({kernelEntry(QStringLiteral("Ядро"), kernel->port())}, {webEntry(QStringLiteral("Веб"), web)}));
        director = Director::getInstance();
        director->reinit();
        QVERIFY(goOnline(1));
        // Web service 1001 must be ready before webCardFromService makes one of its cards current.
        QTRY_VERIFY_WITH_TIMEOUT(tvrgrdwebs().value(1001) && tvrgrdwebs().value(1001)->isReady(), waitMs);
        // The key holder is the last object in cardBase's list; the wait stops once the director
        // knows it, before the window is built from the director's state.
        QTRY_VERIFY_WITH_TIMEOUT(director->getObj(1, holderObject), waitMs);

        window = std::make_unique<MainWindow>();
        window->resize(1280, 900);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Each panel must have loaded its document from the docks folder and reached Ready before
        // any test looks up its items.
        for (QQuickWidget* panel : {ui()->quick_Custnav, ui()->quick_Deskinfo, ui()->quick_Custcmds})
            QTRY_VERIFY_WITH_TIMEOUT(panel->source().toString().contains(QLatin1String("/docks/"))
                                         && panel->status() == QQuickWidget::Ready,
                                     waitMs);
    }

    void cleanupTestCase()
    {
        // The window goes first, then the kernel connections are closed, and the web service stops
        // last.
        window.reset();
        QVERIFY(closeAllConnections());
        web.stop();
    }

    // The documents load without a warning; no page is shown at first.
    void documentsLoad()
    {
        // Nothing has been made current yet, so the card panel shows no page.
        QCOMPARE(currentPage(), -1);
        QVERIFY(root(ui()->quick_Custnav)->findChild<QObject*>(QStringLiteral("navitems")));
        QVERIFY(root(ui()->quick_Custcmds)->findChild<QObject*>(QStringLiteral("btnYet")));
        QVERIFY2(documentWarnings().isEmpty(), qPrintable(documentWarnings().join('\n')));
    }

    // The loading text until the card arrives, then its fields.
    void kernelCard()
    {
        // The page switches at once, before any answer arrives: the loading text is red and the
        // card number is disabled until the card comes.
        QCOMPARE(director->setCurrent(1, rootCard, rootObject), Director::CurrentResult::success);
        QCOMPARE(currentPage(), 0);
        QCOMPARE(text("custinfo", "lbSpezNaz"), QStringLiteral("Загрука информации..."));
        QCOMPARE(colour("custinfo", "lbSpezNaz"), QColor(Qt::red));
        QCOMPARE(field("custinfo", "lbCardNum")->property("enabled").toBool(), false);

        // The card number is the sign that the kernel's answer has arrived; the rest of the fields
        // are read only after it.
        QTRY_COMPARE_WITH_TIMEOUT(text("custinfo", "lbCardNum"), QStringLiteral("0042"), waitMs);
        QCOMPARE(text("custinfo", "lbSpezNaz"), QString());
        QCOMPARE(text("custinfo", "lbCardName"), QStringLiteral("Магазин"));
        QCOMPARE(text("custinfo", "lbCardPasswd"), QStringLiteral("роза"));
        QCOMPARE(text("custinfo", "lbAddress"), QStringLiteral("ул. Ленина, 1"));
        // The first phone, " ..." for the others; the hint holds the list of
        // every phone, the first one too, one a line.
        QCOMPARE(text("custinfo", "lbPhone"), QStringLiteral("555-01 ..."));
        QCOMPARE(field("custinfo", "lbPhone")->property("content").toString(),
                 QStringLiteral("555-01\n123 (дом)\n456"));
        QCOMPARE(text("custinfo", "lbContractActive"), QStringLiteral("Договор приостановлен"));
        QCOMPARE(colour("custinfo", "lbContractActive"), QColor(Qt::red));
        QCOMPARE(text("custinfo", "lbPodezd"), QStringLiteral("2"));
        QCOMPARE(text("custinfo", "lbFloor"), QStringLiteral("3"));
        QVERIFY(field("custinfo", "lbCardNum")->property("enabled").toBool());
        QVERIFY(!text("custinfo", "lbCardStatus").isEmpty());
        QVERIFY(field("custinfo", "rzCUSTALWAYSGUARDED")->property("visible").toBool());
        // The regime schedule with its one interval of the day, the others empty.
        QCOMPARE(call(field("custinfo", "tzBar0"), "asString").toString(), QStringLiteral("08:00-20:30"));
        QCOMPARE(text("custinfo", "tzName0"), QStringLiteral("нет"));
        QCOMPARE(text("custinfo", "lbTzTitle"), QStringLiteral("Режимное время"));

        // The panel is exactly as high as its page.
        QTRY_VERIFY_WITH_TIMEOUT(ui()->quick_Deskinfo->height() > 100, waitMs);
        // Equal minimum and maximum heights mean the panel is fixed to its page's height instead
        // of stretching.
        QCOMPARE(ui()->quick_Deskinfo->minimumHeight(), ui()->quick_Deskinfo->maximumHeight());
        save(ui()->centralWidget, QStringLiteral("card-kernel"));
        QVERIFY2(documentWarnings().isEmpty(), qPrintable(documentWarnings().join('\n')));
    }

    // In a window as small as the demo's, where the command strip wraps to
    // two rows, the card panel still gets the height of its page: its last
    // rows (event, state, action) lie inside what its frame shows.
    void cardRowsShownWhole()
    {
        // Keeps the original size so that it can be restored at the end; later tests count on the
        // 1280 by 900 layout.
        const QSize size = window->size();
        const int stripHeight = ui()->quick_Custcmds->height();
        window->resize(1024, 700);
        // The strip growing taller shows that it has wrapped to two rows at the smaller width.
        QTRY_VERIFY_WITH_TIMEOUT(ui()->quick_Custcmds->height() > stripHeight, waitMs);
        QWidget* frame = ui()->frame_Custinfo;
        QQuickWidget* panel = ui()->quick_Deskinfo;
        // The part of the panel that the frame shows, in the frame's coordinates.
        const QRect visible = frame->contentsRect().intersected(panel->geometry());
        for (const char* name : {"lbCardStateTitle", "lbCardStatusDT", "lbOperActionDT"}) {
            auto* label = qobject_cast<QQuickItem*>(field("custinfo", name));
            QVERIFY2(label, name);
            const QRectF scene = label->mapRectToScene(QRectF(0, 0, label->width(), label->height()));
            // The label's scene rectangle is shifted by the panel's position, which brings it into
            // the same frame coordinates as visible.
            const QRect inFrame = scene.toAlignedRect().translated(panel->pos());
            QVERIFY2(visible.contains(inFrame),
                     qPrintable(QStringLiteral("%1 at %2..%3, the frame shows %4..%5")
                                    .arg(QLatin1String(name)).arg(inFrame.top()).arg(inFrame.bottom())
                                    .arg(visible.top()).arg(visible.bottom())));
        }
        save(ui()->centralWidget, QStringLiteral("card-kernel-1024"));
        window->resize(size);
    }

    // The premises answer reaches the characteristics text; the card's key
    // holders fill the key holders tab and count in its title.
    void premisesAndKeyHolders()
    {
        // The root card is still current from kernelCard; the wait lasts until the premises answer
        // has filled the text.
        QTRY_VERIFY_WITH_TIMEOUT(ui()->plainText_Custxka->toPlainText().startsWith(QStringLiteral("Подъезд: 2; ")),
                                 waitMs);
        QCOMPARE(window->wndCustxka.text(), ui()->plainText_Custxka->toPlainText());
        QVERIFY(ui()->tabXolist->isEnabled());
        // The root card's full card brings two key holders; their order in the model is not fixed,
        // so the names are sorted before the comparison.
        QTRY_COMPARE_WITH_TIMEOUT(ui()->tableView_Xolist->model()->rowCount(), 2, waitMs);
        const int tab = ui()->tabWidget->indexOf(ui()->tabXolist);
        QTRY_COMPARE(ui()->tabWidget->tabText(tab), QStringLiteral("Список ХО (2)"));
        QStringList names;
        for (int row = 0; row < 2; ++row)
            names << ui()->tableView_Xolist->model()->index(row, XoinfosModel::Fio).data().toString();
        names.sort();
        QCOMPARE(names, (QStringList{QStringLiteral("Иванов И.И."), QStringLiteral("Петров П.П.")}));
        // A count of 0 still shows "(0)", while -1 drops the count from the title; the count is
        // set back to 2 afterwards.
        window->updXolistCount(0);
        QCOMPARE(ui()->tabWidget->tabText(tab), QStringLiteral("Список ХО (0)"));
        window->updXolistCount(-1);
        QCOMPARE(ui()->tabWidget->tabText(tab), QStringLiteral("Список ХО"));
        window->updXolistCount(2);
        ui()->tabWidget->setCurrentWidget(ui()->tabXolist);
        save(window.get(), QStringLiteral("keyholders-tab"));
    }

    // The root card's plain loops by local address, "05"-style titles,
    // coloured by guard state, marked when in the multi-selection; a click
    // makes a loop current.
    void navigator()
    {
        // The model holds the four plain loops 11, 12, 13 and 17, at local addresses 5, 12, 2 and
        // 123; the tiles come out sorted by address.
        QCOMPARE(window->custnavModel.rowCount(), 4);
        QStringList titles;
        for (int row = 0; row < 4; ++row) {
            QQuickItem* item = tile(row);
            QVERIFY(item);
            titles << item->property("title").toString();
            const int idobj = item->property("id2").toInt();
            // Each tile's colour must be what the model gives for its own object id, which the
            // tile exposes as id2.
            QCOMPARE(item->property("bgcolor").value<QColor>(), window->custnavModel.colorOf(1, idobj));
            QVERIFY(!item->property("marked").toBool());
        }
        QCOMPARE(titles, (QStringList{"02", "05", "12", "123"}));
        QCOMPARE(tile(0)->property("bgcolor").value<QColor>(), window->custnavModel.colorOf(1, 13));
        QVERIFY(tile(0)->property("bgcolor").value<QColor>() != tile(2)->property("bgcolor").value<QColor>());
        // The root tile stays selected because the root card is current.
        QQuickItem* rootTile = root(ui()->quick_Custnav)->findChild<QQuickItem*>(QStringLiteral("navitem0"));
        QVERIFY(rootTile->property("selected").toBool());

        // A range entry for card 32 and object 12 marks only tile 2, which is loop 12 at address
        // 12; clearing the range removes the mark.
        QList<CurangeItem> range{{1, 32, 12, 0}};
        director->setCurange(range);
        QTRY_VERIFY(tile(2)->property("marked").toBool());
        QVERIFY(!tile(1)->property("marked").toBool());
        director->clrCurange();
        QTRY_VERIFY(!tile(2)->property("marked").toBool());

        // Clicking tile 1 (loop 11, card 31) must emit currentChanged exactly once, with range 1,
        // card 31 and object 11 as its first three arguments, and move the selection off the root
        // tile.
        QSignalSpy current(director, &Director::currentChanged);
        click(ui()->quick_Custnav, tile(1));
        QTRY_COMPARE(current.count(), 1);
        QCOMPARE(current.first().mid(0, 3), (QVariantList{1, 31, 11}));
        QTRY_VERIFY(tile(1)->property("selected").toBool());
        QVERIFY(!rootTile->property("selected").toBool());
        QCOMPARE(window->pults.activePult(), 1);
    }

    // The buttons follow their actions and trigger them; "Еще..." pops up
    // the menu of further commands. "Х-ка" shows and hides its window.
    void commandStrip()
    {
        QQuickItem* arm = button("btnArm");
        QAction* action = ui()->action_Current_Arm;
        // The enabled state is switched both ways, and the button follows without waiting; the
        // action's original state is restored afterwards so other tests are unaffected.
        const bool was = action->isEnabled();
        action->setEnabled(false);
        QCOMPARE(arm->property("enabled").toBool(), false);
        action->setEnabled(true);
        QCOMPARE(arm->property("enabled").toBool(), true);
        action->setEnabled(was);
        QCOMPARE(button("btnDisArm")->property("text").toString(), QStringLiteral("Снять"));

        // The characteristics button toggles its window: the first click shows it and the second
        // hides it.
        QVERIFY(button("btnCustxka")->property("enabled").toBool());
        QVERIFY(window->wndCustxka.isHidden());
        click(ui()->quick_Custcmds, button("btnCustxka"));
        QTRY_VERIFY(window->wndCustxka.isVisible());
        click(ui()->quick_Custcmds, button("btnCustxka"));
        QTRY_VERIFY(window->wndCustxka.isHidden());

        click(ui()->quick_Custcmds, button("btnYet"));
        QTRY_VERIFY(window->menuCustcmdsYet.isVisible());
        // The menu is hidden so that it does not hold the mouse when later tests click.
        window->menuCustcmdsYet.hide();
    }

    // The web card through the reaction web service: its schedules come by
    // the command id of their own request, later than the card.
    void webCardFromService()
    {
        // Wraps a JSON object as a compact reply body that the simulator sends after delayMs.
        const auto reply = [](const QJsonObject& object, int delayMs) {
            GrdwebSim::Reply answer;
            answer.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
            answer.delayMs = delayMs;
            return answer;
        };
        // The card reply comes at once and the schedule reply 1.5 s later, so the card's fields
        // can be checked while all three schedules still show the loading text.
        web.setCommandReply(QStringLiteral("getCustInfo"),
                            reply({{"idKernel", 7},
                                   {"idCust", 88},
                                   {"custState", 2},
                                   {"custNum", "0888"},
                                   {"name", "Аптека"},
                                   {"address", "ул. Гагарина, 4"},
                                   {"phoneNums", QJsonArray{QJsonObject{{"phoneNumber", "700"}}}},
                                   {"contract", "Д-88"}},
                                  0));
        const QDateTime day(QDate(2026, 12, 9), QTime(12, 0)); // a Wednesday
        // Missing minute fields count as zero: the first window has no endMinute and the second no
        // startMinute, which gives "08:30-12:00; 13:00-18:45" on the regime bar.
        const QJsonArray windows{QJsonObject{{"startHour", 8}, {"startMinute", 30}, {"endHour", 12}},
                                 QJsonObject{{"startHour", 13}, {"endHour", 18}, {"endMinute", 45}}};
        // Schedule reply keyed by the day's milliseconds since the epoch. The regime is type 3
        // with windows; the trouble schedule is type 1, which the test expects to read "Всегда",
        // and the disarm schedule is type 2, expected to read "Никогда".
        web.setCommandReply(QStringLiteral("getTzInfo"),
                            reply({{QString::number(day.toMSecsSinceEpoch()),
                                    QJsonObject{{"LTZRegime", QJsonObject{{"typeTimeInterval", 3},
                                                                          {"name", "Рабочие часы"},
                                                                          {"timeZone", windows}}},
                                                {"LTZTrouble", QJsonObject{{"typeTimeInterval", 1}}},
                                                {"LTZDisarm", QJsonObject{{"typeTimeInterval", 2}}}}}},
                                  1500));
        // Current item on web service 1001, web kernel 7, card 88; the page switches to 0 at once.
        director->setCurrent(CurrentItem::grdweb(1001, 7, 88, -1));
        QCOMPARE(currentPage(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(text("custinfo", "lbCardNum"), QStringLiteral("0888"), waitMs);
        QCOMPARE(text("custinfo", "lbCardName"), QStringLiteral("Аптека"));
        QCOMPARE(text("custinfo", "lbPhone"), QStringLiteral("700"));
        // The plain contract text "Д-88" gives green.
        QCOMPARE(colour("custinfo", "lbContractActive"), QColor("green"));
        for (const char* name : {"tzName0", "tzName1", "tzName2"})
            QCOMPARE(text("custinfo", name), QStringLiteral("Загрузка..."));
        QTRY_COMPARE_WITH_TIMEOUT(text("custinfo", "tzName1"), QStringLiteral("Всегда"), waitMs);
        QCOMPARE(text("custinfo", "tzName2"), QStringLiteral("Никогда"));
        QCOMPARE(call(field("custinfo", "tzBar0"), "asString").toString(), QStringLiteral("08:30-12:00; 13:00-18:45"));
        // Clears the web card so that webCard starts from nothing.
        director->unCurrent();
    }

    // A web card: its schedules show "Загрузка..." until the reply with the
    // card's command id; a reply with another id changes nothing.
    void webCard()
    {
        // No Kernel card stays selected, so no late answer of one comes in.
        director->unCurrent();
        // Emitting the request directly brings the loading text, just as a real request would.
        emit director->reqCustinfo();
        QCOMPARE(text("custinfo", "lbSpezNaz"), QStringLiteral("Загрука информации..."));
        // The last argument, 55, is the command id that the schedule reply must carry. With three
        // phones the field shows the first one followed by " ...", and the not-renewed contract
        // turns orange.
        emit director->setTvrgrdwebCustinfo(
            1001, 7, 77, 2, 0, "01.03.2026 10:00", "0777", "Склад", "ул. Заводская, 9", {"100", "200", "300"}, "100",
            "Склад", "звонить", "", "", "", "дуб", "", "УКТ", "1234", "", "ООО Хоз", "Сервис", "Техник Т.", "ключ",
            "45 сек", false, "1", "2", "", "", "", "", "", "Договор не перезаключен", "старый договор", "Тревога",
            1, 1, "01.03.2026 09:00", "зона 1", "Выезд", 2, "01.03.2026 09:05", "экипаж 3", 55u);
        QCOMPARE(text("custinfo", "lbCardNum"), QStringLiteral("0777"));
        QCOMPARE(text("custinfo", "lbPhone"), QStringLiteral("100 ..."));
        QCOMPARE(colour("custinfo", "lbContractActive"), QColor("orange"));
        QCOMPARE(text("custinfo", "lblCardState"), QStringLiteral("Тревога"));
        QCOMPARE(text("custinfo", "lbOperActionExt"), QStringLiteral("экипаж 3"));
        QVERIFY(!field("custinfo", "rzCUSTALWAYSGUARDED")->property("visible").toBool());
        for (const char* name : {"tzName0", "tzName1", "tzName2"})
            QCOMPARE(text("custinfo", name), QStringLiteral("Загрузка..."));

        std::unique_ptr<CurrentTz> regime(zone("Будни", {{7, 30, 19, 0}}));
        std::unique_ptr<CurrentTz> trouble(zone("Ночь", {{22, 0, 6, 0}}));
        std::unique_ptr<CurrentTz> disarm(zone("День", {{9, 0, 18, 0}, {19, 0, 20, 0}}));
        // A reply with command id 56 does not match the card's 55, so the names keep the loading
        // text and the regime bar stays empty.
        emit director->setTvrgrdwebCustinfoTz(56u, regime.get(), trouble.get(), disarm.get());
        QCOMPARE(text("custinfo", "tzName0"), QStringLiteral("Загрузка..."));
        QCOMPARE(call(field("custinfo", "tzBar0"), "asString").toString(), QString());
        // The matching id fills all three schedules: regime at index 0, trouble at 1 and disarm at
        // 2.
        emit director->setTvrgrdwebCustinfoTz(55u, regime.get(), trouble.get(), disarm.get());
        QCOMPARE(text("custinfo", "tzName0"), QStringLiteral("Будни"));
        QCOMPARE(text("custinfo", "tzName1"), QStringLiteral("Ночь"));
        QCOMPARE(call(field("custinfo", "tzBar2"), "asString").toString(), QStringLiteral("09:00-18:00; 19:00-20:00"));
        save(ui()->centralWidget, QStringLiteral("card-web"));

        // The arrows step through the three schedules round.
        QQuickItem* next = root(ui()->quick_Deskinfo)->findChild<QQuickItem*>(QStringLiteral("btnTzNext"));
        QQuickItem* previous = root(ui()->quick_Deskinfo)->findChild<QQuickItem*>(QStringLiteral("btnTzPrev"));
        // The arrows wrap around: previous from the regime (0) goes to disarm (2), next twice goes
        // 2→0→1 to trouble, and previous brings the title back to the regime.
        click(ui()->quick_Deskinfo, previous);
        QTRY_COMPARE(text("custinfo", "lbTzTitle"), QStringLiteral("Время для снятия"));
        click(ui()->quick_Deskinfo, next);
        click(ui()->quick_Deskinfo, next);
        QTRY_COMPARE(text("custinfo", "lbTzTitle"), QStringLiteral("Время для сработок"));
        click(ui()->quick_Deskinfo, previous);
        QTRY_COMPARE(text("custinfo", "lbTzTitle"), QStringLiteral("Режимное время"));
        QVERIFY2(documentWarnings().isEmpty(), qPrintable(documentWarnings().join('\n')));
    }

    // A click on a hint field shows its full text in the hint window.
    void hints()
    {
        // webCard's card is still on show, with number 0777 and phones 100, 200 and 300, so the
        // hint's title and text come from it.
        QQuickItem* phone = qobject_cast<QQuickItem*>(field("custinfo", "lbPhone"));
        click(ui()->quick_Deskinfo, phone);
        QTRY_VERIFY(window->wndHint.isVisible());
        QCOMPARE(window->wndHint.windowTitle(), QStringLiteral("Карточка 0777: поле \"Телефоны\""));
        QCOMPARE(window->wndHint.text(), QStringLiteral("100\n200\n300"));
        window->wndHint.hide();
    }

    // The phones field: the first phone, followed by " ..." when there are
    // more, however short they are; the field keeps its width and the hint
    // holds them all.
    void phones_data()
    {
        QTest::addColumn<QStringList>("phones");
        QTest::addColumn<QString>("shown");
        QTest::newRow("one") << QStringList{"100"} << "100";
        // Two phones as short as "100" still get " ...": only the count of phones decides, not how
        // long they are.
        QTest::newRow("two short") << QStringList{"100", "200"} << "100 ...";
        QTest::newRow("three long")
            << QStringList{"+7 (495) 123-45-67", "+7 (916) 765-43-21", "+7 (903) 111-22-33"} << "+7 (495) 123-45-67 ...";
    }

    void phones()
    {
        QFETCH(QStringList, phones);
        QFETCH(QString, shown);
        // Clears the current item before each row; every row's card carries command id 57 and the
        // row's phone list, with the first phone as the main phone.
        director->unCurrent();
        emit director->setTvrgrdwebCustinfo(
            1001, 7, 78, 2, 0, "01.03.2026 10:00", "0778", "Склад", "ул. Заводская, 9", phones, phones.first(),
            "Склад", "звонить", "", "", "", "дуб", "", "УКТ", "1234", "", "ООО Хоз", "Сервис", "Техник Т.", "ключ",
            "45 сек", false, "1", "2", "", "", "", "", "", "Договор не перезаключен", "старый договор", "Тревога",
            1, 1, "01.03.2026 09:00", "зона 1", "Выезд", 2, "01.03.2026 09:05", "экипаж 3", 57u);
        QCOMPARE(text("custinfo", "lbPhone"), shown);
        // The width stays 150 whether one short phone or three long ones are shown.
        QCOMPARE(field("custinfo", "lbPhone")->property("width").toInt(), 150);
        QCOMPARE(field("custinfo", "lbPhone")->property("content").toString(), phones.join('\n'));
        // The picture is named by the number of phones, so each row writes its own file.
        save(ui()->centralWidget, QStringLiteral("card-phones-%1").arg(phones.size()));
    }

    void vehicle()
    {
        // The vehicle page is 1. Its mark field shows the red loading text until the car's answer
        // arrives, then turns black; the state number is green.
        QCOMPARE(director->setCurrent(1, -1, carObject), Director::CurrentResult::success);
        QCOMPARE(currentPage(), 1);
        QCOMPARE(text("carinfoAuto", "lbMark"), QStringLiteral("Загрука информации..."));
        QCOMPARE(colour("carinfoAuto", "lbMark"), QColor(Qt::red));
        QTRY_COMPARE_WITH_TIMEOUT(text("carinfoAuto", "lbModel"), QStringLiteral("Веста"), waitMs);
        QCOMPARE(text("carinfoAuto", "lbMark"), QStringLiteral("Лада"));
        QCOMPARE(colour("carinfoAuto", "lbMark"), QColor(Qt::black));
        QCOMPARE(text("carinfoAuto", "lbStatenum"), QStringLiteral("А123ВС"));
        QCOMPARE(colour("carinfoAuto", "lbStatenum"), QColor("green"));
        QCOMPARE(text("carinfoAuto", "lbVin"), QStringLiteral("XTA000"));
        // The driver's phones are joined with "; ".
        QCOMPARE(text("carinfoAuto", "lbXoPhones"), QStringLiteral("111; 222"));
        QVERIFY(text("carinfoAuto", "lbXo").contains(QStringLiteral("Сидоров")));
    }

    void ambulance()
    {
        // The ambulance page is 2; the loading text stays in the car field until the crew's answer
        // arrives.
        QCOMPARE(director->setCurrent(1, -1, crewObject), Director::CurrentResult::success);
        QCOMPARE(currentPage(), 2);
        QCOMPARE(text("carinfoSmp", "lbCar"), QStringLiteral("Загрука информации..."));
        QTRY_COMPARE_WITH_TIMEOUT(text("carinfoSmp", "lbSmpId"), QStringLiteral("Бр-12"), waitMs);
        QCOMPARE(text("carinfoSmp", "lbCar"), QStringLiteral("Реанимобиль"));
        QCOMPARE(text("carinfoSmp", "lbModel"), QStringLiteral("Газель"));
        QCOMPARE(text("carinfoSmp", "lbFio"), QStringLiteral("Врач В.В."));
        QCOMPARE(text("carinfoSmp", "lbHospname"), QStringLiteral("Больница №1"));
        QCOMPARE(text("carinfoSmp", "lbHospaddr"), QStringLiteral("ул. Мира, 5"));
        QCOMPARE(text("carinfoSmp", "lbCalladdr"), QStringLiteral("пр. Победы, 10"));
    }

    // The key holder's page with the age words and the photo, which comes
    // after the person by its photo id.
    void keyHolder()
    {
        // The key holder page is 3; its name field shows the red loading text until the person
        // arrives.
        QCOMPARE(director->setCurrent(1, -1, holderObject), Director::CurrentResult::success);
        QCOMPARE(currentPage(), 3);
        QCOMPARE(text("carinfoXo", "lbFio"), QStringLiteral("Загрука информации..."));
        QCOMPARE(colour("carinfoXo", "lbFio"), QColor(Qt::red));
        QTRY_VERIFY_WITH_TIMEOUT(text("carinfoXo", "lbFio").contains(QStringLiteral("Кузнецова")), waitMs);
        // The birth date the simulator was given, which a midnight since
        // does not move; three days past the birthday the age stays 21.
        QCOMPARE(text("carinfoXo", "lbBirth"),
                 holderBirth.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" (21 год)"));
        QCOMPARE(text("carinfoXo", "lbAddr"), QStringLiteral("ул. Садовая, 3"));
        QCOMPARE(text("carinfoXo", "lbWork"), QStringLiteral("Школа"));
        QCOMPARE(text("carinfoXo", "txtDescr"), QStringLiteral("Рост средний"));
        QObject* photo = field("carinfoXo", "photo");
        // The photo arrives after the person, by its photo id, and the image source becomes a
        // file: URL.
        QTRY_VERIFY_WITH_TIMEOUT(photo->property("source").toString().startsWith(QLatin1String("file:")), waitMs);
        QTRY_COMPARE(photo->property("status").toInt(), 1); // Image.Ready
        QCOMPARE(text("carinfoXo", "photoText"), QStringLiteral("<не удалось загрузить фото>"));
        save(ui()->centralWidget, QStringLiteral("card-keyholder"));

        // The photo window shows the same file.
        QQuickItem* area = root(ui()->quick_Deskinfo)->findChild<QQuickItem*>(QStringLiteral("photoArea"));
        click(ui()->quick_Deskinfo, area);
        QTRY_VERIFY(window->wndPhoto.isVisible());
        QVERIFY(window->wndPhoto.windowTitle().startsWith(QStringLiteral("Изображение - Кузнецова")));
        window->wndPhoto.hide();

        // Another photo message, or one without a file.
        emit director->setXophoto(holderPhoto + 1, QString());
        QVERIFY(photo->property("source").toString().startsWith(QLatin1String("file:")));
        emit director->setXophoto(holderPhoto, QString());
        QCOMPARE(text("carinfoXo", "photoText"), QStringLiteral("НЕТ ФОТО"));
        QCOMPARE(photo->property("source").toString(), QString());
        // A person without a photo; the age words of another age.
        emit director->setCarinfoXo(1, 9, QStringLiteral("Орлов О.О."), QDate::currentDate().addYears(-23), "", "",
                                    {}, "", 0);
        QCOMPARE(text("carinfoXo", "photoText"), QStringLiteral("НЕТ ФОТО"));
        QVERIFY(text("carinfoXo", "lbBirth").endsWith(QStringLiteral(" (23 года)")));
        emit director->setCarinfoXo(1, 9, QStringLiteral("Орлов О.О."), QDate(), "", "", {}, "", 0);
        QCOMPARE(text("carinfoXo", "lbBirth"), QString());
        QVERIFY2(documentWarnings().isEmpty(), qPrintable(documentWarnings().join('\n')));
    }

    // The characteristics text: premises line, blocks with their lines
    // indented, the route and the key holders.
    void characteristics_data()
    {
        QTest::addColumn<QStringList>("values"); // front floor balkon lockinfo route
        QTest::addColumn<bool>("holders");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("route");
        // Empty values give an empty text and an empty route.
        QTest::newRow("nothing") << QStringList{"", "", "", "", ""} << false << "" << "";
        QTest::newRow("floor and balcony")
            << QStringList{"", "3", "да", "", ""} << false << "Этаж: 3; Балкон: да; \n" << "";
        // Lock lines separated by "^-!-^" appear as separate lines indented by four spaces under
        // their heading.
        QTest::newRow("locked, two lines")
            << QStringList{"", "", "", "первая^-!-^вторая", ""} << false
            << "Заблокировано:\n    первая\n    вторая\n" << "";
        // The route's CRLF becomes LF in the route box, and the route is indented in the text. The
        // holder follows with its phones and keys indented by eight spaces, with no newline after
        // the last line.
        QTest::newRow("route and holders")
            << QStringList{"2", "", "", "", "налево\r\nнаправо"} << true
            << "Подъезд: 2; \n\nМаршрут движения:\n    налево\n    направо\nСписок ХО:\n    Иванов И.И.\n"
               "        Телефоны: 1; 2\n        Ключи: К1"
            << "налево\nнаправо";
    }

    void characteristics()
    {
        QFETCH(QStringList, values);
        QFETCH(bool, holders);
        QFETCH(QString, text);
        QFETCH(QString, route);
        SharedXoinfos list;
        if (holders) {
            auto xo = SharedXoinfo::create();
            xo->fio(QStringLiteral("Иванов И.И."));
            xo->phones = QStringList{"1", "2"};
            xo->keys = QStringList{"К1"};
            list << xo;
        }
        // Empty value for the unused parameters; the five row values go to argument positions 0,
        // 2, 8 and 13, and the route goes last.
        const QString e;
        window->setCustxka(values.at(0), e, values.at(1), e, e, e, e, e, values.at(2), e, e, e, e, values.at(3), list,
                           values.at(4));
        QCOMPARE(ui()->plainText_Custxka->toPlainText(), text);
        QCOMPARE(ui()->plainText_SchemeRoute->toPlainText(), route);
        QCOMPARE(window->wndCustxka.text(), text);
        // Clearing empties the text, the route box and the window's copy together.
        window->clrCustxka();
        QVERIFY(ui()->plainText_Custxka->toPlainText().isEmpty());
        QVERIFY(ui()->plainText_SchemeRoute->toPlainText().isEmpty());
        QVERIFY(window->wndCustxka.text().isEmpty());
    }

    // The shown-field switches, the pinned identifier, the "▼" menus, the
    // page's context menu and the panel's font.
    void fieldSwitches()
    {
        // Makes the root card current again after the web cards, and waits for its answer before
        // switching fields.
        QCOMPARE(director->setCurrent(1, rootCard, rootObject), Director::CurrentResult::success);
        QTRY_COMPARE_WITH_TIMEOUT(text("custinfo", "lbCardNum"), QStringLiteral("0042"), waitMs);
        const auto visible = [this](const char* name) { return field("custinfo", name)->property("visible").toBool(); };
        // The technician and service organisation fields exclude each other, as do the identifier
        // and the serial number.
        ui()->action_Custinfo_ShowTechman->trigger();
        QVERIFY(visible("lbTexnik") && !visible("lbOrgserv"));
        QCOMPARE(text("custinfo", "lbTexnik"), QStringLiteral("Петров"));
        ui()->action_Custinfo_ShowOrgserv->trigger();
        QVERIFY(!visible("lbTexnik") && visible("lbOrgserv"));
        ui()->action_Custinfo_ShowLuid->trigger();
        QVERIFY(visible("lbIdent") && !visible("lbSerial"));
        ui()->action_Custinfo_ShowSerialnum->trigger();
        QVERIFY(!visible("lbIdent") && visible("lbSerial"));
        // Pinning the identifier hides its menu button; unpinning brings it back, and the
        // identifier stays visible either way.
        emit window->showCustinfoField_LuidOnly(true);
        QVERIFY(visible("lbIdent") && !visible("btnmenuIdInfo"));
        emit window->showCustinfoField_LuidOnly(false);
        QVERIFY(visible("lbIdent") && visible("btnmenuIdInfo"));

        // A plain device does not pin the identifier.
        QSignalSpy pinned(window.get(), &MainWindow::showCustinfoField_LuidOnly);
        // The spy is in place before the switch, so the single emission from making loop 11
        // current is counted, with false.
        director->unCurrent();
        QCOMPARE(director->setCurrent(1, 31, 11), Director::CurrentResult::success);
        QCOMPARE(pinned.count(), 1);
        QCOMPARE(pinned.first().first().toBool(), false);
        QTRY_COMPARE_WITH_TIMEOUT(text("custinfo", "lbCardNum"), QStringLiteral("0042"), waitMs);

        // Returns the first visible menu among the panel widget's children, or null when none is
        // shown.
        const auto popped = [this]() -> QMenu* {
            for (QMenu* menu : ui()->quick_Deskinfo->findChildren<QMenu*>()) {
                if (menu->isVisible())
                    return menu;
            }
            return nullptr;
        };
        // After the switches above the service organisation is on show, so the service menu offers
        // just the technician action.
        click(ui()->quick_Deskinfo, qobject_cast<QQuickItem*>(field("custinfo", "btnmenuServiceInfo")));
        QTRY_VERIFY(popped());
        QCOMPARE(popped()->actions(), (QList<QAction*>{ui()->action_Custinfo_ShowTechman}));
        popped()->close();
        QTRY_VERIFY(!popped());
        click(ui()->quick_Deskinfo, qobject_cast<QQuickItem*>(field("custinfo", "btnmenuIdInfo")));
        QTRY_VERIFY(popped());
        QCOMPARE(popped()->actions().size(), 4);
        // The identifier is on show: the item offers the serial number.
        QCOMPARE(popped()->actions().first(), ui()->action_Custinfo_ShowSerialnum);
        QCOMPARE(popped()->actions().last(), ui()->action_Current_DropSerialNum);
        popped()->close();
        QTRY_VERIFY(!popped());

        // A right click near the top-left of the card name opens the page's context menu.
        QQuickItem* name = qobject_cast<QQuickItem*>(field("custinfo", "lbCardName"));
        const QPointF point = name->mapToScene(QPointF(5, 5));
        QTest::mouseClick(ui()->quick_Deskinfo, Qt::RightButton, Qt::NoModifier, point.toPoint());
        QTRY_VERIFY(window->menuCustinfo.isVisible());
        window->menuCustinfo.hide();

        QFont large = ui()->quick_Deskinfo->font();
        large.setPointSize(15);
        // One font change reaches every page: both the card page and the key holder page report
        // point size 15. The size is then set to 11.
        emit window->setDeskinfoFont(large);
        QCOMPARE(deskinfo("custinfo")->property("frameFont").value<QFont>().pointSize(), 15);
        QCOMPARE(deskinfo("carinfoXo")->property("frameFont").value<QFont>().pointSize(), 15);
        large.setPointSize(11);
        emit window->setDeskinfoFont(large);
    }

    void ageWords_data()
    {
        QTest::addColumn<int>("age");
        QTest::addColumn<QString>("word");
        // The Russian plural rule: a number ending in 1 but not in 11 takes "год", one ending in 2
        // to 4 but not in 12 to 14 takes "года", and everything else, including 0, 11, 105 and
        // 114, takes "лет".
        QTest::newRow("21") << 21 << " год";
        QTest::newRow("11") << 11 << " лет";
        QTest::newRow("23") << 23 << " года";
        QTest::newRow("12") << 12 << " лет";
        QTest::newRow("105") << 105 << " лет";
        QTest::newRow("1") << 1 << " год";
        QTest::newRow("114") << 114 << " лет";
        QTest::newRow("0") << 0 << " лет";
    }

    void ageWords()
    {
        QFETCH(int, age);
        QFETCH(QString, word);
        // Calls the panel root's ageWord function with the row's age.
        QCOMPARE(call(root(ui()->quick_Deskinfo), "ageWord", age).toString(), word);
    }

    void contractColours_data()
    {
        QTest::addColumn<QString>("contract");
        QTest::addColumn<QColor>("colour");
        // Only the contract text decides the colour: not renewed gives orange, suspended or not
        // valid gives red, and any other text, the empty one included, gives green.
        QTest::newRow("not renewed") << "Договор не перезаключен" << QColor("orange");
        // Written in capitals, the suspended text still gives red.
        QTest::newRow("suspended") << "ПРИОСТАНОВЛЕН с 01.03" << QColor("red");
        QTest::newRow("not valid") << "не действует" << QColor("red");
        QTest::newRow("running") << "Д-17 от 01.02.2026" << QColor("green");
        QTest::newRow("empty") << "" << QColor("green");
    }

    void contractColours()
    {
        QFETCH(QString, contract);
        QFETCH(QColor, colour);
        // The function returns a colour name as a string; converting it to QColor lets "red" and
        // the row's QColor compare equal.
        QCOMPARE(QColor(call(root(ui()->quick_Deskinfo), "contractColor", contract).toString()), colour);
    }
};

MAINWINDOW_TEST_MAIN(TestMainWindowCard)
#include "tst_mainwindowcard.moc"
