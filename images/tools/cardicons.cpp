// Draws the card panel's pictures once: the SMS-notification mark of a card
// (none, off, on) and the reaction mark (default organisation, passed on). The
// PNGs are committed under images/card/ (images/card.qrc publishes them under
// ":/images/") and this program is not part of the build. Run it from the
// repository root after changing a drawing:
//
//   g++ -std=c++17 -fPIC images/tools/cardicons.cpp $(pkg-config --cflags --libs Qt5Gui) \
//       -o /tmp/cardicons && QT_QPA_PLATFORM=offscreen /tmp/cardicons images/card

#include "drawpng.h"

#include <QGuiApplication>
#include <QPainterPath>

#include <cstdio>

namespace {

const QColor ink(0x20, 0x20, 0x20);
const QColor grey(0xa0, 0xa0, 0xa0);
const QColor green(0x1e, 0x8c, 0x2e);
const QColor red(0xc8, 0x20, 0x18);
const QColor navy(0x1c, 0x3c, 0x8c);
const QColor amber(0xe0, 0x90, 0x10);

// A speech bubble holding three dots; `mark` adds a tick (on) or a cross
// (off) at the lower right.
void smsBubble(QPainter& p, const QColor& body, int mark)
{
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(1.5, 1.5, 13, 9), 2.5, 2.5);
    QPainterPath tail;
    tail.moveTo(4, 10);
    tail.lineTo(3.5, 14);
    tail.lineTo(8, 10);
    tail.closeSubpath();
    p.setPen(QPen(body.darker(140), 1));
    p.setBrush(body);
    p.drawPath(bubble.united(tail));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(5 + i * 3, 6), 1, 1);
    if (mark == 1) {
        p.setPen(QPen(green, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9.5, 12.5), QPointF(11.5, 14.5));
        p.drawLine(QPointF(11.5, 14.5), QPointF(15, 10.5));
    } else if (mark == 2) {
        p.setPen(QPen(red, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10.5, 11.5), QPointF(14.5, 15));
        p.drawLine(QPointF(14.5, 11.5), QPointF(10.5, 15));
    }
}

// A shield with a running figure's arrow: a reaction organisation; `passed`
// draws it filled and with a second arrow (passed on to others).
void reaction(QPainter& p, bool passed)
{
    QPainterPath shield;
    shield.moveTo(11, 1.5);
    shield.lineTo(19.5, 4.5);
    shield.cubicTo(19.5, 13, 16, 18, 11, 20.5);
    shield.cubicTo(6, 18, 2.5, 13, 2.5, 4.5);
    shield.closeSubpath();
    p.setPen(QPen(navy, 1.5));
    p.setBrush(passed ? amber : QColor(0xe8, 0xec, 0xf8));
    p.drawPath(shield);
    p.setPen(QPen(passed ? Qt::white : navy, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(6.5, 11), QPointF(14.5, 11));
    p.drawLine(QPointF(11.5, 8), QPointF(14.5, 11));
    p.drawLine(QPointF(11.5, 14), QPointF(14.5, 11));
    if (passed) {
        p.drawLine(QPointF(6.5, 15.5), QPointF(12, 15.5));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QDir out;
    if (!imagesFolder(argc, argv, &out))
        return 2;
    out.mkpath(QStringLiteral("."));
    draw(out, QStringLiteral("smsinform_16_0"), 16, [](QPainter& p) { smsBubble(p, grey, 0); });
    draw(out, QStringLiteral("smsinform_16_1"), 16, [](QPainter& p) { smsBubble(p, QColor(0x50, 0x90, 0xd0), 2); });
    draw(out, QStringLiteral("smsinform_16_2"), 16, [](QPainter& p) { smsBubble(p, QColor(0x50, 0x90, 0xd0), 1); });
    draw(out, QStringLiteral("react_22_1"), 22, [](QPainter& p) { reaction(p, false); });
    draw(out, QStringLiteral("react_22_2"), 22, [](QPainter& p) { reaction(p, true); });
    return allSaved() ? 0 : 1;
}
