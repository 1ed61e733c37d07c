#include "grdweb/tvrgrdweb.h"

#include "grdweb/tvrgrdweblink.h"
#include "grdweb/tvrgrdwebresponse_info.h"

#include <QMetaEnum>

using velmor::utils::NetworkAddr;

Tvrgrdweb::Tvrgrdweb(QObject* parent, int id, const QString& name, const NetworkAddr& server,
                     QNetworkProxy::ProxyType proxyType, const NetworkAddr& proxy)
    : QObject(parent)
    , id(id)
    , name(name)
    , server(server)
    , proxyType(proxyType)
    , proxy(proxy)
    , cache(this)
{
    velmor::tvra::reactarm::registerMetaTypes();
    qRegisterMetaType<Tvrgrdweb::State>("Tvrgrdweb::State");
    connect(this, &Tvrgrdweb::stateChanged, this, &Tvrgrdweb::onStateChanged, Qt::DirectConnection);
}

Tvrgrdweb::~Tvrgrdweb()
{
    // Nobody hears of the shutdown, and outstanding replies are deleted with
    // the HTTP clients instead of being aborted.
    disconnect();
    stop();
}

void Tvrgrdweb::start()
{
    stop();
    link = new Link(this);
    link->connect();
}

bool Tvrgrdweb::stop()
{
    if (!link)
        return false;
    emit finalize();
    // An aborted event poll may have posted a new login; it goes with the link.
    Link* old = link;
    link = nullptr;
    delete old;
    return true;
}

bool Tvrgrdweb::isReady() const
{
    return state == Online;
}

void Tvrgrdweb::clear()
{
    cache.clear();
}

TvrgrdwebResponse_info* Tvrgrdweb::getInfo()
{
    if (!link)
        link = new Link(this);
    QNetworkReply* reply = link->sendInfo();
    if (!reply)
        return nullptr;
    return new TvrgrdwebResponse_info(this, reply, false);
}

void Tvrgrdweb::setState(State newState)
{
    if (state == newState)
        return;
    const State old = state;
    state = newState;
    emit stateChanged(old, newState);
}

void Tvrgrdweb::onStateChanged(Tvrgrdweb::State oldval, Tvrgrdweb::State newval)
{
    const QMetaEnum names = QMetaEnum::fromType<State>();
    qInfo().noquote() << this << "[state]" << names.valueToKey(oldval) << "->" << names.valueToKey(newval);
}

QDebug operator<<(QDebug debug, const Tvrgrdweb* tvrgrdweb)
{
    QDebugStateSaver saver(debug);
    debug.nospace().noquote();
    if (!tvrgrdweb)
        debug << "tvrgrdweb#(null)";
    else
        debug << "tvrgrdweb#" << tvrgrdweb->id << '(' << tvrgrdweb->name << ')';
    return debug;
}
