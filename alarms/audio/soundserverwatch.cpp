/*
 * Tests on a worker thread whether a PulseAudio server accepts a client, and reports the result on
 * the watch's own thread. start launches the thread and asks once. ask posts soundServerAnswers to
 * the checker object living in that thread, and the result comes back queued to onAnswer. onAnswer
 * records it, emits checked and arms the single-shot timer for the next ask. m_asking keeps at
 * most one check in flight.
 */
#include "alarms/audio/soundserverwatch.h"

#include <QDeadlineTimer>

#include <pulse/context.h>
#include <pulse/mainloop.h>

namespace velmor::audio {

// These are plain statics so tests can shorten them. ask reads answerTimeoutMs afresh for each
// check.
int SoundServerWatch::checkIntervalMs = 30000;
int SoundServerWatch::answerTimeoutMs = 5000;

bool soundServerAnswers(int timeoutMs)
{
    pa_mainloop* loop = pa_mainloop_new();
    if (!loop)
        return false;
    bool answers = false;
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "opdesk sound check");
    if (context && pa_context_connect(context, nullptr, PA_CONTEXT_NOFLAGS, nullptr) >= 0) {
        const QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            const pa_context_state_t state = pa_context_get_state(context);
            if (state == PA_CONTEXT_READY) {
                answers = true;
                break;
            }
            // A failed or terminated context ends the check at once instead of waiting out the
            // deadline.
            if (!PA_CONTEXT_IS_GOOD(state) || deadline.hasExpired())
                break;
            // Microseconds; the deadline is looked at again after each wake.
            const int waitUs = int(qBound<qint64>(1, deadline.remainingTime(), 100)) * 1000;
            if (pa_mainloop_prepare(loop, waitUs) < 0 || pa_mainloop_poll(loop) < 0 || pa_mainloop_dispatch(loop) < 0)
                break;
        }
        // Disconnects only after a connect that started; the context is released either way.
        pa_context_disconnect(context);
    }
    if (context)
        pa_context_unref(context);
    pa_mainloop_free(loop);
    return answers;
}

SoundServerWatch::SoundServerWatch(QObject* parent)
    : QObject(parent)
{
    // The checks run in the checker's thread; it has nothing of its own.
    m_checker = new QObject;
    // Must have no parent to change threads; deleteLater removes it once the thread has finished.
    m_checker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_checker, &QObject::deleteLater);
    m_thread.setObjectName(QStringLiteral("sound server check"));
    m_next.setSingleShot(true);
    // Single-shot and restarted in onAnswer, so each interval counts from an answer and checks
    // never overlap.
    connect(&m_next, &QTimer::timeout, this, &SoundServerWatch::ask);
}

SoundServerWatch::~SoundServerWatch()
{
    // quit lets a running check finish first, so wait blocks until it returns.
    m_thread.quit();
    m_thread.wait();
}

void SoundServerWatch::start()
{
    if (!m_thread.isRunning())
        m_thread.start();
    ask();
}

void SoundServerWatch::ask()
{
    if (m_asking)
        return;
    m_asking = true;
    // Read on the watch's thread; the worker only sees this copy.
    const int timeoutMs = answerTimeoutMs;
    QMetaObject::invokeMethod(
        m_checker,
        [this, timeoutMs] {
            const bool answers = soundServerAnswers(timeoutMs);
            // Back on the watch's thread; dropped if the watch is gone.
            QMetaObject::invokeMethod(this, [this, answers] { onAnswer(answers); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void SoundServerWatch::onAnswer(bool answers)
{
    m_asking = false;
    // Stays true from the first answer on; awaitServer stops waiting by it.
    m_answered = true;
    m_answers = answers;
    m_next.start(checkIntervalMs);
    emit checked(answers);
}

} // namespace velmor::audio
