/*
 * Drives each Tvrkernel sender against a KernelSim listening on a local port and checks three
 * things per call: the boolean result, the exact frames the simulator receives, and the cmdSent
 * and cmdPosted signals. Before every test function, init builds a fresh simulator and kernel, and
 * fillCaches seeds the kernel's caches so that senders which look up alarms, images, schemes,
 * photos, devices and cards find known values. After a sender runs, framesUntilMarker sends one
 * more request with a fixed id and collects what arrives ahead of it, less the link's own traffic,
 * so the list holds only what the sender produced. The same data table is replayed with no link
 * and against a dead port, where every sender must refuse without signals. Further tests cover
 * tape state across reconnection, long-term arming lists, oversize messages and masking of secrets
 * in the log.
 */
#include "core/records/custrec.h"
#include "core/records/objrec.h"
#include "core/util/cachelock.h"
#include "kernel/records/alarmrec.h"
#include "kernel/tvrkernel.h"
#include "tests/kernel/logcollector.h"
#include "tests/kernel/objfixture.h"
#include "tests/sim/kernel/kernelevent.h"
#include "tests/sim/kernel/kernelframe.h"
#include "tests/sim/kernel/kernelsim.h"
#include "tests/testroot.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QtTest>

#include <functional>
#include <memory>

using velmor::tvra::Alarmrec;
using velmor::tvra::Custrec;

using SenderCall = std::function<bool(Tvrkernel&)>;
// Registering both types lets a sender lambda and an expected frame list travel through QTest data
// columns and QFETCH.
Q_DECLARE_METATYPE(SenderCall)
Q_DECLARE_METATYPE(QList<KernelFrame>)

using kernelevent::tdatetime;

namespace {

// What the test puts into the caches before each call.
constexpr uint cachedAlarm = 501;
// fillCaches stores this as the held alarm's idpot; the "close alarm held" row expects it as the
// last int of the frame.
constexpr int cachedAlarmPot = 12;
// Both the plan and the place image of this card are cached, with different values, so the two
// "held" rows tell them apart.
constexpr int cachedPlanCust = 40;
// The scheme cached under this id carries 0x80000001, which is above the int range and so goes out
// as an unsigned int.
constexpr int cachedScheme = 8;
// Photo 3 is cached with a text; photo 4 is not, and its row expects an empty text instead.
constexpr int cachedPhoto = 3;
// Given 602 in the fourth fixture argument, where plainDevice has 3; without parameters it gets p3
// = 0, against 58 for plainDevice.
constexpr int uktaDevice = 70;
// Its card is deviceCust + 1 = 18, so it shares no card with uktaDevice.
constexpr int plainDevice = 71;
// The card of uktaDevice and of the held alarm; the test-mode rows expect cmdPosted to name 17
// because they target uktaDevice.
constexpr int deviceCust = 17;
// A card whose device has two loops with cards of their own, one of them
// long-armed; and a long-armed card whose device stands alone.
constexpr int longarmDevice = 80;
// The device's own card; it lacks the long-arm flag, so it is listed when long-term arming is set
// on it.
constexpr int longarmCust = 90;
// The only member card built with the long-arm flag; it is left out of the list when arming is set
// on longarmCust.
constexpr int longarmMember = 91;
// A member card without the flag, so the list for longarmCust includes it next to longarmCust
// itself.
constexpr int plainMember = 92;
// Already flagged and under a device with no members, so setting long-term arming on it again is
// refused.
constexpr int longarmAlone = 95;

// Link-level and registration traffic that the connection sends on its own.
bool ownTraffic(quint16 code)
{
    // Frames with these codes are dropped from what framesUntilMarker collects, so the link's own
    // frames never count against a row's expected list.
    return code == 1 || code == 2 || code == 5 || code == 10 || code == 11 || code == 20;
}

// The start of an expected frame; rows chain put calls onto it to build the body that the sender
// must reproduce byte for byte.
KernelFrame frame(quint16 code)
{
    return KernelFrame(code);
}

// Every card command goes out as text wrapped in this element, so the rows only spell out the
// inner elements.
QString custcmd(const QString& inner)
{
    // For inner "<command>9</command>" this yields
    // "<SendCommandByCustId><command>9</command></SendCommandByCustId>".
    return "<SendCommandByCustId>" + inner + "</SendCommandByCustId>";
}

Custrec* makeCust(int idcust, bool longarm)
{
    auto* rec = new Custrec();
    rec->idcust = idcust;
    // Bit 12 is the only flag set, and only when longarm is true; the long-term arming rows and
    // the longarm test depend on which cards have it.
    rec->flags = longarm ? (1u << 12) : 0u;
    return rec;
}

// The XXXXXX tail is replaced by QTemporaryFile with a unique name, so several files can sit in
// the same folder.
QTemporaryFile* newFile(const QString& folder)
{
    auto* file = new QTemporaryFile(folder + "/senderXXXXXX");
    // The one byte written keeps the file non-empty; the file is returned whether or not open
    // succeeded, and the QVERIFY around put is what catches a refusal.
    if (file->open()) {
        file->write("x");
        file->flush();
    }
    return file;
}

} // namespace

// Every sender against the Kernel simulator over a real socket: the frames it
// receives, byte by byte, the sender's result and the command-log signals.
class TestTvrkernelSenders : public QObject
{
    Q_OBJECT

private slots:
    // Installs the log collector once for the whole run and makes sure the folder for cached files
    // exists.
    void initTestCase();
    // A fresh simulator and kernel per test function, so tape state, caches and connections never
    // carry over between rows.
    void init();
    // Destroys the kernel before the simulator, so the connection is closed by the kernel's own
    // teardown rather than by its peer vanishing.
    void cleanup();

    // One row per sender case: the call, its expected result, the frames it must produce and the
    // command-log lines it must emit.
    void senders_data();
    void senders();
    // Reuses the whole senders table; here the expected columns are ignored and every call must be
    // refused.
    void offline_data() { senders_data(); }
    void offline();
    // The same table again, this time against a kernel that was started but cannot reach its peer.
    void offlineLink_data() { senders_data(); }
    void offlineLink();
    void evtapeAfterReconnection();
    void longarmListsOnlyMembersLackingIt();
    void refusedHandOver_data();
    void refusedHandOver();
    void secretsStayOutOfTheLog_data();
    void secretsStayOutOfTheLog();

private:
    // Writes known records and files into the kernel's caches; it must run before any sender that
    // reads them.
    void fillCaches(Tvrkernel& kernel);
    // Starts the connection and waits until its link to the simulator is up.
    bool startOnline();
    // The frames the simulator received up to a closing marker request, less
    // the connection's own traffic.
    QList<KernelFrame> framesUntilMarker();
    // The sender returns false and announces nothing.
    void verifyRefused(const SenderCall& call);

    // The directory under the test root where fillCaches creates its temporary files.
    QString folder;
    std::unique_ptr<KernelSim> sim;
    std::unique_ptr<Tvrkernel> kernel;
};

void TestTvrkernelSenders::initTestCase()
{
    // Installed before any kernel exists, so secretsStayOutOfTheLog can inspect everything either
    // side logs.
    logcollector::install();
    folder = testroot::path() + "/files";
    // mkpath also succeeds when the directory is already there, so reruns do not fail here.
    QVERIFY(QDir().mkpath(folder));
}

void TestTvrkernelSenders::init()
{
    // listen binds a port of its own choosing; the kernel is then pointed at sim->port().
    sim = std::make_unique<KernelSim>();
    QVERIFY(sim->listen());
    // The kernel is only constructed here, not started; offline relies on this to test a sender
    // with no link at all.
    kernel = std::make_unique<Tvrkernel>(nullptr, 1, "Ядро", "127.0.0.1", sim->port());
    // Caches are filled before start, so no sender can see them empty.
    fillCaches(*kernel);
}

void TestTvrkernelSenders::cleanup()
{
    // Order matters: the kernel goes first while the simulator is still there to take its
    // disconnect.
    kernel.reset();
    sim.reset();
}

void TestTvrkernelSenders::fillCaches(Tvrkernel& k)
{
    // One held alarm: offline rows and "close alarm held" read its pot and card from the cache.
    auto* alarm = new Alarmrec;
    alarm->idalarm = cachedAlarm;
    alarm->idpot = cachedAlarmPot;
    alarm->idcust = deviceCust;
    {
        // _unsafe_put expects the caller to hold the write lock, which this scope provides and
        // then releases.
        CacheWriteLocker lock(&k.alarmcache);
        k.alarmcache._unsafe_put(alarm);
    }
    // The numeric values given here are the ones the "held" rows expect as the cached version of
    // each image in the request.
    QVERIFY(k.planimgs.put(cachedPlanCust, newFile(folder), 0x1234u));
    QVERIFY(k.placeimgs.put(cachedPlanCust, newFile(folder), 0x5678u));
    QVERIFY(k.schemepacks.put(cachedScheme, newFile(folder), 0x80000001u));
    // The stored text is what "photo held" expects the request to carry back.
    QVERIFY(k.xophotos.put(cachedPhoto, newFile(folder), "c0ffee"));
    {
        CacheWriteLocker lock(&k.objcache);
        // nullptr is given as the second argument for every object; 81 and 82 name longarmDevice
        // in their second argument, making them the two loops described above.
        k.objcache._unsafe_put(fixtureObj(uktaDevice, -1, 157, 602, deviceCust, 0), nullptr);
        k.objcache._unsafe_put(fixtureObj(plainDevice, -1, 157, 3, deviceCust + 1, 0), nullptr);
        k.objcache._unsafe_put(fixtureObj(longarmDevice, -1, 157, 3, longarmCust, 0), nullptr);
        k.objcache._unsafe_put(fixtureObj(81, longarmDevice, 162, 1, longarmMember, 1), nullptr);
        k.objcache._unsafe_put(fixtureObj(82, longarmDevice, 162, 1, plainMember, 2), nullptr);
        k.objcache._unsafe_put(fixtureObj(85, -1, 157, 3, longarmAlone, 0), nullptr);
    }
    {
        // Five cards; only longarmMember and longarmAlone carry the long-arm flag.
        CacheWriteLocker lock(&k.custcache);
        k.custcache._unsafe_put(makeCust(deviceCust, false));
        k.custcache._unsafe_put(makeCust(longarmCust, false));
        k.custcache._unsafe_put(makeCust(longarmMember, true));
        k.custcache._unsafe_put(makeCust(plainMember, false));
        k.custcache._unsafe_put(makeCust(longarmAlone, true));
    }
}

bool TestTvrkernelSenders::startOnline()
{
    // start begins connecting in the background; nothing is online when it returns.
    kernel->start();
    // Waits up to 15 s for connection 0 on the simulator, then up to 15 s more for the kernel to
    // report its link online; both must hold.
    return sim->waitConnection(0, 15000) && QTest::qWaitFor([this] { return kernel->linkOnline(); }, 15000);
}

QList<KernelFrame> TestTvrkernelSenders::framesUntilMarker()
{
    // A card id no row uses, so the marker frame cannot be mistaken for a sender's own request.
    constexpr int marker = -424242;
    // QVERIFY returns from the enclosing function, which must return void, so it sits in an
    // immediately invoked lambda inside this list-returning method.
    [&] { QVERIFY(kernel->sendGetHistoryObj(marker)); }();
    // Built the way sendGetHistoryObj is expected to encode it, so it can be matched by code 356
    // and exact body.
    const QByteArray markerBody = KernelFrame(356).putInt(marker).body();
    QList<KernelFrame> frames;
    for (;;) {
        // Waits only when nothing is queued; a silence of 5 s returns what was gathered so far,
        // and the caller's size check then fails.
        if (!sim->pending() && !sim->waitFrame(5000)) {
            qWarning() << "the marker request did not arrive";
            return frames;
        }
        const KernelFrame next = sim->takeFrame();
        // The marker was sent after the sender, so everything before it in the stream belongs to
        // the sender.
        if (next.code() == 356 && next.body() == markerBody)
            return frames;
        if (!ownTraffic(next.code()))
            frames << next;
    }
}

void TestTvrkernelSenders::senders_data()
{
    // The four columns that senders() fetches; offline and offlineLink reuse the table but read
    // only "call".
    QTest::addColumn<SenderCall>("call");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QList<KernelFrame>>("frames");
    QTest::addColumn<QStringList>("posted");

    // 70 copies of U+0416; the row expects the same 64-wide fixed field a 64-character name would
    // fill, so the sender must fit it exactly as putFixedText does.
    const QString longName = QString(70, QChar(0x0416)); // longer than a login field holds

    // Login requests.
    QTest::newRow("auth") << SenderCall([](Tvrkernel& k) { return k.sendAuth("Оператор", "secret"); }) << true
                          << QList<KernelFrame>{frame(23).putInt(24).putFixedText("Оператор", 64)
                                                    .putFixedText("secret", 64).putInt(0).putLong(0).putText("")}
                          << QStringList();
    // An empty password still takes its full 64-wide field.
    QTest::newRow("auth long name") << SenderCall([longName](Tvrkernel& k) { return k.sendAuth(longName, ""); })
                                    << true
                                    << QList<KernelFrame>{frame(23).putInt(24).putFixedText(longName, 64)
                                                              .putFixedText("", 64).putInt(0).putLong(0).putText("")}
                                    << QStringList();
    // The key text parses as hex into 64 bits with the top bit set, hence the qint64 cast of the
    // unsigned literal; the int before it becomes 1 for a key login.
    QTest::newRow("auth key") << SenderCall([](Tvrkernel& k) { return k.sendAuthKey("80EC5CDABD3DBA1B"); }) << true
                              << QList<KernelFrame>{frame(23).putInt(24).putFixedText("", 64).putFixedText("", 64)
                                                        .putInt(1).putLong(qint64(0x8000000001A2B3C4ull)).putText("")}
                              << QStringList();
    // The new password goes in the trailing text, with the third argument an empty QString and the
    // key int and long both 0.
    QTest::newRow("change password")
        << SenderCall([](Tvrkernel& k) { return k.sendChangepwd("oper", "old", QString(), "новый"); }) << true
        << QList<KernelFrame>{frame(23).putInt(24).putFixedText("oper", 64).putFixedText("old", 64).putInt(0)
                                  .putLong(0).putText("новый")}
        << QStringList();
    // "1A2B" is read as hex, so the frame carries 0x1A2B, that is 6699, as a long.
    QTest::newRow("identify key") << SenderCall([](Tvrkernel& k) { return k.sendIdentifyKey("1A2B"); }) << true
                                  << QList<KernelFrame>{frame(54).putLong(0x1A2B)} << QStringList();
    QTest::newRow("check password")
        << SenderCall([](Tvrkernel& k) { return k.sendCheckpwd(7, "Пароль1"); }) << true
        << QList<KernelFrame>{frame(81).putText("Пароль1").putUint(7)} << QStringList();
    // An empty password yields a single zero int before the id, and 4000000000 exceeds the int
    // maximum of 2147483647, so the id travels as an unsigned int.
    QTest::newRow("check empty password") << SenderCall([](Tvrkernel& k) { return k.sendCheckpwd(4000000000u, ""); })
                                          << true << QList<KernelFrame>{frame(81).putInt(0).putUint(4000000000u)}
                                          << QStringList();
    QTest::newRow("generate password") << SenderCall([](Tvrkernel& k) { return k.sendGenpwd(9); }) << true
                                       << QList<KernelFrame>{frame(82).putUint(9)} << QStringList();

    // Card and history requests.
    QTest::newRow("card") << SenderCall([](Tvrkernel& k) { return k.sendGetCustinfo(17); }) << true
                          << QList<KernelFrame>{frame(359).putInt(17).putInt(0), frame(340).putInt(17)}
                          << QStringList();
    // Card, premises and car requests each put the given id first.
    QTest::newRow("premises") << SenderCall([](Tvrkernel& k) { return k.sendGetCustxka(18); }) << true
                              << QList<KernelFrame>{frame(345).putInt(18)} << QStringList();
    QTest::newRow("car") << SenderCall([](Tvrkernel& k) { return k.sendGetCarinfo(19); }) << true
                         << QList<KernelFrame>{frame(1302).putInt(19).putInt(0).putInt(0).putInt(0)} << QStringList();
    // The cached photo carries its stored text, so the kernel can tell what it already holds.
    QTest::newRow("photo held") << SenderCall([](Tvrkernel& k) { return k.sendGetXoPhoto(cachedPhoto); }) << true
                                << QList<KernelFrame>{frame(336).putInt(cachedPhoto).putText("c0ffee")}
                                << QStringList();
    QTest::newRow("photo not held") << SenderCall([](Tvrkernel& k) { return k.sendGetXoPhoto(4); }) << true
                                    << QList<KernelFrame>{frame(336).putInt(4).putText("")} << QStringList();
    // CustimgPlace goes out as short 2, the same value the "place held" row expects; plan requests
    // carry 1.
    QTest::newRow("image request")
        << SenderCall([](Tvrkernel& k) { return k.sendCustimgRequest(5, Tvrkernel::CustimgPlace, 6, -7); }) << true
        << QList<KernelFrame>{frame(386).putInt(5).putShort(2).putByte(1).putInt(6).putInt(-7).putInt(0)
                                  .putInt(5242880)}
        << QStringList();
    // Card 40 is held, so its stored 0x1234 follows the card id; "plan not held" sends 0 there.
    QTest::newRow("plan held") << SenderCall([](Tvrkernel& k) { return k.sendGetPlanImage(11, cachedPlanCust); })
                               << true
                               << QList<KernelFrame>{frame(386).putInt(11).putShort(1).putByte(1)
                                                         .putInt(cachedPlanCust).putInt(0x1234).putInt(0)
                                                         .putInt(5242880)}
                               << QStringList();
    QTest::newRow("plan not held") << SenderCall([](Tvrkernel& k) { return k.sendGetPlanImage(12, 41); }) << true
                                   << QList<KernelFrame>{frame(386).putInt(12).putShort(1).putByte(1).putInt(41)
                                                             .putInt(0).putInt(0).putInt(5242880)}
                                   << QStringList();
    QTest::newRow("place held") << SenderCall([](Tvrkernel& k) { return k.sendGetPlaceImage(13, cachedPlanCust); })
                                << true
                                << QList<KernelFrame>{frame(386).putInt(13).putShort(2).putByte(1)
                                                          .putInt(cachedPlanCust).putInt(0x5678).putInt(0)
                                                          .putInt(5242880)}
                                << QStringList();
    // A positive card id is sent with a 1 before it.
    QTest::newRow("scheme list of a card")
        << SenderCall([](Tvrkernel& k) { return k.sendGetSchemepackList(21); }) << true
        << QList<KernelFrame>{frame(597).putInt(0).putByte(1).putInt(21)} << QStringList();
    // Zero and negative ids, traced through the two rows below, both collapse to a 0 flag and a 0
    // id.
    QTest::newRow("scheme list of 0") << SenderCall([](Tvrkernel& k) { return k.sendGetSchemepackList(0); }) << true
                                      << QList<KernelFrame>{frame(597).putInt(0).putByte(0).putInt(0)}
                                      << QStringList();
    QTest::newRow("scheme list of -5") << SenderCall([](Tvrkernel& k) { return k.sendGetSchemepackList(-5); })
                                       << true << QList<KernelFrame>{frame(597).putInt(0).putByte(0).putInt(0)}
                                       << QStringList();
    // The cached 0x80000001 follows the scheme id as an unsigned int; for the uncached scheme 9 a
    // 0 takes its place.
    QTest::newRow("scheme held") << SenderCall([](Tvrkernel& k) { return k.sendGetSchemepack(3, cachedScheme); })
                                 << true
                                 << QList<KernelFrame>{frame(598).putInt(3).putByte(1).putInt(cachedScheme)
                                                           .putUint(0x80000001u).putInt(0).putInt(5242880)}
                                 << QStringList();
    QTest::newRow("scheme not held") << SenderCall([](Tvrkernel& k) { return k.sendGetSchemepack(4, 9); }) << true
                                     << QList<KernelFrame>{frame(598).putInt(4).putByte(1).putInt(9).putInt(0)
                                                               .putInt(0).putInt(5242880)}
                                     << QStringList();
    // The same request framesUntilMarker uses as its marker, here with an ordinary id.
    QTest::newRow("object events") << SenderCall([](Tvrkernel& k) { return k.sendGetHistoryObj(22); }) << true
                                   << QList<KernelFrame>{frame(356).putInt(22)} << QStringList();
    // The arguments (31, 32, 33, true, false) go out as 50, 32, 1, 33, 0, 31, 0: the second and
    // third arguments come before the first, each bool as an int; the omitted start becomes -1.
    QTest::newRow("history page default start")
        << SenderCall([](Tvrkernel& k) { return k.sendGetHistoryOper(31, 32, 33, true, false); }) << true
        << QList<KernelFrame>{frame(385).putInt(50).putInt(32).putInt(1).putInt(33).putInt(0).putInt(31).putInt(0)
                                  .putInt(-1).putInt(0)}
        << QStringList();
    // Passing 0 as start puts 0 where the default gives -1, and the strict flag turns into the 1
    // after 34.
    QTest::newRow("history first page strict")
        << SenderCall([](Tvrkernel& k) { return k.sendGetHistoryOper(34, 35, -1, false, true, 0); }) << true
        << QList<KernelFrame>{frame(385).putInt(50).putInt(35).putInt(0).putInt(-1).putInt(0).putInt(34).putInt(1)
                                  .putInt(0).putInt(0)}
        << QStringList();
    // A period built from a date and a time; its start and end go on the wire as doubles through
    // tdatetime.
    const QDateTimePeriod period(QDate(2021, 3, 1), QTime(10, 30));
    QTest::newRow("archive history")
        << SenderCall([period](Tvrkernel& k) { return k.sendGetHistoryArch(36, 37, false, true, period); }) << true
        << QList<KernelFrame>{frame(1308).putInt(0).putInt(42).putDouble(tdatetime(period.start))
                                  .putDouble(tdatetime(period.end)).putInt(0).putInt(0).putLong(0).putInt(0)
                                  .putInt(0).putInt(36).putInt(37).putInt(0).putInt(1)}
        << QStringList();
    // The enable request is code 22 with 50; the rows below check the kernel's memory of it.
    QTest::newRow("tape on") << SenderCall([](Tvrkernel& k) { return k.sendEvtapeEnable(); }) << true
                             << QList<KernelFrame>{frame(22).putInt(50)} << QStringList();
    // A second enable while the tape is on still returns true but sends nothing.
    QTest::newRow("tape on twice") << SenderCall([](Tvrkernel& k) { return k.sendEvtapeEnable() && k.sendEvtapeEnable(); })
                                   << true << QList<KernelFrame>{frame(22).putInt(50)} << QStringList();
    // Passing true sends the request even though the tape is already on.
    QTest::newRow("tape on forced")
        << SenderCall([](Tvrkernel& k) { return k.sendEvtapeEnable() && k.sendEvtapeEnable(true); }) << true
        << QList<KernelFrame>{frame(22).putInt(50), frame(22).putInt(50)} << QStringList();
    // Disable sends 22 with 0 and clears evtapeOn, which the lambda checks itself.
    QTest::newRow("tape off") << SenderCall([](Tvrkernel& k) {
        return k.sendEvtapeEnable() && k.sendEvtapeDisable() && !k.evtapeOn();
    }) << true << QList<KernelFrame>{frame(22).putInt(50), frame(22).putInt(0)}
                              << QStringList();
    // Disable with the tape never on returns false and sends nothing.
    QTest::newRow("tape off never on") << SenderCall([](Tvrkernel& k) { return k.sendEvtapeDisable(); }) << false
                                       << QList<KernelFrame>() << QStringList();
    // After a disable the next enable is sent again, giving three frames.
    QTest::newRow("tape on after off") << SenderCall([](Tvrkernel& k) {
        return k.sendEvtapeEnable() && k.sendEvtapeDisable() && k.sendEvtapeEnable();
    }) << true << QList<KernelFrame>{frame(22).putInt(50), frame(22).putInt(0), frame(22).putInt(50)}
                                       << QStringList();
    // Quotes go out as they are; only the frame's text encoding applies.
    QTest::newRow("history comment") << SenderCall([](Tvrkernel& k) {
        QString text = "Позвонил \"хозяин\"";
        return k.sendHistoryComment(38, text);
    }) << true << QList<KernelFrame>{frame(361).putInt(38).putText("Позвонил \"хозяин\"")}
                                     << QStringList();
    // An empty history comment is refused, while an empty card comment below is still sent.
    QTest::newRow("empty history comment") << SenderCall([](Tvrkernel& k) {
        QString text;
        return k.sendHistoryComment(38, text);
    }) << false << QList<KernelFrame>() << QStringList();
    QTest::newRow("card comment") << SenderCall([](Tvrkernel& k) {
        QString text = "ключи у соседа";
        return k.sendCustComment(39, text);
    }) << true << QList<KernelFrame>{frame(358).putInt(39).putText("ключи у соседа")} << QStringList();
    QTest::newRow("empty card comment") << SenderCall([](Tvrkernel& k) {
        QString text;
        return k.sendCustComment(39, text);
    }) << true << QList<KernelFrame>{frame(358).putInt(39).putText("")} << QStringList();

    // Commands.
    QTest::newRow("command") << SenderCall([](Tvrkernel& k) { return k.sendCustcmd(9, 17); }) << true
                             << QList<KernelFrame>{frame(1104).putText(
                                    custcmd("<command>9</command><cust>17</cust><xoid>-1</xoid><cmdFlag>0</cmdFlag>"))}
                             << QStringList{"cmdSent 17 9"};
    // The code word is XML-escaped inside pswrd, and zonenum and cmdFlag follow it; with no code
    // word, as in the other rows, pswrd is left out.
    QTest::newRow("command with code word and zone")
        << SenderCall([](Tvrkernel& k) { return k.sendCustcmd(10, 18, 5, "Лес & <поле>", 3, 2); }) << true
        << QList<KernelFrame>{frame(1104).putText(
               custcmd("<command>10</command><cust>18</cust><xoid>5</xoid><pswrd>Лес &amp; &lt;поле&gt;</pswrd>"
                       "<zonenum>3</zonenum><cmdFlag>2</cmdFlag>"))}
        << QStringList{"cmdSent 18 10"};
    // 4000000000 is written in decimal as an unsigned value, not as a wrapped negative int.
    QTest::newRow("command with an alarm id as zone")
        << SenderCall([](Tvrkernel& k) { return k.sendCustcmd(11, 19, -1, "", 4000000000u); }) << true
        << QList<KernelFrame>{frame(1104).putText(custcmd("<command>11</command><cust>19</cust><xoid>-1</xoid>"
                                                          "<zonenum>4000000000</zonenum><cmdFlag>0</cmdFlag>"))}
        << QStringList{"cmdSent 19 11"};
    // A device command with no parameter given, and its expected frame.
    const auto bareObjcmd = [](int cmd, int idobj) {
        // A default ObjcmdParams, so the kernel picks p1, p2 and p3 on its own.
        return SenderCall([cmd, idobj](Tvrkernel& k) {
            ObjcmdParams params;
            return k.sendObjcmd(cmd, idobj, params);
        });
    };
    // Device commands carry the object, the command, a fixed -1, three parameters and a text.
    const auto objcmdFrame = [](int idobj, int cmd, int p1, int p2, int p3, const QString& text) {
        return QList<KernelFrame>{frame(1107).putInt(idobj).putInt(cmd).putInt(-1).putInt(p1).putInt(p2).putInt(p3)
                                      .putText(text)};
    };
    // plainDevice and uncached 999 get the same defaults, -1, -1, 58; uktaDevice alone gets 0 as
    // p3.
    QTest::newRow("device command defaults") << bareObjcmd(90, plainDevice) << true
                                             << objcmdFrame(plainDevice, 90, -1, -1, 58, "") << QStringList();
    QTest::newRow("device command uncached") << bareObjcmd(90, 999) << true << objcmdFrame(999, 90, -1, -1, 58, "")
                                             << QStringList();
    QTest::newRow("device command UKT-A defaults") << bareObjcmd(91, uktaDevice) << true
                                                   << objcmdFrame(uktaDevice, 91, -1, -1, 0, "") << QStringList();
    QTest::newRow("device command parameters") << SenderCall([](Tvrkernel& k) {
        ObjcmdParams params;
        params.p1 = 4;
        params.p2 = 5;
        params.p3 = 6;
        params.text = QString("пароль");
        return k.sendObjcmd(92, uktaDevice, params);
    }) << true << objcmdFrame(uktaDevice, 92, 4, 5, 6, "пароль")
                                               << QStringList();
    // Same code 1107 as device commands but with just object, command and value.
    QTest::newRow("access control") << SenderCall([](Tvrkernel& k) { return k.sendSkdcmd(3, 44, 123456); }) << true
                                    << QList<KernelFrame>{frame(1107).putInt(44).putInt(3).putInt(123456)}
                                    << QStringList();
    // The trailing bool goes out as int 1.
    QTest::newRow("manual state") << SenderCall([](Tvrkernel& k) { return k.sendApplyState(45, 1, 2, 3, true); })
                                  << true
                                  << QList<KernelFrame>{frame(1283).putInt(45).putInt(1).putInt(2).putInt(3).putInt(1)}
                                  << QStringList();
    QTest::newRow("serial number") << SenderCall([](Tvrkernel& k) { return k.sendApplySerialnum(46, 987); }) << true
                                   << QList<KernelFrame>{frame(1333).putInt(46).putInt(987)} << QStringList();
    // Unset arguments default to 0, an empty text, -1, -1 and 0xFFFFFFFF.
    QTest::newRow("alarm action defaults") << SenderCall([](Tvrkernel& k) { return k.sendAlarmAction(47, 5); })
                                           << true
                                           << QList<KernelFrame>{frame(1119).putInt(47).putInt(5).putInt(0)
                                                                     .putText("").putInt(-1).putInt(-1)
                                                                     .putUint(0xFFFFFFFFu)}
                                           << QStringList();
    // Arguments (47, 6, text, 48, 49, 2, 50) go out as 47, 6, 2, text, 50, 48, 49: the last two
    // come before the text and the fifth last, as unsigned.
    QTest::newRow("alarm action") << SenderCall([](Tvrkernel& k) {
        return k.sendAlarmAction(47, 6, "выехала группа", 48, 49, 2, 50);
    }) << true << QList<KernelFrame>{frame(1119).putInt(47).putInt(6).putInt(2).putText("выехала группа").putInt(50)
                                         .putInt(48).putUint(49)}
                                  << QStringList();
    // Alarm 501 is held, so its pot 12 follows the given card 17; cmdSent reports card 17 and
    // command 206.
    QTest::newRow("close alarm held") << SenderCall([](Tvrkernel& k) { return k.sendAlarmDrop(cachedAlarm, 17); })
                                      << true
                                      << QList<KernelFrame>{frame(1105).putUint(cachedAlarm).putInt(206).putInt(17)
                                                                .putInt(cachedAlarmPot)}
                                      << QStringList{"cmdSent 17 206"};
    // Alarm 502 is not held and no card is given, so both the card and the pot go out as -1, and
    // cmdSent names card -1.
    QTest::newRow("close alarm unknown queue") << SenderCall([](Tvrkernel& k) { return k.sendAlarmDrop(502); })
                                               << true
                                               << QList<KernelFrame>{frame(1105).putUint(502).putInt(206).putInt(-1)
                                                                         .putInt(-1)}
                                               << QStringList{"cmdSent -1 206"};
    // Without a mode and an alarm id both trailing ints are 0.
    QTest::newRow("move alarms defaults") << SenderCall([](Tvrkernel& k) { return k.sendAlarmMove(51, 1, 2); })
                                          << true
                                          << QList<KernelFrame>{frame(1284).putInt(51).putInt(1).putInt(2).putInt(0)
                                                                    .putInt(0)}
                                          << QStringList();
    QTest::newRow("move alarm") << SenderCall([](Tvrkernel& k) { return k.sendAlarmMove(51, 1, 2, 1, 503); }) << true
                                << QList<KernelFrame>{frame(1284).putInt(51).putInt(1).putInt(2).putInt(1).putInt(503)}
                                << QStringList();
    // The body is raw markup with the object id and the reason.
    QTest::newRow("mobile alarm") << SenderCall([](Tvrkernel& k) { return k.sendAlarmMPODrop(52, "ложная"); })
                                  << true
                                  << QList<KernelFrame>{frame(16400).putRaw(
                                         "<ID_OBJ>52</ID_OBJ><REASON>ложная</REASON>")}
                                  << QStringList();
    // Markup in the reason is escaped, and "%1" stays literal, so the reason is not run through
    // QString::arg.
    QTest::newRow("mobile alarm markup reason")
        << SenderCall([](Tvrkernel& k) { return k.sendAlarmMPODrop(53, "</REASON><ID_OBJ>5 %1"); }) << true
        << QList<KernelFrame>{frame(16400).putRaw(
               "<ID_OBJ>53</ID_OBJ><REASON>&lt;/REASON&gt;&lt;ID_OBJ&gt;5 %1</REASON>")}
        << QStringList();
    // Arguments (7, 54, 55, 56, 57, text) go out after a leading byte 2 as short 7, 56, unsigned
    // 57, 54, 55 and a short text.
    QTest::newRow("reaction action")
        << SenderCall([](Tvrkernel& k) { return k.sendAlarmreactAction(7, 54, 55, 56, 57, "принято"); }) << true
        << QList<KernelFrame>{frame(16641).putByte(2).putShort(7).putInt(56).putUint(57).putInt(54).putInt(55)
                                  .putShortText("принято")}
        << QStringList();
    QTest::newRow("release group") << SenderCall([](Tvrkernel& k) { return k.sendDropGzCust(58, 59); }) << true
                                   << QList<KernelFrame>{frame(24661).putInt(58).putInt(59)} << QStringList();
    // The defaults give 0xFFFFFFFF, 563 and -1 with no raw text; the full row replaces them with
    // 61, 2 and the text.
    QTest::newRow("patrol mark defaults") << SenderCall([](Tvrkernel& k) { return k.sendPatrolMark(60); }) << true
                                          << QList<KernelFrame>{frame(1113).putInt(60).putUint(0xFFFFFFFFu)
                                                                    .putInt(563).putInt(-1)}
                                          << QStringList();
    QTest::newRow("patrol mark") << SenderCall([](Tvrkernel& k) { return k.sendPatrolMark(60, 61, 2, "обход"); })
                                 << true
                                 << QList<KernelFrame>{frame(1113).putInt(60).putUint(61).putInt(563).putInt(2)
                                                           .putRaw("обход")}
                                 << QStringList();
    QTest::newRow("stop sound") << SenderCall([](Tvrkernel& k) { return k.sendStopSound(); }) << true
                                << QList<KernelFrame>{frame(1616).putRaw("<beepstop/>")} << QStringList();
    // Test mode emits cmdPosted rather than cmdSent; card 17 comes from uktaDevice's cached
    // object, and 999 in "test mode off" is uncached, so -1.
    QTest::newRow("test mode on") << SenderCall([](Tvrkernel& k) {
        QString reason = "ремонт";
        return k.sendSetModeTestOn(uktaDevice, reason);
    }) << true << QList<KernelFrame>{frame(1641).putInt(1).putInt(uktaDevice).putInt(0).putText("ремонт")}
                                  << QStringList{"cmdPosted 17 Включить режим \"ПРОВЕРКА\""};
    // A duration switches the code from 1641 to 1642 and appends the minutes to the posted text.
    QTest::newRow("test mode for 30 minutes") << SenderCall([](Tvrkernel& k) {
        QString reason = "ремонт";
        return k.sendSetModeTestOn(uktaDevice, reason, 30);
    }) << true << QList<KernelFrame>{frame(1642).putInt(1).putInt(uktaDevice).putInt(30).putText("ремонт")}
                                              << QStringList{"cmdPosted 17 Включить режим \"ПРОВЕРКА\" (30 мин.)"};
    QTest::newRow("test mode off") << SenderCall([](Tvrkernel& k) { return k.sendSetModeTestOff(999); }) << true
                                   << QList<KernelFrame>{frame(1643).putInt(1).putInt(999)}
                                   << QStringList{"cmdPosted -1 Выключить режим \"ПРОВЕРКА\""};
    // Clearing on longarmMember sends code 365 with a count of 1 and only its own id.
    QTest::newRow("long-term arming cleared in the branch")
        << SenderCall([](Tvrkernel& k) { return k.sendSetLongarm(longarmMember, false); }) << true
        << QList<KernelFrame>{frame(365).putInt(longarmMember).putInt(1).putInt(longarmMember)}
        << QStringList{QString("cmdPosted %1 Сбросить признак долговременной охраны").arg(longarmMember)};
    QTest::newRow("long-term arming already set")
        << SenderCall([](Tvrkernel& k) { return k.sendSetLongarm(longarmAlone, true); }) << false
        << QList<KernelFrame>() << QStringList();
    QTest::newRow("long-term arming without a device")
        << SenderCall([](Tvrkernel& k) { return k.sendSetLongarm(deviceCust + 100, true); }) << false
        << QList<KernelFrame>() << QStringList();
    // Ids are sent as given, duplicate 62 included, after a count of 3.
    QTest::newRow("mask command") << SenderCall([](Tvrkernel& k) { return k.sendMaskcmd(4, {62, 63, 62}); }) << true
                                  << QList<KernelFrame>{frame(1648).putInt(4).putInt(3).putInt(62).putInt(63).putInt(62)}
                                  << QStringList();
    // An empty id list is refused with no frame.
    QTest::newRow("mask command without objects") << SenderCall([](Tvrkernel& k) { return k.sendMaskcmd(4, {}); })
                                                  << false << QList<KernelFrame>() << QStringList();
    // SetPhoneUktA goes out as 3, between the object id and the 2.
    QTest::newRow("SIM phone") << SenderCall([](Tvrkernel& k) {
        return k.sendSetPhonenum(64, 2, Tvrkernel::SetPhoneUktA, "+79001234567");
    }) << true << QList<KernelFrame>{frame(1644).putInt(64).putInt(3).putInt(2).putText("+79001234567")}
                               << QStringList();
    QTest::newRow("group key") << SenderCall([](Tvrkernel& k) { return k.sendSetGroupkey(65, 66); }) << true
                               << QList<KernelFrame>{frame(1650).putInt(65).putInt(66)} << QStringList();
    // The status text comes first, before both ids.
    QTest::newRow("group status") << SenderCall([](Tvrkernel& k) {
        QString status = "на маршруте";
        return k.sendSetGzStatus(67, 68, status);
    }) << true << QList<KernelFrame>{frame(16514).putText("на маршруте").putInt(67).putInt(68)}
                                  << QStringList();
}

namespace {

// Lists every cmdSent line before every cmdPosted line, so the comparison does not depend on how
// the two signals interleave.
QStringList commandLog(const QSignalSpy& sent, const QSignalSpy& posted)
{
    QStringList lines;
    for (const QList<QVariant>& args : sent)
        lines << QString("cmdSent %1 %2").arg(args.at(0).toInt()).arg(args.at(1).toInt());
    for (const QList<QVariant>& args : posted)
        lines << QString("cmdPosted %1 %2").arg(args.at(0).toInt()).arg(args.at(1).toString());
    return lines;
}

} // namespace

void TestTvrkernelSenders::senders()
{
    QFETCH(SenderCall, call);
    QFETCH(bool, result);
    QFETCH(QList<KernelFrame>, frames);
    QFETCH(QStringList, posted);

    // The spies are attached only after the link is up, so nothing emitted while connecting
    // counts.
    QVERIFY(startOnline());
    QSignalSpy sent(kernel.get(), &Tvrkernel::cmdSent);
    QSignalSpy postedSpy(kernel.get(), &Tvrkernel::cmdPosted);

    // The result is checked before the frames are read, so a sender that returns the wrong value
    // fails here first.
    QCOMPARE(call(*kernel), result);
    const QList<KernelFrame> received = framesUntilMarker();
    QCOMPARE(received.size(), frames.size());
    for (int i = 0; i < frames.size(); ++i) {
        QCOMPARE(received.at(i).code(), frames.at(i).code());
        // Comparing hex with spaces makes a mismatch readable byte by byte in the failure output.
        QCOMPARE(received.at(i).body().toHex(' '), frames.at(i).body().toHex(' '));
    }
    QCOMPARE(commandLog(sent, postedSpy), posted);
}

// Also checks the tape stays off, so a refused enable must not mark it on.
void TestTvrkernelSenders::verifyRefused(const SenderCall& call)
{
    QSignalSpy sent(kernel.get(), &Tvrkernel::cmdSent);
    QSignalSpy posted(kernel.get(), &Tvrkernel::cmdPosted);
    QVERIFY(!call(*kernel));
    QVERIFY(!kernel->evtapeOn());
    QCOMPARE(sent.size(), 0);
    QCOMPARE(posted.size(), 0);
}

void TestTvrkernelSenders::offline()
{
    QFETCH(SenderCall, call);

    // Never started: no link at all.
    verifyRefused(call);
    // The kernel was never started, so the simulator must have seen no connection at all.
    QCOMPARE(sim->connectionCount(), 0);
}

void TestTvrkernelSenders::offlineLink()
{
    QFETCH(SenderCall, call);

    // A link that cannot connect: the simulator has gone, its port is closed.
    const quint16 port = sim->port();
    // Destroying the simulator closes its port; the new kernel is aimed at that same port, where
    // nothing listens.
    sim.reset();
    // A new kernel replaces the one from init, since that one is already tied to the old
    // simulator.
    kernel = std::make_unique<Tvrkernel>(nullptr, 1, "Ядро", "127.0.0.1", port);
    fillCaches(*kernel);
    kernel->start();
    // Checked right after start, before any connect attempt could finish.
    QVERIFY(!kernel->linkOnline());
    verifyRefused(call);
}

void TestTvrkernelSenders::evtapeAfterReconnection()
{
    QVERIFY(startOnline());
    QVERIFY(kernel->sendEvtapeEnable());
    // Exactly one frame: the first enable goes out.
    QCOMPARE(framesUntilMarker().size(), 1);

    // A lost connection forgets the tape, so the request goes out again.
    sim->drop();
    // Dropping the connection must clear the kernel's tape flag within 5 s.
    QTRY_VERIFY_WITH_TIMEOUT(!kernel->evtapeOn(), 5000);
    // Connection 1 is the one the kernel makes after the drop.
    QVERIFY(sim->waitConnection(1, 10000));
    QTRY_VERIFY_WITH_TIMEOUT(kernel->linkOnline(), 15000);
    // Since the flag was cleared, this enable is not skipped as a repeat.
    QVERIFY(kernel->sendEvtapeEnable());
    const QList<KernelFrame> frames = framesUntilMarker();
    QCOMPARE(frames.size(), 1);
    QCOMPARE(frames.first().body(), KernelFrame(22).putInt(50).body());
}

// Setting long-term arming on longarmCust must list longarmCust and plainMember but not
// longarmMember, which has the flag already.
void TestTvrkernelSenders::longarmListsOnlyMembersLackingIt()
{
    QVERIFY(startOnline());
    QSignalSpy posted(kernel.get(), &Tvrkernel::cmdPosted);
    QVERIFY(kernel->sendSetLongarm(longarmCust, true));
    const QList<KernelFrame> frames = framesUntilMarker();
    QCOMPARE(frames.size(), 1);
    // The card, the count, then the ids in no particular order.
    KernelBodyReader reader(frames.first().body());
    qint32 idcust = 0, count = 0;
    QVERIFY(reader.readInt(idcust) && reader.readInt(count));
    QCOMPARE(int(frames.first().code()), 364);
    QCOMPARE(idcust, longarmCust);
    QList<int> ids;
    for (qint32 i = 0, id = 0; i < count && reader.readInt(id); ++i)
        ids << id;
    // No bytes may follow the ids that the count announced.
    QVERIFY(reader.atEnd());
    // Sorting makes the comparison independent of the order on the wire.
    std::sort(ids.begin(), ids.end());
    QCOMPARE(ids, (QList<int>{longarmCust, plainMember}));
    // Exactly one cmdPosted for the arming request.
    QCOMPARE(posted.size(), 1);
}

void TestTvrkernelSenders::refusedHandOver_data()
{
    QTest::addColumn<SenderCall>("call");

    // The transport refuses a message larger than all it may hold waiting.
    constexpr int tooLarge = (64 << 20) + 1;
    QTest::newRow("command") << SenderCall([](Tvrkernel& k) {
        return k.sendCustcmd(9, 17, -1, QString(tooLarge, QLatin1Char('x')));
    });
    QTest::newRow("test mode on") << SenderCall([](Tvrkernel& k) {
        QString reason(tooLarge, QLatin1Char('x'));
        return k.sendSetModeTestOn(uktaDevice, reason, 30);
    });
}

void TestTvrkernelSenders::refusedHandOver()
{
    QFETCH(SenderCall, call);

    // The link is up here, so the refusal comes from the size alone.
    QVERIFY(startOnline());
    verifyRefused(call);
    // Nothing from the refused sender may reach the simulator before the marker.
    QVERIFY(framesUntilMarker().isEmpty());
}

void TestTvrkernelSenders::secretsStayOutOfTheLog_data()
{
    QTest::addColumn<SenderCall>("call");
    QTest::addColumn<QString>("secret");
    QTest::addColumn<QString>("masked");

    // Each row gives the secret and the masked text that the log must show in its place.
    QTest::newRow("code word") << SenderCall([](Tvrkernel& k) { return k.sendCustcmd(9, 17, -1, "Кедр", 2); })
                               << "Кедр" << "<pswrd>***</pswrd><zonenum>2</zonenum>";
    QTest::newRow("checked password") << SenderCall([](Tvrkernel& k) { return k.sendCheckpwd(1, "Сосна77"); })
                                      << "Сосна77" << "***;uid=1;";
    QTest::newRow("configuration password") << SenderCall([](Tvrkernel& k) {
        ObjcmdParams params;
        params.text = QString("Ель55");
        return k.sendObjcmd(92, plainDevice, params);
    }) << "Ель55" << ";***;";
}

void TestTvrkernelSenders::secretsStayOutOfTheLog()
{
    QFETCH(SenderCall, call);
    QFETCH(QString, secret);
    QFETCH(QString, masked);

    QVERIFY(startOnline());
    // Cleared after connecting, so only what the sender and the marker cause is inspected.
    logcollector::clear();
    const bool sent = call(*kernel);
    const QList<KernelFrame> frames = framesUntilMarker();
    const QStringList log = logcollector::logged();

    QVERIFY(sent);
    QCOMPARE(frames.size(), 1);
    // The wire carries the secret as it is; neither side's log shows it.
    QVERIFY(KernelFrame::fromCp1251(frames.first().body()).contains(secret));
    QVERIFY(!log.join('\n').contains(secret));
    // The masked form must appear, so the call was logged at all, just without the secret.
    QVERIFY(log.join('\n').contains(masked));
}

// Runs the tests with a QCoreApplication event loop, which the sockets and signal spies need.
QTEST_GUILESS_MAIN(TestTvrkernelSenders)
#include "tst_tvrkernelsenders.moc"
