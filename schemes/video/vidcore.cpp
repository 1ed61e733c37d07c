/*
 * Loads the player library once, resolves its entry points by name into the singleton's function
 * pointers, and routes the library's player events to the camera tile that owns the player.
 * getInstance stores the instance even when loading failed, so later calls return the same object
 * with null entry points. Events pass through a free function that turns the int into Evtype. The
 * player is then looked up in the tiles' pool under the pool's lock.
 */
#include "schemes/video/vidcore.h"

#include "schemes/video/videodisplaywidget.h"

#include <QDebug>
#include <QMutexLocker>

std::atomic<Vidcore*> Vidcore::instance{nullptr};

namespace {

// Resolves one entry point; a missing one is logged and stays null.
template<typename Entry>
void vidcoreResolve(QLibrary& lib, const char* name, Entry& entry)
{
    // QLibrary::resolve gives null for a missing symbol, so that entry point stays null.
    entry = reinterpret_cast<Entry>(lib.resolve(name));
    if (!entry)
        qDebug() << "Vidcore"
                 << "load method failed" << QString::fromLatin1(name);
}

// The library's callback takes the event as a plain int.
void vidcoreCallbackFromLibrary(void* player, int event)
{
    Vidcore::onPlayerCallback(player, static_cast<Vidcore::Evtype>(event));
}

} // namespace

Vidcore::Vidcore()
    : fileName(QStringLiteral("libvidcore") + QStringLiteral(".so"))
{
}

Vidcore* Vidcore::getInstance()
{
    if (Vidcore* existing = instance.load())
        return existing;
    auto* vidcore = new Vidcore;
    vidcore->lib.setFileName(vidcore->fileName);
    if (!vidcore->lib.load()) {
        qDebug() << "Vidcore"
                 << "load failed" << vidcore->lib.errorString();
    } else {
        QLibrary& lib = vidcore->lib;
        vidcoreResolve(lib, "newMedia", vidcore->newMedia);
        vidcoreResolve(lib, "newMediaPlayer", vidcore->newMediaPlayer);
        vidcoreResolve(lib, "freeMedia", vidcore->freeMedia);
        vidcoreResolve(lib, "setWindow", vidcore->setWindow);
        vidcoreResolve(lib, "setPlayerCallback", vidcore->setPlayerCallback);
        vidcoreResolve(lib, "play", vidcore->play);
        vidcoreResolve(lib, "stop", vidcore->stop);
        vidcoreResolve(lib, "stateStopped", vidcore->stateStopped);
        vidcoreResolve(lib, "soundOFF", vidcore->soundOFF);
        vidcoreResolve(lib, "soundON", vidcore->soundON);
        // The callback is registered before the instance is stored; an event that arrives in
        // between finds no instance and is dropped.
        if (vidcore->setPlayerCallback)
            vidcore->setPlayerCallback(vidcoreCallbackFromLibrary);
    }
    instance.store(vidcore);
    return vidcore;
}

void Vidcore::onPlayerCallback(void* player, Evtype event)
{
    // Events are ignored until getInstance has stored the instance.
    if (!instance.load())
        return;
    qDebug() << "Vidcore"
             << "callback" << player << int(event);
    // Held while the event is handed over: a tile's destructor, which
    // removes its entry under the same lock, waits for it.
    QMutexLocker locker(&VideoDisplayWidget::poolLock);
    // A player that no tile owns any more, its tile already removed from the pool, only gets a
    // debug line.
    const auto found = VideoDisplayWidget::pool.constFind(player);
    if (found != VideoDisplayWidget::pool.constEnd()) {
        // Runs on the library's thread while the pool's lock is held.
        found.value()->playerEvent(int(event));
        return;
    }
    qDebug() << "Vidcore"
             << "callback not found";
}
