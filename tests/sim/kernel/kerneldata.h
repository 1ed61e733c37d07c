#pragma once

#include "kernelframe.h"

#include <QList>
#include <QString>
#include <QStringList>

// What a simulated Kernel knows and sends after a login: the operator's
// rights, the snapshot of objects, customers, persons, links, alarm pots, card
// ranges and extra field names, and the objects' string data. The frames are
// built from the byte layouts of the Kernel's messages, independently of the
// workstation's record classes. A test fills in a handful of records; the
// benchmark and the demo generate a base of any size.
class KernelData
{
public:
    struct Object
    {
        int id = 0;
        int parent = 0;
        int type = 0;
        int subtype = 0;
        bool active = true;
        QString label;
        int state = 0;
        int extstate = 0;
        int hwstate = 0;
        int idcust = -1;
        int localaddr = 0;
        int serialnum = 0;
        QString gpscall;
        QString gpsinfo;
        QString phone1;
        QString hwver2;         // a direction's address on a commutator
        int directionPort = 0;  // a direction's port on a commutator
        bool testMode = false;
        int markFlags = 0;          // further bits of the flags word (2: an object type's МХИГ mark)
        int luid = 0;
        int chankind = 0;           // the channel kind of a line or unit
        int regflag = 0;
        double dtsocket = 0;        // TDateTime since the GPRS session is up; 0 when down
        quint32 extflags = 0;       // bit 12: the operator is asked before disarming
        int carxo = 0;              // 1: the object of a car crew member
        int lockstate = 0;          // a UKT-A device's lock: 1 unlocked, 2 locked
        int chancount = 0;          // communication channels configured
        int chanstate = 0;          // current medium: 0 unknown, 1 Ethernet, 2 SIM1, 3 SIM2
        quint32 channelprior = 0;   // the channel order word
        quint32 infstate = 0;       // the device's status word
        // A camera (178): its number on the video server, live stream number,
        // may be shown with an alarm, the watched objects hold presets for it.
        int cameraStream = 0;
        bool cameraShowWithAlarm = false;
        bool cameraHasPresets = false;
        // A video server (177): dotted IPv4 address, RTSP and HTTP API ports,
        // account.
        QString ipaddr;
        int rtspPort = 0;
        int apiPort = 0;
        QString videoUser;
        QString videoPassword;
        int hwcode = 0;             // a UKT-A device's hardware code
        QString hwver;              // the device's version text
        bool usevsn = false;        // the version comes from the VSN part
        QString vsnver;             // the VSN part's version text (in place of hwver2 when set)
        int devbyte = 0;            // the one-byte field at 2366
        int groupkey = 0;           // the object id of the device's group key
        int options = 0;            // the option byte (bit 1: keys loaded by the device)
        // An 011-family device: the object ids of its SIM cards' GPRS
        // profiles (0: none).
        int gprsProfileSim1 = 0;
        int gprsProfileSim2 = 0;
        // A GPRS profile object: access point, login, password, server
        // address and port (written over `gpscall` when any is set).
        QString gprsApn;
        QString gprsLogin;
        QString gprsPassword;
        QString gprsServer;
        QString gprsPort;
    };
    struct Customer
    {
        int id = 0;
        int custnum = 0;
        int zonenum = -1;
        QString name;
        int state = 0;
        int extstate = 0;
        int iddiap = -1;
        int idcategory = 0;
        int idclass = -1;
        quint32 flags = 0;          // bit 12: long-term arming
        int idorgserv = -1;
        int idxo = -1;
        int mode = 0;               // bit 0: key-holder dialog, bit 5: static code word
        int idscheme = 0;           // the card's plan; 0: none
    };
    struct Person
    {
        int id = 0;
        QString surname;
        QString firstname;
        QString patronymic;
        int idorg = -1;
    };
    struct Link
    {
        int id = 0;
        int idobj = 0;
        int idparent = -1;
        int kind = 0;
        int role = 0;
    };
    struct Pot
    {
        int id = 0;
        int glastype = -1;
        QString label;
        QString fulllabel;
    };
    struct Range
    {
        int id = 0;
        int rootid = -1;
        int parentrange = -1;
        QString name;
        QString range;
        QString sbs;
        QString bs;
        QString ok;
    };
    struct Strdata
    {
        int idobj = 0;
        int kind = 0;
        QString text;
    };
    // One object or customer of a state update (1354).
    struct ObjState
    {
        int idobj = 0;
        int state = 0;
        int extstate = 0;
        int hwstate = 0;
        int status2 = 0;
        double value1 = 0;
        double value2 = 0;
    };
    struct CustState
    {
        int idcust = 0;
        int idobj = 0;
        int state = 0;
        int extstate = 0;
        double value = 0;
        int value2 = 0;
    };

    // Rights.
    QString username = QStringLiteral("operator");
    int userid = 1;
    QStringList actions;        // granted with the text "1"
    QStringList deniedActions;  // listed with the text "0"
    QList<int> ranges;
    QList<int> communits;
    QList<int> readers;
    QString shortHistoryCodes;

    // Snapshot.
    QList<Pot> pots;
    QList<Customer> customers;
    QList<Object> objects;
    QList<Range> rangeList;
    QList<Person> persons;
    QStringList otherFields;    // the five names
    QList<Link> links;
    bool withAlarmsSection = true;

    QList<Strdata> strdata;

    // A base of the given size: root devices with one zone each, every customer
    // on an object, ranges splitting the card numbers.
    static KernelData generated(int objects, int customers, int ranges);
    // Nested card ranges from firstRange on, their devices with loops,
    // relays and modules, and access-control readers, all of card 1 (which
    // must exist), with object ids from firstId on; the demo adds them after
    // a generated base.
    void addRangeEquipment(int firstId, int firstRange);
    // A video server (177/4) with its account and ports, and cameras 1..N
    // on it (178/4), each watching one of the first N root devices that have
    // a card; the first camera turns to the preset "Вход" for its device.
    // With ipGroup, a group (183/1) holds an IP camera (178/102) that streams
    // the server's camera N + 1 and watches the first device too, which then
    // has two cameras. Object and link ids follow the largest ones already in
    // the base.
    struct VideoServer
    {
        QString ipaddr = QStringLiteral("127.0.0.1");
        int apiPort = 0;
        int rtspPort = 0;
        QString user;
        QString password;
        int cameras = 0;
        bool ipGroup = false;
    };
    void addVideoServer(const VideoServer& server);

    // The rights document and its message (35, or 40 after a renewed login).
    QString rightsXml() const;
    KernelFrame rightsFrame(quint16 code = 35) const;
    // The snapshot, with its directory of compressed sections.
    KernelFrame snapshotFrame() const;
    // The snapshot's inflated section texts and records, for comparisons.
    QByteArray objectsSection() const;
    QByteArray customersSection() const;
    QString potsXml() const;
    QString rangesXml() const;
    QString othfieldsXml() const;
    // The string data as one bulk chunk (1622) and its end marker (36).
    QList<KernelFrame> strdataFrames() const;

    // An object with the fields most tests set; the rest keep their defaults.
    static Object object(int id, int parent, int type, int subtype, const QString& label, int idcust = -1);
    // A video server (177/4) and its cameras: a camera (178/4) with its
    // number on the server, and the stream parameters of a stream camera
    // (178/102) as its string data.
    static Object videoServer(int id, const QString& label, const QString& ipaddr, int rtspPort, int apiPort,
                              const QString& user, const QString& password);
    static Object serverCamera(int id, int server, int number, const QString& label, bool showWithAlarm,
                               bool hasPresets = false, int stream = 0);
    static Strdata streamCameraData(int idcam, const QString& stream, bool showWithAlarm, bool showInBrowser = false);
    // A card range; its texts other than the owner and the range stay empty.
    static Range range(int id, int rootid, int parentrange, const QString& name, const QString& text);

    static QByteArray objrec(const Object& obj);
    static QByteArray custrec(const Customer& cust);
    static QByteArray personrec(const Person& person);
    static QByteArray linkrec(const Link& link);

    // An XML event (code 36): one compressed text.
    static KernelFrame xmlFrame(const QString& xml);
    // A device's GPRS socket opened or closed (1343).
    static KernelFrame socketFrame(int idobj, int code);
    // A guarded state update (1354); sizeDelta and crcDelta spoil the guard.
    static KernelFrame stateFrame(const QList<ObjState>& objs, const QList<CustState>& custs, int sizeDelta = 0,
                                  quint32 crcDelta = 0);
    // A snapshot from named sections (name, section bytes already compressed
    // as the Kernel sends them), each entry marked used; LINKS last.
    static KernelFrame snapshotFrame(const QList<QPair<QString, QByteArray>>& sections, int directoryLength = 1152);
    // An int32 plain length followed by the zlib stream of the bytes.
    static QByteArray compressed(const QByteArray& plain);
};
