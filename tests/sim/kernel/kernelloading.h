#pragma once

#include "kerneldata.h"

#include <QObject>

class KernelSim;

// The Kernel's side of the loading after a login, on top of a KernelSim: it
// answers the snapshot request (1352) with the snapshot of its data and the
// string-data request (1622) with the string data and their end marker. The
// other loading requests (7, 16640, 1114, 4387) are only received. Every frame
// still reaches the simulator's queue, so a test sees the requests in order.
// The rights of the same data go out through KernelLogin::rightsXml. Lives on
// the simulator's thread.
class KernelLoading : public QObject
{
    Q_OBJECT

public:
    KernelLoading(KernelSim* sim, KernelData data, QObject* parent = nullptr);

    // Whether the snapshot goes out at once on 1352 (else a test sends it).
    void setAnswerSnapshot(bool on) { answerSnapshot = on; }
    KernelData& data() { return kernelData; }

private:
    void onFrame(const KernelFrame& frame);

    KernelSim* sim;
    KernelData kernelData;
    bool answerSnapshot = true;
};
