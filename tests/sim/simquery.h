#pragma once

// The request pieces both HTTP simulators read back: the query in wire order
// and the headers by name.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace simquery {

using Items = QList<QPair<QString, QString>>;
using Headers = QList<QPair<QByteArray, QByteArray>>;

// "a=1&b=%20" in wire order, decoded; "+" is kept as a plus sign.
inline Items parse(const QByteArray& raw)
{
    Items items;
    if (raw.isEmpty())
        return items;
    for (const QByteArray& part : raw.split('&')) {
        const int eq = part.indexOf('=');
        const QByteArray key = eq < 0 ? part : part.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : part.mid(eq + 1);
        items.append({QString::fromUtf8(QByteArray::fromPercentEncoding(key)),
                      QString::fromUtf8(QByteArray::fromPercentEncoding(value))});
    }
    return items;
}

// The first value of the key; empty when absent.
inline QString value(const Items& items, const QString& key)
{
    for (const auto& item : items) {
        if (item.first == key)
            return item.second;
    }
    return QString();
}

inline QStringList keys(const Items& items)
{
    QStringList all;
    for (const auto& item : items)
        all << item.first;
    return all;
}

// Case-insensitive, as HTTP names headers.
inline const QByteArray* header(const Headers& headers, const QByteArray& name)
{
    for (const auto& item : headers) {
        if (item.first.compare(name, Qt::CaseInsensitive) == 0)
            return &item.second;
    }
    return nullptr;
}

} // namespace simquery
