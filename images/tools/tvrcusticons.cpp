// Draws the card-mode pictures of images/tvrcust once; the PNGs are committed
// and this program is not part of the build. Run it from the repository root
// after changing a drawing:
//
//   g++ -std=c++17 -fPIC images/tools/tvrcusticons.cpp $(pkg-config --cflags --libs Qt5Gui) \
//       -o /tmp/tvrcusticons && QT_QPA_PLATFORM=offscreen /tmp/tvrcusticons images/tvrcust
//
// longarm_11: a card under long-term arming, a closed padlock whose body
// carries a small clock face (armed for a long stretch of time).

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tvrcusticons <output folder>\n");
        return 2;
    }
    QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral(".")))
        return 1;

    QImage image(11, 11, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // Shackle.
    p.setPen(QPen(QColor(0x2f, 0x4f, 0x6f), 1.4));
    p.setBrush(Qt::NoBrush);
    QPainterPath shackle;
    shackle.moveTo(3.0, 5.0);
    shackle.lineTo(3.0, 3.2);
    shackle.arcTo(QRectF(3.0, 0.7, 5.0, 5.0), 180, -180);
    shackle.lineTo(8.0, 5.0);
    p.drawPath(shackle);

    // Body.
    p.setPen(QPen(QColor(0x1f, 0x5a, 0x1f), 1));
    p.setBrush(QColor(0x3c, 0xa0, 0x3c));
    p.drawRoundedRect(QRectF(1.5, 4.5, 8, 6), 1.2, 1.2);

    // Clock hands on the body.
    p.setPen(QPen(Qt::white, 1.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5.5, 7.5), QPointF(5.5, 5.9));
    p.drawLine(QPointF(5.5, 7.5), QPointF(7.0, 7.5));
    p.end();

    return image.save(out.filePath(QStringLiteral("longarm_11.png"))) ? 0 : 1;
}
