// Three event sound choices on one page as the operator sees them on a real
// window system, the second one's list open: the seven built-in sounds, the
// heading of the local sounds, the separator drawn as a line, a local file and
// the browse entry. The pictures are saved under the test's root.
#include "../testroot.h"
#include "admin/soundalertwidget.h"
#include "admin/soundlistmodel.h"
#include "alarms/audio/soundcontroller.h"

#include <QtTest>
#include <QtWidgets>
#include <QStandardItemModel>

class TestSoundAlertWidgetLook : public QObject
{
    Q_OBJECT

private slots:
    void openList()
    {
        const QString root = testroot::path();
        QDir(root).removeRecursively();
        QVERIFY(QDir().mkpath(root));
        QVERIFY(QDir::setCurrent(root));

        QStandardItemModel model;
        fillSoundListModel(&model, velmor::audio::SoundController::getInstance()->files);
        QWidget page;
        auto* layout = new QVBoxLayout(&page);
        auto* fire = new SoundAlertWidget(&page, "Пожар", "Звук 1", 1, true, &model);
        auto* door = new SoundAlertWidget(&page, "Открыта дверь", "sounds/door.wav", 2, false, &model);
        auto* power = new SoundAlertWidget(&page, "Нет питания", "", 3, false, &model);
        for (SoundAlertWidget* widget : {fire, door, power})
            layout->addWidget(widget);
        layout->addStretch();
        page.resize(360, 200);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(page.grab().save(root + "/event_sounds.png"));

        auto* list = door->findChild<QComboBox*>(QStringLiteral("comboBox_sounds"));
        list->showPopup();
        QAbstractItemView* view = list->view();
        QVERIFY(QTest::qWaitForWindowExposed(view->window()));
        QStringList rows;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            rows << view->model()->index(row, 0).data().toString();
        QCOMPARE(rows,
                 QStringList({"Звук 1", "Звук 2", "Звук 3", "Звук 4", "Звук 5", "Звук 6", "Звук 7",
                              "  Локальные звуки", "", "sounds/door.wav", "Обзор..."}));
        QVERIFY(view->window()->grab().save(root + "/event_sounds_list.png"));

        // Clicking the heading or the separator does not choose it.
        for (int row : {7, 8}) {
            if (!view->window()->isVisible()) {
                list->showPopup();
                QVERIFY(QTest::qWaitForWindowExposed(view->window()));
            }
            const QModelIndex index = view->model()->index(row, 0);
            QVERIFY(!(index.flags() & (Qt::ItemIsEnabled | Qt::ItemIsSelectable)));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
            QCOMPARE(door->wave(), QStringLiteral("sounds/door.wav"));
        }
        list->hidePopup();
        QCOMPARE(fire->wave(), QStringLiteral("Звук 1"));
        QCOMPARE(power->wave(), QString());
    }
};

QTEST_MAIN(TestSoundAlertWidgetLook)
#include "tst_soundalertwidgetlook.moc"
