/*
 * Builds the SQL condition for the card search out of parameter lines. Each line collects
 * condition fragments through add(): a "%1" in a fragment is filled with a comparison made by one
 * of the condition() overloads, and dates go through addRange(). text() joins the non-empty lines
 * with "and" after a fixed RANGEID guard. Numeric relations on text columns become SIMILAR TO
 * patterns, built by recursion over the digits of the bounds. The any-field line and the templates
 * insert prebuilt SQL, and masked() blanks out key literals in a finished condition.
 */
#include "core/search/searchfilter.h"

#include "core/util/sqltext.h"

#include <QRegularExpression>

#include <limits>

namespace velmor::tvra {

namespace {

// The pieces of the any-field condition: each %1 takes the comparison, the
// numbers between the pieces are owner types and dictionary kinds.
const char* const anyName =
    "(upper(CUSTNAME) %1) or (ANOTHERCUST.ID_CUST in (select ID_OWNER from PHONES where (PHONE %1) "
    "and (OWNER_TYPE = ";
const char* const anyPersons =
    "))) or (ANOTHERCUST.ID_CUST in (select ANOTHERCUST_XO.ID_CUST from ANOTHERCUST_XO where "
    "(ANOTHERCUST_XO.ID_XO in (select XO.ID_XO from XO where (upper(XO.SURNAME) %1) or "
    "(upper(XO.NAME) %1) or (upper(XO.PATRONYMIC) %1))))) or (ANOTHERCUST.ID_CUST in (select "
    "ID_OWNER from ADDRESSES where (OWNER_TYPE = ";
const char* const anyStreet =
    ") and (    (ID_STREET in (select ID from LABELS where (NCNTYPE = ";
const char* const anySettlement =
    ") and (upper(LABEL) %1))) or (ID_SETTL in (select ID from LABELS where (NCNTYPE = ";
const char* const anyCustAddress =
    ") and (upper(LABEL) %1))) or (upper(HOUSE_NUM) %1) or (upper(BUILDING) %1) or (upper(KORPUS) "
    "%1) or (upper(BLOK_SECTION) %1) or (upper(FLAT_NUM) %1)))) or (ANOTHERCUST.ID_CUST in (select "
    "ID_CUST from ANOTHERCUST_XO where (ANOTHERCUST_XO.ID_XO in (select ID_OWNER from ADDRESSES "
    "where (OWNER_TYPE = ";
const char* const anyRest =
    ") and (upper(LABEL) %1))) or (upper(HOUSE_NUM) %1) or (upper(BUILDING) %1) or (upper(KORPUS) "
    "%1) or (upper(BLOK_SECTION) %1) or (upper(FLAT_NUM) %1)))))) or (ANOTHERCUST.ID_DOG in (select "
    "ID_DOG from DOGOVORA where (upper(LITDOGNUM) %1))) or (ANOTHERCUST.ID_CUST in (select ID_CUST "
    "from ANOTHERCUST_EXT where     (upper(CUSTKEYCASE) %1) or (upper(CUSTDESCRIPTION) %1) or "
    "(upper(OTHER1) %1) or (upper(OTHER2) %1) or (upper(OTHER3) %1) or (upper(OTHER4) %1) or "
    "(upper(OTHER5) %1) or (ID_ATS in (select ID from LABELS where (LABEL %1))) or (upper(SHTIFT) "
    "%1) or (upper(RAMKA) %1) or (MONTAG in (select ID from LABELS where (upper(LABEL) %1))) or "
    "(SUPPORT in (select ID from LABELS where (upper(LABEL) %1))))) or (ANOTHERCUST.ID_CUST in "
    "(select ID_CUST from ANOTHERCUST where OBJID in (select ID from OBJECTS where      "
    "(upper(LABEL) %1) and (NCNTYPE in (";
const char* const anyInfo =
    "))) or (upper(CUSTINFO) %1)))";
// Cards, or cards whose contract in DOGOVORA, are paused on the current date, in three
// alternatives. The first: ISPAUSED set with both dates before the first fixed timestamp. The
// second: the start differs from the second fixed timestamp and has been reached, and the finish
// either equals that timestamp or has not passed. The third: the finish differs from it and has
// not passed, and the start either equals it or has been reached.
const char* const pauseTemplate1 =
    "(ANOTHERCUST.ISPAUSED = 1 and ANOTHERCUST.PAUSESTARTDATE < cast('01.01.1900' as timestamp) and "
    "ANOTHERCUST.PAUSEFINISHDATE < cast('01.01.1900' as timestamp)) or ((     (ANOTHERCUST.ISPAUSED "
    "= 1) and (ANOTHERCUST.PAUSESTARTDATE <> cast('30.12.1899' as timestamp) and "
    "ANOTHERCUST.PAUSESTARTDATE <= current_date) and ((ANOTHERCUST.PAUSEFINISHDATE = "
    "cast('30.12.1899' as timestamp)) or (current_date <= ANOTHERCUST.PAUSEFINISHDATE))) or (     "
    "(ANOTHERCUST.ISPAUSED = 1) and (ANOTHERCUST.PAUSEFINISHDATE <> cast('30.12.1899' as timestamp) "
    "and current_date <= ANOTHERCUST.PAUSEFINISHDATE) and ((ANOTHERCUST.PAUSESTARTDATE = "
    "cast('30.12.1899' as timestamp)) or (ANOTHERCUST.PAUSESTARTDATE <= current_date)))) or "
    "(ANOTHERCUST.ID_DOG in (select ID_DOG from DOGOVORA D where (     D.CONTRACTISPAUSED = 1 and "
    "D.PAUSESTARTDATE < cast('01.01.1900' as timestamp) and D.PAUSEFINISHDATE < cast('01.01.1900' "
    "as timestamp)) or ((     (D.CONTRACTISPAUSED = 1) and (D.PAUSESTARTDATE <> cast('30.12.1899' "
    "as timestamp) and D.PAUSESTARTDATE <= current_date) and ((D.PAUSEFINISHDATE = "
    "cast('30.12.1899' as timestamp)) or (current_date <= D.PAUSEFINISHDATE))) or (    "
    "(D.CONTRACTISPAUSED = 1) and (D.PAUSEFINISHDATE <> cast('30.12.1899' as timestamp) and "
    "current_date <= D.PAUSEFINISHDATE) and ((D.PAUSESTARTDATE = cast('30.12.1899' as timestamp)) "
    "or (D.PAUSESTARTDATE <= current_date))))))";
// Paused cards or contracts whose finish date lies after the fixed timestamp and before the
// current date.
const char* const pauseTemplate2 =
    "(     ANOTHERCUST.ISPAUSED = 1 and ANOTHERCUST.PAUSESTARTDATE >= cast('30.12.1899' as "
    "timestamp) and ANOTHERCUST.PAUSEFINISHDATE > cast('30.12.1899' as timestamp) and current_date "
    "> ANOTHERCUST.PAUSEFINISHDATE) or (ANOTHERCUST.ID_DOG in (select ID_DOG from DOGOVORA D where "
    "(    D.CONTRACTISPAUSED = 1 and D.PAUSESTARTDATE >= cast('30.12.1899' as timestamp) and "
    "D.PAUSEFINISHDATE > cast('30.12.1899' as timestamp) and current_date > D.PAUSEFINISHDATE)))";
// Paused cards or contracts whose start date is still after the current date.
const char* const pauseTemplate3 =
    "(     ANOTHERCUST.ISPAUSED = 1 and ANOTHERCUST.PAUSESTARTDATE > cast('30.12.1899' as "
    "timestamp) and ANOTHERCUST.PAUSEFINISHDATE >= cast('30.12.1899' as timestamp) and "
    "ANOTHERCUST.PAUSESTARTDATE > current_date) or (ANOTHERCUST.ID_DOG in (select ID_DOG from "
    "DOGOVORA D where (     D.CONTRACTISPAUSED = 1 and D.PAUSESTARTDATE > cast('30.12.1899' as "
    "timestamp) and D.PAUSEFINISHDATE >= cast('30.12.1899' as timestamp) and D.PAUSESTARTDATE > "
    "current_date)))";

// The form in which dateRange writes its date literals.
const QString dateFormat = QStringLiteral("dd.MM.yyyy");

// A digit or a range of digits as a character class: "3", "[1-2]".
QString digitClass(int first, int last)
{
    if (first == last)
        return QString::number(first);
    return QStringLiteral("[%1-%2]").arg(first).arg(last);
}

// "[0-9]" count times.
QString anyDigits(int count)
{
    if (count <= 0)
        return QString();
    if (count == 1)
        return QStringLiteral("[0-9]");
    return QStringLiteral("[0-9]{%1}").arg(count);
}

// Patterns matching exactly the digit strings of one length from low to
// high (both of that length), as alternatives.
QStringList sameLengthPatterns(const QString& low, const QString& high)
{
    // Example: "23" to "57" gives "2[3-9]", "[3-4][0-9]" and "5[0-7]". A low end padded to the
    // block start, or a high end padded to its end, needs no partial part of its own.
    const int length = low.size();
    const int lowFirst = low.at(0).digitValue();
    const int highFirst = high.at(0).digitValue();
    // One digit is just the class between the two first digits.
    if (length == 1)
        return {digitClass(lowFirst, highFirst)};
    const QString lowRest = low.mid(1);
    const QString highRest = high.mid(1);
    QStringList result;
    // Equal first digits: keep the digit and recurse on the rest.
    if (lowFirst == highFirst) {
        for (const QString& tail : sameLengthPatterns(lowRest, highRest))
            result.append(QString::number(lowFirst) + tail);
        return result;
    }
    // A low end inside its first-digit block gets its own partial alternative, and the full blocks
    // start one digit higher.
    int fullFirst = lowFirst;
    if (lowRest != QString(length - 1, QLatin1Char('0'))) {
        for (const QString& tail : sameLengthPatterns(lowRest, QString(length - 1, QLatin1Char('9'))))
            result.append(QString::number(lowFirst) + tail);
        ++fullFirst;
    }
    int fullLast = highFirst;
    QStringList upper;
    // The same for the high end; its partial part is kept apart so that it lands last.
    if (highRest != QString(length - 1, QLatin1Char('9'))) {
        for (const QString& tail : sameLengthPatterns(QString(length - 1, QLatin1Char('0')), highRest))
            upper.append(QString::number(highFirst) + tail);
        --fullLast;
    }
    // There may be no full block between the two ends: "19" to "20" gives just "19" and "20".
    if (fullFirst <= fullLast)
        result.append(digitClass(fullFirst, fullLast) + anyDigits(length - 1));
    return result + upper;
}

// Alternatives matching the decimal numbers without leading zeros from low
// to high (high < 0: without an upper end).
QStringList numberRangePatterns(qint64 low, qint64 high)
{
    // Splits the range at each digit count. Example: 0 to 123 gives "[0-9]", then "[1-9][0-9]",
    // then "1[0-1][0-9]" and "12[0-3]".
    QStringList result;
    const int lowLength = QString::number(low).size();
    const int highLength = high < 0 ? lowLength : int(QString::number(high).size());
    // The smallest number with as many digits as low.
    qint64 lengthStart = 1;
    for (int length = 1; length < lowLength; ++length)
        lengthStart *= 10;
    for (int length = lowLength; length <= highLength; ++length) {
        const qint64 lengthEnd = lengthStart * 10 - 1;
        // Zero is allowed only among the one-digit numbers, so that 0 itself can be matched.
        // Longer numbers start at their first value without a leading zero.
        const qint64 from = qMax(low, length == 1 ? 0 : lengthStart);
        const qint64 to = high < 0 ? lengthEnd : qMin(high, lengthEnd);
        if (from <= to)
            result += sameLengthPatterns(QString::number(from), QString::number(to));
        lengthStart *= 10;
    }
    // An open upper end takes every longer number in one pattern. Example: low 6 gives "[6-9]" and
    // "[1-9][0-9]{1,}".
    if (high < 0)
        result.append(QStringLiteral("[1-9][0-9]{%1,}").arg(lowLength));
    return result;
}

// A text column read as a decimal number (leading zeros allowed) in the
// relation to the value; empty when the value is not 1 to 9 digits.
QString orderingComparison(CmpnumMode mode, const QString& value)
{
    // At most 9 digits, so the number and its ±1 stay small. A sign, an inner space or an empty
    // value gives no comparison.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    const QString trimmed = value.trimmed();
    if (!digits.match(trimmed).hasMatch())
        return QString();
    // Every relation becomes strictly below or strictly above a number. LessEqual 7 becomes below
    // 8, which gives 0..7. GreaterEqual 0 becomes above -1, which matches every number.
    qint64 number = trimmed.toLongLong();
    bool below = false;
    switch (mode) {
    case CmpnumMode::Less:
        below = true;
        break;
    case CmpnumMode::LessEqual:
        below = true;
        ++number;
        break;
    case CmpnumMode::Greater:
        break;
    case CmpnumMode::GreaterEqual:
        --number;
        break;
    // Equal and NotEqual are handled by the caller; any other mode gives no comparison.
    default:
        return QString();
    }
    // Nothing is below 0. The "0 = 1" makes the clause false while it stays valid SQL after the
    // column.
    if (below && number == 0)
        return QStringLiteral("similar to '0*' and 0 = 1");
    const QStringList alternatives =
        below ? numberRangePatterns(0, number - 1) : numberRangePatterns(number + 1, -1);
    // The leading "0*" lets padded text match: for Less 10, "007" matches "0*([0-9])".
    return QStringLiteral("similar to '0*(%1)'").arg(alternatives.join(QLatin1Char('|')));
}

// COLUMN between 'FROM' and 'TO', COLUMN >= 'FROM', COLUMN <= 'TO', or
// empty when neither date is valid.
QString dateRange(const QString& column, const QDate& from, const QDate& to)
{
    // BETWEEN includes both ends. A single valid date gives an open range.
    if (from.isValid() && to.isValid())
        return QStringLiteral("%1 between '%2' and '%3'")
            .arg(column, from.toString(dateFormat), to.toString(dateFormat));
    if (from.isValid())
        return QStringLiteral("%1 >= '%2'").arg(column, from.toString(dateFormat));
    if (to.isValid())
        return QStringLiteral("%1 <= '%2'").arg(column, to.toString(dateFormat));
    return QString();
}

} // namespace

// --- comparisons ---

QString SearchFilter::condition(CmpstrMode mode, const QString& value)
{
    switch (mode) {
    case CmpstrMode::Exact:
        // The value goes through sqlQuoted; the Exact mode still compares with LIKE.
        return QStringLiteral("like ") + sqlQuoted(value);
    case CmpstrMode::Starting:
        return QStringLiteral("starting ") + sqlQuoted(value);
    case CmpstrMode::Fragment:
        // A fragment matches anywhere inside the column.
        return QStringLiteral("like ") + sqlQuoted(QLatin1Char('%') + value + QLatin1Char('%'));
    }
    // A mode outside the listed ones gives an empty comparison.
    return QString();
}

QString SearchFilter::condition(CmpnumMode mode, int value)
{
    // Numbers are written unquoted, and NotEqual as "!=".
    const QString number = QString::number(value);
    switch (mode) {
    case CmpnumMode::Equal:
        return QStringLiteral("= ") + number;
    case CmpnumMode::Less:
        return QStringLiteral("< ") + number;
    case CmpnumMode::Greater:
        return QStringLiteral("> ") + number;
    case CmpnumMode::LessEqual:
        return QStringLiteral("<= ") + number;
    case CmpnumMode::GreaterEqual:
        return QStringLiteral(">= ") + number;
    case CmpnumMode::NotEqual:
        return QStringLiteral("!= ") + number;
    }
    return QString();
}

QString SearchFilter::condition(CmpnumMode mode, const QString& value)
{
    // Equality on text compares the quoted string. The ordering modes go to orderingComparison,
    // which can return empty.
    switch (mode) {
    case CmpnumMode::Equal:
        return QStringLiteral("= ") + sqlQuoted(value);
    case CmpnumMode::NotEqual:
        return QStringLiteral("<> ") + sqlQuoted(value);
    default:
        return orderingComparison(mode, value);
    }
}

// --- the filter ---

SearchFilter::SearchFilter()
{
    // params holds pointers to this object's own members, in the order their clauses appear in
    // text(). cust.obj and cust.address are listed apart from cust, so each adds a clause of its
    // own.
    params = {&cust, &cust.obj, &cust.address, &testmode, &contract, &xo, &anyfield, &templ};
    clear();
}

void SearchFilter::clear()
{
    includeDisabledCusts = false;
    for (AParameter* param : qAsConst(params))
        param->clear();
}

bool SearchFilter::isEmpty() const
{
    for (const AParameter* param : params)
        if (!param->isEmpty())
            return false;
    return true;
}

QString SearchFilter::text() const
{
    // Every condition starts with the RANGEID guard, so an empty filter yields just that. Example
    // with the card and contract lines set: "(ANOTHERCUST.RANGEID > 0) and (<card line>) and
    // (<contract line>)".
    QString result = QStringLiteral("(ANOTHERCUST.RANGEID > 0)");
    for (const AParameter* param : params)
        if (!param->isEmpty())
            result += QStringLiteral(" and (%1)").arg(param->line());
    return result;
}

QString SearchFilter::masked(const QString& condition)
{
    // The key's comparison as the person line writes it: a LIKE or STARTING
    // literal whose apostrophes inside are doubled.
    static const QRegularExpression keyLiteral(QStringLiteral("(XO_KEY (?:like|starting) )'(?:[^']|'')*'"));
    // Example: "XK.XO_KEY like '%AB''C%'" becomes "XK.XO_KEY like '***'"; the rest of the
    // condition is kept.
    QString result = condition;
    result.replace(keyLiteral, QStringLiteral("\\1'***'"));
    return result;
}

QString SearchFilter::phoneDigits(const QString& typed)
{
    QString digits;
    for (const QChar c : typed) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    // Example: "+7 (12) 34" gives "71234". Text with no digit is returned unchanged.
    return digits.isEmpty() ? typed : digits;
}

// --- line bases ---

void SearchFilter::AStrValueLine::clear()
{
    // The comparison mode is left as it was.
    text = QString();
    isset = false;
}

void SearchFilter::AStrValueLine::set(QString value, CmpstrMode cmpmode)
{
    text = value;
    mode = cmpmode;
    isset = true;
}

void SearchFilter::ACompoundLine::add(const QString& fragment, const QString& comparison)
{
    // Every "%1" in the fragment is replaced, in a copy.
    add(QString(fragment).replace(QLatin1String("%1"), comparison));
}

void SearchFilter::ACompoundLine::addRange(const QString& guard, const QString& column, const QDate& from,
                                           const QDate& to)
{
    // Nothing is added when neither date is valid, so an empty range adds no clause.
    const QString range = dateRange(column, from, to);
    if (!range.isEmpty())
        add(QString(guard).replace(QLatin1String("%1"), range));
}

// --- addresses ---

QString SearchFilter::AddressCompoundLine::line(int ownerType) const
{
    // ownerType 1 serves the card's addresses (CustAddressLine), 2 those of ANOTHERCUST_XO rows
    // (AddressCompound).
    return QStringLiteral("select ID_OWNER from ADDRESSES where (OWNER_TYPE = %1) and ").arg(ownerType) + joined();
}

void SearchFilter::AddressCompoundLine::setCity(const QString& name, CmpstrMode mode)
{
    // The first arg fills NCNTYPE, and the second puts a literal "%1" back in the %2 slot for
    // add() to fill with the comparison.
    add(QStringLiteral("ID_SETTL in  (select ID from LABELS where NCNTYPE = %1 and upper(LABEL) %2)")
            .arg(286)
            .arg(QStringLiteral("%1")),
        condition(mode, name.toUpper()));
}

void SearchFilter::AddressCompoundLine::setCity(int id)
{
    // The id forms compare the stored id directly, with no label lookup.
    add(QStringLiteral("ID_SETTL %1"), condition(CmpnumMode::Equal, id));
}

void SearchFilter::AddressCompoundLine::setStreet(const QString& name, CmpstrMode mode)
{
    add(QStringLiteral("ID_STREET in  (select ID from LABELS where NCNTYPE = %1 and upper(LABEL) %2)")
            .arg(273)
            .arg(QStringLiteral("%1")),
        condition(mode, name.toUpper()));
}

void SearchFilter::AddressCompoundLine::setStreet(int id)
{
    add(QStringLiteral("ID_STREET %1"), condition(CmpnumMode::Equal, id));
}

void SearchFilter::AddressCompoundLine::setHouse(const QString& value, CmpstrMode mode)
{
    // Both sides are upper-cased, so text matches ignore case.
    add(QStringLiteral("upper(HOUSE_NUM) %1"), condition(mode, value.toUpper()));
}

void SearchFilter::AddressCompoundLine::setHousing(const QString& value, CmpstrMode mode)
{
    add(QStringLiteral("upper(KORPUS) %1"), condition(mode, value.toUpper()));
}

void SearchFilter::AddressCompoundLine::setBuilding(const QString& value, CmpstrMode mode)
{
    add(QStringLiteral("upper(BUILDING) %1"), condition(mode, value.toUpper()));
}

void SearchFilter::AddressCompoundLine::setSection(const QString& value, CmpstrMode mode)
{
    add(QStringLiteral("upper(BLOK_SECTION) %1"), condition(mode, value.toUpper()));
}

void SearchFilter::AddressCompoundLine::setFlat(const QString& value, CmpstrMode mode)
{
    add(QStringLiteral("upper(FLAT_NUM) %1"), condition(mode, value.toUpper()));
}

QString SearchFilter::CustAddressLine::line() const
{
    return QStringLiteral("ANOTHERCUST.ID_CUST in  (") + AddressCompoundLine::line(1) + QLatin1Char(')');
}

QString SearchFilter::AddressCompound::line() const
{
    return QStringLiteral("ANOTHERCUST_XO.ID_XO in  (") + AddressCompoundLine::line(2) + QLatin1Char(')');
}

// --- the card ---

void SearchFilter::CustLine::setNum(int num, CmpnumMode mode)
{
    // Numeric card fields take the unquoted int comparison.
    add(QStringLiteral("CUSTNUM %1"), condition(mode, num));
}

void SearchFilter::CustLine::setZonenum(int zone, CmpnumMode mode)
{
    add(QStringLiteral("ZONENUM %1"), condition(mode, zone));
}

void SearchFilter::CustLine::setNum(int from, int to)
{
    // BETWEEN includes both ends; from above to matches nothing.
    add(QStringLiteral("CUSTNUM %1"), QStringLiteral("between %1 and %2").arg(from).arg(to));
}

void SearchFilter::CustLine::setIsLead()
{
    // Cards with CUSTMODE 1 or 2 and ZONENUM below 1 that own no OBJECTS row of type 157 numbered
    // 700 to 722.
    add(QStringLiteral("((CUSTMODE = 1) or (CUSTMODE = 2)) and (ZONENUM < 1) and (not ANOTHERCUST.ID_CUST in  "
                       "(select CUST_ID from OBJECTS O where O.NCNTYPE = %1 and ((O.NUMBER >= %2) and "
                       "(O.NUMBER <= %3))))")
            .arg(157)
            .arg(700)
            .arg(722));
}

void SearchFilter::CustLine::setHasContract(bool has)
{
    const QString contract = QStringLiteral("(ID_DOG is not null) and (ID_DOG > 0)");
    // A null ID_DOG makes the test false, so the negated form counts it as having no contract.
    add(has ? contract : QStringLiteral("not (%1)").arg(contract));
}

void SearchFilter::CustLine::setCustPauseBegin(const QDate& from, const QDate& to)
{
    // The guard makes the date range count only for paused cards.
    addRange(QStringLiteral("(ISPAUSED = 1) and (%1)"), QStringLiteral("PAUSESTARTDATE"), from, to);
}

void SearchFilter::CustLine::setCustPauseEnd(const QDate& from, const QDate& to)
{
    addRange(QStringLiteral("(ISPAUSED = 1) and (%1)"), QStringLiteral("PAUSEFINISHDATE"), from, to);
}

void SearchFilter::CustLine::setHasSupportPause(bool has)
{
    const QString pause = QStringLiteral("ISSUPPORTPAUSE = 1");
    add(has ? pause : QStringLiteral("not (%1)").arg(pause));
}

void SearchFilter::CustLine::setSupportPauseBegin(const QDate& from, const QDate& to)
{
    addRange(QStringLiteral("(ISSUPPORTPAUSE = 1) and (%1)"), QStringLiteral("SUPPORTPAUSESTARTDATE"), from, to);
}

void SearchFilter::CustLine::setSupportPauseEnd(const QDate& from, const QDate& to)
{
    addRange(QStringLiteral("(ISSUPPORTPAUSE = 1) and (%1)"), QStringLiteral("SUPPORTPAUSEFINISHDATE"), from, to);
}

void SearchFilter::CustLine::setName(const QString& name, CmpstrMode mode)
{
    add(QStringLiteral("upper(CUSTNAME) %1"), condition(mode, name.toUpper()));
}

void SearchFilter::CustLine::setPhone(const QString& phone, CmpstrMode mode)
{
    // The PHONE_DIGIT column is compared with the digits of the typed text, for owner type 1.
    add(QStringLiteral("ANOTHERCUST.ID_CUST in  (select ID_OWNER from PHONES where (upper(PHONE_DIGIT) %1) and "
                       "OWNER_TYPE = ")
            + QString::number(1) + QLatin1Char(')'),
        condition(mode, phoneDigits(phone).toUpper()));
}

void SearchFilter::CustLine::setInsuranceName(const QString& name, CmpstrMode mode)
{
    // The card's contract must have an insurance row whose company name matches.
    add(QStringLiteral("ANOTHERCUST.ID_DOG in  (select ID_DOG from INSURANCE_INFO I where I.ID_DOG = ID_DOG and "
                       "upper(I.COMP_NAME) %1)"),
        condition(mode, name.toUpper()));
}

void SearchFilter::CustLine::setHasNotyPhone(bool has)
{
    const QString phone =
        QStringLiteral("ANOTHERCUST.ID_CUST in  (select ID_OWNER from PHONES where PHONE_TYPE = %1)").arg(10);
    // Phones of type 10, the type setNotyPhone also compares.
    add(has ? phone : QStringLiteral("not (%1)").arg(phone));
}

void SearchFilter::CustLine::setNotyPhone(const QString& phone, CmpstrMode mode)
{
    // Here the PHONE column is compared with the typed text, upper-cased but not reduced to
    // digits.
    add(QStringLiteral("ANOTHERCUST.ID_CUST in  (select ID_OWNER from PHONES where (PHONE_TYPE = ")
            + QString::number(10) + QStringLiteral(") and (upper(PHONE) %1))"),
        condition(mode, phone.toUpper()));
}

void SearchFilter::CustLine::setGuardTacticType(int id)
{
    add(QStringLiteral("CUSTTACTICID %1"), condition(CmpnumMode::Equal, id));
}

// --- responsible persons ---

QString SearchFilter::PersonCompound::line() const
{
    // The person fields share one XO subquery, so a single person must match them all.
    return QStringLiteral("ANOTHERCUST_XO.ID_XO in  (select XO.ID_XO from XO where ") + joined() + QLatin1Char(')');
}

void SearchFilter::PersonCompound::setSurname(const QString& value, CmpstrMode mode)
{
    add(QStringLiteral("upper(XO.SURNAME) %1"), condition(mode, value.toUpper()));
}

void SearchFilter::PersonCompound::setName(const QString& value, CmpstrMode mode)
{
    add(QStringLiteral("upper(XO.NAME) %1"), condition(mode, value.toUpper()));
}

void SearchFilter::PersonCompound::setPatronymic(const QString& value, CmpstrMode mode)
{
    add(QStringLiteral("upper(XO.PATRONYMIC) %1"), condition(mode, value.toUpper()));
}

void SearchFilter::PersonCompound::setBirthDay(int day, CmpnumMode mode)
{
    // Day and year are taken from the birth date; the day is the day of the month.
    add(QStringLiteral("extract(day from XO.BIRTHDATE) %1"), condition(mode, day));
}

void SearchFilter::PersonCompound::setBirthYear(int year, CmpnumMode mode)
{
    add(QStringLiteral("extract(year from XO.BIRTHDATE) %1"), condition(mode, year));
}

void SearchFilter::PersonCompound::setBirthPlace(const QString& value, CmpstrMode mode)
{
    add(QStringLiteral("upper(XO.BIRTHPLACE) %1"), condition(mode, value.toUpper()));
}

QString SearchFilter::XoLine::line() const
{
    // All pieces test the same ANOTHERCUST_XO row, so one link row must meet the line's own parts,
    // the person and the address at once. text() calls this only when isEmpty() is false, so at
    // least one piece exists.
    QStringList pieces;
    if (!parts.isEmpty())
        pieces.append(QStringLiteral("(%1)").arg(joined()));
    if (!person.parts.isEmpty())
        pieces.append(person.line());
    if (!address.parts.isEmpty())
        pieces.append(address.line());
    return QStringLiteral("ANOTHERCUST.ID_CUST in  (select ANOTHERCUST_XO.ID_CUST from ANOTHERCUST_XO where ")
        + pieces.join(QStringLiteral(" and ")) + QLatin1Char(')');
}

bool SearchFilter::XoLine::isEmpty() const
{
    // The nested lines count too, so a person or address part alone makes the line non-empty.
    return parts.isEmpty() && person.parts.isEmpty() && address.parts.isEmpty();
}

void SearchFilter::XoLine::clear()
{
    parts.clear();
    person.clear();
    address.clear();
}

void SearchFilter::XoLine::setStatus(int role)
{
    add(QStringLiteral("ANOTHERCUST_XO.WHO_IS_XO_HERE %1"), condition(CmpnumMode::Equal, role));
}

void SearchFilter::XoLine::setKey(const QString& key, CmpstrMode mode)
{
    // masked() recognises the comparison this builds and hides its literal.
    add(QStringLiteral("ANOTHERCUST_XO.ID_XO in  (select XK.ID_XO from XO_KEYS XK where XK.XO_KEY %1)"),
        condition(mode, key.toUpper()));
}

void SearchFilter::XoLine::setPhone(const QString& phone, CmpstrMode mode)
{
    // Key-holder phones use owner type 2 and the same digit comparison as the card's phones.
    add(QStringLiteral("ANOTHERCUST_XO.ID_XO in  (select ID_OWNER from PHONES where (upper(PHONE_DIGIT) %1) and "
                       "(OWNER_TYPE = ")
            + QString::number(2) + QStringLiteral("))"),
        condition(mode, phoneDigits(phone).toUpper()));
}

// --- the card's extended record ---

QString SearchFilter::ObjLine::line() const
{
    // Field parts share one ANOTHERCUST_EXT subquery. A mapBinding of 2 requires no latitude or
    // longitude above 0, any other nonzero value requires one, and 0 adds nothing.
    QStringList conditions;
    if (!parts.isEmpty())
        conditions.append(QStringLiteral("(ANOTHERCUST.ID_CUST in  (select ID_CUST from ANOTHERCUST_EXT where (")
                          + joined() + QStringLiteral(")))"));
    if (mapBinding != 0)
        conditions.append(QStringLiteral("(ANOTHERCUST.ID_CUST %1in  (select ID_CUST from ANOTHERCUST_EXT where "
                                         "(LATITUDE > 0) or (LONGITUDE > 0)))")
                              .arg(mapBinding == 2 ? QStringLiteral("not ") : QString()));
    return conditions.join(QStringLiteral(" and "));
}

void SearchFilter::ObjLine::clear()
{
    parts.clear();
    // Clearing also drops the map binding.
    mapBinding = 0;
}

void SearchFilter::ObjLine::addText(const char* column, const QString& text, CmpstrMode mode)
{
    // The single two-argument arg puts the column in %1 and a fresh "%1" in %2 for add() to fill.
    add(QStringLiteral("upper(%1) %2").arg(QLatin1String(column), QStringLiteral("%1")),
        condition(mode, text.toUpper()));
}

void SearchFilter::ObjLine::addNumberText(const char* column, const QString& text, CmpnumMode mode)
{
    // A value that orderingComparison cannot read adds no clause at all.
    const QString comparison = condition(mode, text);
    if (!comparison.isEmpty())
        add(QStringLiteral("upper(%1) %2").arg(QLatin1String(column), QStringLiteral("%1")), comparison);
}

void SearchFilter::ObjLine::setCategory(int id)
{
    add(QStringLiteral("OBJECTCATEGORYID %1"), condition(CmpnumMode::Equal, id));
}

void SearchFilter::ObjLine::setOpen(int id)
{
    add(QStringLiteral("OBJOPEN %1"), condition(CmpnumMode::Equal, id));
}

void SearchFilter::ObjLine::setOfficer(int id)
{
    add(QStringLiteral("OFFICER %1"), condition(CmpnumMode::Equal, id));
}

void SearchFilter::ObjLine::setOrgreag(int id)
{
    add(QStringLiteral("REACTIONS %1"), condition(CmpnumMode::Equal, id));
}

void SearchFilter::ObjLine::setType(int id)
{
    add(QStringLiteral("CUSTCLASSID %1"), condition(CmpnumMode::Equal, id));
}

void SearchFilter::ObjLine::setBalkon(int id)
{
    add(QStringLiteral("BALKON %1"), condition(CmpnumMode::Equal, id));
}

void SearchFilter::ObjLine::setBuilding(int id)
{
    add(QStringLiteral("BUILDINGTYPE %1"), condition(CmpnumMode::Equal, id));
}

void SearchFilter::ObjLine::setATS(int id)
{
    add(QStringLiteral("ID_ATS %1"), condition(CmpnumMode::Equal, id));
}

void SearchFilter::ObjLine::setTechname(int id)
{
    add(QStringLiteral("ID_ELTECHNICK %1"), condition(CmpnumMode::Equal, id));
}

void SearchFilter::ObjLine::setTz(int id)
{
    add(QStringLiteral("TIME_ZONE_ID %1"), condition(CmpnumMode::Equal, id));
}

void SearchFilter::ObjLine::setOrgmont(int id)
{
    add(QStringLiteral("MONTAG %1"), condition(CmpnumMode::Equal, id));
}

void SearchFilter::ObjLine::setOrgserv(int id)
{
    add(QStringLiteral("SUPPORT %1"), condition(CmpnumMode::Equal, id));
}

void SearchFilter::ObjLine::setPenal(const QString& text, CmpstrMode mode)
{
    addText("CUSTKEYCASE", text, mode);
}

void SearchFilter::ObjLine::setFrame(const QString& text, CmpstrMode mode)
{
    addText("RAMKA", text, mode);
}

void SearchFilter::ObjLine::setPintle(const QString& text, CmpstrMode mode)
{
    addText("SHTIFT", text, mode);
}

void SearchFilter::ObjLine::setOthfield1(const QString& text, CmpstrMode mode)
{
    addText("OTHER1", text, mode);
}

void SearchFilter::ObjLine::setOthfield2(const QString& text, CmpstrMode mode)
{
    addText("OTHER2", text, mode);
}

void SearchFilter::ObjLine::setOthfield3(const QString& text, CmpstrMode mode)
{
    addText("OTHER3", text, mode);
}

void SearchFilter::ObjLine::setOthfield4(const QString& text, CmpstrMode mode)
{
    addText("OTHER4", text, mode);
}

void SearchFilter::ObjLine::setOthfield5(const QString& text, CmpstrMode mode)
{
    addText("OTHER5", text, mode);
}

void SearchFilter::ObjLine::setRemark(const QString& text, CmpstrMode mode)
{
    addText("CUSTINFO", text, mode);
}

void SearchFilter::ObjLine::setFront(const QString& text, CmpnumMode mode)
{
    // These columns hold text read as numbers. Example: GreaterEqual "3" on FLOOR gives
    // "upper(FLOOR) similar to '0*([3-9]|[1-9][0-9]{1,})'".
    addNumberText("PODEZD", text, mode);
}

void SearchFilter::ObjLine::setFloor(const QString& text, CmpnumMode mode)
{
    addNumberText("FLOOR", text, mode);
}

void SearchFilter::ObjLine::setRoomCount(const QString& text, CmpnumMode mode)
{
    addNumberText("ROOMS", text, mode);
}

void SearchFilter::ObjLine::setWndCount(const QString& text, CmpnumMode mode)
{
    addNumberText("WINDOWS", text, mode);
}

void SearchFilter::ObjLine::setWndFront(const QString& text, CmpnumMode mode)
{
    addNumberText("FRONT", text, mode);
}

void SearchFilter::ObjLine::setWndSide(const QString& text, CmpnumMode mode)
{
    addNumberText("TOREC", text, mode);
}

void SearchFilter::ObjLine::setWndBack(const QString& text, CmpnumMode mode)
{
    addNumberText("BACK", text, mode);
}

void SearchFilter::ObjLine::setDescription(const QString& text)
{
    // The description always uses CONTAINING, so it matches anywhere, whatever the other fields'
    // modes.
    add(QStringLiteral("upper(CUSTDESCRIPTION) %1"), QStringLiteral("containing ") + sqlQuoted(text.toUpper()));
}

void SearchFilter::ObjLine::setHasOrgmont(bool has)
{
    // A null id counts as no organisation.
    add(has ? QStringLiteral("MONTAG > 0") : QStringLiteral("(MONTAG <= 0) or (MONTAG is null)"));
}

void SearchFilter::ObjLine::setHasOrgserv(bool has)
{
    add(has ? QStringLiteral("SUPPORT > 0") : QStringLiteral("(SUPPORT <= 0) or (SUPPORT is null)"));
}

void SearchFilter::ObjLine::setInspectDate(const QDate& from, const QDate& to)
{
    // The "%1" guard leaves the range bare.
    addRange(QStringLiteral("%1"), QStringLiteral("INSPECTIONDATE"), from, to);
}

void SearchFilter::ObjLine::setInstallDate(const QDate& from, const QDate& to)
{
    addRange(QStringLiteral("%1"), QStringLiteral("INSTALLATIONDATE"), from, to);
}

void SearchFilter::ObjLine::setGzDist(int from, int to)
{
    // The radius range includes both ends.
    add(QStringLiteral("RADIUSGZ %1"), QStringLiteral("between %1 and %2").arg(from).arg(to));
}

void SearchFilter::ObjLine::setGzDist(int value, CmpnumMode mode)
{
    add(QStringLiteral("RADIUSGZ %1"), condition(mode, value));
}

// --- test mode and contract ---

void SearchFilter::TestModeLine::setIsTestMode()
{
    // The card's object row must have bit value 32 set in ISACTIVE.
    add(QStringLiteral("ANOTHERCUST.ID_CUST in  (select ID_CUST from ANOTHERCUST A, OBJECTS O   where (A.OBJID = "
                       "O.ID) and bin_and(O.ISACTIVE, %1) = %1)")
            .arg(32));
}

void SearchFilter::TestModeLine::setSerialNum(int number)
{
    // Example: 42 gives the fragment "<SERIALNUM>42</SERIALNUM>", searched for anywhere in the
    // upper-cased property data.
    const QString property = QStringLiteral("<SERIALNUM>%1</SERIALNUM>").arg(number).toUpper();
    add(QStringLiteral("ANOTHERCUST.ID_CUST in  (select ID_CUST from ANOTHERCUST A, OBJECTS_PROPERTIES OP   where "
                       "A.OBJID = OP.ID and upper(OP.data) %1)"),
        condition(CmpstrMode::Fragment, property));
}

QString SearchFilter::ContractLine::line() const
{
    return QStringLiteral("ANOTHERCUST.ID_DOG in  (select ID_DOG from DOGOVORA where (") + joined()
        + QStringLiteral("))");
}

void SearchFilter::ContractLine::setNum(const QString& text, CmpstrMode mode)
{
    add(QStringLiteral("upper(STRDOGNUM) %1"), condition(mode, text.toUpper()));
}

void SearchFilter::ContractLine::setLit(const QString& text, CmpstrMode mode)
{
    add(QStringLiteral("upper(LITDOGNUM) %1"), condition(mode, text.toUpper()));
}

void SearchFilter::ContractLine::setExempType(int id)
{
    add(QStringLiteral("LGOTACAT %1"), condition(CmpnumMode::Equal, id));
}

void SearchFilter::ContractLine::addDateParts(const char* column, int day, int month, int year)
{
    // Each part below 1 becomes underscores, which match any one character. Example: day 5, month
    // 3, year 0 gives "like '____-03-05%'", and the trailing % lets anything follow the date.
    const auto part = [](int value, int width) {
        return value < 1 ? QString(width, QLatin1Char('_'))
                         : QString::number(value).rightJustified(width, QLatin1Char('0'));
    };
    add(QStringLiteral("%1 %2").arg(QLatin1String(column), QStringLiteral("%1")),
        QStringLiteral("like '%1-%2-%3%'").arg(part(year, 4), part(month, 2), part(day, 2)));
}

void SearchFilter::ContractLine::setStart(int day, int month, int year)
{
    addDateParts("CUSTSTARTDATE", day, month, year);
}

void SearchFilter::ContractLine::setRestart(int day, int month, int year)
{
    addDateParts("CUSTRESTARTDATE", day, month, year);
}

void SearchFilter::ContractLine::setExpire(int day, int month, int year)
{
    addDateParts("CUSTEXPIRATIONDATE", day, month, year);
}

void SearchFilter::ContractLine::setStartRange(const QDate& from, const QDate& to)
{
    addRange(QStringLiteral("%1"), QStringLiteral("CUSTSTARTDATE"), from, to);
}

void SearchFilter::ContractLine::setRestartRange(const QDate& from, const QDate& to)
{
    addRange(QStringLiteral("%1"), QStringLiteral("CUSTRESTARTDATE"), from, to);
}

void SearchFilter::ContractLine::setPauseBegin(const QDate& from, const QDate& to)
{
    addRange(QStringLiteral("(CONTRACTISPAUSED = 1) and (%1)"), QStringLiteral("PAUSESTARTDATE"), from, to);
}

void SearchFilter::ContractLine::setPauseEnd(const QDate& from, const QDate& to)
{
    addRange(QStringLiteral("(CONTRACTISPAUSED = 1) and (%1)"), QStringLiteral("PAUSEFINISHDATE"), from, to);
}

void SearchFilter::ContractLine::setPayment(int sum, CmpnumMode mode)
{
    add(QStringLiteral("PAYMENT %1"), condition(mode, sum));
}

void SearchFilter::ContractLine::setValuation(int sum, CmpnumMode mode)
{
    add(QStringLiteral("VALUATION %1"), condition(mode, sum));
}

void SearchFilter::ContractLine::setDiscount(int percent, CmpnumMode mode)
{
    add(QStringLiteral("DISCOUNT %1"), condition(mode, percent));
}

void SearchFilter::ContractLine::setLimit(double limit, CmpnumMode mode)
{
    // Cut toward zero; a value beyond an int is held at its bound.
    const double bounded = qBound(double(std::numeric_limits<int>::min()), limit,
                                  double(std::numeric_limits<int>::max()));
    // Example: -3.7 gives -3, and 5e10 gives the largest int.
    add(QStringLiteral("PAYMENTLIMIT %1"), condition(mode, int(bounded)));
}

void SearchFilter::ContractLine::setIsPaused()
{
    add(QStringLiteral("CONTRACTISPAUSED = 1"));
}

// --- any field and templates ---

QString SearchFilter::AnyFieldLine::line() const
{
    // The numbers placed between the pieces are these: 1 is the card's owner type for phones and
    // addresses, and 2 the XO addresses' owner type. 273 and 286 are the label kinds that
    // setStreet and setCity use. 157 and 162 are the NCNTYPE values of the OBJECTS rows whose
    // labels are searched.
    const QString pattern = QLatin1String(anyName) + QString::number(1) + QLatin1String(anyPersons)
        + QString::number(1) + QLatin1String(anyStreet) + QString::number(273) + QLatin1String(anySettlement)
        + QString::number(286) + QLatin1String(anyCustAddress) + QString::number(2) + QLatin1String(anyStreet)
        + QString::number(273) + QLatin1String(anySettlement) + QString::number(286) + QLatin1String(anyRest)
        + QString::number(157) + QStringLiteral(", ") + QString::number(162) + QLatin1String(anyInfo);
    // One pass: a %1 the comparison itself holds is not filled again.
    return QString(pattern).replace(QLatin1String("%1"), condition(mode, text.toUpper()));
}

QString SearchFilter::TemplateLine::line() const
{
    // Template numbers outside 1 to 3 give an empty line.
    switch (number) {
    case 1:
        return QLatin1String(pauseTemplate1);
    case 2:
        return QLatin1String(pauseTemplate2);
    case 3:
        return QLatin1String(pauseTemplate3);
    default:
        return QString();
    }
}

} // namespace velmor::tvra
