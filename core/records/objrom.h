#pragma once

#include <QtGlobal>

namespace velmor::tvra {

// The balance of one SIM card of a device with a ROM key memory.
struct Objrombalance
{
    enum Kind : quint8 { None = 0, Present = 1, PresentVsn = 2 };

    quint8 kind = None;      // PresentVsn: the figures come from the VSN line
    qint32 balance = 0;
    qint32 limit = 0;        // the credit limit, shown only with limitFlag set
    quint8 limitFlag = 0;
    double date = 0;         // TDateTime of the balance
    qint16 utcOffset = 0;    // minutes added to `date` for the shown time
};

// The battery of a device with a ROM key memory; thresholds of 0 are not set.
struct Objrombattery
{
    qint16 flag = 0;         // 1 when the device reports a battery
    qint32 charge = 0;       // percent
    qint32 thresholdDischarge = 0;
    qint32 thresholdNormal = 0;
    double date = 0;         // TDateTime of the reading
    qint16 utcOffset = 0;    // minutes added to `date` for the shown time
};

} // namespace velmor::tvra
