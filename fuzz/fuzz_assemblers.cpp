// The bulk-stream buffer and the chunked-file assembler under arbitrary
// sequences of pieces. Each section is one step: a byte choosing the step
// and the key, then its arguments and data.
//   0 stream piece: uint16 code, int32 length claimed (the piece's own size
//     when it is larger), data
//   1 stream end: uint16 code (the body is taken out and dropped)
//   2 file chunk: uint32 total, uint32 position, data
//   3 both cleared
// A finished file must hold, at every position, the last chunk written there.

#include "fuzz/fuzzkit.h"
#include "kernel/transport/assbuffer.h"
#include "kernel/transport/assfile.h"

#include <QDir>
#include <QMap>

#include <memory>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzkit::init(argc, argv);
    return 0;
}

namespace {

// Totals stay below a few MiB: what happens beyond the transfer limit is the
// assembler's refusal, and disk space is not what is fuzzed here.
constexpr quint32 totalBound = 4u << 20;

class QuietBuffer : public velmor::tvra::AssBuffer
{
public:
    QDebug log() override
    {
        sink.clear();
        return QDebug(&sink);
    }
    QString sink;
};

class QuietFile : public velmor::tvra::AssFile<int>
{
public:
    QuietFile() : AssFile<int>(QDir::tempPath() + QStringLiteral("/fuzzchunk.XXXXXX")) {}
    QDebug log() override
    {
        sink.clear();
        return QDebug(&sink);
    }
    QString sink;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietBuffer buffer;
    QuietFile files;
    // What each unfinished file should hold, by key, while all its chunks
    // announce the same total.
    struct Model
    {
        quint32 total = 0;
        QByteArray image;
        bool consistent = true;
    };
    QMap<int, Model> expected;
    for (const QByteArray& section : fuzzkit::sections(data, size)) {
        fuzzkit::Reader step(section);
        const quint8 head = step.u8();
        const int key = head >> 2;
        switch (head & 3) {
        case 0: {
            const quint16 code = step.u16();
            const qint32 claimed = qint32(step.u32());
            const QByteArray piece = step.rest();
            buffer.put(code, piece.constData(), qMin(claimed, qint32(piece.size())));
            break;
        }
        case 1:
            delete buffer.get(step.u16());
            break;
        case 2: {
            const quint32 total = step.u32() % totalBound;
            const quint32 pos = step.u32() % (totalBound + 16);
            const QByteArray chunk = step.rest();
            if (!expected.contains(key))
                expected.insert(key, Model{total, QByteArray(int(total), '\0'), true});
            Model& model = expected[key];
            model.consistent = model.consistent && model.total == total;
            if (model.consistent && pos < total) {
                const int n = int(qMin<quint32>(quint32(chunk.size()), total - pos));
                model.image.replace(int(pos), n, chunk.left(n));
            }
            std::unique_ptr<QTemporaryFile> done(
                files.put(key, chunk.constData(), QString(), total, pos, quint64(chunk.size())));
            if (done) {
                done->seek(0);
                if (model.consistent && done->readAll() != model.image)
                    __builtin_trap();
                expected.remove(key);
            }
            break;
        }
        default:
            buffer.clear();
            files.clear();
            expected.clear();
            break;
        }
    }
    return 0;
}
