#pragma once

#include "kernelanswers.h"

#include <QList>
#include <QObject>
#include <QTimer>

class KernelSim;

// The live event tape as a Kernel keeps it going. Once the workstation asks
// for the tape (22 with a length above 0) a new event goes out as a 1372
// every interval, and a burst sends many events back to back, a few to a
// frame. A 22 with the length 0 or a lost connection stops the feed until the
// next request. Events take their fields from the patterns given, in turn,
// with ids counting up from firstId and the time of sending. Lives on the
// simulator's thread.
class KernelEvtapeFeed : public QObject
{
    Q_OBJECT

public:
    // An interval of 0 sends events only in bursts.
    KernelEvtapeFeed(KernelSim* sim, QList<KernelAnswers::Event> patterns, int intervalMs,
                     QObject* parent = nullptr);

    // Whether the workstation has the tape on.
    bool isRunning() const { return running; }
    // Changes the pace; 0 stops the steady events (bursts still go out).
    void setInterval(int ms);
    // Sends count events now, perFrame to a frame; false while the tape is
    // off or when a frame could not be sent.
    bool burst(int count, int perFrame);

    // The id the next event takes; ids before it have been sent.
    int nextId() const { return qMax(next, firstId); }
    int firstId = 900001;

private:
    void onFrame(const KernelFrame& frame);
    void tick();
    KernelAnswers::Event makeEvent();
    bool sendEvents(int count);

    KernelSim* sim;
    QList<KernelAnswers::Event> patterns;
    QTimer timer;
    int interval;
    bool running = false;
    int next = 0;
    int nextPattern = 0;
};
