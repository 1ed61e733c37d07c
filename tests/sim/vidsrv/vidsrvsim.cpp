/*
 * Simulates a camera server's HTTP API with cpp-httplib: start() routes every GET to one handler
 * and runs the listen loop on a thread of its own. Each request is parsed into a Request, checked
 * against the Basic credentials, logged, then answered from a per-path queue of scripted replies
 * or from the built-in answers for presets and archive ranges. Impl::mutex guards the account,
 * presets, ranges, queues, log and release counter, which the test thread sets while the server's
 * threads read them; a condition variable lets release() cut a scripted delay short.
 */
#include "tests/sim/vidsrv/vidsrvsim.h"

#include "tests/sim/simhttp.h"
#include "tests/sim/simquery.h"

#include <httplib.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

QString VidsrvSim::Request::queryValue(const QString& key) const
{
    return simquery::value(query, key);
}

QStringList VidsrvSim::Request::queryKeys() const
{
    return simquery::keys(query);
}

QByteArray VidsrvSim::Request::header(const QByteArray& name) const
{
    const QByteArray* found = simquery::header(headers, name);
    // A missing header gives an empty array.
    return found ? *found : QByteArray();
}

struct VidsrvSim::Impl
{
    std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>();
    simhttp::ServerConnections connections{*server};
    std::thread thread;
    int port = 0;

    mutable std::mutex mutex;
    std::condition_variable changed;
    int releases = 0; // each release() lets the answers held so far go

    QString user = QStringLiteral("admin");
    QString password = QStringLiteral("admin");
    // Presets per camera number.
    std::map<int, QList<Preset>> presets;
    // Ranges per camera and UTC day; the map keeps days in order, so a list of all days runs from
    // the oldest.
    std::map<int, std::map<QDate, QList<Range>>> ranges;
    // Scripted replies per path, each used once, first in first out.
    std::map<QString, std::deque<Reply>> queued;
    QList<Request> requests;

    void handle(const httplib::Request& req, httplib::Response& res);
    Reply answer(const Request& request) const;
    static void write(const Reply& reply, httplib::Response& res);
};

void VidsrvSim::Impl::handle(const httplib::Request& req, httplib::Response& res)
{
    Request request;
    // "/gotopreset?cameraid=2&presetid=1" gives the path "/gotopreset" and the query
    // "cameraid=2&presetid=1".
    const QByteArray target = QByteArray::fromStdString(req.target);
    const int mark = target.indexOf('?');
    request.path = QString::fromUtf8(QByteArray::fromPercentEncoding(mark >= 0 ? target.left(mark) : target));
    if (mark >= 0)
        request.query = simquery::parse(target.mid(mark + 1));
    for (const auto& header : req.headers)
        request.headers.append({QByteArray::fromStdString(header.first), QByteArray::fromStdString(header.second)});

    // Held from here, so credentials, log and queue are read together.
    std::unique_lock<std::mutex> lock(mutex);
    // Built again for each request, so setAccount takes effect on the next one; admin:admin gives
    // "Basic YWRtaW46YWRtaW4=".
    const QByteArray expected = "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
    request.authorized = request.header("Authorization") == expected;
    // Every request is logged, unauthorized ones too.
    requests.append(request);
    // An unauthorized request takes no queued reply.
    if (!request.authorized) {
        res.status = 401;
        res.set_header("WWW-Authenticate", "Basic realm=\"vidsrvsim\"");
        res.set_content("<html>Unauthorized.</html>", "text/html");
        return;
    }
    Reply reply;
    // The lookup adds an empty queue for a path not seen before.
    auto& pathQueue = queued[request.path];
    if (!pathQueue.empty()) {
        reply = pathQueue.front();
        pathQueue.pop_front();
    } else {
        reply = answer(request);
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(reply.delayMs);
    const int held = releases;
    // Returns at the deadline or as soon as a release() comes after this point; the lock is free
    // while waiting, so other requests and the test's calls go on, and a delay of 0 returns at
    // once.
    changed.wait_until(lock, until, [this, held] { return releases != held; });
    // Released before writing, so a slow socket blocks no one else.
    lock.unlock();
    write(reply, res);
}

VidsrvSim::Reply VidsrvSim::Impl::answer(const Request& request) const
{
    Reply reply;
    // A missing or non-numeric cameraid reads as 0.
    const int camera = request.queryValue(QStringLiteral("cameraid")).toInt();
    if (request.path == QLatin1String("/getpresetnames")) {
        // Answers {"presets":[{"id":1,"name":"…"}]}, an empty list for an unknown camera.
        QJsonArray list;
        const auto found = presets.find(camera);
        if (found != presets.end()) {
            for (const Preset& preset : found->second)
                list.append(QJsonObject{{"id", preset.id}, {"name", preset.name}});
        }
        reply.body = QJsonDocument(QJsonObject{{"presets", list}}).toJson(QJsonDocument::Compact);
        return reply;
    }
    if (request.path == QLatin1String("/gotopreset")) {
        const int presetid = request.queryValue(QStringLiteral("presetid")).toInt();
        const auto found = presets.find(camera);
        // Succeeds only when the camera has a preset with that id; anything else, an unknown
        // camera too, gets 404.
        if (found != presets.end()) {
            for (const Preset& preset : found->second) {
                if (preset.id == presetid) {
                    reply.body = "<html>OK.</html>";
                    return reply;
                }
            }
        }
        reply.status = 404;
        reply.body = "<html>Unknown preset.</html>";
        return reply;
    }
    if (request.path == QLatin1String("/getarchiveranges")) {
        const QString day = request.queryValue(QStringLiteral("date"));
        // date=20240305 lists 5 March only; a date given but not readable matches no day, so the
        // list is empty.
        const QDate wanted = QDate::fromString(day, QStringLiteral("yyyyMMdd"));
        QJsonArray list;
        const auto found = ranges.find(camera);
        if (found != ranges.end()) {
            for (const auto& [date, dayRanges] : found->second) {
                // Without a date every day is listed.
                if (!day.isEmpty() && date != wanted)
                    continue;
                for (const Range& range : dayRanges) {
                    QJsonObject item{{"from", double(range.from)}};
                    // A range with no end gives "to": null.
                    item.insert("to", range.to ? QJsonValue(double(*range.to)) : QJsonValue(QJsonValue::Null));
                    list.append(item);
                }
            }
        }
        reply.body = QJsonDocument(QJsonObject{{"ranges", list}}).toJson(QJsonDocument::Compact);
        return reply;
    }
    // Any other path is 404.
    reply.status = 404;
    reply.body = "<html>Not found.</html>";
    return reply;
}

void VidsrvSim::Impl::write(const Reply& reply, httplib::Response& res)
{
    // The status is sent even when the connection is then dropped.
    res.status = reply.status;
    if (reply.closeSocket) {
        // The headers promise a body that never comes.
        res.set_content_provider(1024, "text/html", [](size_t, size_t, httplib::DataSink&) { return false; });
        return;
    }
    res.set_content(reply.body.toStdString(), "text/html");
}

VidsrvSim::VidsrvSim() : d(std::make_unique<Impl>()) {}

VidsrvSim::~VidsrvSim()
{
    stop();
}

bool VidsrvSim::start(const QString& host, int wanted)
{
    // A second start while running fails.
    if (d->thread.joinable())
        return false;
    // ".*" routes every path to the one handler.
    d->server->Get(".*", [this](const httplib::Request& req, httplib::Response& res) { d->handle(req, res); });
    const std::string address = host.toStdString();
    // A given port is bound as it is; 0 lets the server pick one and report it.
    if (wanted > 0) {
        if (!d->server->bind_to_port(address.c_str(), wanted))
            return false;
        d->port = wanted;
    } else {
        d->port = d->server->bind_to_any_port(address.c_str());
        if (d->port <= 0)
            return false;
    }
    // Runs the accept loop until stop.
    d->thread = std::thread([this] { d->server->listen_after_bind(); });
    // Waits up to about five seconds, in 1 ms steps, for the loop to run.
    for (int waited = 0; !d->server->is_running() && waited < 5000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return d->server->is_running();
}

void VidsrvSim::stop()
{
    if (!d->thread.joinable())
        return;
    // Held answers go first, so their threads do not keep the server from stopping.
    release();
    d->server->stop();
    d->connections.endWaiting(d->port);
    d->thread.join();
}

int VidsrvSim::port() const
{
    return d->port;
}

void VidsrvSim::setAccount(const QString& user, const QString& password)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // Takes effect on the next request.
    d->user = user;
    d->password = password;
}

void VidsrvSim::setPresets(int camera, const QList<Preset>& presets)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // Replaces the camera's whole list.
    d->presets[camera] = presets;
}

void VidsrvSim::addRange(int camera, const QDate& utcDay, const Range& range)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // Adds to the day's ranges; nothing is merged.
    d->ranges[camera][utcDay].append(range);
}

void VidsrvSim::clearRanges()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->ranges.clear();
}

void VidsrvSim::queueReply(const QString& path, const Reply& reply)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->queued[path].push_back(reply);
}

QList<VidsrvSim::Request> VidsrvSim::requests() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->requests;
}

QList<VidsrvSim::Request> VidsrvSim::requests(const QString& path) const
{
    // Filters a copy, so the lock is held only while copying.
    QList<Request> found;
    for (const Request& request : requests()) {
        if (request.path == path)
            found.append(request);
    }
    return found;
}

void VidsrvSim::release()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // A counter, not a flag: each handler waiting now sees a change, while a later request reads
    // the new value and waits its full delay.
    ++d->releases;
    d->changed.notify_all();
}
