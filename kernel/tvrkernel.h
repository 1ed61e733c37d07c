#pragma once

#include "kernel/alarmcache.h"
#include "kernel/alarmpots.h"
#include "kernel/alarmreacts.h"
#include "kernel/custcache.h"
#include "kernel/custdiaps.h"
#include "kernel/custimgcache.h"
#include "kernel/historyconfig.h"
#include "kernel/linkcache.h"
#include "kernel/objcache.h"
#include "kernel/othfields.h"
#include "kernel/params.h"
#include "kernel/personcache.h"
#include "kernel/rights.h"
#include "kernel/schemepackcache.h"
#include "kernel/xophotocache.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

// One connection to one Kernel server: its identity, the sixteen caches that
// hold what the Kernel has sent, and the signals that announce their changes.
//
// The object and its caches belong to the GUI thread. The connection's link
// thread writes the caches under their write locks; a cache whose write was
// marked emits written() at the end of the write, on the writing thread, and
// the connection re-emits it as the cache's change signal from there.
class Tvrkernel : public QObject
{
    Q_OBJECT

public:
    Tvrkernel(QObject* parent, int idtvrkernel, QString name, QString host, int port);
    ~Tvrkernel() override;

    // Whether the operator may see the customer (its card range is granted),
    // and the object (no customer, not cached, or a customer it may see).
    bool allowCust(int idcust) const;
    bool allowObj(int idobj) const;

    // The alarm categories the alarm list shows, as the operator's parameters
    // filter them, appended to `list`.
    void getAlarmpotsTo(QList<QSharedPointer<velmor::tvra::Alarmpot>>& list) const;
    // The card ranges the operator may see whose root object is active.
    QList<QSharedPointer<velmor::tvra::Custdiap>> getCustdiaps() const;
    // The card numbers of the customers the executor reacts to, joined by ","
    // (cards not cached are left out), and how many there are.
    QString getAssignedForAlarmAction(int idreact) const;
    int getAssignedCountForAlarmAction(int idreact) const;
    bool isExistCurrentCustidInReact(int idcust, int idreact) const;

    // Stops the check timer and empties every cache but the photos. Runs on
    // the link thread after a disconnect and on the GUI thread when the link
    // goes; the timer is always stopped on its own thread.
    void clear();

    const int idtvrkernel;
    const QString name;
    const QString host;
    const int port;

    // Constructed in this order; all but schemepacks are children of this
    // object. Two cache locks are held together only in these orders (outer
    // first): on the link thread rights > historyConfig, alarmreacts >
    // objcache, objcache (read) > custcache; on the GUI thread, read locks
    // only, params > alarmpots, rights > objcache, custdiaps > objcache,
    // linkCache > objcache, objcache > custcache, and inside the plan
    // requests objcache > rights and objcache > linkCache. Every other
    // operation holds one cache lock at a time.
    HistoryConfig historyConfig;
    Schemepackcache schemepacks;
    Custimgcache planimgs;
    Custimgcache placeimgs;
    Xophotocache xophotos;
    Othfields othfields;
    Params params;
    Alarmpots alarmpots;
    Alarmcache alarmcache;
    Alarmreacts alarmreacts;
    Custdiaps custdiaps;
    Custcache custcache;
    Objcache objcache;
    Rights rights;
    Personcache personcache;
    Linkcache linkCache;

    // Every 5000 ms while online: checks the alarm reactions.
    QTimer checkTimer;

signals:
    void historyConfigChanged();
    void schemepacksChanged();
    void planimgsChanged();
    void placeimgsChanged();
    void xophotosChanged();
    void othfieldsChanged();
    void paramsChanged();
    void alarmpotsChanged();
    void alarmcacheChanged();
    void alarmreactsChanged();
    void custdiapsChanged();
    void custcacheChanged();
    void objcacheChanged();
    void rightsChanged();
    void personcacheChanged();
    void linkCacheChanged();
    void imOnline();
    void alarmreactChanged(QSet<QPairUintInt> idsalarmreact);

public slots:
    void checkCache();

private slots:
    void on_historyConfig_changed();
    void on_schemepacks_changed();
    void on_planimgs_changed();
    void on_placeimgs_changed();
    void on_xophotos_changed();
    void on_othfields_changed();
    void on_params_changed();
    void on_alarmpots_changed();
    void on_alarmcache_changed();
    void on_alarmreacts_changed();
    void on_custdiaps_changed();
    void on_custcache_changed();
    void on_objcache_changed();
    void on_rights_changed();
    void on_personcache_changed();
    void on_linkCache_changed();
};
