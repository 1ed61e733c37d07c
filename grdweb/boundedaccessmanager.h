#pragma once

#include <QNetworkAccessManager>

#include <memory>

// A network access manager whose HTTP and HTTPS requests are made by libcurl
// on the manager's own thread, driven by that thread's event loop: Qt's HTTP
// thread is never started. Its replies are ordinary QNetworkReply objects
// (status, headers, body, errors as Qt's HTTP stack reports them), but every
// part of an answer is bounded:
// - the status line and each header line: 8 KiB (one that never ends is
//   stopped by libcurl at 100 KiB); the header block of one answer: 64 KiB;
// - each chunk-size line: what libcurl takes, its extension counted with the
//   other bytes read;
// - the body, after gzip or deflate is inflated: bodyLimit; an answer
//   announcing more is refused at its headers;
// - the bytes read off the network: twice bodyLimit and 1 MiB;
// - the whole request, answer included: deadlineMs, counted once from the
//   start.
// Connections are kept open between requests, as Qt's keep-alive did. When
// the manager is destroyed, every request still running ends and every
// connection closes at once: no thread and no socket of it is left.
class BoundedAccessManager : public QNetworkAccessManager
{
    Q_OBJECT

public:
    explicit BoundedAccessManager(qint64 bodyLimit, QObject* parent = nullptr);
    ~BoundedAccessManager() override;

    qint64 bodyLimit;
    int deadlineMs = 60000;

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request,
                                 QIODevice* outgoingData) override;

private:
    friend class BoundedReply;
    struct Driver;
    std::unique_ptr<Driver> d;
};
