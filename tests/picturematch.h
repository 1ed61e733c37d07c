#pragma once

#include <QImage>
#include <QString>

#include <cstdlib>

// Whether a picture shown through a pixmap or an icon is a file's picture.
//
// A pixmap keeps its pixels premultiplied. How the premultiplication rounds,
// and how a conversion back to straight alpha rounds, depends on the code
// path Qt picks for the processor: a pixel of alpha 252 can come back one
// step off in one channel on one machine and exact on another. Both pictures
// are therefore compared in the premultiplied form the pixmap holds, each
// channel allowed one step apart. A different picture (another icon, a
// moved or recoloured shape) differs by far more than that.
//
// Returns an empty text when the pictures match, else where they first differ.
inline QString pictureMismatch(const QImage& shown, const QImage& file)
{
    if (shown.isNull() || file.isNull())
        return QStringLiteral("a picture is empty");
    if (shown.size() != file.size())
        return QStringLiteral("sizes differ: %1x%2 against %3x%4")
            .arg(shown.width())
            .arg(shown.height())
            .arg(file.width())
            .arg(file.height());
    const QImage a = shown.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage b = file.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < a.height(); ++y) {
        const auto* lineA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lineB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = lineA[x];
            const QRgb q = lineB[x];
            if (std::abs(qAlpha(p) - qAlpha(q)) > 1 || std::abs(qRed(p) - qRed(q)) > 1
                || std::abs(qGreen(p) - qGreen(q)) > 1 || std::abs(qBlue(p) - qBlue(q)) > 1)
                return QStringLiteral("pixel (%1, %2): %3 against %4 (premultiplied)")
                    .arg(x)
                    .arg(y)
                    .arg(p, 8, 16, QLatin1Char('0'))
                    .arg(q, 8, 16, QLatin1Char('0'));
        }
    }
    return QString();
}

// For QVERIFY2: the pictures match, else the test fails saying where not.
#define VERIFY_SAME_PICTURE(shown, file)                                                                          \
    do {                                                                                                          \
        const QString mismatch_ = pictureMismatch((shown), (file));                                               \
        QVERIFY2(mismatch_.isEmpty(), qPrintable(mismatch_));                                                     \
    } while (false)
