// Draws the pictures of the technical journal once: the "send SMS" mark of the
// SMS form's OK button (sendsms_16_1, a phone with a speech bubble). The PNGs
// are committed and this program is not part of the build. Run it from the
// repository root after changing a drawing:
//
//   g++ -std=c++17 -fPIC images/tools/techjoicons.cpp $(pkg-config --cflags --libs Qt5Gui) \
//       -o /tmp/techjoicons && QT_QPA_PLATFORM=offscreen /tmp/techjoicons images/techjo

#include "drawpng.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainterPath>

namespace {

// A dark mobile phone on the left and a green speech bubble with three dots
// coming out of it at the upper right.
void sendSms(QPainter& p)
{
    QLinearGradient body(0, 3, 0, 15);
    body.setColorAt(0, QColor(0x5a, 0x62, 0x70));
    body.setColorAt(1, QColor(0x2a, 0x30, 0x3a));
    p.setPen(QPen(QColor(0x1a, 0x1e, 0x26), 1.0));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(1.5, 4.5, 7.0, 11.0), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xb8, 0xdc, 0xf5));
    p.drawRect(QRectF(2.8, 6.0, 4.4, 6.0));
    p.setBrush(QColor(0xd0, 0xd4, 0xda));
    p.drawEllipse(QPointF(5.0, 13.6), 0.8, 0.8);

    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(6.5, 0.5, 9.0, 7.0), 2.0, 2.0);
    QPainterPath tail;
    tail.moveTo(8.0, 6.5);
    tail.lineTo(7.0, 10.0);
    tail.lineTo(10.5, 6.5);
    tail.closeSubpath();
    bubble = bubble.united(tail);
    QLinearGradient fill(0, 0, 0, 10);
    fill.setColorAt(0, QColor(0x7c, 0xd9, 0x5a));
    fill.setColorAt(1, QColor(0x38, 0x9e, 0x2a));
    p.setPen(QPen(QColor(0x24, 0x6e, 0x1a), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPath(bubble);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    for (qreal x : {8.8, 11.0, 13.2})
        p.drawEllipse(QPointF(x, 4.0), 0.9, 0.9);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QDir out;
    if (!imagesFolder(argc, argv, &out))
        return 2;
    draw(out, QStringLiteral("sendsms_16_1"), 16, sendSms);
    return allSaved() ? 0 : 1;
}
