#pragma once

#include "kernelframe.h"

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>
#include <QString>

// A broken or hostile Kernel's frames, for tests that hold the workstation to
// what it promises about input: of every code the workstation handles, with
// bodies whose counts, positions and lengths claim far more than they hold,
// mutated and truncated copies of well-formed frames, compressed bodies that
// lie about their plain size, and guarded bodies whose size and CRC are put
// right after the mutation so that the reader gets past the guard, and
// compression bombs: small bodies that inflate to tens or hundreds of MiB of
// zeros, announcing that size or far less, of every code that inflates (bulk
// streams with the event that closes them, chunked files that inflate past
// the size their header announces). Bulk pieces are followed now and
// then by the events that close their streams.
// Seeded: the same seed gives the same frames.
class KernelHostile
{
public:
    explicit KernelHostile(quint32 seed);

    // The codes the frames are drawn from: every code the workstation's
    // dispatcher handles.
    static const QList<quint16>& codes();
    // The codes whose bodies the workstation reads as one compressed text;
    // 354 and 357 as bulk streams.
    static const QList<quint16>& textCodes();

    // Every code whose body (or assembled stream, or chunked file) the
    // workstation inflates.
    static const QList<quint16>& inflatingCodes();
    // A compression bomb of one inflating code, as the frames that bring it
    // to the workstation: the body itself, or a bulk piece followed by the
    // event that closes its stream, or one chunk of a compressed file. The
    // stream inflates to `inflated` zero bytes; its announced plain size is
    // `announced` (for a file chunk, the size its header announces).
    static QList<KernelFrame> bombFrames(quint16 code, qint64 inflated, qint32 announced);

    // A compressed body (int32 plain count, zlib stream) whose stream
    // inflates to `inflated` zero bytes and whose count says `announced`;
    // about a KiB per inflated MiB. Built in constant memory, kept per size.
    static QByteArray bomb(qint64 inflated, qint32 announced);

    KernelFrame next();

private:
    // Well-formed frames of the simulator's builders, the seeds of mutation.
    void addSeeds();
    // A body of random fields, many of them counts and lengths that lie.
    QByteArray fields();
    // An int32 that a reader may take for a count, a length or a position.
    qint32 claim();
    // A code-36 event naming an element the workstation knows, with children
    // holding claims.
    KernelFrame xmlEvent();
    // A bomb of a text code, of tens or hundreds of MiB, announcing its size
    // or a claim.
    KernelFrame bombFrame();
    // A seed with its body mutated: inside the compression and the guard
    // when it has them, else in its bytes.
    KernelFrame mutated(const KernelFrame& seed);
    QByteArray mutateBytes(QByteArray bytes);
    int below(int bound) { return bound > 0 ? int(random.bounded(quint32(bound))) : 0; }

    // Frames of a bomb still to go out.
    QList<KernelFrame> pending;
    QRandomGenerator random;
    QList<KernelFrame> seeds;
};
