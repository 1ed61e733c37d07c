/*
 * Simulates a camera server's RTSP side on top of the GStreamer RTSP server. A mount-points
 * subclass sees every path the server looks up, records the camera request in it and mounts a
 * generated test stream for that exact path when the camera is configured. start() builds the
 * server, its Basic auth and its mounts on a private GLib main context, which a thread of its own
 * runs; stop() removes the clients, quits that loop from inside it and frees everything. A handler
 * on each client keeps a shared, locked map of what that client last described, which
 * dropLiveClients and clientCount read.
 */
#include "tests/sim/vidsrv/vidsrvrtsp.h"

#include <gst/gst.h>
#include <gst/rtsp-server/rtsp-server.h>

#include <QSet>
#include <QStringList>

#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// The role that each mounted factory grants and that the account's token carries, so a stream
// opens only for the configured account.
const char* const viewerRole = "viewer";

// The camera, stream, range and scale of "/camera=N&stream=M[&range=…&scale=…]"
// (any further "/…" is a stream's control path); camera 0 when it is none.
VidsrvRtsp::Request vidsrvRtspParse(const QString& abspath)
{
    VidsrvRtsp::Request request;
    // Takes the text between the first and second '/': "/camera=2&stream=0/stream=1" gives
    // "camera=2&stream=0" and the path "/camera=2&stream=0".
    const QString first = abspath.section(QLatin1Char('/'), 1, 1);
    request.path = QLatin1Char('/') + first;
    for (const QString& item : first.split(QLatin1Char('&'))) {
        const QString key = item.section(QLatin1Char('='), 0, 0);
        // Everything after the first '=' is kept, so a value that holds '=' stays whole; an item
        // without '=' gets an empty value.
        const QString value = item.section(QLatin1Char('='), 1);
        // Unknown keys are ignored; a camera that is not a number reads as 0, which prepare treats
        // as no camera.
        if (key == QLatin1String("camera"))
            request.camera = value.toInt();
        else if (key == QLatin1String("stream"))
            request.stream = value.toInt();
        else if (key == QLatin1String("range"))
            request.range = value;
        else if (key == QLatin1String("scale"))
            request.scale = value;
    }
    return request;
}

QString vidsrvRtspLaunch(const VidsrvRtsp::Request& request)
{
    // A range marks an archive clip: the num-buffers limits end both sources, so the stream ends;
    // a live stream has no limit.
    const bool archive = !request.range.isEmpty();
    // About three seconds of a clip: 75 frames at 25 per second, 24 tone
    // buffers of 1000 samples at 8000 per second.
    const QString videoEnd = archive ? QStringLiteral(" num-buffers=75") : QString();
    const QString audioEnd = archive ? QStringLiteral(" num-buffers=24") : QString();
    // %1 is the pattern, %2 and %4 the limits and %3 the camera number drawn on the picture;
    // key-int-max=25 at 25 frames per second and config-interval=1 give a client that joins late a
    // key frame and the codec headers within about a second.
    return QStringLiteral("( videotestsrc is-live=true pattern=%1%2 ! "
                          "video/x-raw,width=320,height=240,framerate=25/1 ! "
                          "textoverlay text=\"%3\" font-desc=\"Sans 40\" ! videoconvert ! "
                          "x264enc tune=zerolatency speed-preset=ultrafast key-int-max=25 ! "
                          "rtph264pay name=pay0 pt=96 config-interval=1 "
                          "audiotestsrc is-live=true samplesperbuffer=1000%4 ! "
                          "audio/x-raw,rate=8000,channels=1 ! alawenc ! rtppcmapay name=pay1 pt=8 )")
        .arg(request.camera == 1 ? QStringLiteral("smpte") : QStringLiteral("ball"), videoEnd,
             QString::number(request.camera), audioEnd);
}

// What each client asked for last. A client lives on in its own thread of the
// server's pool after the simulator stops and signals "closed" there, so the
// clients' handlers share this book with the simulator instead of pointing
// into it: each handler's reference goes with the client.
struct VidsrvRtspClients
{
    // Guards requests, which the clients' threads and the simulator's calls both reach.
    std::mutex mutex;
    // Keyed by client; an entry comes with a DESCRIBE and goes when that client closes.
    std::map<GstRTSPClient*, VidsrvRtsp::Request> requests;
};

} // namespace

struct VidsrvRtsp::Impl
{
    QString user = QStringLiteral("admin");
    QString password = QStringLiteral("admin");
    QSet<int> cameras{1, 2, 3, 4};

    // Private to the server, so its sources never run on the caller's default context.
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    GstRTSPServer* server = nullptr;
    // The server's listening socket, attached to context by start.
    GSource* source = nullptr;
    std::thread thread;
    // The port actually bound; 0 until start succeeds.
    int port = 0;

    // Guards requests and mounted, which prepare fills from the server's threads.
    mutable std::mutex mutex;
    QList<Request> requests;
    // Paths that already have a factory, so a path looked up again gets no second one.
    QSet<QString> mounted;
    std::shared_ptr<VidsrvRtspClients> clients = std::make_shared<VidsrvRtspClients>();

    // Records the request and mounts a stream for its very path.
    void prepare(GstRTSPMountPoints* mounts, const QString& abspath, GstRTSPClient* client);
};

namespace {

// parent comes first, so a GstRTSPMountPoints pointer to this object can be cast to SimMounts;
// start sets owner before the server uses it.
struct SimMounts
{
    GstRTSPMountPoints parent;
    VidsrvRtsp::Impl* owner;
};

struct SimMountsClass
{
    GstRTSPMountPointsClass parent_class;
};

// Defines sim_mounts_get_type and wires in the class and instance init below.
G_DEFINE_TYPE(SimMounts, sim_mounts, GST_TYPE_RTSP_MOUNT_POINTS)

gchar* simMountsMakePath(GstRTSPMountPoints* mounts, const GstRTSPUrl* url)
{
    // The server turns each request URL into a path with make_path and then matches it against the
    // mounts, so preparing here puts the factory in place before that match.
    reinterpret_cast<SimMounts*>(mounts)->owner->prepare(mounts, QString::fromUtf8(url->abspath), nullptr);
    // The path is returned unchanged so the match is against the whole path; the caller frees the
    // copy.
    return g_strdup(url->abspath);
}

void sim_mounts_class_init(SimMountsClass* klass)
{
    GST_RTSP_MOUNT_POINTS_CLASS(klass)->make_path = simMountsMakePath;
}

// Nothing to set per instance; owner comes from start.
void sim_mounts_init(SimMounts*) {}

using SharedClients = std::shared_ptr<VidsrvRtspClients>;

// Runs on the client's thread for each DESCRIBE and replaces what that client asked before, so
// each client counts for one camera at a time.
void vidsrvRtspOnDescribe(GstRTSPClient* client, GstRTSPContext* ctx, gpointer data)
{
    VidsrvRtspClients& clients = **static_cast<SharedClients*>(data);
    // A request without a parsed URI records nothing.
    if (!ctx->uri)
        return;
    std::lock_guard<std::mutex> lock(clients.mutex);
    clients.requests[client] = vidsrvRtspParse(QString::fromUtf8(ctx->uri->abspath));
}

void vidsrvRtspOnClosed(GstRTSPClient* client, gpointer data)
{
    VidsrvRtspClients& clients = **static_cast<SharedClients*>(data);
    std::lock_guard<std::mutex> lock(clients.mutex);
    clients.requests.erase(client);
}

// Frees one handler's own copy of the shared pointer when that handler goes with its client.
void vidsrvRtspReleaseClients(gpointer data, GClosure*)
{
    delete static_cast<SharedClients*>(data);
}

// Each of the two handlers gets its own heap copy of the shared pointer, so the book lives as long
// as any client's handlers, even after Impl is gone.
void vidsrvRtspOnClient(GstRTSPServer*, GstRTSPClient* client, gpointer data)
{
    const SharedClients& clients = static_cast<VidsrvRtsp::Impl*>(data)->clients;
    g_signal_connect_data(client, "describe-request", G_CALLBACK(vidsrvRtspOnDescribe), new SharedClients(clients),
                          vidsrvRtspReleaseClients, GConnectFlags(0));
    g_signal_connect_data(client, "closed", G_CALLBACK(vidsrvRtspOnClosed), new SharedClients(clients),
                          vidsrvRtspReleaseClients, GConnectFlags(0));
}

struct DropFilter
{
    // Lives on dropLiveClients' stack; client_filter calls vidsrvRtspDrop before it returns.
    VidsrvRtsp::Impl* impl;
    int camera;
};

GstRTSPFilterResult vidsrvRtspDrop(GstRTSPServer*, GstRTSPClient* client, gpointer data)
{
    const auto* filter = static_cast<DropFilter*>(data);
    VidsrvRtspClients& clients = *filter->impl->clients;
    std::lock_guard<std::mutex> lock(clients.mutex);
    const auto found = clients.requests.find(client);
    // Only a client whose last DESCRIBE named this camera without a range is removed; a client
    // that never described is not in the map and is kept.
    const bool drop = found != clients.requests.end() && found->second.camera == filter->camera
        && found->second.range.isEmpty();
    return drop ? GST_RTSP_FILTER_REMOVE : GST_RTSP_FILTER_KEEP;
}

} // namespace

void VidsrvRtsp::Impl::prepare(GstRTSPMountPoints* mounts, const QString& abspath, GstRTSPClient*)
{
    const Request request = vidsrvRtspParse(abspath);
    // A stream's control path ("…/stream=0") belongs to a mount made before.
    const bool control = abspath.count(QLatin1Char('/')) > 1;
    std::lock_guard<std::mutex> lock(mutex);
    // Control paths and "/" (camera 0) record nothing.
    if (control || request.camera == 0)
        return;
    // Recorded even for an unknown or already mounted camera, so requests() lists every such
    // lookup.
    requests.append(request);
    // An unknown camera gets no factory, so the server's match fails; a path mounted before keeps
    // its first factory.
    if (!cameras.contains(request.camera) || mounted.contains(request.path))
        return;
    GstRTSPMediaFactory* factory = gst_rtsp_media_factory_new();
    // Live and archive paths differ, so each gets its own factory and pipeline.
    gst_rtsp_media_factory_set_launch(factory, vidsrvRtspLaunch(request).toUtf8().constData());
    // Lets the viewer role reach and build this media; with the token set in start, only the
    // account has that role.
    gst_rtsp_media_factory_add_role(factory, viewerRole, GST_RTSP_PERM_MEDIA_FACTORY_ACCESS, G_TYPE_BOOLEAN, TRUE,
                                    GST_RTSP_PERM_MEDIA_FACTORY_CONSTRUCT, G_TYPE_BOOLEAN, TRUE, NULL);
    // The mount points take over the factory's reference.
    gst_rtsp_mount_points_add_factory(mounts, request.path.toUtf8().constData(), factory);
    mounted.insert(request.path);
}

VidsrvRtsp::VidsrvRtsp() : d(std::make_unique<Impl>()) {}

VidsrvRtsp::~VidsrvRtsp()
{
    stop();
}

// Read only by start, so a change after start has no effect until the next start.
void VidsrvRtsp::setAccount(const QString& user, const QString& password)
{
    d->user = user;
    d->password = password;
}

void VidsrvRtsp::setCameras(const QList<int>& cameras)
{
    // Duplicate numbers collapse into one.
    d->cameras = QSet<int>(cameras.begin(), cameras.end());
}

bool VidsrvRtsp::start(const QString& host, int port)
{
    // A second start while running fails.
    if (d->server)
        return false;
    gst_init(nullptr, nullptr);
    d->context = g_main_context_new();
    d->loop = g_main_loop_new(d->context, FALSE);
    d->server = gst_rtsp_server_new();
    // A service of "0" lets the system pick the port, which is read back after binding.
    gst_rtsp_server_set_address(d->server, host.toUtf8().constData());
    gst_rtsp_server_set_service(d->server, QByteArray::number(port).constData());

    auto* mounts = static_cast<SimMounts*>(g_object_new(sim_mounts_get_type(), nullptr));
    mounts->owner = d.get();
    gst_rtsp_server_set_mount_points(d->server, GST_RTSP_MOUNT_POINTS(mounts));
    // The server keeps its own reference.
    g_object_unref(mounts);

    GstRTSPAuth* auth = gst_rtsp_auth_new();
    // The token gives the viewer role to whoever sends the Basic header made from user and
    // password.
    GstRTSPToken* token = gst_rtsp_token_new(GST_RTSP_TOKEN_MEDIA_FACTORY_ROLE, G_TYPE_STRING, viewerRole, NULL);
    gchar* basic = gst_rtsp_auth_make_basic(d->user.toUtf8().constData(), d->password.toUtf8().constData());
    gst_rtsp_auth_add_basic(auth, basic, token);
    g_free(basic);
    gst_rtsp_token_unref(token);
    gst_rtsp_server_set_auth(d->server, auth);
    g_object_unref(auth);

    // Impl outlives every client's handlers because stop removes the clients before the server
    // goes.
    g_signal_connect(d->server, "client-connected", G_CALLBACK(vidsrvRtspOnClient), d.get());

    GError* error = nullptr;
    // Binds the socket; on failure stop frees the context, loop and server, and no thread is
    // running.
    d->source = gst_rtsp_server_create_source(d->server, nullptr, &error);
    if (!d->source) {
        g_clear_error(&error);
        stop();
        return false;
    }
    g_source_attach(d->source, d->context);
    // Read before the thread starts, so port() is right as soon as start returns.
    d->port = gst_rtsp_server_get_bound_port(d->server);
    d->thread = std::thread([this] {
        // The loop's context is made the thread default, so the sources the server and its clients
        // add run on this thread.
        g_main_context_push_thread_default(d->context);
        g_main_loop_run(d->loop);
        g_main_context_pop_thread_default(d->context);
    });
    // A port of 0 or less gives false, but the server keeps running until stop.
    return d->port > 0;
}

void VidsrvRtsp::stop()
{
    // Without a server, never started or stopped already, there is nothing to free.
    if (!d->server)
        return;
    // No thread exists when binding failed in start.
    if (d->thread.joinable()) {
        // Every client goes before the loop ends.
        gst_rtsp_server_client_filter(
            d->server, [](GstRTSPServer*, GstRTSPClient*, gpointer) { return GST_RTSP_FILTER_REMOVE; }, nullptr);
        // Quit from inside the loop: a quit that came before the thread
        // entered g_main_loop_run would be undone by it, and the join would
        // wait for ever (a signal right after start).
        GSource* quit = g_idle_source_new();
        g_source_set_callback(
            quit,
            [](gpointer loop) -> gboolean {
                g_main_loop_quit(static_cast<GMainLoop*>(loop));
                return G_SOURCE_REMOVE;
            },
            d->loop, nullptr);
        g_source_attach(quit, d->context);
        // The context holds its own reference once attached.
        g_source_unref(quit);
        d->thread.join();
    }
    if (d->source) {
        // Removes the listening socket from the context before the server and the context are
        // freed.
        g_source_destroy(d->source);
        g_source_unref(d->source);
        d->source = nullptr;
    }
    g_object_unref(d->server);
    d->server = nullptr;
    // Loop and context go last, after everything attached to them.
    g_main_loop_unref(d->loop);
    d->loop = nullptr;
    g_main_context_unref(d->context);
    d->context = nullptr;
}

int VidsrvRtsp::port() const
{
    // 0 before start and after a failed bind.
    return d->port;
}

QList<VidsrvRtsp::Request> VidsrvRtsp::requests() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // A copy made under the lock, so the server may keep appending.
    return d->requests;
}

void VidsrvRtsp::dropLiveClients(int camera)
{
    // Does nothing when the server is stopped.
    if (!d->server)
        return;
    DropFilter filter{d.get(), camera};
    gst_rtsp_server_client_filter(d->server, vidsrvRtspDrop, &filter);
}

int VidsrvRtsp::clientCount(int camera) const
{
    // Counts entries whose last DESCRIBE named the camera, live and archive alike.
    std::lock_guard<std::mutex> lock(d->clients->mutex);
    int count = 0;
    for (const auto& client : d->clients->requests)
        if (client.second.camera == camera)
            ++count;
    return count;
}
