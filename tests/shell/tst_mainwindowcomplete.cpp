// The main window is complete: built once, it prints no Qt warning, every tab
// page is enabled, the plan frame is the scheme frame, every action of the
// form reaches the window (but the two that reach nothing by design), the
// form's button, slot and by-name connections are made, and so are the
// Director's and the other rows of the window's connection list, with the
// Director's rows queued or direct as the list says. The checks that look
// for a connection take it away: each one runs once, on this window only.
#include "shell/mainwindow.h"

#include "ui_mainwindow.h"

#include "alarms/alarmsmodel.h"
#include "core/app/settings.h"
#include "custinfo/xoinfosmodel.h"
#include "schemes/schemeframewidget.h"
#include "shell/style.h"
#include "tests/director/directorfixture.h"
#include "tests/shell/mainwindowmain.h"
#include "tests/shell/qtwarnings.h"
#include "uikit/widgets/qclickablelabel.h"
#include "uikit/widgets/qimagearea.h"

#include <QAbstractButton>
#include <QApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMetaMethod>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimeLine>
#include <QTimer>

#include <type_traits>

namespace {

// Counts the queued calls posted to the window, and drops them: a queued row
// of the check runs no slot.
class QueuedCalls : public QObject
{
public:
    // Number of queued calls the filter has seen since it was installed; posted() reads it after
    // flushing the window's posted events.
    int count = 0;

protected:
    // Runs for each event delivered to the window while installed. Only QEvent::MetaCall, the
    // event Qt posts for a queued slot call, is counted.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only the window is ever watched, so which object it is does not matter.
        Q_UNUSED(watched)
        if (event->type() != QEvent::MetaCall)
            return false;
        // Any queued call is counted, so two queued connections for one emission give 2 and make a
        // check that expects 1 fail.
        ++count;
        // Returning true consumes the event, so the window's slot never runs. Other event types
        // return false and are delivered normally.
        return true;
    }
};

} // namespace

// Qt Test runs the private slots in declaration order, all on the one window built in
// initTestCase. directorRowTypes must run before directorRows, which disconnects the same rows;
// otherwise every emission would post nothing.
class TestMainWindowComplete : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindow> window;
    // Raw form pointer owned by the window; valid only while window is alive, that is between
    // initTestCase and cleanupTestCase.
    Ui_MainWindow* ui() const { return window->ui; }

    // The form's actions, in the form's order.
    QList<QAction*> formActions() const
    {
        // children() lists only direct children, in creation order, so actions parented elsewhere
        // (for example to a menu) are not seen.
        QList<QAction*> actions;
        for (QObject* child : window->children()) {
            auto* action = qobject_cast<QAction*>(child);
            // The prefix test drops QAction children the window creates itself outside the form's
            // naming; qobject_cast yields null for non-actions.
            if (action && action->objectName().startsWith(QLatin1String("action_")))
                actions << action;
        }
        return actions;
    }

    // Whether the string connection was made; it is taken away.
    static bool madeByName(QObject* sender, const char* signal, QObject* receiver, const char* slot)
    {
        // A null sender is rejected before disconnect is called. Disconnect returns true only if a
        // matching connection existed, and it removes it, so asking twice gives false the second
        // time.
        return sender && QObject::disconnect(sender, signal, receiver, slot);
    }

    // Queued calls the emission posts to the window (and which are dropped).
    int posted(const std::function<void()>& emission)
    {
        // The filter lives on the stack, so it must be removed from the window before this
        // function returns.
        QueuedCalls calls;
        // Installed before the emission, so every call posted from here on passes through the
        // filter.
        window->installEventFilter(&calls);
        // Direct connections run their slot inside this call and post nothing; queued ones only
        // post a MetaCall event to the window.
        emission();
        // Delivers now only the window's pending MetaCall events, through the filter, instead of
        // waiting for the event loop; other posted events stay queued.
        QCoreApplication::sendPostedEvents(window.get(), QEvent::MetaCall);
        // Removed before the count is read, so later events reach the window unfiltered and no
        // dangling filter pointer is left behind.
        window->removeEventFilter(&calls);
        return calls.count;
    }

    // Names a removed staging member would still be found by.
    template <typename T, typename = void>
    struct ListsUnserved : std::false_type
    {
    };
    // Detection idiom: this specialization is chosen only when &T::unservedActions is a
    // well-formed expression. Otherwise the primary template's false_type is used, so the check
    // compiles either way.
    template <typename T>
    struct ListsUnserved<T, std::void_t<decltype(&T::unservedActions)>> : std::true_type
    {
    };

private slots:
    // Runs once before every test function; the order of the steps below decides which warnings
    // are caught.
    void initTestCase()
    {
        // Prepared before the window exists, since the window's construction uses the Director
        // singleton.
        directorfixture::prepareRoot();
        // The application style is applied before construction so the window is built and shown
        // under it.
        velmor::style::stylize(*qApp, QStringLiteral("Tvr3x"));
        // The warning capture is installed and then emptied, so only messages from building and
        // showing the window are compared below.
        qtwarnings::install();
        qtwarnings::all().clear();
        // The window is built once for the whole class; every later test disconnects from this
        // same instance.
        window = std::make_unique<MainWindow>();
        window->resize(1280, 900);
        window->show();
        // qWaitForWindowExposed returns false on timeout, which fails the set-up and with it every
        // test.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Lets work queued during showing run now, so any warnings it raises are inside the
        // comparison.
        QCoreApplication::processEvents();
        QCOMPARE(qtwarnings::all(), QStringList());
    }

    void cleanupTestCase()
    {
        // The window is destroyed while the warning handler is still installed, and the handler is
        // removed only afterwards.
        window.reset();
        qtwarnings::uninstall();
    }

    // Every page is enabled, the plan frame is the scheme frame, and the
    // staging that held back actions and pages is gone.
    void pagesAndFrame()
    {
        // Looping over the pages first means a disabled page fails with its object name instead of
        // a bare count mismatch.
        for (int i = 0; i < ui()->tabWidget->count(); ++i)
            QVERIFY2(ui()->tabWidget->widget(i)->isEnabled(), qPrintable(ui()->tabWidget->widget(i)->objectName()));
        QCOMPARE(ui()->tabWidget->count(), 10);
        // qobject_cast returns null unless the form's widget really is a SchemeFrameWidget.
        QVERIFY(qobject_cast<SchemeFrameWidget*>(ui()->widget_SchemeFrame));
        // Checked at compile time, so it works even if the member is not a slot or invokable.
        QVERIFY(!ListsUnserved<MainWindow>::value);
        // indexOfMethod expects normalized signatures, so the names are written without spaces; -1
        // means no slot, signal or invokable has that signature.
        for (const char* name : {"unservedActions()", "disableUnserved()", "enableServed(QAction*,bool)",
                                 "hasReceiver(QAction*)", "receiverCount(QAction*)"})
            QCOMPARE(window->metaObject()->indexOfMethod(name), -1);
        // What the form and the steps leave disabled stays so.
        QVERIFY(!ui()->action_WndCookedReports->isEnabled());
        // An action the form enables counts as enabled even though it later turns out to reach
        // nothing.
        QVERIFY(ui()->action_Video_Show->isEnabled());
    }

    // The Director's rows arrive queued or directly, as the list says; each
    // is checked with arguments that change nothing.
    void directorRowTypes()
    {
        // Each posted() call installs its own filter, so counts never carry over from one emission
        // to the next.
        Director* director = Director::getInstance();
        // A result of 0 means the slot ran inside emit: the connection is direct, or the signal
        // posts nothing to the window.
        QCOMPARE(posted([director] { emit director->refresh(); }), 0);
        QCOMPARE(posted([director] { emit director->updReplstatus(999, QString(), ReplStatus(0), QDateTime()); }), 0);
        QCOMPARE(posted([director] { emit director->currentNoty(-1, -1, -1, -1); }), 0);
        QCOMPARE(posted([director] { emit director->loginHide(nullptr); }), 0);
        // Each row pairs a label, used in the failure message, with an emission that must post
        // exactly one queued call to the window.
        const std::pair<const char*, std::function<void()>> queued[] = {
            {"clrCustxka", [director] { emit director->clrCustxka(); }},
            {"stopSound", [director] { emit director->stopSound(true); }},
            {"clrHistory", [director] { emit director->clrHistory(); }},
            {"updCustdiapobjs", [director] { emit director->updCustdiapobjs(); }},
            {"updCustimgs", [director] { emit director->updCustimgs(); }},
            {"clrCustimgs", [director] { emit director->clrCustimgs(); }},
            {"actTvrkernel", [director] { emit director->actTvrkernel(999); }},
            {"cmtcmd", [director] { emit director->cmtcmd(999, 1); }},
            {"cmdprogress", [director] { emit director->cmdprogress(999, 1, 0, QString(), QString()); }},
            {"closemsg", [director] { emit director->closemsg(999); }},
            {"delTvrkernel", [director] { emit director->delTvrkernel(nullptr); }},
            {"outTvrkernel", [director] { emit director->outTvrkernel(nullptr); }},
            {"historyError", [director] { emit director->historyError(QString()); }},
            {"setSearchError", [director] { emit director->setSearchError(999, false); }},
            {"grdwebStatus", [director] { emit director->grdwebStatus({}); }},
        };
        // Exactly 1 is required: 0 means the row is direct or missing, and 2 means a duplicate
        // queued connection.
        for (const auto& [name, emission] : queued)
            QVERIFY2(posted(emission) == 1, name);
    }

    // The 46 rows of the Director's signals to the window.
    void directorRows()
    {
        // Each pointer-to-member disconnect returns true only if that exact signal-to-slot
        // connection existed, and it removes it.
        Director* d = Director::getInstance();
        MainWindow* w = window.get();
        using M = MainWindow;
        using D = Director;
        // All 46 disconnects run during the array's initialization, in written order, before any
        // check. So one failure still leaves every other row removed and reported by its own
        // index.
        const bool rows[] = {
            QObject::disconnect(d, &D::evtapeEvent, w, &M::eventHandler),
            QObject::disconnect(d, &D::updReplstatus, w, &M::setReplstatus),
            QObject::disconnect(d, &D::currentAlarm, w, &M::selectTvrkernelAlarm),
            QObject::disconnect(d, &D::currentNoty, w, &M::notyTvrkernelObj),
            QObject::disconnect(d, &D::currentChanged, w, &M::selectTvrkernelObj),
            QObject::disconnect(d, &D::refresh, w, &M::updScreen),
            QObject::disconnect(d, &D::errormsg, w, &M::showErrormsg),
            QObject::disconnect(d, &D::linkmsg, w, &M::showLinkmsg),
            QObject::disconnect(d, &D::closemsg, w, &M::hideMsgform),
            QObject::disconnect(d, &D::failmsg, w, &M::showFailmsg),
            QObject::disconnect(d, &D::login, w, &M::showLogin),
            QObject::disconnect(d, &D::loginHide, w, &M::hideLogin),
            QObject::disconnect(d, &D::operact, w, &M::showOperact),
            QObject::disconnect(d, &D::choosexo, w, &M::showChooseXo),
            QObject::disconnect(d, &D::question, w, &M::showQuestion),
            QObject::disconnect(d, &D::setAlarmpots, w, &M::setAlarmpots),
            QObject::disconnect(d, &D::cmdwait, w, &M::showCmdwait),
            QObject::disconnect(d, &D::cmdresult, w, &M::showCmdresult),
            QObject::disconnect(d, &D::cmdresultDevice, w, &M::showCmdresultDevice),
            QObject::disconnect(d, &D::cmdresultState, w, &M::addCmdresultState),
            QObject::disconnect(d, &D::cmdresultHwstatus, w, &M::setCmdresultHwstatus),
            QObject::disconnect(d, &D::updresultInfstate, w, &M::updCmdresultInfstate),
            QObject::disconnect(d, &D::cmtcmd, w, &M::waitCmtcmd),
            QObject::disconnect(d, &D::cmdprogress, w, &M::showCmtcmdResult),
            QObject::disconnect(d, &D::clrCustxka, w, &M::clrCustxka),
            QObject::disconnect(d, &D::setCustxka, w, &M::setCustxka),
            QObject::disconnect(d, &D::stopSound, w, &M::doStopSound),
            QObject::disconnect(d, &D::setTvrkernel, w, &M::updateTvrkernel),
            QObject::disconnect(d, &D::actTvrkernel, w, &M::actupdTvrkernel),
            QObject::disconnect(d, &D::delTvrkernel, w, &M::closeTvrkernel),
            QObject::disconnect(d, &D::outTvrkernel, w, &M::hideTvrkernel),
            QObject::disconnect(d, &D::setSearchError, w, &M::setSearchError),
            QObject::disconnect(d, &D::setSearchCusts, w, &M::setSearchCusts),
            QObject::disconnect(d, &D::historyChanged, w, &M::updHistoryLabel),
            QObject::disconnect(d, &D::historyComplete, w, &M::setHistoryProgress),
            QObject::disconnect(d, &D::historyError, w, &M::setHistoryError),
            QObject::disconnect(d, &D::updCustimgs, w, &M::updCustimgs),
            QObject::disconnect(d, &D::clrCustimgs, w, &M::clrCustimgs),
            QObject::disconnect(d, &D::clrHistory, w, &M::clrHistoryLabel),
            QObject::disconnect(d, &D::showReport, w, &M::showReportPreview),
            QObject::disconnect(d, &D::showFailReport, w, &M::showReportFail),
            QObject::disconnect(d, &D::setPlanImage, w, &M::setPlanImage),
            QObject::disconnect(d, &D::setPlaceImage, w, &M::setPlaceImage),
            QObject::disconnect(d, &D::updCustdiapobjs, w, &M::updCustdiapobjs),
            QObject::disconnect(d, &D::setDevinfo, w, &M::showObjpropsParam),
            QObject::disconnect(d, &D::grdwebStatus, w, &M::setGrdwebstatus),
        };
        // Guards the list itself: adding or dropping a row without updating the count fails here.
        QCOMPARE(int(std::size(rows)), 46);
        // Failure messages count rows from 1, so rows[0] is reported as "row 1".
        for (int i = 0; i < int(std::size(rows)); ++i)
            QVERIFY2(rows[i], qPrintable(QStringLiteral("row %1").arg(i + 1)));
    }

    // The other rows: buttons, models, views, timers, the settings and the
    // status bar's label (the window shortcuts' rows are the actions').
    void otherRows()
    {
        Director* d = Director::getInstance();
        MainWindow* w = window.get();
        using M = MainWindow;
        // The complex-range button must carry a menu; the count below covers it and every nested
        // submenu.
        QMenu* rangeMenu = ui()->button_CustdiapComplexMenu->menu();
        QVERIFY(rangeMenu);
        int rangeItems = 0;
        // findChildren searches recursively, so actions of submenus at any depth are added to the
        // top menu's own actions.
        QList<QAction*> items = rangeMenu->actions();
        for (QMenu* submenu : rangeMenu->findChildren<QMenu*>())
            items << submenu->actions();
        // A null slot removes every connection from that item's triggered to the window. An item
        // seen twice counts once, because its second disconnect returns false.
        for (QAction* item : items)
            rangeItems += QObject::disconnect(item, &QAction::triggered, w, nullptr) ? 1 : 0;
        QCOMPARE(rangeItems, 14);
        QTimer* clock = nullptr;
        // Only timers that are direct children of the window are searched. The one whose timeout
        // reaches updClock is remembered, and its connection is removed.
        for (QTimer* timer : w->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (QObject::disconnect(timer, &QTimer::timeout, w, &M::updClock))
                clock = timer;
        }
        // Each pair holds the number reported on failure and whether the connection existed. As in
        // directorRows, every disconnect runs before any check.
        const std::pair<int, bool> rows[] = {
            {48, QObject::disconnect(ui()->button_HistoryFull, &QAbstractButton::toggled, d, &Director::setHistoryMode)},
            {49, QObject::disconnect(ui()->button_HistoryStrict, &QAbstractButton::toggled, d,
                                     &Director::setHistoryQuery)},
            {50, QObject::disconnect(ProfileManager::getInstance(), &ProfileManager::assigned, w, &M::assignProfile)},
            {51, QObject::disconnect(&w->pults, &PultsModel::activeChanged, w, &M::pults_activeChanged)},
            {52, madeByName(ui()->tabWidget->tabBar(), SIGNAL(customContextMenuRequested(QPoint)), w,
                            SLOT(tabWidget_tabBar_showContextMenu(QPoint)))},
            {53, madeByName(ui()->tabBar_Alarmpots, SIGNAL(customContextMenuRequested(QPoint)), w,
                            SLOT(tabBar_Alarmpots_showContextMenu(QPoint)))},
            {54, QObject::disconnect(XoinfosModel::getInstance(), &XoinfosModel::newcount, w, &M::updXolistCount)},
            {55, QObject::disconnect(ui()->tableView_Evtape->selectionModel(), &QItemSelectionModel::selectionChanged, w,
                                     &M::tableView_Evtape_selectionChanged)},
            {56, QObject::disconnect(&w->evtapeModel, &EvtapeModel::pushStateChanged, w, nullptr)},
            {57, QObject::disconnect(&w->evtapeModel, &QAbstractItemModel::rowsInserted, w, nullptr)},
            {58, QObject::disconnect(&w->historyModel, &QAbstractItemModel::rowsInserted, w, nullptr)},
            {59, QObject::disconnect(ui()->tableView_History->selectionModel(), &QItemSelectionModel::selectionChanged,
                                     w, &M::tableView_History_selectionChanged)},
            {60, QObject::disconnect(w->historyModel.daymeter(), &EventsDaymeter::total, w, nullptr)},
            {61, QObject::disconnect(&AlarmsModel::getInstance()->volmeter, &AlarmpotVolmeter::newvalue, w,
                                     &M::updAlarmpots)},
            {62, QObject::disconnect(ui()->tableView_Alarmpot->selectionModel(), &QItemSelectionModel::selectionChanged,
                                     w, &M::tableView_Alarmpot_selectionChanged)},
            {63, QObject::disconnect(ui()->treeView_Custdiaplist->selectionModel(),
                                     &QItemSelectionModel::selectionChanged, w,
                                     &M::treeView_Custdiaplist_selectionChanged)},
            {64, QObject::disconnect(&w->custdiapobjsModel, &CustdiapobjsModel::rootChanged, w,
                                     &M::treeView_Custdiapobjs_rootChanged)},
            {65, QObject::disconnect(ui()->treeView_Custdiapobjs->selectionModel(),
                                     &QItemSelectionModel::selectionChanged, w,
                                     &M::treeView_Custdiapobjs_selectionChanged)},
            {66, QObject::disconnect(ui()->treeView_Custdiapobjs->selectionModel(), &QItemSelectionModel::currentChanged,
                                     &w->custdiapobjsModel, &CustdiapobjsModel::setCurrentIndex)},
            {67, QObject::disconnect(&w->timeLine, &QTimeLine::frameChanged, w, nullptr)},
            {82, QObject::disconnect(ui()->imageArea_SchemePlan, &QImageArea::doubleClick, w, &M::showWndCustimgPlan)},
            {83, QObject::disconnect(&w->planTimer, &QTimer::timeout, w, &M::onPlanTimeout)},
            {84, QObject::disconnect(ui()->imageArea_SchemePlace, &QImageArea::doubleClick, w, &M::showWndCustimgPlace)},
            {85, QObject::disconnect(&w->placeTimer, &QTimer::timeout, w, &M::onPlaceTimeout)},
            {86, QObject::disconnect(ui()->widget_SchemeFrame, &SchemeFrameWidget::doubleClick, w,
                                     &M::showWndSchemeView)},
            {87, QObject::disconnect(ui()->treeView_Skdobjs->selectionModel(), &QItemSelectionModel::currentChanged, w,
                                     &M::treeView_Skdobjs_currentChanged)},
            {88, QObject::disconnect(Settings::getInstance(), &Settings::connectionsTvrkernelChanged, d,
                                     &Director::reinit)},
            {89, QObject::disconnect(Settings::getInstance(), &Settings::connectionsTvrgrdwebChanged, d,
                                     &Director::reinit)},
            {90, QObject::disconnect(Settings::getInstance(), &Settings::connectionProxyChanged, d, &Director::reinit)},
            {91, QObject::disconnect(w->statusLabel_Replicator, &QClickableLabel::clicked, w, &M::showWndReplinfo)},
            {92, clock != nullptr},
        };
        // Structured binding over the pairs; a failure names the row by its number, not by its
        // position in the array.
        for (const auto& [row, made] : rows)
            QVERIFY2(made, qPrintable(QStringLiteral("row %1").arg(row)));
    }

    // The form's connections: the buttons' fifteen, the actions' slots, the
    // by-name slots of the widgets and of the actions; every action reaches
    // the window but the two that reach nothing by design.
    void formConnections()
    {
        // Every check here removes the connection it finds, so formConnections can run only once
        // on this window.
        MainWindow* w = window.get();
        // A null receiver means the slot is on the window; otherwise the named child is looked up
        // with findChild.
        const struct
        {
            const char* sender;
            const char* receiver; // null: the window
            const char* slot;
        } buttons[] = {
            {"button_SchemePlaceShowWindow", nullptr, SLOT(showWndCustimgPlace())},
            {"button_SchemePlanShowWindow", nullptr, SLOT(showWndCustimgPlan())},
            {"button_SchemeViewShowWindow", nullptr, SLOT(showWndSchemeView())},
            {"button_SchemePlaceRefresh", nullptr, SLOT(refreshSchemePlace())},
            {"button_SchemePlanRefresh", nullptr, SLOT(refreshSchemePlan())},
            {"button_SchemeViewRefresh", nullptr, SLOT(refreshSchemeView())},
            {"button_SchemePlaceZoomIn", "imageArea_SchemePlace", SLOT(zoomIn())},
            {"button_SchemePlaceZoomOut", "imageArea_SchemePlace", SLOT(zoomOut())},
            {"button_SchemePlaceZoomReal", "imageArea_SchemePlace", SLOT(zoomFill())},
            {"button_SchemePlanZoomIn", "imageArea_SchemePlan", SLOT(zoomIn())},
            {"button_SchemePlanZoomOut", "imageArea_SchemePlan", SLOT(zoomOut())},
            {"button_SchemePlanZoomReal", "imageArea_SchemePlan", SLOT(zoomFill())},
            {"button_SchemeViewZoomIn", "widget_SchemeFrame", SLOT(zoomIn())},
            {"button_SchemeViewZoomOut", "widget_SchemeFrame", SLOT(zoomOut())},
            {"button_SchemeViewZoomReal", "widget_SchemeFrame", SLOT(zoomReal())},
        };
        for (const auto& button : buttons) {
            // findChild searches the whole tree by object name and returns null when the name is
            // absent.
            QObject* receiver = button.receiver ? w->findChild<QObject*>(QLatin1String(button.receiver)) : w;
            // A missing sender makes madeByName return false, so the failure names the button
            // instead of crashing.
            QVERIFY2(madeByName(w->findChild<QObject*>(QLatin1String(button.sender)), SIGNAL(clicked()), receiver,
                                button.slot),
                     button.sender);
        }

        // Pairs an object name with a normalized signal. The slot name follows
        // connectSlotsByName's on_<object>_<signal> rule and is built in the loop.
        const struct
        {
            const char* object;
            const char* signal;
        } widgetsByName[] = {
            {"tabWidget", "currentChanged(int)"},
            {"tabWidget", "tabBarDoubleClicked(int)"},
            {"tabBar_Alarmpots", "currentChanged(int)"},
            {"tabBar_Alarmpots", "tabBarClicked(int)"},
            {"tabBar_Alarmpots", "tabBarDoubleClicked(int)"},
            {"treeView_Custdiaplist", "customContextMenuRequested(QPoint)"},
            {"treeView_Communitlist", "customContextMenuRequested(QPoint)"},
            {"treeView_Custdiapobjs", "customContextMenuRequested(QPoint)"},
            {"treeView_Custdiapobjs", "pressed(QModelIndex)"},
            {"button_CustdiapRefresh", "clicked()"},
            {"button_CustdiapComplexMenu", "clicked()"},
            {"tableView_Evtape", "customContextMenuRequested(QPoint)"},
            {"tableView_Evtape", "doubleClicked(QModelIndex)"},
            {"label_EvtapeUpdatesEnable", "clicked()"},
            {"button_HistoryOper", "pressed()"},
            {"tableView_History", "customContextMenuRequested(QPoint)"},
            {"tableGrid_ActionsContentGZ", "customContextMenuRequested(QPoint)"},
            {"tableGrid_ActionsContentGZ", "doubleClicked(QModelIndex)"},
            {"listView_ActionsContentDinodes", "doubleClicked(QModelIndex)"},
            {"tableView_Alarmpot", "customContextMenuRequested(QPoint)"},
            {"tableView_Alarmpot", "pressed(QModelIndex)"},
            {"tableView_Alarmpot", "doubleClicked(QModelIndex)"},
            {"tableView_Search", "customContextMenuRequested(QPoint)"},
            {"tableView_Search", "clicked(QModelIndex)"},
            {"tableView_Xolist", "customContextMenuRequested(QPoint)"},
            {"treeView_Skdobjs", "customContextMenuRequested(QPoint)"},
            {"button_SkdOpenAll", "clicked()"},
            {"button_SkdCloseAll", "clicked()"},
            {"tableView_Operlog", "customContextMenuRequested(QPoint)"},
            {"tableView_Operlog", "clicked(QModelIndex)"},
            {"menuMain_Help", "aboutToShow()"},
        };
        for (const auto& entry : widgetsByName) {
            // The codes "2" and "1" added below are the prefixes that SIGNAL and SLOT would add,
            // since the strings are built at run time here.
            const QByteArray signal = QByteArray(entry.signal);
            // For "currentChanged(int)" the name is "currentChanged" and the argument part is
            // "(int)".
            const QByteArray name = signal.left(signal.indexOf('('));
            // With object "tabWidget" this gives "1on_tabWidget_currentChanged(int)", the slot
            // connectSlotsByName would have connected.
            const QByteArray slot = "1on_" + QByteArray(entry.object) + '_' + name + signal.mid(signal.indexOf('('));
            // The failure message gives both the object and the signal, because several objects
            // appear more than once in the list.
            QVERIFY2(madeByName(w->findChild<QObject*>(QLatin1String(entry.object)), ("2" + signal).constData(), w,
                                slot.constData()),
                     qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(entry.object), QLatin1String(entry.signal))));
        }

        // The slots the form names; the command slots are counted.
        const std::pair<const char*, const char*> actionSlots[] = {
            {"action_Exit", SLOT(close())},
            {"action_About", SLOT(showAbout())},
            {"action_WndClientconns", SLOT(showWndClientconns())},
            {"action_Options", SLOT(showOptions())},
            {"action_SearchCust", SLOT(showSearchCust())},
            {"action_FindCustByNum", SLOT(showFindCustByNum())},
            {"action_FindCustByPhone", SLOT(showFindCustByPhone())},
            {"action_FindCustInAlarms", SLOT(showFindCustInAlarms())},
            {"action_StopSound", SLOT(doStopSound())},
            {"action_WndCustxka", SLOT(toggleWndCustxka())},
            {"action_Current_DevSetup", SLOT(showDevSetup())},
            {"action_Current_Objprops", SLOT(showObjprops())},
            {"action_WndCommunits", SLOT(showWndCommunits())},
            {"action_Current_ListChannels", SLOT(showListChannels())},
        };
        // Collects every action found connected to the window by any of the checks below; the
        // final loop compares each form action against it.
        QSet<QAction*> reached;
        for (const auto& [name, slot] : actionSlots) {
            // A missing action is null, so madeByName fails with the action's name as the message.
            auto* action = w->findChild<QAction*>(QLatin1String(name));
            QVERIFY2(madeByName(action, SIGNAL(triggered()), w, slot), name);
            reached << action;
        }
        // Counters for the two shared command slots and for by-name slots; each is compared
        // against a fixed total after the loop.
        int actcmds = 0;
        int skdcmds = 0;
        int byName = 0;
        for (QAction* action : formActions()) {
            // An action connected to both command slots is counted once in each total.
            if (madeByName(action, SIGNAL(triggered()), w, SLOT(actcmd()))) {
                ++actcmds;
                reached << action;
            }
            if (madeByName(action, SIGNAL(triggered()), w, SLOT(skdcmd()))) {
                ++skdcmds;
                reached << action;
            }
            // Only this action's by-name slot takes toggled(bool); every other action's takes
            // triggered().
            const bool toggled = action->objectName() == QLatin1String("action_Evtape_UpdatesEnabled");
            // For action_Exit this yields "1on_action_Exit_triggered()", a SLOT-style string with
            // its code prefix.
            const QByteArray slot = QStringLiteral("1on_%1_%2").arg(action->objectName(),
                                                                   toggled ? QStringLiteral("toggled(bool)")
                                                                           : QStringLiteral("triggered()"))
                                        .toLatin1();
            // The +1 skips the "1" code so the plain signature is looked up. Actions without such
            // a slot are skipped, not failed.
            if (w->metaObject()->indexOfMethod(slot.constData() + 1) >= 0) {
                // When the window has the slot, the connection must exist; a slot that is declared
                // but never connected fails here.
                QVERIFY2(madeByName(action, toggled ? SIGNAL(toggled(bool)) : SIGNAL(triggered()), w, slot.constData()),
                         qPrintable(action->objectName()));
                ++byName;
                reached << action;
            }
        }
        // The totals catch both missing and extra connections to the shared slots, which a
        // per-action check could not see.
        QCOMPARE(actcmds, 69);
        QCOMPARE(skdcmds, 15);
        QCOMPARE(byName, 53);
        // Nothing else of the window is left on an action, and each action
        // reached it; the two by design reach nothing.
        const QSet<QString> nothing{QStringLiteral("action_WndCookedReports"), QStringLiteral("action_Video_Show")};
        // Runs after every expected connection has been removed, so any connection to the window
        // that still remains is taken away here.
        for (QAction* action : formActions()) {
            // Thanks to ||, toggled is disconnected only when no triggered connection to the
            // window was left.
            const bool more = QObject::disconnect(action, &QAction::triggered, w, nullptr)
                              || QObject::disconnect(action, &QAction::toggled, w, nullptr);
            Q_UNUSED(more)
            if (nothing.contains(action->objectName()))
                QVERIFY2(!reached.contains(action), qPrintable(action->objectName()));
            else
                QVERIFY2(reached.contains(action), qPrintable(action->objectName()));
        }
    }
};

// The macro supplies the test main for this class. The .moc include follows because the Q_OBJECT
// class is declared in this .cpp file.
MAINWINDOW_TEST_MAIN(TestMainWindowComplete)
#include "tst_mainwindowcomplete.moc"
