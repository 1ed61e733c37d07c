/*
 * Frame whose size hints ask the installed layout for its height at a given width, so a flow
 * layout inside can wrap onto more lines and the frame grows taller; without a layout every answer
 * falls back to QFrame.
 */
#include "uikit/layouts/qflowframe.h"

#include <QLayout>

QFlowFrame::QFlowFrame(QWidget* parent)
    : QFrame(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize QFlowFrame::sizeHint() const
{
    if (!layout())
        return QFrame::sizeHint();
    // The current width is kept and only the height is recomputed for it.
    return QSize(width(), layout()->heightForWidth(width()));
}

QSize QFlowFrame::minimumSizeHint() const
{
    if (!layout())
        return QFrame::minimumSizeHint();
    return QSize(layout()->minimumSize().width(), layout()->heightForWidth(width()));
}

int QFlowFrame::heightForWidth(int width) const
{
    return layout() ? layout()->heightForWidth(width) : QFrame::heightForWidth(width);
}

bool QFlowFrame::hasHeightForWidth() const
{
    return layout() ? layout()->hasHeightForWidth() : QFrame::hasHeightForWidth();
}
