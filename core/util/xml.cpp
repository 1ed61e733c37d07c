/*
 * Finds and rewrites elements of small XML texts by plain substring search rather than parsing.
 * The positional getNode locates the first opening tag, steps past its '>' and takes the text up
 * to the matching closing tag; the other getNode overloads and getBool build on it. setNode walks
 * a tag path through nested content spans, then replaces or appends to the deepest element found,
 * or splices in a chain built by wrap() for the missing tail, opening a self-closing element when
 * one stands in the way. escape and unescape convert between raw text and XML character data.
 */
#include "core/util/xml.h"

#include <QXmlStreamReader>

namespace velmor::tvra::xml {

const QString VAL_TRUE = QStringLiteral("1");
const QString VAL_FALSE = QStringLiteral("0");

QStringRef getNode(const QStringRef& text, const QString& tag, int& start, int& end)
{
    // end is reset first so that every early return leaves it at -1; start stays -1 only when the
    // opening tag itself is absent.
    end = -1;
    start = text.indexOf(QLatin1Char('<') + tag);
    if (start < 0)
        return QStringRef();
    // Attributes inside the opening tag are skipped with it.
    start = text.indexOf(QLatin1Char('>'), start);
    if (start < 0)
        return QStringRef();
    // Example: in "<a x=1>hi</a>" with tag "a", "<a" is at 0 and '>' at 6, so start becomes 7;
    // "</a>" is found at 9, giving mid(7, 2) = "hi".
    ++start;
    end = text.indexOf(QLatin1String("</") + tag + QLatin1Char('>'), start);
    if (end < 0)
        return QStringRef();
    return text.mid(start, end - start);
}

QStringRef getNode(const QString* text, const QString& tag)
{
    if (!text)
        return QStringRef();
    int start, end;
    return getNode(QStringRef(text), tag, start, end);
}

QString getNode(const QString& text, const QString& tag)
{
    const QStringRef node = getNode(&text, tag);
    if (node.isNull())
        return QString();
    // An empty element gives an empty text, not a null one.
    return node.isEmpty() ? QString(QLatin1String("")) : node.toString();
}

bool getBool(const QString& text, const QString& tag, bool def)
{
    const QStringRef node = getNode(&text, tag);
    if (node.isNull())
        return def;
    // Only an exact "1" after trimming counts as true; "true" or "2" give false, not def.
    return node.trimmed() == VAL_TRUE;
}

QString var2str(const QVariant& value)
{
    // Checked before toString(), which would give "true"/"false" for a bool rather than the 1/0
    // encoding.
    if (value.userType() == QMetaType::Bool)
        return value.toBool() ? VAL_TRUE : VAL_FALSE;
    return value.toString();
}

QString wrap(const QString& tag, const QVariant& value)
{
    // One substitution pass: a "%1" inside the value stays as it is.
    return QStringLiteral("<%1>%2</%1>").arg(tag, var2str(value));
}

QString setNode(const QString& text, const QStringList& path, const QVariant& value,
                SetNodeOptions flags)
{
    // An empty path addresses nothing, so the text comes back unchanged whatever the flags.
    if (path.isEmpty())
        return text;

    // The deepest element found so far, as absolute positions of its content;
    // the whole text while nothing is found.
    int contentBegin = 0;
    int contentEnd = text.size();
    // Index of the first path tag that must be created; path.size() means the whole chain already
    // exists.
    int createFrom = path.size();
    // A self-closing element at the end of its parent: the span from the
    // spaces before "/>" to the end of the parent's content.
    bool selfClosing = false;
    int cutBegin = 0;
    int cutEnd = 0;
    QString selfClosingTag;

    for (int k = 0; k < path.size(); ++k) {
        // Each search is confined to the content of the element found one level up, so a
        // same-named tag elsewhere in the text is not matched.
        const QStringRef region = text.midRef(contentBegin, contentEnd - contentBegin);
        int start, end;
        const QStringRef node = getNode(region, path[k], start, end);
        if (!node.isNull()) {
            contentBegin += start;
            contentEnd = contentBegin + node.size();
            continue;
        }
        // The opening tag exists without a closing tag. It is opened up only when the searched
        // region ends with "/>"; otherwise the tag is created anew at this level.
        if (start >= 0 && region.endsWith(QLatin1String("/>"))) {
            selfClosing = true;
            selfClosingTag = path[k];
            cutEnd = contentEnd;
            // Example: parent content "<b/>" at positions 10..14 gives cutEnd 14 and cutBegin 12,
            // so the splice keeps "<b" and replaces "/>". Any spaces before "/>" are cut too.
            cutBegin = contentEnd - 2;
            while (cutBegin > contentBegin && text.at(cutBegin - 1) == QLatin1Char(' '))
                --cutBegin;
            // The self-closing element counts as found, so only the tags below it are wrapped; its
            // own closing tag is added at the splice.
            createFrom = k + 1;
        } else {
            createFrom = k;
        }
        break;
    }

    QString content = var2str(value);
    // Built innermost first: for path {a,b,c} with only a found and value 5, this gives
    // "<b><c>5</c></b>".
    for (int k = path.size() - 1; k >= createFrom; --k)
        content = wrap(path[k], content);
    const bool created = createFrom < path.size();

    // When both ExistingOnly and MissingOnly are set, ExistingOnly decides.
    if (flags.testFlag(ExistingOnly) && created)
        return text;
    if (!flags.testFlag(ExistingOnly) && flags.testFlag(MissingOnly) && !created)
        return text;

    int spanBegin, spanEnd;
    if (selfClosing) {
        spanBegin = cutBegin;
        spanEnd = cutEnd;
        content = QLatin1Char('>') + content + QLatin1String("</") + selfClosingTag + QLatin1Char('>');
    } else if (flags.testFlag(created ? AppendNew : AppendValue)) {
        spanBegin = spanEnd = contentEnd;
    } else {
        spanBegin = contentBegin;
        spanEnd = contentEnd;
    }
    return text.left(spanBegin) + content + text.mid(spanEnd);
}

QString setNode(const QString& text, const QString& tag, const QVariant& value, SetNodeOptions flags)
{
    return setNode(text, QStringList{tag}, value, flags);
}

QString escape(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        const ushort u = c.unicode();
        switch (u) {
        case '&': result += QLatin1String("&amp;"); break;
        case '<': result += QLatin1String("&lt;"); break;
        case '>': result += QLatin1String("&gt;"); break;
        case '"': result += QLatin1String("&quot;"); break;
        case '\'': result += QLatin1String("&apos;"); break;
        // A reader folds a bare carriage return into a line feed.
        case '\r': result += QLatin1String("&#13;"); break;
        default:
            // Code units are tested one at a time, so a surrogate pair passes through as its two
            // units.
            if ((u < 0x20 && u != '\t' && u != '\n') || u == 0xFFFE || u == 0xFFFF)
                break;
            result += c;
        }
    }
    return result;
}

QString unescape(const QString& text)
{
    // Without '&' there is no reference to resolve, so the reader is skipped.
    if (!text.contains(QLatin1Char('&')))
        return text;
    // The text is wrapped in a throwaway element so the reader sees a document. Markup inside it
    // makes readElementText report an error, and the original text is returned instead.
    QXmlStreamReader reader(QLatin1String("<v>") + text + QLatin1String("</v>"));
    reader.readNextStartElement();
    const QString value = reader.readElementText();
    return reader.hasError() ? text : value;
}

} // namespace velmor::tvra::xml
