// Draws the pictures of the widget kit's windows once: the zoom buttons of the
// picture window (zoomin_24, zoomout_24, zoomreal_24), the close button of the
// waiting message (cancel_16_1) and the program's window icon (opdesk, which
// images.qrc publishes as ":/opdesk.ico"; the content is PNG). The PNGs are
// committed and this program is not part of the build. Run it from the
// repository root after changing a drawing:
//
//   g++ -std=c++17 -fPIC images/tools/kiticons.cpp $(pkg-config --cflags --libs Qt5Gui) \
//       -o /tmp/kiticons && QT_QPA_PLATFORM=offscreen /tmp/kiticons images

#include "drawpng.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {

const QColor ink(0x20, 0x20, 0x20);
const QColor navy(0x00, 0x00, 0x80);

// A magnifying glass on a 24 x 24 tile: a lens with a light face and a
// handle towards the lower right; the sign is drawn inside the lens.
void magnifier(QPainter& p, const std::function<void(QPainter&, QPointF)>& sign)
{
    const QPointF centre(9.5, 9.5);
    p.setPen(QPen(QColor(0x5a, 0x3a, 0x1a), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(15.5, 15.5), QPointF(21.5, 21.5));
    QRadialGradient face(centre - QPointF(2, 2), 9);
    face.setColorAt(0, Qt::white);
    face.setColorAt(1, QColor(0xc8, 0xdc, 0xf0));
    p.setBrush(face);
    p.setPen(QPen(navy, 2));
    p.drawEllipse(centre, 7.5, 7.5);
    p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::FlatCap));
    sign(p, centre);
}

void plus(QPainter& p, QPointF c)
{
    p.drawLine(c - QPointF(4, 0), c + QPointF(4, 0));
    p.drawLine(c - QPointF(0, 4), c + QPointF(0, 4));
}

void minus(QPainter& p, QPointF c)
{
    p.drawLine(c - QPointF(4, 0), c + QPointF(4, 0));
}

void realSize(QPainter& p, QPointF c)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(7);
    font.setBold(true);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(QRectF(c.x() - 7, c.y() - 5, 14, 10), Qt::AlignCenter, QStringLiteral("1:1"));
}

// A red disc with a white cross: closing a message.
void cancel(QPainter& p)
{
    QLinearGradient fill(0, 0, 0, 16);
    fill.setColorAt(0, QColor(0xe8, 0x5c, 0x4a));
    fill.setColorAt(1, QColor(0xb0, 0x20, 0x18));
    p.setBrush(fill);
    p.setPen(QPen(QColor(0x80, 0x10, 0x10), 1));
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
    p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
}

// The program's icon: an operator's screen with an alarm mark on a navy tile.
void programIcon(QPainter& p, int size)
{
    const qreal s = size / 32.0;
    p.scale(s, s);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    QLinearGradient back(0, 0, 0, 32);
    back.setColorAt(0, QColor(0x2a, 0x3f, 0x9a));
    back.setColorAt(1, navy);
    p.fillPath(tile, back);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xe8, 0xec, 0xf4));
    p.drawRoundedRect(QRectF(5, 7, 22, 14), 1.5, 1.5);
    p.drawRect(QRectF(14, 21, 4, 3));
    p.drawRoundedRect(QRectF(10, 24, 12, 2.5), 1, 1);
    p.setBrush(QColor(0xd0, 0x20, 0x20));
    p.drawEllipse(QPointF(16, 14), 4, 4);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(15.3, 11.2, 1.4, 3.6));
    p.drawEllipse(QPointF(16, 16.3), 0.8, 0.8);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QDir out;
    if (!imagesFolder(argc, argv, &out))
        return 2;
    draw(out, QStringLiteral("zoomin_24"), {24, 24}, [](QPainter& p) { magnifier(p, plus); });
    draw(out, QStringLiteral("zoomout_24"), {24, 24}, [](QPainter& p) { magnifier(p, minus); });
    draw(out, QStringLiteral("zoomreal_24"), {24, 24}, [](QPainter& p) { magnifier(p, realSize); });
    draw(out, QStringLiteral("cancel_16_1"), {16, 16}, cancel);
    draw(out, QStringLiteral("opdesk"), {64, 64}, [](QPainter& p) { programIcon(p, 64); });
    return allSaved() ? 0 : 1;
}
