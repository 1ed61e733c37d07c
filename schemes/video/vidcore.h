#pragma once

#include "platform/vidcore/vidcoreapi.h"

#include <QLibrary>
#include <QString>

#include <atomic>

// The binding to the player library "libvidcore.so", loaded at run time on
// first use and never unloaded: its ten entry points, resolved by name, and
// the player callback that hands each event to the camera tile owning the
// player (VideoDisplayWidget::pool, looked up under
// VideoDisplayWidget::poolLock). Created and called on the GUI thread; the
// callback comes on the library's own thread.
class Vidcore
{
public:
    // The library's event codes; every one means that the picture stopped.
    enum Evtype : int { EndOfStream = VIDCORE_EVENT_END_OF_STREAM, Error = VIDCORE_EVENT_ERROR, Stopped = VIDCORE_EVENT_STOPPED };

    // The one instance, made (and the library loaded) on the first call.
    static Vidcore* getInstance();
    // The callback registered with the library.
    static void onPlayerCallback(void* player, Evtype event);

    static std::atomic<Vidcore*> instance;

    QString fileName;
    QLibrary lib;

    // An entry point that could not be resolved stays null and is never called.
    decltype(&::newMedia) newMedia = nullptr;
    decltype(&::newMediaPlayer) newMediaPlayer = nullptr;
    decltype(&::freeMedia) freeMedia = nullptr;
    decltype(&::setWindow) setWindow = nullptr;
    decltype(&::setPlayerCallback) setPlayerCallback = nullptr;
    decltype(&::play) play = nullptr;
    decltype(&::stop) stop = nullptr;
    decltype(&::stateStopped) stateStopped = nullptr;
    decltype(&::soundOFF) soundOFF = nullptr;
    decltype(&::soundON) soundON = nullptr;

private:
    Vidcore();
    Q_DISABLE_COPY(Vidcore)
};
