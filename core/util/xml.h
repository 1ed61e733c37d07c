#pragma once

#include <QFlags>
#include <QString>
#include <QStringList>
#include <QStringRef>
#include <QVariant>

// Reading and editing small XML texts as plain strings, without a parser: the
// operator profile, fields of the Kernel's XML messages and dictionary
// records. These texts come in a fixed shape, so no entity handling, no
// nesting of equal tags and no attributes are needed. Searches are
// case-sensitive and match the opening tag by prefix ("<A" also stops at
// "<AB").
namespace velmor::tvra::xml {

// The encoding of booleans in every element written or read here.
extern const QString VAL_TRUE;
extern const QString VAL_FALSE;

enum SetNodeOption {
    AppendNew = 1,     // a created element goes after the parent's other children
    AppendValue = 2,   // an existing element gets the value appended to its content
    ExistingOnly = 4,  // change nothing when the element does not exist
    MissingOnly = 8,   // change nothing when the element exists
};
Q_DECLARE_FLAGS(SetNodeOptions, SetNodeOption)

// The inner text of the first element `tag` within `text`, or a null
// reference. Positions are relative to `text`: on success `start` is the first
// content character and `end` the closing tag; on failure `end` is -1 and
// `start` is -1, or the first content character when only the closing tag is
// missing (a self-closing element).
QStringRef getNode(const QStringRef& text, const QString& tag, int& start, int& end);
// The same over the whole text; a null pointer searches an empty text.
QStringRef getNode(const QString* text, const QString& tag);
// The inner text as a new string; null when the element is absent.
QString getNode(const QString& text, const QString& tag);

// True when the element exists and its trimmed text is VAL_TRUE, false when it
// exists with any other text, `def` when it is absent.
bool getBool(const QString& text, const QString& tag, bool def);

// VAL_TRUE or VAL_FALSE for a bool, the variant's own text otherwise.
QString var2str(const QVariant& value);

// "<tag>value</tag>"; the value is placed as it is (see escape()).
QString wrap(const QString& tag, const QVariant& value);

// A copy of `text` in which the element addressed by `path` (outermost tag
// first) holds `value`; missing elements are created as one nested chain.
// The value is placed as it is (see escape()).
QString setNode(const QString& text, const QStringList& path, const QVariant& value,
                SetNodeOptions flags = {});
QString setNode(const QString& text, const QString& tag, const QVariant& value,
                SetNodeOptions flags = {});

// The text as XML character data: the reserved characters become references
// and characters that XML 1.0 cannot carry at all are dropped, so that an XML
// reader gets back exactly the text (less those characters). wrap() and
// setNode() nest elements and so cannot escape for the caller: every text
// value that is not itself markup goes through this first.
QString escape(const QString& text);

// The inner text of an element as an XML reader gives it: character and
// entity references resolved. A text that is not well-formed character data
// (a bare "&", markup) comes back as it is.
QString unescape(const QString& text);

} // namespace velmor::tvra::xml

Q_DECLARE_OPERATORS_FOR_FLAGS(velmor::tvra::xml::SetNodeOptions)
