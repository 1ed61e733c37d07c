#include "custinfo/historymodel.h"

#include "director/director.h"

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
    connect(director, &Director::clrHistory, this,
            [this, events] {
                flushPending();
                events->clear();
            },
            Qt::QueuedConnection);
    connect(events, &EventsModel::doFetchMore, director,
            [director](int lastid) { director->getHistory(uint(lastid)); }, Qt::QueuedConnection);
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
