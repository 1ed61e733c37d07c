#pragma once

#include <QList>
#include <QObject>
#include <QString>

namespace velmor::tvra {
class Tzrec;
}

// One schedule of the current card as the card panel shows it: the text shown
// for it, whether the panel shows that text, and its intervals of the day
// (TzInterval objects, children of this object). The Director deletes each
// one right after the signal that carries it, so a receiver copies what it
// needs during the call.
class CurrentTz : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(bool showName MEMBER showName CONSTANT)
    Q_PROPERTY(QList<QObject*> intervals MEMBER intervals CONSTANT)

public:
    explicit CurrentTz(QObject* parent = nullptr);

    // A new object without parent for the schedule. With showname the
    // schedule's name is shown; without it a schedule of kind "free" shows
    // "нет", and another shows its name only when its kind is "true" or
    // "false". Only the intervals that apply to their own day are listed. A
    // null schedule gives an empty object.
    static CurrentTz* from(const velmor::tvra::Tzrec* tz, bool showname);

    QString name;
    bool showName = false;
    QList<QObject*> intervals;
};
