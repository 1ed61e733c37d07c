// The reaction tree against a simulated Kernel through the real Director: the
// loading of executors and reactions, the state texts, colours and stages of
// a reaction row, the order of rows, changes, re-sent reactions, groups
// switched off and on, input the tree ignores, and its binding across a duty
// change (Director::reinit), where a held-back signal of the discarded
// connection must change nothing.

#include "reactfixture.h"

#include "alarms/alarmreactsmodel.h"
#include "core/util/tdatetime.h"
#include "core/vocab/domaintexts.h"
#include "core/vocab/eventcode.h"
#include "core/vocab/palette.h"
#include "tests/kernel/logcollector.h"
#include "tests/testroot.h"

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QPainter>
#include <QPixmap>
#include <QTreeView>
#include <QtTest>

#include <functional>
#include <memory>

using namespace reactfixture;
using Source = SourceAlarmreactsModel;
using Actions = QList<QPair<int, int>>;

Q_DECLARE_METATYPE(Source::Options)

namespace {

// One tree bound to a connection, with model testers on both levels.
struct Tree
{
    // Owns the proxy tree under test; its `sourceTree()` is the unsorted source model, and both
    // testers watch it for the tree's whole life.
    std::unique_ptr<AlarmreactsModel> model;
    std::unique_ptr<QAbstractItemModelTester> sourceTester;
    std::unique_ptr<QAbstractItemModelTester> proxyTester;

    // A non-zero id binds at once, after both testers exist, so that the load's inserts and resets
    // are checked too; id 0 leaves the tree unbound for tests that bind it themselves.
    Tree(int dictId, Source::Options options, int id = 1)
        : model(std::make_unique<AlarmreactsModel>(nullptr, dictId, options))
    {
        sourceTester = std::make_unique<QAbstractItemModelTester>(model->sourceTree());
        proxyTester = std::make_unique<QAbstractItemModelTester>(model.get());
        if (id != 0)
            model->setTvrkernel(id);
    }
    // The testers are dropped explicitly before the model, the proxy's first, so no tester is left
    // watching a model that is being destroyed.
    ~Tree()
    {
        proxyTester.reset();
        sourceTester.reset();
    }
};

// Display text of one cell; an index outside the model yields an invalid QVariant and so an empty
// string, which is how absent state or status texts show up as "||" in the tree lines.
QString textAt(const QAbstractItemModel* m, int row, int column, const QModelIndex& parent = {})
{
    return m->index(row, column, parent).data().toString();
}

// Executor rows as "name|state|status", reaction rows beneath as
// "  title|state", in the model's order.
QStringList treeLines(const QAbstractItemModel* m)
{
    QStringList lines;
    for (int row = 0; row < m->rowCount(); ++row) {
        const QModelIndex exec = m->index(row, 0);
        lines << QStringLiteral("%1|%2|%3").arg(textAt(m, row, 0), textAt(m, row, 3), textAt(m, row, 4));
        for (int r = 0; r < m->rowCount(exec); ++r)
            lines << QStringLiteral("  %1|%2").arg(textAt(m, r, 0, exec), textAt(m, r, 3, exec));
    }
    return lines;
}

// The executor names and, under the executor, the titles of its reactions.
QStringList orderUnder(const QAbstractItemModel* m, int idexec)
{
    QStringList names;
    QModelIndex under;
    for (int row = 0; row < m->rowCount(); ++row) {
        names << textAt(m, row, 0);
        if (m->index(row, 0).data(Source::IdexecRole).toInt() == idexec)
            under = m->index(row, 0);
    }
    for (int r = 0; under.isValid() && r < m->rowCount(under); ++r)
        names << textAt(m, r, 0, under);
    return names;
}

// Linear scan of every reaction row; returns the cell in `column` of the first row whose
// IdalarmRole matches, or an invalid index when none does, which the tests use to prove a reaction
// is absent.
QModelIndex findReact(const QAbstractItemModel* m, uint idalarm, int column = 0)
{
    for (int row = 0; row < m->rowCount(); ++row) {
        const QModelIndex exec = m->index(row, 0);
        for (int r = 0; r < m->rowCount(exec); ++r) {
            if (m->index(r, 0, exec).data(Source::IdalarmRole).toUInt() == idalarm)
                return m->index(r, column, exec);
        }
    }
    return {};
}

// Turns a ForegroundRole value into a word the data rows can name: "none" when the model sets no
// brush, a palette name for the three known colours, otherwise the "#rrggbb" form from
// `QColor::name`.
QString colourName(const QVariant& value)
{
    if (!value.isValid())
        return QStringLiteral("none");
    const QColor color = value.value<QBrush>().color();
    namespace palette = velmor::tvra::color::palette;
    if (color == palette::fg_green3)
        return QStringLiteral("green");
    if (color == palette::fg_red3)
        return QStringLiteral("red");
    if (color == palette::fg_gray3)
        return QStringLiteral("gray");
    return color.name();
}

// Formats a minute offset through `at()` and `fromTDateTime` the same way the cells are expected
// to, so a time column can be compared as text; TimeToday serves the cell text, WithYear the
// status tooltip.
QString timeText(int minutes, velmor::tvra::DateTimeFmt fmt = velmor::tvra::DateTimeFmt::TimeToday)
{
    return velmor::tvra::toString(fromTDateTime(at(minutes)), fmt);
}

} // namespace

// Shares one simulated Kernel and one Director across all slots, so reactions sent by one test
// stay in the connection's cache for the next; every tree is built fresh per test.
class TestAlarmreacts : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> kernel;
    Director* director = nullptr;
    // Each `stateText` row takes the next id (2001, 2002, …) so its reaction never lands on a row
    // of the fixed 1001–1014 set or of an earlier row.
    quint32 nextAlarm = 2000;

    // Sends one reactions frame and, through `sendApplied`, waits until connection 1 has emitted
    // `alarmreactAdded`, so the tree can be read right after a true result.
    bool sendReacts(const QList<KernelAlarms::Reaction>& reacts)
    {
        return sendApplied(*kernel, 1, &Tvrkernel::alarmreactAdded, {KernelAlarms::reactionsFrame(2, reacts)});
    }

private slots:
    // Order matters: the root and log collector come first, the Kernel must listen before its port
    // goes into the configuration, and the Director is reinitialised and online before any frame
    // is sent.
    void initTestCase()
    {
        prepareRoot();
        logcollector::install();
        kernel = std::make_unique<SimKernel>(base());
        QVERIFY(kernel->listen());
        QVERIFY(configure({kernelEntry(QStringLiteral("Ядро"), kernel->port())}));
        director = Director::getInstance();
        director->reinit();
        QVERIFY(goOnline(1));
        // Twelve reactions spread over the cases the tests rely on: a customer without a card, a
        // switched-off group, an unknown executor and a node of another dictionary, besides the
        // ordinary ones with and without actions.
        QVERIFY(kernel->sim->send(KernelAlarms::reactionsFrame(
            2, {reaction(1001, 21, orgFirst), reaction(1002, 22, orgFirst, 0x0001, {{1000, 10}, {921, 20}}),
                reaction(1003, custWithoutCard, orgFirst), reaction(1004, 23, orgSecond, 0, {{750, 5}}),
                reaction(1005, 24, gzDevice, 0x0401, {{1000, 7}, {1003, 9}}), reaction(1006, 25, gzOff),
                reaction(1007, 26, unknownExec), reaction(1008, 21, otherNode),
                reaction(1011, 24, orgSecond), reaction(1012, 25, orgSecond, 0x0001, {{1000, 3}, {921, 30}}),
                reaction(1013, 22, orgSecond, 0x0001, {{1000, 8}, {1004, 12}}), reaction(1014, 26, orgSecond)})));
        QVERIFY(kernel->sim->send(KernelAlarms::activeExecsFrame({gzDevice, orgSecond})));
        QVERIFY(kernel->sim->send(KernelAlarms::statusExecsFrame(
            {{gzDevice, QStringLiteral("На маршруте")}, {orgFirst, QStringLiteral("Свободна")}})));
        const Alarmreacts& reacts = tvrkernel(1)->alarmreacts;
        // The status frame is sent last, so waiting for its two entries waits for the frames to be
        // applied; the checks below then see the whole cache, 12 reactions over six executors.
        QTRY_VERIFY_WITH_TIMEOUT(reacts.getStatusExecs().size() == 2, waitMs);
        QCOMPARE(reacts.readByExec({orgFirst, orgSecond, gzDevice, gzOff, unknownExec, otherNode}).size(), 12);
        QCOMPARE(reacts.getActiveExecs(), (QList<int>{gzDevice, orgSecond}));
    }

    void cleanupTestCase()
    {
        // Closes the shared connection; the result is verified so a hanging close fails the run.
        QVERIFY(closeAllConnections());
    }

    // The reaction windows' two trees: executors by order key (a group
    // switched off has none), the reactions of loaded executors only, a
    // reaction without a card number hidden and not counted, the active
    // list and status texts, and the latest status first.
    void loading_data()
    {
        // dictId picks the dictionary the tree loads executors from, matching the row names: 360
        // for organisations, 280 for groups.
        QTest::addColumn<int>("dictId");
        QTest::addColumn<Source::Options>("options");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("execs");
        QTest::addColumn<int>("reacts");
        const QString code1004 = velmor::tvra::event::code::toString(1004, false);
        // With HideIconsColumn the tree has 6 columns. Охрана-1 shows 122 (status at minute 20)
        // above 121 (no status), and 1003 without a card is hidden; Охрана-2 shows 125 (30), 122
        // (12), 123 (5), then 124 and 126 without status. That gives 2 executors and 2 + 5 = 7
        // reactions.
        QTest::newRow("organisations") << 360 << Source::Options(Source::HideIconsColumn | Source::NoStatusUntilApplied)
                                       << 6
                                       << QStringList{"Охрана-1|отключен|Свободна", "  122|Принята",
                                                      "  121|Не принята", "Охрана-2|ПОДКЛЮЧЕН|",
                                                      "  125|Принята", "  122|" + code1004,
                                                      "  123|Не принята", "  124|Не принята", "  126|Не принята"}
                                       << 2 << 7;
        // Only 1005 of the group executor is loaded, so the count is 2 executors and 1 reaction;
        // HideExecFailStatus leaves the group without a reaction blank in both the state and
        // status columns.
        QTest::newRow("groups") << 280 << Source::Options(Source::HideExecFailStatus) << 7
                                << QStringList{"ГЗ-Бета||", "ГЗ-Альфа|ПОДКЛЮЧЕН|На маршруте", "  124|Принята"}
                                << 2 << 1;
    }

    void loading()
    {
        QFETCH(int, dictId);
        QFETCH(Source::Options, options);
        QFETCH(int, columns);
        QFETCH(QStringList, lines);
        QFETCH(int, execs);
        QFETCH(int, reacts);
        logcollector::clear();
        AlarmreactsModel model(nullptr, dictId, options);
        QAbstractItemModelTester tester(&model);
        QSignalSpy counted(&model, &AlarmreactsModel::countChanged);
        model.setTvrkernel(1);
        QCOMPARE(model.columnCount(), columns);
        QCOMPARE(treeLines(&model), lines);
        // The last countChanged after binding carries the final (executors, reactions) pair;
        // earlier emissions during the load are not checked.
        QCOMPARE(counted.last(), (QList<QVariant>{execs, reacts}));
        QVERIFY(logcollector::contains(QStringLiteral("| setTvrkernel 1")));
        QVERIFY(logcollector::contains(dictId == 360 ? QStringLiteral("| + exec 1/702 0") : QStringLiteral("| + exec 1/502 0")));
        QVERIFY(logcollector::contains(dictId == 360 ? QStringLiteral("| + item 1/702-1001 0")
                                                     : QStringLiteral("| + item 1/501-1005 0")));
        // Neither the unknown executor's reaction nor anything under 1/503 may reach the tree's
        // log, so these rows were filtered out before any insert.
        QVERIFY(!logcollector::contains(QStringLiteral("1/999-1007")));
        QVERIFY(!logcollector::contains(QStringLiteral("1/503")));
    }

    // Column 3, the foreground and the stages of a reaction row, by the
    // options, the flag word and the codes of its actions.
    void stateText_data()
    {
        QTest::addColumn<Source::Options>("options");
        QTest::addColumn<int>("flags");
        QTest::addColumn<Actions>("actions");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("foreground");
        QTest::addColumn<QString>("tips");
        QTest::addColumn<int>("iconsWidth");
        // The columns name the expected state text, the foreground of both the state cell and the
        // whole row, the stage tooltip and the stage picture's width, at 24 pixels per stage.
        const Source::Options none = Source::None;
        const Source::Options untilApplied = Source::NoStatusUntilApplied;
        const QString notAccepted = QStringLiteral("Не принята");
        const QString late = QStringLiteral("Внимание! Не принята!");
        const QString accepted = QStringLiteral("Принята");
        QTest::newRow("no action") << none << 0 << Actions{} << notAccepted << "red" << "" << 0;
        // Flag 0x0020 alone overrides everything: a red warning as text and tooltip, with one
        // stage square.
        QTest::newRow("not accepted in time") << none << 0x0020 << Actions{} << late << "red" << late << 24;
        QTest::newRow("call only") << none << 0 << Actions{{750, 1}} << notAccepted << "red" << "" << 0;
        // Two calls with flag 0x0001 draw the accepted stage and drop the red colour, yet the text
        // stays "Не принята" because no 921 or other status code came.
        QTest::newRow("second call") << none << 0x0001 << Actions{{1000, 1}, {1000, 2}} << notAccepted << "none"
                                     << accepted << 24;
        QTest::newRow("921") << none << 0x0001 << Actions{{750, 1}, {921, 2}} << accepted << "none" << accepted << 24;
        // Flag 0x0400 with code 1003 adds the arrived stage beside the accepted one: two tooltip
        // lines and 24 + 24 = 48 pixels.
        QTest::newRow("1003 arrived") << none << 0x0401 << Actions{{1000, 1}, {1003, 2}} << accepted << "none"
                                      << "Принята\nПрибыл" << 48;
        QTest::newRow("other code") << none << 0x0003 << Actions{{1000, 1}, {1004, 2}}
                                    << velmor::tvra::event::code::toString(1004, false) << "none" << accepted << 24;
        QTest::newRow("done") << none << 0x0009 << Actions{{1000, 1}, {921, 2}} << accepted << "green" << accepted
                              << 24;
        // NoStatusUntilApplied keeps "Не принята" in red despite the 921 action, while the arrived
        // stage of 0x0400 is still drawn.
        QTest::newRow("not applied") << untilApplied << 0x0400 << Actions{{750, 1}, {921, 2}} << notAccepted << "red"
                                     << "Прибыл" << 24;
        QTest::newRow("not applied, late") << untilApplied << 0x0020 << Actions{{1000, 1}, {1004, 2}} << late
                                           << "red" << late << 24;
        QTest::newRow("declined") << untilApplied << 0x0002 << Actions{{1000, 1}, {1005, 2}}
                                  << velmor::tvra::event::code::toString(1005, false) << "red" << "Отклонена" << 24;
        // Flag 0x2000 paints an accepted reaction red and its stage tooltip names the detour
        // instead of "Принята".
        QTest::newRow("detour") << none << 0x2400 << Actions{{750, 1}, {921, 2}} << accepted << "red"
                                << "\"Подобъезд\"" << 24;
    }

    void stateText()
    {
        QFETCH(Source::Options, options);
        QFETCH(int, flags);
        QFETCH(Actions, actions);
        QFETCH(QString, text);
        QFETCH(QString, foreground);
        QFETCH(QString, tips);
        QFETCH(int, iconsWidth);
        // The tree is bound before the reaction is sent, so the reaction reaches it as an addition
        // to a loaded tree, not as part of the initial load.
        Tree tree(360, options);
        const quint32 idalarm = ++nextAlarm;
        // The flag word travels as 16 bits, so the int from the data row is narrowed here and must
        // still read back unchanged through FlagsRole.
        QVERIFY(sendReacts({reaction(idalarm, 23, orgFirst, qint16(flags), actions)}));
        const QModelIndex row = findReact(tree.model.get(), idalarm);
        QVERIFY(row.isValid());
        const QModelIndex state = row.siblingAtColumn(Source::SectionState);
        QCOMPARE(state.data().toString(), text);
        QCOMPARE(colourName(state.data(Qt::ForegroundRole)), foreground);
        QCOMPARE(colourName(row.data(Qt::ForegroundRole)), foreground);
        QCOMPARE(row.data(Source::FlagsRole).toInt(), flags);
        const QModelIndex icons = row.siblingAtColumn(Source::SectionIcons);
        QCOMPARE(icons.data(Qt::ToolTipRole).toString(), tips);
        QCOMPARE(icons.data(Qt::DecorationRole).value<QPixmap>().width(), iconsWidth);
        // Without actions both time roles are null; otherwise column 1 shows the first action's
        // time as today's time and column 2's tooltip the last action's time with the year.
        if (actions.isEmpty()) {
            QVERIFY(row.data(Source::CallTimeRole).toDateTime().isNull());
            QVERIFY(row.data(Source::StatusTimeRole).toDateTime().isNull());
        } else {
            QCOMPARE(row.siblingAtColumn(1).data().toString(), timeText(actions.first().second));
            QCOMPARE(row.siblingAtColumn(2).data(Qt::ToolTipRole).toString(),
                     timeText(actions.last().second, velmor::tvra::DateTimeFmt::WithYear));
        }
    }

    // Two stages are one picture: the accepted one in the left square, the
    // arrived one in the right. The tree is grabbed for a look.
    void stagePicture()
    {
        Tree tree(360, Source::None);
        QVERIFY(sendReacts({reaction(1002, 22, orgFirst, 0x0401, {{1000, 10}, {921, 20}})}));
        const QModelIndex icons = findReact(tree.model.get(), 1002, Source::SectionIcons);
        QVERIFY(icons.isValid());
        const QImage joined = icons.data(Qt::DecorationRole).value<QPixmap>().toImage();
        // Two stages side by side, each 24×24, give a 48×24 picture.
        QCOMPARE(joined.size(), QSize(48, 24));
        // Each stage resource is painted into a transparent 24×24 premultiplied image, the same
        // format the joined picture is converted to below, so the images can be compared pixel by
        // pixel with ==.
        const auto square = [](const QString& path) {
            QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.drawPixmap(0, 0, QPixmap(path));
            return image;
        };
        const QImage accepted = square(QStringLiteral(":/images/gz_accepted_24_1.png"));
        const QImage arrived = square(QStringLiteral(":/images/gz_arrived_24_1.png"));
        // A square painted from an empty path stays fully transparent, so this check fails when
        // the resource did not load instead of letting two blank squares compare equal.
        QVERIFY(!accepted.isNull() && accepted != square(QString()));
        const QImage converted = joined.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(converted.copy(0, 0, 24, 24), accepted);
        QCOMPARE(converted.copy(24, 0, 24, 24), arrived);

        // The grabbed tree is saved only for a person to look at; the widths come from the
        // header's size hints, and the icon size is set to 48×24 so the joined picture is not
        // scaled down.
        QTreeView view;
        view.setModel(tree.model.get());
        view.resize(1300, 420);
        for (int c = 0; c < tree.model->columnCount(); ++c)
            view.setColumnWidth(c, tree.model->headerData(c, Qt::Horizontal, Qt::SizeHintRole).toSize().width());
        view.setIconSize(QSize(48, 24));
        view.expandAll();
        view.show();
        QVERIFY(view.grab().save(testroot::path() + QStringLiteral("/alarmreacts.png")));
    }

    // Executor rows by ascending order key in either direction; reactions by
    // the column, rows without a time first when ascending, equal rows in
    // the order they came; column 6 keeps the source's order.
    void sorting_data()
    {
        // The expected list is the two executor names, always in key order, followed by the
        // reaction titles under Охрана-2.
        QTest::addColumn<int>("column");
        QTest::addColumn<Qt::SortOrder>("order");
        QTest::addColumn<QStringList>("titles");
        const QStringList execs{"Охрана-1", "Охрана-2"};
        // Ascending by call time: 124 and 126 have no call and come first in arrival order, then
        // 125 (minute 3), 123 (5) and 122 (8).
        QTest::newRow("call time up") << 1 << Qt::AscendingOrder << execs + QStringList{"124", "126", "125", "123", "122"};
        QTest::newRow("call time down") << 1 << Qt::DescendingOrder << execs + QStringList{"122", "123", "125", "124", "126"};
        QTest::newRow("status time up") << 2 << Qt::AscendingOrder << execs + QStringList{"124", "126", "123", "122", "125"};
        // Descending by status time: 125 (30), 122 (12), 123 (5), then the rows without a time,
        // still as 124 before 126.
        QTest::newRow("status time down") << 2 << Qt::DescendingOrder << execs + QStringList{"125", "122", "123", "124", "126"};
        QTest::newRow("title up") << 0 << Qt::AscendingOrder << execs + QStringList{"122", "123", "124", "125", "126"};
        QTest::newRow("title down") << 0 << Qt::DescendingOrder << execs + QStringList{"126", "125", "124", "123", "122"};
        // Column 6 ignores the sort and keeps the source order 1004, 1011, 1012, 1013, 1014, that
        // is 123, 124, 125, 122, 126.
        QTest::newRow("icons up") << 6 << Qt::AscendingOrder << execs + QStringList{"123", "124", "125", "122", "126"};
        QTest::newRow("icons down") << 6 << Qt::DescendingOrder << execs + QStringList{"123", "124", "125", "122", "126"};
    }

    void sorting()
    {
        QFETCH(int, column);
        QFETCH(Qt::SortOrder, order);
        QFETCH(QStringList, titles);
        Tree tree(360, Source::None);
        // Sorting is asked of the proxy; the source's row order is left as it was.
        tree.model->sort(column, order);
        QCOMPARE(orderUnder(tree.model.get(), orgSecond), titles);
    }

    // Changes (mode 3 of 16721, two in one signal) show the new status, times
    // and comment, re-sorted; a reaction sent again shows its new record
    // under the row's old title.
    void changeAndResend()
    {
        // The spy starts after the load, so only the count signals caused by the two frames below
        // are counted.
        Tree tree(360, Source::None);
        QSignalSpy counted(tree.model.get(), &AlarmreactsModel::countChanged);
        KernelAlarms::ReactChange change;
        change.mode = 3;
        change.idalarm = 1013;
        change.idowner = orgSecond;
        change.idcust = 22;
        change.idobj = 1;
        // 0x0009 includes the done bit, which the row's green foreground below confirms.
        change.flags = 0x0009;
        change.action = KernelAlarms::Action{at(40), 0, 1006, QStringLiteral("Отбой")};
        KernelAlarms::ReactChange later = change;
        later.idalarm = 1004;
        later.idcust = 23;
        later.flags = 0x0001;
        later.action = KernelAlarms::Action{at(45), 0, 921, QString()};
        // Both changes travel in one frame and so in one `alarmreactChanged`; each must be applied
        // before the order is read.
        QVERIFY(sendApplied(*kernel, 1, &Tvrkernel::alarmreactChanged,
                            {KernelAlarms::reactionChangesFrame(2, {change, later})}));
        QModelIndex row = findReact(tree.model.get(), 1013);
        QCOMPARE(row.siblingAtColumn(2).data().toString(), timeText(40));
        QCOMPARE(row.siblingAtColumn(3).data().toString(), velmor::tvra::event::code::toString(1006, false));
        QCOMPARE(row.siblingAtColumn(4).data().toString(), QStringLiteral("Отбой"));
        QCOMPARE(colourName(row.data(Qt::ForegroundRole)), QStringLiteral("green"));
        // Both changes of the one signal are in order: the latest status first.
        QCOMPARE(orderUnder(tree.model.get(), orgSecond).mid(2, 3), (QStringList{"123", "122", "125"}));
        QVERIFY(logcollector::contains(QStringLiteral("| updReact tvrkernel#1 alarmreact#1013;701")));
        QVERIFY(logcollector::contains(QStringLiteral("| ^ item 1/701-1013")));

        // Sent again with another card, declined and called at minute 50.
        QVERIFY(sendReacts({reaction(1012, 21, orgSecond, 0x0002, {{1000, 50}}, QStringLiteral("Снова"))}));
        // 1012 was re-sent with customer 21, yet the row keeps its old title 125 while the times,
        // flags and stage tip come from the new record.
        row = findReact(tree.model.get(), 1012);
        QCOMPARE(row.data().toString(), QStringLiteral("125"));
        QCOMPARE(row.siblingAtColumn(1).data().toString(), timeText(50));
        QCOMPARE(row.data(Source::FlagsRole).toInt(), 0x0002);
        QCOMPARE(row.siblingAtColumn(6).data(Qt::ToolTipRole).toString(), QStringLiteral("Отклонена"));
        QVERIFY(logcollector::contains(QStringLiteral("| ~ item 1/701-1012")));
        QCOMPARE(counted.count(), 3);
    }

    // A group switched off loses its row and reactions; switched on again it
    // comes last in the source with its reactions read from the cache. A node
    // of another dictionary, a reaction of an executor without a row and a
    // status of an unknown executor change nothing.
    void groupSwitchedOffAndOn()
    {
        // Groups dictionary with failure statuses hidden, so a group row with no status reads
        // "||".
        Tree tree(280, Source::HideExecFailStatus);
        Source* source = tree.model->sourceTree();
        QSignalSpy counted(tree.model.get(), &AlarmreactsModel::countChanged);
        // The parameter frame marks the group as switched off before the node change is applied;
        // the tree drops the row and its only reaction, leaving counts of 1 and 0.
        QVERIFY(sendApplied(*kernel, 1, &Tvrkernel::dinodeChanged,
                            paramsFrames({{gzDevice, 4, gzParams(true, false)}})
                                << nodeChange(gzDevice, 280, QStringLiteral("ГЗ-Альфа"), 1)));
        QCOMPARE(treeLines(tree.model.get()), QStringList{"ГЗ-Бета||"});
        QCOMPARE(counted.last(), (QList<QVariant>{1, 0}));
        QVERIFY(logcollector::contains(QStringLiteral("| - exec 1/501 1")));

        // The same sequence with the group switched on brings the row back at source row 1, the
        // end of the source, with its reaction 124 taken from the connection's cache rather than
        // re-sent.
        QVERIFY(sendApplied(*kernel, 1, &Tvrkernel::dinodeChanged,
                            paramsFrames({{gzDevice, 4, gzParams(true, true)}})
                                << nodeChange(gzDevice, 280, QStringLiteral("ГЗ-Альфа"), 1)));
        QCOMPARE(textAt(source, 1, 0), QStringLiteral("ГЗ-Альфа"));
        QCOMPARE(source->rowCount(source->index(1, 0)), 1);
        // A new row starts disconnected and without status until the next
        // update of either.
        QCOMPARE(treeLines(tree.model.get()), (QStringList{"ГЗ-Бета||", "ГЗ-Альфа||", "  124|Принята"}));
        QCOMPARE(counted.last(), (QList<QVariant>{2, 1}));

        // Watches the source from here on, so any insert caused by the three ignored inputs below
        // would show up.
        QSignalSpy inserted(source, &QAbstractItemModel::rowsInserted);
        logcollector::clear();
        // A node of dictionary 289 is not the tree's dictionary and is logged as ignored.
        QVERIFY(sendApplied(*kernel, 1, &Tvrkernel::dinodeChanged,
                            {nodeChange(otherNode, 289, QStringLiteral("Прочее-2"), 1)}));
        // 1021 belongs to an executor with no row and 1022 to the group still switched off; both
        // are logged by the connection, but neither becomes an item.
        QVERIFY(sendReacts({reaction(1021, 21, unknownExec), reaction(1022, 22, gzOff)}));
        QVERIFY(sendApplied(*kernel, 1, &Tvrkernel::updAlarmreactStatusExecs,
                            {KernelAlarms::statusExecsFrame({{unknownExec, QStringLiteral("Неизвестно")}})}));
        QCOMPARE(inserted.count(), 0);
        // The status update brings the group its text again; the unknown
        // executor's text goes nowhere.
        QCOMPARE(treeLines(tree.model.get()),
                 (QStringList{"ГЗ-Бета||", "ГЗ-Альфа||На маршруте", "  124|Принята"}));
        QVERIFY(logcollector::contains(QStringLiteral("| updExec tvrkernel#1 dn#601 type 289 ignored")));
        QVERIFY(logcollector::contains(QStringLiteral("| addReact tvrkernel#1 alarmreact#1021;999")));
        QVERIFY(logcollector::contains(QStringLiteral("| updStatusExecs tvrkernel#1")));
        // The log was cleared after the group came back, so any "+ item" entry here would have
        // come from the ignored inputs.
        QVERIFY(!logcollector::contains(QStringLiteral("+ item")));
    }

    // Columns, widths and titles: a title set by the window wins, an empty
    // one leaves the default.
    void header()
    {
        // The two models differ only by HideIconsColumn, which removes column 6 and changes column
        // 0's width hint from 250 to 300.
        AlarmreactsModel full(nullptr, 360, Source::None);
        AlarmreactsModel narrow(nullptr, 360, Source::HideIconsColumn);
        QCOMPARE(full.columnCount(), 7);
        QCOMPARE(narrow.columnCount(), 6);
        QCOMPARE(full.headerData(0, Qt::Horizontal, Qt::SizeHintRole).toSize(), QSize(250, 24));
        QCOMPARE(narrow.headerData(0, Qt::Horizontal, Qt::SizeHintRole).toSize(), QSize(300, 24));
        QCOMPARE(full.headerData(6, Qt::Horizontal, Qt::SizeHintRole).toSize(), QSize(115, 24));
        QVERIFY(!narrow.headerData(6, Qt::Horizontal, Qt::SizeHintRole).isValid());
        full.setColumnTitle(Source::SectionTitle, QStringLiteral("Экипаж"));
        // An empty title is not stored as a title: the default "Информация" stays for the info
        // column.
        full.setColumnTitle(Source::SectionInfo, QString());
        QCOMPARE(full.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Экипаж"));
        QCOMPARE(full.headerData(4, Qt::Horizontal).toString(), QStringLiteral("Информация"));
        QCOMPARE(full.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Передано"));
        QCOMPARE(full.headerData(6, Qt::Horizontal).toString(), QString());
        QCOMPARE(full.headerData(3, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignLeft | Qt::AlignVCenter));
    }

    // Executors renamed and swapped in their dictionary (the new order keys
    // re-sort the executor rows), a reaction removed, an executor removed
    // with its reactions, a new active list.
    void renamesAndRemovals()
    {
        Tree tree(360, Source::None);
        QSignalSpy counted(tree.model.get(), &AlarmreactsModel::countChanged);
        logcollector::clear();
        // The XML frame swaps the order keys of 701 and 702, and a rename follows in the same
        // call, so after it Охрана-2 sorts before the renamed Охрана-1а.
        QVERIFY(sendApplied(*kernel, 1, &Tvrkernel::dinodeChanged,
                            {KernelData::xmlFrame(QStringLiteral("<SwapToLabels><ncntype>360</ncntype><id1>701</id1>"
                                                                 "<ncn1>1</ncn1><id2>702</id2><ncn2>2</ncn2>"
                                                                 "</SwapToLabels>")),
                             nodeChange(orgFirst, 360, QStringLiteral("Охрана-1а"), 1)},
                            3));
        QCOMPARE(orderUnder(tree.model.get(), -1), (QStringList{"Охрана-2", "Охрана-1а"}));
        QVERIFY(logcollector::contains(QStringLiteral("| updExec tvrkernel#1 dn#702")));
        QVERIFY(logcollector::contains(QStringLiteral("| ~ exec 1/702 0")));

        KernelAlarms::ReactChange gone;
        gone.mode = 1;
        gone.idalarm = 1004;
        gone.idowner = orgSecond;
        // Mode 1 in a removal frame takes reaction 1004 out, leaving four reactions under
        // Охрана-2.
        QVERIFY(sendApplied(*kernel, 1, &Tvrkernel::alarmreactRemoved, {KernelAlarms::reactionChangesFrame(2, {gone})}));
        QVERIFY(!findReact(tree.model.get(), 1004).isValid());
        QVERIFY(logcollector::contains(QStringLiteral("| remReact tvrkernel#1 alarmreact#1004;701")));
        QVERIFY(logcollector::contains(QStringLiteral("| - item 1/701-1004 0")));
        // The counts before the executor goes, used to measure the drop.
        const QList<QVariant> before = counted.last();

        // Removing Охрана-2 removes its four remaining reactions (1011–1014) with it: 1 executor
        // left and the reaction count lower by exactly 4.
        QVERIFY(sendApplied(*kernel, 1, &Tvrkernel::dinodeRemoved, {nodeRemoval(orgSecond, 360)}));
        QCOMPARE(orderUnder(tree.model.get(), -1), QStringList{"Охрана-1а"});
        QCOMPARE(counted.last(), (QList<QVariant>{1, before.at(1).toInt() - 4}));
        QVERIFY(logcollector::contains(QStringLiteral("| remExec tvrkernel#1 dn#701")));
        QVERIFY(logcollector::contains(QStringLiteral("| - exec 1/701 1")));

        // The new active list names only Охрана-1а, which is now row 0 and must read connected.
        QVERIFY(sendApplied(*kernel, 1, &Tvrkernel::updAlarmreactActiveExecs,
                            {KernelAlarms::activeExecsFrame({orgFirst})}));
        QCOMPARE(textAt(tree.model.get(), 0, 3), QStringLiteral("ПОДКЛЮЧЕН"));
        QVERIFY(logcollector::contains(QStringLiteral("| updActiveExecs tvrkernel#1")));
    }

    // The same id again reloads nothing; 0 empties the tree and counts
    // nothing after the reset.
    void sameIdAndUnbinding()
    {
        Tree tree(360, Source::None);
        // The spy is on the source, so a reload on rebinding would show as a source reset.
        QSignalSpy reset(tree.model->sourceTree(), &QAbstractItemModel::modelReset);
        QStringList events;
        // Both lambdas use the model as context and record into one list, which captures the order
        // of the proxy's reset and the count signal.
        connect(tree.model.get(), &QAbstractItemModel::modelReset, tree.model.get(), [&] { events << "reset"; });
        connect(tree.model.get(), &AlarmreactsModel::countChanged, tree.model.get(),
                [&](int execs, int reacts) { events << QStringLiteral("count %1 %2").arg(execs).arg(reacts); });
        // Binding the id the tree already has leaves the source untouched: no reset.
        tree.model->setTvrkernel(1);
        QCOMPARE(reset.count(), 0);
        // Id 0 resets the tree first and only then reports 0 executors and 0 reactions, so a
        // listener never sees a zero count with rows still present.
        tree.model->setTvrkernel(0);
        QCOMPARE(tree.model->rowCount(), 0);
        QCOMPARE(events, (QStringList{"reset", "count 0 0"}));
    }

    // After a duty change the Director holds a new connection object under
    // the same id: binding with that id follows it. A reaction signal of the
    // discarded connection, queued before the change and held back until
    // after the rebinding, changes nothing; reactions of the new connection
    // appear.
    void rebindingAcrossReinit()
    {
        Tree tree(360, Source::None);
        // The connection object before the duty change, used below to emit a signal the tree must
        // no longer act on.
        Tvrkernel* old = tvrkernel(1);
        // Lets deliveries still queued from the tree's construction finish before the hold starts.
        QTest::qWait(50);
        // The lambda runs while delivery to the source tree is held: the new connection comes
        // online, must be a different object under id 1, and the tree rebinds to it before the
        // held signal is released.
        HoldBack hold(tree.model->sourceTree(), [&] {
            QVERIFY(goOnline(1));
            QVERIFY(tvrkernel(1) != old);
            tree.model->setTvrkernel(1);
        });
        // A reaction for Охрана-1 emitted by the old object only, queued before the reinit, and
        // never stored in the new connection's cache.
        auto stale = SharedAlarmreact::create(3001, orgFirst, 360, 21, 1, fromTDateTime(at(0)), 0);
        emit old->alarmreactAdded(stale);
        director->reinit();
        QTRY_VERIFY_WITH_TIMEOUT(hold.released, waitMs);
        // Flushes any delivery still posted after the release, so the checks below see everything
        // the stale signal could have caused.
        QCoreApplication::sendPostedEvents();
        // The tree was reloaded from the new connection and still has both executors.
        QCOMPARE(orderUnder(tree.model.get(), orgFirst), (QStringList{"Охрана-1", "Охрана-2"}));
        QVERIFY(!findReact(tree.model.get(), 3001).isValid());

        // A reaction sent through the new connection appears under title 122 and carries
        // connection id 1.
        QVERIFY(sendReacts({reaction(3002, 22, orgFirst)}));
        QCOMPARE(findReact(tree.model.get(), 3002).data().toString(), QStringLiteral("122"));
        QCOMPARE(findReact(tree.model.get(), 3002).data(Source::IdtvrkernelRole).toInt(), 1);
    }
};

// Builds the test application's main function, which runs every private slot of TestAlarmreacts in
// order.
QTEST_MAIN(TestAlarmreacts)
#include "tst_alarmreacts.moc"
