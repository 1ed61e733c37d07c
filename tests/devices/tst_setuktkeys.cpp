// The key upload dialog against a Kernel simulator through the real Director:
// the request on opening, the table shown (codes, names, grey unused rows,
// count and checksum), only the device's own first table taken, and the
// write with and without keys.
#include "devices/setuktkeys.h"

#include "kernel/tvrkernel.h"
#include "tests/director/directorfixture.h"
#include "tests/sim/kernel/kerneldeviceanswers.h"
#include "tests/sim/kernel/kerneldevices.h"
#include "tests/testroot.h"

#include <QtEndian>
#include <QtTest>
#include <QtWidgets>

#include <memory>

using namespace directorfixture;

namespace {

constexpr int device = 100;
constexpr int otherDevice = 200;

KernelData base()
{
    KernelData data;
    data.userid = 12;
    data.ranges = {1};
    data.customers = {{10, 10, -1, QStringLiteral("Склад"), 3, 0, 1}};
    data.objects = {KernelData::object(device, 0, 157, 602, QStringLiteral("УКТ склада"), 10),
                    KernelData::object(otherDevice, 0, 157, 602, QStringLiteral("УКТ киоска"), 10)};
    return data;
}

// A key table of `count` keys: key i has the code 00 A1 B2 C3 D4 (i), the
// holder number i + 1, the type i % 6 and the name "Держатель <i>".
QByteArray keyTable(int count, quint32 checksum)
{
    QByteArray table(13704, '\0');
    qToLittleEndian<qint32>(count, table.data());
    qToLittleEndian<quint32>(checksum, table.data() + 4);
    for (int i = 0; i < 64; ++i) {
        char* key = table.data() + 8 + 13 * i;
        if (i < count) {
            const char code[6] = {0x00, char(0xA1), char(0xB2), char(0xC3), char(0xD4), char(i)};
            std::memcpy(key, code, 6);
            QByteArray encoded = QTextCodec::codecForName("Windows-1251")->fromUnicode(
                QStringLiteral("Держатель %1").arg(i));
            char* field = table.data() + 840 + 201 * i;
            field[0] = char(encoded.size());
            std::memcpy(field + 1, encoded.constData(), size_t(encoded.size()));
        }
        key[10] = char(i + 1);
        key[11] = char(i % 6);
    }
    return table;
}

// Every message written while a capture runs, passed on to the test's log.
QStringList captured;
QtMessageHandler passOn = nullptr;

void capture(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    captured << message;
    passOn(type, context, message);
}

QList<qint32> intsOf(const KernelFrame& frame, int count)
{
    QList<qint32> ints;
    for (int i = 0; i < count && 4 * i + 4 <= frame.body().size(); ++i)
        ints << qFromLittleEndian<qint32>(frame.body().constData() + 4 * i);
    return ints;
}

} // namespace

class TestSetUktKeys : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> kernel;
    KernelDevices* devices = nullptr;

    static QString cell(QAbstractItemModel* model, int row, int column, int role = Qt::DisplayRole)
    {
        return model->data(model->index(row, column), role).toString();
    }

    static QString label(QWidget* dialog, const char* name)
    {
        return dialog->findChild<QLabel*>(QLatin1String(name))->text();
    }

    static QAbstractItemModel* modelOf(QWidget* dialog)
    {
        return dialog->findChild<QTableView*>(QStringLiteral("tableView_Keys"))->model();
    }

    // The requests 369 of the device, as (mode, data size) pairs.
    QList<QPair<int, int>> requests() const
    {
        QList<QPair<int, int>> found;
        for (const KernelFrame& frame : kernel->framesOf(369)) {
            const QList<qint32> ints = intsOf(frame, 2);
            if (ints.value(0) == device)
                found << qMakePair(ints.value(1), int(frame.body().size()) - 8);
        }
        return found;
    }

private slots:
    void initTestCase()
    {
        prepareRoot();
        kernel = std::make_unique<SimKernel>(base());
        devices = new KernelDevices(kernel->sim.get(), kernel->sim.get());
        QVERIFY(kernel->listen());
        QVERIFY(configure({kernelEntry("Ядро", kernel->port())}));
        Director::getInstance()->reinit();
        QVERIFY(goOnline(1));
    }

    void cleanupTestCase() { QVERIFY(closeAllConnections()); }

    void shown()
    {
        devices->setKeyTable(device, keyTable(3, 0x00AB12CD));
        captured.clear();
        passOn = qInstallMessageHandler(capture);
        SetUktKeys dialog(nullptr, 1, device);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Запись ключей в прибор \"УКТ склада\""));
        QCOMPARE(label(&dialog, "label_KeysCount"), QStringLiteral("0/0"));
        QCOMPARE(label(&dialog, "label_Checksum"), QStringLiteral("00000000"));
        QCOMPARE(dialog.countKeys(), -1);
        QVERIFY(!dialog.sendKeys());
        QVERIFY(QTest::qWaitFor([&] { return dialog.countKeys() == 3; }, waitMs));
        QCOMPARE(requests(), (QList<QPair<int, int>> {{0, 0}}));
        QVERIFY(dialog.sendKeys());
        QVERIFY(QTest::qWaitFor([&] { return requests().size() == 2; }, waitMs));
        qInstallMessageHandler(passOn);
        // The flow was logged (the sends and receipts), and no key code
        // reached the log in any spelling.
        QVERIFY(captured.size() > 4);
        for (const QString& message : qAsConst(captured)) {
            const QString plain = message.toUpper().remove(QLatin1Char(' '));
            QVERIFY2(!plain.contains(QLatin1String("A1B2C3D4")), qPrintable(message));
        }
        QCOMPARE(label(&dialog, "label_KeysCount"), QStringLiteral("3/64"));
        QCOMPARE(label(&dialog, "label_Checksum"), QStringLiteral("AB12CD"));
        QAbstractItemModel* model = modelOf(&dialog);
        QCOMPARE(model->rowCount(), 64);
        QCOMPARE(model->columnCount(), 5);
        QCOMPARE(cell(model, 0, 0), QStringLiteral("1"));
        QCOMPARE(cell(model, 0, 1), QStringLiteral("1"));
        QCOMPARE(cell(model, 0, 2), QStringLiteral("Постановка и снятие"));
        QCOMPARE(cell(model, 0, 3), QStringLiteral("00A1B2C3D400"));
        QCOMPARE(cell(model, 2, 3), QStringLiteral("00A1B2C3D402"));
        QCOMPARE(cell(model, 2, 4), QStringLiteral("Держатель 2"));
        QCOMPARE(cell(model, 4, 2), QStringLiteral("Только проход"));
        QCOMPARE(cell(model, 5, 2), QString()); // type 5: no text
        // Beyond the count: number and stored bytes, no code or name, grey.
        QCOMPARE(cell(model, 3, 1), QStringLiteral("4"));
        QVERIFY(cell(model, 3, 3).isEmpty());
        QVERIFY(cell(model, 3, 4).isEmpty());
        QCOMPARE(model->data(model->index(3, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));
        QCOMPARE(model->data(model->index(3, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
        QCOMPARE(model->data(model->index(2, 4), Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
        QCOMPARE(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Код + Ключ"));

        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(QDir().mkpath(testroot::path()));
        QVERIFY(dialog.grab().save(testroot::path() + QStringLiteral("/setuktkeys.png")));
    }

    // Another device's table is left alone; the device's first table is
    // taken and a second one is not.
    void onlyTheOwnFirstTable()
    {
        devices->setKeyTable(device, keyTable(2, 0x22));
        // Tables reach the GUI thread queued in the order they came; the
        // probe sees the last one after the dialog has seen all before it.
        QList<int> delivered;
        QObject probe;
        connect(tvrkernel(1), &Tvrkernel::uktkeys, &probe,
                [&delivered](int idobj, SharedUktKeys) { delivered << idobj; }, Qt::QueuedConnection);
        SetUktKeys dialog(nullptr, 1, device);
        // Sent before the simulator reads the dialog's request.
        kernel->sim->send(deviceanswers::keys(otherDevice, keyTable(5, 0x55)));
        QVERIFY(QTest::qWaitFor([&] { return delivered.size() == 2; }, waitMs));
        QCOMPARE(delivered, (QList<int> {otherDevice, device}));
        QCOMPARE(dialog.countKeys(), 2);
        QCOMPARE(label(&dialog, "label_Checksum"), QStringLiteral("22"));

        kernel->sim->send(deviceanswers::keys(device, keyTable(9, 0x99)));
        QVERIFY(QTest::qWaitFor([&] { return delivered.size() == 3; }, waitMs));
        QCOMPARE(dialog.countKeys(), 2);
        QCOMPARE(label(&dialog, "label_KeysCount"), QStringLiteral("2/64"));
    }

    void write_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("dataSize");
        QTest::newRow("no keys clears") << 0 << 187 << 0;
        QTest::newRow("three keys") << 3 << 170 << 832;
        QTest::newRow("all 64") << 64 << 170 << 832;
    }

    void write()
    {
        QFETCH(int, count);
        QFETCH(int, mode);
        QFETCH(int, dataSize);
        devices->setKeyTable(device, keyTable(count, 0x1234));
        SetUktKeys dialog(nullptr, 1, device);
        QVERIFY(QTest::qWaitFor([&] { return dialog.countKeys() == count; }, waitMs));
        const int before = requests().size();
        QVERIFY(dialog.sendKeys());
        QVERIFY(QTest::qWaitFor([&] { return requests().size() == before + 1; }, waitMs));
        QCOMPARE(requests().last(), qMakePair(mode, dataSize));
        if (mode == 170) {
            const QByteArray sent = kernel->framesOf(369).last().body().mid(8);
            QCOMPARE(sent, keyTable(count, 0x1234).mid(8, 832));
        }
    }
};

QTEST_MAIN(TestSetUktKeys)
#include "tst_setuktkeys.moc"
