#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringRef>
#include <QVector>

// Two values kept together with a validity mark, and their text form: first,
// the separator, second. The profile keeps a splitter's first two sizes so.
template <typename T>
class Pair
{
public:
    virtual ~Pair() = default;

    T first{};
    T second{};
    bool valid = false;

    // An invalid pair gives a null text.
    QString toString(QChar sep) const
    {
        if (!valid)
            return QString();
        return stringOf(first) + sep + stringOf(second);
    }

    // Needs at least two parts (empty parts count); marks the pair invalid
    // and returns false otherwise.
    bool fromString(const QString& text, QChar sep)
    {
        const QVector<QStringRef> parts = text.splitRef(sep, Qt::KeepEmptyParts);
        if (parts.size() < 2) {
            valid = false;
            return false;
        }
        first = valueOf(parts[0]);
        second = valueOf(parts[1]);
        valid = true;
        return true;
    }

    // The first two values of a list; invalid when it holds fewer.
    void setFirstTwo(const QList<T>& values)
    {
        valid = values.size() >= 2;
        if (valid) {
            first = values[0];
            second = values[1];
        }
    }

protected:
    virtual T valueOf(const QStringRef& text) const;
    virtual QString stringOf(T value) const;
};

// Decimal; a text that is not a number reads as 0.
template <>
inline int Pair<int>::valueOf(const QStringRef& text) const
{
    return text.toInt();
}

template <>
inline QString Pair<int>::stringOf(int value) const
{
    return QString::number(value);
}
