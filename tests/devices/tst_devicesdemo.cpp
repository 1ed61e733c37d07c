// The demo Kernel feeds the channel list, the progress window and the
// device set-up window (a UKT-A device with its modules, its files and its
// commands): every generated device has its channel list, and a
// console-equipment command reports its progress to the end.
#include "devices/cmdprog.h"
#include "devices/devsetup.h"
#include "devices/listchannels.h"

#include "core/vocab/fwtable.h"

#include "tests/director/demofixture.h"
#include "tests/sim/kernel/kerneldemo.h"

#include <QtTest>
#include <QtWidgets>

#include <memory>

using namespace directorfixture;

class TestDevicesDemo : public QObject
{
    Q_OBJECT

    std::unique_ptr<KernelSim> sim;
    KernelDemo* demo = nullptr;

public slots:
    // Takes the device folder the set-up window opens: no file manager starts.
    void openFolder(const QUrl& url) { opened << url; }

public:
    QList<QUrl> opened;

private slots:
    void initTestCase()
    {
        prepareRoot();
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openFolder");
        sim = std::make_unique<KernelSim>();
        demo = startDemo(sim.get(), 10, 5, 1);
        QVERIFY(demo);
    }

    void cleanupTestCase()
    {
        qDeleteAll(ListChannels::_pool.values());
        qDeleteAll(CmdProg::pool.values());
        qDeleteAll(DevSetup::pool.values());
        QVERIFY(closeAllConnections());
    }

    // A card's device stays what it was after its device information: the
    // record the answer brings into the cache is the device's own, so the
    // device can be chosen again (a blank one left it without a card or a
    // type, and choosing it cleared the selection and the range grid).
    void deviceInformationKeepsTheDevice()
    {
        Director* director = Director::getInstance();
        const int idcust = demo->customerId(1);
        const int idobj = demo->deviceOf(idcust);
        const SharedObjrec before = director->getObj(1, idobj);
        QVERIFY(before);
        QCOMPARE(director->setCurrent(1, idcust, idobj), Director::CurrentResult::success);
        QSignalSpy told(director, &Director::setDevinfo);
        QVERIFY(director->requireDevinfo(1, idobj));
        QVERIFY(told.wait(waitMs));
        const SharedObjrec after = director->getObj(1, idobj);
        QVERIFY(after);
        QCOMPARE(after->type, before->type);
        QCOMPARE(after->subtype, before->subtype);
        QCOMPARE(after->idcust, before->idcust);
        QCOMPARE(after->parent, before->parent);
        QCOMPARE(after->label.text(), before->label.text());
        QCOMPARE(director->setCurrent(1, idcust, idobj, 0, false, true, false), Director::CurrentResult::success);
        director->unCurrent();
    }

    void channelListOfADevice()
    {
        const SharedObjrec device = Director::getInstance()->getObj(1, 3);
        QVERIFY(device);
        QVERIFY(device->luid > 0);
        ListChannels::show(nullptr, 1, device.data());
        ListChannels* window = ListChannels::_pool.value(ListChannels::Key(1, 3));
        QVERIFY(window);
        QTRY_COMPARE_WITH_TIMEOUT(window->model()->rowCount(), 3, waitMs);
        // Device 3 uses its Ethernet channel.
        QVERIFY(!window->model()->index(0, 1).data(Qt::DecorationRole).isNull());
        QVERIFY(window->model()->index(1, 1).data(Qt::DecorationRole).isNull());
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("channelLabel"))->text(),
                 QStringLiteral("Ethernet(35:Eth,SIM1,SIM2)"));
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("vsnStatusLabel"))->text(),
                 QStringLiteral("ВСН: ВСН<->ОП ВСН<->СП"));
    }

    void progressOfAnEquipmentCommand()
    {
        connect(Director::getInstance(), &Director::cmtcmd, this,
                [](int idtvrkernel, int idobj) { CmdProg::wait(idtvrkernel, idobj); }, Qt::QueuedConnection);
        connect(Director::getInstance(), &Director::cmdprogress, this,
                [](int idtvrkernel, int idobj, int total, QString msg, QString label) {
                    CmdProg::showProgress(nullptr, idtvrkernel, idobj, total, msg, label);
                },
                Qt::QueuedConnection);
        QVERIFY(tvrkernel(1)->sendCmtcmdGetVersion(3));
        QTRY_VERIFY_WITH_TIMEOUT(CmdProg::pool.contains(CmdProg::Key(1, 3)), waitMs);
        CmdProg* window = CmdProg::pool.value(CmdProg::Key(1, 3));
        QTRY_COMPARE_WITH_TIMEOUT(window->findChild<QLabel*>(QStringLiteral("label_msg"))->text(),
                                  QStringLiteral("Выполнено"), waitMs);
        QCOMPARE(window->findChild<QProgressBar*>(QStringLiteral("progressBar_common"))->value(), 100);
    }

    // The demo's UKT-A device takes uploads: a firmware file is reported
    // loaded, and a written configuration file is read back as written.
    void setupUploads()
    {
        SharedObjrecs all;
        Director::getInstance()->getObjsBy(1, 0, all, [](int type, int subtype) { return type == 157 && subtype == 602; },
                                           true, false, true);
        QVERIFY(!all.isEmpty());
        const SharedObjrec device = all.first();
        QString mask;
        QString shortName;
        QVERIFY(velmor::fwtable::getFw(quint16(device->hwcode), mask, shortName) && !shortName.isEmpty());
        DevSetup::show(nullptr, 1, device.data());
        DevSetup* window = DevSetup::pool.value(DevSetup::Key(1, device->id));
        QVERIFY(window);
        auto* terminal = window->findChild<QPlainTextEdit*>(QStringLiteral("textEdit_terminal"));
        QString firmware = QStringLiteral("ukt-03-v3.dat");
        QByteArray image("firmware image");
        QVERIFY(Director::getInstance()->doObjfwSet(1, device->id, firmware, image));
        QTRY_VERIFY_WITH_TIMEOUT(terminal->toPlainText().contains(QStringLiteral("Устройство завершило загрузку файла")),
                                 waitMs);

        QString name = window->getConfiles().value(0);
        QByteArray written("; written by the operator\n");
        QVERIFY(Director::getInstance()->doObjcfgSet(1, device->id, name, written));
        const QString saved = window->devfilesFolder() + QLatin1Char('/') + name;
        QFile::remove(saved);
        window->getObjfiles({name});
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(saved), waitMs);
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), written);
        QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, waitMs);
        opened.clear();
        delete window;
    }

    void setupDevices()
    {
        // The demo's UKT-A device: the first security device with modules.
        SharedObjrecs all;
        Director::getInstance()->getObjsBy(1, 0, all, [](int type, int subtype) { return type == 157 && subtype == 602; },
                                           true, false, true);
        QVERIFY(!all.isEmpty());
        const SharedObjrec device = all.first();
        DevSetup::show(nullptr, 1, device.data());
        DevSetup* window = DevSetup::pool.value(DevSetup::Key(1, device->id));
        QVERIFY(window);
        QCOMPARE(window->getIdsTree().size(), 6);
        QCOMPARE(window->getConfiles(), QStringList {QStringLiteral("conf-ukt-03.dcf")});
        auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
        QVERIFY(tabs->isTabEnabled(0) && tabs->isTabEnabled(1) && tabs->isTabEnabled(2));
        window->getObjfiles(window->getConfiles());
        auto* terminal = window->findChild<QPlainTextEdit*>(QStringLiteral("textEdit_terminal"));
        QTRY_VERIFY_WITH_TIMEOUT(terminal->toPlainText().contains(QStringLiteral("Файл из устройства получен")), waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, waitMs);

        // The device's commands come, one greyed for its firmware, and a
        // plain one goes out.
        auto* list = window->findChild<QComboBox*>(QStringLiteral("comboBox_commandsList"));
        QTRY_COMPARE_WITH_TIMEOUT(list->count(), 9, waitMs);
        QCOMPARE(list->itemData(8, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::gray));
        list->setCurrentIndex(0);
        window->findChild<QPushButton*>(QStringLiteral("button_commandsExec"))->click();
        QVERIFY(terminal->toPlainText().endsWith(QStringLiteral("Перезагрузить прибор")));
    }

    // The demo's GSM device offers text commands and takes them: the access
    // point of its SIM 1 profile goes out as a text command.
    void textCommandsOfGsmDevice()
    {
        SharedObjrecs all;
        Director::getInstance()->getObjsBy(1, 0, all, [](int type, int subtype) { return type == 157 && subtype == 204; },
                                           true, false, true);
        QVERIFY(!all.isEmpty());
        const SharedObjrec device = all.first();
        QVERIFY(device->gprsProfileSim1() > 0);
        DevSetup::show(nullptr, 1, device.data());
        DevSetup* window = DevSetup::pool.value(DevSetup::Key(1, device->id));
        QVERIFY(window);
        auto* list = window->findChild<QComboBox*>(QStringLiteral("comboBox_commandsList"));
        QTRY_COMPARE_WITH_TIMEOUT(list->count(), 11, waitMs);
        const auto accessPoints = [this] {
            int count = 0;
            for (const KernelFrame& frame : sim->received()) {
                count += frame.code() == 1303
                    && KernelFrame::fromCp1251(frame.body()).contains(QStringLiteral("<Command>105 internet.mts.ru</Command>"));
            }
            return count;
        };
        const int before = accessPoints();
        window->execute(list->itemText(4), QString(), list->itemData(4, Qt::UserRole + 1).toInt(), 4, {});
        QTRY_COMPARE_WITH_TIMEOUT(accessPoints(), before + 1, waitMs);
        auto* terminal = window->findChild<QPlainTextEdit*>(QStringLiteral("textEdit_terminal"));
        QVERIFY(terminal->toPlainText().endsWith(QStringLiteral("Записать точку доступа SIM1")));
    }
};

QTEST_MAIN(TestDevicesDemo)
#include "tst_devicesdemo.moc"
