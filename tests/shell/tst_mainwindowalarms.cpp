// The main window's alarms tab against a simulated Kernel and the real
// Director: the pot tabs with their counts and highlights, the alert sounds
// the operator's profile (sent by the Kernel at login) chooses, link messages
// with their alerts, the stop of the sound, the flashing of the task-bar
// entry, the current alarm in the grid, the floating pot windows and their
// records in the saved profile. Drawn on a real X server, whose root window
// also carries the window's requests for the operator's attention.

#include "shell/mainwindow.h"

#include "alarms/alarmpotmodel.h"
#include "alarms/alarmsmodel.h"
#include "alarms/audio/soundcontroller.h"
#include "core/profile/profilemanager.h"
#include "tests/director/directorfixture.h"
#include "tests/picturematch.h"
#include "tests/shell/alarmsfixture.h"
#include "tests/shell/profiletext.h"
#include "tests/sim/kernel/kernelalarms.h"
#include "uikit/forms/msgform.h"
#include "uikit/qtablegrid.h"
#include "uikit/tableform.h"
#include "tests/shell/mainwindowmain.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QThread>

#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

using namespace directorfixture;
using namespace profiletext;

namespace {

constexpr int eventSoundCode = 77;

QString category(const char* name, bool enabled, int sound)
{
    return KernelLogin::soundCategory(name, enabled, sound);
}

// Pots 2, 3 and 6 and the lost connection sound, pot 4 is silent; one
// looping event sound; the stop is told to the other workstations. Widgets,
// when given, is the content of the window records.
QString profileXml(const QString& widgets = QString())
{
    return QStringLiteral("<PROPERTIES><XML_SOUNDS><XML_SOUNDS_OFF_ONLY_OWN_PC>0</XML_SOUNDS_OFF_ONLY_OWN_PC>"
                          "</XML_SOUNDS><XML_ACTIONS_SOUNDS>")
           + category("XML_SOUNDS_FOR_ALARM", true, 2) + category("XML_SOUNDS_FOR_DAMAGES", true, 3)
           + category("XML_SOUNDS_FOR_LONG_ALARM", false, 4) + category("XML_SOUNDS_FOR_FUCKED_ARMS", true, 5)
           + category("XML_SOUNDS_ERR_CONNECT", true, 7)
           + QStringLiteral("</XML_ACTIONS_SOUNDS><EVENTS_SOUNDS><SOUND><CODE>%1</CODE><WAVEX>Звук 6</WAVEX>"
                            "<LOOP>1</LOOP></SOUND></EVENTS_SOUNDS>")
                 .arg(eventSoundCode)
           + (widgets.isEmpty() ? QString() : QStringLiteral("<XML_WIDGETS>%1</XML_WIDGETS>").arg(widgets))
           + QStringLiteral("</PROPERTIES>");
}

QString potRecord(int pot, const QRect& rect)
{
    return QStringLiteral("<POT_%1><LEFT>%2</LEFT><TOP>%3</TOP><WIDTH>%4</WIDTH><HEIGHT>%5</HEIGHT></POT_%1>")
        .arg(pot)
        .arg(rect.left())
        .arg(rect.top())
        .arg(rect.width())
        .arg(rect.height());
}

SharedAlarmpots potList(const QList<int>& ids)
{
    SharedAlarmpots list;
    for (int id : ids) {
        list.append(SharedAlarmpot::create(id, -1, QStringLiteral("Кат%1").arg(id),
                                           QStringLiteral("категория %1").arg(id)));
    }
    return list;
}

// Counts the requests of one window for the operator's attention: without a
// window manager they reach only the clients that watch the root window.
class AttentionWatch
{
public:
    AttentionWatch()
    {
        connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection))
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
        state = atom("_NET_WM_STATE");
        demandsAttention = atom("_NET_WM_STATE_DEMANDS_ATTENTION");
        xcb_flush(connection);
    }
    ~AttentionWatch() { xcb_disconnect(connection); }

    bool ok() const { return !xcb_connection_has_error(connection) && state && demandsAttention; }

    // Requests for the window since the last reset.
    int requests(WId window)
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
                if (message->type == state && message->data.data32[0] == 1
                    && message->data.data32[1] == demandsAttention)
                    ++counted[message->window];
            }
            free(event);
        }
        return counted.value(window);
    }
    void reset()
    {
        requests(0);
        counted.clear();
    }

private:
    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return value;
    }

    xcb_connection_t* connection = nullptr;
    xcb_atom_t state = XCB_ATOM_NONE;
    xcb_atom_t demandsAttention = XCB_ATOM_NONE;
    QHash<WId, int> counted;
};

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
        kernel->sim->send(KernelAlarms::alarmFrame({alarmsfixture::alarm(id, pot)}));
        return id;
    }
    TableForm* form(int pot) const
    {
        return window->findChild<TableForm*>(QStringLiteral("tableForm_Alarmpot_%1").arg(pot));
    }
    QWidget* page(const char* name) const { return window->findChild<QWidget*>(QLatin1String(name)); }
    QLabel* totalLabel() const
    {
        for (QLabel* label : window->statusBar()->findChildren<QLabel*>()) {
            if (label->text().startsWith(QStringLiteral("Всего в списке")))
                return label;
        }
        return nullptr;
    }
    QList<TableForm*> formsOf(int pot) const
    {
        QList<TableForm*> found;
        for (TableForm* form : window->findChildren<TableForm*>()) {
            if (form->tag().toInt() == pot)
                found.append(form);
        }
        return found;
    }
    QString saveProfile()
    {
        const int sent = kernel->countOf(24);
        window->findChild<QAction*>(QStringLiteral("action_SaveProfile"))->trigger();
        if (!QTest::qWaitFor([&] { return kernel->countOf(24) > sent; }, waitMs))
            return QString();
        return lastSentProfile(*kernel->sim);
    }
    void setDoubleClickAction(int action)
    {
        const SharedProfile profile = ProfileManager::getInstance()->current();
        profile->beginWrite(true);
        profile->intf.alarmsDblClickAction = action;
        profile->endWrite(Profile::None);
    }
    // The simulator's pots again.
    void restorePots()
    {
        SharedAlarmpots list{SharedAlarmpot::create(2, -1, QStringLiteral("Оп"), QStringLiteral("оперативные тревоги")),
                             SharedAlarmpot::create(3, -1, QStringLiteral("Повр"), QStringLiteral("повреждения")),
                             SharedAlarmpot::create(6, -1, QStringLiteral("Патр"), QStringLiteral("патруль"))};
        window->setAlarmpots(list);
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
        kernel = std::make_unique<SimKernel>(alarmsfixture::base());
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

    // The highlight is the alarm picture, one picture shared by every
    // highlighted tab and the alarms tab, and it stays while further alarms
    // arrive.
    void highlightPicture()
    {
        window->doStopSound(true);
        pots->setCurrentIndex(0);
        window->updAlarmpots(6, 1, QVariant(0), true);
        window->updAlarmpots(3, 1, QVariant(0), true);
        window->updAlarmpots(6, 2, QVariant(0), true);
        const QIcon icon = pots->tabIcon(tabOf(6));
        const QImage picture(QStringLiteral(":/images/alarm_12.png"));
        QVERIFY(!picture.isNull());
        VERIFY_SAME_PICTURE(icon.pixmap(picture.size()).toImage(), picture);
        QCOMPARE(pots->tabIcon(tabOf(3)).cacheKey(), icon.cacheKey());
        QCOMPARE(tabs->tabIcon(tabs->indexOf(page("tabAlarms"))).cacheKey(), icon.cacheKey());
        grab(QStringLiteral("highlightPicture"));
        window->updAlarmpots(6, 0, QVariant(), false);
        QVERIFY(!highlighted(6));
        QVERIFY(highlighted(3));
        QVERIFY(alarmsTabHighlighted());
        window->updAlarmpots(3, 0, QVariant(), false);
        QVERIFY(!alarmsTabHighlighted());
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
        // Its window is closed like any other; no message window stays open.
        for (MsgForm* message : window->findChildren<MsgForm*>()) {
            if (message->isVisible())
                message->close();
        }
        QTRY_VERIFY(!QApplication::activeModalWidget());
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

    // The stop reads the profile's setting under its read lock: while another
    // thread writes the profile, the stop waits for the writer.
    void stopSoundWaitsForTheProfileWriter()
    {
        const SharedProfile profile = ProfileManager::getInstance()->current();
        QVERIFY(profile);
        std::atomic<bool> released{false};
        QSemaphore writing;
        std::thread writer([&] {
            profile->beginWrite(true);
            writing.release();
            QThread::msleep(300);
            released = true;
            profile->endWrite(Profile::None);
        });
        writing.acquire();
        window->doStopSound(false);
        const bool waited = released;
        writer.join();
        QVERIFY(waited);
    }

    // Pots whose alarms are handled one at a time allow one selected row.
    void selectionModes_data()
    {
        QTest::addColumn<int>("pot");
        QTest::addColumn<int>("mode");

        QTest::newRow("MPO") << 11 << int(QAbstractItemView::SingleSelection);
        QTest::newRow("web reactions") << 12 << int(QAbstractItemView::SingleSelection);
        QTest::newRow("console faults") << 13 << int(QAbstractItemView::SingleSelection);
        QTest::newRow("operative") << 2 << int(QAbstractItemView::ExtendedSelection);
        QTest::newRow("test mode") << 10 << int(QAbstractItemView::ExtendedSelection);
        QTest::newRow("hardware faults") << 14 << int(QAbstractItemView::ExtendedSelection);
    }

    void selectionModes()
    {
        QFETCH(int, pot);
        QFETCH(int, mode);
        // Another pot's tab first: the mode follows the tab made current.
        SharedAlarmpots list = potList({3, pot});
        window->setAlarmpots(list);
        QCOMPARE(int(grid->selectionMode()), pot == 2 ? mode : int(QAbstractItemView::ExtendedSelection));
        pots->setCurrentIndex(tabOf(pot));
        QCOMPARE(int(grid->selectionMode()), mode);
        QCOMPARE(static_cast<AlarmpotModel*>(grid->model())->getPot(), pot);
        restorePots();
    }

    // The profile's double-click action chooses the tab; rows of pots 11 and
    // 12 leave the tabs as they are.
    void doubleClick_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("pot");
        QTest::addColumn<QString>("expected");

        QTest::newRow("actions") << 1 << 6 << "tabActions";
        QTest::newRow("card ranges") << 2 << 6 << "tabCustdiaps";
        QTest::newRow("none") << 0 << 6 << "tabAlarms";
        QTest::newRow("MPO") << 1 << 11 << "tabAlarms";
        QTest::newRow("web reactions") << 2 << 12 << "tabAlarms";
        QTest::newRow("console faults") << 1 << 13 << "tabActions";
    }

    void doubleClick()
    {
        QFETCH(int, action);
        QFETCH(int, pot);
        QFETCH(QString, expected);
        SharedAlarmpots list = potList({6, pot});
        window->setAlarmpots(list);
        pots->setCurrentIndex(tabOf(pot));
        tabs->setCurrentWidget(page("tabAlarms"));
        setDoubleClickAction(action);
        // Any valid row: the action depends on the current tab's pot.
        emit grid->doubleClicked(AlarmsModel::getInstance()->index(0, 0));
        QCOMPARE(tabs->currentWidget()->objectName(), expected);
        // A row that is not there does nothing.
        tabs->setCurrentWidget(page("tabAlarms"));
        emit grid->doubleClicked(QModelIndex());
        QCOMPARE(tabs->currentWidget(), page("tabAlarms"));
        setDoubleClickAction(1);
        restorePots();
    }

    // The pot tab bar's menu holds the font item only and is gone when closed.
    void tabBarMenu()
    {
        const QList<QMenu*> before = window->findChildren<QMenu*>();
        emit pots->customContextMenuRequested(QPoint(5, 5));
        QMenu* menu = nullptr;
        for (QMenu* candidate : window->findChildren<QMenu*>()) {
            if (!before.contains(candidate) && candidate->isVisible())
                menu = candidate;
        }
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("Настроить шрифт..."));
        QPointer<QMenu> closing(menu);
        menu->close();
        QTRY_VERIFY(closing.isNull());
    }

    // Leaving the alarms page clears the grid's selection and hides the total;
    // coming back ends the current tab's highlight and alert.
    void alarmsPage()
    {
        window->doStopSound(true);
        tabs->setCurrentWidget(page("tabAlarms"));
        pots->setCurrentIndex(tabOf(6));
        QTRY_VERIFY_WITH_TIMEOUT(grid->model()->rowCount() > 0, waitMs);
        grid->selectRow(0);
        QVERIFY(totalLabel() && totalLabel()->isVisible());
        tabs->setCurrentWidget(page("tabEvtape"));
        QVERIFY(!grid->selectionModel()->hasSelection());
        QVERIFY(totalLabel()->isHidden());
        window->updAlarmpots(6, 9, QVariant(1), true);
        QVERIFY(highlighted(6));
        QTRY_VERIFY_WITH_TIMEOUT(isPlaying(5), waitMs);
        tabs->setCurrentWidget(page("tabAlarms"));
        QVERIFY(!highlighted(6));
        QVERIFY(!alarmsTabHighlighted());
        QTRY_VERIFY_WITH_TIMEOUT(!isPlaying(5), waitMs);
        QVERIFY(totalLabel()->isVisible());
    }

    // An alert flashes the window's task-bar entry while the window is not
    // active; a silent kind does not; the same looping sound raised again
    // flashes without starting the sound again.
    void taskBarFlash()
    {
        AttentionWatch watch;
        QVERIFY(watch.ok());
        QVERIFY(!QApplication::activeModalWidget());
        QWidget other;
        other.setWindowTitle(QStringLiteral("другое окно"));
        other.resize(200, 100);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        // Activating the window ends its alert state: the next alert asks again.
        const auto deactivate = [&] {
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window.get()));
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
            QCoreApplication::processEvents();
            watch.reset();
        };
        window->doStopSound(true);
        deactivate();
        window->updAlarmpots(6, 10, QVariant(1), true);
        QTRY_COMPARE_WITH_TIMEOUT(watch.requests(window->winId()), 1, waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(isPlaying(5), waitMs);

        deactivate();
        QSignalSpy changes(velmor::audio::SoundController::getInstance(),
                           &velmor::audio::SoundController::playingsetChanged);
        window->updAlarmpots(6, 11, QVariant(1), true);
        QTRY_COMPARE_WITH_TIMEOUT(watch.requests(window->winId()), 1, waitMs);
        QCOMPARE(changes.count(), 0);

        deactivate();
        QVERIFY(window->doAlert(4, true));
        QTest::qWait(300);
        QCOMPARE(watch.requests(window->winId()), 0);

        // The active window is not flashed.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        watch.reset();
        window->doStopSound(true);
        window->updAlarmpots(6, 12, QVariant(1), true);
        QTRY_VERIFY_WITH_TIMEOUT(isPlaying(5), waitMs);
        QTest::qWait(300);
        QCOMPARE(watch.requests(window->winId()), 0);
        window->doStopSound(true);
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
        // A new font of the alarms grid goes to every pot window.
        const QFont before = grid->font();
        QFont font = before;
        font.setPointSize(font.pointSize() + 3);
        grid->setFont(font);
        window->onFontChanged(grid);
        for (int pot : {2, 3, 6})
            QCOMPARE(form(pot)->grid()->font().pointSize(), font.pointSize());
        grid->setFont(before);
        window->onFontChanged(grid);
        // Pressing a row of a pot window makes its alarm current.
        QSignalSpy current(director, &Director::currentAlarm);
        window->tableView_AlarmpotN_clicked(form(6)->grid()->model()->index(0, 0));
        QTRY_VERIFY_WITH_TIMEOUT(!current.isEmpty(), waitMs);
        // The current alarm is selected in its pot's window; alarm 0 clears
        // the windows' selections too.
        QVERIFY(form(6)->grid()->selectionModel()->isRowSelected(0, QModelIndex()));
        emit director->currentAlarm(1, 0, -1);
        QVERIFY(!form(6)->grid()->selectionModel()->hasSelection());
        QVERIFY(!grid->selectionModel()->hasSelection());

        QPointer<TableForm> closed = form(3);
        closed->close();
        QTRY_VERIFY_WITH_TIMEOUT(closed.isNull(), waitMs);
        window->findChild<QAction*>(QStringLiteral("action_AlarmpotForms_ShowAll"))->trigger();
        QVERIFY(form(3) && form(3)->isVisible());

        // The picture: the alarms tab with its pots, one highlighted, and a
        // floating window. The counts are the list's again after the tests
        // that played the counter.
        restorePots();
        window->updAlarmpots(3, 1, QVariant(0), true);
        pots->setCurrentIndex(tabOf(6));
        QCoreApplication::processEvents();
        grab(QStringLiteral("alarmstab"));
        QVERIFY(form(6)->grab().save(qEnvironmentVariable("OPDESK_ROOT") + QStringLiteral("/alarmpotform.png")));

        window->findChild<QAction*>(QStringLiteral("action_AlarmpotForms_CloseAll"))->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!form(2) && !form(3) && !form(6), waitMs);
    }

    // The pot windows of an assigned profile are made at once and shown when
    // their pot has a tab; a save stores every pot window held, shown or
    // hidden, and none whose window is gone, even when the older save had it.
    void potWindowsInProfile()
    {
        QVERIFY(formsOf(3).isEmpty());
        const QRect shown(200, 150, 500, 300);
        const QRect hidden(260, 210, 400, 220);
        // As at a new login: the connection's profile comes again.
        ProfileManager::getInstance()->remove(1);
        emit tvrkernel(1)->profile(profileXml(QStringLiteral("<ALARMFORMS>%1%2</ALARMFORMS>")
                                                  .arg(potRecord(3, shown), potRecord(9, hidden))));
        QTRY_COMPARE_WITH_TIMEOUT(formsOf(9).size(), 1, waitMs);
        QCOMPARE(formsOf(3).size(), 1);
        QVERIFY(formsOf(3).at(0)->isHidden());
        QCOMPARE(formsOf(9).at(0)->geometry(), hidden);
        QCOMPARE(formsOf(3).at(0)->size(), shown.size());

        restorePots();
        QVERIFY(form(3) && form(3)->isVisible());
        QCOMPARE(form(3)->windowTitle(), QStringLiteral("Повреждения"));
        QCOMPARE(form(3)->grid()->model()->columnCount(), 5);
        QVERIFY(formsOf(9).at(0)->isHidden());
        QVERIFY(!form(2));

        QString xml = saveProfile();
        QString forms = elementOf(xml, QStringLiteral("ALARMFORMS"));
        QVERIFY2(forms.contains(QStringLiteral("<POT_3><LEFT>")), qPrintable(forms));
        QVERIFY2(elementOf(forms, QStringLiteral("POT_9"))
                     .startsWith(QStringLiteral("<LEFT>260</LEFT><TOP>210</TOP><WIDTH>400</WIDTH><HEIGHT>220</HEIGHT>")),
                 qPrintable(forms));
        QVERIFY(!forms.contains(QStringLiteral("POT_2")));

        // The operator closes the shown window: it is gone and so is its
        // record. The window of a pot without a tab was never shown, so it
        // is not closed, and its record stays.
        window->findChild<QAction*>(QStringLiteral("action_AlarmpotForms_CloseAll"))->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(formsOf(3).isEmpty(), waitMs);
        QCOMPARE(formsOf(9).size(), 1);
        xml = saveProfile();
        forms = elementOf(xml, QStringLiteral("ALARMFORMS"));
        QVERIFY2(!forms.contains(QStringLiteral("POT_3")), qPrintable(forms));
        QVERIFY2(forms.contains(QStringLiteral("<POT_9><LEFT>260</LEFT>")), qPrintable(forms));
    }
};

MAINWINDOW_TEST_MAIN(TestMainWindowAlarms)
#include "tst_mainwindowalarms.moc"
