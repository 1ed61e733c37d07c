#pragma once

#include <QList>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

namespace velmor::tvra {

// The hardware state of one object.
struct Hwstatusrec
{
    int idobj = 0;
    int hwstatus = 0;       // as the Kernel reports it
    int custnum = 0;        // 0 when the customer is not cached
    int zonenum = 0;        // 0 when the customer is not cached
    QString label;
};

} // namespace velmor::tvra

using SharedHwstatusrec = QSharedPointer<velmor::tvra::Hwstatusrec>;
using SharedHwstatusrecs = QList<SharedHwstatusrec>;

Q_DECLARE_METATYPE(SharedHwstatusrec)
Q_DECLARE_METATYPE(SharedHwstatusrecs)
