/*
 * Works out a security device's firmware family and version numbers from its version text, falling
 * back to its type and subtype. familyOf(text) recognises UKT/УКТ and VSN model names and bare
 * board numbers; familyOf(type, ...) picks a family from the subtype and turns to the text for the
 * rest. Dever tries four text patterns in turn, fills its fields from the first that matches, and
 * otherwise keeps only the subtype's family with valid false.
 */
#include "core/vocab/dever.h"

#include "core/util/utils.h"
#include "core/vocab/objmodel.h"

#include <QDebug>
#include <QRegularExpression>

namespace velmor::tvra::obj {

using velmor::utils::anyequal;

namespace {

// An absent optional group captures an empty string, which fails toInt, so a missing number
// becomes 0 rather than an error.
int number(const QString& digits)
{
    bool ok = false;
    const int value = digits.toInt(&ok);
    return ok ? value : 0;
}

} // namespace

QString familyStr(Family family)
{
    // Indexed by the enum's value, so the list must stay in Family order with one name for each
    // enumerator.
    static const char* const names[] = {"none",   "ukt",    "ukt_old", "ukt1", "ukt1m",
                                        "ukt2v0", "ukt2v1", "ukt2",    "ukt2_4", "ukt3",
                                        "ukt3v2", "ukt4",   "ukt5",    "vsn",  "vsn5v2"};
    const int index = static_cast<int>(family);
    if (index < 0 || index >= int(std::size(names)))
        return QStringLiteral("unknown");
    return QLatin1String(names[index]);
}

Family familyOf(const QString& text)
{
    static const QRegularExpression rxUktver(QStringLiteral("(?:UKT|УКТ)-([\\d\\w\\.]+)"));
    static const QRegularExpression rxVsnver(QStringLiteral("(?:VSN)-([\\d\\w\\.]+)"));
    static const QRegularExpression rxOldver(QStringLiteral("([\\da-f]+)?"));

    // Upper-casing lets lower-case names match the upper-case model list. Example: "ukt-03v2 v1.2"
    // captures "03V2" and gives ukt3v2, while an unlisted model such as "UKT-07" gives plain ukt.
    const QString upper = text.toUpper();
    QRegularExpressionMatch match = rxUktver.match(upper);
    if (match.hasMatch()) {
        const QString model = match.captured(1);
        static const struct
        {
            const char* model;
            Family family;
        } models[] = {{"01", Family::ukt1},  {"01M", Family::ukt1m}, {"02", Family::ukt2v1}, {"02.4", Family::ukt2_4},
                      {"03", Family::ukt3},  {"03V2", Family::ukt3v2}, {"04", Family::ukt4}, {"05", Family::ukt5}};
        for (const auto& row : models) {
            if (model == QLatin1String(row.model))
                return row.family;
        }
        return Family::ukt;
    }
    match = rxVsnver.match(upper);
    if (match.hasMatch())
        return match.captured(1) == QLatin1String("05V2") ? Family::vsn5v2 : Family::vsn;
    // Versions of the first boards are bare numbers; only "402" names a family.
    match = rxOldver.match(upper);
    return match.captured(1) == QLatin1String("402") ? Family::ukt2v0 : Family::none;
}

Family familyOf(int type, int subtype, const QString& version, bool useAlt, const QString& alt)
{
    // The order of tests decides the result: a non-device never has a family, useAlt overrides
    // every subtype rule, and only subtypes not listed here reach isUktA.
    if (type != type::securityDevice)
        return Family::none;
    if (useAlt)
        return familyOf(alt);
    if (subtype == subtype::op_UTK01)
        return Family::ukt_old;
    if (anyequal(subtype, 603, subtype::op_UTK02M, 606))
        return familyOf(version);
    if (anyequal(subtype, 607, 608))
        return Family::ukt1;
    if (anyequal(subtype, 609, 610))
        return Family::ukt3;
    if (anyequal(subtype, subtype::op_UTK04_8, subtype::op_UTK04_16, subtype::op_UTK04_4, 624))
        return Family::ukt4;
    if (anyequal(subtype, subtype::op_UTK05_8, subtype::op_UTK05_16, subtype::op_UTK05_4))
        return Family::ukt5;
    if (subtype == 614)
        return Family::ukt2_4;
    if (anyequal(subtype, subtype::op_UTK03V2_8, subtype::op_UTK03V2_16, subtype::op_UTK03V2_4))
        return Family::ukt3v2;
    if (anyequal(subtype, 618, 619, 625))
        return Family::ukt1m;
    return isUktA(type, subtype) ? familyOf(version) : Family::none;
}

Dever::Dever(int type, int subtype, const QString& version, bool useAlt, const QString& alt)
{
    static const QRegularExpression rx1(QStringLiteral(
        "((?:UKT-[\\w.]*)|(?:УКТ-[\\w]*)|(?:VSN-[\\w]*)) (?:V)?([\\d]+)[.]([\\d]+)(?:[(]([\\d]+)[)])?"));
    static const QRegularExpression rx2(QStringLiteral("(TVR\\w+).(\\d+)(\\w+)?"));
    static const QRegularExpression rx3(QStringLiteral("(\\d+)[.](\\d+)[.](\\d+)[.]?(\\d+)?"));
    static const QRegularExpression rx4(QStringLiteral(
        "((?:WIZARM)|(?:WIZNET))\\s*(?:V)?(\\d+).(\\d+)(\\w*)\\s([A-Za-z0-9_\\-]*)\\s(?:V)?(\\d+)[.](\\d+)(\\w*)"));

    const QString& source = useAlt ? alt : version;
    QRegularExpressionMatch match = rx1.match(source);
    if (match.hasMatch()) {
        // Example: "UKT-03V2 V1.2(5)" gives family ukt3v2, major 1, minor 2 and release 5; without
        // "(5)" release is 0.
        family = familyOf(match.captured(1));
        major = number(match.captured(2));
        minor = number(match.captured(3));
        release = number(match.captured(4));
        valid = true;
        return;
    }
    match = rx2.match(source);
    if (match.hasMatch()) {
        // The captured name has no UKT- or VSN- prefix and starts with letters, so familyOf
        // returns none here; only major and the suffix are set.
        family = familyOf(match.captured(1));
        major = number(match.captured(2));
        text = match.captured(3);
        valid = true;
        return;
    }
    match = rx3.match(source);
    if (match.hasMatch()) {
        if (match.capturedLength(4) > 0) {
            // The first of four numbers names the board ("402.1.5.3").
            family = familyOf(match.captured(1));
            major = number(match.captured(2));
            minor = number(match.captured(3));
            release = number(match.captured(4));
        } else {
            // Three numbers give a valid version whose family stays none; the subtype is not
            // consulted.
            major = number(match.captured(1));
            minor = number(match.captured(2));
            release = number(match.captured(3));
        }
        valid = true;
        return;
    }
    match = rx4.match(source);
    if (match.hasMatch()) {
        // The network module's own version comes first; the device's follows.
        family = familyOf(match.captured(1));
        // Example: "WIZNET V1.2a xyz V3.4b" gives major 3, minor 4 and text "b"; the module's 1.2
        // is dropped.
        major = number(match.captured(6));
        minor = number(match.captured(7));
        text = match.captured(8);
        valid = true;
        return;
    }
    family = familyOf(type, subtype, version, useAlt, alt);
}

bool Dever::operator==(const Dever& other) const
{
    // valid and text take part, so two invalid versions differ only by the family their subtypes
    // gave.
    return family == other.family && major == other.major && minor == other.minor
        && release == other.release && text == other.text && valid == other.valid;
}

QString Dever::toString() const
{
    if (!valid)
        return QStringLiteral("Invalid");
    // text is left out, so versions that differ only in their suffix print the same.
    return QStringLiteral("family:%1; major:%2; minor:%3; release:%4")
        .arg(familyStr(family))
        .arg(major)
        .arg(minor)
        .arg(release);
}

QDebug operator<<(QDebug dbg, const Dever& version)
{
    const bool spacing = dbg.autoInsertSpaces();
    // Printing bytes instead of the QString keeps QDebug from quoting the text; spacing is turned
    // off for the brackets and restored afterwards.
    dbg.nospace() << "(" << version.toString().toUtf8().constData() << ")";
    dbg.setAutoInsertSpaces(spacing);
    return dbg.maybeSpace();
}

} // namespace velmor::tvra::obj
