#pragma once

#include <QPair>
#include <QString>
#include <QVariant>

class QObject;

namespace velmor::utils {

// Conversions of variants that fall back to a default when the variant is
// invalid or does not convert.
int var2int(QVariant const& v, int def);
unsigned var2uint(QVariant const& v, unsigned def);
short var2short(QVariant const& v, short def);
QString var2str(QVariant const& v, QString const& def);
bool var2bool(QVariant const& v, bool def);
// The decimal number of a text, or def when the text is not one or does not
// fit an int (QVariant would wrap such a number instead).
int str2int(QString const& s, int def);

namespace numop {

// A sortable 64-bit key of two ints (for example a card number and its zone).
qint64 concat(int high, int low);
QPair<int, int> divide(qint64 v);

} // namespace numop

// Byte n of v, 0 the least significant; n is taken modulo 4.
int bitFrom(int n, int v);
// s with its first character in upper case.
QString betony(QString const& s);

template<typename T, typename... Candidates>
bool anyequal(T const& value, Candidates const&... candidates)
{
    return ((value == candidates) || ...);
}

// "ClassName(0xaddress)" of an object, "QObject(0x0)" for null.
QString toString(QObject const* o);

// A callable that ignores whatever it is given.
inline void voidf(...) {}

// Desktop helpers; GUI thread only.
bool showInFolder(QString const& path);
bool openFile(QString const& path);
void saveToFile(QString const& path, QString const& text);

} // namespace velmor::utils

QString urlEncode(QString const& s);
QString urlDecode(QString const& s);
