#pragma once

// Shared by the camera tile tests: the simulator's RTSP URLs and the colour
// bars found in a grab.

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QUrl>

namespace videotestkit {

// The video server's address of a camera, the account percent-encoded as
// the video-server client writes it.
inline QString rtspUrl(int port, int camera, const QString& user, const QString& password,
                       const QString& range = QString())
{
    QString url = QStringLiteral("rtsp://%1:%2@127.0.0.1:%3/camera=%4&stream=0")
                      .arg(QString::fromLatin1(QUrl::toPercentEncoding(user)),
                           QString::fromLatin1(QUrl::toPercentEncoding(password)), QString::number(port),
                           QString::number(camera));
    if (!range.isEmpty())
        url += QStringLiteral("&range=%1&scale=1").arg(range);
    return url;
}

// The seven upper bars of the simulator's test pattern, left to right.
inline QList<QColor> smpteBars()
{
    return {QColor(255, 255, 255), QColor(255, 255, 0), QColor(0, 255, 255), QColor(0, 255, 0),
            QColor(255, 0, 255),   QColor(255, 0, 0),   QColor(0, 0, 255)};
}

// The index of the bar colour near `colour`, or -1.
inline int barIndex(QRgb colour)
{
    // Made once: a grab's every pixel is looked up.
    static const QList<QColor> bars = smpteBars();
    for (int i = 0; i < bars.size(); ++i) {
        const QColor& bar = bars.at(i);
        if (qAbs(qRed(colour) - bar.red()) < 48 && qAbs(qGreen(colour) - bar.green()) < 48
            && qAbs(qBlue(colour) - bar.blue()) < 48)
            return i;
    }
    return -1;
}

// The left edge of the simulator's bars picture (320 pixels wide) in a grab:
// where its yellow bar begins, one bar's width to the right of the edge, in
// the first row of the upper half that holds the seven bars in order, one
// after the other, each at least `minRun` pixels wide; -1 when none does.
// The window's own background may be light enough to pass for the white bar:
// the seven need only follow one another somewhere, and the white bar's start
// is not used.
inline int barsPictureLeft(const QImage& image, int minRun = 12)
{
    for (int y = 0; y < image.height() / 2; y += 2) {
        QList<int> seen;
        QList<int> starts;
        int current = -1;
        int start = 0;
        for (int x = 0; x < image.width(); ++x) {
            const int index = barIndex(image.pixel(x, y));
            if (index != current) {
                current = index;
                start = x;
            }
            if (index >= 0 && x - start + 1 == minRun && (seen.isEmpty() || seen.last() != index)) {
                seen << index;
                starts << start;
            }
        }
        for (int first = 0; first + 7 <= seen.size(); ++first)
            if (seen.mid(first, 7) == QList<int>({0, 1, 2, 3, 4, 5, 6}))
                return starts.at(first + 1) - 320 / 7;
    }
    return -1;
}

// True when some row of the upper half holds the seven bars in order, one
// after the other, each at least `minRun` pixels wide.
inline bool showsColourBars(const QImage& image, int minRun = 12)
{
    return barsPictureLeft(image, minRun) >= 0;
}

// True when the centred 320 by 240 picture (the player centres it in the
// window) is mostly black: the simulator's ball pattern.
inline bool showsBallPicture(const QImage& image)
{
    const QRect picture =
        QRect((image.width() - 320) / 2, (image.height() - 240) / 2, 320, 240).intersected(image.rect());
    int dark = 0;
    int samples = 0;
    for (int y = picture.top(); y <= picture.bottom(); y += 4)
        for (int x = picture.left(); x <= picture.right(); x += 4, ++samples)
            dark += qGray(image.pixel(x, y)) < 40;
    return samples > 0 && dark * 4 > samples * 3;
}

} // namespace videotestkit
