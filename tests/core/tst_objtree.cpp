/*
 * Exercises the record-level code that reads an object tree. It covers activity and test mode
 * inherited from a loop's device, decoding of the packed channel-priority word, and channel-kind
 * checks from raw fields and from records. It also covers radio-path detection, icon file names
 * and the cached icon with overlays, measured values, address text and alarm reaction stages. A
 * Tree helper keeps records in a map keyed by id and supplies the two callbacks the functions
 * take: a lookup by id and an ancestor search filtered by type and subtype. Each slot builds its
 * own Tree, and the icon slots clear the global QPixmapCache first so their cache keys can be
 * checked.
 */
#include "core/records/alarmreact.h"
#include "core/records/objinfo.h"
#include "core/records/objrec.h"
#include "core/records/objtree.h"

#include <QPixmap>
#include <QPixmapCache>
#include <QtTest>

#include <cstring>
#include <map>

using namespace velmor::tvra;
using obj::channel::Instant;

// Lets the channel-kind enum serve as a QTest data column in channelKinds_data.
Q_DECLARE_METATYPE(Instant)

namespace {

// A small object tree owned by the test, with the two kinds of look-up that
// the functions under test take.
class Tree
{
public:
    // Zeroes the whole record first, so every field the test does not set reads as 0, and flags
    // default to 1, the active bit. Adding an id that already exists overwrites that record. The
    // returned reference stays valid while more records are added because std::map does not move
    // its elements.
    Objrec& add(int id, int parent, int type, int subtype, short flags = 1)
    {
        Objrec rec;
        std::memset(&rec, 0, sizeof rec);
        rec.id = id;
        rec.parent = parent;
        rec.type = type;
        rec.subtype = qint16(subtype);
        rec.flags = flags;
        return recs[id] = rec;
    }

    // Returns null for an unknown id; this is how parents such as 0, 98 or 99 stand for a missing
    // device in the tests.
    Objrec* get(int id)
    {
        const auto it = recs.find(id);
        return it == recs.end() ? nullptr : &it->second;
    }

    // The lambda captures this, so the function it returns must not outlive the Tree.
    obj::RecordLookup lookup()
    {
        return [this](int id) { return get(id); };
    }

    // Walks up from the parent of id and returns the first existing ancestor that passes pred, or
    // any ancestor when pred is empty; the starting record itself is never tested. The walk stops
    // at a missing parent or after 32 steps, so a parent cycle cannot loop forever.
    obj::AncestorSearch ancestors()
    {
        return [this](int id, std::function<bool(int, int)> pred) -> Objrec* {
            const Objrec* o = get(id);
            for (int depth = 0; o && depth < 32; ++depth) {
                Objrec* parent = get(o->parent);
                if (parent && (!pred || pred(parent->type, parent->subtype)))
                    return parent;
                o = parent;
            }
            return nullptr;
        };
    }

private:
    std::map<int, Objrec> recs;
};

// A detached record with id 1, no parent and the active flag, for calls that read only the
// record's own fields.
Objrec record(int type, int subtype)
{
    Objrec rec;
    std::memset(&rec, 0, sizeof rec);
    rec.id = 1;
    rec.type = type;
    rec.subtype = qint16(subtype);
    rec.flags = 1;
    return rec;
}

const short active = 0x01;
const short testMode = 0x20;

// Selector 6 (SIM2, SIM1, Ethernet), two channels, SIM1 reserve and SIM2
// current with the server reached; decodes to 0x02F152C3.
const quint32 simOrderWord = 0xC2640500u;
const int simOrder = 0x02F152C3;

} // namespace

class TestObjtree : public QObject
{
    Q_OBJECT

private slots:
    // Chain: device 1, then hub 185, then hub 157/712, then loop 162. The loop's activity needs
    // both its own bit and the active bit of the device found above both hubs. With an empty
    // lookup only the loop's own bit counts.
    void loopAnswersThroughItsDevice()
    {
        Tree tree;
        Objrec& device = tree.add(1, 0, 157, 610, active);
        Objrec& outerHub = tree.add(2, 1, 185, 0, active);
        Objrec& innerHub = tree.add(3, 2, 157, 712, active);
        Objrec& loop = tree.add(4, 3, 162, 1, active);

        QVERIFY(obj::isActive(&loop, tree.lookup()));
        device.flags = 0;
        QVERIFY(!obj::isActive(&loop, tree.lookup()));     // past both hubs to the device
        QVERIFY(obj::isActive(&loop, {}));                 // own bit only
        loop.flags = 0;
        device.flags = active;
        QVERIFY(!obj::isActive(&loop, tree.lookup()));
        loop.flags = active;

        // The test-mode climb stops at the second level: the outer hub.
        device.flags = active | testMode;
        QVERIFY(!obj::hasTestMode(&loop, tree.lookup()));
        QVERIFY(!loop.hasTestMode(tree.lookup()));
        outerHub.flags = active | testMode;
        QVERIFY(obj::hasTestMode(&loop, tree.lookup()));
        QVERIFY(loop.hasTestMode(tree.lookup()));
        // A test-mode bit on the inner hub, the first level above the loop, is not enough on its
        // own, so that level is not what the climb reads.
        innerHub.flags = active | testMode;
        outerHub.flags = active;
        QVERIFY(!obj::hasTestMode(&loop, tree.lookup()));
        QVERIFY(!obj::hasTestMode(&loop, {}));
        loop.flags = active | testMode;
        QVERIFY(obj::hasTestMode(&loop, {}));              // own bit, for loops too
        QVERIFY(obj::hasTestMode(&device, tree.lookup())); // a device reads itself

        // Null records answer false for both checks.
        QVERIFY(!obj::hasTestMode(nullptr, tree.lookup()));
        QVERIFY(!obj::isActive(nullptr, tree.lookup()));
    }

    // Record 1, the hub's parent, and record 99, the orphan's parent, do not exist. The climb
    // therefore finds no device, and both checks give false even though the loop and the hub carry
    // the active and test-mode bits themselves.
    void loopWithoutItsDevice()
    {
        Tree tree;
        tree.add(2, 1, 157, 712, active | testMode);    // hub whose device is unknown
        Objrec& loop = tree.add(3, 2, 162, 1, active | testMode);
        Objrec& orphan = tree.add(4, 99, 162, 1, active | testMode);
        QVERIFY(!obj::isActive(&loop, tree.lookup()));
        QVERIFY(!obj::hasTestMode(&loop, tree.lookup()));
        QVERIFY(!obj::isActive(&orphan, tree.lookup()));
        QVERIFY(!obj::hasTestMode(&orphan, tree.lookup()));
    }

    // Records 1 and 2 are each other's parent, both of type 185. The climb from the loop must
    // still end, and since it reaches no device the loop reads as inactive.
    void hubCycleEndsTheClimb()
    {
        Tree tree;
        tree.add(1, 2, 185, 0, active);
        tree.add(2, 1, 185, 0, active);
        Objrec& loop = tree.add(3, 1, 162, 1, active);
        QVERIFY(!obj::isActive(&loop, tree.lookup()));
    }

    // isSlave03 holds for a 157/3 record whose parent is 157/4. It is false for the same record
    // under 157/5, under a missing parent, and for a 162 record with subtype 3, the 157/4 parent
    // itself and null. With an empty lookup the call throws std::bad_function_call, which the test
    // expects.
    void slave03()
    {
        Tree tree;
        tree.add(1, 0, 157, 4);
        tree.add(2, 0, 157, 5);
        Objrec& slave = tree.add(3, 1, 157, 3);
        Objrec& underOther = tree.add(4, 2, 157, 3);
        Objrec& orphan = tree.add(5, 77, 157, 3);
        Objrec& loop = tree.add(6, 1, 162, 3);
        QVERIFY(obj::isSlave03(&slave, tree.lookup()));
        QVERIFY(!obj::isSlave03(&underOther, tree.lookup()));
        QVERIFY(!obj::isSlave03(&orphan, tree.lookup()));
        QVERIFY(!obj::isSlave03(&loop, tree.lookup()));
        QVERIFY(!obj::isSlave03(tree.get(1), tree.lookup()));
        QVERIFY(!obj::isSlave03(nullptr, tree.lookup()));
        QVERIFY_EXCEPTION_THROWN(obj::isSlave03(&slave, {}), std::bad_function_call);
    }

    // Each row maps a raw channelprior word to the word prevchannelprior() returns. With selector
    // 0 the input comes back unchanged. The other rows cover no channels and one, two or three
    // channels, with the stage and nibble cases their names give.
    void channelOrder_data()
    {
        QTest::addColumn<quint32>("word");
        QTest::addColumn<quint32>("order");
        QTest::newRow("Ethernet only") << 0x21000002u << 0x01F3F221u;
        QTest::newRow("SIM2 current, SIM1 reserve") << simOrderWord << quint32(simOrder);
        QTest::newRow("selector 0 keeps the word") << 0x03123456u << 0x03123456u;
        QTest::newRow("no channels") << 0x20000000u << 0x00F3F2F1u;
        // SIM1 blocked (bit 7), SIM2 reserve at stage 2, all three counted.
        QTest::newRow("three channels") << 0x632B8B07u << 0x03837142u;
        // SIM2 current at stage 1, SIM1 reserve with 11 in its low nibble.
        QTest::newRow("current stage 1") << 0xA35B0B00u << 0x036201B3u;
        QTest::newRow("current 11, reserve stage 1") << 0x821A4B05u << 0x02F173A2u;
        QTest::newRow("bad low nibble, current stage 3") << 0x437A4309u << 0x03D2D391u;
        // Selector 7 names channel 0, whose flag byte is byte 3 of the word.
        QTest::newRow("selector 7") << 0xE1000000u << 0x01F0F0D0u;
    }

    // record() zeroes every other channel field, so only channelprior differs between rows.
    void channelOrder()
    {
        QFETCH(quint32, word);
        QFETCH(quint32, order);
        Objrec rec = record(157, 610);
        rec.channelprior = word;
        QCOMPARE(rec.prevchannelprior(), order);
    }

    // Columns follow the arguments of the raw obj::channel::is overload: kind, type, subtype,
    // luid, medium, the order word from prevchannelprior and the gprs flag. As the row names show,
    // medium uses the numbering of obj::channel::sim::state: 1 Ethernet, 2 SIM1, 3 SIM2.
    void channelKinds_data()
    {
        QTest::addColumn<Instant>("kind");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("subtype");
        QTest::addColumn<int>("luid");
        QTest::addColumn<int>("medium");
        QTest::addColumn<int>("order");
        QTest::addColumn<bool>("gprs");
        QTest::addColumn<bool>("result");
        using namespace obj::channel;
        QTest::newRow("any object") << Any << 162 << 1 << 0 << 0 << 0 << false << true;
        // In simOrder SIM2 is current and SIM1 the reserve, so Reserve accepts medium 2 and
        // rejects 3. It also accepts Ethernet (1), which the order lists third.
        QTest::newRow("reserve SIM1") << Reserve << 157 << 610 << 5 << 2 << simOrder << false << true;
        QTest::newRow("reserve SIM2 is main") << Reserve << 157 << 610 << 5 << 3 << simOrder << false << false;
        QTest::newRow("reserve, Ethernet third") << Reserve << 157 << 610 << 5 << 1 << simOrder << false << true;
        QTest::newRow("main Ethernet on a reserve") << MainEthernet << 157 << 610 << 5 << 1 << simOrder << false
                                                    << false;
        QTest::newRow("reserve GPRS SIM1") << ReserveGprs << 157 << 610 << 5 << 2 << simOrder << false << true;
        QTest::newRow("reserve GPRS SIM2") << ReserveGprs << 157 << 610 << 5 << 3 << simOrder << false << false;
        QTest::newRow("reserve Ethernet") << ReserveEthernet << 157 << 610 << 5 << 1 << simOrder << false << true;
        QTest::newRow("reserve SIM1 alone") << ReserveSim1 << 157 << 610 << 5 << 2 << simOrder << false << true;
        QTest::newRow("reserve SIM2 alone") << ReserveSim2 << 157 << 610 << 5 << 3 << simOrder << false << false;
        // Unknown holds when luid is 0 or negative or when medium is 0. A device with both a luid
        // and a medium is not unknown.
        QTest::newRow("unknown without luid") << Unknown << 157 << 610 << 0 << 2 << simOrder << false << true;
        QTest::newRow("unknown negative luid") << Unknown << 157 << 610 << -1 << 2 << simOrder << false << true;
        QTest::newRow("unknown medium 0") << Unknown << 157 << 610 << 5 << 0 << simOrder << false << true;
        QTest::newRow("unknown with channel") << Unknown << 157 << 610 << 5 << 1 << simOrder << false << false;
        QTest::newRow("Ethernet without luid") << Ethernet << 157 << 610 << 0 << 1 << simOrder << false << false;
        QTest::newRow("Ethernet") << Ethernet << 157 << 610 << 5 << 1 << simOrder << false << true;
        QTest::newRow("GPRS SIM2") << Gprs << 157 << 610 << 5 << 3 << simOrder << false << true;
        QTest::newRow("GPRS Ethernet") << Gprs << 157 << 610 << 5 << 1 << simOrder << false << false;
        QTest::newRow("SIM1 on SIM2") << Sim1 << 157 << 610 << 5 << 3 << simOrder << false << false;
        QTest::newRow("SIM2") << Sim2 << 157 << 610 << 5 << 3 << simOrder << false << true;
        QTest::newRow("SMS never for UKT-A") << Sms << 157 << 610 << 5 << 3 << simOrder << true << false;
        QTest::newRow("main") << Main << 157 << 610 << 5 << 3 << simOrder << false << true;
        // With medium 0 and order 0, no channel is main.
        QTest::newRow("main both zero") << Main << 157 << 610 << 5 << 0 << 0 << false << false;
        QTest::newRow("main Ethernet") << MainEthernet << 157 << 610 << 5 << 1 << 0x01F3F221 << false << true;
        QTest::newRow("main GPRS") << MainGprs << 157 << 610 << 5 << 2 << simOrder << false << true;
        QTest::newRow("main GPRS, Ethernet main") << MainGprs << 157 << 610 << 5 << 2 << 0x01F3F221 << false << false;
        QTest::newRow("main SIM1 on SIM2") << MainSim1 << 157 << 610 << 5 << 2 << simOrder << false << false;
        QTest::newRow("main SIM2") << MainSim2 << 157 << 610 << 5 << 3 << simOrder << false << true;
        // An out-of-range kind such as 17 gives false.
        QTest::newRow("kind above 16") << Instant(17) << 157 << 610 << 5 << 3 << simOrder << false << false;
        // For 157/413 and 157/416 the order is 0 and the gprs flag decides. 413 never answers Gprs
        // and always answers Sms. 416 answers Gprs only with gprs set and a luid, and Sms when
        // gprs is clear or the luid is 0.
        QTest::newRow("GSM-TS never GPRS") << Gprs << 157 << 413 << 5 << 0 << 0 << true << false;
        QTest::newRow("GSM-TS always SMS") << Sms << 157 << 413 << 5 << 0 << 0 << true << true;
        QTest::newRow("GSM-011 GPRS") << Gprs << 157 << 416 << 5 << 0 << 0 << true << true;
        QTest::newRow("GSM-011 GPRS without luid") << Gprs << 157 << 416 << 0 << 0 << 0 << true << false;
        QTest::newRow("GSM-011 SMS without luid") << Sms << 157 << 416 << 0 << 0 << 0 << true << true;
        QTest::newRow("GSM-011 SMS") << Sms << 157 << 416 << 5 << 0 << 0 << false << true;
        QTest::newRow("GSM-011 in GPRS is not SMS") << Sms << 157 << 416 << 5 << 0 << 0 << true << false;
        QTest::newRow("GSM-011 Ethernet") << Ethernet << 157 << 416 << 5 << 1 << 0 << true << false;
        // 157/204 and 157/1 get false even with a luid and a matching medium.
        QTest::newRow("internal answerer") << Sms << 157 << 204 << 5 << 0 << 0 << false << false;
        QTest::newRow("other device") << Ethernet << 157 << 1 << 5 << 1 << 0x01F3F221 << false << false;
    }

    void channelKinds()
    {
        QFETCH(Instant, kind);
        QFETCH(int, type);
        QFETCH(int, subtype);
        QFETCH(int, luid);
        QFETCH(int, medium);
        QFETCH(int, order);
        QFETCH(bool, gprs);
        QFETCH(bool, result);
        QCOMPARE(obj::channel::is(kind, type, subtype, luid, short(medium), order, gprs), result);
    }

    void channelOfCarryingDevice_data()
    {
        QTest::addColumn<int>("object");
        QTest::addColumn<bool>("withLookup");
        QTest::addColumn<bool>("ethernet");
        QTest::addColumn<bool>("found");   // a device to ask was found
        QTest::newRow("the device") << 1 << true << true << true;
        QTest::newRow("loop under a hub") << 3 << true << true << true;
        // Without a lookup the loop cannot reach its device, yet Any still gives true while
        // Ethernet gives false.
        QTest::newRow("loop without lookup") << 3 << false << false << true;
        QTest::newRow("module") << 4 << true << true << true;
        QTest::newRow("loop under a module") << 5 << true << true << true;
        QTest::newRow("answerer on a UKT-02M board") << 7 << true << true << true;
        QTest::newRow("UKT-02M board") << 6 << true << true << true;
        QTest::newRow("internal GSM answerer") << 8 << true << true << true;
        QTest::newRow("loop without a parent") << 9 << true << false << false;
        QTest::newRow("module without a parent") << 10 << true << false << false;
        QTest::newRow("answerer on an orphan board") << 12 << true << false << false;
    }

    void channelOfCarryingDevice()
    {
        QFETCH(int, object);
        QFETCH(bool, withLookup);
        QFETCH(bool, ethernet);
        QFETCH(bool, found);
        Tree tree;
        // Device 1 has luid 7, channel state 1 and a channelprior whose only channel is Ethernet,
        // so each object that reaches it answers Ethernet true and Sim1 false. Objects reach it
        // directly, through the transparent hub 2, the module 4 or the 157/700 board 6. Records 9,
        // 10 and 12 hang under parents 99 and 98, which have no record.
        Objrec& device = tree.add(1, 0, 157, 610);
        device.luid = 7;
        device.chanstate = 1;
        device.channelprior = 0x21000002u;   // Ethernet, the only channel
        tree.add(2, 1, 157, 712);            // transparent hub
        tree.add(3, 2, 162, 1);
        tree.add(4, 1, 157, 711);            // module, not transparent
        tree.add(5, 4, 162, 1);
        tree.add(6, 1, 157, 700);
        tree.add(7, 6, 157, 210);
        tree.add(8, 1, 157, 204);
        tree.add(9, 99, 162, 1);
        tree.add(10, 99, 157, 711);
        tree.add(11, 98, 157, 700);
        tree.add(12, 11, 157, 210);
        // An empty RecordLookup stands for a caller without a lookup; unlike isSlave03, these
        // calls accept it.
        const obj::RecordLookup lookup = withLookup ? tree.lookup() : obj::RecordLookup();
        QCOMPARE(obj::channel::is(obj::channel::Ethernet, tree.get(object), lookup), ethernet);
        QCOMPARE(obj::channel::is(obj::channel::Sim1, tree.get(object), lookup), false);
        QCOMPARE(obj::channel::is(obj::channel::Any, tree.get(object), lookup), found);
        QVERIFY(!obj::channel::is(obj::channel::Any, nullptr, lookup));
    }

    // Device 157/416 starts with dtsocket 0, so its loop counts as Sms. Setting dtsocket to
    // 45000.5 turns the loop to Gprs and off Sms, the same split as the gprs flag in the raw 416
    // rows.
    void gprsTimeOfTheDevice()
    {
        Tree tree;
        Objrec& device = tree.add(1, 0, 157, 416);
        device.luid = 3;
        Objrec& loop = tree.add(2, 1, 162, 1);
        QVERIFY(obj::channel::is(obj::channel::Sms, &loop, tree.lookup()));
        device.dtsocket = 45000.5;
        QVERIFY(obj::channel::is(obj::channel::Gprs, &loop, tree.lookup()));
        QVERIFY(!obj::channel::is(obj::channel::Sms, &loop, tree.lookup()));
    }

    // Objects are ids in the tree that radioPath builds; radio is the expected isRT answer.
    void radioPath_data()
    {
        QTest::addColumn<int>("object");
        QTest::addColumn<bool>("radio");
        QTest::newRow("program on a radio channel") << 11 << true;
        QTest::newRow("program itself on radio") << 10 << true;
        QTest::newRow("radio model under a wired program") << 21 << true;
        QTest::newRow("wired model under a wired program") << 22 << false;
        QTest::newRow("loop of a radio model") << 23 << true;
        QTest::newRow("radio communicator 357") << 31 << true;
        QTest::newRow("356 ignores its channel kind") << 41 << false;
        QTest::newRow("356 with a radio model") << 42 << true;
        QTest::newRow("kind 24 under a radio translator") << 52 << true;
        QTest::newRow("kind 24 is the radio translator") << 51 << true;
        QTest::newRow("kind 24 without a translator") << 53 << false;
        QTest::newRow("device under a gateway") << 61 << true;
        QTest::newRow("excluded model under a gateway") << 62 << false;
        QTest::newRow("loop under a gateway") << 63 << false;
        QTest::newRow("radio model's loop under a gateway") << 65 << true;
        QTest::newRow("excluded radio-less gateway itself") << 60 << false;
        QTest::newRow("lone radio model") << 70 << true;
        QTest::newRow("lone wired model") << 71 << false;
        QTest::newRow("communicator 159/7 on radio") << 81 << true;
    }

    void radioPath()
    {
        QFETCH(int, object);
        QFETCH(bool, radio);
        Tree tree;
        // Each group of ten is one route. Roots 10, 20, 40, 50 and 80 carry chankind 8, 3, 5, 24
        // and 14. Kinds 8 and 14 make their children radio, while 3 and the 157/356 root do not;
        // kind 24 works only through the 156/12 record 51. Subtypes 160, 117 and 410 are radio
        // themselves, and 160 and 420 pass it to their loops (23, 65), as 157/357 does to 31.
        // Under the 156/21 root, plain 157 children are radio, but 120, a direct loop and the root
        // itself are not.
        tree.add(10, 0, 170, 0).chankind = 8;
        tree.add(11, 10, 157, 1);
        tree.add(20, 0, 170, 0).chankind = 3;
        tree.add(21, 20, 157, 160);
        tree.add(22, 20, 157, 1);
        tree.add(23, 21, 162, 1);
        tree.add(30, 0, 157, 357);
        tree.add(31, 30, 162, 1);
        tree.add(40, 0, 157, 356).chankind = 5;
        tree.add(41, 40, 157, 1);
        tree.add(42, 40, 157, 410);
        tree.add(50, 0, 170, 0).chankind = 24;
        tree.add(51, 50, 156, 12);
        tree.add(52, 51, 157, 1);
        tree.add(53, 50, 157, 1);
        tree.add(60, 0, 156, 21);
        tree.add(61, 60, 157, 1);
        tree.add(62, 60, 157, 120);
        tree.add(63, 60, 162, 1);
        tree.add(64, 60, 157, 420);
        tree.add(65, 64, 162, 1);
        tree.add(70, 0, 157, 117);
        tree.add(71, 0, 157, 1);
        tree.add(80, 0, 159, 7).chankind = 14;
        tree.add(81, 80, 157, 1);
        // The free function and the Objrec member must agree for every row.
        QCOMPARE(obj::isRT(tree.get(object), tree.ancestors()), radio);
        QCOMPARE(tree.get(object)->isRT(tree.ancestors()), radio);
    }

    // A null record answers false even with an empty search. A real record uses the search, so an
    // empty one throws std::bad_function_call.
    void radioPathNeedsASearch()
    {
        const Objrec rec = record(157, 1);
        QVERIFY(!obj::isRT(nullptr, {}));
        QVERIFY_EXCEPTION_THROWN(obj::isRT(&rec, {}), std::bad_function_call);
    }

    // base is the file stem expected from obj::iconbase, and an empty base means no icon. Some
    // stems are fixed by type and subtype. GSM stems are built from the medium and the gprs flag,
    // and ukt- stems from the medium and the order word.
    void iconNames_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("subtype");
        QTest::addColumn<int>("medium");
        QTest::addColumn<int>("order");
        QTest::addColumn<bool>("gprs");
        QTest::addColumn<QString>("base");
        QTest::newRow("turnstile") << 150 << 4 << 0 << 0 << false << "turn";
        QTest::newRow("gate") << 150 << 2 << 0 << 0 << false << "gate";
        QTest::newRow("barrier") << 150 << 5 << 0 << 0 << false << "barrier";
        QTest::newRow("card reader gate") << 150 << 8 << 0 << 0 << false << "carder";
        QTest::newRow("turnstile 6") << 150 << 6 << 0 << 0 << false << "";
        QTest::newRow("GSM-TS") << 157 << 413 << 2 << 0 << false << "gsmts";
        QTest::newRow("GSM-TS-TR in GPRS") << 157 << 424 << 2 << 0 << true << "gsmts-gprs";
        QTest::newRow("416 no medium") << 157 << 416 << -1 << 0 << false << "gsm-gprs";
        QTest::newRow("416 medium 0") << 157 << 416 << 0 << 0 << false << "gsm-gprs-na";
        QTest::newRow("416 on SIM1") << 157 << 416 << 2 << 0 << true << "gsm-gprs-na";
        QTest::newRow("431 no medium") << 157 << 431 << -1 << 0 << true << "gsmts";
        QTest::newRow("431 SMS") << 157 << 431 << 0 << 0 << false << "gsmts-sms";
        QTest::newRow("431 GPRS SIM2") << 157 << 431 << 3 << 0 << true << "gsmts-gprs-sim2";
        QTest::newRow("mobile button") << 157 << 433 << 0 << 0 << false << "appkts";
        QTest::newRow("UKT GSM button") << 157 << 620 << 1 << 0x21 << false << "gsmkts";
        QTest::newRow("module 701") << 157 << 701 << 0 << 0 << false << "mod";
        QTest::newRow("module 711") << 157 << 711 << 0 << 0 << false << "mod";
        QTest::newRow("radio hub RK") << 157 << 709 << 0 << 0 << false << "hubrk";
        QTest::newRow("radio hub RiM") << 157 << 710 << 0 << 0 << false << "hubrim";
        QTest::newRow("answerer 717") << 157 << 717 << 0 << 0 << false << "otv";
        QTest::newRow("answerer 210") << 157 << 210 << 0 << 0 << false << "otv";
        QTest::newRow("internal GSM answerer") << 157 << 204 << 3 << 0 << true << "gsm-gprs-sim2";
        QTest::newRow("GSM SMS no medium") << 157 << 419 << -1 << 0 << false << "gsm-sms-na";
        QTest::newRow("GSM GPRS SIM1") << 157 << 430 << 2 << 0 << true << "gsm-gprs-sim1";
        // For 157/610, order 0 falls back to op. With an order word, the medium picks ukt-eth,
        // -sim1 or -sim2, and the order adds -main or -rez, or nothing when the medium is neither
        // current nor reserve; medium 0 gives ukt-na.
        QTest::newRow("UKT-A order 0") << 157 << 610 << 2 << 0 << false << "op";
        QTest::newRow("UKT-A main SIM1") << 157 << 610 << 2 << 0x32 << false << "ukt-sim1-main";
        QTest::newRow("UKT-A SIM1 on reserve") << 157 << 610 << 2 << simOrder << false << "ukt-sim1-rez";
        QTest::newRow("UKT-A Ethernet neither") << 157 << 610 << 1 << 0x0F3F2F3 << false << "ukt-eth";
        QTest::newRow("UKT-A no medium") << 157 << 610 << 0 << simOrder << false << "ukt-na";
        // 157/1 also gets ukt- stems: with a non-zero medium and order it reads ukt-sim2-main, and
        // otherwise op.
        QTest::newRow("other device, no medium") << 157 << 1 << 0 << simOrder << false << "op";
        QTest::newRow("other device, order 0") << 157 << 1 << 3 << 0 << false << "op";
        QTest::newRow("other device, SIM2 main") << 157 << 1 << 3 << simOrder << false << "ukt-sim2-main";
        QTest::newRow("communicator") << 159 << 3 << 0 << 0 << false << "cm";
        QTest::newRow("loop ops") << 162 << 1 << 0 << 0 << false << "ops";
        QTest::newRow("loop 18") << 162 << 18 << 0 << 0 << false << "os";
        QTest::newRow("loop 20") << 162 << 20 << 0 << 0 << false << "term+hygr";
        QTest::newRow("loop 23") << 162 << 23 << 0 << 0 << false << "tech";
        QTest::newRow("loop 5") << 162 << 5 << 0 << 0 << false << "";
        QTest::newRow("subscriber terminal") << 169 << 13 << 0 << 0 << false << "ut";
        QTest::newRow("mobile 20") << 169 << 20 << 0 << 0 << false << "smp";
        QTest::newRow("mobile other") << 169 << 2 << 0 << 0 << false << "bk";
        QTest::newRow("reader") << 173 << 9 << 0 << 0 << false << "reader";
        QTest::newRow("output 1") << 182 << 1 << 0 << 0 << false << "none";
        QTest::newRow("output 3") << 182 << 3 << 0 << 0 << false << "rele";
        QTest::newRow("output 4") << 182 << 4 << 0 << 0 << false << "";
        QTest::newRow("wireless") << 185 << 7 << 0 << 0 << false << "mod";
        QTest::newRow("object program") << 170 << 0 << 0 << 0 << false << "";
    }

    void iconNames()
    {
        QFETCH(int, type);
        QFETCH(int, subtype);
        QFETCH(int, medium);
        QFETCH(int, order);
        QFETCH(bool, gprs);
        QFETCH(QString, base);
        // The expected path is :/images/tvrobj/<base>_<size>.png, so ops at 32 gives
        // :/images/tvrobj/ops_32.png, and an empty base expects an empty result.
        const QString expected =
            base.isEmpty() ? QString() : QStringLiteral(":/images/tvrobj/%1_%2.png").arg(base).arg(32);
        QCOMPARE(obj::iconbase(type, short(subtype), short(medium), order, gprs, 32), expected);
    }

    // The size argument only changes the number in the file name.
    void iconSize()
    {
        QCOMPARE(obj::iconbase(162, 1, 0, 0, false, 16), QStringLiteral(":/images/tvrobj/ops_16.png"));
    }

    void everyIconIsInTheResources()
    {
        const char* const names[] = {
            "appkts", "hubrim", "barrier", "bk", "carder", "cm", "door", "gate", "gsm-gprs",
            "gsm-gprs-na", "gsm-gprs-sim1", "gsm-gprs-sim2", "gsm-sms", "gsm-sms-na", "gsm-sms-sim1",
            "gsm-sms-sim2", "gsmkts", "gsmts", "gsmts-gprs", "gsmts-gprs-sim1", "gsmts-gprs-sim2",
            "gsmts-sms", "gsmts-sms-sim1", "gsmts-sms-sim2", "hygr", "ktsops", "hubrk", "mod", "none",
            "op", "ops", "opskts", "os", "otv", "ps", "reader", "rele", "smp", "tech", "term",
            "term+hygr", "ts", "turn", "ukt-eth", "ukt-eth-main", "ukt-eth-rez", "ukt-na", "ukt-sim1",
            "ukt-sim1-main", "ukt-sim1-rez", "ukt-sim2", "ukt-sim2-main", "ukt-sim2-rez", "ut"};
        // Resources register on the first icon request.
        Objrec rec = record(162, 1);
        QPixmap first(32, 32);
        QVERIFY(rec.iconimg(first));
        // Each stem is loaded straight from its resource path without iconbase, so a stem missing
        // from the resources fails here under its own name.
        for (const char* name : names) {
            const QImage image(QStringLiteral(":/images/tvrobj/%1_32.png").arg(QLatin1String(name)));
            QVERIFY2(!image.isNull(), name);
            QCOMPARE(image.size(), QSize(32, 32));
        }
        // The overlays live under mode/ at 16 pixels, half the base size, so each covers one lower
        // quarter of a 32-pixel icon.
        for (const char* name : {"test", "noch"}) {
            const QImage image(QStringLiteral(":/images/tvrobj/mode/%1_16.png").arg(QLatin1String(name)));
            QVERIFY2(!image.isNull(), name);
            QCOMPARE(image.size(), QSize(16, 16));
        }
    }

    void iconWithOverlays()
    {
        QPixmapCache::clear();
        Objrec rec = record(157, 610);
        rec.flags = active | testMode;
        rec.luid = 0;                        // no identifier: no-channel overlay
        rec.chancount = 1;
        rec.chanstate = 1;
        rec.channelprior = 0x21000002u;      // Ethernet main
        const QString base = QStringLiteral(":/images/tvrobj/ukt-eth-main_32.png");
        const QString test = QStringLiteral(":/images/tvrobj/mode/test_16.png");
        const QString noch = QStringLiteral(":/images/tvrobj/mode/noch_16.png");

        // The pixmap's 32-pixel size selects the base image. The drawn result is cached under the
        // base path followed by the overlay paths, test before noch.
        QPixmap pixmap(32, 32);
        QVERIFY(rec.iconimg(pixmap));
        QPixmap cached;
        QVERIFY(QPixmapCache::find(base + test + noch, &cached));
        QCOMPARE(cached.toImage(), pixmap.toImage());

        // The upper half is the base image; the overlays cover the lower
        // quarters where they are opaque.
        const QImage drawn = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage plain = QImage(base).convertToFormat(QImage::Format_ARGB32);
        const QImage testImage = QImage(test).convertToFormat(QImage::Format_ARGB32);
        const QImage nochImage = QImage(noch).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 32; ++x)
                QCOMPARE(drawn.pixel(x, y), plain.pixel(x, y));
        }
        // Only fully opaque overlay pixels are compared, since the others blend with the base.
        // covered counts them, and the bound of 200 keeps the loop from passing with nothing
        // compared.
        int covered = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                if (qAlpha(testImage.pixel(x, y)) == 255) {
                    QCOMPARE(drawn.pixel(x, 16 + y), testImage.pixel(x, y));
                    ++covered;
                }
                if (qAlpha(nochImage.pixel(x, y)) == 255) {
                    QCOMPARE(drawn.pixel(16 + x, 16 + y), nochImage.pixel(x, y));
                    ++covered;
                }
            }
        }
        QVERIFY(covered > 200);

        // Test mode marks security devices only; the no-channel mark needs a
        // UKT-A device without channels or without identifier.
        rec.luid = 5;
        // With luid 5 and one channel the no-channel overlay drops, leaving the key as base plus
        // test.
        QVERIFY(rec.iconimg(pixmap));
        QVERIFY(QPixmapCache::find(base + test, &cached));
        // With no channels the no-channel overlay returns. Clearing the flags removes test mode
        // and puts ":inactive" into the key between the base and the overlay.
        rec.chancount = 0;
        rec.flags = 0;
        QVERIFY(rec.iconimg(pixmap));
        QVERIFY(QPixmapCache::find(base + ":inactive" + noch, &cached));

        // A test-mode loop 162/4 gets no overlay: its key is the plain ts_32.png path.
        Objrec loop = record(162, 4);
        loop.flags = active | testMode;
        QVERIFY(loop.iconimg(pixmap));
        QVERIFY(QPixmapCache::find(QStringLiteral(":/images/tvrobj/ts_32.png"), &cached));
    }

    // iconimg returns false when iconbase gives no stem (170/0), when there is no image for the
    // pixmap's size (24), and for a null pixmap. The failed size-24 attempt leaves nothing in the
    // cache.
    void iconFailures()
    {
        QPixmapCache::clear();
        QPixmap pixmap(32, 32);
        QVERIFY(!record(170, 0).iconimg(pixmap));          // no icon for the type

        QPixmap odd(24, 40);                                // no image at size 24
        QVERIFY(!record(162, 1).iconimg(odd));
        QPixmap cached;
        QVERIFY(!QPixmapCache::find(QStringLiteral(":/images/tvrobj/ops_24.png"), &cached));

        QPixmap null;
        QVERIFY(!record(162, 1).iconimg(null));
    }

    // hwvalue reads hwstate in hundredths and only for type 162. Subtype 16 shows degrees with one
    // decimal, so 2350 gives 23.5° and -1250 gives -12.5°; subtype 17 shows a percentage, so 500
    // gives 5.0%. Other subtypes give an empty string.
    void measuredValue_data()
    {
        QTest::addColumn<int>("subtype");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("temperature") << 16 << 2350 << "23.5°";
        QTest::newRow("zero") << 16 << 0 << "0.0°";
        QTest::newRow("frost") << 16 << -1250 << "-12.5°";
        QTest::newRow("humidity") << 17 << 500 << "5.0%";
        QTest::newRow("fire loop") << 3 << 2350 << "";
    }

    void measuredValue()
    {
        QFETCH(int, subtype);
        QFETCH(int, value);
        QFETCH(QString, text);
        Objrec rec = record(162, subtype);
        rec.hwstate = qint16(value);
        QCOMPARE(rec.hwvalue(), text);
    }

    // Subtype 16 under type 157 gives an empty string, so hwvalue checks the type as well as the
    // subtype.
    void measuredValueOfOtherTypes()
    {
        Objrec rec = record(157, 16);
        rec.hwstate = 2350;
        QCOMPARE(rec.hwvalue(), QString());
    }

    // Filling the rest of the record with 0xAB keeps the check from passing just because other
    // fields are zero. The four address bytes print in order, separated by dots.
    void addressText()
    {
        Objinfo info;
        std::memset(&info, 0xAB, sizeof info);
        const quint8 address[4] = {10, 0, 200, 5};
        std::memcpy(info.ipaddr, address, 4);
        QCOMPARE(info.ipstr(), QStringLiteral("10.0.200.5"));
    }

    // getStages lists the stages in order. 0x0001 gives 0 and 0x2000 gives 3. 0x0020 gives 4 only
    // without 0x0001 or 0x0002. 0x0002 gives 2, listed before the 1 from 0x0400, and 0x2000
    // suppresses that 1. The bits 0x0004, 0x0100 and 0x1000 add nothing.
    void reactionStages_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QList<int>>("stages");
        QTest::newRow("accepted, detour") << 0x2021 << QList<int>{0, 3};
        QTest::newRow("not accepted in time") << 0x0020 << QList<int>{4};
        QTest::newRow("arrived") << 0x0400 << QList<int>{1};
        QTest::newRow("declined, arrived") << 0x0402 << QList<int>{2, 1};
        QTest::newRow("declined before late") << 0x0022 << QList<int>{2};
        QTest::newRow("detour before arrived") << 0x2400 << QList<int>{3};
        QTest::newRow("other bits") << 0x1104 << QList<int>{};
        QTest::newRow("none") << 0 << QList<int>{};
    }

    void reactionStages()
    {
        QFETCH(int, flags);
        QFETCH(QList<int>, stages);
        // Only the last argument, the flag word, varies between rows.
        const Alarmreact react(7, 3, 150, 1, 2, QDateTime(), short(flags));
        QCOMPARE(react.getStages(), stages);
    }
};

// Uses QTEST_MAIN rather than the GUI-less form because the icon tests create QPixmap, which needs
// a GUI application.
QTEST_MAIN(TestObjtree)
#include "tst_objtree.moc"
