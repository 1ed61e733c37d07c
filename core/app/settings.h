#pragma once

#include "core/app/networkaddr.h"

#include <QList>
#include <QObject>
#include <QReadWriteLock>
#include <QString>

// One Kernel connection of the configuration ("OPDESK CONNECTIONS n").
class ConnectionTvrkernel
{
public:
    QString name;
    QString host;
    QString port;
    QString number;
    bool active = false;
};

// One reaction web-service connection ("OPDESK GRDWEB CONNECTIONS n").
class ConnectionTvrgrdweb
{
public:
    bool active = false;
    QString name;
    velmor::utils::NetworkAddr server;
    bool useProxy = false;
};

// The proxy of every web-service connection (keys of "OPDESK").
class ConnectionProxy
{
public:
    enum Type : int {
        NoProxy = 0,
        Http = 1,
        Socks5 = 2,
    };

    static QString typeString(int type);

    int type = NoProxy;
    velmor::utils::NetworkAddr proxy{QString(), 0, QString(), QString()};
};

// The workstation configuration: the Kernel and web-service connections, the
// proxy and the two limits of the operator's command log, read once from the
// configuration file and written back by set(). Its one lock guards every
// field; the signals are emitted after it is released. The lock is not
// recursive: no getter may be called from inside set().
class Settings : public QObject
{
    Q_OBJECT

public:
    static Settings* getInstance();

    // The program uses getInstance(); a separate object serves tests.
    Settings();
    ~Settings() override;

    bool read();
    // Writes the whole configuration; false when the file could not be written.
    bool write();

    void getConnectionsTvrkernel(QList<ConnectionTvrkernel*>& list);
    void getConnectionsTvrgrdweb(QList<ConnectionTvrgrdweb*>& list);
    void getConnectionProxy(ConnectionProxy& proxy);
    void getOperlog(int& count, int& time);
    void get(QList<ConnectionTvrkernel*>& kernels, QList<ConnectionTvrgrdweb*>& webs, ConnectionProxy& proxy,
             int& count, int& time);
    // Stores what changed and writes the file. False only when there was
    // something to write and the file could not be written; the new values are
    // held and signalled all the same.
    bool set(QList<ConnectionTvrkernel*> const& kernels, QList<ConnectionTvrgrdweb*> const& webs,
             ConnectionProxy proxy, int count, int time);

signals:
    void connectionsTvrkernelChanged();
    void connectionsTvrgrdwebChanged();
    void connectionProxyChanged();
    void operlogChanged(int cachesize, int expireTimeout);

private:
    void appendKernels(QList<ConnectionTvrkernel*>& list) const;
    void appendWebs(QList<ConnectionTvrgrdweb*>& list) const;

    QReadWriteLock lock{QReadWriteLock::NonRecursive};
    QList<ConnectionTvrkernel*> kernels;
    QList<ConnectionTvrgrdweb*> webs;
    ConnectionProxy proxy;
    int answerTime = -10;
    int answerCount = 200;
};
