// The key-holder table behind a real Director: the card a simulated Kernel or
// reaction web service answers for the selection fills it, keys masked unless
// the operator may see them; leaving the card, or a card without key
// holders, empties it, and an answer for a card no longer selected is dropped.

#include "custinfo/xoinfosmodel.h"
#include "custinfo/xolistmodel.h"
#include "xoinfotexts.h"

#include "tests/director/directorfixture.h"
#include "tests/sim/kernel/kernelanswers.h"
#include "tests/sim/kernel/kernelcards.h"
#include "tests/sim/kernel/kernelevent.h"

#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

using namespace directorfixture;

namespace {

constexpr int holdersCust = 21; // its full card lists three key holders
constexpr int plainCust = 22;   // its card lists none

KernelData base(bool showKeys)
{
    KernelData data;
    data.ranges = {1};
    if (showKeys)
        data.actions = QStringList{QStringLiteral("action_Security_ShowXoKeys")};
    for (int id : {holdersCust, plainCust})
        data.customers << KernelData::Customer{id, 100 + id, -1, QStringLiteral("Карточка %1").arg(id), 0, 0, 1};
    data.objects = {KernelData::object(1, 0, 150, 0, QStringLiteral("Прибор 1"), holdersCust),
                    KernelData::object(2, 0, 150, 0, QStringLiteral("Прибор 2"), plainCust)};
    return data;
}

kernelcards::FullCard holdersCard()
{
    kernelcards::FullCard card;
    card.holders = {{11, QStringLiteral("7"), QStringLiteral("Ответственный"), QStringLiteral("Иванов И.И."),
                     QStringLiteral("111"), {QStringLiteral("12345"), QStringLiteral("A")}},
                    {12, QStringLiteral("12"), QString(), QStringLiteral("Петров П.П."), QString(), {}},
                    {13, QStringLiteral("3"), QStringLiteral("Доверенное лицо"), QStringLiteral("Сидоров С.С."),
                     QString(), {QStringLiteral("77")}}};
    return card;
}

// A simulated Kernel that answers the cards above.
std::unique_ptr<SimKernel> cardKernel(bool showKeys)
{
    auto kernel = std::make_unique<SimKernel>(base(showKeys));
    auto* answers = new KernelAnswers(kernel->sim.get(), kernel->sim.get());
    answers->addFullCard(holdersCust, holdersCard());
    KernelAnswers::Card plain;
    plain.number = QStringLiteral("0122");
    plain.name = QStringLiteral("Склад");
    answers->addCard(plainCust, plain);
    return kernel;
}

GrdwebSim::Reply json(const QJsonObject& object)
{
    GrdwebSim::Reply reply;
    reply.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return reply;
}

QJsonObject webCard()
{
    const QJsonObject first{{"xoId", 4},
                            {"xoNumber", 5},
                            {"xoType", 1},
                            {"xoFIO", "Кузнецов К.К."},
                            {"xoPhoneNums", QJsonArray{QJsonObject{{"phoneType", "моб"}, {"phoneNumber", "123"}}}},
                            {"xoKeys", QJsonArray{QJsonObject{{"code", "AB12"}}, QJsonObject{{"isSanction", true}}}}};
    const QJsonObject second{{"xoId", 6}, {"xoNumber", 16}, {"xoType", 2}, {"xoFIO", "Смирнов С.С."}};
    return QJsonObject{{"idKernel", 7},          {"idCust", 21},           {"custState", 2},
                       {"custNum", "0042"},      {"name", "Магазин"},      {"password", "роза"},
                       {"xoInfo", QJsonArray{first, second}}};
}

} // namespace

class TestXoinfosRoad : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> masked; // connection 1: the operator may not see keys
    std::unique_ptr<SimKernel> shown;  // connection 2: the operator may
    GrdwebSim web;
    Director* director = nullptr;
    XoinfosModel* model = nullptr;
    std::unique_ptr<QSignalSpy> counts;

    // Leaves whatever card is selected and waits until the table is empty.
    void leave()
    {
        director->unCurrent();
        QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 0, waitMs);
        QTest::qWait(100); // answers still on their way are dropped
        counts->clear();
    }

private slots:
    void initTestCase()
    {
        prepareRoot();
        masked = cardKernel(false);
        shown = cardKernel(true);
        QVERIFY(masked->listen());
        QVERIFY(shown->listen());
        QVERIFY(web.start());
        web.setAccount(QStringLiteral("duty"), QStringLiteral("pw"));
        web.setKernels(QJsonObject{{"7", QJsonObject{{"hash", 11}, {"name", "Ядро 7"}}}});
        web.setCommandReply(QStringLiteral("getCustInfo"), json(webCard()));
        QVERIFY(configure({kernelEntry("Ядро", masked->port()), kernelEntry("Второе", shown->port())},
                          {webEntry("Веб", web)}));
        director = Director::getInstance();
        model = XoinfosModel::getInstance();
        counts = std::make_unique<QSignalSpy>(model, &XoinfosModel::newcount);
        director->reinit();
        QVERIFY(goOnline(1));
        QVERIFY(goOnline(2));
        QTRY_VERIFY_WITH_TIMEOUT(tvrgrdwebs().value(1001) && tvrgrdwebs().value(1001)->isReady(), waitMs);
    }

    void cleanupTestCase()
    {
        director->unCurrent();
        QVERIFY(closeAllConnections());
        web.stop();
    }

    void kernelCard_data()
    {
        QTest::addColumn<int>("idtvrkernel");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("without the right") << 1 << QStringList{"1********5;\nA********A", "", "7********7"};
        QTest::newRow("with the right") << 2 << QStringList{"12345;\nA", "", "77"};
    }

    // The selected card's answer fills the table in the Kernel's order; the
    // sorted list shows it by status, descending; leaving the card empties it.
    void kernelCard()
    {
        QFETCH(int, idtvrkernel);
        QFETCH(QStringList, keys);
        leave();
        QCOMPARE(director->setCurrent(idtvrkernel, holdersCust, 1), Director::CurrentResult::success);
        QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 3, waitMs);
        QCOMPARE(counts->last().first().toInt(), 3);
        QCOMPARE(column(*model, XoinfosModel::Number), (QStringList{"07", "12", "03"}));
        QCOMPARE(column(*model, XoinfosModel::Fio), (QStringList{"Иванов И.И.", "Петров П.П.", "Сидоров С.С."}));
        QCOMPARE(column(*model, XoinfosModel::Keys), keys);
        QCOMPARE(column(*model, XoinfosModel::Phones), (QStringList{"111", "", ""}));
        SharedXoinfos list;
        QVERIFY(model->read(list));
        QCOMPARE(list.size(), 3);
        QCOMPARE(list.at(0)->id, 11);

        XolistModel sorted;
        QCOMPARE(column(sorted, XoinfosModel::Status), (QStringList{"Ответственный", "Доверенное лицо", ""}));
        QTableView view;
        view.setModel(&sorted);
        view.resize(900, 160);
        view.verticalHeader()->hide();
        view.horizontalHeader()->setStretchLastSection(true);
        view.resizeColumnsToContents();
        view.resizeRowsToContents();
        const QString root = qEnvironmentVariable("OPDESK_ROOT");
        QVERIFY(view.grab().save(QDir(root).filePath(QStringLiteral("xolist%1.png").arg(idtvrkernel))));

        counts->clear();
        director->unCurrent();
        QTRY_COMPARE_WITH_TIMEOUT(counts->count(), 1, waitMs);
        QCOMPARE(counts->first().first().toInt(), 0);
        QCOMPARE(model->rowCount(), 0);
        QCOMPARE(sorted.rowCount(), 0);
    }

    // Another card of the same connection replaces the key holders, here
    // by none; a late answer for the card left behind changes nothing.
    void otherCard()
    {
        leave();
        QCOMPARE(director->setCurrent(1, holdersCust, 1), Director::CurrentResult::success);
        QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 3, waitMs);
        counts->clear();
        QCOMPARE(director->setCurrent(1, plainCust, 2), Director::CurrentResult::success);
        QTRY_VERIFY_WITH_TIMEOUT(counts->count() >= 2, waitMs); // emptied, then the card's none
        QCOMPARE(model->rowCount(), 0);
        QCOMPARE(counts->last().first().toInt(), 0);

        QSignalSpy reset(model, &QAbstractItemModel::modelReset);
        QVERIFY(masked->sim->send(kernelevent::frame(kernelcards::custInfoXml(holdersCust, holdersCard()))));
        QTest::qWait(500);
        QCOMPARE(model->rowCount(), 0);
        QCOMPARE(reset.count(), 0);
    }

    // The web service's card of the web selection fills the table with its
    // key holders, whose keys the service never sends in the clear.
    void webCardHolders()
    {
        leave();
        director->setCurrent(CurrentItem::grdweb(1001, 7, 21, 1, {3, 301, true}));
        QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 2, waitMs);
        QCOMPARE(counts->last().first().toInt(), 2);
        QCOMPARE(column(*model, XoinfosModel::Number), (QStringList{"05", "16"}));
        QCOMPARE(column(*model, XoinfosModel::Fio), (QStringList{"Кузнецов К.К.", "Смирнов С.С."}));
        QCOMPARE(column(*model, XoinfosModel::Keys), (QStringList{"(********);\n<********>", ""}));
        QCOMPARE(web.commandCount(QStringLiteral("getCustInfo")), 1);

        counts->clear();
        director->unCurrent();
        QTRY_COMPARE_WITH_TIMEOUT(counts->count(), 1, waitMs);
        QCOMPARE(model->rowCount(), 0);
    }
};

QTEST_MAIN(TestXoinfosRoad)
#include "tst_xoinfosroad.moc"
