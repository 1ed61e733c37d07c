// Draws the search dialog's key-entry picture once: a touch-memory key with
// an arrow into a field (enterkey_16_1). The PNG is committed under
// images/search/ (images/search.qrc publishes it under ":/images/") and this
// program is not part of the build. Run it from the repository root after
// changing the drawing:
//
//   g++ -std=c++17 -fPIC images/tools/searchicons.cpp $(pkg-config --cflags --libs Qt5Gui) \
//       -o /tmp/searchicons && QT_QPA_PLATFORM=offscreen /tmp/searchicons images/search

#include "drawpng.h"

#include <QGuiApplication>
#include <QPainterPath>

namespace {

const QColor steel(0x70, 0x78, 0x88);
const QColor steelLight(0xd8, 0xdc, 0xe4);
const QColor green(0x1e, 0x8c, 0x2e);

// The round key tablet in the upper left, its ring and its tab.
void keyTablet(QPainter& p)
{
    p.setPen(QPen(steel.darker(130), 1.0));
    p.setBrush(steelLight);
    p.drawRect(QRectF(7.5, 4.5, 4, 3));
    p.setBrush(steel);
    p.drawEllipse(QRectF(1.5, 1.5, 8, 8));
    p.setBrush(steelLight);
    p.drawEllipse(QRectF(3.5, 3.5, 4, 4));
}

// A green arrow pointing down-right into the field corner.
void enterArrow(QPainter& p)
{
    p.setPen(QPen(green, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(14.0, 6.5);
    path.lineTo(14.0, 12.5);
    path.lineTo(7.5, 12.5);
    p.drawPath(path);
    QPainterPath head;
    head.moveTo(10.0, 10.0);
    head.lineTo(7.5, 12.5);
    head.lineTo(10.0, 15.0);
    p.drawPath(head);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: searchicons <folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    draw(out, QStringLiteral("enterkey_16_1"), 16, [](QPainter& p) {
        keyTablet(p);
        enterArrow(p);
    });
    return allSaved() ? 0 : 1;
}
