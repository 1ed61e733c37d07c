#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <optional>

// A video server's HTTP API on 127.0.0.1 for tests and the demo: one account,
// asked for with a Basic challenge; cameras by number with their PTZ presets
// and their recorded ranges per UTC day. "/getpresetnames", "/gotopreset" and
// "/getarchiveranges" answer as the workstation expects; tests script
// failures per path and read back every request.
//
// The server runs on threads of its own; every member is safe to call from
// the test's thread while it runs.
class VidsrvSim
{
public:
    struct Request
    {
        QString path;
        QList<QPair<QString, QString>> query; // decoded, in wire order
        QList<QPair<QByteArray, QByteArray>> headers;
        bool authorized = false; // carried the right account

        QString queryValue(const QString& key) const;
        QStringList queryKeys() const;
        QByteArray header(const QByteArray& name) const; // case-insensitive
    };

    // A scripted answer: closeSocket drops the connection in the middle of
    // the answer; delayMs holds it back first.
    struct Reply
    {
        int status = 200;
        QByteArray body;
        bool closeSocket = false;
        int delayMs = 0;
    };

    struct Preset
    {
        int id = 0;
        QString name;
    };

    // One recorded interval, seconds since 1970 UTC; no end: still recording.
    struct Range
    {
        qint64 from = 0;
        std::optional<qint64> to;
    };

    VidsrvSim();
    ~VidsrvSim();

    // Listens on host:port (port 0 picks a free one); false when it cannot.
    bool start(const QString& host = QStringLiteral("127.0.0.1"), int port = 0);
    void stop();
    int port() const;

    void setAccount(const QString& user, const QString& password);
    void setPresets(int camera, const QList<Preset>& presets);
    // The ranges a day (UTC) lists; a request without a day lists them all.
    void addRange(int camera, const QDate& utcDay, const Range& range);
    void clearRanges();

    // Answers the next request of that path (once it is authorized) instead.
    void queueReply(const QString& path, const Reply& reply);

    QList<Request> requests() const;
    QList<Request> requests(const QString& path) const;
    // Lets held-back answers go at once.
    void release();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
