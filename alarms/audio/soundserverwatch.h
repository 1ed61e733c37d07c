#pragma once

#include <QObject>
#include <QThread>
#include <QTimer>

namespace velmor::audio {

// Asks whether a sound server answers: at start, then every checkIntervalMs.
// Reaching the server may wait on the network (a server named by address),
// so each check runs on a thread of its own and its answer comes back to the
// watch's thread by a queued signal. The check connects a client of its own
// as every sound of the program would (the same server address, the same
// start of a per-user server) and leaves at once.
//
// Lives on the thread that made it (the GUI thread); the checks run on the
// watch's own thread, one at a time.
class SoundServerWatch : public QObject
{
    Q_OBJECT

public:
    explicit SoundServerWatch(QObject* parent = nullptr);
    ~SoundServerWatch() override;

    // Asks the first time; later checks follow every checkIntervalMs.
    void start();
    bool answered() const { return m_answered; }
    // The last answer; false before the first.
    bool answers() const { return m_answers; }

    // 30 s between checks, and 5 s for one answer; tests shorten them.
    static int checkIntervalMs;
    static int answerTimeoutMs;

signals:
    // After every check.
    void checked(bool answers);

private:
    void ask();
    void onAnswer(bool answers);

    QThread m_thread;
    QObject* m_checker = nullptr;
    QTimer m_next;
    bool m_asking = false;
    bool m_answered = false;
    bool m_answers = false;
};

// True when a sound server takes a client within timeoutMs; blocks.
bool soundServerAnswers(int timeoutMs);

} // namespace velmor::audio
