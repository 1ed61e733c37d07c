#pragma once

#include "kernelframe.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class KernelSim;

// Answers the workstation's card and password requests as a Kernel would, on
// the simulator it is attached to: a password check (81) against a minimum
// length, a generated password (82), the card (359, as the code-36 event
// "CustInfo"), its other fields (340, "CUST_OTHER_FIELDS"), its premises
// (345, "Характеристика"), a mobile object's car (1302, "CarInfo") and the
// result of a customer command (1104, "ActionResult": "GOOD" for a known card
// that is not refused, "BAD" otherwise). Requests for unknown cards or cars
// get no answer. Events come back as the Kernel sends them: the event tape (22
// with a length, as 1372), an object's events (356, bulk 1327 closed by
// "ObjHistory2End"), a page of operative history (385) and an archive period
// (1308, bulk 1357 closed by "HistoryPeriodEnd"), each body compressed.
// Lives on the simulator's thread.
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
    };

    // One event as the 1324-byte record carries it.
    struct Event
    {
        int idevent = 0;
        int idcust = -1;
        int custnum = 0;
        int zonenum = -1;
        QDateTime time;
        int code = 0;
        QString text;
        int idobj = -1;
        QString source;
        QString user;
        QString info;
        QString xo;
        QString details;
    };

    struct Car
    {
        QString model;
        QString stateNumber;
        QString colour;
    };

    explicit KernelAnswers(KernelSim* sim, QObject* parent = nullptr);

    void addCard(int idcust, const Card& card) { cards.insert(idcust, card); }
    void addCar(int idobj, const Car& car) { cars.insert(idobj, car); }
    // Commands (by code) that the Kernel answers as failed.
    void refuseCommand(int cmdcode) { refused.insert(cmdcode, true); }
    // Events in the order the Kernel holds them, oldest first.
    void addEvent(const Event& event) { events.append(event); }

    // The record of an event, and a body as the Kernel compresses it: the
    // int32 plain size, then the zlib stream.
    static QByteArray eventRecord(const Event& event);
    static QByteArray compressed(const QByteArray& plain);
    // Bulk streams are sent in pieces of this many bytes.
    int bulkPiece = 1000;

    int minPasswordLength = 6;
    QString generatedPassword = QStringLiteral("Qw7#rT2y");
    QStringList otherFieldNames = {QStringLiteral("Доп. 1"), QStringLiteral("Доп. 2"), QStringLiteral("Доп. 3"),
                                   QStringLiteral("Доп. 4"), QStringLiteral("Доп. 5")};

    int answered() const { return answerCount; }

private:
    void onFrame(const KernelFrame& frame);
    void answerCheckpwd(const QByteArray& body);
    void answerGenpwd(const QByteArray& body);
    void answerCard(quint16 code, const QByteArray& body);
    void answerCar(const QByteArray& body);
    void answerCommand(const QByteArray& body);
    void answerEvtape(const QByteArray& body);
    void answerObjEvents(const QByteArray& body);
    void answerHistoryPage(const QByteArray& body);
    void answerHistoryPeriod(const QByteArray& body);
    void sendBulk(quint16 code, const QByteArray& body);
    void sendEvent(const QString& xml);

    KernelSim* sim;
    QMap<int, Card> cards;
    QMap<int, Car> cars;
    QMap<int, bool> refused;
    QList<Event> events;
    int answerCount = 0;
};
