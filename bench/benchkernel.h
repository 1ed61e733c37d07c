#pragma once

#include "tests/director/directorfixture.h"

// The benchmarks' one Kernel connection: configured on the simulator, logged
// in, and held until `lastObj` of the simulator's base is in the cache, so
// that the snapshot has been read whole. 3 when the simulator or the
// configuration fails, 4 when the base does not arrive, 0 when ready (the
// benchmarks' exit codes).
inline int bringKernelOnline(directorfixture::SimKernel& kernel, int lastObj)
{
    using namespace directorfixture;
    if (!kernel.listen() || !configure({kernelEntry(QStringLiteral("Ядро"), kernel.port())}))
        return 3;
    Director::getInstance()->reinit();
    if (!goOnline(1)
        || !QTest::qWaitFor([lastObj] { return Director::getInstance()->getObj(1, lastObj); }, waitMs * 4))
        return 4;
    return 0;
}
