// The demo Kernel answers bulk work: a list report of one of its ranges and
// the card data of a local load come from its generated base, and an arming
// of the card that owns the ranges' equipment arms the equipment.
#include "core/vocab/custstate.h"
#include "reports/objsmodel.h"

#include "tests/director/demofixture.h"
#include "tests/sim/kernel/kernelanswers.h"
#include "tests/sim/kernel/kernelcards.h"
#include "tests/sim/kernel/kerneldemo.h"

#include <QBrush>
#include <QSignalSpy>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// The title and rows of a prepared report, as the report engine shows them.
QStringList reportParagraphs(const QByteArray& bytes)
{
    QStringList paragraphs;
    QXmlStreamReader xml(bytes);
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("report"))
            continue;
        paragraphs << xml.readElementText();
    }
    return xml.hasError() ? QStringList{xml.errorString()} : paragraphs;
}

} // namespace

using namespace directorfixture;

class TestReportsDemo : public QObject
{
    Q_OBJECT

    std::unique_ptr<KernelSim> sim;
    KernelDemo* demo = nullptr;
    QList<int> roots;

    // The name of the demo's card, as its base holds it.
    QString cardName(int idcust) const
    {
        for (const KernelData::Customer& customer : demo->data().customers) {
            if (customer.id == idcust)
                return customer.name;
        }
        return QString();
    }

private slots:
    void initTestCase()
    {
        prepareRoot();
        sim = std::make_unique<KernelSim>();
        demo = startDemo(sim.get(), 20, 10, 2);
        QVERIFY(demo);
        // The ranges of the generated cards have no root object; those of
        // the range equipment do.
        for (const KernelData::Range& range : demo->data().rangeList) {
            if (range.rootid > 0)
                roots << range.rootid;
        }
        QVERIFY(!roots.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(Director::getInstance()->getObj(1, roots.last()), waitMs);
    }

    void cleanupTestCase()
    {
        QVERIFY(closeAllConnections());
    }

    void listReport()
    {
        ObjsModel model(Director::remoteTs);
        QSignalSpy generated(&model, &ObjsModel::generated);
        model.set(1, roots, true);
        QTRY_VERIFY_WITH_TIMEOUT(!generated.isEmpty(), waitMs);
        QVERIFY(model.rowCount() > 0);
        const QModelIndex first = model.index(0, ComplexObjsModel::ColNumber);
        QVERIFY(!first.data().toString().isEmpty());
        QVERIFY(model.index(0, ComplexObjsModel::ColAddress).data().toString().startsWith(
            QStringLiteral("ул. Садовая")));
    }

    // "Список всех ТС" lists the alarm loops of the demo's equipment: the
    // window's type filter keeps rows of the Kernel's answer. The loops are
    // all one card's: each row reads that card's name and its first phone.
    void listOfTransmitters()
    {
        ObjsModel model(Director::remoteTs);
        model.setFilterTypeOM(ComplexObjsModel::TsOnly);
        QSignalSpy generated(&model, &ObjsModel::generated);
        model.set(1, roots, true);
        QTRY_VERIFY_WITH_TIMEOUT(!generated.isEmpty(), waitMs);
        QVERIFY(model.rowCount() > 1);
        Director* director = Director::getInstance();
        for (int row = 0; row < model.rowCount(); ++row) {
            const SharedObjrec obj = director->getObj(1, model.index(row, 0).data(ComplexObjsModel::ObjIdRole).toInt());
            QVERIFY(obj);
            QCOMPARE(obj->type, 162);
            QCOMPARE(model.index(row, ComplexObjsModel::ColName).data().toString(), cardName(obj->idcust));
            QCOMPARE(model.index(row, ComplexObjsModel::ColPhone).data().toString(), kernelcards::cardPhone);
        }
    }

    // The printouts name the operator logged in: the demo Kernel knows its
    // operator as a person.
    void operatorNamed()
    {
        QVERIFY(!Director::getInstance()->getTvrkernelUser(1).isEmpty());
    }

    // "Рапорт" over the socket: the demo builds it from its own cards' events
    // of the asked period and names the operator logged in.
    void raportOfThePeriod()
    {
        // A day of the demo's history, from its first day at 10:00: the
        // events of 12:00 and 16:00 of that day and 08:00 of the next, one
        // each per card.
        const QList<KernelAnswers::Event>& events = demo->answers()->addedEvents();
        QVERIFY(!events.isEmpty());
        QDateTimePeriod period;
        period.start = QDateTime(events.first().time.date(), QTime(10, 0));
        period.end = period.start.addDays(1);
        QSignalSpy shown(Director::getInstance(), &Director::showReport);
        QSignalSpy failed(Director::getInstance(), &Director::showFailReport);
        QVERIFY(Director::getInstance()->getReportRaport(1, period));
        QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty() || !failed.isEmpty(), waitMs);
        QVERIFY(failed.isEmpty());
        const SharedTmpfile file = shown.first().at(1).value<SharedTmpfile>();
        QVERIFY(file && file->open());
        const QStringList paragraphs = reportParagraphs(file->readAll());
        QVERIFY2(paragraphs.size() > 3, qPrintable(paragraphs.join('\n')));
        const QString format = QStringLiteral("dd.MM.yyyy hh:mm:ss");
        QCOMPARE(paragraphs.at(0), QStringLiteral("Рапорт"));
        QCOMPARE(paragraphs.at(1), QStringLiteral("Период: с %1 по %2").arg(period.start.toString(format),
                                                                             period.end.toString(format)));
        QCOMPARE(paragraphs.at(2), QStringLiteral("Оператор: Смирнова Е. В."));
        const int cards = demo->data().customers.size();
        QCOMPARE(paragraphs.last(), QStringLiteral("Всего событий: %1").arg(3 * cards));
        const QStringList rows = paragraphs.mid(3, paragraphs.size() - 4);
        QCOMPARE(rows.size(), 3 * cards);
        for (const QString& row : rows) {
            const QDateTime at = QDateTime::fromString(row.left(19), format);
            QVERIFY2(at >= period.start && at <= period.end, qPrintable(row));
            QVERIFY2(row.contains(QStringLiteral(" Объект ")) && row.contains(QStringLiteral(", ул. Садовая, ")),
                     qPrintable(row));
        }
        QVERIFY(rows.first().contains(QStringLiteral("0001 Объект 0001, ул. Садовая, 1: ")));
        QVERIFY(!paragraphs.join(' ').contains(QStringLiteral("Ромашка")));
    }

    void localLoadWithCardData()
    {
        ObjsModel model(Director::local);
        QSignalSpy cardData(Director::getInstance(), &Director::setCustComplexdata);
        model.set(1, roots, true);
        QVERIFY(model.rowCount() > 0);
        QTRY_VERIFY_WITH_TIMEOUT(!cardData.isEmpty(), waitMs);
        QVERIFY(model.index(0, ComplexObjsModel::ColAddress).data().toString().startsWith(
            QStringLiteral("ул. Садовая")));
    }

    // Arming the card that owns the complex arms its devices, controllers,
    // modules and loops: bulk work opened afterwards shows each of their
    // rows armed, in the armed colour, with the time of the change (relays
    // and readers are not armed).
    void armedCardShowsItsObjectsArmed()
    {
        Director* director = Director::getInstance();
        const int idcust = demo->customerId(0);
        ObjsModel before(Director::local);
        before.set(1, roots, true);
        QVERIFY(before.rowCount() > 0);
        const QString disarmed = velmor::tvra::cust::state::toString(3, false);
        QCOMPARE(before.index(0, ComplexObjsModel::ColState).data().toString(), disarmed);

        const QDateTime armedFrom = QDateTime::currentDateTime().addSecs(-1);
        director->doActcmdTvrkernel(1, demo->deviceOf(idcust), idcust, Director::Arm);
        int state = -1, extstate = -1;
        QTRY_VERIFY_WITH_TIMEOUT(director->getCustState(1, idcust, state, extstate) && state == 2, waitMs);

        ObjsModel model(Director::local);
        model.set(1, roots, true);
        QCOMPARE(model.rowCount(), before.rowCount());
        const QString armed = velmor::tvra::cust::state::toString(2, false);
        QCOMPARE(armed, QStringLiteral("Охраняется (Взят)"));
        int guarded = 0;
        for (int row = 0; row < model.rowCount(); ++row) {
            const int type = model.index(row, 0).data(ComplexObjsModel::TypeRole).toInt();
            if (!QList<int>{150, 155, 157, 162}.contains(type))
                continue;
            ++guarded;
            const QString label = director->getObj(1, model.index(row, 0).data(ComplexObjsModel::ObjIdRole).toInt())
                                      ->label.text();
            QVERIFY2(model.index(row, ComplexObjsModel::ColState).data().toString() == armed, qPrintable(label));
            QCOMPARE(model.index(row, ComplexObjsModel::ColState).data(Qt::BackgroundRole).value<QBrush>().color(),
                     velmor::tvra::cust::state::toColor(2, false));
            QVERIFY2(model.index(row, ComplexObjsModel::ColStateTime).data().toDateTime() >= armedFrom,
                     qPrintable(label));
        }
        QVERIFY(guarded > model.rowCount() / 2);
    }
};

QTEST_MAIN(TestReportsDemo)
#include "tst_reportsdemo.moc"
