#pragma once

#include "grdweb/curlfailure.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

// What libcurl learned of a server's challenges (the method picked, a Digest
// nonce and its count), kept between the calls of one client: a later call
// sends the account at once, as Qt's HTTP stack did on its connection. Holds
// no socket: each call's connections close when it ends.
class BoundedHttpSession
{
public:
    BoundedHttpSession() = default;
    BoundedHttpSession(const BoundedHttpSession&) = delete;
    BoundedHttpSession& operator=(const BoundedHttpSession&) = delete;
    ~BoundedHttpSession();

private:
    friend class BoundedHttpGet;
    void* m_handle = nullptr; // libcurl's easy handle, made by the first call
    bool m_busy = false;      // a call uses it; a call nested in its wait gets a handle of its own
};

// One HTTP GET of which every part is bounded, made with libcurl on the
// caller's thread: the caller's event loop drives its socket and timers, and
// run() waits in a local event loop while the thread goes on dispatching its
// other events. Bounds:
// - the status line and each header line: 8 KiB (one that never ends is
//   stopped by libcurl at 100 KiB); the header block of one answer: 64 KiB;
// - each chunk-size line: what libcurl takes (16 hexadecimal digits), its
//   extension counted with every other byte read;
// - the body, after gzip or deflate is inflated as it arrives: the limit the
//   caller gives; an answer announcing more is refused at its headers;
// - the bytes read off the network: twice the body's limit and 1 MiB;
// - the challenges answered (Basic or Digest, with the account given): three;
// - the whole call, answer included: the deadline given, counted once from
//   the start.
// When run() returns, no socket of the call is open and no work of it runs:
// libcurl is given no thread (the host is an address, so no name is looked
// up in the background), and every socket it opened has been closed.
class BoundedHttpGet : public QObject
{
    Q_OBJECT

public:
    // url: an encoded http:// address; user and password answer the
    // server's challenges. The session outlives the call.
    BoundedHttpGet(BoundedHttpSession& session, QByteArray url, QString user, QString password, qint64 bodyLimit,
                   int deadlineMs);
    ~BoundedHttpGet() override;

    // Runs the request to its end; true when a whole answer with a status
    // under 400 arrived within the bounds. Once only.
    bool run();

    // The answer's inflated body (empty after a failure).
    QByteArray body() const;
    // Why the call failed, as Qt's HTTP stack tells a reply's failure (no
    // error after a success).
    CurlFailure failure() const;
    // HTTP status of the last answer, 0 before one came.
    int status() const;

public Q_SLOTS:
    // Ends a running call as failed, at once.
    void abort();

private:
    struct Transfer;
    std::unique_ptr<Transfer> d;
};
