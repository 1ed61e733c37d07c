#pragma once

#include <QTimeEdit>

// A time editor in which digits overwrite the time from left to right and skip
// the colons, for the display formats "HH:mm" and "HH:mm:ss"; with any other
// format it is a plain time editor. Losing the focus clears the selection.
class QExtendedTimeEdit : public QTimeEdit
{
    Q_OBJECT

public:
    // qHash (seed 0) of the two display formats that get overtype entry.
    static const uint df_HHmm;
    static const uint df_HHmmss;

    explicit QExtendedTimeEdit(QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
