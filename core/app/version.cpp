/*
 * Turns the program's fixed four-part version text into numbers and builds every version string
 * from those numbers. A constant with the wrong number of fields therefore gives zeros and empty
 * strings everywhere, never partial values. Texts from peers are parsed by verparse in one of two
 * shapes, dotted "a.b.c.d" or bracketed "a.b.c (d)". The vercomp overloads each parse what they
 * are given and pass it down to the integer comparison, returning 0 as soon as a text fails to
 * parse.
 */
#include "core/app/version.h"

#include "core/util/tdatetime.h"

#include <QRegularExpression>
#include <QStringList>

namespace velmor::utils {

namespace {

// Must have exactly four dot-separated fields; verinfo rejects any other count.
const char programVersion[] = "3.8.3.12";
// At 0 no revision suffix is ever added, since buildStr and verinfo(bool, bool) need revision() >
// 0.
constexpr int programRevision = 0;

} // namespace

bool verinfo(int& major, int& minor, int& release, int& build)
{
    const QStringList parts = QString::fromLatin1(programVersion).split(QLatin1Char('.'));
    if (parts.size() != 4) {
        // All four outputs are zeroed on failure, so callers never read unset values.
        major = minor = release = build = 0;
        return false;
    }
    // Only the number of fields is checked; a field that is not a number becomes 0 through toInt.
    major = parts[0].toInt();
    minor = parts[1].toInt();
    release = parts[2].toInt();
    build = parts[3].toInt();
    return true;
}

QString versionStr()
{
    int a, b, c, d;
    if (!verinfo(a, b, c, d))
        return QString();
    return QStringLiteral("%1.%2.%3").arg(a).arg(b).arg(c);
}

QString buildStr(bool withRevision)
{
    int a, b, c, d;
    if (!verinfo(a, b, c, d))
        return QString();
    if (withRevision && revision() > 0)
        return QStringLiteral("%1-%2").arg(d).arg(revision());
    return QString::number(d);
}

QString verinfo(bool dotted, bool withRevision)
{
    int a, b, c, d;
    if (!verinfo(a, b, c, d))
        return QString();
    if (withRevision && revision() > 0) {
        return (dotted ? QStringLiteral("%1.%2.%3.%4-%5") : QStringLiteral("%1.%2.%3 (%4-%5)"))
            .arg(a).arg(b).arg(c).arg(d).arg(revision());
    }
    return (dotted ? QStringLiteral("%1.%2.%3.%4") : QStringLiteral("%1.%2.%3 (%4)"))
        .arg(a).arg(b).arg(c).arg(d);
}

int revision()
{
    return programRevision;
}

QString comment(bool)
{
    return QString();
}

QString buildstamp()
{
    return buildTimestamp().toString(QStringLiteral("ddMMyyyyHHmmss"))
        + QStringLiteral("[201500]LINUX64");
}

bool verparse(const QString& text, bool dotted, int& a, int& b, int& c, int& d)
{
    // Both patterns are anchored, so surrounding spaces or a revision suffix such as "-5" make a
    // text not comparable.
    static const QRegularExpression dottedForm(QStringLiteral("^(\\d+)\\.(\\d+)\\.(\\d+)\\.(\\d+)$"));
    static const QRegularExpression bracketedForm(QStringLiteral("^(\\d+)\\.(\\d+)\\.(\\d+)\\ \\((\\d+)\\)$"));
    const QRegularExpressionMatch match = (dotted ? dottedForm : bracketedForm).match(text);
    if (!match.hasMatch())
        return false;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        // \d+ admits only digits, but a field too large for int fails toInt and ends the parse
        // with false.
        values[i] = match.captured(i + 1).toInt(&ok);
        if (!ok)
            return false;
    }
    a = values[0];
    b = values[1];
    c = values[2];
    d = values[3];
    return true;
}

int vercomp(int& a1, int& b1, int& c1, int& d1, int a2, int b2, int c2, int d2)
{
    const int first[4] = {a1, b1, c1, d1};
    const int second[4] = {a2, b2, c2, d2};
    for (int i = 0; i < 4; ++i) {
        if (first[i] != second[i])
            return first[i] > second[i] ? 3 : 2;
    }
    return 1;
}

int vercomp(const QString& text, bool dotted, int a, int b, int c, int d)
{
    int a1, b1, c1, d1;
    if (!verparse(text, dotted, a1, b1, c1, d1))
        return 0;
    return vercomp(a1, b1, c1, d1, a, b, c, d);
}

int vercomp(const QString& text1, bool dotted1, const QString& text2, bool dotted2)
{
    int a2, b2, c2, d2;
    // text2 is parsed first, so a bad second text gives 0 before text1 is looked at.
    if (!verparse(text2, dotted2, a2, b2, c2, d2))
        return 0;
    return vercomp(text1, dotted1, a2, b2, c2, d2);
}

int vercomp(const QString& text, bool dotted)
{
    int a, b, c, d;
    // The peer's text is the first operand, so 3 means the peer is newer than this program.
    if (!verinfo(a, b, c, d))
        return 0;
    return vercomp(text, dotted, a, b, c, d);
}

} // namespace velmor::utils
