#pragma once

#include <QDebug>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QNetworkReply>

namespace velmor::utils {

// Wraps one reply and hands it, once finished without a network error, to
// parse(). Deletes itself one event-loop turn after completed() unless the
// owner clears autoDelete.
class NetworkResponse : public QObject
{
    Q_OBJECT

public:
    NetworkResponse(QNetworkReply* reply, bool childOfReply);

    // Runs a local event loop until completed() or canceled(). The response
    // stays alive until control returns to the caller's event loop, so the
    // caller may read the parsed values after a true result.
    bool wait();

    bool result = false;
    bool done = false;
    int error = 0;
    QString errorText;
    bool autoDelete = true;

signals:
    void completed();
    void canceled();

public slots:
    void cancel();

protected:
    virtual bool parse(QNetworkReply* reply) = 0;
    // A log stream that already names this response: the trace level (a
    // framework warning) when trace is true, the debug level otherwise.
    virtual QDebug log(bool trace) = 0;

    QNetworkReply* networkReply() const { return reply.data(); }

private slots:
    void complete();

private:
    void onReplyDestroyed();

    QPointer<QNetworkReply> reply;
    bool waiting = false;
    bool cancelled = false;
};

} // namespace velmor::utils
