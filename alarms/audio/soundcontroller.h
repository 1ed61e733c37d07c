#pragma once

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QReadWriteLock>
#include <QSet>
#include <QString>
#include <QStringList>

class QSoundEffect;

namespace velmor::audio {

class SoundServerWatch;

// Plays the workstation's alert sounds. Every sound asked for stays decoded
// in memory (the built-in ones from start-up), so an alert starts at once.
// A sound plays once or in a loop; several requesters can share one playing
// sound through named groups, and it stops when the last of them stops it.
// With single-play on (the default) starting a sound silences every other.
//
// Used on the GUI thread. The cache lock guards the effect cache, the group
// lock every effect's "group" list; the cache lock is taken first, and the
// group lock is never held while a sound starts or stops. Waiting for the
// cache lock or for decoding runs the event loop. The free functions play,
// stop and wait4 reach the one controller. The seven built-in sounds under
// ":/audio" are written at build time by audio/tools/alertsounds.cpp.
//
// Sound effects are made only while a sound server answers (a
// SoundServerWatch asks it every 30 s): an effect made without one never gets
// ready, and the multimedia library then tries the server again every 30 s
// for each effect it ever made, with a warning each time, for as long as the
// program runs. Without a server no sound plays; the log says once that the
// server cannot be reached, and once again when it answers, and the
// built-in sounds are made then.
class SoundController : public QObject
{
    Q_OBJECT

public:
    static SoundController* getInstance();
    ~SoundController() override;

    void singleplay(bool on);
    void setVolume(double volume);
    void mute(bool on);

    // How long play, load and test wait for a sound to decode.
    static constexpr int decodeTimeoutMs = 5000;

    // Whether the sound server answered its last check; false before the
    // first answer.
    bool serverAnswers() const;

public slots:
    // True when this call started the sound.
    bool play(const QString& filename, bool infinite, QString group = QString());
    // An empty file name stops every sound; fully also drops the file's
    // decoded sound, so that the next play loads it afresh.
    void stop(QString filename = QString(), bool fully = false);
    // Takes the group off every sound; a sound whose last group it was stops.
    void stopBy(const QString& group);
    // True when the sound is decoded and ready.
    bool load(const QString& filename, bool force = false);
    // True when the file exists and decodes; nothing is cached.
    bool test(const QString& filename);

signals:
    // The source texts of the sounds playing now, after every start and stop.
    void playingsetChanged(const QStringList& playingset);
    // After every check of the sound server.
    void serverChecked(bool answers);

private slots:
    void onSoundPlayingChanged();

private:
    SoundController();

    // True when the sound server answers; before its first answer, runs the
    // event loop until it comes (not when called during another wait).
    bool awaitServer();
    void onServerChecked(bool answers);

    QSoundEffect* _load(QFileInfo& fi, bool force);
    bool _unload(QFileInfo& fi, bool unsafe = false);
    // Stops every cached effect that plays; the caller holds the cache lock.
    void stopAllLocked();

    double volume = 1.0;
    bool muted = false;
    bool single = true;
    QReadWriteLock cacheLock;
    QHash<QString, QSoundEffect*> cache;
    QSet<QString> playingset;
    QMutex groupLock;
    QStringList builtinFiles;
    SoundServerWatch* serverWatch = nullptr;
    // What the log said last: that the server cannot be reached.
    bool toldUnreachable = false;
    bool builtinsMade = false;

public:
    // The built-in sounds' paths, in ascending order.
    const QStringList& files = builtinFiles;
};

void play(const QString& filename, bool infinite, QString group = QString());
// A null group stops every sound; any other, an empty one included, stops
// that group's share.
void stop(QString group = QString());
// Runs the event loop while the effect decodes, at most decodeTimeoutMs;
// returns the status reached (still Loading when it gave up). Called during
// another wait of the same thread it does not wait, so that waits never nest.
int wait4(QSoundEffect* effect);
int wait4(QSoundEffect* effect, int timeoutMs);
// The file's id in the cache: its path as given, cleaned.
QString makefileid(QFileInfo& fi);
// The text that names an effect's sound: its source without the scheme, the
// path as given for a local file.
QString sourceText(const QSoundEffect* effect);

} // namespace velmor::audio
