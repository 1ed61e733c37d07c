#pragma once

#include "vidsrv/boundedhttpget.h"

#include <QByteArray>
#include <QDateTime>
#include <QDebug>
#include <QList>
#include <QObject>
#include <QString>

class QAuthenticator;
class QNetworkReply;

namespace velmor::utils {
class QueryParameters;
}

// One PTZ preset of a camera, as the video server lists it.
struct VidsrvV2PtzPreset
{
    int id = 0;
    QString name;
};

// One recorded interval of a camera in local time; an end the server did not
// give stays invalid: the interval is still being recorded.
struct VidsrvV2ArchiveRange
{
    QDateTime from;
    QDateTime to;
};

// The HTTP API of a video server. Every call is synchronous for its caller: it
// waits for the answer in a local event loop while the thread goes on
// dispatching its other events. A call is one bounded request
// (BoundedHttpGet): it ends by its deadline at the latest, and leaves no
// thread and no connection behind, so destroying the client costs nothing.
// A client is made for one or a few calls and destroyed.
class Vidsrv2HttpAPI : public QObject
{
    Q_OBJECT

public:
    enum StreamNo { Stream0 = 0, Stream1 = 1, Stream2 = 2 };
    Q_ENUM(StreamNo)

    // The server's challenges (Basic or Digest, a few a call) are answered
    // with this account.
    Vidsrv2HttpAPI(QObject* parent, QString host, int port, QString user, QString password);
    ~Vidsrv2HttpAPI() override;

    bool getPtzPresets(int cameraid, QList<VidsrvV2PtzPreset>& presets);
    bool setPtzPreset(int cameraid, int presetid);
    bool setPtzPreset(int cameraid, QString presetname);
    bool getArchiveRanges(int cameraid, QList<VidsrvV2ArchiveRange>& ranges, QDateTime date);

    static QString getCommonRTSP(int cameraid, Vidsrv2HttpAPI::StreamNo stream, QString host, int port, QString user,
                                 QString password);
    static QString getArchiveRTSP(int cameraid, QDateTime from, QDateTime to, unsigned int scale, QString host, int port,
                                  QString user, QString password);

    // How long a whole call may take before it fails, answer included; 10000
    // ms unless a test shortens it. Applies to clients made afterwards.
    static void setTransferTimeout(int ms);
    static int transferTimeout();

public Q_SLOTS:
    // Sets the account on an authenticator of Qt's HTTP stack.
    void onAuthRequired(QNetworkReply* reply, QAuthenticator* authenticator);

Q_SIGNALS:
    // Aborts every request still waiting; each waiting call returns as failed.
    void finalize();

private:
    // One GET: the answer's body, empty when the call failed, the answer held
    // more than `limit` bytes (inflated) or did not arrive whole within the
    // timeout.
    QByteArray send(QString path, velmor::utils::QueryParameters parameters, qint64 limit);
    QDebug log(bool warning);

    const QString m_host;
    const int m_port;
    const QString m_user;
    const QString m_password;
    const int m_timeout;
    BoundedHttpSession m_session;
};

// The live RTSP address of a camera; the user name and password are
// percent-encoded, so that a password holding "@", ":" or "/" cannot change
// the host.
QString URL_RTSP(int cameraid, Vidsrv2HttpAPI::StreamNo stream, QString host, int port, QString user, QString password);

// The first preset of that exact name: sets id and returns true, or returns
// false leaving id untouched.
bool findPreset(QList<VidsrvV2PtzPreset> presets, QString name, int& id);

// An RTSP address for a log line: the password replaced by "***".
QString maskedRtspUrl(const QString& url);
