// Alarm bodies, structure-aware: the records come from the input, the frame
// around them is built as the Kernel builds it (compressed, with a valid size
// and CRC guard unless the input asks to spoil it), so that the mutations
// reach the record readers and the checks of each alarm.
//
// Sections: a control section (kind: 0 message 1362, 1 stream 1340, 2 stream
// 1330, 3 stream 1338; then int16 counts claimed for removed and added records
// in 1338, 0 meaning the real ones; then a byte, non-zero to spoil the guard's
// size by it), the ids removed in 1338 (little-endian uint32 each), then one
// section per alarm record.

#include "fuzz/fuzzkit.h"
#include "fuzz/kernelrig.h"
#include "tests/sim/kernel/kernelalarms.h"
#include "tests/sim/kernel/kerneldata.h"

#include <QtEndian>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    KernelRig::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> parts = fuzzkit::sections(data, size);
    if (parts.size() < 2)
        return 0;
    fuzzkit::Reader control(parts.at(0));
    const quint8 kind = control.u8() % 4;
    const qint16 claimedRemoved = qint16(control.u16());
    const qint16 claimedAdded = qint16(control.u16());
    const qint8 spoil = qint8(control.u8());
    const QByteArray removed = parts.at(1);
    QByteArray records;
    for (int i = 2; i < parts.size(); ++i)
        records.append(parts.at(i));

    KernelRig& rig = KernelRig::instance();
    rig.reset();
    rig.prime();
    switch (kind) {
    case 0:
        rig.feed(KernelFrame(1362, KernelData::compressed(KernelAlarms::guarded(records, spoil))));
        break;
    case 1:
        rig.feed(KernelFrame(1340, KernelData::compressed(KernelAlarms::guarded(records, spoil))));
        rig.endBulk(1340);
        break;
    case 2:
        rig.feed(KernelFrame(1330, KernelData::compressed(records)));
        rig.endBulk(1330);
        break;
    default: {
        QByteArray rest(4, '\0');
        qToLittleEndian<qint16>(claimedRemoved ? claimedRemoved : qint16(removed.size() / 4), rest.data());
        qToLittleEndian<qint16>(claimedAdded ? claimedAdded : qint16(parts.size() - 2), rest.data() + 2);
        rest.append(removed).append(records);
        rig.feed(KernelFrame(1338, KernelData::compressed(KernelAlarms::guarded(rest, spoil))));
        rig.endBulk(1338);
        break;
    }
    }
    fuzzkit::settle();
    return 0;
}
