/*
 * Drives the request and mark journal models directly. A table of step strings (add, remove, full
 * list, flat) is replayed on each model. Each run checks the resulting rows, the stored
 * organisation names, what add returned, how often cacheUpdated fired and the signals of the last
 * step. It then checks that the cache holds exactly the shown records. Two further data-driven
 * tests read column headers, size hints, displayed values and custom roles from a small fixture
 * with one finished and one fresh record per model.
 */
#include "techjo/techmarkmodel.h"
#include "techjo/techreqmodel.h"

#include <QAbstractItemModelTester>
#include <QTest>

using velmor::tvra::Techmark;
using velmor::tvra::Techreq;

namespace {

// Group titles begin with this text. treeText strips it and marks any title that lacks it with
// '!'.
const QString groupPrefix = QStringLiteral("Обсл. организация: ");

// Opens the protected members of a journal model to the test.
template<typename Model>
class OpenModel : public Model
{
public:
    using Model::cache;
    using Model::orgservnames;
};

// The id field has a different name in the two record types, so these overloads let recordOf serve
// both.
void setRecordId(Techreq& rec, int id)
{
    rec.idtr = id;
}
void setRecordId(Techmark& rec, int id)
{
    rec.idtm = id;
}

// "id@org:name" is a record of that id in that organisation; "~" is a null
// pointer.
template<typename Rec>
QSharedPointer<Rec> recordOf(const QString& text)
{
    // Parsing example: "2@-1:Минус" gives id 2, organisation -1 and name "Минус"; "2@7:" gives an
    // empty name.
    if (text == QLatin1String("~"))
        return {};
    auto rec = QSharedPointer<Rec>::create();
    setRecordId(*rec, text.section('@', 0, 0).toInt());
    rec->idorgserv = text.section('@', 1).section(':', 0, 0).toInt();
    // Takes everything after the first colon, so a name may itself contain colons.
    rec->orgservname = text.section(':', 1);
    return rec;
}

// Writes the model's signals as short lines: "ins <parent> <row>",
// "rem <parent> <row>", "chg <parent> <row>", "reset", and "cache" for
// cacheUpdated(); the parent is "root" or "g" with the group's row.
class Recorder : public QObject
{
public:
    template<typename Model>
    explicit Recorder(Model* model)
    {
        // A group parent is named by its row, so "ins g1 0" is the first child inserted under the
        // second group.
        const auto where = [](const QModelIndex& p, int row) {
            return (p.isValid() ? QStringLiteral("g%1").arg(p.row()) : QStringLiteral("root")) + ' '
                + QString::number(row);
        };
        // The "about to" signals are used, so each row number describes the layout before the
        // change.
        connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this,
                [=](const QModelIndex& p, int first, int) { lines << "ins " + where(p, first); });
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [=](const QModelIndex& p, int first, int) { lines << "rem " + where(p, first); });
        // Only the top-left cell is recorded, giving one line per dataChanged emission.
        connect(model, &QAbstractItemModel::dataChanged, this, [=](const QModelIndex& cell, const QModelIndex&) {
            lines << "chg " + where(cell.parent(), cell.row());
        });
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { lines << "reset"; });
        connect(model, &Model::cacheUpdated, this, [this] { lines << "cache"; });
    }
    QStringList lines;
};

// Grouped: "title{id id} | title{id}" with the common start of the titles
// left out; flat: "id id id". The ids are read from the rows' id role and
// also collected in `ids`.
QString treeText(const ItemGroupModel& model, QList<int>* ids)
{
    QStringList parts;
    const auto idAt = [&](const QModelIndex& item) {
        const int id = item.data(Qt::UserRole + 1).toInt();
        ids->append(id);
        return QString::number(id);
    };
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex top = model.index(row, 0);
        if (top.flags() & Qt::ItemNeverHasChildren) {
            parts << idAt(top);
            continue;
        }
        QString title = top.data().toString();
        title = title.startsWith(groupPrefix) ? title.mid(groupPrefix.size()) : '!' + title;
        QStringList items;
        for (int child = 0; child < model.rowCount(top); ++child)
            items << idAt(model.index(child, 0, top));
        parts << title + '{' + items.join(' ') + '}';
    }
    // Joining with " | " when grouped keeps group boundaries visible; flat rows join with spaces.
    return parts.join(model.isGroupingEnabled() ? QStringLiteral(" | ") : QStringLiteral(" "));
}

// The row of the record with that id, in column `column`.
QModelIndex findItem(const QAbstractItemModel& model, int id, int column = 0)
{
    // MatchRecursive lets the search reach records inside groups; the search stops at the first
    // hit. The result is invalid when no row carries that id.
    const QModelIndexList found = model.match(model.index(0, 0), Qt::UserRole + 1, id, 1,
                                              Qt::MatchExactly | Qt::MatchRecursive);
    // Moving to another column gives an invalid index when that column does not exist, which the
    // out-of-range cell cases rely on.
    return found.isEmpty() ? QModelIndex() : found.first().siblingAtColumn(column);
}

const QDateTime made(QDate(2026, 3, 1), QTime(9, 15));
const QDateTime passed(QDate(2026, 3, 1), QTime(10, 0));
const QDateTime carriedOut(QDate(2026, 3, 2), QTime(12, 30));

// The requests of the cell tests: 11 carried out by technician 7 in
// organisation 5, 12 made but neither passed nor carried out, no technician.
SharedTechreqs cellRequests()
{
    auto done = SharedTechreq::create();
    done->idtr = 11;
    done->dt = made;
    done->dttrans = passed;
    done->dtexec = carriedOut;
    done->idcust = 301;
    done->custnum = QStringLiteral("12.1");
    done->problem = QStringLiteral("Не ставится на охрану");
    done->works = QStringLiteral("Заменён датчик");
    done->comment = QStringLiteral("Ключ у соседа");
    done->objname = QStringLiteral("Аптека");
    done->address = QStringLiteral("ул. Ленина, 5");
    done->phone = QStringLiteral("+7 900 000-00-01");
    done->idxo = 7;
    done->techman = QStringLiteral("Петров П. П.");
    done->dep = QStringLiteral("Монтаж");
    done->idorgserv = 5;
    done->orgservname = QStringLiteral("Север");
    // The fresh request is a copy of the finished one, so it shares organisation 5 and all the
    // text fields.
    auto fresh = SharedTechreq::create(*done);
    fresh->idtr = 12;
    fresh->dttrans = QDateTime();
    fresh->dtexec = QDateTime();
    // The technician's name is kept, yet its cell shows "<не задан>", so that column follows idxo
    // and not techman.
    fresh->idxo = -1;
    return {done, fresh};
}

// The marks of the cell tests: 21 by technician 8 in organisation 6, 22
// without a technician.
SharedTechmarks cellMarks()
{
    auto done = SharedTechmark::create();
    done->idtm = 21;
    done->dt = carriedOut;
    done->idcust = 302;
    done->custnum = QStringLiteral("34");
    done->comment = QStringLiteral("Проверен шлейф");
    done->objname = QStringLiteral("Склад");
    done->address = QStringLiteral("пр. Мира, 10");
    done->phone = QStringLiteral("+7 900 000-00-02");
    done->idxo = 8;
    done->techman = QStringLiteral("Сидоров С. С.");
    done->dep = QStringLiteral("Сервис");
    done->idorgserv = 6;
    done->orgservname = QStringLiteral("Юг");
    auto fresh = SharedTechmark::create(*done);
    fresh->idtm = 22;
    // As for requests, only idxo is cleared; the name stays.
    fresh->idxo = -1;
    return {done, fresh};
}

} // namespace

class TstTechjoModels : public QObject
{
    Q_OBJECT

private slots:
    void sequences_data();
    void sequences();
    void cells_data();
    void cells();
    void roles_data();
    void roles();

private:
    template<typename Model, typename Rec>
    void runSequence();
};

void TstTechjoModels::sequences_data()
{
    // Steps: "+R" add, "-id" rem, "=R,R" set (a bare "=" an empty list),
    // "flat" grouping off; R is "id@org:name" or "~" for a null record. The
    // model starts grouped. Expected: the rows, the stored organisation
    // names, what each add returned, the number of cacheUpdated() and the
    // signals of the last step.
    QTest::addColumn<QStringList>("steps");
    // The tree is rendered by treeText, and the names column lists organisation id=name pairs.
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("names");
    // add returns 1 only where a known id stays in its own group and is redrawn in place, and 0 in
    // every other listed case, moves and null records included.
    QTest::addColumn<QString>("adds");
    QTest::addColumn<int>("updates");
    QTest::addColumn<QStringList>("lastSignals");

    // A new organisation's group row is inserted at the end of the root before its first child.
    QTest::newRow("new organisation's group at the end")
        << QStringList{"+1@5:Север", "+2@6:Юг"} << "Север{1} | Юг{2}" << "5=Север 6=Юг" << "0 0" << 2
        << QStringList{"ins root 1", "ins g1 0", "cache"};
    // An empty name is not stored, and its group is titled "неизв.".
    QTest::newRow("empty name is unknown")
        << QStringList{"+1@5:Север", "+2@7:"} << "Север{1} | неизв.{2}" << "5=Север" << "0 0" << 2
        << QStringList{"ins root 1", "ins g1 0", "cache"};
    // Organisations 0 and -1 share the title "<не задана>" but keep separate groups and separate
    // stored names.
    QTest::newRow("ids 0 and -1 are not given")
        << QStringList{"+1@0:Ноль", "+2@-1:Минус"} << "<не задана>{1} | <не задана>{2}" << "-1=Минус 0=Ноль"
        << "0 0" << 2 << QStringList{"ins root 1", "ins g1 0", "cache"};
    // A move removes the child, then the now-empty group row, then inserts into the target group.
    // Group 6 has moved up to row 0, hence "ins g0 2". The old organisation's name is kept.
    QTest::newRow("moved to the end of another group, old group goes, its name stays")
        << QStringList{"+1@5:Север", "+2@6:Юг", "+3@6:Юг", "+1@6:Юг"} << "Юг{2 3 1}" << "5=Север 6=Юг"
        << "0 0 0 0" << 4 << QStringList{"rem g0 0", "rem root 0", "ins g0 2", "cache"};
    QTest::newRow("known id in its group only redrawn")
        << QStringList{"+1@5:Север", "+2@5:Север", "+1@5:Север"} << "Север{1 2}" << "5=Север" << "0 0 1" << 3
        << QStringList{"chg g0 0", "cache"};
    // A new name for a known organisation replaces the stored one and redraws the group row before
    // the child is inserted.
    QTest::newRow("renamed organisation redraws its group row")
        << QStringList{"+1@5:Север", "+2@5:Северо-запад"} << "Северо-запад{1 2}" << "5=Северо-запад" << "0 0" << 2
        << QStringList{"chg root 0", "ins g0 1", "cache"};
    // Removing an unknown id still emits cacheUpdated, so updates counts two.
    QTest::newRow("unknown id removed") << QStringList{"+1@5:Север", "-9"} << "Север{1}" << "5=Север" << "0" << 2
                                        << QStringList{"cache"};
    // Unlike a move, removing the last record of a group also drops that organisation's stored
    // name.
    QTest::newRow("last of its group removed with group and name")
        << QStringList{"+1@5:Север", "+2@6:Юг", "-2"} << "Север{1}" << "5=Север" << "0 0" << 3
        << QStringList{"rem g1 0", "rem root 1", "cache"};
    QTest::newRow("one of several removed")
        << QStringList{"+1@5:Север", "+2@5:Север", "-1"} << "Север{2}" << "5=Север" << "0 0" << 3
        << QStringList{"rem g0 0", "cache"};
    // Organisation 6's first record has an empty name, so "Юг" comes from record 3; organisation 5
    // keeps "Север" and ignores "Север-2". A full list gives one reset and one update.
    QTest::newRow("full list: groups by first record, the first name names")
        << QStringList{"=1@6:,2@5:Север,3@6:Юг,4@5:Север-2"} << "Юг{1 3} | Север{2 4}" << "5=Север 6=Юг" << ""
        << 1 << QStringList{"reset", "cache"};
    // Each full list discards the earlier records and names, so only organisation 7 remains.
    QTest::newRow("second full list replaces the first")
        << QStringList{"+9@8:Восток", "=1@5:Север,2@6:Юг", "=3@7:Запад,1@7:Запад"} << "Запад{3 1}" << "7=Запад"
        << "0" << 3 << QStringList{"reset", "cache"};
    QTest::newRow("empty full list") << QStringList{"+1@5:Север", "="} << "" << "" << "0" << 2
                                     << QStringList{"reset", "cache"};
    // Record 1 first opens group 5, but its later entry in organisation 6 wins; group 5 survives
    // through record 2.
    QTest::newRow("id listed twice keeps its last record")
        << QStringList{"=1@5:Север,2@5:Север,1@6:Юг"} << "Север{2} | Юг{1}" << "5=Север 6=Юг" << "" << 1
        << QStringList{"reset", "cache"};
    // Null records are skipped: adding one returns 0 and emits nothing, so the only update comes
    // from the full list.
    QTest::newRow("null records ignored") << QStringList{"+~", "=~,1@5:Север", "+~"} << "Север{1}" << "5=Север"
                                          << "0 0" << 1 << QStringList{};
    QTest::newRow("flat: insertion order")
        << QStringList{"flat", "+3@6:Юг", "+1@5:Север", "+2@6:Юг"} << "3 1 2" << "5=Север 6=Юг" << "0 0 0" << 3
        << QStringList{"ins root 2", "cache"};
    // In flat mode, a change of organisation moves the record to the end: it is removed from row 0
    // and inserted at row 2.
    QTest::newRow("flat: moved record goes to the end")
        << QStringList{"flat", "+1@5:Север", "+2@6:Юг", "+3@5:Север", "+1@6:Юг"} << "2 3 1" << "5=Север 6=Юг"
        << "0 0 0 0" << 4 << QStringList{"rem root 0", "ins root 2", "cache"};
    QTest::newRow("flat: full list in list order")
        << QStringList{"flat", "=2@6:Юг,1@5:Север,3@6:Юг"} << "2 1 3" << "5=Север 6=Юг" << "" << 1
        << QStringList{"reset", "cache"};
}

template<typename Model, typename Rec>
void TstTechjoModels::runSequence()
{
    QFETCH(QStringList, steps);
    OpenModel<Model> model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Every sequence starts grouped; only a "flat" step turns grouping off.
    model.setGrouping(true);
    QStringList adds;
    int updates = 0;
    connect(&model, &Model::cacheUpdated, this, [&updates] { ++updates; });
    std::unique_ptr<Recorder> recorder;
    for (const QString& step : qAsConst(steps)) {
        // A fresh recorder for each step replaces the previous one, so at the end it holds only
        // the signals of the last step.
        recorder = std::make_unique<Recorder>(&model);
        if (step == QLatin1String("flat")) {
            model.setGrouping(false);
        } else if (step.startsWith('+')) {
            adds << QString::number(model.add(recordOf<Rec>(step.mid(1))));
        } else if (step.startsWith('-')) {
            model.rem(step.mid(1).toInt());
        } else {
            QList<QSharedPointer<Rec>> list;
            // SkipEmptyParts turns a bare "=" into an empty list.
            const QStringList texts = step.mid(1).split(',', Qt::SkipEmptyParts);
            for (const QString& text : texts)
                list << recordOf<Rec>(text);
            model.set(list);
        }
    }
    QList<int> ids;
    QTEST(treeText(model, &ids), "tree");
    QStringList names;
    for (auto name = model.orgservnames.cbegin(); name != model.orgservnames.cend(); ++name)
        names << QStringLiteral("%1=%2").arg(name.key()).arg(name.value());
    QTEST(names.join(' '), "names");
    QTEST(adds.join(' '), "adds");
    QTEST(updates, "updates");
    QTEST(recorder->lines, "lastSignals");
    // The cache holds exactly the records of the rows.
    std::sort(ids.begin(), ids.end());
    QCOMPARE(model.cache.keys(), ids);
    for (int id : qAsConst(ids))
        QCOMPARE(techjoRecordId(*model.get(id)), id);
    QVERIFY(model.get(99).isNull());
}

void TstTechjoModels::sequences()
{
    runSequence<TechreqModel, Techreq>();
    // Both record types share one data row; stopping after a failed first run keeps its report
    // from being buried under the second run.
    if (QTest::currentTestFailed())
        return;
    runSequence<TechmarkModel, Techmark>();
}

void TstTechjoModels::cells_data()
{
    QTest::addColumn<bool>("marks");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("width");
    QTest::addColumn<QVariant>("value");

    const auto req = [](const char* name, int id, int column, const char* title, int width, const QVariant& value) {
        QTest::newRow(name) << false << id << column << QString::fromUtf8(title) << width << value;
    };
    req("request date", 11, 0, "Дата заявки", 125, made);
    req("passed", 11, 1, "Дата передачи", 125, passed);
    req("carried out", 11, 2, "Дата выполнения", 125, carriedOut);
    // A missing time still comes back as a null QDateTime, not as an empty variant, which the type
    // check in cells() enforces.
    req("not passed", 12, 1, "Дата передачи", 125, QDateTime());
    req("not carried out", 12, 2, "Дата выполнения", 125, QDateTime());
    req("card number", 11, 3, "П/Н", 75, QStringLiteral("12.1"));
    req("reason", 11, 4, "Причина", 200, QStringLiteral("Не ставится на охрану"));
    req("works", 11, 5, "Что сделано", 200, QStringLiteral("Заменён датчик"));
    req("comment", 11, 6, "Комментарий", 200, QStringLiteral("Ключ у соседа"));
    req("object", 11, 7, "Объект", 150, QStringLiteral("Аптека"));
    req("address", 11, 8, "Адрес", 200, QStringLiteral("ул. Ленина, 5"));
    req("phone", 11, 9, "Телефон", 100, QStringLiteral("+7 900 000-00-01"));
    req("technician", 11, 10, "Техник", 150, QStringLiteral("Петров П. П."));
    req("no technician", 12, 10, "Техник", 150, QStringLiteral("<не задан>"));
    req("department", 11, 11, "Отдел", 150, QStringLiteral("Монтаж"));
    // Width -1 marks a column out of range: an empty title, an invalid size hint and an invalid
    // cell.
    req("past the last column", 11, 12, "", -1, QVariant());
    req("before the first column", 11, -1, "", -1, QVariant());

    const auto mark = [](const char* name, int id, int column, const char* title, int width, const QVariant& value) {
        QTest::newRow(name) << true << id << column << QString::fromUtf8(title) << width << value;
    };
    mark("mark: date", 21, 0, "Дата", 125, carriedOut);
    mark("mark: card number", 21, 1, "П/Н", 75, QStringLiteral("34"));
    mark("mark: works", 21, 2, "Что сделано", 200, QStringLiteral("Проверен шлейф"));
    mark("mark: object", 21, 3, "Объект", 150, QStringLiteral("Склад"));
    mark("mark: address", 21, 4, "Адрес", 200, QStringLiteral("пр. Мира, 10"));
    mark("mark: phone", 21, 5, "Телефон", 100, QStringLiteral("+7 900 000-00-02"));
    mark("mark: technician", 21, 6, "Техник", 150, QStringLiteral("Сидоров С. С."));
    mark("mark: no technician", 22, 6, "Техник", 150, QStringLiteral("<не задан>"));
    mark("mark: department", 21, 7, "Отдел", 150, QStringLiteral("Сервис"));
    mark("mark: past the last column", 21, 8, "", -1, QVariant());
}

void TstTechjoModels::cells()
{
    QFETCH(bool, marks);
    QFETCH(int, id);
    QFETCH(int, column);
    QFETCH(int, width);
    QFETCH(QVariant, value);
    TechreqModel requests;
    TechmarkModel markList;
    QAbstractItemModelTester requestTester(&requests, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester markTester(&markList, QAbstractItemModelTester::FailureReportingMode::QtTest);
    requests.set(cellRequests());
    markList.set(cellMarks());
    // With grouping on, the records sit under group rows, which findItem reaches by its recursive
    // search.
    requests.setGrouping(true);
    markList.setGrouping(true);
    const QAbstractItemModel& model = marks ? static_cast<QAbstractItemModel&>(markList) : requests;
    QCOMPARE(model.columnCount(), marks ? 8 : 12);

    QTEST(model.headerData(column, Qt::Horizontal).toString(), "title");
    // Valid headers hint a height of 24 with the column's width; out-of-range columns hint an
    // invalid size.
    const QSize size = width < 0 ? QSize() : QSize(width, 24);
    QCOMPARE(model.headerData(column, Qt::Horizontal, Qt::SizeHintRole).toSize(), size);
    const QModelIndex cell = findItem(model, id, column);
    QCOMPARE(cell.isValid(), width >= 0);
    const QVariant shown = cell.data();
    // Comparing types first keeps a null QDateTime from passing as an invalid QVariant or an empty
    // string.
    QCOMPARE(shown.userType(), value.userType());
    QCOMPARE(shown, value);
    if (cell.isValid())
        QCOMPARE(cell.data(Qt::SizeHintRole).toSize(), size);
}

void TstTechjoModels::roles_data()
{
    // Id 0 asks the group row of the record's organisation.
    QTest::addColumn<bool>("marks");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("value");

    // For requests, roles 1–7 above UserRole hold id, technician, organisation, the three times
    // and the card number. For marks, role 4 is the card number and role 5 the date.
    const int user = Qt::UserRole;
    QTest::newRow("request id") << false << 11 << user + 1 << QVariant(11);
    QTest::newRow("technician") << false << 11 << user + 2 << QVariant(7);
    QTest::newRow("no technician") << false << 12 << user + 2 << QVariant(-1);
    QTest::newRow("organisation") << false << 11 << user + 3 << QVariant(5);
    QTest::newRow("request date") << false << 11 << user + 4 << QVariant(made);
    QTest::newRow("passed") << false << 11 << user + 5 << QVariant(passed);
    QTest::newRow("carried out") << false << 11 << user + 6 << QVariant(carriedOut);
    QTest::newRow("not passed") << false << 12 << user + 5 << QVariant(QDateTime());
    QTest::newRow("not carried out") << false << 12 << user + 6 << QVariant(QDateTime());
    QTest::newRow("card number") << false << 11 << user + 7 << QVariant(QStringLiteral("12.1"));
    QTest::newRow("user role unused") << false << 11 << user << QVariant();
    QTest::newRow("past the table") << false << 11 << user + 8 << QVariant();
    // Group rows answer only the organisation role and return an invalid variant for any other.
    QTest::newRow("group: organisation") << false << 0 << user + 3 << QVariant(5);
    QTest::newRow("group: other role") << false << 0 << user + 1 << QVariant();
    QTest::newRow("mark id") << true << 21 << user + 1 << QVariant(21);
    QTest::newRow("mark: technician") << true << 21 << user + 2 << QVariant(8);
    QTest::newRow("mark: organisation") << true << 21 << user + 3 << QVariant(6);
    QTest::newRow("mark: card number") << true << 21 << user + 4 << QVariant(QStringLiteral("34"));
    QTest::newRow("mark: date") << true << 21 << user + 5 << QVariant(carriedOut);
    QTest::newRow("mark: past the table") << true << 21 << user + 6 << QVariant();
    QTest::newRow("mark group: organisation") << true << 0 << user + 3 << QVariant(6);
    QTest::newRow("mark group: other role") << true << 0 << user + 5 << QVariant();
}

void TstTechjoModels::roles()
{
    QFETCH(bool, marks);
    QFETCH(int, id);
    QFETCH(int, role);
    QFETCH(QVariant, value);
    TechreqModel requests;
    TechmarkModel markList;
    requests.set(cellRequests());
    markList.set(cellMarks());
    requests.setGrouping(true);
    markList.setGrouping(true);
    const QAbstractItemModel& model = marks ? static_cast<QAbstractItemModel&>(markList) : requests;
    // Both fixture records share one organisation, so row 0 at the root is the only group row.
    const QModelIndex index = id == 0 ? model.index(0, 0) : findItem(model, id);
    QVERIFY(index.isValid());
    const QVariant actual = index.data(role);
    QCOMPARE(actual.userType(), value.userType());
    QCOMPARE(actual, value);
}

QTEST_GUILESS_MAIN(TstTechjoModels)
#include "tst_techjomodels.moc"
