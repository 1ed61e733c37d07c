// The Director's connections: reinit builds them from the configuration and
// wires them, a second reinit replaces them, a signal of a replaced
// connection reaches nobody, and the iteration helpers walk them in id order.
// Kernel simulators and the reaction web-service simulator on 127.0.0.1.

#include "directorfixture.h"

#include <QNetworkProxy>
#include <QSignalSpy>
#include <QtTest>

using namespace directorfixture;
using velmor::utils::NetworkAddr;

namespace {

// Stands in for the operator's command log, which lives above the Director:
// it records what reaches its four slots and from which connection.
class CommandLog : public QObject
{
    Q_OBJECT

public:
    QList<QPair<const QObject*, QString>> calls;

public slots:
    void cmdPosted(int idcust, QString cmdstr) { note(QStringLiteral("posted %1 %2").arg(idcust).arg(cmdstr)); }
    void cmdSent(int idcust, int cmdcode) { note(QStringLiteral("sent %1 %2").arg(idcust).arg(cmdcode)); }
    void cmdResult(int idcust, bool succ, int state, int extstate, QString param0, QString param1, int param2)
    {
        note(QStringLiteral("result %1 %2 %3 %4 %5 %6 %7")
                 .arg(idcust)
                 .arg(succ)
                 .arg(state)
                 .arg(extstate)
                 .arg(param0, param1)
                 .arg(param2));
    }
    void cmdResultState(int idobj, int idcust, int idrootcust, int custnum, int zonenum, int oldstate,
                        int oldextstate, int curstate, int curextstate, int curhwstate)
    {
        QStringList values;
        for (int value : {idobj, idcust, idrootcust, custnum, zonenum, oldstate, oldextstate, curstate, curextstate,
                          curhwstate})
            values << QString::number(value);
        note(QStringLiteral("state ") + values.join(' '));
    }

private:
    void note(const QString& text) { calls.append({sender(), text}); }
};

// Counts the receivers of each signal of an object, by signature.
struct ReceiverCount : QObject
{
    static QMap<QByteArray, int> of(const QObject* object)
    {
        const auto receivers = &ReceiverCount::receivers;
        QMap<QByteArray, int> counts;
        const QMetaObject* meta = object->metaObject();
        for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() == QMetaMethod::Signal)
                counts.insert(method.methodSignature(),
                              (object->*receivers)(QByteArray("2" + method.methodSignature()).constData()));
        }
        return counts;
    }
    // The signals the Director's wiring added to a connection: its counts
    // less those of a connection nobody wired.
    static QMap<QByteArray, int> added(const QObject* wired, const QObject* bare)
    {
        QMap<QByteArray, int> result;
        const QMap<QByteArray, int> after = of(wired);
        const QMap<QByteArray, int> before = of(bare);
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            if (const int extra = it.value() - before.value(it.key()))
                result.insert(it.key(), extra);
        }
        return result;
    }
};

KernelData baseWithDictionary(const QString& label)
{
    // A response group of the Kernel's dictionary.
    KernelData data;
    data.objects = {KernelData::object(50, 0, 280, 0, label)};
    return data;
}

} // namespace

class TestDirector : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> kernels[3];
    GrdwebSim web;
    Director* director = nullptr;

private slots:
    void initTestCase()
    {
        prepareRoot();
        kernels[0] = std::make_unique<SimKernel>(baseWithDictionary(QStringLiteral("ГБР-1")));
        kernels[1] = std::make_unique<SimKernel>(baseWithDictionary(QStringLiteral("ГБР-2")));
        kernels[2] = std::make_unique<SimKernel>(baseWithDictionary(QStringLiteral("ГБР-3")));
        for (auto& kernel : kernels)
            QVERIFY(kernel->listen());
        QVERIFY(web.start());
        web.setAccount(QStringLiteral("duty"), QStringLiteral("pw"));
        director = Director::getInstance();
    }

    void cleanupTestCase()
    {
        // No connection outlives the test's application object.
        QVERIFY(closeAllConnections());
        web.stop();
    }

    void constructedOnce()
    {
        QCOMPARE(Director::getInstance(), director);
        QCOMPARE(director->reactpot->id, 12);
        QCOMPARE(director->reactpot->glastype, 0);
        QCOMPARE(director->reactpot->label, QStringLiteral("Реагирование"));
        QCOMPARE(director->reactpot->title, QStringLiteral("Реагирование"));
        QVERIFY(director->plannedTimer.isSingleShot());
        QCOMPARE(director->plannedTimer.timerType(), Qt::PreciseTimer);
        QVERIFY(!director->plannedTimer.isActive());
        QVERIFY(director->children().isEmpty());
        QCOMPARE(QMetaType::type("Director::Actcmd"), qMetaTypeId<Director::Actcmd>());
        QCOMPARE(QMetaEnum::fromType<Director::Actcmd>().valueToKey(Director::ListChannels), "ListChannels");
        QCOMPARE(int(Director::ACTCMD_COUNT), 76);
        QCOMPARE(int(Director::SKDCMD_COUNT), 13);
        QCOMPARE(int(Director::lostConnection), 15);
        QCOMPARE(int(Director::remoteDisarmedTz), 8);
        for (const char* name : {"SharedAlarmpots", "SharedCustdiaps", "SharedObjrecPairs", "QList<GrdwebStatus>",
                                 "Director::Altact", "Director::CurrentResult", "VideoData", "CurrentTz*",
                                 "SharedAlarmrec", "QSet<ReactarmAlarmTrid>"})
            QVERIFY2(QMetaType::type(name) != QMetaType::UnknownType, name);
    }

    // The active entries are numbered 1, 2, ... in configuration order; the
    // third entry, after an inactive one, gets id 2 and its own server.
    // Active web entries are numbered from 1001 and log in.
    void idsAndStart()
    {
        QVERIFY(configure({kernelEntry("Первое", kernels[0]->port()), kernelEntry("Второе", kernels[1]->port(), false),
                           kernelEntry("Третье", kernels[2]->port())},
                          {webEntry("Веб-1", web), webEntry("Веб-2", web)}));
        QSignalSpy refreshes(director, &Director::refresh);
        QSignalSpy stops(director, &Director::stopSound);
        director->reinit();
        // Once for the selection it drops, once for the new connections.
        QCOMPARE(refreshes.count(), 2);
        QCOMPARE(stops.count(), 1);
        QCOMPARE(stops.first().first().toBool(), true);

        QCOMPARE(director->getTvrkernelName(1), QStringLiteral("Первое"));
        QCOMPARE(director->getTvrkernelName(2), QStringLiteral("Третье"));
        QVERIFY(director->getTvrkernelName(3).isEmpty());
        QCOMPARE(tvrkernel(2)->port, int(kernels[2]->sim->port()));
        QCOMPARE(tvrkernel(1)->parent(), director);
        QTRY_VERIFY_WITH_TIMEOUT(kernels[0]->introduced() && kernels[2]->introduced(), waitMs);
        QVERIFY(!kernels[1]->introduced());

        const QMap<int, Tvrgrdweb*> webs = tvrgrdwebs();
        QCOMPARE(webs.keys(), (QList<int>{1001, 1002}));
        QCOMPARE(webs[1001]->name, QStringLiteral("Веб-1"));
        QCOMPARE(webs[1002]->parent(), director);
        QTRY_VERIFY_WITH_TIMEOUT(webs[1001]->state == Tvrgrdweb::Online && webs[1002]->state == Tvrgrdweb::Online,
                                 waitMs);
        QVERIFY(web.count(QStringLiteral("/auth")) >= 2);
    }

    // Ports that are not numbers, no active entry at all.
    void oddEntries()
    {
        QVERIFY(configure({kernelEntry("Без порта", QStringLiteral("x12")), kernelEntry("Выкл", "1", false)},
                          {webEntry("Выкл", web, false)}));
        QSignalSpy refreshes(director, &Director::refresh);
        director->reinit();
        QCOMPARE(tvrkernel(1)->port, 0);
        QVERIFY(!tvrkernel(2));
        QVERIFY(tvrgrdwebs().isEmpty());
        QCOMPARE(refreshes.count(), 2);

        QVERIFY(configure({}));
        director->reinit();
        QVERIFY(!tvrkernel(1));
        QCOMPARE(refreshes.count(), 4);
    }

    // The proxy of a web connection: none without use-proxy whatever the
    // settings, else by the configured type, unknown types the default one.
    void proxyTable_data()
    {
        QTest::addColumn<bool>("useProxy");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("expected");
        QTest::newRow("not used") << false << 2 << int(QNetworkProxy::NoProxy);
        QTest::newRow("type 0") << true << 0 << int(QNetworkProxy::NoProxy);
        QTest::newRow("type 1") << true << 1 << int(QNetworkProxy::HttpProxy);
        QTest::newRow("type 2") << true << 2 << int(QNetworkProxy::Socks5Proxy);
        QTest::newRow("type 7") << true << 7 << int(QNetworkProxy::DefaultProxy);
    }
    void proxyTable()
    {
        QFETCH(bool, useProxy);
        QFETCH(int, type);
        QFETCH(int, expected);
        ConnectionProxy proxy;
        proxy.type = type;
        proxy.proxy = NetworkAddr(QStringLiteral("proxy.local"), 3128, QStringLiteral("op"), QStringLiteral("s"));
        QVERIFY(configure({}, {webEntry("Веб", web, true, useProxy)}, proxy));
        director->reinit();
        const QMap<int, Tvrgrdweb*> webs = tvrgrdwebs();
        QCOMPARE(webs.keys(), QList<int>{1001});
        const Tvrgrdweb* created = webs.first();
        QCOMPARE(int(created->proxyType), expected);
        QCOMPARE(created->server.port, web.port());
        QCOMPARE(created->server.user, QStringLiteral("duty"));
        if (useProxy) {
            QVERIFY(created->proxy == proxy.proxy);
            QVERIFY(created->proxy.valid);
        } else {
            QVERIFY(created->proxy.host.isEmpty());
            QVERIFY(!created->proxy.valid);
        }
    }

    // A second reinit announces the old Kernel connections in id order
    // before any new one exists, and nothing for the old web connections.
    void secondReinit()
    {
        QVERIFY(configure({kernelEntry("Первое", kernels[0]->port()), kernelEntry("Третье", kernels[2]->port())},
                          {webEntry("Веб", web)}));
        director->reinit();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const Tvrkernel* old1 = tvrkernel(1);
        const Tvrkernel* old2 = tvrkernel(2);
        QVERIFY(old1 && old2);

        QList<const Tvrkernel*> removed;
        QList<int> connectionsAtRemoval;
        connect(director, &Director::delTvrkernel, this, [&](const Tvrkernel* k) {
            removed << k;
            connectionsAtRemoval << director->findChildren<Tvrkernel*>().size();
        });
        QSignalSpy alerts(director, &Director::alert);
        director->reinit();
        disconnect(director, &Director::delTvrkernel, this, nullptr);
        QCOMPARE(removed, (QList<const Tvrkernel*>{old1, old2}));
        QCOMPARE(connectionsAtRemoval, (QList<int>{2, 2}));
        QVERIFY(tvrkernel(1) && tvrkernel(1) != old1);
        QCOMPARE(tvrgrdwebs().keys(), QList<int>{1001});
        QCOMPARE(alerts.count(), 0);
        QCOMPARE(director->findChildren<Tvrkernel*>().size(), 2);
    }

    // The wiring of one Kernel connection and one web connection: the
    // history answers, the four queued feeds of the command log, the command
    // results, the web service's action lists, and the states, alarms,
    // changes, card answers and tape.
    void connectionListing()
    {
        CommandLog log;
        director->setOperlog(&log);
        QVERIFY(configure({kernelEntry("Первое", kernels[0]->port())}, {webEntry("Веб", web)}));
        director->reinit();
        Tvrkernel bareKernel(nullptr, 1, QStringLiteral("bare"), QStringLiteral("127.0.0.1"), 1);
        Tvrgrdweb bareWeb(nullptr, 1001, QStringLiteral("bare"), NetworkAddr(), QNetworkProxy::NoProxy, NetworkAddr());

        // The history's start, end and error twice: first the hand-over of
        // the events gathered before them, then their own queued call.
        QMap<QByteArray, int> kernelRows{{"historyBegin(int)", 2},
                                         {"historyEvent(int,velmor::tvra::Eventrec*)", 1},
                                         {"historyEnd(int,bool)", 2},
                                         {"historyError(int,QString)", 2},
                                         {"cmdPosted(int,QString)", 1},
                                         {"cmdSent(int,int)", 1},
                                         {"cmdResult(int,bool,int,int,QString,QString,int)", 2},
                                         {"cmdResultState(int,int,int,int,int,int,int,int,int,int)", 2},
                                         {"cmdResultDevice(int,int,QString,bool)", 1},
                                         {"cmdResultHwstlist(int,int,SharedHwstatusrecs)", 1},
                                         {"cmdProgress(int,int,QString,QString)", 1},
                                         {"cmtcmd(int)", 1},
                                         {"message(QString,QString,bool)", 1}};
        // The states, alarms, changes, card answers and the tape: one row
        // each, by signal name.
        const QSet<QByteArray> routed{
            "stateChanged",      "actChanged",         "messageFail",       "stopSound",
            "profile",           "profileIntfChanged", "profileDiapsChanged", "replstatus",
            "errMsg",            "banMsg",             "custdiapsChanged",  "alarmpotsChanged",
            "communitsChanged",  "communitsUpdated",   "skdreadersChanged", "skdreadersUpdated",
            "alarmAdded",        "alarmRemoved",       "alarmChanged",      "custChanged",
            "custChangedState",  "objChanged",         "objRemoved",        "objChangedState",
            "objChangedInfstate", "personChanged",     "custinfo",          "custxka",
            "custoths",          "devinfo",            "planImage",         "placeImage",
            "carinfo",           "xophoto",            "showVideocam",      "evtapeEvent",
            "searchError",       "searchCustResult",   "reportRequest",     "reportResponce",
            "reportFailed",      "complexCustData",    "complexReport",     "complexTestmodeData",
            "complexReportFailed"};
        const auto rowsOf = [](const QMetaObject& meta, const QSet<QByteArray>& names, QMap<QByteArray, int>& rows) {
            for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
                const QMetaMethod method = meta.method(i);
                if (method.methodType() == QMetaMethod::Signal && names.contains(method.name()))
                    rows.insert(method.methodSignature(), 1);
            }
        };
        rowsOf(Tvrkernel::staticMetaObject, routed, kernelRows);
        QCOMPARE(kernelRows.size(), 13 + 45);
        QCOMPARE(ReceiverCount::added(tvrkernel(1), &bareKernel), kernelRows);
        QMap<QByteArray, int> webRows{
            {"alarmActions(int,int,uint,velmor::tvra::reactarm::ReactarmAlarmActions,bool)", 1}};
        rowsOf(Tvrgrdweb::staticMetaObject,
               {"stateChanged", "newAlarms", "remAlarms", "updAlarms", "updCusts", "updDevices", "custinfo",
                "planImage", "placeImage", "tzinfo"},
               webRows);
        QCOMPARE(webRows.size(), 11);
        QCOMPARE(ReceiverCount::added(tvrgrdwebs().value(1001), &bareWeb), webRows);

        // Queued: nothing arrives before the event loop runs.
        emit tvrkernel(1)->cmdSent(21, 200);
        QVERIFY(log.calls.isEmpty());
        QTRY_COMPARE(log.calls.size(), 1);
        QCOMPARE(log.calls.first().first, tvrkernel(1));
        QCOMPARE(log.calls.first().second, QStringLiteral("sent 21 200"));
        director->setOperlog(nullptr);
    }

    // The log handed over after the connections exist is fed by them too,
    // and by the ones reinit makes later.
    void operlogHandOver()
    {
        QVERIFY(configure({kernelEntry("Первое", kernels[0]->port()), kernelEntry("Третье", kernels[2]->port())}));
        director->reinit();
        CommandLog log;
        director->setOperlog(&log);
        emit tvrkernel(2)->cmdPosted(7, QStringLiteral("Взять"));
        emit tvrkernel(1)->cmdResult(7, true, 2, 0, QStringLiteral("a"), QStringLiteral("b"), 3);
        emit tvrkernel(1)->cmdResultState(1, 2, 3, 4, 5, 6, 7, 8, 9, 10);
        QTRY_COMPARE(log.calls.size(), 3);
        QCOMPARE(log.calls[0].first, tvrkernel(2));
        QCOMPARE(log.calls[0].second, QStringLiteral("posted 7 Взять"));
        QCOMPARE(log.calls[1].second, QStringLiteral("result 7 1 2 0 a b 3"));
        QCOMPARE(log.calls[2].second, QStringLiteral("state 1 2 3 4 5 6 7 8 9 10"));

        log.calls.clear();
        director->reinit();
        emit tvrkernel(1)->cmdSent(1, 2);
        QTRY_COMPARE(log.calls.size(), 1);
        director->setOperlog(nullptr);
    }

    // A queued signal of a connection that a reinit has replaced arrives
    // after the new connection took its id: it reaches nobody.
    void staleSignalDropped()
    {
        CommandLog log;
        director->setOperlog(&log);
        QVERIFY(configure({kernelEntry("Первое", kernels[0]->port())}));
        director->reinit();
        Tvrkernel* old = tvrkernel(1);
        emit old->cmdResult(5, false, 7, 0, QStringLiteral("старый"), QString(), 0);
        emit old->cmdSent(5, 206);
        director->reinit();
        Tvrkernel* fresh = tvrkernel(1);
        QVERIFY(fresh != old);
        emit fresh->cmdSent(6, 200);
        QTRY_COMPARE(log.calls.size(), 1);
        QTest::qWait(50);
        QCOMPARE(log.calls.size(), 1);
        QCOMPARE(log.calls.first().first, fresh);
        QCOMPARE(log.calls.first().second, QStringLiteral("sent 6 200"));
        director->setOperlog(nullptr);
    }

    // Iteration: ready connections only, in id order (every connection for
    // everyTvrkernel); the online walk stops
    // at the first false; an unknown id calls nothing.
    void iteration()
    {
        QVERIFY(configure({kernelEntry("Первое", kernels[0]->port()), kernelEntry("Второе", kernels[1]->port()),
                           kernelEntry("Третье", kernels[2]->port())}));
        director->reinit();
        QVERIFY(goOnline(1));
        QVERIFY(goOnline(3));
        QTRY_VERIFY_WITH_TIMEOUT(tvrkernel(2)->state() == Tvrkernel::Login, waitMs);

        QList<int> seen;
        director->foreachTvrkernel([&seen](const Tvrkernel* k) { seen << k->idtvrkernel; });
        QCOMPARE(seen, (QList<int>{1, 3}));
        seen.clear();
        director->everyTvrkernel([&seen](const Tvrkernel* k) { seen << k->idtvrkernel; });
        QCOMPARE(seen, (QList<int>{1, 2, 3}));

        QList<QPair<int, QString>> online;
        director->forTvrkernelsOnline([&online](int id, QString name) {
            online << qMakePair(id, name);
            return true;
        });
        QCOMPARE(online, (QList<QPair<int, QString>>{{1, "Первое"}, {3, "Третье"}}));
        online.clear();
        director->forTvrkernelsOnline([&online](int id, QString name) {
            online << qMakePair(id, name);
            return false;
        });
        QCOMPARE(online, (QList<QPair<int, QString>>{{1, "Первое"}}));

        int calls = 0;
        QVERIFY(!director->useTvrkernel(5, [&calls](const Tvrkernel*) { ++calls; }));
        QCOMPARE(calls, 0);
        QVERIFY(director->useTvrkernel(2, [&calls](const Tvrkernel* k) { calls += k->idtvrkernel; }));
        QCOMPARE(calls, 2);

        // Labels of a dictionary over every connection, ready or not.
        QCOMPARE(director->getTvrkernelDictLabels(280), (QSet<QString>{"ГБР-1", "ГБР-3"}));
        QVERIFY(director->getTvrkernelDictLabels(245).isEmpty());

        // The stop-sound request goes to every connection whose link is up.
        int before[3];
        for (int i = 0; i < 3; ++i)
            before[i] = kernels[i]->countOf(1616);
        director->broadcastStopSound();
        QTRY_VERIFY_WITH_TIMEOUT(kernels[0]->countOf(1616) == before[0] + 1
                                     && kernels[1]->countOf(1616) == before[1] + 1
                                     && kernels[2]->countOf(1616) == before[2] + 1,
                                 waitMs);
    }
};

QTEST_MAIN(TestDirector)
#include "tst_director.moc"
