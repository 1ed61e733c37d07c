// The card-range cell painter on a tree view over a small item model with the
// grid's roles, drawn offscreen and read back pixel by pixel.
#include "custinfo/custdiapobjsdelegate.h"

#include "core/vocab/palette.h"
#include "tests/testroot.h"
#include "uikit/viewstyles.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStandardItemModel>
#include <QTreeView>
#include <QtTest>

namespace palette = velmor::tvra::color::palette;

namespace {

// QItemDelegate hands a cell's text to drawDisplay with each newline replaced by this character.
// The recorded keys, and the texts the elision test builds, use it in place of "\n".
const QChar lineSeparator(0x2028);

// What the painter handed the display step of each cell, by its text.
struct Seen
{
    // The palette colours and focus state the delegate handed to the display step, recorded so the
    // tests can check them without reading pixels.
    QColor highlight;
    QColor highlightedText;
    bool focus = false;
};

// Records every text it displays, keyed by that text, so a later draw of the same text overwrites
// the earlier one. The map is mutable because drawDisplay is const.
class RecordingDelegate : public CustdiapobjsDelegate
{
public:
    using CustdiapobjsDelegate::CustdiapobjsDelegate;
    mutable QMap<QString, Seen> seen;

protected:
    void drawDisplay(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                     const QString& text) const override
    {
        seen.insert(text, {option.palette.color(QPalette::Highlight), option.palette.color(QPalette::HighlightedText),
                           bool(option.state & QStyle::State_HasFocus)});
        CustdiapobjsDelegate::drawDisplay(painter, option, rect, text);
    }
};

// A grid of cells as the range objects grid shows them.
struct Grid
{
    // Members are built in declaration order, so the view exists before the delegate is given it.
    // They are destroyed in reverse, so the delegate goes first, and the style outlives the view
    // that uses it.
    QStandardItemModel model;
    velmor::tvra::mvc::TreeViewSolidStyle style;
    QTreeView view;
    RecordingDelegate delegate;

    // Whether the delegate leaves the strip under a cell's icon in the window colour is fixed
    // here, for the grid's whole life.
    explicit Grid(bool iconBackground, int columns = 3)
        : delegate(&view, iconBackground)
    {
        model.setColumnCount(columns);
        view.setStyle(&style);
        view.setModel(&model);
        view.setItemDelegate(&delegate);
        view.setRootIsDecorated(false);
        view.header()->hide();
        // Only the painter's focus frame: the view never takes the focus.
        view.setFocusPolicy(Qt::NoFocus);
        view.setSelectionMode(QAbstractItemView::MultiSelection);
        view.setSelectionBehavior(QAbstractItemView::SelectItems);
        // A magenta window colour shows up in pixels wherever the delegate leaves the background
        // unpainted. It is also the colour a cell without its own colour falls back to.
        QPalette colours = view.palette();
        colours.setColor(QPalette::Window, QColor(255, 0, 255));
        view.setPalette(colours);
        // A fixed font and pixel size keep text widths, and so elision and row heights, the same
        // from run to run.
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(14);
        view.setFont(font);
        // Wide enough for three 170-pixel columns, plus 10 pixels to spare.
        view.resize(3 * 170 + 10, 260);
    }

    // An invalid colour sets no background role, so the delegate sees only the view's palette for
    // that cell.
    QStandardItem* cell(int row, int column, const QString& text, const QVariant& colour)
    {
        auto* item = new QStandardItem(text);
        if (colour.isValid())
            item->setData(colour, Qt::BackgroundRole);
        model.setItem(row, column, item);
        return item;
    }

    // Every column is set to 170 pixels before the view is shown. If the window is never exposed
    // the result is a null image, which every caller checks.
    QImage render()
    {
        for (int column = 0; column < model.columnCount(); ++column)
            view.setColumnWidth(column, 170);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            return QImage();
        // Converted to RGB32 so each pixel compares as an opaque colour.
        return view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    QRect rect(int row, int column) const { return view.visualRect(model.index(row, column)); }
    // Adds to the selection; the grid's multi-selection mode keeps earlier cells selected.
    void select(int row, int column)
    {
        view.selectionModel()->select(model.index(row, column), QItemSelectionModel::Select);
    }
};

// Counts pixels of exactly this colour inside the rectangle, including its right and bottom edges.
int countColour(const QImage& image, const QRect& area, const QColor& colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += QColor(image.pixel(x, y)) == colour ? 1 : 0;
    }
    return count;
}

// Counts pixels whose grey level is below 100. A yellow or red icon stays above that, so only text
// and the badge count as ink.
int countDark(const QImage& image, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
    }
    return count;
}

// A fixed-width font, so that widths can be counted in characters.
QFont monoFont()
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(12);
    return font;
}

// The width of so many characters; 0 or less as it is.
int charsWidth(int chars, const QFontMetrics& metrics)
{
    // The advance of that many "a" characters. A count of 0 or less is passed through unchanged,
    // so the elision tests can ask for no room at all or for a negative width.
    return chars > 0 ? metrics.horizontalAdvance(QString(chars, QLatin1Char('a'))) : chars;
}

// Keeps hue and value and raises saturation by half, capped at 255. For example, (200, 100, 100)
// has saturation 128, which becomes 192.
QColor moreSaturated(const QColor& c)
{
    return QColor::fromHsv(c.hsvHue(), qMin(255, c.hsvSaturation() * 3 / 2), c.value()).toRgb();
}

} // namespace

class TestCustdiapobjsDelegate : public QObject
{
    Q_OBJECT

private slots:
    // A fresh directory for the pictures that some tests save.
    void initTestCase()
    {
        QDir(testroot::path()).removeRecursively();
        QVERIFY(QDir().mkpath(testroot::path()));
    }

    // Named palette colours map to fixed highlight pairs, and a brush counts the same as its
    // colour. Black alone gets white highlighted text; every other colour gets black text.
    void selectedShade_data()
    {
        QTest::addColumn<QVariant>("colour");
        QTest::addColumn<QColor>("highlight");
        QTest::addColumn<QColor>("highlightedText");
        const QColor black(Qt::black);
        QTest::newRow("green") << QVariant(palette::bg_green) << palette::bg_acidgreen << black;
        QTest::newRow("blue") << QVariant(palette::bg_blue) << palette::bg_dblue << black;
        QTest::newRow("dark blue") << QVariant(palette::bg_dblue) << palette::bg_acidblue << black;
        QTest::newRow("red") << QVariant(palette::bg_red) << palette::bg_acidred << black;
        QTest::newRow("grey") << QVariant(palette::bg_gray2) << palette::bg_white << black;
        QTest::newRow("black") << QVariant(palette::bg_black) << palette::bg_black << palette::fg_white;
        QTest::newRow("yellow") << QVariant(palette::bg_yellow) << palette::bg_yellow2 << black;
        QTest::newRow("yellow 3") << QVariant(palette::bg_yellow3) << palette::bg_yellow4 << black;
        QTest::newRow("orange") << QVariant(palette::bg_orange) << palette::bg_orange2 << black;
        QTest::newRow("brush of green") << QVariant(QBrush(palette::bg_green)) << palette::bg_acidgreen << black;
        // (200, 100, 100): hue 0, saturation 128, value 200.
        QTest::newRow("other colour") << QVariant(QColor(200, 100, 100)) << QColor::fromHsv(0, 192, 200).toRgb() << black;
        // No colour: the view's window colour (255, 0, 255) is fully
        // saturated already; the highlighted text stays the view's.
        QTest::newRow("no colour") << QVariant() << QColor(255, 0, 255) << QColor();
    }

    // The shade both as the display step is handed it and as it is painted.
    void selectedShade()
    {
        QFETCH(QVariant, colour);
        QFETCH(QColor, highlight);
        QFETCH(QColor, highlightedText);
        Grid grid(false);
        grid.cell(0, 0, QStringLiteral("1001"), colour);
        grid.select(0, 0);
        const QImage image = grid.render();
        QVERIFY(!image.isNull());
        QVERIFY(grid.delegate.seen.contains(QStringLiteral("1001")));
        const Seen seen = grid.delegate.seen.value(QStringLiteral("1001"));
        QCOMPARE(seen.highlight, highlight);
        // The static shade of the colour the cell actually shows must equal what the painter
        // handed over. A cell with no colour of its own uses the view's window colour.
        QCOMPARE(CustdiapobjsDelegate::selectedShade(colour.isValid() ? colour.value<QColor>() : QColor(255, 0, 255)),
                 highlight);
        if (highlightedText.isValid())
            QCOMPARE(seen.highlightedText, highlightedText);
        else
            QCOMPARE(seen.highlightedText, grid.view.palette().color(QPalette::HighlightedText));
        const QRect cell = grid.rect(0, 0);
        // A pixel 2 inside the right edge, on the middle row, must be painted in the highlight
        // colour.
        QCOMPARE(image.pixel(cell.right() - 2, cell.center().y()), highlight.rgb());
        // Nothing is current and the view takes no focus, so no focus frame is handed over.
        QVERIFY(!seen.focus);
    }

    // The shade keeps hue 0 and value 200. A colour already at full saturation, such as (100, 0,
    // 200), stays at 255.
    void otherColourIsMoreSaturated()
    {
        const QColor shade = CustdiapobjsDelegate::selectedShade(QColor(200, 100, 100));
        QCOMPARE(shade.hsvHue(), 0);
        QCOMPARE(shade.value(), 200);
        QCOMPARE(shade, moreSaturated(QColor(200, 100, 100)));
        QCOMPARE(CustdiapobjsDelegate::selectedShade(QColor(100, 0, 200)).hsvSaturation(), 255);
    }

    // Splits at the last slash: "12/3/Б" gives "12/3" and "Б". Without a slash, the method returns
    // false and the whole text is the main part.
    void splitBadge_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("split");
        QTest::addColumn<QString>("main");
        QTest::addColumn<QString>("badge");
        QTest::newRow("no slash") << "1001\nОхрана" << false << "1001\nОхрана" << "";
        QTest::newRow("badge") << "1001/7" << true << "1001" << "7";
        QTest::newRow("ends with the only slash") << "1001/" << true << "1001" << "";
        QTest::newRow("two slashes") << "12/3/Б" << true << "12/3" << "Б";
    }

    void splitBadge()
    {
        QFETCH(QString, text);
        QFETCH(bool, split);
        QFETCH(QString, main);
        QFETCH(QString, badge);
        QString gotMain;
        // The badge starts as "x", so the checks show it is overwritten even when there is no
        // slash.
        QString gotBadge = QStringLiteral("x");
        QCOMPARE(CustdiapobjsDelegate::splitBadge(text, gotMain, gotBadge), split);
        QCOMPARE(gotMain, main);
        QCOMPARE(gotBadge, badge);
    }

    // A text ending in its only "/" draws no badge: nothing dark in the corner.
    void noBadgeAfterATrailingSlash()
    {
        // The corner box is 12 by 12 pixels and starts 14 pixels in from the right and bottom
        // edges. It must stay ink-free while the cell as a whole has text.
        Grid grid(false, 1);
        grid.cell(0, 0, QStringLiteral("1001\nОхрана/"), palette::bg_green);
        const QImage image = grid.render();
        QVERIFY(!image.isNull());
        const QRect cell = grid.rect(0, 0);
        QCOMPARE(countDark(image, QRect(cell.right() - 14, cell.bottom() - 14, 12, 12)), 0);
        QVERIFY(countDark(image, cell) > 0);
    }

    // Widths are counted in characters of a fixed-width font, in which "ab..." is as wide as five
    // letters. Only the last line is shortened, even when an earlier line is wider. If not even
    // one letter fits before the dots, the last line and its separator are dropped. A width of 0
    // or less leaves the text untouched, and an empty last line is dropped only when the width is
    // positive.
    void elideLastLine_data()
    {
        QTest::addColumn<int>("widthChars");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("drawn");
        const QString two = QStringLiteral("Первая") + lineSeparator + QStringLiteral("abcdef");
        QTest::newRow("fits") << 6 << two << two;
        QTest::newRow("shortened") << 5 << two << QStringLiteral("Первая") + lineSeparator + QStringLiteral("ab...");
        QTest::newRow("one letter left") << 4 << two << QStringLiteral("Первая") + lineSeparator + QStringLiteral("a...");
        QTest::newRow("nothing fits") << 3 << two << QStringLiteral("Первая");
        QTest::newRow("no room") << 0 << two << two;
        QTest::newRow("one line") << 2 << QStringLiteral("abcdef") << QStringLiteral("abcdef");
        QTest::newRow("empty last line") << 5 << QStringLiteral("Первая") + lineSeparator << QStringLiteral("Первая");
        QTest::newRow("empty last line, no room")
            << -1 << QStringLiteral("Первая") + lineSeparator << QStringLiteral("Первая") + lineSeparator;
        QTest::newRow("three lines, the last shortened")
            << 5 << QStringLiteral("a") + lineSeparator + QStringLiteral("bbbbbbbb") + lineSeparator + QStringLiteral("cccccc")
            << QStringLiteral("a") + lineSeparator + QStringLiteral("bbbbbbbb") + lineSeparator + QStringLiteral("cc...");
    }

    // Measured with a fixed-width font: widths in characters.
    void elideLastLine()
    {
        QFETCH(int, widthChars);
        QFETCH(QString, text);
        QFETCH(QString, drawn);
        const QFontMetrics metrics(monoFont());
        // Checks the assumption the data rows rely on: the dots are as wide as three letters.
        QCOMPARE(metrics.horizontalAdvance(QStringLiteral("ab...")), metrics.horizontalAdvance(QStringLiteral("aaaaa")));
        const int width = charsWidth(widthChars, metrics);
        QCOMPARE(CustdiapobjsDelegate::elideLastLine(text, width, metrics), drawn);
    }

    // A name too long for its column keeps to its lines, the last one
    // shortened: the row is as high as any other of two lines.
    void longNameShortened_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("withIcon");
        QTest::newRow("fits") << "1\nМодуль" << true;
        QTest::newRow("too long") << "1\nМодуль входов и выходов" << false;
        QTest::newRow("too long beside an icon") << "1\nМодуль входов и выходов" << true;
        QTest::newRow("too long with a badge") << "1\nМодуль входов и выходов/П" << true;
    }

    void longNameShortened()
    {
        QFETCH(QString, text);
        QFETCH(bool, withIcon);
        // Both rows hold two-line texts, so a correctly shortened long name gives the same height
        // and the same number of ink runs as the short row.
        const int lines = 2;
        // Two columns: the first keeps its width, the last takes the rest.
        Grid grid(false, 2);
        QStandardItem* item = grid.cell(0, 0, text, palette::bg_green);
        grid.cell(1, 0, QStringLiteral("2\nШлейф"), palette::bg_green);
        constexpr int iconWidth = 30;
        if (withIcon) {
            QPixmap pixmap(iconWidth, 16);
            pixmap.fill(QColor(255, 255, 0));
            item->setData(pixmap, Qt::DecorationRole);
        }
        const QImage image = grid.render();
        QVERIFY(!image.isNull());
        // Saved under the row's data tag, so each case's picture stays separate.
        QVERIFY(image.save(testroot::path() + QStringLiteral("/rangegrid-long-%1.png").arg(QTest::currentDataTag())));
        const QRect cell = grid.rect(0, 0);
        // A too-long name must not make its row taller than the plain two-line row below it.
        QCOMPARE(cell.height(), grid.rect(1, 0).height());
        // The text's lines: runs of pixel rows with ink (the icon is light),
        // left of the badge's corner.
        const QRect area(cell.left(), cell.top(), cell.width() - 22, cell.height());
        int runs = 0;
        bool inRun = false;
        // Each change from an ink-free pixel row to an inked one starts a new line of text, so two
        // lines give two runs.
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const bool ink = countDark(image, QRect(area.left(), y, area.width(), 1)) > 0;
            runs += ink && !inRun ? 1 : 0;
            inRun = ink;
        }
        QCOMPARE(runs, lines);
    }

    // The badge in the bottom-right corner, 3 pixels inside; the main text
    // above and to the left; a black cell with near-white text; the focus
    // frame on the model's current cell only. The picture is kept.
    void gridPicture()
    {
        Grid grid(true);
        const QPixmap icon = [] {
            QPixmap pixmap(16, 16);
            pixmap.fill(QColor(255, 0, 0));
            return pixmap;
        }();
        // Four rows, each with an iconned green cell, a red cell with badge "Б", and a grey cell;
        // the last grey cell is black instead.
        for (int row = 0; row < 4; ++row) {
            QStandardItem* first = grid.cell(row, 0, QStringLiteral("%1\nОхрана/%2").arg(1001 + row).arg(row + 1),
                                             palette::bg_green);
            first->setData(icon, Qt::DecorationRole);
            grid.cell(row, 1, QStringLiteral("Шлейф %1\nЗона/Б").arg(row + 1), palette::bg_red);
            grid.cell(row, 2, QStringLiteral("Реле %1").arg(row + 1), row == 3 ? palette::bg_black : palette::bg_gray2);
        }
        QStandardItem* current = grid.model.item(1, 1);
        // Only this item carries the extra flag. The checks below expect the focus frame on it,
        // and not on row 2's selected cell beside it.
        current->setFlags(current->flags() | Qt::ItemFlag(0x100));
        grid.select(1, 1);
        grid.select(2, 1);
        grid.select(0, 0);
        grid.view.resizeColumnToContents(0);
        const QImage image = grid.render();
        QVERIFY(!image.isNull());
        QVERIFY(image.save(testroot::path() + QStringLiteral("/rangegrid.png")));

        // The selected green cell in acid green.
        const QRect selected = grid.rect(0, 0);
        // More than a third of the selected green cell must be acid green.
        QVERIFY(countColour(image, selected, palette::bg_acidgreen) > selected.width() * selected.height() / 3);
        // The badge: dark pixels in the corner box, none in the 3-pixel margin.
        const QRect plain = grid.rect(3, 1);
        // Row 3's red cell is not selected, so its badge is read against the plain red background.
        const QRect corner(plain.right() - 14, plain.bottom() - 14, 12, 12);
        QVERIFY(countDark(image, corner) > 0);
        // Neither the two rightmost pixel columns nor the two bottom pixel rows may hold ink,
        // which keeps the badge 3 pixels inside the cell.
        QCOMPARE(countDark(image, QRect(plain.right() - 1, plain.top(), 2, plain.height())), 0);
        QCOMPARE(countDark(image, QRect(plain.left(), plain.bottom() - 1, plain.width(), 2)), 0);
        // Near-white text on black.
        QVERIFY(countColour(image, grid.rect(3, 2), palette::fg_white) > 0);
        // The focus frame (solid black) on the current cell only.
        const QRect focused = grid.rect(1, 1);
        // Keys use the line separator, because that is how the delegate receives the newline.
        QVERIFY(grid.delegate.seen.value(QStringLiteral("Шлейф 2") + lineSeparator + QStringLiteral("Зона/Б")).focus);
        QVERIFY(!grid.delegate.seen.value(QStringLiteral("Шлейф 3") + lineSeparator + QStringLiteral("Зона/Б")).focus);
        // The current cell's left edge is the frame's black. The other selected cell's left edge
        // shows its acid red shade, so it has no frame.
        QCOMPARE(QColor(image.pixel(focused.left(), focused.center().y())), QColor(Qt::black));
        const QRect other = grid.rect(2, 1);
        QCOMPARE(QColor(image.pixel(other.left(), other.center().y())), palette::bg_acidred);
    }

    // The strip appears only when it is switched on and the cell has a pixmap.
    void iconStrip_data()
    {
        QTest::addColumn<bool>("iconBackground");
        QTest::addColumn<bool>("withIcon");
        QTest::addColumn<bool>("strip");
        QTest::newRow("strip") << true << true << true;
        QTest::newRow("switched off") << false << true << false;
        QTest::newRow("no pixmap") << true << false << false;
    }

    void iconStrip()
    {
        QFETCH(bool, iconBackground);
        QFETCH(bool, withIcon);
        QFETCH(bool, strip);
        Grid grid(iconBackground, 1);
        QStandardItem* item = grid.cell(0, 0, QStringLiteral("1001"), palette::bg_green);
        if (withIcon) {
            QPixmap pixmap(16, 16);
            pixmap.fill(QColor(255, 0, 0));
            item->setData(pixmap, Qt::DecorationRole);
        }
        const QImage image = grid.render();
        QVERIFY(!image.isNull());
        const QRect cell = grid.rect(0, 0);
        const int y = cell.center().y();
        // Scans the middle row for the rightmost red pixel, which is the right edge of the icon.
        // It stays at the cell's left edge when there is no icon.
        int iconRight = cell.left();
        for (int x = cell.left(); x <= cell.right(); ++x) {
            if (QColor(image.pixel(x, y)) == QColor(255, 0, 0))
                iconRight = x;
        }
        QCOMPARE(iconRight > cell.left(), withIcon);
        const QColor window(255, 0, 255);
        const QColor expected = strip ? window : palette::bg_green;
        // The top-left pixel shows the window colour when the strip is drawn, and the cell's green
        // otherwise.
        QCOMPARE(QColor(image.pixel(cell.left(), cell.top())), expected);
        if (withIcon) {
            // The strip reaches four pixels past the icon's last column; the fifth pixel is the
            // cell's green.
            QCOMPARE(QColor(image.pixel(iconRight + 4, cell.bottom())), expected);
            QCOMPARE(QColor(image.pixel(iconRight + 5, cell.top())), palette::bg_green);
        }
    }

    // For the same option and index, the delegate's hint must be a plain QItemDelegate's hint plus
    // 4 pixels of height and no extra width.
    void sizeHintAddsFourPixels()
    {
        QStandardItemModel model(1, 1);
        model.setItem(0, 0, new QStandardItem(QStringLiteral("1001\nОхрана/7")));
        QStyleOptionViewItem option;
        option.font = QFont(QStringLiteral("DejaVu Sans"), 11);
        const QModelIndex index = model.index(0, 0);
        CustdiapobjsDelegate delegate(nullptr, true);
        QItemDelegate plain;
        QCOMPARE(delegate.sizeHint(option, index), plain.sizeHint(option, index) + QSize(0, 4));
    }
};

QTEST_MAIN(TestCustdiapobjsDelegate)
#include "tst_custdiapobjsdelegate.moc"
