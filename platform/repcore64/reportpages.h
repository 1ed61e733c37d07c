#pragma once

#include "reportreader.h"

#include <QStringList>

#include <memory>

class QPainter;
class QPagedPaintDevice;

namespace repcore {

// The pages of one report, painted onto any paged device: a PDF file, the
// preview's printer or a real one.
class Pages
{
public:
    virtual ~Pages() = default;
    // Paints every page with `painter`, begun on `device`, a new page between
    // two.
    virtual void paint(QPainter& painter, QPagedPaintDevice* device) const = 0;
    // The rows (or paragraphs) the report holds, for the log.
    virtual int rowCount() const = 0;
};

// A table report: the header block, then the table "MasterBand" (or the first
// table) under its column titles on every page, and page numbers.
std::unique_ptr<Pages> tablePages(Description description, Package package);

// A report of text paragraphs, one after another, wrapped to the page.
std::unique_ptr<Pages> textPages(const QStringList& paragraphs);

// A cell as printed: a date-time (days since 30.12.1899) as
// "dd.MM.yyyy hh:mm:ss" and empty for 0, a number in decimal.
QString cellText(const QVariant& value, qint32 fieldType);

} // namespace repcore
