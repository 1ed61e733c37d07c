// The Director's look-ups by connection id: each answers its not-found value
// for a connection that does not exist, and the cached value for a Kernel
// connection filled by the simulator's snapshot.

#include "directorfixture.h"

#include "tests/sim/kernel/kernelalarms.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>

using namespace directorfixture;

namespace {

// No connection is configured under this id; the only Kernel entry is connection 1, which every
// filled case uses.
constexpr int unknownId = 7;
// A card id absent from the snapshot, so getReactTitle must fall back to the object it is given.
constexpr int noCardId = -12345;

// One look-up on a connection id, its result made comparable.
using Getter = std::function<QVariant(Director*, int)>;

// The snapshot SimKernel serves to connection 1. Every filled value expected in getters_data comes
// from here, and ids cross-reference each other: card class and service organisation ids name
// objects, objects name their card, and userid names a person.
KernelData filledBase()
{
    KernelData data;
    data.userid = 12;
    data.actions = QStringList{QStringLiteral("action_Current_ShowVideocam")};
    data.ranges = {1};
    data.pots = {{1, 1, QStringLiteral("Тревоги"), QStringLiteral("тревоги")},
                 {2, 2, QStringLiteral("Пожар"), QStringLiteral("пожар")}};
    // For card 21, idclass 60 names the "Класс" object, whose localaddr 9 getCustClassLocaladdr
    // returns. idorgserv 61 names "Сервис-Плюс", which getCustTechinfo reports as the organisation
    // along with idxo 12.
    KernelData::Customer shop{21, 101, -1, QStringLiteral("Магазин"), 2, 0, 1};
    shop.idcategory = 4;
    shop.idclass = 60;
    shop.idorgserv = 61;
    shop.idxo = 12;
    // The getters read card 22 back as number 102, zone 3, state 3 and extended state 30, which
    // gives "102.3".
    KernelData::Customer store{22, 102, 3, QStringLiteral("Склад"), 3, 30, 1};
    // Card 22 is the only card with this flag bit, and it is the only card for which
    // getCustModeIconimg answers true.
    store.flags = 1u << 12;
    // Of the object type K (position 1 of the object types).
    store.idclass = 62;
    // On a UKT-A device that reports its information state.
    KernelData::Customer kiosk{23, 103, -1, QStringLiteral("Киоск"), 2, 0, 1};
    data.customers = {shop, store, kiosk};
    // Object 1 belongs to card 21, which is why getObjIdByCust(21) gives 1. Its state, extended
    // state, hardware state, local address and serial number are the filled values of the getObj*
    // rows, and its type and subtype read back as (150, 0).
    KernelData::Object device = KernelData::object(1, 0, 150, 0, QStringLiteral("Прибор 1"), 21);
    device.state = 2;
    device.extstate = 5;
    device.hwstate = 3;
    device.localaddr = 7;
    device.serialnum = 123456;
    // The loop belongs to card 22 with type 162, subtype 1 and local address 3. getCustId(102, 3)
    // reports it as the card's object, and getObjLocaladdrIf(1, 2, {162}) answers 3.
    KernelData::Object loop = KernelData::object(2, 1, 162, 1, QStringLiteral("Шлейф"), 22);
    loop.localaddr = 3;
    KernelData::Object cardClass = KernelData::object(60, 0, 245, 0, QStringLiteral("Класс"), -1);
    cardClass.localaddr = 9;
    // getReactTitle quotes a gpscall; when there is only gpsinfo, as on the crew, it prefixes a
    // '#'.
    KernelData::Object car = KernelData::object(70, 0, 169, 13, QStringLiteral("Авто"), -1);
    car.gpscall = QStringLiteral("Экипаж 5");
    KernelData::Object crew = KernelData::object(71, 0, 169, 13, QStringLiteral("Бригада"), -1);
    crew.gpsinfo = QStringLiteral("7");
    KernelData::Object typeK = KernelData::object(62, 0, 240, 0, QStringLiteral("К"), -1);
    typeK.localaddr = 1;
    // This object is the source of the "Сеть" line that getCustStateinfo returns for the UKT-A
    // card 23.
    KernelData::Object mains = KernelData::object(63, 0, 400, 1, QStringLiteral("Сеть"), -1);
    mains.localaddr = 1;
    data.objects = {device,
                    loop,
                    cardClass,
                    typeK,
                    KernelData::object(3, 0, 157, 602, QStringLiteral("УКТ-А"), 23),
                    mains,
                    KernelData::object(61, 0, 269, 0, QStringLiteral("Сервис-Плюс"), -1),
                    car,
                    crew,
                    KernelData::object(80, 0, 178, 102, QStringLiteral("Поток"), -1),
                    KernelData::object(81, 0, 178, 4, QStringLiteral("Камера"), -1)};
    // Person 12 matches data.userid, which is why getTvrkernelUser(1) starts with "Петров".
    data.persons = {{12, QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"), -1}};
    // The device watched by a stream camera, the loop by a video-server one.
    data.links = {{1, 1, -1, 5, 1}, {2, 80, 1, 5, 4}, {3, 2, -1, 5, 1}, {4, 81, 3, 5, 4}};
    return data;
}

// A QPairInt is turned into a list so that QCOMPARE can compare it inside a QVariant.
QVariant pair(const QPairInt& value)
{
    return QVariantList{value.first, value.second};
}

} // namespace

// Lets Getter be used as a QTest data column.
Q_DECLARE_METATYPE(Getter)

class TestDirectorLookups : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> kernel;
    Director* director = nullptr;

private slots:
    // Once connection 1 is online, alarm 501 is sent on pot 2 for object 1 and card 21. Waiting on
    // getAlarmId makes sure it is cached before the getAlarmId rows run.
    void initTestCase()
    {
        prepareRoot();
        kernel = std::make_unique<SimKernel>(filledBase());
        QVERIFY(kernel->listen());
        QVERIFY(configure({kernelEntry("Ядро", kernel->port())}));
        director = Director::getInstance();
        director->reinit();
        QVERIFY(goOnline(1));
        KernelAlarms::Alarm alarm;
        alarm.idalarm = 501;
        alarm.idpot = 2;
        alarm.idobj = 1;
        alarm.idcust = 21;
        alarm.custnum = 101;
        QVERIFY(kernel->sim->send(KernelAlarms::alarmFrame({alarm})));
        QTRY_COMPARE_WITH_TIMEOUT(director->getAlarmId(1, 21), 501u, waitMs);
        // The UKT-A device's information state: field 1 at position 1.
        QVERIFY(kernel->sim->send(KernelFrame(2378).putShort(1).putShort(8).putInt(3).putInt(1)));
        // Waits until the cached UKT-A object 3 has the information state just sent.
        QTRY_COMPARE_WITH_TIMEOUT(tvrkernel(1)->objcache.get(3)->infstate, 1, waitMs);
    }

    void cleanupTestCase()
    {
        QVERIFY(closeAllConnections());
    }

    // Each row pairs a getter with its result for unknownId and its result for connection 1.
    // Out-parameters start at sentinels such as -5, "-" and 99 to show whether they are written.
    // Not found leaves -5 alone, yet getCustId still turns idobj 99 into -1.
    void getters_data()
    {
        QTest::addColumn<Getter>("getter");
        QTest::addColumn<QVariant>("notFound");
        QTest::addColumn<QVariant>("filled");

        const auto row = [](const char* name, Getter getter, QVariant notFound, QVariant filled) {
            QTest::newRow(name) << getter << notFound << filled;
        };
        row("getTvrkernelName", [](Director* d, int k) { return d->getTvrkernelName(k); }, QString(), "Ядро");
        row("getCustzonenum", [](Director* d, int k) { return d->getCustzonenum(k, 21); }, QString(), "101");
        row("getCustzonenum with zone", [](Director* d, int k) {
            int custnum = -5;
            int zonenum = -5;
            const QString text = d->getCustzonenum(k, 22, &custnum, &zonenum);
            return QVariantList{text, custnum, zonenum};
        }, QVariantList{QString(), -5, -5}, QVariantList{"102.3", 102, 3});
        row("getCustName", [](Director* d, int k) { return d->getCustName(k, 21); }, QString(), "Магазин");
        row("getCustZone", [](Director* d, int k) { return d->getCustZone(k, 22); }, -1, 3);
        row("getCustState", [](Director* d, int k) {
            int state = -5;
            int extstate = -5;
            const bool found = d->getCustState(k, 22, state, extstate);
            return QVariantList{found, state, extstate};
        }, QVariantList{false, -5, -5}, QVariantList{true, 3, 30});
        row("getCustCategoryId", [](Director* d, int k) { return d->getCustCategoryId(k, 21); }, -1, 4);
        row("getCust", [](Director* d, int k) {
            const SharedCustrec cust = d->getCust(k, 21);
            return cust ? cust->idcust : -1;
        }, -1, 21);
        row("getCustId", [](Director* d, int k) {
            int idobj = 99;
            const int idcust = d->getCustId(k, 102, 3, &idobj);
            return QVariantList{idcust, idobj};
        }, QVariantList{-1, -1}, QVariantList{22, 2});
        row("getCustId unknown card", [](Director* d, int k) {
            int idobj = 99;
            const int idcust = d->getCustId(k, 555, -1, &idobj);
            return QVariantList{idcust, idobj};
        }, QVariantList{-1, -1}, QVariantList{-1, -1});
        row("getCustTechinfo", [](Director* d, int k) {
            QString org = QStringLiteral("-");
            int idxo = -5;
            const bool found = d->getCustTechinfo(k, 21, org, idxo);
            return QVariantList{found, org, idxo};
        }, QVariantList{false, "-", -5}, QVariantList{true, "Сервис-Плюс", 12});
        // Extended state 30: no state information.
        row("getCustStateinfo", [](Director* d, int k) {
            QStringList lines;
            const bool found = d->getCustStateinfo(k, 22, lines);
            return QVariantList{found, lines};
        }, QVariantList{false, QStringList()}, QVariantList{false, QStringList()});
        row("getCustStateinfo of a UKT-A device", [](Director* d, int k) {
            QStringList lines;
            const bool found = d->getCustStateinfo(k, 23, lines);
            return QVariantList{found, lines};
        }, QVariantList{false, QStringList()}, QVariantList{true, QStringList{"Сеть"}});
        row("getCustClassLocaladdr", [](Director* d, int k) { return d->getCustClassLocaladdr(k, 21); }, -1, 9);
        row("isObjtypeK", [](Director* d, int k) { return d->isObjtypeK(k, 22); }, false, true);
        row("isObjtypeK another class", [](Director* d, int k) { return d->isObjtypeK(k, 21); }, false, false);
        row("getObj", [](Director* d, int k) {
            const SharedObjrec obj = d->getObj(k, 1);
            return obj ? obj->id : -1;
        }, -1, 1);
        row("getObjLabel", [](Director* d, int k) { return d->getObjLabel(k, 1); }, QString(), "Прибор 1");
        row("getObjLocaladdr", [](Director* d, int k) { return d->getObjLocaladdr(k, 1); }, -1, 7);
        row("getObjSubtype", [](Director* d, int k) { return d->getObjSubtype(k, 2); }, -1, 1);
        row("getObjTypeSubtype", [](Director* d, int k) { return pair(d->getObjTypeSubtype(k, 1)); },
            pair({-1, -1}), pair({150, 0}));
        row("getObjState", [](Director* d, int k) { return d->getObjState(k, 1); }, -1, 2);
        row("getObjHwstate", [](Director* d, int k) { return d->getObjHwstate(k, 1); }, -1, 3);
        row("getObjExtstate", [](Director* d, int k) { return d->getObjExtstate(k, 1); }, -1, 5);
        // When nothing is found the serial number comes back as the all-ones unsigned value, not
        // -1, just as getObjIdByCust answers 0.
        row("getObjSerialnum", [](Director* d, int k) { return d->getObjSerialnum(k, 1); }, 0xFFFFFFFFu, 123456u);
        row("getObjIdByCust", [](Director* d, int k) { return d->getObjIdByCust(k, 21); }, 0, 1);
        row("isObjActive", [](Director* d, int k) { return d->isObjActive(k, 1); }, false, true);
        // The list starts with one element. When nothing is found it is left at size 1; object 1
        // yields 2.
        row("getObjs", [](Director* d, int k) {
            SharedObjrecs objs{SharedObjrec(new velmor::tvra::Objrec())};
            d->getObjs(k, 1, objs);
            return objs.size();
        }, 1, 2);
        row("getObjsBy", [](Director* d, int k) {
            SharedObjrecs objs;
            d->getObjsBy(k, 1, objs, [](int type, int) { return type == 162; }, true);
            return objs.size();
        }, 0, 1);
        // Alarm 501 is on pot 2. Any category, category 2, or a list containing 2 finds it;
        // category 1 does not, and an empty list matches nothing.
        row("getAlarmId any category", [](Director* d, int k) { return d->getAlarmId(k, 21); }, 0u, 501u);
        row("getAlarmId category 2", [](Director* d, int k) { return d->getAlarmId(k, 21, 2); }, 0u, 501u);
        row("getAlarmId category 1", [](Director* d, int k) { return d->getAlarmId(k, 21, 1); }, 0u, 0u);
        row("getAlarmId list", [](Director* d, int k) { return d->getAlarmId(k, 21, {1, 2}); }, 0u, 501u);
        row("getAlarmId empty list", [](Director* d, int k) { return d->getAlarmId(k, 21, {}); }, 0u, 0u);
        row("getReactTitle card", [](Director* d, int k) { return d->getReactTitle(k, 22, 2); }, QString(), "102.3");
        row("getReactTitle GPS name", [](Director* d, int k) { return d->getReactTitle(k, noCardId, 70); },
            QString(), "\"Экипаж 5\"");
        row("getReactTitle GPS number", [](Director* d, int k) { return d->getReactTitle(k, noCardId, 71); },
            QString(), "#7");
        row("getObjIcon", [](Director* d, int k) { return d->getObjIcon(k, 2, 32); }, QString(),
            ":/images/tvrobj/ops_32.png");
        // The icons exist in one size only.
        row("getObjIcon missing resource", [](Director* d, int k) { return d->getObjIcon(k, 2, 16); }, QString(),
            QString());
        // When found, the 3x3 pixmap is replaced by an 11x11 image; otherwise it is left as it
        // was.
        row("getCustModeIconimg long-term arming", [](Director* d, int k) {
            QPixmap pixmap(3, 3);
            const bool found = d->getCustModeIconimg(k, 22, pixmap);
            return QVariantList{found, pixmap.size()};
        }, QVariantList{false, QSize(3, 3)}, QVariantList{true, QSize(11, 11)});
        row("getCustModeIconimg other card", [](Director* d, int k) {
            QPixmap pixmap(3, 3);
            const bool found = d->getCustModeIconimg(k, 21, pixmap);
            return QVariantList{found, pixmap.size()};
        }, QVariantList{false, QSize(3, 3)}, QVariantList{false, QSize(3, 3)});
        row("hasVideocam", [](Director* d, int k) { return d->hasVideocam(k, 1); }, false, true);
        // Both results are (has, allowed). The device linked to a stream camera is allowed but has
        // no archive; the loop linked to a video-server camera has both.
        row("hasVideoarch stream camera", [](Director* d, int k) {
            bool allowed = false;
            const bool has = d->hasVideoarch(k, 1, allowed);
            return QVariantList{has, allowed};
        }, QVariantList{false, false}, QVariantList{false, true});
        row("hasVideoarch server camera", [](Director* d, int k) {
            bool allowed = false;
            const bool has = d->hasVideoarch(k, 2, allowed);
            return QVariantList{has, allowed};
        }, QVariantList{false, false}, QVariantList{true, true});
    }
    void getters()
    {
        QFETCH(Getter, getter);
        QFETCH(QVariant, notFound);
        QFETCH(QVariant, filled);
        // The same getter runs once with no connection and once with the filled one.
        QCOMPARE(getter(director, unknownId), notFound);
        QCOMPARE(getter(director, 1), filled);
    }

    // The range of an object is the first one found above it.
    void rangeOfObject()
    {
        // The range is put directly into the cache under the write lock. The scope ends that lock
        // before getDiapId reads the cache. Range 7 is found for object 2 but not for object 1,
        // and the range is cleared afterwards so later tests never see it.
        Tvrkernel* k = tvrkernel(1);
        {
            CacheWriteLocker lock(&k->custdiaps);
            k->custdiaps._unsafe_put(new velmor::tvra::Custdiap(7, 1, -1, QStringLiteral("Город"), QStringLiteral("1-100"),
                                                  QString(), QString(), QString()));
        }
        QCOMPARE(director->getDiapId(1, 2), 7);
        QCOMPARE(director->getDiapId(1, 1), -1);
        QCOMPARE(director->getDiapId(unknownId, 2), -1);
        CacheWriteLocker lock(&k->custdiaps);
        k->custdiaps._unsafe_clear();
    }

    // A card a connection reports as set is looked at as a changed card; an
    // object reported so, or a card reported by no connection, is not.
    void settedCardAndObject()
    {
        QSignalSpy cards(director, &Director::hasCustUpdates);
        QSignalSpy objects(director, &Director::hasObjUpdates);
        Tvrkernel* k = tvrkernel(1);
        // The signal is only a convenient emitter: it is wired to both slots just long enough for
        // one emission with 21, then disconnected. The direct call with 22 has no sending
        // connection and produces no update; the one card update carries (1, 21).
        connect(k, &Tvrkernel::setKeyMode, director, &Director::onTvrkernelSettedCust);
        connect(k, &Tvrkernel::setKeyMode, director, &Director::onTvrkernelSettedObj);
        emit k->setKeyMode(21);
        director->onTvrkernelSettedCust(22);
        disconnect(k, &Tvrkernel::setKeyMode, director, nullptr);
        QCOMPARE(cards.count(), 1);
        QCOMPARE(cards.first(), (QVariantList{1, 21}));
        QCOMPARE(objects.count(), 0);
    }

    // The rest of the look-ups on a connection that does not exist.
    void otherGettersNotFound()
    {
        // Each getter that takes an out-parameter is checked to leave the caller's value untouched
        // when the connection is missing. hasObjHwstate signals this with -1 rather than false.
        // The last two checks show that the same calls succeed on connection 1.
        QList<QSharedPointer<velmor::tvra::Dinode>> nodes;
        QVERIFY(!director->getDict(unknownId, 280, nodes, true));
        QVERIFY(!director->getDinode(unknownId, 1));
        QVERIFY(director->getObjGpscall(unknownId, 70).isEmpty());
        QVERIFY(director->getObjSubtypeString(unknownId, 1).isEmpty());
        QCOMPARE(director->getObjLocaladdrIf(unknownId, 2, {162}), -1);
        QCOMPARE(director->hasObjHwstate(unknownId, 1, {3}), -1);
        QVERIFY(!director->hasTestMode(unknownId, 1));
        QVERIFY(!director->checkLongarm(unknownId, 2));
        QVERIFY(!director->getTvrkernelParam(unknownId, Params::Key::ShowAlarmpotPatrol));
        QVERIFY(!director->isInstantChannel(unknownId, 1, velmor::tvra::obj::channel::Any));
        QStringList lines{QStringLiteral("kept")};
        QVERIFY(!director->getObjStateinfo(unknownId, 1, lines));
        QCOMPARE(lines, QStringList{QStringLiteral("kept")});
        QString title = QStringLiteral("kept");
        QString info;
        QVERIFY(!director->getCommunitLabels(unknownId, 1, title, info));
        QCOMPARE(title, QStringLiteral("kept"));
        QPixmap pixmap(32, 32);
        QVERIFY(!director->getObjIconimg(unknownId, 2, pixmap));
        QVERIFY(director->getObjIconimg(1, 2, pixmap));
        QCOMPARE(director->getObjLocaladdrIf(1, 2, {162}), 3);
    }

    // Only the prefix is fixed: the name comes from person 12, and the rest of the text is not
    // checked.
    void operatorName()
    {
        QVERIFY(director->getTvrkernelUser(unknownId).isEmpty());
        QVERIFY2(director->getTvrkernelUser(1).startsWith(QStringLiteral("Петров")),
                 qPrintable(director->getTvrkernelUser(1)));
    }

    // A look-up from inside a function run under the map's read lock takes
    // the same lock again on this thread.
    void nestedRead()
    {
        QString name;
        // useTvrkernel answers true for an existing connection and runs the function before
        // returning, since name is filled by the time it is compared.
        QVERIFY(director->useTvrkernel(1, [&](const Tvrkernel*) { name = director->getObjLabel(1, 1); }));
        QCOMPARE(name, QStringLiteral("Прибор 1"));
    }

    // The web-service look-ups answer empty for a connection that does not
    // exist.
    void webNotFound()
    {
        // No web connection is configured in this test, so id 1001 is not found by any of these
        // look-ups.
        QVERIFY(director->getTvrgrdwebKernelName(1001, 1).isEmpty());
        QVERIFY(director->getTvrgrdwebCustName(1001, 1, 1).isEmpty());
        QVERIFY(director->getTvrgrdwebCustAddress(1001, 1, 1).isEmpty());
        QVERIFY(director->getTvrgrdwebCustPultnum(1001, 1, 1).isEmpty());
        QVERIFY(director->getTvrgrdwebObjLabel(1001, 1, 1).isEmpty());
        QVERIFY(!director->getTvrgrdwebObj(1001, 1, 1));
        QVERIFY(director->getTvrgrdwebDictLabels(1001, 1, 1).isEmpty());
    }
};

QTEST_MAIN(TestDirectorLookups)
#include "tst_directorlookups.moc"
