#pragma once

#include <QList>
#include <QObject>
#include <QString>

// One schedule of the current card as the card panel shows it: the text shown
// for it, whether the panel shows that text, and its intervals of the day
// (children of this object). The Director deletes each one right after the
// signal that carries it, so a receiver copies what it needs during the call.
class CurrentTz : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(bool showName MEMBER showName CONSTANT)
    Q_PROPERTY(QList<QObject*> intervals MEMBER intervals CONSTANT)

public:
    explicit CurrentTz(QObject* parent = nullptr);

    QString name;
    bool showName = false;
    QList<QObject*> intervals;
};
