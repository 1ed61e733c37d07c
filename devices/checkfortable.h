#pragma once

#include <QWidget>

class QCheckBox;

// The check cell of a table row: a check box centred in a 34 x 22 widget,
// checked when made. GUI thread only.
class CheckForTable : public QWidget
{
    Q_OBJECT

public:
    explicit CheckForTable(QWidget* parent);

    bool isChecked() const;
    void setChecked(bool checked);
    // Connects the box's stateChanged(int) to the receiver's slot, given in
    // the SLOT() string form.
    void connect_stateChanged(const QObject* receiver, const char* slot);

private:
    QCheckBox* checkBox;
};
