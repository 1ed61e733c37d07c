// The event codes offered on the event-sounds page: every known code once, in
// the texts' code-unit order, without the codes hidden by the page.
#include "admin/evtmodel.h"
#include "core/vocab/eventcode.h"

#include <QtTest>

#include <algorithm>

namespace {

// Gathers the code stored under Qt::UserRole for each row, in row order, so that callers can check
// the order of the codes as well as which codes are present.
QList<int> codesOf(const EvtModel& model)
{
    QList<int> codes;
    for (int row = 0; row < model.rowCount(); ++row)
        codes << model.index(row, 0).data(Qt::UserRole).toInt();
    return codes;
}

// Gathers each row's display text in row order; the order test pairs entry N of this list with the
// code held by row N.
QStringList textsOf(const EvtModel& model)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, 0).data().toString();
    return texts;
}

} // namespace

class TestEvtModel : public QObject
{
    Q_OBJECT

private slots:
    void offersEveryKnownCodeOnceInCodeUnitOrder()
    {
        EvtModel model;
        QList<int> known;
        // The scan runs past both ends of the range, but only codes 0 to 2026 that have a
        // non-empty text count as known. The model must therefore offer exactly that set, and
        // nothing below 0 or above 2026.
        for (int code = -5; code <= 4000; ++code) {
            if (code >= 0 && code <= 2026 && !velmor::tvra::event::code::toString(code, true).isEmpty())
                known << code;
        }
        QVERIFY(!known.isEmpty());
        QList<int> offered = codesOf(model);
        // Only the offered codes are sorted, which turns this into a set comparison, because the
        // model orders its rows by text rather than by code.
        std::sort(offered.begin(), offered.end());
        QCOMPARE(offered, known);

        const QStringList texts = textsOf(model);
        for (int row = 0; row < model.rowCount(); ++row) {
            const int code = model.index(row, 0).data(Qt::UserRole).toInt();
            QCOMPARE(texts.at(row), velmor::tvra::event::code::toString(code, true));
        }
        // A case-sensitive QString::compare orders by UTF-16 code units. If the model's order
        // equals this sort, the rows follow code-unit order and not a locale's collation.
        QStringList sorted = texts;
        std::sort(sorted.begin(), sorted.end(),
                  [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseSensitive) < 0; });
        QCOMPARE(texts, sorted);
    }

    void hidesCodesOnThePage_data()
    {
        QTest::addColumn<QList<int>>("hidden");
        QTest::newRow("none") << QList<int>();
        QList<int> two;
        EvtModel probe;
        // Rows 0 and 5 of a fresh model supply two codes that are sure to exist. This needs the
        // model to have at least six rows.
        two << probe.index(0, 0).data(Qt::UserRole).toInt() << probe.index(5, 0).data(Qt::UserRole).toInt();
        QTest::newRow("first and sixth") << two;
        // The same code is hidden twice. The expected list drops it only once, so a repeated
        // filterCodeAdd must have no further effect.
        QTest::newRow("one twice") << QList<int>({two.at(1), two.at(1)});
        // Code 2027 lies just above the known range, so hiding it must leave every row in place.
        QTest::newRow("unknown code") << QList<int>({2027});
    }

    void hidesCodesOnThePage()
    {
        QFETCH(QList<int>, hidden);
        EvtModel model;
        const QList<int> all = codesOf(model);
        for (int code : hidden)
            model.filterCodeAdd(code);
        QList<int> expected;
        for (int code : all) {
            if (!hidden.contains(code))
                expected << code;
        }
        QCOMPARE(codesOf(model), expected);
        // Clearing the filter must bring back the full list in its original order, not just the
        // same set of codes.
        model.filterClear();
        QCOMPARE(codesOf(model), all);
    }
};

QTEST_MAIN(TestEvtModel)
#include "tst_evtmodel.moc"
