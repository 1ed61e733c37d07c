// The Kernel's XML answers about cards, commands, parameters and devices end
// to end: the simulator sends them through netcore64.so on 127.0.0.1 and the
// connection's signals and caches are checked.

#include "answerfixture.h"
#include "connectionfixture.h"
#include "logcollector.h"

#include <QtTest>

// Registers the shared card-part types that the spies below read back through QVariant::value,
// then starts collecting log lines before any test runs.
class TestTvrkernelAnswers : public QObject, private ConnectionFixture
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qRegisterMetaType<SharedXoinfos>("SharedXoinfos");
        qRegisterMetaType<SharedTzrec>("SharedTzrec");
        logcollector::install();
    }

    // Each test gets a fresh listener and a connection brought up to login, and fails at once if
    // either step does not succeed.
    void init()
    {
        QVERIFY(listen());
        QVERIFY(reachLogin());
    }

    void cleanup()
    {
        // Undoes what init set up, so the next test's listen() and reachLogin() start over.
        reset();
    }

    // The card reaches its receivers whole; the code word and the keys of the
    // key holders never reach the log.
    void customerCard()
    {
        // The spy is made before any event is sent, so no card can arrive unseen.
        QSignalSpy cards(kernel.get(), &Tvrkernel::custinfo);
        kernelLogin->sendEvent(answerFixture(QStringLiteral("custinfo.xml")));
        // A short card: its code word and key would sit in the logged part.
        kernelLogin->sendEvent(QStringLiteral("<CustInfo><CustId>2</CustId><Пароль>тюльпан</Пароль><Хоз.Органы>"
                                              "<Хоз.Орган><Ключ>777999</Ключ></Хоз.Орган></Хоз.Органы></CustInfo>"));
        // Waits for both cards, the fixture's first and the short one second, in the order they
        // were sent.
        QTRY_COMPARE_WITH_TIMEOUT(cards.size(), 2, waitMs);
        // The second card still hands its code word to its receivers in field 23; the log loop
        // below checks it never appears in a logged line.
        QCOMPARE(cards.at(1).at(23).toString(), QStringLiteral("тюльпан"));
        const QList<QVariant> card = cards.first();
        QCOMPARE(card.at(0).toInt(), 1201);
        QCOMPARE(card.at(2).toString(), QStringLiteral("0042"));
        QCOMPARE(card.at(23).toString(), QStringLiteral("роза"));
        // Field 43 carries the key holders as a shared list, field 44 a flag and field 45 a record
        // whose intervals are counted.
        const SharedXoinfos holders = card.at(43).value<SharedXoinfos>();
        QCOMPARE(holders.size(), 2);
        // The operator has no right to see keys.
        QCOMPARE(holders.first()->keys.first(), QStringLiteral("5********7"));
        QVERIFY(card.at(44).toBool());
        QCOMPARE(card.at(45).value<SharedTzrec>()->intervals.size(), 1);
        // Every collected line is scanned, so a secret written to the log at any point during the
        // test fails it and the offending line is printed.
        for (const QString& line : logcollector::logged()) {
            if (line.startsWith(QLatin1String("[kernelsim]")))
                continue;   // the peer's own log
            QVERIFY2(!line.contains(QStringLiteral("роза")), qPrintable(line));
            // The key has letters, so that no time or number in a line can
            // look like it ("12345" did, in a timestamp at 12:34:56).
            QVERIFY2(!line.contains(QStringLiteral("5A3C19E7")), qPrintable(line));
            QVERIFY2(!line.contains(QStringLiteral("тюльпан")), qPrintable(line));
            QVERIFY2(!line.contains(QStringLiteral("777999")), qPrintable(line));
        }
    }

    void premisesAndOtherFields()
    {
        // Both answers are sent before either is awaited; each raises its own signal exactly once.
        QSignalSpy premises(kernel.get(), &Tvrkernel::custxka);
        QSignalSpy others(kernel.get(), &Tvrkernel::custoths);
        kernelLogin->sendEvent(answerFixture(QStringLiteral("custxka.xml")));
        kernelLogin->sendEvent(answerFixture(QStringLiteral("custoths.xml")));
        QTRY_COMPARE_WITH_TIMEOUT(premises.size(), 1, waitMs);
        QCOMPARE(premises.first().at(0).toInt(), 77);
        // Field 9 keeps the text "да" as sent, compared as a string and not as a flag.
        QCOMPARE(premises.first().at(9).toString(), QStringLiteral("да"));
        QTRY_COMPARE_WITH_TIMEOUT(others.size(), 1, waitMs);
        QCOMPARE(others.first().at(0).toInt(), 300);
        QCOMPARE(others.first().at(1).toString(), QStringLiteral("Охранник"));
        // Field 10 also stays text, "пять", rather than a number.
        QCOMPARE(others.first().at(10).toString(), QStringLiteral("пять"));
    }

    void commandResult()
    {
        QSignalSpy results(kernel.get(), &Tvrkernel::cmdResult);
        // The first answer's Param1 holds coordinates, which come out as one text "Lat:55.7
        // Lon:37.6" in field 5.
        kernelLogin->sendEvent(QStringLiteral("<ActionResult><Result>good</Result><Param2>183</Param2><CustId>5</CustId>"
                                              "<Param1><LATITUDE>55.7</LATITUDE><LONGITUDE>37.6</LONGITUDE></Param1>"
                                              "</ActionResult>"));
        // With no CustId this answer raises no cmdResult, so the two results counted belong to the
        // first and third answers.
        kernelLogin->sendEvent(QStringLiteral("<ActionResult><Result>GOOD</Result></ActionResult>"));
        kernelLogin->sendEvent(QStringLiteral("<ActionResult><CustId>6</CustId><Psw>ab</Psw></ActionResult>"));
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), 2, waitMs);
        QCOMPARE(results.at(0).at(0).toInt(), 5);
        // A Result of "good" sets field 1 true.
        QVERIFY(results.at(0).at(1).toBool());
        QCOMPARE(results.at(0).at(5).toString(), QStringLiteral("Lat:55.7 Lon:37.6"));
        QCOMPARE(results.at(1).at(0).toInt(), 6);
        // The Psw "ab" comes out upper-cased as "AB".
        QCOMPARE(results.at(1).at(4).toString(), QStringLiteral("AB"));
        // With no Param2 in the third answer, field 6 falls to -1, where the first answer carried
        // 183.
        QCOMPARE(results.at(1).at(6).toInt(), -1);
    }

    void operatorParameters()
    {
        QSignalSpy changed(kernel.get(), &Tvrkernel::alarmpotsChanged);
        const QString params = QStringLiteral("<PARAMS><parFixArmOrDisArmWithoutCmd>1</parFixArmOrDisArmWithoutCmd>"
                                              "<parDefElectrJob>12</parDefElectrJob></PARAMS>");
        kernelLogin->sendEvent(params);
        // The first sending of the parameters changes them, which raises alarmpotsChanged once.
        QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, waitMs);
        // The same value again changes nothing; a marker event shows it was read.
        QSignalSpy marks(kernel.get(), &Tvrkernel::messageFail);
        kernelLogin->sendEvent(params);
        kernelLogin->sendEvent(QStringLiteral("<DeviceFailWarning><FailInfo>mark</FailInfo></DeviceFailWarning>"));
        QTRY_COMPARE_WITH_TIMEOUT(marks.size(), 1, waitMs);
        // Checked only after the marker, which was sent last, so the repeated parameters had been
        // read by then and still raised nothing.
        QCOMPARE(changed.size(), 1);
    }

    void deviceReports()
    {
        QSignalSpy messages(kernel.get(), &Tvrkernel::objmsg);
        QSignalSpy phones(kernel.get(), &Tvrkernel::objmsg_simphone);
        QSignalSpy fails(kernel.get(), &Tvrkernel::messageFail);
        QSignalSpy gprs(kernel.get(), &Tvrkernel::objgprs);
        // A DeviceParamStuff with EXEC_SIM and SIM_PNONE raises both objmsg and objmsg_simphone
        // for device 10, the latter with SIM 2 and the phone number.
        kernelLogin->sendEvent(QStringLiteral("<DeviceParamStuff><DeviceId>10</DeviceId><ParamNumber>4104</ParamNumber>"
                                              "<EXEC_SIM>2</EXEC_SIM><SIM_PNONE>+7900</SIM_PNONE>"
                                              "<RESULT_TEXT_USSD>ok</RESULT_TEXT_USSD></DeviceParamStuff>"));
        // A fail warning that names a device raises no messageFail; only the last, deviceless
        // warning is counted.
        kernelLogin->sendEvent(QStringLiteral("<DeviceFailWarning><DeviceId>3</DeviceId><FailInfo>x</FailInfo>"
                                              "</DeviceFailWarning>"));
        // The typeMsg "error" comes out as 2 in the third argument of objgprs.
        kernelLogin->sendEvent(QStringLiteral("<lnx_GetProfileGPRS><ID>4</ID><SIM>1</SIM><typeMsg>error</typeMsg>"
                                              "<textMsg>нет APN</textMsg></lnx_GetProfileGPRS>"));
        kernelLogin->sendEvent(QStringLiteral("<DeviceFailWarning><FailInfo>сбой</FailInfo></DeviceFailWarning>"));
        // The deviceless warning goes last, so once it arrives the three earlier events have been
        // handled and the counts below are final.
        QTRY_COMPARE_WITH_TIMEOUT(fails.size(), 1, waitMs);
        QCOMPARE(fails.first().first().toString(), QStringLiteral("сбой"));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().at(0).toInt(), 10);
        QCOMPARE(phones.size(), 1);
        QCOMPARE(phones.first(), QList<QVariant>({10, 2, QStringLiteral("+7900")}));
        QCOMPARE(gprs.size(), 1);
        QCOMPARE(gprs.first(), QList<QVariant>({4, 1, 2, QStringLiteral("нет APN")}));
    }
};

QTEST_GUILESS_MAIN(TestTvrkernelAnswers)
#include "tst_tvrkernelanswers.moc"
