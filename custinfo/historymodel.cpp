#include "custinfo/historymodel.h"

#include "director/director.h"

HistoryModel::HistoryModel(QObject* parent)
    : ProxyEventsModel(parent, true, -1)
{
    Director* director = Director::getInstance();
    EventsModel* events = eventsModel();
    connect(director, &Director::blkHistory, events, &EventsModel::blockFetch, Qt::QueuedConnection);
    connect(director, &Director::apdHistory, events, &EventsModel::append, Qt::QueuedConnection);
    connect(director, &Director::prdHistory, events, &EventsModel::prepend, Qt::QueuedConnection);
    connect(director, &Director::clrHistory, events, &EventsModel::clear, Qt::QueuedConnection);
    connect(events, &EventsModel::doFetchMore, director,
            [director](int lastid) { director->getHistory(uint(lastid)); }, Qt::QueuedConnection);
}
