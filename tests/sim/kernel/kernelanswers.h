#pragma once

#include "kernelcards.h"
#include "kerneldata.h"
#include "kernelframe.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPair>
#include <QObject>
#include <QRegularExpression>
#include <QString>

#include <atomic>

class KernelSim;

// Answers the workstation's card and password requests as a Kernel would, on
// the simulator it is attached to: a password check (81) against a minimum
// length and the extra rules, a generated password (82), the card (359, as the code-36 event
// "CustInfo"), its other fields (340, "CUST_OTHER_FIELDS"), its premises
// (345, "Характеристика"), a mobile object's car (1302, "CarInfo") and the
// result of a customer command (1104, "ActionResult": "GOOD" for a known card
// that is not refused, "BAD" otherwise; a good arming (200, 3, 196, 195) or
// disarming (202) is followed by the card's state change, 1354), and the
// daily code word (56) when one is set. Requests for unknown cards or cars
// get no answer. Events come back as the Kernel sends them: the event tape (22
// with a length, as 1372), an object's events (356, bulk 1327 closed by
// "ObjHistory2End"), a page of operative history (385) and an archive period
// (1308, bulk 16387 closed by the archive end 16402, which names the period's
// last day), each body compressed. Requests are answered in the order they
// came, none with a request number.
// Files come in chunks as the Kernel sends them: customer images (386) and
// scheme packs (598), or a notice that the copy held is current; the list of
// scheme packs (597); a key holder's photo (336, bulk 338 closed by
// "PHOTOEND"). Lives on the simulator's thread.
class KernelAnswers : public QObject
{
    Q_OBJECT

public:
    struct Card
    {
        QString number;
        QString name;
        QString address;
        QString codeWord;
        int state = 0;
        QString entrance;
        QString floor;
        QStringList others; // up to five values of the other fields
        int idobj = 0;      // the card's object, named in its state changes
    };

    // One event as the 1324-byte record carries it.
    struct Event
    {
        int idevent = 0;
        int idcust = -1;
        int custnum = 0;
        int zonenum = -1;
        QDateTime time;
        quint64 flags = 0; // the colour bits: 0x1000, 0x2000, 0x4000
        int code = 0;
        QString text;
        int idobj = -1;
        QString source;
        QString user;
        QString info;
        QString xo;
        QString details;
    };

    struct Schemepack
    {
        int idcust = 0;
        QString name;
        QString description;
        QByteArray data;
        int checksum = 0;
    };

    // A person of a car's crew: the responsible one has status 1; a photo id
    // above 0 names a photo the workstation then asks for.
    struct CarPerson
    {
        int id = 0;
        int status = 1;
        QString surname;
        QString name;
        QString birthdate;      // dd.MM.yyyy
        QString address;
        QString workplace;
        QString comment;
        QStringList phones;
        int photoId = 0;
    };
    // A mobile object's car; an ambulance crew's texts are sent when smpId is
    // set.
    struct Car
    {
        Car() = default;
        Car(const QString& model, const QString& stateNumber, const QString& colour)
            : model(model), stateNumber(stateNumber), colour(colour)
        {
        }

        QString model;
        QString stateNumber;
        QString colour;
        QString mark;
        QString vin;
        QString outYear;
        QString addinfo;
        QString dep;
        QString smpId;
        QString smpFio;
        QString smpPhone;
        QString smpHospname;
        QString smpHospaddr;
        QString smpCar;
        QString smpCalladdr;
        QList<CarPerson> persons;
    };

    explicit KernelAnswers(KernelSim* sim, QObject* parent = nullptr);

    void addCard(int idcust, const Card& card) { cards.insert(idcust, card); }
    // A card answered with the full card (phones, key holders, schedules,
    // flags); its other fields and premises come from the card's basic form.
    // The card's object, when given, is named in its state changes.
    void addFullCard(int idcust, const kernelcards::FullCard& card, int idobj = 0);
    void addCar(int idobj, const Car& car) { cars.insert(idobj, car); }
    // Commands (by code) that the Kernel answers as failed.
    void refuseCommand(int cmdcode) { refused.insert(cmdcode, true); }
    // Whether a good poll (204) is followed by the card's state, as a Kernel
    // reports what the poll found; off by default.
    bool pollReportsState = false;
    // Whether an arming's or disarming's state change also carries the card's
    // device, its state and hardware state set to the card's new state; off
    // by default.
    bool changesDeviceState = false;
    // An object of the card, in its state as the base holds it: an arming or
    // disarming of the card also reports it in the card's new state (its
    // other fields kept, its state time the moment of the change), as a
    // Kernel reports every device and loop of the card it armed.
    void addCardObject(int idcust, const KernelData::ObjState& object) { cardObjects[idcust].append(object); }
    // Whether an alarm drop (1105) is followed by the alarm's removal (1338),
    // as a Kernel that accepted it reports; off by default. A test may
    // switch it while the simulator runs.
    std::atomic<bool> dropsAlarms{false};
    // Type 1 plan, 2 place.
    void addImage(int idcust, int type, const QByteArray& data, int checksum)
    {
        images.insert(qMakePair(idcust, type), qMakePair(data, checksum));
    }
    // While set, image requests (386) are kept unanswered until
    // answerHeldImages() answers them in the order they came.
    bool holdImages = false;
    QList<QByteArray> heldImages;
    void answerHeldImages();
    void addSchemepack(int idscheme, const Schemepack& pack) { schemepacks.insert(idscheme, pack); }
    // While set, pack requests (598) are kept unanswered until
    // answerHeldSchemepacks() answers them in the order they came.
    bool holdSchemepacks = false;
    QList<QByteArray> heldSchemepacks;
    void answerHeldSchemepacks();
    void addPhoto(int idphoto, const QByteArray& data, const QString& sha1)
    {
        photos.insert(idphoto, qMakePair(data, sha1));
    }
    // Files are sent in chunks of this many bytes.
    int filePiece = 4096;
    // When above 0, a file's chunks after this many wait in heldChunks
    // until sendHeldChunks() sends them (a transfer that stalls midway).
    int chunkLimit = 0;
    QList<KernelFrame> heldChunks;
    void sendHeldChunks();

    // Events in the order the Kernel holds them, oldest first.
    void addEvent(const Event& event) { events.append(event); }
    const QList<Event>& addedEvents() const { return events; }
    // When above 0, a card none of whose events were added has this many in
    // its history (operative pages and archive periods), made when its
    // history is asked: spread evenly over the last day, the newest a minute
    // ago.
    int historyPerCard = 0;
    // Pages of operative history marked as incomplete (the archive server
    // is not running).
    bool historyIncomplete = false;
    // The archive end's status: negative when the archive file was not found.
    qint32 archiveStatus = 0;
    // When above 0, the archive's body announces this many plain bytes, more
    // than it holds (kernelevent::overAnnounced): a test of the workstation's
    // bound on the archive.
    qint64 archiveAnnounced = 0;
    // The same for the body of an object's events (1327).
    qint64 objEventsAnnounced = 0;
    // When above 0, a page of operative history goes out as one frame whose
    // body is this many zero bytes, longer than a page can be: a test of
    // what the workstation does with a frame its transport passes over.
    qint64 historyPageFrameBytes = 0;

    // The record of an event.
    static QByteArray eventRecord(const Event& event);
    // Bulk streams are sent in pieces of this many bytes.
    int bulkPiece = 1000;

    // A password rule after the length rule: met when the pattern matches.
    struct PasswordRule
    {
        QString title;
        QString text;
        QRegularExpression pattern;
    };

    int minPasswordLength = 6;
    QList<PasswordRule> extraRules;
    QString generatedPassword = QStringLiteral("Qw7#rT2y");
    // The daily code word (56) sent when the workstation asks; empty: no answer.
    QString dailyPassword;
    QStringList otherFieldNames = {QStringLiteral("Доп. 1"), QStringLiteral("Доп. 2"), QStringLiteral("Доп. 3"),
                                   QStringLiteral("Доп. 4"), QStringLiteral("Доп. 5")};

    int answered() const { return answerCount; }

    // While set, answers to checks and generations are kept back until
    // released, in their order or newest first.
    bool holdPasswordAnswers = false;
    // When above 0, a password check or a generation is answered with one
    // frame whose body is this many zero bytes, longer than an answer of a
    // few fields may be; it is kept back like any other answer, and one such
    // frame goes out at a time.
    qint64 checkpwdFrameBytes = 0;
    qint64 genpwdFrameBytes = 0;
    int heldPasswordAnswers() const { return held.size(); }
    void releasePasswordAnswers(bool newestFirst);

private:
    void onFrame(const KernelFrame& frame);
    void answerCheckpwd(const QByteArray& body);
    void answerGenpwd(const QByteArray& body);
    // An answer, or one frame of its code and longBytes zero bytes when that
    // is above 0.
    void sendPasswordAnswer(const KernelFrame& answer, qint64 longBytes = 0);
    void answerCard(quint16 code, const QByteArray& body);
    void answerCar(const QByteArray& body);
    void answerCommand(const QByteArray& body);
    void answerEvtape(const QByteArray& body);
    void answerObjEvents(const QByteArray& body);
    // The events a history of the card is taken from, oldest first: the
    // added ones, or the card's made ones (historyPerCard), which are the
    // asked device's when one is asked.
    const QList<Event>& historyOf(int idcust, int idobj);
    void answerHistoryPage(const QByteArray& body);
    void answerHistoryPeriod(const QByteArray& body);
    void answerImage(const QByteArray& body);
    void answerSchemepackList(const QByteArray& body);
    void answerSchemepack(const QByteArray& body);
    void answerPhoto(const QByteArray& body);
    // The answers to a file request after its header (uid, type, skip
    // length, version and the card or scheme): a notice that there is no
    // file, or the file unless the checksum held is its own.
    void sendFileNotice(quint16 code, const KernelFrame& header, const QString& text, bool error);
    void sendFileAnswer(quint16 code, KernelFrame header, const QByteArray& data, int checksum, int held);
    // Chunks of a file after the header common to all of them.
    void sendFile(quint16 code, const QByteArray& header, const QByteArray& data);
    void sendBulk(quint16 code, const QByteArray& body);
    void sendEvent(const QString& xml);

    KernelSim* sim;
    QMap<int, Card> cards;
    QMap<int, kernelcards::FullCard> fullCards;
    QMap<int, QList<KernelData::ObjState>> cardObjects;
    QMap<int, Car> cars;
    QMap<int, bool> refused;
    QList<Event> events;
    // The made history of the last card and device asked for.
    QList<Event> madeHistory;
    QPair<int, int> madeHistoryOf{-1, -1};
    QMap<QPair<int, int>, QPair<QByteArray, int>> images;
    QMap<int, Schemepack> schemepacks;
    QMap<int, QPair<QByteArray, QString>> photos;
    int answerCount = 0;
    struct HeldAnswer
    {
        KernelFrame frame;
        qint64 longBytes = 0;
    };
    QList<HeldAnswer> held;
    void writePasswordAnswer(const HeldAnswer& answer);
};
