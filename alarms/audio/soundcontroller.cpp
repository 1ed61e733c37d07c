/*
 * Keeps one decoded QSoundEffect per cleaned file path in a cache, and plays, stops and groups
 * those effects. A request first waits for the SoundServerWatch to report a server. Then _load
 * finds or makes the effect under the cache's write lock, wait4 runs the event loop until it
 * decodes, and play records the requester's group in the effect's "group" property. Each effect
 * reports its starts and stops to onSoundPlayingChanged, which keeps the set of playing sources
 * and clears the group list on a stop. wait4 and awaitServer share the thread-local waiting flag,
 * so their event-loop waits never nest.
 */
#include "alarms/audio/soundcontroller.h"
#include "alarms/audio/soundserverwatch.h"
#include "core/app/log.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QLocale>
#include <QMutexLocker>
#include <QScopedValueRollback>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>
#include <QVariant>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it sits in this global function, which the
// constructor calls before it lists ":/audio".
static void initAlertSounds()
{
    Q_INIT_RESOURCE(alertsounds);
}

namespace velmor::audio {

namespace {

const char* const groupProperty = "group";

// The 32-bit string hash of the path (h = 31 h + c over its UTF-16 units).
QString pathHash(const QString& path)
{
    // Unsigned, so the sum wraps modulo 2^32. For "ab": h = 31·97 + 98 = 3105, returned as "c21".
    quint32 h = 0;
    for (const QChar c : path)
        h = 31 * h + c.unicode();
    return QString::number(h, 16);
}

QStringList groupsOf(const QSoundEffect* effect)
{
    return effect->property(groupProperty).toStringList();
}

} // namespace

// Paths that differ only in "." segments or doubled separators share one entry, so "/snd/./a.wav"
// and "/snd//a.wav" both give "/snd/a.wav". A relative path stays relative, so "a.wav" and
// "/snd/a.wav" are separate entries.
QString makefileid(QFileInfo& fi)
{
    return QDir::cleanPath(fi.filePath());
}

QString sourceText(const QSoundEffect* effect)
{
    // The path for a local file (":/audio/sound1.wav", "/home/…/alert.wav").
    return effect->source().toDisplayString(QUrl::PreferLocalFile);
}

namespace {

// One wait at a time on a thread. A wait runs the event loop, where the next
// alarm's alert asks for a sound again; waiting there too would nest one loop
// in the other for every alarm that comes while no effect gets ready, until
// the stack overflows. A sound asked for during a wait is not played unless
// it is ready already.
thread_local bool waiting = false;

} // namespace

int wait4(QSoundEffect* effect, int timeoutMs)
{
    if (effect->status() != QSoundEffect::Loading)
        return effect->status();
    if (waiting) {
        qDebug().noquote() << "[audio]" << "busy" << sourceText(effect);
        return effect->status();
    }
    // The rollback restores the flag on every return, so a later wait on this thread is allowed
    // again.
    const QScopedValueRollback<bool> waitingNow(waiting, true);
    // Without a sound server an effect never leaves Loading: give up after
    // the time-out rather than wait for ever.
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Both connections use the loop as their context, so they end with the loop when this function
    // returns.
    QObject::connect(effect, &QSoundEffect::statusChanged, &loop, [&loop, effect] {
        if (effect->status() != QSoundEffect::Loading)
            loop.quit();
    });
    timer.start(timeoutMs);
    // The status is checked again before exec, because a change that came before the connections
    // were made would leave the loop running until the time-out.
    if (effect->status() == QSoundEffect::Loading)
        loop.exec();
    if (effect->status() == QSoundEffect::Loading)
        velmor::tvra::log::traceLine().noquote() << "[audio]" << "timeout" << sourceText(effect);
    return effect->status();
}

int wait4(QSoundEffect* effect)
{
    return wait4(effect, SoundController::decodeTimeoutMs);
}

SoundController* SoundController::getInstance()
{
    // Made on the first call and initialised only once. The thread of that first call owns the
    // controller and its effects.
    static SoundController* instance = new SoundController();
    return instance;
}

SoundController::SoundController()
{
    initAlertSounds();
    QDirIterator it(QStringLiteral(":/audio"), {QStringLiteral("*.wav")}, QDir::Files);
    while (it.hasNext())
        builtinFiles.append(it.next());
    builtinFiles.sort();
    // The built-in sounds are made when the server first answers.
    serverWatch = new SoundServerWatch(this);
    connect(serverWatch, &SoundServerWatch::checked, this, &SoundController::onServerChecked);
    serverWatch->start();
}

bool SoundController::serverAnswers() const
{
    return serverWatch->answers();
}

bool SoundController::awaitServer()
{
    // The loop is skipped if an answer has already come, or if a wait4 is running on this thread.
    // In the second case the result stays false until the watch has answered.
    if (!serverWatch->answered() && !waiting) {
        const QScopedValueRollback<bool> waitingNow(waiting, true);
        QEventLoop loop;
        connect(serverWatch, &SoundServerWatch::checked, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return serverWatch->answers();
}

void SoundController::onServerChecked(bool answers)
{
    if (answers) {
        if (toldUnreachable) {
            toldUnreachable = false;
            qInfo().noquote() << "[audio]" << "the sound server answers again";
        }
        // The built-ins are loaded only once. Later answers find them in the cache, and _load
        // without force keeps those that are Loading or Ready.
        if (!builtinsMade) {
            builtinsMade = true;
            for (const QString& path : qAsConst(builtinFiles)) {
                QFileInfo fi(path);
                _load(fi, false);
            }
        }
    } else if (!toldUnreachable) {
        toldUnreachable = true;
        // An info line, as its counterpart: the log file keeps both from the
        // level release up, so a shift without sound is told why.
        qInfo().noquote() << "[audio]" << "the sound server cannot be reached: no sound plays until it answers";
    }
    emit serverChecked(answers);
}

SoundController::~SoundController() = default;

QSoundEffect* SoundController::_load(QFileInfo& fi, bool force)
{
    const QString id = makefileid(fi);
    const QString path = fi.filePath();
    // A file that has vanished also has its cached effect dropped, so a deleted sound is not
    // played from memory.
    if (!fi.exists() || !fi.isFile()) {
        _unload(fi, false);
        return nullptr;
    }
    // The event loop keeps running while another holder has the cache.
    while (!cacheLock.tryLockForWrite())
        QCoreApplication::processEvents();
    // force drops the cached effect with unsafe set, so the lock is not taken again, because this
    // call already holds it for writing.
    if (force) {
        _unload(fi, true);
    } else if (QSoundEffect* cached = cache.value(id)) {
        const QSoundEffect::Status status = cached->status();
        // A cached effect that is still decoding or is ready gets reused. One in Error or Null is
        // deleted and replaced by the fresh one made below.
        if (status == QSoundEffect::Loading || status == QSoundEffect::Ready) {
            cacheLock.unlock();
            return cached;
        }
        cached->deleteLater();
    }
    auto* effect = new QSoundEffect(this);
    cache.insert(id, effect);
    effect->setObjectName(QStringLiteral("velmor-audio-sound_%1").arg(pathHash(path)));
    // The current mute and volume are set here, because setVolume and mute reach only effects
    // already in the cache.
    effect->setMuted(muted);
    effect->setVolume(volume);
    effect->setSource(QUrl::fromLocalFile(path));
    qDebug().noquote() << "LOAD" << sourceText(effect);
    effect->setProperty(groupProperty, QStringList());
    connect(effect, &QSoundEffect::playingChanged, this, &SoundController::onSoundPlayingChanged,
            Qt::DirectConnection);
    cacheLock.unlock();
    return effect;
}

bool SoundController::_unload(QFileInfo& fi, bool unsafe)
{
    // unsafe means the caller already holds the write lock, as _load does when forced. A
    // QReadWriteLock is not recursive by default, so locking again would deadlock.
    if (!unsafe)
        cacheLock.lockForWrite();
    QSoundEffect* effect = cache.take(makefileid(fi));
    if (!unsafe)
        cacheLock.unlock();
    if (!effect)
        return false;
    qDebug().noquote() << "UNLOAD" << sourceText(effect);
    // The effect is stopped before deleteLater, so it goes silent at once rather than when the
    // event loop gets to the deletion.
    effect->stop();
    effect->deleteLater();
    return true;
}

void SoundController::stopAllLocked()
{
    for (QSoundEffect* effect : qAsConst(cache))
        if (effect->isPlaying())
            effect->stop();
}

bool SoundController::play(const QString& filename, bool infinite, QString group)
{
    // With single-play on, every sound stops before this one is looked up, including the same
    // file.
    if (single) {
        QReadLocker locker(&cacheLock);
        stopAllLocked();
    }
    if (!awaitServer())
        return false;
    QFileInfo fi(filename);
    QSoundEffect* effect = _load(fi, false);
    if (!effect)
        return false;
    if (wait4(effect) != QSoundEffect::Ready)
        return false;
    // The group is recorded even when the sound already plays. With single-play off, play(f, true,
    // "a") then play(f, true, "b") leaves ["a", "b"] and the second call returns false.
    // stopBy("a") then leaves ["b"] playing, and stopBy("b") stops it.
    if (!group.isEmpty()) {
        QMutexLocker locker(&groupLock);
        QStringList groups = groupsOf(effect);
        if (!groups.contains(group))
            groups.append(group);
        effect->setProperty(groupProperty, groups);
        qDebug().noquote() << "[audio]" << "playby" << group << sourceText(effect) << groups;
    } else {
        qDebug().noquote() << "[audio]" << "play" << sourceText(effect);
    }
    if (effect->isPlaying())
        return false;
    effect->setLoopCount(infinite ? QSoundEffect::Infinite : 1);
    effect->play();
    return true;
}

void SoundController::stop(QString filename, bool fully)
{
    if (filename.isEmpty()) {
        qDebug().noquote() << "[audio]" << "stop";
        QReadLocker locker(&cacheLock);
        stopAllLocked();
        return;
    }
    qDebug().noquote() << "[audio]" << "stop" << filename;
    QFileInfo fi(filename);
    if (fully) {
        _unload(fi, false);
        return;
    }
    QSoundEffect* effect = nullptr;
    {
        QReadLocker locker(&cacheLock);
        effect = cache.value(makefileid(fi));
    }
    if (effect)
        effect->stop();
}

void SoundController::stopBy(const QString& group)
{
    // play never stores an empty group, so there is nothing to remove.
    if (group.isEmpty())
        return;
    QReadLocker locker(&cacheLock);
    for (QSoundEffect* effect : qAsConst(cache)) {
        QStringList groups;
        {
            // The group lock covers only the property change. The stop below runs outside it.
            QMutexLocker groupLocker(&groupLock);
            groups = groupsOf(effect);
            if (!groups.removeOne(group))
                continue;
            effect->setProperty(groupProperty, groups);
        }
        if (groups.isEmpty()) {
            qDebug().noquote() << "[audio]" << "stopby" << group << sourceText(effect);
            effect->stop();
        } else {
            qDebug().noquote() << "[audio]" << "stopby" << group << sourceText(effect) << "/left" << groups;
        }
    }
}

bool SoundController::load(const QString& filename, bool force)
{
    if (!awaitServer())
        return false;
    QFileInfo fi(filename);
    QSoundEffect* effect = _load(fi, force);
    return effect && wait4(effect) == QSoundEffect::Ready;
}

bool SoundController::test(const QString& filename)
{
    QFileInfo fi(filename);
    if (!fi.exists() || !awaitServer())
        return false;
    // A separate effect, outside the cache and without the controller's volume or mute: it only
    // decodes and is then discarded.
    auto* effect = new QSoundEffect(this);
    effect->setSource(QUrl::fromLocalFile(fi.filePath()));
    const bool ready = wait4(effect) == QSoundEffect::Ready;
    effect->deleteLater();
    return ready;
}

void SoundController::singleplay(bool on)
{
    single = on;
    qDebug().noquote() << "[audio]" << "singleplay" << "=" << (on ? "true" : "false");
}

void SoundController::setVolume(double v)
{
    QWriteLocker locker(&cacheLock);
    volume = v;
    qInfo().noquote() << "[audio]" << "volume" << "=" << QString::number(v);
    for (QSoundEffect* effect : qAsConst(cache))
        effect->setVolume(v);
}

void SoundController::mute(bool on)
{
    QWriteLocker locker(&cacheLock);
    muted = on;
    qInfo().noquote() << "[audio]" << "mute" << "=" << (on ? "true" : "false");
    for (QSoundEffect* effect : qAsConst(cache))
        effect->setMuted(on);
}

void SoundController::onSoundPlayingChanged()
{
    auto* effect = qobject_cast<QSoundEffect*>(sender());
    if (!effect)
        return;
    const QString source = sourceText(effect);
    if (effect->isPlaying()) {
        qInfo().noquote() << "[audio]" << "playing" << source
                          << QStringLiteral("\\volume=%1")
                                 .arg(QString::number(effect->volume(), 'g', QLocale::FloatingPointShortest));
        playingset.insert(source);
    } else {
        qInfo().noquote() << "[audio]" << "stopped" << source;
        playingset.remove(source);
        QMutexLocker locker(&groupLock);
        // Clearing the groups on every stop means that a sound stopped by stop or by single-play
        // starts its next play with no leftover sharers.
        effect->setProperty(groupProperty, QStringList());
    }
    emit playingsetChanged(playingset.values());
}

void play(const QString& filename, bool infinite, QString group)
{
    SoundController::getInstance()->play(filename, infinite, group);
}

void stop(QString group)
{
    // This tests isNull, not isEmpty. QString() stops everything, while an empty but non-null
    // group goes to stopBy, which returns at once for it.
    if (group.isNull())
        SoundController::getInstance()->stop(QString());
    else
        SoundController::getInstance()->stopBy(group);
}

} // namespace velmor::audio
