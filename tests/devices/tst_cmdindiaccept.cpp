// The result indicator's accept button through the real Director against the
// Kernel simulator: manual states for every row, last row first, and the
// serial number with all its 32 bits; without the operator's right nothing
// is sent and the Director's refusal comes once.
#include "devices/cmdindi.h"

#include "tests/director/directorfixture.h"

#include <QtTest>
#include <QtWidgets>

#include <memory>

using namespace directorfixture;

namespace {

// Customer id used for the customer row, as the owner of every object, and, with the connection
// number, as the key under which an indicator is waited for and found by CmdIndi::get.
constexpr int shop = 21;

// With rights the operator may accept states and serial numbers; without, not.
KernelData base(bool rights)
{
    // Both simulated kernels are built from this with the same user, customer and objects; only
    // the actions list differs, so whatever the two connections do differently comes from the
    // rights alone.
    KernelData data;
    data.userid = 12;
    if (rights)
        data.actions = QStringList{QStringLiteral("action_Current_State"), QStringLiteral("action_Current_GetSerialNum")};
    data.ranges = {1};
    data.customers = {{shop, 101, -1, QStringLiteral("Магазин"), 3, 0, 1}};
    data.objects = {KernelData::object(1, 0, 150, 0, QStringLiteral("Прибор"), shop),
                    KernelData::object(31, 1, 162, 1, QStringLiteral("Шлейф 1"), shop),
                    KernelData::object(32, 1, 162, 1, QStringLiteral("Шлейф 2"), shop),
                    KernelData::object(33, 1, 162, 1, QStringLiteral("Шлейф 3"), shop)};
    return data;
}

// Counts received frames of either accept code, 1283 as the state test reads them or 1333 as the
// serial test does, so one before-and-after comparison covers both rows of the no-rights test.
int acceptsIn(const KernelSim& sim)
{
    int count = 0;
    for (const KernelFrame& frame : sim.received())
        count += frame.code() == 1283 || frame.code() == 1333 ? 1 : 0;
    return count;
}


} // namespace

// Connection 1 reaches the kernel that grants both actions and connection 2 the one that grants
// none; each test picks its side by the connection number it hands to CmdIndi::wait.
class TestCmdIndiAccept : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> kernel;
    std::unique_ptr<SimKernel> withoutRights;

    void clickAccept(CmdIndi* indi)
    {
        indi->findChild<QPushButton*>(QStringLiteral("button_apply"))->click();
    }

private slots:
    // Both simulators must listen before configure, since each entry carries the port it got; the
    // entries become connections 1 and 2 in list order, reinit makes the Director read them and
    // goOnline waits for each to come up.
    void initTestCase()
    {
        prepareRoot();
        kernel = std::make_unique<SimKernel>(base(true));
        withoutRights = std::make_unique<SimKernel>(base(false));
        QVERIFY(kernel->listen());
        QVERIFY(withoutRights->listen());
        QVERIFY(configure({kernelEntry("Ядро", kernel->port()), kernelEntry("Второе", withoutRights->port())}));
        Director::getInstance()->reinit();
        QVERIFY(goOnline(1));
        QVERIFY(goOnline(2));
    }

    void cleanupTestCase()
    {
        QVERIFY(configure({}));
        Director::getInstance()->reinit();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // One click sends a frame per row in reverse order of addition; each frame holds the row's
    // object id, the last three numbers given to addResultState, then 1. The row added last,
    // addResultState(33, 23, "101.2", 2, 9, 0, 1), gives {33, 9, 0, 1, 1}, the first frame
    // expected.
    void statesLastRowFirst()
    {
        QPointer<CmdIndi> indi = CmdIndi::wait(nullptr, 1, shop, QStringLiteral("101"), 204, -1, -1);
        indi->addResultState(31, shop, QStringLiteral("101"), 3, 2, 5, 7);
        indi->addResultState(32, 22, QStringLiteral("101.1"), 2, 3, 6, 8);
        indi->addResultState(33, 23, QStringLiteral("101.2"), 2, 9, 0, 1);
        // Counting from the frames already received keeps the test independent of what earlier
        // tests sent over the same connection.
        const int before = kernel->framesOf(1283).size();
        clickAccept(indi);
        QTRY_COMPARE_WITH_TIMEOUT(kernel->framesOf(1283).size(), before + 3, waitMs);
        const QList<KernelFrame> frames = kernel->framesOf(1283).mid(before);
        const QList<QList<qint32>> expected = {{33, 9, 0, 1, 1}, {32, 3, 6, 8, 1}, {31, 2, 5, 7, 1}};
        for (int i = 0; i < frames.size(); ++i) {
            KernelBodyReader reader(frames.at(i).body());
            QList<qint32> fields;
            for (int field = 0; field < 5; ++field) {
                qint32 value = 0;
                QVERIFY(reader.readInt(value));
                fields.append(value);
            }
            QCOMPARE(fields, expected.at(i));
        }
        // The indicator leaves the registry as soon as it is accepted, while the widget goes only
        // later, hence the wait on the guarded pointer.
        QCOMPARE(CmdIndi::get(1, shop), nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(indi.isNull(), waitMs);
    }

    // 4000000000 is above the largest qint32 (2147483647), so reading it back unsigned shows all
    // 32 bits reached the frame; the note after the number in the result text is not sent.
    void serialNumberWithAll32Bits()
    {
        QPointer<CmdIndi> indi = CmdIndi::wait(nullptr, 1, shop, QStringLiteral("101"), 14, -1, -1);
        QVERIFY(CmdIndi::result(1, shop, true, QString(), QStringLiteral("4000000000 (с прибора)"), 14));
        const int before = kernel->framesOf(1333).size();
        clickAccept(indi);
        QTRY_COMPARE_WITH_TIMEOUT(kernel->framesOf(1333).size(), before + 1, waitMs);
        const KernelFrame frame = kernel->framesOf(1333).last();
        KernelBodyReader reader(frame.body());
        qint32 idcust = 0;
        quint32 serial = 0;
        QVERIFY(reader.readInt(idcust));
        QVERIFY(reader.readUint(serial));
        QCOMPARE(idcust, shop);
        QCOMPARE(serial, 4000000000u);
        QTRY_VERIFY_WITH_TIMEOUT(indi.isNull(), waitMs);
    }

    // Row names tie command 204 to manual states and 14 to the serial number.
    void withoutTheRightNothingIsSent_data()
    {
        QTest::addColumn<int>("cmdcode");
        QTest::newRow("manual states") << 204;
        QTest::newRow("serial number") << 14;
    }

    void withoutTheRightNothingIsSent()
    {
        QFETCH(int, cmdcode);
        QPointer<CmdIndi> indi = CmdIndi::wait(nullptr, 2, shop, QStringLiteral("101"), cmdcode, -1, -1);
        if (cmdcode == 14) {
            QVERIFY(CmdIndi::result(2, shop, true, QString(), QStringLiteral("4000000000"), 14));
        } else {
            indi->addResultState(31, shop, QStringLiteral("101"), 3, 2, 0, 0);
            indi->addResultState(32, 22, QStringLiteral("101.1"), 2, 3, 0, 0);
        }
        // The spy is made before the click and counted right after it, so the refusal must come
        // during the click itself, and once.
        QSignalSpy refusals(Director::getInstance(), &Director::errormsg);
        const int before = acceptsIn(*withoutRights->sim);
        clickAccept(indi);
        // No warning box of the indicator's own: the Director's refusal says it.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(refusals.count(), 1);
        QVERIFY(refusals.at(0).at(1).toString().startsWith(QStringLiteral("Недостаточно прав для выполнения команды")));
        // Gives any send still queued time to reach the simulator before the count is compared.
        QTest::qWait(300);
        QCOMPARE(acceptsIn(*withoutRights->sim), before);
        QVERIFY(!indi.isNull());
        QCOMPARE(CmdIndi::get(2, shop), indi.data());
        // A refused window stays open and registered, so the test deletes it to leave (2, shop)
        // free for the next row.
        delete indi;
    }

    // Connection 7 is not configured: sending fails, the indicator warns in a modal box and stays,
    // and no serial frame reaches connection 1.
    void unknownConnectionKeepsTheWindow()
    {
        QPointer<CmdIndi> indi = CmdIndi::wait(nullptr, 7, shop, QStringLiteral("101"), 14, -1, -1);
        QVERIFY(CmdIndi::result(7, shop, true, QString(), QStringLiteral("55"), 14));
        const int before = kernel->framesOf(1333).size();
        QString shown;
        // The click opens a modal box whose loop would block the test; this zero timer runs inside
        // that loop, polls up to 5 s for the box, records its text and closes it so the click
        // returns.
        QTimer::singleShot(0, [&shown] {
            (void)QTest::qWaitFor(
                [&shown] {
                    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    if (!box)
                        return false;
                    shown = box->text();
                    box->done(QMessageBox::Ok);
                    return true;
                },
                5000);
        });
        clickAccept(indi);
        QCOMPARE(shown, QStringLiteral("Занести серийный номер - не удалось отправить команду"));
        QTest::qWait(100);
        QVERIFY(!indi.isNull());
        QCOMPARE(CmdIndi::get(7, shop), indi.data());
        QCOMPARE(kernel->framesOf(1333).size(), before);
        delete indi;
    }
};

QTEST_MAIN(TestCmdIndiAccept)
#include "tst_cmdindiaccept.moc"
