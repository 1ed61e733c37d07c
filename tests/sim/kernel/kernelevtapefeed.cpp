/*
 * Streams generated event records under code 1372 for the simulator. A code-22 request whose int32
 * is positive turns streaming on, and a value of 0 or less, or a disconnect, turns it off. While
 * it is on, the timer sends one event per interval, and burst() sends more on demand. makeEvent
 * cycles through the patterns in turn and gives each event the next id and the current time.
 */
#include "kernelevtapefeed.h"

#include "kernelevent.h"
#include "kernelsim.h"

#include <QDateTime>

#include <utility>

KernelEvtapeFeed::KernelEvtapeFeed(KernelSim* sim, QList<KernelAnswers::Event> patterns, int intervalMs,
                                   QObject* parent)
    : QObject(parent)
    , sim(sim)
    , patterns(std::move(patterns))
    , interval(intervalMs)
{
    connect(&timer, &QTimer::timeout, this, &KernelEvtapeFeed::tick);
    connect(sim, &KernelSim::frameReceived, this, &KernelEvtapeFeed::onFrame);
    connect(sim, &KernelSim::disconnected, this, [this] {
        running = false;
        timer.stop();
    });
}

void KernelEvtapeFeed::onFrame(const KernelFrame& frame)
{
    if (frame.code() != 22)
        return;
    KernelBodyReader reader(frame.body());
    qint32 maxlen = 0;
    if (!reader.readInt(maxlen))
        return;
    // The timer runs only while streaming is on, with a positive interval and at least one
    // pattern; setInterval applies the same rule.
    running = maxlen > 0;
    if (running && interval > 0 && !patterns.isEmpty())
        timer.start(interval);
    else
        timer.stop();
}

void KernelEvtapeFeed::setInterval(int ms)
{
    interval = ms;
    if (running && interval > 0 && !patterns.isEmpty())
        timer.start(interval);
    else
        timer.stop();
}

void KernelEvtapeFeed::tick()
{
    sendEvents(1);
}

bool KernelEvtapeFeed::burst(int count, int perFrame)
{
    if (!running || patterns.isEmpty() || perFrame < 1)
        return false;
    bool sent = true;
    // Splits `count` into frames of at most perFrame events; 5 events with perFrame 2 go as frames
    // of 2, 2 and 1.
    for (int left = count; left > 0; left -= perFrame)
        sent = sendEvents(qMin(left, perFrame)) && sent;
    return sent;
}

KernelAnswers::Event KernelEvtapeFeed::makeEvent()
{
    KernelAnswers::Event event = patterns.at(nextPattern);
    nextPattern = (nextPattern + 1) % patterns.size();
    // Ids never fall below firstId, and they keep growing across ticks and bursts.
    next = qMax(next, firstId);
    event.idevent = next++;
    event.time = QDateTime::currentDateTime();
    return event;
}

bool KernelEvtapeFeed::sendEvents(int count)
{
    QByteArray records;
    for (int i = 0; i < count; ++i)
        records += KernelAnswers::eventRecord(makeEvent());
    return sim->send(KernelFrame(1372, kernelevent::compressed(records)));
}
