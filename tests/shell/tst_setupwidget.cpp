// A window put at its saved size and position, or where the window system
// places it when none was saved (the offscreen screen is 800 x 600 at 0, 0).
#include "shell/setupwidget.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtTest>

// Each row passes setupWidget a saved size, a saved position and a fallback, then checks the
// returned flag and the window's final size and position.
class TestSetupWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The off-screen rows are reckoned against this geometry: 5000 lies past both edges, -900
        // before both.
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 800, 600));
    }

    void placing_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("position");
        // -1 in every row meaning no fallback; any other value is used for both coordinates, so 15
        // puts the window at (15, 15).
        QTest::addColumn<int>("fallback");
        QTest::addColumn<QSize>("shownSize");
        QTest::addColumn<QPoint>("shownAt");
        // True only in the three rows whose position is off every screen, even when the window is
        // then left where it was.
        QTest::addColumn<bool>("corrected");
        const QPoint start(33, 44);
        QTest::newRow("first start: minimum size, left where it is")
            << QSize() << QPoint(0, 0) << -1 << QSize(1024, 700) << start << false;
        QTest::newRow("saved size and position") << QSize(1100, 750) << QPoint(120, 80) << -1 << QSize(1100, 750)
                                                 << QPoint(120, 80) << false;
        QTest::newRow("no size saved, position saved") << QSize() << QPoint(10, 20) << -1 << QSize(1024, 700)
                                                       << QPoint(10, 20) << false;
        QTest::newRow("zero size keeps the size") << QSize(0, 0) << QPoint(0, 0) << -1 << QSize(1200, 800) << start
                                                  << false;
        QTest::newRow("below the minimum") << QSize(300, 200) << QPoint(0, 0) << -1 << QSize(1024, 700) << start
                                           << false;
        // Only the coordinate past the screen is reset: (5000, 100) becomes (0, 100), and this
        // does not count as corrected.
        QTest::newRow("right of the screen: x brought to 0")
            << QSize(1100, 750) << QPoint(5000, 100) << -1 << QSize(1100, 750) << QPoint(0, 100) << false;
        QTest::newRow("below the screen: y brought to 0")
            << QSize(1100, 750) << QPoint(100, 5000) << -1 << QSize(1100, 750) << QPoint(100, 0) << false;
        QTest::newRow("off every screen, fallback") << QSize(1100, 750) << QPoint(5000, 5000) << 15
                                                    << QSize(1100, 750) << QPoint(15, 15) << true;
        QTest::newRow("off every screen, fallback 0") << QSize(1100, 750) << QPoint(-900, -900) << 0
                                                      << QSize(1100, 750) << QPoint(0, 0) << true;
        QTest::newRow("off every screen, no fallback") << QSize(1100, 750) << QPoint(5000, 5000) << -1
                                                       << QSize(1100, 750) << start << true;
    }

    void placing()
    {
        QFETCH(QSize, size);
        QFETCH(QPoint, position);
        QFETCH(int, fallback);
        QFETCH(QSize, shownSize);
        QFETCH(QPoint, shownAt);
        QFETCH(bool, corrected);
        QWidget window;
        // These are what the rows expect when nothing saved applies: a null size gives the 1024 x
        // 700 minimum, while a zero size keeps 1200 x 800 and no move keeps (33, 44).
        window.setMinimumSize(1024, 700);
        window.resize(1200, 800);
        window.move(33, 44);
        QCOMPARE(setupWidget(&window, size, position, fallback), corrected);
        QCOMPARE(window.size(), shownSize);
        QCOMPARE(window.pos(), shownAt);
    }
};

QTEST_MAIN(TestSetupWidget)
#include "tst_setupwidget.moc"
