#include "core/vocab/palette.h"
#include "shell/style.h"
#include "uikit/qtablegrid.h"
#include "uikit/tvrmvc.h"
#include "tests/testroot.h"

#include <QDir>
#include <QStandardItemModel>
#include <QTest>

using namespace velmor::tvra;
namespace palette = color::palette;

// A table grid with the default table delegate on a real X server, in the
// theme the operator sees: selected rows keep their status colours in a
// stronger shade while the window is active and look unselected once another
// window is. The pictures are left in the test's root folder to be looked at.
class TestTableLook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void selectionColours();
};

namespace {

struct Row
{
    QString text;
    QColor background; // invalid: none
    bool selected;
    QColor active; // invalid: lighter than an unselected row without colour
    QColor inactive; // invalid: as an unselected row without colour
};

QColor cellColour(const QImage& image, QTableView& view, int row)
{
    const QRect rect = view.visualRect(view.model()->index(row, 1));
    // Right of the text, inside the cell.
    const QPoint at = view.viewport()->mapTo(&view, QPoint(rect.right() - 6, rect.center().y()));
    return image.pixelColor(at * image.devicePixelRatio());
}

void save(const QImage& image, const QString& name)
{
    const QString folder = testroot::path();
    QDir().mkpath(folder);
    QVERIFY(image.save(folder + "/" + name));
}

} // namespace

void TestTableLook::initTestCase()
{
    velmor::style::stylize(*qApp, QStringLiteral("Tvr3x"));
}

void TestTableLook::selectionColours()
{
    const QList<Row> rows{
        {"Тревога", palette::bg_red, true, palette::bg_acidred, palette::bg_red},
        {"Под охраной", palette::bg_green, true, palette::bg_acidgreen, palette::bg_green},
        {"Неисправность", palette::bg_yellow, true, palette::bg_yellow2, palette::bg_yellow},
        {"Без цвета", QColor(), true, QColor(), QColor()},
        {"Другой цвет", QColor(200, 100, 100), true, QColor(200, 49, 49), QColor(200, 100, 100)},
        {"Не выбрана", palette::bg_blue, false, palette::bg_blue, palette::bg_blue},
        {"Без цвета, не выбрана", QColor(), false, QColor(), QColor()},
    };
    const int plain = rows.size() - 1;
    QStandardItemModel model(rows.size(), 2);
    model.setHorizontalHeaderLabels({"Состояние", "Объект"});
    for (int i = 0; i < rows.size(); ++i) {
        for (int column = 0; column < 2; ++column) {
            auto* item = new QStandardItem(column == 0 ? rows[i].text : QString::number(100 + i));
            if (rows[i].background.isValid())
                item->setBackground(rows[i].background);
            model.setItem(i, column, item);
        }
    }

    QTableGrid grid;
    grid.setWordWrap(false);
    grid.setSelectionMode(QAbstractItemView::MultiSelection);
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.verticalHeader()->hide();
    grid.resize(480, 220);
    grid.show();
    grid.activateWindow(); // no window manager activates it on the test's X server
    QVERIFY(QTest::qWaitForWindowActive(&grid));
    mvc::setup(&grid, &model, false, mvc::defaultTableItemDelegate, false);
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].selected)
            grid.selectRow(i);
    }

    const QImage active = grid.grab().toImage();
    save(active, "tablegrid-active.png");
    const QColor unselected = cellColour(active, grid, plain);
    for (int i = 0; i < plain; ++i) {
        const QColor colour = cellColour(active, grid, i);
        if (rows[i].active.isValid())
            QCOMPARE(colour, rows[i].active);
        else
            QVERIFY2(colour.lightness() > unselected.lightness(), qPrintable(colour.name() + " " + unselected.name()));
    }

    QWidget other;
    other.setGeometry(600, 0, 100, 100);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QTRY_VERIFY_WITH_TIMEOUT(!grid.isActiveWindow(), 5000);
    const QImage inactive = grid.grab().toImage();
    save(inactive, "tablegrid-inactive.png");
    QCOMPARE(cellColour(inactive, grid, plain), unselected);
    for (int i = 0; i < plain; ++i) {
        const QColor& expected = rows[i].inactive;
        QCOMPARE(cellColour(inactive, grid, i), expected.isValid() ? expected : unselected);
    }
}

QTEST_MAIN(TestTableLook)
#include "tst_tablelook.moc"
