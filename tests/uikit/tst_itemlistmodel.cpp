/*
 * Drives ItemListModel through short text scripts and checks three things: the row order that
 * results, the signals the model emits and the hooks a subclass sees. Each test builds a model,
 * usually attaches a QAbstractItemModelTester, and applies operations through run(). It then reads
 * the rows back as ids with idsOf() or counts signals with QSignalSpy. The ordering cases are
 * data-driven: order_data gives a sort type, a script and the expected ids, and order replays each
 * row. The other tests cover renaming in place, single moves, hooks, bulk removal, check states,
 * lookups and the modified flag.
 */
#include "uikit/models/itemlistmodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

// Counts the hook calls, to see when a subclass learns of rows coming and going.
class HookedModel : public ItemListModel
{
public:
    using ItemListModel::ItemListModel;
    // These are raised only by the two overrides below, so tests compare them with the number of
    // rows the model reported adding or taking away.
    int inserted = 0;
    int removed = 0;

protected:
    void onInserted() override { ++inserted; }
    void onRemoved() override { ++removed; }
};

// Qt::UserRole yields the id, as the lookups test shows, so the result is the ids in display order
// and compares directly with the expected lists.
QList<int> idsOf(const ItemListModel& model)
{
    QList<int> ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids.append(model.index(row).data(Qt::UserRole).toInt());
    return ids;
}

// One operation a line: "i id label key" insert, "a id label" append,
// "s id label key" set, "r id" remove.
void run(ItemListModel& model, const QStringList& script)
{
    for (const QString& line : script) {
        // Words are split on single spaces, so script labels cannot contain spaces. word.value(1)
        // gives an empty string for a line without an id, and toInt turns that into 0.
        const QStringList word = line.split(' ');
        const int id = word.value(1).toInt();
        // QFAIL returns only from run, not from the test that called it, but the failure is
        // already recorded.
        if (word.at(0) == "i")
            model.insert(id, word.at(2), word.at(3).toInt());
        else if (word.at(0) == "a")
            model.append(id, word.at(2));
        else if (word.at(0) == "s")
            model.set(id, word.at(2), word.at(3).toInt());
        else if (word.at(0) == "r")
            model.remove(id);
        else
            QFAIL(qPrintable("bad script line " + line));
    }
}

} // namespace

class TestItemListModel : public QObject
{
    Q_OBJECT

private slots:
    void order_data();
    void order();
    void setWithSameKeyOnlyRenames_data();
    void setWithSameKeyOnlyRenames();
    void setMovesOnce();
    void hooks();
    void removeIfAbsentOneByOne();
    void checks();
    void bulkChecksOnEmptyModel();
    void checkStateRole();
    void lookups();
    void modifiedFlag();
};

void TestItemListModel::order_data()
{
    QTest::addColumn<int>("sortType");
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QList<int>>("ids");

    // Keys 3 and 7 are inserted, then ids 3, 4 and 5 are appended. The appended rows come before
    // both keys, in the order they were appended: 3, 4, 5, 1, 2.
    QTest::newRow("appended rows gather ahead of keys, in order")
        << int(ItemListModel::SortByKey)
        << QStringList{"i 1 x 3", "i 2 x 7", "a 3 x", "a 4 x", "a 5 x"} << QList<int>{3, 4, 5, 1, 2};
    // Id 4 with key 5 lands before id 2, which already held key 5. Among equal positive keys, the
    // newest row comes first.
    QTest::newRow("a new key goes ahead of its equals")
        << int(ItemListModel::SortByKey)
        << QStringList{"i 1 x 3", "i 2 x 5", "i 3 x 7", "i 4 x 5"} << QList<int>{1, 4, 2, 3};
    // The appended row goes behind key -2, although the first case shows appended rows ahead of
    // keys 3 and 7.
    QTest::newRow("appended row behind a smaller negative key")
        << int(ItemListModel::SortByKey) << QStringList{"i 1 x -2", "a 2 x"} << QList<int>{1, 2};
    // Here the second -2 goes behind the first, unlike the equal positive keys above, and key 0
    // follows both.
    QTest::newRow("negative key behind its equals")
        << int(ItemListModel::SortByKey) << QStringList{"i 1 x -2", "i 2 x -2", "i 3 x 0"}
        << QList<int>{1, 2, 3};
    // Alpha and ALPHA compare equal when case is ignored, and the later one, id 3, goes first.
    // Keys play no part, so gamma with key -5 comes last.
    QTest::newRow("labels without regard to case, new before equal")
        << int(ItemListModel::SortByLabel)
        << QStringList{"i 1 beta 0", "i 2 Alpha 9", "i 3 ALPHA 1", "i 4 gamma -5"} << QList<int>{3, 2, 1, 4};
    // Case-insensitive label order holds for Cyrillic too: абакан, Барнаул, Ярославль.
    QTest::newRow("cyrillic labels")
        << int(ItemListModel::SortByLabel)
        << QStringList{"i 1 Ярославль 0", "i 2 абакан 0", "i 3 Барнаул 0"} << QList<int>{2, 3, 1};
    // Rows come in reverse order of arrival, whether inserted with a key or appended.
    QTest::newRow("newest first") << int(ItemListModel::SortNewestFirst)
                                  << QStringList{"i 1 x 1", "a 2 x", "i 3 x 9"} << QList<int>{3, 2, 1};
    // 7 matches none of the named sort types, yet the model accepts it and orders the rows newest
    // first.
    QTest::newRow("unknown sort type puts newest first")
        << 7 << QStringList{"i 1 x 1", "i 2 x 2"} << QList<int>{2, 1};
    // Key 9 is above every other key, so id 1 goes from the top to the bottom.
    QTest::newRow("set moves the first of four last")
        << int(ItemListModel::SortByKey)
        << QStringList{"i 1 x 1", "i 2 x 3", "i 3 x 5", "i 4 x 7", "s 1 x 9"} << QList<int>{2, 3, 4, 1};
    QTest::newRow("set moves the last up")
        << int(ItemListModel::SortByKey)
        << QStringList{"i 1 x 1", "i 2 x 3", "i 3 x 5", "i 4 x 7", "s 4 x 2"} << QList<int>{1, 4, 2, 3};
    QTest::newRow("set to a key between neighbours stays")
        << int(ItemListModel::SortByKey)
        << QStringList{"i 1 x 1", "i 2 x 3", "i 3 x 5", "s 2 x 4"} << QList<int>{1, 2, 3};
    // Id 1 moves to key 5, equal to id 3's key, and lands ahead of id 3 but behind id 2 with key
    // 3.
    QTest::newRow("set to a key equal to the next one")
        << int(ItemListModel::SortByKey)
        << QStringList{"i 1 x 1", "i 2 x 3", "i 3 x 5", "s 1 x 5"} << QList<int>{2, 1, 3};
    // Setting the absent id 2 with key 1 inserts it, ahead of the row with key 5.
    QTest::newRow("set of an absent id inserts")
        << int(ItemListModel::SortByKey) << QStringList{"i 1 x 5", "s 2 x 1"} << QList<int>{2, 1};
    // Under newest-first, setting an existing row moves it to the top as if it were new.
    QTest::newRow("set under newest-first moves to the top")
        << int(ItemListModel::SortNewestFirst)
        << QStringList{"i 1 x 1", "i 2 x 2", "i 3 x 3", "s 1 x 4"} << QList<int>{1, 3, 2};
    // Inserting id 1 twice leaves two rows with that id. One remove takes away just one of them,
    // so a row with id 1 remains.
    QTest::newRow("a second row for a present id")
        << int(ItemListModel::SortByKey) << QStringList{"i 1 x 1", "i 1 y 2", "r 1"} << QList<int>{1};
}

void TestItemListModel::order()
{
    QFETCH(int, sortType);
    QFETCH(QStringList, script);
    QFETCH(QList<int>, ids);

    // The third argument false gives a model without check boxes, as checkStateRole shows.
    ItemListModel model(nullptr, ItemListModel::SortType(sortType), false);
    // In QtTest mode the tester reports any inconsistent row bookkeeping in the model's signals as
    // a test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    run(model, script);
    QCOMPARE(idsOf(model), ids);
}

void TestItemListModel::setWithSameKeyOnlyRenames_data()
{
    QTest::addColumn<int>("sortType");
    QTest::newRow("by key") << int(ItemListModel::SortByKey);
    QTest::newRow("by label") << int(ItemListModel::SortByLabel);
}

void TestItemListModel::setWithSameKeyOnlyRenames()
{
    QFETCH(int, sortType);
    ItemListModel model(nullptr, ItemListModel::SortType(sortType), false);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    run(model, {"i 1 a 1", "i 2 b 2", "i 3 c 3"});

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    // The key stays 1, so there is just one dataChanged for row 0 and no move. This holds even
    // under SortByLabel, where "zzz" would otherwise sort last.
    model.set(1, "zzz", 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 0);
    QCOMPARE(changed.at(0).at(1).toModelIndex().row(), 0);
    QCOMPARE(changed.at(0).at(2).value<QVector<int>>(), ItemListModel::changeRoles);
    QCOMPARE(moved.count(), 0);
    QCOMPARE(idsOf(model), (QList<int>{1, 2, 3}));
    QCOMPARE(model.getLabel(1), QString("zzz"));
}

void TestItemListModel::setMovesOnce()
{
    // Passing true makes the rows checkable, so the test can watch the check state follow the
    // moved row.
    HookedModel model(nullptr, ItemListModel::SortByKey, true);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    run(model, {"i 1 a 1", "i 2 b 3", "i 3 c 5", "i 4 d 7"});
    model.setCheckIds({1});

    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    model.set(1, "a", 9);
    QCOMPARE(moved.count(), 1);
    // rowsMoved carries the source parent, the start, the end, the destination parent and the
    // destination row, so argument 1 is the start and argument 4 the destination.
    QCOMPARE(moved.at(0).at(1).toInt(), 0);
    QCOMPARE(moved.at(0).at(4).toInt(), 4);   // framework's destination before the move
    QCOMPARE(idsOf(model), (QList<int>{2, 3, 4, 1}));
    // label and check travel with the row
    QCOMPARE(model.index(3).data().toString(), QString("a"));
    QCOMPARE(model.index(3).data(Qt::CheckStateRole), QVariant(int(Qt::Checked)));
    // This is still 4, the count from the four inserts: moving a row with set does not call
    // onInserted.
    QCOMPARE(model.inserted, 4);

    // a later key change measures against the moved row's new key
    moved.clear();
    // Id 2 goes from key 3 to key 8. That takes it past ids 3 and 4 (keys 5 and 7) but leaves it
    // ahead of id 1, now at 9.
    model.set(2, "b", 8);
    QCOMPARE(idsOf(model), (QList<int>{3, 4, 2, 1}));
    QCOMPARE(moved.count(), 1);
}

void TestItemListModel::hooks()
{
    HookedModel model(nullptr, ItemListModel::SortByKey, false);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);

    // Clearing an empty model emits no reset and calls no hook.
    model.clear();
    QCOMPARE(reset.count(), 0);
    QCOMPARE(model.removed, 0);

    // Setting an absent id inserts it and calls onInserted. Setting it again with the same key
    // only renames, so the count stays 1.
    model.set(5, "e", 5);
    QCOMPARE(model.inserted, 1);
    model.set(5, "f", 5);
    QCOMPARE(model.inserted, 1);

    // Removing an id that is not present emits no rowsRemoved and calls no hook.
    model.remove(6);
    QCOMPARE(removed.count(), 0);
    QCOMPARE(model.removed, 0);

    model.append(7, "g");
    // Clearing one row gives one modelReset and, here, one onRemoved call.
    model.clear();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(model.removed, 1);
    QVERIFY(model.isEmpty());
}

void TestItemListModel::removeIfAbsentOneByOne()
{
    HookedModel model(nullptr, ItemListModel::SortByKey, false);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    run(model, {"i 1 a 1", "i 2 b 2", "i 3 c 3", "i 4 d 4"});
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);

    // Only ids in the set are kept, and 9 is ignored because it is absent. Ids 1 and 3 each go in
    // a separate rowsRemoved signal with its own hook call.
    model.removeIfAbsent({2, 4, 9});
    QCOMPARE(idsOf(model), (QList<int>{2, 4}));
    QCOMPARE(removed.count(), 2);
    QCOMPARE(model.removed, 2);

    // An empty set removes every row, again one signal and one hook call per row, bringing both
    // totals to 4.
    model.removeIfAbsent({});
    QVERIFY(model.isEmpty());
    QCOMPARE(removed.count(), 4);
    QCOMPARE(model.removed, 4);
}

void TestItemListModel::checks()
{
    ItemListModel model(nullptr, ItemListModel::SortByKey, true);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    run(model, {"i 1 a 1", "i 2 b 2", "i 3 c 3"});
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    // Id 42 is not in the model and is dropped, so getCheckIds holds only present ids. getChecks
    // lists id and label pairs in row order.
    model.setCheckIds({3, 1, 42});
    QCOMPARE(reset.count(), 1);
    QCOMPARE(model.getCheckIds(), (QSet<int>{1, 3}));
    QCOMPARE(model.getChecks(), (QList<QPair<int, QString>>{{1, "a"}, {3, "c"}}));
    QVERIFY(model.isChecked(3));
    QVERIFY(!model.isChecked(2));
    QVERIFY(!model.isChecked(42));

    model.checkInvert();
    QCOMPARE(model.getCheckIds(), QSet<int>{2});
    model.checkAll();
    QCOMPARE(model.getCheckIds(), (QSet<int>{1, 2, 3}));
    model.checkNone();
    QVERIFY(model.getCheckIds().isEmpty());
    // checkIf receives each id with its current state. All rows are unchecked after checkNone, so
    // every id but 2 becomes checked.
    model.checkIf([](int id, bool checked) { return !checked && id != 2; });
    QCOMPARE(model.getCheckIds(), (QSet<int>{1, 3}));
    // Each of the five bulk calls above emits one modelReset.
    QCOMPARE(reset.count(), 5);
}

void TestItemListModel::bulkChecksOnEmptyModel()
{
    ItemListModel model(nullptr, ItemListModel::SortByKey, true);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // On an empty model the bulk check operations emit no reset, while setCheckIds resets even
    // when given an empty set.
    model.checkAll();
    model.checkNone();
    model.checkInvert();
    model.checkIf([](int, bool) { return true; });
    QCOMPARE(reset.count(), 0);
    model.setCheckIds({});
    QCOMPARE(reset.count(), 1);
}

void TestItemListModel::checkStateRole()
{
    ItemListModel model(nullptr, ItemListModel::SortByKey, true);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.insert(1, "a", 1);
    const QModelIndex row = model.index(0);
    QVERIFY(model.flags(row) & Qt::ItemIsUserCheckable);
    QCOMPARE(row.data(Qt::CheckStateRole), QVariant(int(Qt::Unchecked)));

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // the value given plays no part: every call flips the check
    QVERIFY(model.setData(row, Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(row.data(Qt::CheckStateRole), QVariant(int(Qt::Checked)));
    QVERIFY(model.setData(row, Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(row.data(Qt::CheckStateRole), QVariant(int(Qt::Unchecked)));
    QCOMPARE(changed.count(), 2);
    // Check toggles report checkRoles, while a rename in setWithSameKeyOnlyRenames reports
    // changeRoles.
    QCOMPARE(changed.at(0).at(2).value<QVector<int>>(), ItemListModel::checkRoles);
    // Only CheckStateRole edits are accepted: a label edit or an invalid index makes setData
    // return false.
    QVERIFY(!model.setData(row, "b", Qt::EditRole));
    QVERIFY(!model.setData(QModelIndex(), true, Qt::CheckStateRole));

    // With false as the third argument there is no check flag, no check data and no check editing,
    // and isChecked stays false.
    ItemListModel plain(nullptr, ItemListModel::SortByKey, false);
    plain.insert(1, "a", 1);
    QVERIFY(!(plain.flags(plain.index(0)) & Qt::ItemIsUserCheckable));
    QVERIFY(!plain.index(0).data(Qt::CheckStateRole).isValid());
    QVERIFY(!plain.setData(plain.index(0), true, Qt::CheckStateRole));
    QVERIFY(!plain.isChecked(1));
}

void TestItemListModel::lookups()
{
    ItemListModel model(nullptr, ItemListModel::SortByKey, false);
    model.insert(4, "four", 4);
    model.insert(2, "two", 2);
    // Key 2 sorts first, so firstId gives 2 although that row was inserted second.
    QCOMPARE(model.firstId(), 2);
    QCOMPARE(model.indexOf(4), 1);
    QCOMPARE(model.indexOf(5), -1);
    QVERIFY(model.containsId(2));
    QVERIFY(!model.containsId(3));
    // An unknown id gives a null QString, not merely an empty one.
    QVERIFY(model.getLabel(3).isNull());
    const QModelIndex row = model.index(1);
    QCOMPARE(row.data(Qt::DisplayRole), QVariant("four"));
    QCOMPARE(row.data(Qt::EditRole), QVariant("four"));
    // UserRole + 1 returns the label as well, while UserRole returns the id.
    QCOMPARE(row.data(Qt::UserRole + 1), QVariant("four"));
    QCOMPARE(row.data(Qt::UserRole), QVariant(4));
    QVERIFY(!row.data(Qt::ToolTipRole).isValid());
    // Key 3 falls between keys 2 and 4, so positionOf reports row 1.
    QCOMPARE(model.positionOf("x", 3), 1);
}

void TestItemListModel::modifiedFlag()
{
    ItemListModel model(nullptr, ItemListModel::SortByKey, false);
    QSignalSpy modified(&model, &ItemListModel::modified);
    // The flag starts false. setModified sets it and emits modified once.
    QVERIFY(!model.isModified());
    model.setModified();
    QVERIFY(model.isModified());
    QCOMPARE(modified.count(), 1);
    // clear leaves the flag set, whether or not there were rows to clear.
    model.clear();
    model.insert(1, "a", 1);
    model.clear();
    QVERIFY(model.isModified());
}

QTEST_GUILESS_MAIN(TestItemListModel)
#include "tst_itemlistmodel.moc"
