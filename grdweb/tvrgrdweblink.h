#pragma once

#include "core/util/thrsafe.h"
#include "grdweb/boundedaccessmanager.h"
#include "grdweb/queryparameters.h"
#include "grdweb/tvrgrdweb.h"

#include <QAtomicInteger>
#include <QDebug>
#include <QJsonValue>
#include <QNetworkProxy>
#include <QUrl>
#include <QVariant>

class QNetworkReply;

// The running part of a web-service connection: the HTTP client, the access
// data the service granted and the event stream. Every request of the
// connection is posted through send().
class Tvrgrdweb::Link : public QObject
{
    Q_OBJECT

public:
    class EvtLine;

    // What the service granted, guarded by its own lock: the event stream
    // writes it, every request reads it.
    class Access : public Thrsafe
    {
    public:
        using Thrsafe::Thrsafe;

        bool primed = false; // set by the first "addAlarmreact" since the view id changed
        QString viewid; // empty while not logged in
        QVariant cookie; // cookies of the latest Set-Cookie of the event stream
    };

    explicit Link(Tvrgrdweb* owner);
    ~Link() override;

    // Starts the event stream, or sets Failed when the base URL is not valid.
    void connect();
    void disconnect();

    // A log stream at the trace level (a framework warning) or the debug
    // level, without quotes, already naming the connection.
    QDebug log(bool trace) const;

    // Posts a POST with an empty body to the base URL's path followed by
    // `path`, the parameters in the query; the caller owns the reply.
    QNetworkReply* send(QNetworkAccessManager& nam, const QString& path, const velmor::utils::QueryParameters& params,
                        const QString& title);
    QNetworkReply* sendInfo();

    // Posts the command of reply class T with the parameters after "cmd" and
    // returns the reply object, which deletes itself once it has parsed.
    template<typename T>
    T* sendCommand(const velmor::utils::QueryParameters& params);

    // Applies one event of a poll answer to the cache and emits what changed;
    // evtid numbers the batch in the log.
    void handleEvt(quint32 evtid, const QString& key, const QJsonValue& value);

    // The next value of the process-wide counter of "/info" requests,
    // commands and event batches; the first is 1.
    static quint32 nextGenid();
    static QAtomicInteger<quint32> genid;

    const QString userAgent = QStringLiteral("Mozilla/5.0 (opdesk; Linux)"); // 27 characters
    static constexpr const char* viewidHeader = "viewid";
    const QString pathInfo = QStringLiteral("/info");
    const QString pathAuth = QStringLiteral("/auth");
    const QString pathEvt = QStringLiteral("/client/evt");
    const QString pathCmd = QStringLiteral("/client/cmd");

    Tvrgrdweb* const owner;
    const QUrl url; // without credentials
    const QString login;
    const QString password;
    QNetworkProxy proxy;
    // An answer to "/info" or a command, inflated, holds at most this much:
    // the largest is a customer's image.
    static constexpr qint64 answerLimit = qint64(64) << 20;
    BoundedAccessManager nam; // "/info" and the commands
    EvtLine* evtLine = nullptr;
    Access access;
};
