#pragma once

#include <QDebug>
#include <QList>
#include <QString>
#include <QUrlQuery>
#include <QVariant>

// One named parameter of a request. A default pair is invalid and is skipped
// when the query is built.
template<typename K, typename V>
struct KeyValuePair
{
    KeyValuePair() = default;
    KeyValuePair(const K& key, const V& value) : valid(true), key(key), value(value) {}

    bool valid = false;
    K key;
    V value;
};

QDebug operator<<(QDebug debug, const KeyValuePair<QString, QVariant>& pair);

namespace velmor::utils {

// Ordered request parameters; the order is kept on the wire and duplicate
// keys are allowed.
class QueryParameters : public QList<KeyValuePair<QString, QVariant>>
{
public:
    using QList<KeyValuePair<QString, QVariant>>::QList;

    // Every value byte outside the unreserved set (letters, digits, "-", ".",
    // "_", "~") is percent-encoded, so "+", "&", "=" or "%" in a password
    // reach the server unchanged.
    QUrlQuery toUrlQuery() const;
};

} // namespace velmor::utils
