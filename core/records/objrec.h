#pragma once

#include "core/records/objrom.h"
#include "core/util/shorttext.h"
#include "core/util/unaligned.h"

#include <QList>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>

class QPixmap;

namespace velmor::tvra {

struct Objrec;

namespace obj {
// A record by object id, or null. The records stay the caller's: they are
// valid while the caller holds its cache's lock or its own copies.
using RecordLookup = std::function<Objrec*(int)>;
// The nearest ancestor of an object (the object itself excluded) whose type and
// subtype the predicate accepts, or null; Objcache::getParentByTypeSubtype
// under the cache's lock is the usual source.
using AncestorSearch = std::function<Objrec*(int, std::function<bool(int, int)>)>;
} // namespace obj

#pragma pack(push, 1)

// One object of a Kernel's object tree (devices, loops, cameras, dictionary
// entries...), exactly as the Kernel sends it: 2446 bytes, little-endian, no
// padding. It is created by copying the bytes out of a message and is never
// re-encoded; the reserved stretches travel with it unread. Records lie at any
// address (inside messages, in arrays of records), so each number field is an
// Unaligned one: read by value, never bound to a reference.
//
// Some types read a few bytes differently (cameras, video servers, the
// directions of a direction-table commutator, mobile objects); those readings
// are the accessors below the fields, each reading its own offset.
struct Objrec
{
    Unaligned<qint32> id;          // valid when > 0 or exactly -112
    Unaligned<qint32> parent;
    Unaligned<qint32> type;
    Unaligned<qint16> subtype;
    Unaligned<qint32> localaddr;   // loop/zone/module number; a dictionary node's position
    Unaligned<qint16> flags;       // bit 0 active, bit 5 test mode
    ShortText<70> label;
    Unaligned<qint32> state;
    Unaligned<qint32> extstate;
    Unaligned<double> dtstate;     // TDateTime of the last state change
    Unaligned<qint16> hwstate;     // a sensor loop's temperature or humidity in hundredths
    Unaligned<qint16> chanstate;   // current medium: 0 unknown, 1 Ethernet, 2 SIM1, 3 SIM2
    Unaligned<quint32> channelprior;
    Unaligned<double> dtstate2;
    char reserved123[8];
    Unaligned<qint32> idcust;      // negative: the object belongs to no customer
    char reserved135[4];
    Unaligned<qint32> luid;        // below 1: none set
    char reserved143[4];
    Unaligned<qint32> serialnum;
    char reserved151[4];
    quint8 ipaddr[4];              // IPv4, first octet first
    char reserved159[2];
    Unaligned<qint16> hwcode;
    char reserved163[12];
    Unaligned<qint16> chankind;
    char reserved177[66];
    quint8 regflag;
    char reserved244[25];
    Unaligned<qint32> infstate;    // six 2-bit fields, field i in bits 2(i-1)..2(i-1)+1
    char reserved273[16];
    ShortText<20> phone1;
    ShortText<62> phone2;
    quint8 usehwver2;
    char reserved374[36];
    Unaligned<qint32> carxo;       // 1 marks the object of a car crew member
    char reserved414[23];
    ShortText<471> gpsinfo;
    ShortText<1339> gpscall;
    ShortText<40> hwver;
    ShortText<70> hwver2;
    quint8 lockstate;              // 1 unlocked, 2 locked
    char reserved2362[4];
    quint8 devbyte;
    char reserved2367[5];
    qint8 chancount;               // below 1: no channels configured
    char reserved2373[3];
    Unaligned<quint32> extflags;   // bit 12: ask before disarming
    char reserved2380[31];
    Unaligned<double> dtsocket;    // TDateTime since the GPRS session is up; 0 when down
    char reserved2419[27];

    // The address in host order, and as dotted text ("10.0.0.5").
    quint32 ipv4() const;
    QString ipaddrText() const;

    // Position of a mobile object, laid over bytes of `gpsinfo`.
    double latitude() const { return read<double>(524); }
    double longitude() const { return read<double>(532); }
    double positionTime() const { return read<double>(542); }

    // The two SIM balances (sim 1 or 2) and the battery of a device with a
    // ROM key memory. No answer of the Kernel carries them inside this
    // record: they are always empty (kind 0, flag 0).
    Objrombalance rombalance(int sim) const
    {
        Q_UNUSED(sim)
        return {};
    }
    Objrombattery rombattery() const { return {}; }

    // Camera (type 178).
    qint32 cameraStream() const { return read<qint32>(159); }
    bool cameraShowWithAlarm() const { return read<quint8>(373) != 0; }
    bool cameraHasPresets() const { return read<quint8>(2342) != 0; }

    // Video server (type 177).
    qint32 videoserverRtspPort() const { return read<qint32>(177); }
    QString videoserverUser() const { return readText<20>(331); }
    QString videoserverPassword() const { return readText<20>(352); }
    qint32 videoserverApiPort() const { return read<qint32>(2355); }

    // Set-up of a device: the object id of its group key, and whether it
    // loads keys and codes by itself (bit 1 of the option byte).
    qint32 groupkeyId() const { return read<qint32>(277); }
    quint8 optionByte() const { return read<quint8>(2404); }
    bool autoloadsKeys() const { return (optionByte() & 0x02) != 0; }

    // Set-up of an 011-family device: the object ids of the GPRS profiles of
    // its SIM 1 and SIM 2.
    qint32 gprsProfileSim1() const { return read<qint32>(1503); }
    qint32 gprsProfileSim2() const { return read<qint32>(1507); }

    // GPRS profile object: access point name, its login and password, and
    // the server's address and port.
    QString gprsApn() const { return readText<40>(1547); }
    QString gprsLogin() const { return readText<20>(1588); }
    QString gprsPassword() const { return readText<20>(1609); }
    QString gprsServerAddress() const { return readText<40>(1630); }
    QString gprsServerPort() const { return readText<20>(1671); }

    // Direction of a direction-table commutator (type 156, subtype 35).
    qint32 directionPort() const { return read<qint32>(177); }
    QString directionAddress() const { return hwver2.text(); }

    // The channel order of the device: bytes 0..2 the channels by priority
    // (low nibble the channel 1 Ethernet, 2 SIM1, 3 SIM2; high nibble its state,
    // 15 for a priority beyond the channel count), bits 24..25 the count.
    // A raw word without an order selector is returned as it is.
    quint32 prevchannelprior() const;
    bool hasTestMode(const obj::RecordLookup& lookup) const;
    bool isRT(const obj::AncestorSearch& find) const;
    // Paints the record's icon at the pixmap's size (GUI thread only): the
    // base image with the test-mode and no-channel overlays; false when an
    // image is missing.
    bool iconimg(QPixmap& pixmap) const;
    // A temperature or humidity loop's measured value ("23.5°", "5.0%"), else empty.
    QString hwvalue() const;

private:
    template <typename T>
    T read(std::size_t offset) const
    {
        T value;
        std::memcpy(&value, reinterpret_cast<const char*>(this) + offset, sizeof(T));
        return value;
    }

    template <int Width>
    QString readText(std::size_t offset) const
    {
        ShortText<Width> text;
        std::memcpy(&text, reinterpret_cast<const char*>(this) + offset, sizeof(text));
        return text.text();
    }
};

#pragma pack(pop)

static_assert(sizeof(Objrec) == 2446, "object record size");
static_assert(std::is_trivially_copyable_v<Objrec> && std::is_standard_layout_v<Objrec>,
              "object records are copied whole");
static_assert(offsetof(Objrec, parent) == 4 && offsetof(Objrec, type) == 8
                  && offsetof(Objrec, subtype) == 12 && offsetof(Objrec, localaddr) == 14
                  && offsetof(Objrec, flags) == 18 && offsetof(Objrec, label) == 20
                  && offsetof(Objrec, state) == 91 && offsetof(Objrec, extstate) == 95
                  && offsetof(Objrec, dtstate) == 99 && offsetof(Objrec, hwstate) == 107
                  && offsetof(Objrec, chanstate) == 109 && offsetof(Objrec, channelprior) == 111
                  && offsetof(Objrec, dtstate2) == 115 && offsetof(Objrec, idcust) == 131
                  && offsetof(Objrec, luid) == 139 && offsetof(Objrec, serialnum) == 147
                  && offsetof(Objrec, ipaddr) == 155 && offsetof(Objrec, hwcode) == 161
                  && offsetof(Objrec, chankind) == 175 && offsetof(Objrec, regflag) == 243
                  && offsetof(Objrec, infstate) == 269 && offsetof(Objrec, phone1) == 289
                  && offsetof(Objrec, phone2) == 310 && offsetof(Objrec, usehwver2) == 373
                  && offsetof(Objrec, carxo) == 410 && offsetof(Objrec, gpsinfo) == 437
                  && offsetof(Objrec, gpscall) == 909 && offsetof(Objrec, hwver) == 2249
                  && offsetof(Objrec, hwver2) == 2290 && offsetof(Objrec, lockstate) == 2361
                  && offsetof(Objrec, devbyte) == 2366 && offsetof(Objrec, chancount) == 2372
                  && offsetof(Objrec, extflags) == 2376 && offsetof(Objrec, dtsocket) == 2411,
              "object record offsets");

// A dictionary node: a copy made from a cached record of a dictionary type
// together with the cache's string data for its id.
struct Dinode
{
    qint32 id = -1;
    qint32 pos = 0;       // the record's localaddr: the node's place in its dictionary
    qint32 type = -1;     // the dictionary
    QString label;
    qint16 flags = 0;
    QString strdata;      // XML text, empty when the cache has none

    // The parameter XML text. With makeDefault, a response group (280) that
    // has no text at all (null, not merely empty) gets the default document
    // of a new group instead.
    QString xmlinfo(bool makeDefault) const;
};

// A lighter node view used to read the state-information dictionary (400).
struct Minode
{
    qint32 id = -1;
    qint32 pos = 0;
    qint32 subtype = 0;
    QString label;
};

} // namespace velmor::tvra

using SharedObjrec = QSharedPointer<velmor::tvra::Objrec>;
using SharedObjrecs = QList<SharedObjrec>;
using SharedDinode = QSharedPointer<velmor::tvra::Dinode>;
using SharedDinodes = QList<SharedDinode>;

Q_DECLARE_METATYPE(SharedObjrec)
Q_DECLARE_METATYPE(SharedObjrecs)
Q_DECLARE_METATYPE(SharedDinode)
