// The Director's view of its connections' states: the order of what a Kernel
// or web-service state change shows (login, messages, tape notes, alarms
// dropped, status rows), a real drop of a Kernel, the messages of a Kernel,
// the operator's profile handed back to its Kernel, and changed rights.

#include "directorfixture.h"
#include "directorsignallog.h"

#include "core/profile/profilemanager.h"
#include "tests/sim/kernel/kernelanswers.h"

#include <QSignalSpy>
#include <QtTest>

#include <algorithm>

using namespace directorfixture;

namespace {

KernelData stateBase()
{
    KernelData data;
    data.ranges = {1};
    data.customers << KernelData::Customer{21, 121, -1, QStringLiteral("Карточка 21"), 0, 0, 1};
    data.objects = {KernelData::object(1, 0, 150, 0, QStringLiteral("Прибор"), 21)};
    return data;
}

} // namespace

class TestDirectorStates : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> kernel;
    std::unique_ptr<SimKernel> other;
    GrdwebSim web;
    Director* director = nullptr;

    static Tvrgrdweb* webConnection() { return tvrgrdwebs().value(1001); }

private slots:
    void initTestCase()
    {
        prepareRoot();
        kernel = std::make_unique<SimKernel>(stateBase());
        other = std::make_unique<SimKernel>(stateBase());
        auto* answers = new KernelAnswers(kernel->sim.get(), kernel->sim.get());
        KernelAnswers::Card card;
        card.number = QStringLiteral("121");
        answers->addCard(21, card);
        QVERIFY(kernel->listen());
        QVERIFY(other->listen());
        QVERIFY(web.start());
        web.setAccount(QStringLiteral("duty"), QStringLiteral("pw"));
        QVERIFY(configure({kernelEntry("Ядро", kernel->port()), kernelEntry("Второе", other->port())},
                          {webEntry("Веб", web)}));
        director = Director::getInstance();
        // The Director hears of the connection's Online state through a queued
        // signal, which may still be on its way when the state reads Online:
        // the first row's selection would then be selected again as it comes
        // in, and that second card's answers land inside the row's log.
        QSignalSpy online(director, &Director::setTvrkernel);
        director->reinit();
        QVERIFY(goOnline(1));
        QTRY_VERIFY_WITH_TIMEOUT(std::any_of(online.cbegin(), online.cend(),
                                             [](const QList<QVariant>& args) {
                                                 return args.at(0).toInt() == 1 && args.at(2).toBool();
                                             }),
                                 waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(webConnection() && webConnection()->isReady(), waitMs);
    }

    void cleanupTestCase()
    {
        QVERIFY(closeAllConnections());
        web.stop();
    }

    // One row per transition of connection 1 (connection 2 for the ones
    // that stop it); what the Director shows, in order.
    void kernelTransitions_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("oldval");
        QTest::addColumn<int>("newval");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("online to connecting, card selected")
            << 1 << int(Tvrkernel::Online) << int(Tvrkernel::Connecting) << true
            << QStringList{"tape:Отсоединились от сервера", "delTvrkernelAlarm:0", "clrCustinfo", "linkmsg:15",
                           "setTvrkernel:0", "refresh"};
        QTest::newRow("online to connecting, nothing selected")
            << 1 << int(Tvrkernel::Online) << int(Tvrkernel::Connecting) << false
            << QStringList{"tape:Отсоединились от сервера", "delTvrkernelAlarm:0", "linkmsg:15", "setTvrkernel:0",
                           "refresh"};
        QTest::newRow("registering to connecting")
            << 1 << int(Tvrkernel::Registering) << int(Tvrkernel::Connecting) << false
            << QStringList{"outTvrkernel", "refresh"};
        QTest::newRow("connecting to registering")
            << 1 << int(Tvrkernel::Connecting) << int(Tvrkernel::Registering) << false << QStringList{"refresh"};
        QTest::newRow("registering to login")
            << 1 << int(Tvrkernel::Registering) << int(Tvrkernel::Login) << false
            << QStringList{"login", "refresh"};
        QTest::newRow("login refused")
            << 1 << int(Tvrkernel::Login) << int(Tvrkernel::LoginFail) << false << QStringList{"login", "refresh"};
        QTest::newRow("login to loading")
            << 1 << int(Tvrkernel::Login) << int(Tvrkernel::Loading) << false
            << QStringList{"loginHide", "linkmsg:0", "refresh"};
        QTest::newRow("loading to online")
            << 1 << int(Tvrkernel::Loading) << int(Tvrkernel::Online) << false
            << QStringList{"loginHide", "closemsg", "tape:Подсоединились к серверу", "setTvrkernel:1", "refresh"};
        QTest::newRow("online to offline")
            << 1 << int(Tvrkernel::Online) << int(Tvrkernel::Offline) << false
            << QStringList{"tape:Отсоединились от сервера", "delTvrkernelAlarm:0", "outTvrkernel", "setTvrkernel:0",
                           "refresh"};
        QTest::newRow("init failure") << 2 << int(Tvrkernel::Registering) << int(Tvrkernel::InitFail) << false
                                      << QStringList{"linkmsg:0", "refresh"};
        QTest::newRow("server too old") << 2 << int(Tvrkernel::Registering) << int(Tvrkernel::BadServerVersion)
                                        << false << QStringList{"linkmsg:0", "refresh"};
        QTest::newRow("denied by replication") << 2 << int(Tvrkernel::Registering) << int(Tvrkernel::DeniedByRepl)
                                               << false << QStringList{"errormsg", "refresh"};
    }

    void kernelTransitions()
    {
        QFETCH(int, id);
        QFETCH(int, oldval);
        QFETCH(int, newval);
        QFETCH(bool, selected);
        QFETCH(QStringList, expected);
        director->unCurrent();
        if (selected) {
            // The selection's answers (the card, its other fields, its
            // premises, asked in that order) are in before the log starts:
            // a late one would show in it.
            QSignalSpy card(director, &Director::setTvrkernelCustinfo);
            QSignalSpy premises(director, &Director::setCustxka);
            QCOMPARE(director->setCurrent(1, 21, 1), Director::CurrentResult::success);
            QTRY_VERIFY_WITH_TIMEOUT(!card.isEmpty() && !premises.isEmpty(), waitMs);
        }
        QCoreApplication::sendPostedEvents();
        DirectorSignalLog log(director);
        Tvrkernel* k = tvrkernel(id);
        emit k->stateChanged(Tvrkernel::State(oldval), Tvrkernel::State(newval));
        QTRY_VERIFY(log.names.contains("refresh"));
        // A stopped connection announces its own way to Offline afterwards.
        QCOMPARE(log.names.mid(0, expected.size()), expected);
        if (id == 1)
            QCOMPARE(log.names, expected);
        for (const QVariantList& message : qAsConst(log.linkmsgs))
            QCOMPARE(message.first().toUInt(), linkmsguid(id, QStringLiteral("link")));
        if (newval == Tvrkernel::InitFail || newval == Tvrkernel::BadServerVersion
            || newval == Tvrkernel::DeniedByRepl)
            QCOMPARE(k->getLink(), nullptr);
    }

    void messageTexts()
    {
        QVERIFY(linkmsguid(1, "link") != linkmsguid(2, "link"));
        QCOMPARE(linkmsguid(1, "link"), linkmsguid(1, "link"));
        QCOMPARE(linkmsguid(1, "link"), uint(qHash(QStringLiteral("link#1"), 0)));

        DirectorSignalLog log(director);
        emit tvrkernel(1)->stateChanged(Tvrkernel::Online, Tvrkernel::Connecting);
        emit tvrkernel(1)->stateChanged(Tvrkernel::Login, Tvrkernel::Loading);
        QTRY_COMPARE(log.linkmsgs.size(), 2);
        QCOMPARE(log.linkmsgs.at(0).mid(1),
                 (QVariantList{"Обрыв связи (%1)", "Пульт: Ядро",
                               "Обрыв связи с сервером\nСообщите об этом системному администратору", true, 15}));
        QCOMPARE(log.linkmsgs.at(1).mid(1),
                 (QVariantList{"", "Ждем данных (Ядро)...", "Пожалуйста, подождите...", false, 0}));
    }

    // A Kernel's free-text messages: replaceable by their operation name,
    // or shown once.
    void kernelMessages()
    {
        Tvrkernel* k = tvrkernel(1);
        DirectorSignalLog log(director);
        QSignalSpy errors(director, &Director::errormsg);
        QSignalSpy fails(director, &Director::failmsg);
        QSignalSpy sounds(director, &Director::stopSound);
        QSignalSpy repl(director, &Director::updReplstatus);
        emit k->message(QStringLiteral("arm"), QStringLiteral("Взято"), true);
        emit k->message(QString(), QStringLiteral("Ошибка"), false);
        emit k->banMsg(QStringLiteral("Бан"));
        emit k->errMsg(QStringLiteral("Сбой"));
        emit k->messageFail(QStringLiteral("Не выполнено"));
        emit k->stopSound();
        const QDateTime when(QDate(2026, 3, 1), QTime(10, 0));
        emit k->replstatus(ReplStatus(), when);
        QTRY_COMPARE(repl.count(), 1);
        QCOMPARE(log.linkmsgs.size(), 3);
        QCOMPARE(log.linkmsgs.at(0),
                 (QVariantList{linkmsguid(1, "arm"), "Внимание (%1)", "Пульт: Ядро", "Взято", false, 0}));
        QCOMPARE(log.linkmsgs.at(1), (QVariantList{0u, "Внимание (%1)", "Пульт: Ядро", "Ошибка", true, 0}));
        QCOMPARE(log.linkmsgs.at(2), (QVariantList{0u, "Внимание (%1)", "Пульт: Ядро", "Бан", true, 0}));
        QCOMPARE(errors.takeFirst(), (QVariantList{0, "Сбой"}));
        QCOMPARE(fails.takeFirst(), (QVariantList{"Не выполнено"}));
        QCOMPARE(sounds.takeFirst(), (QVariantList{true}));
        QCOMPARE(repl.first().mid(0, 2), (QVariantList{1, "Ядро"}));
        QCOMPARE(repl.first().at(3).toDateTime(), when);
    }

    // A real drop of the Kernel: the alarms go, the lost-connection message
    // shows; logging in again closes it.
    void realDrop()
    {
        director->unCurrent();
        DirectorSignalLog log(director);
        kernel->sim->drop();
        QTRY_VERIFY_WITH_TIMEOUT(log.names.contains("setTvrkernel:0"), waitMs);
        QVERIFY(log.names.indexOf("tape:Отсоединились от сервера") < log.names.indexOf("delTvrkernelAlarm:0"));
        QVERIFY(log.names.indexOf("delTvrkernelAlarm:0") < log.names.indexOf("linkmsg:15"));
        QVERIFY(!log.names.contains("outTvrkernel"));
        // The connection logs in again by itself.
        log.names.clear();
        QTRY_VERIFY_WITH_TIMEOUT(log.names.contains("setTvrkernel:1"), waitMs);
        QVERIFY(log.names.contains("loginHide"));
        QVERIFY(log.names.contains("closemsg"));
        QVERIFY(log.names.contains("tape:Подсоединились к серверу"));
    }

    // Web-service transitions; the web selection on the connection that
    // went away is dropped.
    void webTransitions_data()
    {
        QTest::addColumn<int>("oldval");
        QTest::addColumn<int>("newval");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("online to disconnected")
            << int(Tvrgrdweb::Online) << int(Tvrgrdweb::Disconnected)
            << QStringList{"tape:Отсоединились от сервера (Тавиро-Охрана)", "delTvrgrdwebAlarm:all", "linkmsg:15",
                           "grdwebStatus"};
        QTest::newRow("online to offline")
            << int(Tvrgrdweb::Online) << int(Tvrgrdweb::Offline)
            << QStringList{"tape:Отсоединились от сервера (Тавиро-Охрана)", "delTvrgrdwebAlarm:all", "grdwebStatus"};
        QTest::newRow("connecting to disconnected")
            << int(Tvrgrdweb::Connecting) << int(Tvrgrdweb::Disconnected) << QStringList{"grdwebStatus"};
        QTest::newRow("connecting to online")
            << int(Tvrgrdweb::Connecting) << int(Tvrgrdweb::Online)
            << QStringList{"closemsg", "tape:Подсоединились к серверу (Тавиро-Охрана)", "grdwebStatus"};
    }

    void webTransitions()
    {
        QFETCH(int, oldval);
        QFETCH(int, newval);
        QFETCH(QStringList, expected);
        director->setCurrent(CurrentItem::grdweb(1001, 7, 21, 1, {4, 5, true}));
        bool ready = false, valid = false;
        director->getCugrdweb(ready, valid);
        QVERIFY(valid);
        QTest::qWait(50);
        DirectorSignalLog log(director);
        QSignalSpy rows(director, &Director::grdwebStatus);
        QSignalSpy tape(director, &Director::evtapeEvent);
        emit webConnection()->stateChanged(Tvrgrdweb::State(oldval), Tvrgrdweb::State(newval));
        QTRY_COMPARE(rows.count(), 1);
        QStringList names = log.names;
        names.removeAll("refresh");
        names.removeAll("clrCustinfo");
        QCOMPARE(names, expected);
        const auto status = rows.first().first().value<QList<GrdwebStatus>>();
        QCOMPARE(status.size(), 1);
        QCOMPARE(status.first().name, QStringLiteral("Веб"));
        QCOMPARE(status.first().state, int(Tvrgrdweb::Online));
        director->getCugrdweb(ready, valid);
        QCOMPARE(valid, oldval != Tvrgrdweb::Online);
        if (!tape.isEmpty()) {
            const auto event = tape.first().first().value<SharedEventrec>();
            QCOMPARE(event->tvrkernelName, QStringLiteral("Веб"));
            QCOMPARE(event->user, QStringLiteral("duty"));
            QCOMPARE(event->idcust, -1);
            QCOMPARE(event->idobj, -1);
        }
        if (!log.linkmsgs.isEmpty())
            QCOMPARE(log.linkmsgs.first().mid(0, 3),
                     (QVariantList{linkmsguid(1001, "link"), "Обрыв связи с сервером Тавиро-Охрана (%1)",
                                   "Тавиро-Охрана: Веб"}));
        director->unCurrent();
    }

    // The profile the Kernel sends is registered under the connection and
    // every later change of it goes back to that Kernel.
    void profileRoundTrip()
    {
        Tvrkernel* k = tvrkernel(1);
        const int sent = kernel->countOf(24);
        emit k->profile(QStringLiteral("<XML_INTFC><XML_MPO_SHOW_ALARM_POT>1</XML_MPO_SHOW_ALARM_POT></XML_INTFC>"));
        QTRY_VERIFY(ProfileManager::getInstance()->current());
        const SharedProfile profile = ProfileManager::getInstance()->current();
        QCOMPARE(ProfileManager::getInstance()->currentid(), 1);
        QCOMPARE(profile->name, QStringLiteral("Ядро (Логин: operator)"));
        // The same profile again is not wired twice.
        emit k->profile(QStringLiteral("<XML_INTFC><XML_MPO_SHOW_ALARM_POT>1</XML_MPO_SHOW_ALARM_POT></XML_INTFC>"));
        QTest::qWait(50);
        QSignalSpy diaps(director, &Director::updCustdiapobjs);
        profile->beginWrite(false);
        profile->endWrite(Profile::Diaps);
        QTRY_COMPARE_WITH_TIMEOUT(kernel->countOf(24), sent + 1, waitMs);
        QCOMPARE(diaps.count(), 1);
        QTest::qWait(100);
        QCOMPARE(kernel->countOf(24), sent + 1);
    }

    // Changed rights re-read the selection wherever it is and are announced.
    void rightsChanged()
    {
        const int before = kernel->countOf(359);
        QCOMPARE(director->setCurrent(1, 21, 1), Director::CurrentResult::success);
        QTRY_COMPARE_WITH_TIMEOUT(kernel->countOf(359), before + 1, waitMs);
        const int asked = before + 1;
        QSignalSpy announced(director, &Director::actTvrkernel);
        emit tvrkernel(2)->actChanged();
        QTRY_COMPARE(announced.count(), 1);
        QCOMPARE(announced.first(), (QVariantList{2}));
        QTRY_COMPARE_WITH_TIMEOUT(kernel->countOf(359), asked + 1, waitMs);
        director->unCurrent();
    }

    // A rebuild of the connections takes down what the old ones showed
    // before any of them is announced gone: the online Kernel's alarms and
    // connection-list row, every Kernel's login, the online web service's
    // alarms; the web status rows then list the new connections.
    void reinitDropsShown()
    {
        QVERIFY(tvrkernel(1)->isReady());
        QVERIFY(webConnection()->isReady());
        DirectorSignalLog log(director);
        QList<int> offlineIds;
        connect(director, &Director::setTvrkernel, this, [&offlineIds](int id, QString, bool online) {
            if (!online)
                offlineIds << id;
        });
        QStringList beforeRemoval;
        connect(director, &Director::delTvrkernel, this, [&] {
            if (beforeRemoval.isEmpty())
                beforeRemoval = log.names;
        });
        QSignalSpy rows(director, &Director::grdwebStatus);
        director->reinit();
        disconnect(director, nullptr, this, nullptr);
        // What unCurrent shows at the start of every rebuild is not looked at.
        beforeRemoval.removeAll("refresh");
        beforeRemoval.removeAll("clrCustinfo");
        QCOMPARE(beforeRemoval, (QStringList{"delTvrkernelAlarm:0", "setTvrkernel:0", "outTvrkernel",
                                             "outTvrkernel", "delTvrgrdwebAlarm:all"}));
        QCOMPARE(offlineIds, QList<int>{1});
        QCOMPARE(rows.count(), 1);
        QCOMPARE(rows.first().first().value<QList<GrdwebStatus>>().size(), 1);
        // The old connections' own last state changes reach nobody.
        QTest::qWait(100);
        QCOMPARE(log.names.count("delTvrkernelAlarm:0"), 1);
        QCOMPARE(log.names.count("delTvrgrdwebAlarm:all"), 1);
    }
};

QTEST_MAIN(TestDirectorStates)
#include "tst_directorstates.moc"
