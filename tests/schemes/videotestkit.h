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

// Where the seven upper bars of the simulator's test pattern stand in a
// grab: the white bar's first column and the blue bar's last, in the first
// row of the upper half that holds the seven in order, one right after the
// other, each at least `minRun` pixels wide; both -1 when no row does.
struct BarsSpan
{
    int left = -1;
    int right = -1;
    bool found() const { return left >= 0; }
    int width() const { return right - left + 1; }
};

inline BarsSpan barsSpan(const QImage& image, int minRun = 12)
{
    struct Run
    {
        int index;
        int start;
        int end;
    };
    for (int y = 0; y < image.height() / 2; y += 2) {
        QList<Run> runs;
        for (int x = 0; x < image.width(); ++x) {
            const int index = barIndex(image.pixel(x, y));
            if (!runs.isEmpty() && runs.last().index == index)
                runs.last().end = x;
            else
                runs.append({index, x, x});
        }
        // The bars that stand wide enough; a scaled picture blends some
        // columns where two bars meet (up to a quarter of a bar's width).
        QList<Run> bars;
        for (const Run& run : qAsConst(runs))
            if (run.index >= 0 && run.end - run.start + 1 >= minRun)
                bars.append(run);
        for (int first = 0; first + 7 <= bars.size(); ++first) {
            bool inOrder = true;
            for (int i = 0; i < 7 && inOrder; ++i) {
                const Run& bar = bars.at(first + i);
                const Run& before = bars.at(first + qMax(i - 1, 0));
                inOrder = bar.index == i
                          && (i == 0 || bar.start - before.end <= qMax(4, (before.end - before.start + 1) / 4));
            }
            if (inOrder)
                return {bars.at(first).start, bars.at(first + 6).end};
        }
    }
    return {};
}

// True when some row of the upper half holds the seven bars in order, one
// after the other, each at least `minRun` pixels wide.
inline bool showsColourBars(const QImage& image, int minRun = 12)
{
    return barsSpan(image, minRun).found();
}

// True when the test pattern (4:3) is scaled into the whole grab, keeping
// its proportions, and centred: its bars span the width the grab's size
// allows, give or take the blending of the scaling at the edges.
inline bool showsWholePicture(const QImage& image)
{
    const BarsSpan span = barsSpan(image, 6);
    if (!span.found())
        return false;
    const int pictureWidth = qMin(image.width(), image.height() * 4 / 3);
    const int left = (image.width() - pictureWidth) / 2;
    const int slack = qMax(3, pictureWidth / 50);
    return qAbs(span.left - left) <= slack && qAbs(span.right - (left + pictureWidth - 1)) <= slack;
}

// True when the middle of the grab is mostly black: the simulator's ball
// pattern, scaled into the window.
inline bool showsBallPicture(const QImage& image)
{
    const QRect picture = QRect(image.width() / 4, image.height() / 4, image.width() / 2, image.height() / 2);
    int dark = 0;
    int samples = 0;
    for (int y = picture.top(); y <= picture.bottom(); y += 4)
        for (int x = picture.left(); x <= picture.right(); x += 4, ++samples)
            dark += qGray(image.pixel(x, y)) < 40;
    return samples > 0 && dark * 4 > samples * 3;
}

} // namespace videotestkit
