#pragma once

#include <QObject>

// Names one of a card's three guard schedules. A gadget: QML reads the
// enumeration through it but never makes one (start-up registers it as
// uncreatable).
class TzType
{
    Q_GADGET
    Q_CLASSINFO("RegisterEnumClassesUnscoped", "false")

public:
    enum _TzType {
        Regime = 0,  // "Режимное время"
        Disarm = 1,  // "Время для снятия"
        Trouble = 2, // "Время для сработок"
    };
    Q_ENUM(_TzType)
};
