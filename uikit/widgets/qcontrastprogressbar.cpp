#include "uikit/widgets/qcontrastprogressbar.h"

#include <QBitmap>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QStyle>
#include <QStyleOptionProgressBar>

#include <array>
#include <cmath>

namespace {

// A colour channel's linear light, for each of its 256 values: a paint
// weighs every pixel of the bar, and the power need not be taken each time.
const std::array<double, 256>& linearChannels()
{
    static const std::array<double, 256> table = [] {
        std::array<double, 256> values{};
        for (int value = 0; value < 256; ++value) {
            const double c = value / 255.0;
            values[size_t(value)] = c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return values;
    }();
    return table;
}

// The relative luminance of a colour, as contrast ratios are reckoned.
double luminance(QRgb colour)
{
    const std::array<double, 256>& linear = linearChannels();
    return 0.2126 * linear[size_t(qRed(colour))] + 0.7152 * linear[size_t(qGreen(colour))]
        + 0.0722 * linear[size_t(qBlue(colour))];
}

// Black and white contrast equally with a luminance of about 0.179.
bool wantsWhite(QRgb beneath)
{
    return luminance(beneath) <= 0.179;
}

} // namespace

QContrastProgressBar::QContrastProgressBar(QWidget* parent)
    : QProgressBar(parent)
{
}

QColor QContrastProgressBar::textColourOver(const QColor& beneath)
{
    return wantsWhite(beneath.rgb()) ? QColor(Qt::white) : QColor(Qt::black);
}

QImage QContrastProgressBar::barWithoutText() const
{
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    option.textVisible = false;
    const qreal ratio = devicePixelRatioF();
    QImage picture(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    // What the bar leaves transparent shows the window behind it.
    picture.fill(palette().color(backgroundRole()));
    QPainter painter(&picture);
    style()->drawControl(QStyle::CE_ProgressBar, &option, &painter, this);
    return picture;
}

void QContrastProgressBar::paintEvent(QPaintEvent*)
{
    const QImage bar = barWithoutText();
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), bar);
    if (!isTextVisible() || text().isEmpty())
        return;

    // The pixels that want white text, as a region in the widget's pixels.
    // A bitmap's set pixels (black, index 1 here) make up its region.
    QImage darkMask(bar.size(), QImage::Format_Mono);
    darkMask.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    darkMask.fill(0);
    for (int y = 0; y < bar.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(bar.constScanLine(y));
        for (int x = 0; x < bar.width(); ++x) {
            if (wantsWhite(line[x]))
                darkMask.setPixel(x, y, 1);
        }
    }
    QRegion dark(QBitmap::fromImage(darkMask));
    const qreal ratio = bar.devicePixelRatio();
    if (ratio != 1.0)
        dark = QTransform::fromScale(1 / ratio, 1 / ratio).map(dark);
    const QRegion all(rect());

    // The style places the text (alignment, padding) as it would itself.
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    option.rect = style()->subElementRect(QStyle::SE_ProgressBarLabel, &option, this);
    for (const bool onDark : {false, true}) {
        QStyleOptionProgressBar part(option);
        const QColor colour = onDark ? QColor(Qt::white) : QColor(Qt::black);
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            part.palette.setColor(group, QPalette::Text, colour);
            part.palette.setColor(group, QPalette::HighlightedText, colour);
            part.palette.setColor(group, QPalette::WindowText, colour);
        }
        painter.save();
        painter.setClipRegion(onDark ? dark : all.subtracted(dark));
        style()->drawControl(QStyle::CE_ProgressBarLabel, &part, &painter, this);
        painter.restore();
    }
}
