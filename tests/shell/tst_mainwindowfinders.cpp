// The main window's card finders and its schedule viewer against a simulated
// Kernel through the real Director: "Найти карточку по номеру" and "Найти
// карточку в тревогах" answered as the operator would, and the card panel's
// zone area opening the viewer on the schedules of the card's full answer.
#include "shell/mainwindow.h"

#include "ui_mainwindow.h"

#include "core/records/tzinterval.h"
#include "custinfo/findbycustnum.h"
#include "custinfo/tzinfoform.h"
#include "custinfo/tzlist.h"
#include "director/currentitem.h"
#include "director/currenttz.h"
#include "shell/style.h"
#include "tests/custinfo/tzinfodocument.h"
#include "tests/director/directorfixture.h"
#include "tests/shell/qtwarnings.h"
#include "tests/shell/windowanswerer.h"
#include "tests/sim/kernel/kernelalarms.h"
#include "tests/sim/kernel/kernelanswers.h"
#include "tests/sim/kernel/kernelcards.h"
#include "uikit/forms/msgform.h"
#include "tests/shell/mainwindowmain.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QJsonDocument>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <qqml.h>

#include <functional>
#include <memory>

using namespace directorfixture;

namespace {

// Cards 121 (with a full answer), 122 (alarm in pot 6, which has a tab),
// 123.3 (alarm in pot 4, which has none) and 124 (no alarm), each on a device
// of its own.
constexpr int tzCard = 21;
// Ids of the two alarms sent in initTestCase; findInAlarms compares the Director's current alarm
// against them.
constexpr quint32 alarmWithTab = 501;
constexpr quint32 alarmWithoutTab = 502;

// Builds the simulated Kernel's data: customers 21 to 24 carry card numbers 121 to 124, each with
// one device, and only pots 2 and 6 are listed, so an alarm in pot 4 gets no tab.
KernelData findersBase()
{
    KernelData data;
    data.userid = 12;
    data.ranges = {1};
    data.actions = QStringList{"action_Current_Arm"};
    // The third field is -1 except for customer 23, whose 3 is the zone that the rows write as
    // "123,3" and "123.3".
    data.customers = {KernelData::Customer{21, 121, -1, QStringLiteral("Магазин"), 2, 0, 1},
                      KernelData::Customer{22, 122, -1, QStringLiteral("Аптека"), 2, 0, 1},
                      KernelData::Customer{23, 123, 3, QStringLiteral("Склад"), 2, 0, 1},
                      KernelData::Customer{24, 124, -1, QStringLiteral("Гараж"), 2, 0, 1}};
    // Object ids 1 to 4 each point at customers 21 to 24 by their last argument, the pairing that
    // alarmOf reproduces by subtracting 20.
    data.objects = {KernelData::object(1, 0, 150, 0, QStringLiteral("Прибор 1"), 21),
                    KernelData::object(2, 0, 150, 0, QStringLiteral("Прибор 2"), 22),
                    KernelData::object(3, 0, 150, 0, QStringLiteral("Прибор 3"), 23),
                    KernelData::object(4, 0, 150, 0, QStringLiteral("Прибор 4"), 24)};
    // Pot 4 is deliberately absent here, which is why findInAlarms expects the pot 2 tab to stay
    // current for alarm 502.
    data.pots = {{2, -1, QStringLiteral("Оп"), QStringLiteral("оперативные тревоги")},
                 {6, -1, QStringLiteral("Патр"), QStringLiteral("патруль")}};
    return data;
}

// Derives the device from the customer id, e.g. idcust 23 gives idobj 3 and "Прибор 3", matching
// findersBase; time, fact and code are the same for every alarm.
KernelAlarms::Alarm alarmOf(quint32 id, qint32 pot, int idcust, int custnum)
{
    KernelAlarms::Alarm alarm;
    alarm.idalarm = id;
    alarm.idpot = pot;
    alarm.idobj = idcust - 20;
    alarm.idcust = idcust;
    alarm.custnum = custnum;
    alarm.dt = 46000.25;
    alarm.fact = 3;
    alarm.code = 3;
    alarm.objname = QStringLiteral("Прибор %1").arg(idcust - 20);
    return alarm;
}

// Wraps a JSON object as the compact body of a simulated web service reply.
GrdwebSim::Reply jsonReply(const QJsonObject& object)
{
    GrdwebSim::Reply reply;
    reply.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return reply;
}

// The texts of a message window's visible labels.
QString messageText(MsgForm* form)
{
    QStringList texts;
    // Hidden or empty labels are skipped, so the result holds only the lines the operator would
    // read, one per label, joined by newlines.
    for (QLabel* label : form->findChildren<QLabel*>()) {
        if (label->isVisible() && !label->text().isEmpty())
            texts << label->text();
    }
    return texts.join(QLatin1Char('\n'));
}

} // namespace

// One window, Kernel and web simulation serve every slot and data row in turn, so each test first
// resets the Director's current item and the window's tabs it checks.
class TestMainWindowFinders : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> kernel;
    // Started in initTestCase; webCardSchedules installs its command replies on it before
    // selecting the web card.
    GrdwebSim web;
    std::unique_ptr<MainWindow> window;
    // The Director singleton, taken only after configure() has written the connection settings.
    Director* director = nullptr;

    Ui_MainWindow* ui() const { return window->ui; }
    // Looks up a named item in the card panel's QML; it yields null when no item has that name,
    // which zoneAreaOpensViewer checks for tzArea.
    QQuickItem* deskinfoItem(const char* name) const
    {
        return ui()->quick_Deskinfo->rootObject()->findChild<QQuickItem*>(QString::fromLatin1(name));
    }
    static void click(QQuickWidget* panel, QQuickItem* item)
    {
        // For an item 100 by 40 at scene position (10, 20), the centre maps to (60, 40); a
        // QQuickWidget's scene coordinates are its widget coordinates, so the click lands on the
        // item.
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }
    // Tabs are matched by their data, not position, because the web service adds a tab of its own;
    // -1 means the pot has no tab.
    int potTab(int pot) const
    {
        for (int i = 0; i < ui()->tabBar_Alarmpots->count(); ++i) {
            if (ui()->tabBar_Alarmpots->tabData(i).toInt() == pot)
                return i;
        }
        return -1;
    }
    // Triggers the finder's action and answers its dialog with the text and
    // the after-search choice (-1: the group is not touched); a message the
    // Director or the window shows meanwhile is read and closed.
    QString runFinder(QAction* action, const QString& text, int choice)
    {
        // Fills the dialog as the operator would: types the number into the input combo, picks the
        // after-search radio button when asked, then presses OK.
        Answerer<FindByCustnum> finder([&](FindByCustnum* dialog) {
            QTest::keyClicks(dialog->findChild<QComboBox*>(QStringLiteral("comboBox_inpfield")), text);
            // The choice indexes FindByCustnum::Afteract; in findByNumber's rows 1 leads to
            // tabHistory, 2 to tabCustdiaps and 0 keeps tabXolist.
            if (choice >= 0)
                dialog->getAfteractButton(FindByCustnum::Afteract(choice))->click();
            // The dialog as the operator sees it in the theme, once.
            const QString file = QDir(qEnvironmentVariable("OPDESK_ROOT")).filePath(QStringLiteral("findbycustnum.png"));
            // The picture is written only when the file is missing, so one run produces it and
            // later runs leave it as is.
            if (!QFile::exists(file) && dialog->grab().save(file))
                qInfo().noquote() << "Picture:" << file;
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        QString message;
        // Any message window is read and closed so the triggered slot can return; with no message
        // the result stays empty, matching the rows that expect "".
        Answerer<MsgForm> messages([&](MsgForm* form) {
            message = messageText(form);
            form->close();
        });
        action->trigger();
        // Without this check a dialog that never appeared would return an empty message and
        // wrongly satisfy the rows that expect no message.
        if (finder.answered != 1)
            return QStringLiteral("<no dialog>");
        // Pending events run before the message is returned, so a message window opened after the
        // dialog closes is still read.
        QCoreApplication::processEvents();
        return message;
    }

    // What the viewer showed during one opening; when no viewer opens, the defaults remain (empty
    // title, tab -1, no bars, always false).
    struct Seen
    {
        QString title;
        int tab = -1;
        QStringList bars;
        bool always = false;
    };
    // Runs opening (which may open the viewer modally) and reads what the
    // viewer shows: its title, tab, the document's bars; pictures it.
    Seen viewerOf(const QString& picture, const std::function<void()>& opening)
    {
        Seen seen;
        Answerer<TzInfoForm> answer([&](TzInfoForm* form) {
            QQuickWidget* view = form->findChild<QQuickWidget*>(QStringLiteral("quick_Tzlist"));
            seen.title = form->windowTitle();
            seen.tab = form->findChild<QTabBar*>(QStringLiteral("tabBar_Tz"))->currentIndex();
            // Read from the QML list's root, not from the form; the trouble pages expect it set,
            // the disarm page unset.
            seen.always = view->rootObject()->property("always").toBool();
            seen.bars = tzinfodocument::bars(view->rootObject());
            // Gives the QML view time to lay out before the form is grabbed for the picture.
            QTest::qWait(200);
            const QString file = QDir(qEnvironmentVariable("OPDESK_ROOT")).filePath(picture + QStringLiteral(".png"));
            if (form->grab().save(file))
                qInfo().noquote() << "Picture:" << file;
            // Rejecting closes the modal viewer, which lets opening() return.
            form->reject();
        });
        opening();
        QCoreApplication::processEvents();
        return seen;
    }

private slots:
    // The QML types are registered before the window is built, since the card panel and the viewer
    // load QML that uses them.
    void initTestCase()
    {
        prepareRoot();
        qtwarnings::install();
        qmlRegisterUncreatableType<TzType>("Velmor.TaviroA", 1, 0, "TzType",
                                           QStringLiteral("You cannot create an instance of the TzType"));
        qmlRegisterType<TzList>("Velmor.TaviroA", 1, 0, "TzList");
        qmlRegisterType<TzInterval>("Velmor.TaviroA", 1, 0, "TzInterval");
        qmlRegisterType<CurrentTz>("Velmor.TaviroA", 1, 0, "CurrentTz");
        velmor::style::stylize(*qApp, QStringLiteral("Tvr3x"));

        // Full answers exist for all four customers, but only customer 21's carries schedule days;
        // the others use default cards.
        kernel = std::make_unique<SimKernel>(findersBase());
        auto* answers = new KernelAnswers(kernel->sim.get(), kernel->sim.get());
        kernelcards::FullCard card;
        card.regimeDays = QStringLiteral("Пн Пр1");
        answers->addFullCard(tzCard, card);
        for (int idcust : {22, 23, 24})
            answers->addFullCard(idcust, kernelcards::FullCard());
        QVERIFY(kernel->listen());
        QVERIFY(web.start());
        web.setAccount(QStringLiteral("duty"), QStringLiteral("pw"));
        // Kernel 7 is the one the web card in webCardSchedules belongs to.
        web.setKernels(QJsonObject{{"7", QJsonObject{{"hash", 11}, {"name", "Ядро 7"}, {"rights", QJsonObject{}}}}});
        QVERIFY(configure({kernelEntry(QStringLiteral("Ядро"), kernel->port())}, {webEntry(QStringLiteral("Веб"), web)}));
        director = Director::getInstance();
        window = std::make_unique<MainWindow>();
        window->resize(1280, 900);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // reinit runs after the window is shown, so the window receives the connection's data as
        // it arrives.
        director->reinit();
        QVERIFY(goOnline(1));
        QTRY_VERIFY_WITH_TIMEOUT(tvrgrdwebs().value(1001) && tvrgrdwebs().value(1001)->isReady(), waitMs);
        // The Kernel's two pots (the web service adds its own tab).
        QTRY_VERIFY_WITH_TIMEOUT(potTab(2) >= 0 && potTab(6) >= 0, waitMs);
        // Waits for the last device, so the alarms sent next find all four customers and devices
        // already loaded.
        QTRY_VERIFY_WITH_TIMEOUT(director->getObj(1, 4), waitMs);
        // Alarm 501 goes to customer 22 in pot 6 and alarm 502 to customer 23 in pot 4, which has
        // no tab.
        kernel->sim->send(KernelAlarms::alarmFrame(
            {alarmOf(alarmWithTab, 6, 22, 122), alarmOf(alarmWithoutTab, 4, 23, 123)}));
        // "(1)" counts the single alarm in pot 6; the setup is done only once this and the card
        // panel's QML have loaded.
        QTRY_COMPARE_WITH_TIMEOUT(ui()->tabBar_Alarmpots->tabText(potTab(6)), QStringLiteral("Патр (1)"), waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(ui()->quick_Deskinfo->status() == QQuickWidget::Ready
                                     && ui()->quick_Deskinfo->source().toString().contains(QLatin1String("/docks/")),
                                 waitMs);
    }

    void cleanupTestCase()
    {
        // The window goes first, while the connections it uses are still open; the web simulation
        // stops last.
        window.reset();
        QVERIFY(closeAllConnections());
        web.stop();
    }

    // Both finders reach their slots through the form: the actions are
    // served and enabled.
    void actionsServed()
    {
        for (QAction* action : {ui()->action_FindCustByNum, ui()->action_FindCustInAlarms})
            QVERIFY2(action->isEnabled(), qPrintable(action->objectName()));
    }

    void findByNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("choice");
        // The rows reach this after unCurrent, so -1 here is the Director's value with no current
        // card.
        QTest::addColumn<int>("idcust");     // the current card afterwards; -1 unchanged
        QTest::addColumn<QString>("tab");    // the tab afterwards
        QTest::addColumn<QString>("message");

        QTest::newRow("open the history") << "121" << 1 << 21 << "tabHistory" << "";
        QTest::newRow("open the range") << "124" << 2 << 24 << "tabCustdiaps" << "";
        QTest::newRow("keep the tab") << "123,3" << 0 << 23 << "tabXolist" << "";
        // An unknown number and a zone the card lacks both leave the current card and tab
        // unchanged and show the not-found message.
        QTest::newRow("a card the Kernel does not have")
            << "999" << 1 << -1 << "tabXolist" << "Карточка №999 пульта \"Ядро\" не найдена";
        QTest::newRow("a zone the card does not have")
            << "121.7" << 1 << -1 << "tabXolist" << "Карточка №121.7 пульта \"Ядро\" не найдена";
    }

    void findByNumber()
    {
        QFETCH(QString, text);
        QFETCH(int, choice);
        QFETCH(int, idcust);
        QFETCH(QString, tab);
        QFETCH(QString, message);
        // Each row starts with no current card and on tabXolist, so the tab and card seen
        // afterwards come from this run alone.
        director->unCurrent();
        ui()->tabWidget->setCurrentWidget(ui()->tabXolist);

        QCOMPARE(runFinder(ui()->action_FindCustByNum, text, choice), message);
        int idtvrkernel = -1, currentCust = -1, idobj = -1;
        uint idalarm = 0;
        director->getCurrent(idtvrkernel, currentCust, idobj, idalarm);
        QCOMPARE(currentCust, idcust);
        if (idcust >= 0) {
            QCOMPARE(idtvrkernel, 1);
            QCOMPARE(idobj, idcust - 20);
            // A card found by number carries no alarm; the uint form of -1 is expected, not 0.
            QCOMPARE(idalarm, 4294967295u);
        }
        QCOMPARE(ui()->tabWidget->currentWidget()->objectName(), tab);
    }

    void findInAlarms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("idcust");     // the current card afterwards; -1 unchanged
        QTest::addColumn<uint>("idalarm");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<int>("pot");        // the pot whose tab is current afterwards
        QTest::addColumn<QString>("message");

        QTest::newRow("alarm in a pot with a tab")
            << "122" << 22 << uint(alarmWithTab) << "tabAlarms" << 6 << "";
        // Pot 4 has no tab, so the pot tab bar stays on pot 2 while the alarm still becomes
        // current.
        QTest::newRow("alarm in a pot without a tab")
            << "123.3" << 23 << uint(alarmWithoutTab) << "tabAlarms" << 2 << "";
        QTest::newRow("no alarm") << "124" << -1 << 0u << "tabXolist" << 2
                                  << "Карточка №124 пульта \"Ядро\" не в тревоге";
        QTest::newRow("no such card") << "555" << -1 << 0u << "tabXolist" << 2
                                      << "Карточка №555 пульта \"Ядро\" не найдена";
    }

    void findInAlarms()
    {
        QFETCH(QString, text);
        QFETCH(int, idcust);
        QFETCH(uint, idalarm);
        QFETCH(QString, tab);
        QFETCH(int, pot);
        QFETCH(QString, message);
        director->unCurrent();
        ui()->tabWidget->setCurrentWidget(ui()->tabXolist);
        // Pot 2's tab is made current so the rows that switch no pot can expect it afterwards.
        ui()->tabBar_Alarmpots->setCurrentIndex(potTab(2));
        // The after-search choice of the ordinary finder is left alone.
        FindByCustnum::last_afteract = FindByCustnum::AfteractHistory;

        QCOMPARE(runFinder(ui()->action_FindCustInAlarms, text, -1), message);
        int idtvrkernel = -1, currentCust = -1, idobj = -1;
        uint currentAlarm = 0;
        director->getCurrent(idtvrkernel, currentCust, idobj, currentAlarm);
        QCOMPARE(currentCust, idcust);
        if (idcust >= 0)
            QCOMPARE(currentAlarm, idalarm);
        QCOMPARE(ui()->tabWidget->currentWidget()->objectName(), tab);
        QCOMPARE(ui()->tabBar_Alarmpots->currentIndex(), potTab(pot));
        // The run had no after-search group: the next one starts on
        // "не менять вкладку".
        QCOMPARE(FindByCustnum::last_afteract, int(FindByCustnum::AfteractNone));
    }

    // A click on the card panel's zone area opens the viewer on the page on
    // show, titled with the card's number and its object's name; without a
    // card nothing opens. Pictured.
    void zoneAreaOpensViewer()
    {
        ui()->tabWidget->setCurrentWidget(ui()->tabXolist);
        // Card 121 becomes current on the Kernel; the panel then asks for its full answer, which
        // holds the schedules.
        QCOMPARE(director->setCurrent(1, tzCard, 1), Director::CurrentResult::success);
        QQuickItem* area = deskinfoItem("tzArea");
        QVERIFY(area);
        // Waiting for the panel's card number means the full answer has arrived before the zone
        // area is clicked.
        QTRY_COMPARE_WITH_TIMEOUT(deskinfoItem("lbCardNum")->property("text").toString(), QStringLiteral("0042"), waitMs);
        // The viewer is a child of the window created before any click, which lets the end of the
        // test see that it stayed hidden.
        TzInfoForm* viewer = window->findChild<TzInfoForm*>();
        QVERIFY(viewer);

        // Each opening clicks the given item in the card panel and records what the viewer showed
        // under the given picture name.
        const auto open = [&](QQuickItem* target, const char* picture) {
            return viewerOf(QString::fromLatin1(picture), [&] { click(ui()->quick_Deskinfo, target); });
        };

        const Seen regime = open(area, "tzviewer-regime");
        QCOMPARE(regime.title, QStringLiteral("П.Н. 121 \"Прибор 1\""));
        QCOMPARE(regime.tab, 0);
        QCOMPARE(regime.bars, (QStringList{"08:00-20:30", "", "09:15-10:45", "", "", "", "", "08:00-20:30", ""}));

        // The next button moves the panel to another schedule; the viewer then opens on the
        // matching tab: 0 regime, 1 trouble, 2 disarm.
        click(ui()->quick_Deskinfo, deskinfoItem("btnTzNext"));
        QTRY_COMPARE(deskinfoItem("lbTzTitle")->property("text").toString(), QStringLiteral("Время для сработок"));
        const Seen trouble = open(area, "tzviewer-trouble");
        QCOMPARE(trouble.tab, 1);
        QVERIFY(trouble.always);
        QCOMPARE(trouble.bars, (QStringList{"", "", "", "", "", "", "", "", ""}));

        click(ui()->quick_Deskinfo, deskinfoItem("btnTzNext"));
        QTRY_COMPARE(deskinfoItem("lbTzTitle")->property("text").toString(), QStringLiteral("Время для снятия"));
        const Seen disarm = open(area, "tzviewer-disarm");
        QCOMPARE(disarm.tab, 2);
        QVERIFY(!disarm.always);

        // With no current card, neither the click nor a direct showTzInfo call opens the viewer,
        // so the title stays empty.
        director->unCurrent();
        const Seen none = open(area, "tzviewer-none");
        QCOMPARE(none.title, QString());
        window->showTzInfo(TzType::Regime);
        QVERIFY(viewer->isHidden());
        // Any warning from the QML files during the test fails it, with every collected warning
        // printed.
        QVERIFY2(qtwarnings::all().filter(QRegularExpression(QStringLiteral("qrc:/|\\.qml|QML"))).isEmpty(),
                 qPrintable(qtwarnings::all().join('\n')));
    }

    // A web card's schedules come by their own command id; the viewer shows
    // them on the weekday of the reply.
    void webCardSchedules()
    {
        // The web card's details come from getCustInfo, its schedules from getTzInfo, each
        // answered by its own command reply.
        web.setCommandReply(QStringLiteral("getCustInfo"),
                            jsonReply({{"idKernel", 7}, {"idCust", 88}, {"custState", 2}, {"custNum", "0888"},
                                       {"name", "Аптека"}}));
        const QDateTime day(QDate(2026, 12, 9), QTime(12, 0)); // a Wednesday
        // Missing minute fields read as zero: 8, 30, 12 gives "08:30-12:00" and 13, 18, 45 gives
        // "13:00-18:45", shown together in one bar joined by "; ".
        const QJsonArray windows{QJsonObject{{"startHour", 8}, {"startMinute", 30}, {"endHour", 12}},
                                 QJsonObject{{"startHour", 13}, {"endHour", 18}, {"endMinute", 45}}};
        web.setCommandReply(
            QStringLiteral("getTzInfo"),
            jsonReply({{QString::number(day.toMSecsSinceEpoch()),
                        QJsonObject{{"LTZRegime", QJsonObject{{"typeTimeInterval", 3},
                                                              {"name", "Рабочие часы"},
                                                              {"timeZone", windows}}},
                                    {"LTZTrouble", QJsonObject{{"typeTimeInterval", 1}}},
                                    {"LTZDisarm", QJsonObject{{"typeTimeInterval", 2}}}}}}));
        director->setCurrent(CurrentItem::grdweb(1001, 7, 88, -1));
        QTRY_COMPARE_WITH_TIMEOUT(deskinfoItem("lbCardNum")->property("text").toString(), QStringLiteral("0888"), waitMs);
        // The viewer is opened only after the panel's first schedule name stops showing the
        // loading text, i.e. after the getTzInfo reply has been applied.
        QTRY_VERIFY_WITH_TIMEOUT(deskinfoItem("tzName0")->property("text").toString() != QStringLiteral("Загрузка..."),
                                 waitMs);
        const Seen regime = viewerOf(QStringLiteral("tzviewer-web"), [this] { window->showTzInfo(TzType::Regime); });
        QCOMPARE(regime.tab, 0);
        QCOMPARE(regime.bars, (QStringList{"", "", "08:30-12:00; 13:00-18:45", "", "", "", "", "", ""}));
        const Seen trouble = viewerOf(QStringLiteral("tzviewer-web-trouble"), [this] { window->showTzInfo(TzType::Trouble); });
        QCOMPARE(trouble.tab, 1);
        QVERIFY(trouble.always);
        // Clears the web card so no current item outlives the test.
        director->unCurrent();
    }
};

MAINWINDOW_TEST_MAIN(TestMainWindowFinders)
#include "tst_mainwindowfinders.moc"
