// The range objects grid over a simulated Kernel's object tree: where every
// object lands (row, column, owner), the profile's display flags, rebuilds,
// look-ups and live updates, and what its cells show (texts, tooltips,
// colours, flags).
#include "custinfo/custdiapobjsmodel.h"

#include "core/profile/profilemanager.h"
#include "core/vocab/domaintexts.h"
#include "core/vocab/objmodel.h"
#include "core/vocab/palette.h"
#include "tests/director/directorfixture.h"

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QImage>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>

using namespace directorfixture;
namespace palette = velmor::tvra::color::palette;

namespace {

// Default card of item(): its customer record has number 500 and zone -1, so the expected texts
// show a bare "500" ("500\nПрибор 1/", "Карточка: 500").
constexpr int card = 100;       // card 500, no zone
// Carried only by relay 15. This lets updateCust expect exactly one repaint, at device 10's top
// cell.
constexpr int zoneCard = 101;   // card 501.3
// Its customer record has an empty name, so the tooltips of objects 203 and 204 read
// "<наименование карточки не заполнено>" and "Карточка: 502.1".
constexpr int blankCard = 102;  // card 502.1 without a name
// The range the grid is built for; set() always receives it together with rootId.
constexpr int rangeId = 5;
constexpr int rootId = 1;

// Wraps KernelData::object and adds the device or loop number. The expected cells in placement and
// rowLayout follow that number, not the id.
KernelData::Object item(int id, int parent, int type, int subtype, int number, const QString& label,
                        int idcust = card)
{
    KernelData::Object object = KernelData::object(id, parent, type, subtype, label, idcust);
    // The number that the expected rows and columns are traced from, e.g. loop number 25 lands in
    // row 1, column 5.
    object.localaddr = number;
    // Every fixture object gets the same state. The cells compared in colours therefore differ
    // only by the fields changed afterwards (active, infstate).
    object.state = 2;
    return object;
}

// Loops default to subtype 1. Subtype 7 (object 17) is expected to get no cell, and subtype 16
// (object 51) is the one that shows a temperature.
KernelData::Object loopAt(int id, int parent, int number, int subtype = 1)
{
    // The label is built from the id, not the number, so loop 11 reads "Шлейф 11" and loop 12
    // (number 2) reads "Шлейф 12".
    return item(id, parent, 162, subtype, number, QStringLiteral("Шлейф %1").arg(id));
}

// Root 1 of range 5 with, by device number:
// 1: device 10 - loops 1, 2, 12, 25 (11-14), relay of zone 3 (15), relay
//    without zone at 4 (16), loop subtype 7 (17), output subtype 3 (18), two
//    loops numbered 7 (19, 20), modules 0 (30, loop 33) and 2 (31, with
//    module 32 under it), an inactive answerer (34), an inactive loop (35),
//    a transparent hub (40) with loop 9 (41), a hub (42) carrying a carrier
//    (43) with an output (44), a protocol converter (45) with device 46;
// 2: device 50 with eleven loops (51-61; 51 measures a temperature) and a
//    carrier (47) right under it with an output numbered 12 (48);
// 3: device 70 with ten loops (71-80), a loop numbered 0 (98) and a module
//    numbered -1 (99);
// 4: protocol converter 90 with devices 91 and 92;
// 5: inactive device 95 with loop 96;
// 6: UKT-A device 85 whose status word reports a trouble.
// Objects 200-207 hang elsewhere: they only feed tooltips.
KernelData gridBase()
{
    KernelData data;
    // Fields are id, card number, zone and name. A zone of -1 leaves the number bare ("500"); zone
    // 3 gives "501.3"; zone 1 gives "502.1".
    data.customers << KernelData::Customer{card, 500, -1, QStringLiteral("Карточка 500")}
                   << KernelData::Customer{zoneCard, 501, 3, QStringLiteral("Реле зоны")}
                   << KernelData::Customer{blankCard, 502, 1, QString()};
    // The range's root object, parent 0. The grid's top rows are the devices found under it.
    data.objects << item(rootId, 0, 150, 0, 0, QStringLiteral("Корень"));
    // Device 10 has number 1 and is the first top row. Its loops numbered 1 to 10 go in its own
    // row; higher numbers go in the child rows.
    data.objects << item(10, rootId, 157, 1, 1, QStringLiteral("Прибор 1")) << loopAt(11, 10, 1)
                 << loopAt(12, 10, 2) << loopAt(13, 10, 12) << loopAt(14, 10, 25)
                 << item(15, 10, 182, 2, 9, QStringLiteral("Реле 3"), zoneCard)
                 << item(16, 10, 182, 2, 4, QStringLiteral("Реле без зоны")) << loopAt(17, 10, 5, 7)
                 << item(18, 10, 182, 3, 6, QStringLiteral("Выход")) << loopAt(19, 10, 7) << loopAt(20, 10, 7)
                 << item(30, 10, 157, 1, 0, QStringLiteral("Модуль 0")) << loopAt(33, 30, 1)
                 << item(31, 10, 157, 1, 2, QStringLiteral("Модуль 2"))
                 << item(32, 31, 157, 1, 1, QStringLiteral("Модуль модуля"));
    // Subtype 201 marks the answerer. When inactive it appears only when showInactiveOtvs is set,
    // and then as child row 6 of device 10.
    KernelData::Object answerer = item(34, 10, 157, 201, 5, QStringLiteral("Ответчик"));
    answerer.active = false;
    // Stays hidden under every flag combination in displayFlags, including the one that shows
    // closed branches.
    KernelData::Object closedLoop = loopAt(35, 10, 8);
    closedLoop.active = false;
    // The transparent hub puts its loop 41 straight into device 10's row at column 9. The other
    // hub's row is keyed by its carrier 43 (number 4), and it takes child row 5.
    data.objects << answerer << closedLoop << item(40, 10, 157, 712, 3, QStringLiteral("Хаб"))
                 << loopAt(41, 40, 9) << item(42, 10, 157, 709, 3, QStringLiteral("Радиохаб"))
                 << item(43, 42, 185, 3, 4, QStringLiteral("Носитель"))
                 << item(44, 43, 182, 2, 1, QStringLiteral("Выход носителя"))
                 << item(45, 10, 158, 0, 7, QStringLiteral("Преобразователь"), -1)
                 << item(46, 45, 157, 1, 1, QStringLiteral("За преобразователем"));
    data.objects << item(50, rootId, 157, 1, 2, QStringLiteral("Прибор 2"));
    for (int n = 1; n <= 11; ++n)
        data.objects << loopAt(50 + n, 50, n, n == 1 ? 16 : 1);
    // With eleven loops appended, size() - 11 is object 51, the first of them (subtype 16). Its
    // hwstate 2350 is expected to read "23.5°" in displayText.
    data.objects[data.objects.size() - 11].hwstate = 2350;
    // The carrier sits directly under device 50, and its output numbered 12 takes row 0, column 2
    // just as a loop 12 would.
    data.objects << item(47, 50, 185, 3, 8, QStringLiteral("Носитель прибора"))
                 << item(48, 47, 182, 2, 12, QStringLiteral("Выход носителя прибора"));
    data.objects << item(70, rootId, 157, 1, 3, QStringLiteral("Прибор 3"));
    for (int n = 1; n <= 10; ++n)
        data.objects << loopAt(70 + n, 70, n);
    // Neither number 0 nor -1 gets a cell, so device 70 ends up with no child rows at all.
    data.objects << loopAt(98, 70, 0) << item(99, 70, 157, 1, -1, QStringLiteral("Модуль без номера"));
    // The converter (number 4, no card) has no row of its own. Its devices 91 and 92 take top rows
    // 3 and 4 instead.
    data.objects << item(90, rootId, 158, 0, 4, QStringLiteral("Преобразователь"), -1)
                 << item(91, 90, 157, 1, 1, QStringLiteral("Прибор 91")) << item(92, 90, 157, 1, 2,
                                                                               QStringLiteral("Прибор 92"));
    // Number 5. It and its loop 96 appear only when showClosedBranches is set, which raises the
    // top row count from 6 to 7.
    KernelData::Object closed = item(95, rootId, 157, 1, 5, QStringLiteral("Закрыт"));
    closed.active = false;
    data.objects << closed << loopAt(96, 95, 1);
    // UKT-A device numbered 6, so it takes top row 5. The infstate bit set below makes colours
    // expect a background different from the plain loops.
    KernelData::Object troubled = item(85, rootId, 157, 602, 6, QStringLiteral("УКТ"));
    troubled.infstate = 0x80;
    troubled.chancount = 1;
    troubled.luid = 3;
    data.objects << troubled;

    // Tooltip objects.
    KernelData::Object noChannels = item(200, 0, 157, 602, 1, QStringLiteral("УКТ без каналов"));
    // Only the luid is set, so the tooltip warns about the missing "Каналы связи".
    noChannels.luid = 7;
    KernelData::Object noLuid = item(201, 0, 157, 602, 1, QStringLiteral("УКТ без идентификатора"));
    // Only the channel count is set, so the tooltip warns about the missing "Идентификатор"
    // instead.
    noLuid.chancount = 2;
    // Copies object 200 but adds test mode. The expected tooltip then drops the missing-channels
    // warning and ends with the "ПРОВЕРКА" line.
    KernelData::Object testMode = noChannels;
    testMode.id = 202;
    testMode.testMode = true;
    // Empty label and blank card make both name lines placeholders. With chanstate 7, a nonzero
    // dtsocket is expected to read "GPRS".
    KernelData::Object gprs = item(203, 0, 157, 413, 1, QString(), blankCard);
    gprs.chanstate = 7;
    gprs.dtsocket = 46000.5;
    KernelData::Object sms = gprs;
    sms.id = 204;
    // Identical to 203 except that dtsocket is 0, which is expected to read "SMS".
    sms.dtsocket = 0;
    // Card 999 is in no customer record, so the expected tooltip has no card lines. Only the blank
    // separator stays before the channel lines.
    KernelData::Object channelSlots = item(205, 0, 157, 1, 1, QStringLiteral("Каналы"), 999);
    channelSlots.chanstate = 1;
    channelSlots.channelprior = 0x00052331;
    data.objects << noChannels << noLuid << testMode << gprs << sms << channelSlots;

    // Range 5 is rooted at object 1 with no parent range and spans 500-599.
    data.rangeList = {KernelData::range(rangeId, rootId, -1, QStringLiteral("Отдел"), QStringLiteral("500-599"))};
    data.ranges = {rangeId};
    return data;
}

int idOf(const QModelIndex& index)
{
    // Returns 0 for cells without an object, such as the empty cells checked in rowLayout.
    return index.data(CustdiapobjsModel::ObjIdRole).toInt();
}

QColor colorOf(const QModelIndex& index, int role)
{
    const QVariant value = index.data(role);
    // Yields an invalid QColor when the role is unset, so a missing brush fails a comparison with
    // any palette colour.
    return value.isValid() ? value.value<QBrush>().color() : QColor();
}

// Whether the cell's icon is missing: no pixmap, or one without a visible pixel.
bool isTransparent(const QModelIndex& index)
{
    // A null pixmap converts to a zero-sized image, so the loops never run and the cell counts as
    // transparent.
    const QImage image = index.data(Qt::DecorationRole).value<QPixmap>().toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
        }
    }
    return true;
}

// Writes the three display flags of the current profile between beginWrite and endWrite. It
// returns false when no profile is loaded, which makes show() fail the running test.
bool setDiaps(bool glyph, bool closedBranches, bool inactiveOtvs)
{
    const SharedProfile profile = ProfileManager::getInstance()->current();
    if (!profile)
        return false;
    profile->beginWrite(true);
    profile->diaps.showGlyph = glyph;
    profile->diaps.showClosedBranches = closedBranches;
    profile->diaps.showInactiveOtvs = inactiveOtvs;
    profile->endWrite(Profile::None);
    return true;
}

} // namespace

class TestCustdiapobjsModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> kernel;
    // Rebuilt through show() before every test, so flag changes made by one test do not carry
    // over.
    std::unique_ptr<CustdiapobjsModel> model;
    // Checks the model's index and row invariants after every change during the whole run. It must
    // be destroyed before the model.
    std::unique_ptr<QAbstractItemModelTester> tester;

    // The defaults match what init() uses, so a test that calls show() with arguments only changes
    // the flags it passes.
    void show(bool glyph = false, bool closedBranches = false, bool inactiveOtvs = false)
    {
        QVERIFY(setDiaps(glyph, closedBranches, inactiveOtvs));
        // The last argument forces a rebuild. setTwiceWithoutForce shows that with false and
        // unchanged arguments there is no modelReset, only rootChanged.
        model->set(1, rangeId, rootId, true);
    }

private slots:
    void initTestCase()
    {
        prepareRoot();
        // The simulated Kernel serves gridBase(); login gets an empty profile below, so the
        // profile starts from its defaults.
        kernel = std::make_unique<SimKernel>(gridBase());
        kernel->login->profileXml = QStringLiteral("<PROPERTIES></PROPERTIES>");
        QVERIFY(kernel->listen());
        QVERIFY(configure({kernelEntry(QStringLiteral("Ядро"), kernel->port())}));
        Director::getInstance()->reinit();
        QVERIFY(goOnline(1));
        // Object 205 is the last object gridBase appends. Waiting for it keeps the model from
        // being built while the cache is still filling.
        QTRY_VERIFY_WITH_TIMEOUT(Director::getInstance()->getObj(1, 205), waitMs);
        // setDiaps needs a current profile, so this wait must finish before the first show().
        QTRY_VERIFY_WITH_TIMEOUT(ProfileManager::getInstance()->current(), waitMs);
        // Built only after the cache and profile are ready, and before the tester, which reports
        // failures as QtTest failures.
        model = std::make_unique<CustdiapobjsModel>();
        tester = std::make_unique<QAbstractItemModelTester>(model.get(),
                                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
    }

    void cleanupTestCase()
    {
        // The tester watches the model, so it is reset first. The connections are closed only
        // after the model is gone.
        tester.reset();
        model.reset();
        QVERIFY(closeAllConnections());
    }

    // Every test starts from all flags off and a forced rebuild of range 5.
    void init() { show(); }

    // Where each object lands: row and column, and the object whose cell is
    // the parent (0: top level); row -1 for objects without a cell.
    void placement_data()
    {
        QTest::addColumn<int>("idobj");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("parentId");
        // Top-level cells have parent 0. Child rows hang under the device's column-0 cell, so
        // their parentId is the device id.
        QTest::newRow("device") << 10 << 0 << 0 << 0;
        QTest::newRow("loop 1") << 11 << 0 << 1 << 0;
        QTest::newRow("loop 2") << 12 << 0 << 2 << 0;
        // Loop numbers above 10 go to child row (n-1)/10-1, column (n-1)%10+1. For n = 12 that
        // gives row 0, column 2.
        QTest::newRow("loop 12") << 13 << 0 << 2 << 10;
        // For n = 25: (24)/10-1 = 1 gives row 1, and 24%10+1 = 5 gives column 5.
        QTest::newRow("loop 25") << 14 << 1 << 5 << 10;
        // Relays with a zone share child row 2, in the column of their card's zone: card 501.3
        // gives column 3. The relay's own number 9 is not used.
        QTest::newRow("relay of zone 3") << 15 << 2 << 3 << 10;
        // Without a zone the relay is placed by its number 4, in the device's own row.
        QTest::newRow("relay without zone") << 16 << 0 << 4 << 0;
        QTest::newRow("loop behind a transparent hub") << 41 << 0 << 9 << 0;
        // Modules take their own child rows after the loop rows and the relay row: module 0 is row
        // 3, module 2 is row 4. Module 0's loop fills that row's column 1.
        QTest::newRow("module 0") << 30 << 3 << 0 << 10;
        QTest::newRow("module 0's loop") << 33 << 3 << 1 << 10;
        QTest::newRow("module 2") << 31 << 4 << 0 << 10;
        // A module under a module is not flattened into device 10. It is a child row under module
        // 31's cell.
        QTest::newRow("module of a module") << 32 << 0 << 0 << 31;
        // The hub's row comes after the module rows, and the carrier's output numbered 1 fills
        // column 1 of that row.
        QTest::newRow("hub keyed by its carrier") << 42 << 5 << 0 << 10;
        QTest::newRow("carrier's output") << 44 << 5 << 1 << 10;
        // Eleventh loop of device 50: (10)/10-1 = 0 gives row 0, and 10%10+1 = 1 gives column 1.
        QTest::newRow("eleventh loop") << 61 << 0 << 1 << 50;
        QTest::newRow("output of a carrier under a device") << 48 << 0 << 2 << 50;
        // Loop number 10 still fits the device's own row: (9)/10 = 0, column 10. This is why
        // device 70 has no child rows.
        QTest::newRow("tenth loop") << 80 << 2 << 10 << 0;
        // The rows from here on are objects that are expected to have no cell at all under the
        // default flags.
        QTest::newRow("loop of subtype 7") << 17 << -1 << 0 << 0;
        QTest::newRow("output of subtype 3") << 18 << -1 << 0 << 0;
        QTest::newRow("inactive answerer") << 34 << -1 << 0 << 0;
        QTest::newRow("inactive loop") << 35 << -1 << 0 << 0;
        QTest::newRow("transparent hub") << 40 << -1 << 0 << 0;
        QTest::newRow("carrier") << 43 << -1 << 0 << 0;
        QTest::newRow("converter under a device") << 45 << -1 << 0 << 0;
        QTest::newRow("device behind it") << 46 << -1 << 0 << 0;
        QTest::newRow("converter under the root") << 90 << -1 << 0 << 0;
        QTest::newRow("inactive device") << 95 << -1 << 0 << 0;
        QTest::newRow("loop numbered 0") << 98 << -1 << 0 << 0;
        QTest::newRow("module numbered -1") << 99 << -1 << 0 << 0;
    }

    void placement()
    {
        QFETCH(int, idobj);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, parentId);
        // The last argument false asks for the object's own cell. findTopRow shows that true
        // returns the device's column-0 cell instead.
        const QModelIndex found = model->find(1, idobj, false);
        if (row < 0) {
            QVERIFY(!found.isValid());
            return;
        }
        QVERIFY(found.isValid());
        QCOMPARE(found.row(), row);
        QCOMPARE(found.column(), column);
        QCOMPARE(idOf(found), idobj);
        const QModelIndex parent = found.parent();
        // A top-level cell has an invalid parent, which the data compares as 0.
        QCOMPARE(parent.isValid() ? idOf(parent) : 0, parentId);
        // Round trip: index() must rebuild the same index from row, column and parent that find()
        // returned.
        QCOMPARE(model->index(row, column, parent), found);
    }

    void rowLayout()
    {
        // Devices by number; the converter's devices in its place.
        QCOMPARE(model->rootCount(), 6);
        QCOMPARE(idOf(model->index(0, 0)), 10);
        QCOMPARE(idOf(model->index(5, 0)), 85);
        // The test compares these two rows as a set because it does not fix the order of 91 and 92
        // inside the converter's place.
        QCOMPARE((QSet<int>{idOf(model->index(3, 0)), idOf(model->index(4, 0))}), (QSet<int>{91, 92}));
        const QModelIndex device = model->index(0, 0);
        // Device 10's child rows: 0 for loops 11-20, 1 for loops 21-30, 2 for relays, 3 and 4 for
        // the modules, 5 for the hub.
        QCOMPARE(model->rowCount(device), 6);
        // Device 50 needs one child row for loop 11 and output 12. Device 70 needs none.
        QCOMPARE(model->rowCount(model->index(1, 0)), 1);
        QCOMPARE(model->rowCount(model->index(2, 0)), 0);
        QCOMPARE(model->rowCount(model->index(0, 1)), 0);

        // The first loop row: an empty filler that carries its owner.
        const QModelIndex filler = model->index(0, 0, device);
        // Column 0 of the first child row shows nothing but still answers with the owning device's
        // id and card, so a click on it can be traced to device 10.
        QVERIFY(!filler.data().isValid());
        QCOMPARE(idOf(filler), 10);
        QCOMPARE(filler.data(CustdiapobjsModel::CustIdRole).toInt(), card);
        QVERIFY(!filler.data(Qt::ToolTipRole).isValid());
        QVERIFY(!filler.data(Qt::BackgroundRole).isValid());
        QVERIFY(!model->flags(filler).testFlag(Qt::ItemIsEnabled));
        QVERIFY(!model->flags(filler).testFlag(Qt::ItemIsSelectable));
        // The filler has no visible icon, while the device's own cell has one.
        QVERIFY(isTransparent(filler));
        QVERIFY(!isTransparent(device));
        // Column 0 of the relay row is a label cell, not an object.
        QCOMPARE(model->index(2, 0, device).data().toString(), QStringLiteral("Реле"));

        // Empty cells beside loops, in the device's row and under it.
        for (const QModelIndex& empty : {model->index(0, 3), model->index(0, 1, device), model->index(2, 1, device)}) {
            QCOMPARE(idOf(empty), 0);
            QVERIFY(!empty.data(CustdiapobjsModel::CustIdRole).isValid());
            QVERIFY(!empty.data().isValid());
            QVERIFY(!model->flags(empty).testFlag(Qt::ItemIsEnabled));
        }
        // Empty cells still report their row's parent, which keeps the tester's parent checks
        // consistent.
        QCOMPARE(model->index(0, 1, device).parent(), device);
        QVERIFY(!model->index(0, 3).parent().isValid());

        // Column 0 is the device column ("ОП", 90 wide); each other column is titled with its
        // number and is 190 wide.
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("ОП"));
        QCOMPARE(model->headerData(0, Qt::Horizontal, Qt::SizeHintRole).toSize(), QSize(90, 24));
        QCOMPARE(model->headerData(7, Qt::Horizontal).toString(), QStringLiteral("7"));
        QCOMPARE(model->headerData(7, Qt::Horizontal, Qt::SizeHintRole).toSize(), QSize(190, 24));
    }

    // Of two loops with the same number the one placed later holds the cell.
    void sameNumberLaterWins()
    {
        SharedObjrecs children;
        // The Director's child order decides which of loops 19 and 20 counts as placed later. The
        // test reads that order instead of assuming it.
        Director::getInstance()->getObjs(1, 10, children);
        int later = 0;
        for (const SharedObjrec& child : qAsConst(children)) {
            if (child->id == 19 || child->id == 20)
                later = child->id;
        }
        QCOMPARE(idOf(model->index(0, 7)), later);
    }

    // The profile's flags: inactive answerers, inactive ("closed") devices.
    void displayFlags_data()
    {
        QTest::addColumn<bool>("closedBranches");
        QTest::addColumn<bool>("inactiveOtvs");
        QTest::addColumn<int>("devices");
        QTest::addColumn<int>("answererRow");
        QTest::addColumn<bool>("closedShown");
        // Expected values are the top row count, the answerer's row (-1 when hidden) and whether
        // device 95 and its loop 96 appear.
        QTest::newRow("neither") << false << false << 6 << -1 << false;
        // The answerer becomes row 6, after the hub's row 5, without changing the number of
        // devices.
        QTest::newRow("inactive answerers") << false << true << 6 << 6 << false;
        QTest::newRow("closed branches") << true << false << 7 << -1 << true;
    }

    void displayFlags()
    {
        QFETCH(bool, closedBranches);
        QFETCH(bool, inactiveOtvs);
        QFETCH(int, devices);
        QFETCH(int, answererRow);
        QFETCH(bool, closedShown);
        show(false, closedBranches, inactiveOtvs);
        QCOMPARE(model->rootCount(), devices);
        QCOMPARE(model->find(1, 34, false).row(), answererRow);
        QCOMPARE(model->find(1, 95, false).isValid(), closedShown);
        QCOMPARE(model->find(1, 96, false).isValid(), closedShown);
        // An inactive loop stays hidden even when inactive answerers and closed branches are
        // shown.
        QVERIFY(!model->find(1, 35, false).isValid());
    }

    void setTwiceWithoutForce()
    {
        QSignalSpy reset(model.get(), &QAbstractItemModel::modelReset);
        QSignalSpy root(model.get(), &CustdiapobjsModel::rootChanged);
        // The arguments are the same as init() used. Without force the grid is not reset, but
        // rootChanged still fires with the 6 top rows.
        model->set(1, rangeId, rootId, false);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(root.count(), 1);
        QCOMPARE(root.first().first().toInt(), 6);
        // set() without arguments is expected to rebuild and reset.
        model->set();
        QCOMPARE(reset.count(), 1);
        QCOMPARE(root.count(), 2);
    }

    void unknownConnectionLeavesGridEmpty()
    {
        QSignalSpy root(model.get(), &CustdiapobjsModel::rootChanged);
        // Connection 9 is not configured, so the grid empties and rootChanged reports 0. The next
        // test's init() restores it.
        model->set(9, rangeId, rootId, false);
        QCOMPARE(model->rowCount(), 0);
        QCOMPARE(root.count(), 1);
        QCOMPARE(root.first().first().toInt(), 0);
        QVERIFY(!model->find(9, 10, false).isValid());
    }

    void findTopRow()
    {
        // Loop 14 sits in child row 1, but with true the result is its device's top cell (0,0).
        // Module 32, two levels down, also gives (0,0).
        const QModelIndex top = model->find(1, 14, true);
        QCOMPARE(top, model->index(0, 0));
        QCOMPARE(model->find(1, 32, true), model->index(0, 0));
        // Only connection 1 is shown, so an id of another connection is never matched.
        QVERIFY(!model->find(2, 14, false).isValid());
        QVERIFY(!model->find(1, -1, false).isValid());
        int k = 0;
        int c = 0;
        int o = 0;
        // getData fills the connection, card id and object id of a cell: relay 15 gives {1, 101,
        // 15}.
        model->getData(model->find(1, 15, false), k, c, o);
        QCOMPARE(QList<int>({k, c, o}), QList<int>({1, zoneCard, 15}));
        // An empty slot has no card, so getCustId answers -1.
        QCOMPARE(model->getCustId(model->index(0, 3)), -1);
    }

    // Display texts with and without the glyph flag.
    void displayText_data()
    {
        QTest::addColumn<bool>("glyph");
        QTest::addColumn<int>("idobj");
        QTest::addColumn<QString>("text");
        // The glyph only the glyph setting adds, taken from the vocabulary for loop subtype 1.
        const QString loopGlyph = velmor::tvra::obj::subtype::toString(162, 1, true, true);
        // Device and module texts are card number, a newline, then the name and "/". The glyph
        // flag leaves them unchanged.
        QTest::newRow("device") << false << 10 << QStringLiteral("500\nПрибор 1/");
        QTest::newRow("device, glyph") << true << 10 << QStringLiteral("500\nПрибор 1/");
        QTest::newRow("module, glyph") << true << 30 << QStringLiteral("500\nМодуль 0/");
        QTest::newRow("loop") << false << 11 << QStringLiteral("Шлейф 11\n/");
        QTest::newRow("loop, glyph") << true << 11 << QStringLiteral("Шлейф 11\n/") + loopGlyph;
        // Object 51's hwstate 2350 is shown as the temperature "23.5°" before its name.
        QTest::newRow("temperature") << false << 51 << QStringLiteral("23.5°\nШлейф 51/");
    }

    void displayText()
    {
        QFETCH(bool, glyph);
        QFETCH(int, idobj);
        QFETCH(QString, text);
        // Each row rebuilds with its own glyph flag; the next test's init() resets it.
        show(glyph);
        QCOMPARE(model->find(1, idobj, false).data().toString(), text);
    }

    // Tooltip lines of objects in and outside the grid.
    void toolTip_data()
    {
        QTest::addColumn<int>("idobj");
        QTest::addColumn<QStringList>("lines");
        // Card name line and card number line for card 100, shared by the rows below.
        const QString cardLines = QStringLiteral("Карточка 500\nКарточка: 500");
        QTest::newRow("UKT-A without channels")
            << 200
            << QStringList{QStringLiteral("УКТ без каналов"), cardLines, QString(),
                           QStringLiteral("Внимание! Не указаны: \"Каналы связи\""),
                           QStringLiteral("Активный канал связи: Неизвестен")};
        QTest::newRow("UKT-A without luid")
            << 201
            << QStringList{QStringLiteral("УКТ без идентификатора"), cardLines, QString(),
                           QStringLiteral("Внимание! Не указан: \"Идентификатор\""),
                           QStringLiteral("Активный канал связи: Неизвестен")};
        QTest::newRow("test mode") << 202
                                   << QStringList{QStringLiteral("УКТ без каналов"), cardLines, QString(),
                                                  QStringLiteral("Активный канал связи: Неизвестен"),
                                                  QStringLiteral("Устройство находится в режиме \"ПРОВЕРКА\"")};
        const QString blankLines = QStringLiteral("<наименование карточки не заполнено>\nКарточка: 502.1");
        QTest::newRow("GSM in GPRS") << 203
                                     << QStringList{QStringLiteral("<наименование устройства не заполнено>"),
                                                    blankLines, QString(), QStringLiteral("Активный канал связи: GPRS")};
        QTest::newRow("GSM in SMS") << 204
                                    << QStringList{QStringLiteral("<наименование устройства не заполнено>"),
                                                   blankLines, QString(), QStringLiteral("Активный канал связи: SMS")};
        // Card 999 is not cached, so there are no card lines. The blank line then directly follows
        // the name.
        QTest::newRow("channel slots, card not cached")
            << 205
            << QStringList{QStringLiteral("Каналы"), QString(), QStringLiteral("Активный канал связи: Ethernet"),
                           QStringLiteral("Основной Ethernet - Активный"),
                           QStringLiteral("Резервный SIM2 - Работает. Сервер доступен")};
        // Loop tooltips have no blank line and no channel line. The card lines are followed by the
        // subtype's plain name.
        QTest::newRow("loop") << 12
                              << QStringList{QStringLiteral("Шлейф 12"), cardLines,
                                             QStringLiteral("Тип: %1").arg(
                                                 velmor::tvra::obj::subtype::toString(162, 1, false, false))};
    }

    void toolTip()
    {
        QFETCH(int, idobj);
        QFETCH(QStringList, lines);
        const SharedObjrec object = Director::getInstance()->getObj(1, idobj);
        QVERIFY(object);
        // toolTipText is static and takes the object itself, so objects 200-205, which have no
        // cell, can be checked.
        QCOMPARE(CustdiapobjsModel::toolTipText(1, object), lines.join(QLatin1Char('\n')));
    }

    // An inactive device's first cell is dark grey without background; its
    // loops keep their colours; a troubled UKT-A device is painted as such.
    void colours()
    {
        // Closed branches are shown so that device 95 and loop 96 have cells.
        show(false, true, false);
        const QModelIndex closed = model->find(1, 95, false);
        QCOMPARE(colorOf(closed, Qt::ForegroundRole), palette::fg_dkgray);
        QVERIFY(!closed.data(Qt::BackgroundRole).isValid());
        const QColor armed = colorOf(model->find(1, 11, false), Qt::BackgroundRole);
        QVERIFY(armed.isValid());
        // Loop 96 keeps the same background as active loop 11 even though its device is inactive.
        QCOMPARE(colorOf(model->find(1, 96, false), Qt::BackgroundRole), armed);
        QCOMPARE(colorOf(model->find(1, 96, false), Qt::ForegroundRole), palette::fg_black);
        // Active device 10 also gets the plain background, which is the baseline device 85 must
        // differ from.
        QCOMPARE(colorOf(model->find(1, 10, false), Qt::BackgroundRole), armed);
        const QColor troubled = colorOf(model->find(1, 85, false), Qt::BackgroundRole);
        QVERIFY(troubled.isValid());
        QVERIFY(troubled != armed);
    }

    void currentCellFlag()
    {
        const QModelIndex first = model->find(1, 14, false);
        const QModelIndex second = model->find(1, 11, false);
        // The second argument is the previous current cell. Passing it moves the
        // ItemIsUserTristate mark from that cell to the new one.
        model->setCurrentIndex(first, QModelIndex());
        QVERIFY(model->flags(first).testFlag(Qt::ItemIsUserTristate));
        QVERIFY(!model->flags(second).testFlag(Qt::ItemIsUserTristate));
        model->setCurrentIndex(second, first);
        QVERIFY(!model->flags(first).testFlag(Qt::ItemIsUserTristate));
        QVERIFY(model->flags(second).testFlag(Qt::ItemIsUserTristate));
    }

    // A card's update repaints the top cells of its objects' devices.
    void updateCust()
    {
        QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
        // Card 101 is held only by relay 15, so the single repaint is device 10's top cell and not
        // the relay's own cell.
        model->updateCust(1, zoneCard);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex(), model->index(0, 0));
        // Neither an unknown card nor an object without a cell (17) emits dataChanged.
        model->updateCust(1, 777);
        QCOMPARE(changed.count(), 1);
        model->updateObj(1, 17);
        QCOMPARE(changed.count(), 1);
    }

    // Last: objects the Kernel removes keep their cells, now blank.
    void objectLostFromCache()
    {
        // Runs last because it deletes objects 12 and 32 from the simulated Kernel for the rest of
        // the run.
        QVERIFY(!isTransparent(model->find(1, 32, false)));
        // Sends object ids 12 and 32 followed by an UPDATEOBJECTS Delete action. The wait below
        // confirms that 32 has left the Director's cache.
        kernel->sim->send(KernelFrame(265).putInt(12).putInt(32));
        kernel->sim->send(KernelData::xmlFrame(QStringLiteral("<UPDATEOBJECTS><Action>Delete</Action></UPDATEOBJECTS>")));
        QTRY_VERIFY_WITH_TIMEOUT(!Director::getInstance()->getObj(1, 32), waitMs);
        QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
        model->updateObj(1, 12);
        model->updateObj(1, 32);
        // Each update of a removed object that still has a cell is expected to emit exactly one
        // dataChanged.
        QCOMPARE(changed.count(), 2);
        // Loop 2's cell (0,2) and module 32's cell stay in the grid, but show no text, tooltip or
        // background.
        for (const QModelIndex& lost : {model->index(0, 2), model->find(1, 32, false)}) {
            QVERIFY(lost.isValid());
            QVERIFY(!lost.data().isValid());
            QVERIFY(!lost.data(Qt::ToolTipRole).isValid());
            QVERIFY(!lost.data(Qt::BackgroundRole).isValid());
            QCOMPARE(colorOf(lost, Qt::ForegroundRole), palette::fg_black);
        }
        // The cell still reports the removed object's id, so the grid's shape does not change
        // until the next rebuild.
        QCOMPARE(idOf(model->index(0, 2)), 12);
        QVERIFY(isTransparent(model->find(1, 32, false)));
    }
};

QTEST_MAIN(TestCustdiapobjsModel)
#include "tst_custdiapobjsmodel.moc"
