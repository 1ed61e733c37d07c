/*
 * Checks QFlowLayout, which places items left to right and wraps them onto new lines, and
 * QFlowFrame, which answers height-for-width through its layout. Box widgets with fixed size hints
 * make the geometry computable by hand: three 100 x 30 boxes with no margins or spacing need two
 * lines at width 250, so height 60, and one line from 301. Checks compare the trial heightForWidth
 * with a real setGeometry pass, so both paths must place items alike.
 */
#include "uikit/layouts/qflowframe.h"
#include "uikit/layouts/qflowlayout.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

namespace {

// A widget that asks for exactly the given size.
class Box : public QWidget
{
public:
    Box(int width, int height)
        : hint(width, height)
    {
    }
    QSize sizeHint() const override { return hint; }
    // Half the hint, so minimum-size checks can tell it from the hint: 100 x 30 gives 50 x 15.
    QSize minimumSizeHint() const override { return hint / 2; }

private:
    QSize hint;
};

QStringList namesOf(const QFlowLayout& layout)
{
    QStringList names;
    for (int i = 0; i < layout.count(); ++i)
        names << layout.itemAt(i)->widget()->objectName();
    return names;
}

} // namespace

class TstFlowLayout : public QObject
{
    Q_OBJECT

private slots:
    void heightFollowsWidth_data();
    void heightFollowsWidth();
    void lineCentresItsItems();
    void insertWidgetLimitsIndex();
    void sizesAndSpacing();
    void frameAnswersForItsLayout();
};

void TstFlowLayout::heightFollowsWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("two and one") << 250 << 60;
    // At exactly 300 the third box still wraps; only from 301 do all three fit on one line.
    QTest::newRow("last column wraps too") << 300 << 60;
    QTest::newRow("one line") << 301 << 30;
    QTest::newRow("one a line") << 100 << 90;
    // A line narrower than one box still takes one box, so three lines of 30 give 90.
    QTest::newRow("narrower than an item") << 50 << 90;
}

void TstFlowLayout::heightFollowsWidth()
{
    QFETCH(int, width);
    QWidget window;
    // The arguments after the parent are margin, horizontal spacing and vertical spacing, all zero
    // here.
    auto* layout = new QFlowLayout(&window, 0, 0, 0);
    for (int i = 0; i < 3; ++i)
        layout->addWidget(new Box(100, 30));
    QTEST(layout->heightForWidth(width), "height");

    // A real pass places the items where the trial said.
    layout->setGeometry(QRect(0, 0, width, 500));
    // QRect::bottom() is top plus height minus 1, hence the +1 to compare with a height.
    QCOMPARE(layout->itemAt(2)->geometry().bottom() + 1, layout->heightForWidth(width));
}

void TstFlowLayout::lineCentresItsItems()
{
    QWidget window;
    auto* layout = new QFlowLayout(&window, 4, 6, 2);
    auto* label = new Box(40, 20);
    layout->addWidget(new Box(100, 30));
    layout->addWidget(label);
    layout->addWidget(new Box(100, 30));
    layout->addWidget(new Box(100, 30));   // wraps at this width
    layout->setGeometry(QRect(10, 20, 270, 200));
    // The line is 30 high from the large boxes; the 20-high box sits (30 - 20) / 2 = 5 below the
    // line top, after margin 4, a 100 box and spacing 6.
    QCOMPARE(label->geometry(), QRect(10 + 4 + 100 + 6, 20 + 4 + 5, 40, 20));
    // The third box ends at x 266, leaving no room for another 100 before the right margin, so the
    // fourth starts a new line at 10 + 4, one line plus spacing 2 lower.
    QCOMPARE(layout->itemAt(3)->geometry().topLeft(), QPoint(14, 20 + 4 + 30 + 2));
    QCOMPARE(layout->heightForWidth(270), 4 + 30 + 2 + 30 + 4);
}

void TstFlowLayout::insertWidgetLimitsIndex()
{
    QWidget window;
    QFlowLayout layout(&window, 0, 0, 0);
    const auto named = [](const char* name) {
        auto* widget = new Box(10, 10);
        widget->setObjectName(name);
        return widget;
    };
    // Indexes are clamped: 7 appends, -3 prepends, and a null widget is ignored, giving a, b, c.
    layout.insertWidget(0, named("b"));
    layout.insertWidget(7, named("c"));
    layout.insertWidget(-3, named("a"));
    layout.insertWidget(1, nullptr);
    QCOMPARE(namesOf(layout), QStringList({"a", "b", "c"}));
    // An inserted widget is reparented to the layout's parent widget.
    QCOMPARE(layout.itemAt(0)->widget()->parentWidget(), &window);
    QVERIFY(!layout.itemAt(3));
    // Out-of-range indexes give null from both itemAt and takeAt instead of failing.
    QVERIFY(!layout.takeAt(-1));

    // A taken item belongs to the caller; the rest go with the layout.
    QLayoutItem* taken = layout.takeAt(1);
    QCOMPARE(namesOf(layout), QStringList({"a", "c"}));
    // Deleting the taken item leaves its widget a child of window, so window still deletes it.
    delete taken;
}

void TstFlowLayout::sizesAndSpacing()
{
    QWidget window;
    // -1 horizontal spacing falls back to the style's layout spacing metric; vertical spacing is
    // 7.
    auto* layout = new QFlowLayout(&window, 3, -1, 7);
    layout->addWidget(new Box(100, 30));
    layout->addWidget(new Box(60, 50));
    // The largest minimum width and height, plus the margins.
    QCOMPARE(layout->minimumSize(), QSize(50 + 6, 25 + 6));
    QCOMPARE(layout->sizeHint(), layout->minimumSize());
    // No orientations: the layout never asks for more room than its hint.
    QCOMPARE(layout->expandingDirections(), Qt::Orientations());
    QCOMPARE(layout->horizontalSpacing(), window.style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, &window));
    QCOMPARE(layout->verticalSpacing(), 7);
    // Without a parent widget, -1 is returned unchanged.
    QCOMPARE(QFlowLayout(0, -1, -1).horizontalSpacing(), -1);

    // A wrapped container keeps its margins around the widget.
    auto* inner = new Box(20, 10);
    // The widget goes into a container with its own layout carrying margins 1, 2, 3, 4 for left,
    // top, right and bottom.
    layout->addWidgetWithMargins(inner, 1, 2, 3, 4);
    QWidget* container = layout->itemAt(2)->widget();
    QCOMPARE(container->parentWidget(), &window);
    QCOMPARE(inner->parentWidget(), container);
    QCOMPARE(container->layout()->contentsMargins(), QMargins(1, 2, 3, 4));
}

void TstFlowLayout::frameAnswersForItsLayout()
{
    QFlowFrame frame;
    // Without a layout the frame reports no height-for-width.
    QVERIFY(!frame.hasHeightForWidth());
    auto* layout = new QFlowLayout(&frame, 0, 0, 0);
    for (int i = 0; i < 3; ++i)
        layout->addWidget(new Box(100, 30));
    frame.resize(250, 10);
    QVERIFY(frame.hasHeightForWidth());
    // Matches the layout's own answer: three boxes on one line are 30 high.
    QCOMPARE(frame.heightForWidth(301), 30);
    // The hint takes the current width 250 and the layout's height at that width, two lines of 30.
    QCOMPARE(frame.sizeHint(), QSize(250, 60));
    // 50 is the widest minimum width (100 / 2); 60 is still the height at the current width.
    QCOMPARE(frame.minimumSizeHint(), QSize(50, 60));
    QCOMPARE(frame.sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
}

QTEST_MAIN(TstFlowLayout)
#include "tst_flowlayout.moc"
