/*
 * Checks QActionButton, a push button bound to a QAction, and QActionMenu, a menu bound the same
 * way. The button copies the action's text with its shortcut appended, turns bold for a shortcut
 * or for ForceFontBold, and follows the action's later changes until it is bound to another one.
 * Further tests cover the button's own style sheet set aside while it is disabled, an allow
 * function that can stop a click, a click on receiving focus, and where the icon and text are
 * painted. The painted picture is also saved under the test root.
 */
#include "uikit/widgets/qactionbutton.h"
#include "uikit/widgets/qactionmenu.h"
#include "tests/testroot.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

class TestActionButton : public QObject
{
    Q_OBJECT

private slots:
    void textAndWeight_data();
    void textAndWeight();
    void followsTheAction();
    void styleSheetSetAsideWhileDisabled();
    void allowFunction();
    void clickOnFocus();
    void rebindingTriggersOnlyTheNewAction();
    void iconLeftTextCentred();
    void actionMenu();
};

void TestActionButton::textAndWeight_data()
{
    QTest::addColumn<QString>("shortcut");
    // Options travel as an int and are turned back into QActionButton::Options before use.
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bold");

    QTest::newRow("plain") << "" << int(QActionButton::None) << "Поиск" << false;
    // A shortcut alone is enough for bold; ForceFontBold gives bold without one.
    QTest::newRow("shortcut") << "F3" << int(QActionButton::None) << "Поиск F3" << true;
    QTest::newRow("combination") << "Ctrl+F" << int(QActionButton::None) << "Поиск Ctrl+F" << true;
    QTest::newRow("forced bold") << "" << int(QActionButton::ForceFontBold) << "Поиск" << true;
    QTest::newRow("forced bold, shortcut") << "F3" << int(QActionButton::ForceFontBold) << "Поиск F3" << true;
}

void TestActionButton::textAndWeight()
{
    QFETCH(QString, shortcut);
    QFETCH(int, options);
    QFETCH(QString, text);
    QFETCH(bool, bold);

    QWidget window;
    new QVBoxLayout(&window);
    QAction action(QStringLiteral("Поиск"), &window);
    action.setShortcut(QKeySequence(shortcut));
    // The empty braces and false mean no allow function and no click on focus, the same arguments
    // the constructor takes; make also adds the button to the window's layout.
    auto* button = QActionButton::make(&window, &action, {}, false, QActionButton::Options(options));
    QCOMPARE(button->parentWidget(), &window);
    QCOMPARE(window.layout()->indexOf(button), 0);
    QCOMPARE(button->text(), text);
    QCOMPARE(button->font().weight(), bold ? int(QFont::Bold) : int(QFont::Normal));
    QCOMPARE(button->shortcut(), action.shortcut());
    // Every button built by make becomes the default button.
    QVERIFY(button->isDefault());
}

void TestActionButton::followsTheAction()
{
    QWidget window;
    QAction action(QStringLiteral("Поиск"), &window);
    QActionButton button(&window);
    button.setAction(&action);
    // The action has no shortcut yet, so the weight is still normal.
    QCOMPARE(button.font().weight(), int(QFont::Normal));

    // A shortcut given later shows at once, in bold.
    action.setShortcut(QKeySequence(Qt::Key_F3));
    // The text is the action's text, a space, then the shortcut in its native form.
    QCOMPARE(button.text(), QStringLiteral("Поиск F3"));
    QCOMPARE(button.font().weight(), int(QFont::Bold));

    action.setStatusTip(QStringLiteral("статус"));
    action.setToolTip(QStringLiteral("подсказка"));
    action.setCheckable(true);
    action.setChecked(true);
    QCOMPARE(button.statusTip(), QStringLiteral("статус"));
    QCOMPARE(button.toolTip(), QStringLiteral("подсказка"));
    QVERIFY(button.isCheckable());
    QVERIFY(button.isChecked());

    // NotUpdateText keeps the text it was bound with; the rest still follows.
    QActionButton fixed(&window, {}, false, QActionButton::NotUpdateText);
    fixed.setAction(&action);
    action.setText(QStringLiteral("Найти"));
    action.setEnabled(false);
    QCOMPARE(fixed.text(), QStringLiteral("Поиск F3"));
    QCOMPARE(button.text(), QStringLiteral("Найти F3"));
    QVERIFY(!fixed.isEnabled());
    action.setToolTip(QStringLiteral("другая"));
    QCOMPARE(fixed.toolTip(), QStringLiteral("другая"));
    // Binding again sets the text even with NotUpdateText.
    fixed.setAction(&action);
    QCOMPARE(fixed.text(), QStringLiteral("Найти F3"));
}

void TestActionButton::styleSheetSetAsideWhileDisabled()
{
    const QString own = QStringLiteral("QPushButton { color: navy; }");
    QAction action(QStringLiteral("Взять"), nullptr);
    QActionButton button(nullptr);
    button.setStyleSheet(own);
    button.setAction(&action);
    // While the action is enabled, the button's own sheet stays in place.
    QCOMPARE(button.styleSheet(), own);

    action.setEnabled(false);
    QVERIFY(!button.isEnabled());
    // Disabling clears the sheet and keeps the old one aside until the action is enabled again.
    QCOMPARE(button.styleSheet(), QString());
    // Another change while disabled keeps the copy set aside.
    action.setText(QStringLiteral("Взять под охрану"));
    QCOMPARE(button.styleSheet(), QString());

    action.setEnabled(true);
    QCOMPARE(button.styleSheet(), own);

    // A button without a sheet of its own gets none back.
    QActionButton plain(nullptr);
    plain.setAction(&action);
    action.setEnabled(false);
    action.setEnabled(true);
    QCOMPARE(plain.styleSheet(), QString());
    // Each button keeps its own copy: cycling plain through disable and enable leaves button's
    // sheet untouched.
    QCOMPARE(button.styleSheet(), own);
}

void TestActionButton::allowFunction()
{
    QAction action(QStringLiteral("Снять"), nullptr);
    QSignalSpy triggered(&action, &QAction::triggered);
    QList<QAction*> asked;
    bool answer = false;
    // The function records each action it is asked about and answers with whatever answer holds at
    // the time of the click.
    QActionButton refusing(nullptr, [&](QAction* a) {
        asked.append(a);
        return answer;
    });
    refusing.setAction(&action);
    refusing.click();
    // The refused click asked once, with the bound action, and did not trigger it.
    QCOMPARE(asked, QList<QAction*>{&action});
    QCOMPARE(triggered.count(), 0);
    answer = true;
    refusing.click();
    QCOMPARE(triggered.count(), 1);

    // With no allow function, every click triggers the action.
    QActionButton open(nullptr);
    open.setAction(&action);
    open.click();
    QCOMPARE(triggered.count(), 2);

    // Without an action a click does nothing at all.
    QActionButton unbound(nullptr, [&](QAction* a) {
        asked.append(a);
        return true;
    });
    unbound.click();
    // Still two, so the unbound button never called its function.
    QCOMPARE(asked.size(), 2);
}

void TestActionButton::clickOnFocus()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit(&window);
    layout->addWidget(edit);
    QAction action(QStringLiteral("Далее"), &window);
    QSignalSpy triggered(&action, &QAction::triggered);
    // True here turns on the click on focus that the default constructor leaves off.
    auto* button = QActionButton::make(&window, &action, {}, true, QActionButton::None);
    QVERIFY(button->focusClick());
    QVERIFY(!QActionButton(nullptr).focusClick());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Focus arrives through the window system, so the QTRY macros wait for it for up to two
    // seconds.
    edit->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(edit->hasFocus(), 2000);
    QCOMPARE(triggered.count(), 0);

    QTest::keyClick(edit, Qt::Key_Tab);
    QTRY_VERIFY_WITH_TIMEOUT(button->hasFocus(), 2000);
    // Tab moves focus from the edit to the button, and receiving focus alone triggered the action
    // once.
    QCOMPARE(triggered.count(), 1);
}

void TestActionButton::rebindingTriggersOnlyTheNewAction()
{
    QAction first(QStringLiteral("Первое"), nullptr);
    QAction second(QStringLiteral("Второе"), nullptr);
    QSignalSpy firstSpy(&first, &QAction::triggered);
    QSignalSpy secondSpy(&second, &QAction::triggered);
    QActionButton button(nullptr);
    button.setAction(&first);
    button.setAction(&second);
    // Binding the same action twice still gives one trigger per click, as the count below shows.
    button.setAction(&second);
    QCOMPARE(button.text(), QStringLiteral("Второе"));
    button.click();
    QCOMPARE(firstSpy.count(), 0);
    QCOMPARE(secondSpy.count(), 1);
    // The first action's changes no longer reach the button.
    first.setText(QStringLiteral("Иное"));
    QCOMPARE(button.text(), QStringLiteral("Второе"));
}

namespace {

// The horizontal extent of the pixels that match pick, or an empty range.
QPair<int, int> columnsWhere(const QImage& image, const std::function<bool(QColor)>& pick)
{
    // Starting left at the width and right at -1 makes an image with no match return a range with
    // left greater than right, for example {300, -1} for a width of 300.
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (pick(image.pixelColor(x, y))) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
        }
    }
    return {left, right};
}

} // namespace

void TestActionButton::iconLeftTextCentred()
{
    QPixmap red(16, 16);
    red.fill(Qt::red);
    QAction action(QIcon(red), QStringLiteral("Отработать"), nullptr);
    QActionButton button(nullptr);
    button.setAction(&action);
    // White background, black text and no border leave the icon and the text as the only coloured
    // pixels.
    button.setStyleSheet(QStringLiteral("QPushButton { background: white; color: black; border: none; }"));
    button.setIconSize(QSize(16, 16));
    button.resize(300, 32);
    const QImage image = button.grab().toImage();
    // The grab is saved under the test root for a person to look at; the checks below use only the
    // image in memory.
    const QString folder = testroot::path();
    QDir().mkpath(folder);
    image.save(folder + QStringLiteral("/actionbutton.png"));

    // The icon is 16 px wide, so its red columns run from 6 to 6 + 15 = 21 when it sits 6 px from
    // the left edge.
    const auto icon = columnsWhere(image, [](QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; });
    QCOMPARE(icon.first, 6);
    QCOMPARE(icon.second, 6 + 15);
    // Pure red has an HSL lightness of 127, so this pick finds text pixels and skips the icon.
    const auto text = columnsWhere(image, [](QColor c) { return c.lightness() < 100; });
    QVERIFY(text.second > text.first);
    // The text's midpoint must lie within 2 px of the centre: for a width of 300, text spanning
    // 120..182 has a midpoint of 151 and passes.
    QVERIFY2(qAbs((text.first + text.second) / 2 - button.width() / 2) <= 2,
             qPrintable(QStringLiteral("text spans %1..%2").arg(text.first).arg(text.second)));
}

void TestActionButton::actionMenu()
{
    QPixmap pixmap(8, 8);
    pixmap.fill(Qt::blue);
    QAction first(QIcon(pixmap), QStringLiteral("Реакция"), nullptr);
    first.setStatusTip(QStringLiteral("статус"));
    first.setToolTip(QStringLiteral("подсказка"));
    first.setEnabled(false);
    QActionMenu menu(nullptr);
    menu.setAction(&first);
    QCOMPARE(menu.action(), &first);
    QCOMPARE(menu.title(), QStringLiteral("Реакция"));
    QCOMPARE(menu.statusTip(), QStringLiteral("статус"));
    QCOMPARE(menu.toolTip(), QStringLiteral("подсказка"));
    QVERIFY(!menu.icon().isNull());
    // The menu takes title, tips, icon and enabled state from the action at the moment of binding.
    QVERIFY(!menu.isEnabled());

    first.setEnabled(true);
    // Later changes to the action still reach the menu.
    QVERIFY(menu.isEnabled());

    QAction second(QStringLiteral("Группа"), nullptr);
    menu.setAction(&second);
    first.setText(QStringLiteral("Иное"));
    // After rebinding, changes to the first action no longer reach the menu.
    QCOMPARE(menu.title(), QStringLiteral("Группа"));
}

QTEST_MAIN(TestActionButton)
#include "tst_actionbutton.moc"
