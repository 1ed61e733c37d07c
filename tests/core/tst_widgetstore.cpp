/*
 * Checks that sizes, positions and fonts saved through the widget store load back, how saved keys
 * are grouped, and how bad stored values are reported. The store file lives under the test root.
 * initTestCase wipes that config home and points the QSettings user scope there before
 * Global::getInstance is first called. init deletes the store file, so each slot starts with an
 * empty store. The store helper writes raw INI values into the same file the store reads.
 */
#include "core/app/global.h"
#include "core/gui/widgetstore.h"
#include "tests/testroot.h"

#include <QtTest>
#include <QWidget>

using namespace velmor::tvra::ini::local;

class TestWidgetStore : public QObject
{
    Q_OBJECT

private:
    QString configHome = testroot::path() + QStringLiteral("/home/.config");

    // The slots assert that save creates exactly this file, so this path must match where the
    // store writes.
    QString storePath() const { return configHome + QStringLiteral("/velmor/taviroa-arm/opdesk/widgets.conf"); }

    // Writes raw values into the store as a hand-edited file would hold them.
    void store(QString const& group, QString const& key, QVariant const& value)
    {
        QSettings settings(storePath(), QSettings::IniFormat);
        // With an empty group the key sits at the top level. Group "w" and key "Width" give
        // "w/Width".
        settings.setValue(group.isEmpty() ? key : group + QLatin1Char('/') + key, value);
    }

private slots:
    void initTestCase()
    {
        QDir(configHome).removeRecursively();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configHome);
        velmor::tvra::Global::getInstance();
    }

    void init()
    {
        QFile::remove(storePath());
    }

    void sizeAndPositionRoundTrip()
    {
        QWidget window;
        window.setObjectName(QStringLiteral("MainWindow"));
        window.resize(640, 480);
        window.move(30, 40);
        save(&window, {Size, Position});
        QVERIFY(QFile::exists(storePath()));

        QSize size;
        // Starting from (-1, -1) shows that loadPosition really wrote the point.
        QPoint point(-1, -1);
        QVERIFY(loadSize(&window, size));
        QCOMPARE(size, QSize(640, 480));
        QVERIFY(loadPosition(&window, point));
        QCOMPARE(point, QPoint(30, 40));

        // A later save of the font alone leaves the geometry in place.
        save(&window, {Font});
        size = QSize();
        QVERIFY(loadSize(&window, size));
        QCOMPARE(size, QSize(640, 480));
        QFont font;
        QVERIFY(loadFont(&window, font));
        QCOMPARE(font, window.font());
    }

    void groupsByParent()
    {
        QWidget parent;
        parent.setObjectName(QStringLiteral("Dialog"));
        QWidget widget;
        widget.setObjectName(QStringLiteral("table"));
        widget.resize(100, 50);
        // With a parent, the keys go under the parent's object name and then the widget's, as in
        // "Dialog/table/Width". A load without the same parent does not find them.
        save(&widget, {Size}, &parent);
        QSize size;
        QVERIFY(!loadSize(&widget, size));
        QVERIFY(loadSize(&widget, size, &parent));
        QCOMPARE(size, QSize(100, 50));
        QSettings raw(storePath(), QSettings::IniFormat);
        QCOMPARE(raw.value(QStringLiteral("Dialog/table/Width")).toInt(), 100);

        // Unnamed widgets without a parent share the top level.
        QWidget first;
        QWidget second;
        first.resize(11, 12);
        save(&first, {Size});
        QVERIFY(loadSize(&second, size));
        QCOMPARE(size, QSize(11, 12));
    }

    void badValues()
    {
        QWidget widget;
        widget.setObjectName(QStringLiteral("w"));
        // A Width that is not a number makes loadSize fail, but the size is still filled in: width
        // 0 and the stored height 600.
        store(QStringLiteral("w"), QStringLiteral("Width"), QStringLiteral("wide"));
        store(QStringLiteral("w"), QStringLiteral("Height"), 600);
        QSize size(1, 1);
        QVERIFY(!loadSize(&widget, size));
        QCOMPARE(size, QSize(0, 600));

        // Only Left is stored here. loadPosition fails and, unlike loadSize, leaves the point as
        // it was.
        store(QStringLiteral("w"), QStringLiteral("Left"), 5);
        QPoint point(7, 8);
        QVERIFY(!loadPosition(&widget, point));
        QCOMPARE(point, QPoint(7, 8));

        // An empty stored font string makes loadFont fail.
        store(QStringLiteral("w"), QStringLiteral("Font"), QString());
        QFont font;
        QVERIFY(!loadFont(&widget, font));
    }
};

QTEST_MAIN(TestWidgetStore)
#include "tst_widgetstore.moc"
