#include "reportpages.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>

#include <array>
#include <cmath>

namespace repcore {

namespace {

constexpr int defaultPointSize = 10;
constexpr int maxPointSize = 72;

QFont reportFont(const QString& family, int pointSize)
{
    // The family goes through the system's font substitution (fontconfig):
    // "Times New Roman" comes out in the serif face the machine has.
    QFont font(family.isEmpty() ? QStringLiteral("Serif") : family);
    // A size the page cannot hold (or none, -1 for a size in pixels) falls
    // back to the default.
    font.setPointSize(pointSize > 0 && pointSize <= maxPointSize ? pointSize : defaultPointSize);
    return font;
}

QString pageNumberText(int page, int pages)
{
    return QStringLiteral("Страница %1 из %2").arg(page).arg(pages);
}

// The advances of single characters, remembered: summing them estimates a
// text's width far quicker than shaping it.
class CharAdvances
{
public:
    explicit CharAdvances(const QFontMetrics& metrics)
        : m_metrics(metrics)
    {
        m_cached.fill(-1);
    }

    qreal advance(QChar c)
    {
        const ushort code = c.unicode();
        if (code >= m_cached.size())
            return m_metrics.horizontalAdvance(c);
        if (m_cached[code] < 0)
            m_cached[code] = m_metrics.horizontalAdvance(c);
        return m_cached[code];
    }

    qreal width(const QString& text)
    {
        qreal total = 0;
        for (const QChar c : text)
            total += advance(c);
        return total;
    }

    // The text, or its longest beginning that fits `room` with an ellipsis
    // after it; its estimated width in `fittedWidth`.
    QString fitted(const QString& text, qreal room, qreal* fittedWidth)
    {
        const qreal full = width(text);
        if (full <= room) {
            *fittedWidth = full;
            return text;
        }
        const QChar ellipsis(0x2026);
        const qreal ellipsisWidth = advance(ellipsis);
        qreal used = 0;
        int count = 0;
        for (; count < text.size(); ++count) {
            const qreal next = advance(text.at(count));
            if (used + next + ellipsisWidth > room)
                break;
            used += next;
        }
        *fittedWidth = used + ellipsisWidth;
        return text.left(count) + ellipsis;
    }

private:
    const QFontMetrics& m_metrics;
    // Latin and Cyrillic.
    std::array<qreal, 0x500> m_cached;
};

// A cell's lines: its text split at its line breaks.
QStringList cellLines(const QString& text)
{
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return {text};
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    return text.split(breaks);
}

// Column titles wrap between words and stand centred in their cell.
constexpr int titleFlags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap;

int widestWord(const QString& text, const QFontMetrics& metrics)
{
    int widest = 0;
    for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        widest = qMax(widest, metrics.horizontalAdvance(word));
    return widest;
}

// The resolution the pages are painted at, in PDF files and for the
// preview alike.
constexpr int pageDpi = 600;

// The share of a cell's width that its text may take: the sum of the
// characters' advances leaves out the kerning.
constexpr qreal textRoom = 0.95;

class TablePages : public Pages
{
public:
    TablePages(Description description, Package package)
        : m_description(std::move(description))
        , m_package(std::move(package))
    {
        m_table = m_package.table(QStringLiteral("MasterBand"));
        if (m_table == nullptr && !m_package.tables.isEmpty())
            m_table = &m_package.tables.first();
    }

    int rowCount() const override { return m_table ? m_table->rows.size() : 0; }

    QPageLayout::Orientation orientation(const QPageSize& pageSize, const QMarginsF& margins) const override
    {
        // Measured on an image of the pages' resolution: the fonts scale with
        // the resolution, so the titles' widths compare with the page's
        // as they will when painted.
        QImage probe(1, 1, QImage::Format_Mono);
        const int dotsPerMeter = int(std::lround(pageDpi / 0.0254));
        probe.setDotsPerMeterX(dotsPerMeter);
        probe.setDotsPerMeterY(dotsPerMeter);
        const QFont font = reportFont(m_description.fontFamily, m_description.pointSize);
        QFont bold = font;
        bold.setBold(true);
        const QFontMetrics metrics(font, &probe);
        const QFontMetrics boldMetrics(bold, &probe);
        const double widthMm = pageSize.size(QPageSize::Millimeter).width() - margins.left() - margins.right();
        const int width = int(widthMm / 25.4 * pageDpi);
        bool fits = true;
        columnEdges(m_description.columns, boldMetrics, cellPad(metrics), width, &fits);
        return fits ? QPageLayout::Portrait : QPageLayout::Landscape;
    }

    static int cellPad(const QFontMetrics& metrics) { return metrics.averageCharWidth() / 2 + 1; }

    // The width each column needs to print its longest line whole, as the
    // painting measures and fits it; 0 for a column with no text.
    QVector<int> contentWidths(CharAdvances& advances, int pad) const
    {
        const QVector<Column>& columns = m_description.columns;
        QVector<int> widths(columns.size(), 0);
        if (!m_table)
            return widths;
        for (int i = 0; i < columns.size(); ++i) {
            const qint32 type = i < m_table->fields.size() ? m_table->fields[i].type : StringField;
            qreal widest = 0;
            for (const QVector<QVariant>& values : m_table->rows) {
                if (i >= values.size())
                    continue;
                for (const QString& line : cellLines(cellText(values[i], type)))
                    widest = qMax(widest, advances.width(line));
            }
            if (widest > 0)
                widths[i] = int(std::ceil(widest / textRoom)) + 2 * pad + 1;
        }
        return widths;
    }

    void paint(QPainter& painter, QPagedPaintDevice* device) const override
    {
        const QFont font = reportFont(m_description.fontFamily, m_description.pointSize);
        QFont bold = font;
        bold.setBold(true);
        QFont titleFont = bold;
        titleFont.setPointSizeF(font.pointSizeF() * 1.5);
        const QFontMetrics metrics(font, device);
        const QFontMetrics boldMetrics(bold, device);
        const QFontMetrics titleMetrics(titleFont, device);

        const int width = device->width();
        const int height = device->height();
        const int lineHeight = metrics.lineSpacing();
        const int rowHeight = lineHeight + lineHeight / 3;
        const int pad = cellPad(metrics);
        const int footerHeight = lineHeight * 2;

        // The header block of the first page.
        QStringList header;
        const QString caption = m_package.variable(QStringLiteral("Capt"));
        if (!caption.isEmpty())
            header << caption;
        const QString filters = m_package.variable(QStringLiteral("Filters"));
        for (const QString& line : filters.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
            if (!line.trimmed().isEmpty())
                header << line;
        }
        QString recCount = m_package.variable(QStringLiteral("REC_COUNT"));
        if (recCount.isNull())
            recCount = QString::number(rowCount());
        header << QStringLiteral("Оператор: %1").arg(m_package.variable(QStringLiteral("OPERATOR")))
               << QStringLiteral("Компьютер: %1").arg(m_package.variable(QStringLiteral("COMP_NAME")))
               << QStringLiteral("Дата отчета: %1").arg(m_package.variable(QStringLiteral("DATE_REPORT")))
               << QStringLiteral("Записей: %1").arg(recCount);
        const int headerHeight = titleMetrics.lineSpacing() * 3 / 2 + lineHeight * header.size() + lineHeight;

        // The columns: their widths scaled from the window's pixels to the
        // page, each wide enough for its title's words; columns whose texts
        // would be cut take the room that emptier ones do not use.
        const QVector<Column>& columns = m_description.columns;
        CharAdvances advances(metrics);
        const QVector<int> left = columnEdges(columns, boldMetrics, pad, width, nullptr,
                                              contentWidths(advances, pad));
        // The title row: as high as the title with the most lines.
        int titleHeight = rowHeight;
        for (int i = 0; i < columns.size(); ++i) {
            const QRect needed = boldMetrics.boundingRect(QRect(0, 0, left[i + 1] - left[i] - 2 * pad, height),
                                                          titleFlags, columns[i].title);
            titleHeight = qMax(titleHeight, needed.height() + rowHeight - lineHeight);
        }
        QVector<qint32> types(columns.size(), StringField);
        for (int i = 0; i < columns.size(); ++i) {
            if (m_table && i < m_table->fields.size())
                types[i] = m_table->fields[i].type;
        }

        // A cell's text keeps its line breaks: each line is printed on its own
        // and a row is as high as its cell with the most lines.
        const int rows = rowCount();
        QVector<int> rowLines(rows, 1);
        for (int r = 0; r < rows; ++r) {
            const QVector<QVariant>& values = m_table->rows[r];
            for (int i = 0; i < columns.size() && i < values.size(); ++i) {
                if (types[i] != IntegerField && types[i] != DateTimeField)
                    rowLines[r] = qMax(rowLines[r], cellLines(values[i].toString()).size());
            }
        }
        const auto heightOf = [&](int r) { return rowHeight + (rowLines[r] - 1) * lineHeight; };

        // Rows per page: the first page under the header block; a page
        // holds at least one row, however high.
        const int bodyHeight = height - footerHeight - titleHeight;
        QVector<int> pageEnds;
        for (int r = 0, used = 0; r < rows; ++r) {
            const int room = bodyHeight - (pageEnds.isEmpty() ? headerHeight : 0);
            const int start = pageEnds.isEmpty() ? 0 : pageEnds.last();
            if (r > start && used + heightOf(r) > room) {
                pageEnds << r;
                used = 0;
            }
            used += heightOf(r);
        }
        pageEnds << rows;
        const int pages = pageEnds.size();

        // The text's base line in a row's first line, as a rectangle's
        // vertical centring puts it in a one-line row.
        const int baseline = (rowHeight - metrics.height()) / 2 + metrics.ascent();
        QPen gridPen(Qt::black);
        gridPen.setCosmetic(true);
        int row = 0;
        for (int page = 1; page <= pages; ++page) {
            if (page > 1)
                device->newPage();
            int y = 0;
            if (page == 1) {
                painter.setFont(titleFont);
                painter.drawText(QRect(0, y, width, titleMetrics.lineSpacing()), Qt::AlignHCenter | Qt::AlignVCenter,
                                 m_description.title);
                y += titleMetrics.lineSpacing() * 3 / 2;
                painter.setFont(font);
                for (const QString& line : qAsConst(header)) {
                    painter.drawText(QRect(0, y, width, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                                     metrics.elidedText(line, Qt::ElideRight, width));
                    y += lineHeight;
                }
                y += lineHeight;
            }
            const int tableTop = y;
            if (!columns.isEmpty()) {
                // The column titles, on every page.
                painter.fillRect(QRect(0, y, width, titleHeight), QColor(0xe0, 0xe0, 0xe0));
                painter.setFont(bold);
                for (int i = 0; i < columns.size(); ++i) {
                    const int cellWidth = left[i + 1] - left[i] - 2 * pad;
                    painter.drawText(QRect(left[i] + pad, y, cellWidth, titleHeight), titleFlags, columns[i].title);
                }
                y += titleHeight;
                painter.setFont(font);
                painter.setPen(gridPen);
                for (; row < pageEnds[page - 1]; ++row) {
                    const QVector<QVariant>& values = m_table->rows[row];
                    for (int i = 0; i < columns.size(); ++i) {
                        if (i >= values.size())
                            break;
                        const QString text = cellText(values[i], types[i]);
                        if (text.isEmpty())
                            continue;
                        const int cellWidth = left[i + 1] - left[i] - 2 * pad;
                        const QStringList lines = cellLines(text);
                        for (int n = 0; n < lines.size(); ++n) {
                            // Measured by the characters' advances, without
                            // shaping, with a margin for the kerning the sum
                            // leaves out; a line too long is cut to fit and
                            // ends in an ellipsis.
                            qreal textWidth = 0;
                            const QString shown = advances.fitted(lines[n], cellWidth * textRoom, &textWidth);
                            const qreal x
                                = left[i] + pad + (columns[i].alignment == 2 ? (cellWidth - textWidth) / 2 : 0);
                            painter.drawText(QPointF(x, y + baseline + n * lineHeight), shown);
                        }
                    }
                    y += heightOf(row);
                    painter.drawLine(0, y, width, y);
                }
                // The grid: the frame and the column lines of this page.
                painter.drawRect(QRect(0, tableTop, width - 1, y - tableTop));
                painter.drawLine(0, tableTop + titleHeight, width, tableTop + titleHeight);
                for (int i = 1; i < columns.size(); ++i)
                    painter.drawLine(left[i], tableTop, left[i], y);
            }
            painter.drawText(QRect(0, height - lineHeight, width, lineHeight), Qt::AlignRight | Qt::AlignVCenter,
                             pageNumberText(page, pages));
        }
    }

private:
    Description m_description;
    Package m_package;
    const Table* m_table = nullptr;
};

class TextPages : public Pages
{
public:
    explicit TextPages(const QStringList& paragraphs)
        : m_paragraphs(paragraphs)
    {
    }

    int rowCount() const override { return m_paragraphs.size(); }

    void paint(QPainter& painter, QPagedPaintDevice* device) const override
    {
        const QFont font = reportFont(QString(), 11);
        const QFontMetrics metrics(font, device);
        const int width = device->width();
        const int height = device->height();
        const int lineHeight = metrics.lineSpacing();
        const int bottom = height - lineHeight * 2;

        // Laid out first, so that every page can say how many there are.
        struct Placed
        {
            int page;
            int paragraph;
            int line;
            int y;
        };
        std::vector<std::unique_ptr<QTextLayout>> layouts;
        QVector<Placed> placed;
        int page = 1;
        int y = 0;
        for (int p = 0; p < m_paragraphs.size(); ++p) {
            auto layout = std::make_unique<QTextLayout>(m_paragraphs[p], font, device);
            layout->beginLayout();
            for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
                line.setLineWidth(width);
                if (y + lineHeight > bottom && y > 0) {
                    ++page;
                    y = 0;
                }
                placed.append({page, p, line.lineNumber(), y});
                y += lineHeight;
            }
            layout->endLayout();
            layouts.push_back(std::move(layout));
            y += lineHeight / 2;
        }
        const int pages = page;
        painter.setFont(font);
        int current = 1;
        for (const Placed& item : qAsConst(placed)) {
            while (current < item.page) {
                painter.drawText(QRect(0, height - lineHeight, width, lineHeight), Qt::AlignRight | Qt::AlignVCenter,
                                 pageNumberText(current, pages));
                device->newPage();
                ++current;
            }
            const QTextLine line = layouts[size_t(item.paragraph)]->lineAt(item.line);
            line.draw(&painter, QPointF(0, item.y - line.y()));
        }
        for (; current <= pages; ++current) {
            painter.drawText(QRect(0, height - lineHeight, width, lineHeight), Qt::AlignRight | Qt::AlignVCenter,
                             pageNumberText(current, pages));
            if (current < pages)
                device->newPage();
        }
    }

private:
    QStringList m_paragraphs;
};

// Columns whose texts are cut take room from columns wider than their own
// texts (an empty column needs only its title's room): each cut column as
// much as it lacks when the others can spare it, else all they can spare, in
// proportion to what each lacks; each wide column gives in proportion to
// what it can spare.
void giveWayToContent(QVector<double>& widths, const QVector<int>& least, const QVector<int>& contentWidths)
{
    const int count = widths.size();
    QVector<double> spare(count, 0);
    QVector<double> lack(count, 0);
    double spareTotal = 0;
    double lackTotal = 0;
    for (int i = 0; i < count; ++i) {
        const double needed = qMax(least[i], contentWidths[i]);
        spare[i] = qMax(0.0, widths[i] - needed);
        lack[i] = qMax(0.0, needed - widths[i]);
        spareTotal += spare[i];
        lackTotal += lack[i];
    }
    if (spareTotal <= 0 || lackTotal <= 0)
        return;
    const double moved = qMin(spareTotal, lackTotal);
    for (int i = 0; i < count; ++i)
        widths[i] += lack[i] * moved / lackTotal - spare[i] * moved / spareTotal;
}

} // namespace

QVector<int> columnEdges(const QVector<Column>& columns, const QFontMetrics& titleMetrics, int pad, int width,
                         bool* fits, const QVector<int>& contentWidths)
{
    const int count = columns.size();
    QVector<int> least(count);
    qint64 leastTotal = 0;
    for (int i = 0; i < count; ++i) {
        least[i] = widestWord(columns[i].title, titleMetrics) + 2 * pad + 1;
        leastTotal += least[i];
    }
    QVector<double> widths(count, 0);
    bool widened = false;
    if (leastTotal > width) {
        for (int i = 0; i < count; ++i)
            widths[i] = double(least[i]) * width / double(leastTotal);
    } else {
        // The window's shares, except that a column below its least width
        // takes that width and leaves the others the rest, shared again.
        QVector<bool> fixed(count, false);
        for (bool changed = true; changed;) {
            changed = false;
            double room = width;
            qint64 shares = 0;
            int open = 0;
            for (int i = 0; i < count; ++i) {
                if (fixed[i]) {
                    room -= least[i];
                } else {
                    shares += qMax(columns[i].width, 0);
                    ++open;
                }
            }
            for (int i = 0; i < count; ++i) {
                if (fixed[i]) {
                    widths[i] = least[i];
                    continue;
                }
                widths[i] = shares > 0 ? room * qMax(columns[i].width, 0) / double(shares) : room / open;
                if (widths[i] < least[i]) {
                    fixed[i] = true;
                    changed = true;
                    widened = true;
                }
            }
        }
    }
    if (fits != nullptr)
        *fits = leastTotal <= width && !widened;
    if (contentWidths.size() == count)
        giveWayToContent(widths, least, contentWidths);
    QVector<int> edges(count + 1, 0);
    double at = 0;
    for (int i = 0; i < count; ++i) {
        at += widths[i];
        edges[i + 1] = i + 1 == count ? width : int(std::lround(at));
    }
    return edges;
}

QString cellText(const QVariant& value, qint32 fieldType)
{
    switch (fieldType) {
    case IntegerField:
        return QString::number(value.toInt());
    case DateTimeField: {
        const double days = value.toDouble();
        if (days == 0 || !std::isfinite(days) || std::fabs(days) > 3.0e6)
            return QString();
        const qint64 msecs = std::llround(days * 86400000.0);
        const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
        return zero.addMSecs(msecs).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    }
    default:
        return value.toString();
    }
}

std::unique_ptr<Pages> tablePages(Description description, Package package)
{
    return std::make_unique<TablePages>(std::move(description), std::move(package));
}

std::unique_ptr<Pages> textPages(const QStringList& paragraphs)
{
    return std::make_unique<TextPages>(paragraphs);
}

} // namespace repcore
