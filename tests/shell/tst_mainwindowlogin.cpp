// The main window's login dialog against the notice that a connection went
// out, which reaches the window queued: a notice that arrives after the same
// connection asked for the login again (its states passed while the event
// loop was busy) leaves the dialog open; a notice for a connection that is
// really out closes it.
#include "shell/mainwindow.h"

#include "director/directortypes.h"
#include "shell/loginform.h"
#include "tests/director/directorfixture.h"
#include "tests/shell/mainwindowmain.h"

#include <QPointer>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>

#include <memory>

using namespace directorfixture;

class TestMainWindowLogin : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> kernel;
    std::unique_ptr<MainWindow> window;

private slots:
    void initTestCase()
    {
        prepareRoot();
        registerDirectorTypes();
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
        kernel = std::make_unique<SimKernel>();
        QVERIFY(kernel->listen());
        QVERIFY(configure({kernelEntry("Ядро", kernel->port())}));
        window = std::make_unique<MainWindow>();
        window->show();
        Director::getInstance()->reinit();
    }

    void cleanupTestCase()
    {
        QVERIFY(closeAllConnections());
        window.reset();
    }

    void lateNoticeLeavesTheDialog()
    {
        QTRY_VERIFY_WITH_TIMEOUT(tvrkernel(1) && LoginForm::of(tvrkernel(1)), waitMs);
        const QPointer<LoginForm> dialog = LoginForm::of(tvrkernel(1));
        QCOMPARE(tvrkernel(1)->state(), Tvrkernel::Login);
        emit Director::getInstance()->outTvrkernel(tvrkernel(1));
        QTest::qWait(300);
        QVERIFY(!dialog.isNull());
        QCOMPARE(LoginForm::of(tvrkernel(1)), dialog.data());
    }

    void noticeOfConnectionOutClosesTheDialog()
    {
        const QPointer<LoginForm> dialog = LoginForm::of(tvrkernel(1));
        QVERIFY(dialog);
        Tvrkernel* link = tvrkernel(1);
        link->stop();
        QTRY_VERIFY_WITH_TIMEOUT(link->state() != Tvrkernel::Login, waitMs);
        emit Director::getInstance()->outTvrkernel(link);
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), waitMs);
    }
};

MAINWINDOW_TEST_MAIN(TestMainWindowLogin)
#include "tst_mainwindowlogin.moc"
