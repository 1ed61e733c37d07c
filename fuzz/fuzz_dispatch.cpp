// The Kernel connection's dispatcher fed arbitrary frames of every code it
// handles, after the rights and a small base as a login leaves them. Each
// section of the input is one frame: a byte choosing the code, a byte of
// mode bits (bit 0: the stream of that code ends after the frame; bit 1: the
// header claims more body than follows), then the body.

#include "fuzz/dispatchcodes.h"
#include "fuzz/fuzzkit.h"
#include "fuzz/kernelrig.h"

#include <QtEndian>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    KernelRig::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KernelRig& rig = KernelRig::instance();
    rig.reset();
    rig.prime();
    const QList<QByteArray> frames = fuzzkit::sections(data, size);
    for (const QByteArray& section : frames) {
        if (section.size() < 2)
            continue;
        const quint16 code = dispatchCodes[quint8(section.at(0)) % dispatchCodeCount];
        const quint8 mode = quint8(section.at(1));
        const QByteArray body = section.mid(2);
        QByteArray wire(6, '\0');
        quint32 length = quint32(body.size());
        if (mode & 0x2)
            length += quint32(mode >> 2) << 20;
        qToLittleEndian<quint16>(code, wire.data());
        qToLittleEndian<quint32>(length, wire.data() + 2);
        wire.append(body);
        rig.feed(wire);
        if (mode & 0x1)
            rig.endBulk(code);
    }
    fuzzkit::settle();
    return 0;
}
