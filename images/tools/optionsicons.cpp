// Draws the settings dialog's header picture once: a gear beside a slider
// panel (form_options, 48 x 48). The PNG is committed under images/options/
// (images/options.qrc publishes it under ":/images/") and this program is not
// part of the build. Run it from the repository root after changing the
// drawing:
//
//   g++ -std=c++17 -fPIC images/tools/optionsicons.cpp $(pkg-config --cflags --libs Qt5Gui) \
//       -o /tmp/optionsicons && QT_QPA_PLATFORM=offscreen /tmp/optionsicons images/options

#include "drawpng.h"

#include <QGuiApplication>
#include <QPainterPath>
#include <QtMath>

namespace {

const QColor steel(0x5a, 0x6a, 0x82);
const QColor steelLight(0xa8, 0xb8, 0xcc);
const QColor panel(0xf4, 0xf6, 0xfa);
const QColor navy(0x1c, 0x3c, 0x8c);
const QColor amber(0xe0, 0x90, 0x10);

// A panel of three sliders, each with its knob at another place.
void sliders(QPainter& p)
{
    p.setPen(QPen(steel, 1.5));
    p.setBrush(panel);
    p.drawRoundedRect(QRectF(4.5, 8.5, 28, 32), 3, 3);
    const qreal knobs[] = {22.0, 12.0, 18.0};
    for (int i = 0; i < 3; ++i) {
        const qreal y = 16.5 + i * 9;
        p.setPen(QPen(steelLight, 2.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9, y), QPointF(28, y));
        p.setPen(QPen(navy.darker(130), 1.0));
        p.setBrush(navy);
        p.drawEllipse(QPointF(knobs[i], y), 3.0, 3.0);
    }
}

// A gear of eight teeth over the panel's lower right corner.
void gear(QPainter& p)
{
    const QPointF centre(34, 32);
    QPainterPath teeth;
    const int count = 8;
    for (int i = 0; i < count * 2; ++i) {
        const qreal angle = M_PI * i / count;
        const qreal radius = (i % 2 == 0) ? 12.5 : 9.5;
        const qreal from = angle - M_PI / (count * 2) * 0.8;
        const qreal to = angle + M_PI / (count * 2) * 0.8;
        const QPointF a = centre + QPointF(radius * qCos(from), radius * qSin(from));
        const QPointF b = centre + QPointF(radius * qCos(to), radius * qSin(to));
        if (i == 0)
            teeth.moveTo(a);
        else
            teeth.lineTo(a);
        teeth.lineTo(b);
    }
    teeth.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(centre, 4.0, 4.0);
    p.setPen(QPen(amber.darker(150), 1.2));
    p.setBrush(amber);
    p.drawPath(teeth.subtracted(hole));
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QDir out;
    if (!imagesFolder(argc, argv, &out))
        return 2;
    draw(out, QStringLiteral("form_options"), 48, [](QPainter& p) {
        sliders(p);
        gear(p);
    });
    return allSaved() ? 0 : 1;
}
