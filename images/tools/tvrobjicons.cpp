// Draws the object-tree icons of images/tvrobj once; the PNGs are committed and
// this program is not part of the build. Run it from the repository root after
// changing a drawing:
//
//   g++ -std=c++17 -fPIC images/tools/tvrobjicons.cpp $(pkg-config --cflags --libs Qt5Gui) \
//       -o /tmp/tvrobjicons && QT_QPA_PLATFORM=offscreen /tmp/tvrobjicons images/tvrobj
//
// A base icon is a rounded tile whose colour names the kind of object, with a
// short label; a channel icon adds a band that names the medium (E, S1, S2,
// "?" for none) and a corner mark for the main (M) or a reserve (R) channel.

#include "drawpng.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <cstdio>

namespace {

struct Tile
{
    const char* name;
    const char* label;
    QRgb colour;
};

const QRgb devices = 0xff2f6fb0;
const QRgb gsm = 0xff2e8b57;
const QRgb loops = 0xff8a5a2b;
const QRgb access = 0xff6a4c93;
const QRgb modules = 0xff5f6b73;
const QRgb mobile = 0xffb5651d;

const Tile tiles[] = {
    {"appkts", "КТС", mobile},   {"hubrim", "РиМ", modules},  {"barrier", "ШЛ", access},
    {"bk", "БК", mobile},        {"carder", "КР", access},    {"cm", "КМ", devices},
    {"door", "ДВ", loops},       {"gate", "ВР", access},      {"gsmkts", "GK", gsm},
    {"gsmts", "GT", gsm},        {"hygr", "H%", loops},       {"ktsops", "КО", loops},
    {"hubrk", "РК", modules},    {"mod", "М", modules},       {"none", "—", loops},
    {"op", "П", devices},        {"ops", "О", loops},         {"opskts", "ОК", loops},
    {"os", "ОС", loops},         {"otv", "ОТ", modules},      {"ps", "П", 0xffc0392b},
    {"reader", "СЧ", access},    {"rele", "Р", loops},        {"smp", "СМ", mobile},
    {"tech", "Т", loops},        {"term", "t°", loops},       {"term+hygr", "t%", loops},
    {"ts", "ТС", 0xffc0392b},    {"turn", "ТУ", access},      {"ut", "АТ", mobile},
};

void drawTile(QPainter& p, QRgb colour, const QString& label, int labelPixels)
{
    QPainterPath tile;
    tile.addRoundedRect(QRectF(1.5, 1.5, 29, 29), 5, 5);
    p.fillPath(tile, QColor(colour));
    p.setPen(QPen(QColor(colour).darker(150), 1));
    p.drawPath(tile);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(labelPixels);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(1, 1, 30, labelPixels + 10), Qt::AlignCenter, label);
}

// The lower band of a channel icon: medium text left, main/reserve mark right.
void drawBand(QPainter& p, const QString& medium, const QString& mark)
{
    p.fillRect(QRect(3, 19, 26, 10), QColor(255, 255, 255, 215));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(8);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0x20, 0x20, 0x20));
    p.drawText(QRect(4, 19, 16, 10), Qt::AlignLeft | Qt::AlignVCenter, medium);
    if (!mark.isEmpty()) {
        p.setPen(mark == QLatin1String("M") ? QColor(0x1a, 0x7f, 0x1a) : QColor(0xb0, 0x60, 0x00));
        p.drawText(QRect(18, 19, 10, 10), Qt::AlignRight | Qt::AlignVCenter, mark);
    }
}

QString mediumText(const QString& suffix)
{
    if (suffix == QLatin1String("sim1"))
        return QStringLiteral("S1");
    if (suffix == QLatin1String("sim2"))
        return QStringLiteral("S2");
    if (suffix == QLatin1String("eth"))
        return QStringLiteral("E");
    return QStringLiteral("?");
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
    if (!out.mkpath(QStringLiteral("mode")))
        return 1;
    bool ok = true;

    for (const Tile& tile : tiles) {
        QImage image = blankImage(32);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        drawTile(p, tile.colour, QString::fromUtf8(tile.label), 12);
        p.end();
        ok &= savePng(image, out.filePath(QStringLiteral("%1_32.png").arg(QLatin1String(tile.name))));
    }

    // GSM devices: "gsm-<gprs|sms>[-<sim1|sim2|na>]" and "gsmts[-<gprs|sms>[-<sim1|sim2>]]".
    QStringList channelled;
    for (const char* mode : {"gprs", "sms"}) {
        for (const char* medium : {"", "-sim1", "-sim2", "-na"})
            channelled << QStringLiteral("gsm-%1%2").arg(QLatin1String(mode), QLatin1String(medium));
        for (const char* medium : {"", "-sim1", "-sim2"})
            channelled << QStringLiteral("gsmts-%1%2").arg(QLatin1String(mode), QLatin1String(medium));
    }
    for (const QString& name : qAsConst(channelled)) {
        const QStringList parts = name.split(QLatin1Char('-'));
        const bool gprs = parts.value(1) == QLatin1String("gprs");
        QImage image = blankImage(32);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        drawTile(p, gsm, parts.at(0) == QLatin1String("gsmts") ? QStringLiteral("GT") : QStringLiteral("G"),
                 11);
        drawBand(p, parts.size() > 2 ? mediumText(parts.at(2)) : QString(),
                 gprs ? QStringLiteral("D") : QStringLiteral("s"));
        p.end();
        ok &= savePng(image, out.filePath(name + QStringLiteral("_32.png")));
    }

    // UKT-A devices by the channel in use, and whether it is the main or a reserve one.
    for (const char* medium : {"eth", "sim1", "sim2", "na"}) {
        for (const char* role : {"", "-main", "-rez"}) {
            if (QLatin1String(medium) == QLatin1String("na") && *role)
                continue;
            const QString mark = QLatin1String(role) == QLatin1String("-main") ? QStringLiteral("M")
                : *role                                                        ? QStringLiteral("R")
                                                                               : QString();
            QImage image = blankImage(32);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            drawTile(p, devices, QStringLiteral("УКТ"), 10);
            drawBand(p, mediumText(QLatin1String(medium)), mark);
            p.end();
            ok &= savePng(image, out.filePath(QStringLiteral("ukt-%1%2_32.png")
                                               .arg(QLatin1String(medium), QLatin1String(role))));
        }
    }

    // Overlays, painted over a quarter of a base icon: test mode and no channel.
    {
        QImage image = blankImage(16);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x80, 0x60, 0x00), 1));
        p.setBrush(QColor(0xff, 0xd0, 0x20));
        p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(11);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("T"));
        p.end();
        ok &= savePng(image, out.filePath(QStringLiteral("mode/test_16.png")));
    }
    {
        QImage image = blankImage(16);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x80, 0x00, 0x00), 1));
        p.setBrush(QColor(0xe0, 0x30, 0x30));
        p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 5), QPointF(11, 11));
        p.drawLine(QPointF(11, 5), QPointF(5, 11));
        p.end();
        ok &= savePng(image, out.filePath(QStringLiteral("mode/noch_16.png")));
    }
    return ok ? 0 : 1;
}
