// The request and mark editors drawn on the X server, new and existing, each
// grabbed to a picture under the test root: the yellow attention mark shows
// beside an unknown card number and is gone for a found one.

#include "editorfixture.h"

#include <QImage>
#include <QtTest>

#include <functional>

using namespace editorfixture;

namespace {

using Build = std::function<QDialog*(ItemListModel*)>;

// Whether the strip right of the card number holds the mark's yellow.
bool attentionDrawn(QWidget* editor, const QImage& picture)
{
    // The strip is 40 pixels wide and starts at the right edge of the card-number field, mapped
    // into editor coordinates; each point is then scaled to the grabbed image, because the grab
    // may be larger than the widget on a high-density screen (for example, x = 150 on a 300-wide
    // editor grabbed at 600 pixels reads image column 300).
    QLineEdit* edit = custnumEdit(editor);
    const QRect strip(edit->mapTo(editor, QPoint(edit->width(), 0)), QSize(40, edit->height()));
    for (int y = strip.top(); y <= strip.bottom(); ++y) {
        for (int x = strip.left(); x <= strip.right(); ++x) {
            const QColor c = picture.pixelColor(x * picture.width() / editor->width(),
                                                y * picture.height() / editor->height());
            // The test accepts strong red, middling green and little blue, so yellow and amber
            // match; white and grey fail on blue, and pure red fails on green.
            if (c.red() > 200 && c.green() > 150 && c.green() < 235 && c.blue() < 100)
                return true;
        }
    }
    return false;
}

} // namespace

// Registering the std::function type lets each data row carry its own editor factory in a QTest
// column.
Q_DECLARE_METATYPE(Build)

class TestTechjoEditorLooks : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> kernel;
    // The list is created once in initTestCase with the test object as parent, so every row shares
    // the same filled list.
    ItemListModel* techmans = nullptr;

private slots:
    // QVERIFY here stops the whole test case when the simulated kernel does not start, before any
    // editor is built.
    void initTestCase()
    {
        kernel = startKernel();
        QVERIFY(kernel);
        techmans = new ItemListModel(this, ItemListModel::SortByKey, false);
        fillTechmans(techmans);
    }

    void cleanupTestCase()
    {
        QVERIFY(closeAllConnections());
    }

    void editor_data()
    {
        // Each row gives a factory, the file name the grab is saved under, and whether the
        // attention mark is expected.
        QTest::addColumn<Build>("build");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<bool>("attention");

        // The card number "777" names no card, so the new request must show the mark.
        QTest::newRow("new request, unknown card")
            << Build([](ItemListModel* list) { return new TechreqEditor(nullptr, 1, list, QStringLiteral("777")); })
            << "techreq-new.png" << true;
        // An existing request on the known card "1234" must find it and hide the mark.
        QTest::newRow("existing request") << Build([](ItemListModel* list) {
            return new TechreqEditor(nullptr, 1, list, QStringLiteral("Сервис-Плюс"), 12, QStringLiteral("1234"),
                                     QStringLiteral("Date: everyday; clientdate 05.03.2021 Time: from 8:00:00 to "
                                                    "17:30:00"),
                                     QDateTime(QDate(2026, 11, 2), QTime(9, 15)), QDateTime(),
                                     QStringLiteral("Не ставится на охрану"), QStringLiteral("Звонить заранее"),
                                     QString());
        }) << "techreq-existing.png" << false;
        // An empty card number also names no card, so a new mark shows the mark as well.
        QTest::newRow("new mark, no card number")
            << Build([](ItemListModel* list) { return new TechmarkEditor(nullptr, 1, list, QString()); })
            << "techmark-new.png" << true;
        QTest::newRow("existing mark") << Build([](ItemListModel* list) {
            return new TechmarkEditor(nullptr, 1, list, QStringLiteral("Охрана-Центр"), 14,
                                      QDateTime(QDate(2026, 10, 1), QTime(14, 20)), QStringLiteral("1234.2"),
                                      QStringLiteral("Заменён аккумулятор"));
        }) << "techmark-existing.png" << false;
    }

    void editor()
    {
        QFETCH(Build, build);
        QFETCH(QString, picture);
        QFETCH(bool, attention);

        // The factories pass a null parent, so each editor is a top-level window owned only by
        // this unique_ptr.
        std::unique_ptr<QDialog> editor(build(techmans));
        editor->show();
        // The grab is taken only after the window is exposed; an earlier grab could come back
        // unpainted.
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        const QImage image = editor->grab().toImage();
        // The picture is saved before the comparisons, so it is left under the test root even when
        // a check fails.
        QVERIFY(image.save(testroot::path() + QLatin1Char('/') + picture));
        // The editor's own state and the drawn pixels are checked separately, so a mark that is
        // set but not painted still fails.
        QCOMPARE(attentionShown(editor.get()), attention);
        QCOMPARE(attentionDrawn(editor.get(), image), attention);
    }
};

QTEST_MAIN(TestTechjoEditorLooks)
#include "tst_techjoeditorlooks.moc"
