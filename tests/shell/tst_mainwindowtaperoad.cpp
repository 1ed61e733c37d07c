// The event tape and the card history of the main window on their road from
// the Kernel simulator over a real socket through the real Director: the
// tape fed at a steady pace and in bursts once the workstation asks for it,
// newest first and capped at the profile's tape length; its update switch; a
// tape event's double click to its card; a card's history in pages of 50,
// fetched on scrolling and ended by a short page; a live event of the card
// on top of its history; an archive period over several days and back to
// the operative history; one day chosen in the date picker; the history tab
// with an object without a card; a page marked incomplete and an archive
// whose file is missing.

#include "shell/mainwindow.h"

#include "core/profile/profilemanager.h"
#include "core/vocab/domaintexts.h"
#include "core/vocab/palette.h"
#include "custinfo/proxyeventsmodel.h"
#include "director/directortypes.h"
#include "shell/style.h"
#include "tests/director/directorfixture.h"
#include "tests/sim/kernel/kernelanswers.h"
#include "tests/sim/kernel/kernelevtapefeed.h"
#include "uikit/qtablegrid.h"
#include "uikit/widgets/qblinklabel.h"
#include "uikit/widgets/qclickablelabel.h"
#include "tests/shell/mainwindowmain.h"

#include <QAction>
#include <QDialog>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <memory>

using namespace directorfixture;

namespace {

constexpr int cardA = 21;
constexpr int custnumA = 121;
constexpr int objA = 1;
constexpr int cardB = 22;
constexpr int custnumB = 122;
constexpr int objB = 2;
// An object of the base without a card.
constexpr int lonelyObj = 3;
// Card A's stored events, oldest first: pages of 50, 50 and a short 23.
constexpr int historyCount = 123;
constexpr int firstHistoryId = 1001;
constexpr int pageSize = 50;

KernelData base()
{
    KernelData data;
    data.ranges = {1};
    data.customers << KernelData::Customer{cardA, custnumA, -1, QStringLiteral("Карточка 21"), 0, 0, 1};
    data.customers << KernelData::Customer{cardB, custnumB, -1, QStringLiteral("Карточка 22"), 0, 0, 1};
    data.objects = {KernelData::object(objA, 0, 150, 0, QStringLiteral("Прибор 21"), cardA),
                    KernelData::object(objB, 0, 150, 0, QStringLiteral("Прибор 22"), cardB),
                    KernelData::object(lonelyObj, 0, 150, 0, QStringLiteral("Прибор без карточки"))};
    return data;
}

KernelAnswers::Event storedEvent(int idcust, int custnum, int idobj, quint64 flags, const QString& text)
{
    KernelAnswers::Event e;
    e.idcust = idcust;
    e.custnum = custnum;
    e.idobj = idobj;
    e.flags = flags;
    e.code = 7;
    e.text = text;
    e.source = QStringLiteral("Прибор");
    e.user = QStringLiteral("Ядро");
    e.info = QStringLiteral("Информация");
    e.details = QStringLiteral("Подробности");
    return e;
}

// The tape's events in turn: card A in success colours, card B in warning
// colours, a card the base does not know in trouble colours.
QList<KernelAnswers::Event> tapePatterns()
{
    return {storedEvent(cardA, custnumA, objA, 0x1000, QStringLiteral("Взят под охрану")),
            storedEvent(cardB, custnumB, objB, 0x2000 | 0x1000, QStringLiteral("Снят с охраны")),
            storedEvent(-1, 999, -1, 0x4000, QStringLiteral("Неизвестная карточка"))};
}

int idAt(const QAbstractItemModel* model, int row)
{
    return model->index(row, 0).data(EventsModel::IdeventRole).toInt();
}

bool isDayRow(const QAbstractItemModel* model, int row)
{
    return model->index(row, 0).data(EventsModel::DayRole).isValid();
}

int eventRows(const QAbstractItemModel* model)
{
    int count = 0;
    for (int row = 0; row < model->rowCount(); ++row)
        count += isDayRow(model, row) ? 0 : 1;
    return count;
}

} // namespace

class TestMainWindowTapeRoad : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> kernel;
    KernelAnswers* answers = nullptr;
    KernelEvtapeFeed* feed = nullptr;
    std::unique_ptr<MainWindow> window;
    Director* director = nullptr;
    QTabWidget* tabs = nullptr;
    QTableGrid* tape = nullptr;
    QTableGrid* history = nullptr;
    // The times of card A's stored events.
    QList<QDateTime> historyTimes;

    template <typename T>
    T* child(const char* name) const
    {
        T* found = window->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no %s", name);
        return found;
    }
    QWidget* page(const char* name) const { return child<QWidget>(name); }
    EventsModel* tapeEvents() const { return qobject_cast<ProxyEventsModel*>(tape->model())->eventsModel(); }
    EventsModel* historyEvents() const
    {
        return qobject_cast<ProxyEventsModel*>(history->model())->eventsModel();
    }

    // The event the history request of a message 385 starts after.
    QList<int> historyStarts() const
    {
        QList<int> starts;
        for (const KernelFrame& frame : kernel->sim->received()) {
            if (frame.code() != 385)
                continue;
            KernelBodyReader reader(frame.body());
            qint32 value = -1;
            for (int field = 0; field < 8; ++field)
                reader.readInt(value);
            starts << value;
        }
        return starts;
    }

    void save(QWidget* shown, const QString& name)
    {
        tabs->setCurrentWidget(shown);
        // Grids show their selection only in the active window; no window
        // manager activates it on the test's X server. Another test's window
        // on the shared server may take it back: that only changes the picture.
        window->activateWindow();
        static_cast<void>(QTest::qWaitForWindowActive(window.get(), 2000));
        QCoreApplication::processEvents();
        const QString file = qEnvironmentVariable("OPDESK_ROOT") + QStringLiteral("/%1.png").arg(name);
        QVERIFY(window->grab().save(file));
    }

    // Stops the steady events and waits until the last one sent is shown.
    void quietTape()
    {
        feed->setInterval(0);
        const int last = feed->nextId() - 1;
        QTRY_VERIFY_WITH_TIMEOUT(rowOfId(tape->model(), last) >= 0, waitMs);
    }

    // Stores an event of card A at `from` when none of its stored events is
    // that recent, so that a period starting there has one to show.
    void storeEventSince(const QDateTime& from)
    {
        if (std::any_of(historyTimes.cbegin(), historyTimes.cend(),
                        [&from](const QDateTime& time) { return time >= from; }))
            return;
        KernelAnswers::Event e = storedEvent(cardA, custnumA, objA, 0x1000, QStringLiteral("Событие с начала периода"));
        e.idevent = firstHistoryId + historyCount + 100 + historyTimes.size();
        e.time = from;
        e.info = QStringLiteral("Информация %1").arg(e.idevent);
        historyTimes << e.time;
        answers->addEvent(e);
    }

    static int rowOfId(const QAbstractItemModel* model, int id)
    {
        for (int row = 0; row < model->rowCount(); ++row) {
            if (idAt(model, row) == id)
                return row;
        }
        return -1;
    }

private slots:
    void initTestCase()
    {
        prepareRoot();
        registerDirectorTypes();
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
        velmor::style::stylize(*qApp, QStringLiteral("Tvr3x"));
        kernel = std::make_unique<SimKernel>(base());
        // A profile without a tape length of its own: the new profile's 500.
        kernel->login->profileXml = QStringLiteral("<PROPERTIES><XML_EVENTS/></PROPERTIES>");
        answers = new KernelAnswers(kernel->sim.get(), kernel->sim.get());
        const QDateTime now = QDateTime::currentDateTime();
        for (int i = 0; i < historyCount; ++i) {
            KernelAnswers::Event e = storedEvent(cardA, custnumA, objA, i % 5 == 0 ? 0x4000 : 0x1000,
                                           QStringLiteral("Событие %1").arg(i + 1));
            e.idevent = firstHistoryId + i;
            e.time = now.addSecs(-qint64(historyCount - i) * 40 * 60);
            e.info = QStringLiteral("Информация %1").arg(e.idevent);
            historyTimes << e.time;
            answers->addEvent(e);
        }
        // Newer events of another card that the card's pages leave out.
        for (int i = 0; i < 5; ++i) {
            KernelAnswers::Event e = storedEvent(cardB, custnumB, objB, 0, QStringLiteral("Чужое событие"));
            e.idevent = 2001 + i;
            e.time = now.addSecs(-60 + i);
            answers->addEvent(e);
        }
        feed = new KernelEvtapeFeed(kernel->sim.get(), tapePatterns(), 40, kernel->sim.get());
        QVERIFY(kernel->listen());
        QVERIFY(configure({kernelEntry(QStringLiteral("Ядро"), kernel->port())}));
        director = Director::getInstance();
        window = std::make_unique<MainWindow>();
        window->resize(1200, 800);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        tabs = child<QTabWidget>("tabWidget");
        tape = child<QTableGrid>("tableView_Evtape");
        history = child<QTableGrid>("tableView_History");
        // Until a profile is assigned the tape keeps 100 events.
        QCOMPARE(tapeEvents()->cacheSize(), 100);
        director->reinit();
        QVERIFY(goOnline(1));
    }

    void cleanupTestCase()
    {
        window.reset();
    }

    // The login's profile sets the tape length; the workstation's request
    // for the tape starts the feed, whose events show newest first, the
    // grid back at its top on every new one.
    void tapeAtPace()
    {
        QTRY_COMPARE_WITH_TIMEOUT(tapeEvents()->cacheSize(), 500, waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(feed->isRunning(), waitMs);
        tabs->setCurrentWidget(page("tabEvtape"));
        QAbstractItemModel* model = tape->model();
        QTRY_VERIFY_WITH_TIMEOUT(model->rowCount() >= 45, waitMs);
        QScrollBar* bar = tape->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        QTRY_COMPARE_WITH_TIMEOUT(bar->value(), 0, waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(feed->nextId() > feed->firstId + 3, waitMs);
        quietTape();
        // The Kernel's events newest first. Its times are whole seconds; the
        // workstation's own notes (id 0) carry milliseconds and may stand
        // above the Kernel's events of the same second.
        int above = 0;
        for (int row = 0; row < model->rowCount(); ++row) {
            const int id = idAt(model, row);
            if (id == 0)
                continue;
            if (above != 0)
                QVERIFY2(id < above, qPrintable(QString::number(row)));
            above = id;
        }

        // The colour bits: 0x2000 over 0x1000 over 0x4000.
        QMap<int, QColor> colourOf;
        const int last = feed->nextId() - 1;
        for (int id = last - 2; id <= last; ++id) {
            const QModelIndex index = model->index(rowOfId(model, id), 1);
            colourOf.insert(index.data(EventsModel::CustnumRole).toInt(),
                            index.data(Qt::BackgroundRole).value<QBrush>().color());
        }
        namespace palette = velmor::tvra::color::palette;
        QCOMPARE(colourOf.value(custnumA), palette::bg_green);
        QCOMPARE(colourOf.value(custnumB), palette::bg_blue);
        QCOMPARE(colourOf.value(999), palette::bg_red);
    }

    // An assigned profile's tape length trims the tape at once; with the
    // new profile's 500, a burst of 501 keeps the latest 500.
    void tapeLength()
    {
        QAbstractItemModel* model = tape->model();
        // The latest 30 rows inserted are the end of a burst.
        QVERIFY(feed->burst(40, 8));
        const int newest = feed->nextId() - 1;
        QTRY_VERIFY_WITH_TIMEOUT(rowOfId(model, newest) >= 0, waitMs);
        SharedProfile shorter(new Profile(77, QStringLiteral("Короткая лента"),
                                          QStringLiteral("<PROPERTIES><XML_EVENTS><XML_EVENTS_TAPELENGTH>30"
                                                         "</XML_EVENTS_TAPELENGTH></XML_EVENTS></PROPERTIES>")),
                              &QObject::deleteLater);
        emit ProfileManager::getInstance()->assigned(shorter, true);
        QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 30, waitMs);
        QCOMPARE(idAt(model, 0), newest);
        QCOMPARE(idAt(model, 29), newest - 29);
        emit ProfileManager::getInstance()->assigned(ProfileManager::getInstance()->current(), true);
        QTRY_COMPARE_WITH_TIMEOUT(tapeEvents()->cacheSize(), 500, waitMs);

        const int first = feed->nextId();
        QVERIFY(feed->burst(501, 25));
        const int last = feed->nextId() - 1;
        QCOMPARE(last, first + 500);
        QTRY_COMPARE_WITH_TIMEOUT(idAt(model, 0), last, waitMs);
        QCOMPARE(model->rowCount(), 500);
        // The 501st removed the earliest of the burst; nothing older is left.
        QCOMPARE(idAt(model, 499), first + 1);
        QCOMPARE(tape->verticalScrollBar()->value(), 0);
    }

    // Updates off: the blinking warning, and the feed's events are not
    // kept; the warning's link turns them on again and checks the action.
    void tapeSwitch()
    {
        QAbstractItemModel* model = tape->model();
        auto* action = child<QAction>("action_Evtape_UpdatesEnabled");
        auto* frame = child<QFrame>("frame_EvtapeUpdatesDisabled");
        auto* warning = child<QBlinkLabel>("label_EvtapeUpdatesDisabledWarning");
        const int newest = idAt(model, 0);
        action->setChecked(false);
        QVERIFY(frame->isVisible());
        const QString still = warning->styleSheet();
        QTRY_VERIFY_WITH_TIMEOUT(warning->styleSheet() != still, waitMs);
        QSignalSpy passed(director, &Director::evtapeEvent);
        QVERIFY(feed->burst(4, 2));
        QTRY_COMPARE_WITH_TIMEOUT(passed.count(), 4, waitMs);
        QCoreApplication::processEvents();
        QCOMPARE(idAt(model, 0), newest);
        save(page("tabEvtape"), QStringLiteral("road-evtape-off"));

        QTest::mouseClick(child<QClickableLabel>("label_EvtapeUpdatesEnable"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(action->isChecked(), waitMs);
        QVERIFY(!frame->isVisible());
        QVERIFY(feed->burst(1, 1));
        QTRY_COMPARE_WITH_TIMEOUT(idAt(model, 0), feed->nextId() - 1, waitMs);
        QCOMPARE(model->rowCount(), 500);
    }

    // A double click on a tape event of a card the connection knows makes
    // that card current; an unknown card changes nothing.
    void doubleClickToCard()
    {
        director->unCurrent();
        tabs->setCurrentWidget(page("tabEvtape"));
        QAbstractItemModel* model = tape->model();
        const auto rowOf = [model](int custnum) {
            for (int row = 0; row < model->rowCount(); ++row) {
                if (model->index(row, 0).data(EventsModel::CustnumRole).toInt() == custnum)
                    return row;
            }
            return -1;
        };
        const auto doubleClick = [this, model](int row) {
            const QRect cell = tape->visualRect(model->index(row, 3));
            QVERIFY(tape->viewport()->rect().contains(cell.center()));
            // As a real double click: a press and release, then the double click.
            QTest::mouseClick(tape->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
            QTest::mouseDClick(tape->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        };
        QSignalSpy clicked(tape, &QAbstractItemView::doubleClicked);
        int idtvrkernel = -1, idcust = -1, idobj = -1;
        doubleClick(rowOf(999));
        QCOMPARE(clicked.count(), 1);
        QCoreApplication::processEvents();
        director->getCurrent(idtvrkernel, idcust, idobj);
        QCOMPARE(idcust, -1);

        doubleClick(rowOf(custnumB));
        QCOMPARE(clicked.count(), 2);
        director->getCurrent(idtvrkernel, idcust, idobj);
        QCOMPARE(idtvrkernel, 1);
        QCOMPARE(idcust, cardB);
        QCOMPARE(idobj, objB);
        // The selected row keeps its colour, darker, and its dark text.
        const QColor text = tape->palette().color(QPalette::Active, QPalette::HighlightedText);
        QVERIFY2(qGray(text.rgb()) < 96, qPrintable(text.name()));
        save(page("tabEvtape"), QStringLiteral("road-evtape"));
    }

    // A card selected with the history tab shown loads its newest 50
    // events with one spanning row per day; scrolling to the end asks for
    // the next page after the oldest event held, and the short last page
    // ends the paging.
    void historyInPages()
    {
        director->unCurrent();
        tabs->setCurrentWidget(page("tabHistory"));
        const int asked = historyStarts().size();
        QAbstractItemModel* model = history->model();
        director->setCurrent(1, cardA, objA);
        QTRY_COMPARE_WITH_TIMEOUT(eventRows(model), pageSize, waitMs);
        QCOMPARE(historyStarts().mid(asked), QList<int>{0});
        auto* total = child<QLabel>("label_HistoryTotal");
        QTRY_COMPARE_WITH_TIMEOUT(total->text(), QStringLiteral("(Всего: %1)").arg(pageSize), waitMs);
        const int lastOfPage = firstHistoryId + historyCount - 1;
        QCOMPARE(idAt(model, 1), lastOfPage);
        QVERIFY(isDayRow(model, 0));
        const int columns = model->columnCount();
        for (int row = 0; row < model->rowCount(); ++row)
            QCOMPARE(history->columnSpan(row, 0), isDayRow(model, row) ? columns : 1);
        QVERIFY(historyEvents()->canFetchMore(QModelIndex()));
        // A selected row in the success colour: the page's second event,
        // below a day's row of its own when midnight lies between the two.
        const int second = rowOfId(model, lastOfPage - 1);
        QVERIFY(second >= 2);
        history->selectRow(second);
        QCOMPARE(model->index(second, 0).data(Qt::BackgroundRole).value<QBrush>().color(),
                 velmor::tvra::color::palette::bg_green);
        save(page("tabHistory"), QStringLiteral("road-history"));

        QScrollBar* bar = history->verticalScrollBar();
        bar->setValue(bar->maximum());
        QTRY_COMPARE_WITH_TIMEOUT(eventRows(model), 2 * pageSize, waitMs);
        QCOMPARE(historyStarts().mid(asked), (QList<int>{0, lastOfPage - pageSize + 1}));
        bar->setValue(bar->maximum());
        QTRY_COMPARE_WITH_TIMEOUT(eventRows(model), historyCount, waitMs);
        QCOMPARE(historyStarts().mid(asked), (QList<int>{0, lastOfPage - pageSize + 1, lastOfPage - 2 * pageSize + 1}));
        QTRY_VERIFY_WITH_TIMEOUT(!historyEvents()->canFetchMore(QModelIndex()), waitMs);
        QCOMPARE(total->text(), QStringLiteral("(Всего: %1)").arg(historyCount));

        // Nothing more is asked for after the short page.
        QSignalSpy fetches(historyEvents(), &EventsModel::doFetchMore);
        bar->setValue(0);
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        QCOMPARE(fetches.count(), 0);
        QCOMPARE(idAt(model, model->rowCount() - 1), firstHistoryId);
        // Newest first, each day's row above its events.
        QDate day;
        for (int row = 0; row < model->rowCount(); ++row) {
            if (isDayRow(model, row)) {
                day = model->index(row, 0).data(EventsModel::DayRole).toDate();
                continue;
            }
            QCOMPARE(model->index(row, 0).data(EventsModel::TimeRole).toDateTime().date(), day);
            if (row > 1 && !isDayRow(model, row - 1))
                QVERIFY(idAt(model, row) < idAt(model, row - 1));
        }
    }

    // A live event of the shown card goes on top of its operative history,
    // and its day's row counts it with the stored events of that day: just
    // after midnight that is a new day's row of its own.
    void liveEventOnHistory()
    {
        QAbstractItemModel* model = history->model();
        const QString dayText = model->index(0, 0).data().toString();
        QVERIFY(dayText.contains(QStringLiteral("(Событий: ")));
        // The feed's patterns come in turn: one of three is card A's.
        QVERIFY(feed->burst(3, 3));
        QTRY_COMPARE_WITH_TIMEOUT(eventRows(model), historyCount + 1, waitMs);
        QCOMPARE(model->index(1, 0).data(EventsModel::IdcustRole).toInt(), cardA);
        const QDate day = model->index(1, 0).data(EventsModel::TimeRole).toDateTime().date();
        const int stored = int(std::count_if(historyTimes.cbegin(), historyTimes.cend(),
                                             [day](const QDateTime& time) { return time.date() == day; }));
        QCOMPARE(model->index(0, 0).data().toString(),
                 QStringLiteral("%1 (Событий: %2)").arg(velmor::tvra::toString(day, true)).arg(stored + 1));
    }

    // A period from the start of the week comes as the Kernel's archive over
    // several days; "Оперативная" goes back to the newest page.
    void archiveAndBack()
    {
        QAbstractItemModel* model = history->model();
        auto* request = child<QLabel>("label_HistoryRequest");
        auto* total = child<QLabel>("label_HistoryTotal");
        auto* archive = child<QToolButton>("button_HistoryArchMenu");
        // The week as the program takes it when the action runs; early on a
        // Monday the card has stored nothing since, so it gets one event.
        const QDate today = QDate::currentDate();
        const QDateTime monday(today.addDays(1 - today.dayOfWeek()), QTime(0, 0));
        storeEventSince(monday);
        child<QAction>("action_History_ForWeek")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(request->text().endsWith(QStringLiteral(", полная")), waitMs);
        // A week that began today is told as today; one over several days
        // by its first and last instant.
        const QString opening = monday.date() == today ? QStringLiteral("Сегодня, ") : QStringLiteral("с ");
        QVERIFY2(request->text().startsWith(opening), qPrintable(request->text()));
        QCOMPARE(request->property("styleclass").toString(), QStringLiteral("distinct"));
        QVERIFY(archive->isChecked());
        QVERIFY(total->isVisible());
        // Every stored event of the card since Monday midnight, over the days
        // they fall on.
        int expected = 0;
        for (const QDateTime& time : qAsConst(historyTimes))
            expected += time >= monday ? 1 : 0;
        QVERIFY(expected > 0);
        QTRY_COMPARE_WITH_TIMEOUT(eventRows(model), expected, waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(total->text(), QStringLiteral("(Всего: %1)").arg(expected), waitMs);
        QSet<QDate> days;
        for (int row = 0; row < model->rowCount(); ++row) {
            if (isDayRow(model, row))
                days.insert(model->index(row, 0).data(EventsModel::DayRole).toDate());
        }
        QVERIFY(days.size() >= 2 || monday.date() == today);
        save(page("tabHistory"), QStringLiteral("road-history-archive"));

        QTest::mouseClick(child<QToolButton>("button_HistoryOper"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(request->text(), QStringLiteral("полная"), waitMs);
        QCOMPARE(request->property("styleclass").toString(), QStringLiteral("grayness"));
        QVERIFY(!archive->isChecked());
        QVERIFY(!total->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(eventRows(model), pageSize, waitMs);
    }

    // "За дату..." chosen for today: that whole day, in the archive's style;
    // a cancelled picker changes nothing.
    void dateSelect()
    {
        tabs->setCurrentWidget(page("tabHistory"));
        auto* request = child<QLabel>("label_HistoryRequest");
        auto* archive = child<QToolButton>("button_HistoryArchMenu");
        QVERIFY(!archive->isChecked());
        const auto answerPicker = [](bool choose) {
            QTimer::singleShot(100, qApp, [choose] {
                for (QWidget* top : QApplication::topLevelWidgets()) {
                    auto* dialog = qobject_cast<QDialog*>(top);
                    if (!dialog || !dialog->isVisible() || !dialog->findChild<QWidget*>(QStringLiteral("DateSelect")))
                        continue;
                    if (choose)
                        dialog->findChild<QPushButton*>(QStringLiteral("button_Choose"))->click();
                    else
                        dialog->reject();
                }
            });
        };
        const QString operative = request->text();
        answerPicker(false);
        child<QAction>("action_History_DateSelect")->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(request->text(), operative);
        QVERIFY(!archive->isChecked());

        // Just after midnight the card has stored nothing today yet.
        storeEventSince(QDateTime(QDate::currentDate(), QTime(0, 0)));
        answerPicker(true);
        child<QAction>("action_History_DateSelect")->trigger();
        const QDate today = QDate::currentDate();
        QTRY_COMPARE_WITH_TIMEOUT(request->text(), QStringLiteral("Сегодня, %1 (с 00:00:00 по 23:59:59), полная")
                                                       .arg(velmor::tvra::toString(today, false)),
                                  waitMs);
        QCOMPARE(request->property("styleclass").toString(), QStringLiteral("distinct"));
        QVERIFY(archive->isChecked());
        QTRY_VERIFY_WITH_TIMEOUT(eventRows(history->model()) > 0, waitMs);
    }

    // Showing the history while an archive period is chosen and the
    // selection is an object without a card switches to the operative
    // source; the selection label is shown, empty, on the history tab only.
    void historyTabForObjectWithoutCard()
    {
        auto* archive = child<QToolButton>("button_HistoryArchMenu");
        auto* oper = child<QToolButton>("button_HistoryOper");
        QLabel* selection = window->statusLabel_Selection;
        // A row of the card's history shows its date in the status bar.
        history->selectRow(1);
        QVERIFY(!selection->text().isEmpty());
        child<QAction>("action_History_ForWeek")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(archive->isChecked(), waitMs);
        tabs->setCurrentWidget(page("tabEvtape"));
        QVERIFY(selection->isHidden());
        director->setCurrent(1, -1, lonelyObj);
        int idtvrkernel = -1, idcust = -1, idobj = -1;
        director->getCurrent(idtvrkernel, idcust, idobj);
        QCOMPARE(idobj, lonelyObj);
        QVERIFY(archive->isChecked());
        tabs->setCurrentWidget(page("tabHistory"));
        QVERIFY(oper->isChecked());
        QVERIFY(!archive->isChecked());
        QVERIFY(!selection->isHidden());
        QVERIFY(selection->text().isEmpty());

        // With a card the archive stays chosen.
        director->setCurrent(1, cardA, objA);
        child<QAction>("action_History_ForMonth")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(archive->isChecked(), waitMs);
        tabs->setCurrentWidget(page("tabEvtape"));
        tabs->setCurrentWidget(page("tabHistory"));
        QVERIFY(archive->isChecked());
    }

    // A page the Kernel marks incomplete shows its text in the error style;
    // an archive whose file is missing ends with the Kernel's row for the
    // period's last day: the plain date, the not-found icon, the failure
    // colour and the text as its tooltip.
    void historyErrorAndMissingArchive()
    {
        tabs->setCurrentWidget(page("tabHistory"));
        auto* request = child<QLabel>("label_HistoryRequest");
        auto* progress = child<QWidget>("progressBar_HistoryComplete");
        answers->historyIncomplete = true;
        QTest::mouseClick(child<QToolButton>("button_HistoryOper"), Qt::LeftButton);
        const QString incomplete = QStringLiteral("История доступна не полностью. Запустите сервер архивов и отчетов");
        QTRY_COMPARE_WITH_TIMEOUT(request->text(), incomplete, waitMs);
        QCOMPARE(request->property("styleclass").toString(), QStringLiteral("error"));
        QVERIFY(!progress->isVisible());
        answers->historyIncomplete = false;

        answers->archiveStatus = -1;
        child<QAction>("action_History_ForWeek")->trigger();
        QAbstractItemModel* model = history->model();
        const auto markerRow = [model] {
            for (int row = 0; row < model->rowCount(); ++row) {
                if (isDayRow(model, row) && idAt(model, row) != 0)
                    return row;
            }
            return -1;
        };
        QTRY_VERIFY_WITH_TIMEOUT(markerRow() >= 0, waitMs);
        answers->archiveStatus = 0;
        const QModelIndex marker = model->index(markerRow(), 0);
        QCOMPARE(marker.data().toString(), velmor::tvra::toString(QDate::currentDate(), true));
        QCOMPARE(marker.data(Qt::ForegroundRole).value<QBrush>().color(), velmor::tvra::color::palette::fg_dred);
        QVERIFY(!marker.data(Qt::DecorationRole).value<QIcon>().isNull());
        QCOMPARE(marker.data(Qt::ToolTipRole).toString(), QStringLiteral("Архивный файл не найден"));
        QCOMPARE(history->columnSpan(marker.row(), 0), model->columnCount());
        save(page("tabHistory"), QStringLiteral("road-history-notfound"));
    }

    void historyOverItsBound_data()
    {
        QTest::addColumn<bool>("archive");
        QTest::newRow("archive announcing more than it may") << true;
        QTest::newRow("operative page longer than its frame may be") << false;
    }

    // An archive whose body announces a byte more than the workstation
    // reads (128 MiB, stated here on its own), or a page of operative
    // history sent as one frame a byte longer than a page may be (passed
    // over by the transport), is told as a failure, in the error style, with
    // no events, total or progress; the next history on the connection comes
    // as before. (A body at the bound is read whole: tst_linklimits.)
    void historyOverItsBound()
    {
        QFETCH(bool, archive);
        tabs->setCurrentWidget(page("tabHistory"));
        QAbstractItemModel* model = history->model();
        auto* request = child<QLabel>("label_HistoryRequest");
        auto* total = child<QLabel>("label_HistoryTotal");
        auto* progress = child<QWidget>("progressBar_HistoryComplete");
        director->setCurrent(1, cardA, objA);
        QTest::mouseClick(child<QToolButton>("button_HistoryOper"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(request->text(), QStringLiteral("полная"), waitMs);
        if (!archive) {
            // From an archive that has ended, so that the operative button
            // asks again.
            const int before = answers->answered();
            child<QAction>("action_History_ForWeek")->trigger();
            QTRY_VERIFY_WITH_TIMEOUT(answers->answered() > before, waitMs);
            QTRY_COMPARE_WITH_TIMEOUT(request->property("styleclass").toString(), QStringLiteral("distinct"), waitMs);
            QTRY_VERIFY_WITH_TIMEOUT(!progress->isVisible(), waitMs);
        }
        const int answered = answers->answered();
        const auto restore = qScopeGuard([this] {
            answers->archiveAnnounced = 0;
            answers->historyPageFrameBytes = 0;
        });
        if (archive) {
            answers->archiveAnnounced = (qint64(128) << 20) + 1;
            child<QAction>("action_History_ForWeek")->trigger();
        } else {
            // A compressed page of 1024 events of 1324 bytes at most.
            answers->historyPageFrameBytes = 1356276;
            QTest::mouseClick(child<QToolButton>("button_HistoryOper"), Qt::LeftButton);
        }
        QTRY_VERIFY_WITH_TIMEOUT(answers->answered() > answered, waitMs);
        answers->archiveAnnounced = 0;
        answers->historyPageFrameBytes = 0;
        // An operative page has no period to choose.
        const QString failed = QStringLiteral("История не получена: событий больше, чем может принять "
                                              "рабочее место")
            + (archive ? QStringLiteral(". Выберите период короче") : QString());
        QTRY_COMPARE_WITH_TIMEOUT(request->text(), failed, waitMs);
        QCOMPARE(request->property("styleclass").toString(), QStringLiteral("error"));
        QVERIFY(total->text().isEmpty());
        QVERIFY(!progress->isVisible());
        // The request's end came right behind its error: no event follows,
        // and no day row under the error claims a day without events.
        QCoreApplication::processEvents();
        QCOMPARE(eventRows(model), 0);
        QCOMPARE(model->rowCount(), 0);
        save(page("tabHistory"), QStringLiteral("road-history-refused-") + QTest::currentDataTag());

        // The request has ended: the next one is sent and answered.
        const QDate today = QDate::currentDate();
        const QDateTime monday(today.addDays(1 - today.dayOfWeek()), QTime(0, 0));
        storeEventSince(monday);
        int expected = 0;
        for (const QDateTime& time : qAsConst(historyTimes))
            expected += time >= monday ? 1 : 0;
        if (archive) {
            QTest::mouseClick(child<QToolButton>("button_HistoryOper"), Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(request->text(), QStringLiteral("полная"), waitMs);
        }
        child<QAction>("action_History_ForWeek")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(eventRows(model), expected, waitMs);
        QCOMPARE(request->property("styleclass").toString(), QStringLiteral("distinct"));
        if (!archive) {
            QTest::mouseClick(child<QToolButton>("button_HistoryOper"), Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(request->text(), QStringLiteral("полная"), waitMs);
        }
    }
};

MAINWINDOW_TEST_MAIN(TestMainWindowTapeRoad)
#include "tst_mainwindowtaperoad.moc"
