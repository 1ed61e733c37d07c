#pragma once

#include <QColor>
#include <QProgressBar>

class QImage;

// A progress bar whose text stays readable over its chunks: every part of
// the text is drawn in black or white, whichever stands out more from the
// bar's pixels beneath it (the theme's dark chunks get white text, the light
// groove black). Bar and text are otherwise drawn by the style, so the
// theme's chunks, frame and text placement stay as they are. GUI thread only.
class QContrastProgressBar : public QProgressBar
{
    Q_OBJECT

public:
    explicit QContrastProgressBar(QWidget* parent = nullptr);

    // The colour the text is drawn in over a pixel of this colour: black on
    // light colours, white on dark ones (the crossing point of their
    // contrast ratios).
    static QColor textColourOver(const QColor& beneath);

    // The bar's picture without its text, as the widget paints it under the
    // text, in device pixels.
    QImage barWithoutText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
