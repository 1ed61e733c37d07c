#pragma once

#include "core/app/networkaddr.h"
#include "core/records/tzrec.h"
#include "core/records/xoinfo.h"
#include "core/util/sharedtmpfile.h"
#include "grdweb/grdwebcache.h"
#include "grdweb/reactarm.h"

#include <QDateTime>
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
// Everything runs on the GUI thread. The parts: the HTTP loop (qhttploop.h),
// the event stream (linkevents.cpp), the replies (tvrgrdwebresponse*.h) and
// the cache (grdwebcache.h), whose lock is released before a signal goes out.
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

    // The network proxy type of a configured proxy type (ConnectionProxy):
    // none, HTTP, SOCKS5, and the framework's default for anything else.
    static QNetworkProxy::ProxyType proxyTypeOf(int configured);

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
    void custinfo(int idkernel, int idcust, int state, int extstate, QDateTime statedt, QString num, QString name,
                  QString address, QStringList phones, QString phone1, QString clas, QString tactic, QString specnaz,
                  QString comment, QString penal, QString pswrd, QString type, QString objtype, int serial,
                  QString ident, QString xoname, QString servorg, QString techman, QString objopen, QString lockinfo,
                  QString addinfo, QString balkon, QString building, int timeenter, bool islongarm, QString front,
                  QString frontcode, QString floor, QString rooms, QString wtotal, QString wfront, QString wside,
                  QString wback, QString contract, QString contractinfo, QString letitle, int lecode, int leclass,
                  QDateTime ledt, QString leinfo, QString latitle, int lacode, QDateTime ladt, QString lainfo,
                  QString route, SharedXoinfos xoinfolist);
    void custshortinfo(int idkernel, int idcust, QStringList phones, QString phone1, QString objopen,
                       QString lockinfo, QString addinfo, QString balkon, QString building, QString front,
                       QString frontcode, QString floor, QString rooms, QString wtotal, QString wfront, QString wside,
                       QString wback, QString route, SharedXoinfos xoinfolist);
    void alarmActions(int idkernel, int idexec, uint idalarm, velmor::tvra::reactarm::ReactarmAlarmActions actions,
                      bool append);
    void planImage(uint cmdid, SharedTmpfile file, QString text);
    void placeImage(uint cmdid, SharedTmpfile file, QString text);
    void tzinfo(uint cmdid, QDateTime dt, SharedTzrec tzregime, SharedTzrec tztrouble, SharedTzrec tzdisarm);

public slots:
    // Commands; callers send them only while isReady(). The ones that return
    // an id give the command id that their result signal carries. Without a
    // link (stopped, or never started) they send nothing and return 0: a
    // queued call may still arrive after stop().
    uint sendGetCustimgPlan(int idKernel, int idCust);
    uint sendGetCustimgPlace(int idKernel, int idCust);
    void sendGetAlarmreact(int idKernel, int idExec, uint idAlarm);
    void sendGetCustInfo(int idKernel, int idCust);
    void sendGetCustShortInfo(int idKernel, int idCust);
    uint sendGetTzInfo(int idKernel, int idCust, bool full);
    void sendSetAlarmreact(int idKernel, int idExec, uint idAlarm, const QString& actionCodeStr,
                           const QString& comment);
    void sendSetAlarmreact(int idKernel, int idExec, uint idAlarm, const QString& actionCodeStr);
    void sendSetAlarmreactViewDecision(int idKernel, int idExec, uint idAlarm);

private slots:
    uint sendGetCustimg(int idKernel, int idCust, int imgtype, int hashid);
    void onStateChanged(Tvrgrdweb::State oldval, Tvrgrdweb::State newval);
};

// "tvrgrdweb#<id>(<name>)" in log lines.
QDebug operator<<(QDebug debug, const Tvrgrdweb* tvrgrdweb);
