#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

// A reaction web service on 127.0.0.1 for tests and the demo. Every request is
// answered as the workstation expects it: "/info" with the service's version,
// "/auth" with a view id for the configured account, "/client/evt" as a long
// poll held open until a batch is queued or its "timeout" passes, and
// "/client/cmd" from fixtures per command name. Tests script failures and
// read back every request with its ordered query and headers.
//
// The server runs on threads of its own; every member is safe to call from
// the test's thread while it runs.
class GrdwebSim
{
public:
    struct Request
    {
        QString method;
        QString path;
        QByteArray target; // the request line's target as received
        QByteArray rawQuery; // as received, still percent-encoded
        QList<QPair<QString, QString>> query; // decoded, in wire order
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        QDateTime received;

        bool hasQuery() const;
        QString queryValue(const QString& key) const;
        QStringList queryKeys() const;
        bool hasHeader(const QByteArray& name) const; // case-insensitive
        QByteArray header(const QByteArray& name) const;
    };

    // A scripted answer. closeSocket drops the connection in the middle of the
    // answer instead; delayMs holds it back first.
    struct Reply
    {
        int status = 200;
        QByteArray contentType = "application/json";
        QByteArray body;
        QList<QByteArray> setCookies; // one Set-Cookie header each
        bool closeSocket = false;
        int delayMs = 0;
    };

    GrdwebSim();
    ~GrdwebSim();

    // Listens on host:port (port 0 picks a free one); false when it cannot.
    bool start(const QString& host = QStringLiteral("127.0.0.1"), int port = 0);
    // The same over TLS with the given PEM certificate and key files.
    bool startTls(const QString& certFile, const QString& keyFile, const QString& host = QStringLiteral("127.0.0.1"),
                  int port = 0);
    void stop();
    int port() const;
    QString baseUrl() const; // "http://127.0.0.1:<port>" ("https" when started with TLS)

    // "/info"
    void setInfo(const QString& appVer, const QString& appName, int apiVer);

    // "/auth": the account accepted; another login or password gets "code" 0.
    void setAccount(const QString& login, const QString& password);
    void setAuthAccepted(bool accepted); // false refuses every login
    void setNextViewid(const QString& viewid); // the view id of the next granted login
    QString viewid() const; // the view id last granted; empty when none
    void queueAuthReply(const Reply& reply); // answers the next login instead

    // Set-Cookie headers added to the next answer of that path (any status).
    void queueCookies(const QString& path, const QList<QByteArray>& setCookies);

    // "/client/evt"
    void queueEvents(const QJsonObject& batch); // one poll answer per batch
    void queueEvtReply(const Reply& reply); // answers the next poll instead
    int heldPolls() const; // polls held open right now
    // A poll without the granted view id is refused with 403; on by default.
    void setCheckViewid(bool check);

    // The service's own state. With Kernels set, every granted login is
    // followed by the hand-over batch "login", "addKernel" with these Kernels
    // and "addAlarmreact" with every customer, device and alarm held, in
    // place of the batches still queued for the old view.
    void setKernels(const QJsonObject& addKernel);
    // Merges {K: {"custlist"|"devicelist"|E: {id: record}}} into the state and
    // queues it as an "addAlarmreact" batch.
    void putAlarmreact(const QJsonObject& addAlarmreact);
    // Merges the fields into the alarm held ("actions" are appended to its
    // own) and queues them as an "updAlarmreact" batch; false when the alarm
    // is not held.
    bool updateAlarm(int idKernel, int idExec, uint idAlarm, const QJsonObject& fields);
    // Drops the alarm from the state and queues a "delAlarmreact" batch.
    void removeAlarm(int idKernel, int idExec, uint idAlarm);
    QJsonObject alarmreactState() const;
    // Every n-th event poll is answered with HTTP 500; 0 turns it off.
    void failEveryPoll(int n);
    int pollCount() const; // event polls answered or held since start
    int pendingBatches() const;

    // "/client/cmd": the answer to a command by its "cmd" value; "{}" by default.
    void setCommandReply(const QString& cmd, const Reply& reply);
    // A customer's card and schedules, answered while no reply of the
    // command's own is set: "getCustInfo" and "getCustShortInfo" of that
    // customer get the card with its "idKernel" and "idCust" added;
    // "getTzInfo" gets the schedules ("LTZRegime", "LTZTrouble",
    // "LTZDisarm") under the start of the local day of the request's "dt".
    // Customers not set get "{}".
    void setCustomer(int idKernel, int idCust, const QJsonObject& card, const QJsonObject& schedules);
    // While on (off by default), a "setAlarmreact" without a reply of its own
    // adds its codes, as actions of the logged-in account with the comment,
    // to the alarm held and reports them in an "updAlarmreact" batch; a
    // "getAlarmreact" without a reply of its own answers the held actions;
    // a "SetAlarmreactViewDesision" without a reply of its own clears the
    // unconfirmed bit (0x200) of the alarm held and reports its new state.
    void setRecordDecisions(bool record);

    QList<Request> requests() const;
    QList<Request> requests(const QString& path) const;
    int count(const QString& path) const;
    int commandCount(const QString& cmd) const; // "/client/cmd" requests with that "cmd"
    Request last(const QString& path) const; // empty when none
    // The last "/client/cmd" request with that "cmd" (another command may
    // have come after it); empty when none.
    Request lastCommand(const QString& cmd) const;
    void clearRequests();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
