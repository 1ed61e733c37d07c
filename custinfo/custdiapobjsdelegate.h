#pragma once

#include <QItemDelegate>

class QFontMetrics;

// Paints the cells of the card-range objects grid. Beside the standard item
// painting: a badge after the text's last "/" drawn small and bold in the
// cell's bottom-right corner (the last line of the main text shortened with
// "..." so that it does not run under it); a selected cell highlighted in a
// stronger shade of its own colour; near-white text on a black cell; the
// strip behind an icon in the view's window colour (with iconBackground);
// a focus frame on the model's current cell (item flag 0x100) while selected.
// GUI thread only.
class CustdiapobjsDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    CustdiapobjsDelegate(QWidget* parent, bool iconBackground);

    // The highlight of a selected cell of colour c: the palette's stronger
    // shade, or else the same hue and value with 1.5 times the saturation.
    static QColor selectedShade(const QColor& c);
    // Splits a cell text at its last "/" into the main text and the badge;
    // false, main the whole text, when there is no "/". A text ending in "/"
    // has an empty badge.
    static bool splitBadge(const QString& text, QString& main, QString& badge);
    // The main text with its last line shortened character by character with
    // "..." until it is at most width pixels wide in metrics; the first line
    // alone when nothing fits or the last line is empty. One line, or a
    // width of 0 or less: the text unchanged. Lines are split at U+2028.
    static QString elideLastLine(const QString& text, int width, const QFontMetrics& metrics);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void drawDisplay(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                     const QString& text) const override;
    void drawDecoration(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                        const QPixmap& pixmap) const override;
    void drawFocus(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect) const override;
    void drawCheck(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                   Qt::CheckState state) const override;

private:
    bool iconBackground;
};
