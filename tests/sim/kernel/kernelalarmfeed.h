#pragma once

#include "kernelalarms.h"
#include "kerneldata.h"

#include <QList>
#include <QObject>
#include <QTimer>

class KernelLogin;
class KernelSim;

// A steady trickle of alarms for the demo: once an operator has logged in,
// every interval one new alarm (1362) for the next root device of the base
// and its customer, in turn; each alarm is withdrawn two intervals after it
// came, so at most two are active at a time. The trickle stops while no
// workstation is connected and starts again at the next login. Lives on the
// simulator's thread.
class KernelAlarmFeed : public QObject
{
    Q_OBJECT

public:
    KernelAlarmFeed(KernelSim* sim, KernelLogin* login, const KernelData& base, int intervalMs,
                    QObject* parent = nullptr);

    // Whether the base has a device with a customer to raise alarms for.
    bool isEmpty() const { return devices.isEmpty(); }

private:
    void tick();

    KernelSim* sim;
    QTimer timer;
    // The alarm fields of each root device with a customer, raised in turn.
    QList<KernelAlarms::Alarm> devices;
    int nextDevice = 0;
    quint32 nextId = 1;
    // The alarms sent and not yet withdrawn, oldest first.
    QList<KernelAlarms::Alarm> active;
};
