/*
 * Serialises report data into the little-endian package the report engine reads, and drives one
 * report run. Memtable keeps fields and type-checked rows, Preprep owns its tables and a
 * name-to-text variable map, package lays both out with the write helpers, and show calls load,
 * prepare and package in that order before handing the description and the package to the engine.
 */
#include "reports/engine/preprep.h"

#include "core/util/shorttext.h"
#include "reports/engine/qpreprep.h"

#include <QPair>
#include <QVector>
#include <QtEndian>

#include <cstring>

namespace velmor {

// Example: 258 is appended as the bytes 02 01 00 00, whatever the host byte order.
void write(int value, QByteArray& out)
{
    char bytes[4];
    qToLittleEndian<qint32>(value, bytes);
    out.append(bytes, 4);
}

void write(const QString& text, QByteArray& out)
{
    // The prefix is the byte count of the encoded text, so it is taken after encoding.
    const QByteArray encoded = tvra::encode1251(text);
    write(encoded.size(), out);
    out.append(encoded);
}

void write(const QDateTime& value, QByteArray& out)
{
    // Days since 30.12.1899 from the wall-clock fields themselves: no zone
    // conversion, which would ask the system for its time zone every value.
    static const QDate dayZero(1899, 12, 30);
    // Example: a value one day after dayZero at 12:00 gives 1 + 43200000 / 86400000 = 1.5.
    const double days = value.isValid() ? double(dayZero.daysTo(value.date()))
            + double(value.time().msecsSinceStartOfDay()) / 86400000.0
                                        : 0.0;
    // The double's bit pattern is copied into an integer so qToLittleEndian can order its 8 bytes;
    // memcpy avoids reading the double through an integer pointer.
    quint64 bits;
    static_assert(sizeof(bits) == sizeof(days), "a date-time is an 8-byte double");
    std::memcpy(&bits, &days, sizeof(bits));
    char bytes[8];
    qToLittleEndian<quint64>(bits, bytes);
    out.append(bytes, 8);
}

void write(const QString& name, const QString& value, QByteArray& out)
{
    write(name, out);
    // Example: the value abc is stored as the 5-character text 'abc'; a value with a line feed is
    // stored as it is, without apostrophes.
    if (value.contains(QLatin1Char('\n')))
        write(value, out);
    else
        write(QLatin1Char('\'') + value + QLatin1Char('\''), out);
}

Preprep::Memtable::Memtable(QString name)
    : m_name(std::move(name))
{
}

Preprep::Memtable::~Memtable()
{
    qDeleteAll(m_fields);
}

Preprep::Memtable* Preprep::Memtable::addField(QString name, FieldType type, int size, QString label)
{
    // Only a null label draws from the counter: labels null, X, null give frpBAND0, X, frpBAND1.
    if (label.isNull())
        label = QStringLiteral("frpBAND%1").arg(m_labelCounter++);
    // Field objects are owned by the table and freed in its destructor.
    m_fields.append(new Field{std::move(name), std::move(label), type, size});
    return this;
}

Preprep::Memtable* Preprep::Memtable::addRow(std::initializer_list<QVariant> values)
{
    // The count check comes first, so the loop below can index m_fields by position without going
    // out of range.
    if (int(values.size()) != m_fields.size())
        throw QStringLiteral("Wrong item count");
    int index = 0;
    for (const QVariant& value : values) {
        const Field* field = m_fields.at(index);
        int expected;
        const char* typeName;
        // The match is on the exact stored type: an Integer field rejects a QVariant holding uint
        // or qlonglong, and a String field rejects a QByteArray, though each could convert.
        switch (field->type) {
        case String:
            expected = QMetaType::QString;
            typeName = "String";
            break;
        case Integer:
            expected = QMetaType::Int;
            typeName = "Integer";
            break;
        case DateTime:
            expected = QMetaType::QDateTime;
            typeName = "DateTime";
            break;
        default:
            // Reached only for a field whose type value is none of the three enumerators.
            throw QStringLiteral("Unknown item#%1 data-type").arg(index);
        }
        if (value.userType() != expected) {
            throw QStringLiteral("Wrong item#%1 data-type: %2. Expects \"%3\"")
                .arg(index)
                .arg(value.userType())
                .arg(QLatin1String(typeName));
        }
        ++index;
    }
    // The row is stored in field order, and package writes its values in that order.
    m_rows.append(QList<QVariant>(values));
    return this;
}

int Preprep::Memtable::rows() const
{
    return m_rows.size();
}

bool Preprep::Memtable::isEmpty() const
{
    return m_fields.isEmpty();
}

Preprep::Preprep(QObject* parent)
    : QObject(parent)
{
}

Preprep::~Preprep()
{
    // Tables are owned here; pointers handed out by addMemtable must not outlive the builder.
    qDeleteAll(m_tables);
}

Preprep::Memtable* Preprep::addMemtable(QString name)
{
    if (!m_acceptsTables)
        return nullptr;
    m_tables.append(new Memtable(std::move(name)));
    return m_tables.last();
}

void Preprep::setVariable(QString name, QString value)
{
    // QMap::insert replaces an existing value, so the last setVariable for a name wins.
    m_variables.insert(std::move(name), std::move(value));
}

bool Preprep::hasVariable(QString name) const
{
    return m_variables.contains(name);
}

bool Preprep::load(QByteArray& /*report*/, bool& /*blank*/)
{
    // The base supplies no description, so show on a plain Preprep returns false before building
    // anything.
    return false;
}

bool Preprep::prepare()
{
    return true;
}

QByteArray Preprep::package() const
{
    // The tables with fields and their ordinals among all tables.
    QVector<QPair<int, const Memtable*>> written;
    // Ordinals count every table, fieldless ones included, so they can skip: tables A, B without
    // fields, C are written as count 2 with ordinals 1 and 3.
    for (int ordinal = 1; ordinal <= m_tables.size(); ++ordinal) {
        if (!m_tables.at(ordinal - 1)->isEmpty())
            written.append({ordinal, m_tables.at(ordinal - 1)});
    }

    QByteArray out;
    // Layout: table count, then per table its ordinal, field count, name-type-size triples, row
    // count and row values; then the variables; then the count again with, per table, its ordinal,
    // name, field count and label-name pairs.
    write(written.size(), out);
    for (const auto& [ordinal, table] : qAsConst(written)) {
        write(ordinal, out);
        write(table->fields().size(), out);
        for (const Memtable::Field* field : table->fields()) {
            write(field->name, out);
            write(int(field->type), out);
            write(field->size, out);
        }
        write(table->rows(), out);
        for (const QList<QVariant>& row : table->rowList()) {
            for (const QVariant& value : row) {
                // addRow admits only Int, QDateTime and QString values, so the final branch writes
                // stored text.
                if (value.userType() == QMetaType::Int)
                    write(value.toInt(), out);
                else if (value.userType() == QMetaType::QDateTime)
                    write(value.toDateTime(), out);
                else
                    write(value.toString(), out);
            }
        }
    }

    write(m_variables.size(), out);
    // QMap iterates in ascending key order, so variables come out sorted by name, not in the order
    // they were set.
    for (auto it = m_variables.cbegin(); it != m_variables.cend(); ++it)
        write(it.key(), it.value(), out);

    write(written.size(), out);
    for (const auto& [ordinal, table] : qAsConst(written)) {
        write(ordinal, out);
        write(table->name(), out);
        write(table->fields().size(), out);
        for (const Memtable::Field* field : table->fields()) {
            write(field->label, out);
            write(field->name, out);
        }
    }
    return out;
}

bool Preprep::show()
{
    QByteArray report;
    bool blank = false;
    if (!load(report, blank))
        return false;
    // prepare runs after load and before package, so variables it sets are part of the package.
    if (!prepare())
        return false;
    const QByteArray data = package();
    // A missing engine fails the print, never the process.
    QPreprep* engine = QPreprep::tryInstance();
    if (engine == nullptr)
        return false;
    engine->showReport(report, data, !blank);
    return true;
}

} // namespace velmor
