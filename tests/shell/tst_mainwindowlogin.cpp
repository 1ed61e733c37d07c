// The main window's login dialog against the notice that a connection went
// out, which reaches the window queued: a notice that arrives after the same
// connection asked for the login again (its states passed while the event
// loop was busy) leaves the dialog open; a notice for a connection that is
// really out closes it. And the login the connection sends by itself after a
// drop, refused: the operator gets the dialog and the reason.
#include "shell/mainwindow.h"

#include "director/directortypes.h"
#include "shell/loginform.h"
#include "tests/director/directorfixture.h"
#include "tests/shell/mainwindowmain.h"
#include "uikit/forms/msgform.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSGRendererInterface>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace directorfixture;

namespace {

// The shown message window whose label of that name holds the text, or null.
MsgForm* shownMessage(const char* label, const QString& text)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* form = qobject_cast<MsgForm*>(widget);
        if (!form || !form->isVisible())
            continue;
        const QLabel* shown = form->findChild<QLabel*>(QLatin1String(label));
        if (shown && shown->isVisible() && shown->text() == text)
            return form;
    }
    return nullptr;
}

const QString lostConnection = QStringLiteral("Обрыв связи с сервером\nСообщите об этом системному администратору");

} // namespace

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

    // The login the connection sends by itself after a drop, refused by a
    // changed password or by rights over their bound: the login dialog opens,
    // the reason comes in its own box, and the box of the lost connection
    // stays up until the operator is in again.
    void failedReloginAsksTheOperator_data()
    {
        QTest::addColumn<bool>("rightsRefused");
        QTest::addColumn<QString>("reason");
        QTest::newRow("password changed") << false
                                          << QStringLiteral("Не опознано имя пользователя или пароль, проверьте "
                                                            "правильность ввода имени пользователя и пароля");
        QTest::newRow("rights over their bound")
            << true << QStringLiteral("Права оператора не получены: данных больше, чем может принять рабочее место");
    }

    void failedReloginAsksTheOperator()
    {
        QFETCH(bool, rightsRefused);
        QFETCH(QString, reason);
        Tvrkernel* link = tvrkernel(1);
        link->start();
        QVERIFY(goOnline(1));
        QTRY_VERIFY_WITH_TIMEOUT(!LoginForm::of(link), waitMs);

        const int userid = kernel->login->userid(QStringLiteral("operator"));
        // The simulator takes the operator's login again, also when a row fails.
        const auto restoreSim = [this, userid] {
            kernel->login->rightsFrameBytes = 0;
            kernel->login->addAccount(QStringLiteral("operator"), QStringLiteral("secret"), userid);
        };
        const auto restore = qScopeGuard(restoreSim);
        if (rightsRefused)
            kernel->login->rightsFrameBytes = 4195666;
        else
            kernel->login->addAccount(QStringLiteral("operator"), QStringLiteral("changed"), userid);

        // The reason's box waits for the operator: it is looked at and closed
        // from within its own loop.
        bool answered = false;
        bool dialogShown = false;
        bool lostShown = false;
        QTimer answerer;
        connect(&answerer, &QTimer::timeout, [&] {
            MsgForm* box = shownMessage("label_f2_text", reason);
            if (!box)
                return;
            answerer.stop();
            LoginForm* dialog = LoginForm::of(link);
            dialogShown = dialog && dialog->isVisible();
            const QString tag =
                QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
            const QString root = qEnvironmentVariable("OPDESK_ROOT") + QStringLiteral("/relogin-") + tag;
            box->grab().save(root + QStringLiteral("-reason.png"));
            if (dialog)
                dialog->grab().save(root + QStringLiteral("-login.png"));
            MsgForm* lost = shownMessage("label_f1_info", lostConnection);
            lostShown = lost != nullptr;
            if (lost)
                lost->grab().save(root + QStringLiteral("-lost.png"));
            answered = true;
            box->close();
        });
        answerer.start(10);
        kernel->sim->drop();
        QTRY_VERIFY_WITH_TIMEOUT(answered, waitMs);
        QCOMPARE(link->state(), Tvrkernel::LoginFail);
        QVERIFY(dialogShown);
        QVERIFY(lostShown);
        QVERIFY(LoginForm::of(link));
        QVERIFY(shownMessage("label_f1_info", lostConnection));

        restoreSim();
        QVERIFY(link->sendAuth(QStringLiteral("operator"), QStringLiteral("secret")));
        QTRY_VERIFY_WITH_TIMEOUT(link->state() == Tvrkernel::Online, waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!LoginForm::of(link), waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!shownMessage("label_f1_info", lostConnection), waitMs);
    }
};

MAINWINDOW_TEST_MAIN(TestMainWindowLogin)
#include "tst_mainwindowlogin.moc"
