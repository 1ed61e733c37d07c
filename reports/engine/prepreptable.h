#pragma once

#include "reports/engine/preprep.h"

#include <QFont>

namespace velmor {

// A report of one table: a title, a font, the printed columns and the one
// data table "MasterBand", whose rows are the lines of the printout. The
// header variables "Capt", "Filters", "OPERATOR" and "COMP_NAME" have their
// setters; "DATE_REPORT" and "REC_COUNT" are set on every `show`.
class PreprepTable : public Preprep
{
    Q_OBJECT

public:
    struct Column
    {
        QString title;
        int width; // pixels of the window's grid
        Preprep::Alignment alignment;
    };

    explicit PreprepTable(QObject* parent = nullptr);
    ~PreprepTable() override;

    Memtable* memtable() const { return m_memtable; }
    void setTitle(QString title);
    void setFont(QFont font);
    PreprepTable* addColumn(QString title, int width, Preprep::Alignment alignment);
    void setCaption(QString caption);
    void setFilter(QString filter);
    void setOperator(QString name);
    void setComputer(QString name);

public slots:
    // The description: title, font family, point size (-1 for a size in
    // pixels), the column count and each column's title, width and alignment.
    bool load(QByteArray& report, bool& blank) override;
    // The defaults of the header variables not set, the report's time and
    // the row count.
    bool prepare() override;

private:
    Memtable* m_memtable;
    QString m_title;
    QFont m_font;
    QList<Column*> m_columns;
};

} // namespace velmor
