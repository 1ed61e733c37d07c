/*
 * Shows real MainWindow instances on a window system and checks what the operator first sees. The
 * three QML strips have to reach Ready with the widget as high as its root item, along with the
 * tab, menu and status bar counts. Pictures of the window and of the quit question are saved under
 * OPDESK_ROOT. initTestCase installs the Qt warning collector first, and windowAsShown requires
 * that nothing was collected by its end.
 */
#include "shell/mainwindow.h"

#include "tests/director/directorfixture.h"
#include "tests/shell/qtwarnings.h"
#include "tests/shell/mainwindowmain.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QDir>
#include <QMenuBar>
#include <QQuickItem>
#include <QQuickWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>


// The main window on a real window system: the three panels show their
// loading cover, and the window is saved as a picture.
class TestMainWindowLook : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests and prepares the root folder that OPDESK_ROOT points the saved
    // pictures to.
    void initTestCase();
    void windowAsShown();
    void quitQuestion();
};

void TestMainWindowLook::initTestCase()
{
    directorfixture::prepareRoot();
    // The collector is installed before any window is built, so warnings raised while the window
    // is built and shown are caught too.
    qtwarnings::install();
}

void TestMainWindowLook::windowAsShown()
{
    // A fresh window per test, destroyed at the end of the function.
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QStringList panels{QStringLiteral("quick_Custnav"), QStringLiteral("quick_Deskinfo"),
                             QStringLiteral("quick_Custcmds")};
    for (const QString& name : panels) {
        auto* panel = window.findChild<QQuickWidget*>(name);
        QVERIFY(panel);
        // QML loading can take time, so each strip gets up to 5000 ms to reach Ready.
        QTRY_COMPARE_WITH_TIMEOUT(panel->status(), QQuickWidget::Ready, 5000);
        QVERIFY(panel->rootObject());
        // The strip is as high as its cover.
        QCOMPARE(panel->height(), int(panel->rootObject()->height()));
        QVERIFY(panel->isVisible());
    }
    // Fixed counts of 10 tabs and 10 top-level menu actions: adding or removing one means updating
    // this test.
    QCOMPARE(window.findChild<QTabWidget*>(QStringLiteral("tabWidget"))->count(), 10);
    QVERIFY(window.menuBar()->isVisible());
    QCOMPARE(window.menuBar()->actions().size(), 10);
    QVERIFY(window.statusBar()->isVisible());
    // A short pause lets the first frames settle before the picture is taken.
    QTest::qWait(300);

    const QString file = QDir(qEnvironmentVariable("OPDESK_ROOT")).filePath(QStringLiteral("mainwindow.png"));
    QVERIFY(window.grab().save(file));
    qInfo().noquote() << "The window as shown:" << file;
    // The list is printed on failure, so any Qt warning during the test shows what went wrong.
    QVERIFY2(qtwarnings::all().isEmpty(), qPrintable(qtwarnings::text()));
}

// The question asked on closing, as the operator sees it; No keeps the window.
void TestMainWindowLook::quitQuestion()
{
    // The quit question runs while close() is still in progress, so it can only be answered from a
    // timer.
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString file = QDir(qEnvironmentVariable("OPDESK_ROOT")).filePath(QStringLiteral("quitconfirm.png"));
    QString text;
    QSize size;
    bool saved = false;
    // Fires 300 ms later inside the question's own event loop. It reads the QuitConfirm dialog's
    // label and size, saves its picture and clicks No.
    QTimer::singleShot(300, &window, [&] {
        auto* dialog = window.findChild<QDialog*>(QStringLiteral("QuitConfirm"));
        if (!dialog)
            return;
        text = dialog->findChild<QLabel*>(QStringLiteral("label"))->text();
        size = dialog->size();
        saved = dialog->grab().save(file);
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::No)->click();
    });
    // No refuses the close, so close() returns false and the window stays visible.
    QVERIFY(!window.close());
    QVERIFY(saved);
    qInfo().noquote() << "The quit question:" << file;
    QCOMPARE(text, QStringLiteral("Выйти из программы?"));
    // The dialog must keep its 300×125 size.
    QCOMPARE(size, QSize(300, 125));
    QVERIFY(window.isVisible());
}

MAINWINDOW_TEST_MAIN(TestMainWindowLook)
#include "tst_mainwindowlook.moc"
