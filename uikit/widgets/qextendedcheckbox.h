#pragma once

#include <QCheckBox>

// A check box with a read-only mode: read-only, it lets the mouse through and
// takes no focus, so neither a click nor the space bar changes it.
class QExtendedCheckBox : public QCheckBox
{
    Q_OBJECT
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly NOTIFY readOnlyChanged)

public:
    explicit QExtendedCheckBox(QWidget* parent);

    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool value);

signals:
    void readOnlyChanged(bool value);

private:
    bool m_readOnly = false;
};
