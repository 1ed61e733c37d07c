// The operator's commands against a simulated Kernel: the exact card
// commands it receives for each command and answer, arming end to end with
// the result and the card's state change, refusals without the right, the
// code word kept out of the log, group commands, and the proposed code words.
// Questions are answered by a consumer connected directly, as the main
// window does.

#include "directorfixture.h"

#include "core/app/appenv.h"
#include "tests/sim/kernel/kernelalarms.h"
#include "tests/sim/kernel/kernelanswers.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtEndian>
#include <QtTest>

using namespace directorfixture;

namespace {

KernelData base()
{
    KernelData data;
    data.userid = 12;
    data.actions = QStringList{QStringLiteral("action_Current_Arm"), QStringLiteral("action_Current_Disarm"),
                               QStringLiteral("action_Current_State"), QStringLiteral("action_Current_ReportOVD"), QStringLiteral("action_Current_Testarm"),
                               QStringLiteral("action_Current_CallGZ"), QStringLiteral("action_Current_Droptk")};
    data.ranges = {1};
    // id, number, zone, name, state, extstate, range
    data.customers = {{21, 101, -1, QStringLiteral("Снятая"), 3, 0, 1},
                      {22, 102, -1, QStringLiteral("Взятая"), 2, 0, 1},
                      {23, 103, -1, QStringLiteral("Чужая"), 3, 0, 2},
                      {24, 104, -1, QStringLiteral("Выход"), 3, 0, 1},
                      {25, 105, -1, QStringLiteral("В тревоге"), 7, 0, 1},
                      {26, 106, -1, QStringLiteral("Снятая с тревогой"), 3, 0, 1},
                      {27, 107, -1, QStringLiteral("Сработка"), 2, 0, 1},
                      {28, 108, -1, QStringLiteral("УКТ-А"), 3, 0, 1},
                      {29, 109, -1, QStringLiteral("С ключником"), 2, 0, 1}};
    // Card 29 asks for the key holder.
    data.customers.last().mode = 1;
    // Card 30 is under long-term arming.
    data.customers.append({30, 110, -1, QStringLiteral("Долговременная"), 2, 0, 1});
    data.customers.last().flags = 4096;
    data.objects << KernelData::object(18, 0, 157, 356, QStringLiteral("Прибор 18"), 30);
    data.objects << KernelData::object(17, 0, 157, 356, QStringLiteral("Прибор 17"), 29);
    // A UKT-A device and a mobile object without card.
    data.objects << KernelData::object(15, 0, 157, 602, QStringLiteral("УКТ-А"), 28)
                 << KernelData::object(16, 0, 169, 1, QStringLiteral("Машина"));
    // Cards 25..27 on devices 11..13, each with an alarm (see alarms()).
    for (int i = 0; i < 3; ++i)
        data.objects << KernelData::object(11 + i, 0, 157, 356, QStringLiteral("Прибор %1").arg(11 + i), 25 + i);
    const int cards[] = {21, 22, 23};
    for (int i = 0; i < 3; ++i) {
        KernelData::Object device = KernelData::object(i + 1, 0, 157, 356, QStringLiteral("Прибор %1").arg(i + 1));
        device.idcust = cards[i];
        data.objects << device;
    }
    // An output of subtype 7: never part of a group.
    KernelData::Object output = KernelData::object(4, 0, 182, 7, QStringLiteral("Выход"));
    output.idcust = 24;
    data.objects << output;
    return data;
}

// The card commands (1104) the Kernel received from index from on.
QList<int> custcmds(const SimKernel& kernel, int from, QStringList* texts = nullptr)
{
    static const QRegularExpression command(QStringLiteral("<command>(-?\\d+)</command>"));
    QList<int> codes;
    const QList<KernelFrame>& all = kernel.sim->received();
    for (int i = from; i < all.size(); ++i) {
        if (all.at(i).code() != 1104)
            continue;
        KernelBodyReader reader(all.at(i).body());
        QString text;
        reader.readText(text);
        codes << command.match(text).captured(1).toInt();
        if (texts)
            *texts << text;
    }
    return codes;
}

QStringList logLines;
void keepLog(QtMsgType, const QMessageLogContext&, const QString& message)
{
    logLines << message;
}

// Card 25's alarm in category 3, card 26's in category 3, card 27's of kind
// 1 in category 2.
QList<KernelAlarms::Alarm> alarms()
{
    QList<KernelAlarms::Alarm> list;
    const int pots[] = {3, 3, 2, 11};
    const int kinds[] = {0, 0, 1, 0};
    for (int i = 0; i < 4; ++i) {
        KernelAlarms::Alarm alarm;
        alarm.idalarm = 501 + i;
        alarm.idpot = pots[i];
        alarm.idobj = 11 + i;
        alarm.idcust = 25 + i;
        alarm.custnum = 105 + i;
        alarm.fact = kinds[i];
        alarm.codetext = QStringLiteral("Тревога");
        list << alarm;
    }
    // The mobile object's alarm has no card.
    list.last().idobj = 16;
    list.last().idcust = -1;
    return list;
}

// The body fields of the last frame of the code, read as int32 values.
QList<qint32> lastInts(const SimKernel& kernel, quint16 code, int count)
{
    QByteArray body;
    for (const KernelFrame& frame : kernel.sim->received())
        if (frame.code() == code)
            body = frame.body();
    KernelBodyReader reader(body);
    QList<qint32> values;
    for (int i = 0; i < count; ++i) {
        qint32 value = 0;
        reader.readInt(value);
        values << value;
    }
    return values;
}

} // namespace

class TestDirectorActcmd : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> kernel;
    KernelAnswers* answers = nullptr;
    Director* director = nullptr;
    // The consumer's answers: the choice for operact (0 cancels), Yes/No.
    int choice = 0;
    bool yes = false;
    QStringList asked;
    QStringList errors;

    // Sends a stop-sound request behind the command and waits for it.
    bool settle()
    {
        const int before = kernel->countOf(1616);
        return tvrkernel(1)->sendStopSound()
               && QTest::qWaitFor([&] { return kernel->countOf(1616) > before; }, waitMs);
    }

private slots:
    void initTestCase()
    {
        prepareRoot();
        kernel = std::make_unique<SimKernel>(base());
        QVERIFY(kernel->listen());
        answers = new KernelAnswers(kernel->sim.get(), kernel->sim.get());
        answers->addCard(21, {QStringLiteral("101"), QStringLiteral("Снятая"), {}, {}, 3, {}, {}, {}, 1});
        answers->addCard(22, {QStringLiteral("102"), QStringLiteral("Взятая"), {}, {}, 2, {}, {}, {}, 2});
        QVERIFY(configure({kernelEntry("Ядро", kernel->port())}));
        director = Director::getInstance();
        connect(director, &Director::operact, this,
                [this](std::function<void(int)> consumer, QString choose1, QStringList, QString, QString choose2,
                       QString) {
                    asked << choose1 + (choose2.isNull() ? QString() : QStringLiteral("|") + choose2);
                    if (choice > 0)
                        consumer(choice);
                },
                Qt::DirectConnection);
        connect(director, &Director::question, this,
                [this](QString, QString text, std::function<void(bool)> consumer) {
                    asked << text;
                    consumer(yes);
                },
                Qt::DirectConnection);
        connect(director, &Director::errormsg, this, [this](int, QString text) { errors << text; },
                Qt::DirectConnection);
        director->reinit();
        QVERIFY(goOnline(1));
        QTRY_VERIFY_WITH_TIMEOUT(director->isObjActive(1, 3), waitMs);
        QVERIFY(kernel->sim->send(KernelAlarms::alarmFrame(alarms())));
        QTRY_VERIFY_WITH_TIMEOUT(director->getAlarmId(1, 27) == 503, waitMs);
    }

    void cleanupTestCase()
    {
        QVERIFY(closeAllConnections());
    }

    void init()
    {
        choice = 0;
        yes = false;
        asked.clear();
        errors.clear();
    }

    void single_data()
    {
        QTest::addColumn<int>("actcmd");
        QTest::addColumn<int>("idcust");
        QTest::addColumn<int>("idobj");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QList<int>>("sent");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("error");

        const QString none;
        QTest::newRow("arm a disarmed card") << int(Director::Arm) << 21 << 1 << 0 << QList<int>{200} << none
                                             << none;
        QTest::newRow("arm an armed card, cancelled")
            << int(Director::Arm) << 22 << 2 << 0 << QList<int>{} << QStringLiteral("Взять уже взятую") << none;
        QTest::newRow("arm an armed card, confirmed")
            << int(Director::Arm) << 22 << 2 << 1 << QList<int>{200} << QStringLiteral("Взять уже взятую") << none;
        QTest::newRow("poll") << int(Director::State) << 21 << 1 << 0 << QList<int>{204} << none << none;
        QTest::newRow("card outside the ranges")
            << int(Director::Arm) << 23 << 3 << 0 << QList<int>{} << none
            << Director::refusalText(Tvrkernel::actionTitle(QStringLiteral("action_Current_Arm")));
        QTest::newRow("arm control on an armed card")
            << int(Director::ArmControl) << 22 << 2 << 1 << QList<int>{195} << QStringLiteral("Взять уже взятую")
            << none;
        QTest::newRow("command without the right")
            << int(Director::Testts) << 21 << 1 << 0 << QList<int>{} << none
            << Director::refusalText(Tvrkernel::actionTitle(QStringLiteral("action_Current_Testts")));
        QTest::newRow("test arming of a UKT-A device")
            << int(Director::Testarm) << 28 << 15 << 0 << QList<int>{196} << none << none;
        QTest::newRow("neither card nor object") << int(Director::Arm) << -1 << -1 << 0 << QList<int>{} << none
                                             << QStringLiteral("Не выбрана активная карточка!");
        QTest::newRow("unsupported") << int(Director::DevSetup) << 21 << 1 << 0 << QList<int>{} << none
                                     << QStringLiteral("Команда не поддерживается");
    }

    void single()
    {
        QFETCH(int, actcmd);
        QFETCH(int, idcust);
        QFETCH(int, idobj);
        QFETCH(int, answer);
        QFETCH(QList<int>, sent);
        QFETCH(QString, question);
        QFETCH(QString, error);

        choice = answer;
        const int from = kernel->sim->received().size();
        QSignalSpy waits(director, &Director::cmdwait);
        director->doActcmdTvrkernel(1, idobj, idcust, Director::Actcmd(actcmd));
        QVERIFY(settle());
        QCOMPARE(custcmds(*kernel, from), sent);
        QCOMPARE(waits.size(), sent.size());
        if (!question.isNull())
            QCOMPARE(asked, QStringList{question});
        QCOMPARE(errors, error.isNull() ? QStringList() : QStringList{error});
    }

    void alarmActionWithoutAlarm()
    {
        // No alarm of the card, no test mode: asked; Yes sends alarm 0, 528.
        yes = true;
        const int before = kernel->countOf(1119);
        director->doActcmdTvrkernel(1, 1, 21, Director::ReportOVD, QStringLiteral("звонок"));
        QVERIFY(settle());
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked.first().startsWith(QStringLiteral("Выбранной карточки НЕТ в тревогах!")));
        QCOMPARE(kernel->countOf(1119), before + 1);
        const QList<KernelFrame>& all = kernel->sim->received();
        QByteArray body;
        for (const KernelFrame& frame : all)
            if (frame.code() == 1119)
                body = frame.body();
        KernelBodyReader reader(body);
        qint32 idcust = 0, code = 0, number = 0;
        reader.readInt(idcust);
        reader.readInt(code);
        reader.readInt(number);
        QCOMPARE(idcust, 21);
        QCOMPARE(code, 751);
        QCOMPARE(number, 528);

        // No: nothing.
        init();
        yes = false;
        director->doActcmdTvrkernel(1, 1, 21, Director::ReportOVD);
        QVERIFY(settle());
        QCOMPARE(kernel->countOf(1119), before + 1);
    }

    void alarmBound_data()
    {
        QTest::addColumn<int>("idcust");
        QTest::addColumn<int>("number");
        QTest::newRow("card in alarm, category 3") << 25 << 768;
        QTest::newRow("disarmed card, category 3") << 26 << 528;
    }

    void alarmBound()
    {
        QFETCH(int, idcust);
        QFETCH(int, number);
        const int before = kernel->countOf(1119);
        director->doActcmdTvrkernel(1, idcust - 14, idcust, Director::ReportOVD);
        QVERIFY(settle());
        QVERIFY(asked.isEmpty());
        QCOMPARE(kernel->countOf(1119), before + 1);
        // idcust, code, number, comment (empty: its length 0), idgz, idobj, idalarm
        const QList<qint32> fields = lastInts(*kernel, 1119, 7);
        QCOMPARE(fields.mid(0, 3), (QList<qint32>{idcust, 751, number}));
        QCOMPARE(quint32(fields.at(6)), quint32(501 + idcust - 25));
    }

    void stateOfKindOne()
    {
        // Two choices; choice 1 processes the alarm: 188, flag 2, the alarm
        // id in the zone field.
        choice = 1;
        QStringList texts;
        const int from = kernel->sim->received().size();
        director->doActcmdTvrkernel(1, 13, 27, 503, QString(), 13, 27, false, false, false, Director::State,
                                    QString(), 0, 0);
        QVERIFY(settle());
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked.first().endsWith(QStringLiteral("|Опросить карточку?")));
        QCOMPARE(custcmds(*kernel, from, &texts), QList<int>{188});
        QVERIFY2(texts.first().contains(QStringLiteral("<zonenum>503</zonenum>"))
                     && texts.first().contains(QStringLiteral("<cmdFlag>2</cmdFlag>")),
                 qPrintable(texts.first()));
    }

    void withoutCardInCategory11()
    {
        // The reaction request goes with card id -12345.
        const int before = kernel->countOf(16641);
        director->doActcmdTvrkernel(1, 16, -1, 504, QString(), -1, -1, false, false, false, Director::CallGZ,
                                    QStringLiteral("едут"), 7, 0);
        QVERIFY(settle());
        QVERIFY(errors.isEmpty());
        QCOMPARE(kernel->countOf(16641), before + 1);
        QByteArray body;
        for (const KernelFrame& frame : kernel->sim->received())
            if (frame.code() == 16641)
                body = frame.body();
        QVERIFY(body.size() >= 15);
        QCOMPARE(qFromLittleEndian<qint16>(body.constData() + 1), qint16(780));
        QCOMPARE(qFromLittleEndian<qint32>(body.constData() + 3), 7);
        QCOMPARE(qFromLittleEndian<quint32>(body.constData() + 7), 504u);
        QCOMPARE(qFromLittleEndian<qint32>(body.constData() + 11), -12345);
    }

    void groupDropWithoutAlarmAndCard()
    {
        choice = 1;
        const int before1104 = kernel->countOf(1104);
        const int before1105 = kernel->countOf(1105);
        director->doActcmd(Director::Droptk, QSet<CurangeItem>{CurangeItem(1, 0, 16, 0)}, nullptr);
        QVERIFY(settle());
        QCOMPARE(kernel->countOf(1104), before1104);
        QCOMPARE(kernel->countOf(1105), before1105);
    }

    void armEndToEnd()
    {
        QSignalSpy results(director, &Director::cmdresult);
        QSignalSpy changes(director, &Director::cmdresultState);
        // Card 21 is disarmed unless an earlier case armed it.
        int state = -1, extstate = -1;
        director->getCustState(1, 21, state, extstate);
        const Director::Actcmd actcmd = state == 2 ? Director::Disarm : Director::Arm;
        director->doActcmdTvrkernel(1, 1, 21, actcmd);
        const auto resultOf21 = [&results] {
            for (const QList<QVariant>& result : qAsConst(results))
                if (result.at(1).toInt() == 21)
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(resultOf21(), waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(director->getCustState(1, 21, state, extstate) && state == (actcmd == Director::Arm ? 2 : 3),
                                 waitMs);
    }

    void disarmUnderLongarm_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QList<int>>("codes");
        QTest::newRow("yes") << true << QList<int>{365, 1104};
        QTest::newRow("no") << false << QList<int>{};
    }

    void disarmUnderLongarm()
    {
        // Yes clears long-term arming first, then disarms; No sends nothing.
        QFETCH(bool, answer);
        QFETCH(QList<int>, codes);
        yes = answer;
        const int from = kernel->sim->received().size();
        director->doActcmdTvrkernel(1, 18, 30, Director::Disarm);
        QVERIFY(settle());
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked.first().startsWith(QStringLiteral("По объекту установлен признак долговременной охраны!")));
        QList<int> sent;
        const QList<KernelFrame>& all = kernel->sim->received();
        for (int i = from; i < all.size(); ++i)
            if (all.at(i).code() == 365 || all.at(i).code() == 1104)
                sent << all.at(i).code();
        QCOMPARE(sent, codes);
        if (answer)
            QCOMPARE(custcmds(*kernel, from), QList<int>{202});
    }

    void disarmWithKeyholder()
    {
        // The key holder and the code word entered go into the command; the
        // code word is escaped there and never logged.
        QString proposed;
        const QMetaObject::Connection connection = connect(
            director, &Director::choosexo, this,
            [&proposed](std::function<void(int, QString, QString)> consumer, QString pswrd) {
                proposed = pswrd;
                consumer(5, QStringLiteral("Иванов"), QStringLiteral("к<о&д"));
            },
            Qt::DirectConnection);
        logLines.clear();
        const QtMessageHandler previous = qInstallMessageHandler(keepLog);
        QStringList texts;
        const int from = kernel->sim->received().size();
        director->doActcmdTvrkernel(1, 17, 29, 0, QStringLiteral("роза"), 17, 29, false, false, false,
                                    Director::Disarm, QString(), 0, 0);
        const bool settled = settle();
        qInstallMessageHandler(previous);
        disconnect(connection);
        QVERIFY(settled);
        QCOMPARE(proposed, QStringLiteral("роза"));
        QCOMPARE(custcmds(*kernel, from, &texts), QList<int>{202});
        QVERIFY2(texts.first().contains(QStringLiteral("<xoid>5</xoid>"))
                     && texts.first().contains(QStringLiteral("<pswrd>к&lt;о&amp;д</pswrd>")),
                 qPrintable(texts.first()));
        const QString all = logLines.join(QLatin1Char('\n'));
        QVERIFY(!all.contains(QStringLiteral("к<о&д")) && !all.contains(QStringLiteral("к&lt;о&amp;д")));
        QVERIFY(!all.contains(QStringLiteral("роза")));
    }

    void codeWordNotLogged()
    {
        logLines.clear();
        const QtMessageHandler previous = qInstallMessageHandler(keepLog);
        director->doActcmdTvrkernel(1, 1, 21, 0, QStringLiteral("тайнослово"), 1, 21, false, false, false,
                                    Director::State, QString(), 0, 0);
        settle();
        qInstallMessageHandler(previous);
        const QString all = logLines.join(QLatin1Char('\n'));
        QVERIFY(all.contains(QStringLiteral("pswrd:set")));
        QVERIFY(!all.contains(QStringLiteral("тайнослово")));
    }

    void group()
    {
        // Arm over both cards and the output: the armed one asks, choice 2
        // skips it; the output is never part of it.
        QSet<CurangeItem> set{CurangeItem(1, 21, 1, 0), CurangeItem(1, 22, 2, 0), CurangeItem(1, 24, 4, 0)};
        int state = -1, extstate = -1;
        director->getCustState(1, 21, state, extstate);
        choice = 2;
        int from = kernel->sim->received().size();
        QVERIFY(director->doActcmd(Director::Arm, set, nullptr));
        QVERIFY(settle());
        QCOMPARE(asked, QStringList{QStringLiteral("Брать уже взятые|Не брать уже взятые")});
        QCOMPARE(custcmds(*kernel, from), state == 2 ? QList<int>{} : QList<int>{200});

        // Cancelled: nothing, false.
        init();
        from = kernel->sim->received().size();
        QVERIFY(!director->doActcmd(Director::Arm, set, nullptr));
        QVERIFY(settle());
        QCOMPARE(custcmds(*kernel, from), QList<int>{});

        // Poll without kind-8 alarms: each card once, no question.
        init();
        from = kernel->sim->received().size();
        set.insert(CurangeItem(1, 21, 7, 0));
        QVERIFY(director->doActcmd(Director::State, set, nullptr));
        QVERIFY(settle());
        QVERIFY(asked.isEmpty());
        QCOMPARE(custcmds(*kernel, from), (QList<int>{204, 204}));
    }

    void randomPswrd()
    {
        const QString path = velmor::tvra::datafolder(QString(), true) + QStringLiteral("/password.txt");
        QFile::remove(path);
        const QString word = getRandomPswrd();
        QVERIFY(QRegularExpression(QStringLiteral("^[А-ЯЁ]{3,6}$")).match(word).hasMatch());
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(written.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        written.close();
        QCOMPARE(lines.size(), 46);
        QVERIFY(lines.contains(word));
        QCOMPARE(QFile::permissions(path) & (QFileDevice::ReadOther | QFileDevice::WriteOther),
                 QFileDevice::Permissions());

        // Empty: filled again.
        QFile empty(path);
        QVERIFY(empty.open(QIODevice::WriteOnly | QIODevice::Truncate));
        empty.close();
        QVERIFY(lines.contains(getRandomPswrd()));

        // Filled: its own words.
        QFile own(path);
        QVERIFY(own.open(QIODevice::WriteOnly | QIODevice::Truncate));
        own.write("ОДИН\n");
        own.close();
        QCOMPARE(getRandomPswrd(), QStringLiteral("ОДИН"));
    }

    // Last: it replaces the connection. The answer comes after a reinit run
    // from the question's own event loop: nothing deadlocks, and the
    // confirmed command goes neither to the old connection nor to the new
    // one under the same id.
    void reinitWhileAsked()
    {
        bool answered = false;
        int from = 0;
        const QMetaObject::Connection connection = connect(
            director, &Director::operact, this,
            [&](std::function<void(int)> consumer, QString, QStringList, QString, QString, QString) {
                const Tvrkernel* before = tvrkernel(1);
                QMetaObject::invokeMethod(director, "reinit", Qt::QueuedConnection);
                QVERIFY(QTest::qWaitFor([&] { return tvrkernel(1) && tvrkernel(1) != before; }, waitMs));
                QVERIFY(goOnline(1));
                from = kernel->sim->received().size();
                consumer(1);
                answered = true;
            },
            Qt::DirectConnection);
        director->doActcmdTvrkernel(1, 2, 22, Director::Arm);
        disconnect(connection);
        QVERIFY(answered);
        QVERIFY(settle());
        QCOMPARE(custcmds(*kernel, from), QList<int>{});
    }
};

QTEST_MAIN(TestDirectorActcmd)
#include "tst_directoractcmd.moc"
