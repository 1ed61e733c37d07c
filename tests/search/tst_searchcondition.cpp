// The search filter's condition texts, and the same conditions run on an
// embedded Firebird database that holds every table and column they name:
// each criterion must find exactly the cards it means, and hostile values
// must stay plain literals.

#include "core/search/searchfilter.h"
#include "core/util/sqltext.h"
#include "tests/testroot.h"
#include "tests/sim/kernel/searchdb.h"

#include <QDir>
#include <QtTest>

#include <functional>
#include <memory>

using velmor::tvra::CmpnumMode;
using velmor::tvra::CmpstrMode;
using velmor::tvra::SearchFilter;
using Fill = std::function<void(SearchFilter&)>;
// Lets the data columns hold the lambdas that fill a filter, so parts_data and conditions_data can
// feed their Firebird twins as well.
Q_DECLARE_METATYPE(Fill)
Q_DECLARE_METATYPE(CmpstrMode)
Q_DECLARE_METATYPE(CmpnumMode)

namespace {

// The cards of the fixture in a range (card 15 is outside every range).
const QList<int> allCards = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};

// "1,3" those cards; "all" every card; "all-2,5" every card but those.
QList<int> cardIds(const QString& spec)
{
    // Turns a spec into the ordered ids a query must return. Example: "all-2,5" drops "all-" with
    // mid(4), reads 2 and 5, then keeps every id of allCards but those, twelve ids; "1,3" returns
    // [1, 3] as listed.
    QList<int> listed;
    // For plain "all", mid(4) is empty, so nothing is excluded.
    const QString list = spec.startsWith(QLatin1String("all")) ? spec.mid(4) : spec;
    // SkipEmptyParts makes "" yield an empty list, the expectation for a condition that matches no
    // card.
    for (const QString& id : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        listed.append(id.toInt());
    if (!spec.startsWith(QLatin1String("all")))
        return listed;
    QList<int> result;
    for (int id : allCards)
        if (!listed.contains(id))
            result.append(id);
    return result;
}

// Every part the compound lines hold, in the order of the lines.
QString allParts(const SearchFilter& filter)
{
    // The lines' parts in one fixed order, whatever the order of the setter calls; an untouched
    // filter gives an empty string, as the "no date" rows expect.
    QStringList parts = filter.cust.parts + filter.cust.obj.parts + filter.cust.address.parts + filter.testmode.parts
        + filter.contract.parts + filter.xo.parts + filter.xo.person.parts + filter.xo.address.parts;
    return parts.join(QStringLiteral(" and "));
}

// A null date: as one end of a range it leaves that end open, and with both ends null the setters
// add no part.
const QDate none;

// Day first, as the rows read, reordered into QDate's year, month, day.
QDate d(int day, int month, int year)
{
    return QDate(year, month, day);
}

// The pause templates as the Kernel expects them.
const char* const pausesInForce =
    "(ANOTHERCUST.ISPAUSED = 1 and ANOTHERCUST.PAUSESTARTDATE < cast('01.01.1900' as timestamp) and "
    "ANOTHERCUST.PAUSEFINISHDATE < cast('01.01.1900' as timestamp)) or ((     (ANOTHERCUST.ISPAUSED = 1) and "
    "(ANOTHERCUST.PAUSESTARTDATE <> cast('30.12.1899' as timestamp) and ANOTHERCUST.PAUSESTARTDATE <= "
    "current_date) and ((ANOTHERCUST.PAUSEFINISHDATE = cast('30.12.1899' as timestamp)) or (current_date <= "
    "ANOTHERCUST.PAUSEFINISHDATE))) or (     (ANOTHERCUST.ISPAUSED = 1) and (ANOTHERCUST.PAUSEFINISHDATE <> "
    "cast('30.12.1899' as timestamp) and current_date <= ANOTHERCUST.PAUSEFINISHDATE) and "
    "((ANOTHERCUST.PAUSESTARTDATE = cast('30.12.1899' as timestamp)) or (ANOTHERCUST.PAUSESTARTDATE <= "
    "current_date)))) or (ANOTHERCUST.ID_DOG in (select ID_DOG from DOGOVORA D where (     D.CONTRACTISPAUSED = 1 "
    "and D.PAUSESTARTDATE < cast('01.01.1900' as timestamp) and D.PAUSEFINISHDATE < cast('01.01.1900' as "
    "timestamp)) or ((     (D.CONTRACTISPAUSED = 1) and (D.PAUSESTARTDATE <> cast('30.12.1899' as timestamp) and "
    "D.PAUSESTARTDATE <= current_date) and ((D.PAUSEFINISHDATE = cast('30.12.1899' as timestamp)) or "
    "(current_date <= D.PAUSEFINISHDATE))) or (    (D.CONTRACTISPAUSED = 1) and (D.PAUSEFINISHDATE <> "
    "cast('30.12.1899' as timestamp) and current_date <= D.PAUSEFINISHDATE) and ((D.PAUSESTARTDATE = "
    "cast('30.12.1899' as timestamp)) or (D.PAUSESTARTDATE <= current_date))))))";
// The template texts are compared verbatim in conditions and lineStates, doubled spaces included;
// this one is template 2, the next template 3, and the one above template 1.
const char* const pausesOver =
    "(     ANOTHERCUST.ISPAUSED = 1 and ANOTHERCUST.PAUSESTARTDATE >= cast('30.12.1899' as timestamp) and "
    "ANOTHERCUST.PAUSEFINISHDATE > cast('30.12.1899' as timestamp) and current_date > "
    "ANOTHERCUST.PAUSEFINISHDATE) or (ANOTHERCUST.ID_DOG in (select ID_DOG from DOGOVORA D where (    "
    "D.CONTRACTISPAUSED = 1 and D.PAUSESTARTDATE >= cast('30.12.1899' as timestamp) and D.PAUSEFINISHDATE > "
    "cast('30.12.1899' as timestamp) and current_date > D.PAUSEFINISHDATE)))";
const char* const pausesToCome =
    "(     ANOTHERCUST.ISPAUSED = 1 and ANOTHERCUST.PAUSESTARTDATE > cast('30.12.1899' as timestamp) and "
    "ANOTHERCUST.PAUSEFINISHDATE >= cast('30.12.1899' as timestamp) and ANOTHERCUST.PAUSESTARTDATE > "
    "current_date) or (ANOTHERCUST.ID_DOG in (select ID_DOG from DOGOVORA D where (     D.CONTRACTISPAUSED = 1 "
    "and D.PAUSESTARTDATE > cast('30.12.1899' as timestamp) and D.PAUSEFINISHDATE >= cast('30.12.1899' as "
    "timestamp) and D.PAUSESTARTDATE > current_date)))";

// The range clause every condition text begins with; an empty filter's text is this alone.
const QString base = QStringLiteral("(ANOTHERCUST.RANGEID > 0)");

// The text setters, each with a value compared exactly (the number-text
// setters with "=").
QList<QPair<const char*, std::function<void(SearchFilter&, const QString&)>>> textSetters()
{
    // Exact mode for the text setters, so the value becomes the whole literal and hostileValues
    // can look for it.
    const auto e = CmpstrMode::Exact;
    // One entry per text field, named as in the test rows; floor and back take a number-text with
    // Equal, and description takes no mode at all.
    return {
        {"cust name", [e](SearchFilter& f, const QString& v) { f.cust.setName(v, e); }},
        {"cust phone", [e](SearchFilter& f, const QString& v) { f.cust.setPhone(v, e); }},
        {"insurance", [e](SearchFilter& f, const QString& v) { f.cust.setInsuranceName(v, e); }},
        {"noty phone", [e](SearchFilter& f, const QString& v) { f.cust.setNotyPhone(v, e); }},
        {"city", [e](SearchFilter& f, const QString& v) { f.cust.address.setCity(v, e); }},
        {"street", [e](SearchFilter& f, const QString& v) { f.cust.address.setStreet(v, e); }},
        {"house", [e](SearchFilter& f, const QString& v) { f.cust.address.setHouse(v, e); }},
        {"housing", [e](SearchFilter& f, const QString& v) { f.cust.address.setHousing(v, e); }},
        {"building", [e](SearchFilter& f, const QString& v) { f.cust.address.setBuilding(v, e); }},
        {"section", [e](SearchFilter& f, const QString& v) { f.cust.address.setSection(v, e); }},
        {"flat", [e](SearchFilter& f, const QString& v) { f.xo.address.setFlat(v, e); }},
        {"xo city", [e](SearchFilter& f, const QString& v) { f.xo.address.setCity(v, e); }},
        {"key", [e](SearchFilter& f, const QString& v) { f.xo.setKey(v, e); }},
        {"xo phone", [e](SearchFilter& f, const QString& v) { f.xo.setPhone(v, e); }},
        {"surname", [e](SearchFilter& f, const QString& v) { f.xo.person.setSurname(v, e); }},
        {"xo name", [e](SearchFilter& f, const QString& v) { f.xo.person.setName(v, e); }},
        {"patronymic", [e](SearchFilter& f, const QString& v) { f.xo.person.setPatronymic(v, e); }},
        {"birthplace", [e](SearchFilter& f, const QString& v) { f.xo.person.setBirthPlace(v, e); }},
        {"penal", [e](SearchFilter& f, const QString& v) { f.cust.obj.setPenal(v, e); }},
        {"frame", [e](SearchFilter& f, const QString& v) { f.cust.obj.setFrame(v, e); }},
        {"pintle", [e](SearchFilter& f, const QString& v) { f.cust.obj.setPintle(v, e); }},
        {"other1", [e](SearchFilter& f, const QString& v) { f.cust.obj.setOthfield1(v, e); }},
        {"other5", [e](SearchFilter& f, const QString& v) { f.cust.obj.setOthfield5(v, e); }},
        {"remark", [e](SearchFilter& f, const QString& v) { f.cust.obj.setRemark(v, e); }},
        {"floor", [](SearchFilter& f, const QString& v) { f.cust.obj.setFloor(v, CmpnumMode::Equal); }},
        {"back", [](SearchFilter& f, const QString& v) { f.cust.obj.setWndBack(v, CmpnumMode::Equal); }},
        {"description", [](SearchFilter& f, const QString& v) { f.cust.obj.setDescription(v); }},
        {"contract", [e](SearchFilter& f, const QString& v) { f.contract.setNum(v, e); }},
        {"letter", [e](SearchFilter& f, const QString& v) { f.contract.setLit(v, e); }},
        {"any field", [e](SearchFilter& f, const QString& v) { f.anyfield.set(v, e); }},
    };
}

// Calls the text setter of that name; false when there is none.
bool applyTextSetter(const QString& name, SearchFilter& filter, const QString& value)
{
    // Builds a fresh list on each call and searches it by name; the first matching entry fills the
    // filter.
    for (const auto& entry : textSetters()) {
        if (name == QLatin1String(entry.first)) {
            entry.second(filter, value);
            return true;
        }
    }
    // Callers wrap this in QVERIFY, so a misspelt name fails the row instead of testing an empty
    // filter.
    return false;
}

} // namespace

class TestSearchCondition : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void textComparisons_data();
    void textComparisons();
    void numberComparisons_data();
    void numberComparisons();
    void parts_data();
    void parts();
    void conditions_data();
    void conditions();
    void anyField();
    void lineStates();
    void sqlQuoting_data();
    void sqlQuoting();
    void hostileValues_data();
    void hostileValues();
    void keysMaskedInLog();

    // The Firebird twins reuse the same data functions, so each row's text and its cards come from
    // one list.
    void partsOnFirebird_data() { parts_data(); }
    void partsOnFirebird();
    void conditionsOnFirebird_data() { conditions_data(); }
    void conditionsOnFirebird();
    void anyFieldOnFirebird_data();
    void anyFieldOnFirebird();
    void hostileOnFirebird_data() { hostileValues_data(); }
    void hostileOnFirebird();
    void refusedCondition();

private:
    // Runs a condition on the fixture and compares the found ids with cardIds(ids).
    void expectFound(const QString& condition, const QString& ids);

    // Opened once in initTestCase and shared by every Firebird test.
    std::unique_ptr<SearchDb> db;
};

void TestSearchCondition::initTestCase()
{
    db = std::make_unique<SearchDb>();
    QString error;
    // The fixture is opened under the test root; the error text is shown when it fails.
    QVERIFY2(db->openFixture(testroot::path(), &error), qPrintable(error));
}

void TestSearchCondition::expectFound(const QString& condition, const QString& ids)
{
    QList<int> found;
    QString error;
    // On failure the message carries the condition after the error, so the refused text can be
    // read.
    QVERIFY2(db->find(condition, found, &error), qPrintable(error + QStringLiteral("\n") + condition));
    // A list comparison, so order counts: cardIds gives ascending ids, as allCards lists them.
    QCOMPARE(found, cardIds(ids));
}

// Modes 0, 1 and 2 give like, starting, and like with '%' around; any other mode gives an empty
// text. Wildcards in the value are not escaped, so "5%_" keeps them as wildcards.
void TestSearchCondition::textComparisons_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("exact") << 0 << "AB" << "like 'AB'";
    QTest::newRow("starting") << 1 << "AB" << "starting 'AB'";
    QTest::newRow("fragment") << 2 << "AB" << "like '%AB%'";
    QTest::newRow("empty value") << 0 << "" << "like ''";
    QTest::newRow("wildcards stay") << 2 << "5%_" << "like '%5%_%'";
    QTest::newRow("apostrophe doubled") << 0 << "O'B" << "like 'O''B'";
    QTest::newRow("mode 3") << 3 << "AB" << "";
    QTest::newRow("mode -1") << -1 << "AB" << "";
}

void TestSearchCondition::textComparisons()
{
    QFETCH(int, mode);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    // condition is static and takes the mode and value alone, with no field name.
    QCOMPARE(SearchFilter::condition(CmpstrMode(mode), value), expected);
}

// Mode numbers: 0 "=", 1 "<", 2 ">", 3 "<=", 4 ">=", 5 "!=" for a number and "<>" for a text; 6
// gives nothing. A number-text with an order becomes a similar-to pattern of the digit strings in
// range, after any leading zeros.
void TestSearchCondition::numberComparisons_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expectedNumber");
    QTest::addColumn<QString>("expectedText");
    QTest::newRow("equal") << 0 << -3 << "7" << "= -3" << "= '7'";
    QTest::newRow("not equal") << 5 << 7 << "7" << "!= 7" << "<> '7'";
    // "<= 36" and "< 37" give the same pattern: one digit, 10 to 29, or 30 to 36.
    QTest::newRow("less equal") << 3 << 7 << "36" << "<= 7" << "similar to '0*([0-9]|[1-2][0-9]|3[0-6])'";
    QTest::newRow("less") << 1 << 7 << "37" << "< 7" << "similar to '0*([0-9]|[1-2][0-9]|3[0-6])'";
    QTest::newRow("greater") << 2 << 7 << "36" << "> 7" << "similar to '0*(3[7-9]|[4-9][0-9]|[1-9][0-9]{2,})'";
    QTest::newRow("greater equal, blanks") << 4 << 7 << " 37 " << ">= 7"
                                           << "similar to '0*(3[7-9]|[4-9][0-9]|[1-9][0-9]{2,})'";
    // Nothing lies below 0, so the pattern is joined with "0 = 1", a clause that never holds.
    QTest::newRow("less 0") << 1 << 0 << "0" << "< 0" << "similar to '0*' and 0 = 1";
    QTest::newRow("greater equal 0") << 4 << 0 << "0" << ">= 0" << "similar to '0*([0-9]|[1-9][0-9]{1,})'";
    // Worked: below 183 is one digit, 10 to 99, 100 to 179, or 180 to 182, one alternative per
    // range of leading digits.
    QTest::newRow("less 183") << 1 << 183 << "183" << "< 183"
                              << "similar to '0*([0-9]|[1-9][0-9]|1[0-7][0-9]|18[0-2])'";
    QTest::newRow("greater 105") << 2 << 105 << "105" << "> 105"
                                 << "similar to '0*(10[6-9]|1[1-9][0-9]|[2-9][0-9]{2}|[1-9][0-9]{3,})'";
    // Above 999999999 means ten digits or more, so only the two digit-count alternatives remain.
    QTest::newRow("greater nine digits") << 2 << 1 << "999999999" << "> 1"
                                         << "similar to '0*([1-9][0-9]{9}|[1-9][0-9]{10,})'";
    // Ten digits, letters, a sign or an empty text give no pattern at all; blanks around digits
    // are trimmed, as the " 37 " row shows.
    QTest::newRow("ten digits") << 1 << 1 << "1234567890" << "< 1" << "";
    QTest::newRow("not a number") << 1 << 1 << "abc" << "< 1" << "";
    QTest::newRow("signed") << 2 << 1 << "-3" << "> 1" << "";
    QTest::newRow("empty") << 4 << 1 << "" << ">= 1" << "";
    QTest::newRow("mode 6") << 6 << 7 << "7" << "" << "";
}

void TestSearchCondition::numberComparisons()
{
    QFETCH(int, mode);
    QFETCH(int, number);
    QFETCH(QString, text);
    QFETCH(QString, expectedNumber);
    QFETCH(QString, expectedText);
    QCOMPARE(SearchFilter::condition(CmpnumMode(mode), number), expectedNumber);
    // The text form of the same mode, checked on the same row.
    QCOMPARE(SearchFilter::condition(CmpnumMode(mode), text), expectedText);
}

// Each row gives the filter's parts alone, joined by allParts, and the cards the whole text finds
// on the fixture; parts and partsOnFirebird share it.
void TestSearchCondition::parts_data()
{
    QTest::addColumn<Fill>("fill");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("ids");
    const auto E = CmpstrMode::Exact;
    const auto S = CmpstrMode::Starting;
    const auto F = CmpstrMode::Fragment;
    const auto eq = CmpnumMode::Equal;

    // The card.
    QTest::newRow("number") << Fill([=](SearchFilter& f) { f.cust.setNum(15, eq); }) << "(CUSTNUM = 15)" << "1";
    // Not equal finds every card but 1, the only one numbered 15.
    QTest::newRow("number !=") << Fill([](SearchFilter& f) { f.cust.setNum(15, CmpnumMode::NotEqual); })
                               << "(CUSTNUM != 15)" << "all-1";
    QTest::newRow("number <=") << Fill([](SearchFilter& f) { f.cust.setNum(20, CmpnumMode::LessEqual); })
                               << "(CUSTNUM <= 20)" << "1,2,3";
    QTest::newRow("zone") << Fill([=](SearchFilter& f) { f.cust.setZonenum(2, eq); }) << "(ZONENUM = 2)" << "2";
    // Two numbers give a between; reversed ones are kept as given and match nothing.
    QTest::newRow("numbers") << Fill([](SearchFilter& f) { f.cust.setNum(10, 20); })
                             << "(CUSTNUM between 10 and 20)" << "1,2,3";
    QTest::newRow("numbers reversed") << Fill([](SearchFilter& f) { f.cust.setNum(20, 10); })
                                      << "(CUSTNUM between 20 and 10)" << "";
    // The lead flag is three clauses at once: CUSTMODE 1 or 2, ZONENUM below 1, and no object of
    // that NCNTYPE numbered 700 to 722; cards 1 and 11 meet all three.
    QTest::newRow("lead") << Fill([](SearchFilter& f) { f.cust.setIsLead(); })
                          << "(((CUSTMODE = 1) or (CUSTMODE = 2)) and (ZONENUM < 1) and (not ANOTHERCUST.ID_CUST in  "
                             "(select CUST_ID from OBJECTS O where O.NCNTYPE = 157 and ((O.NUMBER >= 700) and "
                             "(O.NUMBER <= 722)))))"
                          << "1,11";
    QTest::newRow("contract") << Fill([](SearchFilter& f) { f.cust.setHasContract(true); })
                              << "((ID_DOG is not null) and (ID_DOG > 0))" << "1,2,5";
    QTest::newRow("no contract") << Fill([](SearchFilter& f) { f.cust.setHasContract(false); })
                                 << "(not ((ID_DOG is not null) and (ID_DOG > 0)))" << "all-1,2,5";
    // A pause begin range also requires ISPAUSED; dates are written day first in the literal.
    QTest::newRow("pause begin") << Fill([](SearchFilter& f) { f.cust.setCustPauseBegin(d(1, 3, 2021), d(31, 3, 2021)); })
                                 << "((ISPAUSED = 1) and (PAUSESTARTDATE between '01.03.2021' and '31.03.2021'))"
                                 << "14";
    QTest::newRow("pause end, to only") << Fill([](SearchFilter& f) { f.cust.setCustPauseEnd(none, d(5, 3, 2021)); })
                                        << "((ISPAUSED = 1) and (PAUSEFINISHDATE <= '05.03.2021'))" << "13";
    // With both dates null no part is made, so the text is the base alone and finds every card.
    QTest::newRow("pause end, no date") << Fill([](SearchFilter& f) { f.cust.setCustPauseEnd(none, none); }) << ""
                                        << "all";
    QTest::newRow("support pause") << Fill([](SearchFilter& f) { f.cust.setHasSupportPause(true); })
                                   << "(ISSUPPORTPAUSE = 1)" << "2";
    QTest::newRow("no support pause") << Fill([](SearchFilter& f) { f.cust.setHasSupportPause(false); })
                                      << "(not (ISSUPPORTPAUSE = 1))" << "all-2";
    // Only the from date is set, so the part becomes ">=".
    QTest::newRow("support pause begin")
        << Fill([](SearchFilter& f) { f.cust.setSupportPauseBegin(d(1, 2, 2021), none); })
        << "((ISSUPPORTPAUSE = 1) and (SUPPORTPAUSESTARTDATE >= '01.02.2021'))" << "2";
    QTest::newRow("support pause end")
        << Fill([](SearchFilter& f) { f.cust.setSupportPauseEnd(d(1, 3, 2021), d(31, 3, 2021)); })
        << "((ISSUPPORTPAUSE = 1) and (SUPPORTPAUSEFINISHDATE between '01.03.2021' and '31.03.2021'))" << "2";
    // The value is upper-cased into the literal and compared with upper(CUSTNAME), so Cyrillic
    // case does not matter.
    QTest::newRow("name, Cyrillic") << Fill([=](SearchFilter& f) { f.cust.setName(QStringLiteral("орлов"), E); })
                                    << "(upper(CUSTNAME) like 'ОРЛОВ')" << "1";
    QTest::newRow("name fragment") << Fill([=](SearchFilter& f) { f.cust.setName(QStringLiteral("ар"), F); })
                                   << "(upper(CUSTNAME) like '%АР%')" << "2,13";
    QTest::newRow("name starting") << Fill([=](SearchFilter& f) { f.cust.setName(QStringLiteral("ск"), S); })
                                   << "(upper(CUSTNAME) starting 'СК')" << "14";
    QTest::newRow("phone") << Fill([=](SearchFilter& f) { f.cust.setPhone(QStringLiteral("123"), F); })
                           << "(ANOTHERCUST.ID_CUST in  (select ID_OWNER from PHONES where (upper(PHONE_DIGIT) like "
                              "'%123%') and OWNER_TYPE = 1))"
                           << "1";
    // Phone values are reduced to digits: "+7 900 123-45-67" becomes "79001234567" in the
    // PHONE_DIGIT comparison.
    QTest::newRow("phone as shown")
        << Fill([=](SearchFilter& f) { f.cust.setPhone(QStringLiteral("+7 900 123-45-67"), E); })
        << "(ANOTHERCUST.ID_CUST in  (select ID_OWNER from PHONES where (upper(PHONE_DIGIT) like '79001234567') and "
           "OWNER_TYPE = 1))"
        << "1";
    QTest::newRow("insurance") << Fill([=](SearchFilter& f) { f.cust.setInsuranceName(QStringLiteral("ингос"), S); })
                               << "(ANOTHERCUST.ID_DOG in  (select ID_DOG from INSURANCE_INFO I where I.ID_DOG = "
                                  "ID_DOG and upper(I.COMP_NAME) starting 'ИНГОС'))"
                               << "2";
    QTest::newRow("noty phone") << Fill([](SearchFilter& f) { f.cust.setHasNotyPhone(true); })
                                << "(ANOTHERCUST.ID_CUST in  (select ID_OWNER from PHONES where PHONE_TYPE = 10))"
                                << "2";
    QTest::newRow("no noty phone")
        << Fill([](SearchFilter& f) { f.cust.setHasNotyPhone(false); })
        << "(not (ANOTHERCUST.ID_CUST in  (select ID_OWNER from PHONES where PHONE_TYPE = 10)))" << "all-2";
    // The notification phone is compared on PHONE, so "765-43" keeps its dash.
    QTest::newRow("noty phone number")
        << Fill([=](SearchFilter& f) { f.cust.setNotyPhone(QStringLiteral("765-43"), F); })
        << "(ANOTHERCUST.ID_CUST in  (select ID_OWNER from PHONES where (PHONE_TYPE = 10) and (upper(PHONE) like "
           "'%765-43%')))"
        << "2";
    QTest::newRow("tactic") << Fill([](SearchFilter& f) { f.cust.setGuardTacticType(4); }) << "(CUSTTACTICID = 4)"
                            << "1";

    // The card's address and the person's address.
    QTest::newRow("city") << Fill([=](SearchFilter& f) { f.cust.address.setCity(QStringLiteral("москва"), E); })
                          << "(ID_SETTL in  (select ID from LABELS where NCNTYPE = 286 and upper(LABEL) like "
                             "'МОСКВА'))"
                          << "1";
    // Id setters compare the settlement or street id directly; text setters look the label up in
    // LABELS by its NCNTYPE.
    QTest::newRow("city id") << Fill([](SearchFilter& f) { f.cust.address.setCity(2); }) << "(ID_SETTL = 2)" << "2";
    QTest::newRow("street") << Fill([=](SearchFilter& f) { f.cust.address.setStreet(QStringLiteral("лес"), S); })
                            << "(ID_STREET in  (select ID from LABELS where NCNTYPE = 273 and upper(LABEL) starting "
                               "'ЛЕС'))"
                            << "1";
    QTest::newRow("street id") << Fill([](SearchFilter& f) { f.cust.address.setStreet(4); }) << "(ID_STREET = 4)"
                               << "2";
    QTest::newRow("house") << Fill([=](SearchFilter& f) { f.cust.address.setHouse(QStringLiteral("12а"), E); })
                           << "(upper(HOUSE_NUM) like '12А')" << "1";
    QTest::newRow("housing") << Fill([=](SearchFilter& f) { f.cust.address.setHousing(QStringLiteral("1"), E); })
                             << "(upper(KORPUS) like '1')" << "2";
    QTest::newRow("building") << Fill([=](SearchFilter& f) { f.cust.address.setBuilding(QStringLiteral("б"), E); })
                              << "(upper(BUILDING) like 'Б')" << "1";
    QTest::newRow("section") << Fill([=](SearchFilter& f) { f.cust.address.setSection(QStringLiteral("3"), E); })
                             << "(upper(BLOK_SECTION) like '3')" << "1";
    QTest::newRow("flat") << Fill([=](SearchFilter& f) { f.cust.address.setFlat(QStringLiteral("1"), S); })
                          << "(upper(FLAT_NUM) starting '1')" << "2";
    // The person's street gives the same part as the card's; conditions shows how the two differ
    // once wrapped.
    QTest::newRow("person street") << Fill([](SearchFilter& f) { f.xo.address.setStreet(3); }) << "(ID_STREET = 3)"
                                   << "1";
    QTest::newRow("person city") << Fill([=](SearchFilter& f) { f.xo.address.setCity(QStringLiteral("тверь"), E); })
                                 << "(ID_SETTL in  (select ID from LABELS where NCNTYPE = 286 and upper(LABEL) like "
                                    "'ТВЕРЬ'))"
                                 << "1";

    // Responsible persons.
    QTest::newRow("role") << Fill([](SearchFilter& f) { f.xo.setStatus(2); })
                          << "(ANOTHERCUST_XO.WHO_IS_XO_HERE = 2)" << "2";
    QTest::newRow("key") << Fill([=](SearchFilter& f) { f.xo.setKey(QStringLiteral("1234567890"), E); })
                         << "(ANOTHERCUST_XO.ID_XO in  (select XK.ID_XO from XO_KEYS XK where XK.XO_KEY like "
                            "'1234567890'))"
                         << "1";
    QTest::newRow("person phone") << Fill([=](SearchFilter& f) { f.xo.setPhone(QStringLiteral("0001122"), F); })
                                  << "(ANOTHERCUST_XO.ID_XO in  (select ID_OWNER from PHONES where "
                                     "(upper(PHONE_DIGIT) like '%0001122%') and (OWNER_TYPE = 2)))"
                                  << "1";
    // The person phone is reduced to digits too, so "000-11-22" and "0001122" give one part.
    QTest::newRow("person phone as shown")
        << Fill([=](SearchFilter& f) { f.xo.setPhone(QStringLiteral("000-11-22"), F); })
        << "(ANOTHERCUST_XO.ID_XO in  (select ID_OWNER from PHONES where (upper(PHONE_DIGIT) like '%0001122%') and "
           "(OWNER_TYPE = 2)))"
        << "1";
    QTest::newRow("surname") << Fill([=](SearchFilter& f) { f.xo.person.setSurname(QStringLiteral("петров"), E); })
                             << "(upper(XO.SURNAME) like 'ПЕТРОВ')" << "1";
    QTest::newRow("first name") << Fill([=](SearchFilter& f) { f.xo.person.setName(QStringLiteral("ol"), S); })
                                << "(upper(XO.NAME) starting 'OL')" << "2";
    QTest::newRow("patronymic") << Fill([=](SearchFilter& f) { f.xo.person.setPatronymic(QStringLiteral("серг"), F); })
                                << "(upper(XO.PATRONYMIC) like '%СЕРГ%')" << "1";
    QTest::newRow("birth day") << Fill([=](SearchFilter& f) { f.xo.person.setBirthDay(15, eq); })
                               << "(extract(day from XO.BIRTHDATE) = 15)" << "1";
    QTest::newRow("birth year") << Fill([](SearchFilter& f) { f.xo.person.setBirthYear(1978, CmpnumMode::Less); })
                                << "(extract(year from XO.BIRTHDATE) < 1978)" << "2";
    QTest::newRow("birthplace") << Fill([=](SearchFilter& f) { f.xo.person.setBirthPlace(QStringLiteral("тула"), E); })
                                << "(upper(XO.BIRTHPLACE) like 'ТУЛА')" << "1";

    // The extended record: dictionary identifiers.
    QTest::newRow("category") << Fill([](SearchFilter& f) { f.cust.obj.setCategory(12); })
                              << "(OBJECTCATEGORYID = 12)" << "1";
    // -1 is compared like any other id and is found on card 2.
    QTest::newRow("category -1") << Fill([](SearchFilter& f) { f.cust.obj.setCategory(-1); })
                                 << "(OBJECTCATEGORYID = -1)" << "2";
    QTest::newRow("open") << Fill([](SearchFilter& f) { f.cust.obj.setOpen(11); }) << "(OBJOPEN = 11)" << "2";
    QTest::newRow("officer") << Fill([](SearchFilter& f) { f.cust.obj.setOfficer(2); }) << "(OFFICER = 2)" << "1";
    QTest::newRow("orgreag") << Fill([](SearchFilter& f) { f.cust.obj.setOrgreag(13); }) << "(REACTIONS = 13)" << "2";
    QTest::newRow("type") << Fill([](SearchFilter& f) { f.cust.obj.setType(4); }) << "(CUSTCLASSID = 4)" << "1";
    QTest::newRow("balkon") << Fill([](SearchFilter& f) { f.cust.obj.setBalkon(15); }) << "(BALKON = 15)" << "2";
    QTest::newRow("building type") << Fill([](SearchFilter& f) { f.cust.obj.setBuilding(6); })
                                   << "(BUILDINGTYPE = 6)" << "1";
    QTest::newRow("ats") << Fill([](SearchFilter& f) { f.cust.obj.setATS(17); }) << "(ID_ATS = 17)" << "2";
    QTest::newRow("techname") << Fill([](SearchFilter& f) { f.cust.obj.setTechname(8); }) << "(ID_ELTECHNICK = 8)"
                              << "1";
    QTest::newRow("tz") << Fill([](SearchFilter& f) { f.cust.obj.setTz(19); }) << "(TIME_ZONE_ID = 19)" << "2";
    QTest::newRow("orgmont") << Fill([](SearchFilter& f) { f.cust.obj.setOrgmont(6); }) << "(MONTAG = 6)" << "1";
    QTest::newRow("orgserv") << Fill([](SearchFilter& f) { f.cust.obj.setOrgserv(7); }) << "(SUPPORT = 7)" << "2";
    // Free texts.
    QTest::newRow("penal") << Fill([=](SearchFilter& f) { f.cust.obj.setPenal(QStringLiteral("к-1"), S); })
                           << "(upper(CUSTKEYCASE) starting 'К-1')" << "1";
    QTest::newRow("frame") << Fill([=](SearchFilter& f) { f.cust.obj.setFrame(QStringLiteral("ab"), S); })
                           << "(upper(RAMKA) starting 'AB')" << "1";
    // An empty value still makes a part; on the fixture it finds cards 1 and 2.
    QTest::newRow("frame, empty") << Fill([=](SearchFilter& f) { f.cust.obj.setFrame(QString(), S); })
                                  << "(upper(RAMKA) starting '')" << "1,2";
    QTest::newRow("pintle") << Fill([=](SearchFilter& f) { f.cust.obj.setPintle(QStringLiteral("9"), E); })
                            << "(upper(SHTIFT) like '9')" << "2";
    QTest::newRow("other 1") << Fill([=](SearchFilter& f) { f.cust.obj.setOthfield1(QStringLiteral("доп1"), E); })
                             << "(upper(OTHER1) like 'ДОП1')" << "1";
    QTest::newRow("other 2") << Fill([=](SearchFilter& f) { f.cust.obj.setOthfield2(QStringLiteral("иное2"), E); })
                             << "(upper(OTHER2) like 'ИНОЕ2')" << "2";
    QTest::newRow("other 3") << Fill([=](SearchFilter& f) { f.cust.obj.setOthfield3(QStringLiteral("доп"), S); })
                             << "(upper(OTHER3) starting 'ДОП')" << "1";
    QTest::newRow("other 4") << Fill([=](SearchFilter& f) { f.cust.obj.setOthfield4(QStringLiteral("ое4"), F); })
                             << "(upper(OTHER4) like '%ОЕ4%')" << "2";
    QTest::newRow("other 5") << Fill([=](SearchFilter& f) { f.cust.obj.setOthfield5(QStringLiteral("доп5"), E); })
                             << "(upper(OTHER5) like 'ДОП5')" << "1";
    QTest::newRow("remark") << Fill([=](SearchFilter& f) { f.cust.obj.setRemark(QStringLiteral("ключ"), S); })
                            << "(upper(CUSTINFO) starting 'КЛЮЧ')" << "1";
    // Building data held as text.
    QTest::newRow("front") << Fill([=](SearchFilter& f) { f.cust.obj.setFront(QStringLiteral("2"), eq); })
                           << "(upper(PODEZD) = '2')" << "1";
    QTest::newRow("floor") << Fill([=](SearchFilter& f) { f.cust.obj.setFloor(QStringLiteral("3"), eq); })
                           << "(upper(FLOOR) = '3')" << "1";
    QTest::newRow("floor <>")
        << Fill([](SearchFilter& f) { f.cust.obj.setFloor(QStringLiteral("3"), CmpnumMode::NotEqual); })
        << "(upper(FLOOR) <> '3')" << "2,3,4,5,6,7";
    // Equal compares texts, so '037' stays as typed and is not read as 37.
    QTest::newRow("rooms") << Fill([=](SearchFilter& f) { f.cust.obj.setRoomCount(QStringLiteral("037"), eq); })
                           << "(upper(ROOMS) = '037')" << "2";
    QTest::newRow("windows") << Fill([=](SearchFilter& f) { f.cust.obj.setWndCount(QStringLiteral("6"), eq); })
                             << "(upper(WINDOWS) = '6')" << "2";
    QTest::newRow("front windows") << Fill([=](SearchFilter& f) { f.cust.obj.setWndFront(QStringLiteral("5"), eq); })
                                   << "(upper(FRONT) = '5')" << "1";
    QTest::newRow("side windows") << Fill([=](SearchFilter& f) { f.cust.obj.setWndSide(QStringLiteral("0"), eq); })
                                  << "(upper(TOREC) = '0')" << "2";
    QTest::newRow("back windows") << Fill([=](SearchFilter& f) { f.cust.obj.setWndBack(QStringLiteral("4"), eq); })
                                  << "(upper(BACK) = '4')" << "1";
    // Order comparisons on text use the digit patterns, and leading zeros pass through "0*"; FLOOR
    // below 37 finds cards 1, 2, 3 and 5.
    QTest::newRow("floor < 37") << Fill([](SearchFilter& f) { f.cust.obj.setFloor(QStringLiteral("37"), CmpnumMode::Less); })
                                << "(upper(FLOOR) similar to '0*([0-9]|[1-2][0-9]|3[0-6])')" << "1,2,3,5";
    QTest::newRow("floor > 36")
        << Fill([](SearchFilter& f) { f.cust.obj.setFloor(QStringLiteral("36"), CmpnumMode::Greater); })
        << "(upper(FLOOR) similar to '0*(3[7-9]|[4-9][0-9]|[1-9][0-9]{2,})')" << "4";
    QTest::newRow("floor <= 36")
        << Fill([](SearchFilter& f) { f.cust.obj.setFloor(QStringLiteral("36"), CmpnumMode::LessEqual); })
        << "(upper(FLOOR) similar to '0*([0-9]|[1-2][0-9]|3[0-6])')" << "1,2,3,5";
    QTest::newRow("floor >= 36")
        << Fill([](SearchFilter& f) { f.cust.obj.setFloor(QStringLiteral("36"), CmpnumMode::GreaterEqual); })
        << "(upper(FLOOR) similar to '0*(3[6-9]|[4-9][0-9]|[1-9][0-9]{2,})')" << "3,4";
    QTest::newRow("floor < 183")
        << Fill([](SearchFilter& f) { f.cust.obj.setFloor(QStringLiteral("183"), CmpnumMode::Less); })
        << "(upper(FLOOR) similar to '0*([0-9]|[1-9][0-9]|1[0-7][0-9]|18[0-2])')" << "1,2,3,4,5";
    // Below 1 leaves only 0, so the pattern is '0*(0)'.
    QTest::newRow("floor < 1")
        << Fill([](SearchFilter& f) { f.cust.obj.setFloor(QStringLiteral("1"), CmpnumMode::Less); })
        << "(upper(FLOOR) similar to '0*(0)')" << "5";
    QTest::newRow("floor < 0")
        << Fill([](SearchFilter& f) { f.cust.obj.setFloor(QStringLiteral("0"), CmpnumMode::Less); })
        << "(upper(FLOOR) similar to '0*' and 0 = 1)" << "";
    QTest::newRow("floor >= 0")
        << Fill([](SearchFilter& f) { f.cust.obj.setFloor(QStringLiteral("0"), CmpnumMode::GreaterEqual); })
        << "(upper(FLOOR) similar to '0*([0-9]|[1-9][0-9]{1,})')" << "1,2,3,4,5";
    // At most 999999999: one alternative per digit count, up to nine digits.
    QTest::newRow("rooms <= 999999999")
        << Fill([](SearchFilter& f) { f.cust.obj.setRoomCount(QStringLiteral("999999999"), CmpnumMode::LessEqual); })
        << "(upper(ROOMS) similar to '0*([0-9]|[1-9][0-9]|[1-9][0-9]{2}|[1-9][0-9]{3}|[1-9][0-9]{4}|[1-9][0-9]{5}|"
           "[1-9][0-9]{6}|[1-9][0-9]{7}|[1-9][0-9]{8})')"
        << "1,2,3";
    // A non-number gives no part, so the base alone finds every card.
    QTest::newRow("floor < abc, no part")
        << Fill([](SearchFilter& f) { f.cust.obj.setFloor(QStringLiteral("abc"), CmpnumMode::Less); }) << ""
        << "all";
    QTest::newRow("floor > ten digits, no part")
        << Fill([](SearchFilter& f) { f.cust.obj.setFloor(QStringLiteral("1234567890"), CmpnumMode::Greater); })
        << "" << "all";
    // Description uses containing on an upper-cased value and takes no mode.
    QTest::newRow("description") << Fill([](SearchFilter& f) { f.cust.obj.setDescription(QStringLiteral("кирпич")); })
                                 << "(upper(CUSTDESCRIPTION) containing 'КИРПИЧ')" << "1";
    QTest::newRow("orgmont present") << Fill([](SearchFilter& f) { f.cust.obj.setHasOrgmont(true); })
                                     << "(MONTAG > 0)" << "1";
    // Absent counts a null as well as a value of 0 or below.
    QTest::newRow("orgmont absent") << Fill([](SearchFilter& f) { f.cust.obj.setHasOrgmont(false); })
                                    << "((MONTAG <= 0) or (MONTAG is null))" << "all-1";
    QTest::newRow("orgserv present") << Fill([](SearchFilter& f) { f.cust.obj.setHasOrgserv(true); })
                                     << "(SUPPORT > 0)" << "2";
    QTest::newRow("orgserv absent") << Fill([](SearchFilter& f) { f.cust.obj.setHasOrgserv(false); })
                                    << "((SUPPORT <= 0) or (SUPPORT is null))" << "all-2";
    QTest::newRow("inspection") << Fill([](SearchFilter& f) { f.cust.obj.setInspectDate(d(1, 3, 2020), d(31, 3, 2020)); })
                                << "(INSPECTIONDATE between '01.03.2020' and '31.03.2020')" << "1";
    QTest::newRow("installation, to only")
        << Fill([](SearchFilter& f) { f.cust.obj.setInstallDate(none, d(5, 5, 2021)); })
        << "(INSTALLATIONDATE <= '05.05.2021')" << "1";
    QTest::newRow("installation, no date") << Fill([](SearchFilter& f) { f.cust.obj.setInstallDate(none, none); })
                                           << "" << "all";
    QTest::newRow("radius") << Fill([](SearchFilter& f) { f.cust.obj.setGzDist(100, 300); })
                            << "(RADIUSGZ between 100 and 300)" << "1";
    // A reversed radius range is kept as given and finds nothing.
    QTest::newRow("radius reversed") << Fill([](SearchFilter& f) { f.cust.obj.setGzDist(300, 100); })
                                     << "(RADIUSGZ between 300 and 100)" << "";
    QTest::newRow("radius <=") << Fill([](SearchFilter& f) { f.cust.obj.setGzDist(500, CmpnumMode::LessEqual); })
                               << "(RADIUSGZ <= 500)" << "1,2";
    QTest::newRow("radius >") << Fill([](SearchFilter& f) { f.cust.obj.setGzDist(300, CmpnumMode::Greater); })
                              << "(RADIUSGZ > 300)" << "2";

    // Test mode and serial number.
    QTest::newRow("test mode") << Fill([](SearchFilter& f) { f.testmode.setIsTestMode(); })
                               << "(ANOTHERCUST.ID_CUST in  (select ID_CUST from ANOTHERCUST A, OBJECTS O   where "
                                  "(A.OBJID = O.ID) and bin_and(O.ISACTIVE, 32) = 32))"
                               << "2";
    // The serial number is matched as text inside the properties' data.
    QTest::newRow("serial") << Fill([](SearchFilter& f) { f.testmode.setSerialNum(123456); })
                            << "(ANOTHERCUST.ID_CUST in  (select ID_CUST from ANOTHERCUST A, OBJECTS_PROPERTIES OP   "
                               "where A.OBJID = OP.ID and upper(OP.data) like '%<SERIALNUM>123456</SERIALNUM>%'))"
                            << "1";

    // The contract.
    QTest::newRow("contract number") << Fill([=](SearchFilter& f) { f.contract.setNum(QStringLiteral("12а"), E); })
                                     << "(upper(STRDOGNUM) like '12А')" << "1";
    QTest::newRow("letter number") << Fill([=](SearchFilter& f) { f.contract.setLit(QStringLiteral("л-2"), E); })
                                   << "(upper(LITDOGNUM) like 'Л-2')" << "2";
    QTest::newRow("exemption") << Fill([](SearchFilter& f) { f.contract.setExempType(3); }) << "(LGOTACAT = 3)"
                               << "1";
    // setStart(day, month, year) builds a like pattern on the date's text, and a 0 leaves that
    // field as underscores: (0, 3, 2020) gives '2020-03-__%'.
    QTest::newRow("start, month and year") << Fill([](SearchFilter& f) { f.contract.setStart(0, 3, 2020); })
                                           << "(CUSTSTARTDATE like '2020-03-__%')" << "1";
    QTest::newRow("start, open") << Fill([](SearchFilter& f) { f.contract.setStart(0, 0, 0); })
                                 << "(CUSTSTARTDATE like '____-__-__%')" << "1,2";
    // The year is padded to four digits: 999 becomes '0999'.
    QTest::newRow("restart, short year") << Fill([](SearchFilter& f) { f.contract.setRestart(5, 11, 999); })
                                         << "(CUSTRESTARTDATE like '0999-11-05%')" << "2";
    QTest::newRow("expiry, day") << Fill([](SearchFilter& f) { f.contract.setExpire(15, 0, 0); })
                                 << "(CUSTEXPIRATIONDATE like '____-__-15%')" << "1,2";
    QTest::newRow("expiry, month") << Fill([](SearchFilter& f) { f.contract.setExpire(0, 1, 2024); })
                                   << "(CUSTEXPIRATIONDATE like '2024-01-__%')" << "2";
    QTest::newRow("start range, from only")
        << Fill([](SearchFilter& f) { f.contract.setStartRange(d(1, 6, 2020), none); })
        << "(CUSTSTARTDATE >= '01.06.2020')" << "";
    QTest::newRow("start range, to only") << Fill([](SearchFilter& f) { f.contract.setStartRange(none, d(1, 1, 2020)); })
                                          << "(CUSTSTARTDATE <= '01.01.2020')" << "2";
    QTest::newRow("start range reversed")
        << Fill([](SearchFilter& f) { f.contract.setStartRange(d(1, 6, 2020), d(1, 1, 2020)); })
        << "(CUSTSTARTDATE between '01.06.2020' and '01.01.2020')" << "";
    QTest::newRow("restart range")
        << Fill([](SearchFilter& f) { f.contract.setRestartRange(d(1, 6, 2021), d(30, 6, 2021)); })
        << "(CUSTRESTARTDATE between '01.06.2021' and '30.06.2021')" << "1";
    QTest::newRow("contract pause begin")
        << Fill([](SearchFilter& f) { f.contract.setPauseBegin(d(1, 2, 2021), d(28, 2, 2021)); })
        << "((CONTRACTISPAUSED = 1) and (PAUSESTARTDATE between '01.02.2021' and '28.02.2021'))" << "2";
    QTest::newRow("contract pause end, no date") << Fill([](SearchFilter& f) { f.contract.setPauseEnd(none, none); })
                                                 << "" << "all";
    QTest::newRow("contract pause end")
        << Fill([](SearchFilter& f) { f.contract.setPauseEnd(none, d(1, 1, 2022)); })
        << "((CONTRACTISPAUSED = 1) and (PAUSEFINISHDATE <= '01.01.2022'))" << "1,2";
    QTest::newRow("payment") << Fill([=](SearchFilter& f) { f.contract.setPayment(500, eq); }) << "(PAYMENT = 500)"
                             << "1";
    QTest::newRow("valuation") << Fill([](SearchFilter& f) { f.contract.setValuation(15000, CmpnumMode::Greater); })
                               << "(VALUATION > 15000)" << "2";
    QTest::newRow("discount") << Fill([](SearchFilter& f) { f.contract.setDiscount(10, CmpnumMode::NotEqual); })
                              << "(DISCOUNT != 10)" << "1";
    // 150.9 is written as 150; the fraction is dropped.
    QTest::newRow("limit") << Fill([](SearchFilter& f) { f.contract.setLimit(150.9, CmpnumMode::Greater); })
                           << "(PAYMENTLIMIT > 150)" << "2";
    QTest::newRow("contract paused") << Fill([](SearchFilter& f) { f.contract.setIsPaused(); })
                                     << "(CONTRACTISPAUSED = 1)" << "1,2,5";
    // Two setters on one line: the parts follow the call order, joined by " and ".
    QTest::newRow("twice") << Fill([=](SearchFilter& f) {
        f.cust.setName(QStringLiteral("ар"), F);
        f.cust.setNum(16, eq);
    }) << "(upper(CUSTNAME) like '%АР%') and (CUSTNUM = 16)"
                           << "2";
}

void TestSearchCondition::parts()
{
    QFETCH(Fill, fill);
    QFETCH(QString, part);
    SearchFilter filter;
    fill(filter);
    // Only the parts are compared here; how each line wraps them is checked by conditions.
    QCOMPARE(allParts(filter), part);
}

void TestSearchCondition::partsOnFirebird()
{
    QFETCH(Fill, fill);
    QFETCH(QString, ids);
    SearchFilter filter;
    fill(filter);
    // The whole text, base included, is what runs on the fixture.
    expectFound(filter.text(), ids);
}

// Each row gives the full text and the cards it finds; "!" marks a text the database must refuse.
void TestSearchCondition::conditions_data()
{
    QTest::addColumn<Fill>("fill");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("ids");
    const auto eq = CmpnumMode::Equal;
    QTest::newRow("nothing") << Fill([](SearchFilter&) {}) << base << "all";
    // Each line's parts are wrapped in their own parentheses after the base.
    QTest::newRow("card number") << Fill([=](SearchFilter& f) { f.cust.setNum(15, eq); })
                                 << "(ANOTHERCUST.RANGEID > 0) and ((CUSTNUM = 15))" << "1";
    // mapBinding 2 keeps cards with no ANOTHERCUST_EXT row holding a coordinate above 0; 1 keeps
    // those with one, and the row below shows 5 acting as 1.
    QTest::newRow("not on the map") << Fill([](SearchFilter& f) { f.cust.obj.mapBinding = 2; })
                                    << base + " and ((ANOTHERCUST.ID_CUST not in  (select ID_CUST from ANOTHERCUST_EXT "
                                              "where (LATITUDE > 0) or (LONGITUDE > 0))))"
                                    << "all-1";
    // The object's parts become one ANOTHERCUST_EXT subquery and the map clause a second, joined
    // by "and".
    QTest::newRow("parts and on the map")
        << Fill([=](SearchFilter& f) {
               f.cust.obj.setFloor(QStringLiteral("3"), eq);
               f.cust.obj.setGzDist(500, CmpnumMode::LessEqual);
               f.cust.obj.mapBinding = 1;
           })
        << base + " and ((ANOTHERCUST.ID_CUST in  (select ID_CUST from ANOTHERCUST_EXT where ((upper(FLOOR) = '3') and "
                  "(RADIUSGZ <= 500)))) and (ANOTHERCUST.ID_CUST in  (select ID_CUST from ANOTHERCUST_EXT where "
                  "(LATITUDE > 0) or (LONGITUDE > 0))))"
        << "1";
    QTest::newRow("map binding 5 acts as 1") << Fill([](SearchFilter& f) { f.cust.obj.mapBinding = 5; })
                                             << base + " and ((ANOTHERCUST.ID_CUST in  (select ID_CUST from "
                                                       "ANOTHERCUST_EXT where (LATITUDE > 0) or (LONGITUDE > 0))))"
                                             << "1";
    // The card's address becomes an ADDRESSES subquery of owner type 1; the person's, below, one
    // of owner type 2 reached through ANOTHERCUST_XO.
    QTest::newRow("card street") << Fill([](SearchFilter& f) { f.cust.address.setStreet(12); })
                                 << base + " and (ANOTHERCUST.ID_CUST in  (select ID_OWNER from ADDRESSES where "
                                           "(OWNER_TYPE = 1) and (ID_STREET = 12)))"
                                 << "";
    QTest::newRow("person street") << Fill([](SearchFilter& f) { f.xo.address.setStreet(12); })
                                   << base + " and (ANOTHERCUST.ID_CUST in  (select ANOTHERCUST_XO.ID_CUST from "
                                             "ANOTHERCUST_XO where ANOTHERCUST_XO.ID_XO in  (select ID_OWNER from "
                                             "ADDRESSES where (OWNER_TYPE = 2) and (ID_STREET = 12))))"
                                   << "";
    // Role and surname must hold on the same link: with role 1 the fixture has no such link, so
    // nothing is found, while the next row with role 2 finds card 2.
    QTest::newRow("role and surname of another link")
        << Fill([](SearchFilter& f) {
               f.xo.setStatus(1);
               f.xo.person.setSurname(QStringLiteral("ORLOV"), CmpstrMode::Exact);
           })
        << base + " and (ANOTHERCUST.ID_CUST in  (select ANOTHERCUST_XO.ID_CUST from ANOTHERCUST_XO where "
                  "((ANOTHERCUST_XO.WHO_IS_XO_HERE = 1)) and ANOTHERCUST_XO.ID_XO in  (select XO.ID_XO from XO where "
                  "(upper(XO.SURNAME) like 'ORLOV'))))"
        << "";
    QTest::newRow("role and surname of one link")
        << Fill([](SearchFilter& f) {
               f.xo.setStatus(2);
               f.xo.person.setSurname(QStringLiteral("orlov"), CmpstrMode::Exact);
           })
        << base + " and (ANOTHERCUST.ID_CUST in  (select ANOTHERCUST_XO.ID_CUST from ANOTHERCUST_XO where "
                  "((ANOTHERCUST_XO.WHO_IS_XO_HERE = 2)) and ANOTHERCUST_XO.ID_XO in  (select XO.ID_XO from XO where "
                  "(upper(XO.SURNAME) like 'ORLOV'))))"
        << "2";
    // Person and address must both hold for one link; on the fixture they belong to two persons,
    // so no card passes.
    QTest::newRow("person and address of two persons")
        << Fill([](SearchFilter& f) {
               f.xo.person.setSurname(QStringLiteral("orlov"), CmpstrMode::Exact);
               f.xo.address.setCity(2);
           })
        << base + " and (ANOTHERCUST.ID_CUST in  (select ANOTHERCUST_XO.ID_CUST from ANOTHERCUST_XO where "
                  "ANOTHERCUST_XO.ID_XO in  (select XO.ID_XO from XO where (upper(XO.SURNAME) like 'ORLOV')) and "
                  "ANOTHERCUST_XO.ID_XO in  (select ID_OWNER from ADDRESSES where (OWNER_TYPE = 2) and "
                  "(ID_SETTL = 2))))"
        << "";
    // The contract's parts share one DOGOVORA subquery.
    QTest::newRow("contract, two parts")
        << Fill([](SearchFilter& f) {
               f.contract.setNum(QStringLiteral("77"), CmpstrMode::Exact);
               f.contract.setExempType(4);
           })
        << base + " and (ANOTHERCUST.ID_DOG in  (select ID_DOG from DOGOVORA where ((upper(STRDOGNUM) like '77') and "
                  "(LGOTACAT = 4))))"
        << "2";
    // A repeated setter adds its part twice; nothing removes duplicates.
    QTest::newRow("test mode twice")
        << Fill([](SearchFilter& f) {
               f.testmode.setIsTestMode();
               f.testmode.setIsTestMode();
           })
        << base + " and ((ANOTHERCUST.ID_CUST in  (select ID_CUST from ANOTHERCUST A, OBJECTS O   where (A.OBJID = "
                  "O.ID) and bin_and(O.ISACTIVE, 32) = 32)) and (ANOTHERCUST.ID_CUST in  (select ID_CUST from "
                  "ANOTHERCUST A, OBJECTS O   where (A.OBJID = O.ID) and bin_and(O.ISACTIVE, 32) = 32)))"
        << "2";
    // The template number picks a fixed text, which always comes last.
    QTest::newRow("pauses in force") << Fill([](SearchFilter& f) { f.templ.number = 1; })
                                     << base + " and (" + pausesInForce + ")" << "1,2,13";
    QTest::newRow("pauses over") << Fill([](SearchFilter& f) { f.templ.number = 2; })
                                 << base + " and (" + pausesOver + ")" << "2,3,14";
    QTest::newRow("pauses to come") << Fill([](SearchFilter& f) { f.templ.number = 3; })
                                    << base + " and (" + pausesToCome + ")" << "4,5";
    // Number 4 has no text and leaves empty parentheses, which the database refuses; "!" makes
    // conditionsOnFirebird expect find to fail.
    QTest::newRow("template 4") << Fill([](SearchFilter& f) { f.templ.number = 4; }) << base + " and ()" << "!";
    // Lines are joined in one fixed order (card, object, card address, test mode, contract,
    // persons, template), whatever the order of the calls here.
    QTest::newRow("every line in order")
        << Fill([=](SearchFilter& f) {
               f.templ.number = 1;
               f.xo.setStatus(2);
               f.contract.setExempType(4);
               f.testmode.setIsTestMode();
               f.cust.address.setCity(2);
               f.cust.obj.setCategory(-1);
               f.cust.setNum(16, eq);
           })
        << base + " and ((CUSTNUM = 16)) and ((ANOTHERCUST.ID_CUST in  (select ID_CUST from ANOTHERCUST_EXT where "
                  "((OBJECTCATEGORYID = -1))))) and (ANOTHERCUST.ID_CUST in  (select ID_OWNER from ADDRESSES where "
                  "(OWNER_TYPE = 1) and (ID_SETTL = 2))) and ((ANOTHERCUST.ID_CUST in  (select ID_CUST from "
                  "ANOTHERCUST A, OBJECTS O   where (A.OBJID = O.ID) and bin_and(O.ISACTIVE, 32) = 32))) and "
                  "(ANOTHERCUST.ID_DOG in  (select ID_DOG from DOGOVORA where ((LGOTACAT = 4)))) and "
                  "(ANOTHERCUST.ID_CUST in  (select ANOTHERCUST_XO.ID_CUST from ANOTHERCUST_XO where "
                  "((ANOTHERCUST_XO.WHO_IS_XO_HERE = 2)))) and ("
            + pausesInForce + ")"
        << "2";
}

void TestSearchCondition::conditions()
{
    QFETCH(Fill, fill);
    QFETCH(QString, condition);
    SearchFilter filter;
    fill(filter);
    QCOMPARE(filter.text(), condition);
}

void TestSearchCondition::conditionsOnFirebird()
{
    QFETCH(Fill, fill);
    QFETCH(QString, ids);
    SearchFilter filter;
    fill(filter);
    // For "!" only the refusal is checked; the found ids are not.
    if (ids == QLatin1String("!")) {
        QList<int> found;
        QVERIFY(!db->find(filter.text(), found));
        return;
    }
    expectFound(filter.text(), ids);
}

// The any-field line repeats one comparison in 34 places; without the comparisons it is 1841
// characters long, as the last check shows.
void TestSearchCondition::anyField()
{
    SearchFilter filter;
    filter.anyfield.set(QStringLiteral("ab"), CmpstrMode::Fragment);
    const QString line = filter.anyfield.line();
    const QString comparison = QStringLiteral("like '%AB%'");
    QCOMPARE(line.count(comparison), 34);
    // Worked: "like '%AB%'" has 11 characters, so the line is 1841 + 34 × 11 = 2215; the value
    // "ab" was upper-cased.
    QCOMPARE(line.size(), 1841 + 34 * comparison.size());
    QVERIFY(line.startsWith(QStringLiteral("(upper(CUSTNAME) like '%AB%') or (ANOTHERCUST.ID_CUST in (select "
                                           "ID_OWNER from PHONES where (PHONE like '%AB%') and (OWNER_TYPE = 1)))")));
    QVERIFY(line.endsWith(QStringLiteral("(NCNTYPE in (157, 162))) or (upper(CUSTINFO) like '%AB%')))")));
    // The placeholder "%1" is filled everywhere.
    QVERIFY(!line.contains(QStringLiteral("%1")));
    // A value holding the marker is not filled again.
    filter.anyfield.set(QStringLiteral("%1"), CmpstrMode::Exact);
    // "like '%1'" has 9 characters, giving 1841 + 306; the value's own "%1" stays as typed and is
    // not filled a second time.
    QCOMPARE(filter.anyfield.line().count(QStringLiteral("like '%1'")), 34);
    QCOMPARE(filter.anyfield.line().size(), 1841 + 34 * 9);
    // Any other mode gives an empty comparison in every place.
    filter.anyfield.set(QStringLiteral("ab"), CmpstrMode(5));
    // Mode 5 lies outside 0..2, so each comparison is empty and only the 1841 characters remain.
    QCOMPARE(filter.anyfield.line().size(), 1841);
}

// Text, mode and the cards found; as the row names show, the one value is matched across card
// texts, settlements, objects and organisations.
void TestSearchCondition::anyFieldOnFirebird_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("ids");
    QTest::newRow("ab") << "ab" << 2 << "1,7";
    QTest::newRow("settlement, Cyrillic") << "тверь" << 2 << "1,2";
    QTest::newRow("main object") << "гранит" << 2 << "1";
    QTest::newRow("loop") << "шлейф" << 1 << "3";
    QTest::newRow("remark") << "ключ у соседа" << 0 << "1";
    QTest::newRow("exchange, not upper-cased") << "АТС-5" << 0 << "1";
    QTest::newRow("service organisation") << "охран" << 1 << "2";
    QTest::newRow("nothing") << "нет такого" << 2 << "";
}

void TestSearchCondition::anyFieldOnFirebird()
{
    QFETCH(QString, text);
    QFETCH(int, mode);
    QFETCH(QString, ids);
    SearchFilter filter;
    filter.anyfield.set(text, CmpstrMode(mode));
    expectFound(filter.text(), ids);
}

void TestSearchCondition::lineStates()
{
    SearchFilter filter;
    QVERIFY(filter.isEmpty());
    // Eight lines, each empty on a new filter.
    QCOMPARE(filter.params.size(), 8);
    for (const SearchFilter::AParameter* param : qAsConst(filter.params))
        QVERIFY(param->isEmpty());
    QVERIFY(!filter.includeDisabledCusts);
    // Null rather than merely empty, so an unset value can be told from an empty one set later.
    QVERIFY(filter.anyfield.text.isNull());

    // The include-disabled flag alone is no criterion.
    filter.includeDisabledCusts = true;
    QVERIFY(filter.isEmpty());
    // With nothing set the text is the base alone.
    QCOMPARE(filter.text(), base);

    // An empty any-field value counts as set; clearing keeps the mode.
    filter.anyfield.set(QString(), CmpstrMode::Starting);
    QVERIFY(!filter.isEmpty());
    // Clearing nulls the text again but leaves the mode as set.
    filter.anyfield.clear();
    QVERIFY(filter.anyfield.isEmpty());
    QVERIFY(filter.anyfield.text.isNull());
    QCOMPARE(int(filter.anyfield.mode), int(CmpstrMode::Starting));
    filter.anyfield.set(QString(), CmpstrMode::Exact);
    // Exact mode with a null value gives like '' in each place, not an empty comparison.
    QVERIFY(filter.anyfield.line().startsWith(QStringLiteral("(upper(CUSTNAME) like '')")));

    // The map criterion alone fills the object line; each person list alone
    // fills the person line.
    filter.clear();
    filter.cust.obj.mapBinding = 2;
    QVERIFY(!filter.cust.obj.isEmpty());
    filter.clear();
    QVERIFY(filter.cust.obj.isEmpty());
    filter.xo.person.setBirthDay(1, CmpnumMode::Equal);
    QVERIFY(!filter.xo.isEmpty());
    filter.xo.address.setStreet(1);
    filter.templ.number = 3;
    filter.cust.setIsLead();
    filter.includeDisabledCusts = true;
    filter.anyfield.set(QStringLiteral("x"), CmpstrMode::Fragment);
    // Clearing resets every line, the template and the include flag, but keeps the any-field mode
    // set just before, Fragment.
    filter.clear();
    QVERIFY(filter.isEmpty());
    QVERIFY(filter.xo.person.parts.isEmpty() && filter.xo.address.parts.isEmpty());
    QCOMPARE(filter.templ.number, 0);
    QVERIFY(!filter.includeDisabledCusts);
    QCOMPARE(int(filter.anyfield.mode), int(CmpstrMode::Fragment));

    // Templates render as fixed texts.
    for (int number = 1; number <= 3; ++number) {
        filter.templ.number = number;
        // The template number indexes this array from 1, hence number - 1.
        const char* const expected[] = {pausesInForce, pausesOver, pausesToCome};
        // The templates hold only ASCII, so Latin-1 reads them unchanged.
        QCOMPARE(filter.templ.line(), QString::fromLatin1(expected[number - 1]));
    }
}

// sqlQuoted wraps the value in apostrophes, doubles each apostrophe inside and drops NUL; '%', '_'
// and backslash stay as they are.
void TestSearchCondition::sqlQuoting_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "abc" << "'abc'";
    QTest::newRow("empty") << "" << "''";
    QTest::newRow("apostrophe") << "O'Brien" << "'O''Brien'";
    // Two apostrophes become four, inside the two outer ones: six in all.
    QTest::newRow("two apostrophes") << "''" << "''''''";
    // "a", NUL, "b" gives 'ab'.
    QTest::newRow("nul") << QString::fromUtf16(u"a\u0000b", 3) << "'ab'";
    QTest::newRow("wildcards and backslash") << "%_\\" << "'%_\\'";
    QTest::newRow("Cyrillic") << "Д'Артаньян" << "'Д''Артаньян'";
}

void TestSearchCondition::sqlQuoting()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(velmor::tvra::sqlQuoted(value), expected);
}

void TestSearchCondition::hostileValues_data()
{
    QTest::addColumn<QString>("setter");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("ids");
    // Each value is the name of one card, and nothing else in the fixture.
    const QList<QPair<QString, QString>> values = {
        {QStringLiteral("O'Brien"), QStringLiteral("3")},
        {QStringLiteral("')) or ((1=1"), QStringLiteral("6")},
        {QStringLiteral("x' or '1'='1"), QStringLiteral("4")},
        {QStringLiteral("--"), QStringLiteral("5")},
        {QStringLiteral("/*"), QStringLiteral("8")},
        {QStringLiteral(";"), QStringLiteral("9")},
        {QStringLiteral("\\"), QStringLiteral("10")},
        {QString::fromUtf16(u"AB\u0000C", 4), QStringLiteral("7")},
        {QStringLiteral("Д'Артаньян"), QStringLiteral("2")},
    };
    // Every text setter is crossed with every value; only "cust name" and "any field" reach
    // CUSTNAME, so they expect the one card and every other setter expects none.
    for (const auto& setter : textSetters()) {
        const QString name = QLatin1String(setter.first);
        const bool findsName = name == QLatin1String("cust name") || name == QLatin1String("any field");
        // Row names pass through a printf-style %s, so the NUL is removed from the name, or it
        // would cut the name short.
        for (const auto& value : values)
            QTest::addRow("%s %s", setter.first, qPrintable(QString(value.first).remove(QChar(u'\0'))))
                << name << value.first << (findsName ? value.second : QString());
    }
}

void TestSearchCondition::hostileValues()
{
    QFETCH(QString, setter);
    QFETCH(QString, value);
    SearchFilter filter;
    QVERIFY(applyTextSetter(setter, filter, value));
    const QString text = filter.text();
    // The value stands as one literal: as typed or upper-cased, NUL removed,
    // apostrophes doubled; a phone by its digits when it has any.
    QString plain = QString(value).remove(QChar(u'\0'));
    // Phone setters other than "noty phone" compare digits, so the expected literal is the value's
    // digits; "noty phone" keeps PHONE as typed, as in parts_data.
    if (setter.endsWith(QLatin1String(" phone")) && setter != QLatin1String("noty phone"))
        plain = SearchFilter::phoneDigits(plain);
    // As typed or upper-cased, since most text fields are compared through upper().
    QVERIFY2(text.contains(velmor::tvra::sqlQuoted(plain)) || text.contains(velmor::tvra::sqlQuoted(plain.toUpper())),
             qPrintable(text));
    // Outside the literals, the condition is the one a harmless value gives.
    SearchFilter harmless;
    // "v" gives the same structure with a literal that holds nothing special.
    applyTextSetter(setter, harmless, QStringLiteral("v"));
    // One literal: an apostrophe, any run of non-apostrophes or doubled apostrophes, and a closing
    // apostrophe; 'O''Brien' is one match, not two.
    static const QRegularExpression literal(QStringLiteral("'(?:[^']|'')*'"));
    QString stripped = text;
    // Every literal becomes '', so only what lies outside the literals is compared.
    stripped.replace(literal, QStringLiteral("''"));
    QString harmlessStripped = harmless.text();
    harmlessStripped.replace(literal, QStringLiteral("''"));
    // Equal texts mean the value added nothing to the SQL outside its literal.
    QCOMPARE(stripped, harmlessStripped);
}

void TestSearchCondition::hostileOnFirebird()
{
    QFETCH(QString, setter);
    QFETCH(QString, value);
    QFETCH(QString, ids);
    SearchFilter filter;
    QVERIFY(applyTextSetter(setter, filter, value));
    // ids is the card the value names for the name searches and empty for every other setter.
    expectFound(filter.text(), ids);
}

void TestSearchCondition::keysMaskedInLog()
{
    SearchFilter filter;
    filter.xo.setKey(QStringLiteral("1234567890"), CmpstrMode::Exact);
    filter.xo.setKey(QStringLiteral("1'2"), CmpstrMode::Fragment);
    filter.xo.setKey(QStringLiteral("77"), CmpstrMode::Starting);
    filter.cust.setName(QStringLiteral("1234567890"), CmpstrMode::Exact);
    // masked replaces each XO_KEY literal with '***', whatever the mode.
    const QString masked = SearchFilter::masked(filter.text());
    QVERIFY(!masked.contains(QStringLiteral("XO_KEY like '1234567890'")));
    QVERIFY(!masked.contains(QStringLiteral("1''2")));
    QVERIFY(!masked.contains(QStringLiteral("'77'")));
    // Exact and fragment keys both render as like, hence two; the starting key gives the one
    // below.
    QCOMPARE(masked.count(QStringLiteral("XK.XO_KEY like '***'")), 2);
    QCOMPARE(masked.count(QStringLiteral("XK.XO_KEY starting '***'")), 1);
    // Other literals stay.
    QVERIFY(masked.contains(QStringLiteral("(upper(CUSTNAME) like '1234567890')")));
}

void TestSearchCondition::refusedCondition()
{
    QList<int> found;
    QString error;
    // A starting with no operand is not valid SQL; find returns false and fills the error text.
    QVERIFY(!db->find(QStringLiteral("(upper(RAMKA) starting )"), found, &error));
    QVERIFY(error.contains(QStringLiteral("-104")) || !error.isEmpty());
}

// No test here needs a window, so a core application is enough.
QTEST_GUILESS_MAIN(TestSearchCondition)
#include "tst_searchcondition.moc"
