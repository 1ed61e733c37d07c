// Draws the pictures of the login dialog and the waiting spinners once: the
// eye icons of the password fields, the check mark of a met rule and the two
// animated spinners. The files are committed and this program is not part of
// the build. Run it from the repository root after changing a drawing:
//
//   g++ -std=c++17 -fPIC images/tools/loginicons.cpp $(pkg-config --cflags --libs Qt5Gui)
//       -o /tmp/loginicons && QT_QPA_PLATFORM=offscreen /tmp/loginicons images
//
// Files: eye_opened_16.png, eye_closed_16.png, chk_16_1.png, loading_16.gif,
// loading_32.gif. Qt reads GIF but cannot write it, so the spinners are
// written by the small GIF89a encoder below (global palette, LZW, one
// transparent colour, endless loop) and read back with Qt to check them.

#include "drawpng.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QVector>
#include <QtMath>

#include <cstdio>
#include <functional>
#include <unordered_map>

namespace {

const QColor navy(0x00, 0x00, 0x80);
const QColor ink(0x30, 0x30, 0x40);
const QColor green(0x1e, 0x9a, 0x2c);
// The colour half-covered edge pixels of the spinner are blended with: GIF
// has no partial transparency, and the spinners sit on the dialogs' light grey.
const QColor backdrop(0xef, 0xef, 0xef);

QImage paint(int size, const std::function<void(QPainter&)>& draw)
{
    QImage image = blankImage(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    p.end();
    return image;
}

// The outline of an eye inside a 16 x 16 box: two arcs meeting at the corners.
QPainterPath eyeOutline()
{
    QPainterPath path;
    path.moveTo(1.0, 8.0);
    path.quadTo(8.0, 0.5, 15.0, 8.0);
    path.quadTo(8.0, 15.5, 1.0, 8.0);
    return path;
}

void eyeOpened(QPainter& p)
{
    p.setPen(QPen(ink, 1.3));
    p.setBrush(Qt::white);
    p.drawPath(eyeOutline());
    p.setPen(Qt::NoPen);
    p.setBrush(navy);
    p.drawEllipse(QPointF(8.0, 8.0), 2.8, 2.8);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(7.0, 7.0), 0.9, 0.9);
}

// A shut lid with lashes.
void eyeClosed(QPainter& p)
{
    p.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath lid;
    lid.moveTo(1.5, 6.5);
    lid.quadTo(8.0, 12.5, 14.5, 6.5);
    p.drawPath(lid);
    p.drawLine(QPointF(8.0, 9.6), QPointF(8.0, 12.5));
    p.drawLine(QPointF(4.6, 8.8), QPointF(3.3, 11.3));
    p.drawLine(QPointF(11.4, 8.8), QPointF(12.7, 11.3));
}

void checkMark(QPainter& p)
{
    p.setPen(QPen(green, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({{2.5, 8.5}, {6.2, 12.2}, {13.5, 3.8}}));
}

// One frame of a spinner: dots on a circle, the head dark and the tail fading.
QImage spinnerFrame(int size, int dots, int head)
{
    return paint(size, [&](QPainter& p) {
        const qreal centre = size / 2.0;
        const qreal radius = size * 0.36;
        const qreal dot = size * (dots > 8 ? 0.085 : 0.11);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < dots; ++i) {
            const int age = (head - i + dots) % dots; // 0 is the head
            const qreal fade = qreal(age) / dots;
            QColor colour;
            colour.setRgbF(navy.redF() + (0.78 - navy.redF()) * fade, navy.greenF() + (0.80 - navy.greenF()) * fade,
                           navy.blueF() + (0.88 - navy.blueF()) * fade);
            const qreal angle = 2 * M_PI * i / dots - M_PI / 2;
            p.setBrush(colour);
            const qreal r = dot * (1.0 - 0.35 * fade);
            p.drawEllipse(QPointF(centre + radius * qCos(angle), centre + radius * qSin(angle)), r, r);
        }
    });
}

// Writes bits least significant first into 255-byte sub-blocks.
class BitWriter
{
public:
    void put(int code, int width)
    {
        bits |= quint32(code) << count;
        count += width;
        while (count >= 8) {
            bytes.append(char(bits & 0xff));
            bits >>= 8;
            count -= 8;
        }
    }
    QByteArray blocks()
    {
        if (count > 0)
            bytes.append(char(bits & 0xff));
        QByteArray out;
        for (int i = 0; i < bytes.size(); i += 255) {
            const QByteArray piece = bytes.mid(i, 255);
            out.append(char(piece.size()));
            out.append(piece);
        }
        out.append('\0');
        return out;
    }

private:
    QByteArray bytes;
    quint32 bits = 0;
    int count = 0;
};

// GIF's variable-width LZW over 8-bit colour indices.
QByteArray lzw(const QByteArray& indices)
{
    constexpr int minCodeSize = 8;
    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    BitWriter writer;
    std::unordered_map<quint32, int> table;
    int codeSize = minCodeSize + 1;
    int maxCode = endCode;
    writer.put(clearCode, codeSize);
    int current = quint8(indices.at(0));
    for (int i = 1; i < indices.size(); ++i) {
        const int next = quint8(indices.at(i));
        const quint32 key = (quint32(current) << 8) | quint32(next);
        const auto found = table.find(key);
        if (found != table.end()) {
            current = found->second;
            continue;
        }
        writer.put(current, codeSize);
        table[key] = ++maxCode;
        if (maxCode >= (1 << codeSize))
            ++codeSize;
        if (maxCode == 4095) {
            writer.put(clearCode, codeSize);
            table.clear();
            codeSize = minCodeSize + 1;
            maxCode = endCode;
        }
        current = next;
    }
    writer.put(current, codeSize);
    writer.put(endCode, codeSize);
    return QByteArray(1, char(minCodeSize)) + writer.blocks();
}

void putWord(QByteArray& out, int value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

// The colour of a pixel as the GIF holds it: transparent (index 0) when
// barely covered, otherwise blended with the backdrop and rounded to 4 bits
// a channel so that the palette stays small.
QRgb flattened(QRgb pixel)
{
    const int alpha = qAlpha(pixel);
    if (alpha < 80)
        return 0;
    const auto mix = [alpha](int over, int under) { return (over * alpha + under * (255 - alpha)) / 255; };
    const QColor source = QColor::fromRgba(pixel);
    const auto round4 = [](int v) { return (v & 0xf0) | (v >> 4); };
    return qRgba(round4(mix(source.red(), backdrop.red())), round4(mix(source.green(), backdrop.green())),
                 round4(mix(source.blue(), backdrop.blue())), 255);
}

bool saveGif(const QList<QImage>& frames, int delayCs, const QString& path)
{
    const int width = frames.first().width();
    const int height = frames.first().height();
    QVector<QRgb> palette{0};
    QHash<QRgb, int> index{{0, 0}};
    QList<QByteArray> pixels;
    for (const QImage& frame : frames) {
        const QImage argb = frame.convertToFormat(QImage::Format_ARGB32);
        QByteArray indices;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const QRgb colour = flattened(argb.pixel(x, y));
                if (!index.contains(colour)) {
                    if (palette.size() == 256) {
                        std::fprintf(stderr, "%s: more than 256 colours\n", qPrintable(path));
                        return false;
                    }
                    index.insert(colour, palette.size());
                    palette.append(colour);
                }
                indices.append(char(index.value(colour)));
            }
        }
        pixels << indices;
    }
    palette.resize(256);

    QByteArray out("GIF89a");
    putWord(out, width);
    putWord(out, height);
    out.append(char(0xf7)); // global palette of 256 colours, 8 bits a channel
    out.append('\0');       // background index
    out.append('\0');       // no aspect ratio
    for (QRgb colour : qAsConst(palette)) {
        out.append(char(qRed(colour)));
        out.append(char(qGreen(colour)));
        out.append(char(qBlue(colour)));
    }
    out.append(QByteArray::fromHex("21ff0b")).append("NETSCAPE2.0").append(QByteArray::fromHex("0301000000"));
    for (const QByteArray& indices : qAsConst(pixels)) {
        // Graphic control: restore to background, transparent colour index 0.
        out.append(QByteArray::fromHex("21f904"));
        out.append(char((2 << 2) | 1));
        putWord(out, delayCs);
        out.append('\0').append('\0');
        out.append(char(0x2c));
        putWord(out, 0);
        putWord(out, 0);
        putWord(out, width);
        putWord(out, height);
        out.append('\0');
        out.append(lzw(indices));
    }
    out.append(char(0x3b));

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    file.close();

    // Read it back: every frame must come out as it went in.
    QImageReader reader(path);
    int read = 0;
    for (QImage image = reader.read(); !image.isNull(); image = reader.read(), ++read) {
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        const QByteArray& indices = pixels.value(read);
        for (int i = 0; i < indices.size(); ++i) {
            const QRgb want = palette.at(quint8(indices.at(i)));
            const QRgb got = argb.pixel(i % width, i / width);
            if ((qAlpha(want) == 0) != (qAlpha(got) == 0) || (qAlpha(want) != 0 && want != got)) {
                std::fprintf(stderr, "%s: frame %d differs at pixel %d\n", qPrintable(path), read, i);
                return false;
            }
        }
    }
    if (read != frames.size() || !reader.supportsAnimation()) {
        std::fprintf(stderr, "%s: read back %d of %d frames\n", qPrintable(path), read, int(frames.size()));
        return false;
    }
    return true;
}

bool spinner(const QDir& out, int size, int dots)
{
    QList<QImage> frames;
    for (int head = 0; head < dots; ++head)
        frames << spinnerFrame(size, dots, head);
    return saveGif(frames, 8, out.filePath(QStringLiteral("loading_%1.gif").arg(size)));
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
    bool ok = true;
    ok &= savePng(paint(16, eyeOpened), out.filePath(QStringLiteral("eye_opened_16.png")));
    ok &= savePng(paint(16, eyeClosed), out.filePath(QStringLiteral("eye_closed_16.png")));
    ok &= savePng(paint(16, checkMark), out.filePath(QStringLiteral("chk_16_1.png")));
    ok &= spinner(out, 16, 8);
    ok &= spinner(out, 32, 12);
    return ok ? 0 : 1;
}
