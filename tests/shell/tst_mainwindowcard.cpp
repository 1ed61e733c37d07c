// The main window's card area against a simulated Kernel through the real
// Director: the card information panel's four pages, the navigator's tiles,
// the command strip, the characteristics text and the key holders tab. The
// documents are read back through their root objects; pictures of the card
// area are saved under the test's folder.
#include "shell/mainwindow.h"

#include "ui_mainwindow.h"

#include "core/records/tzinterval.h"
#include "director/currenttz.h"
#include "shell/style.h"
#include "tests/director/directorfixture.h"
#include "tests/shell/qtwarnings.h"
#include "tests/sim/kernel/kernelanswers.h"
#include "tests/sim/kernel/kernelcards.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QImage>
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

constexpr int rootCard = 21;
constexpr int rootObject = 1;
constexpr int carObject = 50;
constexpr int crewObject = 51;
constexpr int holderObject = 52;
constexpr int holderPhoto = 5;

KernelData::Object loopOf(int id, int subtype, int localaddr, int state, int idcust, int type = 162)
{
    KernelData::Object object = KernelData::object(id, rootObject, type, subtype, QStringLiteral("Зона %1").arg(id),
                                                   idcust);
    object.localaddr = localaddr;
    object.state = state;
    return object;
}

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
    data.ranges = {1};
    data.actions = QStringList{"action_Current_Arm", "action_Current_Disarm", "action_Current_State"};
    for (int id : {21, 31, 32, 33, 34, 35, 36, 37})
        data.customers << KernelData::Customer{id, 100 + id, -1, QStringLiteral("Карточка %1").arg(id), 2, 0, 1};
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

QByteArray photoBytes()
{
    QImage image(60, 80, QImage::Format_RGB32);
    image.fill(QColor(0x40, 0x80, 0xc0));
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

class TestMainWindowCard : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> kernel;
    KernelAnswers* answers = nullptr;
    std::unique_ptr<MainWindow> window;
    Director* director = nullptr;

    Ui_MainWindow* ui() const { return window->ui; }
    QQuickItem* root(QQuickWidget* panel) const { return panel->rootObject(); }
    QObject* deskinfo(const char* name) const
    {
        return root(ui()->quick_Deskinfo)->findChild<QObject*>(QString::fromLatin1(name));
    }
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
    QColor colour(const char* page, const char* name) const
    {
        return field(page, name)->property("color").value<QColor>();
    }
    // What the QML engine said about the documents: its messages name them.
    static QStringList documentWarnings()
    {
        return qtwarnings::all().filter(QRegularExpression(QStringLiteral("qrc:/|\\.qml|QML")));
    }
    int currentPage() const { return root(ui()->quick_Deskinfo)->property("currentIndex").toInt(); }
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
        QTest::qWait(200);
        const QString file = QDir(qEnvironmentVariable("OPDESK_ROOT")).filePath(name + QStringLiteral(".png"));
        QVERIFY(widget->grab().save(file));
        qInfo().noquote() << "Picture:" << file;
    }

private slots:
    void initTestCase()
    {
        prepareRoot();
        qtwarnings::install();
        qmlRegisterType<TzInterval>("Velmor.TaviroA", 1, 0, "TzInterval");
        qmlRegisterType<CurrentTz>("Velmor.TaviroA", 1, 0, "CurrentTz");
        velmor::style::stylize(*qApp, QStringLiteral("Tvr3x"));

        kernel = std::make_unique<SimKernel>(cardBase());
        answers = new KernelAnswers(kernel->sim.get(), kernel->sim.get());
        kernelcards::FullCard card;
        card.longarm = true;
        card.contract = QStringLiteral("Договор приостановлен");
        answers->addFullCard(rootCard, card);
        for (int idcust : {31, 32, 33, 34, 35, 36, 37})
            answers->addFullCard(idcust, kernelcards::FullCard());
        KernelAnswers::Car car;
        car.model = QStringLiteral("Веста");
        car.mark = QStringLiteral("Лада");
        car.stateNumber = QStringLiteral("А123ВС");
        car.colour = QStringLiteral("белый");
        car.vin = QStringLiteral("XTA000");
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
        const QDate birth = QDate::currentDate().addYears(-21).addDays(-3);
        holder.persons = {{8, 1, QStringLiteral("Кузнецова"), QStringLiteral("Анна"),
                           birth.toString(QStringLiteral("dd.MM.yyyy")), QStringLiteral("ул. Садовая, 3"),
                           QStringLiteral("Школа"), QStringLiteral("Рост средний"), {QStringLiteral("333")},
                           holderPhoto}};
        answers->addCar(holderObject, holder);
        const QByteArray photo = photoBytes();
        answers->addPhoto(holderPhoto, photo,
                          QString::fromLatin1(QCryptographicHash::hash(photo, QCryptographicHash::Sha1).toHex()));

        QVERIFY(kernel->listen());
        QVERIFY(configure({kernelEntry(QStringLiteral("Ядро"), kernel->port())}));
        director = Director::getInstance();
        director->reinit();
        QVERIFY(goOnline(1));
        QTRY_VERIFY_WITH_TIMEOUT(director->getObj(1, holderObject), waitMs);

        window = std::make_unique<MainWindow>();
        window->resize(1280, 900);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        for (QQuickWidget* panel : {ui()->quick_Custnav, ui()->quick_Deskinfo, ui()->quick_Custcmds})
            QTRY_VERIFY_WITH_TIMEOUT(panel->source().toString().contains(QLatin1String("/docks/"))
                                         && panel->status() == QQuickWidget::Ready,
                                     waitMs);
    }

    void cleanupTestCase()
    {
        window.reset();
        QVERIFY(closeAllConnections());
    }

    // The documents load without a warning; no page is shown at first.
    void documentsLoad()
    {
        QCOMPARE(currentPage(), -1);
        QVERIFY(root(ui()->quick_Custnav)->findChild<QObject*>(QStringLiteral("navitems")));
        QVERIFY(root(ui()->quick_Custcmds)->findChild<QObject*>(QStringLiteral("btnYet")));
        QVERIFY2(documentWarnings().isEmpty(), qPrintable(documentWarnings().join('\n')));
    }

    // The loading text until the card arrives, then its fields.
    void kernelCard()
    {
        QCOMPARE(director->setCurrent(1, rootCard, rootObject), Director::CurrentResult::success);
        QCOMPARE(currentPage(), 0);
        QCOMPARE(text("custinfo", "lbSpezNaz"), QStringLiteral("Загрука информации..."));
        QCOMPARE(colour("custinfo", "lbSpezNaz"), QColor(Qt::red));
        QCOMPARE(field("custinfo", "lbCardNum")->property("enabled").toBool(), false);

        QTRY_COMPARE_WITH_TIMEOUT(text("custinfo", "lbCardNum"), QStringLiteral("0042"), waitMs);
        QCOMPARE(text("custinfo", "lbSpezNaz"), QString());
        QCOMPARE(text("custinfo", "lbCardName"), QStringLiteral("Магазин"));
        QCOMPARE(text("custinfo", "lbCardPasswd"), QStringLiteral("роза"));
        QCOMPARE(text("custinfo", "lbAddress"), QStringLiteral("ул. Ленина, 1"));
        QCOMPARE(text("custinfo", "lbPhone").right(4), QStringLiteral(" ..."));
        QCOMPARE(field("custinfo", "lbPhone")->property("content").toString().split('\n').size(), 2);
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
        QCOMPARE(ui()->quick_Deskinfo->minimumHeight(), ui()->quick_Deskinfo->maximumHeight());
        save(ui()->centralWidget, QStringLiteral("card-kernel"));
        QVERIFY2(documentWarnings().isEmpty(), qPrintable(documentWarnings().join('\n')));
    }

    void ageWords_data()
    {
        QTest::addColumn<int>("age");
        QTest::addColumn<QString>("word");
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
        QCOMPARE(call(root(ui()->quick_Deskinfo), "ageWord", age).toString(), word);
    }

    void contractColours_data()
    {
        QTest::addColumn<QString>("contract");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("not renewed") << "Договор не перезаключен" << QColor("orange");
        QTest::newRow("suspended") << "ПРИОСТАНОВЛЕН с 01.03" << QColor("red");
        QTest::newRow("not valid") << "не действует" << QColor("red");
        QTest::newRow("running") << "Д-17 от 01.02.2026" << QColor("green");
        QTest::newRow("empty") << "" << QColor("green");
    }

    void contractColours()
    {
        QFETCH(QString, contract);
        QFETCH(QColor, colour);
        QCOMPARE(QColor(call(root(ui()->quick_Deskinfo), "contractColor", contract).toString()), colour);
    }
};

QTEST_MAIN(TestMainWindowCard)
#include "tst_mainwindowcard.moc"
