/* Our player library libvidcore.so, on GStreamer.
 *
 * A player is a pipeline rtspsrc -> decodebin -> videoconvert -> videoscale
 * -> ximagesink (drawing into the caller's X window through the
 * video-overlay interface), with the sound through audioconvert ->
 * audioresample -> pulsesink, or a fake sink when no sound server answers.
 * Each play() builds a fresh pipeline, so a restart reconnects. The sink
 * itself never scales, but whenever it reads a new size of its window it
 * asks upstream for pictures of that size (its caps name the window's size
 * first, and it sends a reconfigure event), and videoscale makes them,
 * keeping the proportions with black borders.
 *
 * The library runs one thread of its own with a GLib main loop: every
 * pipeline's bus is watched there, pipelines are built and torn down there,
 * and the player callback is called only from there. The callers' entry
 * points hand their work to that thread; freeMedia() waits for it, so that no
 * pipeline thread outlives the call and no event for the player follows it.
 *
 * The sink learns of its window's size changes through its own X connection,
 * but its event thread reads every pending event after it has looked for
 * those changes and throws away what it did not look for: a resize told in
 * between is lost, and every later picture is drawn for the old size (off
 * centre) until the next resize. So the library watches each player's window
 * on an X connection of its own and has the sink read the size again after
 * every change, and so the picture's size follows it.
 *
 * Log lines go to stderr, prefixed "vidcore:"; a URL's account never appears
 * in them: the user name and password go to the RTSP source as its
 * credentials and the location is kept without them. */

#include "vidcoreapi.h"

#include <gst/gst.h>
#include <gst/video/videooverlay.h>
#include <glib-unix.h>
#include <xcb/xcb.h>

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define VIDCORE_EXPORT __attribute__((visibility("default")))

typedef struct
{
    char* url;
    gboolean tcp;
    gboolean noSkipFrames;
    gboolean noDropLateFrames;
} VidcoreMedia;

typedef struct
{
    /* Fixed when the player is made. */
    char* location; /* the URL without its account */
    char* user;
    char* password;
    gboolean tcp;
    gboolean noSkipFrames;
    gboolean noDropLateFrames;
    gboolean fakeAudio;

    /* Guarded by lock. */
    GMutex lock;
    guintptr window;
    gboolean stopped;
    gboolean muted;
    guint generation; /* changes with every play and stop */
    GstElement* audioSink;

    /* Only on the library's thread. */
    GstElement* pipeline;
    GSource* busWatch;
    GstElement* videoSink; /* the pipeline's, while it has a window */
    guint32 watchedWindow; /* 0: none */
} VidcorePlayer;

typedef struct
{
    VidcorePlayer* player;
    guint generation;
} VidcoreWatch;

static GMainContext* vidcoreContext;
static GMainLoop* vidcoreLoop;
static VidcorePlayerCallback vidcoreCallback; /* atomic */

/* Only on the library's thread: the connection that watches the players'
 * windows (null until the first window, or when no X server answers) and
 * each watched window's player. */
static xcb_connection_t* vidcoreX;
static gboolean vidcoreXTried;
static GHashTable* vidcoreWatched;

static void vidcoreLog(const char* format, ...) G_GNUC_PRINTF(1, 2);
static void vidcoreLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    char* text = g_strdup_vprintf(format, args);
    va_end(args);
    fprintf(stderr, "vidcore: %s\n", text);
    fflush(stderr);
    g_free(text);
}

static gpointer vidcoreThreadMain(gpointer data)
{
    (void)data;
    g_main_context_push_thread_default(vidcoreContext);
    g_main_loop_run(vidcoreLoop);
    return NULL;
}

/* GStreamer and the library's thread, once per process. */
static void vidcoreInit(void)
{
    static gsize done = 0;
    if (g_once_init_enter(&done)) {
        gst_init(NULL, NULL);
        vidcoreContext = g_main_context_new();
        vidcoreLoop = g_main_loop_new(vidcoreContext, FALSE);
        g_thread_unref(g_thread_new("vidcore", vidcoreThreadMain, NULL));
        g_once_init_leave(&done, 1);
    }
}

static void vidcoreReport(VidcorePlayer* player, int event)
{
    VidcorePlayerCallback callback = (VidcorePlayerCallback)g_atomic_pointer_get(&vidcoreCallback);
    if (callback)
        callback(player, event);
}

/* ---- work on the library's thread ---- */

typedef struct
{
    void (*work)(VidcorePlayer*, gpointer);
    VidcorePlayer* player;
    gpointer argument;
    gboolean wait;
    gboolean done;
    GMutex lock;
    GCond cond;
} VidcoreTask;

static gboolean vidcoreTaskRun(gpointer data)
{
    VidcoreTask* task = data;
    task->work(task->player, task->argument);
    if (task->wait) {
        g_mutex_lock(&task->lock);
        task->done = TRUE;
        g_cond_signal(&task->cond);
        g_mutex_unlock(&task->lock);
    } else {
        g_free(task);
    }
    return G_SOURCE_REMOVE;
}

/* Runs `work` on the library's thread after everything handed over before;
 * with `wait`, returns when it has run. */
static void vidcoreHandOver(VidcorePlayer* player, void (*work)(VidcorePlayer*, gpointer), gpointer argument,
                            gboolean wait)
{
    if (g_main_context_is_owner(vidcoreContext)) {
        work(player, argument);
        return;
    }
    VidcoreTask* task = g_new0(VidcoreTask, 1);
    task->work = work;
    task->player = player;
    task->argument = argument;
    task->wait = wait;
    if (!wait) {
        g_main_context_invoke_full(vidcoreContext, G_PRIORITY_DEFAULT, vidcoreTaskRun, task, NULL);
        return;
    }
    g_mutex_init(&task->lock);
    g_cond_init(&task->cond);
    g_mutex_lock(&task->lock);
    g_main_context_invoke_full(vidcoreContext, G_PRIORITY_DEFAULT, vidcoreTaskRun, task, NULL);
    while (!task->done)
        g_cond_wait(&task->cond, &task->lock);
    g_mutex_unlock(&task->lock);
    g_mutex_clear(&task->lock);
    g_cond_clear(&task->cond);
    g_free(task);
}

/* ---- the players' windows (on the library's thread) ---- */

/* The sink of every player whose window changed reads the window's size
 * again, redraws its last picture for it and asks for the next pictures at
 * that size. */
static void vidcoreXDrain(void)
{
    GHashTable* changed = NULL;
    xcb_generic_event_t* event;
    while ((event = xcb_poll_for_event(vidcoreX))) {
        /* Errors (a window already gone) come here too and are dropped. */
        if ((event->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY) {
            const xcb_configure_notify_event_t* configure = (const xcb_configure_notify_event_t*)event;
            VidcorePlayer* player = g_hash_table_lookup(vidcoreWatched, GUINT_TO_POINTER(configure->window));
            if (player && player->videoSink) {
                if (!changed)
                    changed = g_hash_table_new(NULL, NULL);
                g_hash_table_add(changed, player);
            }
        }
        free(event);
    }
    if (!changed)
        return;
    GHashTableIter players;
    gpointer player;
    g_hash_table_iter_init(&players, changed);
    while (g_hash_table_iter_next(&players, &player, NULL))
        gst_video_overlay_expose(GST_VIDEO_OVERLAY(((VidcorePlayer*)player)->videoSink));
    g_hash_table_destroy(changed);
}

static gboolean vidcoreOnX(gint fd, GIOCondition condition, gpointer data)
{
    (void)fd;
    (void)condition;
    (void)data;
    vidcoreXDrain();
    if (!xcb_connection_has_error(vidcoreX))
        return G_SOURCE_CONTINUE;
    vidcoreLog("the X connection watching the windows is lost");
    return G_SOURCE_REMOVE; /* the connection stays, unused */
}

static gboolean vidcoreXConnected(void)
{
    if (vidcoreXTried)
        return vidcoreX != NULL && !xcb_connection_has_error(vidcoreX);
    vidcoreXTried = TRUE;
    xcb_connection_t* connection = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        vidcoreLog("no X connection to watch the windows: a picture may keep a window's earlier size");
        return FALSE;
    }
    vidcoreX = connection;
    vidcoreWatched = g_hash_table_new(NULL, NULL);
    GSource* source = g_unix_fd_source_new(xcb_get_file_descriptor(vidcoreX), G_IO_IN | G_IO_HUP | G_IO_ERR);
    g_source_set_callback(source, (GSourceFunc)(void (*)(void))vidcoreOnX, NULL, NULL);
    g_source_attach(source, vidcoreContext);
    g_source_unref(source);
    return TRUE;
}

/* Asks for the window's size changes and returns once the X server has the
 * request, so that a change after the sink's next reading is told. */
static void vidcoreWatchWindow(VidcorePlayer* player, guintptr window)
{
    if (!vidcoreXConnected())
        return;
    const guint32 id = (guint32)window;
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_generic_error_t* error =
        xcb_request_check(vidcoreX, xcb_change_window_attributes_checked(vidcoreX, id, XCB_CW_EVENT_MASK, &mask));
    if (error) {
        vidcoreLog("%p window %#lx cannot be watched (X error %d)", (void*)player, (unsigned long)window,
                   error->error_code);
        free(error);
    } else {
        g_hash_table_insert(vidcoreWatched, GUINT_TO_POINTER(id), player);
        player->watchedWindow = id;
    }
    /* The reply's wait may have queued events that no read of the socket
     * will announce again. */
    vidcoreXDrain();
}

static void vidcoreUnwatchWindow(VidcorePlayer* player)
{
    if (!player->watchedWindow)
        return;
    const gpointer key = GUINT_TO_POINTER(player->watchedWindow);
    if (g_hash_table_lookup(vidcoreWatched, key) == player) {
        g_hash_table_remove(vidcoreWatched, key);
        const uint32_t none = 0;
        xcb_change_window_attributes(vidcoreX, player->watchedWindow, XCB_CW_EVENT_MASK, &none);
        xcb_flush(vidcoreX);
    }
    player->watchedWindow = 0;
}

/* Stops the pipeline (its threads end within the state change) and drops it. */
static void vidcoreTeardown(VidcorePlayer* player)
{
    vidcoreUnwatchWindow(player);
    player->videoSink = NULL;
    if (player->busWatch) {
        g_source_destroy(player->busWatch);
        g_source_unref(player->busWatch);
        player->busWatch = NULL;
    }
    if (player->pipeline) {
        gst_element_set_state(player->pipeline, GST_STATE_NULL);
        g_mutex_lock(&player->lock);
        player->audioSink = NULL;
        g_mutex_unlock(&player->lock);
        gst_object_unref(player->pipeline);
        player->pipeline = NULL;
    }
}

/* The end of stream or an error: the picture stops, unless a later play or
 * stop has taken over. */
static gboolean vidcoreOnBus(GstBus* bus, GstMessage* message, gpointer data)
{
    (void)bus;
    VidcoreWatch* watch = data;
    VidcorePlayer* player = watch->player;
    int event = 0;
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
        event = VIDCORE_EVENT_END_OF_STREAM;
        vidcoreLog("%p end of stream", (void*)player);
    } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        GError* error = NULL;
        gst_message_parse_error(message, &error, NULL);
        event = VIDCORE_EVENT_ERROR;
        vidcoreLog("%p error: %s", (void*)player, error ? error->message : "?");
        g_clear_error(&error);
    } else {
        return G_SOURCE_CONTINUE;
    }
    g_mutex_lock(&player->lock);
    const gboolean current = watch->generation == player->generation && !player->stopped;
    if (current) {
        player->stopped = TRUE;
        ++player->generation;
    }
    g_mutex_unlock(&player->lock);
    if (!current)
        return G_SOURCE_CONTINUE;
    vidcoreTeardown(player); /* destroys this watch too */
    vidcoreReport(player, event);
    return G_SOURCE_REMOVE;
}

static void vidcoreOnDecodedPad(GstElement* decoder, GstPad* pad, gpointer data)
{
    VidcorePlayer* player = data;
    GstElement* pipeline = GST_ELEMENT(gst_element_get_parent(decoder));
    if (!pipeline)
        return;
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (!caps)
        caps = gst_pad_query_caps(pad, NULL);
    const char* kind = gst_structure_get_name(gst_caps_get_structure(caps, 0));
    if (g_str_has_prefix(kind, "video/")) {
        GstElement* convert = gst_bin_get_by_name(GST_BIN(pipeline), "vconvert");
        if (convert) {
            GstPad* sinkPad = gst_element_get_static_pad(convert, "sink");
            if (!gst_pad_is_linked(sinkPad))
                gst_pad_link(pad, sinkPad);
            gst_object_unref(sinkPad);
            gst_object_unref(convert);
        }
    } else if (g_str_has_prefix(kind, "audio/")) {
        GstElement* convert = gst_element_factory_make("audioconvert", NULL);
        GstElement* resample = gst_element_factory_make("audioresample", NULL);
        GstElement* sink = gst_element_factory_make(player->fakeAudio ? "fakesink" : "pulsesink", NULL);
        if (convert && resample && sink) {
            if (player->fakeAudio)
                g_object_set(sink, "sync", TRUE, NULL);
            g_mutex_lock(&player->lock);
            if (!player->fakeAudio)
                g_object_set(sink, "mute", player->muted, NULL);
            player->audioSink = sink;
            g_mutex_unlock(&player->lock);
            gst_bin_add_many(GST_BIN(pipeline), convert, resample, sink, NULL);
            gst_element_link_many(convert, resample, sink, NULL);
            gst_element_sync_state_with_parent(sink);
            gst_element_sync_state_with_parent(resample);
            gst_element_sync_state_with_parent(convert);
            GstPad* sinkPad = gst_element_get_static_pad(convert, "sink");
            gst_pad_link(pad, sinkPad);
            gst_object_unref(sinkPad);
        } else {
            if (convert)
                gst_object_unref(convert);
            if (resample)
                gst_object_unref(resample);
            if (sink)
                gst_object_unref(sink);
        }
    }
    gst_caps_unref(caps);
    gst_object_unref(pipeline);
}

/* Each stream of the RTSP source gets a decoder of its own. */
static void vidcoreOnSourcePad(GstElement* source, GstPad* pad, gpointer data)
{
    GstElement* pipeline = GST_ELEMENT(gst_element_get_parent(source));
    if (!pipeline)
        return;
    GstElement* decoder = gst_element_factory_make("decodebin", NULL);
    if (decoder) {
        g_signal_connect(decoder, "pad-added", G_CALLBACK(vidcoreOnDecodedPad), data);
        gst_bin_add(GST_BIN(pipeline), decoder);
        gst_element_sync_state_with_parent(decoder);
        GstPad* sinkPad = gst_element_get_static_pad(decoder, "sink");
        gst_pad_link(pad, sinkPad);
        gst_object_unref(sinkPad);
    }
    gst_object_unref(pipeline);
}

static GstElement* vidcoreBuildPipeline(VidcorePlayer* player)
{
    GstElement* pipeline = gst_pipeline_new(NULL);
    GstElement* source = gst_element_factory_make("rtspsrc", NULL);
    GstElement* convert = gst_element_factory_make("videoconvert", "vconvert");
    GstElement* scale = gst_element_factory_make("videoscale", NULL);
    GstElement* sink = gst_element_factory_make("ximagesink", NULL);
    if (!pipeline || !source || !convert || !scale || !sink) {
        GstElement* made[] = {pipeline, source, convert, scale, sink};
        for (size_t i = 0; i < G_N_ELEMENTS(made); ++i)
            if (made[i])
                gst_object_unref(made[i]);
        return NULL;
    }
    g_object_set(scale, "add-borders", TRUE, NULL);
    g_object_set(source, "location", player->location, NULL);
    if (player->user)
        g_object_set(source, "user-id", player->user, "user-pw", player->password ? player->password : "", NULL);
    if (player->tcp)
        gst_util_set_object_arg(G_OBJECT(source), "protocols", "tcp");
    g_signal_connect(source, "pad-added", G_CALLBACK(vidcoreOnSourcePad), player);
    if (player->noSkipFrames)
        g_object_set(sink, "qos", FALSE, NULL);
    if (player->noDropLateFrames)
        g_object_set(sink, "max-lateness", (gint64)-1, NULL);
    g_mutex_lock(&player->lock);
    const guintptr window = player->window;
    g_mutex_unlock(&player->lock);
    if (window) {
        player->videoSink = sink;
        vidcoreWatchWindow(player, window);
        gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(sink), window);
        /* The sink reads the window's size before it asks the X server for
         * the window's size changes, and that request waits in its
         * connection's buffer: a resize in between is never told, and every
         * picture is drawn for the old size. The expose reads the size again
         * with a round trip, which sends the request first, so from here on
         * each change reaches the sink. */
        gst_video_overlay_expose(GST_VIDEO_OVERLAY(sink));
    }
    gst_bin_add_many(GST_BIN(pipeline), source, convert, scale, sink, NULL);
    gst_element_link_many(convert, scale, sink, NULL);
    return pipeline;
}

static void vidcoreStart(VidcorePlayer* player, gpointer argument)
{
    (void)argument;
    vidcoreTeardown(player);
    g_mutex_lock(&player->lock);
    const guint generation = player->generation;
    const gboolean wanted = !player->stopped;
    g_mutex_unlock(&player->lock);
    if (!wanted)
        return; /* a stop came after this play */
    player->pipeline = vidcoreBuildPipeline(player);
    gboolean failed = player->pipeline == NULL;
    if (!failed) {
        VidcoreWatch* watch = g_new0(VidcoreWatch, 1);
        watch->player = player;
        watch->generation = generation;
        GstBus* bus = gst_element_get_bus(player->pipeline);
        player->busWatch = gst_bus_create_watch(bus);
        gst_object_unref(bus);
        g_source_set_callback(player->busWatch, (GSourceFunc)(void (*)(void))vidcoreOnBus, watch, g_free);
        g_source_attach(player->busWatch, vidcoreContext);
        failed = gst_element_set_state(player->pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE;
    }
    if (!failed)
        return;
    vidcoreLog("%p cannot start", (void*)player);
    g_mutex_lock(&player->lock);
    const gboolean current = generation == player->generation;
    if (current) {
        player->stopped = TRUE;
        ++player->generation;
    }
    g_mutex_unlock(&player->lock);
    vidcoreTeardown(player);
    if (current)
        vidcoreReport(player, VIDCORE_EVENT_ERROR);
}

static void vidcoreHalt(VidcorePlayer* player, gpointer report)
{
    vidcoreTeardown(player);
    if (report)
        vidcoreReport(player, VIDCORE_EVENT_STOPPED);
}

/* ---- the URL's account ---- */

/* Splits "scheme://user:password@host/rest" into the location without the
 * account and the percent-decoded user name and password. */
static void vidcoreSplitAccount(const char* url, char** location, char** user, char** password)
{
    *location = NULL;
    *user = NULL;
    *password = NULL;
    const char* authority = strstr(url, "://");
    if (authority) {
        authority += 3;
        const char* end = authority + strcspn(authority, "/?#");
        const char* at = NULL;
        for (const char* c = authority; c < end; ++c)
            if (*c == '@')
                at = c;
        if (at) {
            const gsize length = (gsize)(at - authority);
            char* account = g_strndup(authority, length);
            char* colon = strchr(account, ':');
            if (colon)
                *colon = '\0';
            *user = g_uri_unescape_string(account, NULL);
            if (colon)
                *password = g_uri_unescape_string(colon + 1, NULL);
            /* A malformed escape leaves the text as it is. */
            if (!*user)
                *user = g_strdup(account);
            if (colon && !*password)
                *password = g_strdup(colon + 1);
            memset(account, 0, length);
            g_free(account);
            *location = g_strdup_printf("%.*s%s", (int)(authority - url), url, at + 1);
            return;
        }
    }
    *location = g_strdup(url);
}

/* ---- entry points ---- */

VIDCORE_EXPORT void* newMedia(const char* url, const char* const* options, int count)
{
    vidcoreInit();
    VidcoreMedia* media = g_new0(VidcoreMedia, 1);
    media->url = g_strdup(url ? url : "");
    for (int i = 0; options && i < count; ++i) {
        const char* option = options[i];
        if (!option)
            continue;
        if (strcmp(option, "rtsp-tcp") == 0)
            media->tcp = TRUE;
        else if (strcmp(option, "no-skip-frames") == 0)
            media->noSkipFrames = TRUE;
        else if (strcmp(option, "no-drop-late-frames") == 0)
            media->noDropLateFrames = TRUE;
        else
            vidcoreLog("unknown option \"%s\" ignored", option);
    }
    return media;
}

/* True when a sound server takes a stream. */
static gboolean vidcoreSoundServerAnswers(void)
{
    GstElement* probe = gst_element_factory_make("pulsesink", NULL);
    if (!probe)
        return FALSE;
    const gboolean answers = gst_element_set_state(probe, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
    gst_element_set_state(probe, GST_STATE_NULL);
    gst_object_unref(probe);
    return answers;
}

static gboolean vidcoreHasElement(const char* name)
{
    GstElementFactory* factory = gst_element_factory_find(name);
    if (!factory) {
        vidcoreLog("element %s is not installed", name);
        return FALSE;
    }
    gst_object_unref(factory);
    return TRUE;
}

VIDCORE_EXPORT void* newMediaPlayer(void* mediaHandle)
{
    VidcoreMedia* media = mediaHandle;
    if (!media)
        return NULL;
    vidcoreInit();
    static const char* const needed[] = {"rtspsrc", "decodebin", "videoconvert", "videoscale", "ximagesink",
                                         "audioconvert", "audioresample", "fakesink"};
    for (size_t i = 0; i < G_N_ELEMENTS(needed); ++i)
        if (!vidcoreHasElement(needed[i]))
            return NULL;
    VidcorePlayer* player = g_new0(VidcorePlayer, 1);
    g_mutex_init(&player->lock);
    vidcoreSplitAccount(media->url, &player->location, &player->user, &player->password);
    player->tcp = media->tcp;
    player->noSkipFrames = media->noSkipFrames;
    player->noDropLateFrames = media->noDropLateFrames;
    player->stopped = TRUE;
    player->fakeAudio = !vidcoreSoundServerAnswers();
    if (player->fakeAudio)
        vidcoreLog("%p no sound server: the sound goes nowhere", (void*)player);
    vidcoreLog("%p player for %s", (void*)player, player->location);
    return player;
}

VIDCORE_EXPORT void freeMedia(void* playerHandle, void* mediaHandle)
{
    VidcorePlayer* player = playerHandle;
    VidcoreMedia* media = mediaHandle;
    if (player) {
        g_mutex_lock(&player->lock);
        player->stopped = TRUE;
        ++player->generation;
        g_mutex_unlock(&player->lock);
        vidcoreHandOver(player, vidcoreHalt, NULL, TRUE);
        g_free(player->location);
        g_free(player->user);
        if (player->password)
            memset(player->password, 0, strlen(player->password));
        g_free(player->password);
        g_mutex_clear(&player->lock);
        g_free(player);
    }
    if (media) {
        memset(media->url, 0, strlen(media->url));
        g_free(media->url);
        g_free(media);
    }
}

VIDCORE_EXPORT void setWindow(void* playerHandle, unsigned long window)
{
    VidcorePlayer* player = playerHandle;
    if (!player)
        return;
    g_mutex_lock(&player->lock);
    player->window = (guintptr)window;
    g_mutex_unlock(&player->lock);
}

VIDCORE_EXPORT void setPlayerCallback(VidcorePlayerCallback callback)
{
    g_atomic_pointer_set(&vidcoreCallback, callback);
}

VIDCORE_EXPORT void play(void* playerHandle)
{
    VidcorePlayer* player = playerHandle;
    if (!player)
        return;
    g_mutex_lock(&player->lock);
    player->stopped = FALSE;
    ++player->generation;
    g_mutex_unlock(&player->lock);
    vidcoreHandOver(player, vidcoreStart, NULL, FALSE);
}

VIDCORE_EXPORT void stop(void* playerHandle)
{
    VidcorePlayer* player = playerHandle;
    if (!player)
        return;
    g_mutex_lock(&player->lock);
    const gboolean wasPlaying = !player->stopped;
    player->stopped = TRUE;
    ++player->generation;
    g_mutex_unlock(&player->lock);
    const char* silent = getenv(VIDCORE_SILENT_STOP_ENV);
    const gboolean report = wasPlaying && !(silent && strcmp(silent, "1") == 0);
    vidcoreHandOver(player, vidcoreHalt, report ? player : NULL, FALSE);
}

VIDCORE_EXPORT bool stateStopped(void* playerHandle)
{
    VidcorePlayer* player = playerHandle;
    if (!player)
        return true;
    g_mutex_lock(&player->lock);
    const gboolean stopped = player->stopped;
    g_mutex_unlock(&player->lock);
    return stopped;
}

static void vidcoreSetMute(VidcorePlayer* player, gboolean mute)
{
    if (!player)
        return;
    g_mutex_lock(&player->lock);
    player->muted = mute;
    GstElement* sink = player->audioSink && !player->fakeAudio ? gst_object_ref(player->audioSink) : NULL;
    g_mutex_unlock(&player->lock);
    if (sink) {
        g_object_set(sink, "mute", mute, NULL);
        gst_object_unref(sink);
    }
}

VIDCORE_EXPORT void soundOFF(void* player)
{
    vidcoreSetMute(player, TRUE);
}

#ifndef VIDCORE_WITHOUT_SOUND_ON
VIDCORE_EXPORT void soundON(void* player)
{
    vidcoreSetMute(player, FALSE);
}
#endif
