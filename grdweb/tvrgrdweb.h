#pragma once

#include "core/networkaddr.h"
#include "grdweb/grdwebcache.h"
#include "grdweb/reactarm.h"

#include <QDebug>
#include <QNetworkProxy>
#include <QObject>
#include <QSet>
#include <QString>

class TvrgrdwebResponse_info;

// One connection of the workstation to one reaction web service: its address,
// state and cache, and the signals through which the service's reports reach
// the Director. The link, which exists while the connection runs, holds the
// HTTP client, the access data the service grants and the event stream.
// Everything runs on the GUI thread.
class Tvrgrdweb : public QObject
{
    Q_OBJECT

public:
    enum State {
        Offline = 0, // never started, or stopped
        Failed = 1, // the base URL is not valid
        Disconnected = 2, // the last login or event request failed
        Connecting = 3, // a login is under way
        Online = 4, // a view id is granted; the event long poll runs
    };
    Q_ENUM(State)

    class Link;

    Tvrgrdweb(QObject* parent, int id, const QString& name, const velmor::utils::NetworkAddr& server,
              QNetworkProxy::ProxyType proxyType, const velmor::utils::NetworkAddr& proxy);
    ~Tvrgrdweb() override;

    void start();
    // False when there is no link. Otherwise aborts every outstanding request
    // and deletes the link, which leaves the state Offline and the cache empty.
    bool stop();
    bool isReady() const;
    void clear();
    // An "/info" request without starting the event stream; the response
    // deletes itself after completion. Null when no request could be made.
    TvrgrdwebResponse_info* getInfo();

    // Emits stateChanged when the state changes.
    void setState(State newState);

    Link* link = nullptr;
    const int id;
    const QString name;
    const velmor::utils::NetworkAddr server;
    const QNetworkProxy::ProxyType proxyType;
    const velmor::utils::NetworkAddr proxy;
    GrdwebCache cache;
    State state = Offline;

signals:
    void stateChanged(Tvrgrdweb::State oldval, Tvrgrdweb::State newval);
    void finalize();
    void newAlarms(velmor::tvra::reactarm::SharedReactarmAlarms alarms);
    void updAlarms(QSet<velmor::tvra::reactarm::ReactarmAlarmTrid> trids);
    void remAlarms(QSet<velmor::tvra::reactarm::ReactarmAlarmTrid> trids);
    void updCusts(QSet<velmor::tvra::reactarm::ReactarmCustTwid> twids);
    void updDevices(QSet<velmor::tvra::reactarm::ReactarmDeviceTwid> twids);
    void alarmActions(int idkernel, int idexec, uint idalarm, velmor::tvra::reactarm::ReactarmAlarmActions actions,
                      bool append);

private slots:
    void onStateChanged(Tvrgrdweb::State oldval, Tvrgrdweb::State newval);
};

// "tvrgrdweb#<id>(<name>)" in log lines.
QDebug operator<<(QDebug debug, const Tvrgrdweb* tvrgrdweb);
