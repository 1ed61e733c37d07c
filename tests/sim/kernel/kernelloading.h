#pragma once

#include "kerneldata.h"

#include <QObject>

#include <optional>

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
    // The data may change through it: a snapshot built before is dropped.
    KernelData& data()
    {
        builtSnapshot.reset();
        return kernelData;
    }
    // Builds and compresses the snapshot now, not when it is asked for: a
    // benchmark's clock then measures its sending and reading alone.
    void buildSnapshot() { builtSnapshot = kernelData.snapshotFrame(); }

private:
    void onFrame(const KernelFrame& frame);

    KernelSim* sim;
    KernelData kernelData;
    bool answerSnapshot = true;
    std::optional<KernelFrame> builtSnapshot;
};
