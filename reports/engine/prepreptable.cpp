/*
 * Prints one table as columns. The constructor creates the single MasterBand table and closes the
 * table set, load writes the column layout as the report description, and prepare fills the
 * standard variables just before the package is built.
 */
#include "reports/engine/prepreptable.h"

namespace velmor {

PreprepTable::PreprepTable(QObject* parent)
    : Preprep(parent)
    , m_memtable(addMemtable(QStringLiteral("MasterBand")))
{
    closeTables();
}

PreprepTable::~PreprepTable()
{
    qDeleteAll(m_columns);
}

void PreprepTable::setTitle(QString title)
{
    m_title = std::move(title);
}

void PreprepTable::setFont(QFont font)
{
    m_font = std::move(font);
}

PreprepTable* PreprepTable::addColumn(QString title, int width, Preprep::Alignment alignment)
{
    m_columns.append(new Column{std::move(title), width, alignment});
    return this;
}

void PreprepTable::setCaption(QString caption)
{
    setVariable(QStringLiteral("Capt"), std::move(caption));
}

void PreprepTable::setFilter(QString filter)
{
    setVariable(QStringLiteral("Filters"), std::move(filter));
}

void PreprepTable::setOperator(QString name)
{
    setVariable(QStringLiteral("OPERATOR"), std::move(name));
}

void PreprepTable::setComputer(QString name)
{
    setVariable(QStringLiteral("COMP_NAME"), std::move(name));
}

bool PreprepTable::load(QByteArray& report, bool& blank)
{
    blank = false;
    // Description layout: title, font family, point size, column count, then title, width and
    // alignment per column.
    write(m_title, report);
    write(m_font.family(), report);
    write(m_font.pointSize(), report);
    write(m_columns.size(), report);
    for (const Column* column : qAsConst(m_columns)) {
        write(column->title, report);
        write(column->width, report);
        write(column->alignment, report);
    }
    return true;
}

bool PreprepTable::prepare()
{
    static const char* const defaults[][2] = {
        {"Capt", ""}, {"Filters", ""}, {"OPERATOR", "-"}, {"COMP_NAME", "-"}};
    for (const auto& entry : defaults) {
        const QString name = QLatin1String(entry[0]);
        // Defaults apply only to names not set before, so the setters win; DATE_REPORT and
        // REC_COUNT are always overwritten, e.g. REC_COUNT "3" for three rows.
        if (!hasVariable(name))
            setVariable(name, QLatin1String(entry[1]));
    }
    setVariable(QStringLiteral("DATE_REPORT"),
                QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
    setVariable(QStringLiteral("REC_COUNT"), QString::number(m_memtable->rows()));
    return true;
}

} // namespace velmor
