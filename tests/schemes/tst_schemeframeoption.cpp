// The scheme frame started with the page-file option of the program's command
// line, "--html:<path>", here a relative path to a page that never reports
// ready, beside options the frame does not read: the option's reading, the
// path made absolute against the working folder, and the error cover.
#include "schemes/schemeframewidget.h"
#include "schemes/schemeviewer.h"
#include "schemes/schemeviewwidget.h"
#include "shell/style.h"
#include "tests/director/directorfixture.h"
#include "tests/kernel/logcollector.h"
#include "tests/schemes/schemeviewtest.h"
#include "tests/testpaths.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWebEngineView>
#include <QtTest>

#include <memory>
#include <vector>

using namespace directorfixture;

class TestSchemeFrameOption : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void argument_data();
    void argument();
    void pageNeverReady();
    void viewerClosedWhilePageLoads_data();
    void viewerClosedWhilePageLoads();

private:
    std::unique_ptr<SimKernel> kernel;
};

void TestSchemeFrameOption::initTestCase()
{
    logcollector::install();
    prepareRoot();
    velmor::style::stylize(*qApp, QStringLiteral("Tvr3x"));
    kernel = std::make_unique<SimKernel>();
    QVERIFY(kernel->listen());
    QVERIFY(configure({kernelEntry(QStringLiteral("Ядро"), kernel->port())}));
    Director::getInstance()->reinit();
    QVERIFY(goOnline(1));
}

void TestSchemeFrameOption::cleanupTestCase()
{
    QVERIFY(closeAllConnections());
    qInstallMessageHandler(logcollector::previous());
}

void TestSchemeFrameOption::argument_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::newRow("page file") << "html" << "neverready.html";
    QTest::newRow("another option") << "log" << "3";
    QTest::newRow("absent") << "pack" << "";
    QTest::newRow("a bare word is no option") << "extra" << "";
}

void TestSchemeFrameOption::argument()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QCOMPARE(getArgByName(name), value);
}

// The page file of the option, relative to the working folder, is loaded and
// never reports ready: the frame shows its error and asks the Kernel nothing.
void TestSchemeFrameOption::pageNeverReady()
{
    const QString folder = testpaths::source(QStringLiteral("tests/schemes"));
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder));
    SchemeFrameWidget frame;
    frame.resize(400, 300);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    frame.view()->setLoadTimeout(1500);
    const int from = logcollector::lines().size();
    frame.setScheme(1, 1, false);
    QDir::setCurrent(previous);

    QCOMPARE(frame.coverLabel()->text(), QStringLiteral("Не удалось загрузить модуль"));
    QVERIFY(frame.coverLabel()->isVisible());
    QCOMPARE(frame.coverLabel()->property("styleclass").toString(), QStringLiteral("error_lt"));
    QCOMPARE(frame.coverLabel()->palette().color(QPalette::WindowText), QColor(0xF1, 0, 0));
    const QString page = QDir(folder).absoluteFilePath(QStringLiteral("neverready.html"));
    // The page was asked for; on a loaded machine (an instrumented build) its
    // navigation may commit only after the load's time-out.
    QTRY_COMPARE_WITH_TIMEOUT(frame.view()->findChild<QWebEngineView*>()->url(), QUrl::fromLocalFile(page), 60000);
    QCOMPARE(logcollector::lines().mid(from).filter(QStringLiteral("load \"%1\"").arg(page)).size(), 1);
    QCOMPARE(kernel->countOf(598), 0);
    QVERIFY(frame.grab().save(QDir(testroot::path()).filePath(QStringLiteral("schemeframe-option-page.png"))));
}

// The plan viewer closed while its frame waits for the page, in the local
// event loop of the wait: by Esc, by its close button, or shut with its
// connection. The window hides at once and stays until the wait is over,
// then goes; before, it was deleted inside the wait, and the frame went on
// in freed memory when the wait returned (a heap corruption, later a
// "double free or corruption").
void TestSchemeFrameOption::viewerClosedWhilePageLoads_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Esc") << "esc";
    QTest::newRow("close button") << "close";
    QTest::newRow("shut with its connection") << "shut";
}

void TestSchemeFrameOption::viewerClosedWhilePageLoads()
{
    QFETCH(QString, how);
    const QString folder = testpaths::source(QStringLiteral("tests/schemes"));
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder));
    Schemeviewer::show(nullptr, 1, 0);
    QPointer<Schemeviewer> viewer = Schemeviewer::instance;
    QVERIFY(viewer);
    QVERIFY(QTest::qWaitForWindowExposed(viewer.data()));
    auto* frame = viewer->findChild<SchemeFrameWidget*>(QStringLiteral("widget_SchemeFrame"));
    QVERIFY(frame);
    const QPointer<SchemeViewWidget> view = frame->view();
    view->setLoadTimeout(1500);

    bool closedInWait = false;
    bool keptInWait = false;
    QTimer::singleShot(0, qApp, [&] {
        closedInWait = view && view->isLoading();
        if (how == QLatin1String("esc"))
            QTest::keyClick(viewer.data(), Qt::Key_Escape);
        else if (how == QLatin1String("close"))
            viewer->close();
        else
            Schemeviewer::shut(1);
    });
    QTimer::singleShot(500, qApp, [&] { keptInWait = viewer && !viewer->isVisible() && view && view->isLoading(); });
    frame->setScheme(1, 1, false);
    QDir::setCurrent(previous);

    QVERIFY(closedInWait);
    QVERIFY(keptInWait);
    QVERIFY(!Schemeviewer::instance);
    QTRY_VERIFY_WITH_TIMEOUT(!viewer, waitMs);
    QCOMPARE(kernel->countOf(598), 0);
}

// The program's command line as the operator may give it: the page file
// relative to the working folder, another option and a bare word.
int main(int argc, char** argv)
{
    schemeviewtest::startEngine();
    static char page[] = "--html:neverready.html";
    static char other[] = "--log:3";
    static char bare[] = "extra";
    std::vector<char*> arguments(argv, argv + argc);
    arguments.insert(arguments.begin() + 1, {page, other, bare});
    arguments.push_back(nullptr);
    int count = argc + 3;
    QApplication app(count, arguments.data());
    TestSchemeFrameOption test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_schemeframeoption.moc"
