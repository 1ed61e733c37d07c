#pragma once

#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QTime>

// A span of time from start to end. Built from a day alone it covers that day
// from 00:00:00 to 23:59:59; with a time of day it runs 24 hours from then.
class QDateTimePeriod
{
public:
    QDateTimePeriod() = default;
    QDateTimePeriod(QDate d, QTime t);
    QDateTimePeriod(QDateTimePeriod const& other) = default;
    QDateTimePeriod& operator=(QDateTimePeriod const& other) = default;

    bool isValid() const;
    QString toString() const;

    bool operator==(QDateTimePeriod const& other) const;
    bool operator!=(QDateTimePeriod const& other) const;

    QDateTime start;
    QDateTime end;
};

Q_DECLARE_METATYPE(QDateTimePeriod)
