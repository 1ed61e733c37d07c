// The demo's reaction web service through the Director: every alarm it hands
// out opens its card with the card's schedules, and the decisions that ask
// for a dictionary entry list the entries of the service's Kernel.

#include "directorfixture.h"

#include "director/currenttz.h"
#include "tests/sim/grdweb/grdwebalarmfeed.h"

#include <QSignalSpy>
#include <QtTest>

using namespace directorfixture;

namespace {

constexpr int webId = 1001;

} // namespace

class TestDirectorWebDemo : public QObject
{
    Q_OBJECT

    GrdwebSim web;
    GrdwebAlarmFeed* feed = nullptr;
    Director* director = nullptr;
    QStringList regimes; // the regime schedules' names shown, as they came

    // The alarm's field as the service holds it.
    QString alarmField(uint idalarm, const QString& field) const
    {
        return web.alarmreactState()
            .value(QString::number(GrdwebAlarmFeed::idKernel))
            .toObject()
            .value(QString::number(GrdwebAlarmFeed::idExec))
            .toObject()
            .value(QString::number(idalarm))
            .toObject()
            .value(field)
            .toString();
    }

private slots:
    void initTestCase()
    {
        prepareRoot();
        web.setAccount(QStringLiteral("duty"), QStringLiteral("pw"));
        web.setRecordDecisions(true);
        feed = new GrdwebAlarmFeed(&web, 0, this);
        QVERIFY(web.start());
        QVERIFY(configure({}, {webEntry(QStringLiteral("Демо"), web)}));
        director = Director::getInstance();
        director->reinit();
        QTRY_VERIFY_WITH_TIMEOUT(tvrgrdwebs().value(webId) && tvrgrdwebs().value(webId)->isReady(), waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(tvrgrdwebs().value(webId)->cache.getKernelName(GrdwebAlarmFeed::idKernel),
                                  QStringLiteral("Ядро демо"), waitMs);
        // The schedules' objects go once the signal has been handled.
        connect(director, &Director::setTvrgrdwebCustinfoTz, this,
                [this](uint, CurrentTz* regime, CurrentTz*, CurrentTz*) { regimes << regime->name; });
    }

    void cleanupTestCase()
    {
        QVERIFY(closeAllConnections());
        web.stop();
    }

    // The feed hands out the alarms of its cards in turn: one round over
    // all of them, each selected as the operator double-clicks its row.
    void everyAlarmOpensItsCard()
    {
        Tvrgrdweb* w = tvrgrdwebs().value(webId);
        QStringList numbers;
        for (int n = 0; n < 5; ++n) {
            const uint idalarm = feed->putAlarm();
            short state = 0;
            QDateTime dt;
            QString kernelName, label;
            int num = -1, zone = -1;
            QTRY_VERIFY_WITH_TIMEOUT(w->cache.getAlarmInfo(GrdwebAlarmFeed::idKernel, GrdwebAlarmFeed::idExec,
                                                           idalarm, state, dt, kernelName, label, num, zone),
                                     waitMs);
            const int idcust = alarmField(idalarm, QStringLiteral("idCust")).toInt();
            const int iddevice = alarmField(idalarm, QStringLiteral("idDevice")).toInt();
            QSignalSpy card(director, &Director::setTvrgrdwebCustinfo);
            QSignalSpy holders(director, &Director::setTvrgrdwebXoinfos);
            regimes.clear();
            director->setCurrent(CurrentItem::grdweb(webId, GrdwebAlarmFeed::idKernel, idcust, iddevice,
                                                     {GrdwebAlarmFeed::idExec, idalarm, true}));
            QTRY_COMPARE_WITH_TIMEOUT(card.count(), 1, waitMs);
            const QVariantList args = card.first();
            QCOMPARE(args.mid(0, 3), (QVariantList{webId, GrdwebAlarmFeed::idKernel, idcust}));
            QCOMPARE(args.at(6).toString(), QString::number(num));
            QVERIFY(!args.at(7).toString().isEmpty());
            QVERIFY(!args.at(8).toString().isEmpty());
            QCOMPARE(holders.count(), 1);
            QVERIFY(!holders.first().at(1).value<SharedXoinfos>().isEmpty());
            QTRY_COMPARE_WITH_TIMEOUT(regimes.size(), 1, waitMs);
            QVERIFY(!regimes.first().isEmpty());
            numbers << args.at(6).toString();
        }
        numbers.sort();
        QCOMPARE(numbers, (QStringList{"9001", "9002", "9003", "9004", "9005"}));
        director->unCurrent();
    }

    // "Результат осмотра" and "Причина срабатывания" on a web alarm list
    // the entries of the service's Kernel.
    void decisionDictionaries_data()
    {
        QTest::addColumn<int>("iddict");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("inspection results") << 260 << QStringList{"Ложная тревога", "Проникновение", "Следы взлома"};
        QTest::newRow("alarm reasons") << 261 << QStringList{"Неисправность", "Ошибка персонала", "Животные"};
    }

    void decisionDictionaries()
    {
        QFETCH(int, iddict);
        QFETCH(QStringList, labels);
        const uint idalarm = feed->putAlarm();
        const int idcust = alarmField(idalarm, QStringLiteral("idCust")).toInt();
        director->setCurrent(CurrentItem::grdweb(webId, GrdwebAlarmFeed::idKernel, idcust, 0,
                                                 {GrdwebAlarmFeed::idExec, idalarm, true}));
        QStringList list;
        QVERIFY(director->getCugrdwebDict(iddict, list));
        QCOMPARE(list, labels);
        director->unCurrent();
    }
};

QTEST_MAIN(TestDirectorWebDemo)
#include "tst_directorwebdemo.moc"
