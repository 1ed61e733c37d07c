// The snapshot (1358), structure-aware: its directory is built as the Kernel
// builds it, each section compressed as the Kernel compresses it, and the
// plain bytes of every section come from the input, so that the mutations
// reach the section readers. The control section may still bend the frame:
// an int32 directory length (0: the usual one), then patches of the finished
// body, each a uint16 offset and the byte to put there.
//
// Sections: control, then POTLIST, CUSTS, OBJECTS, RANGELIST, ALLPERSONS,
// OTHERFLDNAMES, ALLALARMS, TECLIST and LINKS in this order (fewer leave the
// rest out).

#include "fuzz/fuzzkit.h"
#include "fuzz/kernelrig.h"
#include "tests/sim/kernel/kerneldata.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    KernelRig::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const names[] = {"POTLIST",       "CUSTS",     "OBJECTS", "RANGELIST", "ALLPERSONS",
                                        "OTHERFLDNAMES", "ALLALARMS", "TECLIST", "LINKS"};
    const QList<QByteArray> parts = fuzzkit::sections(data, size);
    if (parts.size() < 2)
        return 0;
    fuzzkit::Reader control(parts.at(0));
    const qint32 directoryLength = qint32(control.u32());
    QList<QPair<QString, QByteArray>> sections;
    for (int i = 1; i < parts.size() && i <= int(sizeof names / sizeof names[0]); ++i)
        sections.append({QLatin1String(names[i - 1]), KernelData::compressed(parts.at(i))});
    const KernelFrame built =
        directoryLength ? KernelData::snapshotFrame(sections, directoryLength) : KernelData::snapshotFrame(sections);
    QByteArray body = built.body();
    while (!control.atEnd()) {
        const int offset = control.u16();
        const char value = char(control.u8());
        if (offset < body.size())
            body[offset] = value;
    }

    KernelRig& rig = KernelRig::instance();
    rig.reset();
    rig.prime();
    rig.feed(KernelFrame(1358, body));
    fuzzkit::settle();
    return 0;
}
