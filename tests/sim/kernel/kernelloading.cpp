/*
 * Answers two loading requests on the simulator: 1352 with the snapshot, prebuilt when there is
 * one, and 1622 with the string-data frames; all other codes are left alone.
 */
#include "kernelloading.h"

#include "kernelsim.h"

KernelLoading::KernelLoading(KernelSim* sim, KernelData data, QObject* parent)
    : QObject(parent)
    , sim(sim)
    , kernelData(std::move(data))
{
    connect(sim, &KernelSim::frameReceived, this, &KernelLoading::onFrame);
}

void KernelLoading::onFrame(const KernelFrame& frame)
{
    switch (frame.code()) {
    case 1352:
        if (answerSnapshot)
            sim->send(builtSnapshot ? *builtSnapshot : kernelData.snapshotFrame());
        break;
    case 1622:
        sim->sendAll(kernelData.strdataFrames());
        break;
    default:
        break;
    }
}
