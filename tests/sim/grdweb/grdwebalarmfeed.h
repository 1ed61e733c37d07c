#pragma once

#include <QList>
#include <QObject>
#include <QTimer>

class GrdwebSim;

// The reaction web service's part of the demo, on top of a GrdwebSim: one
// Kernel ("Ядро демо", id 1) with a few guarded cards (each answered with its
// card and schedules) and their devices, the dictionaries of inspection
// results (260) and alarm reasons (261), and the operator's rights to decide
// on the crew's alarms, and
// now and then a new alarm of one of them for the reaction crew (executor 3),
// marked as not yet seen by the operator; each alarm is withdrawn after a
// while, so at most a few are held. Lives on the thread that made it; the
// simulator itself serves on threads of its own. With the demo Kernel
// (KernelDemo) it is what scripts/run.sh starts (grdwebsim --alarms) and what
// tests/e2e/tst_demoroad.cpp drives the whole program against.
class GrdwebAlarmFeed : public QObject
{
    Q_OBJECT

public:
    static constexpr int idKernel = 1;
    static constexpr int idExec = 3;
    // The state of a new alarm: bit 0x200 asks the workstation to report
    // that the operator saw it.
    static constexpr int unseenState = 0x201;

    // intervalMs 0: alarms only through putAlarm.
    GrdwebAlarmFeed(GrdwebSim* sim, int intervalMs, QObject* parent = nullptr);

    // Hands over a new alarm of the next card now and returns its id.
    uint putAlarm();
    QList<uint> heldAlarms() const { return held; }

private:
    GrdwebSim* sim;
    QTimer timer;
    QList<uint> held;
    uint nextAlarm = 500;
    int nextCard = 0;
};
