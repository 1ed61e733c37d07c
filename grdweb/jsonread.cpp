/*
 * Reads web-service JSON values, never throwing, and falls back to 0, an empty text or time 0
 * whenever a value is the wrong type. Numbers are checked before any conversion whose result would
 * be undefined. masked() and toLogText() build log text with code words hidden.
 */
#include "grdweb/jsonread.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <limits>

namespace velmor::utils::json {

int toInt(const QJsonValue& value)
{
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    // Example: 3.0 gives 3, while 3.5, 3e10 and NaN give 0. NaN fails the equality test against
    // its own truncation.
    if (std::trunc(number) != number || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return 0;
    return int(number);
}

QString toText(const QJsonValue& value)
{
    return value.isString() ? value.toString() : QString();
}

int idText(const QJsonValue& value)
{
    // QString::toInt yields 0 for text that is not a whole decimal number, so "4x" gives 0, and so
    // does a JSON number.
    return value.isString() ? value.toString().toInt() : 0;
}

qint64 toInt64(const QJsonValue& value)
{
    if (value.isString())
        return value.toString().toLongLong();
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    // Out of range would be undefined behaviour; such a time is no time.
    if (!std::isfinite(number) || std::fabs(number) >= 9.2e18)
        return 0;
    return qint64(number);
}

QDateTime fromMsecs(qint64 msecs)
{
    // Local time, so the same number shows differently under another time zone.
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::LocalTime);
}

int keyInt(const QString& key)
{
    return key.toInt();
}

uint keyUint(const QString& key)
{
    return key.toUInt();
}

QJsonValue masked(const QJsonValue& value)
{
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QString key = it.key();
            // A masked key hides its whole value, even when it holds an object or an array.
            if (key == QLatin1String("password") || key == QLatin1String("case") || key == QLatin1String("pswrd"))
                it.value() = QStringLiteral("***");
            else if (it.value().isObject() || it.value().isArray())
                it.value() = masked(it.value());
        }
        return object;
    }
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (auto it = array.begin(); it != array.end(); ++it)
            *it = masked(*it);
        return array;
    }
    // Plain values are returned as they are; masking applies only to keys.
    return value;
}

QString toLogText(const QJsonValue& value)
{
    const QJsonValue shown = masked(value);
    if (shown.isObject())
        return QString::fromUtf8(QJsonDocument(shown.toObject()).toJson(QJsonDocument::Compact));
    if (shown.isArray())
        return QString::fromUtf8(QJsonDocument(shown.toArray()).toJson(QJsonDocument::Compact));
    if (shown.isString())
        return shown.toString();
    // 17 significant digits, so a number is logged without being rounded.
    if (shown.isDouble())
        return QString::number(shown.toDouble(), 'g', 17);
    if (shown.isBool())
        return shown.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // An undefined value, such as a missing key, gives an empty text.
    return shown.isNull() ? QStringLiteral("null") : QString();
}

} // namespace velmor::utils::json
