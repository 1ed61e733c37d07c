// Draws the main window's pictures once: the buttons of the card-range,
// history, plan and access-point tabs, the long-term arming mark of the card
// menu, and the web-service and replication marks of the status bar. The PNGs
// are committed under images/mainwin/ (images/mainwin.qrc publishes them under
// ":/images/") and this program is not part of the build. Run it from the
// repository root after changing a drawing:
//
//   g++ -std=c++17 -fPIC images/tools/mainwinicons.cpp $(pkg-config --cflags --libs Qt5Gui) \
//       -o /tmp/mainwinicons && QT_QPA_PLATFORM=offscreen /tmp/mainwinicons images/mainwin

#include "drawpng.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

const QColor ink(0x20, 0x20, 0x20);
const QColor navy(0x1c, 0x3c, 0x8c);
const QColor green(0x1e, 0x8c, 0x2e);
const QColor red(0xc8, 0x20, 0x18);
const QColor amber(0xe0, 0x90, 0x10);
const QColor grey(0x90, 0x90, 0x90);

// A filled arrow head at `tip` pointing along the angle in degrees.
void arrowHead(QPainter& p, QPointF tip, qreal degrees, qreal length, const QColor& colour)
{
    const qreal a = qDegreesToRadians(degrees);
    const QPointF back(std::cos(a) * length, std::sin(a) * length);
    const QPointF side(-std::sin(a) * length * 0.6, std::cos(a) * length * 0.6);
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(tip - back + side);
    head.lineTo(tip - back - side);
    head.closeSubpath();
    p.fillPath(head, colour);
}

// Two arrows chasing round a circle: refreshing.
void refresh(QPainter& p)
{
    p.setPen(QPen(green, 2, Qt::SolidLine, Qt::FlatCap));
    p.drawArc(QRectF(3, 3, 10, 10), 30 * 16, 150 * 16);
    p.drawArc(QRectF(3, 3, 10, 10), 210 * 16, 150 * 16);
    arrowHead(p, QPointF(3.6, 10.5), 100, 3.5, green);
    arrowHead(p, QPointF(12.4, 5.5), -80, 3.5, green);
}

// A stack of cards.
void cards(QPainter& p)
{
    for (int i = 2; i >= 0; --i) {
        p.setPen(QPen(navy, 1));
        p.setBrush(i == 0 ? QColor(0xf4, 0xf4, 0xe8) : QColor(0xd8, 0xdc, 0xe8));
        p.drawRect(QRectF(1.5 + i * 2, 5.5 - i * 2, 10, 8));
    }
    p.setPen(QPen(ink, 1));
    p.drawLine(QPointF(3.5, 8.5), QPointF(9.5, 8.5));
    p.drawLine(QPointF(3.5, 10.5), QPointF(8.5, 10.5));
}

// A clock face: the operative history.
void clockFace(QPainter& p)
{
    p.setPen(QPen(navy, 1.5));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 8), QPointF(8, 4));
    p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
}

// A speech bubble with a plus: adding a comment.
void commentAdd(QPainter& p)
{
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(1.5, 1.5, 11, 8), 2, 2);
    bubble.moveTo(4, 9.5);
    bubble.lineTo(3.5, 13);
    bubble.lineTo(7, 9.5);
    p.setPen(QPen(navy, 1));
    p.setBrush(QColor(0xff, 0xf6, 0xc8));
    p.drawPath(bubble.simplified());
    p.setPen(QPen(green, 2));
    p.drawLine(QPointF(12.5, 9), QPointF(12.5, 15));
    p.drawLine(QPointF(9.5, 12), QPointF(15.5, 12));
}

// A page with `lines` text lines.
void page(QPainter& p, int lines)
{
    p.setPen(QPen(grey, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2.5, 1.5, 11, 13));
    p.setPen(QPen(ink, 1));
    for (int i = 0; i < lines; ++i)
        p.drawLine(QPointF(4.5, 4.5 + i * 2), QPointF(i % 2 ? 9.5 : 11.5, 4.5 + i * 2));
}

// One card alone, or one card and the others of its direction.
void strictness(QPainter& p, bool strict)
{
    if (!strict) {
        p.setPen(QPen(grey, 1));
        p.setBrush(QColor(0xe0, 0xe0, 0xe0));
        p.drawRect(QRectF(6.5, 1.5, 8, 6));
        p.drawRect(QRectF(6.5, 8.5, 8, 6));
    }
    p.setPen(QPen(navy, 1));
    p.setBrush(QColor(0xc8, 0xdc, 0xf8));
    p.drawRect(strict ? QRectF(3.5, 4.5, 9, 7) : QRectF(1.5, 5.5, 8, 6));
}

// A window with a magnifier corner: showing a plan in its own window.
void zoomWindow(QPainter& p)
{
    p.setPen(QPen(navy, 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2.5, 3.5, 19, 16));
    p.fillRect(QRectF(3, 4, 18, 3), navy);
    p.setPen(QPen(ink, 1.5));
    p.drawRect(QRectF(6.5, 10.5, 8, 6));
    arrowHead(p, QPointF(19, 9.5), -45, 4, green);
    p.setPen(QPen(green, 1.5));
    p.drawLine(QPointF(14.5, 14), QPointF(18, 10.5));
}

// A turnstile's passage: horizontal arrows left and right, `count` heads.
void passArrow(QPainter& p, bool right, int count, const QColor& colour)
{
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::FlatCap));
    const qreal y = 8;
    p.drawLine(QPointF(2, y), QPointF(14, y));
    for (int i = 0; i < count; ++i) {
        const qreal x = right ? 15 - i * 4.5 : 1 + i * 4.5;
        arrowHead(p, QPointF(x, y), right ? 0 : 180, 5, colour);
    }
}

// Arrows both ways.
void passBoth(QPainter& p, const QColor& colour)
{
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(4, 8), QPointF(12, 8));
    arrowHead(p, QPointF(15, 8), 0, 5, colour);
    arrowHead(p, QPointF(1, 8), 180, 5, colour);
}

// A bar across the passage.
void passHalt(QPainter& p)
{
    p.setPen(QPen(red, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3, 8), QPointF(13, 8));
    p.setPen(QPen(ink, 1.5));
    p.drawLine(QPointF(2, 3), QPointF(2, 13));
    p.drawLine(QPointF(14, 3), QPointF(14, 13));
}

// A hand: letting a person through by hand.
void passManual(QPainter& p)
{
    p.setPen(QPen(QColor(0x8a, 0x5a, 0x2a), 1));
    p.setBrush(QColor(0xf2, 0xc8, 0x9a));
    p.drawRoundedRect(QRectF(4, 7, 8, 7), 2, 2);
    for (int i = 0; i < 4; ++i)
        p.drawRoundedRect(QRectF(4 + i * 2, 2 + (i == 0 || i == 3 ? 2 : 0), 2, 7), 1, 1);
    p.drawRoundedRect(QRectF(1, 8, 4, 2.5), 1, 1);
}

// A padlock, open or shut, in a colour.
void padlock(QPainter& p, bool open, const QColor& colour)
{
    p.setPen(QPen(ink, 1.5));
    p.setBrush(Qt::NoBrush);
    if (open)
        p.drawArc(QRectF(7.5, 1.5, 6, 8), 0, 180 * 16);
    else
        p.drawArc(QRectF(4.5, 1.5, 7, 8), 0, 180 * 16);
    if (open)
        p.drawLine(QPointF(13.5, 5.5), QPointF(13.5, 7.5));
    else {
        p.drawLine(QPointF(4.5, 5.5), QPointF(4.5, 7.5));
        p.drawLine(QPointF(11.5, 5.5), QPointF(11.5, 7.5));
    }
    p.setPen(QPen(colour.darker(150), 1));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(2.5, 7.5, 10, 7), 1.5, 1.5);
    p.setBrush(ink);
    p.drawEllipse(QPointF(7.5, 11), 1, 1);
}

// The padlock with an arrow round it: back to the normal mode.
void restore(QPainter& p)
{
    padlock(p, false, QColor(0xc8, 0xc8, 0xd8));
    p.setPen(QPen(green, 1.5));
    p.drawArc(QRectF(9, 1, 6, 6), 90 * 16, 270 * 16);
    arrowHead(p, QPointF(12, 1), 180, 3, green);
}

// The long-term arming mark: a shield with a long bar.
void longarm(QPainter& p)
{
    QPainterPath shield;
    shield.moveTo(8, 1);
    shield.lineTo(14, 3);
    shield.quadTo(14, 12, 8, 15);
    shield.quadTo(2, 12, 2, 3);
    shield.closeSubpath();
    p.setPen(QPen(navy, 1));
    p.setBrush(QColor(0x40, 0x70, 0xd0));
    p.drawPath(shield);
    p.setPen(QPen(Qt::white, 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5, 6), QPointF(11, 6));
    p.drawLine(QPointF(5, 9), QPointF(11, 9));
}

// A globe: the reaction web services.
void globe(QPainter& p)
{
    p.setPen(QPen(navy, 1.2));
    p.setBrush(QColor(0xd0, 0xe4, 0xff));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(5, 1.5, 6, 13));
    p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
    p.drawLine(QPointF(3, 4.5), QPointF(13, 4.5));
    p.drawLine(QPointF(3, 11.5), QPointF(13, 11.5));
}

// Two database drums with a light for the replication state; grey without one.
void replication(QPainter& p, const QColor& light)
{
    for (int i = 0; i < 2; ++i) {
        const QRectF body(1.5 + i * 5, 3.5 + i * 3, 7, 8);
        p.setPen(QPen(grey.darker(150), 1));
        p.setBrush(QColor(0xd8, 0xd8, 0xe0));
        p.drawRect(body);
        p.drawEllipse(QRectF(body.left(), body.top() - 1.5, body.width(), 3));
    }
    if (light.isValid()) {
        p.setPen(QPen(light.darker(160), 1));
        p.setBrush(light);
        p.drawEllipse(QRectF(10, 1, 5, 5));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QDir out;
    if (!imagesFolder(argc, argv, &out))
        return 2;
    out.mkpath(QStringLiteral("tvrcust"));
    draw(out, QStringLiteral("refresh1_16_1"), 16, refresh);
    draw(out, QStringLiteral("custs_16_1"), 16, cards);
    draw(out, QStringLiteral("histoper_16_1"), 16, clockFace);
    draw(out, QStringLiteral("commentadd_16_1"), 16, commentAdd);
    draw(out, QStringLiteral("histshort_16_1"), 16, [](QPainter& p) { page(p, 2); });
    draw(out, QStringLiteral("histfull_16_1"), 16, [](QPainter& p) { page(p, 5); });
    draw(out, QStringLiteral("histstrict_16_1"), 16, [](QPainter& p) { strictness(p, true); });
    draw(out, QStringLiteral("histunstrict_16_1"), 16, [](QPainter& p) { strictness(p, false); });
    draw(out, QStringLiteral("zoomwnd_24"), 24, zoomWindow);
    draw(out, QStringLiteral("passone_16_1"), 16, [](QPainter& p) { passBoth(p, navy); });
    draw(out, QStringLiteral("passall_16_1"), 16, [](QPainter& p) { passBoth(p, green); });
    draw(out, QStringLiteral("passleft_16_1"), 16, [](QPainter& p) { passArrow(p, false, 1, navy); });
    draw(out, QStringLiteral("passleftmulti_16_1"), 16, [](QPainter& p) { passArrow(p, false, 2, green); });
    draw(out, QStringLiteral("passright_16_1"), 16, [](QPainter& p) { passArrow(p, true, 1, navy); });
    draw(out, QStringLiteral("passrightmulti_16_1"), 16, [](QPainter& p) { passArrow(p, true, 2, green); });
    draw(out, QStringLiteral("passhalt_16_1"), 16, passHalt);
    draw(out, QStringLiteral("passmanual_16_1"), 16, passManual);
    draw(out, QStringLiteral("skdlock_16_1"), 16, [](QPainter& p) { padlock(p, false, QColor(0xd0, 0x50, 0x40)); });
    draw(out, QStringLiteral("skdunlock_16_1"), 16, [](QPainter& p) { padlock(p, true, QColor(0x50, 0xb0, 0x50)); });
    draw(out, QStringLiteral("skdrestore_16_1"), 16, restore);
    draw(out, QStringLiteral("openlock_16_1"), 16, [](QPainter& p) { padlock(p, true, amber); });
    draw(out, QStringLiteral("closelock_16_1"), 16, [](QPainter& p) { padlock(p, false, red); });
    draw(out, QStringLiteral("tvrcust/longarm_16"), 16, longarm);
    draw(out, QStringLiteral("grdweb_16"), 16, globe);
    draw(out, QStringLiteral("repl_16_0"), 16, [](QPainter& p) { replication(p, QColor()); });
    draw(out, QStringLiteral("repl_16_1"), 16, [](QPainter& p) { replication(p, QColor(0x30, 0xc0, 0x40)); });
    draw(out, QStringLiteral("repl_16_2"), 16, [](QPainter& p) { replication(p, QColor(0xf0, 0xd0, 0x20)); });
    draw(out, QStringLiteral("repl_16_3"), 16, [](QPainter& p) { replication(p, amber); });
    draw(out, QStringLiteral("repl_16_4"), 16, [](QPainter& p) { replication(p, red); });
    return allSaved() ? 0 : 1;
}
