// Decisions on web-service alarms through the Director against the reaction
// web-service simulator: what each decision sends, which make a local event,
// the web Kernel's rights, and the action lists the service reports.

#include "directorfixture.h"

#include "core/vocab/eventcode.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace directorfixture;

namespace {

// Connection id under which the tests look up the configured web entry through tvrgrdwebs() and
// address every decision; initTestCase waits until that map holds a ready connection under it.
constexpr int webId = 1001;
constexpr int kernelId = 7;
constexpr int execId = 5;
// Both this id and otherAlarmId are served by the simulator under kernelId and execId, so both
// reach the cache; unknownAlarmId is never put there.
constexpr uint alarmId = 900;
constexpr uint otherAlarmId = 901;
constexpr uint unknownAlarmId = 999;

// Builds one alarm the way the simulator serves it: customer and device ids as strings, a
// millisecond timestamp, state 0 and no actions. The 21 and 2 passed in match the custlist and
// devicelist keys in initTestCase, which is where a local event takes custnum 12, zonenum 3 and
// source "П2".
QJsonObject alarm(int idCust, int idDevice)
{
    return QJsonObject{{"idCust", QString::number(idCust)},
                       {"idDevice", QString::number(idDevice)},
                       {"dtEvent", 1700000000123.0},
                       {"state", 0},
                       {"actions", QJsonArray()}};
}

// The code is an action code compared later with the event's code, for example 1003 or 1011. The
// comment ends up in the event's info field and the user ends up in its user field.
QJsonObject action(int code, const QString& user, const QString& comment = QString())
{
    return QJsonObject{{"dt", 1700000001000.0}, {"code", code}, {"user", user}, {"comment", comment}};
}

// Only the body is filled; every other field of the reply keeps its default value.
GrdwebSim::Reply json(const QJsonObject& object)
{
    GrdwebSim::Reply reply;
    reply.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return reply;
}

// Nests the actions as kernel id, then executor id, then alarm id, then {"actions": [...]}. This
// is the same kernel and executor nesting that putAlarmreact uses. The result serves both as a
// getAlarmreact reply and as an updAlarmreact event payload.
QJsonObject alarmActions(uint idalarm, const QJsonArray& actions)
{
    return QJsonObject{{QString::number(kernelId),
                        QJsonObject{{QString::number(execId),
                                     QJsonObject{{QString::number(idalarm), QJsonObject{{"actions", actions}}}}}}}};
}

} // namespace

class TestDirectorGrdwebcmd : public QObject
{
    Q_OBJECT

    GrdwebSim web;
    Director* director = nullptr;

    // Reduces recorded requests to strings of the form `idAlarm actionCode "comment"`, counting
    // only setAlarmreact commands, so polls and getAlarmreact requests never count. For example, a
    // decline on 900 with its text dropped gives `900 1008,1014 ""`.
    static QStringList decisionsOf(const QList<GrdwebSim::Request>& requests)
    {
        QStringList decisions;
        for (const GrdwebSim::Request& request : requests) {
            if (request.queryValue("cmd") == QLatin1String("setAlarmreact"))
                decisions << request.queryValue("idAlarm") + ' ' + request.queryValue("actionCode") + " \""
                                 + request.queryValue("comment") + '"';
        }
        return decisions;
    }

private slots:
    // The account and the Kernel rights are set before start(), and the alarms are put after it.
    // Accept, decline and comment are granted, complete is 0 and no call right is listed; the
    // refused rows in decisions_data depend on exactly this set.
    void initTestCase()
    {
        prepareRoot();
        web.setAccount(QStringLiteral("duty"), QStringLiteral("pw"));
        web.setKernels(QJsonObject{
            {QString::number(kernelId),
             QJsonObject{{"hash", 11},
                         {"bias", 10800},
                         {"name", "Ядро 7"},
                         {"rights", QJsonObject{{"alarmreact_accept", 1},
                                                {"alarmreact_decline", 1},
                                                {"alarmreact_comment", 1},
                                                {"alarmreact_complete", 0}}}}}});
        QVERIFY(web.start());
        web.putAlarmreact(QJsonObject{
            {QString::number(kernelId),
             QJsonObject{{"custlist", QJsonObject{{"21", QJsonObject{{"num", 12}, {"zonenum", 3}, {"name", "Иванов"}}}}},
                         {"devicelist", QJsonObject{{"2", QJsonObject{{"label", "П2"}}}}},
                         {QString::number(execId), QJsonObject{{QString::number(alarmId), alarm(21, 2)},
                                                               {QString::number(otherAlarmId), alarm(21, 2)}}}}}});
        // Configures no Kernel entries, only the web one.
        QVERIFY(configure({}, {webEntry("Веб", web)}));
        director = Director::getInstance();
        director->reinit();
        // value(webId) is tested first so that isReady() is never called on a null pointer.
        QTRY_VERIFY_WITH_TIMEOUT(tvrgrdwebs().value(webId) && tvrgrdwebs().value(webId)->isReady(), waitMs);
        // Waiting for otherAlarmId's state and for alarmId's info ensures both alarms are cached
        // before any decision, which the local-event rows need.
        QTRY_VERIFY_WITH_TIMEOUT(tvrgrdwebs().value(webId)->cache.getKernelName(kernelId) == "Ядро 7"
                                     && tvrgrdwebs().value(webId)->cache.getAlarmState(kernelId, execId, otherAlarmId)
                                            == 0,
                                 waitMs);
        // Out-parameters exist only so the call compiles; just the boolean result is waited on
        // here.
        short state = -1;
        QDateTime dt;
        QString name, label;
        int num = 0, zone = 0;
        QTRY_VERIFY_WITH_TIMEOUT(tvrgrdwebs().value(webId)->cache.getAlarmInfo(kernelId, execId, alarmId, state, dt,
                                                                               name, label, num, zone),
                                 waitMs);
    }

    void cleanupTestCase()
    {
        // Connections are closed before the simulator stops, so the Director is not left talking
        // to a stopped server.
        QVERIFY(closeAllConnections());
        web.stop();
    }

    // Each row gives the command, the alarm, the operator's text, the expected setAlarmreact
    // string and the expected local event code. Decline sends two codes, drops the text and makes
    // event 1008. Comment sends 1011 with its text. Accept drops the text. Declining an uncached
    // alarm is still sent but makes no event. Complete and the call are refused.
    void decisions_data()
    {
        QTest::addColumn<int>("actcmd");
        QTest::addColumn<uint>("idalarm");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sent"); // empty: nothing sent, the operator told
        QTest::addColumn<int>("eventCode"); // 0: no local event

        QTest::newRow("decline") << int(Director::AlarmreactDecline) << alarmId << "ignored"
                                 << "900 1008,1014 \"\"" << 1008;
        QTest::newRow("comment") << int(Director::AlarmreactComment) << alarmId << "Ключ у соседа"
                                 << "900 1011 \"Ключ у соседа\"" << 0;
        QTest::newRow("accept") << int(Director::AlarmreactAccept) << alarmId << "ignored" << "900 1003 \"\"" << 0;
        QTest::newRow("decline, alarm not in the cache")
            << int(Director::AlarmreactDecline) << unknownAlarmId << "" << "999 1008,1014 \"\"" << 0;
        QTest::newRow("complete, right denied") << int(Director::AlarmreactComplete) << alarmId << "" << "" << 0;
        QTest::newRow("call, right not listed") << int(Director::AlarmreactCallGZ) << alarmId << "ГЗ-1" << "" << 0;
    }

    void decisions()
    {
        QFETCH(int, actcmd);
        QFETCH(uint, idalarm);
        QFETCH(QString, text);
        QFETCH(QString, sent);
        QFETCH(int, eventCode);

        // Clears earlier rows' requests so that the counts below see only this row.
        web.clearRequests();
        QSignalSpy history(director, &Director::apdHistory);
        QSignalSpy tape(director, &Director::evtapeEvent);
        QSignalSpy errors(director, &Director::errormsg);
        director->doActcmdTvrgrdweb(webId, kernelId, execId, int(idalarm), Director::Actcmd(actcmd), text, 0, 0);
        // A decision that goes out behind it shows the service has had
        // everything sent before.
        director->doActcmdTvrgrdweb(webId, kernelId, execId, int(otherAlarmId), Director::AlarmreactAccept, {}, 0, 0);
        // Wait first for the trailing accept on 901, then for the exact count: 1 when the row was
        // refused, 2 otherwise.
        QTRY_VERIFY_WITH_TIMEOUT(decisionsOf(web.requests()).contains("901 1003 \"\""), waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(decisionsOf(web.requests()).size(), sent.isEmpty() ? 1 : 2, waitMs);
        if (!sent.isEmpty())
            QVERIFY2(decisionsOf(web.requests()).contains(sent), qPrintable(decisionsOf(web.requests()).join('|')));

        // A refused decision reports exactly one errormsg, whose second argument begins with the
        // rights message; a sent decision reports none.
        QCOMPARE(errors.count(), sent.isEmpty() ? 1 : 0);
        if (sent.isEmpty())
            QVERIFY(errors.at(0).at(1).toString().startsWith("Недостаточно прав для выполнения команды\n\""));

        // A local event is emitted once to the history and once to the tape, as the same shared
        // record, with false as the tape's second argument. Its numbers and source come from the
        // cached alarm's customer and device, while its ids stay -1. Its user is the web account
        // and its details is the Kernel name.
        QCOMPARE(history.count(), eventCode ? 1 : 0);
        QCOMPARE(tape.count(), eventCode ? 1 : 0);
        if (eventCode) {
            const auto event = history.at(0).at(0).value<SharedEventrec>();
            QCOMPARE(tape.at(0).at(0).value<SharedEventrec>(), event);
            QCOMPARE(tape.at(0).at(1).toBool(), false);
            QCOMPARE(event->code, eventCode);
            QCOMPARE(event->evtext, velmor::tvra::event::code::toString(eventCode, false));
            QCOMPARE(event->idcust, -1);
            QCOMPARE(event->idobj, -1);
            QCOMPARE(event->custnum, 12);
            QCOMPARE(event->zonenum, 3);
            QCOMPARE(event->source, QStringLiteral("П2"));
            QCOMPARE(event->user, QStringLiteral("duty"));
            QCOMPARE(event->tvrkernelName, QStringLiteral("Веб"));
            QCOMPARE(event->details, QStringLiteral("Ядро 7"));
            QCOMPARE(event->flags, quint64(0x4000));
            QCOMPARE(event->dt.timeSpec(), Qt::UTC);
            QVERIFY(event->idevent > 0);
        }
    }

    // The counts are checked with no wait, so both apdHistory emissions must happen inside the
    // doActcmdTvrgrdweb calls themselves; the second event's id is the first one's plus 1.
    void localEventsAreNumberedInOrder()
    {
        QSignalSpy history(director, &Director::apdHistory);
        director->doActcmdTvrgrdweb(webId, kernelId, execId, int(alarmId), Director::AlarmreactDecline, {}, 0, 0);
        director->doActcmdTvrgrdweb(webId, kernelId, execId, int(alarmId), Director::AlarmreactDecline, {}, 0, 0);
        QCOMPARE(history.count(), 2);
        QCOMPARE(history.at(1).at(0).value<SharedEventrec>()->idevent,
                 history.at(0).at(0).value<SharedEventrec>()->idevent + 1);
    }

    // A full list for the selected alarm replaces its history: the opening
    // event, then every action, none of them on the tape.
    void fullListOfTheCurrentAlarm()
    {
        // The reply is set before setCurrent, because selecting the alarm is what makes the
        // Director ask for its list.
        web.setCommandReply("getAlarmreact",
                            json(alarmActions(alarmId, QJsonArray{action(1003, "Петров"),
                                                                  action(1011, "Петров", "на месте")})));
        QSignalSpy cleared(director, &Director::clrHistory);
        QSignalSpy history(director, &Director::apdHistory);
        QSignalSpy tape(director, &Director::evtapeEvent);
        director->setCurrent(CurrentItem::grdweb(webId, kernelId, 21, 2, {execId, alarmId, true}));
        QTRY_COMPARE_WITH_TIMEOUT(history.count(), 3, waitMs);
        // Only at least one clear is required; the count is not fixed.
        QVERIFY(cleared.count() >= 1);
        QList<int> codes;
        for (const QVariantList& args : qAsConst(history))
            codes << args.at(0).value<SharedEventrec>()->code;
        // 512 comes first as the opening event, followed by the actions in the order the service
        // listed them.
        QCOMPARE(codes, (QList<int>{512, 1003, 1011}));
        QCOMPARE(history.at(2).at(0).value<SharedEventrec>()->info, QStringLiteral("на месте"));
        QCOMPARE(history.at(2).at(0).value<SharedEventrec>()->user, QStringLiteral("Петров"));
        QCOMPARE(tape.count(), 0);
    }

    // Another alarm's full list must not reach the history of the alarm shown.
    void fullListOfAnotherAlarm()
    {
        // Relies on alarmId still being selected from fullListOfTheCurrentAlarm. The first reply
        // carries only 901's action 1003.
        web.setCommandReply("getAlarmreact", json(alarmActions(otherAlarmId, QJsonArray{action(1003, "Сидоров")})));
        QSignalSpy history(director, &Director::apdHistory);
        QSignalSpy tape(director, &Director::evtapeEvent);
        const auto asked = [this](uint idalarm) {
            int count = 0;
            for (const GrdwebSim::Request& request : web.requests("/client/cmd"))
                count += request.queryValue("cmd") == QLatin1String("getAlarmreact")
                         && request.queryValue("idAlarm") == QString::number(idalarm);
            return count;
        };
        // Earlier tests may already have asked for 901, so only the increase is awaited.
        const int before = asked(otherAlarmId);
        tvrgrdwebs().value(webId)->sendGetAlarmreact(kernelId, execId, otherAlarmId);
        QTRY_COMPARE_WITH_TIMEOUT(asked(otherAlarmId), before + 1, waitMs);
        // The answer is read and handed on before the next command's.
        web.setCommandReply("getAlarmreact", json(alarmActions(alarmId, QJsonArray{action(1004, "Петров")})));
        tvrgrdwebs().value(webId)->sendGetAlarmreact(kernelId, execId, alarmId);
        // Had 901's list reached the history, a 1003 from "Сидоров" would appear among these
        // entries.
        QTRY_COMPARE_WITH_TIMEOUT(history.count(), 2, waitMs); // the current alarm's own list
        QCOMPARE(history.at(0).at(0).value<SharedEventrec>()->code, 512);
        QCOMPARE(history.at(1).at(0).value<SharedEventrec>()->code, 1004);
        QCOMPARE(tape.count(), 0);
    }

    // Actions appended to an alarm that is not selected go to the tape only.
    void appendedListOfAnotherAlarm()
    {
        QSignalSpy history(director, &Director::apdHistory);
        QSignalSpy tape(director, &Director::evtapeEvent);
        // The event arrives while 900 is still selected. Each of 901's actions becomes one tape
        // event, in list order, with flags different from those of a decision's local event.
        web.queueEvents(QJsonObject{
            {"updAlarmreact", alarmActions(otherAlarmId, QJsonArray{action(1004, "Сидоров"), action(1005, "Сидоров")})}});
        QTRY_COMPARE_WITH_TIMEOUT(tape.count(), 2, waitMs);
        QCOMPARE(tape.at(0).at(0).value<SharedEventrec>()->code, 1004);
        QCOMPARE(tape.at(1).at(0).value<SharedEventrec>()->code, 1005);
        QCOMPARE(tape.at(0).at(0).value<SharedEventrec>()->flags, quint64(0x2000));
        QCOMPARE(history.count(), 0);
        // Drops the selection left over from fullListOfTheCurrentAlarm.
        director->unCurrent();
    }

    // The service keeps a decision as the alarm's action and reports it back:
    // it reaches the tape as the service recorded it.
    void decisionComesBackAsAction()
    {
        // With recording on, the simulator stores the decision as an action of 901 and reports it
        // back. The single tape event shows that the comment decision made no event of its own.
        web.setRecordDecisions(true);
        QSignalSpy tape(director, &Director::evtapeEvent);
        director->doActcmdTvrgrdweb(webId, kernelId, execId, int(otherAlarmId), Director::AlarmreactComment,
                                    QStringLiteral("Ключ у соседа"), 0, 0);
        QTRY_COMPARE_WITH_TIMEOUT(tape.count(), 1, waitMs);
        const auto event = tape.at(0).at(0).value<SharedEventrec>();
        QCOMPARE(event->code, 1011);
        QCOMPARE(event->user, QStringLiteral("duty"));
        QCOMPARE(event->info, QStringLiteral("Ключ у соседа"));
        // Recording is turned off again so later decisions are only sent.
        web.setRecordDecisions(false);
    }

    // A command on the current selection goes to the web service when the
    // selection is one of its alarms: the selected alarm's executor and id
    // with the operator's text; a card command has no decision there.
    void commandOnTheWebSelection()
    {
        // web.clearRequests() follows the selection, so any getAlarmreact traffic caused by
        // selecting is dropped too.
        director->setCurrent(CurrentItem::grdweb(webId, kernelId, 21, 2, {execId, alarmId, true}));
        web.clearRequests();
        QSignalSpy errors(director, &Director::errormsg);
        // Arm is a card command; the comparison below admits only the comment's decision and no
        // error.
        director->doActcmd(Director::Arm);
        director->doActcmd(Director::AlarmreactComment, QStringLiteral("Открыто окно"));
        QTRY_VERIFY_WITH_TIMEOUT(!decisionsOf(web.requests()).isEmpty(), waitMs);
        QCOMPARE(decisionsOf(web.requests()), QStringList{"900 1011 \"Открыто окно\""});
        QCOMPARE(errors.count(), 0);
        director->unCurrent();
    }
};

// Slots run in declaration order, and several of them depend on the selection and cache state left
// behind by earlier ones.
QTEST_MAIN(TestDirectorGrdwebcmd)
#include "tst_directorgrdwebcmd.moc"
