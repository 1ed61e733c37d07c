#pragma once

// The demo Kernel as the Director's one connection: a small base, no steady
// alarms or tape, the account "operator" (user id 1) logged in.
#include "tests/director/directorfixture.h"
#include "tests/sim/kernel/kerneldemo.h"
#include "tests/sim/kernel/kernellogin.h"

namespace directorfixture {

// Builds the demo on `sim` (owned by the simulator), connects the Director
// to it and logs in; null when the connection did not come online.
inline KernelDemo* startDemo(KernelSim* sim, int objects, int customers, int ranges)
{
    KernelDemo::Options options;
    options.objects = objects;
    options.customers = customers;
    options.ranges = ranges;
    options.alarmMs = 0;
    options.tapeMs = 0;
    auto* demo = new KernelDemo(sim, options, sim);
    demo->login()->addAccount(QStringLiteral("operator"), QStringLiteral("secret"), 1);
    if (!sim->listen() || !configure({kernelEntry("Демо", QString::number(sim->port()))}))
        return nullptr;
    Director::getInstance()->reinit();
    return goOnline(1) ? demo : nullptr;
}

} // namespace directorfixture
