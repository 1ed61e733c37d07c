#include "grdweb/evtline.h"

Tvrgrdweb::Link::EvtLine::EvtLine(Tvrgrdweb::Link* link)
    : QHttpLoop(nullptr)
    , link(link)
{
}

// The login and the event poll come with the event handling; until then the
// stream posts nothing and the connection keeps its state.
QNetworkReply* Tvrgrdweb::Link::EvtLine::loopRequest(QNetworkAccessManager&, int&)
{
    return nullptr;
}

velmor::io::QHttpLoop::LoopState Tvrgrdweb::Link::EvtLine::loopResponse(QNetworkReply*)
{
    return pause;
}
