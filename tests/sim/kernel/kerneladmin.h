#pragma once

#include "kerneldata.h"
#include "kernelframe.h"
#include "kernelreports.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QObject>
#include <QString>
#include <QDateTime>

#include <functional>

class KernelSim;
class SearchDb;

// Answers the workstation's search, report-data, technicians and
// administration requests as a Kernel would, on the simulator it is attached
// to:
//   1315, 1645 customer search -> bulk 354 (one compressed XML text of
//        "CustByFilter" rows) ended by the code-36 marker "CustsByFilter",
//        or the code-36 event "FreeFilter" when none is found. Without a
//        search database every known customer is found; with one (see
//        setSearchDb) the condition is run on it as the Kernel's where
//        clause, and a condition it refuses is answered "ErrorFilter"
//   1285 prepared report -> bulk 1301 (the compressed report file) ended by
//        the marker "END_OPERATIVE_REPORT_SEND"
//   1331, 1332, 1380, 1381, 1382 complex reports -> bulk 1371 (compressed:
//        version 1, type (3 for the test-mode report), the request's stamp,
//        a count, per object its customer, id and three texts; the test-mode
//        report also two date-times and a text) ended by the report's marker.
//        Without a base (see setBase) every report lists `reportObjects`;
//        with one, the objects of the base below the requested ranges' roots
//        that the report selects. While `holdReports` is set the answers
//        wait for releaseReports().
//   1637 complex-report customer data -> bulk 1637 (compressed: two unused
//        ints, a count, then per customer its id and two counted texts)
//        ended by the marker "CustsListCardAddrPh"
//   363  technicians -> code-36 "InfoPersonsTechiks"
//   38   connected clients -> code-36 "ListConnect"
//   4387 replication status -> code-36 "STATUSREPL"
// Lives on the simulator's thread.
class KernelAdmin : public QObject
{
    Q_OBJECT

public:
    struct Customer
    {
        int idcust = 0;
        QString custnum;
        QString name;
        QString address;
        QString phone;
    };
    struct Technician
    {
        int id = 0;
        int depId = 0;
        QString fio;
        QString dep;
        QString phone;
    };
    struct Organisation
    {
        int id = 0;
        QString name;
    };
    // One connected client as the Kernel lists it; the texts go out as they
    // stand. A null ip names this workstation's own connection
    // ("127.0.0.1:<port>{Пост оператора}").
    struct Client
    {
        QString program;
        int apptype = 24;
        QString ip;
        QString handle;
        QString oper;
        QString version;
        QString connectTime; // "dd.MM.yyyy h:m:s"
    };
    // One goal of a replicator; start times in seconds since 1970, 0 for none.
    struct Goal
    {
        QString title;
        bool enabled = true;
        bool running = false;
        qint64 nextStart = 0;
        qint64 lastStart = 0;
        int lastState = 0;
        QString name = QStringLiteral("arch");
    };
    struct Repl
    {
        QString title;
        QString version;
        QList<Goal> goals;
        QString name = QStringLiteral("main");
    };
    struct Notice
    {
        int level = 1;
        QString text;
    };

    explicit KernelAdmin(KernelSim* sim, QObject* parent = nullptr);

    // What a search finds (every customer, whatever the condition) and what
    // the customer data of the complex reports is taken from.
    QList<Customer> customers = {
        {31, QStringLiteral("12"), QStringLiteral("ООО \"Ромашка\""), QStringLiteral("ул. Лесная, 1"),
         QStringLiteral("+7 900 000-00-01")},
        {40, QStringLiteral("140.2"), QStringLiteral("Склад"), QStringLiteral("пр. Мира, 5"), QString()},
    };
    QList<Technician> technicians = {{7, 3, QStringLiteral("Петров П. П."), QStringLiteral("Монтаж"),
                                      QStringLiteral("+7 900 000-00-07")}};
    // Service organisations, sent after the technicians.
    QList<Organisation> organisations = {{3, QStringLiteral("Сервис")}};
    // The connected clients, in the order they are listed.
    QList<Client> clients = {{QStringLiteral("opdesk"), 24, QString(), QStringLiteral("1"), QStringLiteral("oper"),
                              QStringLiteral("3.8.3.12"), QStringLiteral("01.03.2024 8:05:09")}};
    // The replication status: state, text, seconds since 1970, the
    // replicators with their goals and the notices.
    int replState = 1;
    QString replText = QStringLiteral("Работает");
    qint64 replTimestamp = 1700000000;
    QList<Repl> repls = {{QStringLiteral("Основной"), QStringLiteral("1"), {{QStringLiteral("Архив")}}}};
    QList<Notice> replNotices = {{1, QStringLiteral("Работает")}};

    // The objects every complex report lists: customer and object ids.
    QList<QPair<int, int>> reportObjects = {{31, 131}, {40, 140}};
    // The content of every prepared report, unless `reportBuilder` is set.
    QByteArray reportFile = KernelReports::preparedReport();
    // What a prepared report is, when set: built from the request's code,
    // type and period (1285: int32 code, int32 type, two TDateTime doubles,
    // the period's start and end in local time); a request that is not
    // whole is answered with `reportFile`.
    std::function<QByteArray(qint32 code, qint32 type, const QDateTime& from, const QDateTime& to)> reportBuilder;

    // List reports are built from this base from now on (not owned; null:
    // `reportObjects`): the active objects with a card below the roots of
    // the requested ranges, in the base's order, that the report selects:
    // 1381 all of them, with select mode 1 those of armed cards (2), with 2
    // those of disarmed cards (3), with 3 those not in test mode; 1380 those
    // of cards under long-term arming; 1382 those in test mode; 1332 those
    // of armed cards, 1331 those of disarmed cards. Name, address and phone
    // come from `customers` where the card is listed there, else the name
    // from the base.
    void setBase(const KernelData* data) { base = data; }
    // The test-mode period an object of the test-mode report is sent with
    // (TDateTime, 0: none); objects not listed are sent with 45000.5 to
    // 45000.75.
    QMap<int, QPair<double, double>> testPeriods;
    // When above 0, a list report's body announces this many plain bytes,
    // more than it holds: a test of the workstation's bound on it.
    qint64 reportAnnounced = 0;
    // While set, list-report answers are kept back until releaseReports().
    bool holdReports = false;
    // Sends the kept answers in the order of their requests.
    void releaseReports();
    // How many list-report answers are kept back.
    int heldReports() const { return held.size(); }

    // While set, every search is answered with the code-36 event
    // "ErrorFilter", as a Kernel answers a condition it cannot run.
    bool refuseSearches = false;
    // While set, every search is answered with a stream of cards announcing
    // a text of 16 MiB and a byte, more than the workstation takes.
    bool oversizeSearches = false;
    // While set, every search's cards are sent as usual, but the event that
    // ends their stream comes as one frame a byte over what an event may
    // carry, which the workstation's transport passes over.
    bool passOverSearchEnds = false;

    // The last search condition received.
    QString lastCondition() const { return condition; }
    // Searches run on this database from now on (not owned; null: every
    // known customer is found). A card the database finds is sent with the
    // data of `customers` when it is listed there, else with its number and
    // name from the database.
    void setSearchDb(const SearchDb* db) { searchDb = db; }

private:
    void onFrame(const KernelFrame& frame);
    void answerSearch();
    void answerCustomerData(const QByteArray& body);
    void answerReport(const QByteArray& body);
    void answerComplexReport(quint16 code, const QByteArray& body);
    void answerTechnicians();
    void answerClients();
    void answerReplication();

    KernelSim* sim;
    QString condition;
    const SearchDb* searchDb = nullptr;
    const KernelData* base = nullptr;
    QList<QList<KernelFrame>> held;

    QList<KernelReports::Entry> baseEntries(quint16 code, int selectMode, const QString& diaps) const;
};
