// Draws the pictures of the parameter table chooser once: the tool buttons
// that check every row (choose_all_16), invert the checks (choose_invert_16)
// and clear them (choose_clear_16), and the key set dialog's header picture
// (form_choosexokeys, 48 x 48). The PNGs are committed and this program is not
// part of the build. Run it from the repository root after changing a drawing:
//
//   g++ -std=c++17 -fPIC images/tools/choosericons.cpp $(pkg-config --cflags --libs Qt5Gui) \
//       -o /tmp/choosericons && QT_QPA_PLATFORM=offscreen /tmp/choosericons images

#include "drawpng.h"

#include <QGuiApplication>
#include <QPainterPath>

namespace {

const QColor boxEdge(0x44, 0x55, 0x66);
const QColor tick(0x1e, 0x8a, 0x2e);

// A small check box at (x, y), ticked or empty.
void checkBox(QPainter& p, qreal x, qreal y, bool ticked)
{
    p.setPen(QPen(boxEdge, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(x + 0.5, y + 0.5, 6, 6));
    if (!ticked)
        return;
    p.setPen(QPen(tick, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath mark;
    mark.moveTo(x + 2, y + 3.5);
    mark.lineTo(x + 3.3, y + 5);
    mark.lineTo(x + 5.5, y + 1.8);
    p.setBrush(Qt::NoBrush);
    p.drawPath(mark);
}

void chooseAll(QPainter& p)
{
    checkBox(p, 1, 1, true);
    checkBox(p, 8, 1, true);
    checkBox(p, 1, 8, true);
    checkBox(p, 8, 8, true);
}

void chooseInvert(QPainter& p)
{
    checkBox(p, 1, 1, true);
    checkBox(p, 8, 1, false);
    checkBox(p, 1, 8, false);
    checkBox(p, 8, 8, true);
}

void chooseClear(QPainter& p)
{
    checkBox(p, 1, 1, false);
    checkBox(p, 8, 1, false);
    checkBox(p, 1, 8, false);
    checkBox(p, 8, 8, false);
}

// A key card with a key over it.
void formKeys(QPainter& p)
{
    p.setPen(QPen(boxEdge, 2));
    p.setBrush(QColor(0xf3, 0xe9, 0xc6));
    p.drawRoundedRect(QRectF(4, 10, 34, 26), 3, 3);
    p.setPen(QPen(boxEdge, 1.5));
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(9, 17 + 6 * i), QPointF(28, 17 + 6 * i));
    const QColor gold(0xd4, 0xa0, 0x17);
    p.setPen(QPen(gold.darker(140), 1.5));
    p.setBrush(gold);
    p.drawEllipse(QPointF(35, 32), 7, 7);
    p.drawRect(QRectF(26, 38, 4, 8));
    p.drawRect(QRectF(21, 41, 6, 3));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(35, 32), 2.5, 2.5);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QDir out;
    if (!imagesFolder(argc, argv, &out))
        return 2;
    draw(out, QStringLiteral("choose_all_16"), 16, chooseAll);
    draw(out, QStringLiteral("choose_invert_16"), 16, chooseInvert);
    draw(out, QStringLiteral("choose_clear_16"), 16, chooseClear);
    draw(out, QStringLiteral("form_choosexokeys"), 48, formKeys);
    return allSaved() ? 0 : 1;
}
