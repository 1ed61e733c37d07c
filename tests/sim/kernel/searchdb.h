#pragma once

#include <QDate>
#include <QList>
#include <QString>

// The Kernel's card-search database as a Firebird 3 file, run by the embedded
// engine inside this process (no server): made with isql-fb from a schema that
// holds every table and column a search condition names, opened by path
// through Qt's "QIBASE" driver as SYSDBA. FIREBIRD_LOCK must point at a
// folder of the caller's own, so that parallel runs share no lock files.
// Lives on the thread that opened it.
class SearchDb
{
public:
    SearchDb();
    ~SearchDb();
    SearchDb(const SearchDb&) = delete;
    SearchDb& operator=(const SearchDb&) = delete;

    // Makes the database file at path (an old file is replaced) with the
    // schema and then the statements of rows (isql-fb, the script in UTF-8);
    // false with the tool's output in error.
    static bool create(const QString& path, const QString& rows, QString* error = nullptr);
    // About fifteen cards with persons, keys, phones, addresses, dictionary
    // entries, contracts, insurance, objects and their properties; the pauses
    // lie around today.
    static QString fixtureRows(const QDate& today);
    // A Kernel's card as the database keeps it: number and zone (-1: none),
    // the card range (0: in none), name, address by dictionary ids, phones,
    // contract, dictionary choices, the guard times and the key holders.
    struct Holder
    {
        int id = 0;
        int role = 1;
        QString surname;
        QString name;
        QString patronymic;
        QString phone;
        QStringList keys;
    };
    struct CardRow
    {
        int id = 0;
        int custnum = 0;
        int zonenum = -1;
        int rangeid = 1;
        QString name;
        int settlement = 0;
        int street = 0;
        QString house;
        QStringList phones;
        QString contract;
        int category = 0;
        int type = 0;
        int orgserv = 0;
        int orgmont = 0;
        int orgreag = 0;
        int exitTime = 0;
        int entryTime = 0;
        QList<Holder> holders;
    };
    // A dictionary entry: its id, dictionary and text.
    struct Label
    {
        int id = 0;
        int dict = 0;
        QString text;
    };
    // The statements that put the dictionary entries and the cards into the
    // database.
    static QString rows(const QList<Label>& labels, const QList<CardRow>& cards);

    bool open(const QString& path);
    // Makes folder's "search.fdb" with the fixture rows for today (and the
    // "firebird" folder the engine's lock files go to) and opens it; false
    // with the reason in error.
    bool openFixture(const QString& folder, QString* error = nullptr);
    bool isOpen() const;
    // The ids of the cards that meet the condition, in ascending order
    // ("select ANOTHERCUST.ID_CUST ... from ANOTHERCUST where <condition>
    // order by 1"); false with the database's message when it refuses it.
    bool find(const QString& condition, QList<int>& ids, QString* error = nullptr) const;
    // The same with each card's number and name.
    struct Card
    {
        int id = 0;
        int custnum = 0;
        QString name;
    };
    bool find(const QString& condition, QList<Card>& cards, QString* error = nullptr) const;

    // How many characters the text column holds; 0 when there is no such
    // text column.
    int columnLength(const QString& table, const QString& column) const;

private:
    QString connectionName;
};
