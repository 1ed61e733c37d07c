/*
 * Checks that each named colour in the palette namespace holds exact RGB values at full opacity,
 * using Qt's data-driven tests. colours_data lists one row per constant with its expected red,
 * green and blue, and colours runs once per row, fetching those columns by name. A separate test
 * checks that a few pairs of similar colours stay distinct.
 */
#include "core/vocab/palette.h"

#include <QtTest>

namespace palette = velmor::tvra::color::palette;

class TestPalette : public QObject
{
    Q_OBJECT

private slots:
    // Column names and types must match the QFETCH calls in colours exactly, or the fetch fails at
    // run time; a new palette constant is covered only once it has a row here.
    void colours_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<int>("red");
        QTest::addColumn<int>("green");
        QTest::addColumn<int>("blue");
        QTest::newRow("bg_white") << palette::bg_white << 255 << 255 << 255;
        QTest::newRow("bd_green") << palette::bd_green << 0 << 128 << 0;
        QTest::newRow("bd_red") << palette::bd_red << 255 << 0 << 0;
        QTest::newRow("bd_blue") << palette::bd_blue << 0 << 0 << 255;
        QTest::newRow("bg_green") << palette::bg_green << 188 << 252 << 193;
        QTest::newRow("bg_red") << palette::bg_red << 254 << 142 << 133;
        QTest::newRow("bg_blue") << palette::bg_blue << 187 << 187 << 255;
        QTest::newRow("bg_dblue") << palette::bg_dblue << 117 << 117 << 255;
        QTest::newRow("bg_lgray") << palette::bg_lgray << 227 << 227 << 227;
        QTest::newRow("bg_lgray2") << palette::bg_lgray2 << 219 << 219 << 219;
        QTest::newRow("bg_gray") << palette::bg_gray << 192 << 192 << 192;
        QTest::newRow("bg_gray2") << palette::bg_gray2 << 175 << 175 << 175;
        QTest::newRow("bg_violet") << palette::bg_violet << 220 << 153 << 234;
        QTest::newRow("bg_purple") << palette::bg_purple << 236 << 236 << 255;
        QTest::newRow("bg_yellow") << palette::bg_yellow << 250 << 254 << 63;
        QTest::newRow("bg_yellow2") << palette::bg_yellow2 << 198 << 203 << 1;
        QTest::newRow("bg_yellow3") << palette::bg_yellow3 << 255 << 224 << 64;
        QTest::newRow("bg_yellow4") << palette::bg_yellow4 << 255 << 224 << 128;
        QTest::newRow("bg_orange") << palette::bg_orange << 255 << 160 << 0;
        QTest::newRow("bg_orange2") << palette::bg_orange2 << 255 << 224 << 0;
        QTest::newRow("bg_acidgreen") << palette::bg_acidgreen << 0 << 255 << 0;
        QTest::newRow("bg_acidred") << palette::bg_acidred << 255 << 74 << 74;
        QTest::newRow("bg_acidred2") << palette::bg_acidred2 << 255 << 50 << 100;
        QTest::newRow("bg_acidblue") << palette::bg_acidblue << 62 << 62 << 255;
        QTest::newRow("bg_black") << palette::bg_black << 0 << 0 << 0;
        QTest::newRow("fg_white") << palette::fg_white << 240 << 255 << 255;
        // Rows may share values: fg_green equals bg_green (188, 252, 193), fg_red equals
        // bg_acidred (255, 74, 74) and fg_blue equals bg_acidblue (62, 62, 255); only the pairs in
        // nearNeighboursDiffer must differ.
        QTest::newRow("fg_green") << palette::fg_green << 188 << 252 << 193;
        QTest::newRow("fg_green2") << palette::fg_green2 << 0 << 158 << 0;
        QTest::newRow("fg_green3") << palette::fg_green3 << 0 << 128 << 0;
        QTest::newRow("fg_red") << palette::fg_red << 255 << 74 << 74;
        QTest::newRow("fg_red3") << palette::fg_red3 << 255 << 0 << 0;
        QTest::newRow("fg_dred") << palette::fg_dred << 188 << 0 << 0;
        QTest::newRow("fg_blue") << palette::fg_blue << 62 << 62 << 255;
        QTest::newRow("fg_blue3") << palette::fg_blue3 << 0 << 0 << 255;
        QTest::newRow("fg_dblue") << palette::fg_dblue << 7 << 18 << 131;
        QTest::newRow("fg_black") << palette::fg_black << 0 << 0 << 0;
        QTest::newRow("fg_dkgray") << palette::fg_dkgray << 85 << 85 << 85;
        QTest::newRow("fg_gray3") << palette::fg_gray3 << 128 << 128 << 128;
        QTest::newRow("fg_ltgray") << palette::fg_ltgray << 192 << 192 << 192;
    }

    void colours()
    {
        QFETCH(QColor, color);
        QFETCH(int, red);
        QFETCH(int, green);
        QFETCH(int, blue);
        QVERIFY(color.isValid());
        // The expected colour is built with alpha 255, so a constant with any transparency fails
        // even when its red, green and blue match.
        QCOMPARE(color, QColor(red, green, blue, 255));
    }

    void nearNeighboursDiffer()
    {
        // Each pair is close in name or value, e.g. fg_white (240, 255, 255) against bg_white
        // (255, 255, 255), so aliasing one to the other fails here.
        QVERIFY(palette::fg_white != palette::bg_white);
        QVERIFY(palette::bg_red != palette::bd_red);
        QVERIFY(palette::bg_red != palette::bg_acidred);
    }
};

QTEST_GUILESS_MAIN(TestPalette)
#include "tst_palette.moc"
