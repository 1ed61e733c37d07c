// Draws the settings dialog's pictures once: the header, a gear beside a
// slider panel (form_options, 48 x 48); the current profile's star (fav_16)
// and the sound preview's play and stop buttons (snd-play_16, snd-stop_16),
// 16 x 16 each. The PNG is committed under images/options/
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

// A five-pointed golden star marking the current profile.
void star(QPainter& p)
{
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const qreal angle = -M_PI / 2 + M_PI * i / 5;
        const qreal radius = (i % 2 == 0) ? 7.3 : 3.0;
        const QPointF point(8 + radius * qCos(angle), 8.5 + radius * qSin(angle));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    p.setPen(QPen(amber.darker(150), 1.0));
    p.setBrush(QColor(0xf8, 0xc8, 0x30));
    p.drawPath(path);
}

// A green triangle pointing right: play.
void playMark(QPainter& p)
{
    QPainterPath path;
    path.moveTo(4, 2.5);
    path.lineTo(13.5, 8);
    path.lineTo(4, 13.5);
    path.closeSubpath();
    p.setPen(QPen(QColor(0x1e, 0x6e, 0x2a), 1.0));
    p.setBrush(QColor(0x3c, 0xb0, 0x4a));
    p.drawPath(path);
}

// A red square: stop.
void stopMark(QPainter& p)
{
    p.setPen(QPen(QColor(0x8c, 0x1c, 0x1c), 1.0));
    p.setBrush(QColor(0xd8, 0x3a, 0x3a));
    p.drawRoundedRect(QRectF(3.5, 3.5, 9, 9), 1.5, 1.5);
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
    draw(out, QStringLiteral("fav_16"), 16, star);
    draw(out, QStringLiteral("snd-play_16"), 16, playMark);
    draw(out, QStringLiteral("snd-stop_16"), 16, stopMark);
    return allSaved() ? 0 : 1;
}
