// Draws the pictures of the widget kit once: the calendar icon of the period
// presets (images/uikit/calendar_16_1.png) and the built-with-Qt badge of the
// About window (images/uikit/built-with-Qt_Horizontal_ExtraSmall.png). The
// PNGs are committed and this program is not part of the build. Run it from
// the repository root after changing a drawing:
//
//   g++ -std=c++17 -fPIC images/tools/uikitpictures.cpp -o /tmp/uikitpictures
//       $(pkg-config --cflags --libs Qt5Gui)
//   QT_QPA_PLATFORM=offscreen /tmp/uikitpictures images/uikit

#include "drawpng.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {

// A wall-calendar leaf, 16 x 16: red header with two rings, a white page with
// a grid of days and one day marked.
void calendar(QPainter& p)
{
    const QRectF page(1.5, 2.5, 13, 12.5);
    p.setPen(QPen(QColor(0x50, 0x54, 0x70), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(page, 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xc8, 0x30, 0x30));
    p.drawRect(QRectF(2, 3, 12, 3));
    p.setBrush(QColor(0x50, 0x54, 0x70));
    p.drawRoundedRect(QRectF(4, 1, 1.6, 3.5), 0.8, 0.8);
    p.drawRoundedRect(QRectF(10.4, 1, 1.6, 3.5), 0.8, 0.8);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            const bool marked = row == 1 && col == 2;
            p.setBrush(marked ? QColor(0x0a, 0x24, 0x6a) : QColor(0x90, 0x94, 0xa8));
            p.drawRect(QRectF(3 + col * 2.7, 7.2 + row * 2.4, marked ? 2.2 : 1.7, marked ? 2.0 : 1.5));
        }
    }
}

// A small badge, 100 x 28: "Built with" beside a green rounded square with
// the letters "Qt".
void builtWithQt(QPainter& p)
{
    const QColor green(0x41, 0xcd, 0x52);
    p.setPen(QPen(green, 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(0.5, 0.5, 99, 27), 4, 4);
    QFont small(QStringLiteral("PT Sans"));
    small.setPixelSize(12);
    p.setFont(small);
    p.setPen(QColor(0x30, 0x30, 0x30));
    p.drawText(QRectF(6, 0, 58, 28), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Built with"));
    QPainterPath square;
    square.addRoundedRect(QRectF(66, 3, 30, 22), 3, 3);
    p.fillPath(square, green);
    QFont bold(QStringLiteral("PT Sans"));
    bold.setPixelSize(15);
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(Qt::white);
    p.drawText(QRectF(66, 3, 30, 22), Qt::AlignCenter, QStringLiteral("Qt"));
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    draw(out, QStringLiteral("calendar_16_1"), {16, 16}, calendar);
    draw(out, QStringLiteral("built-with-Qt_Horizontal_ExtraSmall"), {100, 28}, builtWithQt);
    return allSaved() ? 0 : 1;
}
