// Card information: the schedules as the card panel shows them, the full
// card answer of the selection, answers that belong to another card or
// connection, the commands an object allows, images, the web-service card
// with its schedules and decisions, and the event tape with its offer to the
// open history.

#include "directorfixture.h"

#include "core/records/tzinterval.h"
#include "core/records/tzrec.h"
#include "tests/sim/kernel/kernelanswers.h"
#include "tests/sim/kernel/kernelcards.h"
#include "tests/sim/kernel/kernelevent.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

using namespace directorfixture;

namespace {

// Id of an object that has no card; selecting it with card -1 gives CurrentResult::none, and the
// tape and car tests use it as the selection without a card.
constexpr int plainNoCard = 80;

// Every object gets the name "Объект <id>"; an idcust of -1 leaves the object without a card, as
// for the lines and the commutator in cardBase.
KernelData::Object objectOf(int id, int parent, int type, int subtype, int idcust)
{
    return KernelData::object(id, parent, type, subtype, QStringLiteral("Объект %1").arg(id), idcust);
}

// Card 21 on a plain device with an identifier and card 23 on its zone,
// card 22 beside it, and a
// small tree for the allowed commands: a relay on a UKT-A device, GPRS
// devices with and without a socket on a line, a device on a radio line, a
// registrable module under a commutator, and an object without a card.
KernelData cardBase()
{
    // The tree and card list below decide the rows of allowedCommands, so a change to a type,
    // subtype, chankind, dtsocket or regflag here changes which commands those rows expect.
    KernelData data;
    data.ranges = {1};
    // Action names handed to the simulated Kernel together with the tree.
    data.actions = QStringList{"action_Current_SwitchOn",      "action_Current_SwitchOnOff",   "action_Current_SwitchOffOn",
                    "action_Current_SwitchOff",     "action_Current_SwitchState",   "action_Current_Arm",
                    "action_Current_Disarm",        "action_Current_State",         "action_Current_ReportOVD",
                    "action_Current_GPRSOn",        "action_Current_GPRSOff",       "action_Current_Testarm",
                    "action_Current_Armbye",        "action_Current_GetSerialNum",  "action_Current_DropSerialNum",
                    "action_Current_RegPPCModule",  "action_Skd_LockOpen",          "action_Skd_LockClose",
                    "action_Current_SetLongarmOn",  "action_Current_SetLongarmOff", "action_Current_ShowVideocam",
                    "action_Current_AddHistoryComment"};
    // Cards 21–23 and 31–36, each named "Карточка <id>"; the images test reads this name back for
    // card 22.
    for (int id : {21, 22, 23, 31, 32, 33, 34, 35, 36})
        data.customers << KernelData::Customer{id, 100 + id, -1, QStringLiteral("Карточка %1").arg(id), 0, 0, 1};
    // The luid of 77 is what kernelCard expects as the ident of card 21, whose FullCard sets no
    // ident.
    KernelData::Object root = objectOf(1, 0, 150, 0, 21);
    root.luid = 77;
    KernelData::Object line = objectOf(100, 0, 170, 0, -1);
    line.chankind = 20;
    // Device 102 differs from 101 only in subtype and a set dtsocket, and its row allows GPRSOff
    // instead of GPRSOn.
    KernelData::Object socketUp = objectOf(102, 100, 157, 413, 32);
    socketUp.dtsocket = 46000.5;
    KernelData::Object radioLine = objectOf(110, 0, 170, 0, -1);
    radioLine.chankind = 5;
    KernelData::Object commutator = objectOf(140, 0, 156, 34, -1);
    commutator.regflag = 1;
    KernelData::Object regLine = objectOf(141, 140, 170, 0, -1);
    regLine.chankind = 22;
    // Object 3 (type 162) is the zone of root 1 with card 23; 120 is the UKT-A device with card
    // 34, and 121 is its relay with card 35.
    data.objects = {root,
                    objectOf(2, 0, 150, 0, 22),
                    objectOf(3, 1, 162, 1, 23),
                    line,
                    objectOf(101, 100, 157, 412, 31),
                    socketUp,
                    radioLine,
                    objectOf(111, 110, 157, 300, 33),
                    objectOf(120, 0, 157, 602, 34),
                    objectOf(121, 120, 162, 11, 35),
                    commutator,
                    regLine,
                    objectOf(142, 141, 157, 412, 36),
                    objectOf(plainNoCard, 0, 150, 0, -1)};
    return data;
}

// Premises answer for a card; its entrance comes out as the first argument of setCustxka, which
// foreignAnswers compares.
QString premisesXml(int idcust, const QString& entrance)
{
    return QStringLiteral("<Характеристика><CustId>%1</CustId><Подъезд>%2</Подъезд></Характеристика>")
        .arg(idcust)
        .arg(entrance);
}

// day is the interval's own day and days are the days it is listed for; CurrentTz::from keeps an
// interval only when days holds day, as currentTzFrom shows.
velmor::tvra::TzrecInterval* intervalOf(int h1, int m1, int h2, int m2, const QString& day, const QStringList& days)
{
    auto* interval = new velmor::tvra::TzrecInterval;
    interval->startHour = h1;
    interval->startMinute = m1;
    interval->endHour = h2;
    interval->endMinute = m2;
    interval->day = day;
    interval->days = days;
    return interval;
}

// What the card panel read of the schedule objects during the signal.
struct TzSeen
{
    // Copied while the signal is being delivered, because the CurrentTz objects do not outlive
    // that delivery.
    QString name;
    bool showName = false;
    // Each entry is {startHour, startMinute, endHour, endMinute}.
    QList<QList<int>> intervals;

    // Start values are read through property() and end values through the getters, so both ways of
    // reading a TzInterval are exercised.
    static TzSeen of(const CurrentTz* tz)
    {
        TzSeen seen{tz->name, tz->showName, {}};
        for (const QObject* each : tz->intervals) {
            const auto* interval = qobject_cast<const TzInterval*>(each);
            seen.intervals << QList<int>{interval->property("startHour").toInt(),
                                         interval->property("startMinute").toInt(), interval->endHour(),
                                         interval->endMinute()};
        }
        return seen;
    }
};

} // namespace

class TestDirectorCardinfo : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> kernel;
    // Second Kernel built from the same base; answers it sends for the right card test the check
    // on the connection.
    std::unique_ptr<SimKernel> other;
    // Only the first Kernel gets full-card and image answers.
    KernelAnswers* answers = nullptr;
    GrdwebSim web;
    // Singleton, taken after configure and reinit in initTestCase.
    Director* director = nullptr;

    // Selects the card and waits for its answer.
    void selectCard(int idcust, int idobj)
    {
        // The spy exists before setCurrent so that an answer arriving quickly is not missed.
        QSignalSpy card(director, &Director::setTvrkernelCustinfo);
        // The first argument is the Kernel connection; 1 is the first configured Kernel.
        QCOMPARE(director->setCurrent(1, idcust, idobj), Director::CurrentResult::success);
        // Waits for exactly one card answer, so each selection must bring a fresh one.
        QTRY_COMPARE_WITH_TIMEOUT(card.count(), 1, waitMs);
    }

private slots:
    void initTestCase()
    {
        prepareRoot();
        kernel = std::make_unique<SimKernel>(cardBase());
        other = std::make_unique<SimKernel>(cardBase());
        // The answers are tied to the first Kernel's simulator and give it full cards and images.
        answers = new KernelAnswers(kernel->sim.get(), kernel->sim.get());
        // Card 21 is in long-term arming with a suspended contract; kernelCard checks both and the
        // long-arm commands.
        kernelcards::FullCard longarmCard;
        longarmCard.longarm = true;
        longarmCard.contract = QStringLiteral("ДОГОВОР ПРИОСТАНОВЛЕН");
        answers->addFullCard(21, longarmCard);
        // "0" ident and serial must be shown empty, and regime kind "x" without its own name
        // leaves showName off, as the "other kind" row of currentTzFrom expects.
        kernelcards::FullCard plain;
        plain.ident = QStringLiteral("0");
        plain.serial = QStringLiteral("0");
        plain.regimeKind = QStringLiteral("x");
        answers->addFullCard(22, plain);
        // Default cards so that every card selected in allowedCommands gets an answer.
        for (int idcust : {23, 31, 32, 33, 34, 35, 36})
            answers->addFullCard(idcust, kernelcards::FullCard());
        // Plan image of card 21 that is asked for by the images test.
        answers->addImage(21, 1, QByteArray("plan"), 11);
        QVERIFY(kernel->listen());
        QVERIFY(other->listen());
        QVERIFY(web.start());
        web.setAccount(QStringLiteral("duty"), QStringLiteral("pw"));
        // Kernel 7 of the web service; alarmreact_decline is 0, so no row of webDecisions allows
        // declining.
        web.setKernels(QJsonObject{
            {"7", QJsonObject{{"hash", 11},
                              {"name", "Ядро 7"},
                              {"rights", QJsonObject{{"alarmreact_accept", 1},
                                                     {"alarmreact_decline", 0},
                                                     {"alarmreact_complete", 1},
                                                     {"alarmreact_delete", 1},
                                                     {"alarmreact_callgz", 1},
                                                     {"alarmreact_arrive", 1},
                                                     {"alarmreact_inspect", 1},
                                                     {"alarmreact_reason", 1},
                                                     {"alarmreact_taskrequest", 1},
                                                     {"alarmreact_comment", 1}}}}}});
        // The two Kernels come online as connections 1 and 2, and the web entry is awaited under
        // id 1001 until it is ready.
        QVERIFY(configure({kernelEntry("Ядро", kernel->port()), kernelEntry("Второе", other->port())},
                          {webEntry("Веб", web)}));
        director = Director::getInstance();
        director->reinit();
        QVERIFY(goOnline(1));
        QVERIFY(goOnline(2));
        QTRY_VERIFY_WITH_TIMEOUT(tvrgrdwebs().value(1001) && tvrgrdwebs().value(1001)->isReady(), waitMs);
    }

    void cleanupTestCase()
    {
        QVERIFY(closeAllConnections());
        web.stop();
    }

    // Columns: the Tzrec kind, the showName flag given to from(), the name expected and whether it
    // is shown.
    void currentTzFrom_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("showname");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("shown");
        // An asked-for own name is shown whatever the kind.
        QTest::newRow("own name asked") << "x" << true << "Режим" << true;
        // Kind "free" renames the schedule "нет" and shows it.
        QTest::newRow("free") << "free" << false << "нет" << true;
        QTest::newRow("true") << "true" << false << "Режим" << true;
        QTest::newRow("false") << "false" << false << "Режим" << true;
        // An unknown kind without the flag is the only row where the name is hidden.
        QTest::newRow("other kind") << "x" << false << "Режим" << false;
    }

    // Only intervals listed for their own day are shown; the objects have
    // no parent and own their intervals.
    void currentTzFrom()
    {
        QFETCH(QString, kind);
        QFETCH(bool, showname);
        QFETCH(QString, name);
        QFETCH(bool, shown);
        velmor::tvra::Tzrec tz;
        tz.name = QStringLiteral("Режим");
        tz.kind = kind;
        // The first and third intervals are listed for their own day and kept; the second has own
        // day "Пн" but is listed only for "Ср", so it is dropped.
        tz.intervals << intervalOf(8, 0, 20, 30, "Пн", {"Пн", "Вт"}) << intervalOf(9, 15, 10, 45, "Пн", {"Ср"})
                     << intervalOf(1, 2, 3, 4, "Ср", {"Ср"});
        // from() hands back a new object without a parent; the unique_ptr deletes it and, through
        // Qt parenting, its intervals.
        std::unique_ptr<CurrentTz> made(CurrentTz::from(&tz, showname));
        QCOMPARE(made->parent(), nullptr);
        const TzSeen seen = TzSeen::of(made.get());
        QCOMPARE(seen.name, name);
        QCOMPARE(seen.showName, shown);
        QCOMPARE(seen.intervals, (QList<QList<int>>{{8, 0, 20, 30}, {1, 2, 3, 4}}));
        QCOMPARE(made->intervals.first()->parent(), made.get());
        // A null Tzrec still gives an object, one with no intervals.
        std::unique_ptr<CurrentTz> empty(CurrentTz::from(nullptr, true));
        QVERIFY(empty->intervals.isEmpty());

        TzInterval direct;
        direct.setStartHour(7);
        direct.setEndMinute(59);
        QCOMPARE(direct.property("startHour").toInt(), 7);
        QCOMPARE(direct.property("endMinute").toInt(), 59);
        // setProperty returns false, so startHour cannot be written through the meta-object; only
        // setStartHour changes it.
        QVERIFY(!direct.setProperty("startHour", 3));
    }

    // The full card of the selection: its texts adjusted, its schedules
    // carried as panel objects that are deleted after the signal.
    void kernelCard()
    {
        // Leaving any selection first makes selecting card 21 ask for its card again.
        director->unCurrent();
        QList<TzSeen> schedules;
        QPointer<CurrentTz> carried;
        QVariantList args;
        // The values are copied inside the slot because the CurrentTz pointers are deleted after
        // the signal; the lambda captures the locals by reference and is disconnected before they
        // go out of scope.
        auto seen = connect(director, &Director::setTvrkernelCustinfo, this,
                            [&](int idtvrkernel, int idcust, int, QString num, QString, QString, QString,
                                QStringList phones, QString, int, QString, QString, QString, QString, QString,
                                QString, QString, QString contract, QStringList, QString, QStringList oths,
                                QString, QString, QString, QString, QString pswrd, QString, int, int, QString,
                                QString serial, QString ident, QString, QString, int, QString, QString, QString,
                                int, QString, int, QString, QString, QString, bool islongarm, QString, QStringList,
                                QString, CurrentTz* regime, CurrentTz* trouble, CurrentTz* disarm) {
                                args = {idtvrkernel, idcust, num, phones, contract, oths.size(), pswrd, serial,
                                        ident, islongarm};
                                schedules = {TzSeen::of(regime), TzSeen::of(trouble), TzSeen::of(disarm)};
                                // QPointer becomes null once the regime object is deleted, which
                                // the check below waits for.
                                carried = regime;
                            });
        QSignalSpy xoinfos(director, &Director::setTvrkernelXoinfos);
        QSignalSpy tzinfo(director, &Director::setTzinfo);
        selectCard(21, 1);
        disconnect(seen);
        // Kernel 1, card 21, then the number, phones, contract, count of other entries, password,
        // serial, ident and the long-arm flag.
        QCOMPARE(args, (QVariantList{1, 21, "0042", QStringList{"555-01", "123 (дом)", "456"},
                                     "ДОГОВОР ПРИОСТАНОВЛЕН", 5, "роза", "S-1", "77", true}));
        QCOMPARE(schedules.at(0).name, QStringLiteral("нет"));
        // The regime keeps only its interval for its own day.
        QCOMPARE(schedules.at(0).intervals, (QList<QList<int>>{{8, 0, 20, 30}}));
        QVERIFY(schedules.at(1).showName);
        QCOMPARE(tzinfo.count(), 1);
        // The object list belongs to Kernel 1 and has two entries.
        QCOMPARE(xoinfos.first().first().toInt(), 1);
        QCOMPARE(xoinfos.first().at(1).value<SharedXoinfos>().size(), 2);
        // QTRY because the deletion happens only after the signal, once the event loop runs.
        QTRY_VERIFY(carried.isNull());
        // Long-term arming on: it can be switched off only.
        QVERIFY(director->hasActcmd(Director::LongarmOff));
        QVERIFY(!director->hasActcmd(Director::LongarmOn));

        // "0" identifiers and serials are shown empty.
        connect(director, &Director::setTvrkernelCustinfo, this,
                [&](int, int, int, QString, QString, QString, QString, QStringList, QString, int, QString, QString,
                    QString, QString, QString, QString, QString, QString, QStringList, QString, QStringList,
                    QString, QString, QString, QString, QString, QString, int, int, QString, QString serial,
                    QString ident, QString, QString, int, QString, QString, QString, int, QString, int, QString,
                    QString, QString, bool, QString, QStringList, QString, CurrentTz* regime, CurrentTz*,
                    CurrentTz*) {
                    args = {serial, ident};
                    schedules = {TzSeen::of(regime)};
                });
        selectCard(22, 2);
        QCOMPARE(args, (QVariantList{"", ""}));
        // Regime kind "x" without an own name leaves the name hidden.
        QCOMPARE(schedules.first().showName, false);
        disconnect(director, &Director::setTvrkernelCustinfo, this, nullptr);
    }

    // Answers of another card, or of the right card from another connection,
    // change nothing; premises of the card left behind are dropped.
    void foreignAnswers()
    {
        QSignalSpy premises(director, &Director::setCustxka);
        selectCard(21, 1);
        // The selected card's own premises follow its card; they are awaited
        // so that only the answers below are counted.
        QTRY_VERIFY_WITH_TIMEOUT(!premises.isEmpty(), waitMs);
        // A short pause so that late premises of the selection are also cleared and not counted
        // below.
        QTest::qWait(100);
        premises.clear();
        QSignalSpy card(director, &Director::setTvrkernelCustinfo);
        // Right connection, wrong card.
        QVERIFY(kernel->sim->send(kernelevent::frame(kernelcards::custInfoXml(22, kernelcards::FullCard()))));
        // Right card, wrong connection.
        QVERIFY(other->sim->send(kernelevent::frame(kernelcards::custInfoXml(21, kernelcards::FullCard()))));
        QVERIFY(other->sim->send(kernelevent::frame(premisesXml(21, "8"))));
        // A fixed wait, since what is checked is that nothing arrives.
        QTest::qWait(300);
        QCOMPARE(card.count(), 0);
        QCOMPARE(premises.count(), 0);

        // Card 21 is now the card left behind, so its premises (entrance 9) must be dropped and
        // only card 22's (entrance 5) shown.
        selectCard(22, 2);
        QTRY_VERIFY_WITH_TIMEOUT(!premises.isEmpty(), waitMs);
        premises.clear();
        QVERIFY(kernel->sim->send(kernelevent::frame(premisesXml(21, "9"))));
        QVERIFY(kernel->sim->send(kernelevent::frame(premisesXml(22, "5"))));
        QTRY_COMPARE_WITH_TIMEOUT(premises.count(), 1, waitMs);
        // Waits a little more to prove that no second premises signal follows.
        QTest::qWait(100);
        QCOMPARE(premises.count(), 1);
        QCOMPARE(premises.first().first().toString(), QStringLiteral("5"));
    }

    // An arming of the selected card makes the Kernel report the card's new
    // state; the card is read again and its answer carries that state both
    // as the card's state and in the state row's number.
    void stateChangeRereadsCard()
    {
        director->unCurrent();
        selectCard(22, 2);
        QSignalSpy card(director, &Director::setTvrkernelCustinfo);
        // Sends a card command to card 22 on Kernel 1; the Kernel then reports the new state and
        // the card is read again.
        QVERIFY(tvrkernel(1)->sendCustcmd(200, 22));
        // Polls the last answer, not the first, since an earlier answer can still carry the old
        // state; index 38 is the state row's number.
        QTRY_VERIFY_WITH_TIMEOUT(!card.isEmpty() && card.last().at(38).toInt() == 2, waitMs);
        QCOMPARE(card.last().at(1).toInt(), 22);
        // Index 2 is the card's state, which must match the state row.
        QCOMPARE(card.last().at(2).toInt(), 2);
    }

    void allowedCommands_data()
    {
        QTest::addColumn<int>("idcust");
        QTest::addColumn<int>("idobj");
        QTest::addColumn<QList<int>>("allowed");
        QTest::addColumn<QList<int>>("denied");
        using D = Director;
        // A relay under the UKT-A device allows the switch commands only.
        QTest::newRow("relay") << 35 << 121
                               << QList<int>{D::SwitchOn, D::SwitchOnOff, D::SwitchOffOn, D::SwitchOff, D::SwitchState}
                               << QList<int>{D::Arm, D::Disarm, D::ArmAll, D::ReportOVD, D::State, D::Testarm,
                                             D::GetSerialNum, D::ShowVideocam};
        // The root device with no parent gets the commands over everything below it.
        QTest::newRow("root device") << 21 << 1 << QList<int>{D::Arm, D::ArmAll, D::DisarmAll, D::ReportOVD, D::State}
                                     << QList<int>{D::SwitchOn, D::GPRSOn, D::GPRSOff, D::Testarm, D::ShowVideocam,
                                                   D::GetSerialNum, D::RegPPKModule};
        // A zone of the root device: its own commands, not those over
        // everything below the root.
        QTest::newRow("zone of a device") << 23 << 3 << QList<int>{D::Arm, D::Disarm, D::State}
                                          << QList<int>{D::ArmAll, D::ArmAlarmed, D::DisarmAll, D::DisarmAlarmed};
        // Access-control commands are also checked for this row in allowedCommands.
        QTest::newRow("UKT-A device") << 34 << 120 << QList<int>{D::Testarm, D::Arm}
                                      << QList<int>{D::Armbye, D::RegPPKModule, D::GetSerialNum};
        QTest::newRow("radio path") << 33 << 111 << QList<int>{D::Testarm, D::Armbye}
                                    << QList<int>{D::GetSerialNum, D::GPRSOn};
        // Device 101 on the GPRS line without a dtsocket.
        QTest::newRow("GPRS, socket down") << 31 << 101
                                           << QList<int>{D::GPRSOn, D::GetSerialNum, D::DropSerialNum}
                                           << QList<int>{D::GPRSOff, D::RegPPKModule};
        // Device 102 with a dtsocket: only switching GPRS off.
        QTest::newRow("GPRS, socket up") << 32 << 102 << QList<int>{D::GPRSOff} << QList<int>{D::GPRSOn};
        QTest::newRow("registrable module") << 36 << 142 << QList<int>{D::RegPPKModule, D::GetSerialNum}
                                            << QList<int>{D::Testarm};
    }

    void allowedCommands()
    {
        QFETCH(int, idcust);
        QFETCH(int, idobj);
        QFETCH(QList<int>, allowed);
        QFETCH(QList<int>, denied);
        selectCard(idcust, idobj);
        for (int cmd : qAsConst(allowed))
            QVERIFY2(director->hasActcmd(Director::Actcmd(cmd)), QMetaEnum::fromType<Director::Actcmd>().valueToKey(cmd));
        for (int cmd : qAsConst(denied))
            QVERIFY2(!director->hasActcmd(Director::Actcmd(cmd)), QMetaEnum::fromType<Director::Actcmd>().valueToKey(cmd));
        // Access control only for the UKT-A device.
        const bool ukt = idobj == 120;
        QCOMPARE(director->hasSkdcmd(Director::SkdLockOpen), ukt);
        QCOMPARE(director->hasSkdcmd(Director::SkdLockClose), ukt);
        QVERIFY(!director->hasSkdcmd(Director::SkdPassOne));
    }

    // The plan image comes to the request that asked for it; an answer to
    // an older request is dropped; without a card nothing is asked.
    void images()
    {
        selectCard(21, 1);
        QSignalSpy plans(director, &Director::setPlanImage);
        // A request returns true while a card is selected and brings one image.
        QVERIFY(director->reqCustPlanImage());
        QTRY_COMPARE_WITH_TIMEOUT(plans.count(), 1, waitMs);
        QVERIFY(plans.first().first().value<SharedTmpfile>());
        // Two requests back to back: only the newer one's answer reaches setPlanImage, so the
        // count goes from 1 to 2, not to 3.
        QVERIFY(director->reqCustPlanImage());
        QVERIFY(director->reqCustPlanImage());
        QTRY_COMPARE_WITH_TIMEOUT(plans.count(), 2, waitMs);
        // A pause before checking that the older answer did not arrive late.
        QTest::qWait(200);
        QCOMPARE(plans.count(), 2);
        QCOMPARE(director->setCurrent(1, -1, plainNoCard), Director::CurrentResult::none);
        // With no card selected nothing is asked and the request returns false.
        QVERIFY(!director->reqCustPlanImage());
        QString num, name;
        selectCard(22, 2);
        // getActiveCust fills in the selected card's name from the customer list.
        QVERIFY(director->getActiveCust(num, name));
        QCOMPARE(name, QStringLiteral("Карточка 22"));
    }

    void webDecisions_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QList<int>>("expected");
        using D = Director;
        // Declining is not granted by the web Kernel.
        QTest::newRow("no bits") << 0 << QList<int>{D::AlarmreactAccept};
        // 0x10 alone allows nothing, while 0x11 gives the same set as 0x01.
        QTest::newRow("0x10 only") << 0x10 << QList<int>{};
        QTest::newRow("0x01") << 0x01
                              << QList<int>{D::AlarmreactComplete, D::AlarmreactCallGZ, D::AlarmreactArriveGZ,
                                            D::AlarmreactInspect, D::AlarmreactReason, D::AlarmreactTaskreq,
                                            D::AlarmreactComment};
        // 0x04 and 0x08 each give delete only; 0x05 gives delete plus some of the 0x01 set,
        // without complete and the task request.
        QTest::newRow("0x04") << 0x04 << QList<int>{D::AlarmreactDelete};
        QTest::newRow("0x05") << 0x05
                              << QList<int>{D::AlarmreactDelete, D::AlarmreactCallGZ, D::AlarmreactArriveGZ,
                                            D::AlarmreactInspect, D::AlarmreactReason, D::AlarmreactComment};
        QTest::newRow("0x08") << 0x08 << QList<int>{D::AlarmreactDelete};
        QTest::newRow("0x11") << 0x11
                              << QList<int>{D::AlarmreactComplete, D::AlarmreactCallGZ, D::AlarmreactArriveGZ,
                                            D::AlarmreactInspect, D::AlarmreactReason, D::AlarmreactTaskreq,
                                            D::AlarmreactComment};
    }

    void webDecisions()
    {
        QFETCH(int, state);
        QFETCH(QList<int>, expected);
        // Static, so each row uses a fresh alarm id, starting at 301; webCard later selects alarm
        // 301.
        static uint idalarm = 300;
        ++idalarm;
        Tvrgrdweb* w = tvrgrdwebs().value(1001);
        // Nesting is Kernel 7, then 3, then the alarm id, which the cache lookups and setCurrent
        // below repeat.
        web.putAlarmreact(QJsonObject{
            {"7", QJsonObject{{"3", QJsonObject{{QString::number(idalarm),
                                                 QJsonObject{{"idCust", "21"},
                                                             {"idDevice", "1"},
                                                             {"dtEvent", 1700000000123.0},
                                                             {"state", state},
                                                             {"actions", QJsonArray()}}}}}}}});
        // Waits for the cache to hold both this alarm's state and Kernel 7's rights, since the
        // allowed commands come from them.
        QTRY_VERIFY_WITH_TIMEOUT(w->cache.getAlarmState(7, 3, idalarm) == state
                                     && w->cache.isKernelAllow(7, "alarmreact_accept"),
                                 waitMs);
        director->setCurrent(CurrentItem::grdweb(1001, 7, 21, 1, {3, idalarm, true}));
        // Recomputes the allowed commands for the web selection just made.
        director->updCugrdweb();
        QList<int> allowed;
        // Walks the enum range from accept to comment, so expected lists must follow enum order.
        for (int cmd = Director::AlarmreactAccept; cmd <= Director::AlarmreactComment; ++cmd) {
            if (director->hasActcmd(Director::Actcmd(cmd)))
                allowed << cmd;
        }
        QCOMPARE(allowed, expected);
        QStringList list;
        // Dictionary 5 is available with a web selection and not once the selection is cleared.
        QVERIFY(director->getCugrdwebDict(5, list));
        director->unCurrent();
        QVERIFY(!director->getCugrdwebDict(5, list));
    }

    // The web card: its texts, then its schedules, taken only for the
    // schedule request it made.
    void webCard()
    {
        Tvrgrdweb* w = tvrgrdwebs().value(1001);
        // Selects alarm 301, which webDecisions put into the cache.
        director->setCurrent(CurrentItem::grdweb(1001, 7, 21, 1, {3, 301, true}));
        QSignalSpy card(director, &Director::setTvrgrdwebCustinfo);
        QSignalSpy premises(director, &Director::setCustxka);
        QSignalSpy schedules(director, &Director::setTvrgrdwebCustinfoTz);
        const QDateTime when(QDate(2026, 3, 1), QTime(10, 0));
        // An answer for card 22 while card 21 is selected; it must not produce a card signal.
        emit w->custinfo(7, 22, 1, 0, when, "9", "Чужая", "", {}, "", "", "", "", "", "", "", "", "", 0, "", "", "",
                         "", "", "", "", "", "", 0, false, "", "", "", "", "", "", "", "", "", "", "", 0, 0, when,
                         "", "", 0, when, "", "", {});
        emit w->custinfo(7, 21, 1, 0, when, "0042", "Магазин", "ул. Ленина", {"1"}, "1", "", "", "", "", "", "роза",
                         "", "", 1234, "", "", "", "", "", "", "доп", "", "", 45, true, "2", "12#", "3", "", "",
                         "", "", "", "", "", "", 0, 0, when, "", "", 0, when, "", "маршрут", {});
        // One card signal, for card 21 only.
        QTRY_COMPARE(card.count(), 1);
        const QVariantList args = card.first();
        QCOMPARE(args.mid(0, 3), (QVariantList{1001, 7, 21}));
        // The number 1234 is passed on as text.
        QCOMPARE(args.at(19).toString(), QStringLiteral("1234"));
        // The 45 becomes "45 сек".
        QCOMPARE(args.at(25).toString(), QStringLiteral("45 сек"));
        // The last argument is the id of the schedule request that the card made.
        const uint tzcmdid = args.last().toUInt();
        QVERIFY(tzcmdid != 0);
        QCOMPARE(premises.count(), 1);
        // The web card's premises carry "12#" second and the route last.
        QCOMPARE(premises.first().at(1).toString(), QStringLiteral("12#"));
        QCOMPARE(premises.first().last().toString(), QStringLiteral("маршрут"));

        auto tz = SharedTzrec::create();
        // A schedule answer with a different request id is dropped; only the matching one reaches
        // setTvrgrdwebCustinfoTz.
        emit w->tzinfo(tzcmdid + 1, when, tz, tz, tz);
        emit w->tzinfo(tzcmdid, when, tz, tz, tz);
        QTRY_COMPARE(schedules.count(), 1);
        QCOMPARE(schedules.first().first().toUInt(), tzcmdid);
        director->unCurrent();
    }

    // Every tape event reaches the tape; the open history takes those of
    // the selection while it runs up to the present.
    void tape_data()
    {
        QTest::addColumn<int>("idcust");
        QTest::addColumn<int>("idobj");
        // strict goes to setHistoryQuery, full to setHistoryMode, and closed gives the history a
        // period that ends.
        QTest::addColumn<bool>("strict");
        QTest::addColumn<bool>("full");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("shortcode");
        QTest::addColumn<bool>("prepended");
        // With an open period, a short code reaches the history, and a long code does so only in
        // full mode.
        QTest::newRow("card, short code") << 21 << 1 << false << false << false << true << true;
        QTest::newRow("card, long code") << 21 << 1 << false << false << false << false << false;
        QTest::newRow("card, full history") << 21 << 1 << false << true << false << false << true;
        QTest::newRow("strict, card") << 21 << 1 << true << false << false << true << true;
        // Under a strict query an object without a card is not added, even in full mode.
        QTest::newRow("strict, object only") << -1 << plainNoCard << true << true << false << true << false;
        // A closed period keeps events out of the history.
        QTest::newRow("period closed") << 21 << 1 << false << true << true << true << false;
    }

    void tape()
    {
        QFETCH(int, idcust);
        QFETCH(int, idobj);
        QFETCH(bool, strict);
        QFETCH(bool, full);
        QFETCH(bool, closed);
        QFETCH(bool, shortcode);
        QFETCH(bool, prepended);
        director->unCurrent();
        // The history settings are made before the selection so that they apply to it.
        director->setEventsUsage(true);
        director->setHistoryQuery(strict);
        director->setHistoryMode(full);
        director->setHistoryPeriod(closed ? QDateTimePeriod(QDate(2026, 3, 1), QTime(0, 0)) : QDateTimePeriod());
        if (closed)
            QVERIFY(QDateTimePeriod(QDate(2026, 3, 1), QTime(0, 0)).isValid());
        director->setCurrent(1, idcust, idobj);
        // Lets the selection settle before the spies start counting.
        QTest::qWait(100);
        QSignalSpy tape(director, &Director::evtapeEvent);
        QSignalSpy history(director, &Director::prdHistory);
        const auto event = SharedEventrec::create();
        event->idevent = 55;
        event->idcust = idcust;
        event->idobj = idobj;
        // Emitted straight from Kernel 1's signal, so no simulated frame is needed.
        emit tvrkernel(1)->evtapeEvent(event, true, shortcode);
        QTRY_COMPARE(tape.count(), 1);
        QCOMPARE(tape.first().first().value<SharedEventrec>()->idevent, 55);
        // The second argument of the event is passed through to the tape.
        QCOMPARE(tape.first().at(1).toBool(), true);
        QCOMPARE(history.count(), prepended ? 1 : 0);
        if (prepended)
            QCOMPARE(history.first().first().value<SharedEventrec>(), tape.first().first().value<SharedEventrec>());
        // Reopens the period so that later rows and tests start from an open history.
        director->setHistoryPeriod(QDateTimePeriod());
    }

    // A car answer for the selected object that is not the kind announced
    // clears the car panels; one for another object, or a photo that was
    // not asked for, changes nothing.
    void carAnswers()
    {
        // Object 80 selected without a card.
        QCOMPARE(director->setCurrent(1, -1, plainNoCard), Director::CurrentResult::none);
        QSignalSpy cleared(director, &Director::clrCarinfoXo);
        QSignalSpy clearedAuto(director, &Director::clrCarinfoAuto);
        QSignalSpy xo(director, &Director::setCarinfoXo);
        QSignalSpy photo(director, &Director::setXophoto);
        Tvrkernel* k = tvrkernel(1);
        const QString t;
        // An answer for object 1, which is not selected: no effect.
        emit k->carinfo(1, {}, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t);
        // A photo that was not asked for: no effect.
        emit k->xophoto(1, 5, SharedTmpfile());
        // The selected object, but from Kernel 2: no effect.
        emit tvrkernel(2)->carinfo(plainNoCard, {}, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t);
        // Kernel 1 and the selected object with empty fields; this one clears both car panels.
        emit k->carinfo(plainNoCard, {}, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t);
        QTRY_COMPARE(cleared.count(), 1);
        QCOMPARE(clearedAuto.count(), 1);
        // A pause to show that no second clear follows.
        QTest::qWait(50);
        QCOMPARE(cleared.count(), 1);
        QCOMPARE(xo.count(), 0);
        QCOMPARE(photo.count(), 0);
        director->unCurrent();
    }

    void localEvent()
    {
        QSignalSpy tape(director, &Director::evtapeEvent);
        // Handled synchronously: the tape signal has already come when the call returns.
        director->tapeLocalEvent("Решение", "Веб", "сведения", "duty");
        QCOMPARE(tape.count(), 1);
        const auto event = tape.first().first().value<SharedEventrec>();
        QCOMPARE(event->evtext, QStringLiteral("Решение"));
        QCOMPARE(event->tvrkernelName, QStringLiteral("Веб"));
        QCOMPARE(event->info, QStringLiteral("сведения"));
        QCOMPARE(event->user, QStringLiteral("duty"));
        // A local event has no Kernel, event id or code, and card and object -1.
        QCOMPARE((QList<int>{event->idtvrkernel, event->idevent, event->code, event->idcust, event->idobj}),
                 (QList<int>{0, 0, 0, -1, -1}));
        QCOMPARE(event->dt.timeSpec(), Qt::UTC);
        QCOMPARE(event->dt.date(), event->date);
        QVERIFY(qAbs(event->dt.time().secsTo(QTime::currentTime())) < 5);
    }
};

// Runs the test class as a Qt test main program.
QTEST_MAIN(TestDirectorCardinfo)
#include "tst_directorcardinfo.moc"
