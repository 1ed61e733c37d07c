// Draws the pictures of the command dialogs once: the attention and
// information marks of the test-mode dialog's notice line (attention_16,
// information_16), the larger attention mark beside the card number of the
// technical journal's editors (attention_24) and the question mark of the
// operator action dialog (questmsg, 64 x 64). The PNGs are committed and this program is not part of
// the build. Run it from the repository root after changing a drawing:
//
//   g++ -std=c++17 -fPIC images/tools/dialogicons.cpp $(pkg-config --cflags --libs Qt5Gui) \
//       -o /tmp/dialogicons && QT_QPA_PLATFORM=offscreen /tmp/dialogicons images

#include "drawpng.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>
#include <functional>

namespace {

// A bold glyph centred in a box: the marks inside the signs.
void glyph(QPainter& p, const QRectF& box, const QString& text, qreal pixelSize, const QColor& colour)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(int(pixelSize));
    font.setBold(true);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, text);
}

// A yellow warning triangle with a black exclamation mark.
void attention(QPainter& p)
{
    QPainterPath triangle;
    triangle.moveTo(8.0, 1.0);
    triangle.lineTo(15.2, 14.6);
    triangle.lineTo(0.8, 14.6);
    triangle.closeSubpath();
    QLinearGradient fill(0, 1, 0, 15);
    fill.setColorAt(0, QColor(0xff, 0xe0, 0x4a));
    fill.setColorAt(1, QColor(0xf2, 0xb1, 0x00));
    p.setBrush(fill);
    p.setPen(QPen(QColor(0x9a, 0x6a, 0x00), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(triangle);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x20, 0x20));
    p.drawRoundedRect(QRectF(7.1, 5.0, 1.8, 5.2), 0.8, 0.8);
    p.drawEllipse(QPointF(8.0, 12.2), 1.05, 1.05);
}

// A blue disc with a white "i".
void information(QPainter& p)
{
    QRadialGradient fill(QPointF(6.0, 5.0), 10.0);
    fill.setColorAt(0, QColor(0x6a, 0xa8, 0xf0));
    fill.setColorAt(1, QColor(0x1c, 0x5c, 0xc0));
    p.setBrush(fill);
    p.setPen(QPen(QColor(0x10, 0x3c, 0x88), 1.0));
    p.drawEllipse(QRectF(0.8, 0.8, 14.4, 14.4));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(8.0, 4.6), 1.15, 1.15);
    p.drawRoundedRect(QRectF(7.05, 6.7, 1.9, 5.8), 0.6, 0.6);
}

// A large blue speech-bubble disc with a white question mark.
void question(QPainter& p)
{
    QPainterPath bubble;
    bubble.addEllipse(QRectF(4, 3, 56, 50));
    QPainterPath tail;
    tail.moveTo(16, 44);
    tail.lineTo(10, 61);
    tail.lineTo(30, 50);
    tail.closeSubpath();
    bubble = bubble.united(tail);
    QRadialGradient fill(QPointF(24, 18), 48);
    fill.setColorAt(0, QColor(0x78, 0xb4, 0xf4));
    fill.setColorAt(1, QColor(0x1a, 0x56, 0xb8));
    p.setBrush(fill);
    p.setPen(QPen(QColor(0x0e, 0x38, 0x82), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(bubble);
    glyph(p, QRectF(4, 3, 56, 50), QStringLiteral("?"), 40, Qt::white);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QDir out;
    if (!imagesFolder(argc, argv, &out))
        return 2;
    draw(out, QStringLiteral("attention_16"), {16, 16}, attention);
    draw(out, QStringLiteral("attention_24"), {24, 24}, [](QPainter& p) {
        p.scale(1.5, 1.5);
        attention(p);
    });
    draw(out, QStringLiteral("information_16"), {16, 16}, information);
    draw(out, QStringLiteral("questmsg"), {64, 64}, question);
    return allSaved() ? 0 : 1;
}
