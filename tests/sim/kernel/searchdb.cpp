/*
 * Builds a Firebird database file and runs the Kernel's search conditions against it. create()
 * writes a script (CREATE DATABASE, the schema, the given rows, COMMIT) to a temporary file and
 * runs isql-fb on it. The rows come either from the fixed fixture, with its pause dates set around
 * a given day, or from rows(), which turns Label and CardRow lists into INSERT statements. Each
 * instance opens the file through its own named Qt connection, taken from a counter shared by the
 * process, and the destructor closes and removes that connection. The file must exist before
 * open(), so either call create() and then open(), or call openFixture(), which does both; find()
 * and columnLength() then query that connection.
 */
#include "searchdb.h"

#include <QAtomicInt>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryFile>

namespace {

// Every table and column that a search condition names; types are ours.
// Dates the Kernel leaves empty hold 30.12.1899, a card without a zone has
// the zone -1, guard times are seconds or minutes with 0 for none.
const char* const searchSchema = R"(
CREATE TABLE ANOTHERCUST (ID_CUST INTEGER NOT NULL PRIMARY KEY, RANGEID INTEGER DEFAULT 1, CUSTNUM INTEGER,
  ZONENUM INTEGER DEFAULT -1, CUSTMODE INTEGER DEFAULT 0, CUSTNAME VARCHAR(100), ISPAUSED INTEGER DEFAULT 0,
  PAUSESTARTDATE TIMESTAMP DEFAULT '30.12.1899', PAUSEFINISHDATE TIMESTAMP DEFAULT '30.12.1899',
  ISSUPPORTPAUSE INTEGER DEFAULT 0, SUPPORTPAUSESTARTDATE TIMESTAMP DEFAULT '30.12.1899',
  SUPPORTPAUSEFINISHDATE TIMESTAMP DEFAULT '30.12.1899', ID_DOG INTEGER, CUSTTACTICID INTEGER, OBJID INTEGER,
  CUSTINFO VARCHAR(200), CUSTTIMEFOREXIT INTEGER DEFAULT 0, CUSTTIMECALLWAIT INTEGER DEFAULT 0,
  DELTATIMEARMNOTZ INTEGER DEFAULT 0, TIMEGENALARMNOARM INTEGER DEFAULT 0, TIMEGENALARMNODISARM INTEGER DEFAULT 0);
CREATE TABLE ANOTHERCUST_EXT (ID_CUST INTEGER NOT NULL PRIMARY KEY, OBJECTCATEGORYID INTEGER, OBJOPEN INTEGER,
  OFFICER INTEGER, REACTIONS INTEGER, CUSTCLASSID INTEGER, BALKON INTEGER, BUILDINGTYPE INTEGER, ID_ATS INTEGER,
  ID_ELTECHNICK INTEGER, TIME_ZONE_ID INTEGER, MONTAG INTEGER, SUPPORT INTEGER, CUSTKEYCASE VARCHAR(50),
  RAMKA VARCHAR(50), SHTIFT VARCHAR(50), OTHER1 VARCHAR(100), OTHER2 VARCHAR(100), OTHER3 VARCHAR(100),
  OTHER4 VARCHAR(100), OTHER5 VARCHAR(100), PODEZD VARCHAR(10), FLOOR VARCHAR(10), ROOMS VARCHAR(10),
  WINDOWS VARCHAR(10), FRONT VARCHAR(10), TOREC VARCHAR(10), BACK VARCHAR(10), CUSTDESCRIPTION VARCHAR(200),
  INSPECTIONDATE DATE, INSTALLATIONDATE DATE, LATITUDE DOUBLE PRECISION, LONGITUDE DOUBLE PRECISION,
  RADIUSGZ INTEGER);
CREATE TABLE XO (ID_XO INTEGER NOT NULL PRIMARY KEY, SURNAME VARCHAR(60), NAME VARCHAR(60),
  PATRONYMIC VARCHAR(60), BIRTHDATE DATE, BIRTHPLACE VARCHAR(100));
CREATE TABLE ANOTHERCUST_XO (ID_CUST INTEGER NOT NULL, ID_XO INTEGER NOT NULL, WHO_IS_XO_HERE INTEGER);
CREATE TABLE XO_KEYS (ID_XO INTEGER NOT NULL, XO_KEY VARCHAR(24));
CREATE TABLE PHONES (ID_OWNER INTEGER NOT NULL, OWNER_TYPE INTEGER, PHONE_TYPE INTEGER, PHONE VARCHAR(40),
  PHONE_DIGIT VARCHAR(40));
CREATE TABLE ADDRESSES (ID_OWNER INTEGER NOT NULL, OWNER_TYPE INTEGER, ID_SETTL INTEGER, ID_STREET INTEGER,
  HOUSE_NUM VARCHAR(20), KORPUS VARCHAR(20), BUILDING VARCHAR(20), BLOK_SECTION VARCHAR(20), FLAT_NUM VARCHAR(20));
CREATE TABLE LABELS (ID INTEGER NOT NULL PRIMARY KEY, NCNTYPE INTEGER, LABEL VARCHAR(100));
CREATE TABLE DOGOVORA (ID_DOG INTEGER NOT NULL PRIMARY KEY, STRDOGNUM VARCHAR(30), LITDOGNUM VARCHAR(30),
  LGOTACAT INTEGER, CUSTSTARTDATE DATE, CUSTRESTARTDATE DATE, CUSTEXPIRATIONDATE DATE,
  CONTRACTISPAUSED INTEGER DEFAULT 0, PAUSESTARTDATE TIMESTAMP DEFAULT '30.12.1899',
  PAUSEFINISHDATE TIMESTAMP DEFAULT '30.12.1899', PAYMENT INTEGER, VALUATION INTEGER, DISCOUNT INTEGER,
  PAYMENTLIMIT INTEGER);
CREATE TABLE INSURANCE_INFO (ID_DOG INTEGER NOT NULL, COMP_NAME VARCHAR(100));
CREATE TABLE OBJECTS (ID INTEGER NOT NULL PRIMARY KEY, CUST_ID INTEGER, NCNTYPE INTEGER, NUMBER INTEGER,
  LABEL VARCHAR(100), ISACTIVE INTEGER);
CREATE TABLE OBJECTS_PROPERTIES (ID INTEGER NOT NULL PRIMARY KEY, DATA VARCHAR(1000));
COMMIT;
)";

// The fixture; %1 .. %9 are dates around today ("dd.MM.yyyy"), each at least
// two days from it, so that a search run after the midnight that follows the
// fixture's making still sorts every pause as in force, over or to come.
const char* const fixture = R"(
INSERT INTO LABELS VALUES (1, 286, 'Москва');
INSERT INTO LABELS VALUES (2, 286, 'Тверь');
INSERT INTO LABELS VALUES (3, 273, 'Лесная');
INSERT INTO LABELS VALUES (4, 273, 'Мира');
INSERT INTO LABELS VALUES (5, 0, 'АТС-5');
INSERT INTO LABELS VALUES (6, 0, 'Монтажсервис');
INSERT INTO LABELS VALUES (7, 0, 'Охрансервис');

INSERT INTO ANOTHERCUST (ID_CUST, CUSTNUM, ZONENUM, CUSTMODE, CUSTNAME, ID_DOG, CUSTTACTICID, OBJID, CUSTINFO)
  VALUES (1, 15, 0, 1, 'Орлов', 101, 4, 1001, 'Ключ у соседа');
INSERT INTO ANOTHERCUST (ID_CUST, CUSTNUM, ZONENUM, CUSTMODE, CUSTNAME, ISPAUSED, PAUSESTARTDATE, PAUSEFINISHDATE,
  ISSUPPORTPAUSE, SUPPORTPAUSESTARTDATE, SUPPORTPAUSEFINISHDATE, ID_DOG, CUSTTACTICID, OBJID)
  VALUES (2, 16, 2, 2, 'Д''Артаньян', 1, '%1', '%2', 1, '01.03.2021', '31.03.2021', 102, 5, 1002);
INSERT INTO ANOTHERCUST (ID_CUST, CUSTNUM, CUSTNAME, ISPAUSED, PAUSESTARTDATE, PAUSEFINISHDATE, OBJID)
  VALUES (3, 20, 'O''Brien', 1, '%3', '%4', 1003);
INSERT INTO ANOTHERCUST (ID_CUST, CUSTNUM, CUSTNAME, ISPAUSED, PAUSESTARTDATE, PAUSEFINISHDATE, ID_DOG)
  VALUES (4, 25, 'x'' or ''1''=''1', 1, '%5', '%6', 0);
INSERT INTO ANOTHERCUST (ID_CUST, CUSTNUM, ZONENUM, CUSTNAME, ID_DOG) VALUES (5, 30, 1, '--', 103);
INSERT INTO ANOTHERCUST (ID_CUST, CUSTNUM, CUSTNAME) VALUES (6, 31, ''')) or ((1=1');
INSERT INTO ANOTHERCUST (ID_CUST, CUSTNUM, CUSTNAME) VALUES (7, 32, 'ABC');
INSERT INTO ANOTHERCUST (ID_CUST, CUSTNUM, CUSTNAME) VALUES (8, 33, '/*');
INSERT INTO ANOTHERCUST (ID_CUST, CUSTNUM, CUSTNAME) VALUES (9, 34, ';');
INSERT INTO ANOTHERCUST (ID_CUST, CUSTNUM, CUSTNAME) VALUES (10, 35, '\');
INSERT INTO ANOTHERCUST (ID_CUST, CUSTNUM, CUSTMODE, CUSTNAME) VALUES (11, 40, 1, 'Лидер');
INSERT INTO ANOTHERCUST (ID_CUST, CUSTNUM, CUSTMODE, CUSTNAME, OBJID) VALUES (12, 41, 2, 'Пульт', 1200);
INSERT INTO ANOTHERCUST (ID_CUST, CUSTNUM, CUSTNAME, ISPAUSED) VALUES (13, 42, 'Гараж', 1);
INSERT INTO ANOTHERCUST (ID_CUST, CUSTNUM, CUSTNAME, ISPAUSED, PAUSESTARTDATE, PAUSEFINISHDATE)
  VALUES (14, 43, 'Склад', 1, '10.03.2021', '20.03.2021');
INSERT INTO ANOTHERCUST (ID_CUST, RANGEID, CUSTNUM, CUSTNAME) VALUES (15, 0, 15, 'Орлов');
UPDATE ANOTHERCUST SET CUSTTIMEFOREXIT = 30, CUSTTIMECALLWAIT = 15, DELTATIMEARMNOTZ = 10, TIMEGENALARMNOARM = 5,
  TIMEGENALARMNODISARM = 20 WHERE ID_CUST = 1;
UPDATE ANOTHERCUST SET CUSTTIMEFOREXIT = 60, CUSTTIMECALLWAIT = 45 WHERE ID_CUST = 2;
UPDATE ANOTHERCUST SET CUSTTIMEFOREXIT = 120, CUSTTIMECALLWAIT = 30, DELTATIMEARMNOTZ = 30, TIMEGENALARMNOARM = 15,
  TIMEGENALARMNODISARM = 45 WHERE ID_CUST = 3;

INSERT INTO ANOTHERCUST_EXT VALUES (1, 12, 1, 2, 3, 4, 5, 6, 5, 8, 9, 6, NULL, 'К-12', 'AB-1', '7',
  'доп1', 'доп2', 'доп3', 'доп4', 'доп5', '2', '3', '4', '10', '5', '1', '4', 'Гараж кирпичный',
  '15.03.2020', '01.05.2021', 55.7, 37.6, 200);
INSERT INTO ANOTHERCUST_EXT VALUES (2, -1, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 7, 'К-7', 'CD-2', '9',
  'иное1', 'иное2', 'иное3', 'иное4', 'иное5', '1', '12', '037', '6', '3', '0', '2', 'Квартира',
  '01.06.2021', '01.07.2021', 0, 0, 500);
INSERT INTO ANOTHERCUST_EXT (ID_CUST, FLOOR, ROOMS) VALUES (3, '36', '9');
INSERT INTO ANOTHERCUST_EXT (ID_CUST, FLOOR) VALUES (4, '037');
INSERT INTO ANOTHERCUST_EXT (ID_CUST, FLOOR) VALUES (5, '0');
INSERT INTO ANOTHERCUST_EXT (ID_CUST, FLOOR) VALUES (6, 'x');
INSERT INTO ANOTHERCUST_EXT (ID_CUST, FLOOR) VALUES (7, '');
INSERT INTO ANOTHERCUST_EXT (ID_CUST) VALUES (8);
INSERT INTO ANOTHERCUST_EXT (ID_CUST) VALUES (9);
INSERT INTO ANOTHERCUST_EXT (ID_CUST) VALUES (10);
INSERT INTO ANOTHERCUST_EXT (ID_CUST) VALUES (11);
INSERT INTO ANOTHERCUST_EXT (ID_CUST) VALUES (12);
INSERT INTO ANOTHERCUST_EXT (ID_CUST) VALUES (13);
INSERT INTO ANOTHERCUST_EXT (ID_CUST) VALUES (14);
INSERT INTO ANOTHERCUST_EXT (ID_CUST) VALUES (15);

INSERT INTO XO VALUES (501, 'Петров', 'Иван', 'Сергеевич', '15.05.1980', 'Тула');
INSERT INTO XO VALUES (502, 'Orlov', 'Oleg', 'Olegovich', '03.11.1975', 'Рязань');
INSERT INTO ANOTHERCUST_XO VALUES (1, 501, 1);
INSERT INTO ANOTHERCUST_XO VALUES (2, 502, 2);
INSERT INTO XO_KEYS VALUES (501, '1234567890');
INSERT INTO XO_KEYS VALUES (502, '987654321');

INSERT INTO PHONES VALUES (1, 1, 1, '+7 900 123-45-67', '79001234567');
INSERT INTO PHONES VALUES (2, 1, 10, '+7 900 765-43-21', '79007654321');
INSERT INTO PHONES VALUES (3, 1, 1, '8 495 100-00-00', '84951000000');
INSERT INTO PHONES VALUES (501, 2, 1, '+7 911 000-11-22', '79110001122');

INSERT INTO ADDRESSES VALUES (1, 1, 1, 3, '12а', '2', 'Б', '3', '45');
INSERT INTO ADDRESSES VALUES (2, 1, 2, 4, '7', '1', 'А', '1', '10');
INSERT INTO ADDRESSES VALUES (501, 2, 2, 3, '99', '5', 'В', '2', '77');

INSERT INTO DOGOVORA VALUES (101, '12А', 'Л-1', 3, '10.03.2020', '15.06.2021', '15.12.2025', 1, '%7', '30.12.1899',
  500, 10000, 5, 150);
INSERT INTO DOGOVORA VALUES (102, '77', 'Л-2', 4, '01.07.2019', '05.11.0999', '15.01.2024', 1, '10.02.2021',
  '20.02.2021', 800, 20000, 10, 300);
INSERT INTO DOGOVORA (ID_DOG, STRDOGNUM, LITDOGNUM, CONTRACTISPAUSED, PAUSESTARTDATE, PAUSEFINISHDATE)
  VALUES (103, '88', 'Л-3', 1, '%8', '%9');
INSERT INTO INSURANCE_INFO VALUES (101, 'Росгосстрах');
INSERT INTO INSURANCE_INFO VALUES (102, 'Ингосстрах');

INSERT INTO OBJECTS VALUES (1001, 1, 157, 1, 'Прибор Гранит', 1);
INSERT INTO OBJECTS VALUES (1002, 2, 157, 2, 'Прибор Сигнал', 33);
INSERT INTO OBJECTS VALUES (1003, 3, 162, 1, 'Шлейф склада', 1);
INSERT INTO OBJECTS VALUES (1200, 12, 157, 710, 'Пульт-710', 1);
INSERT INTO OBJECTS_PROPERTIES VALUES (1001, '<SerialNum>123456</SerialNum>');
INSERT INTO OBJECTS_PROPERTIES VALUES (1002, '<SERIALNUM>777</SERIALNUM>');
COMMIT;
)";

// Gives the day.month.year form the fixture's dates use, for example 5 March 2021 gives
// "05.03.2021".
QString sqlDate(const QDate& date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

// A text as an SQL literal of the fixture script.
QString scriptLiteral(const QString& text)
{
    // Doubles every apostrophe and wraps the result in apostrophes, so O'Brien becomes 'O''Brien'.
    // The copy is needed because replace() changes the string in place and text is const.
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// Shared by every instance on every thread; being atomic, no two instances get the same connection
// name even when they are made at once.
QAtomicInt searchDbConnections;

} // namespace

// fetchAndAddRelaxed returns the value before the increment, so the first instance is
// "searchdb-0", the next "searchdb-1", and so on.
SearchDb::SearchDb()
    : connectionName(QStringLiteral("searchdb-%1").arg(searchDbConnections.fetchAndAddRelaxed(1)))
{
}

SearchDb::~SearchDb()
{
    // The connection exists only once open() has run. database(name, false) never opens it. The
    // temporary handle it returns ends at the semicolon, so no handle to the connection is left
    // when removeDatabase runs.
    if (QSqlDatabase::contains(connectionName)) {
        QSqlDatabase::database(connectionName, false).close();
        QSqlDatabase::removeDatabase(connectionName);
    }
}

bool SearchDb::create(const QString& path, const QString& rows, QString* error)
{
    // Firebird's CREATE DATABASE refuses a file that already exists, so the old one is removed
    // first; a missing file is not an error here.
    QFile::remove(path);
    // The script file is deleted when this object goes out of scope, which is only after isql-fb
    // has finished reading it.
    QTemporaryFile script;
    if (!script.open()) {
        if (error)
            *error = script.errorString();
        return false;
    }
    // The path is quoted with scriptLiteral so an apostrophe in it keeps the statement valid. The
    // rows follow the schema's own COMMIT, and the closing COMMIT makes the inserted rows
    // permanent.
    QString text = QStringLiteral("CREATE DATABASE %1 USER 'SYSDBA' DEFAULT CHARACTER SET WIN1251;\n")
                       .arg(scriptLiteral(path))
        + QLatin1String(searchSchema) + rows + QStringLiteral("\nCOMMIT;\n");
    script.write(text.toUtf8());
    // Flushing makes the whole script visible on disk while the file stays open and is read by
    // isql-fb.
    script.flush();
    QProcess isql;
    // Merged channels let readAll() return the tool's error messages together with its normal
    // output.
    isql.setProcessChannelMode(QProcess::MergedChannels);
    // -b stops at the first failing statement with a nonzero exit code, which the check below
    // relies on. -ch UTF8 makes the tool read the UTF-8 script correctly, so Cyrillic text is
    // converted into the WIN1251 database.
    isql.start(QStringLiteral("isql-fb"),
               {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                QStringLiteral("-i"), script.fileName()});
    // Waits at most 120 seconds; a run that has not finished by then counts as a failure.
    const bool finished = isql.waitForFinished(120000);
    const QString output = QString::fromUtf8(isql.readAll());
    if (!finished || isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0) {
        if (error)
            *error = output.isEmpty() ? isql.errorString() : output;
        return false;
    }
    return true;
}

QString SearchDb::fixtureRows(const QDate& today)
{
    // The nine dates fill %1..%9 in order. For today = 15.06.2024: card 2 is paused from 05.06 to
    // 25.06 (in force), card 3 from 16.05 to 10.06 (over), and card 4 from 20.06 to 05.07 (to
    // come). Contract 101 is paused from 12.06 with no end date, and contract 103 from 17.06 to
    // 18.06 (to come).
    return QString::fromUtf8(fixture)
        .arg(sqlDate(today.addDays(-10)), sqlDate(today.addDays(10)), sqlDate(today.addDays(-30)),
             sqlDate(today.addDays(-5)), sqlDate(today.addDays(5)), sqlDate(today.addDays(20)),
             sqlDate(today.addDays(-3)), sqlDate(today.addDays(2)), sqlDate(today.addDays(3)));
}

// Returns one script fragment for create(): all labels first, then for each card its ANOTHERCUST
// and ANOTHERCUST_EXT rows, then its contract, address, phones and key holders. The card's id is
// also used as its contract id.
QString SearchDb::rows(const QList<Label>& labels, const QList<CardRow>& cards)
{
    QString rows;
    // Keeps only the digits, so "+7 900 123-45-67" gives "79001234567", the same PHONE_DIGIT form
    // the fixture uses.
    const auto digits = [](const QString& phone) {
        QString only;
        for (const QChar c : phone) {
            if (c.isDigit())
                only += c;
        }
        return only;
    };
    // A phone of a card (owner type 1) or of a key holder (2).
    const auto phone = [&rows, &digits](int owner, int ownerType, const QString& text) {
        // Every phone written here has phone type 1.
        rows += QStringLiteral("INSERT INTO PHONES VALUES (%1, %2, 1, %3, %4);\n")
                    .arg(owner)
                    .arg(ownerType)
                    .arg(scriptLiteral(text), scriptLiteral(digits(text)));
    };
    for (const Label& label : labels) {
        rows += QStringLiteral("INSERT INTO LABELS VALUES (%1, %2, %3);\n")
                    .arg(label.id)
                    .arg(label.dict)
                    .arg(scriptLiteral(label.text));
    }
    for (const CardRow& card : cards) {
        // ID_DOG is NULL when the card has no contract, and otherwise the card's own id, which
        // matches the DOGOVORA row written below.
        rows += QStringLiteral("INSERT INTO ANOTHERCUST (ID_CUST, RANGEID, CUSTNUM, ZONENUM, CUSTNAME, ID_DOG, "
                               "CUSTTIMEFOREXIT, CUSTTIMECALLWAIT) VALUES (%1, %2, %3, %4, %5, %6, %7, %8);\n")
                    .arg(card.id)
                    .arg(card.rangeid)
                    .arg(card.custnum)
                    .arg(card.zonenum)
                    .arg(scriptLiteral(card.name))
                    .arg(card.contract.isEmpty() ? QStringLiteral("NULL") : QString::number(card.id))
                    .arg(card.exitTime)
                    .arg(card.entryTime);
        // An id of 0 or below means no choice and is written as NULL, not as 0.
        const auto dictId = [](int id) { return id > 0 ? QString::number(id) : QStringLiteral("NULL"); };
        rows += QStringLiteral("INSERT INTO ANOTHERCUST_EXT (ID_CUST, OBJECTCATEGORYID, CUSTCLASSID, SUPPORT, MONTAG, "
                               "REACTIONS) VALUES (%1, %2, %3, %4, %5, %6);\n")
                    .arg(card.id)
                    .arg(dictId(card.category), dictId(card.type), dictId(card.orgserv), dictId(card.orgmont),
                         dictId(card.orgreag));
        // The contract row exists only when a contract text is given, so that ID_DOG never points
        // to a missing row.
        if (!card.contract.isEmpty()) {
            rows += QStringLiteral("INSERT INTO DOGOVORA (ID_DOG, STRDOGNUM) VALUES (%1, %2);\n")
                        .arg(card.id)
                        .arg(scriptLiteral(card.contract));
        }
        // An address row is written if any one of its three parts is set. Missing dictionary ids
        // become NULL, while an empty house number is written as ''.
        if (card.settlement > 0 || card.street > 0 || !card.house.isEmpty()) {
            rows += QStringLiteral("INSERT INTO ADDRESSES (ID_OWNER, OWNER_TYPE, ID_SETTL, ID_STREET, HOUSE_NUM) "
                                   "VALUES (%1, 1, %2, %3, %4);\n")
                        .arg(card.id)
                        .arg(dictId(card.settlement), dictId(card.street), scriptLiteral(card.house));
        }
        // Owner type 1 with the card's id as owner.
        for (const QString& text : card.phones)
            phone(card.id, 1, text);
        // ID_XO is the primary key of XO, so holder ids must be unique across all cards. A holder
        // repeated on a second card makes that insert fail, and -b then ends the whole script.
        for (const Holder& holder : card.holders) {
            rows += QStringLiteral("INSERT INTO XO (ID_XO, SURNAME, NAME, PATRONYMIC) VALUES (%1, %2, %3, %4);\n")
                        .arg(holder.id)
                        .arg(scriptLiteral(holder.surname), scriptLiteral(holder.name),
                             scriptLiteral(holder.patronymic));
            // role goes to WHO_IS_XO_HERE and links the holder to this card.
            rows += QStringLiteral("INSERT INTO ANOTHERCUST_XO VALUES (%1, %2, %3);\n")
                        .arg(card.id)
                        .arg(holder.id)
                        .arg(holder.role);
            // Each key becomes its own XO_KEYS row; a holder with no keys has no rows there.
            for (const QString& key : holder.keys) {
                rows += QStringLiteral("INSERT INTO XO_KEYS VALUES (%1, %2);\n")
                            .arg(holder.id)
                            .arg(scriptLiteral(key));
            }
            // A holder's phone is written only when it is set, with owner type 2 and the holder's
            // id as owner.
            if (!holder.phone.isEmpty())
                phone(holder.id, 2, holder.phone);
        }
    }
    return rows;
}

bool SearchDb::open(const QString& path)
{
    // No password is set; the connection is made as SYSDBA to the file path.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connectionName);
    db.setDatabaseName(path);
    db.setUserName(QStringLiteral("SYSDBA"));
    if (!db.open()) {
        // The driver's message goes only to the log; callers get just false.
        qWarning().noquote() << "[searchdb] cannot open" << path << db.lastError().text();
        return false;
    }
    return true;
}

bool SearchDb::openFixture(const QString& folder, QString* error)
{
    // mkpath also creates folder itself if needed, and succeeds when both folders already exist.
    if (!QDir(folder).mkpath(QStringLiteral("firebird"))) {
        if (error)
            *error = QStringLiteral("cannot make %1/firebird").arg(folder);
        return false;
    }
    const QString path = QDir(folder).filePath(QStringLiteral("search.fdb"));
    // The fixture's dates are fixed now, relative to the day the file is made.
    if (!create(path, fixtureRows(QDate::currentDate()), error))
        return false;
    // The open failure here carries only the path; the driver's reason was logged by open().
    if (!open(path)) {
        if (error)
            *error = QStringLiteral("cannot open %1").arg(path);
        return false;
    }
    return true;
}

bool SearchDb::isOpen() const
{
    // Checking contains() first keeps a never-opened instance from looking up a connection that
    // does not exist; the false argument stops database() from opening one.
    return QSqlDatabase::contains(connectionName) && QSqlDatabase::database(connectionName, false).isOpen();
}

// Keeps only the ids of the cards found. ids is cleared even when the query fails, and is then
// left empty.
bool SearchDb::find(const QString& condition, QList<int>& ids, QString* error) const
{
    QList<Card> cards;
    const bool ok = find(condition, cards, error);
    ids.clear();
    for (const Card& card : qAsConst(cards))
        ids.append(card.id);
    return ok;
}

bool SearchDb::find(const QString& condition, QList<Card>& cards, QString* error) const
{
    cards.clear();
    // Takes the connection without opening it; if open() never succeeded, exec fails and its
    // message reaches error.
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    QSqlQuery query(db);
    // The rows are read once, front to back, so forward-only is enough.
    query.setForwardOnly(true);
    // The condition is the Kernel's where clause, as a Kernel runs it; the
    // number and name come from the same rows.
    const QString sql = QStringLiteral("select ANOTHERCUST.ID_CUST, ANOTHERCUST.CUSTNUM, ANOTHERCUST.CUSTNAME from "
                                       "ANOTHERCUST where %1 order by 1")
                            .arg(condition);
    // The condition is placed into the statement exactly as given, so any syntax error in it comes
    // back as false with Firebird's message.
    if (!query.exec(sql)) {
        if (error)
            *error = query.lastError().text();
        return false;
    }
    while (query.next())
        cards.append({query.value(0).toInt(), query.value(1).toInt(), query.value(2).toString()});
    return true;
}

int SearchDb::columnLength(const QString& table, const QString& column) const
{
    QSqlQuery query(QSqlDatabase::database(connectionName, false));
    // Looks the column up in Firebird's system tables. The schema's unquoted names are stored in
    // upper case, so names must be given that way, for example ("ANOTHERCUST", "CUSTNAME") gives
    // 100 and ("ANOTHERCUST_EXT", "FLOOR") gives 10.
    query.prepare(QStringLiteral("select F.RDB$CHARACTER_LENGTH from RDB$RELATION_FIELDS R join RDB$FIELDS F on "
                                 "F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE where R.RDB$RELATION_NAME = ? and "
                                 "R.RDB$FIELD_NAME = ?"));
    query.addBindValue(table);
    query.addBindValue(column);
    // Returns 0 for a failed query or an unknown table or column. A non-text column has a NULL
    // length, and toInt() turns that into 0 as well.
    if (!query.exec() || !query.next())
        return 0;
    return query.value(0).toInt();
}
