// The key-holder table and its sorted view, fed the way the Director feeds
// them: through its signals, which reach the table queued.
#include "custinfo/xoinfosmodel.h"
#include "custinfo/xolistmodel.h"
#include "xoinfotexts.h"

#include "director/director.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using velmor::tvra::Xoinfo;

namespace {

// How long a wait for an answer, a window or a state lasts at most: a guard
// against a hang, never what a test asserts; a minute, so that a loaded
// two-core machine never runs into it.
constexpr int waitMs = 60000;

// Builds one record as a delivery carries it: the id is the number read as an int, and the address
// and workplace end with the number, so number "15" gives the cells "ул. Ленина, д. 1, кв. 15" and
// "Завод №15" that cells() checks.
SharedXoinfo xoinfo(const QString& number, const QString& status, const QString& fio,
                    const QStringList& keys = {}, const QStringList& phones = {})
{
    auto record = SharedXoinfo::create();
    record->id = number.toInt();
    record->number = number;
    record->status(status);
    record->fio(fio);
    record->address = QStringLiteral("ул. Ленина, д. 1, кв. ") + number;
    record->workplace = QStringLiteral("Завод №") + number;
    record->keys = keys;
    record->phones = phones;
    return record;
}

} // namespace

// The table is a singleton shared by every test function, so init() empties it before each one,
// and each test reads the row count that newcount reports after its own delivery.
class TestXoinfosModel : public QObject
{
    Q_OBJECT

    XoinfosModel* model = nullptr;
    XolistModel* proxy = nullptr;
    // Each newcount emission carries the table's row count as its first argument, read as
    // first().first() after a clear, so that only one emission is in the spy.
    std::unique_ptr<QSignalSpy> counts;

    // Emits a delivery as the Director does and waits until the table took it.
    void deliver(const SharedXoinfos& list, bool web = false)
    {
        // Cleared before the emit so that exactly one new emission marks this delivery; the kernel
        // and web signals feed the same table, and secondDeliveryReplacesFirst runs with both.
        counts->clear();
        if (web)
            emit Director::getInstance()->setTvrgrdwebXoinfos(1001, list);
        else
            emit Director::getInstance()->setTvrkernelXoinfos(1, list);
        // The signal reaches the table queued, so the delivery is only known to be taken once
        // newcount fires; waitMs only bounds the wait.
        QTRY_COMPARE_WITH_TIMEOUT(counts->count(), 1, waitMs);
    }

    void clearTable()
    {
        counts->clear();
        // Clearing also goes through the queue, and newcount fires with 0 even when the table was
        // already empty.
        emit Director::getInstance()->clrXoinfos();
        QTRY_COMPARE_WITH_TIMEOUT(counts->count(), 1, waitMs);
    }

private slots:
    void initTestCase()
    {
        model = XoinfosModel::getInstance();
        proxy = new XolistModel(this);
        // Both testers check the model contract on every change and report a breach as a failure
        // of the running test.
        new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest, this);
        new QAbstractItemModelTester(proxy, QAbstractItemModelTester::FailureReportingMode::QtTest, this);
        counts = std::make_unique<QSignalSpy>(model, &XoinfosModel::newcount);
    }

    // Each test starts from an empty table with an empty spy, whatever the test before it left.
    void init() { clearTable(); }

    void oneInstance() { QCOMPARE(XoinfosModel::getInstance(), model); }

    void clearOnEmptyTable()
    {
        QSignalSpy resets(model, &QAbstractItemModel::modelAboutToBeReset);
        clearTable();
        QCOMPARE(counts->first().first().toInt(), 0);
        // An empty table is not reset again on clear.
        QCOMPARE(resets.count(), 0);

        deliver({xoinfo("1", "Основной", "Иванов И.И.")});
        clearTable();
        QCOMPARE(counts->first().first().toInt(), 0);
        // Two resets: one for the delivery, one for the clear.
        QCOMPARE(resets.count(), 2);
        QCOMPARE(model->rowCount(), 0);
    }

    // The fill waits for the event loop: the Director's signals are queued.
    void fillIsQueued()
    {
        emit Director::getInstance()->setTvrkernelXoinfos(1, {xoinfo("1", "Основной", "Иванов И.И.")});
        // Right after the emit the queued signal has not run yet, so the table is still empty.
        QCOMPARE(model->rowCount(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 1, waitMs);
    }

    void secondDeliveryReplacesFirst_data()
    {
        QTest::addColumn<bool>("web");
        QTest::newRow("kernel then kernel") << false;
        QTest::newRow("kernel then web service") << true;
    }

    void secondDeliveryReplacesFirst()
    {
        QFETCH(bool, web);
        deliver({xoinfo("1", "Основной", "Иванов И.И."), xoinfo("2", "Основной", "Петров П.П."),
                 xoinfo("3", "Основной", "Сидоров С.С.")});
        QCOMPARE(counts->first().first().toInt(), 3);
        deliver({xoinfo("7", "Основной", "Кузнецов К.К."), xoinfo("8", "Основной", "Смирнов С.С.")}, web);
        // Two, not five: the second delivery replaces the first, whichever source sent it.
        QCOMPARE(counts->first().first().toInt(), 2);
        QCOMPARE(column(*model, XoinfosModel::Fio), QStringList({"Кузнецов К.К.", "Смирнов С.С."}));
    }

    void cells_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("phones");
        QTest::addColumn<QString>("keyCell");
        QTest::addColumn<QString>("phoneCell");

        QTest::newRow("no keys, no phones") << QStringList() << QStringList() << "" << "";
        QTest::newRow("one each") << QStringList{"0000012A3F"} << QStringList{"+7 900 000-00-01"} << "0000012A3F"
                                  << "+7 900 000-00-01";
        // Several keys or phones are joined by ";\n", one per line; empty lists give empty cells.
        QTest::newRow("two keys on two lines")
            << QStringList{"0000012A3F", "**********"} << QStringList{"111-11-11", "222-22-22"}
            << "0000012A3F;\n**********" << "111-11-11;\n222-22-22";
    }

    void cells()
    {
        QFETCH(QStringList, keys);
        QFETCH(QStringList, phones);
        QFETCH(QString, keyCell);
        QFETCH(QString, phoneCell);
        deliver({xoinfo("15", "Ответственный", "Иванов Иван Иванович", keys, phones)});
        const auto cell = [this](int column) { return model->index(0, column).data().toString(); };
        QCOMPARE(cell(XoinfosModel::Number), QString("15"));
        QCOMPARE(cell(XoinfosModel::Status), QString("Ответственный"));
        QCOMPARE(cell(XoinfosModel::Fio), QString("Иванов Иван Иванович"));
        QCOMPARE(cell(XoinfosModel::Address), QString("ул. Ленина, д. 1, кв. 15"));
        QCOMPARE(cell(XoinfosModel::Keys), keyCell);
        QCOMPARE(cell(XoinfosModel::Phones), phoneCell);
        QCOMPARE(cell(XoinfosModel::Workplace), QString("Завод №15"));
        // Only the display role carries a value.
        QVERIFY(!model->index(0, XoinfosModel::Fio).data(Qt::EditRole).isValid());
        QVERIFY(!model->index(0, XoinfosModel::Fio).data(Qt::ToolTipRole).isValid());
        QVERIFY(!model->index(0, XoinfosModel::Fio).data(Qt::UserRole).isValid());
    }

    // A null record delivered among others keeps its row, with empty cells.
    void nullRecord()
    {
        // The null record in the middle keeps row 1, and every cell of that row has an invalid
        // value.
        deliver({xoinfo("1", "Основной", "Иванов И.И."), SharedXoinfo(), xoinfo("3", "Основной", "Сидоров С.С.")});
        QCOMPARE(counts->first().first().toInt(), 3);
        for (int column = 0; column < model->columnCount(); ++column)
            QVERIFY(!model->index(1, column).data().isValid());
        QCOMPARE(model->index(2, XoinfosModel::Fio).data().toString(), QString("Сидоров С.С."));
        // The sorted view keeps the null row as well.
        QCOMPARE(proxy->rowCount(), 3);
    }

    // Both orientations carry the same seven titles; the first two sections ask for 100x24 and the
    // rest for 150x24.
    void headers()
    {
        const QStringList titles{"Номер ХО", "Статус", "ФИО", "Адрес", "Ключи", "Телефоны", "Место работы"};
        QCOMPARE(model->columnCount(), titles.size());
        for (Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
            for (int section = 0; section < titles.size(); ++section) {
                QCOMPARE(model->headerData(section, orientation).toString(), titles.at(section));
                QCOMPARE(model->headerData(section, orientation, Qt::TextAlignmentRole).toInt(),
                         int(Qt::AlignLeft | Qt::AlignVCenter));
                QCOMPARE(model->headerData(section, orientation, Qt::SizeHintRole).toSize(),
                         section < 2 ? QSize(100, 24) : QSize(150, 24));
            }
            // Section 7 is one past the last column, so it has no title and no size.
            QVERIFY(!model->headerData(7, orientation).isValid());
            QVERIFY(!model->headerData(7, orientation, Qt::SizeHintRole).isValid());
            QVERIFY(!model->headerData(0, orientation, Qt::ToolTipRole).isValid());
        }
    }

    // By status, descending; equal statuses keep the delivered order.
    void proxyOrder()
    {
        // Descending by status gives "В-основной", then "Б-резервный", then "А-доверенный";
        // records with equal statuses stay in delivered order, so Второй comes before Четвёртый
        // and Первый before Пятый.
        deliver({xoinfo("1", "Б-резервный", "Первый"), xoinfo("2", "В-основной", "Второй"),
                 xoinfo("3", "А-доверенный", "Третий"), xoinfo("4", "В-основной", "Четвёртый"),
                 xoinfo("5", "Б-резервный", "Пятый")});
        QCOMPARE(column(*proxy, XoinfosModel::Fio),
                 QStringList({"Второй", "Четвёртый", "Первый", "Пятый", "Третий"}));
        QCOMPARE(proxy->sortColumn(), int(XoinfosModel::Status));
        QCOMPARE(proxy->sortOrder(), Qt::DescendingOrder);
        // A new delivery is sorted again.
        deliver({xoinfo("6", "А", "Шестой"), xoinfo("7", "Я", "Седьмой")}, true);
        // "Я" sorts above "А", so the second record of this delivery comes first.
        QCOMPARE(column(*proxy, XoinfosModel::Fio), QStringList({"Седьмой", "Шестой"}));
    }

    // The Director's own clearing of the selection empties the table.
    void clearedSelectionEmptiesTable()
    {
        deliver({xoinfo("1", "Основной", "Иванов И.И."), xoinfo("2", "Основной", "Петров П.П.")});
        counts->clear();
        // Called directly rather than through a signal; the table still empties through the queue,
        // so the test waits for newcount.
        Director::getInstance()->clrCurrent(true);
        QTRY_COMPARE_WITH_TIMEOUT(counts->count(), 1, waitMs);
        QCOMPARE(counts->first().first().toInt(), 0);
        QCOMPARE(model->rowCount(), 0);
        QCOMPARE(proxy->rowCount(), 0);
    }

    void read()
    {
        const SharedXoinfos delivered{xoinfo("1", "Основной", "Иванов И.И."), xoinfo("2", "Основной", "Петров П.П.")};
        deliver(delivered);
        SharedXoinfos list{xoinfo("9", "Старый", "Прежний")};
        // read replaces the caller's list, here dropping "Прежний", and returns true when the
        // table holds data.
        QVERIFY(model->read(list));
        QCOMPARE(list, delivered);
        // The same records, shared, not copies.
        QCOMPARE(list.first().data(), delivered.first().data());
        // A list that already shares the table's data stays as it is.
        QVERIFY(model->read(list));
        // A second read into a list that already shares the table's records returns true and
        // leaves the list equal to the delivery.
        QCOMPARE(list, delivered);
        // The copy is the caller's: a later delivery does not change it.
        clearTable();
        // Clearing the table does not shrink the caller's copy taken before it.
        QCOMPARE(list.size(), 2);
        QVERIFY(model->read(list));
        // Reading an empty table still returns true and empties the list.
        QVERIFY(list.isEmpty());
    }
};

QTEST_MAIN(TestXoinfosModel)
#include "tst_xoinfosmodel.moc"
