// The search dialog's own behaviour: its look when new, the compare-mode
// buttons, the tab marks, the captions of the additional fields, the reset,
// key entry through the key dialog, and what stays between two searches.

#include "searchcustfixture.h"

#include "core/search/searchfilter.h"
#include "custinfo/enterxokey.h"
#include "tests/shell/windowanswerer.h"
#include "uikit/validators.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>

using searchcustfixture::check;
using searchcustfixture::named;

namespace {

// Every compare-mode tool button is collected by its object-name pattern. `newDialog` expects 29
// of them, and `reset` checks them all.
QList<QToolButton*> modeButtons(const QObject& dialog)
{
    return dialog.findChildren<QToolButton*>(QRegularExpression(QStringLiteral("button_CmpstrMode_\\w+")));
}

QString tabText(const QObject& dialog, int index)
{
    return named<QTabWidget>(dialog, "tabWidget_Ext")->tabText(index);
}

// These are the bare tab captions, in order, with no marks. Index 3 is the key-holder tab and
// index 5 the additional-information tab, which the tests below check.
const QStringList tabTitles{"Договор", "Карточка", "Объект", "Хозорганы", "Технические", "Доп. инф.",
                            "Страхование", "Информирование", "Охрана"};

} // namespace

class TestSearchCustDialog : public QObject
{
    Q_OBJECT

private slots:
    void newDialog();
    void compareModes();
    void tabMarks();
    void otherFields();
    void reset();
    void keyEntry_data();
    void keyEntry();
    void keptBetweenSearches();
};

void TestSearchCustDialog::newDialog()
{
    SearchCust dialog;
    // A new dialog opens on the quick page (index 0). The grey caption marks the page being shown,
    // so only the quick caption is grey.
    QCOMPARE(named<QStackedWidget>(dialog, "stackedWidget")->currentIndex(), 0);
    QCOMPARE(named(dialog, "label_ViewMode_Quick")->styleSheet(), QStringLiteral("color:gray;"));
    QVERIFY(named(dialog, "label_ViewMode_Ext")->styleSheet().isEmpty());
    QStringList titles;
    for (int i = 0; i < named<QTabWidget>(dialog, "tabWidget_Ext")->count(); ++i)
        titles << tabText(dialog, i);
    QCOMPARE(titles, tabTitles);
    QVERIFY(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowMinMaxButtonsHint));

    auto* box = named<QDialogButtonBox>(dialog, "buttonBox");
    QCOMPARE(box->button(QDialogButtonBox::Ok)->text(), QStringLiteral("Найти"));
    QCOMPARE(box->button(QDialogButtonBox::Reset)->text(), QStringLiteral("Очистить все поля"));

    const QList<QToolButton*> buttons = modeButtons(dialog);
    // All 29 buttons start in fragment mode "Ф" with the same tooltip. They are bold (weight 75)
    // and fixed at the size of the first button. The key-entry button shares that size.
    QCOMPARE(buttons.size(), 29);
    const QSize side = buttons.first()->size();
    for (QToolButton* button : buttons) {
        QCOMPARE(button->text(), QStringLiteral("Ф"));
        QCOMPARE(button->property("cmpstrmodeId").toInt(), int(velmor::tvra::CmpstrMode::Fragment));
        QCOMPARE(button->toolTip(), QStringLiteral("Ф - искать по фрагменту, Т - искать точно, Н - искать "
                                                   "\"Начинается с ...\""));
        QCOMPARE(button->font().weight(), 75);
        QCOMPARE(button->minimumSize(), side);
        QCOMPARE(button->maximumSize(), side);
    }
    QCOMPARE(named(dialog, "button_Quick_XoKey_Enter")->maximumSize(), side);
    QVERIFY(named(dialog, "button_Quick_XoKey_Enter")->isEnabled());

    // The seventeen comparison selectors share one model of six modes.
    const QList<QComboBox*> comparisons =
        dialog.findChildren<QComboBox*>(QRegularExpression(QStringLiteral("comboBox_CmpnumMode_\\w+")));
    // The 17 numeric comparison selectors share one model. Each item's data equals its row index,
    // 0 to 5.
    QCOMPARE(comparisons.size(), 17);
    for (QComboBox* combo : comparisons) {
        QCOMPARE(combo->model(), comparisons.first()->model());
        QCOMPARE(combo->minimumWidth(), 75);
    }
    QStringList modes;
    for (int i = 0; i < comparisons.first()->count(); ++i) {
        QCOMPARE(comparisons.first()->itemData(i).toInt(), i);
        modes << comparisons.first()->itemText(i);
    }
    QCOMPARE(modes, (QStringList{"=", "<", ">", "<=", ">=", "<>"}));
    auto* statuses = named<QComboBox>(dialog, "comboBox_Ext_Xo_FilterStatus");
    QCOMPARE(statuses->count(), 3);
    QCOMPARE(statuses->itemText(2), QStringLiteral("Доверенное лицо"));
    QCOMPARE(statuses->itemData(2).toInt(), 32);
    QCOMPARE(statuses->itemText(0), QStringLiteral("Клиент"));

    // Key fields take hexadecimal digits only, upper-cased as typed.
    QCOMPARE(named<QLineEdit>(dialog, "edit_Ext_XoKey")->validator(), &velmor::utils::validrHex);
    auto* key = named<QLineEdit>(dialog, "edit_Quick_XoKey");
    // Typing "ab-z9" gives "AB9": the letters a and b are upper-cased, while "-" and "z" are
    // refused.
    QTest::keyClicks(key, QStringLiteral("ab-z9"));
    QCOMPARE(key->text(), QStringLiteral("AB9"));
    auto* card = named<QLineEdit>(dialog, "edit_Quick_CustNum");
    // Typing "12.3.4" gives "12.34": a second dot is refused, so the card number takes at most
    // one.
    QTest::keyClicks(card, QStringLiteral("12.3.4"));
    QCOMPARE(card->text(), QStringLiteral("12.34"));
}

void TestSearchCustDialog::compareModes()
{
    SearchCust dialog;
    auto* button = named<QToolButton>(dialog, "button_CmpstrMode_Quick_CustPhone");
    auto* other = named<QToolButton>(dialog, "button_CmpstrMode_Quick_XoPhone");
    QStringList captions;
    // Each click moves on one mode, Ф → Т → Н → Ф. Four clicks starting from Ф therefore read Т,
    // Н, Ф, Т and end in exact mode, while the other phone button stays at Ф.
    for (int i = 0; i < 4; ++i) {
        button->click();
        captions << button->text();
    }
    QCOMPARE(captions, (QStringList{"Т", "Н", "Ф", "Т"}));
    QCOMPARE(button->property("cmpstrmodeId").toInt(), int(velmor::tvra::CmpstrMode::Exact));
    QCOMPARE(other->text(), QStringLiteral("Ф"));
    // The buttons the form disables keep the fragment mode.
    named<QToolButton>(dialog, "button_CmpstrMode_Quick_CustName")->click();
    QCOMPARE(named<QToolButton>(dialog, "button_CmpstrMode_Quick_CustName")->text(), QStringLiteral("Ф"));
}

void TestSearchCustDialog::tabMarks()
{
    SearchCust dialog;
    // A tab caption gets the count of its checked boxes in parentheses.
    check(dialog, "checkBox_Ext_Xo_Filter");
    check(dialog, "checkBox_Ext_XoKey");
    QCOMPARE(tabText(dialog, 3), QStringLiteral("Хозорганы (2)"));
    // Unchecking the filter removes the whole mark even though the key box stays checked. The
    // nested box counts only while its parent is checked, and checking the parent again brings
    // back "(2)".
    check(dialog, "checkBox_Ext_Xo_Filter", false);
    QCOMPARE(tabText(dialog, 3), QStringLiteral("Хозорганы"));
    QVERIFY(named<QCheckBox>(dialog, "checkBox_Ext_XoKey")->isChecked());
    check(dialog, "checkBox_Ext_Xo_Filter");
    QCOMPARE(tabText(dialog, 3), QStringLiteral("Хозорганы (2)"));

    // Nested options count; a box that unchecks another leaves one mark.
    check(dialog, "checkBox_Ext_ContractPause_Exists");
    check(dialog, "checkBox_Ext_ContractPause_Params");
    QCOMPARE(tabText(dialog, 0), QStringLiteral("Договор (2)"));
    // Checking "no contract" unchecks "has contract", so the card tab shows "(1)" rather than
    // "(2)". Unchecking it then leaves the tab with no mark.
    check(dialog, "checkBox_Ext_Cust_HasContract");
    check(dialog, "checkBox_Ext_Cust_NoContract");
    QCOMPARE(tabText(dialog, 1), QStringLiteral("Карточка (1)"));
    check(dialog, "checkBox_Ext_Cust_NoContract", false);
    QCOMPARE(tabText(dialog, 1), QStringLiteral("Карточка"));
    QCOMPARE(tabText(dialog, 2), QStringLiteral("Объект"));
}

void TestSearchCustDialog::otherFields()
{
    SearchCust dialog;
    // `setOtherFields` takes the five captions. An empty one falls back to "Доп.поле N", as the
    // captions compared below show.
    QString names[] = {QStringLiteral("Цвет"), QString(), QString(), QString(), QString()};
    dialog.setOtherFields(names[0], names[1], names[2], names[3], names[4]);
    QStringList captions;
    for (const char* box : {"checkBox_Ext_AdditionalField_1", "checkBox_Ext_AdditionalField_2",
                            "checkBox_Ext_AdditionalField_3", "checkBox_Ext_AdditionalField_4",
                            "checkBox_Ext_AdditionalField_5"})
        captions << named<QCheckBox>(dialog, box)->text();
    QCOMPARE(captions, (QStringList{"Цвет", "Доп.поле 2", "Доп.поле 3", "Доп.поле 4", "Доп.поле 5"}));
    check(dialog, "checkBox_Ext_AdditionalField_1");
    // A checked additional field marks tab 5 like any other option.
    QCOMPARE(tabText(dialog, 5), QStringLiteral("Доп. инф. (1)"));
    // A later Kernel's names replace them, its empty ones back to the default.
    QString later[] = {QString(), QStringLiteral("Этаж"), QString(), QString(), QStringLiteral("Код")};
    dialog.setOtherFields(later[0], later[1], later[2], later[3], later[4]);
    QCOMPARE(named<QCheckBox>(dialog, "checkBox_Ext_AdditionalField_1")->text(), QStringLiteral("Доп.поле 1"));
    QCOMPARE(named<QCheckBox>(dialog, "checkBox_Ext_AdditionalField_5")->text(), QStringLiteral("Код"));
}

void TestSearchCustDialog::reset()
{
    SearchCust dialog;
    // The dialog is shown so that the test can check that Reset leaves it open.
    dialog.show();
    QString names[] = {QStringLiteral("Цвет"), QString(), QString(), QString(), QString()};
    dialog.setOtherFields(names[0], names[1], names[2], names[3], names[4]);
    // Clicking the extended caption switches to the extended page. Reset must leave the page, the
    // tab and the selectors set below as they are.
    QTest::mouseClick(named(dialog, "label_ViewMode_Ext"), Qt::LeftButton);
    named<QTabWidget>(dialog, "tabWidget_Ext")->setCurrentIndex(8);
    named<QRadioButton>(dialog, "radio_Temp_3")->setChecked(true);
    // Every check box is set, so that the reset has all of them to clear.
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
        box->setChecked(true);
    named<QLineEdit>(dialog, "edit_Quick_CustName")->setText(QStringLiteral("Склад"));
    named<QLineEdit>(dialog, "edit_Ext_AdditionalField_1")->setText(QStringLiteral("синий"));
    named<QLineEdit>(dialog, "edit_Ext_Xo_FilterBirthYear")->setText(QStringLiteral("1980"));
    named<QRadioButton>(dialog, "radio_CmpstrModeD_Ext_XoAddress_City")->setChecked(true);
    named<QRadioButton>(dialog, "radio_Ext_AdditionalMap_GzDistValue")->setChecked(true);
    // One click moves every mode button from Ф to Т, which Reset must undo.
    for (QToolButton* button : modeButtons(dialog))
        button->click();
    named<QComboBox>(dialog, "comboBox_CmpnumMode_Ext_Guard_ExitTime")->setCurrentIndex(3);
    named<QComboBox>(dialog, "comboBox_Ext_Xo_FilterStatus")->setCurrentIndex(2);
    named<QSpinBox>(dialog, "edit_Ext_Guard_ExitTime")->setValue(40);
    named<QDoubleSpinBox>(dialog, "edit_Ext_ContractPayment_Limit")->setValue(12.5);

    // Reset clears the fields in place without closing the dialog.
    named<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Reset)->click();

    QVERIFY(dialog.isVisible());
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
        QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>(QRegularExpression(QStringLiteral("^edit_"))))
        QVERIFY2(edit->text().isEmpty(), qPrintable(edit->objectName()));
    for (QToolButton* button : modeButtons(dialog))
        QCOMPARE(button->text(), QStringLiteral("Ф"));
    for (int i = 0; i < tabTitles.size(); ++i)
        QCOMPARE(tabText(dialog, i), tabTitles.at(i));
    // Reset restores the spin boxes' own starting values (1, 1, 0 and 0 here) and the payment
    // limit of 0, rather than blanking them.
    QCOMPARE(named<QSpinBox>(dialog, "edit_Ext_Guard_AlertRegimeTzNoArm")->value(), 1);
    QCOMPARE(named<QSpinBox>(dialog, "edit_Ext_Guard_AlertRegimeTzNoDisarm")->text(), QStringLiteral("1"));
    QCOMPARE(named<QSpinBox>(dialog, "edit_Ext_Guard_PreventRegimeTzArm")->text(), QStringLiteral("0"));
    QCOMPARE(named<QSpinBox>(dialog, "edit_Ext_Guard_ExitTime")->value(), 0);
    QCOMPARE(named<QDoubleSpinBox>(dialog, "edit_Ext_ContractPayment_Limit")->value(), 0.0);
    // These radio groups go back to their default choices, including the fragment mode of both
    // address selectors.
    for (const char* radio : {"radio_CmpstrModeF_Ext_XoAddress_City", "radio_Ext_AdditionalMap_GzDistRange",
                              "radio_CmpstrModeF_Quick_CustAddress_Street", "radio_Ext_TechDeviceType_Obj"})
        QVERIFY2(named<QRadioButton>(dialog, radio)->isChecked(), radio);
    // Left alone: page, its grey caption, tab, selectors, template, captions.
    QCOMPARE(named<QStackedWidget>(dialog, "stackedWidget")->currentIndex(), 1);
    QCOMPARE(named(dialog, "label_ViewMode_Ext")->styleSheet(), QStringLiteral("color:gray;"));
    QCOMPARE(named<QTabWidget>(dialog, "tabWidget_Ext")->currentIndex(), 8);
    QCOMPARE(named<QComboBox>(dialog, "comboBox_CmpnumMode_Ext_Guard_ExitTime")->currentIndex(), 3);
    QCOMPARE(named<QComboBox>(dialog, "comboBox_Ext_Xo_FilterStatus")->currentIndex(), 2);
    QVERIFY(named<QRadioButton>(dialog, "radio_Temp_3")->isChecked());
    QCOMPARE(named<QCheckBox>(dialog, "checkBox_Ext_AdditionalField_1")->text(), QStringLiteral("Цвет"));
    // The editors follow their boxes again.
    QVERIFY(!named(dialog, "edit_Ext_AdditionalField_1")->isEnabled());
    QVERIFY(named(dialog, "groupBox_Quick_Common")->isEnabled());
}

void TestSearchCustDialog::keyEntry_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("focused");
    // In all four rows the key dialog returns "C0FFEE". OK copies it over "AB", Cancel keeps "AB",
    // and only the quick field ends up with the focus.
    QTest::newRow("quick ok") << QByteArray("edit_Quick_XoKey") << QByteArray("button_Quick_XoKey_Enter") << true
                              << "C0FFEE" << true;
    QTest::newRow("quick cancel") << QByteArray("edit_Quick_XoKey") << QByteArray("button_Quick_XoKey_Enter")
                                  << false << "AB" << false;
    QTest::newRow("extended ok") << QByteArray("edit_Ext_XoKey") << QByteArray("button_Ext_XoKey_Enter") << true
                                 << "C0FFEE" << false;
    QTest::newRow("extended cancel") << QByteArray("edit_Ext_XoKey") << QByteArray("button_Ext_XoKey_Enter")
                                     << false << "AB" << false;
}

// OK in the key dialog puts its text in the field, Cancel leaves the field as
// it was; only the quick page's field takes the focus.
void TestSearchCustDialog::keyEntry()
{
    QFETCH(QByteArray, field);
    QFETCH(QByteArray, button);
    QFETCH(bool, confirm);
    QFETCH(QString, result);
    QFETCH(bool, focused);

    SearchCust dialog;
    // The test first switches to the page that holds the field.
    QTest::mouseClick(named(dialog, field.startsWith("edit_Ext") ? "label_ViewMode_Ext" : "label_ViewMode_Quick"),
                      Qt::LeftButton);
    // The filter and key boxes are checked and the key-holder tab is made current.
    check(dialog, "checkBox_Ext_Xo_Filter");
    check(dialog, "checkBox_Ext_XoKey");
    named<QTabWidget>(dialog, "tabWidget_Ext")->setCurrentIndex(3);
    // The dialog is shown so that focus changes take effect.
    dialog.show();
    auto* edit = named<QLineEdit>(dialog, field.constData());
    edit->setText(QStringLiteral("AB"));
    auto* before = named(dialog, "label_ViewMode_Temp");
    // Labels take no focus by default. This one is given strong focus and focused, so the test can
    // tell whether the focus moved to the key field or stayed where it was.
    before->setFocusPolicy(Qt::StrongFocus);
    before->setFocus();

    // The handler for the key dialog is registered before the click, because the button opens that
    // dialog modally and the click does not return until it closes.
    whenShown<EnterXoKey>([&](EnterXoKey* keys) {
        auto* input = named<QLineEdit>(*keys, "edit_inpfield");
        input->setText(QStringLiteral("C0FFEE"));
        named<QDialogButtonBox>(*keys, "buttonBox")
            ->button(confirm ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
            ->click();
    });
    named<QToolButton>(dialog, button.constData())->click();
    QCOMPARE(edit->text(), result);
    QCOMPARE(dialog.focusWidget() == edit, focused);
    if (!focused)
        QCOMPARE(dialog.focusWidget(), before);
}

// What the operator set stays for the next search.
void TestSearchCustDialog::keptBetweenSearches()
{
    SearchCust dialog;
    // `runAccepting` schedules the filling and the OK click to run inside `exec`'s modal loop,
    // then returns `exec`'s result. `fill` is copied into the inner lambda, so it outlives the
    // call that passed it.
    auto runAccepting = [&dialog](std::function<void()> fill) {
        QTimer::singleShot(0, &dialog, [&dialog, fill] {
            fill();
            named<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
        });
        return dialog.exec();
    };
    QCOMPARE(runAccepting([&dialog] {
                 QTest::mouseClick(named(dialog, "label_ViewMode_Ext"), Qt::LeftButton);
                 check(dialog, "checkBox_Ext_Obj_Penal");
                 named<QLineEdit>(dialog, "edit_Ext_Obj_Penal")->setText(QStringLiteral("К-7"));
                 check(dialog, "checkBox_Ext_XoAddress_Common");
                 check(dialog, "checkBox_Ext_Xo_Filter");
                 named<QLineEdit>(dialog, "edit_Ext_XoAddress_House")->setText(QStringLiteral("99"));
                 // One click turns the house mode to exact "Т"; the second search checks that this
                 // is kept.
                 named<QToolButton>(dialog, "button_CmpstrMode_Ext_XoAddress_House")->click();
             }),
             int(QDialog::Accepted));
    velmor::tvra::SearchFilter first;
    dialog.getFilter(first);
    // The first filter must not be empty, or comparing it with the second would prove nothing.
    QVERIFY(!first.isEmpty());

    // The second search changes nothing, so the filter text, the tab marks and the button must all
    // come back as they were. The object tab shows "(1)" for the penal box, and the key-holder tab
    // shows "(2)" for the address and filter boxes.
    QCOMPARE(runAccepting([] {}), int(QDialog::Accepted));
    velmor::tvra::SearchFilter second;
    dialog.getFilter(second);
    QCOMPARE(second.text(), first.text());
    QCOMPARE(tabText(dialog, 2), QStringLiteral("Объект (1)"));
    QCOMPARE(tabText(dialog, 3), QStringLiteral("Хозорганы (2)"));
    QCOMPARE(named<QToolButton>(dialog, "button_CmpstrMode_Ext_XoAddress_House")->text(), QStringLiteral("Т"));
}

QTEST_MAIN(TestSearchCustDialog)
#include "tst_searchcustdialog.moc"
