#pragma once

#include <QObject>

// One interval of a schedule's day as the card panels show it: start and end
// hour and minute, read-only for QML (registered there as "TzInterval").
// Whoever creates one sets the four values; its parent owns it.
class TzInterval : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int startHour MEMBER startHour CONSTANT)
    Q_PROPERTY(int startMinute MEMBER startMinute CONSTANT)
    Q_PROPERTY(int endHour MEMBER endHour CONSTANT)
    Q_PROPERTY(int endMinute MEMBER endMinute CONSTANT)

public:
    explicit TzInterval(QObject* parent = nullptr);
    TzInterval(int startHour, int startMinute, int endHour, int endMinute, QObject* parent);

    int startHour = 0;
    int startMinute = 0;
    int endHour = 0;
    int endMinute = 0;
};
