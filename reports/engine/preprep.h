#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

#include <initializer_list>

namespace velmor {

// The little-endian forms of the report data package, appended to `out`:
// an int32; a string as its int32 byte count and its Windows-1251 bytes
// (no terminator); a date-time as the double of days since 30.12.1899 (local
// wall time; 0 for an invalid one); a variable as its name and its value, the
// value between apostrophes unless it holds a line feed.
void write(int value, QByteArray& out);
void write(const QString& text, QByteArray& out);
void write(const QDateTime& value, QByteArray& out);
void write(const QString& name, const QString& value, QByteArray& out);

// The data of one report: typed data tables and named text variables. `show`
// asks the subclass for the report description (`load`) and the last data
// (`prepare`), builds the data package and hands both to the report engine.
class Preprep : public QObject
{
    Q_OBJECT

public:
    // The alignment code of a printed column, handed to the engine unchanged.
    using Alignment = int;

    // One data table: fields with a type each, rows of one value per field.
    class Memtable
    {
    public:
        // Numbered as the engine expects.
        enum FieldType { String = 1, Integer = 3, DateTime = 11 };

        struct Field
        {
            QString name;
            QString label;
            FieldType type;
            int size;
        };

        explicit Memtable(QString name);
        ~Memtable();
        Memtable(const Memtable&) = delete;
        Memtable& operator=(const Memtable&) = delete;

        // A null label becomes "frpBAND<n>", n counting the labels this table
        // generated; a given label, even an empty one, is kept as it is.
        Memtable* addField(QString name, FieldType type, int size, QString label = QString());
        // Appends the row only when it has one value per field, each of its
        // field's type; otherwise throws a QString and changes nothing.
        Memtable* addRow(std::initializer_list<QVariant> values);
        int rows() const;
        // True while the table has no fields (rows do not count).
        bool isEmpty() const;

        const QString& name() const { return m_name; }
        const QList<Field*>& fields() const { return m_fields; }
        const QList<QList<QVariant>>& rowList() const { return m_rows; }

    private:
        QString m_name;
        QList<Field*> m_fields;
        QList<QList<QVariant>> m_rows;
        int m_labelCounter = 0;
    };

    explicit Preprep(QObject* parent = nullptr);
    ~Preprep() override;

    // A new empty table, owned by the builder; null once the table set is closed.
    Memtable* addMemtable(QString name);
    void setVariable(QString name, QString value);
    bool hasVariable(QString name) const;

    // False when `load` or `prepare` failed; otherwise true once the engine
    // has been handed the description and the package. The engine's own
    // answer is not passed on.
    bool show();

    // The data package of the current data, as `show` hands it to the engine.
    QByteArray package() const;

public slots:
    // The report description and whether the blank variant is wanted. The
    // base has none.
    virtual bool load(QByteArray& report, bool& blank);
    // Completes the data just before the package is built.
    virtual bool prepare();

protected:
    // Later `addMemtable` calls return null.
    void closeTables() { m_acceptsTables = false; }

private:
    bool m_acceptsTables = true;
    QList<Memtable*> m_tables;
    QMap<QString, QString> m_variables;
};

} // namespace velmor
