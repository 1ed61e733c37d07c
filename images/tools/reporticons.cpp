// Draws the pictures of the bulk-work window once: the print button
// (print_16_1) and the four buttons that check the rows of one card state
// (choose_statearm_16, choose_statedisarm_16, choose_statealarm_16,
// choose_stateunknown_16), each a checked box beside a dot of the state's
// colour. The PNGs are committed and this program is not part of the build.
// Run it from the repository root after changing a drawing:
//
//   g++ -std=c++17 -fPIC images/tools/reporticons.cpp $(pkg-config --cflags --libs Qt5Gui) \
//       -o /tmp/reporticons && QT_QPA_PLATFORM=offscreen /tmp/reporticons images/reports

#include "drawpng.h"

#include <QGuiApplication>
#include <QPainterPath>

namespace {

const QColor reportEdge(0x44, 0x55, 0x66);

void printer(QPainter& p)
{
    p.setPen(QPen(reportEdge, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.setBrush(QColor(0x9a, 0xa6, 0xb4));
    p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1.5, 1.5);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 10.5, 7, 4));
    p.setPen(QPen(reportEdge, 0.8));
    p.drawLine(QPointF(6, 12.5), QPointF(10, 12.5));
}

void stateChoice(QPainter& p, const QColor& colour)
{
    p.setPen(QPen(reportEdge, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 4.5, 7, 7));
    p.setPen(QPen(QColor(0x1e, 0x8a, 0x2e), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath mark;
    mark.moveTo(3, 8);
    mark.lineTo(4.5, 9.8);
    mark.lineTo(7, 6);
    p.setBrush(Qt::NoBrush);
    p.drawPath(mark);
    p.setPen(QPen(colour.darker(140), 1));
    p.setBrush(colour);
    p.drawEllipse(QRectF(9.5, 4.5, 6, 6));
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    const QSize size(16, 16);
    bool ok = drawPng(out, QStringLiteral("print_16_1"), size, printer);
    ok = drawPng(out, QStringLiteral("choose_statearm_16"), size,
                 [](QPainter& p) { stateChoice(p, QColor(0x3c, 0xb4, 0x4b)); }) && ok;
    ok = drawPng(out, QStringLiteral("choose_statedisarm_16"), size,
                 [](QPainter& p) { stateChoice(p, QColor(0x58, 0x6c, 0xe0)); }) && ok;
    ok = drawPng(out, QStringLiteral("choose_statealarm_16"), size,
                 [](QPainter& p) { stateChoice(p, QColor(0xe0, 0x3c, 0x3c)); }) && ok;
    ok = drawPng(out, QStringLiteral("choose_stateunknown_16"), size,
                 [](QPainter& p) { stateChoice(p, QColor(0x9a, 0x9a, 0xa6)); }) && ok;
    return ok ? 0 : 1;
}
