#include "reportreader.h"

#include <QTextCodec>
#include <QtEndian>

#include <cstring>

namespace repcore {

namespace {

QTextCodec* codec1251()
{
    static QTextCodec* const codec = QTextCodec::codecForName("Windows-1251");
    return codec;
}

// Reads the little-endian forms front to back; the first failure sticks and
// names its offset, after which every read gives an empty value.
class Cursor
{
public:
    explicit Cursor(const QByteArray& bytes)
        : m_bytes(bytes)
    {
    }

    bool failed() const { return !m_error.isEmpty(); }
    const QString& error() const { return m_error; }
    int remaining() const { return m_bytes.size() - m_offset; }

    void fail(const QString& what, int offset)
    {
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1 at offset %2").arg(what).arg(offset);
    }

    qint32 int32(const char* what)
    {
        if (failed())
            return 0;
        if (remaining() < 4) {
            fail(QStringLiteral("%1: int32 past the end").arg(QLatin1String(what)), m_offset);
            return 0;
        }
        const qint32 value = qFromLittleEndian<qint32>(m_bytes.constData() + m_offset);
        m_offset += 4;
        return value;
    }

    // A count of items of at least `itemSize` bytes each, which the rest of
    // the bytes must be able to hold.
    qint32 count(const char* what, int itemSize)
    {
        const int at = m_offset;
        const qint32 value = int32(what);
        if (failed())
            return 0;
        if (value < 0) {
            fail(QStringLiteral("%1: negative count %2").arg(QLatin1String(what)).arg(value), at);
            return 0;
        }
        if (itemSize > 0 && qint64(value) * itemSize > remaining()) {
            fail(QStringLiteral("%1: count %2 past the end").arg(QLatin1String(what)).arg(value), at);
            return 0;
        }
        return value;
    }

    QString string(const char* what)
    {
        const int at = m_offset;
        const qint32 length = int32(what);
        if (failed())
            return QString();
        if (length < 0) {
            fail(QStringLiteral("%1: negative length %2").arg(QLatin1String(what)).arg(length), at);
            return QString();
        }
        if (length > remaining()) {
            fail(QStringLiteral("%1: length %2 past the end").arg(QLatin1String(what)).arg(length), at);
            return QString();
        }
        const QString text = decodeText(m_bytes.constData() + m_offset, length);
        m_offset += length;
        return text;
    }

    double float64(const char* what)
    {
        if (failed())
            return 0;
        if (remaining() < 8) {
            fail(QStringLiteral("%1: date-time past the end").arg(QLatin1String(what)), m_offset);
            return 0;
        }
        const quint64 bits = qFromLittleEndian<quint64>(m_bytes.constData() + m_offset);
        double value;
        std::memcpy(&value, &bits, sizeof(value));
        m_offset += 8;
        return value;
    }

    int offset() const { return m_offset; }

    bool finish()
    {
        if (!failed() && remaining() != 0)
            fail(QStringLiteral("%1 trailing bytes").arg(remaining()), m_offset);
        return !failed();
    }

private:
    const QByteArray& m_bytes;
    int m_offset = 0;
    QString m_error;
};

} // namespace

QString decodeText(const char* bytes, int count)
{
    if (count <= 0)
        return QString(QLatin1String(""));
    // One converter state per thread: without one the codec opens a converter
    // for every text. The code page has no multi-byte sequences, so nothing
    // carries over from one text to the next.
    thread_local QTextCodec::ConverterState state;
    return codec1251()->toUnicode(bytes, count, &state);
}

QByteArray encodeText(const QString& text)
{
    thread_local QTextCodec::ConverterState state;
    return codec1251()->fromUnicode(text.constData(), text.size(), &state);
}

QString variableText(const QString& written)
{
    if (written.size() >= 2 && written.startsWith(QLatin1Char('\'')) && written.endsWith(QLatin1Char('\'')))
        return written.mid(1, written.size() - 2);
    return written;
}

QString Package::variable(const QString& name) const
{
    for (const auto& entry : variables) {
        if (entry.first == name)
            return variableText(entry.second);
    }
    return QString();
}

const Table* Package::table(const QString& name) const
{
    for (const Table& table : tables) {
        if (table.name == name)
            return &table;
    }
    return nullptr;
}

bool readDescription(const QByteArray& bytes, Description* out, QString* error)
{
    Cursor in(bytes);
    Description description;
    description.title = in.string("title");
    description.fontFamily = in.string("font family");
    description.pointSize = in.int32("point size");
    // A column is at least its title's length, its width and its alignment.
    const qint32 columns = in.count("column count", 12);
    for (qint32 i = 0; i < columns && !in.failed(); ++i) {
        Column column;
        column.title = in.string("column title");
        column.width = in.int32("column width");
        column.alignment = in.int32("column alignment");
        description.columns.append(column);
    }
    if (!in.finish()) {
        if (error)
            *error = QStringLiteral("description: ") + in.error();
        return false;
    }
    *out = description;
    return true;
}

bool readPackage(const QByteArray& bytes, Package* out, QString* error)
{
    Cursor in(bytes);
    Package package;
    // A table section is at least its ordinal, its field count and its row count.
    const qint32 tables = in.count("table count", 12);
    for (qint32 t = 0; t < tables && !in.failed(); ++t) {
        Table table;
        table.ordinal = in.int32("table ordinal");
        // A field entry: its name's length, its type and its size.
        const qint32 fields = in.count("field count", 12);
        for (qint32 f = 0; f < fields && !in.failed(); ++f) {
            Field field;
            field.name = in.string("field name");
            const int typeAt = in.offset();
            field.type = in.int32("field type");
            if (!in.failed() && field.type != StringField && field.type != IntegerField
                && field.type != DateTimeField) {
                in.fail(QStringLiteral("unknown field type %1").arg(field.type), typeAt);
            }
            field.size = in.int32("field size");
            table.fields.append(field);
        }
        // A row takes at least four bytes a field. A row of no fields takes
        // none, but still counts as a byte: otherwise a count of such rows
        // would never be past the end, and a few bytes could ask for as
        // many empty rows as an int holds.
        const qint32 rows = in.count("row count", qMax(1, 4 * fields));
        for (qint32 r = 0; r < rows && !in.failed(); ++r) {
            QVector<QVariant> row;
            row.reserve(fields);
            for (const Field& field : qAsConst(table.fields)) {
                switch (field.type) {
                case IntegerField:
                    row.append(in.int32("integer value"));
                    break;
                case DateTimeField:
                    row.append(in.float64("date-time value"));
                    break;
                default:
                    row.append(in.string("string value"));
                    break;
                }
            }
            table.rows.append(row);
        }
        package.tables.append(table);
    }
    // A variable: two lengths.
    const qint32 variables = in.count("variable count", 8);
    for (qint32 v = 0; v < variables && !in.failed(); ++v) {
        const QString name = in.string("variable name");
        const QString value = in.string("variable value");
        package.variables.append({name, value});
    }
    // The closing section names the same tables with the same fields again.
    const int againAt = in.offset();
    const qint32 again = in.int32("closing table count");
    if (!in.failed() && again != tables)
        in.fail(QStringLiteral("closing table count %1, not %2").arg(again).arg(tables), againAt);
    for (qint32 t = 0; t < tables && !in.failed(); ++t) {
        Table& table = package.tables[t];
        const int ordinalAt = in.offset();
        const qint32 ordinal = in.int32("closing ordinal");
        if (!in.failed() && ordinal != table.ordinal)
            in.fail(QStringLiteral("closing ordinal %1, not %2").arg(ordinal).arg(table.ordinal), ordinalAt);
        table.name = in.string("table name");
        const int fieldsAt = in.offset();
        const qint32 fields = in.int32("closing field count");
        if (!in.failed() && fields != table.fields.size())
            in.fail(QStringLiteral("closing field count %1, not %2").arg(fields).arg(table.fields.size()), fieldsAt);
        for (qint32 f = 0; f < fields && !in.failed(); ++f) {
            table.fields[f].label = in.string("field label");
            const int nameAt = in.offset();
            const QString name = in.string("closing field name");
            if (!in.failed() && name != table.fields[f].name)
                in.fail(QStringLiteral("closing field name differs"), nameAt);
        }
    }
    if (!in.finish()) {
        if (error)
            *error = QStringLiteral("package: ") + in.error();
        return false;
    }
    *out = package;
    return true;
}

} // namespace repcore
