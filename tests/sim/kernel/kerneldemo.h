#pragma once

#include "kernelalarms.h"
#include "kerneldata.h"
#include "searchdb.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QTimer>

#include <memory>

class KernelAdmin;
class KernelAnswers;
class KernelCommands;
class KernelDevices;
class KernelEvtapeFeed;
class KernelLoading;
class KernelLogin;
class KernelReactions;
class KernelSim;

// A whole Kernel for the demo and the end-to-end test, on top of a KernelSim:
// a generated base of devices and cards over several card ranges, alarm
// categories 1-4, 8, 10 and 11, rights for the main commands, the key-reader
// mode 2 (a laid key logs in), an operator profile with sounds for categories
// 1 and 2 and the lost connection, full cards with key holders, a few days of
// history for every card, and answers to card and device commands (the
// result, then the card's state change), the channel lists of its devices
// and the progress of console-equipment commands. While the workstation has its tape
// on, a new event goes on the tape every tape interval (KernelEvtapeFeed,
// its information `tapeInfo`); while an operator is logged in an alarm is
// raised every alarm interval, in the categories in turn, each withdrawn
// after a while and put on the tape and into its card's history.
// After a snapshot request it sends the alarms still active, as a Kernel
// does after a reconnection. A group and an organisation react to every
// alarm (their dictionaries are in the base, with the operator's answers and
// the rights of the actions tab), and the technicians' journal answers. Operators are added through login(). Lives on
// the simulator's thread.
class KernelDemo : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        int objects = 300;   // root devices and their zones
        int customers = 150;
        int ranges = 5;
        int alarmMs = 5000;  // 0: alarms only through raiseAlarm
        int tapeMs = 2000;   // 0: no steady tape events
        int historyDays = 3;
        int maxActive = 8;   // alarms active at most; the oldest is withdrawn
        KernelData::VideoServer video; // no cameras: no video server
        // A file path: the card search runs on a database made there from
        // the base (FIREBIRD_LOCK must name a folder of the caller's own),
        // and the base gets the dictionaries the search dialog lists;
        // empty: a search finds every card. The list reports, card data and
        // administration answers come either way.
        QString searchDb;
    };

    // The categories the demo raises alarms in, in turn.
    static const QList<int> alarmPots;
    // The information the steady tape events carry.
    static const QString tapeInfo;

    KernelDemo(KernelSim* sim, const Options& options, QObject* parent = nullptr);

    KernelLogin* login() const { return loginPart; }
    KernelAnswers* answers() const { return answersPart; }
    KernelEvtapeFeed* tape() const { return tapePart; }
    const KernelData& data() const { return base; }

    // The card, device and code word of the n-th card of the base.
    int customerId(int n) const;
    int deviceOf(int idcust) const;
    int custnumOf(int idcust) const;
    static QString codeWordOf(int idcust);

    // Raises an alarm in the category for the card now (the next card in turn
    // when idcust is -1) and returns its id; 0 when nobody is connected.
    quint32 raiseAlarm(int idpot, int idcust = -1);
    // Puts one new event for the card on the tape and into its history.
    void putTapeEvent(int idcust, int code, const QString& text);

    // The ids of the alarms sent and not withdrawn, oldest first.
    QList<quint32> activeAlarms() const;

private:
    // Adds the devices of the set-up window to the base; the files they
    // answer, as (object id, file name).
    QList<QPair<int, QString>> addSetupDevices();
    // The station's own communication equipment, as the console-equipment
    // tree lists it; the generated zones become the alarm loops they stand
    // for.
    void addConsoleEquipment();
    // Gives the first cards an interactive plan each; the plans' packs by
    // card id (the plan's id is the card's).
    QMap<int, QByteArray> addDemoPlans();
    // Answers the list reports and card data from the base and, with a
    // search database named, makes it from the base and answers searches
    // on it (without one every card is found).
    void attachAdmin();
    // The prepared reports ("Рапорт" and the alarms with a group called)
    // built from the base for the asked period, naming the operator
    // logged in last.
    void attachReports();
    QByteArray preparedReport(qint32 code, const QDateTime& from, const QDateTime& to) const;
    void startFeeds();
    void stopFeeds();
    void alarmTick();
    void sendActiveAlarms();
    void sendReactions(const KernelAlarms::Alarm& alarm);
    KernelAlarms::Alarm alarmFor(int idcust) const;

    KernelSim* sim;
    Options options;
    KernelData base;
    KernelLogin* loginPart = nullptr;
    KernelAnswers* answersPart = nullptr;
    KernelCommands* commandsPart = nullptr;
    KernelReactions* reactionsPart = nullptr;
    KernelDevices* devicesPart = nullptr;
    KernelLoading* loadingPart = nullptr;
    KernelEvtapeFeed* tapePart = nullptr;
    KernelAdmin* adminPart = nullptr;
    std::unique_ptr<SearchDb> searchDbPart;
    // The cards as the search database keeps them.
    QList<SearchDb::CardRow> searchCards;
    QTimer alarmTimer;
    QList<KernelAlarms::Alarm> active;
    quint32 nextAlarm = 1;
    int nextPot = 0;
    int nextCard = 0;
    int nextEvent = 1;
    bool loggedIn = false;
    // The user id of the operator logged in last; 0 before the first login.
    int operatorId = 0;
    // The rapid-response groups and reacting organisations of the base.
    QList<int> groups;
    QList<int> organisations;
};
