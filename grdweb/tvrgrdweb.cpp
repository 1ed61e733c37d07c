/*
 * Drives one connection to the reaction web service. start() replaces any Link with a new one and
 * tells it to connect, and stop() announces finalize() and deletes it. Each send method does
 * nothing without a Link; otherwise it builds ordered parameters, and Link::sendCommand puts "cmd"
 * first, sends them and wraps the reply in a response of the command's type. The state lives here,
 * and each change is logged.
 */
#include "grdweb/tvrgrdweb.h"

#include "core/app/settings.h"
#include "core/util/tdatetime.h"
#include "grdweb/tvrgrdweblink.h"
#include "grdweb/tvrgrdwebresponse_cmd_getalarmreact.h"
#include "grdweb/tvrgrdwebresponse_cmd_getcustimg.h"
#include "grdweb/tvrgrdwebresponse_cmd_getcustinfo.h"
#include "grdweb/tvrgrdwebresponse_cmd_gettzinfo.h"
#include "grdweb/tvrgrdwebresponse_info.h"

#include <QDateTime>
#include <QMetaEnum>
#include <QNetworkReply>

using velmor::utils::NetworkAddr;
using velmor::utils::QueryParameters;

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
    // Connected first and directly, so each change is logged at emit time, before any slot
    // connected later runs.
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
    // A running link is finalized and deleted before the new one is made, so two links never poll
    // at once.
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
    // The member is cleared before the delete, so send methods reached while the old link is torn
    // down find no link and return early.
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

// Unknown settings values fall back to the application's default proxy, e.g. 99 gives
// DefaultProxy.
QNetworkProxy::ProxyType Tvrgrdweb::proxyTypeOf(int configured)
{
    switch (configured) {
    case ConnectionProxy::NoProxy: return QNetworkProxy::NoProxy;
    case ConnectionProxy::Http: return QNetworkProxy::HttpProxy;
    case ConnectionProxy::Socks5: return QNetworkProxy::Socks5Proxy;
    default: return QNetworkProxy::DefaultProxy;
    }
}

TvrgrdwebResponse_info* Tvrgrdweb::getInfo()
{
    // A link made here is not told to connect; a later start() replaces it through stop().
    if (!link)
        link = new Link(this);
    QNetworkReply* reply = link->sendInfo();
    if (!reply)
        return nullptr;
    return new TvrgrdwebResponse_info(this, reply, false);
}

void Tvrgrdweb::setState(State newState)
{
    // Setting the same state again emits nothing.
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

template<typename T>
T* Tvrgrdweb::Link::sendCommand(const QueryParameters& params)
{
    const quint32 cmdid = nextGenid();
    // The id is zero-padded to ten hex digits, e.g. 0x1a gives "CMDx000000001a[getTzInfo]".
    const QString title = QString::asprintf("CMDx%.10x", cmdid) + QStringLiteral("[%1]").arg(T::CMD_NAME);
    log(false) << title << "<<<" << T::CMD_NAME << params;
    QueryParameters sent = params;
    // "cmd" leads the query on the wire, and the caller's list stays as logged.
    sent.prepend({QStringLiteral("cmd"), T::CMD_NAME});
    QNetworkReply* reply = send(nam, pathCmd, sent, title);
    auto response = new T(owner, reply);
    // The id is returned to callers so they can match the later answer to this request.
    response->cmdid = cmdid;
    return response;
}

uint Tvrgrdweb::sendGetCustimg(int idKernel, int idCust, int imgtype, int hashid)
{
    // 0 tells the caller that no request went out.
    if (!link)
        return 0;
    using Reply = TvrgrdwebResponse_cmd_GetCustimg;
    return link->sendCommand<Reply>({{Reply::PAR_IDKERNEL, idKernel},
                                     {Reply::PAR_IDCUST, idCust},
                                     {Reply::PAR_IMGTYPE, imgtype},
                                     {Reply::PAR_HASH, hashid}})
        ->cmdid;
}

uint Tvrgrdweb::sendGetCustimgPlan(int idKernel, int idCust)
{
    // Image type 1 with hash 0.
    return sendGetCustimg(idKernel, idCust, 1, 0);
}

uint Tvrgrdweb::sendGetCustimgPlace(int idKernel, int idCust)
{
    // Image type 2 with hash 0.
    return sendGetCustimg(idKernel, idCust, 2, 0);
}

void Tvrgrdweb::sendGetAlarmreact(int idKernel, int idExec, uint idAlarm)
{
    if (!link)
        return;
    using Reply = TvrgrdwebResponse_cmd_GetAlarmreact;
    link->sendCommand<Reply>({{Reply::PAR_IDKERNEL, idKernel}, {Reply::PAR_IDALARM, idAlarm}, {Reply::PAR_IDEXEC, idExec}});
}

void Tvrgrdweb::sendGetCustInfo(int idKernel, int idCust)
{
    if (!link)
        return;
    link->sendCommand<TvrgrdwebResponse_cmd_GetCustinfo>(
        {{QStringLiteral("idKernel"), idKernel}, {QStringLiteral("idCust"), idCust}});
}

void Tvrgrdweb::sendGetCustShortInfo(int idKernel, int idCust)
{
    if (!link)
        return;
    link->sendCommand<TvrgrdwebResponse_cmd_GetCustShortInfo>(
        {{QStringLiteral("idKernel"), idKernel}, {QStringLiteral("idCust"), idCust}});
}

uint Tvrgrdweb::sendGetTzInfo(int idKernel, int idCust, bool full)
{
    if (!link)
        return 0;
    int shift = 0;
    if (full) {
        const int bias = cache.getKernelBias(idKernel);
        // Shift is 1 only when the Kernel's bias is positive and differs from the local offset.
        // For example, bias 7200 with local 3600 gives 1, while a bias of 0 or below gives 0. A
        // short request always sends shift 0 and skips the time list.
        shift = bias >= 1 && bias != velmor::utils::getTimezoneOffsetSeconds() ? 1 : 0;
    }
    return link
        ->sendCommand<TvrgrdwebResponse_cmd_GetTzInfo>({{QStringLiteral("idKernel"), idKernel},
                                                        {QStringLiteral("idCust"), idCust},
                                                        {QStringLiteral("dt"), QDateTime::currentSecsSinceEpoch()},
                                                        {QStringLiteral("shift"), shift},
                                                        {QStringLiteral("skipTimelist"), !full}})
        ->cmdid;
}

void Tvrgrdweb::sendSetAlarmreact(int idKernel, int idExec, uint idAlarm, const QString& actionCodeStr,
                                  const QString& comment)
{
    if (!link)
        return;
    // The service names the executor "idOrgReact".
    link->sendCommand<TvrgrdwebResponse_cmd_SetAlarmreact>({{QStringLiteral("idKernel"), idKernel},
                                                            {QStringLiteral("idAlarm"), idAlarm},
                                                            {QStringLiteral("idOrgReact"), idExec},
                                                            {QStringLiteral("actionCode"), actionCodeStr},
                                                            {QStringLiteral("comment"), comment}});
}

void Tvrgrdweb::sendSetAlarmreact(int idKernel, int idExec, uint idAlarm, const QString& actionCodeStr)
{
    // Sends an empty comment.
    sendSetAlarmreact(idKernel, idExec, idAlarm, actionCodeStr, QString());
}

void Tvrgrdweb::sendSetAlarmreactViewDecision(int idKernel, int idExec, uint idAlarm)
{
    if (!link)
        return;
    // Same key as setAlarmreact, without an action code or comment.
    link->sendCommand<TvrgrdwebResponse_cmd_SetAlarmreactViewDecision>({{QStringLiteral("idKernel"), idKernel},
                                                                        {QStringLiteral("idAlarm"), idAlarm},
                                                                        {QStringLiteral("idOrgReact"), idExec}});
}
