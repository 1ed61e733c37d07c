// Draws the camera tile's pictures once: the sound switch on and off (a
// loudspeaker with sound waves, or crossed out) and the close cross
// (on_sound, off_sound, close). The PNGs are committed under images/video/
// (images/video.qrc publishes them under ":/images/") and this program is not
// part of the build. Run it from the repository root after changing a
// drawing:
//
//   g++ -std=c++17 -fPIC images/tools/videoicons.cpp $(pkg-config --cflags --libs Qt5Gui) \
//       -o /tmp/videoicons && QT_QPA_PLATFORM=offscreen /tmp/videoicons images/video

#include "drawpng.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

const QColor ink(0xe8, 0xe8, 0xe8);
const QColor shade(0x30, 0x30, 0x38);
const QColor red(0xe0, 0x30, 0x28);

void speaker(QPainter& p)
{
    QPainterPath body;
    body.moveTo(2.5, 6.0);
    body.lineTo(5.0, 6.0);
    body.lineTo(8.5, 3.0);
    body.lineTo(8.5, 13.0);
    body.lineTo(5.0, 10.0);
    body.lineTo(2.5, 10.0);
    body.closeSubpath();
    p.setPen(QPen(shade, 1.0));
    p.setBrush(ink);
    p.drawPath(body);
}

void soundOn(QPainter& p)
{
    speaker(p);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ink, 1.3, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(7.0, 5.0, 5.0, 6.0), -60 * 16, 120 * 16);
    p.drawArc(QRectF(7.0, 2.5, 8.0, 11.0), -60 * 16, 120 * 16);
}

void soundOff(QPainter& p)
{
    speaker(p);
    p.setPen(QPen(red, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10.5, 5.5), QPointF(14.5, 10.5));
    p.drawLine(QPointF(14.5, 5.5), QPointF(10.5, 10.5));
}

void closeCross(QPainter& p)
{
    p.setPen(QPen(shade, 3.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4.0, 4.0), QPointF(12.0, 12.0));
    p.drawLine(QPointF(12.0, 4.0), QPointF(4.0, 12.0));
    p.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4.0, 4.0), QPointF(12.0, 12.0));
    p.drawLine(QPointF(12.0, 4.0), QPointF(4.0, 12.0));
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: videoicons <folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    bool ok = drawPng(out, QStringLiteral("on_sound"), QSize(16, 16), soundOn);
    ok = drawPng(out, QStringLiteral("off_sound"), QSize(16, 16), soundOff) && ok;
    ok = drawPng(out, QStringLiteral("close"), QSize(16, 16), closeCross) && ok;
    return ok ? 0 : 1;
}
