/*
 * Runs the touch-memory reader behind a reference-counted front. KeyReader, a function-local
 * static on the GUI thread, creates one KeyReaderWorker when the first subscriber arrives and
 * forwards its readerState and keyRead signals. The worker lives on a thread of its own, where a
 * timer drives poll. poll first takes the front's one-slot semaphore, then loads the library
 * lazily, retrying at retryInterval until ReadKey resolves, and after that reads at readInterval,
 * turning the 9-byte buffer into hexadecimal key, CRC and family strings. The intervals are
 * process-wide atomics, so tests can change them from any thread.
 */
#include "shell/keyreaderwrapper.h"
#include "core/app/log.h"

#include "core/util/crc.h"

#include <QDebug>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <exception>

namespace velmor {

namespace {

std::atomic<int> readInterval{1000};
std::atomic<int> retryInterval{60000};

// One byte as two upper-case hexadecimal digits.
QString hexByte(unsigned char byte)
{
    // Width 2 with fill '0' pads the value, so 0x0a becomes "0a", which toUpper makes "0A".
    return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

// Why the library could not be used.
struct LoadFailure : std::exception
{
    explicit LoadFailure(QString text) : text(std::move(text)) {}
    QString text;
};

} // namespace

const QString KeyReaderLib::baseName = QStringLiteral("keycore64");
const QString KeyReaderLib::suffix = QStringLiteral(".so");

KeyReaderLib::KeyReaderLib()
{
    library.setFileName(baseName + suffix);
}

KeyReaderLib::~KeyReaderLib()
{
    // The function pointer is dropped before the library it points into is unloaded.
    ReadKey = nullptr;
    library.unload();
}

// ---- worker

KeyReaderWorker::KeyReaderWorker(QSemaphore* semaphore)
    : semaphore(semaphore)
{
    velmor::tvra::log::traceLine().noquote() << "[KeyWorker]" << this << "construct";
    // The timer must be created as a child before the move, so that moveToThread below takes it to
    // the polling thread too.
    timer = new QTimer(this);
    pollThread = new QThread;
    pollThread->setObjectName(QStringLiteral("keyreader"));
    moveToThread(pollThread);
    connect(timer, &QTimer::timeout, this, &KeyReaderWorker::poll);
    // pollThread has no parent and deletes itself once its event loop finishes.
    connect(pollThread, &QThread::finished, pollThread, &QObject::deleteLater);
    // Starting the timer from the started signal makes it start on the polling thread; with
    // interval 0 the first poll runs as soon as that loop turns.
    connect(pollThread, &QThread::started, timer, qOverload<>(&QTimer::start));
    timer->setInterval(0);
    pollThread->start(QThread::InheritPriority);
}

KeyReaderWorker::~KeyReaderWorker()
{
    // The worker is normally deleted by deleteLater on its own thread, which cannot wait for
    // itself, so there it only asks the loop to quit.
    timer->stop();
    online = false;
    pollThread->quit();
    if (QThread::currentThread() != pollThread)
        pollThread->wait();
    ReadKey = nullptr;
    library.unload();
    // The semaphore slot is returned last, after the unload, so the next worker's first poll can
    // take it only once this one no longer uses the library.
    if (held)
        semaphore->release(1);
    velmor::tvra::log::traceLine().noquote() << "[KeyWorker]" << this << "destroy";
}

void KeyReaderWorker::setRetryInterval(int milliseconds)
{
    retryInterval.store(milliseconds);
}

void KeyReaderWorker::setReadInterval(int milliseconds)
{
    readInterval.store(milliseconds);
}

bool KeyReaderWorker::loadLibrary()
{
    // The slow retry interval is set first, so every failure path below leaves the timer at it;
    // only success switches to readInterval.
    timer->setInterval(retryInterval.load());
    try {
        if (!library.load()) {
            ReadKey = nullptr;
            // The error text is taken before unload, which can replace it.
            const QString error = library.errorString();
            library.unload();
            throw LoadFailure(QStringLiteral("Failed to load library: %1\nError: %2").arg(library.fileName(), error));
        }
        auto function = reinterpret_cast<ReadKeyFunction>(library.resolve("ReadKey"));
        if (!function) {
            library.unload();
            throw LoadFailure(QStringLiteral("Failed to resolve %1").arg(QStringLiteral("ReadKey")));
        }
        ReadKey = function;
        unsigned char scratch[9] = {};
        ReadKey(scratch);
        timer->setInterval(readInterval.load());
        velmor::tvra::log::traceLine().noquote() << "[KeyWorker]" << this << "library is loaded " << library.fileName();
        return true;
    } catch (const LoadFailure& failure) {
        velmor::tvra::log::traceLine().noquote() << "[KeyWorker]" << this << failure.text;
    } catch (...) {
        velmor::tvra::log::traceLine().noquote() << "[KeyWorker]" << this << "library is not loaded: unknown error "
                             << library.fileName();
    }
    return false;
}

void KeyReaderWorker::poll()
{
    // The semaphore is tried, not waited for: while an old worker still holds it, this poll
    // returns and the timer fires again, at interval 0 until a load has been tried.
    if (!held) {
        if (!semaphore->tryAcquire(1))
            return;
        held = true;
    }
    // A library loaded in this poll is read in it too: the key already on the
    // reader shows at once, not one interval later.
    if (!ReadKey && !loadLibrary())
        return;
    QString key, crc, fam;
    const bool result = readKeyRaw(key, crc, fam);
    // Only changes are emitted. The first answering read emits true because online starts false,
    // and a worker whose reader never answers never emits.
    if (result != online) {
        online = result;
        emit readerState(result);
    }
    // The key is never logged: it is the operator's credential.
    if (!key.isEmpty())
        emit keyRead(key, crc, fam);
}

bool KeyReaderWorker::readKeyRaw(QString& key, QString& crc, QString& fam)
{
    if (!ReadKey)
        return false;
    try {
        unsigned char buffer[9] = {};
        // A nonzero return means the reader did not answer.
        if (ReadKey(buffer) != 0)
            return false;
        key.clear();
        // A zero byte 8 means the reader answered but holds no key, so the result is true with an
        // empty key.
        if (buffer[8] == 0)
            return true;
        // Bytes 0 to 6 are checked against the CRC in byte 7, and a mismatch also counts as no
        // key.
        if (crc8(buffer, 7) != buffer[7])
            return true;
        // The serial is bytes 1 to 6, written from byte 6 down: bytes 1..6 = 01 02 03 04 05 06
        // give "060504030201".
        for (int i = 6; i >= 1; --i)
            key += hexByte(buffer[i]);
        crc = hexByte(buffer[7]);
        // Byte 0 is the family code.
        fam = hexByte(buffer[0]);
        return true;
    } catch (...) {
        return false;
    }
}

unsigned char KeyReaderWorker::crc8(unsigned char* data, unsigned char length)
{
    return velmor::tvra::crc8::calc(data, length);
}

// ---- front

KeyReader* KeyReader::getInstance()
{
    // Created on first use and destroyed at process exit, which is when the destructor below runs.
    static KeyReader instance;
    return &instance;
}

KeyReader::KeyReader() = default;

KeyReader::~KeyReader()
{
    // At process exit no event loop deletes the worker later: its own thread
    // still does, and the semaphore it holds must outlive it.
    QThread* workerThread = worker ? worker->thread() : nullptr;
    cleanupWorker();
    if (workerThread)
        workerThread->wait(5000);
}

void KeyReader::addSubscriber()
{
    // count only counts calls, so each addSubscriber needs one removeSubscriber.
    ++count;
    if (!worker) {
        worker = new KeyReaderWorker(&semaphore);
        connect(worker, &KeyReaderWorker::readerState, this, [this](bool value) {
            online = value;
            emit readerState(value);
        });
        connect(worker, &KeyReaderWorker::keyRead, this, &KeyReader::keyRead);
    }
    // This reaches every connected receiver, not only the new one: a second subscriber gets the
    // cached state at once, and earlier ones receive it again.
    emit readerState(online);
    velmor::tvra::log::traceLine().noquote() << "[KeyReader]" << this << "addSubscriber: count=" << count;
}

void KeyReader::removeSubscriber()
{
    velmor::tvra::log::traceLine().noquote() << "[KeyReader]" << this << "removeSubscriber: count=" << count;
    // Extra removals leave count at 0 instead of going negative.
    if (count > 0)
        --count;
    if (count == 0 && worker) {
        // The worker is destroyed later on its own thread, but the QPointer is cleared now, so a
        // subscriber arriving before that gets a new worker, which waits on the semaphore.
        worker->deleteLater();
        worker.clear();
        // online is reset without a signal, so the next addSubscriber reports false until the new
        // worker reads.
        online = false;
    }
}

void KeyReader::cleanupWorker()
{
    if (worker) {
        worker->deleteLater();
        worker.clear();
    }
}

} // namespace velmor
