/*
 * Exercises the velmor::utils widget helpers: key filters that swallow, pass, translate or
 * upper-case keys, the Enter-key filter with its signal or callback, keypad shortcuts merged into
 * one ShortcutErsatz per window and forwarded from other windows, application-wide shortcuts, a
 * wheel filter for spin boxes in scroll areas, dialog cascading, repolishing, layout helpers and
 * the shared validators. Most slots build their own widgets on the stack, while the wheel filter
 * and the validators are shared objects from utils. Data-driven slots take their rows from the
 * matching _data function through QFETCH. Slots that send real key clicks first wait for an active
 * window, because the clicks go to the focused window.
 */
#include "uikit/guikit.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace velmor;

// Each private slot is a test case; the _data slots fill the table that the slot of the same name
// then runs once per row.
class TestEventFilters : public QObject
{
    Q_OBJECT

private slots:
    void keyEater_data();
    void keyEater();
    void keyEaterPassesOtherEvents();
    void enterKeyEater();
    void keypadShortcutsRunNewestFirst();
    void redirectedShortcuts();
    void globalShortcut();
    void wheelGoesToScrollAreaUnlessFocused();
    void windowsCascade_data();
    void windowsCascade();
    void repolishAllSkipsTheWidget();
    void layouts();
    void validators_data();
    void validators();
};

namespace {

// Selects which filter makeEater builds, so one data table can drive keyEater over every filter
// kind.
enum class Eater { Types, Keys, OnlyKeys, CommaToPoint, Upper, AllKeys };

// Returns a new filter parented to parent, so it is deleted with the widget; the final nullptr is
// reached only for a value outside the listed enumerators.
QObject* makeEater(Eater kind, QObject* parent)
{
    switch (kind) {
    case Eater::Types:
        return new utils::KeyEventEater(parent, {QEvent::KeyPress});
    case Eater::Keys:
        // With false, the listed keys are dropped and other keys pass: "abc1" leaves "c1".
        return new utils::KeyEventEater(parent, {Qt::Key_A, Qt::Key_B}, false);
    case Eater::OnlyKeys:
        // With true, only the listed keys pass: "1a2b3" leaves "12", so the 3 is dropped as well.
        return new utils::KeyEventEater(parent, {Qt::Key_1, Qt::Key_2}, true);
    case Eater::CommaToPoint:
        // The comma key is delivered as a period, so "1,5" shows as "1.5".
        return new utils::KeyEventEater(parent, Qt::Key_Comma, Qt::Key_Period);
    case Eater::Upper:
        return new utils::UpperTextEventEater(parent);
    case Eater::AllKeys:
        // Expected to drop every key, shifted or not: "aB" leaves an empty edit.
        return new utils::ShiftKeyModifierPreventer(parent);
    }
    return nullptr;
}

// Counts the polish calls each widget gets.
class CountingStyle : public QProxyStyle
{
public:
    void polish(QWidget* widget) override
    {
        // Counts before forwarding, so repolishAllSkipsTheWidget can compare exact call numbers
        // per widget.
        ++polished[widget];
        QProxyStyle::polish(widget);
    }
    using QProxyStyle::polish;

    // value() gives 0 for a widget never polished, which is what the check on the parent relies
    // on.
    QHash<QWidget*, int> polished;
};

} // namespace

// QTest data columns and QFETCH need the type registered with the meta-type system.
Q_DECLARE_METATYPE(Eater)

void TestEventFilters::keyEater_data()
{
    QTest::addColumn<Eater>("eater");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");

    QTest::newRow("event type swallowed") << Eater::Types << "ab1" << "";
    QTest::newRow("listed keys swallowed") << Eater::Keys << "abc1" << "c1";
    QTest::newRow("only listed keys pass") << Eater::OnlyKeys << "1a2b3" << "12";
    QTest::newRow("comma becomes point") << Eater::CommaToPoint << "1,5" << "1.5";
    QTest::newRow("upper case") << Eater::Upper << "ab1" << "AB1";
    QTest::newRow("every key swallowed") << Eater::AllKeys << "aB" << "";
}

void TestEventFilters::keyEater()
{
    QFETCH(Eater, eater);
    QFETCH(QString, typed);
    QFETCH(QString, shown);

    QLineEdit edit;
    // Installing a filter does not transfer ownership; the parent argument in makeEater is what
    // deletes it.
    edit.installEventFilter(makeEater(eater, &edit));
    edit.show();
    // keyClicks goes to the active window; if it were sent before activation, keys could be lost.
    QVERIFY(QTest::qWaitForWindowActive(&edit));
    QTest::keyClicks(&edit, typed);
    QCOMPARE(edit.text(), shown);
}

void TestEventFilters::keyEaterPassesOtherEvents()
{
    QLineEdit edit;
    utils::KeyEventEater eater(&edit, {Qt::Key_1}, true);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QEvent focus(QEvent::FocusIn);
    // Calling eventFilter directly shows that non-key events return false and so pass on, even
    // when the filter lets only listed keys through.
    QVERIFY(!eater.eventFilter(&edit, &press));
    QVERIFY(!eater.eventFilter(&edit, &focus));
}

void TestEventFilters::enterKeyEater()
{
    QLineEdit edit;
    auto* signalling = new utils::EnterKeyEater(&edit);
    edit.installEventFilter(signalling);
    QSignalSpy entered(signalling, &utils::EnterKeyEater::enterKeyPressed);
    edit.show();
    QVERIFY(QTest::qWaitForWindowActive(&edit));
    QTest::keyClick(&edit, Qt::Key_Return);
    // The keypad Enter counts too, so two presses give a count of 2, and neither press adds text:
    // only the later "x" appears.
    QTest::keyClick(&edit, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClicks(&edit, "x");
    QCOMPARE(entered.count(), 2);
    QCOMPARE(edit.text(), QString("x"));

    int ran = 0;
    // The first filter is removed so that the next press can only reach the callback form; entered
    // stays at 2.
    edit.removeEventFilter(signalling);
    edit.installEventFilter(new utils::EnterKeyEater(&edit, [&ran] { ++ran; }));
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(ran, 1);
    QCOMPARE(entered.count(), 2);
}

// Two actions on one keypad key both run, the later-registered one first,
// once per press, also while a child of the window has the focus.
void TestEventFilters::keypadShortcutsRunNewestFirst()
{
    QWidget window;
    auto* button = new QPushButton("x", &window);
    QStringList ran;
    utils::createShortcut(&window, [&ran] { ran << "first"; }, {QKeySequence(Qt::KeypadModifier | Qt::Key_Plus)});
    utils::createShortcut(&window, [&ran] { ran << "second"; }, {QKeySequence(Qt::KeypadModifier | Qt::Key_Plus)});
    // Both actions for the same keypad sequence share one ShortcutErsatz child on the window.
    QCOMPARE(window.findChildren<utils::ShortcutErsatz*>().size(), 1);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    button->setFocus();

    // The click goes to the focused button, not the window, so the window's filter must also catch
    // keys meant for its children.
    QTest::keyClick(button, Qt::Key_Plus, Qt::KeypadModifier);
    QCOMPARE(ran, (QStringList{"second", "first"}));
    // Without KeypadModifier the sequence differs, so nothing runs and ran keeps its two entries.
    QTest::keyClick(button, Qt::Key_Plus); // not the keypad's
    QCOMPARE(ran.size(), 2);
}

void TestEventFilters::redirectedShortcuts()
{
    QWidget window;
    int ran = 0;
    utils::createShortcut(&window, [&ran] { ++ran; }, {QKeySequence(Qt::KeypadModifier | Qt::Key_5)});
    QDialog dialog;
    QWidget bare;
    // Keypad presses in the dialog are passed on to the window's shortcuts.
    utils::redirectShortcuts(&dialog, &window);
    utils::redirectShortcuts(&window, &bare); // bare has none: nothing happens
    // Redirecting adds no second filter to the window.
    QCOMPARE(window.findChildren<utils::ShortcutErsatz*>().size(), 1);

    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClick(&dialog, Qt::Key_5, Qt::KeypadModifier);
    QCOMPARE(ran, 1);

    // Forwarding stops when the window's filter is gone.
    delete window.findChild<utils::ShortcutErsatz*>();
    // With the window's filter deleted, the dialog's press runs nothing, so ran stays 1.
    QTest::keyClick(&dialog, Qt::Key_5, Qt::KeypadModifier);
    QCOMPARE(ran, 1);
}

void TestEventFilters::globalShortcut()
{
    QWidget window;
    int ran = 0;
    utils::createShortcut(&window, [&ran] { ++ran; }, {QKeySequence("Ctrl+K")});
    auto* shortcut = window.findChild<QShortcut*>();
    QVERIFY(shortcut);
    // A sequence without the keypad modifier becomes a QShortcut with application context rather
    // than a ShortcutErsatz filter.
    QCOMPARE(shortcut->context(), Qt::ApplicationShortcut);
    QVERIFY(!window.findChild<utils::ShortcutErsatz*>());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(ran, 1);
}

void TestEventFilters::wheelGoesToScrollAreaUnlessFocused()
{
    QScrollArea area;
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* spin = new QSpinBox;
    spin->setRange(0, 100);
    spin->setValue(50);
    spin->setFocusPolicy(Qt::StrongFocus); // as the forms have it: the wheel gives no focus
    // The filter is one shared object installed by address, so it outlives spin and is never owned
    // by it.
    spin->installEventFilter(&utils::mouseWheelPreventer);
    layout->addWidget(spin);
    // The spacing makes the content far taller than the 200-pixel area, so the vertical scroll bar
    // has room to move.
    layout->addSpacing(2000);
    area.setWidget(content);
    area.resize(200, 200);
    area.show();
    QVERIFY(QTest::qWaitForWindowActive(&area));
    // Focus stays on the area, so the first wheel must scroll the area and leave the spin box
    // value at 50.
    area.setFocus();

    auto wheel = [spin] {
        const QPointF at(spin->width() / 2, spin->height() / 2);
        // A delta of -120 is one notch down; on a focused spin box it lowers the value by one
        // step, 50 to 49.
        QWheelEvent event(at, spin->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // Only a wheel event from the window system travels on to the parent.
        QSpontaneKeyEvent::setSpontaneous(&event);
        // notify runs the installed event filters before the spin box sees the event.
        qApp->notify(spin, &event);
    };
    wheel();
    QCOMPARE(spin->value(), 50);
    QVERIFY(area.verticalScrollBar()->value() > 0);

    spin->setFocus();
    // setFocus may take effect only after event processing, so the check retries for up to 2 s.
    QTRY_VERIFY_WITH_TIMEOUT(spin->hasFocus(), 2000);
    wheel();
    QCOMPARE(spin->value(), 49);
}

void TestEventFilters::windowsCascade_data()
{
    QTest::addColumn<QString>("twinName");
    QTest::addColumn<QPoint>("twinAt");
    QTest::addColumn<QPoint>("expected");

    // A dialog with the same object name already at (100, 120) moves the new one to (110, 130); a
    // twin at negative x, or no twin with that name, leaves it at (300, 300).
    QTest::newRow("twin moves the dialog by 10, 10") << "dlg" << QPoint(100, 120) << QPoint(110, 130);
    QTest::newRow("twin at a negative x") << "dlg" << QPoint(-5, 120) << QPoint(300, 300);
    QTest::newRow("no twin") << "other" << QPoint(100, 120) << QPoint(300, 300);
}

void TestEventFilters::windowsCascade()
{
    QFETCH(QString, twinName);
    QFETCH(QPoint, twinAt);
    QFETCH(QPoint, expected);

    QDialog twin;
    twin.setObjectName(twinName);
    twin.move(twinAt);
    QDialog dialog;
    dialog.setObjectName("dlg");
    dialog.move(300, 300);
    utils::windowsCascade(&dialog);
    QCOMPARE(dialog.pos(), expected);
}

void TestEventFilters::repolishAllSkipsTheWidget()
{
    // Declared before the widgets, so it is destroyed after them and no widget is left pointing at
    // a deleted style.
    auto style = std::make_unique<CountingStyle>();
    QWidget parent;
    auto* child = new QPushButton(&parent);
    auto* grandchild = new QLineEdit(child);
    // The casts give the initializer list one element type; without them the three pointer types
    // would not deduce.
    for (QWidget* widget : {&parent, static_cast<QWidget*>(child), static_cast<QWidget*>(grandchild)})
        widget->setStyle(style.get());
    // setStyle polishes each widget itself, so the counts are cleared to measure only repolishAll.
    style->polished.clear();

    utils::repolishAll(&parent);
    // repolishAll polishes each descendant, both child and grandchild, once, but never the widget
    // passed in.
    QCOMPARE(style->polished.value(&parent), 0);
    QCOMPARE(style->polished.value(child), 1);
    QCOMPARE(style->polished.value(grandchild), 1);
    // repolish, unlike repolishAll, polishes the widget itself.
    utils::repolish(&parent);
    QCOMPARE(style->polished.value(&parent), 1);
}

void TestEventFilters::layouts()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QPushButton;
    auto* nested = new QHBoxLayout;
    auto* inner = new QPushButton;
    nested->addWidget(inner);
    layout->addWidget(first);
    layout->addLayout(nested);

    // Only widgets placed directly in the layout are disabled; inner, inside the nested layout,
    // stays enabled.
    utils::setLayoutChildrenEnabled(layout, false);
    QVERIFY(!first->isEnabled());
    QVERIFY(inner->isEnabled());

    auto* box = new QCheckBox(&window);
    // Read-only makes the box ignore the mouse and take no focus; false restores StrongFocus.
    utils::setReadOnly(box, true);
    QVERIFY(box->testAttribute(Qt::WA_TransparentForMouseEvents));
    QCOMPARE(box->focusPolicy(), Qt::NoFocus);
    utils::setReadOnly(box, false);
    QVERIFY(!box->testAttribute(Qt::WA_TransparentForMouseEvents));
    QCOMPARE(box->focusPolicy(), Qt::StrongFocus);

    // QPointer becomes null once its widget is deleted, which is how the deletion is observed.
    QPointer<QPushButton> guardFirst(first), guardInner(inner);
    utils::clearLayout(layout, true);
    QCOMPARE(layout->count(), 0);
    // The widgets go only when posted deferred-delete events run, so those are flushed before the
    // checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!guardFirst);
    QVERIFY(!guardInner);
}

void TestEventFilters::validators_data()
{
    QTest::addColumn<QString>("validator");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("accepted");

    // Accepted ports run from 1 to 65535 without leading zeros; the list probes each digit step of
    // the top end.
    for (const char* port : {"1", "80", "8080", "59999", "60000", "60999", "65000", "65099", "65509", "65530", "65535"})
        QTest::newRow(qPrintable(QString("port %1").arg(port))) << "port" << port << true;
    // Zero, leading zeros, values above 65535, a sign and the empty string must not be Acceptable.
    for (const char* port : {"0", "00", "0080", "65536", "70000", "100000", "-1", ""})
        QTest::newRow(qPrintable(QString("port '%1'").arg(port))) << "port" << port << false;
    QTest::newRow("number") << "num" << "0012" << true;
    QTest::newRow("number with sign") << "num" << "-3" << false;
    QTest::newRow("two digits") << "num_2" << "07" << true;
    QTest::newRow("three digits") << "num_2" << "100" << false;
    QTest::newRow("hex") << "hex" << "09afAF" << true;
    QTest::newRow("hex with g") << "hex" << "0g" << false;
}

void TestEventFilters::validators()
{
    QFETCH(QString, validator);
    QFETCH(QString, input);
    QFETCH(bool, accepted);

    // Maps the names used in the data rows to the shared validators from utils.
    const QHash<QString, QRegularExpressionValidator*> validators{
        {"port", &utils::validrPort},
        {"num", &utils::validrNum},
        {"num_2", &utils::validrNum_2},
        {"hex", &utils::validrHex},
    };
    int position = 0;
    // validate takes input and position by non-const reference; only Acceptable counts as
    // accepted, so Intermediate also counts as rejected.
    QCOMPARE(validators.value(validator)->validate(input, position) == QValidator::Acceptable, accepted);
}

QTEST_MAIN(TestEventFilters)
#include "tst_eventfilters.moc"
