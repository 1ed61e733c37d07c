#pragma once

#include "reportreader.h"

#include <QFontMetrics>
#include <QPageLayout>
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
    // The orientation the pages want on `pageSize` within `margins`
    // (millimetres): a table whose column titles do not stand whole in the
    // window's proportions on an upright page turns it landscape.
    virtual QPageLayout::Orientation orientation(const QPageSize& pageSize, const QMarginsF& margins) const
    {
        Q_UNUSED(pageSize)
        Q_UNUSED(margins)
        return QPageLayout::Portrait;
    }
};

// A table report: the header block, then the table "MasterBand" (or the first
// table) under its column titles on every page, and page numbers.
std::unique_ptr<Pages> tablePages(Description description, Package package);

// The left edges of a table's columns (one more than there are columns, the
// last the table's right edge) on a table `width` wide: each column at least
// as wide as its title's longest word in `titleMetrics` with `pad` on both
// sides, the rest shared by the window's widths. `fits` tells whether the
// window's proportions alone give every column that width; when even the
// least widths do not fit, they are shrunk alike to `width`. With the width
// each column's texts need (`contentWidths`, one a column, 0 for none),
// columns whose texts would be cut then take the room others leave unused.
QVector<int> columnEdges(const QVector<Column>& columns, const QFontMetrics& titleMetrics, int pad, int width,
                         bool* fits = nullptr, const QVector<int>& contentWidths = {});

// A report of text paragraphs, one after another, wrapped to the page.
std::unique_ptr<Pages> textPages(const QStringList& paragraphs);

// A cell as printed: a date-time (days since 30.12.1899) as
// "dd.MM.yyyy hh:mm:ss" and empty for 0, a number in decimal.
QString cellText(const QVariant& value, qint32 fieldType);

} // namespace repcore
