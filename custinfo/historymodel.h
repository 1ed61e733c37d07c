#pragma once

#include "custinfo/proxyeventsmodel.h"

// The history of the current card in the main window: pages the Director
// fetches from the Kernel, with one header row per day and no row cap, and
// the card's live events while the history runs up to the present. Fed only
// by the Director's signals, queued.
class HistoryModel : public ProxyEventsModel
{
    Q_OBJECT

public:
    explicit HistoryModel(QObject* parent = nullptr);

    EventsDaymeter* daymeter() const { return eventsModel()->daymeter(); }
    // The first column a day row's single cell spans.
    static int spanSection() { return 0; }

private:
    // The history pages' events that came in one turn of the event loop go
    // into the list in one insertion; every other signal of the Director
    // first puts in those before it, so the order stays the Director's.
    void flushPending();

    QList<SharedEventrec> pending;
    bool flushQueued = false;
};
