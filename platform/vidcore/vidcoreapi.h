#pragma once

/* The player library libvidcore.so: plays an RTSP stream into a native X
 * window. Handles are opaque; every entry point except the callback is meant
 * for one caller thread, the callback comes from the library's own thread.
 * vidcore.c says how it plays (GStreamer, its one thread, the account kept
 * out of the location and the log). A second build without the entry point
 * "soundON" lands in lib/nosoundon/ for the binding's test. */

#ifdef __cplusplus
extern "C" {
#else
#include <stdbool.h>
#endif

/* Event codes passed to the player callback. Each one means that the
 * player's picture has stopped. */
enum {
    VIDCORE_EVENT_END_OF_STREAM = 1,
    VIDCORE_EVENT_ERROR = 2, /* refused, lost, authentication or decoding */
    VIDCORE_EVENT_STOPPED = 3
};

/* Set to "1" in the environment: stop() reports nothing (for tests of a
 * player that never reports its stop). Read at each stop(). */
#define VIDCORE_SILENT_STOP_ENV "OPDESK_VIDCORE_SILENT_STOP"

typedef void (*VidcorePlayerCallback)(void* player, int event);

/* A media for the URL with the options ("rtsp-tcp", "no-skip-frames",
 * "no-drop-late-frames"); the texts are copied during the call. */
void* newMedia(const char* url, const char* const* options, int count);
/* A player of the media; null when the pipeline cannot be built. */
void* newMediaPlayer(void* media);
/* Releases both (either may be null); stops a playing player and returns
 * once its threads have ended. */
void freeMedia(void* player, void* media);
void setWindow(void* player, unsigned long window);
void setPlayerCallback(VidcorePlayerCallback callback);
/* Starts, or reconnects a playing player. */
void play(void* player);
void stop(void* player);
bool stateStopped(void* player);
void soundOFF(void* player);
void soundON(void* player);

#ifdef __cplusplus
}
#endif
