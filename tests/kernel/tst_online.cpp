// A Kernel connection end to end over netcore64.so against the Kernel
// simulator on 127.0.0.1: login, rights, the loading requests, the snapshot
// that makes it Online, then the updates and bulk bodies that change its caches.

#include "core/app/appenv.h"
#include "kernel/link/tvrkernellink.h"
#include "kernel/tvrkernel.h"
#include "tests/sim/kernel/kerneldata.h"
#include "tests/sim/kernel/kernelloading.h"
#include "tests/sim/kernel/kernellogin.h"
#include "tests/sim/kernel/kernelsim.h"

#include "logcollector.h"

#include <QtTest>

#include <memory>

namespace {

// How long a wait for an answer, a window or a state lasts at most: a guard
// against a hang, never what a test asserts; a minute, so that a loaded
// two-core machine never runs into it.
constexpr int waitMs = 60000;

// Builds a rights document whose only action has the given text as its value; ID 99 lies outside
// RANGES, and inside RANGES there are a numeric ID 5, a value 6 under X and an ID abc that is not
// a number.
QString rightsDocument(const QString& actionText)
{
    return QStringLiteral("<RIGHTS><USERNAME>operator</USERNAME><USERID>7</USERID>"
                          "<ActionList1><action_Current_Arm>%1</action_Current_Arm></ActionList1>"
                          "<ID>99</ID><RANGES><ID>5</ID><X>6</X><ID>abc</ID></RANGES></RIGHTS>")
        .arg(actionText);
}

// A base of a few records with every section of the snapshot.
KernelData smallBase()
{
    KernelData data;
    data.username = QStringLiteral("Иванов");
    data.userid = 12;
    data.actions = QStringList{QStringLiteral("action_Current_Arm")};
    data.deniedActions = QStringList{QStringLiteral("action_Current_Disarm")};
    data.ranges = {1};
    data.communits = {1};
    data.readers = {3};
    // The list has an empty entry between commas; loginLoadsAndGoesOnline expects 5 to count and 3
    // not.
    data.shortHistoryCodes = QStringLiteral("1,2,,5");
    data.pots = {{1, 1, QStringLiteral("Тревоги"), QStringLiteral("тревожные события")},
                 {2, 2, QStringLiteral("Пожар"), QStringLiteral("пожарные")}};
    data.customers = {{1, 101, -1, QStringLiteral("Магазин"), 0, 0, 1}, {2, 102, 3, QStringLiteral("Склад"), 0, 0, 1}};
    const auto object = [](int id, int parent, int type, const QString& label, int idcust) {
        return KernelData::object(id, parent, type, 0, label, idcust);
    };
    // Object 2 belongs to customer 2 while its parent 1 belongs to customer 1; object 3 is the
    // only one expected to yield camera parameters.
    data.objects = {object(1, 0, 150, QStringLiteral("Прибор 1"), 1), object(2, 1, 155, QStringLiteral("Шлейф 1"), 2),
                    object(3, 1, 178, QStringLiteral("Камера"), 1)};
    data.rangeList = {{1, 1, -1, QStringLiteral("Город"), QStringLiteral("1-500"), QStringLiteral("s"),
                       QStringLiteral("b"), QStringLiteral("o")}};
    data.persons = {{5, QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"), 1}};
    data.otherFields = QStringList{QStringLiteral("Охранник"), QStringLiteral("Ключи"), QString(),
                                   QStringLiteral("Собака"), QStringLiteral("Пятое")};
    // loginLoadsAndGoesOnline expects exactly these two links in the link cache.
    data.links = {{1, 3, -1, 0, 0}, {2, 1, 1, 0, 0}};
    // Object 2 also carries a STREAM tag, but no camera parameters are expected for it, so the
    // stream alone does not make a camera.
    data.strdata = {{3, 1,
                     QStringLiteral("<STREAM>rtsp://cam/1</STREAM><SHOWWITHALARM>1</SHOWWITHALARM>"
                                    "<SHOW_IN_BROWSER>0</SHOW_IN_BROWSER>")},
                    {2, 1, QStringLiteral("<STREAM>rtsp://not-a-camera</STREAM>")},
                    {1, 4, QStringLiteral("<DATA>текст</DATA>")}};
    return data;
}

// The signals of one connection as the GUI thread receives them.
class Recorder : public QObject
{
public:
    explicit Recorder(Tvrkernel* kernel)
    {
        // Only the new state, the second argument, is kept.
        connect(kernel, &Tvrkernel::stateChanged, this,
                [this](Tvrkernel::State, Tvrkernel::State state) { states << state; });
        connect(kernel, &Tvrkernel::objChanged, this, [this](QSet<int> ids) { objChanged << ids; });
        connect(kernel, &Tvrkernel::objChangedState, this, [this](QSet<int> ids) { objChangedState << ids; });
        connect(kernel, &Tvrkernel::custChangedState, this, [this](QSet<int> ids) { custChangedState << ids; });
        connect(kernel, &Tvrkernel::custChanged, this, [this](QSet<int> ids) { custChanged << ids; });
        connect(kernel, &Tvrkernel::objRemoved, this, [this](QSet<int> ids) { objRemoved << ids; });
        connect(kernel, &Tvrkernel::objChangedInfstate, this,
                [this](QSet<QPairInt> ids) { infstates << ids; });
        // Six of the ten arguments are kept, in the order the tests compare: idobj, idcust,
        // idrootcust, oldstate, curstate, curextstate.
        connect(kernel, &Tvrkernel::cmdResultState, this,
                [this](int idobj, int idcust, int idrootcust, int, int, int oldstate, int, int curstate,
                       int curextstate, int) {
                    cmdResultStates << QList<int>{idobj, idcust, idrootcust, oldstate, curstate, curextstate};
                });
        connect(kernel, &Tvrkernel::actChanged, this, [this] { ++actChanged; });
        connect(kernel, &Tvrkernel::custdiapsChanged, this, [this] { ++custdiapsChanged; });
        connect(kernel, &Tvrkernel::communitsChanged, this, [this] { ++communitsChanged; });
        connect(kernel, &Tvrkernel::communitsUpdated, this, [this](QSet<int> ids) { communitsUpdated << ids; });
        connect(kernel, &Tvrkernel::skdreadersChanged, this, [this] { ++skdreadersChanged; });
        connect(kernel, &Tvrkernel::personChanged, this, [this](int id) { personChanged << id; });
        // Only the customer names are kept, in the order the result lists them.
        connect(kernel, &Tvrkernel::searchCustResult, this, [this](SharedSearchrecs found) {
            QStringList names;
            for (const SharedSearchrec& rec : found)
                names << rec->custname;
            searches << names;
        });
        connect(kernel, &Tvrkernel::errMsg, this, [this](QString text) { errors << text; });
    }

    // Each list gains one entry per signal, so the tests count emissions by comparing sizes before
    // and after a frame.
    QList<Tvrkernel::State> states;
    QList<QSet<int>> objChanged, objChangedState, custChangedState, custChanged, objRemoved, communitsUpdated;
    QList<QSet<QPairInt>> infstates;
    QList<QList<int>> cmdResultStates;
    QList<int> personChanged;
    QList<QStringList> searches;
    QStringList errors;
    // Counters for the signals that carry no payload.
    int actChanged = 0;
    int custdiapsChanged = 0;
    int communitsChanged = 0;
    int skdreadersChanged = 0;
};

// Builds an object state update in which this helper sets only the id and the state.
KernelData::ObjState objState(int idobj, int state)
{
    KernelData::ObjState update;
    update.idobj = idobj;
    update.state = state;
    return update;
}

} // namespace

// Needed so that QList<QSet<int>> can serve as a QTest data column in
// communitsOfObjectRecords_data.
Q_DECLARE_METATYPE(QList<QSet<int>>)

class TestOnline : public QObject
{
    Q_OBJECT

    std::unique_ptr<KernelSim> sim;
    std::unique_ptr<KernelLogin> login;
    std::unique_ptr<KernelLoading> loading;
    std::unique_ptr<Tvrkernel> kernel;
    std::unique_ptr<Recorder> recorder;

    // Connects, logs in and waits until the connection is Online.
    bool goOnline(KernelData data, bool answerSnapshot = true)
    {
        // Each test gets a fresh simulator; if it cannot listen, the connection attempt fails at
        // once.
        sim = std::make_unique<KernelSim>();
        if (!sim->listen())
            return false;
        login = std::make_unique<KernelLogin>(sim.get());
        // The account matches the credentials sent further down and carries data.userid.
        login->addAccount(QStringLiteral("operator"), QStringLiteral("secret"), data.userid);
        // The rights XML and the user id must be read here, before data is moved into the loading
        // handler on the next line.
        login->rightsXml = data.rightsXml();
        loading = std::make_unique<KernelLoading>(sim.get(), std::move(data));
        // With false the simulator leaves the snapshot unanswered, so the connection stops in
        // Loading and the test can send its own snapshot frame.
        loading->setAnswerSnapshot(answerSnapshot);
        kernel = std::make_unique<Tvrkernel>(nullptr, 1, QStringLiteral("Ядро"), QStringLiteral("127.0.0.1"),
                                             sim->port());
        // The recorder is connected before start, so the first state changes are already recorded.
        recorder = std::make_unique<Recorder>(kernel.get());
        kernel->start();
        if (!waitState(Tvrkernel::Login))
            return false;
        if (!kernel->sendAuth(QStringLiteral("operator"), QStringLiteral("secret")))
            return false;
        // Without a snapshot answer the target state is Loading, not Online.
        return waitState(answerSnapshot ? Tvrkernel::Online : Tvrkernel::Loading);
    }

    bool waitState(Tvrkernel::State state)
    {
        // Polls the kernel's state until it matches; it returns false only when waitMs runs out.
        return QTest::qWaitFor([this, state] { return kernel->state() == state; }, waitMs);
    }

    // The codes the workstation sent after its login, link-level ones left out.
    QList<int> loadingCodes() const
    {
        // Each frame with code 23 or 40 clears the list, so only the codes after the last login
        // remain; after a reconnection that is the new loading sequence alone.
        QList<int> codes;
        bool afterLogin = false;
        for (const KernelFrame& frame : sim->received()) {
            if (frame.code() == 23 || frame.code() == 40) {
                afterLogin = true;
                codes.clear();
                continue;
            }
            if (afterLogin && frame.code() != 2 && frame.code() != 11)
                codes << frame.code();
        }
        return codes;
    }

    // Sends a bulk body as one chunk and its end marker.
    void sendBulk(quint16 code, const QByteArray& plain, const QString& marker)
    {
        // The body is compressed into one frame and followed by an empty XML element named by the
        // marker, so CUSTSEND becomes <CUSTSEND/>.
        sim->send(KernelFrame(code, KernelData::compressed(plain)));
        sim->send(KernelData::xmlFrame(QStringLiteral("<%1/>").arg(marker)));
    }

    // Waits until the link has handled everything sent before: a socket
    // message for a known object comes back as objChanged.
    bool sync()
    {
        // Frames are handled in order, so once the socket message for object 1 shows up as
        // objChanged, every earlier frame has been handled; this adds one objChanged entry of its
        // own, and it relies on object 1 being cached.
        const int before = recorder->objChanged.size();
        sim->send(KernelData::socketFrame(1, 2));
        return QTest::qWaitFor([this, before] { return recorder->objChanged.size() > before; }, waitMs);
    }

private slots:
    void initTestCase()
    {
        // Installed once, so later tests can count log lines that contain a given text.
        logcollector::install();
        velmor::tvra::initguid();
    }

    void cleanup()
    {
        // Teardown runs in reverse of the construction order in goOnline, so the connection goes
        // before the simulator it talks to.
        kernel.reset();
        recorder.reset();
        loading.reset();
        login.reset();
        sim.reset();
    }

    void loginLoadsAndGoesOnline()
    {
        QVERIFY(goOnline(smallBase()));
        // Requests arrive asynchronously, so the exact sequence of five codes is polled for until
        // it appears.
        QTRY_COMPARE_WITH_TIMEOUT(loadingCodes(), (QList<int>{1352, 7, 16640, 1622, 4387}), waitMs);
        for (const KernelFrame& frame : sim->received()) {
            if (frame.code() == 16640)
                QCOMPARE(frame.body(), QByteArray(1, '\x02'));
        }
        QTRY_VERIFY_WITH_TIMEOUT(kernel->checkTimer.isActive(), waitMs);
        QVERIFY(kernel->isReady());
        QVERIFY(recorder->states.contains(Tvrkernel::Loading));
        QCOMPARE(recorder->states.last(), Tvrkernel::Online);

        // Rights and the operator.
        QVERIFY(kernel->rights.hasAction(QStringLiteral("action_Current_Arm")));
        QVERIFY(!kernel->rights.hasAction(QStringLiteral("action_Current_Disarm")));
        QVERIFY(kernel->rights.hasCustdiap(1));
        QCOMPARE(kernel->operatorName(), QStringLiteral("Иванов"));
        QCOMPARE(kernel->operatorId(), 12);
        // From "1,2,,5": 5 is listed and 3 is not.
        QVERIFY(kernel->historyConfig.isShortHistoryEventCode(5));
        QVERIFY(!kernel->historyConfig.isShortHistoryEventCode(3));

        // The seven caches of the snapshot.
        QCOMPARE(kernel->alarmpots.getTitle(1), QStringLiteral("Тревожные события"));
        QCOMPARE(kernel->custcache.getName(2), QStringLiteral("Склад"));
        QCOMPARE(kernel->objcache.getLabel(2), QStringLiteral("Шлейф 1"));
        QCOMPARE(kernel->objcache.getCustId(1), 1);
        QList<SharedCustdiap> ranges;
        kernel->custdiaps.readTo(&ranges);
        QCOMPARE(ranges.size(), 1);
        QCOMPARE(ranges.first()->range, QStringLiteral("1-500"));
        int idorg = 0;
        // Surname, first name and patronymic are joined with single spaces.
        QCOMPARE(kernel->personcache.getFio(5, idorg, true), QStringLiteral("Петров Пётр Петрович"));
        QString f1, f2, f3, f4, f5;
        kernel->othfields.get(f1, f2, f3, f4, f5);
        // All five fields must match in order, the empty third one included.
        QCOMPARE(QStringList({f1, f2, f3, f4, f5}), smallBase().otherFields);
        kernel->linkCache.lockRead();
        // The unsafe accessor is only read between lockRead and unlock.
        const int links = kernel->linkCache._unsafe_links().size();
        kernel->linkCache.unlock();
        QCOMPARE(links, 2);
        // At least once, since loading may emit these signals more than once.
        QVERIFY(recorder->communitsChanged >= 1 && recorder->skdreadersChanged >= 1);

        // The string data: camera parameters only for the camera.
        QTRY_VERIFY_WITH_TIMEOUT(kernel->objcache.getDataVideocam(3).valid, waitMs);
        const VideocamParam camera = kernel->objcache.getDataVideocam(3);
        QCOMPARE(camera.stream, QStringLiteral("rtsp://cam/1"));
        QVERIFY(camera.showWithAlarm);
        QVERIFY(!camera.showInBrowser);
        QVERIFY(!kernel->objcache.getDataVideocam(2).valid);
    }

    void updatesChangeTheCaches()
    {
        QVERIFY(goOnline(smallBase()));

        KernelData::ObjState obj = objState(2, 7);
        KernelData::CustState cust;
        cust.idcust = 1;
        cust.state = 3;
        cust.idobj = 1;
        KernelData::ObjState unknown;
        unknown.idobj = 999;
        // Object 999 is not in the base; objChangedState is expected to name only object 2.
        sim->send(KernelData::stateFrame({obj, unknown}, {cust}));
        QTRY_COMPARE_WITH_TIMEOUT(recorder->objChangedState.size(), 1, waitMs);
        QCOMPARE(recorder->objChangedState.first(), QSet<int>{2});
        QCOMPARE(kernel->objcache.get(2)->state, 7);
        QTRY_COMPARE_WITH_TIMEOUT(recorder->custChangedState.size(), 1, waitMs);
        QCOMPARE(recorder->custChangedState.first(), QSet<int>{1});
        QCOMPARE(kernel->custcache.getState(1), 3);
        // The customer's own root device: idobj, idcust, idrootcust, oldstate,
        // curstate (the hardware state of a root of another type).
        QTRY_COMPARE_WITH_TIMEOUT(recorder->cmdResultStates.size(), 1, waitMs);
        QCOMPARE(recorder->cmdResultStates.first(), (QList<int>{1, 1, 1, 0, 0, 0}));

        // A guard that fails changes nothing.
        const int wrongLen = logcollector::count(QStringLiteral("wrong len"));
        const int wrongCrc = logcollector::count(QStringLiteral("wrong crc"));
        obj.state = 9;
        // The two frames carry altered guard arguments; together they must log one wrong len and
        // one wrong crc and leave the state at 7.
        sim->send(KernelData::stateFrame({obj}, {}, -1));
        sim->send(KernelData::stateFrame({obj}, {}, 0, 1));
        QVERIFY(sync());
        QCOMPARE(kernel->objcache.get(2)->state, 7);
        QCOMPARE(recorder->objChangedState.size(), 1);
        QCOMPARE(logcollector::count(QStringLiteral("wrong len")), wrongLen + 1);
        QCOMPARE(logcollector::count(QStringLiteral("wrong crc")), wrongCrc + 1);

        // Socket up: the time is set and the object reported; code 4 does nothing.
        const int reported = recorder->objChanged.size();
        // Socket code 1 for camera 3 sets its socket time and reports it.
        sim->send(KernelData::socketFrame(3, 1));
        QTRY_COMPARE_WITH_TIMEOUT(recorder->objChanged.size(), reported + 1, waitMs);
        QCOMPARE(recorder->objChanged.last(), QSet<int>{3});
        QVERIFY(kernel->objcache.get(3)->dtsocket > 0);
        sim->send(KernelData::socketFrame(3, 4));
        QVERIFY(sync());
        // Two more entries than before: the socket-up report for 3 and the one sync added; the
        // code 4 frame added none.
        QCOMPARE(recorder->objChanged.size(), reported + 2);

        // Information states: entries of 8 bytes only.
        sim->send(KernelFrame(2378).putShort(2).putShort(8).putInt(2).putInt(5).putInt(998).putInt(1));
        QTRY_COMPARE_WITH_TIMEOUT(recorder->infstates.size(), 1, waitMs);
        QCOMPARE(recorder->infstates.first(), (QSet<QPairInt>{qMakePair(2, 2)}));
        // Entries of 12 bytes, then an empty list of 8-byte ones; the test expects the second
        // signal to carry an empty set.
        sim->send(KernelFrame(2378).putShort(1).putShort(12).putInt(2).putInt(5).putInt(0));
        sim->send(KernelFrame(2378).putShort(0).putShort(8));
        QTRY_COMPARE_WITH_TIMEOUT(recorder->infstates.size(), 2, waitMs);
        QVERIFY(recorder->infstates.last().isEmpty());

        // Text data of one object.
        sim->send(KernelFrame(784).putRaw(QStringLiteral("  <X><ID>2</ID><DATA>примечание</DATA></X>  ")));
        QVERIFY(sync());
        QCOMPARE(kernel->objcache.getDinode(2)->strdata, QStringLiteral("примечание"));
    }

    // The command result of a customer's state update carries the current
    // state that its device's kind calls for: the device's own state, the
    // update's state or the hardware state. The device has state 11; the
    // update has state 3 and extended state 4.
    void cmdResultStateByKind_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("subtype");
        QTest::addColumn<int>("hwstate");
        QTest::addColumn<int>("curstate");
        QTest::addColumn<int>("curextstate");
        // A listed subtype keeps the device's own state 11.
        QTest::newRow("157, listed subtype") << 157 << 204 << 5 << 11 << 0;
        QTest::newRow("157, hardware state 0") << 157 << 300 << 0 << 11 << 0;
        // Subtype 708 with hardware state 5 takes the update's state 3 and extended state 4.
        QTest::newRow("157/708, hardware state 5") << 157 << 708 << 5 << 3 << 4;
        // With hardware state 2 the same subtype reports 2, with no extended state.
        QTest::newRow("157/708, hardware state 2") << 157 << 708 << 2 << 2 << 0;
        QTest::newRow("157, other") << 157 << 300 << 5 << 5 << 0;
        // Type 162 with subtype 17 keeps the device's own state 11; other subtypes take the
        // hardware state.
        QTest::newRow("162, subtype 17") << 162 << 17 << 5 << 11 << 0;
        QTest::newRow("162, other subtype") << 162 << 21 << 5 << 5 << 0;
        QTest::newRow("other type") << 150 << 0 << 5 << 5 << 0;
    }
    void cmdResultStateByKind()
    {
        QFETCH(int, type);
        QFETCH(int, subtype);
        QFETCH(int, hwstate);
        QFETCH(int, curstate);
        QFETCH(int, curextstate);
        // A loop reports as a zone of another customer below the device of
        // customer 1; anything else as that device itself.
        const bool loop = type == 162;
        KernelData data = smallBase();
        KernelData::Object object;
        if (loop) {
            object.id = 5;
            object.parent = 1;
            object.idcust = 2;
            object.label = QStringLiteral("Зона");
        } else {
            // Anything but a loop replaces the first object, the device of customer 1.
            object = data.objects[0];
        }
        object.type = type;
        object.subtype = subtype;
        object.state = 11;
        object.hwstate = hwstate;
        if (loop)
            data.objects.append(object);
        else
            data.objects[0] = object;
        QVERIFY(goOnline(data));
        KernelData::CustState cust;
        cust.idcust = object.idcust;
        cust.idobj = object.id;
        cust.state = 3;
        cust.extstate = 4;
        // The frame holds no object states, only this one customer state.
        sim->send(KernelData::stateFrame({}, {cust}));
        QTRY_COMPARE_WITH_TIMEOUT(recorder->cmdResultStates.size(), 1, waitMs);
        // The root customer is always expected to be 1: the loop belongs to customer 2, but its
        // parent device belongs to customer 1.
        QCOMPARE(recorder->cmdResultStates.first(),
                 (QList<int>{object.id, object.idcust, 1, 0, curstate, curextstate}));
    }

    // Plan states name only the devices the operator may see; the state
    // change itself is reported for every device.
    void planStatesFollowRights()
    {
        KernelData data = smallBase();
        data.customers.append({3, 103, -1, QStringLiteral("Чужой"), 0, 0, 2}); // a range not granted
        KernelData::Object foreign;
        foreign.id = 4;
        foreign.type = 150;
        foreign.label = QStringLiteral("Чужой прибор");
        foreign.idcust = 3;
        // Device 4 belongs to customer 3, whose range the operator lacks.
        data.objects.append(foreign);
        QVERIFY(goOnline(data));
        QList<QList<int>> plans;
        // Connected after the connection is Online, so only the plan states of the updates below
        // are collected; ids are sorted so the comparison does not depend on order.
        connect(kernel.get(), &Tvrkernel::schemeStates, recorder.get(), [&plans](SharedSchemeStaterecs devices) {
            QList<int> ids;
            for (const SharedSchemeStaterec& device : devices)
                ids << device->idobj;
            std::sort(ids.begin(), ids.end());
            plans << ids;
        });
        KernelData::ObjState theirs = objState(4, 7);
        sim->send(KernelData::stateFrame({objState(2, 7), theirs}, {}));
        QTRY_COMPARE_WITH_TIMEOUT(plans.size(), 1, waitMs);
        QCOMPARE(plans.first(), QList<int>{2});
        // The state change itself names both devices, the hidden one included.
        QCOMPARE(recorder->objChangedState.last(), (QSet<int>{2, 4}));

        // Only hidden devices changed: an empty list still goes out.
        theirs.state = 8;
        sim->send(KernelData::stateFrame({theirs}, {}));
        QTRY_COMPARE_WITH_TIMEOUT(plans.size(), 2, waitMs);
        QVERIFY(plans.last().isEmpty());
    }

    void bulkBodies()
    {
        QVERIFY(goOnline(smallBase()));

        // Customers: one replaced, one new.
        KernelData::Customer changed{1, 101, -1, QStringLiteral("Магазин 2"), 0, 0, 1};
        KernelData::Customer added{9, 109, -1, QStringLiteral("Новый"), 0, 0, 1};
        sendBulk(342, KernelData::custrec(changed) + KernelData::custrec(added), QStringLiteral("CUSTSEND"));
        QTRY_COMPARE_WITH_TIMEOUT(recorder->custChanged.size(), 1, waitMs);
        // Only the replaced customer 1 is reported; the new customer 9 is cached without appearing
        // in the set.
        QCOMPARE(recorder->custChanged.first(), QSet<int>{1});
        QCOMPARE(kernel->custcache.getName(9), QStringLiteral("Новый"));

        // Objects with an invalid id in the middle: those before it are kept
        // and reported, the rest is dropped, the cache stays usable.
        KernelData::Object a;
        a.id = 20;
        a.type = 155;
        a.label = QStringLiteral("A");
        KernelData::Object bad = a;
        // Id 0 is the invalid record between a and c.
        bad.id = 0;
        KernelData::Object c = a;
        c.id = 21;
        sendBulk(776, KernelData::objrec(a) + KernelData::objrec(bad) + KernelData::objrec(c),
                 QStringLiteral("lnxXMLDEV_MASSMODIFY"));
        QTRY_VERIFY_WITH_TIMEOUT(!recorder->objChanged.isEmpty(), waitMs);
        QCOMPARE(kernel->objcache.getLabel(20), QStringLiteral("A"));
        // Record c came after the invalid one, so it is dropped.
        QVERIFY(!kernel->objcache.get(21));
        // Waits for the rest of the body's handling before the next step.
        QVERIFY(sync());

        // Removed objects: an id that is not cached is still reported.
        sim->send(KernelFrame(265).putInt(20).putInt(555));
        sim->send(KernelData::xmlFrame(QStringLiteral("<UPDATEOBJECTS><Action>Delete</Action></UPDATEOBJECTS>")));
        QTRY_COMPARE_WITH_TIMEOUT(recorder->objRemoved.size(), 1, waitMs);
        QCOMPARE(recorder->objRemoved.first(), (QSet<int>{20, 555}));
        QVERIFY(!kernel->objcache.get(20));

        // Persons: a replaced card is reported by id.
        sendBulk(1300, KernelData::personrec({5, QStringLiteral("Сидоров"), QString(), QString(), 1}),
                 QStringLiteral("PERSONESEND"));
        QTRY_COMPARE_WITH_TIMEOUT(recorder->personChanged, QList<int>{5}, waitMs);

        // Search: the third row follows the second's ShowOffShl without a check.
        const QString search = QStringLiteral(
            "<R><CustByFilter><id_cust>777</id_cust><custname>нет</custname></CustByFilter>"
            "<CustByFilter><id_cust>778</id_cust><custname>второй</custname><ShowOffShl>1</ShowOffShl></CustByFilter>"
            "<CustByFilter><id_cust>779</id_cust><custname>третий</custname></CustByFilter></R>");
        // The XML is converted to CP1251 before it is compressed, as with the other XML bodies
        // here.
        sim->send(KernelFrame(354, KernelData::compressed(KernelFrame::toCp1251(search))));
        sim->send(KernelData::xmlFrame(QStringLiteral("<CustsByFilter/>")));
        QTRY_COMPARE_WITH_TIMEOUT(recorder->searches.size(), 1, waitMs);
        QCOMPARE(recorder->searches.first(), (QStringList{QStringLiteral("второй"), QStringLiteral("третий")}));

        // Premises text.
        sim->send(KernelFrame(357, KernelData::compressed(KernelFrame::toCp1251(QStringLiteral(" этаж 2 ")))));
        sim->send(KernelData::xmlFrame(QStringLiteral("<PLACE_DESCRIPTION/>")));
        // Nothing about the text is checked; sync only shows the link handled it and went on.
        QVERIFY(sync());
    }

    // Object records that replace a communication unit report it as
    // updated; a new unit in the body makes it a full change instead.
    void communitsOfObjectRecords_data()
    {
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<int>("fullChanges");
        QTest::addColumn<QList<QSet<int>>>("updated");
        // Id 2 already exists in the base as a unit under device 1, so it is replaced and reported
        // as updated.
        QTest::newRow("updated unit") << QList<int>{2} << 0 << QList<QSet<int>>{{2}};
        // Id 30 is new, so there is one full change and no update is reported.
        QTest::newRow("new unit") << QList<int>{30} << 1 << QList<QSet<int>>{};
        // Once the body holds a new unit, the update for 2 is not reported in either order.
        QTest::newRow("updated, then new") << QList<int>{2, 30} << 1 << QList<QSet<int>>{};
        QTest::newRow("new, then updated") << QList<int>{30, 2} << 1 << QList<QSet<int>>{};
    }
    void communitsOfObjectRecords()
    {
        QFETCH(QList<int>, ids);
        QFETCH(int, fullChanges);
        QFETCH(QList<QSet<int>>, updated);
        QVERIFY(goOnline(smallBase()));
        // Syncs first, so the baselines below already include the signals of loading.
        QVERIFY(sync());
        const int units = recorder->communitsChanged;
        const int changedBefore = recorder->objChanged.size();
        QByteArray body;
        for (int id : ids) {
            KernelData::Object unit;
            unit.id = id;
            unit.parent = 1;
            unit.type = 155;
            unit.label = QStringLiteral("Шлейф %1").arg(id);
            unit.idcust = 2;
            body += KernelData::objrec(unit);
        }
        sendBulk(776, body, QStringLiteral("lnxXMLDEV_MASSMODIFY"));
        // Waits for the body to be applied, then syncs so that any unit signals have arrived too.
        QTRY_VERIFY_WITH_TIMEOUT(recorder->objChanged.size() > changedBefore, waitMs);
        QVERIFY(sync());
        QCOMPARE(recorder->communitsChanged - units, fullChanges);
        QCOMPARE(recorder->communitsUpdated, updated);
    }

    void unknownAndFaultyMessagesKeepTheLink()
    {
        QVERIFY(goOnline(smallBase()));
        // Baseline of log lines containing "~"; the faulty frames must add at least one.
        const int marked = logcollector::count(QStringLiteral("~"));
        // A code with no handler.
        sim->send(KernelFrame(9999, QByteArray("abc")));
        // A snapshot and a state update cut short, a bulk body that is not
        // compressed: the link thread goes on.
        sim->send(KernelFrame(1358, QByteArray("\x80\x04", 2)));
        sim->send(KernelFrame(1354, QByteArray(3, '\0')));
        sim->send(KernelFrame(776, QByteArray("garbage")));
        sim->send(KernelData::xmlFrame(QStringLiteral("<lnxXMLDEV_MASSMODIFY/>")));
        QVERIFY(sync());
        QVERIFY(logcollector::count(QStringLiteral("~")) > marked);
        QVERIFY(kernel->isReady());
        // Object 1 keeps its label, so the faulty frames did not touch the cache.
        QCOMPARE(kernel->objcache.getLabel(1), QStringLiteral("Прибор 1"));
    }

    void rightsGrantOnlyOne_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("granted");
        QTest::newRow("1") << QStringLiteral("1") << true;
        QTest::newRow("0") << QStringLiteral("0") << false;
        // Only the exact text 1 grants the action; a leading space or true does not.
        QTest::newRow("space 1") << QStringLiteral(" 1") << false;
        QTest::newRow("true") << QStringLiteral("true") << false;
    }

    void rightsGrantOnlyOne()
    {
        QFETCH(QString, text);
        QFETCH(bool, granted);
        QVERIFY(goOnline(smallBase()));
        // A rights frame sent while Online, compressed after conversion to CP1251.
        sim->send(KernelFrame(40, KernelData::compressed(KernelFrame::toCp1251(rightsDocument(text)))));
        QVERIFY(sync());
        QCOMPARE(kernel->rights.hasAction(QStringLiteral("action_Current_Arm")), granted);
        // Only IDs inside a container, and only numbers, count.
        QVERIFY(kernel->rights.hasCustdiap(5));
        QVERIFY(!kernel->rights.hasCustdiap(6));
        QVERIFY(!kernel->rights.hasCustdiap(99));
        // USERID 7 from the new document replaces the 12 of the login.
        QCOMPARE(kernel->operatorId(), 7);
        QVERIFY(kernel->isReady());
    }

    void sameRightsTwiceWhileOnlineEmitNothing()
    {
        QVERIFY(goOnline(smallBase()));
        QVERIFY(sync());
        const int act = recorder->actChanged;
        const int diaps = recorder->custdiapsChanged;
        const int units = recorder->communitsChanged;
        const int readers = recorder->skdreadersChanged;
        // Only frames received after this point are checked for loading requests.
        const int requests = sim->received().size();
        // The same rights as at login, sent again with code 35.
        sim->send(loading->data().rightsFrame(35));
        QVERIFY(sync());
        QCOMPARE(recorder->actChanged, act);
        QCOMPARE(recorder->custdiapsChanged, diaps);
        QCOMPARE(recorder->communitsChanged, units);
        QCOMPARE(recorder->skdreadersChanged, readers);
        QVERIFY(kernel->isReady());
        // No loading requests while Online.
        for (int i = requests; i < sim->received().size(); ++i)
            QVERIFY(sim->received().at(i).code() != 1352);
    }

    void terminalRequestJoinsTheLoading()
    {
        KernelData data = smallBase();
        QVERIFY(goOnline(data));
        // Set before the drop, so the next loading after reconnection sees it.
        kernel->setTerminal(true);
        // After a reconnection the loading requests include 1114.
        sim->drop();
        QVERIFY(waitState(Tvrkernel::Online));
        // loadingCodes keeps only the codes after the latest login, where 1114 comes between 1622
        // and 4387.
        QTRY_COMPARE_WITH_TIMEOUT(loadingCodes(), (QList<int>{1352, 7, 16640, 1622, 1114, 4387}), waitMs);
        // Reset so the flag does not outlive this test's kernel state.
        kernel->setTerminal(false);
    }

    void reconnectionsLogInAgain()
    {
        QVERIFY(goOnline(smallBase()));
        for (int cycle = 1; cycle <= 2; ++cycle) {
            // The count taken before each drop lets waitConnection wait for a new connection.
            const int connections = sim->connectionCount();
            sim->drop();
            QVERIFY(sim->waitConnection(connections, waitMs));
            QVERIFY(waitState(Tvrkernel::Online));
            // One more than the cycle number, since goOnline made the first login.
            QTRY_COMPARE_WITH_TIMEOUT(login->logins(), cycle + 1, waitMs);
            QCOMPARE(kernel->custcache.getName(1), QStringLiteral("Магазин"));
        }
        // Every login was accepted: the same user and password each time.
        QCOMPARE(login->refusals(), 0);
    }

    void snapshotWithoutDirectoryStillGoesOnline_data()
    {
        QTest::addColumn<int>("length");
        // The two lengths are those the snapshot frame is built with.
        QTest::newRow("1151") << 1151;
        QTest::newRow("1153") << 1153;
    }

    void snapshotWithoutDirectoryStillGoesOnline()
    {
        QFETCH(int, length);
        QVERIFY(goOnline(smallBase(), false));
        const KernelData data = smallBase();
        sim->send(KernelData::snapshotFrame(
            {{QStringLiteral("OBJECTS"), KernelData::compressed(data.objectsSection())}}, length));
        QVERIFY(waitState(Tvrkernel::Online));
        QVERIFY(!kernel->objcache.get(1));
        // The test expects the connection to go Online anyway, with object 1 not cached and
        // exactly one error message.
        QTRY_COMPARE_WITH_TIMEOUT(recorder->errors.size(), 1, waitMs);
    }

    void snapshotSkipsTheRestOfABrokenSection()
    {
        QVERIFY(goOnline(smallBase(), false));
        KernelData data = smallBase();
        KernelData::Object bad = data.objects.at(1);
        bad.id = -5;
        // The invalid record goes between object 2 and object 3, the last one.
        data.objects.insert(2, bad);
        const KernelData::Object last = data.objects.last();
        // The ALLALARMS section is filled with bytes that no handler checks.
        QByteArray unused = KernelData::compressed(QByteArray(20, '\x01'));
        QList<QPair<QString, QByteArray>> sections = {
            {QStringLiteral("OBJECTS"), KernelData::compressed(data.objectsSection())},
            {QStringLiteral("ALLALARMS"), unused},
            {QStringLiteral("RANGELIST"), KernelData::compressed(KernelFrame::toCp1251(data.rangesXml()))},
        };
        KernelFrame frame = KernelData::snapshotFrame(sections);
        // An entry with a name whose used mark is zero is skipped.
        QByteArray body = frame.body();
        // Writes a fourth directory entry after the three the frame builds, at 4 + 3 × 48 = 148:
        // the byte 7, then the seven letters of POTLIST, with its used mark left at zero.
        body[4 + 3 * 48] = 7;
        std::memcpy(body.data() + 4 + 3 * 48 + 1, "POTLIST", 7);
        sim->send(KernelFrame(1358, body));
        QVERIFY(waitState(Tvrkernel::Online));
        QVERIFY(kernel->objcache.get(1));
        QVERIFY(kernel->objcache.get(2));
        // Object 3 came after the invalid record, so it is lost with the rest of that section.
        QVERIFY(!kernel->objcache.get(last.id));
        QList<SharedCustdiap> ranges;
        kernel->custdiaps.readTo(&ranges);
        // RANGELIST, which follows the broken section, still loads.
        QCOMPARE(ranges.size(), 1);
        // The skipped POTLIST entry left the pots unloaded.
        QVERIFY(kernel->alarmpots.getTitle(1).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(recorder->communitsChanged >= 1 && recorder->skdreadersChanged >= 1, waitMs);
        // A broken section and a skipped entry raise no error message.
        QVERIFY(recorder->errors.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestOnline)
#include "tst_online.moc"
