#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// Readers of the web service's JSON values: each turns a value of the wrong
// type, or a missing one, into 0, an empty text or an invalid time instead of
// failing, so that a malformed event or reply never stops its handler.
namespace velmor::utils::json {

// A whole number within the int range; anything else gives 0.
int toInt(const QJsonValue& value);
// A string; anything else gives an empty text.
QString toText(const QJsonValue& value);
// A string of decimal digits read as int; a number or anything else gives 0.
int idText(const QJsonValue& value);
// A JSON number, or a string of digits, read as a 64-bit integer; else 0.
qint64 toInt64(const QJsonValue& value);
// Local time of a number of milliseconds since 1970-01-01 UTC.
QDateTime fromMsecs(qint64 msecs);
// Decimal text of an object key read as int or unsigned; not a number gives 0.
int keyInt(const QString& key);
uint keyUint(const QString& key);

// A copy of the object for a log line: the values of keys that hold a
// customer's code words ("password", "case", "pswrd") become "***", at any depth.
QJsonValue masked(const QJsonValue& value);
QString toLogText(const QJsonValue& value);

} // namespace velmor::utils::json
