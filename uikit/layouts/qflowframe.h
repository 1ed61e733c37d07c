#pragma once

#include <QFrame>

// A frame whose size hints follow the height-for-width of its layout (a
// QFlowLayout), so that it grows taller when made narrower. Without a layout
// it answers as a plain frame.
class QFlowFrame : public QFrame
{
    Q_OBJECT

public:
    explicit QFlowFrame(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override;
};
