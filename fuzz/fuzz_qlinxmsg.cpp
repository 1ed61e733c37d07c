// The message readers over arbitrary frames: the input's first section is a
// program of reader calls with their arguments, the second the frame (or,
// wrapped, a bare body). Every reader must stay inside the frame and never
// move the cursor outside it whatever it is asked.

#include "fuzz/fuzzkit.h"
#include "kernel/transport/qlinxmsg.h"

#include <QBuffer>
#include <QDateTime>
#include <QTime>

#include <cstring>

using velmor::tvra::QLinxMsg;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzkit::init(argc, argv);
    return 0;
}

namespace {

const QString name = QStringLiteral("f");

void run(QLinxMsg& msg, fuzzkit::Reader& program)
{
    char scratch[4096];
    int steps = 0;
    while (!program.atEnd() && ++steps < 256) {
        const quint8 op = program.u8();
        const int arg = int(program.u32());
        switch (op % 24) {
        case 0: msg.getByte(0, name); break;
        case 1: msg.getBool(false, name); break;
        case 2: msg.getShort(0, name); break;
        case 3: msg.getInt(0, name); break;
        case 4: msg.getUint(0, name); break;
        case 5: msg.getLong(0, QLinxMsg::secret(name)); break;
        case 6: { QDateTime out; msg.getDateTime(0, &out, name); break; }
        case 7: { QTime out; msg.getTime(0, &out, name); break; }
        case 8: msg.getString(arg, name); break;
        case 9: msg.getData(scratch, quint32(arg) % sizeof scratch, name); break;
        case 10: msg.getUData(scratch, quint32(arg) % sizeof scratch, name, quint32(arg) >> 20); break;
        case 11: msg.get(scratch, int(quint32(arg) % sizeof scratch)); break;
        case 12: msg.asString(arg & 1); break;
        case 13: { QBuffer device; device.open(QIODevice::WriteOnly); msg.asFile(&device); break; }
        case 14: msg.seek(arg); break;
        case 15: msg.skip(arg); break;
        case 16: msg.back(arg); break;
        case 17: msg.decompress(velmor::tvra::limits::maxTransferBytes); break;
        case 18: { QByteArray out; msg.decompress(out, quint32(arg)); break; }
        case 19: { QByteArray out; msg.decompress(out, int(program.u32()), quint32(arg)); break; }
        case 20: msg.CRC32(arg & 1); break;
        case 21: msg.checkGuard(); break;
        // Callers pass a byte count of a message: at most what an int holds.
        case 22: QLinxMsg::plausibleLength(arg, qint64(qint32(program.u32()))); break;
        default: msg.maskDescr({QStringLiteral("pswrd"), QStringLiteral("case")}); break;
        }
        // A frame shorter than its header leaves the cursor at the body's start.
        if (msg.cursor() < 0 || msg.cursor() > qMax(msg.buffer().size(), msg.bodyStart()))
            __builtin_trap();
    }
    msg.toString();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> parts = fuzzkit::sections(data, size);
    const QByteArray programBytes = parts.size() > 1 ? parts.at(0) : QByteArray(64, '\x03');
    const QByteArray frame = parts.last();
    fuzzkit::Reader program(programBytes);
    switch (program.u8() % 3) {
    case 0: {
        QLinxMsg msg(frame.constData(), uint(frame.size()));
        run(msg, program);
        break;
    }
    case 1: {
        QLinxMsg msg(new QByteArray(frame));
        run(msg, program);
        break;
    }
    default: {
        QLinxMsg msg(program.u16(), new QByteArray(frame));
        run(msg, program);
        break;
    }
    }
    return 0;
}
