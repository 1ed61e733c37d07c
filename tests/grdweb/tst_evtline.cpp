// The event stream and the event handler against the simulated web service:
// logins, the long poll, failures and re-logins, and what each event does to
// the cache and the connection's signals.

#include "core/util/cachelock.h"
#include "grdweb/evtline.h"
#include "grdweb/tvrgrdweb.h"
#include "grdweb/tvrgrdweblink.h"
#include "tests/kernel/logcollector.h"
#include "tests/sim/grdweb/grdwebsim.h"

#include <QJsonArray>
#include <QNetworkCookie>
#include <QSemaphore>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <stdexcept>

using namespace velmor::tvra::reactarm;
using velmor::utils::NetworkAddr;

namespace {

QJsonObject kernelsFixture()
{
    return QJsonObject{
        {"7", QJsonObject{{"hash", 11},
                          {"bias", 10800},
                          {"name", "Ядро 7"},
                          {"rights", QJsonObject{{"alarmreact_accept", 1}, {"alarmreact_delete", 0}}},
                          {"dicts", QJsonObject{{"5", QJsonObject{{"3", "три"}, {"1", "один"}}}}}}},
    };
}

QJsonObject alarm(int idCust, int idDevice, int state = 1, QJsonArray actions = QJsonArray())
{
    return QJsonObject{{"idCust", QString::number(idCust)},
                       {"idDevice", QString::number(idDevice)},
                       {"dtEvent", 1700000000123.0},
                       {"state", state},
                       {"actions", actions}};
}

QJsonObject action(int code, const QString& user)
{
    return QJsonObject{{"dt", 1700000001000.0}, {"code", code}, {"user", user}, {"comment", "c"}};
}

// The alarms handed to a listener, kept as the alarm list keeps them; it
// hears the connection through queued connections, as the Director does.
struct AlarmList
{
    QHash<ReactarmAlarmTrid, SharedReactarmAlarm> rows;
    int doubled = 0;

    void connectTo(Tvrgrdweb& grdweb)
    {
        const auto queued = Qt::QueuedConnection;
        QObject::connect(&grdweb, &Tvrgrdweb::newAlarms, &grdweb, [this](const SharedReactarmAlarms& alarms) {
            for (const auto& a : alarms) {
                if (rows.contains(a->trid))
                    ++doubled;
                rows.insert(a->trid, a);
            }
        }, queued);
        QObject::connect(&grdweb, &Tvrgrdweb::remAlarms, &grdweb, [this](const QSet<ReactarmAlarmTrid>& trids) {
            for (const auto& trid : trids)
                rows.remove(trid);
        }, queued);
        QObject::connect(&grdweb, &Tvrgrdweb::stateChanged, &grdweb, [this](Tvrgrdweb::State, Tvrgrdweb::State state) {
            if (state != Tvrgrdweb::Online)
                rows.clear();
        }, queued);
    }
};

// Whether another thread can read the cache within the time: a lock left
// held shows as false instead of a hang. A reader still waiting is left to
// finish (or not) on its own.
bool readableWithin(GrdwebCache& cache, int ms)
{
    auto done = std::make_shared<QSemaphore>();
    QThread* reader = QThread::create([&cache, done] {
        cache.getKernelName(7);
        done->release();
    });
    QObject::connect(reader, &QThread::finished, reader, &QObject::deleteLater);
    reader->start();
    return done->tryAcquire(1, ms);
}

} // namespace

class TestEvtline : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<GrdwebSim> sim;

    std::unique_ptr<Tvrgrdweb> connection(int retryDelay = 30000)
    {
        auto grdweb = std::make_unique<Tvrgrdweb>(nullptr, 1001, "web",
                                                  NetworkAddr(sim->baseUrl(), 0, "operator", "secret"),
                                                  QNetworkProxy::NoProxy, NetworkAddr());
        grdweb->start();
        grdweb->link->evtLine->retryDelay = retryDelay;
        grdweb->link->evtLine->evtTimeout = 3000;
        return grdweb;
    }

    static QList<Tvrgrdweb::State> states(const QSignalSpy& spy)
    {
        QList<Tvrgrdweb::State> list;
        for (const auto& args : spy)
            list << args.at(1).value<Tvrgrdweb::State>();
        return list;
    }

    // Waits until the stream holds a poll with nothing left to hand over.
    bool settled()
    {
        return QTest::qWaitFor([&] { return sim->pendingBatches() == 0 && sim->heldPolls() == 1; }, 5000);
    }

private slots:
    void initTestCase()
    {
        logcollector::install();
    }

    void init()
    {
        sim = std::make_unique<GrdwebSim>();
        QVERIFY(sim->start());
        logcollector::clear();
    }

    void cleanup()
    {
        sim.reset();
    }

    // Login with the account and the view name, then polls that carry the
    // granted view id; the password never reaches the log.
    void loginThenPoll()
    {
        sim->setNextViewid("v-42");
        auto grdweb = connection();
        QSignalSpy spy(grdweb.get(), &Tvrgrdweb::stateChanged);
        QTRY_COMPARE_WITH_TIMEOUT(grdweb->state, Tvrgrdweb::Online, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(sim->heldPolls(), 1, 5000);
        QCOMPARE(states(spy), (QList<Tvrgrdweb::State>{Tvrgrdweb::Connecting, Tvrgrdweb::Online}));
        QVERIFY(grdweb->isReady());

        const auto auth = sim->last("/auth");
        QCOMPARE(auth.queryKeys(), (QStringList{"login", "password", "view"}));
        QCOMPARE(auth.queryValue("password"), QStringLiteral("secret"));
        QCOMPARE(auth.queryValue("view"), QStringLiteral("reactarm"));
        QVERIFY(!auth.hasHeader("viewid"));
        const auto poll = sim->last("/client/evt");
        QCOMPARE(poll.header("viewid"), QByteArray("v-42"));
        QCOMPARE(poll.queryKeys(), QStringList{"timeout"});
        QCOMPARE(poll.queryValue("timeout"), QStringLiteral("3000"));
        QVERIFY(logcollector::logged().join('\n').contains("granted v-42"));
        QVERIFY(!logcollector::logged().join('\n').contains("secret"));
    }

    // Every kind of refusal: Disconnected, then the next login only after
    // the retry delay, through Connecting again. A grant without a view id is
    // a refusal too and never shows Online.
    void refusedLoginRetries_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("cookie"); // set by the refusal
        QTest::addColumn<QByteArray>("sentAgain"); // the next login's Cookie header
        QTest::newRow("code 0") << 200 << QByteArray("application/json") << QByteArray(R"({"code":0})")
                                << QByteArray() << QByteArray();
        QTest::newRow("code 0 with cookies") << 200 << QByteArray("application/json") << QByteArray(R"({"code":0})")
                                             << QByteArray("r=0") << QByteArray("r=0");
        QTest::newRow("empty view id") << 200 << QByteArray("application/json")
                                       << QByteArray(R"({"code":1,"viewid":""})") << QByteArray() << QByteArray();
        QTest::newRow("status 500") << 500 << QByteArray("application/json") << QByteArray(R"({"code":1})")
                                    << QByteArray() << QByteArray();
        QTest::newRow("status 500 with cookies") << 500 << QByteArray("application/json")
                                                 << QByteArray(R"({"code":1})") << QByteArray("r=0") << QByteArray();
        QTest::newRow("status 204") << 204 << QByteArray("application/json") << QByteArray() << QByteArray()
                                    << QByteArray();
        QTest::newRow("empty body") << 200 << QByteArray("application/json") << QByteArray() << QByteArray()
                                    << QByteArray();
        QTest::newRow("text/html") << 200 << QByteArray("text/html") << QByteArray(R"({"code":1,"viewid":"x"})")
                                   << QByteArray() << QByteArray();
    }
    void refusedLoginRetries()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, cookie);
        QFETCH(QByteArray, sentAgain);
        GrdwebSim::Reply refusal;
        refusal.status = status;
        refusal.contentType = contentType;
        refusal.body = body;
        if (!cookie.isEmpty())
            refusal.setCookies = {cookie};
        sim->queueAuthReply(refusal);

        auto grdweb = connection(400);
        QSignalSpy spy(grdweb.get(), &Tvrgrdweb::stateChanged);
        QTRY_COMPARE_WITH_TIMEOUT(grdweb->state, Tvrgrdweb::Disconnected, 5000);
        QCOMPARE(sim->count("/auth"), 1);
        QTRY_COMPARE_WITH_TIMEOUT(grdweb->state, Tvrgrdweb::Online, 5000);
        QCOMPARE(states(spy), (QList<Tvrgrdweb::State>{Tvrgrdweb::Connecting, Tvrgrdweb::Disconnected,
                                                        Tvrgrdweb::Connecting, Tvrgrdweb::Online}));
        const auto logins = sim->requests("/auth");
        QCOMPARE(logins.size(), 2);
        QVERIFY(logins.at(0).received.msecsTo(logins.at(1).received) >= 400);
        QVERIFY(!logins.at(0).hasHeader("Cookie"));
        QCOMPARE(logins.at(1).header("Cookie"), sentAgain);
        // The framework's error text of a failed login quotes its URL.
        QVERIFY(!logcollector::logged().join('\n').contains("secret"));
    }

    // A broken poll clears the view id and the cache and logs in again at
    // once, without the retry delay.
    void failedPollRelogsAtOnce()
    {
        sim->setKernels(kernelsFixture());
        auto grdweb = connection();
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 5000);
        QCOMPARE(grdweb->cache.getKernelName(7), QStringLiteral("Ядро 7"));

        QSignalSpy spy(grdweb.get(), &Tvrgrdweb::stateChanged);
        bool clearedWhenDisconnected = false;
        connect(grdweb.get(), &Tvrgrdweb::stateChanged, this, [&](Tvrgrdweb::State, Tvrgrdweb::State state) {
            if (state == Tvrgrdweb::Disconnected)
                clearedWhenDisconnected = grdweb->cache.getKernelName(7).isEmpty();
        }, Qt::QueuedConnection); // as the Director hears it
        GrdwebSim::Reply broken;
        broken.status = 502;
        sim->queueEvtReply(broken);
        QTRY_COMPARE_WITH_TIMEOUT(sim->count("/auth"), 2, 5000); // well before the 30 s retry
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 5000);
        QCOMPARE(states(spy), (QList<Tvrgrdweb::State>{Tvrgrdweb::Disconnected, Tvrgrdweb::Connecting,
                                                       Tvrgrdweb::Online}));
        QVERIFY(clearedWhenDisconnected);
        QVERIFY(!sim->last("/auth").hasHeader("viewid"));
        QCOMPARE(grdweb->cache.getKernelName(7), QStringLiteral("Ядро 7")); // the hand-over came again
    }

    // A poll that gets no answer is aborted after evtTimeout plus the margin.
    void unansweredPollIsAborted()
    {
        auto grdweb = connection();
        grdweb->link->evtLine->evtTimeout = 200;
        grdweb->link->evtLine->evtAbortMargin = 200;
        GrdwebSim::Reply hanging;
        hanging.delayMs = 4000;
        sim->queueEvtReply(hanging);
        QTRY_COMPARE_WITH_TIMEOUT(grdweb->state, Tvrgrdweb::Online, 5000);
        QSignalSpy spy(grdweb.get(), &Tvrgrdweb::stateChanged);
        QTRY_COMPARE_WITH_TIMEOUT(sim->count("/auth"), 2, 3000);
        QCOMPARE(states(spy).value(0), Tvrgrdweb::Disconnected);
        QVERIFY(logcollector::logged().join('\n').contains("OperationCanceledError"));
    }

    // Empty answers and answers of another type are followed by the next
    // poll, with no state change.
    void toleratedAnswers()
    {
        auto grdweb = connection();
        QTRY_COMPARE_WITH_TIMEOUT(sim->heldPolls(), 1, 5000);
        QSignalSpy spy(grdweb.get(), &Tvrgrdweb::stateChanged);
        GrdwebSim::Reply empty;
        GrdwebSim::Reply html;
        html.contentType = "text/html";
        html.body = "<p>hi</p>";
        GrdwebSim::Reply array;
        array.body = "[1,2]";
        const int before = sim->count("/client/evt");
        sim->queueEvtReply(empty);
        sim->queueEvtReply(html);
        sim->queueEvtReply(array);
        QTRY_COMPARE_WITH_TIMEOUT(sim->count("/client/evt"), before + 3, 5000);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(grdweb->state, Tvrgrdweb::Online);
        QCOMPARE(sim->count("/auth"), 1);
    }

    // "login", "delKernel" and "addKernel" first, then the rest in ascending
    // order, all with the batch's one number.
    void batchOrder()
    {
        auto grdweb = connection();
        QTRY_COMPARE_WITH_TIMEOUT(sim->heldPolls(), 1, 5000);
        logcollector::clear();
        sim->queueEvents(QJsonObject{{"updCust", QJsonObject()},
                                     {"addAlarmreact", QJsonObject()},
                                     {"addKernel", QJsonObject()},
                                     {"zzz", 1},
                                     {"attentionAction", 1},
                                     {"delKernel", QJsonObject()},
                                     {"login", QJsonObject()}});
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 5000);
        QStringList keys;
        QSet<QString> numbers;
        const QRegularExpression event("(EVTx[0-9a-f]{10})\\[(\\w+)\\] >>>");
        for (const QString& line : logcollector::logged()) {
            const auto match = event.match(line);
            if (match.hasMatch()) {
                numbers << match.captured(1);
                keys << match.captured(2);
            }
        }
        QCOMPARE(keys, (QStringList{"login", "delKernel", "addKernel", "addAlarmreact", "attentionAction", "updCust",
                                    "zzz"}));
        QCOMPARE(numbers.size(), 1);

        // The next batch has a greater number.
        logcollector::clear();
        sim->queueEvents(QJsonObject{{"attentionAction", 1}});
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 5000);
        QStringList next;
        for (const QString& line : logcollector::logged()) {
            const auto match = event.match(line);
            if (match.hasMatch())
                next << match.captured(1);
        }
        QCOMPARE(next.size(), 1);
        QVERIFY2(next.first().mid(4).toUInt(nullptr, 16) > numbers.values().first().mid(4).toUInt(nullptr, 16),
                 qPrintable(next.first()));
    }

    // A second start() replaces the link: one login, one poll, and the old
    // stream is gone.
    void startTwice()
    {
        auto grdweb = connection();
        QSignalSpy finalized(grdweb.get(), &Tvrgrdweb::finalize);
        QSignalSpy spy(grdweb.get(), &Tvrgrdweb::stateChanged);
        grdweb->start();
        grdweb->link->evtLine->evtTimeout = 3000;
        QCOMPARE(finalized.count(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(grdweb->state, Tvrgrdweb::Online, 5000);
        QVERIFY(settled());
        QTest::qWait(200);
        QCOMPARE(sim->count("/auth"), 1);
        QCOMPARE(sim->heldPolls(), 1);
        QCOMPARE(states(spy), (QList<Tvrgrdweb::State>{Tvrgrdweb::Connecting, Tvrgrdweb::Online}));
    }

    // The first "addAlarmreact" after a login is the hand-over: newAlarms
    // only. Later ones also report the actions; a new login starts over.
    void primedAfterFirstHandover()
    {
        sim->setKernels(kernelsFixture());
        auto grdweb = connection();
        QSignalSpy added(grdweb.get(), &Tvrgrdweb::newAlarms);
        QSignalSpy actions(grdweb.get(), &Tvrgrdweb::alarmActions);
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 5000);
        QCOMPARE(added.count(), 0); // the hand-over held no alarm

        // The hand-over primed the stream even without alarms.
        sim->putAlarmreact(QJsonObject{{"7", QJsonObject{{"3", QJsonObject{{"100", alarm(1, 2)}}}}}});
        QTRY_COMPARE_WITH_TIMEOUT(added.count(), 1, 5000);
        QCOMPARE(actions.count(), 1);
        QCOMPARE(actions.at(0).at(4).toBool(), true);

        // After a new login the first batch is again the hand-over.
        sim->queueEvtReply(GrdwebSim::Reply{500, "application/json", "{}", {}, false, 0});
        QTRY_COMPARE_WITH_TIMEOUT(added.count(), 2, 5000);
        QCOMPARE(actions.count(), 1);
        QCOMPARE(added.at(1).at(0).value<SharedReactarmAlarms>().size(), 1);

        sim->putAlarmreact(QJsonObject{{"7", QJsonObject{{"3", QJsonObject{{"101", alarm(1, 2)}, {"102", alarm(1, 2)}}}}}});
        QTRY_COMPARE_WITH_TIMEOUT(added.count(), 3, 5000);
        QCOMPARE(actions.count(), 3);
        QCOMPARE(added.at(2).at(0).value<SharedReactarmAlarms>().size(), 2);
    }

    // The Cookie header carries the cookies of the latest 200 answer of the
    // stream; cookies set with an error status never come back.
    void cookiesOfTheStream()
    {
        sim->queueCookies("/auth", {"a=1"});
        auto grdweb = connection();
        QTRY_COMPARE_WITH_TIMEOUT(sim->heldPolls(), 1, 5000);
        QCOMPARE(sim->last("/client/evt").header("Cookie"), QByteArray("a=1"));

        sim->queueCookies("/client/evt", {"b=2"});
        sim->queueEvents(QJsonObject{{"attentionAction", 1}});
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 5000);
        QCOMPARE(sim->last("/client/evt").header("Cookie"), QByteArray("b=2"));
        grdweb->sendGetCustInfo(7, 1);
        QTRY_COMPARE_WITH_TIMEOUT(sim->count("/client/cmd"), 1, 5000);
        QCOMPARE(sim->last("/client/cmd").header("Cookie"), QByteArray("b=2"));

        GrdwebSim::Reply broken;
        broken.status = 500;
        broken.setCookies = {"c=3"};
        sim->queueEvtReply(broken);
        QTRY_COMPARE_WITH_TIMEOUT(sim->count("/auth"), 2, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 5000);
        QCOMPARE(sim->last("/auth").header("Cookie"), QByteArray("b=2"));
        QCOMPARE(sim->last("/client/evt").header("Cookie"), QByteArray("b=2"));
    }

    // What each event does to the cache and which signals follow.
    void events()
    {
        sim->setKernels(kernelsFixture());
        auto grdweb = connection();
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 5000);
        GrdwebCache& cache = grdweb->cache;
        QSignalSpy added(grdweb.get(), &Tvrgrdweb::newAlarms);
        QSignalSpy updated(grdweb.get(), &Tvrgrdweb::updAlarms);
        QSignalSpy removed(grdweb.get(), &Tvrgrdweb::remAlarms);
        QSignalSpy custs(grdweb.get(), &Tvrgrdweb::updCusts);
        QSignalSpy devices(grdweb.get(), &Tvrgrdweb::updDevices);
        QSignalSpy actions(grdweb.get(), &Tvrgrdweb::alarmActions);
        auto apply = [&](const QJsonObject& batch) {
            sim->queueEvents(batch);
            return settled();
        };

        // Kernel description and dictionaries.
        QCOMPARE(cache.getKernelBias(7), 10800);
        QVERIFY(cache.isKernelAllow(7, "alarmreact_accept"));
        QVERIFY(!cache.isKernelAllow(7, "alarmreact_delete"));
        QCOMPARE(cache.getDictLabels(7, 5), (QStringList{"один", "три"}));

        // Customers, devices and alarms; an idCust given as a number reads 0,
        // a fractional latitude reads 0.
        QJsonObject alarmAsNumber = alarm(1, 2);
        alarmAsNumber["idCust"] = 1;
        QVERIFY(apply({{"addAlarmreact",
                        QJsonObject{{"7", QJsonObject{{"custlist", QJsonObject{{"1", QJsonObject{{"num", 12},
                                                                                              {"zonenum", 3},
                                                                                              {"name", "Иванов"},
                                                                                              {"lat", 55.75},
                                                                                              {"lon", 37}}}}},
                                                      {"devicelist", QJsonObject{{"2", QJsonObject{{"label", "П2"},
                                                                                                {"call", "Позывной"},
                                                                                                {"type", 4}}}}},
                                                      {"3", QJsonObject{{"100", alarm(1, 2)},
                                                                        {"101", alarmAsNumber}}}}},
                                    {"99", QJsonObject{{"3", QJsonObject{{"1", alarm(1, 2)}}}}}}}}));
        QCOMPARE(added.count(), 1);
        const auto list = added.at(0).at(0).value<SharedReactarmAlarms>();
        QCOMPARE(list.size(), 2); // Kernel 99 is unknown
        SharedReactarmAlarm first = list.at(0)->trid.idAlarm == 100 ? list.at(0) : list.at(1);
        SharedReactarmAlarm second = list.at(0)->trid.idAlarm == 100 ? list.at(1) : list.at(0);
        QCOMPARE(first->idCust, 1);
        QCOMPARE(second->idCust, 0);
        QCOMPARE(first->trid, (ReactarmAlarmTrid{7, false, 100, 3, true}));
        QCOMPARE(first->idtvrgrdweb, 1001);
        QCOMPARE(first->grdwebName, QStringLiteral("web"));
        QCOMPARE(first->dtEvent.toMSecsSinceEpoch(), qint64(1700000000123));
        QCOMPARE(cache.getCustPultnum(7, 1), QStringLiteral("12.3"));
        QCOMPARE(cache.getObj(7, 2)->call, QStringLiteral("Позывной"));
        QCOMPARE(actions.count(), 2); // the hand-over came first: later alarms bring their actions
        actions.clear();
        {
            CacheReadLocker lock(&cache);
            QCOMPARE(cache.kernels.value(7)->customers.value(1)->lat, 0);
            QCOMPARE(cache.kernels.value(7)->customers.value(1)->lon, 37);
        }

        // updAlarmreact: state only, two actions, an empty array.
        QVERIFY(apply({{"updAlarmreact", QJsonObject{{"7", QJsonObject{{"3", QJsonObject{{"100", QJsonObject{{"state", 9}}}}}}}}}}));
        QCOMPARE(updated.count(), 1);
        QCOMPARE(actions.count(), 0);
        QCOMPARE(cache.getAlarmState(7, 3, 100), short(9));
        QCOMPARE(first->state, int16_t(1)); // the handed-out record stays as it was
        QVERIFY(apply({{"updAlarmreact",
                        QJsonObject{{"7", QJsonObject{{"3", QJsonObject{{"100", QJsonObject{{"actions", QJsonArray{action(1003, "a"), action(1011, "b")}}}}}}}}}}}));
        QCOMPARE(actions.count(), 1);
        QCOMPARE(actions.at(0).at(3).value<ReactarmAlarmActions>().size(), 2);
        QCOMPARE(actions.at(0).at(4).toBool(), true);
        QVERIFY(apply({{"updAlarmreact",
                        QJsonObject{{"7", QJsonObject{{"3", QJsonObject{{"100", QJsonObject{{"actions", QJsonArray()}}}}}}}}}}));
        QCOMPARE(actions.count(), 2);
        QVERIFY(actions.at(1).at(3).value<ReactarmAlarmActions>().isEmpty());
        QCOMPARE(updated.count(), 3);
        QCOMPARE(updated.at(2).at(0).value<QSet<ReactarmAlarmTrid>>(),
                 (QSet<ReactarmAlarmTrid>{ReactarmAlarmTrid{7, false, 100, 3, true}}));

        // updActionsAlarmreact replaces the list, without alarmActions.
        QVERIFY(apply({{"updActionsAlarmreact",
                        QJsonObject{{"7", QJsonObject{{"3", QJsonObject{{"100", QJsonObject{{"actions", QJsonArray{action(1004, "x")}}}}}}}}}}}));
        QCOMPARE(updated.count(), 4);
        QCOMPARE(actions.count(), 2);

        // updCust, updDevice ("call" is not updated), dictionary notes. A
        // device handed out before stays as it was.
        const auto heldDevice = cache.getObj(7, 2);
        QVERIFY(apply({{"updCust", QJsonObject{{"7", QJsonObject{{"1", QJsonObject{{"name", "Петров"}}}, {"55", QJsonObject{{"name", "x"}}}}}}},
                       {"updDevice", QJsonObject{{"7", QJsonObject{{"2", QJsonObject{{"label", "Новый"}, {"call", "нет"}}}}}}},
                       {"updDictnote", QJsonObject{{"7", QJsonObject{{"5", QJsonObject{{"2", "два"}}}, {"6", QJsonObject{{"1", "x"}}}}}}},
                       {"delDictnote", QJsonObject{{"7", QJsonObject{{"5", QJsonObject{{"3", 0}}}}}}}}));
        QCOMPARE(custs.count(), 1);
        QCOMPARE(custs.at(0).at(0).value<QSet<ReactarmCustTwid>>(), (QSet<ReactarmCustTwid>{{7, 1, true}}));
        QCOMPARE(cache.getCustName(7, 1), QStringLiteral("Петров"));
        QCOMPARE(devices.count(), 1);
        QCOMPARE(cache.getObjLabel(7, 2), QStringLiteral("Новый"));
        QCOMPARE(heldDevice->label, QStringLiteral("П2"));
        QCOMPARE(cache.getObj(7, 2)->call, QStringLiteral("Позывной"));
        QCOMPARE(cache.getDictLabels(7, 5), (QStringList{"один", "два"}));
        QCOMPARE(cache.getDictLabels(7, 6), QStringList());

        // delAlarmreact reports the alarm and leaves it in the cache.
        QVERIFY(apply({{"delAlarmreact", QJsonObject{{"7", QJsonObject{{"3", QJsonObject{{"100", 0}, {"555", 0}}}}}}}}));
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.at(0).at(0).value<QSet<ReactarmAlarmTrid>>().size(), 2);
        QCOMPARE(cache.getAlarmState(7, 3, 100), short(9));

        // updKernel with empty rights takes every right away.
        QVERIFY(apply({{"updKernel", QJsonObject{{"7", QJsonObject{{"rights", QJsonObject()}, {"name", "Ядро"}}}}}}));
        QVERIFY(!cache.isKernelAllow(7, "alarmreact_accept"));
        QCOMPARE(cache.getKernelName(7), QStringLiteral("Ядро"));

        // delKernel: one Kernel key, nothing for customers and devices.
        QVERIFY(apply({{"delKernel", QJsonObject{{"7", 1}, {"8", 1}}}}));
        QCOMPARE(removed.count(), 2);
        const auto kernelKeys = removed.at(1).at(0).value<QSet<ReactarmAlarmTrid>>();
        QCOMPARE(kernelKeys, (QSet<ReactarmAlarmTrid>{ReactarmAlarmTrid{7, true, 0xFFFFFFFFu, -1, false}}));
        QCOMPARE(cache.getCustName(7, 1), QString());
        QCOMPARE(cache.getAlarmState(7, 3, 100), short(0));
        QCOMPARE(custs.count(), 1);
        QCOMPARE(devices.count(), 1);
    }

    // A Kernel's dictionaries by key: keys that read as one number name one
    // dictionary, the later one stands and the earlier one is freed (the
    // rows run once more under valgrind, which fails on a block lost).
    void dictionaryKeys_data()
    {
        QTest::addColumn<QJsonObject>("dicts");
        QTest::addColumn<int>("iddict");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("one key") << QJsonObject{{"5", QJsonObject{{"3", "три"}, {"1", "один"}}}} << 5
                                 << QStringList{"один", "три"};
        QTest::newRow("5 and 05") << QJsonObject{{"05", QJsonObject{{"2", "два"}}},
                                                 {"5", QJsonObject{{"1", "один"}}}}
                                  << 5 << QStringList{"один"};
        QTest::newRow("not a number reads 0") << QJsonObject{{"0", QJsonObject{{"2", "два"}}},
                                                             {"x", QJsonObject{{"1", "один"}}}}
                                              << 0 << QStringList{"один"};
    }

    void dictionaryKeys()
    {
        QFETCH(QJsonObject, dicts);
        QFETCH(int, iddict);
        QFETCH(QStringList, labels);
        QJsonObject kernels = kernelsFixture();
        QJsonObject kernel = kernels.value("7").toObject();
        kernel["dicts"] = dicts;
        kernels["7"] = kernel;
        sim->setKernels(kernels);
        auto grdweb = connection();
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 5000);
        QCOMPARE(grdweb->cache.getDictLabels(7, iddict), labels);
    }

    // The connection's signals go out once the cache's lock is released: a
    // listener connected directly may read the cache, and one that throws
    // leaves the cache unlocked and the stream running.
    void signalsAfterTheLock()
    {
        sim->setKernels(kernelsFixture());
        auto grdweb = connection();
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 5000);
        sim->putAlarmreact(QJsonObject{{"7", QJsonObject{{"3", QJsonObject{{"100", alarm(1, 2)}}}}}});
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 5000);

        QList<bool> readable;
        bool throwing = false;
        connect(grdweb.get(), &Tvrgrdweb::alarmActions, this, [&] {
            readable << readableWithin(grdweb->cache, 1000);
            if (throwing)
                throw std::runtime_error("listener failed");
        }, Qt::DirectConnection);
        auto actionsOf = [](uint idAlarm) {
            return QJsonObject{{"7", QJsonObject{{"3", QJsonObject{{QString::number(idAlarm), QJsonObject{{"actions", QJsonArray{action(1003, "a")}}}}}}}}};
        };
        sim->queueEvents(QJsonObject{{"updAlarmreact", actionsOf(100)}});
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 5000);
        sim->putAlarmreact(QJsonObject{{"7", QJsonObject{{"3", QJsonObject{{"101", alarm(1, 2)}}}}}});
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 5000);
        QCOMPARE(readable, (QList<bool>{true, true}));

        throwing = true;
        sim->queueEvents(QJsonObject{{"updAlarmreact", actionsOf(100)}});
        QTRY_COMPARE_WITH_TIMEOUT(readable.size(), 3, 5000);
        QVERIFY(logcollector::logged().join('\n').contains("/client/evt error"));
        QVERIFY(readableWithin(grdweb->cache, 1000));
        QCOMPARE(grdweb->cache.getKernelName(7), QStringLiteral("Ядро 7"));
        throwing = false;
        sim->putAlarmreact(QJsonObject{{"7", QJsonObject{{"3", QJsonObject{{"102", alarm(1, 2)}}}}}});
        QTRY_COMPARE_WITH_TIMEOUT(grdweb->cache.getAlarmState(7, 3, 102), short(1), 5000);
    }

    // Customers' code words in events are not written to the log.
    void codeWordsNotLogged()
    {
        sim->setKernels(kernelsFixture());
        auto grdweb = connection();
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 5000);
        sim->putAlarmreact(QJsonObject{{"7", QJsonObject{{"custlist", QJsonObject{{"1", QJsonObject{{"password", "кодслово"}, {"case", "тревога-9"}}}}}}}});
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 5000);
        const QString log = logcollector::logged().join('\n');
        QVERIFY(log.contains("addAlarmreact"));
        QVERIFY(!log.contains("кодслово"));
        QVERIFY(!log.contains("тревога-9"));
    }

    // A hundred polls, every seventh failing: the alarms a listener holds end
    // equal to the service's, none lost, none doubled; the cache holds every
    // alarm of the service (removed ones may stay until the next login).
    void longRunWithFailures()
    {
        sim->setKernels(kernelsFixture());
        sim->failEveryPoll(7);
        auto grdweb = connection();
        AlarmList list;
        list.connectTo(*grdweb);
        uint next = 1;
        QList<uint> live;
        int step = 0;
        while (sim->pollCount() < 100) {
            QVERIFY2(step++ < 400, "the stream does not advance");
            if (step % 3 == 0 && !live.isEmpty()) {
                sim->removeAlarm(7, 3, live.takeFirst());
            } else {
                live << next;
                sim->putAlarmreact(QJsonObject{{"7", QJsonObject{{"3", QJsonObject{{QString::number(next++), alarm(1, 2)}}}}}});
            }
            QVERIFY(settled());
        }
        QVERIFY(sim->count("/auth") >= 100 / 7);
        QCOMPARE(grdweb->state, Tvrgrdweb::Online);

        QSet<ReactarmAlarmTrid> expected;
        for (uint id : qAsConst(live))
            expected.insert(ReactarmAlarmTrid{7, false, id, 3, true});
        const auto held = sim->alarmreactState().value("7").toObject().value("3").toObject();
        QCOMPARE(held.size(), live.size());
        QTRY_COMPARE_WITH_TIMEOUT(QSet<ReactarmAlarmTrid>(list.rows.keyBegin(), list.rows.keyEnd()), expected, 5000);
        QCOMPARE(list.doubled, 0);
        for (uint id : qAsConst(live))
            QCOMPARE(grdweb->cache.getAlarmState(7, 3, id), short(1));
        CacheReadLocker lock(&grdweb->cache);
        QVERIFY(grdweb->cache.kernels.value(7)->alarms.size() >= live.size());
    }
};

QTEST_GUILESS_MAIN(TestEvtline)
#include "tst_evtline.moc"
