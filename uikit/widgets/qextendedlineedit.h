#pragma once

#include <QLineEdit>

// A line edit that answers a mouse press with clicked() alone: the press
// neither moves the cursor nor starts a selection.
class QExtendedLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit QExtendedLineEdit(QWidget* parent);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
