// Draws the stages of an alarm reaction shown in the reaction tree: accepted,
// arrived, declined, the detour ("подобъезд") and the warning of a call not
// accepted in time, each 24 x 24. The PNGs are committed under images/reacts/
// (images/reacts.qrc publishes them under ":/images/") and this program is
// not part of the build. Run it from the repository root after changing a
// drawing:
//
//   g++ -std=c++17 -fPIC images/tools/reacticons.cpp $(pkg-config --cflags --libs Qt5Gui) \
//       -o /tmp/reacticons && QT_QPA_PLATFORM=offscreen /tmp/reacticons images/reacts

#include "drawpng.h"

#include <QGuiApplication>
#include <QPainterPath>

namespace {

const QColor green(0x1e, 0x8c, 0x2e);
const QColor blue(0x1c, 0x5c, 0xb4);
const QColor red(0xc8, 0x20, 0x18);
const QColor orange(0xe0, 0x80, 0x10);
const QColor amber(0xf4, 0xc4, 0x20);
const QColor ink(0x20, 0x20, 0x20);

// A filled disc with a darker rim, the ground of three of the stages.
void disc(QPainter& p, const QColor& color)
{
    p.setPen(QPen(color.darker(140), 1.5));
    p.setBrush(color);
    p.drawEllipse(QRectF(2, 2, 20, 20));
}

void accepted(QPainter& p)
{
    disc(p, green);
    p.setPen(QPen(Qt::white, 2.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(7, 12.5);
    tick.lineTo(10.5, 16);
    tick.lineTo(17, 8.5);
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}

// A map pin over a short ground line: the crew is on the spot.
void arrived(QPainter& p)
{
    p.setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5, 21.5), QPointF(19, 21.5));
    QPainterPath pin;
    pin.moveTo(12, 20);
    pin.cubicTo(8, 14.5, 5, 11.5, 5, 8.5);
    pin.arcTo(QRectF(5, 1.5, 14, 14), 180, -180);
    pin.cubicTo(19, 11.5, 16, 14.5, 12, 20);
    pin.closeSubpath();
    p.setPen(QPen(blue.darker(140), 1.2));
    p.setBrush(blue);
    p.drawPath(pin);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(12, 8.5), 2.8, 2.8);
}

void declined(QPainter& p)
{
    disc(p, red);
    p.setPen(QPen(Qt::white, 2.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 8), QPointF(16, 16));
    p.drawLine(QPointF(16, 8), QPointF(8, 16));
}

// An arrow going round an obstacle: the crew drives up from another side.
void detour(QPainter& p)
{
    p.setPen(QPen(ink, 1));
    p.setBrush(QColor(0xd0, 0xd0, 0xd0));
    p.drawRect(QRectF(9.5, 13.5, 5, 8));
    QPainterPath road;
    road.moveTo(4, 21);
    road.lineTo(4, 9);
    road.arcTo(QRectF(4, 3, 16, 12), 180, -180);
    road.lineTo(20, 15);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(orange, 2.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(road);
    QPainterPath head;
    head.moveTo(15.5, 14);
    head.lineTo(20, 21);
    head.lineTo(24, 14);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(orange);
    p.drawPath(head);
}

void warning(QPainter& p)
{
    QPainterPath triangle;
    triangle.moveTo(12, 2);
    triangle.lineTo(22.5, 21);
    triangle.lineTo(1.5, 21);
    triangle.closeSubpath();
    p.setPen(QPen(amber.darker(170), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(amber);
    p.drawPath(triangle);
    p.setPen(QPen(ink, 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12, 8.5), QPointF(12, 14));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(QPointF(12, 17.8), 1.5, 1.5);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QDir out;
    if (!imagesFolder(argc, argv, &out))
        return 2;
    out.mkpath(QStringLiteral("."));
    draw(out, QStringLiteral("gz_accepted_24_1"), 24, accepted);
    draw(out, QStringLiteral("gz_arrived_24_1"), 24, arrived);
    draw(out, QStringLiteral("gz_declined_24_1"), 24, declined);
    draw(out, QStringLiteral("gz_detour_24_1"), 24, detour);
    draw(out, QStringLiteral("gz_warning_24_1"), 24, warning);
    return allSaved() ? 0 : 1;
}
