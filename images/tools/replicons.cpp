// Draws the replication window's pictures once: the overall state badges
// repl_48_1..repl_48_4 (grey, green, amber, red, each with a pair of turning
// arrows) and the task marks state_16_1..state_16_5 (grey off, blue running,
// green tick, amber exclamation, red cross). The PNGs are committed under
// images/admin/ (images/admin.qrc publishes them under ":/images/") and this
// program is not part of the build. Run it from the repository root after
// changing a drawing:
//
//   g++ -std=c++17 -fPIC images/tools/replicons.cpp $(pkg-config --cflags --libs Qt5Gui) \
//       -o /tmp/replicons && QT_QPA_PLATFORM=offscreen /tmp/replicons images/admin

#include "drawpng.h"

#include <QGuiApplication>
#include <QPainterPath>

namespace {

const QColor grey(0x90, 0x94, 0x9c);
const QColor green(0x2e, 0x9a, 0x3c);
const QColor amber(0xe8, 0x9c, 0x14);
const QColor red(0xcc, 0x26, 0x1c);
const QColor blue(0x26, 0x6c, 0xcc);

// A round badge filling a picture of `size` pixels.
void disc(QPainter& p, qreal size, const QColor& colour)
{
    p.setPen(QPen(colour.darker(140), size / 16.0));
    p.setBrush(colour);
    const qreal inset = size / 16.0;
    p.drawEllipse(QRectF(inset, inset, size - 2 * inset, size - 2 * inset));
}

// Two white arrows turning around the badge's centre: replication.
void turning(QPainter& p)
{
    const QRectF ring(13, 13, 22, 22);
    p.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(ring, 20 * 16, 140 * 16);
    p.drawArc(ring, 200 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // Arrow heads at the arcs' ends (160 and 340 degrees).
    for (const qreal sign : {1.0, -1.0}) {
        const QPointF tip(24 - sign * 11.3, 24 - sign * 3.8);
        QPainterPath head;
        head.moveTo(tip + QPointF(sign * -4.5, 0));
        head.lineTo(tip + QPointF(sign * 4.5, 0));
        head.lineTo(tip + QPointF(0, sign * 5.5));
        head.closeSubpath();
        p.drawPath(head);
    }
}

void badge48(QPainter& p, const QColor& colour)
{
    disc(p, 48, colour);
    turning(p);
}

void mark16(QPainter& p, const QColor& colour, const std::function<void(QPainter&)>& mark)
{
    disc(p, 16, colour);
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    mark(p);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QDir out;
    if (!imagesFolder(argc, argv, &out))
        return 2;
    const QColor badges[] = {grey, green, amber, red};
    for (int i = 0; i < 4; ++i)
        draw(out, QStringLiteral("repl_48_%1").arg(i + 1), 48, [&](QPainter& p) { badge48(p, badges[i]); });
    draw(out, QStringLiteral("state_16_1"), 16, [](QPainter& p) {
        mark16(p, grey, [](QPainter& q) { q.drawLine(QPointF(5, 8), QPointF(11, 8)); });
    });
    draw(out, QStringLiteral("state_16_2"), 16, [](QPainter& p) {
        mark16(p, blue, [](QPainter& q) {
            q.setPen(Qt::NoPen);
            q.drawPolygon(QPolygonF({QPointF(6, 4.5), QPointF(12, 8), QPointF(6, 11.5)}));
        });
    });
    draw(out, QStringLiteral("state_16_3"), 16, [](QPainter& p) {
        mark16(p, green, [](QPainter& q) {
            q.setBrush(Qt::NoBrush);
            q.drawPolyline(QPolygonF({QPointF(4.5, 8.5), QPointF(7, 11), QPointF(11.5, 5.5)}));
        });
    });
    draw(out, QStringLiteral("state_16_4"), 16, [](QPainter& p) {
        mark16(p, amber, [](QPainter& q) {
            q.drawLine(QPointF(8, 4), QPointF(8, 8.5));
            q.drawPoint(QPointF(8, 11.5));
        });
    });
    draw(out, QStringLiteral("state_16_5"), 16, [](QPainter& p) {
        mark16(p, red, [](QPainter& q) {
            q.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
            q.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
        });
    });
    return allSaved() ? 0 : 1;
}
