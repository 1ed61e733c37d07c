#pragma once

#include "kernelframe.h"
#include "kernelreports.h"

#include <QList>
#include <QObject>
#include <QString>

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
//        report also two date-times and a text) ended by the report's marker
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
    // The content of every prepared report.
    QByteArray reportFile = KernelReports::preparedReport();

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
    void answerReport();
    void answerComplexReport(quint16 code, const QByteArray& body);
    void answerTechnicians();
    void answerClients();
    void answerReplication();

    KernelSim* sim;
    QString condition;
    const SearchDb* searchDb = nullptr;
};
