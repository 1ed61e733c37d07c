// The two reaction windows against two simulated Kernels through the real
// Director: the Kernel chooser, the target taken from the Director's
// selection, the commands as the Kernel receives them (with the rule for a
// mobile object without a card), the comment dialog, the group status
// buttons with their queued clicks, the windows across a duty change, and a
// look at both windows.

#include "reactfixture.h"
#include "reactiontree.h"

#include "admin/dicteditor.h"
#include "alarms/alarmreactsform.h"
#include "alarms/gzcontrolform.h"
#include "tests/sim/kernel/kernelrequests.h"
#include "uikit/widgets/qactionbutton.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include <functional>
#include <memory>

using namespace reactfixture;
using namespace reactiontree;

namespace {

// The two cards, cardA and cardB, carry all three alarms; selectTarget and alarmKeptForTheSameCard
// select them through the Director.
constexpr int cardA = 21;   // objects 1 and 33, alarm 901 in category 2
constexpr int cardB = 22;   // object 32, alarm 903 in category 2
// selectTarget expects a valid target for this object and a call caption built from its gpscall.
constexpr int mobile = 70;  // a mobile object without a card, alarm 902 in category 11
// selectTarget expects no valid target for this object and the bare "Передать" caption.
constexpr int plainObj = 73; // an object without a card that is not mobile
// The order keys, not the ids, set the button order: key 1 "На выезде", key 2 "На объекте", key 3
// "Свободна". That is the order statuses and look expect from flowTexts.
constexpr int statusFree = 611;    // order key 3
constexpr int statusOut = 612;     // order key 1
constexpr int statusOnSite = 613;  // order key 2

// Builds the Kernel data for one simulated Kernel. Only the first Kernel gets the reaction rights;
// the comment test then checks that the second Kernel can still comment without them.
KernelData windowData(bool reactionRights)
{
    KernelData data = base();
    // Gives the window's operator a user id before the objects are built.
    data.userid = 12;
    // Removes every object whose id is otherNode before this file's own objects are added.
    data.objects.erase(std::remove_if(data.objects.begin(), data.objects.end(),
                                      [](const KernelData::Object& o) { return o.id == otherNode; }),
                       data.objects.end());
    // Three nodes in dictionary 289; the panel builds its status buttons from these. The " + "
    // button opens the editor for that same dictionary, which statuses checks as {1, 1, 289}.
    data.objects << node(statusFree, 289, 3, QStringLiteral("Свободна"))
                 << node(statusOut, 289, 1, QStringLiteral("На выезде"))
                 << node(statusOnSite, 289, 2, QStringLiteral("На объекте"));
    // Object 33 sits on cardA next to object 1. alarmKeptForTheSameCard moves the Director to it
    // and expects the chosen reaction to stay.
    data.objects << KernelData::object(33, 1, 162, 1, QStringLiteral("Шлейф"), cardA)
                 << KernelData::object(32, 0, 150, 0, QStringLiteral("Склад"), cardB);
    KernelData::Object car = KernelData::object(mobile, 0, 169, 1, QStringLiteral("Машина"));
    // The gpscall text is what the call caption shows for the mobile object, as in "Передать
    // (\"Сокол-1\")".
    car.gpscall = QStringLiteral("Сокол-1");
    data.objects << car << KernelData::object(plainObj, 0, 157, 356, QStringLiteral("Прибор"));
    // Without these action names the second Kernel's operator lacks the reaction rights. The
    // comment test shows that commenting still works there.
    if (reactionRights) {
        data.actions << QStringLiteral("action_Current_CallGZ") << QStringLiteral("action_Current_ArriveGZ")
                     << QStringLiteral("action_Current_CancelCallGZ") << QStringLiteral("action_Current_CallReag")
                     << QStringLiteral("action_Current_CancelReag");
    }
    return data;
}

// Three alarms, each row laid out as {idalarm, idpot, idcust, idobj}. Alarm 902 has no card, so
// its idcust is -1.
QList<KernelAlarms::Alarm> windowAlarms()
{
    const qint32 rows[][4] = {{901, 2, cardA, 1}, {902, 11, -1, mobile}, {903, 2, cardB, 32}};
    QList<KernelAlarms::Alarm> list;
    for (const auto& row : rows) {
        KernelAlarms::Alarm alarm;
        alarm.idalarm = quint32(row[0]);
        alarm.idpot = row[1];
        alarm.idcust = row[2];
        alarm.idobj = row[3];
        // The customer number shown in the captions. For cardA = 21 it is 100 + 21 = 121, hence
        // "П.Н. 121". A row without a card gets 0.
        alarm.custnum = row[2] > 0 ? 100 + row[2] : 0;
        alarm.codetext = QStringLiteral("Тревога");
        list << alarm;
    }
    return list;
}

// Six reactions: 901 and 902 to orgFirst and gzPlain, 903 to orgSecond and gzDevice. That gives
// two organisations and two groups over three alarms, the totals look reads from the status
// labels.
QList<KernelAlarms::Reaction> windowReactions()
{
    QList<KernelAlarms::Reaction> list;
    for (int exec : {orgFirst, gzPlain})
        list << reaction(901, cardA, exec);
    for (int exec : {orgFirst, gzPlain}) {
        // The mobile alarm's reactions carry mobileCust and the mobile object itself. The commands
        // for these rows expect idcust -12345.
        KernelAlarms::Reaction r = reaction(902, ReactionWindow::mobileCust, exec);
        r.idobj = mobile;
        list << r;
    }
    for (int exec : {orgSecond, gzDevice}) {
        KernelAlarms::Reaction r = reaction(903, cardB, exec);
        r.idobj = 32;
        list << r;
    }
    return list;
}


// Returns the first QActionButton whose action has the given objectName, or nullptr when no button
// matches.
QActionButton* buttonOf(QWidget* window, const QString& actionName)
{
    const auto buttons = window->findChildren<QActionButton*>();
    for (QActionButton* button : buttons) {
        if (button->action() && button->action()->objectName() == actionName)
            return button;
    }
    return nullptr;
}

// The reaction requests and group statuses the Kernel received from index
// `from` on, as the simulator reads them.
QStringList sentFrom(const SimKernel& kernel, int from)
{
    // Only frames from index `from` on count. Callers take received().size() just before acting,
    // so only that action's frames are compared.
    QStringList texts;
    const QList<KernelFrame>& all = kernel.sim->received();
    for (int i = from; i < all.size(); ++i) {
        const quint16 code = all.at(i).code();
        // Keeps the two frame codes whose texts begin the strings react() and the status
        // expectations build. Every other frame the Kernel receives is ignored.
        if (code == 16641 || code == 16514)
            texts << QStringLiteral("%1 %2").arg(code).arg(describeRequest(code, all.at(i).body()));
    }
    return texts;
}

// The exact text sentFrom produces for one reaction request. Leaving out the comment gives
// comment=''.
QString react(int code, int idreact, uint idalarm, int idcust, int idobj, const QString& comment = {})
{
    return QStringLiteral("16641 version=2; code=%1; idreact=%2; idalarm=%3; idcust=%4; idobj=%5; comment='%6';")
        .arg(code)
        .arg(idreact)
        .arg(idalarm)
        .arg(idcust)
        .arg(idobj)
        .arg(comment);
}

// The status buttons' texts between the flow's first and last item, with
// the first and last.
QStringList flowTexts(QWidget* panel)
{
    QStringList texts;
    // The flow holds the caption first, then one button per status, then " + ". With no Kernel
    // bound only the caption and " + " remain.
    QLayout* flow = panel->findChild<QFrame*>(QStringLiteral("frame_Statuses"))->layout();
    for (int i = 0; i < flow->count(); ++i) {
        QWidget* w = flow->itemAt(i)->widget();
        // The caption and " + " stand in containers that hold their margins.
        if (!qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractButton*>(w)) {
            // Takes the first label inside the container, otherwise its first button, so wrapped
            // items yield the same text as bare ones.
            if (auto* inner = w->findChild<QLabel*>())
                w = inner;
            else if (auto* button = w->findChild<QAbstractButton*>())
                w = button;
        }
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text();
    }
    return texts;
}

// Finds a status button by its text, or nullptr. statuses and reinit keep the result in a QPointer
// to notice when a rebuild deletes it.
QToolButton* statusButton(QWidget* panel, const QString& text)
{
    const auto buttons = panel->findChildren<QToolButton*>();
    for (QToolButton* button : buttons) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// Answers the modal dialogs that open from now on, one answer each: for an
// input dialog the text to confirm (a null text cancels), for a message box
// its title and text are noted and it is confirmed.
class Answerer : public QObject
{
public:
    // The answers are used in order, one per input dialog.
    explicit Answerer(QStringList answers)
        : answers(std::move(answers))
    {
        // Polls every 5 ms. A modal dialog runs its own event loop, so the timer still fires while
        // a click waits for the dialog. The callers scope each Answerer so that its timer stops at
        // the end of the block.
        timer.setInterval(5);
        connect(&timer, &QTimer::timeout, this, [this] { answer(); });
        timer.start();
    }
    // How many input dialogs were answered. The comment test compares it once the click returns.
    int inputs = 0;
    // One entry per message box or other dialog that was closed, in order.
    QStringList boxes;

private:
    void answer()
    {
        // With no modal widget open every cast below fails and the tick does nothing.
        QWidget* modal = QApplication::activeModalWidget();
        // QMessageBox and QInputDialog are both QDialogs, so they must be tested before the plain
        // QDialog branch.
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes << box->windowTitle() + QStringLiteral(" / ") + box->text();
            box->accept();
        } else if (auto* input = qobject_cast<QInputDialog*>(modal)) {
            ++inputs;
            // Once the answers run out, a null text is used and the dialog is cancelled.
            const QString text = answers.isEmpty() ? QString() : answers.takeFirst();
            // Only a null text cancels. QString("") is empty but not null, so it is confirmed:
            // that is how the comment test feeds empty comments that make the window ask again.
            if (text.isNull()) {
                input->reject();
            } else {
                input->setTextValue(text);
                input->accept();
            }
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            // Any other dialog is noted as its class name and its parent's objectName, then
            // rejected. statuses expects "DictEditor of GzControlForm".
            boxes << QString::fromLatin1(dialog->metaObject()->className()) + QStringLiteral(" of ")
                         + (dialog->parentWidget() ? dialog->parentWidget()->objectName() : QString());
            dialog->reject();
        }
    }
    QStringList answers;
    QTimer timer;
};

} // namespace

class TestReactionWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> first;
    std::unique_ptr<SimKernel> second;
    Director* director = nullptr;
    std::unique_ptr<AlarmreactsForm> reacts;
    std::unique_ptr<GzControlForm> panel;

    // Both windows, for the steps that must hold for each of them.
    QList<ReactionWindow*> windows() { return {reacts.get(), panel.get()}; }
    ReactionWindow* windowNamed(const QString& name)
    {
        // Any name other than "reacts" gives the group panel; commands_data uses "gz".
        return name == QLatin1String("reacts") ? static_cast<ReactionWindow*>(reacts.get()) : panel.get();
    }

    // Brings one connection online, then sends the alarms and the reactions. It waits until
    // orgFirst holds both of its reactions (901 and 902), so the windows can find their rows. It
    // returns false at the first step that fails.
    bool loadKernel(SimKernel& kernel, int id)
    {
        if (!goOnline(id))
            return false;
        if (!kernel.sim->send(KernelAlarms::alarmFrame(windowAlarms())))
            return false;
        // The reactions frame only counts once the connection has applied it and emitted
        // alarmreactAdded.
        if (!sendApplied(kernel, id, &Tvrkernel::alarmreactAdded, {KernelAlarms::reactionsFrame(2, windowReactions())}))
            return false;
        return QTest::qWaitFor([id] { return tvrkernel(id)->alarmreacts.readByExec({orgFirst}).size() == 2; }, waitMs);
    }

    void announce(int id, const QString& name)
    {
        for (ReactionWindow* window : windows())
            window->addPult(id, name);
    }
    void withdraw(int id)
    {
        for (ReactionWindow* window : windows())
            window->remPult(id);
    }

    // Makes the row current in the window and lets the Director answer.
    void choose(ReactionWindow* window, int idexec, uint idalarm)
    {
        // A row with idalarm 0 is the executor's own row, and any other value is the reaction to
        // that alarm.
        const QModelIndex index = rowOf(window, idexec, idalarm);
        QVERIFY2(index.isValid(), qPrintable(QStringLiteral("exec %1 alarm %2").arg(idexec).arg(idalarm)));
        treeOf(window)->setCurrentIndex(index);
        // Lets the current-row change reach the Director and the window's answer come back before
        // the caller checks the buttons.
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        prepareRoot();
        // Kernel 1 has the reaction rights and Kernel 2 does not. configure assigns ids 1 and 2 in
        // this order.
        first = std::make_unique<SimKernel>(windowData(true));
        second = std::make_unique<SimKernel>(windowData(false));
        QVERIFY(first->listen());
        QVERIFY(second->listen());
        QVERIFY(configure({kernelEntry(QStringLiteral("Ядро"), first->port()),
                           kernelEntry(QStringLiteral("Ядро 2"), second->port())}));
        director = Director::getInstance();
        director->reinit();
        // Both connections are loaded before the windows exist, so each window starts with no
        // Kernel announced.
        QVERIFY(loadKernel(*first, 1));
        QVERIFY(loadKernel(*second, 2));
        reacts = std::make_unique<AlarmreactsForm>(nullptr);
        panel = std::make_unique<GzControlForm>(nullptr);
    }

    void cleanupTestCase()
    {
        // The windows go before the connections they refer to are closed.
        reacts.reset();
        panel.reset();
        QVERIFY(closeAllConnections());
    }

    // Each test starts with both windows unbound and nothing selected in the Director; every test
    // announces the Kernels it needs.
    void init()
    {
        withdraw(1);
        withdraw(2);
        director->setCurrentCust(-1, -1);
    }

    // The chooser as connections come and go: one is chosen by itself, two
    // show the chooser and keep the binding, down to none.
    void chooser()
    {
        // One row per step: the action, then the Kernel the windows must be bound to, the chooser
        // and label visibility, the label text and the chooser's item count.
        struct Step
        {
            std::function<void()> act;
            int bound;
            bool chooserShown;
            bool pultShown;
            QString pultText;
            int items;
        };
        // For example, announcing Kernel 2 while bound to 1 shows the chooser with 2 items and
        // keeps the binding to 1. Withdrawing the unknown id 7 changes nothing.
        const QList<Step> steps = {
            {[] {}, -1, false, false, QStringLiteral("Пульт: -"), 0},
            {[this] { announce(1, QStringLiteral("Ядро")); }, 1, false, true, QStringLiteral("Пульт: Ядро"), 1},
            {[this] { announce(2, QStringLiteral("Ядро 2")); }, 1, true, false, QStringLiteral("Пульт: Ядро"), 2},
            {[this] { withdraw(1); }, 2, false, true, QStringLiteral("Пульт: Ядро 2"), 1},
            {[this] { withdraw(7); }, 2, false, true, QStringLiteral("Пульт: Ядро 2"), 1},
            {[this] { withdraw(2); }, -1, false, false, QStringLiteral("Пульт: -"), 0},
        };
        // Bound to no Kernel since construction: no count yet.
        for (ReactionWindow* window : windows()) {
            // A window bound to no Kernel since construction shows "-" as its total.
            QCOMPARE(window->findChild<QLabel*>(QStringLiteral("label_Status"))->text(), QStringLiteral("Всего: -"));
            window->show();
        }
        for (int i = 0; i < steps.size(); ++i) {
            steps.at(i).act();
            for (ReactionWindow* window : windows()) {
                const QString where = QStringLiteral("step %1, %2").arg(i).arg(window->metaObject()->className());
                QVERIFY2(window->currentTarget().idtvrkernel == steps.at(i).bound, qPrintable(where));
                QCOMPARE(window->findChild<QFrame*>(QStringLiteral("frame_Pults"))->isVisible(),
                         steps.at(i).chooserShown);
                auto* pult = window->findChild<QLabel*>(QStringLiteral("label_Pult"));
                QCOMPARE(pult->isVisible(), steps.at(i).pultShown);
                QCOMPARE(pult->text(), steps.at(i).pultText);
                QCOMPARE(window->findChild<QComboBox*>()->count(), steps.at(i).items);
                // With nothing selected in the Director and no row chosen, every action button
                // stays disabled at every step.
                const auto buttons = window->findChildren<QActionButton*>();
                for (QActionButton* button : buttons)
                    QVERIFY2(!button->isEnabled(), qPrintable(where));
            }
        }
        for (ReactionWindow* window : windows())
            window->hide();
    }

    // The target follows the Director's selection of the window's Kernel.
    void selectTarget_data()
    {
        QTest::addColumn<int>("idtvrkernel");
        QTest::addColumn<int>("idcust");
        QTest::addColumn<int>("idobj");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("targetCust");
        QTest::addColumn<QString>("caption");

        // The caption carries the customer number 100 + 21 = 121 of cardA.
        QTest::newRow("card of the window's Kernel") << 1 << cardA << 1 << true << cardA
                                                     << QStringLiteral("Передать (П.Н. 121)");
        // The window stays bound to Kernel 1, so a selection on Kernel 2 leaves its target
        // invalid.
        QTest::newRow("card of the other Kernel") << 2 << cardA << -1 << false << 0 << QStringLiteral("Передать");
        QTest::newRow("mobile object without a card")
            << 1 << -1 << mobile << true << int(ReactionWindow::mobileCust)
            << QStringLiteral("Передать (\"Сокол-1\")");
        QTest::newRow("object without a card, not mobile") << 1 << -1 << plainObj << false << 0
                                                           << QStringLiteral("Передать");
    }
    void selectTarget()
    {
        QFETCH(int, idtvrkernel);
        QFETCH(int, idcust);
        QFETCH(int, idobj);
        QFETCH(bool, valid);
        QFETCH(int, targetCust);
        QFETCH(QString, caption);
        announce(1, QStringLiteral("Ядро"));
        announce(2, QStringLiteral("Ядро 2"));
        // A row without a card (idcust -1) is selected by object instead of by customer.
        if (idcust >= 0)
            director->setCurrentCust(idtvrkernel, idcust, true);
        else
            director->setCurrentObj(idtvrkernel, idobj, true);
        const ReactionWindow::GzTarget& target = reacts->currentTarget();
        // With both Kernels announced the windows stay bound to the first one, whatever Kernel the
        // selection comes from.
        QCOMPARE(target.idtvrkernel, 1);
        QCOMPARE(target.valid, valid);
        QCOMPARE(target.idcust, targetCust);
        QCOMPARE(buttonOf(reacts.get(), QStringLiteral("action_Call"))->text(), caption);
        // The panel follows the same selection, so only validity is compared there.
        QCOMPARE(panel->currentTarget().valid, valid);
    }

    // The chosen reaction stays while the Director moves to another object
    // of its card, and goes with a card of the other Kernel.
    void alarmKeptForTheSameCard()
    {
        announce(1, QStringLiteral("Ядро"));
        choose(reacts.get(), orgFirst, 901);
        QVERIFY(reacts->currentAlarm().valid);
        QVERIFY(reacts->currentTarget().valid);
        // Object 33 is on cardA, the card of the chosen alarm 901, so the alarm and its cancel
        // button survive the move.
        director->setCurrentObj(1, 33, true);
        QCOMPARE(reacts->currentTarget().idobj, 33);
        QVERIFY(reacts->currentAlarm().valid);
        QVERIFY(buttonOf(reacts.get(), QStringLiteral("action_Cancel"))->isEnabled());
        // cardB belongs to alarm 903 only, so the chosen 901 reaction is dropped and cancel is
        // disabled.
        director->setCurrentCust(1, cardB, true);
        QVERIFY(!reacts->currentAlarm().valid);
        QVERIFY(!buttonOf(reacts.get(), QStringLiteral("action_Cancel"))->isEnabled());
    }

    // window, Director's selection, row, command button → what the Kernel
    // receives.
    void commands_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("selectCust");
        QTest::addColumn<int>("selectObj");
        QTest::addColumn<int>("idexec");
        QTest::addColumn<uint>("idalarm");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("sent");

        // An empty list means that the button must be disabled and that nothing reaches the
        // Kernel.
        const QStringList nothing;
        // idalarm 0u chooses the executor's own row, so the command is sent for the selected card.
        // A nonzero idalarm chooses that alarm's reaction row.
        QTest::newRow("organisation with a card: call") << "reacts" << cardA << 1 << orgFirst << 0u << "action_Call"
                                                        << QStringList{react(1000, orgFirst, 901, cardA, 1)};
        // plainObj has no card and is not mobile, so there is no target to call.
        QTest::newRow("organisation without a card selected: nothing")
            << "reacts" << -1 << plainObj << orgFirst << 0u << "action_Call" << nothing;
        QTest::newRow("reaction row: cancel") << "reacts" << -1 << -1 << orgSecond << 903u << "action_Cancel"
                                              << QStringList{react(1009, orgSecond, 903, cardB, 32)};
        // The mobile object has no card, yet the call still goes out for its alarm 902, with
        // idcust -12345.
        QTest::newRow("mobile object: call") << "reacts" << -1 << mobile << orgFirst << 0u << "action_Call"
                                             << QStringList{react(1000, orgFirst, 902, -12345, mobile)};
        QTest::newRow("mobile object: cancel") << "reacts" << -1 << -1 << orgFirst << 902u << "action_Cancel"
                                               << QStringList{react(1009, orgFirst, 902, -12345, mobile)};
        QTest::newRow("group: call") << "gz" << cardA << 1 << gzPlain << 0u << "action_Call"
                                     << QStringList{react(780, gzPlain, 901, cardA, 1)};
        QTest::newRow("group: arrival") << "gz" << -1 << -1 << gzDevice << 903u << "action_Arrive"
                                        << QStringList{react(783, gzDevice, 903, cardB, 32)};
        QTest::newRow("group: call-off") << "gz" << -1 << -1 << gzDevice << 903u << "action_Cancel"
                                         << QStringList{react(2016, gzDevice, 903, cardB, 32)};
        QTest::newRow("mobile object: group arrival") << "gz" << -1 << -1 << gzPlain << 902u << "action_Arrive"
                                                      << QStringList{react(783, gzPlain, 902, -12345, mobile)};
        QTest::newRow("mobile object: group call") << "gz" << -1 << mobile << gzPlain << 0u << "action_Call"
                                                   << QStringList{react(780, gzPlain, 902, -12345, mobile)};
    }
    void commands()
    {
        QFETCH(QString, window);
        QFETCH(int, selectCust);
        QFETCH(int, selectObj);
        QFETCH(int, idexec);
        QFETCH(uint, idalarm);
        QFETCH(QString, action);
        QFETCH(QStringList, sent);
        announce(1, QStringLiteral("Ядро"));
        ReactionWindow* w = windowNamed(window);
        // The selection is made before the row is chosen, so the window's target is settled when
        // the button state is read.
        if (selectCust >= 0)
            director->setCurrentCust(1, selectCust, true);
        else if (selectObj >= 0)
            director->setCurrentObj(1, selectObj, true);
        choose(w, idexec, idalarm);
        // Frames received from here on belong to this command.
        const int from = first->sim->received().size();
        QActionButton* button = buttonOf(w, action);
        QVERIFY(button);
        // A button is enabled exactly when the row expects something to be sent.
        QCOMPARE(button->isEnabled(), !sent.isEmpty());
        // The slot runs also for a disabled action: it must send nothing then.
        button->action()->trigger();
        if (!sent.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(sentFrom(*first, from).size(), sent.size(), waitMs);
        // Then one more pass of events, so that an extra frame would also show up in the exact
        // comparison below.
        QCoreApplication::processEvents();
        QCOMPARE(sentFrom(*first, from), sent);
    }

    // The comment asks again on an empty text, sends one comment with the
    // text, nothing when cancelled, and needs no reaction right.
    void comment_data()
    {
        QTest::addColumn<int>("idtvrkernel");
        QTest::addColumn<uint>("idalarm");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<int>("inputs");
        QTest::addColumn<QStringList>("sent");

        // Three empty texts make the window ask again each time, so four input dialogs open in all
        // and a single comment is sent.
        QTest::newRow("empty three times, then a text")
            << 1 << 901u << QStringList{QString(""), QString(""), QString(""), QStringLiteral("на связи")} << 4
            << QStringList{react(1011, orgFirst, 901, cardA, 1, QStringLiteral("на связи"))};
        QTest::newRow("cancelled") << 1 << 901u << QStringList{QString()} << 1 << QStringList();
        // Two dialogs, the second cancelled, and nothing is sent.
        QTest::newRow("empty, then cancelled") << 1 << 901u << QStringList{QString(""), QString()} << 2
                                               << QStringList();
        QTest::newRow("mobile object without a card")
            << 1 << 902u << QStringList{QStringLiteral("едут")} << 1
            << QStringList{react(1011, orgFirst, 902, -12345, mobile, QStringLiteral("едут"))};
        // Kernel 2 has no reaction rights, yet the comment goes out.
        QTest::newRow("operator without reaction rights")
            << 2 << 901u << QStringList{QStringLiteral("принято")} << 1
            << QStringList{react(1011, orgFirst, 901, cardA, 1, QStringLiteral("принято"))};
    }
    void comment()
    {
        QFETCH(int, idtvrkernel);
        QFETCH(uint, idalarm);
        QFETCH(QStringList, answers);
        QFETCH(int, inputs);
        QFETCH(QStringList, sent);
        // The frames are read from the Kernel the window is bound to.
        SimKernel& kernel = idtvrkernel == 1 ? *first : *second;
        announce(idtvrkernel, QStringLiteral("Ядро"));
        // The organisation's reaction row for the alarm, the only kind of row the comment button
        // is checked on here.
        choose(reacts.get(), orgFirst, idalarm);
        QActionButton* button = buttonOf(reacts.get(), QStringLiteral("action_Comment"));
        QVERIFY(button->isEnabled());
        const int from = kernel.sim->received().size();
        {
            // The click blocks while the dialogs run, and the Answerer's timer answers them.
            // Leaving the block stops the timer before the frames are checked.
            Answerer answerer(answers);
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(answerer.inputs, inputs);
        }
        if (!sent.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(sentFrom(kernel, from).size(), sent.size(), waitMs);
        QCoreApplication::processEvents();
        QCOMPARE(sentFrom(kernel, from), sent);
    }

    // The status buttons: their order, a status for the chosen group, the
    // warning without one, a click whose button a rebuild deleted, rebuilds
    // on any dictionary change, and " + " with and without a bound Kernel.
    void statuses()
    {
        // The caption, the statuses in their order keys 1, 2, 3, then " + ".
        const QStringList order{QStringLiteral("Задать статус:"), QStringLiteral("На выезде"),
                                QStringLiteral("На объекте"), QStringLiteral("Свободна"), QStringLiteral(" + ")};
        QList<QList<int>> opened;
        // Records each opening as {parent is the panel, Kernel id, dictionary}, with no window
        // opening.
        GzControlForm::setDictEditorOpener([&opened, this](QWidget* parent, int id, int dict) {
            opened << QList<int>{parent == panel.get() ? 1 : 0, id, dict};
        });
        QCOMPARE(flowTexts(panel.get()), (QStringList{QStringLiteral("Задать статус:"), QStringLiteral(" + ")}));
        // The " + " button is looked up once and kept: it survives the rebuilds that replace the
        // status buttons.
        auto* plus = [this] {
            const auto buttons = panel->findChildren<QPushButton*>();
            for (QPushButton* b : buttons) {
                if (b->text() == QLatin1String(" + "))
                    return b;
            }
            return static_cast<QPushButton*>(nullptr);
        }();
        QVERIFY(plus);
        // With no Kernel bound there is nothing to edit, so " + " starts disabled.
        QVERIFY(!plus->isEnabled());

        announce(1, QStringLiteral("Ядро"));
        QCOMPARE(flowTexts(panel.get()), order);
        QVERIFY(plus->isEnabled());
        QCOMPARE(statusButton(panel.get(), QStringLiteral("На выезде"))->property("gzstate_id").toInt(), statusOut);
        QTest::mouseClick(plus, Qt::LeftButton);
        // One opening: over the panel, for Kernel 1 and dictionary 289.
        QCOMPARE(opened, (QList<QList<int>>{{1, 1, 289}}));
        // The opener the application registers: the editor, modal over the panel.
        GzControlForm::setDictEditorOpener(
            [](QWidget* parent, int id, int dict) { DictEditor::show(parent, id, dict); });
        {
            Answerer answerer({});
            // The Answerer closes the modal editor and notes its class and parent.
            QTest::mouseClick(plus, Qt::LeftButton);
            QCOMPARE(answerer.boxes, QStringList{QStringLiteral("DictEditor of GzControlForm")});
        }

        // An alarm row: the warning, nothing sent.
        int from = first->sim->received().size();
        // An alarm row is not a group, so a status cannot apply to it.
        choose(panel.get(), gzPlain, 901);
        {
            Answerer answerer({});
            statusButton(panel.get(), QStringLiteral("На выезде"))->click();
            // The click is queued, so the warning appears only after later events; hence the
            // retrying compare.
            QTRY_COMPARE(answerer.boxes,
                         (QStringList{QStringLiteral("Группа не выбрана / Выберите группу задержания")}));
        }
        // A group row: its status goes to the Kernel.
        choose(panel.get(), gzDevice, 0);
        statusButton(panel.get(), QStringLiteral("На объекте"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(sentFrom(*first, from),
                                  (QStringList{QStringLiteral("16514 status='На объекте'; idgz=%1; iddn=%2;")
                                                   .arg(gzDevice)
                                                   .arg(statusOnSite)}),
                                  waitMs);

        // A click still queued when a rebuild deletes its button sends nothing.
        from = first->sim->received().size();
        statusButton(panel.get(), QStringLiteral("Свободна"))->click();
        // The rebuild runs before the queued click is delivered, so the click finds its button
        // deleted.
        panel->refreshStatuses();
        // Two passes let both the queued click and anything it posts run before the check.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(sentFrom(*first, from), QStringList());

        // A node of another dictionary changed: the buttons are built anew.
        const QPointer<QToolButton> before = statusButton(panel.get(), QStringLiteral("Свободна"));
        // The change is in dictionary 280, not the status dictionary, and the buttons are still
        // rebuilt. The QPointer turns null once the old button is deleted.
        QVERIFY(sendApplied(*first, 1, &Tvrkernel::dinodeChanged,
                            {nodeChange(gzOff, 280, QStringLiteral("ГЗ-Гамма"), 0)}));
        QTRY_VERIFY(before.isNull());
        QCOMPARE(flowTexts(panel.get()), order);

        // No Kernel: no status buttons, caption and " + " disabled.
        withdraw(1);
        // Withdrawing the only Kernel removes the status buttons and disables both the caption and
        // " + ".
        QCOMPARE(flowTexts(panel.get()), (QStringList{QStringLiteral("Задать статус:"), QStringLiteral(" + ")}));
        QVERIFY(!plus->isEnabled());
        QVERIFY(!panel->findChild<QFrame*>(QStringLiteral("frame_Statuses"))->findChild<QLabel*>()->isEnabled());
        // Clears the opener so no later test opens the editor through it.
        GzControlForm::setDictEditorOpener({});
    }

    // Both windows bound to the first Kernel, grabbed for a look.
    void look()
    {
        announce(1, QStringLiteral("Ядро"));
        director->setCurrentCust(1, cardA, true);
        // Both executor rows are chosen with cardA selected, so each Call button is enabled and
        // shows "П.Н. 121".
        choose(reacts.get(), orgFirst, 0);
        choose(panel.get(), gzPlain, 0);
        struct Shot
        {
            ReactionWindow* window;
            QString file;
            QString call;
            QString count;
        };
        // Totals from windowReactions: two organisations (orgFirst, orgSecond) and two groups
        // (gzPlain, gzDevice), each over the three alarms.
        const QList<Shot> shots = {
            {reacts.get(), QStringLiteral("alarmreactsform.png"), QStringLiteral("Передать (П.Н. 121)"),
             QStringLiteral("Всего организаций: 2; Всего передано тревог: 3;")},
            {panel.get(), QStringLiteral("gzcontrolform.png"), QStringLiteral("Вызов ГЗ (П.Н. 121)"),
             QStringLiteral("Всего ГЗ: 2; Всего назначено тревог: 3;")},
        };
        for (const Shot& shot : shots) {
            shot.window->show();
            QVERIFY(QTest::qWaitForWindowExposed(shot.window));
            QCOMPARE(buttonOf(shot.window, QStringLiteral("action_Call"))->text(), shot.call);
            QVERIFY(buttonOf(shot.window, QStringLiteral("action_Call"))->isEnabled());
            QCOMPARE(shot.window->findChild<QLabel*>(QStringLiteral("label_Status"))->text(), shot.count);
            QVERIFY(shot.window->grab().save(testroot::path() + QLatin1Char('/') + shot.file));
            shot.window->hide();
        }
        // Skips the caption and " + " and checks that the status buttons keep their order-key
        // order.
        QCOMPARE(flowTexts(panel.get()).mid(1, 3), (QStringList{QStringLiteral("На выезде"),
                                                                QStringLiteral("На объекте"),
                                                                QStringLiteral("Свободна")}));
    }

    // The reactions window's context menu holds its actions as enabled; the
    // panel's tree opens none.
    void contextMenu()
    {
        announce(1, QStringLiteral("Ядро"));
        director->setCurrentCust(1, cardA, true);
        // An executor row with a card selected, so calling is possible. With no reaction chosen,
        // cancelling and commenting are not.
        choose(reacts.get(), orgFirst, 0);
        emit treeOf(reacts.get())->customContextMenuRequested(QPoint(5, 5));
        QMenu* menu = treeOf(reacts.get())->findChild<QMenu*>();
        QVERIFY(menu);
        QStringList entries;
        const auto actions = menu->actions();
        for (QAction* action : actions)
            entries << (action->isSeparator() ? QStringLiteral("-")
                                              : action->text() + (action->isEnabled() ? "" : " (off)"));
        QCOMPARE(entries, (QStringList{QStringLiteral("Передать"), QStringLiteral("Отменить (off)"),
                                       QStringLiteral("-"), QStringLiteral("Добавить комментарий (off)"),
                                       QStringLiteral("-"), QStringLiteral("Настроить шрифт...")}));
        menu->close();
        // The menu deletes itself on close, and this flushes the deferred delete so the check
        // below sees it gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!treeOf(reacts.get())->findChild<QMenu*>());
        // The panel's tree opens no menu for the same request.
        emit treeOf(panel.get())->customContextMenuRequested(QPoint(5, 5));
        QVERIFY(!treeOf(panel.get())->findChild<QMenu*>());
    }

    // After a change of Kernel, an action that stays enabled has its button
    // enabled too.
    void buttonsFollowActionsAcrossKernels()
    {
        announce(1, QStringLiteral("Ядро"));
        announce(2, QStringLiteral("Ядро 2"));
        director->setCurrentCust(1, cardA, true);
        choose(panel.get(), gzPlain, 0);
        QAction* call = buttonOf(panel.get(), QStringLiteral("action_Call"))->action();
        QVERIFY(call->isEnabled());
        auto* combo = panel->findChild<QComboBox*>(QStringLiteral("comboBox_Pults"));
        // setCurrentIndex does not emit activated, so the signal is emitted by hand as a user's
        // choice would emit it.
        combo->setCurrentIndex(0);
        emit combo->activated(0);
        // The call action stays enabled across the switch, and its button must agree with it.
        QVERIFY(call->isEnabled());
        QVERIFY(buttonOf(panel.get(), QStringLiteral("action_Call"))->isEnabled());
    }

    // A duty change gives the same ids to new connections: one chooser item
    // per Kernel, and the windows show and address the new connection.
    void reinit()
    {
        announce(1, QStringLiteral("Ядро"));
        announce(2, QStringLiteral("Ядро 2"));
        // Keeps the old connection's address only to compare it with the new connection after the
        // duty change.
        const Tvrkernel* old = tvrkernel(1);
        director->reinit();
        // Flushes the deferred deletes of the old connections before the new ones are loaded under
        // the same ids.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(loadKernel(*first, 1));
        QVERIFY(loadKernel(*second, 2));
        QVERIFY(tvrkernel(1) != old);
        announce(1, QStringLiteral("Ядро"));
        announce(2, QStringLiteral("Ядро 2"));
        for (ReactionWindow* window : windows()) {
            // Announcing again after the change gives one chooser item per Kernel, not a second
            // item for the same id.
            QCOMPARE(window->findChild<QComboBox*>()->count(), 2);
            QCOMPARE(window->currentTarget().idtvrkernel, 1);
        }
        // A reaction and a dictionary change that only the new connection sees.
        KernelAlarms::Reaction late = reaction(903, cardB, orgFirst);
        late.idobj = 32;
        QVERIFY(sendApplied(*first, 1, &Tvrkernel::alarmreactAdded, {KernelAlarms::reactionsFrame(2, {late})}));
        QTRY_VERIFY(rowOf(reacts.get(), orgFirst, 903).isValid());
        // The panel still shows the rows loaded through the new connection.
        QVERIFY(rowOf(panel.get(), gzPlain, 902).isValid());
        const QPointer<QToolButton> before = statusButton(panel.get(), QStringLiteral("Свободна"));
        QVERIFY(sendApplied(*first, 1, &Tvrkernel::dinodeChanged,
                            {nodeChange(gzOff, 280, QStringLiteral("ГЗ-Гамма"), 0)}));
        QTRY_VERIFY(before.isNull());
        // Caption, three statuses and " + ": five items after the rebuild.
        QCOMPARE(flowTexts(panel.get()).size(), 5);
        const int from = first->sim->received().size();
        choose(panel.get(), gzPlain, 0);
        // A status clicked after the change reaches the first Kernel through the new connection,
        // with idgz gzPlain and iddn statusOut.
        statusButton(panel.get(), QStringLiteral("На выезде"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(sentFrom(*first, from),
                                  (QStringList{QStringLiteral("16514 status='На выезде'; idgz=%1; iddn=%2;")
                                                   .arg(gzPlain)
                                                   .arg(statusOut)}),
                                  waitMs);
    }

};

QTEST_MAIN(TestReactionWindows)
#include "tst_reactionwindows.moc"
