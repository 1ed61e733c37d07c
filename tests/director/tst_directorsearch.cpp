// The Director's customer search, reports and complex work against a
// simulated Kernel that runs card searches on an embedded Firebird database:
// what goes out for each request, the stamps of the list reports, and how
// the answers come back tagged with the connection.

#include "directorfixture.h"

#include "core/search/searchfilter.h"
#include "tests/sim/kernel/kerneladmin.h"
#include "tests/sim/kernel/kernelevent.h"
#include "tests/sim/kernel/searchdb.h"

#include <QSignalSpy>
#include <QtTest>

using namespace directorfixture;
using velmor::tvra::CmpstrMode;
using velmor::tvra::SearchFilter;

namespace {

QStringList debugLines;

void keepDebug(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtDebugMsg)
        debugLines << message;
}

const QList<quint16> complexCodes = {1331, 1332, 1380, 1381, 1382};

// The cards of the search database, each with an active device, so that the
// connection keeps every card the Kernel finds.
KernelData searchBase()
{
    KernelData data;
    data.ranges = {1};
    for (int id = 1; id <= 15; ++id) {
        data.customers.append({id, 100 + id, -1, QStringLiteral("Карта %1").arg(id), 2, 0, 1});
        data.objects.append(KernelData::object(1000 + id, 0, 157, 356, QStringLiteral("Прибор %1").arg(id), id));
    }
    return data;
}

} // namespace

class TestDirectorSearch : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> kernel;
    KernelAdmin* admin = nullptr;
    SearchDb db;
    Director* director = nullptr;

    // The ids of the cards of the search answer awaited on connection 1.
    QList<int> awaitCards(QSignalSpy& spy)
    {
        if (spy.isEmpty() && !spy.wait(waitMs))
            return {-1};
        const QList<QVariant> args = spy.takeFirst();
        if (args.at(0).toInt() != 1)
            return {-2};
        QList<int> ids;
        for (const SharedSearchrec& rec : args.at(1).value<SharedSearchrecs>())
            ids << rec->idcust;
        return ids;
    }

    int complexFrames() const
    {
        int count = 0;
        for (quint16 code : complexCodes)
            count += kernel->countOf(code);
        return count;
    }

private slots:
    void initTestCase()
    {
        prepareRoot();
        QString error;
        QVERIFY2(db.openFixture(testroot::path(), &error), qPrintable(error));
        kernel = std::make_unique<SimKernel>(searchBase());
        admin = new KernelAdmin(kernel->sim.get(), kernel->sim.get());
        admin->setSearchDb(&db);
        // Nothing listens on the second Kernel's port: that connection stays
        // offline.
        QVERIFY(kernel->listen());
        QVERIFY(configure({kernelEntry("Первое", kernel->port()), kernelEntry("Второе", QStringLiteral("1"))}));
        director = Director::getInstance();
        director->reinit();
        QVERIFY(goOnline(1));
        QVERIFY(tvrkernel(2) && tvrkernel(2)->state() != Tvrkernel::Online);
    }

    void cleanupTestCase()
    {
        QVERIFY(closeAllConnections());
    }

    // The condition and the flag go out as the filter renders them, and the
    // cards the database finds come back as the connection's search result.
    void filterSearch()
    {
        QSignalSpy cards(director, &Director::setSearchCusts);
        SearchFilter filter;
        filter.cust.setName(QStringLiteral("д'артаньян"), CmpstrMode::Exact);
        QVERIFY(!director->searchRequest_byFilter(7, filter));

        filter.includeDisabledCusts = true;
        QVERIFY(director->searchRequest_byFilter(1, filter));
        QCOMPARE(awaitCards(cards), QList<int>{2});
        const QList<KernelFrame> frames = kernel->framesOf(1645);
        QCOMPARE(frames.size(), 1);
        const QByteArray body = frames.first().body();
        KernelBodyReader reader(body);
        qint32 flag = -1;
        QString condition;
        QVERIFY(reader.readInt(flag) && reader.readText(condition));
        QVERIFY(reader.atEnd());
        QCOMPARE(flag, 1);
        QCOMPARE(condition, filter.text());
        QCOMPARE(condition, QStringLiteral("(ANOTHERCUST.RANGEID > 0) and ((upper(CUSTNAME) like 'Д''АРТАНЬЯН'))"));

        // Nothing found: an empty result; the flag off goes out as 0.
        filter.clear();
        filter.cust.setNum(99, velmor::tvra::CmpnumMode::Equal);
        QVERIFY(director->searchRequest_byFilter(1, filter));
        QCOMPARE(awaitCards(cards), QList<int>());
        const QByteArray secondBody = kernel->framesOf(1645).last().body();
        KernelBodyReader second(secondBody);
        QVERIFY(second.readInt(flag));
        QCOMPARE(flag, 0);
    }

    // A condition the database refuses comes back as the search error.
    void refusedSearch()
    {
        QSignalSpy errors(director, &Director::setSearchError);
        QSignalSpy cards(director, &Director::setSearchCusts);
        SearchFilter filter;
        filter.templ.number = 4;
        QVERIFY(director->searchRequest_byFilter(1, filter));
        QVERIFY(errors.wait(waitMs));
        QCOMPARE(errors.first().at(0).toInt(), 1);
        QCOMPARE(errors.first().at(1).toBool(), false);
        QCOMPARE(cards.size(), 0);
    }

    void phoneSearch_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("like");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QList<int>>("cards");
        const QString format =
            QStringLiteral(" (id_cust in (select id_owner from phones where PHONE_DIGIT like '%1' and owner_type = 1))");
        QTest::newRow("like") << "100" << true << format.arg(QLatin1String("%%100%%")) << QList<int>{3};
        QTest::newRow("exact") << "79001234567" << false << format.arg(QLatin1String("79001234567"))
                               << QList<int>{1};
        QTest::newRow("exact misses a part") << "7900123" << false << format.arg(QLatin1String("7900123"))
                                             << QList<int>();
        QTest::newRow("one") << "1" << true << format.arg(QLatin1String("%%1%%")) << QList<int>{1, 2, 3};
        QTest::newRow("one and a dash") << "1-2" << true << format.arg(QLatin1String("%%12%%")) << QList<int>{1};
        QTest::newRow("zero") << "0" << true << format.arg(QLatin1String("%%0%%")) << QList<int>{1, 2, 3};
        // Typed as a card shows it: the digits are compared.
        QTest::newRow("as shown") << "+7 900 123-45-67" << false << format.arg(QLatin1String("79001234567"))
                                  << QList<int>{1};
        QTest::newRow("a part as shown") << "100-00" << true << format.arg(QLatin1String("%%10000%%"))
                                         << QList<int>{3};
        QTest::newRow("apostrophe") << "1' or '1'='1" << true << format.arg(QLatin1String("%%111%%"))
                                    << QList<int>();
        // Without a digit the text stays as typed, one literal, and finds nothing.
        QTest::newRow("apostrophe without a digit") << "x' or ''='" << true
                                                    << format.arg(QLatin1String("%%x'' or ''''=''%%")) << QList<int>();
    }

    // The phone's digits between two pairs of percent signs, or alone, as one
    // literal; the owner type is always filled.
    void phoneSearch()
    {
        QFETCH(QString, phone);
        QFETCH(bool, like);
        QFETCH(QString, condition);
        QFETCH(QList<int>, cards);
        QSignalSpy found(director, &Director::setSearchCusts);
        const int before = kernel->countOf(1315);
        QVERIFY(director->searchRequest_byPhone(1, phone, like));
        QCOMPARE(awaitCards(found), cards);
        const QList<KernelFrame> frames = kernel->framesOf(1315);
        QCOMPARE(frames.size(), before + 1);
        QCOMPARE(KernelFrame::fromCp1251(frames.last().body()), condition);
        QCOMPARE(admin->lastCondition(), condition);
    }

    void unknownConnections()
    {
        QString phone = QStringLiteral("100");
        QString text = QStringLiteral("Текст");
        QSet<int> custs{1};
        QList<int> roots{131};
        const int before = kernel->sim->received().size();
        QVERIFY(!director->searchRequest_byPhone(3, phone, true));
        QVERIFY(!director->getReportRaport(3, QDateTimePeriod()));
        QVERIFY(!director->getReportAlarmsCalledGZ(3, QDateTimePeriod()));
        QVERIFY(!director->getComplexCustdata(3, 131));
        QVERIFY(!director->getComplexCustdata(3, QList<int>{31}));
        QVERIFY(!director->smsByCust(3, text, custs));
        QVERIFY(director->getComplexReport(3, Director::remoteTs, roots, false).isEmpty());
        QVERIFY(director->getComplexReport(1, Director::local, roots, false).isEmpty());
        QVERIFY(director->getComplexReport(1, Director::ComplexReportType(9), roots, false).isEmpty());
        // A request that does go out arrives alone.
        QVERIFY(director->searchRequest_byPhone(1, phone, true));
        QTRY_COMPARE_WITH_TIMEOUT(kernel->sim->received().size(), before + 1, waitMs);
        QCOMPARE(kernel->sim->received().last().code(), quint16(1315));
        QCOMPARE(complexFrames(), 0);
    }

    // A key compared in a search never reaches the log; the request keeps it.
    void keyMaskedInLog()
    {
        SearchFilter filter;
        filter.xo.setKey(QStringLiteral("1234567890"), CmpstrMode::Exact);
        debugLines.clear();
        const QtMessageHandler previous = qInstallMessageHandler(keepDebug);
        const bool sent = director->searchRequest_byFilter(1, filter);
        qInstallMessageHandler(previous);
        QVERIFY(sent);
        const QString logged = debugLines.filter(QStringLiteral("[D$search] filter")).join(QLatin1Char('\n'));
        QVERIFY2(logged.contains(QStringLiteral("XK.XO_KEY like '***'")), qPrintable(logged));
        QVERIFY(!logged.contains(QStringLiteral("1234567890")));
        QTRY_VERIFY_WITH_TIMEOUT(admin->lastCondition().contains(QStringLiteral("XK.XO_KEY like '1234567890'")),
                                 waitMs);
    }

    // Stamps of one connection never repeat: within one second, or with a
    // clock set back, each is one second after the last.
    void reportStamps()
    {
        QString phone = QStringLiteral("100");
        const QDateTime moment(QDate(2024, 3, 5), QTime(10, 20, 30, 700));
        QDateTime now = moment;
        director->reportClock = [&now] { return now; };
        QList<int> roots{131};
        const QString first = director->getComplexReport(1, Director::remoteTs, roots, false);
        const QString second = director->getComplexReport(1, Director::remoteTsArmed, roots, false);
        now = moment.addSecs(-5);
        const QString third = director->getComplexReport(1, Director::remoteLongarm, roots, true);
        // Offline: a stamp, nothing sent.
        const QString offline = director->getComplexReport(2, Director::remoteTs, roots, false);
        now = moment.addSecs(10);
        const QString later = director->getComplexReport(1, Director::remoteDisarmedTz, roots, false);
        director->reportClock = [] { return QDateTime::currentDateTime(); };
        QCOMPARE(first, QStringLiteral("05.03.2024 10:20:30"));
        QCOMPARE(second, QStringLiteral("05.03.2024 10:20:31"));
        QCOMPARE(third, QStringLiteral("05.03.2024 10:20:32"));
        QCOMPARE(offline, QStringLiteral("05.03.2024 10:20:25"));
        QCOMPARE(later, QStringLiteral("05.03.2024 10:20:40"));
        // The four of the online connection, and no more.
        QTRY_COMPARE_WITH_TIMEOUT(complexFrames(), 4, waitMs);
        QVERIFY(director->searchRequest_byPhone(1, phone, true));
        QTRY_COMPARE_WITH_TIMEOUT(kernel->sim->received().last().code(), quint16(1315), waitMs);
        QCOMPARE(complexFrames(), 4);
    }

    // List answers come back with their stamps; the test-mode data before
    // the objects of the same answer.
    void complexAnswers()
    {
        QStringList order;
        QObject receiver;
        connect(director, &Director::setComplexReport, &receiver,
                [&order](int id, QString stamp, SharedObjrecs, SharedCustComplexdatas) {
                    order << QStringLiteral("report %1 %2").arg(id).arg(stamp);
                });
        connect(director, &Director::setTestmodeComplexdata, &receiver,
                [&order](int id, QString stamp, SharedTestmodeComplexdatas) {
                    order << QStringLiteral("testmode %1 %2").arg(id).arg(stamp);
                });
        connect(director, &Director::setCustComplexdata, &receiver,
                [&order](int id, QString stamp, SharedCustComplexdatas data) {
                    order << QStringLiteral("custdata %1 [%2] %3").arg(id).arg(stamp).arg(data.size());
                });
        // Answers to earlier requests may still come in: each answer is
        // told by its stamp.
        QList<int> roots{131, 140};
        const QString ts = director->getComplexReport(1, Director::remoteTs, roots, false);
        const QString tsReport = QStringLiteral("report 1 %1").arg(ts);
        QTRY_VERIFY_WITH_TIMEOUT(order.contains(tsReport), waitMs);
        QCOMPARE(order.filter(ts).size(), 1);
        const QString testmode = director->getComplexReport(1, Director::remoteTestMode, roots, false);
        QVERIFY(testmode != ts);
        const QString testmodeReport = QStringLiteral("report 1 %1").arg(testmode);
        QTRY_VERIFY_WITH_TIMEOUT(order.contains(testmodeReport), waitMs);
        QCOMPARE(order.filter(testmode),
                 (QStringList{QStringLiteral("testmode 1 %1").arg(testmode), testmodeReport}));
        QVERIFY(director->getComplexCustdata(1, QList<int>{31, 40}));
        QTRY_VERIFY_WITH_TIMEOUT(order.contains(QStringLiteral("custdata 1 [] 2")), waitMs);
        // A negative root asks for every card of the connection.
        QVERIFY(director->getComplexCustdata(1, -1));
        QTRY_COMPARE_WITH_TIMEOUT(order.filter(QStringLiteral("custdata 1 []")).size(), 2, waitMs);
        QCOMPARE(kernel->countOf(1637), 2);
    }

    // The progress message, the report and its failure carry one uid.
    void reportUid()
    {
        QSignalSpy messages(director, &Director::linkmsg);
        QSignalSpy shown(director, &Director::showReport);
        QSignalSpy failed(director, &Director::showFailReport);
        const uint uid = linkmsguid(1, QStringLiteral("report"));
        QVERIFY(director->getReportRaport(1, QDateTimePeriod(QDate(2024, 3, 1), QTime(8, 0))));
        QVERIFY(shown.wait(waitMs));
        QCOMPARE(shown.first().at(0).toUInt(), uid);
        QVERIFY(!shown.first().at(1).value<SharedTmpfile>().isNull());
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().at(0).toUInt(), uid);
        QCOMPARE(messages.first().at(1).toString(), QString());
        QCOMPARE(messages.first().at(2).toString(), QStringLiteral("Запрос отчета (Первое)..."));
        QCOMPARE(messages.first().at(3).toString(), QStringLiteral("Пожалуйста, подождите..."));
        QCOMPARE(messages.first().at(4).toBool(), false);
        QCOMPARE(messages.first().at(5).value<Director::Altact>(), Director::none);

        // The second report comes back empty: a failure.
        QVERIFY(director->getReportAlarmsCalledGZ(1, QDateTimePeriod()));
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 2, waitMs);
        QVERIFY(kernel->sim->send(1310, kernelevent::compressed(QByteArray())));
        QVERIFY(failed.wait(waitMs));
        QCOMPARE(failed.first().at(0).toUInt(), uid);
        QVERIFY(!failed.first().at(1).toString().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 2, waitMs);
        QCOMPARE(messages.last().at(0).toUInt(), uid);
        QCOMPARE(kernel->countOf(1285), 2);
    }

    void smsByCust()
    {
        QString text = QStringLiteral("Проверка");
        QSet<int> custs{40, 31};
        QVERIFY(director->smsByCust(1, text, custs));
        QTRY_COMPARE_WITH_TIMEOUT(kernel->countOf(1129), 1, waitMs);
        const QByteArray body = kernel->framesOf(1129).first().body();
        KernelBodyReader reader(body);
        QString head;
        qint32 first = 0;
        qint32 second = 0;
        QVERIFY(reader.readText(head) && reader.readInt(first) && reader.readInt(second));
        QVERIFY(head.contains(QStringLiteral("<msg>Проверка</msg>")));
        QCOMPARE((QSet<int>{first, second}), custs);
        QVERIFY(reader.atEnd());
        QSet<int> none;
        QVERIFY(!director->smsByCust(1, text, none));
    }
};

QTEST_MAIN(TestDirectorSearch)
#include "tst_directorsearch.moc"
