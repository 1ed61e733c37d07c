// The main window's event tape and card history: the request label, total,
// progress and error, the tape's update switch, day rows spanning the
// history grid, the clipboard actions, fed through the Director's signals.
#include "shell/mainwindow.h"

#include "ui_mainwindow.h"

#include "core/profile/profilemanager.h"
#include "core/vocab/domaintexts.h"
#include "tests/director/directorfixture.h"
#include "uikit/widgets/qblinklabel.h"
#include "uikit/widgets/qclickablelabel.h"
#include "tests/shell/mainwindowmain.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QProgressBar>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// How long a wait for an answer, a window or a state lasts at most: a guard
// against a hang, never what a test asserts; a minute, so that a loaded
// two-core machine never runs into it.
constexpr int waitMs = 60000;

// Builds one event record for the tests; only the time, the id and the flags vary, the id also
// naming the texts "Информация N" and "Дополнительно N" that the clipboard checks look for, and id
// % 3 filling one field, while every other argument is the same for each event.
SharedEventrec tapeEvent(const QDateTime& dt, int id, quint64 flags = 0)
{
    return SharedEventrec::create(1, id, 21, 1, 5, dt, dt.date(), dt.time(), 120, id % 3, QStringLiteral("Прибор 1"),
                                  QStringLiteral("Оператор"), flags, QStringLiteral("Взятие под охрану"),
                                  QStringLiteral("ООО Ромашка"), QStringLiteral("Информация %1").arg(id),
                                  QStringLiteral("Дополнительно %1").arg(id), QStringLiteral("Пульт 1"), 0);
}

} // namespace

// One window is built in initTestCase and shared by every test, and QtTest runs the private slots
// in declaration order, so later tests see what earlier ones left: tapeSwitch, for one, counts the
// rows tapeShowsEventsNewestFirst put on the tape.
class TestMainWindowTape : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void requestText_data();
    void requestText();
    void periodsUpToNow();
    void requestLabelOnWindow();
    void progressAndError();
    void tapeShowsEventsNewestFirst();
    void tapeSwitch();
    void historyDayRowsAndClipboard();
    void selectedRowsKeepDarkText();
    void contextMenus();

private:
    // Valid only between initTestCase and cleanupTestCase, while window holds a MainWindow.
    Ui_MainWindow* ui() const { return window->ui; }
    // Switches to the page, lets pending events run so the page is laid out, then grabs the whole
    // window into a PNG named after the page under the OPDESK_ROOT directory; a failed save fails
    // the calling test.
    void save(QWidget* page, const QString& name);

    std::unique_ptr<MainWindow> window;
};

void TestMainWindowTape::initTestCase()
{
    // Runs before the window is built, so the window starts from the state the fixture prepares.
    directorfixture::prepareRoot();
    // The backend must be chosen before the first Quick window exists, hence before MainWindow is
    // built; the software renderer needs no GPU.
    QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    window = std::make_unique<MainWindow>();
    // A fixed size keeps the saved screenshots the same from run to run.
    window->resize(1200, 800);
    window->show();
    // Visibility checks and grab() only give real results once the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TestMainWindowTape::cleanupTestCase()
{
    // Destroys the window here, while the application object still exists.
    window.reset();
}

void TestMainWindowTape::save(QWidget* page, const QString& name)
{
    ui()->tabWidget->setCurrentWidget(page);
    QCoreApplication::processEvents();
    const QString file = qEnvironmentVariable("OPDESK_ROOT") + QStringLiteral("/%1.png").arg(name);
    QVERIFY(window->grab().save(file));
}

// Every row is judged against 11 March 2026 as "today", passed to historyRequestText explicitly,
// so "Сегодня" and "Вчера" never depend on the clock; the bool picks the trailing "полная" or
// "краткая".
void TestMainWindowTape::requestText_data()
{
    QTest::addColumn<QDateTimePeriod>("range");
    QTest::addColumn<bool>("full");
    QTest::addColumn<QString>("text");
    const QDate today(2026, 3, 11);
    const QString todayText = velmor::tvra::toString(today, false);
    const QString yesterdayText = velmor::tvra::toString(today.addDays(-1), false);
    // A date with a null time makes a whole-day period, as the expected text shows with its
    // 00:00:00 to 23:59:59 range.
    QTest::newRow("today, full") << QDateTimePeriod(today, QTime()) << true
                                 << QStringLiteral("Сегодня, %1 (с 00:00:00 по 23:59:59), полная").arg(todayText);
    QTest::newRow("yesterday, short") << QDateTimePeriod(today.addDays(-1), QTime()) << false
                                      << QStringLiteral("Вчера, %1 (с 00:00:00 по 23:59:59), краткая").arg(yesterdayText);
    const QDate older(2026, 3, 2);
    // A whole day further back than yesterday gets no day name, only the date and the range.
    QTest::newRow("an older day") << QDateTimePeriod(older, QTime()) << true
                                  << QStringLiteral("%1 (с 00:00:00 по 23:59:59), полная")
                                         .arg(velmor::tvra::toString(older, false));
    QDateTimePeriod twoDays;
    twoDays.start = QDateTime(QDate(2026, 3, 9), QTime(8, 0));
    twoDays.end = QDateTime(QDate(2026, 3, 10), QTime(17, 30, 5));
    // A period over several days shows day, short month and time at both ends; the year is left
    // out since both ends fall in the year of "today".
    QTest::newRow("two days, short") << twoDays << false << QStringLiteral("с 09-мар 08:00:00 по 10-мар 17:30:05, краткая");
    QDateTimePeriod acrossYears;
    acrossYears.start = QDateTime(QDate(2025, 12, 30), QTime(0, 0));
    acrossYears.end = QDateTime(QDate(2026, 1, 2), QTime(12, 0));
    // The year appears only on the end that falls outside the year of "today": 30-дек-25 gains
    // "-25", 02-янв in 2026 does not.
    QTest::newRow("year shown outside this year")
        << acrossYears << true << QStringLiteral("с 30-дек-25 00:00:00 по 02-янв 12:00:00, полная");
    // An empty period, the operative mode, reduces the text to the mode word alone.
    QTest::newRow("operative, full") << QDateTimePeriod() << true << QStringLiteral("полная");
    QTest::newRow("operative, short") << QDateTimePeriod() << false << QStringLiteral("краткая");
}

void TestMainWindowTape::requestText()
{
    QFETCH(QDateTimePeriod, range);
    QFETCH(bool, full);
    QFETCH(QString, text);
    QCOMPARE(historyRequestText(range, full, QDate(2026, 3, 11)), text);
}

void TestMainWindowTape::periodsUpToNow()
{
    // 9 March 2026 is a Monday.
    const QDateTime monday(QDate(2026, 3, 9), QTime(10, 15));
    // A week starts on Monday at 00:00; on the Monday itself the start is that midnight and the
    // end is the given moment, unchanged because it has no fraction of a second.
    QCOMPARE(historySinceWeek(monday).start, QDateTime(QDate(2026, 3, 9), QTime(0, 0)));
    QCOMPARE(historySinceWeek(monday).end, monday);
    // "Now" within a second: the period reaches the next whole second, as
    // the Kernel is sent whole seconds and an event raised earlier in that
    // second must stay inside it.
    const QDateTime mondayWithin(QDate(2026, 3, 9), QTime(10, 15, 30, 400));
    QCOMPARE(historySinceWeek(mondayWithin).start, QDateTime(QDate(2026, 3, 9), QTime(0, 0)));
    // 10:15:30.400 rounds up to 10:15:31, not down to 10:15:30.
    QCOMPARE(historySinceWeek(mondayWithin).end, QDateTime(QDate(2026, 3, 9), QTime(10, 15, 31)));
    QCOMPARE(historySinceMonth(mondayWithin).end, QDateTime(QDate(2026, 3, 9), QTime(10, 15, 31)));
    const QDateTime sunday(QDate(2026, 3, 15), QTime(23, 0));
    // Sunday 15 March still falls in the week begun on Monday 9 March, so weeks run Monday to
    // Sunday.
    QCOMPARE(historySinceWeek(sunday).start, QDateTime(QDate(2026, 3, 9), QTime(0, 0)));
    QCOMPARE(historySinceMonth(sunday).start, QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    QCOMPARE(historySinceYear(sunday).start, QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    QCOMPARE(historySinceYear(sunday).end, sunday);
}

// The window reads the real clock, so the expected text is built from the current date rather than
// a fixed one.
void TestMainWindowTape::requestLabelOnWindow()
{
    QLabel* request = ui()->label_HistoryRequest;
    QLabel* total = ui()->label_HistoryTotal;
    const QDate today = QDate::currentDate();
    // A dated full request marks the label "distinct", checks the archive-menu button and shows
    // the total, here "(Всего: 0)" as nothing has been loaded.
    window->updHistoryLabel(QDateTimePeriod(today, QTime()), true, false);
    QCOMPARE(request->text(), QStringLiteral("Сегодня, %1 (с 00:00:00 по 23:59:59), полная")
                                  .arg(velmor::tvra::toString(today, false)));
    QCOMPARE(request->property("styleclass").toString(), QStringLiteral("distinct"));
    QVERIFY(ui()->button_HistoryArchMenu->isChecked());
    QVERIFY(!total->isHidden());
    QCOMPARE(total->text(), QStringLiteral("(Всего: 0)"));

    // The operative short request turns the label "grayness", unchecks the button and hides the
    // total.
    window->updHistoryLabel(QDateTimePeriod(), false, false);
    QCOMPARE(request->text(), QStringLiteral("краткая"));
    QCOMPARE(request->property("styleclass").toString(), QStringLiteral("grayness"));
    QVERIFY(!ui()->button_HistoryArchMenu->isChecked());
    QVERIFY(total->isHidden());

    // Clearing empties both the request label and the total.
    window->clrHistoryLabel();
    QVERIFY(request->text().isEmpty());
    QVERIFY(total->text().isEmpty());
}

void TestMainWindowTape::progressAndError()
{
    QProgressBar* bar = ui()->progressBar_HistoryComplete;
    // The history tab must be current, as isVisible() is false for any widget on a hidden tab
    // whatever its own state.
    ui()->tabWidget->setCurrentWidget(ui()->tabHistory);
    QVERIFY(!bar->isVisible());
    // The bar's maximum is the total and its value the total minus what remains: 10 and 4 give 6.
    window->setHistoryProgress(10, 4);
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->maximum(), 10);
    QCOMPARE(bar->value(), 6);
    // Nothing remaining hides the bar.
    window->setHistoryProgress(10, 0);
    QVERIFY(!bar->isVisible());
    window->setHistoryProgress(10, 4);
    window->updHistoryTotal(12);
    // An error hides the bar, empties the total and puts the message on the request label with the
    // "error" style.
    window->setHistoryError(QStringLiteral("Нет связи с архивом"));
    QVERIFY(!bar->isVisible());
    QVERIFY(ui()->label_HistoryTotal->text().isEmpty());
    QCOMPARE(ui()->label_HistoryRequest->text(), QStringLiteral("Нет связи с архивом"));
    QCOMPARE(ui()->label_HistoryRequest->property("styleclass").toString(), QStringLiteral("error"));
    // The Director's signals reach the same slots queued.
    emit Director::getInstance()->historyComplete(8, 2);
    // The signal is delivered queued, so the check waits for it: 8 and 2 give 6.
    QTRY_COMPARE_WITH_TIMEOUT(bar->value(), 6, waitMs);
    emit Director::getInstance()->clrHistory();
    QTRY_VERIFY_WITH_TIMEOUT(ui()->label_HistoryRequest->text().isEmpty(), waitMs);
    // Zero remaining hides the bar again, leaving a clean state for later tests.
    window->setHistoryProgress(0, 0);
}

void TestMainWindowTape::tapeShowsEventsNewestFirst()
{
    QTableView* grid = ui()->tableView_Evtape;
    ui()->tabWidget->setCurrentWidget(ui()->tabEvtape);
    QVERIFY(ui()->tabEvtape->isEnabled());
    QVERIFY(!ui()->frame_EvtapeUpdatesDisabled->isVisible());
    Director* director = Director::getInstance();
    const QDateTime start = QDateTime(QDate::currentDate(), QTime(9, 0), Qt::UTC);
    const quint64 colours[] = {0, 0x1000, 0x2000, 0x4000};
    // Sixty events seven seconds apart, their flags cycling through four values by id % 4.
    for (int id = 1; id <= 60; ++id)
        director->tapeEvent(tapeEvent(start.addSecs(id * 7), id, colours[id % 4]), false);
    QTRY_COMPARE_WITH_TIMEOUT(grid->model()->rowCount(), 60, waitMs);
    // Newest first: row 0 holds id 60 and row 59 id 1.
    QCOMPARE(grid->model()->index(0, 0).data(EventsModel::IdeventRole).toInt(), 60);
    QCOMPARE(grid->model()->index(59, 0).data(EventsModel::IdeventRole).toInt(), 1);
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    director->tapeEvent(tapeEvent(start.addSecs(61 * 7), 61), false);
    QTRY_COMPARE_WITH_TIMEOUT(grid->model()->rowCount(), 61, waitMs);
    // With the grid scrolled to the bottom, a new event brings the scroll back to the top.
    QCOMPARE(grid->verticalScrollBar()->value(), 0);

    // The profile's tape length caps the tape.
    SharedProfile profile = ProfileManager::getInstance()->put(1, QStringLiteral("operator"), QString());
    profile->beginWrite(true);
    profile->events.tapeLength = 50;
    profile->endWrite(Profile::Events);
    emit ProfileManager::getInstance()->reassign(Profile::Renews(Profile::Events));
    QCOMPARE(grid->model()->rowCount(), 50);
    QCOMPARE(grid->model()->index(49, 0).data(EventsModel::IdeventRole).toInt(), 12);

    // A selected row allows copying its texts.
    QVERIFY(!ui()->action_Evtape_InfoToClipboard->isEnabled());
    // Row 2 is id 59, after 61 and 60, so the additional text copied is "Дополнительно 59".
    grid->selectRow(2);
    QVERIFY(ui()->action_Evtape_InfoToClipboard->isEnabled());
    QVERIFY(ui()->action_Evtape_AddInfoToClipboard->isEnabled());
    ui()->action_Evtape_AddInfoToClipboard->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Дополнительно 59"));
    save(ui()->tabEvtape, QStringLiteral("evtape"));
}

void TestMainWindowTape::tapeSwitch()
{
    ui()->tabWidget->setCurrentWidget(ui()->tabEvtape);
    QTableView* grid = ui()->tableView_Evtape;
    const int rows = grid->model()->rowCount();
    // Unchecking the action shows the banner frame and stops the tape from taking new events.
    ui()->action_Evtape_UpdatesEnabled->setChecked(false);
    QVERIFY(ui()->frame_EvtapeUpdatesDisabled->isVisible());
    Director::getInstance()->tapeLocalEvent(QStringLiteral("не покажется"), QStringLiteral("Пост"), QString(),
                                            QString());
    // A fixed wait, since the check is that nothing arrives and there is no state to wait for.
    QTest::qWait(100);
    QCOMPARE(grid->model()->rowCount(), rows);
    save(ui()->tabEvtape, QStringLiteral("evtape-off"));

    // A click on the banner's label checks the action again and hides the banner.
    QTest::mouseClick(ui()->label_EvtapeUpdatesEnable, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(ui()->action_Evtape_UpdatesEnabled->isChecked(), waitMs);
    QVERIFY(!ui()->frame_EvtapeUpdatesDisabled->isVisible());
    Director::getInstance()->tapeLocalEvent(QStringLiteral("покажется"), QStringLiteral("Пост"), QString(), QString());
    // A local event carries the local clock, so it sorts by that time.
    const auto shown = [grid](const QString& text) {
        // Looks in column 4 for an exact match from row 0, one hit being enough.
        return !grid->model()->match(grid->model()->index(0, 4), Qt::DisplayRole, text, 1, Qt::MatchExactly).isEmpty();
    };
    QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("покажется")), waitMs);
    // The event sent while updates were off does not appear once they are back on.
    QVERIFY(!shown(QStringLiteral("не покажется")));
}

void TestMainWindowTape::historyDayRowsAndClipboard()
{
    ui()->tabWidget->setCurrentWidget(ui()->tabHistory);
    QTableView* grid = ui()->tableView_History;
    Director* director = Director::getInstance();
    // The grid is cleared first, then blkHistory brackets the batch of apdHistory signals.
    emit director->clrHistory();
    const QDate today = QDate::currentDate();
    const QDateTime yesterday(today.addDays(-1), QTime(18, 0), Qt::UTC);
    const QDateTime morning(today, QTime(8, 0), Qt::UTC);
    emit director->blkHistory(true);
    for (int id = 1; id <= 4; ++id)
        emit director->apdHistory(tapeEvent(yesterday.addSecs(id * 60), id, id == 2 ? 0x2000 : 0));
    for (int id = 5; id <= 7; ++id)
        emit director->apdHistory(tapeEvent(morning.addSecs(id * 60), id, id == 6 ? 0x4000 : 0x1000));
    emit director->blkHistory(false);
    // Seven events over two days give nine rows, one day row heading each day, while the total
    // counts only the seven events.
    QTRY_COMPARE_WITH_TIMEOUT(grid->model()->rowCount(), 9, waitMs);
    QTRY_COMPARE_WITH_TIMEOUT(ui()->label_HistoryTotal->text(), QStringLiteral("(Всего: 7)"), waitMs);

    const int columns = grid->model()->columnCount();
    QCOMPARE(columns, 8);
    QStringList kinds;
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        const bool day = grid->model()->index(row, 0).data(EventsModel::DayRole).isValid();
        kinds << (day ? QStringLiteral("D") : QStringLiteral("e"));
        // A day row spans all eight columns; an event row spans only its own.
        QCOMPARE(grid->columnSpan(row, 0), day ? columns : 1);
    }
    // Today comes first with ids 5 to 7, then yesterday with ids 1 to 4, each day headed by its
    // row.
    QCOMPARE(kinds.join(QString()), QStringLiteral("DeeeDeeee"));
    // The day row shows the date and that day's event count, three for today.
    QCOMPARE(grid->model()->index(0, 0).data().toString(),
             QStringLiteral("%1 (Событий: 3)").arg(velmor::tvra::toString(today, true)));

    // A day row cannot be selected; an event row can, and its texts copied.
    grid->setCurrentIndex(grid->model()->index(0, 0));
    QVERIFY(!ui()->action_History_InfoToClipboard->isEnabled());
    // Row 1 is today's newest event, id 7, hence "Информация 7".
    grid->selectRow(1);
    QVERIFY(ui()->action_History_InfoToClipboard->isEnabled());
    QVERIFY(ui()->action_History_AddInfoToClipboard->isEnabled());
    ui()->action_History_InfoToClipboard->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Информация 7"));

    // The Kernel's marker of a missing archive is a row of its own.
    const QDateTime old(today.addDays(-3), QTime(0, 0), Qt::UTC);
    // The marker record goes through the same apdHistory signal as any event.
    emit director->apdHistory(SharedEventrec::create(1, 16402, -1, -1, 0, old, old.date(), old.time(), -1, -1,
                                                     QString(), QString(), 0, QString(), QString(),
                                                     QStringLiteral("Архивный файл не найден"), QString(),
                                                     QString(), 1));
    QTRY_COMPARE_WITH_TIMEOUT(grid->model()->rowCount(), 10, waitMs);
    // The marker lands as row 9, after the nine rows already there, shows only its date, with no
    // event count, and spans every column like a day row.
    QCOMPARE(grid->model()->index(9, 0).data().toString(), velmor::tvra::toString(old.date(), true));
    QCOMPARE(grid->columnSpan(9, 0), columns);
    // Resets the request label to the operative full text before the screenshot.
    window->updHistoryLabel(QDateTimePeriod(), true, false);
    save(ui()->tabHistory, QStringLiteral("history"));
}

// A selected row is painted in its status colour's stronger shade; its text
// stays the grid's dark text, which reads on the light shades too.
void TestMainWindowTape::selectedRowsKeepDarkText()
{
    for (QTableView* grid : {static_cast<QTableView*>(ui()->tableView_Evtape),
                             static_cast<QTableView*>(ui()->tableView_History)}) {
        // Checked in both the Active and Inactive groups, so the text stays the same whether or
        // not the grid has focus.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            const QColor text = grid->palette().color(group, QPalette::HighlightedText);
            QCOMPARE(text, grid->palette().color(group, QPalette::Text));
            // qGray gives a 0 to 255 weighted brightness; below 96 counts as dark text.
            QVERIFY2(qGray(text.rgb()) < 96, qPrintable(grid->objectName() + QLatin1Char(' ') + text.name()));
        }
    }
}

// Each grid's menu is made on demand with the grid as parent, holds the
// tab's actions and ends with the font item, and goes when it closes.
void TestMainWindowTape::contextMenus()
{
    const auto shownMenu = [](QWidget* grid) -> QMenu* {
        // Only visible direct children count, so a menu must be parented to the grid itself to be
        // found.
        const auto menus = grid->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
        for (QMenu* menu : menus) {
            if (menu->isVisible())
                return menu;
        }
        return nullptr;
    };
    const auto items = [](const QMenu* menu) {
        QStringList names;
        const auto actions = menu->actions();
        for (const QAction* action : actions)
            names << (action->isSeparator() ? QStringLiteral("-")
                                            : action->objectName().isEmpty() ? action->text() : action->objectName());
        return names;
    };
    const QString font = QStringLiteral("Настроить шрифт...");

    ui()->tabWidget->setCurrentWidget(ui()->tabHistory);
    window->on_tableView_History_customContextMenuRequested(QPoint(10, 10));
    QMenu* menu = shownMenu(ui()->tableView_History);
    QVERIFY(menu);
    QCOMPARE(items(menu), (QStringList{"action_Current_AddHistoryComment", "-", "Показать видеоархив", "-",
                                       "action_History_InfoToClipboard", "action_History_AddInfoToClipboard", "-",
                                       "action_History_Print", "-", font}));
    // Closing is followed by a wait for the menu to disappear, as it may be deleted only once the
    // event loop runs; this search covers all descendants.
    menu->close();
    QTRY_VERIFY_WITH_TIMEOUT(ui()->tableView_History->findChildren<QMenu*>().isEmpty(), waitMs);

    ui()->tabWidget->setCurrentWidget(ui()->tabEvtape);
    window->on_tableView_Evtape_customContextMenuRequested(QPoint(10, 10));
    menu = shownMenu(ui()->tableView_Evtape);
    QVERIFY(menu);
    // The tape menu holds only the two copy actions and the update switch before the font item.
    QCOMPARE(items(menu), (QStringList{"action_Evtape_InfoToClipboard", "action_Evtape_AddInfoToClipboard", "-",
                                       "action_Evtape_UpdatesEnabled", "-", font}));
    menu->close();
    QTRY_VERIFY_WITH_TIMEOUT(ui()->tableView_Evtape->findChildren<QMenu*>().isEmpty(), waitMs);
}

MAINWINDOW_TEST_MAIN(TestMainWindowTape)
#include "tst_mainwindowtape.moc"
