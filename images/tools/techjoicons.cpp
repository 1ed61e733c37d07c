// Draws the pictures of the technical journal once: the "send SMS" mark of the
// SMS form's OK button and the journal's toolbar (sendsms_16_1, sendsms_24_1:
// a phone with a speech bubble), the journal's add, edit and remove commands
// (joadd_24_1, joedit_24_1, jorem_24_1: a sheet with a plus, a pencil, a
// cross), the filter's apply and clear (filterset_24_1, filterdel_24_1: a
// funnel with a tick or a cross) and the options menu (optlist_24_1). The PNGs
// are committed and this program is not part of the build. Run it from the
// repository root after changing a drawing:
//
//   g++ -std=c++17 -fPIC images/tools/techjoicons.cpp $(pkg-config --cflags --libs Qt5Gui) \
//       -o /tmp/techjoicons && QT_QPA_PLATFORM=offscreen /tmp/techjoicons images/techjo

#include "drawpng.h"

#include <QGuiApplication>

#include <functional>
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

// A white sheet with a folded corner, the journal's record, in a 24 box.
void sheet(QPainter& p)
{
    QPainterPath page;
    page.moveTo(4.5, 2.5);
    page.lineTo(14.5, 2.5);
    page.lineTo(19.5, 7.5);
    page.lineTo(19.5, 21.5);
    page.lineTo(4.5, 21.5);
    page.closeSubpath();
    p.setPen(QPen(QColor(0x5a, 0x66, 0x78), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(0xfa, 0xfb, 0xfd));
    p.drawPath(page);
    p.setBrush(QColor(0xd8, 0xde, 0xe8));
    QPainterPath fold;
    fold.moveTo(14.5, 2.5);
    fold.lineTo(14.5, 7.5);
    fold.lineTo(19.5, 7.5);
    fold.closeSubpath();
    p.drawPath(fold);
    p.setPen(QPen(QColor(0xa8, 0xb2, 0xc0), 1.0));
    for (qreal y : {10.5, 13.5, 16.5})
        p.drawLine(QPointF(7.0, y), QPointF(15.0, y));
}

// A round badge at the lower right with a white mark drawn by `mark`.
void badge(QPainter& p, const QColor& light, const QColor& dark, const std::function<void(QPainter&)>& mark)
{
    QLinearGradient fill(0, 12, 0, 24);
    fill.setColorAt(0, light);
    fill.setColorAt(1, dark);
    p.setPen(QPen(dark.darker(130), 1.0));
    p.setBrush(fill);
    p.drawEllipse(QPointF(17.0, 17.0), 6.0, 6.0);
    p.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    mark(p);
}

void plusMark(QPainter& p)
{
    p.drawLine(QPointF(17.0, 13.5), QPointF(17.0, 20.5));
    p.drawLine(QPointF(13.5, 17.0), QPointF(20.5, 17.0));
}

void crossMark(QPainter& p)
{
    p.drawLine(QPointF(14.5, 14.5), QPointF(19.5, 19.5));
    p.drawLine(QPointF(19.5, 14.5), QPointF(14.5, 19.5));
}

void tickMark(QPainter& p)
{
    p.drawLine(QPointF(14.0, 17.2), QPointF(16.3, 19.5));
    p.drawLine(QPointF(16.3, 19.5), QPointF(20.2, 14.6));
}

// A yellow pencil across the sheet, point at the lower left.
void pencil(QPainter& p)
{
    p.save();
    p.translate(14.0, 14.0);
    p.rotate(-45.0);
    p.setPen(QPen(QColor(0x8a, 0x5a, 0x00), 1.0));
    p.setBrush(QColor(0xff, 0xc8, 0x3a));
    p.drawRect(QRectF(-5.0, -2.2, 11.0, 4.4));
    p.setBrush(QColor(0xe8, 0x8a, 0x9a));
    p.drawRect(QRectF(6.0, -2.2, 2.5, 4.4));
    QPainterPath tip;
    tip.moveTo(-5.0, -2.2);
    tip.lineTo(-9.0, 0.0);
    tip.lineTo(-5.0, 2.2);
    tip.closeSubpath();
    p.setBrush(QColor(0xf0, 0xd8, 0xb0));
    p.drawPath(tip);
    p.restore();
}

// A blue funnel, the filter.
void funnel(QPainter& p)
{
    QPainterPath shape;
    shape.moveTo(2.5, 3.5);
    shape.lineTo(19.5, 3.5);
    shape.lineTo(13.0, 11.5);
    shape.lineTo(13.0, 18.5);
    shape.lineTo(9.0, 20.5);
    shape.lineTo(9.0, 11.5);
    shape.closeSubpath();
    QLinearGradient fill(2, 0, 20, 0);
    fill.setColorAt(0, QColor(0x6c, 0xa8, 0xe8));
    fill.setColorAt(1, QColor(0x2a, 0x64, 0xb0));
    p.setPen(QPen(QColor(0x1c, 0x46, 0x80), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPath(shape);
}

// Three lines and a small down arrow: a list of options.
void optlist(QPainter& p)
{
    p.setPen(QPen(QColor(0x40, 0x48, 0x56), 2.0, Qt::SolidLine, Qt::RoundCap));
    for (qreal y : {6.0, 11.0, 16.0})
        p.drawLine(QPointF(3.0, y), QPointF(14.0, y));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x40, 0x48, 0x56));
    QPainterPath arrow;
    arrow.moveTo(16.0, 12.0);
    arrow.lineTo(22.0, 12.0);
    arrow.lineTo(19.0, 16.0);
    arrow.closeSubpath();
    p.drawPath(arrow);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QDir out;
    if (!imagesFolder(argc, argv, &out))
        return 2;
    draw(out, QStringLiteral("sendsms_16_1"), 16, sendSms);
    draw(out, QStringLiteral("sendsms_24_1"), 24, [](QPainter& p) {
        p.scale(1.5, 1.5);
        sendSms(p);
    });
    draw(out, QStringLiteral("joadd_24_1"), 24, [](QPainter& p) {
        sheet(p);
        badge(p, QColor(0x7c, 0xd9, 0x5a), QColor(0x30, 0x90, 0x24), plusMark);
    });
    draw(out, QStringLiteral("joedit_24_1"), 24, [](QPainter& p) {
        sheet(p);
        pencil(p);
    });
    draw(out, QStringLiteral("jorem_24_1"), 24, [](QPainter& p) {
        sheet(p);
        badge(p, QColor(0xf0, 0x6a, 0x5a), QColor(0xb0, 0x24, 0x1a), crossMark);
    });
    draw(out, QStringLiteral("filterset_24_1"), 24, [](QPainter& p) {
        funnel(p);
        badge(p, QColor(0x7c, 0xd9, 0x5a), QColor(0x30, 0x90, 0x24), tickMark);
    });
    draw(out, QStringLiteral("filterdel_24_1"), 24, [](QPainter& p) {
        funnel(p);
        badge(p, QColor(0xf0, 0x6a, 0x5a), QColor(0xb0, 0x24, 0x1a), crossMark);
    });
    draw(out, QStringLiteral("optlist_24_1"), 24, optlist);
    return allSaved() ? 0 : 1;
}
