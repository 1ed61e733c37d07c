#include "custinfo/historymodel.h"

#include "director/director.h"

#include <memory>

HistoryModel::HistoryModel(QObject* parent)
    : ProxyEventsModel(parent, true, -1)
{
    Director* director = Director::getInstance();
    EventsModel* events = eventsModel();
    connect(director, &Director::apdHistory, this,
            [this](SharedEventrec event) {
                pending.append(event);
                if (!flushQueued) {
                    flushQueued = true;
                    QMetaObject::invokeMethod(this, [this] { flushPending(); }, Qt::QueuedConnection);
                }
            },
            Qt::QueuedConnection);
    connect(director, &Director::blkHistory, this,
            [this, events](bool b) {
                flushPending();
                events->blockFetch(b);
            },
            Qt::QueuedConnection);
    connect(director, &Director::prdHistory, this,
            [this, events](SharedEventrec event) {
                flushPending();
                events->prepend(event);
            },
            Qt::QueuedConnection);
    // A history that failed counted nothing: a day row it brought (an
    // archive's end comes ahead of the body that was refused) would claim
    // a day without events under the error.
    connect(director, &Director::historyError, this,
            [this, events] {
                flushPending();
                events->removeUncountedDays();
            },
            Qt::QueuedConnection);
    // The event the last page was asked after in this history (0: none
    // yet). The view may ask again for the same page while the first
    // request's answer is on its way, and the Director takes the second
    // request as new when it reaches it only after that page has ended (a
    // busy GUI thread): the page came twice, its rows shown twice. So a
    // page is asked for once; pages go to ever older events.
    const auto askedAfter = std::make_shared<uint>(0);
    connect(director, &Director::clrHistory, this,
            [this, events, askedAfter] {
                flushPending();
                events->clear();
                *askedAfter = 0;
            },
            Qt::QueuedConnection);
    connect(events, &EventsModel::doFetchMore, director,
            [director, askedAfter](int lastid) {
                if (*askedAfter != 0 && uint(lastid) >= *askedAfter)
                    return;
                *askedAfter = uint(lastid);
                director->getHistory(uint(lastid));
            },
            Qt::QueuedConnection);
}

void HistoryModel::flushPending()
{
    flushQueued = false;
    if (pending.isEmpty())
        return;
    const QList<SharedEventrec> events = std::move(pending);
    pending.clear();
    eventsModel()->appendAll(events);
}
