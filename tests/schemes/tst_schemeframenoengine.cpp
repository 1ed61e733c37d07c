// The plan frame in a process whose web engine cannot start (root, its
// sandbox left on): the frame makes no web view, which would end the process,
// and its cover says why there is no plan, whatever it was asked to show.
#include "schemes/schemeframewidget.h"
#include "schemes/schemeviewwidget.h"
#include "shell/style.h"
#include "tests/testroot.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QWebEngineView>
#include <QtTest>

#include <unistd.h>

class TestSchemeFrameNoEngine : public QObject {
    Q_OBJECT

private slots:
    void saysWhyThereAreNoPlans()
    {
        if (::getuid() != 0)
            QSKIP("the web engine refuses its sandbox only to root");
        velmor::style::stylize(*qApp, QStringLiteral("Tvr3x"));
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("plans are off.*QTWEBENGINE_DISABLE_SANDBOX=1")));
        QVERIFY(!SchemeViewWidget::engineRefusal().isEmpty());

        SchemeFrameWidget frame;
        frame.resize(530, 300);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QVERIFY(frame.findChildren<QWebEngineView*>().isEmpty());
        const QLabel* cover = frame.coverLabel();
        QVERIFY(cover->isVisible());
        QCOMPARE(cover->text(), SchemeViewWidget::unavailableText());
        QCOMPARE(cover->property("styleclass").toString(), QStringLiteral("error_lt"));
        // Asked to show a text, the frame still says why.
        frame.setText(QStringLiteral("Нет плана"));
        QCOMPARE(cover->text(), SchemeViewWidget::unavailableText());
        QVERIFY(QDir().mkpath(testroot::path()));
        QVERIFY(frame.grab().save(QDir(testroot::path()).filePath(QStringLiteral("schemeframe-noengine.png"))));
    }
};

int main(int argc, char** argv)
{
    // As from an administrator's shell: the sandbox variable unset before the
    // program's own preparation.
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    SchemeViewWidget::init();
    QApplication app(argc, argv);
    TestSchemeFrameNoEngine test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_schemeframenoengine.moc"
