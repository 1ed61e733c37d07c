// Draws the pictures of the "Tvr3x" theme once: the small icons its style
// sheets refer to (style/Tvr3x/icons) and the logo (style/Tvr3x/velmorlogo.png).
// The PNGs are committed and this program is not part of the build. Run it
// from the repository root after changing a drawing:
//
//   g++ -std=c++17 -fPIC images/tools/tvr3xicons.cpp -o /tmp/tvr3xicons
//       $(pkg-config --cflags --libs Qt5Gui)
//   QT_QPA_PLATFORM=offscreen /tmp/tvr3xicons style/Tvr3x
//
// File names: arrow-<dir>[0] (combo and spin boxes, 0 disabled), angle-<dir>[0|1]
// (scroll bar buttons, 0 disabled, 1 pressed), checkbox-<state>[_hover|_pressed],
// sort-<asc|desc>, splitter-<h|v>, dialog-<ok|cancel|close|reset>, ok (the command
// result indicator's accept button), copy, authkey.

#include "drawpng.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>
#include <functional>

namespace {

const QColor ink(0x20, 0x20, 0x20);
const QColor disabledInk(0xa0, 0xa0, 0xa0);
const QColor navy(0x00, 0x00, 0x80);

// The points of a shape pointing up inside a w x h box, turned to the direction.
QPolygonF pointing(const QString& direction, const QPolygonF& up, QSizeF box)
{
    QTransform turn;
    turn.translate(box.width() / 2, box.height() / 2);
    if (direction == QLatin1String("down"))
        turn.rotate(180);
    else if (direction == QLatin1String("left"))
        turn.rotate(-90);
    else if (direction == QLatin1String("right"))
        turn.rotate(90);
    turn.translate(-box.width() / 2, -box.height() / 2);
    return turn.map(up);
}

// Solid triangles of the combo and spin boxes, 9 x 9.
void arrow(QPainter& p, const QString& direction, const QColor& colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(pointing(direction, QPolygonF({{1.0, 6.5}, {4.5, 2.5}, {8.0, 6.5}}), QSizeF(9, 9)));
}

// Open chevrons of the scroll bar buttons, 9 x 9.
void angle(QPainter& p, const QString& direction, const QColor& colour)
{
    p.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(pointing(direction, QPolygonF({{1.5, 6.0}, {4.5, 3.0}, {7.5, 6.0}}), QSizeF(9, 9)));
}

// Check-box indicators, 13 x 13: the box changes with hover and press, the
// mark with the state.
void checkbox(QPainter& p, const QString& state, const QString& mode)
{
    QColor border(0x40, 0x40, 0x40);
    QColor fill(Qt::white);
    if (mode == QLatin1String("_hover")) {
        border = navy;
        fill = QColor(0xe8, 0xe9, 0xf3);
    } else if (mode == QLatin1String("_pressed")) {
        border = navy;
        fill = QColor(0xc8, 0xca, 0xdb);
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(border);
    p.setBrush(fill);
    p.drawRect(0, 0, 12, 12);
    p.setRenderHint(QPainter::Antialiasing);
    if (state == QLatin1String("checked")) {
        p.setPen(QPen(navy, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({{3.0, 6.5}, {5.5, 9.0}, {10.0, 3.5}}));
    } else if (state == QLatin1String("grayed")) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillRect(3, 3, 7, 7, QColor(0x80, 0x80, 0x80));
    }
}

void dialogOk(QPainter& p)
{
    p.setPen(QPen(QColor(0x1a, 0x8a, 0x1a), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({{2.5, 8.5}, {6.5, 12.5}, {13.5, 3.5}}));
}

// The accept button of the command result indicator: a white tick on a green disc.
void acceptOk(QPainter& p)
{
    p.setPen(QPen(QColor(0x10, 0x6a, 0x10), 1));
    p.setBrush(QColor(0x2e, 0xa0, 0x2e));
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({{4.0, 8.3}, {6.9, 11.0}, {12.0, 5.0}}));
}

void cross(QPainter& p, const QColor& colour, qreal width, qreal from, qreal to)
{
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(from, from), QPointF(to, to));
    p.drawLine(QPointF(to, from), QPointF(from, to));
}

void dialogCancel(QPainter& p)
{
    p.setPen(QPen(QColor(0x90, 0x10, 0x10), 1));
    p.setBrush(QColor(0xd8, 0x30, 0x30));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    cross(p, Qt::white, 2, 5.5, 10.5);
}

void dialogReset(QPainter& p)
{
    const QColor blue(0x1c, 0x5c, 0xb8);
    p.setPen(QPen(blue, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(2.5, 2.5, 11, 11), 100 * 16, 290 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(blue);
    p.drawPolygon(QPolygonF({{5.0, 0.5}, {9.5, 3.0}, {5.0, 6.5}}));
}

void copy(QPainter& p)
{
    p.setPen(QPen(QColor(0x40, 0x40, 0x60), 1));
    for (const QPointF& corner : {QPointF(1.5, 1.5), QPointF(5.5, 4.5)}) {
        p.setBrush(corner.x() < 2 ? QColor(0xdd, 0xdf, 0xea) : QColor(Qt::white));
        p.drawRect(QRectF(corner, QSizeF(8, 10)));
    }
    p.setPen(QPen(QColor(0x90, 0x94, 0xb0), 1));
    for (qreal y : {7.5, 9.5, 11.5})
        p.drawLine(QPointF(7.5, y), QPointF(11.5, y));
}

// A touch-memory key on its fob: the steel tablet with a rim, 64 x 64.
void authkey(QPainter& p)
{
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.5));
    p.setBrush(QColor(0x2b, 0x4c, 0x8c));
    QPainterPath fob;
    fob.addRoundedRect(QRectF(6, 30, 52, 28), 12, 12);
    fob.addEllipse(QRectF(44, 36, 8, 8));
    fob.setFillRule(Qt::OddEvenFill);
    p.drawPath(fob);
    QRadialGradient steel(QPointF(26, 24), 22, QPointF(20, 16));
    steel.setColorAt(0, QColor(0xf4, 0xf4, 0xf4));
    steel.setColorAt(0.6, QColor(0xb8, 0xbb, 0xc4));
    steel.setColorAt(1, QColor(0x70, 0x74, 0x80));
    p.setBrush(steel);
    p.drawEllipse(QRectF(6, 4, 40, 40));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x60, 0x64, 0x70), 1.2));
    p.drawEllipse(QRectF(12, 10, 28, 28));
}

// The company logo: a shield with a "V" and the name beside it, 200 x 100.
void logo(QPainter& p)
{
    QPainterPath shield;
    shield.moveTo(8, 14);
    shield.lineTo(60, 14);
    shield.lineTo(60, 46);
    shield.cubicTo(60, 68, 44, 80, 34, 86);
    shield.cubicTo(24, 80, 8, 68, 8, 46);
    shield.closeSubpath();
    QLinearGradient blue(0, 14, 0, 86);
    blue.setColorAt(0, QColor(0x2d, 0x5f, 0xb4));
    blue.setColorAt(1, QColor(0x0a, 0x24, 0x6a));
    p.setPen(QPen(QColor(0x06, 0x16, 0x44), 2));
    p.setBrush(blue);
    p.drawPath(shield);
    p.setPen(QPen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({{21.0, 29.0}, {34.0, 62.0}, {47.0, 29.0}}));

    QFont name(QStringLiteral("DejaVu Sans"));
    name.setPixelSize(23);
    name.setBold(true);
    name.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    p.setFont(name);
    p.setPen(QColor(0x0a, 0x24, 0x6a));
    p.drawText(QRectF(68, 26, 130, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("VELMOR"));
    p.fillRect(QRectF(70, 58, 124, 2), QColor(0xc0, 0x20, 0x20));
    QFont motto(QStringLiteral("DejaVu Sans"));
    motto.setPixelSize(10);
    p.setFont(motto);
    p.setPen(QColor(0x30, 0x30, 0x40));
    p.drawText(QRectF(70, 62, 128, 16), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromUtf8("системы безопасности"));
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <theme folder>\n", argv[0]);
        return 2;
    }
    const QDir theme(QString::fromLocal8Bit(argv[1]));
    if (!theme.mkpath(QStringLiteral("icons")))
        return 1;
    const QDir icons(theme.filePath(QStringLiteral("icons")));

    for (const char* name : {"up", "down", "left", "right"}) {
        const QString direction = QLatin1String(name);
        draw(icons, QStringLiteral("arrow-") + direction, {9, 9}, [&](QPainter& p) { arrow(p, direction, ink); });
        draw(icons, QStringLiteral("arrow-") + direction + QLatin1Char('0'), {9, 9},
             [&](QPainter& p) { arrow(p, direction, disabledInk); });
        draw(icons, QStringLiteral("angle-") + direction, {9, 9},
             [&](QPainter& p) { angle(p, direction, QColor(0x40, 0x40, 0x40)); });
        draw(icons, QStringLiteral("angle-") + direction + QLatin1Char('0'), {9, 9},
             [&](QPainter& p) { angle(p, direction, disabledInk); });
        draw(icons, QStringLiteral("angle-") + direction + QLatin1Char('1'), {9, 9},
             [&](QPainter& p) { angle(p, direction, Qt::white); });
    }
    for (const char* state : {"checked", "unchecked", "grayed"}) {
        for (const char* mode : {"", "_hover", "_pressed"}) {
            draw(icons, QStringLiteral("checkbox-%1%2").arg(QLatin1String(state), QLatin1String(mode)), {13, 13},
                 [&](QPainter& p) { checkbox(p, QLatin1String(state), QLatin1String(mode)); });
        }
    }
    draw(icons, QStringLiteral("sort-asc"), {9, 5}, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawPolygon(QPolygonF({{0.5, 5.0}, {4.5, 0.5}, {8.5, 5.0}}));
    });
    draw(icons, QStringLiteral("sort-desc"), {9, 5}, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawPolygon(QPolygonF({{0.5, 0.0}, {4.5, 4.5}, {8.5, 0.0}}));
    });
    // Grips of 1 px wide handles: a dotted line across the middle of the handle.
    draw(icons, QStringLiteral("splitter-h"), {1, 24}, [](QPainter& p) {
        for (int y = 0; y < 24; y += 3)
            p.fillRect(0, y, 1, 2, QColor(0x50, 0x54, 0x70));
    });
    draw(icons, QStringLiteral("splitter-v"), {24, 1}, [](QPainter& p) {
        for (int x = 0; x < 24; x += 3)
            p.fillRect(x, 0, 2, 1, QColor(0x50, 0x54, 0x70));
    });
    draw(icons, QStringLiteral("dialog-ok"), {16, 16}, dialogOk);
    draw(icons, QStringLiteral("dialog-cancel"), {16, 16}, dialogCancel);
    draw(icons, QStringLiteral("ok"), {16, 16}, acceptOk);
    draw(icons, QStringLiteral("dialog-close"), {16, 16},
         [](QPainter& p) { cross(p, QColor(0x40, 0x40, 0x40), 2.2, 3.5, 12.5); });
    draw(icons, QStringLiteral("dialog-reset"), {16, 16}, dialogReset);
    draw(icons, QStringLiteral("copy"), {16, 16}, copy);
    draw(icons, QStringLiteral("authkey"), {64, 64}, authkey);
    draw(theme, QStringLiteral("velmorlogo"), {200, 100}, logo);
    return allSaved() ? 0 : 1;
}
