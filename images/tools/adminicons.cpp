// Draws the dictionary editor's button pictures once: add, edit, remove, up
// and down on a record sheet (recadd_16_1, recedit_16_1, recrem_16_1,
// recup_16_1, recdown_16_1). The PNGs are committed under images/admin/
// (images/admin.qrc publishes them under ":/images/") and this program is not
// part of the build. Run it from the repository root after changing a
// drawing:
//
//   g++ -std=c++17 -fPIC images/tools/adminicons.cpp $(pkg-config --cflags --libs Qt5Gui) \
//       -o /tmp/adminicons && QT_QPA_PLATFORM=offscreen /tmp/adminicons images/admin

#include "drawpng.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

const QColor ink(0x40, 0x40, 0x48);
const QColor paper(0xfa, 0xfa, 0xf4);
const QColor line(0xa0, 0xa8, 0xb8);
const QColor green(0x1e, 0x8c, 0x2e);
const QColor red(0xc8, 0x20, 0x18);
const QColor navy(0x1c, 0x3c, 0x8c);
const QColor amber(0xe0, 0x90, 0x10);

// A record sheet with three text lines, in the upper left of the picture.
void sheet(QPainter& p)
{
    p.setPen(QPen(ink, 1.0));
    p.setBrush(paper);
    p.drawRect(QRectF(1.5, 1.5, 10, 12));
    p.setPen(QPen(line, 1.0));
    for (qreal y : {4.5, 7.5, 10.5})
        p.drawLine(QPointF(3.5, y), QPointF(9.5, y));
}

// A round badge in the lower right holding a mark drawn by `mark`.
void badge(QPainter& p, const QColor& colour, const std::function<void(QPainter&)>& mark)
{
    p.setPen(QPen(colour.darker(140), 1.0));
    p.setBrush(colour);
    p.drawEllipse(QRectF(7.5, 7.5, 8, 8));
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    mark(p);
}

void add(QPainter& p)
{
    sheet(p);
    badge(p, green, [](QPainter& q) {
        q.drawLine(QPointF(11.5, 9.5), QPointF(11.5, 13.5));
        q.drawLine(QPointF(9.5, 11.5), QPointF(13.5, 11.5));
    });
}

void removeMark(QPainter& p)
{
    sheet(p);
    badge(p, red, [](QPainter& q) { q.drawLine(QPointF(9.5, 11.5), QPointF(13.5, 11.5)); });
}

void edit(QPainter& p)
{
    sheet(p);
    // A pencil across the sheet's corner.
    QPainterPath pencil;
    pencil.moveTo(14.5, 6.0);
    pencil.lineTo(16.0, 7.5);
    pencil.lineTo(9.0, 14.5);
    pencil.lineTo(6.5, 15.0);
    pencil.lineTo(7.0, 12.5);
    pencil.closeSubpath();
    p.setPen(QPen(ink, 0.8));
    p.setBrush(amber);
    p.drawPath(pencil);
}

// The sheet with a blue arrow pointing up (up true) or down.
void arrow(QPainter& p, bool up)
{
    sheet(p);
    QPainterPath path;
    const qreal tip = up ? 6.5 : 15.5;
    const qreal base = up ? 10.5 : 11.5;
    path.moveTo(12.0, tip);
    path.lineTo(15.5, base);
    path.lineTo(13.3, base);
    path.lineTo(13.3, up ? 15.5 : 6.5);
    path.lineTo(10.7, up ? 15.5 : 6.5);
    path.lineTo(10.7, base);
    path.lineTo(8.5, base);
    path.closeSubpath();
    p.setPen(QPen(navy.darker(130), 0.8));
    p.setBrush(navy);
    p.drawPath(path);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: adminicons <folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    draw(out, QStringLiteral("recadd_16_1"), 16, add);
    draw(out, QStringLiteral("recedit_16_1"), 16, edit);
    draw(out, QStringLiteral("recrem_16_1"), 16, removeMark);
    draw(out, QStringLiteral("recup_16_1"), 16, [](QPainter& p) { arrow(p, true); });
    draw(out, QStringLiteral("recdown_16_1"), 16, [](QPainter& p) { arrow(p, false); });
    return allSaved() ? 0 : 1;
}
