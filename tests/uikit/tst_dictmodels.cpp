/*
 * Tests the dictionary models against FakeSource, which plays the connection that fills a model
 * when the model asks for its dictionary. A model emits assign, and assignDict clears the sender,
 * refills it with the nodes of the requested dictionary and, when updates are wanted, wires
 * dinodeChanged and dinodeRemoved to it through queued connections. Later changes therefore show
 * only after the event loop runs, which is why those checks use QTRY waits. PlainDictModel is
 * bound with setSource, and DinodesModel by connecting its assign by hand. DictModel is tested as
 * a sorting, column-hiding view over a DinodesModel, and Dinode::xmlinfo is tested on its own
 * through data rows.
 */
#include "core/util/xml.h"
#include "uikit/models/dictmodel.h"
#include "uikit/models/dinodesmodel.h"
#include "uikit/models/plaindictmodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using velmor::tvra::Dinode;

namespace {

// Builds a shared node with the fields the models read; strdata stays a null string unless given,
// and xmlinfo treats null differently from empty.
SharedDinode node(int type, int id, int pos, const QString& label, short flags = 1,
                  const QString& strdata = QString())
{
    SharedDinode dn(new Dinode);
    dn->id = id;
    dn->type = type;
    dn->pos = pos;
    dn->label = label;
    dn->flags = flags;
    dn->strdata = strdata;
    return dn;
}

// Wraps a value in the parameter document the models read the active mark from; the value is
// inserted as is, without escaping.
QString isactive(const QString& value)
{
    return "<PARAMS><ISACTIVE>" + value + "</ISACTIVE></PARAMS>";
}

// Stands for a Kernel connection: answers a model's assign() by emptying it
// and handing it every node it holds of that dictionary, and, when updates
// are wanted, sends later changes through queued connections.
class FakeSource : public QObject
{
    Q_OBJECT

public:
    // Every node the source knows, across all dictionaries; assignDict filters them by type.
    QList<SharedDinode> nodes;
    // Counts assignDict calls, so tests can see whether a model asked again.
    int assigned = 0;

    // Replaces the held node with the same id or appends a new one, and emits dinodeChanged in
    // both cases, whatever dictionary the node belongs to; dropping foreign nodes is left to the
    // models.
    void change(SharedDinode dn)
    {
        for (auto& held : nodes) {
            if (held->id == dn->id) {
                held = dn;
                emit dinodeChanged(dn);
                return;
            }
        }
        nodes.append(dn);
        emit dinodeChanged(dn);
    }

public slots:
    bool assignDict(int iddict, bool updates)
    {
        ++assigned;
        // sender() identifies the requesting model, which works only when the call arrives through
        // a signal.
        auto* plain = qobject_cast<PlainDictModel*>(sender());
        auto* table = qobject_cast<DinodesModel*>(sender());
        if (plain) {
            // Dropping earlier connections first stops repeated assigns from stacking duplicate
            // connections, which would deliver each change twice.
            disconnect(this, nullptr, plain, nullptr);
            if (updates) {
                connect(this, &FakeSource::dinodeChanged, plain, &PlainDictModel::changeDinode, Qt::QueuedConnection);
                connect(this, &FakeSource::dinodeRemoved, plain, &PlainDictModel::removeDinode, Qt::QueuedConnection);
            }
            plain->clear();
        } else if (table) {
            disconnect(this, nullptr, table, nullptr);
            if (updates) {
                connect(this, &FakeSource::dinodeChanged, table, &DinodesModel::changeDinode, Qt::QueuedConnection);
                connect(this, &FakeSource::dinodeRemoved, table, &DinodesModel::removeDinode, Qt::QueuedConnection);
            }
            table->clear();
        } else {
            // Any other sender, or a direct call, gets false and changes nothing.
            return false;
        }
        // Only nodes of the requested dictionary are handed over, after the clear above, so an
        // assign always rebuilds the model from scratch.
        for (const auto& dn : qAsConst(nodes)) {
            if (dn->type != iddict)
                continue;
            if (plain)
                plain->addDinode(dn);
            else
                table->addOrUpdate(dn);
        }
        return true;
    }

signals:
    void dinodeChanged(SharedDinode dn);
    void dinodeRemoved(int iddict, int iddn);
};

// Collects the display text of one column from top to bottom, so order can be compared.
QStringList labelsOf(const QAbstractItemModel& model, int column = 0)
{
    QStringList labels;
    for (int row = 0; row < model.rowCount(); ++row)
        labels.append(model.index(row, column).data().toString());
    return labels;
}

} // namespace

class TestDictModels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void plainOrder_data();
    void plainOrder();
    void plainFollowsSource();
    void plainSnapshotWithoutUpdates();
    void plainInitAndSource();
    void plainResponseGroups();
    void plainObjectTypeMark();
    void plainSelect();
    void dinodesRows();
    void dinodesData();
    void dinodesSectionReadsEscapedText();
    void dinodesFollowsSource();
    void dictModelSortsAndHides();
    void dictModelGetData();
    void xmlinfo_data();
    void xmlinfo();
};

void TestDictModels::initTestCase()
{
    // Needed so that SharedDinode can travel through the queued connections and be stored by
    // QSignalSpy.
    qRegisterMetaType<SharedDinode>("SharedDinode");
}

void TestDictModels::plainOrder_data()
{
    QTest::addColumn<int>("iddict");
    QTest::addColumn<QStringList>("labels");
    // Streets and localities are expected in label order ignoring case, since uppercase Cyrillic
    // letters would otherwise sort first; categories go by pos: ids 12 (pos 1), 14, 11, 13.
    QTest::newRow("streets by name") << 273 << QStringList{"абрикосовая", "Вишнёвая", "вязовая", "Яблоневая"};
    QTest::newRow("localities by name") << 286 << QStringList{"абрикосовая", "Вишнёвая", "вязовая", "Яблоневая"};
    QTest::newRow("categories by key") << 245 << QStringList{"Яблоневая", "вязовая", "абрикосовая", "Вишнёвая"};
}

void TestDictModels::plainOrder()
{
    QFETCH(int, iddict);
    QFETCH(QStringList, labels);
    FakeSource source;
    source.nodes = {node(iddict, 11, 3, "абрикосовая"), node(iddict, 12, 1, "Яблоневая"),
                    node(iddict, 13, 4, "Вишнёвая"), node(iddict, 14, 2, "вязовая"), node(999, 15, 0, "чужой")};
    PlainDictModel model(nullptr, iddict, false, false);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setSource(1, &source);
    QCOMPARE(labelsOf(model), labels);
}

void TestDictModels::plainFollowsSource()
{
    FakeSource source;
    source.nodes = {node(245, 1, 10, "a"), node(245, 2, 20, "b")};
    PlainDictModel model(nullptr, 245, false, true);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setSource(7, &source);
    QCOMPARE(labelsOf(model), (QStringList{"a", "b"}));

    // changes arrive queued, as from the link thread
    source.change(node(245, 1, 30, "a2"));
    source.change(node(245, 3, 15, "c"));
    source.change(node(246, 4, 1, "other dictionary"));
    // Nothing has changed yet, because the changes are still queued.
    QCOMPARE(labelsOf(model), (QStringList{"a", "b"}));
    // The order c (pos 15), b (20), a2 (30) shows that node 1 moved by its new pos and that
    // dictionary 246 was ignored.
    QTRY_COMPARE_WITH_TIMEOUT(labelsOf(model), (QStringList{"c", "b", "a2"}), 2000);

    // A removal for another dictionary must be ignored even though id 2 exists in this one.
    emit source.dinodeRemoved(246, 2);
    emit source.dinodeRemoved(245, 3);
    QTRY_COMPARE_WITH_TIMEOUT(labelsOf(model), (QStringList{"b", "a2"}), 2000);

    // binding again leaves one pair of connections: one change, one row
    model.init();
    model.init();
    // Three assigns: setSource and the two init calls, each of which rebinds.
    QCOMPARE(source.assigned, 3);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    source.change(node(245, 5, 1, "e"));
    QTRY_COMPARE_WITH_TIMEOUT(inserted.count(), 1, 2000);
    // Rebinding reloaded a2, b and c, because emitting dinodeRemoved does not touch source.nodes;
    // together with e that makes four rows.
    QCoreApplication::processEvents();
    QCOMPARE(model.rowCount(), 4);
}

void TestDictModels::plainSnapshotWithoutUpdates()
{
    FakeSource source;
    source.nodes = {node(245, 1, 10, "a")};
    // assign is expected to carry false for updates, so changes sent later are never connected.
    PlainDictModel model(nullptr, 245, true, false);
    QSignalSpy assign(&model, &PlainDictModel::assign);
    model.setSource(1, &source);
    QCOMPARE(assign.count(), 1);
    QCOMPARE(assign.at(0).at(1).toBool(), false);
    source.change(node(245, 2, 20, "b"));
    // A fixed wait, because the point is that nothing arrives.
    QTest::qWait(50);
    QCOMPARE(labelsOf(model), QStringList{"a"});
}

void TestDictModels::plainInitAndSource()
{
    FakeSource first;
    first.nodes = {node(245, 1, 1, "first")};
    FakeSource second;
    second.nodes = {node(245, 2, 1, "second")};
    PlainDictModel model(nullptr, 245, false, false);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy assign(&model, &PlainDictModel::assign);

    model.setSource(1, &first);
    QCOMPARE(labelsOf(model), QStringList{"first"});
    // the same id binds nothing new, whatever the object
    model.setSource(1, &second);
    QCOMPARE(labelsOf(model), QStringList{"first"});
    QCOMPARE(second.assigned, 0);

    model.setSource(2, &second);
    QCOMPARE(labelsOf(model), QStringList{"second"});
    // Switching to id 2 asked second; first keeps its single assign.
    QCOMPARE(first.assigned, 1);

    // a number below 1 empties the rows and asks nobody
    assign.clear();
    model.init(-1, false);
    QVERIFY(model.isEmpty());
    QCOMPARE(assign.count(), 0);
    // A valid number asks the bound source again, which brings second's row back.
    model.init(245, false);
    QCOMPARE(labelsOf(model), QStringList{"second"});

    // unbound: emptied, and a later init reaches no source
    model.setSource(0, nullptr);
    QVERIFY(model.isEmpty());
    model.init();
    QVERIFY(model.isEmpty());
    // second was asked twice, by setSource(2) and by init(245); the unbound init asked nobody.
    QCOMPARE(second.assigned, 2);

    // a source rebuilt under the bound id is bound again
    {
        auto* replaced = new FakeSource;
        replaced->nodes = {node(245, 3, 1, "replaced")};
        model.setSource(3, replaced);
        QCOMPARE(labelsOf(model), QStringList{"replaced"});
        // The bound source is deleted under id 3; the next setSource with id 3 is expected to bind
        // again, unlike the same-id case earlier.
        delete replaced;
    }
    FakeSource rebuilt;
    rebuilt.nodes = {node(245, 4, 1, "rebuilt")};
    model.setSource(3, &rebuilt);
    QCOMPARE(labelsOf(model), QStringList{"rebuilt"});
    // With a live source under id 3, giving the same id again is ignored once more.
    model.setSource(3, &first);
    QCOMPARE(labelsOf(model), QStringList{"rebuilt"});

    model.setDataValue(17);
    QCOMPARE(model.dataValue(), QVariant(17));
}

void TestDictModels::plainResponseGroups()
{
    FakeSource source;
    // ISACTIVE with surrounding spaces counts as 1, 0 hides the node from this list, and a node
    // without parameters is shown.
    source.nodes = {node(280, 1, 1, "plain"), node(280, 2, 2, "active", 1, isactive(" 1 ")),
                    node(280, 3, 3, "inactive", 1, isactive("0"))};
    PlainDictModel model(nullptr, 280, false, false);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setSource(1, &source);
    QCOMPARE(labelsOf(model), (QStringList{"plain", "active"}));

    // Later changes that flip the mark are expected to hide or show a node that is already known.
    source.change(node(280, 2, 2, "active", 1, isactive("0")));
    QTRY_COMPARE_WITH_TIMEOUT(labelsOf(model), QStringList{"plain"}, 2000);
    source.change(node(280, 3, 3, "inactive", 1, isactive("1")));
    QTRY_COMPARE_WITH_TIMEOUT(labelsOf(model), (QStringList{"plain", "inactive"}), 2000);
}

void TestDictModels::plainObjectTypeMark()
{
    FakeSource source;
    // In dictionary 240, rows are expected in label order, and the node with flags 3 gets a suffix
    // on its display text, while its user roles give 1 and the bare label.
    source.nodes = {node(240, 1, 1, "Магазин", 3), node(240, 2, 2, "Квартира", 1)};
    PlainDictModel model(nullptr, 240, false, true);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setSource(1, &source);
    QCOMPARE(labelsOf(model), (QStringList{"Квартира", "Магазин  |  МХИГ"}));
    const QModelIndex marked = model.index(1);
    QCOMPARE(marked.data(Qt::UserRole), QVariant(1));
    QCOMPARE(marked.data(Qt::UserRole + 1), QVariant("Магазин"));
    QCOMPARE(marked.data(Qt::CheckStateRole), QVariant(int(Qt::Unchecked)));
    model.checkAll();
    // getChecks pairs each id with its bare label, in row order.
    QCOMPARE(model.getChecks(), (QList<QPair<int, QString>>{{2, "Квартира"}, {1, "Магазин"}}));

    // other dictionaries show no mark
    PlainDictModel streets(nullptr, 273, false, false);
    source.nodes.append(node(273, 3, 1, "Садовая", 3));
    streets.setSource(1, &source);
    QCOMPARE(labelsOf(streets), QStringList{"Садовая"});
}

void TestDictModels::plainSelect()
{
    FakeSource source;
    // select(mask, false) is expected to check the rows whose flags share a bit with the mask (ids
    // 1, 3 and 4 for mask 2), and select(mask, true) the rows that share none, including row 9,
    // which was appended without flags.
    source.nodes = {node(240, 1, 1, "a", 2), node(240, 2, 2, "b", 1), node(240, 3, 3, "c", 6),
                    node(240, 4, 4, "d", short(0x8002))};
    PlainDictModel model(nullptr, 240, true, true);
    model.setSource(1, &source);
    model.append(9, "no flags");

    model.select(2, false);
    QCOMPARE(model.getCheckIds(), (QSet<int>{1, 3, 4}));
    model.select(2, true);
    QCOMPARE(model.getCheckIds(), (QSet<int>{2, 9}));
    // flags are widened with their sign: a mask over the high bits gives a
    // negative result, which is not "greater than 0"
    model.select(0x8000, false);
    // Node 4's short 0x8002 widens to 0xffff8002; masked with 0x8000 that gives 0x8000, which is
    // positive, so only node 4 is checked.
    QCOMPARE(model.getCheckIds(), QSet<int>{4});
    // 0xffff8002 masked with 0xffff0000 is 0xffff0000, negative as an int, so no row is checked.
    model.select(int(0xffff0000), false);
    QCOMPARE(model.getCheckIds(), QSet<int>());
}

void TestDictModels::dinodesRows()
{
    DinodesModel model(nullptr, 261);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy updated(&model, &DinodesModel::cacheUpdated);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // Clearing an already empty model emits no rowsRemoved.
    model.clear();
    QCOMPARE(removed.count(), 0);

    model.addOrUpdate(node(261, 1, 5, "one"));
    model.addOrUpdate(node(261, 2, 1, "two"));
    // cacheUpdated carries the row count after each new row.
    QCOMPARE(updated.count(), 2);
    QCOMPARE(updated.at(1).at(0).toInt(), 2);

    // The same id updates in place: no cacheUpdated, and one dataChanged across columns 0 to 1 of
    // that row; rows keep insertion order.
    model.addOrUpdate(node(261, 1, 5, "uno"));
    QCOMPARE(updated.count(), 2);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), model.index(0, 0));
    QCOMPARE(changed.at(0).at(1).toModelIndex(), model.index(0, 1));
    QCOMPARE(labelsOf(model, 1), (QStringList{"uno", "two"}));

    // A node of another dictionary and a null pointer are both ignored.
    model.changeDinode(node(262, 3, 1, "foreign"));
    model.changeDinode(SharedDinode());
    QCOMPARE(model.rowCount(), 2);

    model.addOrUpdate(node(261, 3, 1, "two"));
    // indexOf matches the label case-sensitively; with two rows labelled two, row 2 is the one
    // expected.
    QCOMPARE(model.indexOf("two"), model.index(2, 0));
    QVERIFY(!model.indexOf("Two").isValid());
    QCOMPARE(model.find(2), model.index(1, 0));
    QVERIFY(!model.find(7).isValid());

    // A wrong dictionary and an unknown id remove nothing.
    model.removeDinode(262, 1);
    model.remove(7);
    QCOMPARE(model.rowCount(), 3);
    model.removeDinode(261, 1);
    QCOMPARE(updated.last().at(0).toInt(), 2);

    updated.clear();
    removed.clear();
    // Clearing three rows is expected to give one rowsRemoved, no cacheUpdated, and failed lookups
    // by id afterwards.
    model.clear();
    QCOMPARE(removed.count(), 1);
    QCOMPARE(updated.count(), 0);
    QVERIFY(!model.find(2).isValid());
}

void TestDictModels::dinodesData()
{
    DinodesModel groups(nullptr, 280);
    // Each section adds a column after the check and label columns, filled from the named element
    // of the node's parameters.
    groups.addSection("Телефон", "PHONE_NUMBER");
    groups.addSection("GPRS", "ID_GPRS");
    QAbstractItemModelTester tester(&groups, QAbstractItemModelTester::FailureReportingMode::QtTest);
    groups.addOrUpdate(node(280, 1, 1, "Группа 1", 1, "<PARAMS><PHONE_NUMBER>+7 900</PHONE_NUMBER><ISACTIVE>0</ISACTIVE></PARAMS>"));
    groups.addOrUpdate(node(280, 2, 2, "Группа 2"));

    QCOMPARE(groups.columnCount(), 4);
    // The check state comes from ISACTIVE: 0 gives false, and a node without parameters gives
    // true.
    QCOMPARE(groups.index(0, 0).data(Qt::CheckStateRole), QVariant(false));
    QCOMPARE(groups.index(1, 0).data(Qt::CheckStateRole), QVariant(true));
    QVERIFY(!groups.index(0, 1).data(Qt::CheckStateRole).isValid());
    QVERIFY(!groups.index(0, 0).data().isValid());
    QCOMPARE(groups.index(0, 1).data(), QVariant("Группа 1"));
    QCOMPARE(groups.index(0, 2).data(), QVariant("+7 900"));
    // The node has no ID_GPRS element, so that column has no value.
    QVERIFY(!groups.index(0, 3).data().isValid());
    // without parameters the default document is offered, but not displayed
    QVERIFY(!groups.index(1, 2).data().isValid());
    // UserRole+4 yields the default document, which carries the group's name.
    QVERIFY(groups.index(1, 3).data(Qt::UserRole + 4).toString().contains("<NAME>Группа 2</NAME>"));
    QCOMPARE(groups.index(0, 3).data(Qt::UserRole + 1), QVariant(1));
    QCOMPARE(groups.index(0, 2).data(Qt::UserRole + 2), QVariant(1));
    QCOMPARE(groups.index(0, 0).data(Qt::UserRole + 3), QVariant("Группа 1"));
    QCOMPARE(groups.index(0, 0).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    QCOMPARE(groups.index(0, 2).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));
    // Column 0 reports a check state yet is not user-checkable.
    QVERIFY(!(groups.flags(groups.index(0, 0)) & Qt::ItemIsUserCheckable));

    QVERIFY(!groups.headerData(0, Qt::Horizontal).isValid());
    QCOMPARE(groups.headerData(1, Qt::Horizontal), QVariant("Наименование"));
    // A vertical request for 3 is expected to return the title of section column 3, as the
    // horizontal one would.
    QCOMPARE(groups.headerData(3, Qt::Vertical), QVariant("GPRS"));
    QVERIFY(!groups.headerData(4, Qt::Horizontal).isValid());
    // Widths 25, 150 and 200 for the check, label and first section columns, all 24 high; index 4
    // is out of range.
    QCOMPARE(groups.headerData(0, Qt::Horizontal, Qt::SizeHintRole), QVariant(QSize(25, 24)));
    QCOMPARE(groups.headerData(1, Qt::Horizontal, Qt::SizeHintRole), QVariant(QSize(150, 24)));
    QCOMPARE(groups.headerData(2, Qt::Horizontal, Qt::SizeHintRole), QVariant(QSize(200, 24)));
    QVERIFY(!groups.headerData(4, Qt::Horizontal, Qt::SizeHintRole).isValid());

    // any other dictionary: every row is checked
    DinodesModel reasons(nullptr, 261);
    reasons.addOrUpdate(node(261, 1, 1, "Причина", 0, isactive("0")));
    QCOMPARE(reasons.index(0, 0).data(Qt::CheckStateRole), QVariant(true));
    // Outside dictionary 280, UserRole+4 returns the stored text unchanged.
    QVERIFY(reasons.index(0, 0).data(Qt::UserRole + 4).toString() == isactive("0"));
}

// A section shows what an XML reader reads from the element: the editor
// writes values escaped.
void TestDictModels::dinodesSectionReadsEscapedText()
{
    DinodesModel groups(nullptr, 280);
    groups.addSection("GPRS", "ID_GPRS");
    groups.addOrUpdate(node(280, 1, 1, "Группа 1", 1, "<PARAMS><ID_GPRS>1 &amp; 2 &lt;x&gt;</ID_GPRS></PARAMS>"));
    QCOMPARE(groups.index(0, 2).data(), QVariant("1 & 2 <x>"));
}

void TestDictModels::dinodesFollowsSource()
{
    FakeSource source;
    source.nodes = {node(280, 1, 1, "a"), node(280, 2, 2, "b")};
    DinodesModel model(nullptr, 280);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    connect(&model, &DinodesModel::assign, &source, &FakeSource::assignDict);
    model.init(true);
    QCOMPARE(model.rowCount(), 2);
    // A second init reassigns, and because assignDict clears first, rows are not duplicated.
    model.init(true);
    QCOMPARE(model.rowCount(), 2);

    // a group made inactive stays in the table with its check off
    source.change(node(280, 1, 1, "a", 1, isactive("0")));
    emit source.dinodeRemoved(280, 2);
    // The removal of node 2 and the change to node 1 both arrive queued.
    QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), 1, 2000);
    QCOMPARE(model.index(0, 0).data(Qt::CheckStateRole), QVariant(false));
}

void TestDictModels::dictModelSortsAndHides()
{
    DinodesModel source(nullptr, 261);
    source.addSection("Код", "CODE");
    // The view shows label and section, two columns, with the check column hidden until
    // setSectionIsActiveEnabled.
    DictModel model(nullptr, &source);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    source.addOrUpdate(node(261, 1, 30, "c"));
    source.addOrUpdate(node(261, 2, 10, "a"));
    source.addOrUpdate(node(261, 3, 20, "b"));

    QCOMPARE(model.columnCount(), 2);
    // Sorted by pos: a 10, b 20, c 30.
    QCOMPARE(labelsOf(model, 0), (QStringList{"a", "b", "c"}));
    source.addOrUpdate(node(261, 4, 15, "ab"));
    source.addOrUpdate(node(261, 1, 5, "c"));
    // c moved to pos 5 and ab added at 15, so the view re-sorts on source updates.
    QCOMPARE(labelsOf(model, 0), (QStringList{"c", "a", "ab", "b"}));

    model.setSectionIsActiveEnabled(true);
    QCOMPARE(model.columnCount(), 3);
    // With the check column shown, labels move to column 1.
    QCOMPARE(labelsOf(model, 1), (QStringList{"c", "a", "ab", "b"}));
    QCOMPARE(model.index(0, 0).data(Qt::CheckStateRole), QVariant(true));
    model.setSectionIsActiveEnabled(false);
    QCOMPARE(model.columnCount(), 2);
}

void TestDictModels::dictModelGetData()
{
    DinodesModel source(nullptr, 261);
    DictModel model(nullptr, &source);
    source.addOrUpdate(node(261, 1, 1, "named", 0, "<PARAMS/>"));
    source.addOrUpdate(node(261, 2, 2, QString()));
    source.addOrUpdate(node(261, 3, 3, "no xml"));

    // Starts at a value getData must overwrite.
    int id = -5;
    QString name;
    QString xml;
    // The three-output form succeeds only when id, label and text are all present.
    QVERIFY(model.getData(model.index(0, 0), id, name, xml));
    QCOMPARE(id, 1);
    QCOMPARE(name, QString("named"));
    QCOMPARE(xml, QString("<PARAMS/>"));

    QVERIFY(model.getData(model.index(1, 0), id));
    QCOMPARE(id, 2);
    // The null label still overwrites name and makes the two-output form fail.
    QVERIFY(!model.getData(model.index(1, 0), id, name));
    QVERIFY(name.isNull());

    QVERIFY(model.getData(model.index(2, 0), id, name));
    // Without stored text, the three-output form fails.
    QVERIFY(!model.getData(model.index(2, 0), id, name, xml));

    // An invalid index fails and sets id to -1.
    QVERIFY(!model.getData(QModelIndex(), id));
    QCOMPARE(id, -1);
}

void TestDictModels::xmlinfo_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("strdata");
    QTest::addColumn<bool>("makeDefault");
    QTest::addColumn<QString>("result");

    // The expected default document is a declaration followed by elements in exactly this order,
    // with ISACTIVE 1.
    const QString head = "<?xml version=\"1.0\" encoding=\"Windows-1251\" standalone=\"yes\"?><PARAMS>";
    const QString tail = "<PHONE_NUMBER></PHONE_NUMBER><ID_GPRS></ID_GPRS><SEND_ON_CALL></SEND_ON_CALL>"
                         "<ISACTIVE>1</ISACTIVE></PARAMS>";
    QTest::newRow("default document") << 280 << "ГБР-1" << QString() << true
                                      << head + "<NAME>ГБР-1</NAME>" + tail;
    QTest::newRow("the name is escaped") << 280 << "<A & B>" << QString() << true
                                         << head + "<NAME>&lt;A &amp; B&gt;</NAME>" + tail;
    // An empty but non-null strdata is kept as is, so empty is distinct from null.
    QTest::newRow("empty but not null text stays") << 280 << "x" << QString("") << true << QString("");
    QTest::newRow("own text") << 280 << "x" << QString("<PARAMS/>") << true << QString("<PARAMS/>");
    // No default when one is not asked for, or outside dictionary 280; both give a null string.
    QTest::newRow("without default") << 280 << "x" << QString() << false << QString();
    QTest::newRow("other dictionary") << 261 << "x" << QString() << true << QString();
}

void TestDictModels::xmlinfo()
{
    QFETCH(int, type);
    QFETCH(QString, label);
    QFETCH(QString, strdata);
    QFETCH(bool, makeDefault);
    QFETCH(QString, result);
    const SharedDinode dn = node(type, 1, 1, label, 0, strdata);
    const QString xml = dn->xmlinfo(makeDefault);
    QCOMPARE(xml, result);
    // Checked separately because QCOMPARE treats a null and an empty QString as equal.
    QCOMPARE(xml.isNull(), result.isNull());
    if (xml.startsWith("<?xml"))
        QVERIFY(velmor::tvra::xml::getBool(xml, "ISACTIVE", false));
}

QTEST_GUILESS_MAIN(TestDictModels)
#include "tst_dictmodels.moc"
