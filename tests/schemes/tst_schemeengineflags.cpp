// The plans' web-engine preparation in a process whose environment already
// holds Chromium flags, as an administrator sets them: "--no-sandbox" there
// keeps its effect, so that the program run as root knows it may make plans.
#include "schemes/schemeviewwidget.h"

#include <QApplication>
#include <QtTest>

namespace {

// The environment's flags as the process started with them.
const QByteArray operatorFlags("--no-sandbox  --disable-gpu");

} // namespace

class TestSchemeEngineFlags : public QObject {
    Q_OBJECT

private slots:
    void operatorsFlagsKept()
    {
        const QList<QByteArray> flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").split(' ');
        QVERIFY(flags.contains("--no-sandbox"));
        QVERIFY(flags.contains("--disable-gpu"));
        QCOMPARE(flags.count("--log-level=3"), 1);
        QVERIFY(!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"));
    }

    // Without the sandbox variable, the flag alone lets plans run as root.
    void plansAllowed() { QCOMPARE(SchemeViewWidget::engineRefusal(), QString()); }
};

int main(int argc, char** argv)
{
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", operatorFlags);
    SchemeViewWidget::init();
    QApplication app(argc, argv);
    TestSchemeEngineFlags test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_schemeengineflags.moc"
