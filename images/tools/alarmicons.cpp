// Draws the pictures of the alarm list once: the camera mark that the card
// column shows for an object with a video camera (cam_16_1). The PNG is
// committed and this program is not part of the build. Run it from the
// repository root after changing the drawing:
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
    const bool ok = drawPng(out, QStringLiteral("cam_16_1"), QSize(16, 16), [](QPainter& p) {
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
    return ok ? 0 : 1;
}
