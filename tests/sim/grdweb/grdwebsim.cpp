/*
 * Runs an HTTP or HTTPS server on its own thread whose handlers turn each raw request into a
 * Request, record it, and pick a Reply under one mutex shared with every setter the test calls.
 * "/auth" grants a view id and, when Kernels are set, replaces the event queue with a hand-over of
 * the held state. "/client/evt" long polls block on the condition variable until a batch or
 * scripted reply is queued, the timeout passes, or stop() sets stopping. The alarm state is a
 * nested object of Kernel, executor or list, and record id; every change to it queues a matching
 * event batch. start or startTls must come before requests are served, and stop() wakes every
 * waiting handler before it joins the server thread.
 */
#include "tests/sim/grdweb/grdwebsim.h"

#include "tests/sim/simhttp.h"
#include "tests/sim/simquery.h"

#include <httplib.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace {

// Routes are matched by suffix, so a request whose path only ends with one of these texts is
// answered the same way.
const QString pathInfo = QStringLiteral("/info");
const QString pathAuth = QStringLiteral("/auth");
const QString pathEvt = QStringLiteral("/client/evt");
const QString pathCmd = QStringLiteral("/client/cmd");

// The bit of an alarm's state that marks it not yet seen by an operator.
constexpr int unconfirmed = 0x200;

// Compact JSON, the form of every body this simulator writes.
QByteArray toJson(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A 200 reply with the JSON body and the default content type.
GrdwebSim::Reply jsonReply(const QJsonObject& object)
{
    GrdwebSim::Reply reply;
    reply.body = toJson(object);
    return reply;
}

} // namespace

bool GrdwebSim::Request::hasQuery() const
{
    return !query.isEmpty();
}

QString GrdwebSim::Request::queryValue(const QString& key) const
{
    return simquery::value(query, key);
}

QStringList GrdwebSim::Request::queryKeys() const
{
    return simquery::keys(query);
}

bool GrdwebSim::Request::hasHeader(const QByteArray& name) const
{
    return simquery::header(headers, name) != nullptr;
}

QByteArray GrdwebSim::Request::header(const QByteArray& name) const
{
    const QByteArray* found = simquery::header(headers, name);
    return found ? *found : QByteArray();
}

// Every member below the mutex is read and written only while it is held, whether by a handler
// thread or by a GrdwebSim setter.
struct GrdwebSim::Impl
{
    // Either a plain or an SSL server; listen() only needs the base interface.
    std::unique_ptr<httplib::Server> server;
    std::unique_ptr<simhttp::ServerConnections> connections;
    std::thread thread;
    int port = 0;
    bool tls = false;

    bool listen(const QString& host, int port);

    mutable std::mutex mutex;
    std::condition_variable changed;
    bool stopping = false;

    // The "/info" answer until setInfo replaces it.
    QJsonObject info{{"appVer", "1.0.0"}, {"appName", "grdwebsim"}, {"apiVer", 1}};
    QString login = QStringLiteral("operator");
    QString password = QStringLiteral("secret");
    bool authAccepted = true;
    QString nextViewid;
    QString viewid;
    int viewCount = 0;
    bool checkViewid = true;
    // How many "/client/evt" handlers are blocked in their wait right now.
    int heldPolls = 0;
    // Scripted replies for "/auth" and "/client/evt"; each is used once, oldest first.
    std::deque<Reply> authReplies;
    std::deque<Reply> evtReplies;
    std::deque<QJsonObject> batches;
    // Set-Cookie headers keyed by a path suffix; the whole list goes out with the next answer to a
    // matching path.
    std::map<QString, QList<QByteArray>> cookies;
    std::map<QString, Reply> commandReplies;
    struct Customer
    {
        QJsonObject card;
        QJsonObject schedules;
    };
    std::map<std::pair<QString, QString>, Customer> customers; // by the Kernel's and the customer's id texts
    QJsonObject kernels;
    // The held alarm state, {Kernel id: {"custlist"|"devicelist"|executor id: {record id:
    // record}}}, all keys as text.
    QJsonObject alarmState;
    int failEvery = 0;
    int polls = 0;
    bool recordDecisions = false;
    QList<Request> requests;

    void handle(const httplib::Request& req, httplib::Response& res);
    Reply answer(const Request& request, std::unique_lock<std::mutex>& lock);
    Reply answerEvt(const Request& request, std::unique_lock<std::mutex>& lock);
    // The held alarm's own object, and its place; null when not held.
    QJsonObject heldAlarm(const Request& request) const;
    Reply recordDecision(const Request& request);
    Reply recordViewed(const Request& request);
    // Merges the fields into the held alarm and queues "updAlarmreact";
    // false when the alarm is not held. The caller holds the mutex.
    bool updateHeld(const QString& k, const QString& e, const QString& a, const QJsonObject& fields);
    Reply heldActions(const Request& request) const;
    // The customer's card or schedules; false when the command asks for
    // neither or the customer is not set.
    bool customerAnswer(const QString& cmd, const Request& request, Reply& reply) const;
    static void write(const Reply& reply, httplib::Response& res);
};

// Runs on a server worker thread for every GET and POST request.
void GrdwebSim::Impl::handle(const httplib::Request& req, httplib::Response& res)
{
    Request request;
    request.method = QString::fromStdString(req.method);
    // The path is decoded once from the target as received (a proxied
    // request's target is the whole URL).
    const QByteArray target = QByteArray::fromStdString(req.target);
    // The query starts at the first '?'; without one the raw query stays empty.
    const int mark = target.indexOf('?');
    const QByteArray rawPath = mark >= 0 ? target.left(mark) : target;
    // Only the path is percent-decoded here; the raw query is kept as received and parsed
    // separately into ordered pairs.
    request.path = QString::fromUtf8(QByteArray::fromPercentEncoding(rawPath));
    if (mark >= 0)
        request.rawQuery = target.mid(mark + 1);
    request.target = target;
    request.query = simquery::parse(request.rawQuery);
    for (const auto& header : req.headers)
        request.headers.append({QByteArray::fromStdString(header.first), QByteArray::fromStdString(header.second)});
    request.body = QByteArray::fromStdString(req.body);
    // The request is built before the lock is taken, so a slow body copy does not hold up other
    // handlers.
    request.received = QDateTime::currentDateTimeUtc();

    std::unique_lock<std::mutex> lock(mutex);
    // Every request is recorded before it is answered, including ones that end in 404 or are
    // refused.
    requests.append(request);
    Reply reply = answer(request, lock);
    // Only the first map entry whose key the path ends with is consumed; erasing it is safe
    // because the loop breaks right after.
    for (const auto& [path, list] : cookies) {
        if (request.path.endsWith(path)) {
            reply.setCookies += list;
            cookies.erase(path);
            break;
        }
    }
    // With delayMs 0 the deadline is already reached and the wait returns at once; stop() cuts any
    // longer delay short.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(reply.delayMs);
    // wait_until releases the mutex while it sleeps, so other requests and setters carry on during
    // a delay.
    changed.wait_until(lock, until, [this] { return stopping; });
    // The response is written without the lock held.
    lock.unlock();
    write(reply, res);
}

// The lock is passed through so that answerEvt can wait on it; all other routes answer without
// waiting.
GrdwebSim::Reply GrdwebSim::Impl::answer(const Request& request, std::unique_lock<std::mutex>& lock)
{
    if (request.path.endsWith(pathInfo))
        return jsonReply(info);

    if (request.path.endsWith(pathAuth)) {
        // A queued auth reply is answered as it is and leaves the current view id unchanged.
        if (!authReplies.empty()) {
            Reply reply = authReplies.front();
            authReplies.pop_front();
            return reply;
        }
        // A refused login clears the view id, so while checkViewid is on every later poll gets 403
        // until a login succeeds.
        if (!authAccepted || request.queryValue("login") != login || request.queryValue("password") != password) {
            viewid.clear();
            return jsonReply({{"code", 0}});
        }
        ++viewCount;
        // Without a preset id the count names the view: the third granted login gets "view-3". A
        // preset id is used for one login only.
        viewid = nextViewid.isEmpty() ? QStringLiteral("view-%1").arg(viewCount) : nextViewid;
        nextViewid.clear();
        // Without Kernels set, batches queued for the old view stay in the queue.
        if (!kernels.isEmpty()) {
            // Events still queued belonged to the old view; the hand-over
            // holds their outcome.
            batches.clear();
            // The hand-over is rebuilt from the current Kernels and alarm state, so it already
            // includes every change that the dropped batches carried.
            batches.push_front(QJsonObject{{"login", QJsonObject{{"viewid", viewid}}},
                                           {"addKernel", kernels},
                                           {"addAlarmreact", alarmState}});
        }
        return jsonReply({{"code", 1}, {"viewid", viewid}});
    }

    if (request.path.endsWith(pathEvt))
        return answerEvt(request, lock);

    // For a command the order is: a fixed reply for that cmd, then customer fixtures, then the
    // recorded decision handlers, then "{}".
    if (request.path.endsWith(pathCmd)) {
        const QString cmd = request.queryValue("cmd");
        const auto found = commandReplies.find(cmd);
        if (found != commandReplies.end())
            return found->second;
        Reply customer;
        if (customerAnswer(cmd, request, customer))
            return customer;
        // Decision commands are handled only when setRecordDecisions is on; otherwise they fall
        // through to "{}".
        if (recordDecisions && cmd == QLatin1String("setAlarmreact"))
            return recordDecision(request);
        if (recordDecisions && cmd == QLatin1String("getAlarmreact"))
            return heldActions(request);
        if (recordDecisions && cmd == QLatin1String("SetAlarmreactViewDesision"))
            return recordViewed(request);
        return jsonReply({});
    }

    // Any other path, including "/client/evt" prefixes that do not match the suffix, is answered
    // with 404 and a plain text body.
    Reply missing;
    missing.status = 404;
    missing.contentType = "text/plain";
    missing.body = "not found";
    return missing;
}

// A missing level at any depth turns into an empty object, so callers test isEmpty() for "not
// held".
QJsonObject GrdwebSim::Impl::heldAlarm(const Request& request) const
{
    return alarmState.value(request.queryValue("idKernel"))
        .toObject()
        .value(request.queryValue("idOrgReact"))
        .toObject()
        .value(request.queryValue("idAlarm"))
        .toObject();
}

// Each code becomes one action with the same timestamp, the configured login and the request's
// comment.
GrdwebSim::Reply GrdwebSim::Impl::recordDecision(const Request& request)
{
    QJsonArray added;
    const double now = double(QDateTime::currentMSecsSinceEpoch());
    // Empty items are skipped: "3,,7" adds codes 3 and 7. A non-numeric code becomes 0 through
    // toInt.
    for (const QString& code : request.queryValue("actionCode").split(QLatin1Char(','), Qt::SkipEmptyParts))
        added.append(QJsonObject{{"dt", now}, {"code", code.toInt()}, {"user", login},
                                 {"comment", request.queryValue("comment")}});
    // An alarm that is not held changes nothing and queues no batch, yet the client still gets
    // "{}".
    updateHeld(request.queryValue("idKernel"), request.queryValue("idOrgReact"), request.queryValue("idAlarm"),
               QJsonObject{{"actions", added}});
    return jsonReply({});
}

GrdwebSim::Reply GrdwebSim::Impl::recordViewed(const Request& request)
{
    // A state that is not held reads as 0, so nothing is updated.
    const int state = heldAlarm(request).value(QStringLiteral("state")).toInt();
    // Example: 0x201 becomes 0x001. If the bit is already clear, no batch is queued.
    if (state & unconfirmed)
        updateHeld(request.queryValue("idKernel"), request.queryValue("idOrgReact"), request.queryValue("idAlarm"),
                   QJsonObject{{"state", state & ~unconfirmed}});
    return jsonReply({});
}

// k, e and a are the Kernel, executor and alarm id texts.
bool GrdwebSim::Impl::updateHeld(const QString& k, const QString& e, const QString& a, const QJsonObject& fields)
{
    // QJsonObject lookups return copies, so each level is changed and then written back, innermost
    // first.
    QJsonObject held = alarmState.value(k).toObject();
    QJsonObject alarms = held.value(e).toObject();
    QJsonObject alarm = alarms.value(a).toObject();
    if (alarm.isEmpty())
        return false;
    for (auto field = fields.begin(); field != fields.end(); ++field) {
        // Actions are appended to the ones already stored; every other field replaces the stored
        // value.
        if (field.key() == QLatin1String("actions")) {
            QJsonArray actions = alarm.value(field.key()).toArray();
            for (const QJsonValue& action : field.value().toArray())
                actions.append(action);
            alarm.insert(field.key(), actions);
        } else {
            alarm.insert(field.key(), field.value());
        }
    }
    alarms.insert(a, alarm);
    held.insert(e, alarms);
    alarmState.insert(k, held);
    // The batch carries only the given fields, so for actions it lists just the new ones, not the
    // merged list.
    batches.push_back(QJsonObject{{"updAlarmreact", QJsonObject{{k, QJsonObject{{e, QJsonObject{{a, fields}}}}}}}});
    // Wakes held polls so the new batch is delivered at once.
    changed.notify_all();
    return true;
}

// The reply nests the actions under the same Kernel, executor and alarm ids the request named.
GrdwebSim::Reply GrdwebSim::Impl::heldActions(const Request& request) const
{
    const QJsonObject alarm = heldAlarm(request);
    if (alarm.isEmpty())
        return jsonReply({});
    return jsonReply(QJsonObject{
        {request.queryValue("idKernel"),
         QJsonObject{{request.queryValue("idOrgReact"),
                      QJsonObject{{request.queryValue("idAlarm"),
                                   QJsonObject{{"actions", alarm.value(QStringLiteral("actions"))}}}}}}}});
}

bool GrdwebSim::Impl::customerAnswer(const QString& cmd, const Request& request, Reply& reply) const
{
    // "getTzInfo" is the only non-card command answered here.
    const bool card = cmd == QLatin1String("getCustInfo") || cmd == QLatin1String("getCustShortInfo");
    if (!card && cmd != QLatin1String("getTzInfo"))
        return false;
    // Lookup uses the query texts exactly, so "01" does not match a customer stored as "1".
    const auto found = customers.find({request.queryValue("idKernel"), request.queryValue("idCust")});
    if (found == customers.end())
        return false;
    // The ids are copied from the query as numbers over any ids in the stored card.
    if (card) {
        QJsonObject answer = found->second.card;
        answer.insert(QStringLiteral("idKernel"), request.queryValue("idKernel").toInt());
        answer.insert(QStringLiteral("idCust"), request.queryValue("idCust").toInt());
        reply = jsonReply(answer);
        return true;
    }
    bool ok = false;
    const qint64 seconds = request.queryValue("dt").toLongLong(&ok);
    // A missing or non-numeric "dt" falls back to the current time; the seconds are read as local
    // time.
    const QDateTime asked = ok ? QDateTime::fromSecsSinceEpoch(seconds) : QDateTime::currentDateTime();
    // The key is the local midnight of that day in milliseconds, written as text.
    const qint64 day = asked.date().startOfDay().toMSecsSinceEpoch();
    reply = jsonReply(QJsonObject{{QString::number(day), found->second.schedules}});
    return true;
}

// Called with the mutex held through lock; the wait below releases it while blocked.
GrdwebSim::Reply GrdwebSim::Impl::answerEvt(const Request& request, std::unique_lock<std::mutex>& lock)
{
    // A scripted reply takes precedence over the view id check, the failure schedule and the
    // queued batches.
    if (!evtReplies.empty()) {
        Reply reply = evtReplies.front();
        evtReplies.pop_front();
        return reply;
    }
    // A refused poll does not count toward polls or the failure schedule.
    if (checkViewid && (viewid.isEmpty() || request.header("viewid") != viewid.toLatin1())) {
        Reply refused;
        refused.status = 403;
        refused.body = toJson({{"err", "viewid"}});
        return refused;
    }
    ++polls;
    // With failEvery 3, polls 3, 6 and 9 get 500; each failed poll still counts.
    if (failEvery > 0 && polls % failEvery == 0) {
        Reply failed;
        failed.status = 500;
        failed.body = toJson({{"err", "scripted"}});
        return failed;
    }
    bool ok = false;
    // A missing, non-numeric or negative timeout means 15000 ms; 0 returns at once with the first
    // queued batch or "{}".
    int timeout = request.queryValue("timeout").toInt(&ok);
    if (!ok || timeout < 0)
        timeout = 15000;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
    // Other waiters are notified so they can see the changed heldPolls count.
    ++heldPolls;
    changed.notify_all();
    // Only the first queued batch is handed to this poll; later batches wait for the next poll.
    changed.wait_until(lock, until, [this] { return stopping || !batches.empty() || !evtReplies.empty(); });
    --heldPolls;
    changed.notify_all();
    // Checked again after waking, because a scripted reply queued during the wait overtakes the
    // batches.
    if (!evtReplies.empty()) {
        Reply reply = evtReplies.front();
        evtReplies.pop_front();
        return reply;
    }
    // On timeout or stop with nothing queued, the poll gets "{}".
    if (batches.empty())
        return jsonReply({});
    Reply reply = jsonReply(batches.front());
    batches.pop_front();
    return reply;
}

void GrdwebSim::Impl::write(const Reply& reply, httplib::Response& res)
{
    res.status = reply.status;
    for (const QByteArray& cookie : reply.setCookies)
        res.headers.emplace("Set-Cookie", cookie.toStdString());
    // The content provider promises 1024 bytes and fails at once, so the client sees the headers
    // and then a broken connection.
    if (reply.closeSocket) {
        // The headers promise a body that never comes: the connection is
        // dropped in the middle of the answer.
        res.set_content_provider(
            1024, reply.contentType.toStdString(),
            [](size_t, size_t, httplib::DataSink&) { return false; });
        return;
    }
    res.set_content(reply.body.toStdString(), reply.contentType.toStdString());
}

GrdwebSim::GrdwebSim()
    : d(std::make_unique<Impl>())
{
}

GrdwebSim::~GrdwebSim()
{
    stop();
}

bool GrdwebSim::start(const QString& host, int port)
{
    // A running server must be stopped before it can be started again; join in stop() makes the
    // thread non-joinable.
    if (d->thread.joinable())
        return false;
    d->server = std::make_unique<httplib::Server>();
    d->tls = false;
    return d->listen(host, port);
}

bool GrdwebSim::startTls(const QString& certFile, const QString& keyFile, const QString& host, int port)
{
    if (d->thread.joinable())
        return false;
    auto server = std::make_unique<httplib::SSLServer>(certFile.toLocal8Bit().constData(),
                                                       keyFile.toLocal8Bit().constData());
    // A certificate or key that fails to load leaves the previous state untouched and returns
    // false.
    if (!server->is_valid())
        return false;
    d->server = std::move(server);
    d->tls = true;
    return d->listen(host, port);
}

bool GrdwebSim::Impl::listen(const QString& host, int wanted)
{
    // Allows up to 100000 requests on one kept-alive connection.
    server->set_keep_alive_max_count(100000);
    connections = std::make_unique<simhttp::ServerConnections>(*server);
    // GET and POST on any path reach handle(); other methods are not routed to it.
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); };
    server->Post(".*", handler);
    server->Get(".*", handler);
    const std::string address = host.toStdString();
    // A port given explicitly is bound as is; 0 or a negative value lets the server pick a free
    // port and report it.
    if (wanted > 0) {
        if (!server->bind_to_port(address.c_str(), wanted))
            return false;
        port = wanted;
    } else {
        port = server->bind_to_any_port(address.c_str());
        if (port <= 0)
            return false;
    }
    // Resets the flag left by an earlier stop() so waits work again after a restart.
    stopping = false;
    // Accept loops only once binding has succeeded, so a bind failure never starts the thread.
    thread = std::thread([this] { server->listen_after_bind(); });
    // stop() only ends a server that already runs its accept loop.
    for (int waited = 0; !server->is_running() && waited < 5000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The wait polls every millisecond for about five seconds; false when the loop did not come up
    // in that time.
    return server->is_running();
}

// Does nothing when the server was never started or is already stopped.
void GrdwebSim::stop()
{
    if (!d->thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        // Setting stopping under the mutex before notifying means no waiter can miss it between
        // checking the predicate and blocking.
        d->stopping = true;
    }
    d->changed.notify_all();
    // Delays and held polls end first, so their handlers can finish before the server shuts down.
    d->server->stop();
    d->connections->endWaiting(d->port);
    // Joined last, after the accept loop has ended.
    d->thread.join();
}

int GrdwebSim::port() const
{
    return d->port;
}

QString GrdwebSim::baseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(d->tls ? "https" : "http").arg(d->port);
}

void GrdwebSim::setInfo(const QString& appVer, const QString& appName, int apiVer)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->info = QJsonObject{{"appVer", appVer}, {"appName", appName}, {"apiVer", apiVer}};
}

void GrdwebSim::setAccount(const QString& login, const QString& password)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->login = login;
    d->password = password;
}

void GrdwebSim::setAuthAccepted(bool accepted)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->authAccepted = accepted;
}

void GrdwebSim::setNextViewid(const QString& viewid)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->nextViewid = viewid;
}

QString GrdwebSim::viewid() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->viewid;
}

void GrdwebSim::queueAuthReply(const Reply& reply)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->authReplies.push_back(reply);
}

void GrdwebSim::queueCookies(const QString& path, const QList<QByteArray>& setCookies)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // Setting cookies twice for one path before any request matches it sends both lists together.
    d->cookies[path] += setCookies;
}

void GrdwebSim::queueEvents(const QJsonObject& batch)
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->batches.push_back(batch);
    }
    // The notify happens after the lock is released, so a woken poll can take the mutex right
    // away.
    d->changed.notify_all();
}

void GrdwebSim::queueEvtReply(const Reply& reply)
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->evtReplies.push_back(reply);
    }
    d->changed.notify_all();
}

int GrdwebSim::heldPolls() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->heldPolls;
}

void GrdwebSim::setCheckViewid(bool check)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->checkViewid = check;
}

void GrdwebSim::setCommandReply(const QString& cmd, const Reply& reply)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->commandReplies[cmd] = reply;
}

void GrdwebSim::setCustomer(int idKernel, int idCust, const QJsonObject& card, const QJsonObject& schedules)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->customers[{QString::number(idKernel), QString::number(idCust)}] = Impl::Customer{card, schedules};
}

void GrdwebSim::setRecordDecisions(bool record)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->recordDecisions = record;
}

QList<GrdwebSim::Request> GrdwebSim::requests() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->requests;
}

// Matching is by suffix, as in routing: "cmd" matches "/client/cmd".
QList<GrdwebSim::Request> GrdwebSim::requests(const QString& path) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    QList<Request> found;
    for (const auto& request : d->requests) {
        if (request.path.endsWith(path))
            found.append(request);
    }
    return found;
}

int GrdwebSim::count(const QString& path) const
{
    return requests(path).size();
}

// Takes the lock once, through requests(path), and counts over the copy.
int GrdwebSim::commandCount(const QString& cmd) const
{
    int found = 0;
    for (const Request& request : requests(QStringLiteral("/client/cmd")))
        found += request.queryValue(QStringLiteral("cmd")) == cmd ? 1 : 0;
    return found;
}

GrdwebSim::Request GrdwebSim::last(const QString& path) const
{
    const auto found = requests(path);
    return found.isEmpty() ? Request() : found.last();
}

GrdwebSim::Request GrdwebSim::lastCommand(const QString& cmd) const
{
    const auto found = requests(QStringLiteral("/client/cmd"));
    // Searches from the newest request backwards.
    for (auto it = found.crbegin(); it != found.crend(); ++it) {
        if (it->queryValue(QStringLiteral("cmd")) == cmd)
            return *it;
    }
    return Request();
}

void GrdwebSim::clearRequests()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->requests.clear();
}

void GrdwebSim::setKernels(const QJsonObject& addKernel)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->kernels = addKernel;
}

// Merges two levels deep: each record replaces any record with the same id in the same Kernel and
// list, and other records stay.
void GrdwebSim::putAlarmreact(const QJsonObject& addAlarmreact)
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        for (auto kernel = addAlarmreact.begin(); kernel != addAlarmreact.end(); ++kernel) {
            QJsonObject held = d->alarmState.value(kernel.key()).toObject();
            const QJsonObject parts = kernel.value().toObject();
            for (auto part = parts.begin(); part != parts.end(); ++part) {
                QJsonObject items = held.value(part.key()).toObject();
                const QJsonObject added = part.value().toObject();
                for (auto item = added.begin(); item != added.end(); ++item)
                    items.insert(item.key(), item.value());
                held.insert(part.key(), items);
            }
            d->alarmState.insert(kernel.key(), held);
        }
        // The batch carries the object as given, not the merged state.
        d->batches.push_back(QJsonObject{{"addAlarmreact", addAlarmreact}});
    }
    d->changed.notify_all();
}

// Ids are compared as their decimal texts, the form the state uses for keys.
bool GrdwebSim::updateAlarm(int idKernel, int idExec, uint idAlarm, const QJsonObject& fields)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->updateHeld(QString::number(idKernel), QString::number(idExec), QString::number(idAlarm), fields);
}

// The removal batch is queued even when the alarm was not held, and empty Kernel and executor
// objects are then created in the state.
void GrdwebSim::removeAlarm(int idKernel, int idExec, uint idAlarm)
{
    const QString k = QString::number(idKernel);
    const QString e = QString::number(idExec);
    const QString a = QString::number(idAlarm);
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        QJsonObject held = d->alarmState.value(k).toObject();
        QJsonObject alarms = held.value(e).toObject();
        alarms.remove(a);
        held.insert(e, alarms);
        d->alarmState.insert(k, held);
        d->batches.push_back(
            QJsonObject{{"delAlarmreact", QJsonObject{{k, QJsonObject{{e, QJsonObject{{a, QJsonObject()}}}}}}}});
    }
    d->changed.notify_all();
}

// A copy of the whole state at the time of the call.
QJsonObject GrdwebSim::alarmreactState() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->alarmState;
}

// A value of 0 or less turns failures off; changing it does not reset the poll count.
void GrdwebSim::failEveryPoll(int n)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->failEvery = n;
}

int GrdwebSim::pollCount() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->polls;
}

int GrdwebSim::pendingBatches() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return int(d->batches.size());
}
