/*
 * Tests ItemGroupModel, a tree model that shows items either under group rows or as one flat list,
 * through JournalModel, a subclass whose overridden hooks build strings from their arguments so
 * every cell shows which hook and row answered it. Recorder turns the model's structural signals
 * into short text lines, so a test can compare the exact order of removals, insertions, changes
 * and resets. The tests call insert, remove, append, update and setGrouping in sequence, then
 * check the return values, the recorded lines and the column-0 texts. Where
 * QAbstractItemModelTester is attached, it checks the model's consistency after every change.
 */
#include "uikit/models/itemgroupmodel.h"

#include <QAbstractItemModelTester>
#include <QTest>

namespace {

// Texts made from the ids, so that a test can see which row answered.
class JournalModel : public ItemGroupModel
{
public:
    // Group rows report this yellow for BackgroundRole, as rolesAndHeaders checks.
    explicit JournalModel(bool grouping)
        : ItemGroupModel(3, grouping, nullptr, QColor(Qt::yellow))
    {
    }
    // Replaces every row with "group:id" pairs inside one reset.
    void refill(const QStringList& pairs)
    {
        // The rows are cleared and appended inside one reset; the test expects the reset as the
        // only signal.
        beginResetModel();
        clear();
        for (const QString& pair : pairs)
            append(pair.section(':', 0, 0).toInt(), pair.section(':', 1, 1).toInt());
        endResetModel();
    }

protected:
    // Each hook builds a string from its arguments, e.g. roleValue(10, 256) gives "i10/256", so a
    // comparison shows which hook and which row answered.
    QVariant roleGroup(int groupId, int role) const override { return QStringLiteral("g%1/%2").arg(groupId).arg(role); }
    QVariant roleValue(int id, int role) const override { return QStringLiteral("i%1/%2").arg(id).arg(role); }
    QVariant sectionValue(int id, int column) const override { return QStringLiteral("i%1:%2").arg(id).arg(column); }
    QString sectionTitle(int section) const override { return QStringLiteral("col%1").arg(section); }
    // Width grows with the section, 10, 20 and 30 for sections 0, 1 and 2; height is always 20.
    QSize sectionSize(int section) const override { return QSize(10 * (section + 1), 20); }
    QString groupTitle(int groupId) const override { return QStringLiteral("group %1").arg(groupId); }
};

// Writes every structural signal as a short line: "ins <parent> <row>",
// "rem <parent> <row>", "chg <parent> <row>", "reset"; the parent is "root"
// or "g" with the group's row.
class Recorder : public QObject
{
public:
    explicit Recorder(QAbstractItemModel* model)
    {
        // Group rows sit directly under the root, so a valid parent is a group and its row names
        // it.
        const auto where = [](const QModelIndex& parent, int row) {
            return (parent.isValid() ? QStringLiteral("g%1").arg(parent.row()) : QStringLiteral("root"))
                + ' ' + QString::number(row);
        };
        // The about-to signals are recorded so each line holds the row before it changes; only the
        // first row of a range is kept.
        connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this,
                [=](const QModelIndex& p, int first, int) { lines << "ins " + where(p, first); });
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [=](const QModelIndex& p, int first, int) { lines << "rem " + where(p, first); });
        // Only the top-left cell of a change is recorded.
        connect(model, &QAbstractItemModel::dataChanged, this,
                [=](const QModelIndex& cell, const QModelIndex&) { lines << "chg " + where(cell.parent(), cell.row()); });
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { lines << "reset"; });
    }
    QStringList lines;
};

// "group:id" pairs, inserted in order.
void fill(ItemGroupModel& model, const QStringList& pairs)
{
    // Each pair is split at the colon into group id and item id, e.g. "6:61" becomes insert(6,
    // 61).
    for (const QString& pair : pairs)
        model.insert(pair.section(':', 0, 0).toInt(), pair.section(':', 1, 1).toInt());
}

// Reads column 0 of each top-level row: group titles when grouping, item texts otherwise.
QStringList flatTexts(const ItemGroupModel& model)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, 0).data().toString();
    return texts;
}

} // namespace

class TstItemGroupModel : public QObject
{
    Q_OBJECT

private slots:
    void underTester_data();
    void underTester();
    void remove_data();
    void remove();
    void insertIntoItsOwnGroupOnlyRefreshes();
    void moveEmptiesOldGroupFirst_data();
    void moveEmptiesOldGroupFirst();
    void quietCalls();
    void refillForgetsEarlierRows_data();
    void refillForgetsEarlierRows();
    void rolesAndHeaders();
    void parentOfItemInThirdGroup();
};

void TstItemGroupModel::underTester_data()
{
    QTest::addColumn<bool>("grouping");
    QTest::newRow("grouped") << true;
    QTest::newRow("flat") << false;
}

void TstItemGroupModel::underTester()
{
    QFETCH(bool, grouping);
    JournalModel model(grouping);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Groups 1 {10, 11, 12}, 2 {20, 21}, 3 {30}.
    fill(model, {"1:10", "1:11", "2:20", "3:30", "2:21", "1:12"});
    // Inserting an id already held by another group moves it, giving 3 {30, 11}.
    model.insert(3, 11);   // a move between groups
    model.insert(2, 20);   // a refresh
    // remove returns the group id only when the removal empties the group: 30 leaves 11 in group
    // 3, 12 leaves 10 in group 1, and 10 then empties group 1.
    QCOMPARE(model.remove(30), 0);
    QCOMPARE(model.remove(12), 0);
    QCOMPARE(model.remove(10), 1);
    model.setGrouping(!grouping);
    model.append(4, 40);
    model.setGrouping(grouping);
    model.update(2);
    QCOMPARE(model.remove(99), 0);
    // Final groups are 2 {20, 21}, 3 {11}, 4 {40}; flat rows follow group order, so i11 comes
    // after group 2's items though it was inserted earlier.
    QCOMPARE(flatTexts(model), grouping ? QStringList({"group 2", "group 3", "group 4"})
                                        : QStringList({"i20:0", "i21:0", "i11:0", "i40:0"}));
}

void TstItemGroupModel::remove_data()
{
    QTest::addColumn<bool>("grouping");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("signalLines");
    // Groups 5 {50}, 6 {60, 61}, 7 {70}; flat 50, 60, 61, 70.
    QTest::newRow("last of its group, grouped") << true << 70 << 7 << QStringList{"rem g2 0", "rem root 2"};
    QTest::newRow("last of its group, flat") << false << 70 << 7 << QStringList{"rem root 3"};
    QTest::newRow("first group emptied, grouped") << true << 50 << 5 << QStringList{"rem g0 0", "rem root 0"};
    // Group 6 keeps 61, so only the child row goes and the result is 0.
    QTest::newRow("group keeps items, grouped") << true << 60 << 0 << QStringList{"rem g1 0"};
    QTest::newRow("group keeps items, flat") << false << 61 << 0 << QStringList{"rem root 2"};
    QTest::newRow("absent") << true << 99 << 0 << QStringList{};
}

void TstItemGroupModel::remove()
{
    QFETCH(bool, grouping);
    QFETCH(int, id);
    JournalModel model(grouping);
    fill(model, {"5:50", "6:60", "6:61", "7:70"});
    // The recorder starts after filling, so only the removal's signals are captured.
    Recorder recorder(&model);
    QTEST(model.remove(id), "result");
    QTEST(recorder.lines, "signalLines");
}

void TstItemGroupModel::insertIntoItsOwnGroupOnlyRefreshes()
{
    for (bool grouping : {true, false}) {
        JournalModel model(grouping);
        fill(model, {"1:10", "2:20", "2:21"});
        Recorder recorder(&model);
        // Re-inserting 21 into group 2 changes no structure: one dataChanged on its row, row 1
        // under group row 1 when grouped, root row 2 when flat.
        QCOMPARE(model.insert(2, 21), 1);
        QCOMPARE(recorder.lines, QStringList{grouping ? "chg g1 1" : "chg root 2"});
    }
}

void TstItemGroupModel::moveEmptiesOldGroupFirst_data()
{
    QTest::addColumn<bool>("grouping");
    QTest::addColumn<QStringList>("signalLines");
    // Moving 10 to a new group 3 first removes its child row and the emptied group 1, so the new
    // group row lands at root row 1, after group 2, before its child is added.
    QTest::newRow("grouped") << true << QStringList{"rem g0 0", "rem root 0", "ins root 1", "ins g1 0"};
    QTest::newRow("flat") << false << QStringList{"rem root 0", "ins root 1"};
}

void TstItemGroupModel::moveEmptiesOldGroupFirst()
{
    QFETCH(bool, grouping);
    JournalModel model(grouping);
    fill(model, {"1:10", "2:20"});
    Recorder recorder(&model);
    QCOMPARE(model.insert(3, 10), 0);
    QTEST(recorder.lines, "signalLines");
    model.setGrouping(false);
    QCOMPARE(flatTexts(model), QStringList({"i20:0", "i10:0"}));
}

void TstItemGroupModel::quietCalls()
{
    JournalModel model(false);
    fill(model, {"1:10"});
    Recorder recorder(&model);
    // Neither update with grouping off nor setGrouping to the current value emits; only the real
    // switch emits one reset.
    model.update(1);           // grouping off
    model.setGrouping(false);  // unchanged
    model.setGrouping(true);
    QCOMPARE(recorder.lines, QStringList{"reset"});
    // Updating an unknown group is silent, while update(1) emits a change on group 1's row, root
    // row 0.
    model.update(9);           // no such group
    model.update(1);
    QCOMPARE(recorder.lines, QStringList({"reset", "chg root 0"}));
}

void TstItemGroupModel::refillForgetsEarlierRows_data()
{
    QTest::addColumn<bool>("grouping");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("grouped") << true << QStringList{"group 2", "group 3"};
    QTest::newRow("flat") << false << QStringList{"i21:0", "i30:0", "i10:0"};
}

void TstItemGroupModel::refillForgetsEarlierRows()
{
    QFETCH(bool, grouping);
    JournalModel model(grouping);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    fill(model, {"1:10", "2:20", "2:21"});
    Recorder recorder(&model);
    // Id 10 comes back in another group, id 20 does not come back.
    model.refill({"2:21", "3:30", "3:10"});
    QCOMPARE(recorder.lines, QStringList{"reset"});
    QTEST(flatTexts(model), "texts");
    // After the refill 20 is unknown (0), 21 is alone in group 2 (2), 10 shares group 3 with 30
    // (0), and 30 then empties group 3 (3).
    QCOMPARE(model.remove(20), 0);
    QCOMPARE(model.remove(21), 2);
    QCOMPARE(model.remove(10), 0);
    QCOMPARE(model.remove(30), 3);
    QCOMPARE(model.rowCount(), 0);
}

void TstItemGroupModel::rolesAndHeaders()
{
    JournalModel model(true);
    fill(model, {"1:10"});
    const QModelIndex group = model.index(0, 0);
    const QModelIndex item = model.index(0, 1, group);
    QCOMPARE(group.data().toString(), QStringLiteral("group 1"));
    // Group rows have text only in column 0.
    QVERIFY(!model.index(0, 1).data().isValid());
    QCOMPARE(group.data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    // Unhandled roles go to roleGroup for groups and to roleValue for items; SizeHintRole comes
    // from sectionSize of the column, 10x20 for column 0 and 20x20 for column 1.
    QCOMPARE(group.data(300).toString(), QStringLiteral("g1/300"));
    QCOMPARE(group.data(Qt::SizeHintRole).toSize(), QSize(10, 20));
    QCOMPARE(item.data().toString(), QStringLiteral("i10:1"));
    QCOMPARE(item.data(256).toString(), QStringLiteral("i10/256"));
    QCOMPARE(item.data(Qt::SizeHintRole).toSize(), QSize(20, 20));
    // Items get no background, and neither kind of row answers ToolTipRole.
    QVERIFY(!item.data(Qt::BackgroundRole).isValid());
    QVERIFY(!item.data(Qt::ToolTipRole).isValid());
    QVERIFY(item.flags() & Qt::ItemNeverHasChildren);
    QVERIFY(!(group.flags() & Qt::ItemNeverHasChildren));

    // In flat mode the rows lose the group colour and never have children.
    model.setGrouping(false);
    QVERIFY(!model.index(0, 0).data(Qt::BackgroundRole).isValid());
    QVERIFY(model.index(0, 0).flags() & Qt::ItemNeverHasChildren);

    // headerData answers the same in both orientations: title and size from the section, no
    // tooltip.
    for (Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        QCOMPARE(model.headerData(2, orientation).toString(), QStringLiteral("col2"));
        QCOMPARE(model.headerData(2, orientation, Qt::SizeHintRole).toSize(), QSize(30, 20));
        QVERIFY(!model.headerData(2, orientation, Qt::ToolTipRole).isValid());
    }
}

void TstItemGroupModel::parentOfItemInThirdGroup()
{
    JournalModel model(true);
    fill(model, {"1:10", "2:20", "3:30", "3:31"});
    // Column 2 of row 0 under group row 2, which holds group 3 and its first item, 30.
    const QModelIndex item = model.index(0, 2, model.index(2, 0));
    const QModelIndex parent = model.parent(item);
    QCOMPARE(parent.row(), 2);
    QCOMPARE(parent.column(), 0);
    // A group index's internal pointer is the group's ItemGroupModel::Item, holding its id and the
    // isGroup flag.
    const auto* record = static_cast<const ItemGroupModel::Item*>(parent.internalPointer());
    QCOMPARE(record->id, 3);
    QVERIFY(record->isGroup);
    // Group rows are top level, so their parent is invalid.
    QVERIFY(!model.parent(parent).isValid());
}

QTEST_GUILESS_MAIN(TstItemGroupModel)
#include "tst_itemgroupmodel.moc"
