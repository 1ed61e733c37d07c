/*
 * Paints grid cells in two stages. paint() recolours a copy of the option's palette from the
 * cell's background colour and its selection state, then hands over to QItemDelegate, whose
 * painting calls the overridden drawDecoration, drawDisplay, drawFocus and drawCheck. drawDisplay
 * draws a small bold badge in the bottom-right corner and shortens the main text's last line to
 * leave room for it. The colour and text rules live in static helpers that need no instance.
 */
#include "custinfo/custdiapobjsdelegate.h"

#include "core/vocab/palette.h"

#include <QBrush>
#include <QPainter>
#include <QTextOption>

#include <algorithm>

namespace palette = velmor::tvra::color::palette;

namespace {

// The model's current cell carries the flag with the user-tristate value.
constexpr int currentCellFlag = 0x100;
// QItemDelegate hands drawDisplay its text with line breaks as U+2028, so lines are split at this
// character.
const QChar lineSeparator(0x2028);

// All three groups are set so the colour holds whether the view is focused, unfocused or disabled.
void setAllGroups(QPalette& colours, QPalette::ColorRole role, const QColor& colour)
{
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        colours.setColor(group, role, colour);
}

// The cell's colour: a colour, or a value that converts to one; none else.
QColor cellColour(const QModelIndex& index)
{
    if (!index.model())
        return QColor();
    const QVariant value = index.data(Qt::BackgroundRole);
    // CommunitsModel supplies backgrounds as QBrush, so both types are handled directly.
    if (value.userType() == QMetaType::QColor)
        return value.value<QColor>();
    if (value.userType() == QMetaType::QBrush)
        return value.value<QBrush>().color();
    if (value.canConvert<QColor>())
        return value.value<QColor>();
    return QColor();
}

QColor viewWindowColour(const QStyleOptionViewItem& option)
{
    // This takes the view's own palette, not the option's, whose Window colour paint has already
    // replaced with the cell's colour.
    return option.widget ? option.widget->palette().color(QPalette::Window) : option.palette.color(QPalette::Window);
}

} // namespace

CustdiapobjsDelegate::CustdiapobjsDelegate(QWidget* parent, bool iconBackground)
    : QItemDelegate(parent)
    , iconBackground(iconBackground)
{
}

QColor CustdiapobjsDelegate::selectedShade(const QColor& c)
{
    static const QList<QPair<QColor, QColor>> shades = {
        {palette::bg_green, palette::bg_acidgreen}, {palette::bg_blue, palette::bg_dblue},
        {palette::bg_dblue, palette::bg_acidblue},  {palette::bg_red, palette::bg_acidred},
        {palette::bg_gray2, palette::bg_white},     {palette::bg_black, palette::bg_black},
        {palette::bg_yellow, palette::bg_yellow2},  {palette::bg_yellow3, palette::bg_yellow4},
        {palette::bg_orange, palette::bg_orange2},
    };
    for (const auto& shade : shades) {
        if (shade.first == c)
            return shade.second;
    }
    // A saturation of 100 becomes 150, and 200 is capped at 255. Alpha is forced to opaque.
    const int saturation = std::min(255, int(float(c.hsvSaturation()) * 1.5f));
    return QColor::fromHsv(c.hsvHue(), saturation, c.value(), 255).toRgb();
}

bool CustdiapobjsDelegate::splitBadge(const QString& text, QString& main, QString& badge)
{
    // The split is at the last slash, so "a/b/c" gives main "a/b" and badge "c".
    const int slash = text.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) {
        main = text;
        badge.clear();
        return false;
    }
    main = text.left(slash);
    badge = text.mid(slash + 1);
    return true;
}

QString CustdiapobjsDelegate::elideLastLine(const QString& text, int width, const QFontMetrics& metrics)
{
    if (width <= 0)
        return text;
    QStringList lines = text.split(lineSeparator, Qt::KeepEmptyParts);
    if (lines.size() < 2)
        return text;
    const QString last = lines.last();
    int n = last.size();
    QString shown = last;
    // For a last line "ABCDE" whose fit is "ABC...", the loop tries ABCDE, then ABCD..., then
    // ABC.... A bare "..." is never tried.
    while (n > 0) {
        if (metrics.horizontalAdvance(shown) <= width) {
            lines.last() = shown;
            return lines.join(lineSeparator);
        }
        --n;
        shown = last.left(n) + QStringLiteral("...");
    }
    // When nothing fits, only the first line is kept, even if there are lines between it and the
    // last.
    return lines.first();
}

void CustdiapobjsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    QColor colour = cellColour(index);
    setAllGroups(opt.palette, QPalette::Window, colour);
    if (opt.state & QStyle::State_Selected) {
        if (colour.isValid())
            setAllGroups(opt.palette, QPalette::HighlightedText,
                         colour == palette::bg_black ? palette::fg_white : QColor(Qt::black));
        else
            colour = option.widget ? option.widget->palette().color(QPalette::Window) : QColor();
        setAllGroups(opt.palette, QPalette::Highlight, colour.isValid() ? selectedShade(colour) : QColor(0, 0, 0, 0));
        // The focus frame is drawn only on a selected cell.
        if (index.model() && (int(index.model()->flags(index)) & currentCellFlag))
            opt.state |= QStyle::State_HasFocus;
    }
    QItemDelegate::paint(painter, opt, index);
}

QSize CustdiapobjsDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return QItemDelegate::sizeHint(option, index) + QSize(0, 4);
}

void CustdiapobjsDelegate::drawDecoration(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                                          const QPixmap& pixmap) const
{
    if (iconBackground && !pixmap.isNull()) {
        // The strip runs from the cell's left edge to 4 pixels past the icon and over the full
        // cell height. It is filled with the view's colour, not the cell's.
        const QRect strip(QPoint(option.rect.left(), option.rect.top()),
                          QPoint(rect.right() + 4, option.rect.bottom()));
        painter->fillRect(strip, viewWindowColour(option));
    }
    QStyleOptionViewItem opt(option);
    setAllGroups(opt.palette, QPalette::Highlight, Qt::transparent);
    QItemDelegate::drawDecoration(painter, opt, rect, pixmap);
}

void CustdiapobjsDelegate::drawDisplay(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                                       const QString& text) const
{
    QStyleOptionViewItem opt(option);
    const QColor window = opt.palette.color(QPalette::Window);
    if (window.isValid() && window == palette::bg_black)
        setAllGroups(opt.palette, QPalette::Text, palette::fg_white);
    const QRect cell = option.rect;
    // The text area reaches the cell's bottom-right corner, not the smaller rect that
    // QItemDelegate computed.
    const QRect textRect(rect.topLeft(), cell.bottomRight());

    QString main;
    QString badge;
    if (!splitBadge(text, main, badge)) {
        QItemDelegate::drawDisplay(painter, opt, textRect, text);
        return;
    }
    // A text ending in "/" is drawn without the slash and with no badge.
    if (badge.isEmpty()) {
        QItemDelegate::drawDisplay(painter, opt, textRect, main);
        return;
    }

    QFont badgeFont = painter->font();
    // pointSize is -1 for a font set in pixels, so the pixel size is scaled then. A 9-point font
    // gives int(7.2) = 7.
    if (badgeFont.pointSize() > 0)
        badgeFont.setPointSize(int(badgeFont.pointSize() * 0.8));
    else
        badgeFont.setPixelSize(int(badgeFont.pixelSize() * 0.8));
    badgeFont.setWeight(75);
    const QFontMetrics badgeMetrics(badgeFont);
    const QRect bounds = badgeMetrics.tightBoundingRect(badge);
    const int average = badgeMetrics.averageCharWidth();
    // With an average width of 6 and bounds from (0, -7) to (11, 0), descent is 5 and half is 2.
    // The badge box is then 14 pixels wide and 13 tall, set 3 pixels in from the corner.
    const int descent = average - (bounds.bottom() + 1);
    const int half = descent / 2;
    const int right = cell.right() - 3;
    const int bottom = cell.bottom() - 3;
    const int left = right - (bounds.right() + half - bounds.left());
    const int top = bottom - (average - 1 - bounds.top());

    // With the text starting 180 pixels left of the cell's right edge and the badge above, the
    // room is 180 - 3 - 13 - 5 = 159 pixels.
    const int room = (cell.right() - rect.left()) - 3 - (right - left) - descent;
    main = elideLastLine(main, room, painter->fontMetrics());
    QItemDelegate::drawDisplay(painter, opt, textRect, main);

    // Saving and restoring keeps the badge font away from any drawing that follows.
    painter->save();
    painter->setFont(badgeFont);
    const QRect box(QPoint(left, top), QPoint(right, bottom));
    painter->fillRect(box, painter->brush());
    painter->drawText(QRectF(left, top, right - left + 1, bottom - top + 1), badge, QTextOption());
    painter->restore();
}

void CustdiapobjsDelegate::drawFocus(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect) const
{
    // The frame covers the same area as the text in drawDisplay, out to the cell's bottom-right
    // corner.
    QItemDelegate::drawFocus(painter, option, QRect(rect.topLeft(), option.rect.bottomRight()));
}

void CustdiapobjsDelegate::drawCheck(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                                     Qt::CheckState state) const
{
    QItemDelegate::drawCheck(painter, option, rect, state);
}
