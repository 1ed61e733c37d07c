// Windows that something other than the operator closes (the connection
// removed after a reconnection, the window's object gone from the cache, a
// command's card finished or asked again) while a dialog of their own runs its
// loop: a message box on the stack with the window as parent, or the set-up
// window's own file dialog. A delete-on-close window deleted inside that loop
// would free the dialog under it; it must stay until the dialog returns, and
// close then.

#include "devices/cmdindi.h"
#include "devices/devsetup.h"
#include "devices/listchannels.h"
#include "tests/devices/devsetuptesting.h"

#include "kernel/tvrkernel.h"
#include "tests/director/directorfixture.h"

#include <QtTest>
#include <QtWidgets>

#include <functional>
#include <memory>

using namespace directorfixture;

namespace {

constexpr int setupShut = 100;
constexpr int setupGone = 200;
constexpr int channels = 300;

KernelData::Object device(int id, const QString& label)
{
    KernelData::Object object = KernelData::object(id, 0, 157, 602, label, 10);
    object.hwver = QStringLiteral("UKT-03 V3.1");
    object.luid = id;
    return object;
}

KernelData base()
{
    KernelData data;
    data.userid = 12;
    data.ranges = {1};
    data.customers = {{10, 11, 1, QStringLiteral("Склад"), 3, 0, 1}};
    data.objects = {device(setupShut, QStringLiteral("Первый")), device(setupGone, QStringLiteral("Второй")),
                    device(channels, QStringLiteral("Третий"))};
    return data;
}

} // namespace

class TestCloseUnderDialog : public QObject
{
    Q_OBJECT

    KernelData data = base();
    std::unique_ptr<SimKernel> kernel;

    QDialog* open(const QString& window)
    {
        if (window == QLatin1String("DevSetup shut"))
            return openDevSetup(1, setupShut);
        if (window == QLatin1String("DevSetup gone"))
            return openDevSetup(1, setupGone);
        if (window == QLatin1String("ListChannels")) {
            const SharedObjrec objrec = Director::getInstance()->getObj(1, channels);
            ListChannels::show(nullptr, 1, objrec.data());
            return qobject_cast<QDialog*>(findTop(QStringLiteral("ListChannels")));
        }
        return CmdIndi::wait(nullptr, 1, 10, QStringLiteral("11"), 200, -1, -1);
    }

    static QWidget* findTop(const QString& className)
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && QLatin1String(widget->metaObject()->className()) == className)
                return widget;
        }
        return nullptr;
    }

    // What closes the window from outside, as the queued paths do.
    void closeFromOutside(const QString& path)
    {
        if (path == QLatin1String("connection removed")) {
            ListChannels::shut(1);
            DevSetup::shut(1);
            CmdIndi::shut(1);
        } else if (path == QLatin1String("object gone")) {
            emit tvrkernel(1)->objChanged(QSet<int> {setupGone});
        } else if (path == QLatin1String("card finished")) {
            CmdIndi::shut(1, 10);
        } else if (path == QLatin1String("asked again")) {
            CmdIndi::wait(nullptr, 1, 10, QStringLiteral("11"), 202, -1, -1);
        }
    }

    bool sendObject(const KernelData::Object& object, bool present)
    {
        if (present) {
            kernel->sim->send(KernelFrame(776, KernelData::compressed(KernelData::objrec(object))));
            kernel->sim->send(KernelData::xmlFrame(QStringLiteral("<lnxXMLDEV_MASSMODIFY/>")));
        } else {
            kernel->sim->send(KernelFrame(265).putInt(object.id));
            kernel->sim->send(
                KernelData::xmlFrame(QStringLiteral("<UPDATEOBJECTS><Action>Delete</Action></UPDATEOBJECTS>")));
        }
        return QTest::qWaitFor([&] { return Director::getInstance()->getObj(1, object.id).isNull() != present; },
                               waitMs);
    }

private slots:
    void initTestCase()
    {
        prepareRoot();
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        kernel = std::make_unique<SimKernel>(data);
        QVERIFY(kernel->listen());
        QVERIFY(configure({kernelEntry(QStringLiteral("Ядро"), kernel->port())}));
        Director::getInstance()->reinit();
        QVERIFY(goOnline(1));
    }

    void cleanupTestCase() { QVERIFY(closeAllConnections()); }

    void closesAfterItsDialog_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("path");
        for (const char* dialog : {"box", "file"}) {
            QTest::addRow("DevSetup %s, connection removed", dialog)
                << QStringLiteral("DevSetup shut") << QString::fromLatin1(dialog)
                << QStringLiteral("connection removed");
            QTest::addRow("DevSetup %s, object gone", dialog)
                << QStringLiteral("DevSetup gone") << QString::fromLatin1(dialog) << QStringLiteral("object gone");
        }
        QTest::newRow("ListChannels, connection removed")
            << QStringLiteral("ListChannels") << QStringLiteral("box") << QStringLiteral("connection removed");
        for (const char* path : {"connection removed", "card finished", "asked again"}) {
            QTest::addRow("CmdIndi, %s", path)
                << QStringLiteral("CmdIndi") << QStringLiteral("box") << QString::fromLatin1(path);
        }
    }

    void closesAfterItsDialog()
    {
        QFETCH(QString, window);
        QFETCH(QString, dialog);
        QFETCH(QString, path);
        if (path == QLatin1String("object gone"))
            QVERIFY(sendObject(device(setupGone, QStringLiteral("Второй")), true));

        const QPointer<QDialog> opened = open(window);
        QVERIFY(opened);
        QVERIFY(QTest::qWaitForWindowExposed(opened));
        if (path == QLatin1String("object gone"))
            QVERIFY(sendObject(device(setupGone, QStringLiteral("Второй")), false));

        // Once the window's dialog is up: the path runs inside its loop, the
        // loop goes on for a while (a deferred delete would run there), and
        // the operator answers the dialog.
        bool closedFromOutside = false;
        bool openMeanwhile = false;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!modal || !modal->isVisible() || modal == opened.data())
                return;
            poll.stop();
            closeFromOutside(path);
            closedFromOutside = true;
            QTimer::singleShot(300, modal, [&, modal] {
                openMeanwhile = opened && opened->isVisible();
                modal->reject();
            });
        });
        poll.start();
        if (dialog == QLatin1String("file")) {
            child<QToolButton>(opened, "button_terminalSave")->click();
        } else {
            QMessageBox box(QMessageBox::Question, QStringLiteral("Вопрос"), QStringLiteral("Продолжить?"),
                            QMessageBox::Yes | QMessageBox::No, opened);
            box.exec();
        }
        QVERIFY(closedFromOutside);
        QVERIFY(openMeanwhile);
        QVERIFY(opened);
        // The window closes after the dialog has returned.
        QVERIFY(QTest::qWaitFor([&] { return !opened || !opened->isVisible(); }, waitMs));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(DevSetup::pool.isEmpty());
        // A waiting indicator only hides when its card is done with; the
        // connection's removal takes every indicator.
        CmdIndi::shut(1);
        QVERIFY(QTest::qWaitFor([] { return !CmdIndi::get(1, 10); }, waitMs));
    }
};

QTEST_MAIN(TestCloseUnderDialog)
#include "tst_closeunderdialog.moc"
