#pragma once

#include <QLibrary>
#include <QObject>
#include <QPointer>
#include <QSemaphore>
#include <QString>

class QThread;
class QTimer;

namespace velmor {

// Holder of the touch-memory reader library "keycore64.so".
class KeyReaderLib
{
public:
    using ReadKeyFunction = int (*)(unsigned char* buffer);

    KeyReaderLib();
    virtual ~KeyReaderLib();

protected:
    static const QString baseName;
    static const QString suffix;

    ReadKeyFunction ReadKey = nullptr;
    QLibrary library;
};

// Polls the reader once a second on a thread of its own and reports whether
// it answers and which key lies on it. A worker takes the front's semaphore
// at its first poll and keeps it for its life, so that an old worker waiting
// for its deferred deletion and a new one never use the library together.
// Everything but the constructor and start() runs on the worker's thread.
class KeyReaderWorker : public QObject, public KeyReaderLib
{
    Q_OBJECT

public:
    explicit KeyReaderWorker(QSemaphore* semaphore);
    ~KeyReaderWorker() override;
    // Starts the polling thread; called once the signals are connected.
    void start();

    // One read: false when the reader does not answer; true with an empty key
    // when it answers and no key with a valid CRC lies on it.
    bool readKeyRaw(QString& key, QString& crc, QString& fam);
    // The 1-Wire CRC-8 of the first length bytes.
    static unsigned char crc8(unsigned char* data, unsigned char length);

    // How long a worker waits before it tries to load a missing library again;
    // 60000 ms, shortened by tests.
    static void setRetryInterval(int milliseconds);
    // How long a worker waits between two reads of a loaded library; 1000 ms,
    // changed by tests.
    static void setReadInterval(int milliseconds);

signals:
    void readerState(bool online);
    void keyRead(QString key, QString crc, QString fam);

public slots:
    void poll();

private:
    bool loadLibrary();

    QTimer* timer;
    QThread* pollThread; // deletes itself when it finishes
    QSemaphore* semaphore; // the front's
    bool held = false;
    bool online = false;
};

// The process-wide front that the login dialogs subscribe to: a worker runs
// while at least one subscriber exists. GUI thread only.
class KeyReader : public QObject
{
    Q_OBJECT

public:
    static KeyReader* getInstance();

    KeyReader();
    ~KeyReader() override;

    // Starts a worker when none is alive and tells the state known so far.
    void addSubscriber();
    // The last subscriber leaving destroys the worker and forgets the state,
    // without a signal.
    void removeSubscriber();
    void cleanupWorker();

    bool isOnline() const { return online; }
    int subscribers() const { return count; }

signals:
    void readerState(bool online);
    // A key with a valid CRC lies on the reader: about once a second while it
    // lies there.
    void keyRead(QString key, QString crc, QString fam);

private:
    QPointer<KeyReaderWorker> worker;
    QSemaphore semaphore{1};
    int count = 0;
    bool online = false;
};

} // namespace velmor
