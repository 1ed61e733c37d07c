#pragma once

#include "kernelframe.h"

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
// get no answer. Lives on the simulator's thread.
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
    void sendEvent(const QString& xml);

    KernelSim* sim;
    QMap<int, Card> cards;
    QMap<int, Car> cars;
    QMap<int, bool> refused;
    int answerCount = 0;
};
