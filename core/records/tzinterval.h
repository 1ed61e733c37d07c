#pragma once

#include <QObject>

// One time interval of a schedule as the QML panels show it: start and end,
// hours and minutes. The four values are set from C++ and only read in QML;
// they never change once the panel has the object, so there are no change
// signals.
class TzInterval : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int startHour READ startHour CONSTANT)
    Q_PROPERTY(int startMinute READ startMinute CONSTANT)
    Q_PROPERTY(int endHour READ endHour CONSTANT)
    Q_PROPERTY(int endMinute READ endMinute CONSTANT)

public:
    explicit TzInterval(QObject* parent = nullptr);
    TzInterval(int startHour, int startMinute, int endHour, int endMinute, QObject* parent = nullptr);

    int startHour() const { return startH; }
    int startMinute() const { return startM; }
    int endHour() const { return endH; }
    int endMinute() const { return endM; }

    void setStartHour(int value) { startH = value; }
    void setStartMinute(int value) { startM = value; }
    void setEndHour(int value) { endH = value; }
    void setEndMinute(int value) { endM = value; }

private:
    int startH = 0;
    int startM = 0;
    int endH = 0;
    int endM = 0;
};
