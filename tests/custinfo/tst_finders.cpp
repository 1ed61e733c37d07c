// The card-number, phone and key finders: each dialog is run through its
// static dialog() and answered from a timer as an operator would (typing
// into the field, choosing a connection and an after-search choice, OK or
// Cancel); the tables check the result, the out-values and the statics.
#include "custinfo/enterxokey.h"
#include "custinfo/findbycustnum.h"
#include "custinfo/findbyphone.h"
#include "tests/shell/windowanswerer.h"
#include "tests/testroot.h"
#include "uikit/models/itemlistmodel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// What the answerer saw when the dialog came up.
struct Seen
{
    // Taken from the whole button box, not just OK, because the box as a whole is switched off
    // while no connection is chosen.
    bool okEnabled = false;
    bool pultVisible = false;
    int afteract = -1;           // the checked after-search choice, -1 none
    bool afteractVisible = false;
    // Flags and modality are read inside the callback so that they can be checked after dialog()
    // returns.
    Qt::WindowFlags flags;
    Qt::WindowModality modality = Qt::NonModal;
};

// Looks a widget up by its object name; findChild gives nullptr when no child has that name and
// type, so each name used here must match the dialog's form.
template <typename T>
T* child(QWidget* dialog, const char* name)
{
    return dialog->findChild<T*>(QString::fromLatin1(name));
}

// Adds each id with the label "Пульт <id>"; with SortByKey, a list such as {3, 4} keeps connection
// 3 first.
void fillPults(ItemListModel& pults, const QList<int>& ids)
{
    for (int id : ids)
        pults.append(id, QStringLiteral("Пульт %1").arg(id));
}

// Counts down from `from` to `to` inclusive, newest first. For example, numbers(10, 1) is "10" …
// "1", ten entries, and numbers(11, 2) is what is left once "11" goes in front and "1" drops off
// the end. It is empty when from < to.
QStringList numbers(int from, int to)
{
    QStringList list;
    for (int i = from; i >= to; --i)
        list << QString::number(i);
    return list;
}

// A disabled button ignores click(), so rows whose OK is disabled answer with Escape instead.
void pressOk(QDialog* dialog)
{
    child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
}

// Escape: the button box, Cancel included, is disabled while no connection
// is chosen.
void pressCancel(QDialog* dialog)
{
    // QDialog turns Escape into reject(), which answers the dialog even when the box is disabled.
    QTest::keyClick(dialog, Qt::Key_Escape);
}

} // namespace

// The finders keep their history, connection and after-search choice in statics that outlive a
// row, so each test sets the statics it relies on before calling dialog().
class TestFinders : public QObject
{
    Q_OBJECT

private slots:
    // A row reads as inputs (up to accept), then the state seen on showing, then the outcome after
    // dialog() returns.
    void cardNumber_data()
    {
        QTest::addColumn<QList<int>>("pults");
        QTest::addColumn<int>("remembered");      // last_tvrkernelid before
        QTest::addColumn<int>("lastAfteract");    // last_afteract before
        QTest::addColumn<QStringList>("history");
        QTest::addColumn<bool>("withAfteract");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("pick");            // connection the operator picks; 0 none
        QTest::addColumn<int>("choose");          // after-search choice clicked; -1 none
        QTest::addColumn<bool>("accept");
        // What the dialog shows at first.
        QTest::addColumn<bool>("okAtStart");
        QTest::addColumn<bool>("pultShown");
        // Index of the after-search choice that is checked when the dialog comes up, or -1.
        QTest::addColumn<int>("checkedAtStart");
        // Outcome.
        QTest::addColumn<bool>("result");
        // Rows with a false result expect -1 here, so dialog() overwrites the 99 preset even when
        // nothing is found.
        QTest::addColumn<int>("idtvrkernel");
        QTest::addColumn<int>("custnum");
        QTest::addColumn<int>("zonenum");
        // Checked against the static and, when the group is in use, against the out-value too.
        QTest::addColumn<int>("afteract");
        QTest::addColumn<QStringList>("historyAfter");
        QTest::addColumn<int>("rememberedAfter");

        // Empty list, used for both the starting and the expected history.
        const QStringList none;
        // Trace: the only connection, 4, is chosen with the row hidden, and choice 1 is checked.
        // "125" has no full stop, so custnum is 125 and zonenum is -1. The history becomes ["125"]
        // and connection 4 is remembered.
        QTest::newRow("one connection: hidden, OK at once")
            << QList<int>{4} << 0 << 1 << none << true << "125" << 0 << -1 << true << true << false << 1 << true << 4
            << 125 << -1 << 1 << QStringList{"125"} << 4;
        QTest::newRow("zone after a full stop")
            << QList<int>{4} << 0 << 1 << none << true << "125.3" << 0 << -1 << true << true << false << 1 << true
            << 4 << 125 << 3 << 1 << QStringList{"125.3"} << 4;
        // The comma is typed but stored as "125.3", so the field turns it into a full stop.
        QTest::newRow("comma arrives as a full stop")
            << QList<int>{4} << 0 << 1 << none << true << "125,3" << 0 << -1 << true << true << false << 1 << true
            << 4 << 125 << 3 << 1 << QStringList{"125.3"} << 4;
        // Keystrokes pass the field one by one. "a", "b", the second "." and "x" are dropped,
        // leaving "12.5", so custnum is 12 and zonenum is 5.
        QTest::newRow("letters and a second stop refused")
            << QList<int>{4} << 0 << 1 << none << true << "1a2b.5.x" << 0 << -1 << true << true << false << 1
            << true << 4 << 12 << 5 << 1 << QStringList{"12.5"} << 4;
        // "125" is moved from the middle to the front and not added twice.
        QTest::newRow("a number entered again is kept once, first")
            << QList<int>{4} << 0 << 1 << QStringList{"7", "125", "9"} << true << "125" << 0 << -1 << true << true
            << false << 1 << true << 4 << 125 << -1 << 1 << QStringList{"125", "7", "9"} << 4;
        // The history holds at most ten entries: "11" goes in front and "1" is dropped.
        QTest::newRow("the eleventh number pushes the oldest out")
            << QList<int>{4} << 0 << 1 << numbers(10, 1) << true << "11" << 0 << -1 << true << true << false << 1
            << true << 4 << 11 << -1 << 1 << numbers(11, 2) << 4;
        // Connection 2 is preselected from last_tvrkernelid, and the "Пульт" combo is visible
        // because there are two connections.
        QTest::newRow("two connections: the remembered one chosen")
            << QList<int>{1, 2} << 2 << 1 << none << true << "40" << 0 << -1 << true << true << true << 1 << true
            << 2 << 40 << -1 << 1 << QStringList{"40"} << 2;
        // Remembered id 5 is not in the model, so nothing is selected and the box is disabled.
        // Escape gives -1 everywhere, and last_tvrkernelid is rewritten from 5 to 0.
        QTest::newRow("remembered connection gone: none chosen, OK disabled")
            << QList<int>{1, 2} << 5 << 1 << none << true << "40" << 0 << -1 << false << false << true << 1
            << false << -1 << -1 << -1 << 1 << none << 0;
        // Picking connection 2 in the combo enables the box, so OK then succeeds and 2 is
        // remembered.
        QTest::newRow("remembered connection gone: the operator picks one")
            << QList<int>{1, 2} << 5 << 1 << none << true << "40" << 2 << -1 << true << false << true << 1 << true
            << 2 << 40 << -1 << 1 << QStringList{"40"} << 2;
        // An empty model behaves like the missing remembered connection: the box is disabled and
        // the outputs are -1.
        QTest::newRow("no connection: OK disabled")
            << QList<int>{} << 0 << 1 << none << true << "40" << 0 << -1 << false << false << false << 1 << false
            << -1 << -1 << -1 << 1 << none << 0;
        // Even though the row cancels, the clicked choice 2 is stored in last_afteract and
        // connection 4 in last_tvrkernelid, while the history keeps only "9".
        QTest::newRow("cancel: nothing found, the choice and connection kept")
            << QList<int>{4} << 0 << 1 << QStringList{"9"} << true << "125" << 0 << 2 << false << true << false << 1
            << false << -1 << -1 << -1 << 2 << QStringList{"9"} << 4;
        // OK on an empty field returns false with -1 outputs and records nothing in the history.
        QTest::newRow("OK with an empty text")
            << QList<int>{4} << 0 << 1 << none << true << "" << 0 << -1 << true << true << false << 1 << false << -1
            << -1 << -1 << 1 << none << 4;
        // last_afteract 2 decides which choice is checked when the dialog opens.
        QTest::newRow("the group starts on the last choice")
            << QList<int>{4} << 0 << 2 << none << true << "8" << 0 << -1 << true << true << false << 2 << true << 4
            << 8 << -1 << 2 << QStringList{"8"} << 4;
        // With no afteract pointer the group is hidden, choice 0 is checked, and last_afteract is
        // rewritten from 2 to 0.
        QTest::newRow("a run without the group leaves \"не менять вкладку\"")
            << QList<int>{4} << 0 << 2 << none << false << "8" << 0 << -1 << true << true << false << 0 << true << 4
            << 8 << -1 << 0 << QStringList{"8"} << 4;
        // Clicking choice 2 replaces the starting choice 1 in both the static and the out-value.
        QTest::newRow("open the range")
            << QList<int>{4} << 0 << 1 << none << true << "8" << 0 << 2 << true << true << false << 1 << true << 4
            << 8 << -1 << 2 << QStringList{"8"} << 4;
    }

    // The callback is registered before dialog() so that it is in place when the dialog appears.
    // The outputs are preset to values no row expects, which tells "left untouched" apart from
    // "written".
    void cardNumber()
    {
        QFETCH(QList<int>, pults);
        QFETCH(int, remembered);
        QFETCH(int, lastAfteract);
        QFETCH(QStringList, history);
        QFETCH(bool, withAfteract);
        QFETCH(QString, typed);
        QFETCH(int, pick);
        QFETCH(int, choose);
        QFETCH(bool, accept);

        ItemListModel model(nullptr, ItemListModel::SortByKey, false);
        fillPults(model, pults);
        // Set on every row because the statics keep whatever the previous row left.
        FindByCustnum::history = history;
        FindByCustnum::last_tvrkernelid = remembered;
        FindByCustnum::last_afteract = lastAfteract;

        Seen seen;
        // The starting state is read before typing or picking, since those change what is enabled
        // and checked.
        whenShown<FindByCustnum>([&](FindByCustnum* dialog) {
            seen.okEnabled = child<QDialogButtonBox>(dialog, "buttonBox")->isEnabled();
            seen.pultVisible = child<QComboBox>(dialog, "comboBox_pult")->isVisible();
            seen.afteractVisible = child<QGroupBox>(dialog, "groupBox_afteract")->isVisible();
            // Scans the three choices and keeps the last checked one; seen.afteract stays -1 when
            // none is checked.
            for (int value : {0, 1, 2}) {
                if (dialog->getAfteractButton(FindByCustnum::Afteract(value))->isChecked())
                    seen.afteract = value;
            }
            seen.flags = dialog->windowFlags();
            seen.modality = dialog->windowModality();
            auto* input = child<QComboBox>(dialog, "comboBox_inpfield");
            // Typing key by key sends each character through the field's validator, which is what
            // drops refused characters.
            QTest::keyClicks(input, typed);
            if (pick > 0) {
                auto* combo = child<QComboBox>(dialog, "comboBox_pult");
                // Selects the item whose UserRole data equals the connection id. findData gives -1
                // for an unknown id, and index -1 clears the selection.
                combo->setCurrentIndex(combo->findData(pick, Qt::UserRole));
            }
            if (choose >= 0)
                dialog->getAfteractButton(FindByCustnum::Afteract(choose))->click();
            if (accept)
                pressOk(dialog);
            else
                pressCancel(dialog);
        });
        // 99 and Afteract(7) serve only as markers that no row expects.
        int idtvrkernel = 99, custnum = 99, zonenum = 99;
        FindByCustnum::Afteract afteract = FindByCustnum::Afteract(7);
        // nullptr for the afteract pointer is what hides the after-search group.
        const bool result = FindByCustnum::dialog(nullptr, model, idtvrkernel, custnum, zonenum,
                                                  withAfteract ? &afteract : nullptr);

        QTEST(seen.okEnabled, "okAtStart");
        QTEST(seen.pultVisible, "pultShown");
        QTEST(seen.afteract, "checkedAtStart");
        QCOMPARE(seen.afteractVisible, withAfteract);
        // Every card-number row expects a window-modal dialog with the stay-on-top and
        // close-button hints.
        QCOMPARE(seen.modality, Qt::WindowModal);
        QVERIFY(seen.flags.testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(seen.flags.testFlag(Qt::WindowCloseButtonHint));
        QTEST(result, "result");
        QTEST(idtvrkernel, "idtvrkernel");
        QTEST(custnum, "custnum");
        QTEST(zonenum, "zonenum");
        QTEST(FindByCustnum::last_afteract, "afteract");
        // The out-value exists only when a pointer was passed.
        if (withAfteract)
            QTEST(int(afteract), "afteract");
        QTEST(FindByCustnum::history, "historyAfter");
        QTEST(FindByCustnum::last_tvrkernelid, "rememberedAfter");
    }

    // The history is offered in the input's list; a text that is no card
    // number still confirms the dialog, with no numbers.
    void cardNumberHistoryAndNoMatch()
    {
        ItemListModel model(nullptr, ItemListModel::SortByKey, false);
        fillPults(model, {4});
        // The history order should come back unchanged both in the list and in the static.
        FindByCustnum::history = QStringList{"12", "7.1"};
        QStringList offered;
        // Starts as a marker, so that an empty current text shows the field opened empty rather
        // than on a history entry.
        QString shown = QStringLiteral("<none>");
        whenShown<FindByCustnum>([&](FindByCustnum* dialog) {
            auto* input = child<QComboBox>(dialog, "comboBox_inpfield");
            for (int i = 0; i < input->count(); ++i)
                offered << input->itemText(i);
            shown = input->currentText();
            // Past the validator, as a program could set it.
            input->setEditText(QStringLiteral("12-3"));
            pressOk(dialog);
        });
        int idtvrkernel = 0, custnum = 0, zonenum = 0;
        // The dialog still succeeds and sets the connection, but "12-3" gives -1 for both numbers
        // and is not added to the history.
        QVERIFY(FindByCustnum::dialog(nullptr, model, idtvrkernel, custnum, zonenum, nullptr));
        QCOMPARE(offered, (QStringList{"12", "7.1"}));
        QCOMPARE(shown, QString());
        QCOMPARE(idtvrkernel, 4);
        QCOMPARE(custnum, -1);
        QCOMPARE(zonenum, -1);
        QCOMPARE(FindByCustnum::history, (QStringList{"12", "7.1"}));
    }

    // A second connection that comes online while a finder is open shows
    // the "Пульт" row; OK stays as it was.
    void secondConnectionShowsPult()
    {
        ItemListModel model(nullptr, ItemListModel::SortByKey, false);
        fillPults(model, {4});
        bool hiddenBefore = false, shownAfter = false, okAfter = false;
        QString labelAfter;
        whenShown<FindByCustnum>([&](FindByCustnum* dialog) {
            hiddenBefore = !child<QLabel>(dialog, "label_Pult")->isVisible();
            // Connection 6 is added while the dialog is open, and the checks follow at once, so
            // the dialog reacts to the model within the append call.
            model.append(6, QStringLiteral("Пульт 6"));
            shownAfter = child<QLabel>(dialog, "label_Pult")->isVisible()
                         && child<QComboBox>(dialog, "comboBox_pult")->isVisible();
            // Connection 4 was already selected, so the box stays enabled once a second connection
            // appears.
            okAfter = child<QDialogButtonBox>(dialog, "buttonBox")->isEnabled();
            labelAfter = child<QLabel>(dialog, "label_Pult")->text();
            pressCancel(dialog);
        });
        int idtvrkernel = 0, custnum = 0, zonenum = 0;
        QVERIFY(!FindByCustnum::dialog(nullptr, model, idtvrkernel, custnum, zonenum, nullptr));
        QVERIFY(hiddenBefore);
        QVERIFY(shownAfter);
        QVERIFY(okAfter);
        QCOMPARE(labelAfter, QStringLiteral("Пульт"));

        // A separate model is used so that the phone finder also starts with one connection.
        ItemListModel phones(nullptr, ItemListModel::SortByKey, false);
        fillPults(phones, {4});
        whenShown<FindByPhone>([&](FindByPhone* dialog) {
            hiddenBefore = !child<QComboBox>(dialog, "comboBox_pult")->isVisible();
            phones.append(6, QStringLiteral("Пульт 6"));
            shownAfter = child<QComboBox>(dialog, "comboBox_pult")->isVisible();
            pressCancel(dialog);
        });
        QString phone;
        bool nonstrict = false;
        QVERIFY(!FindByPhone::dialog(nullptr, phones, idtvrkernel, phone, nonstrict));
        QVERIFY(hiddenBefore);
        QVERIFY(shownAfter);
    }

    void phone_data()
    {
        QTest::addColumn<QList<int>>("pults");
        QTest::addColumn<QStringList>("history");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("fragment");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("idtvrkernel");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("nonstrict");
        QTest::addColumn<QStringList>("historyAfter");

        const QStringList none;
        // Hyphen and hash pass the phone field; the flag stays false because the box is unchecked.
        QTest::newRow("digits, hash and hyphen")
            << QList<int>{4} << none << "8-800#12" << false << true << true << 4 << "8-800#12" << false
            << QStringList{"8-800#12"};
        // Letters and "+" are dropped, leaving "123". The checked box comes back as nonstrict
        // true.
        QTest::newRow("letters refused, a fragment")
            << QList<int>{4} << none << "12ab+3" << true << true << true << 4 << "123" << true << QStringList{"123"};
        // With two connections the first in key order, 3, is selected without any last-used
        // memory.
        QTest::newRow("two connections start on the first")
            << QList<int>{3, 4} << none << "55" << false << true << true << 3 << "55" << false << QStringList{"55"};
        QTest::newRow("a number entered again is kept once, first")
            << QList<int>{4} << QStringList{"1", "55", "2"} << "55" << false << true << true << 4 << "55" << false
            << QStringList{"55", "1", "2"};
        QTest::newRow("the eleventh number pushes the oldest out")
            << QList<int>{4} << numbers(10, 1) << "11" << false << true << true << 4 << "11" << false
            << numbers(11, 2);
        // Cancel leaves 77 and the flag true but clears phone from "old" to empty, and the history
        // keeps only "1".
        QTest::newRow("cancel leaves connection and flag")
            << QList<int>{4} << QStringList{"1"} << "55" << false << false << false << 77 << "" << true
            << QStringList{"1"};
        // OK with nothing typed returns false, clears phone, and records nothing.
        QTest::newRow("OK with an empty text")
            << QList<int>{4} << none << "" << false << true << false << 77 << "" << true << none;
    }

    void phone()
    {
        QFETCH(QList<int>, pults);
        QFETCH(QStringList, history);
        QFETCH(QString, typed);
        QFETCH(bool, fragment);
        QFETCH(bool, accept);

        ItemListModel model(nullptr, ItemListModel::SortByKey, false);
        fillPults(model, pults);
        FindByPhone::history = history;
        Qt::WindowFlags flags;
        whenShown<FindByPhone>([&](FindByPhone* dialog) {
            flags = dialog->windowFlags();
            QTest::keyClicks(child<QComboBox>(dialog, "comboBox_inpfield"), typed);
            child<QCheckBox>(dialog, "checkBox_nonstrict")->setChecked(fragment);
            if (accept)
                pressOk(dialog);
            else
                pressCancel(dialog);
        });
        // Presets the rows compare against: 77 and true survive a cancel or an empty OK.
        int idtvrkernel = 77;
        QString phone = QStringLiteral("old");
        bool nonstrict = true;
        const bool result = FindByPhone::dialog(nullptr, model, idtvrkernel, phone, nonstrict);
        // Unlike the card finder, the phone finder is not kept on top.
        QVERIFY(!flags.testFlag(Qt::WindowStaysOnTopHint));
        QTEST(result, "result");
        QTEST(idtvrkernel, "idtvrkernel");
        QTEST(phone, "phone");
        QTEST(nonstrict, "nonstrict");
        QTEST(FindByPhone::history, "historyAfter");
    }

    void key_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("key");

        // Hex digits of both cases are accepted as typed.
        QTest::newRow("hexadecimal of either case") << "0A1b" << true << true << "0A1b";
        // Both cases of G are refused, leaving "12".
        QTest::newRow("G refused") << "1G2g" << true << true << "12";
        // Unlike the other finders, an empty key is a successful answer.
        QTest::newRow("empty is an answer") << "" << true << true << "";
        // Cancel returns false and leaves the key as "old".
        QTest::newRow("cancel keeps the key") << "FF" << false << false << "old";
    }

    void key()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accept);
        QString title;
        whenShown<EnterXoKey>([&](EnterXoKey* dialog) {
            title = dialog->windowTitle();
            QTest::keyClicks(child<QLineEdit>(dialog, "edit_inpfield"), typed);
            if (accept)
                pressOk(dialog);
            else
                pressCancel(dialog);
        });
        QString key = QStringLiteral("old");
        QTEST(EnterXoKey::dialog(nullptr, key), "result");
        QTEST(key, "key");
        // The key dialog shares its title with the card-number finder.
        QCOMPARE(title, QStringLiteral("Ввод номера карточки"));
    }

    // The keypads type into their fields; the card finder with its keypad
    // is pictured.
    void keypads()
    {
        ItemListModel model(nullptr, ItemListModel::SortByKey, false);
        fillPults(model, {1, 2});
        // Connection 2 is remembered among {1, 2} and the history choice is preset, so the picture
        // shows the combo and a checked choice.
        FindByCustnum::last_tvrkernelid = 2;
        FindByCustnum::last_afteract = FindByCustnum::AfteractHistory;
        QString typed;
        QString title;
        whenShown<FindByCustnum>([&](FindByCustnum* dialog) {
            // The keypad buttons type "1", "2", "." and "5", which give custnum 12 and zonenum 5.
            for (const char* name : {"button_key1", "button_key2", "button_keydot", "button_key5"})
                child<QPushButton>(dialog, name)->click();
            typed = child<QComboBox>(dialog, "comboBox_inpfield")->currentText();
            title = dialog->windowTitle();
            const QString file = QDir(testroot::path()).filePath(QStringLiteral("findbycustnum.png"));
            // The folder is created first so that the save can succeed; a failed save only skips
            // the message.
            QDir().mkpath(testroot::path());
            if (dialog->grab().save(file))
                qInfo().noquote() << "Picture:" << file;
            pressOk(dialog);
        });
        int idtvrkernel = 0, custnum = 0, zonenum = 0;
        FindByCustnum::Afteract afteract = FindByCustnum::AfteractNone;
        QVERIFY(FindByCustnum::dialog(nullptr, model, idtvrkernel, custnum, zonenum, &afteract));
        QCOMPARE(typed, QStringLiteral("12.5"));
        QCOMPARE(title, QStringLiteral("Ввод номера карточки"));
        QCOMPARE(custnum, 12);
        QCOMPARE(zonenum, 5);
        QCOMPARE(idtvrkernel, 2);
        // The out-value comes from last_afteract, since no choice was clicked.
        QCOMPARE(afteract, FindByCustnum::AfteractHistory);

        // The two-connection model is reused. The phone finder starts on the first connection, and
        // the connection is not checked here.
        whenShown<FindByPhone>([&](FindByPhone* dialog) {
            for (const char* name : {"button_key8", "button_minus", "button_hash"})
                child<QPushButton>(dialog, name)->click();
            pressOk(dialog);
        });
        QString phone;
        bool nonstrict = false;
        QVERIFY(FindByPhone::dialog(nullptr, model, idtvrkernel, phone, nonstrict));
        QCOMPARE(phone, QStringLiteral("8-#"));

        // The hex keypad types the letters as upper case, which gives "A0F".
        whenShown<EnterXoKey>([&](EnterXoKey* dialog) {
            for (const char* name : {"button_keyA", "button_key0", "button_keyF"})
                child<QPushButton>(dialog, name)->click();
            pressOk(dialog);
        });
        QString key;
        QVERIFY(EnterXoKey::dialog(nullptr, key));
        QCOMPARE(key, QStringLiteral("A0F"));
    }
};

// QTEST_MAIN provides main(), creating the application and running each private slot with its
// _data rows. The moc include is needed because Q_OBJECT is declared in this .cpp.
QTEST_MAIN(TestFinders)
#include "tst_finders.moc"
