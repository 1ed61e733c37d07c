// The main window's native child windows (the X windows of their own that
// some views draw into) against a Kernel with no cards: right after the
// login the ranges tab shows, and no native window of a hidden tab lies
// mapped over it. Pictures of what the X server shows of the window are
// saved under the test's folder.
#include "shell/mainwindow.h"

#include "ui_mainwindow.h"

#include "shell/style.h"
#include "tests/director/directorfixture.h"
#include "tests/shell/mainwindowmain.h"

#include <QDir>
#include <QScreen>
#include <QWindow>

#include <memory>

using namespace directorfixture;

class TestMainWindowNative : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> kernel;
    std::unique_ptr<MainWindow> window;

    // The native children of the main window whose X window is mapped or
    // exposed while the widget itself is not shown (its tab hidden): such a
    // window is drawn over whatever the shown tab has there.
    QStringList strayNatives() const
    {
        QStringList stray;
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            if (widget->isWindow() || !widget->internalWinId() || widget->isVisible())
                continue;
            QWindow* handle = widget->windowHandle();
            if (handle && (handle->isVisible() || handle->isExposed()))
                stray << QStringLiteral("%1 %2 %3x%4")
                             .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName())
                             .arg(widget->width())
                             .arg(widget->height());
        }
        return stray;
    }

    void save(const QString& name)
    {
        const QString file = QDir(qEnvironmentVariable("OPDESK_ROOT")).filePath(name + QStringLiteral(".png"));
        // What the server shows: native windows included, as the operator sees it.
        QVERIFY(QGuiApplication::primaryScreen()->grabWindow(window->winId()).save(file));
        qInfo().noquote() << "Picture:" << file;
    }

private slots:
    void initTestCase()
    {
        prepareRoot();
        velmor::style::stylize(*qApp, QStringLiteral("Tvr3x"));
        kernel = std::make_unique<SimKernel>();
        QVERIFY(kernel->listen());
        QVERIFY(configure({kernelEntry(QStringLiteral("Ядро"), kernel->port())}));
        window = std::make_unique<MainWindow>();
        window->resize(1280, 900);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        Director::getInstance()->reinit();
        QVERIFY(goOnline(1));
    }

    void cleanupTestCase()
    {
        QVERIFY(closeAllConnections());
        window.reset();
    }

    // Right after the login the ranges tab is shown with no native window of
    // another tab over it; the same after the plans tab (its web view) has
    // been shown once and left.
    void rangesTabAfterLogin()
    {
        QTabWidget* tabs = window->ui->tabWidget;
        QTRY_COMPARE_WITH_TIMEOUT(tabs->currentWidget(), window->ui->tabCustdiaps, waitMs);
        QTest::qWait(500);
        QCOMPARE(strayNatives(), QStringList());
        save(QStringLiteral("after-login"));

        window->showTab(window->ui->tabScheme);
        QTRY_VERIFY_WITH_TIMEOUT(window->ui->widget_SchemeFrame->isVisible(), waitMs);
        QTest::qWait(500);
        window->showTab(window->ui->tabCustdiaps);
        QTRY_COMPARE_WITH_TIMEOUT(tabs->currentWidget(), window->ui->tabCustdiaps, waitMs);
        QTest::qWait(500);
        QCOMPARE(strayNatives(), QStringList());
        save(QStringLiteral("ranges-after-plans"));
    }
};

MAINWINDOW_TEST_MAIN(TestMainWindowNative)
#include "tst_mainwindownative.moc"
