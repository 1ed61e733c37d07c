// The main window's alarms tab against a simulated Kernel and the real
// Director: the pot tabs with their counts and highlights, the alert sounds
// the operator's profile (sent by the Kernel at login) chooses, link messages
// with their alerts, the stop of the sound, the current alarm in the grid and
// the floating pot windows.

#include "shell/mainwindow.h"

#include "alarms/alarmpotmodel.h"
#include "alarms/alarmsmodel.h"
#include "alarms/audio/soundcontroller.h"
#include "core/profile/profilemanager.h"
#include "tests/director/directorfixture.h"
#include "tests/sim/kernel/kernelalarms.h"
#include "uikit/forms/msgform.h"
#include "uikit/qtablegrid.h"
#include "uikit/tableform.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <memory>

using namespace directorfixture;

namespace {

constexpr int eventSoundCode = 77;

KernelData base()
{
    KernelData data;
    data.userid = 12;
    data.ranges = {1};
    data.customers = {KernelData::Customer{21, 101, -1, QStringLiteral("Магазин"), 2, 0, 1}};
    data.objects = {KernelData::object(1, 0, 150, 0, QStringLiteral("Прибор 1"), 21)};
    data.links = {{1, 1, -1, 5, 1}};
    data.pots = {{2, -1, QStringLiteral("Оп"), QStringLiteral("оперативные тревоги")},
                 {3, -1, QStringLiteral("Повр"), QStringLiteral("повреждения")},
                 {6, -1, QStringLiteral("Патр"), QStringLiteral("патруль")}};
    return data;
}

QString category(const char* name, bool enabled, int sound)
{
    return KernelLogin::soundCategory(name, enabled, sound);
}

// Pots 2, 3 and 6 and the lost connection sound, pot 4 is silent; one
// looping event sound; the stop is told to the other workstations.
QString profileXml()
{
    return QStringLiteral("<PROPERTIES><XML_SOUNDS><XML_SOUNDS_OFF_ONLY_OWN_PC>0</XML_SOUNDS_OFF_ONLY_OWN_PC>"
                          "</XML_SOUNDS><XML_ACTIONS_SOUNDS>")
           + category("XML_SOUNDS_FOR_ALARM", true, 2) + category("XML_SOUNDS_FOR_DAMAGES", true, 3)
           + category("XML_SOUNDS_FOR_LONG_ALARM", false, 4) + category("XML_SOUNDS_FOR_FUCKED_ARMS", true, 5)
           + category("XML_SOUNDS_ERR_CONNECT", true, 7)
           + QStringLiteral("</XML_ACTIONS_SOUNDS><EVENTS_SOUNDS><SOUND><CODE>%1</CODE><WAVEX>Звук 6</WAVEX>"
                            "<LOOP>1</LOOP></SOUND></EVENTS_SOUNDS></PROPERTIES>")
                 .arg(eventSoundCode);
}

KernelAlarms::Alarm alarm(quint32 id, qint32 pot)
{
    KernelAlarms::Alarm a;
    a.idalarm = id;
    a.idpot = pot;
    a.idobj = 1;
    a.idcust = 21;
    a.custnum = 700 + int(id);
    a.dt = 46000.25;
    a.fact = 3;
    a.code = 3;
    a.objname = QStringLiteral("Склад №%1").arg(id);
    return a;
}

SharedEventrec tapeEvent(int code)
{
    auto rec = SharedEventrec::create();
    rec->code = code;
    return rec;
}

} // namespace

class TestMainWindowAlarms : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> kernel;
    std::unique_ptr<MainWindow> window;
    Director* director = nullptr;
    QTabBar* pots = nullptr;
    QTabWidget* tabs = nullptr;
    QTableGrid* grid = nullptr;
    QStringList playing;
    quint32 nextAlarm = 100;

    bool isPlaying(int sound) const
    {
        return playing.join(QLatin1Char(' ')).contains(QStringLiteral("sound%1.wav").arg(sound));
    }
    int tabOf(int pot) const
    {
        for (int i = 0; i < pots->count(); ++i) {
            if (pots->tabData(i).toInt() == pot)
                return i;
        }
        return -1;
    }
    bool highlighted(int pot) const { return !pots->tabIcon(tabOf(pot)).isNull(); }
    bool alarmsTabHighlighted() const { return !tabs->tabIcon(tabs->indexOf(tabs->findChild<QWidget*>("tabAlarms"))).isNull(); }
    quint32 sendAlarm(int pot)
    {
        const quint32 id = nextAlarm++;
        kernel->sim->send(KernelAlarms::alarmFrame({alarm(id, pot)}));
        return id;
    }
    TableForm* form(int pot) const
    {
        return window->findChild<TableForm*>(QStringLiteral("tableForm_Alarmpot_%1").arg(pot));
    }
    void grab(const QString& name)
    {
        const QString root = qEnvironmentVariable("OPDESK_ROOT");
        QVERIFY(window->grab().save(root + QStringLiteral("/%1.png").arg(name)));
    }

private slots:
    void initTestCase()
    {
        prepareRoot();
        registerDirectorTypes();
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
        connect(velmor::audio::SoundController::getInstance(), &velmor::audio::SoundController::playingsetChanged,
                this, [this](const QStringList& set) { playing = set; });
        kernel = std::make_unique<SimKernel>(base());
        kernel->login->profileXml = profileXml();
        QVERIFY(kernel->listen());
        QVERIFY(configure({kernelEntry("Ядро", kernel->port())}));
        director = Director::getInstance();
        window = std::make_unique<MainWindow>();
        window->resize(1100, 700);
        window->show();
        pots = window->findChild<QTabBar*>(QStringLiteral("tabBar_Alarmpots"));
        tabs = window->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
        grid = window->findChild<QTableGrid*>(QStringLiteral("tableView_Alarmpot"));
        QVERIFY(pots && tabs && grid);
        director->reinit();
        QVERIFY(goOnline(1));
        QTRY_VERIFY_WITH_TIMEOUT(ProfileManager::getInstance()->current(), waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(pots->count(), 3, waitMs);
        tabs->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("tabAlarms")));
    }

    void cleanupTestCase()
    {
        window.reset();
    }

    // The tabs follow the Director's pots, with their counts and descriptions,
    // and the grid shows the pot of the current tab.
    void potTabs()
    {
        QCOMPARE(pots->tabText(0), QStringLiteral("Оп (0)"));
        QCOMPARE(pots->tabText(1), QStringLiteral("Повр (0)"));
        QCOMPARE(pots->tabText(2), QStringLiteral("Патр (0)"));
        QCOMPARE(pots->tabData(2).toInt(), 6);
        QCOMPARE(pots->tabToolTip(1), QStringLiteral("Повреждения"));
        QVERIFY(window->findChild<QWidget*>(QStringLiteral("tabAlarms"))->isEnabled());
        QCOMPARE(pots->currentIndex(), 0);
        QCOMPARE(static_cast<AlarmpotModel*>(grid->model())->getPot(), 2);
    }

    // A rebuild keeps tab 0 current without a signal: the grid still follows
    // it, and a pot that has alarms keeps its highlight.
    void rebuildFollowsTabZero()
    {
        pots->setCurrentIndex(2);
        QCOMPARE(static_cast<AlarmpotModel*>(grid->model())->getPot(), 6);
        SharedAlarmpots list{SharedAlarmpot::create(3, -1, QStringLiteral("Повр"), QStringLiteral("повреждения")),
                             SharedAlarmpot::create(2, -1, QStringLiteral("Оп"), QStringLiteral("оперативные"))};
        pots->blockSignals(true);
        pots->setCurrentIndex(0);
        pots->blockSignals(false);
        window->setAlarmpots(list);
        QCOMPARE(pots->count(), 2);
        // Pot 2 above index 0 becomes current.
        QCOMPARE(pots->currentIndex(), 1);
        QCOMPARE(static_cast<AlarmpotModel*>(grid->model())->getPot(), 2);
        SharedAlarmpots single{SharedAlarmpot::create(3, -1, QStringLiteral("Повр"), QStringLiteral("повреждения")),
                               SharedAlarmpot::create(6, -1, QStringLiteral("Патр"), QStringLiteral("патруль"))};
        window->setAlarmpots(single);
        QCOMPARE(pots->currentIndex(), 0);
        QCOMPARE(static_cast<AlarmpotModel*>(grid->model())->getPot(), 3);
        SharedAlarmpots all{SharedAlarmpot::create(2, -1, QStringLiteral("Оп"), QStringLiteral("оперативные тревоги")),
                            SharedAlarmpot::create(3, -1, QStringLiteral("Повр"), QStringLiteral("повреждения")),
                            SharedAlarmpot::create(6, -1, QStringLiteral("Патр"), QStringLiteral("патруль"))};
        window->setAlarmpots(all);
        QCOMPARE(pots->currentIndex(), 0);
        QCOMPARE(static_cast<AlarmpotModel*>(grid->model())->getPot(), 2);
    }

    // A new alarm in pot 6 while pot 2 is current: highlight, count, the
    // profile's pot-5 sound; the same looping sound is not started again.
    void newAlarmAlerts()
    {
        QCOMPARE(pots->currentIndex(), 0);
        sendAlarm(6);
        QTRY_COMPARE_WITH_TIMEOUT(pots->tabText(2), QStringLiteral("Патр (1)"), waitMs);
        QVERIFY(highlighted(6));
        QVERIFY(alarmsTabHighlighted());
        QTRY_VERIFY_WITH_TIMEOUT(isPlaying(5), waitMs);
        QSignalSpy changes(velmor::audio::SoundController::getInstance(),
                           &velmor::audio::SoundController::playingsetChanged);
        sendAlarm(6);
        QTRY_COMPARE_WITH_TIMEOUT(pots->tabText(2), QStringLiteral("Патр (2)"), waitMs);
        QCoreApplication::processEvents();
        QCOMPARE(changes.count(), 0);
        QVERIFY(isPlaying(5));
        // Another tab stays highlighted while one is looked at.
        sendAlarm(3);
        QTRY_VERIFY_WITH_TIMEOUT(highlighted(3), waitMs);
        pots->setCurrentIndex(tabOf(6));
        QVERIFY(!highlighted(6));
        QVERIFY(alarmsTabHighlighted());
        pots->setCurrentIndex(tabOf(3));
        QVERIFY(!alarmsTabHighlighted());
        window->doStopSound(true);
        QVERIFY(!isPlaying(5));
    }

    // Counter changes, as the pot counter reports them.
    void counterChanges_data()
    {
        QTest::addColumn<int>("pot");
        QTest::addColumn<QVariant>("arg");
        QTest::addColumn<bool>("highlight");
        QTest::addColumn<int>("sound");

        QTest::newRow("rise with alert") << 6 << QVariant(1) << true << 5;
        QTest::newRow("rise without alert") << 6 << QVariant(0) << true << 0;
        QTest::newRow("rise without arg") << 3 << QVariant() << true << 0;
        QTest::newRow("rise of a silent pot") << 4 << QVariant(1) << false << 0;
    }

    void counterChanges()
    {
        QFETCH(int, pot);
        QFETCH(QVariant, arg);
        QFETCH(bool, highlight);
        QFETCH(int, sound);
        window->doStopSound(true);
        pots->setCurrentIndex(0);
        window->updAlarmpots(pot, 7, arg, true);
        if (tabOf(pot) >= 0) {
            QCOMPARE(highlighted(pot), highlight);
            QVERIFY(pots->tabText(tabOf(pot)).endsWith(QStringLiteral("(7)")));
        }
        if (sound)
            QTRY_VERIFY_WITH_TIMEOUT(isPlaying(sound), waitMs);
        else
            QVERIFY(playing.isEmpty());
        window->updAlarmpots(pot, 0, QVariant(), false);
        if (tabOf(pot) >= 0)
            QVERIFY(!highlighted(pot));
        window->doStopSound(true);
    }

    // A fall to zero ends the alert of pots 1 and 2 only.
    void fallToZero()
    {
        window->doStopSound(true);
        window->updAlarmpots(2, 1, QVariant(1), true);
        QTRY_VERIFY_WITH_TIMEOUT(isPlaying(2), waitMs);
        window->updAlarmpots(2, 0, QVariant(), false);
        QTRY_VERIFY_WITH_TIMEOUT(!isPlaying(2), waitMs);
        QVERIFY(!highlighted(2));
        window->updAlarmpots(3, 1, QVariant(1), true);
        QTRY_VERIFY_WITH_TIMEOUT(isPlaying(3), waitMs);
        window->updAlarmpots(3, 0, QVariant(), false);
        QVERIFY(!highlighted(3));
        QCoreApplication::processEvents();
        QVERIFY(isPlaying(3));
        window->doStopSound(true);
    }

    // The alert table: kinds, disabled settings, event sounds.
    void alerts()
    {
        window->doStopSound(true);
        QVERIFY(!window->doAlert(0, true));
        QVERIFY(!window->doAlert(16, true));
        QVERIFY(!window->doAlert(-1234, true));
        // A disabled kind is known: true, yet nothing plays.
        QVERIFY(window->doAlert(4, true));
        QVERIFY(playing.isEmpty());
        QVERIFY(!window->doAlert(2, false));
        // The event sound of the tape; the first fill makes none.
        emit director->evtapeEvent(tapeEvent(eventSoundCode), true);
        QTest::qWait(50);
        QVERIFY(playing.isEmpty());
        emit director->evtapeEvent(tapeEvent(eventSoundCode), false);
        QTRY_VERIFY_WITH_TIMEOUT(isPlaying(6), waitMs);
        // Ending with kind 0 ends any looping alert.
        window->doAlert(-eventSoundCode, false);
        QTRY_VERIFY_WITH_TIMEOUT(!isPlaying(6), waitMs);
    }

    // A lost connection's message raises its alert until its window closes;
    // a second message with the same uid leaves no alert attached.
    void linkMessages()
    {
        window->doStopSound(true);
        emit director->linkmsg(4711, QString(), QStringLiteral("Ядро"), QStringLiteral("Связь потеряна"), true,
                               Director::lostConnection);
        QTRY_VERIFY_WITH_TIMEOUT(isPlaying(7), waitMs);
        QVERIFY(MsgForm::hidemsg(4711));
        QTRY_VERIFY_WITH_TIMEOUT(!isPlaying(7), waitMs);

        emit director->linkmsg(4712, QString(), QStringLiteral("Ядро"), QStringLiteral("Первое"), true,
                               Director::lostConnection);
        QTRY_VERIFY_WITH_TIMEOUT(isPlaying(7), waitMs);
        emit director->linkmsg(4712, QString(), QStringLiteral("Ядро"), QStringLiteral("Второе"), true,
                               Director::lostConnection);
        QTRY_VERIFY_WITH_TIMEOUT(!isPlaying(7), waitMs);
        MsgForm::hidemsg(4712);
        // A message with uid 0 attaches nothing.
        emit director->linkmsg(0, QString(), QStringLiteral("Ядро"), QStringLiteral("Без окна"), false,
                               Director::lostConnection);
        QTest::qWait(50);
        QVERIFY(playing.isEmpty());
    }

    // The operator's stop asks the Kernels to stop the sound elsewhere; a stop
    // that came from a Kernel is not sent back.
    void stopSound()
    {
        window->updAlarmpots(6, 1, QVariant(1), true);
        QTRY_VERIFY_WITH_TIMEOUT(isPlaying(5), waitMs);
        const int before = kernel->countOf(1616);
        window->findChild<QAction*>(QStringLiteral("action_StopSound"))->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!isPlaying(5), waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(kernel->countOf(1616), before + 1, waitMs);
        window->updAlarmpots(6, 2, QVariant(1), true);
        QTRY_VERIFY_WITH_TIMEOUT(isPlaying(5), waitMs);
        kernel->sim->send(KernelAlarms::stopSoundFrame());
        QTRY_VERIFY_WITH_TIMEOUT(!isPlaying(5), waitMs);
        QTest::qWait(200);
        QCOMPARE(kernel->countOf(1616), before + 1);
    }

    // Pressing a row makes its alarm current; the current alarm selects its
    // row, and alarm 0 clears every selection.
    void currentAlarm()
    {
        pots->setCurrentIndex(tabOf(6));
        QTRY_VERIFY_WITH_TIMEOUT(grid->model()->rowCount() >= 2, waitMs);
        QCOMPARE(grid->selectionMode(), QAbstractItemView::ExtendedSelection);
        QSignalSpy current(director, &Director::currentAlarm);
        const int framesBefore = kernel->sim->received().size();
        const QRect row = grid->visualRect(grid->model()->index(1, 0));
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, row.center());
        QTRY_VERIFY_WITH_TIMEOUT(!current.isEmpty(), waitMs);
        const uint idalarm = current.last().at(1).toUInt();
        QVERIFY(idalarm != 0);
        QTRY_VERIFY_WITH_TIMEOUT(kernel->sim->received().size() > framesBefore, waitMs);
        QTRY_VERIFY(grid->selectionModel()->isRowSelected(1, QModelIndex()));
        emit director->currentAlarm(1, 0, -1);
        QVERIFY(!grid->selectionModel()->hasSelection());
        emit director->currentAlarm(1, idalarm, 6);
        QVERIFY(grid->selectionModel()->isRowSelected(1, QModelIndex()));
    }

    // Floating windows: five columns of their pot, the cascade, and a closed
    // window that is gone and comes back new.
    void floatingWindows()
    {
        window->findChild<QAction*>(QStringLiteral("action_AlarmpotForms_ShowAll"))->trigger();
        for (int pot : {2, 3, 6})
            QVERIFY2(form(pot) && form(pot)->isVisible(), qPrintable(QString::number(pot)));
        QCOMPARE(form(6)->grid()->model()->columnCount(), 5);
        QTRY_VERIFY_WITH_TIMEOUT(form(6)->grid()->model()->rowCount() >= 2, waitMs);
        QCOMPARE(form(3)->windowTitle(), QStringLiteral("Повреждения"));
        window->findChild<QAction*>(QStringLiteral("action_AlarmpotForms_MoveCascade"))->trigger();
        QCOMPARE(form(3)->pos() - form(2)->pos(), QPoint(10, 10));
        QCOMPARE(form(6)->pos() - form(3)->pos(), QPoint(10, 10));
        // Pressing a row of a pot window makes its alarm current.
        QSignalSpy current(director, &Director::currentAlarm);
        window->tableView_AlarmpotN_clicked(form(6)->grid()->model()->index(0, 0));
        QTRY_VERIFY_WITH_TIMEOUT(!current.isEmpty(), waitMs);

        QPointer<TableForm> closed = form(3);
        closed->close();
        QTRY_VERIFY_WITH_TIMEOUT(closed.isNull(), waitMs);
        window->findChild<QAction*>(QStringLiteral("action_AlarmpotForms_ShowAll"))->trigger();
        QVERIFY(form(3) && form(3)->isVisible());

        // The picture: the alarms tab with its pots, one highlighted, and a
        // floating window.
        window->updAlarmpots(3, 1, QVariant(0), true);
        pots->setCurrentIndex(tabOf(6));
        QCoreApplication::processEvents();
        grab(QStringLiteral("alarmstab"));
        QVERIFY(form(6)->grab().save(qEnvironmentVariable("OPDESK_ROOT") + QStringLiteral("/alarmpotform.png")));

        window->findChild<QAction*>(QStringLiteral("action_AlarmpotForms_CloseAll"))->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!form(2) && !form(3) && !form(6), waitMs);
    }
};

QTEST_MAIN(TestMainWindowAlarms)
#include "tst_mainwindowalarms.moc"
