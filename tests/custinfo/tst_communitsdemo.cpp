// The console-equipment tree over the demo Kernel, as the main window shows
// it: the station's communication units only, in the tree's order, each
// coloured by the hardware state its Kernel reports.
#include "custinfo/communitsmodel.h"

#include "core/vocab/palette.h"
#include "tests/director/demofixture.h"

#include <QBrush>
#include <QtTest>

using namespace directorfixture;
namespace palette = velmor::tvra::color::palette;

class TestCommunitsDemo : public QObject
{
    Q_OBJECT

    std::unique_ptr<KernelSim> sim;
    // Made before the connection, as the main window makes its tree: the
    // Director's lists reach the models made by then.
    std::unique_ptr<CommunitlistModel> model;

private slots:
    void initTestCase()
    {
        prepareRoot();
        model = std::make_unique<CommunitlistModel>();
        sim = std::make_unique<KernelSim>();
        QVERIFY(startDemo(sim.get(), 20, 10, 2));
    }

    void cleanupTestCase()
    {
        QVERIFY(closeAllConnections());
    }

    // The Kernel's row holds the units in the tree's order: the object
    // controllers under their server by local address, the other siblings
    // by their labels as the tree sorts them (descending); the demo's
    // generated zones are loops and not listed. Each row's colour is that
    // of its reported state.
    void orderAndColours()
    {
        const CommunitlistModel& list = *model;
        QModelIndex kernelRow;
        QTRY_VERIFY_WITH_TIMEOUT((kernelRow = list.index(0, 0)).isValid() && list.rowCount(kernelRow) >= 4, waitMs);
        struct Row
        {
            QString label;
            QColor colour;
            QList<Row> children;
        };
        const QList<Row> expected = {
            {QStringLiteral("Сервер БС"),
             palette::bg_green,
             {{QStringLiteral("Контроллер линии 1"), palette::bg_green, {}},
              {QStringLiteral("Контроллер линии 2"), palette::bg_red, {}},
              {QStringLiteral("Контроллер линии 3"), palette::bg_green, {}}}},
            {QStringLiteral("Направления"), palette::bg_green, {}},
            {QStringLiteral("Коммуникатор GSM"), palette::bg_gray, {}},
            {QStringLiteral("Блок сопряжения"), palette::bg_green, {}},
        };
        std::function<void(const QModelIndex&, const QList<Row>&)> compare = [&](const QModelIndex& parent,
                                                                               const QList<Row>& rows) {
            QStringList shown;
            for (int row = 0; row < list.rowCount(parent); ++row)
                shown << list.index(row, 0, parent).data().toString();
            QStringList wanted;
            for (const Row& row : rows)
                wanted << row.label;
            QVERIFY2(shown == wanted, qPrintable(shown.join(QStringLiteral(" | "))));
            for (int row = 0; row < rows.size(); ++row) {
                const QModelIndex index = list.index(row, 0, parent);
                QVERIFY2(index.data(Qt::BackgroundRole).value<QBrush>().color() == rows.at(row).colour,
                         qPrintable(rows.at(row).label));
                compare(index, rows.at(row).children);
                if (QTest::currentTestFailed())
                    return;
            }
        };
        compare(kernelRow, expected);
    }
};

QTEST_MAIN(TestCommunitsDemo)
#include "tst_communitsdemo.moc"
