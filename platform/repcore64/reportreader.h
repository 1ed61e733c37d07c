#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>

// What the engine reads from the workstation: the description of a table
// report and the data package. Every count and length is checked against the
// bytes given; nothing is trusted. Built as a static library that the tests
// also use as an oracle.
namespace repcore {

struct Column
{
    QString title;
    qint32 width = 0;
    qint32 alignment = 0;
};

struct Description
{
    QString title;
    QString fontFamily;
    qint32 pointSize = -1;
    QVector<Column> columns;
};

enum FieldType { StringField = 1, IntegerField = 3, DateTimeField = 11 };

struct Field
{
    QString name;
    qint32 type = 0;
    qint32 size = 0;
    QString label;
};

// A value is a QString, an int (qint32) or, for a date-time, a double of days
// since 30.12.1899.
struct Table
{
    qint32 ordinal = 0;
    QString name;
    QVector<Field> fields;
    QVector<QVector<QVariant>> rows;
};

struct Package
{
    QVector<Table> tables;
    // In the order written; values as written (apostrophes included).
    QVector<QPair<QString, QString>> variables;

    // The value of a variable as the report shows it (see variableText), or
    // a null string when there is none of that name.
    QString variable(const QString& name) const;
    // The table of that name, or null.
    const Table* table(const QString& name) const;
};

// False with a text naming the offset when the bytes are not one whole
// description (or package).
bool readDescription(const QByteArray& bytes, Description* out, QString* error);
bool readPackage(const QByteArray& bytes, Package* out, QString* error);

// A variable's value as shown: the text between one outer pair of apostrophes
// when it starts and ends with one, otherwise as written.
QString variableText(const QString& written);

// Windows-1251 both ways, as the workstation writes its texts.
QString decodeText(const char* bytes, int count);
QByteArray encodeText(const QString& text);

} // namespace repcore
