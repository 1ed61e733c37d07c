// Draws the pictures of the channel list once: the green arrow that marks the
// current channel and its button (passright_16_2) and the two chasing arrows
// of the refresh button (refresh_16_2). The PNGs are committed and this
// program is not part of the build. Run it from the repository root after
// changing a drawing:
//
//   g++ -std=c++17 -fPIC images/tools/channelicons.cpp $(pkg-config --cflags --libs Qt5Gui) \
//       -o /tmp/channelicons && QT_QPA_PLATFORM=offscreen /tmp/channelicons images

#include "drawpng.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// A broad green arrow pointing right.
void greenArrow(QPainter& p)
{
    QPainterPath arrow;
    arrow.moveTo(1.5, 5.5);
    arrow.lineTo(8.0, 5.5);
    arrow.lineTo(8.0, 1.8);
    arrow.lineTo(14.6, 8.0);
    arrow.lineTo(8.0, 14.2);
    arrow.lineTo(8.0, 10.5);
    arrow.lineTo(1.5, 10.5);
    arrow.closeSubpath();
    QLinearGradient fill(0, 2, 0, 14);
    fill.setColorAt(0, QColor(0x6c, 0xd0, 0x5a));
    fill.setColorAt(1, QColor(0x1f, 0x8a, 0x22));
    p.setBrush(fill);
    p.setPen(QPen(QColor(0x12, 0x5a, 0x14), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(arrow);
}

// One half of the refresh circle: an arc with its arrow head at the end.
void chasingArrow(QPainter& p, qreal startDegrees, const QColor& colour)
{
    const QRectF circle(2.5, 2.5, 11.0, 11.0);
    QPainterPath arc;
    arc.arcMoveTo(circle, startDegrees);
    arc.arcTo(circle, startDegrees, 140);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(arc);

    const QPointF tip = arc.currentPosition();
    const qreal angle = arc.angleAtPercent(1.0);
    p.save();
    p.translate(tip);
    p.rotate(-angle);
    QPainterPath head;
    head.moveTo(3.2, 0);
    head.lineTo(-1.6, -3.0);
    head.lineTo(-1.6, 3.0);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(head);
    p.restore();
}

void refresh(QPainter& p)
{
    const QColor blue(0x1d, 0x62, 0xc4);
    chasingArrow(p, 20, blue);
    chasingArrow(p, 200, blue);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QDir out;
    if (!imagesFolder(argc, argv, &out))
        return 2;
    draw(out, QStringLiteral("passright_16_2"), 16, greenArrow);
    draw(out, QStringLiteral("refresh_16_2"), 16, refresh);
    return allSaved() ? 0 : 1;
}
