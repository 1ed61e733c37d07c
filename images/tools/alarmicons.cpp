// Draws the pictures of the alarm list once: the camera mark that the card
// column shows for an object with a video camera (cam_16_1), the alarm mark
// that highlights an alarm tab (alarm_12), and the day row (_16) and the
// archive's "not found" row (notfound_16) of the event tape. The PNGs are
// committed and this program is not part of the build. Run it from the
// repository root after changing a drawing:
//
//   g++ -std=c++17 -fPIC images/tools/alarmicons.cpp $(pkg-config --cflags --libs Qt5Gui) \
//       -o /tmp/alarmicons && QT_QPA_PLATFORM=offscreen /tmp/alarmicons images

#include "drawpng.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: alarmicons <images folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // A dark camera body with a lens, and the viewfinder cone to its right.
    bool ok = drawPng(out, QStringLiteral("cam_16_1"), QSize(16, 16), [](QPainter& p) {
        const QColor body(40, 48, 64);
        p.setPen(QPen(body, 1));
        p.setBrush(QColor(70, 84, 110));
        p.drawRoundedRect(QRectF(1.5, 4.5, 9, 7), 1.5, 1.5);
        QPainterPath cone;
        cone.moveTo(10.5, 7);
        cone.lineTo(14.5, 4.5);
        cone.lineTo(14.5, 11.5);
        cone.lineTo(10.5, 9);
        cone.closeSubpath();
        p.drawPath(cone);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 200, 255));
        p.drawEllipse(QPointF(6, 8), 2, 2);
        p.setBrush(QColor(230, 40, 40));
        p.drawEllipse(QPointF(3.5, 6), 0.9, 0.9);
    });
    // A red disc with a white exclamation mark.
    ok &= drawPng(out, QStringLiteral("alarm_12"), QSize(12, 12), [](QPainter& p) {
        p.setPen(QPen(QColor(140, 16, 12), 1));
        p.setBrush(QColor(220, 36, 28));
        p.drawEllipse(QRectF(0.5, 0.5, 11, 11));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5, 2.5, 2, 4.5));
        p.drawRect(QRectF(5, 8, 2, 1.8));
    });
    // A calendar leaf: a red top band with two rings and day cells below.
    ok &= drawPng(out, QStringLiteral("_16"), QSize(16, 16), [](QPainter& p) {
        p.setPen(QPen(QColor(90, 90, 100), 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 2.5, 13, 12));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 40, 30));
        p.drawRect(QRectF(2, 3, 12, 3));
        p.setBrush(QColor(60, 60, 70));
        p.drawRect(QRectF(4, 1, 1.5, 3));
        p.drawRect(QRectF(10.5, 1, 1.5, 3));
        p.setBrush(QColor(110, 120, 140));
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col)
                p.drawRect(QRectF(3 + col * 2.8, 7.5 + row * 2.2, 1.6, 1.4));
    });
    // A grey page with a red cross over it.
    ok &= drawPng(out, QStringLiteral("notfound_16"), QSize(16, 16), [](QPainter& p) {
        QPainterPath sheet;
        sheet.moveTo(2.5, 1.5);
        sheet.lineTo(9.5, 1.5);
        sheet.lineTo(12.5, 4.5);
        sheet.lineTo(12.5, 14.5);
        sheet.lineTo(2.5, 14.5);
        sheet.closeSubpath();
        p.setPen(QPen(QColor(110, 110, 110), 1));
        p.setBrush(QColor(225, 225, 225));
        p.drawPath(sheet);
        p.drawLine(QPointF(9.5, 1.5), QPointF(9.5, 4.5));
        p.drawLine(QPointF(9.5, 4.5), QPointF(12.5, 4.5));
        p.setPen(QPen(QColor(210, 30, 24), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(7, 7), QPointF(14, 14));
        p.drawLine(QPointF(14, 7), QPointF(7, 14));
    });
    return ok ? 0 : 1;
}
