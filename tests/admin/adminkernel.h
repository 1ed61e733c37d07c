#pragma once

// The tests of the clients list and the replication window: one simulated
// Kernel logged in through the real Director as connection 1 ("Ядро 1"),
// whose client list and replication status each test sets.

#include "tests/director/directorfixture.h"
#include "tests/sim/kernel/kerneladmin.h"

namespace adminkernel {

using namespace directorfixture;

struct AdminKernel
{
    SimKernel kernel;
    KernelAdmin* admin = new KernelAdmin(kernel.sim.get(), kernel.sim.get());

    KernelSim* sim() const { return kernel.sim.get(); }
};

inline bool start(AdminKernel& k)
{
    if (!k.kernel.listen())
        return false;
    if (!configure({kernelEntry(QStringLiteral("Ядро 1"), k.kernel.port())}))
        return false;
    Director::getInstance()->reinit();
    return goOnline(1);
}

} // namespace adminkernel
