#pragma once

// One Kernel connection without a socket: a Tvrkernel whose link runs on a
// transport stand-in that never connects, and whose dispatcher the fuzz
// targets feed directly with whole frames, as the link thread would.

#include "kernel/link/tvrkernellink.h"
#include "kernel/tvrkernel.h"

#include <QByteArray>
#include <QList>

class KernelFrame;

class KernelRig
{
public:
    // Puts the transport stand-in's folder on the library path (starting the
    // process again with it when it was not there) and builds the connection.
    static void init(int* argc, char*** argv);
    static KernelRig& instance();

    Tvrkernel& kernel() { return *tvrkernel; }
    Tvrkernel::Link& link() { return *tvrkernel->getLink(); }

    // One received frame (6-byte header and body) to the dispatcher.
    void feed(const QByteArray& wire);
    void feed(const KernelFrame& frame);
    // What a stream's end marker does: the assembled body of `code` to the
    // bulk handlers.
    void endBulk(quint16 code);
    // As after a disconnection: every cache and assembler empty.
    void reset();
    // As after a login: the rights and a small base of objects, customers and
    // ranges, with which alarms pass the operator's checks.
    void prime();

private:
    KernelRig();

    Tvrkernel* tvrkernel;
    QList<QByteArray> primer;
};
