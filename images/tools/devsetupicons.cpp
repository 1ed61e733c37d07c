// Draws the pictures of the device set-up window once: the header picture
// (form_devsetup, 48 pixels: a device with a spanner) and the 16-pixel icons of
// its buttons: saving and clearing the terminal (save_16_1, blank_16_1),
// choosing a command file (opento_16_1), running a command (exec_16_1),
// opening the device folder (open_16_1), asking for the password (req_16_1),
// setting and removing it (setpwd_16_1, rempwd_16). The PNGs are committed and
// this program is not part of the build. Run it from the repository root
// after changing a drawing:
//
//   g++ -std=c++17 -fPIC images/tools/devsetupicons.cpp $(pkg-config --cflags --libs Qt5Gui) \
//       -o /tmp/devsetupicons && QT_QPA_PLATFORM=offscreen /tmp/devsetupicons images

#include "drawpng.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor outline(0x33, 0x3d, 0x4a);
const QColor blue(0x1d, 0x62, 0xc4);
const QColor green(0x2a, 0x9a, 0x3a);
const QColor red(0xc8, 0x2a, 0x2a);
const QColor folderYellow(0xf0, 0xc4, 0x4c);

void formDevsetup(QPainter& p)
{
    QLinearGradient body(0, 8, 0, 40);
    body.setColorAt(0, QColor(0xdd, 0xe3, 0xea));
    body.setColorAt(1, QColor(0x9a, 0xa6, 0xb4));
    p.setPen(QPen(outline, 1.5));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(4.5, 10.5, 32, 28), 3, 3);
    p.setBrush(QColor(0x10, 0x30, 0x10));
    p.drawRect(QRectF(9.5, 15.5, 22, 9));
    p.setPen(QPen(QColor(0x40, 0xe0, 0x40), 1.5));
    p.drawLine(QPointF(12, 20), QPointF(20, 20));
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        p.setBrush(i == 0 ? green : QColor(0x60, 0x60, 0x60));
        p.drawEllipse(QPointF(12.5 + 6 * i, 31.5), 2, 2);
    }
    // The spanner across the lower right corner.
    p.save();
    p.translate(34, 34);
    p.rotate(-45);
    p.setPen(QPen(outline, 1.2));
    p.setBrush(QColor(0xc0, 0xc4, 0xc8));
    QPainterPath spanner;
    spanner.addRoundedRect(QRectF(-2.5, -2, 5, 14), 1.5, 1.5);
    spanner.addEllipse(QPointF(0, -5), 6, 6);
    spanner.setFillRule(Qt::WindingFill);
    p.drawPath(spanner.simplified());
    p.setBrush(Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.drawRect(QRectF(-2, -12, 4, 7));
    p.restore();
}

void save(QPainter& p)
{
    p.setPen(QPen(outline, 1));
    p.setBrush(blue);
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.setBrush(QColor(0xd0, 0xd8, 0xe0));
    p.drawRect(QRectF(3.5, 9.5, 9, 5));
}

void blank(QPainter& p)
{
    p.setPen(QPen(outline, 1));
    p.setBrush(Qt::white);
    QPainterPath sheet;
    sheet.moveTo(3.5, 1.5);
    sheet.lineTo(10.5, 1.5);
    sheet.lineTo(13.5, 4.5);
    sheet.lineTo(13.5, 14.5);
    sheet.lineTo(3.5, 14.5);
    sheet.closeSubpath();
    p.drawPath(sheet);
    p.drawLine(QPointF(10.5, 1.5), QPointF(10.5, 4.5));
    p.drawLine(QPointF(10.5, 4.5), QPointF(13.5, 4.5));
}

void folder(QPainter& p)
{
    p.setPen(QPen(outline, 1));
    p.setBrush(folderYellow.darker(115));
    p.drawRect(QRectF(1.5, 3.5, 6, 3));
    p.setBrush(folderYellow);
    p.drawRect(QRectF(1.5, 5.5, 13, 8));
}

void openTo(QPainter& p)
{
    folder(p);
    p.setPen(QPen(green, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 9.5), QPointF(14, 9.5));
    p.drawLine(QPointF(11.5, 7), QPointF(14, 9.5));
    p.drawLine(QPointF(11.5, 12), QPointF(14, 9.5));
}

void exec(QPainter& p)
{
    QPainterPath triangle;
    triangle.moveTo(4, 2);
    triangle.lineTo(14, 8);
    triangle.lineTo(4, 14);
    triangle.closeSubpath();
    p.setPen(QPen(green.darker(140), 1));
    p.setBrush(green);
    p.drawPath(triangle);
}

void key(QPainter& p, const QColor& colour)
{
    p.setPen(QPen(outline, 1));
    p.setBrush(colour);
    p.drawEllipse(QPointF(5, 8), 3.5, 3.5);
    p.drawRect(QRectF(8, 7, 7, 2));
    p.drawRect(QRectF(12, 9, 1.5, 2.5));
}

void request(QPainter& p)
{
    key(p, folderYellow);
    p.setPen(QPen(blue, 1.6));
    p.setFont(QFont(QStringLiteral("PT Sans"), 7, QFont::Bold));
    p.drawText(QRectF(8, 0, 8, 8), Qt::AlignCenter, QStringLiteral("?"));
}

void setPassword(QPainter& p)
{
    key(p, folderYellow);
    p.setPen(QPen(green, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12, 1), QPointF(12, 6));
    p.drawLine(QPointF(9.5, 3.5), QPointF(14.5, 3.5));
}

void removePassword(QPainter& p)
{
    key(p, folderYellow);
    p.setPen(QPen(red, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9.5, 1.5), QPointF(14.5, 5.5));
    p.drawLine(QPointF(14.5, 1.5), QPointF(9.5, 5.5));
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QDir out;
    if (!imagesFolder(argc, argv, &out))
        return 2;
    draw(out, QStringLiteral("form_devsetup"), 48, formDevsetup);
    draw(out, QStringLiteral("save_16_1"), 16, save);
    draw(out, QStringLiteral("blank_16_1"), 16, blank);
    draw(out, QStringLiteral("opento_16_1"), 16, openTo);
    draw(out, QStringLiteral("exec_16_1"), 16, exec);
    draw(out, QStringLiteral("open_16_1"), 16, folder);
    draw(out, QStringLiteral("req_16_1"), 16, request);
    draw(out, QStringLiteral("setpwd_16_1"), 16, setPassword);
    draw(out, QStringLiteral("rempwd_16"), 16, removePassword);
    return allSaved() ? 0 : 1;
}
