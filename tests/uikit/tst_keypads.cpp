/*
 * Checks three on-screen keypads by building each one beside a target field, as Entry does,
 * clicking buttons by object name and reading the field's text. KeyKb types into a QLineEdit,
 * while NumKb and PhnKb type into an editable QComboBox whose own line edit receives the
 * characters. The tests cover typing at the cursor and over a selection, validators and maximum
 * length, focus going back to the target after a click, the tab order of the buttons, and calls
 * with no usable target.
 */
#include "uikit/keypads/keykb.h"
#include "uikit/keypads/numkb.h"
#include "uikit/keypads/phnkb.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTest>

namespace {

// An entry dialog as the program builds them: the field and its keypad side
// by side; the keypad types into the field.
struct Entry {
    // window is the parent of the field and the keypad, so they are destroyed together with the
    // Entry.
    QWidget window;
    QLineEdit* edit = nullptr;
    QComboBox* combo = nullptr;
    QWidget* keypad = nullptr;

    explicit Entry(const QString& kind)
    {
        auto* layout = new QHBoxLayout(&window);
        if (kind == "KeyKb") {
            edit = new QLineEdit(&window);
            auto* pad = new KeyKb(&window);
            pad->setTarget(edit);
            layout->addWidget(edit);
            keypad = pad;
        } else {
            combo = new QComboBox(&window);
            combo->setEditable(true);
            // edit points at the combo's own line edit, so typesIntoTarget can set the validator,
            // length, cursor and selection the same way for every kind.
            edit = combo->lineEdit();
            if (kind == "NumKb") {
                auto* pad = new NumKb(&window);
                pad->setTarget(combo);
                keypad = pad;
            } else {
                auto* pad = new PhnKb(&window);
                pad->setTarget(combo);
                keypad = pad;
            }
            layout->addWidget(combo);
        }
        layout->addWidget(keypad);
    }

    void press(const QString& buttonName)
    {
        // Buttons are looked up by object name, and a missing name fails with that name in the
        // message. QVERIFY2 returns only from press.
        auto* button = keypad->findChild<QPushButton*>(buttonName);
        QVERIFY2(button, qPrintable(buttonName));
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

QStringList buttonTexts(QWidget* keypad)
{
    QStringList texts;
    // Follow the tab chain from the "1" key.
    QWidget* button = keypad->findChild<QPushButton*>("button_key1");
    // The walk stops at a widget that is not a button, a button of another parent, or a text
    // already seen, so it ends once the focus chain wraps round to the first key.
    while (button && qobject_cast<QPushButton*>(button) && button->parentWidget() == keypad
           && !texts.contains(static_cast<QPushButton*>(button)->text())) {
        texts << static_cast<QPushButton*>(button)->text();
        button = button->nextInFocusChain();
    }
    return texts;
}

} // namespace

class TstKeypads : public QObject
{
    Q_OBJECT

private slots:
    void typesIntoTarget_data();
    void typesIntoTarget();
    void focusMovesToTarget();
    void tabOrder_data();
    void tabOrder();
    void noTargetDoesNothing();
};

void TstKeypads::typesIntoTarget_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("selectionLength");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("result");

    // 32767 is QLineEdit's default maximum length, used in rows that do not test a limit.
    QTest::newRow("hex digits") << "KeyKb" << "" << 0 << 0 << "" << 32767
                                << QStringList{"button_key1", "button_keyA", "button_keyF", "button_key0"} << "1AF0";
    QTest::newRow("at the cursor") << "KeyKb" << "1234" << 2 << 0 << "" << 32767
                                   << QStringList{"button_keyB"} << "12B34";
    // A selection of 3 from position 1 covers "234", and 9 replaces it, giving "1956".
    QTest::newRow("replaces the selection") << "KeyKb" << "123456" << 1 << 3 << "" << 32767
                                            << QStringList{"button_key9"} << "1956";
    // The validator refuses A, C and F, which leave the text unchanged, and accepts 7.
    QTest::newRow("decimal validator refuses A-F") << "KeyKb" << "12" << 2 << 0 << "[0-9]*" << 32767
                                                   << QStringList{"button_keyA", "button_keyC", "button_keyF", "button_key7"} << "127";
    QTest::newRow("maximum length") << "KeyKb" << "" << 0 << 0 << "" << 3
                                    << QStringList{"button_key1", "button_key2", "button_key3", "button_key4"} << "123";
    QTest::newRow("000 in one step") << "NumKb" << "5" << 1 << 0 << "" << 32767
                                     << QStringList{"button_key000"} << "5000";
    QTest::newRow("number keys") << "NumKb" << "" << 0 << 0 << "" << 32767
                                 << QStringList{"button_key9", "button_keydot", "button_key00", "button_key8"} << "9.008";
    // Only two more characters fit under maximum length 4, so 000 adds "00".
    QTest::newRow("000 cut to the maximum length") << "NumKb" << "12" << 2 << 0 << "" << 4
                                                   << QStringList{"button_key000"} << "1200";
    QTest::newRow("phone keys") << "PhnKb" << "" << 0 << 0 << "" << 32767
                                << QStringList{"button_key8", "button_minus", "button_key0", "button_hash"} << "8-0#";
    // The validator refuses #, while - is accepted.
    QTest::newRow("phone validator") << "PhnKb" << "" << 0 << 0 << "[0-9-]*" << 32767
                                     << QStringList{"button_key1", "button_hash", "button_minus"} << "1-";
}

void TstKeypads::typesIntoTarget()
{
    QFETCH(QString, kind);
    QFETCH(QString, start);
    QFETCH(int, cursor);
    QFETCH(int, selectionLength);
    QFETCH(QString, pattern);
    QFETCH(int, maxLength);
    QFETCH(QStringList, buttons);

    Entry entry(kind);
    QRegularExpressionValidator validator{QRegularExpression(pattern)};
    if (!pattern.isEmpty())
        entry.edit->setValidator(&validator);
    entry.edit->setMaxLength(maxLength);
    entry.edit->setText(start);
    // The cursor is placed after setText, because setText moves it to the end.
    entry.edit->setCursorPosition(cursor);
    if (selectionLength > 0)
        entry.edit->setSelection(cursor, selectionLength);
    for (const QString& button : buttons)
        entry.press(button);
    QTEST(entry.edit->text(), "result");
}

void TstKeypads::focusMovesToTarget()
{
    Entry entry("NumKb");
    entry.window.show();
    // Focus can only be tested in an active window. The wait allows up to 5 seconds.
    QApplication::setActiveWindow(&entry.window);
    QVERIFY(QTest::qWaitForWindowActive(&entry.window, 5000));
    auto* button = entry.keypad->findChild<QPushButton*>("button_key3");
    button->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(button->hasFocus(), 2000);
    entry.press("button_key3");
    // A click on a keypad button hands focus back to the combo, its target.
    QTRY_VERIFY_WITH_TIMEOUT(entry.combo->hasFocus(), 2000);
    // The next physical key goes to the target as well.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_4);
    QCOMPARE(entry.edit->text(), QStringLiteral("34"));
}

void TstKeypads::tabOrder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("texts");
    // These are the expected texts in tab order from the 1 key, ending before the chain comes back
    // round.
    QTest::newRow("KeyKb") << "KeyKb" << QString("1 2 3 4 5 6 7 8 9 0 A B C D E F").split(' ');
    QTest::newRow("NumKb") << "NumKb" << QString("1 2 3 4 5 6 7 8 9 0 . 00 000").split(' ');
    QTest::newRow("PhnKb") << "PhnKb" << QString("1 2 3 4 5 6 7 8 9 0 - #").split(' ');
}

void TstKeypads::tabOrder()
{
    QFETCH(QString, kind);
    Entry entry(kind);
    QTEST(buttonTexts(entry.keypad), "texts");
}

void TstKeypads::noTargetDoesNothing()
{
    // Both keypads are used here with no target set, so appendText has nothing to type into.
    KeyKb keyPad;
    keyPad.appendText("A");
    NumKb numPad;
    numPad.appendText("1");
    QComboBox fixedChoice;   // not editable: it has no line edit to type into
    // A combo that is not editable is given as the target, and the typed 1 does not reach its
    // text.
    numPad.setTarget(&fixedChoice);
    numPad.appendText("1");
    QCOMPARE(fixedChoice.currentText(), QString());
}

QTEST_MAIN(TstKeypads)
#include "tst_keypads.moc"
