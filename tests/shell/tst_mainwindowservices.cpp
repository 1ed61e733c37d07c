// The main window's services against the Kernel simulator and the real
// Director: messages, the web-service label, the connection chooser, the
// login dialog up to online with the status bar, the screen update with the
// rights of a card, the history tab, the rebuild on changed settings, and
// quitting with the profile sent to the Kernel.

#include "shell/mainwindow.h"

#include "alarms/alarmreactsform.h"
#include "alarms/gzcontrolform.h"

#include "ui_mainwindow.h"

#include "core/gui/widgetstore.h"
#include "core/profile/profilemanager.h"
#include "devices/choosedinode.h"
#include "shell/loginform.h"
#include "tests/director/directorfixture.h"
#include "tests/shell/profiletext.h"
#include "tests/sim/kernel/kernelanswers.h"
#include "uikit/forms/failmsg.h"
#include "uikit/forms/msgform.h"
#include "uikit/widgets/qchoosedialog.h"
#include "uikit/widgets/qclickablelabel.h"
#include "tests/shell/mainwindowmain.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace directorfixture;
using namespace profiletext;

namespace {

KernelData cardBase()
{
    KernelData data;
    data.ranges = {1};
    data.actions = QStringList{"action_Current_Arm", "action_Current_Disarm", "action_Current_State",
                               "action_Current_ReportOVD"};
    data.customers << KernelData::Customer{21, 121, -1, QStringLiteral("Карточка 21"), 0, 0, 1};
    data.objects = {KernelData::object(1, 0, 150, 0, QStringLiteral("Прибор"), 21)};
    return data;
}

// The visible top-level window of a class, or null.
template <typename Window>
Window* shownWindow(std::function<bool(Window*)> accept = nullptr)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<Window*>(widget);
        if (window && window->isVisible() && (!accept || accept(window)))
            return window;
    }
    return nullptr;
}

// Runs fn once the event loop turns again, inside whatever modal loop is
// running by then.
void later(std::function<void()> fn, int ms = 100)
{
    QTimer::singleShot(ms, qApp, std::move(fn));
}

const QString storedProfile = QStringLiteral(
    "<XML_WIDGETS>"
    "<MAINWINDOW><LEFT>40</LEFT><TOP>30</TOP><WIDTH>1100</WIDTH><HEIGHT>800</HEIGHT></MAINWINDOW>"
    "<WNDSCHEME><LEFT>60</LEFT><TOP>50</TOP><WIDTH>300</WIDTH><HEIGHT>200</HEIGHT></WNDSCHEME>"
    "<DEVSETUP><LEFT>11</LEFT><TOP>12</TOP><WIDTH>613</WIDTH><HEIGHT>414</HEIGHT>"
    "<SPLITTERVDEV>100 200</SPLITTERVDEV></DEVSETUP>"
    "<VIDEOPOOL><LEFT>21</LEFT><TOP>22</TOP><WIDTH>623</WIDTH><HEIGHT>424</HEIGHT></VIDEOPOOL>"
    "<OPERLOGFORM><LEFT>31</LEFT><TOP>32</TOP><WIDTH>633</WIDTH><HEIGHT>434</HEIGHT></OPERLOGFORM>"
    "<ALARMFORMS><POT_2><LEFT>41</LEFT><TOP>42</TOP><WIDTH>643</WIDTH><HEIGHT>444</HEIGHT></POT_2></ALARMFORMS>"
    "</XML_WIDGETS>");

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> kernel;
    std::unique_ptr<SimKernel> other;
    std::unique_ptr<MainWindow> window;
    Director* director = nullptr;

    Ui_MainWindow* ui() const { return window->ui; }
    QLabel* pultLabel() const { return window->statusLabel_Pult; }
    // The Kernel choosers of both reaction windows, item texts with their ids.
    QStringList reactionChoosers() const
    {
        QStringList items;
        for (QWidget* form : {static_cast<QWidget*>(window->alarmreactsForm), static_cast<QWidget*>(window->gzControlForm)}) {
            const QComboBox* combo = form->findChild<QComboBox*>(QStringLiteral("comboBox_Pults"));
            QStringList texts;
            for (int i = 0; i < combo->count(); ++i)
                texts << QStringLiteral("%1=%2").arg(combo->itemText(i)).arg(combo->itemData(i).toInt());
            items << form->objectName() + QStringLiteral(": ") + texts.join(QLatin1Char(','));
        }
        return items;
    }

private slots:
    void initTestCase()
    {
        prepareRoot();
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
        kernel = std::make_unique<SimKernel>(cardBase());
        other = std::make_unique<SimKernel>(cardBase());
        auto* answers = new KernelAnswers(kernel->sim.get(), kernel->sim.get());
        KernelAnswers::Card card;
        card.number = QStringLiteral("121");
        answers->addCard(21, card);
        QVERIFY(kernel->listen());
        QVERIFY(other->listen());
        QVERIFY(configure({kernelEntry(QStringLiteral("Ядро"), kernel->port())}));
        director = Director::getInstance();
        window = std::make_unique<MainWindow>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        director->reinit();
    }

    void cleanupTestCase()
    {
        window.reset();
        QVERIFY(closeAllConnections());
    }

    // The Kernel's login state opens the connection's login dialog; logging
    // in closes it, and the status bar names the connection, the operator
    // and the login, with the replication picture of that connection.
    void loginToOnline()
    {
        QTRY_VERIFY_WITH_TIMEOUT(tvrkernel(1) && tvrkernel(1)->state() == Tvrkernel::Login, waitMs);
        QTRY_VERIFY(LoginForm::of(tvrkernel(1)));
        LoginForm* dialog = LoginForm::of(tvrkernel(1));
        QVERIFY(dialog->isVisible());
        // Before the login the connection is not in the list.
        QCOMPARE(window->pults.rowCount(), 0);
        QCOMPARE(reactionChoosers(), (QStringList{QStringLiteral("AlarmreactsForm: "), QStringLiteral("GzControlForm: ")}));
        QVERIFY(pultLabel()->isHidden());

        QVERIFY(tvrkernel(1)->sendAuth(QStringLiteral("operator"), QStringLiteral("secret")));
        QTRY_VERIFY_WITH_TIMEOUT(tvrkernel(1)->state() == Tvrkernel::Online, waitMs);
        QVERIFY(!LoginForm::of(tvrkernel(1)));
        QTRY_COMPARE(window->pults.rowCount(), 1);
        QCOMPARE(window->pults.activePult(), 1);
        QVERIFY(!pultLabel()->isHidden());
        QCOMPARE(reactionChoosers(), (QStringList{QStringLiteral("AlarmreactsForm: Ядро=1"),
                                                  QStringLiteral("GzControlForm: Ядро=1")}));
        QCOMPARE(window->alarmreactsForm->currentTarget().idtvrkernel, 1);
        QCOMPARE(window->gzControlForm->currentTarget().idtvrkernel, 1);
        const QString text = pultLabel()->text();
        QVERIFY2(text.startsWith(QStringLiteral("Пульт: Ядро; ")), qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral("Логин: operator; ")), qPrintable(text));
        QCOMPARE(window->statusLabel_Replicator->property("tvrkernelid"), QVariant(1));
        QVERIFY(window->statusLabel_Replicator->toolTip().startsWith(
            QStringLiteral("Состояние системы архивации и репликации: Ядро (")));
    }

    // A connection whose operator has no login name shows only the parts
    // it has.
    void nullLoginLeftOut()
    {
        const QString user = tvrkernel(1)->operatorName();
        const int userid = tvrkernel(1)->operatorId();
        tvrkernel(1)->setOperator(QString(), -1);
        window->pults_activeChanged(1);
        const QString text = pultLabel()->text();
        QVERIFY2(!text.contains(QStringLiteral("Логин:")), qPrintable(text));
        QVERIFY2(text.startsWith(QStringLiteral("Пульт: Ядро; ")), qPrintable(text));
        tvrkernel(1)->setOperator(user, userid);
        window->pults_activeChanged(1);
        QVERIFY(pultLabel()->text().contains(QStringLiteral("Логин: operator; ")));
        // An id of no connection hides the label and clears the picture.
        window->pults_activeChanged(77);
        QVERIFY(pultLabel()->isHidden());
        QVERIFY(!window->statusLabel_Replicator->property("tvrkernelid").isValid());
        QCOMPARE(window->statusLabel_Replicator->toolTip(), QStringLiteral("Пульт не выбран"));
        window->pults_activeChanged(1);
        QVERIFY(!pultLabel()->isHidden());
    }

    // A critical message waits for the operator; a failure has its window;
    // closemsg closes the message of its id.
    void messages()
    {
        QString title;
        later([&title] {
            if (MsgForm* form = shownWindow<MsgForm>()) {
                title = form->windowTitle();
                form->close();
            }
        });
        emit director->errormsg(7, QStringLiteral("Карточка не найдена"));
        QVERIFY2(title.startsWith(QStringLiteral("Внимание! ")), qPrintable(title));
        QVERIFY(title.size() > QStringLiteral("Внимание! ").size());

        emit director->failmsg(QStringLiteral("Сбой команды"));
        QTRY_VERIFY(shownWindow<FailMsg>());
        shownWindow<FailMsg>()->close();

        MsgForm::showmsg(window.get(), 42, QStringLiteral("Связь"), MsgForm::regular, QStringLiteral("текст"), nullptr);
        QTRY_VERIFY(shownWindow<MsgForm>());
        emit director->closemsg(43);
        QTest::qWait(50);
        QVERIFY(shownWindow<MsgForm>());
        emit director->closemsg(42);
        QTRY_VERIFY(!shownWindow<MsgForm>());
    }

    // The web-service states reach the label through the Director's signal:
    // the colour of the worst state and every line in list order.
    void grdwebStatus_data()
    {
        QTest::addColumn<QList<int>>("states");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("lines");
        QTest::newRow("online and connecting") << QList<int>{4, 3} << QStringLiteral("#FF8F00")
                                               << QStringLiteral("   \"Веб 1\" - подключен\n   \"Веб 2\" - подключение...");
        QTest::newRow("failed and online") << QList<int>{1, 4} << QStringLiteral("#FF4A4A")
                                           << QStringLiteral("   \"Веб 1\" - неверный адрес\n   \"Веб 2\" - подключен");
        QTest::newRow("offline alone") << QList<int>{0} << QStringLiteral("#FF4A4A")
                                       << QStringLiteral("   \"Веб 1\" - отключен");
        QTest::newRow("disconnected and online") << QList<int>{2, 4} << QStringLiteral("#FF8F00")
                                                 << QStringLiteral("   \"Веб 1\" - подключение...\n   \"Веб 2\" - подключен");
        QTest::newRow("both online") << QList<int>{4, 4} << QStringLiteral("#C1FCBC")
                                     << QStringLiteral("   \"Веб 1\" - подключен\n   \"Веб 2\" - подключен");
        QTest::newRow("none") << QList<int>{} << QString() << QStringLiteral("<нет подключений>");
    }

    void grdwebStatus()
    {
        QFETCH(QList<int>, states);
        QFETCH(QString, colour);
        QFETCH(QString, lines);
        QList<GrdwebStatus> list;
        for (int i = 0; i < states.size(); ++i) {
            GrdwebStatus item;
            item.name = QStringLiteral("Веб %1").arg(i + 1);
            item.state = states.at(i);
            list.append(item);
        }
        QLabel* label = window->statusLabel_Grdweb;
        label->setToolTip(QString());
        emit director->grdwebStatus(list);
        // Queued: nothing yet.
        QCOMPARE(label->toolTip(), QString());
        QTRY_VERIFY(!label->toolTip().isEmpty());
        QCOMPARE(label->toolTip(), QStringLiteral("Информация о соединении с серверами Тавиро-Охрана:\n") + lines);
        const QString declaration = colour.isEmpty() ? QString() : QStringLiteral("background-color:") + colour;
        QCOMPARE(label->styleSheet(), QStringLiteral("#statusLabel_Grdweb{%1}").arg(declaration));
    }

    // Without a row nothing; one online connection is taken without asking;
    // with two the operator chooses, the active one offered first.
    void chooseConnection()
    {
        QCOMPARE(window->chooseTvrkernel(QStringLiteral("Окно")), 1);
        QVERIFY(!shownWindow<QChooseDialog>());

        QVERIFY(configure({kernelEntry(QStringLiteral("Ядро"), kernel->port()),
                           kernelEntry(QStringLiteral("Второе"), other->port())}));
        // The settings' signal rebuilds the connections on a later turn.
        QTRY_VERIFY_WITH_TIMEOUT(tvrkernel(2), waitMs);
        QVERIFY(goOnline(1));
        QVERIFY(goOnline(2));
        QTRY_COMPARE(window->pults.rowCount(), 2);
        window->pults.setActivePult(2, false);

        QString offered;
        QString title;
        later([&] {
            if (auto* dialog = shownWindow<QChooseDialog>()) {
                title = dialog->windowTitle();
                offered = dialog->findChild<QComboBox*>()->currentText();
                dialog->accept();
            }
        });
        QCOMPARE(window->chooseTvrkernel(QString()), 2);
        QCOMPARE(title, QStringLiteral("Выбор пульта"));
        QCOMPARE(offered, QStringLiteral("Второе"));

        later([] {
            if (auto* dialog = shownWindow<QChooseDialog>())
                dialog->reject();
        });
        QCOMPARE(window->chooseTvrkernel(QStringLiteral("Окно")), -1);

        window->pults.setActivePult(1, false);
    }

    // A change of either connection list or of the proxy rebuilds once per
    // signal, each on a later turn of the event loop.
    void settingsRebuild()
    {
        const int connections = 2;
        QVERIFY(tvrkernel(1) && tvrkernel(2) && !tvrkernel(3));
        QSignalSpy discarded(director, &Director::delTvrkernel);
        Settings* settings = Settings::getInstance();
        emit settings->connectionsTvrkernelChanged();
        emit settings->connectionsTvrgrdwebChanged();
        emit settings->connectionProxyChanged();
        QCOMPARE(discarded.count(), 0);
        QTRY_COMPARE(discarded.count(), 3 * connections);
        QTest::qWait(100);
        QCOMPARE(discarded.count(), 3 * connections);
        QVERIFY(goOnline(1));
        QVERIFY(goOnline(2));
        QTRY_COMPARE(window->pults.rowCount(), 2);
    }

    // Only actions with a receiver are ever enabled. A card of a ready
    // connection enables the history period actions; several selected
    // alarms leave only Arm, Disarm, State and Droptk; access-control mode
    // none disables every access-control action.
    void screenUpdate()
    {
        director->unCurrent();
        window->updScreen();
        QVERIFY(!ui()->action_History_ForWeek->isEnabled());

        QVERIFY(director->setCurrent(1, 21, 1) == Director::CurrentResult::success);
        QCOMPARE(window->pults.activePult(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(director->hasActcmd(Director::Arm), waitMs);
        window->updScreen();
        // The history's period actions have their slots: a card enables them.
        QVERIFY(ui()->action_History_ForWeek->isEnabled());
        QVERIFY(ui()->action_History_Period->isEnabled());
        // The command slot exists: the rights decide.
        QVERIFY(ui()->action_Current_Arm->isEnabled());
        QVERIFY(!ui()->button_HistoryStrict->isHidden());

        QObject receiver;
        for (QAction* action : window->actcmdActions)
            connect(action, &QAction::triggered, &receiver, [] {});
        for (QAction* action : window->skdcmdActions)
            connect(action, &QAction::triggered, &receiver, [] {});
        for (QAction* action : {ui()->action_History_ForWeek, ui()->action_History_ForMonth,
                                ui()->action_History_ForYear, ui()->action_History_Period,
                                ui()->action_History_DateSelect, ui()->action_Current_Objprops})
            connect(action, &QAction::triggered, &receiver, [] {});
        window->updScreen();
        QVERIFY(ui()->action_History_ForWeek->isEnabled());
        QVERIFY(ui()->action_History_Period->isEnabled());
        QVERIFY(ui()->action_Current_Objprops->isEnabled());
        QVERIFY(ui()->button_HistoryArchMenu->isEnabledTo(ui()->tabHistory));
        // A receiver other than the history's stays as it was.
        QVERIFY(!ui()->action_History_InfoToClipboard->isEnabled());

        QSet<int> single;
        for (QAction* action : window->actcmdActions) {
            QCOMPARE(action->isEnabled(), director->hasActcmd(Director::Actcmd(action->data().toInt())));
            if (action->isEnabled())
                single.insert(action->data().toInt());
        }
        qInfo() << "Commands allowed on the card:" << single;
        // Some of them are not among the commands for several alarms.
        QVERIFY(!(single - MainWindow::actcmdsetMassalarm).isEmpty());

        window->alarmpotMultiselect = true;
        window->updScreen();
        for (QAction* action : window->actcmdActions) {
            const int code = action->data().toInt();
            QCOMPARE(action->isEnabled(), single.contains(code) && MainWindow::actcmdsetMassalarm.contains(code));
        }
        window->alarmpotMultiselect = false;

        // The device has no access control: every access-control action is
        // disabled, the lock actions hidden.
        for (QAction* action : window->skdcmdActions)
            QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
        QVERIFY(!ui()->action_Curskd_LockOpen->isVisible());
        QVERIFY(ui()->action_Curskd_PassAll->isVisible());

        director->unCurrent();
        window->updScreen();
        QVERIFY(!ui()->action_History_ForWeek->isEnabled());
        QVERIFY(!ui()->action_Current_Arm->isEnabled());
        QVERIFY(ui()->button_HistoryStrict->isHidden());
        QVERIFY(!ui()->button_HistoryArchMenu->isEnabledTo(ui()->tabHistory));
    }

    // The history tab tells the Director that the history is in use.
    void historyTab()
    {
        QVERIFY(director->setCurrent(1, 21, 1) == Director::CurrentResult::success);
        QSignalSpy asked(director, &Director::historyComplete);
        QSignalSpy cleared(director, &Director::clrHistory);
        ui()->tabWidget->setCurrentWidget(ui()->tabHistory);
        QCOMPARE(asked.count(), 1);
        ui()->tabWidget->setCurrentWidget(ui()->tabAlarms);
        QVERIFY(cleared.count() >= 1);
        QCOMPARE(asked.count(), 1);
        director->unCurrent();
    }

    // A login dialog closes when its connection drops; going offline takes
    // the connection out of the list and the status bar.
    void offline()
    {
        window->pults.setActivePult(2, false);
        QTRY_VERIFY(pultLabel()->text().startsWith(QStringLiteral("Пульт: Второе; ")));
        const Tvrkernel* second = tvrkernel(2);
        // A dialog the operator left open on that connection.
        window->showLogin(second);
        QVERIFY(LoginForm::of(second));
        other->sim->drop();
        QTRY_COMPARE_WITH_TIMEOUT(window->pults.rowCount(), 1, waitMs);
        QCOMPARE(reactionChoosers(), (QStringList{QStringLiteral("AlarmreactsForm: Ядро=1"),
                                                  QStringLiteral("GzControlForm: Ядро=1")}));
        QCOMPARE(window->gzControlForm->currentTarget().idtvrkernel, 1);
        QTRY_VERIFY(!LoginForm::of(second));
        QTRY_VERIFY(pultLabel()->text().startsWith(QStringLiteral("Пульт: Ядро; ")));
    }

    // The profile the Kernel keeps: closing saves the geometry and the
    // profile before the question; the Kernel receives the main window's
    // record, the hidden card image window's record is gone, and the records
    // of windows this window does not hold come back as they were. No keeps
    // the window.
    void quitNo()
    {
        emit tvrkernel(1)->profile(storedProfile);
        QTRY_VERIFY(ProfileManager::getInstance()->current());
        QTRY_VERIFY(window->wndCustimg.isVisible());
        window->wndCustimg.hide();
        const int sent = kernel->countOf(24);
        window->resize(1111, 777);
        ChooseDinode::rectWindow = QRect(51, 52, 653, 454);

        bool asked = false;
        later([&asked] {
            if (QDialog* dialog = shownWindow<QDialog>([](QDialog* d) { return d->objectName() == "QuitConfirm"; })) {
                asked = true;
                dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::No)->click();
            }
        });
        QVERIFY(!window->close());
        QVERIFY(asked);
        QVERIFY(window->isVisible());

        QSize saved;
        QVERIFY(velmor::tvra::ini::local::loadSize(window.get(), saved));
        QCOMPARE(saved, QSize(1111, 777));
        QTRY_COMPARE_WITH_TIMEOUT(kernel->countOf(24), sent + 1, waitMs);
        const QString xml = lastSentProfile(*kernel->sim);
        QVERIFY(xml.contains(QStringLiteral("<PROPERTIES>")));
        const QString mainRecord = elementOf(xml, QStringLiteral("MAINWINDOW"));
        QVERIFY2(mainRecord.contains(QStringLiteral("<WIDTH>1111</WIDTH>")), qPrintable(mainRecord));
        QVERIFY(mainRecord.contains(QStringLiteral("<HEIGHT>777</HEIGHT>")));
        QVERIFY(elementOf(xml, QStringLiteral("WNDSCHEME")).isEmpty());
        struct Kept
        {
            const char* name;
            const char* text;
        };
        for (const Kept& kept :
             {Kept{"DEVSETUP", "<LEFT>11</LEFT><TOP>12</TOP><WIDTH>613</WIDTH><HEIGHT>414</HEIGHT>"},
              Kept{"VIDEOPOOL", "<LEFT>21</LEFT><TOP>22</TOP><WIDTH>623</WIDTH><HEIGHT>424</HEIGHT>"},
              Kept{"OPERLOGFORM", "<LEFT>31</LEFT><TOP>32</TOP><WIDTH>633</WIDTH><HEIGHT>434</HEIGHT>"},
              Kept{"ALARMFORMS", "<POT_2><LEFT>41</LEFT><TOP>42</TOP><WIDTH>643</WIDTH><HEIGHT>444</HEIGHT>"}}) {
            const QString record = elementOf(xml, QLatin1String(kept.name));
            QVERIFY2(record.startsWith(QLatin1String(kept.text)), qPrintable(QLatin1String(kept.name) + ": " + record));
        }
        QVERIFY(elementOf(xml, QStringLiteral("SPLITTERVDEV")).contains(QStringLiteral("100 200")));
        // The dictionary chooser's window as it was last left.
        const QString chooser = elementOf(xml, QStringLiteral("CHOOSEDINODE"));
        QVERIFY2(chooser.startsWith(QStringLiteral("<LEFT>51</LEFT><TOP>52</TOP><WIDTH>653</WIDTH><HEIGHT>454</HEIGHT>")),
                 qPrintable(chooser));
    }

    // A shown card image window keeps its record.
    void saveShownImageWindow()
    {
        window->wndCustimg.show();
        window->wndCustimg.move(70, 80);
        const int sent = kernel->countOf(24);
        window->ui->action_SaveProfile->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(kernel->countOf(24), sent + 1, waitMs);
        QVERIFY(!elementOf(lastSentProfile(*kernel->sim), QStringLiteral("WNDSCHEME")).isEmpty());
        window->wndCustimg.hide();
    }

    // Yes closes every dialog of the window, then the window.
    void quitYes()
    {
        auto* dialog = new QDialog(window.get());
        dialog->show();
        later([] {
            if (QDialog* question = shownWindow<QDialog>([](QDialog* d) { return d->objectName() == "QuitConfirm"; }))
                question->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Yes)->click();
        });
        QVERIFY(window->close());
        QVERIFY(!window->isVisible());
        QVERIFY(!dialog->isVisible());
    }
};

MAINWINDOW_TEST_MAIN(TestMainWindow)
#include "tst_mainwindowservices.moc"
