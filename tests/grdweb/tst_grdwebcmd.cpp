// Command calls of a web-service connection and the parsers of their replies,
// against the simulated web service.

#include "core/util/tdatetime.h"
#include "core/vocab/domaintexts.h"
#include "core/util/cachelock.h"
#include "grdweb/tvrgrdweb.h"
#include "grdweb/tvrgrdweblink.h"
#include "grdweb/tvrgrdwebresponse_cmd_gettzinfo.h"
#include "tests/kernel/logcollector.h"
#include "tests/sim/grdweb/grdwebsim.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

using namespace velmor::tvra::reactarm;
using velmor::utils::NetworkAddr;

namespace {

// Wraps an object as a compact JSON body and leaves the content type at its default; custimg sets
// a JSON content type explicitly when it needs one.
GrdwebSim::Reply json(const QJsonObject& object)
{
    GrdwebSim::Reply reply;
    reply.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return reply;
}

// The card is built so that each parser rule shows up. It has one phone with a comment and one
// without, a null password, a code word, a hint containing the literal characters "/r/n", a
// negative time, a time given as a digit string, and a holder whose phones and keys each include
// entries that are partial.
QJsonObject cardFixture()
{
    return QJsonObject{
        {"idKernel", 7},
        {"idCust", 12},
        {"custState", 2},
        {"custStateDT", 1700000000000.0},
        {"custNum", "0012"},
        {"name", "Иванов"},
        {"phoneNums", QJsonArray{QJsonObject{{"phoneNumber", "123"}, {"phoneComment", "home"}},
                                 QJsonObject{{"phoneNumber", "456"}}}},
        {"password", QJsonValue::Null},
        {"case", "тайное-слово"},
        {"custAlwaysGuarded", 2},
        {"contractHint", "первая/r/nвторая"},
        {"custLastEventDT", -5},
        {"operLastEventDT", "1700000000000"},
        {"xoInfo", QJsonArray{QJsonObject{
                       {"xoId", 4},
                       {"xoNumber", 5},
                       {"xoType", 1},
                       {"xoFIO", "Петров П. П."},
                       {"xoPhoneNums", QJsonArray{QJsonObject{{"phoneType", "mob"}, {"phoneNumber", "123"}},
                                                  QJsonObject{{"phoneType", "дом"}},
                                                  QJsonObject{{"phoneNumber", "77"}}}},
                       {"xoKeys", QJsonArray{QJsonObject{{"code", "AB12"}}, QJsonObject{{"isSanction", true}}}}}}},
        {"route", "маршрут"},
    };
}

} // namespace

class TestGrdwebcmd : public QObject
{
    Q_OBJECT

private:
    // One simulator is shared by all test functions: it is started once in initTestCase, and its
    // request log is cleared in init.
    GrdwebSim sim;
    // A fresh connection is built in init and destroyed in cleanup.
    std::unique_ptr<Tvrgrdweb> grdweb;

private slots:
    void initTestCase()
    {
        QVERIFY(sim.start());
        sim.setCheckViewid(false);
        // Installed once. Many tests wait for "destroy" to appear in the collected log to know
        // that a reply has been fully handled before they count signals.
        logcollector::install();
    }

    void cleanupTestCase()
    {
        sim.stop();
    }

    // A connection with a link but no event stream: only commands go out.
    void init()
    {
        grdweb = std::make_unique<Tvrgrdweb>(nullptr, 1001, "web", NetworkAddr(sim.baseUrl(), 0, "operator", "x"),
                                             QNetworkProxy::NoProxy, NetworkAddr());
        grdweb->link = new Tvrgrdweb::Link(grdweb.get());
        // Clearing the request log lets sim.count("/client/cmd") count only the requests made by
        // the current test.
        sim.clearRequests();
        logcollector::clear();
    }

    void cleanup()
    {
        grdweb.reset();
    }

    // "cmd" first, then each slot's parameters in their order.
    void queryOrder_data()
    {
        QTest::addColumn<int>("slot");
        // Each entry is split at its first '=', so a value may itself contain '='.
        QTest::addColumn<QStringList>("expected"); // key=value; "*" takes any value
        QTest::newRow("plan") << 0 << QStringList{"cmd=getCustimg", "idKernel=7", "idCust=12", "group=1", "hashid=0"};
        QTest::newRow("place") << 1 << QStringList{"cmd=getCustimg", "idKernel=7", "idCust=12", "group=2", "hashid=0"};
        QTest::newRow("alarmreact") << 2 << QStringList{"cmd=getAlarmreact", "idKernel=7", "idAlarm=4000000000",
                                                        "idOrgReact=3"};
        QTest::newRow("custinfo") << 3 << QStringList{"cmd=getCustInfo", "idKernel=7", "idCust=12"};
        QTest::newRow("custshortinfo") << 4 << QStringList{"cmd=getCustShortInfo", "idKernel=7", "idCust=12"};
        QTest::newRow("tz short") << 5 << QStringList{"cmd=getTzInfo", "idKernel=7", "idCust=12", "dt=*", "shift=0",
                                                      "skipTimelist=true"};
        QTest::newRow("tz full") << 6 << QStringList{"cmd=getTzInfo", "idKernel=7", "idCust=12", "dt=*", "shift=1",
                                                     "skipTimelist=false"};
        QTest::newRow("decision") << 7 << QStringList{"cmd=setAlarmreact", "idKernel=7", "idAlarm=4000000000",
                                                      "idOrgReact=3", "actionCode=1008,1014", "comment=ушли & всё"};
        QTest::newRow("decision without comment")
            << 8 << QStringList{"cmd=setAlarmreact", "idKernel=7", "idAlarm=4000000000", "idOrgReact=3",
                                "actionCode=1003", "comment="};
        QTest::newRow("seen") << 9 << QStringList{"cmd=SetAlarmreactViewDesision", "idKernel=7",
                                                  "idAlarm=4000000000", "idOrgReact=3"};
    }
    void queryOrder()
    {
        QFETCH(int, slot);
        QFETCH(QStringList, expected);
        // A Kernel whose bias differs from any real offset asks for a shift.
        {
            // A bias of 1 second matches no real zone offset, so the full time-zone row expects
            // shift=1.
            CacheWriteLocker lock(&grdweb->cache);
            auto kernel = new GrdwebKernel;
            kernel->id = 7;
            kernel->bias = 1;
            grdweb->cache.kernels.insert(7, kernel);
        }
        // 4000000000 is above the signed 32-bit maximum of 2147483647, so the expected
        // "idAlarm=4000000000" checks that the id travels as an unsigned value.
        const uint alarmId = 4000000000u;
        switch (slot) {
        case 0: grdweb->sendGetCustimgPlan(7, 12); break;
        case 1: grdweb->sendGetCustimgPlace(7, 12); break;
        case 2: grdweb->sendGetAlarmreact(7, 3, alarmId); break;
        case 3: grdweb->sendGetCustInfo(7, 12); break;
        case 4: grdweb->sendGetCustShortInfo(7, 12); break;
        case 5: grdweb->sendGetTzInfo(7, 12, false); break;
        case 6: grdweb->sendGetTzInfo(7, 12, true); break;
        // The two actions go out as "1008,1014". The comment, which contains a space and an
        // ampersand, must arrive intact as a single value.
        case 7: grdweb->sendSetAlarmreact(7, 3, alarmId, alarmaction::codestr({alarmaction::Decline, alarmaction::Delete}), "ушли & всё"); break;
        // With no comment given, the "comment" key is still sent, with an empty value.
        case 8: grdweb->sendSetAlarmreact(7, 3, alarmId, alarmaction::codestr({alarmaction::Accept})); break;
        case 9: grdweb->sendSetAlarmreactViewDecision(7, 3, alarmId); break;
        }
        QTRY_COMPARE_WITH_TIMEOUT(sim.count("/client/cmd"), 1, 5000);
        const auto request = sim.last("/client/cmd");
        // Parameters are compared by position, so both their number and their order must match
        // exactly.
        QCOMPARE(request.query.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const QString key = expected.at(i).section('=', 0, 0);
            const QString value = expected.at(i).section('=', 1);
            QCOMPARE(request.query.at(i).first, key);
            if (value != "*")
                QCOMPARE(request.query.at(i).second, value);
        }
        if (slot == 5 || slot == 6) {
            // dt is compared in seconds since the epoch and must be within 60 seconds of the
            // current time.
            const qint64 dt = request.queryValue("dt").toLongLong();
            QVERIFY(qAbs(dt - QDateTime::currentSecsSinceEpoch()) < 60);
        }
    }

    // "shift" 1 only for a full request on a Kernel whose bias is at least one
    // second and differs from the workstation's own offset.
    void tzShift_data()
    {
        QTest::addColumn<int>("bias");
        QTest::addColumn<bool>("full");
        QTest::addColumn<QString>("shift");
        // The row values depend on the offset of the machine running the test.
        const int own = velmor::utils::getTimezoneOffsetSeconds();
        QTest::newRow("not full") << 7200 << false << "0";
        QTest::newRow("zero") << 0 << true << "0";
        QTest::newRow("negative") << -3600 << true << "0";
        QTest::newRow("own offset") << own << true << "0";
        // An offset of 10800 gives 14400, and -18000 gives 3600. In both cases the bias is at
        // least one second and differs from the machine's own offset, so shift is "1".
        QTest::newRow("other") << (own >= 0 ? own + 3600 : 3600) << true << "1";
    }
    void tzShift()
    {
        QFETCH(int, bias);
        QFETCH(bool, full);
        QFETCH(QString, shift);
        {
            CacheWriteLocker lock(&grdweb->cache);
            auto kernel = new GrdwebKernel;
            kernel->id = 7;
            kernel->bias = bias;
            grdweb->cache.kernels.insert(7, kernel);
        }
        grdweb->sendGetTzInfo(7, 12, full);
        QTRY_COMPARE_WITH_TIMEOUT(sim.count("/client/cmd"), 1, 5000);
        QCOMPARE(sim.last("/client/cmd").queryValue("shift"), shift);
    }

    // Consecutive ids across connections; the title names the command.
    void idsAndTitles()
    {
        // A second connection with its own id, talking to the same simulator.
        Tvrgrdweb other(nullptr, 1002, "other", NetworkAddr(sim.baseUrl(), 0, "operator", "x"),
                        QNetworkProxy::NoProxy, NetworkAddr());
        other.link = new Tvrgrdweb::Link(&other);
        const uint first = grdweb->sendGetCustimgPlan(7, 12);
        const uint second = other.sendGetCustimgPlace(7, 12);
        // Ids come from one counter shared by both connections, so the second command gets the
        // first id plus one.
        QCOMPARE(second, first + 1);
        const QString log = logcollector::logged().join('\n');
        // The id is printed as hex padded to ten digits, so 26 would appear as CMDx000000001a.
        // "<<<" followed by the command name marks the outgoing request.
        QVERIFY(log.contains(QString::asprintf("CMDx%.10x[getCustimg] <<< getCustimg", first)));
        QVERIFY(log.contains(QString::asprintf("CMDx%.10x[getCustimg]", second)));
        // Waiting for both requests means neither is still in flight when the local connection is
        // destroyed.
        QTRY_COMPARE_WITH_TIMEOUT(sim.count("/client/cmd"), 2, 5000);
    }

    // An "err" reply is logged with both texts and emits nothing; an empty
    // object is accepted silently.
    void errReply()
    {
        sim.setCommandReply("getCustInfo", json({{"err", "E-1"}, {"err_content", "нет карточки"}}));
        QSignalSpy card(grdweb.get(), &Tvrgrdweb::custinfo);
        grdweb->sendGetCustInfo(7, 12);
        // The error code and its text are logged after ">X>", separated by a space.
        QTRY_VERIFY_WITH_TIMEOUT(logcollector::logged().join('\n').contains(">X> E-1 нет карточки"), 5000);
        // Waiting for "destroy" ensures that the reply has been handled before the signal count is
        // checked.
        QTRY_VERIFY_WITH_TIMEOUT(logcollector::logged().join('\n').contains("destroy"), 5000);
        QCOMPARE(card.count(), 0);
        sim.setCommandReply("getCustInfo", json({}));

        logcollector::clear();
        // An empty object in reply to setAlarmreact is logged after ">>>" with no error marker.
        grdweb->sendSetAlarmreact(7, 3, 100, "1003");
        QTRY_VERIFY_WITH_TIMEOUT(logcollector::logged().join('\n').contains(">>> {}"), 5000);
    }

    void custinfo()
    {
        sim.setCommandReply("getCustInfo", json(cardFixture()));
        QSignalSpy card(grdweb.get(), &Tvrgrdweb::custinfo);
        grdweb->sendGetCustInfo(7, 12);
        QTRY_COMPARE_WITH_TIMEOUT(card.count(), 1, 5000);
        const auto args = card.at(0);
        // custinfo carries 51 arguments; only selected positions are checked.
        QCOMPARE(args.size(), 51);
        QCOMPARE(args.at(0).toInt(), 7);
        QCOMPARE(args.at(1).toInt(), 12);
        QCOMPARE(args.at(2).toInt(), 2);
        QCOMPARE(args.at(4).toDateTime().toMSecsSinceEpoch(), qint64(1700000000000));
        QCOMPARE(args.at(5).toString(), QStringLiteral("0012"));
        // A phone with a comment becomes "number (comment)", and a phone without one is just the
        // number.
        QCOMPARE(args.at(8).toStringList(), (QStringList{"123 (home)", "456"}));
        QCOMPARE(args.at(9).toString(), QStringLiteral("123"));
        QCOMPARE(args.at(14).toString(), QStringLiteral("тайное-слово")); // penal
        // A null password is masked as eight asterisks, while a missing one comes back empty, as
        // custinfoEmpty checks.
        QCOMPARE(args.at(15).toString(), QStringLiteral("********")); // pswrd: null
        QCOMPARE(args.at(29).toBool(), true);
        // The literal characters "/r/n" in the hint become a newline.
        QCOMPARE(args.at(39).toString(), QStringLiteral("первая\nвторая"));
        QVERIFY(!args.at(43).toDateTime().isValid()); // a negative time
        // A time sent as a digit string is parsed just like a number, while the negative time at
        // 43 gives an invalid QDateTime.
        QCOMPARE(args.at(47).toDateTime().toMSecsSinceEpoch(), qint64(1700000000000)); // digits as text
        QCOMPARE(args.at(49).toString(), QStringLiteral("маршрут"));
        const auto holders = args.at(50).value<SharedXoinfos>();
        QCOMPARE(holders.size(), 1);
        QCOMPARE(holders.at(0)->id, 4);
        // xoNumber 5 comes back as "05".
        QCOMPARE(holders.at(0)->number, QStringLiteral("05"));
        QCOMPARE(holders.at(0)->statusCode, 1);
        QCOMPARE(holders.at(0)->status(), velmor::tvra::xo::status::toString(1));
        QCOMPARE(holders.at(0)->fio(), QStringLiteral("Петров П. П."));
        // A phone with a type and a number becomes "type:number", a phone with only a type is
        // dropped, and a bare number is kept as it is.
        QCOMPARE(holders.at(0)->phones, (QStringList{"mob:123", "77"}));
        // A key code is masked inside parentheses, and a key marked as a sanction is masked inside
        // angle brackets.
        QCOMPARE(holders.at(0)->keys, (QStringList{"(********)", "<********>"}));
        // Neither code word nor a key code reaches the log.
        const QString log = logcollector::logged().join('\n');
        QVERIFY(log.contains("getCustInfo"));
        // The code word sent in "case" must not appear anywhere in the log.
        QVERIFY(!log.contains("тайное-слово"));
    }

    // An empty card: zeros, empty texts, invalid times; a missing code word is
    // empty, not masked.
    void custinfoEmpty()
    {
        sim.setCommandReply("getCustInfo", json({}));
        QSignalSpy card(grdweb.get(), &Tvrgrdweb::custinfo);
        grdweb->sendGetCustInfo(7, 12);
        QTRY_COMPARE_WITH_TIMEOUT(card.count(), 1, 5000);
        const auto args = card.at(0);
        // An empty reply still emits custinfo, with zeros, empty texts and invalid times.
        QCOMPARE(args.at(0).toInt(), 0);
        QCOMPARE(args.at(1).toInt(), 0);
        QVERIFY(!args.at(4).toDateTime().isValid());
        QVERIFY(args.at(8).toStringList().isEmpty());
        QCOMPARE(args.at(14).toString(), QString());
        QCOMPARE(args.at(15).toString(), QString());
        QCOMPARE(args.at(29).toBool(), false);
        QVERIFY(args.at(50).value<SharedXoinfos>().isEmpty());
    }

    void custshortinfo()
    {
        sim.setCommandReply("getCustShortInfo", json(cardFixture()));
        QSignalSpy card(grdweb.get(), &Tvrgrdweb::custshortinfo);
        grdweb->sendGetCustShortInfo(7, 12);
        QTRY_COMPARE_WITH_TIMEOUT(card.count(), 1, 5000);
        const auto args = card.at(0);
        // The short card carries 19 arguments, with phones at position 2, the route at 17 and the
        // holders at 18.
        QCOMPARE(args.size(), 19);
        QCOMPARE(args.at(1).toInt(), 12);
        QCOMPARE(args.at(2).toStringList(), (QStringList{"123 (home)", "456"}));
        QCOMPARE(args.at(17).toString(), QStringLiteral("маршрут"));
        QCOMPARE(args.at(18).value<SharedXoinfos>().size(), 1);
    }

    // The history of the asked alarm replaces the shown one (append false);
    // another Kernel's answer emits nothing.
    void alarmreact_data()
    {
        QTest::addColumn<QString>("kernel");
        QTest::addColumn<int>("emitted");
        QTest::newRow("asked kernel") << "7" << 1;
        QTest::newRow("other kernel") << "8" << 0;
    }
    void alarmreact()
    {
        QFETCH(QString, kernel);
        QFETCH(int, emitted);
        // The first action gives dt as the number 0, which becomes the epoch; the second gives dt
        // as a digit string.
        const QJsonArray actions{QJsonObject{{"dt", 0}, {"code", 1011}, {"user", "оператор"}, {"comment", "к"}},
                                 QJsonObject{{"dt", "1700000000000"}, {"code", 1003}}};
        // The reply nests objects as Kernel, then "3", then the alarm id, then "actions"; only the
        // top-level Kernel key changes between rows.
        sim.setCommandReply("getAlarmreact",
                            json({{kernel, QJsonObject{{"3", QJsonObject{{"4000000000", QJsonObject{{"actions", actions}}}}}}}}));
        QSignalSpy spy(grdweb.get(), &Tvrgrdweb::alarmActions);
        grdweb->sendGetAlarmreact(7, 3, 4000000000u);
        // Waiting for "destroy" lets the "other kernel" row confirm that no signal was emitted
        // after handling, not merely that none had arrived yet.
        QTRY_VERIFY_WITH_TIMEOUT(logcollector::logged().join('\n').contains("destroy"), 5000);
        QCOMPARE(spy.count(), emitted);
        if (!emitted)
            return;
        QCOMPARE(spy.at(0).at(0).toInt(), 7);
        QCOMPARE(spy.at(0).at(1).toInt(), 3);
        QCOMPARE(spy.at(0).at(2).toUInt(), 4000000000u);
        // false here means the list replaces the history being shown rather than being appended to
        // it.
        QCOMPARE(spy.at(0).at(4).toBool(), false);
        const auto list = spy.at(0).at(3).value<ReactarmAlarmActions>();
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0).code, int16_t(1011));
        QCOMPARE(list.at(0).dt.toMSecsSinceEpoch(), qint64(0));
        QCOMPARE(list.at(0).user, QStringLiteral("оператор"));
        QCOMPARE(list.at(1).dt.toMSecsSinceEpoch(), qint64(1700000000000));
    }

    // The four kinds of schedule, the day and the weekday of the intervals.
    void tzinfo()
    {
        const QDateTime day = QDateTime(QDate(2026, 12, 9), QTime(12, 0)); // a Wednesday, local time
        // Minutes that are missing default to 0, as the checks of startMinute and endMinute below
        // show.
        const QJsonArray windows{QJsonObject{{"startHour", 8}, {"startMinute", 30}, {"endHour", 12}},
                                 QJsonObject{{"startHour", 13}, {"endHour", 18}, {"endMinute", 45}}};
        // The day is the key of the reply, given as a string of milliseconds since the epoch, and
        // it comes back as the second argument.
        sim.setCommandReply("getTzInfo",
                            json({{QString::number(day.toMSecsSinceEpoch()),
                                   QJsonObject{{"LTZRegime", QJsonObject{{"typeTimeInterval", 3},
                                                                         {"name", "Рабочие часы"},
                                                                         {"timeZone", windows}}},
                                               {"LTZTrouble", QJsonObject{{"typeTimeInterval", 1}}},
                                               {"LTZDisarm", QJsonObject{{"typeTimeInterval", 2}}}}}}));
        QSignalSpy spy(grdweb.get(), &Tvrgrdweb::tzinfo);
        // The returned command id is echoed as the first argument of tzinfo.
        const uint cmdid = grdweb->sendGetTzInfo(7, 12, false);
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 5000);
        QCOMPARE(spy.at(0).at(0).toUInt(), cmdid);
        QCOMPARE(spy.at(0).at(1).toDateTime(), day);
        const auto regime = spy.at(0).at(2).value<SharedTzrec>();
        const auto trouble = spy.at(0).at(3).value<SharedTzrec>();
        const auto disarm = spy.at(0).at(4).value<SharedTzrec>();
        QCOMPARE(regime->name, QStringLiteral("Рабочие часы"));
        QCOMPARE(regime->kind, QString());
        QCOMPARE(regime->intervals.size(), 2);
        QCOMPARE(regime->intervals.at(0)->startHour, 8);
        QCOMPARE(regime->intervals.at(0)->startMinute, 30);
        QCOMPARE(regime->intervals.at(0)->endMinute, 0);
        QCOMPARE(regime->intervals.at(1)->endMinute, 45);
        // Each interval is labelled with the weekday of the keyed day, here "Ср" for a Wednesday,
        // both as day and as a one-element days list.
        QCOMPARE(regime->intervals.at(1)->day, QStringLiteral("Ср"));
        QCOMPARE(regime->intervals.at(1)->days, QStringList{"Ср"});
        // Type 1 gives "Всегда" with kind "true", type 2 gives "Никогда" with kind "false", and
        // type 3 keeps its own name with an empty kind and its intervals.
        QCOMPARE(trouble->name, QStringLiteral("Всегда"));
        QCOMPARE(trouble->kind, QStringLiteral("true"));
        QVERIFY(trouble->intervals.isEmpty());
        QCOMPARE(disarm->name, QStringLiteral("Никогда"));
        QCOMPARE(disarm->kind, QStringLiteral("false"));

        QDateTime epoch = QDateTime::fromMSecsSinceEpoch(0);
        // parseTz is static and can be called directly. An empty object gives "Нет" with kind
        // "free", and an unknown type such as 9 gives an empty name and an empty kind.
        const auto none = TvrgrdwebResponse_cmd_GetTzInfo::parseTz(epoch, QJsonObject());
        QCOMPARE(none->name, QStringLiteral("Нет"));
        QCOMPARE(none->kind, QStringLiteral("free"));
        const auto unknown = TvrgrdwebResponse_cmd_GetTzInfo::parseTz(epoch, QJsonObject{{"typeTimeInterval", 9}});
        QCOMPARE(unknown->name, QString());
        QCOMPARE(unknown->kind, QString());

        // No day: nothing emitted.
        sim.setCommandReply("getTzInfo", json({}));
        grdweb->sendGetTzInfo(7, 12, false);
        // The second request does reach the simulator. The 100 ms wait gives a late signal a
        // chance to show before the count is checked.
        QTRY_COMPARE_WITH_TIMEOUT(sim.count("/client/cmd"), 2, 5000);
        QTest::qWait(100);
        QCOMPARE(spy.count(), 1);
    }

    // An image of the served size; JSON without "err" is "no image"; with
    // "err" the operator is told; group 3 emits nothing.
    void custimg()
    {
        // A 70000-byte body filled with i*7 makes the byte-for-byte comparison meaningful, and the
        // log must report "size:70000".
        QByteArray png(70000, '\0');
        for (int i = 0; i < png.size(); ++i)
            png[i] = char(i * 7);
        GrdwebSim::Reply image;
        image.contentType = "image/png";
        image.body = png;
        sim.setCommandReply("getCustimg", image);
        QSignalSpy plans(grdweb.get(), &Tvrgrdweb::planImage);
        QSignalSpy places(grdweb.get(), &Tvrgrdweb::placeImage);
        const uint id = grdweb->sendGetCustimgPlan(7, 12);
        QTRY_COMPARE_WITH_TIMEOUT(plans.count(), 1, 5000);
        QCOMPARE(plans.at(0).at(0).toUInt(), id);
        // The file stays alive through the shared pointer. It must lie under OPDESK_ROOT and be
        // named with the group, "custimg1." for a plan.
        const auto file = plans.at(0).at(1).value<SharedTmpfile>();
        QVERIFY(file);
        QVERIFY(file->fileName().startsWith(qEnvironmentVariable("OPDESK_ROOT")));
        QVERIFY(QFileInfo(file->fileName()).fileName().startsWith("custimg1."));
        QFile copy(file->fileName());
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), png);
        QCOMPARE(plans.at(0).at(2).toString(), QString());
        QVERIFY(logcollector::logged().join('\n').contains(QStringLiteral("size:%1").arg(png.size())));

        // A JSON reply without "err" gives a null file and an empty message.
        GrdwebSim::Reply nodata = json({});
        nodata.contentType = "application/json; charset=utf-8";
        sim.setCommandReply("getCustimg", nodata);
        grdweb->sendGetCustimgPlace(7, 12);
        QTRY_COMPARE_WITH_TIMEOUT(places.count(), 1, 5000);
        QVERIFY(!places.at(0).at(1).value<SharedTmpfile>());
        QCOMPARE(places.at(0).at(2).toString(), QString());

        // A JSON reply with "err" also gives a null file, but the message tells the operator that
        // the image could not be fetched.
        sim.setCommandReply("getCustimg", json({{"err", "E"}, {"err_content", "нет"}}));
        grdweb->sendGetCustimgPlace(7, 12);
        QTRY_COMPARE_WITH_TIMEOUT(places.count(), 2, 5000);
        QVERIFY(!places.at(1).at(1).value<SharedTmpfile>());
        QCOMPARE(places.at(1).at(2).toString(), QStringLiteral("Не удалось получить изображение"));

        sim.setCommandReply("getCustimg", image);
        sim.clearRequests();
        logcollector::clear();
        // Called by name, with arguments in query order: Kernel, customer, group 3 and hashid 0.
        // Neither plans nor places may change.
        QVERIFY(QMetaObject::invokeMethod(grdweb.get(), "sendGetCustimg", Q_ARG(int, 7), Q_ARG(int, 12),
                                          Q_ARG(int, 3), Q_ARG(int, 0)));
        QTRY_VERIFY_WITH_TIMEOUT(logcollector::logged().join('\n').contains("destroy"), 5000);
        QCOMPARE(plans.count(), 1);
        QCOMPARE(places.count(), 2);
        // The request with group 3 is still sent, even though nothing is emitted for it.
        QCOMPARE(sim.last("/client/cmd").queryValue("group"), QStringLiteral("3"));
    }
};

QTEST_GUILESS_MAIN(TestGrdwebcmd)
#include "tst_grdwebcmd.moc"
