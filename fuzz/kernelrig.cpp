/*
 * Drives one Tvrkernel's link directly from the fuzz targets. init first makes sure the process
 * runs with FUZZ_NETCORE_DIR leading the library path, then builds the single instance. That
 * instance starts the kernel and records a rights frame and a snapshot frame as primer. feed,
 * endBulk, reset and prime then push messages into the link's handleRecv. The targets call reset
 * and then prime before each input, so every input starts from the same logged-in state.
 */
#include "fuzz/kernelrig.h"

#include "fuzz/fuzzkit.h"
#include "kernel/transport/qlinxmsg.h"
#include "tests/sim/kernel/kerneldata.h"
#include "tests/sim/kernel/kernelframe.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

using velmor::tvra::QLinxMsg;

void KernelRig::init(int* argc, char*** argv)
{
    // The transport library is loaded by its bare name: the stand-in must be
    // found first on the library path, which the loader reads only at start.
    const QByteArray dir = QByteArrayLiteral(FUZZ_NETCORE_DIR);
    const QByteArray path = qgetenv("LD_LIBRARY_PATH");
    // The folder counts as present only when it is first in the list or the whole list. Otherwise
    // the process replaces itself through /proc/self/exe with the same arguments, and only a
    // failed execv gets past this point.
    if (!path.startsWith(dir + ':') && path != dir) {
        const QByteArray wanted = path.isEmpty() ? dir : dir + ':' + path;
        setenv("LD_LIBRARY_PATH", wanted.constData(), 1);
        execv("/proc/self/exe", *argv);
        std::perror("execv");
        std::abort();
    }
    fuzzkit::init(argc, argv);
    instance();
}

KernelRig& KernelRig::instance()
{
    // Created on first use and never destroyed, so the kernel persists across all inputs.
    static KernelRig* rig = new KernelRig;
    return *rig;
}

KernelRig::KernelRig() : tvrkernel(new Tvrkernel(nullptr, 1, QStringLiteral("fuzz"), QStringLiteral("127.0.0.1"), 9))
{
    tvrkernel->start();
    // Built with the same generated base as the seeds, and replayed by prime for every input.
    const KernelData data = KernelData::generated(8, 4, 2);
    primer << data.rightsFrame().toWire() << data.snapshotFrame().toWire();
    fuzzkit::settle();
}

void KernelRig::feed(const QByteArray& wire)
{
    link().handleRecv(new QLinxMsg(wire.constData(), uint(wire.size())), true);
}

void KernelRig::feed(const KernelFrame& frame)
{
    feed(frame.toWire());
}

void KernelRig::endBulk(quint16 code)
{
    // Dispatches only when the bulk buffer holds an assembled body for the code; a null result
    // does nothing.
    if (QByteArray* body = link().bulkBuffer()->get(code))
        link().handleRecv(new QLinxMsg(code, body), false);
}

void KernelRig::reset()
{
    // settle delivers whatever the disconnection posted before the next prime.
    link().onDisconnect();
    fuzzkit::settle();
}

void KernelRig::prime()
{
    for (const QByteArray& wire : qAsConst(primer))
        feed(wire);
}
