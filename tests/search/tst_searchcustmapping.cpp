// The search dialog's criteria as the search condition sees them: each row
// sets the real widgets of a fresh dialog, lets the dialog fill a filter and
// compares the condition the Director would send.

#include "searchcustfixture.h"

#include "core/search/searchfilter.h"
#include "uikit/widgets/qdateline.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

#include <functional>

using velmor::tvra::CmpnumMode;
using velmor::tvra::CmpstrMode;
using velmor::tvra::SearchFilter;
using Settings = std::function<void(SearchCust&)>;
using Fill = std::function<void(SearchFilter&)>;
// Both std::function aliases must be declared as metatypes so they can be used as QTest data
// columns.
Q_DECLARE_METATYPE(Settings)
Q_DECLARE_METATYPE(Fill)

using searchcustfixture::check;
using searchcustfixture::named;

namespace {

// Rows that never call this stay on the page the dialog opens with; index 1 is used for the
// extended criteria and 2 for the template row.
void page(SearchCust& d, int index)
{
    named<QStackedWidget>(d, "stackedWidget")->setCurrentIndex(index);
}

// The value goes in as typed; any trimming is left for the dialog to do when it reads the field.
void text(SearchCust& d, const char* edit, const QString& value)
{
    named<QLineEdit>(d, edit)->setText(value);
}

// A number comparison by its caption.
void compare(SearchCust& d, const char* selector, const char* caption)
{
    // The caption is matched as UTF-8 text such as ">=" or "<".
    auto* combo = named<QComboBox>(d, selector);
    combo->setCurrentIndex(combo->findText(QString::fromUtf8(caption)));
}

void spin(SearchCust& d, const char* box, int value)
{
    // Sets the value directly, without emitting any key events.
    named<QSpinBox>(d, box)->setValue(value);
}

// Clicks a compare-mode button `times` times (Ф → Т → Н → Ф).
void clickMode(SearchCust& d, const char* button, int times)
{
    // Judging by the expected rows, no click leaves Fragment, one click gives Exact and two give
    // Starting; readsOnly sees the letter Н after two clicks.
    for (int i = 0; i < times; ++i)
        named<QToolButton>(d, button)->click();
}

// The expected filter stays empty: the dialog must add no condition at all.
const Fill nothing = [](SearchFilter&) {};

// A part the dialog writes into the card line itself.
void ownPart(SearchFilter& f, const char* part)
{
    // The text is compared character for character through filter.text(), including double spaces
    // such as "in  (select".
    f.cust.parts.append(QString::fromUtf8(part));
}

} // namespace

// Unlike the look test, each row builds its own dialog, so no state passes from one row to the
// next.
class TestSearchCustMapping : public QObject
{
    Q_OBJECT

private slots:
    void mapping_data();
    void mapping();
    void readsOnly();
};

void TestSearchCustMapping::mapping_data()
{
    QTest::addColumn<Settings>("settings");
    QTest::addColumn<Fill>("expected");
    // The flag the dialog must leave in filter.includeDisabledCusts. mapping presets it to true,
    // so a false row shows that the dialog clears it.
    QTest::addColumn<bool>("includeDisabled");

    // includeDisabled defaults to false, which most rows use.
    auto row = [](const char* name, Settings settings, Fill expected, bool includeDisabled = false) {
        QTest::newRow(name) << settings << expected << includeDisabled;
    };
    // Short aliases keep the expected-filter lambdas readable; each lambda captures only the ones
    // it needs.
    const auto e = CmpstrMode::Exact;
    const auto s = CmpstrMode::Starting;
    const auto f = CmpstrMode::Fragment;
    const auto eq = CmpnumMode::Equal;

    // The quick page.
    row("card and zone", [](SearchCust& d) { text(d, "edit_Quick_CustNum", "123.4"); },
        [eq](SearchFilter& x) { x.cust.setNum(123, eq); x.cust.setZonenum(4, eq); });
    // Without a full stop the zone is passed as -1; in the row above, "123.4" splits into card 123
    // and zone 4.
    row("card without zone", [](SearchCust& d) { text(d, "edit_Quick_CustNum", "123"); },
        [eq](SearchFilter& x) { x.cust.setNum(123, eq); x.cust.setZonenum(-1, eq); });
    // Surrounding spaces are dropped, and a full stop with nothing after it still gives zone -1.
    row("card with a full stop", [](SearchCust& d) { text(d, "edit_Quick_CustNum", " 123. "); },
        [eq](SearchFilter& x) { x.cust.setNum(123, eq); x.cust.setZonenum(-1, eq); });
    // A zone with no card in front of it yields no condition.
    row("zone alone", [](SearchCust& d) { text(d, "edit_Quick_CustNum", ".5"); }, nothing);
    // A twelve-digit card number yields no condition at all rather than a clipped number, and the
    // same holds for an oversized zone.
    row("card too large", [](SearchCust& d) { text(d, "edit_Quick_CustNum", "999999999999"); }, nothing);
    row("zone too large", [](SearchCust& d) { text(d, "edit_Quick_CustNum", "12.99999999999"); }, nothing);
    // The key is read as hexadecimal and written in decimal: 1F is 1×16+15 = 31.
    row("key in hexadecimal", [](SearchCust& d) { text(d, "edit_Quick_XoKey", "1F"); },
        [e](SearchFilter& x) { x.xo.setKey(QStringLiteral("31"), e); });
    // Sixteen F digits give 2^64−1 = 18446744073709551615.
    row("key of sixteen digits", [](SearchCust& d) { text(d, "edit_Quick_XoKey", "FFFFFFFFFFFFFFFF"); },
        [e](SearchFilter& x) { x.xo.setKey(QStringLiteral("18446744073709551615"), e); });
    // Seventeen digits give no condition, and the next row shows that a leading zero still counts
    // as a digit.
    row("key of seventeen digits", [](SearchCust& d) { text(d, "edit_Quick_XoKey", "1FFFFFFFFFFFFFFFF"); },
        nothing);
    row("key of seventeen digits with a leading zero",
        [](SearchCust& d) { text(d, "edit_Quick_XoKey", "0FFFFFFFFFFFFFFFF"); }, nothing);
    // With the any-field box on, the name typed on the page is dropped and the any-field text is
    // empty; the expected flag is false even though the include box is checked.
    row("any field empty",
        [](SearchCust& d) {
            text(d, "edit_Quick_CustName", "Орлов");
            check(d, "checkBox_Quick_AnyField");
            check(d, "checkBox_Quick_IncludeDisabledCusts");
        },
        [f](SearchFilter& x) { x.anyfield.set(QString(), f); });
    // Checking only the include box gives no condition, but the flag comes out true.
    row("only disabled cards", [](SearchCust& d) { check(d, "checkBox_Quick_IncludeDisabledCusts"); }, nothing,
        true);
    // The fields are filled in scrambled order, but the expected filter is built in the dialog's
    // own order, so the text comparison checks that order. " Тверь " comes back trimmed, and the
    // apostrophe in the name is passed to setName as it is.
    row("quick fields in order",
        [](SearchCust& d) {
            text(d, "edit_Quick_XoPhone", "911");
            text(d, "edit_Quick_CustAddress_City", " Тверь ");
            text(d, "edit_Quick_CustAddress_Flat", "10");
            clickMode(d, "button_CmpstrMode_Quick_CustAddress_Flat", 1);
            text(d, "edit_Quick_CustAddress_House", "7");
            text(d, "edit_Quick_CustName", "д'Ар");
            text(d, "edit_Quick_CustPhone", "900");
            clickMode(d, "button_CmpstrMode_Quick_CustPhone", 2);
            text(d, "edit_Quick_XoSurname", "Петров");
            text(d, "edit_Quick_ContractNum", "77");
            text(d, "edit_Quick_ContractLit", "Л-2");
            text(d, "edit_Quick_CustNum", "16");
            check(d, "checkBox_Quick_IncludeDisabledCusts");
        },
        [=](SearchFilter& x) {
            x.cust.setNum(16, eq);
            x.cust.setZonenum(-1, eq);
            x.contract.setNum(QStringLiteral("77"), e);
            x.contract.setLit(QStringLiteral("Л-2"), f);
            x.cust.setName(QStringLiteral("д'Ар"), f);
            x.cust.setPhone(QStringLiteral("900"), s);
            x.xo.person.setSurname(QStringLiteral("Петров"), f);
            x.xo.setPhone(QStringLiteral("911"), f);
            x.cust.address.setCity(QStringLiteral("Тверь"), f);
            x.cust.address.setHouse(QStringLiteral("7"), f);
            x.cust.address.setFlat(QStringLiteral("10"), e);
        },
        true);
    // Choosing the dictionary mode for the street while no dictionary entries exist drops the
    // street condition.
    row("quick dictionary choice without entries",
        [](SearchCust& d) {
            text(d, "edit_Quick_CustAddress_Street", "Мира");
            named<QRadioButton>(d, "radio_CmpstrModeD_Quick_CustAddress_Street")->setChecked(true);
        },
        nothing);

    // The extended page.
    row("extended card number", [](SearchCust& d) {
        page(d, 1);
        check(d, "checkBox_Ext_Cust_Num");
        text(d, "edit_Ext_Cust_Num", "123");
    }, [eq](SearchFilter& x) { x.cust.setNum(123, eq); });
    // "123.0" gives zone 0, which differs from the -1 used when there is no full stop.
    row("extended card and zone", [](SearchCust& d) {
        page(d, 1);
        check(d, "checkBox_Ext_Cust_Num");
        text(d, "edit_Ext_Cust_Num", "123.0");
    }, [eq](SearchFilter& x) { x.cust.setNum(123, eq); x.cust.setZonenum(0, eq); });
    // Eleven digits are too many on the extended page as well.
    row("extended card too large", [](SearchCust& d) {
        page(d, 1);
        check(d, "checkBox_Ext_Cust_Num");
        text(d, "edit_Ext_Cust_Num", "99999999999");
    }, nothing);
    // A checked box with an empty edit still gives a condition on the empty string.
    row("name empty", [](SearchCust& d) {
        page(d, 1);
        check(d, "checkBox_Ext_Obj_Name");
    }, [f](SearchFilter& x) { x.cust.setName(QString(), f); });
    // A reversed range is passed on as 10 to 5; it is not swapped.
    row("numbers reversed", [](SearchCust& d) {
        page(d, 1);
        check(d, "checkBox_Ext_Cust_NumRange");
        spin(d, "edit_Ext_Cust_NumRangeFrom", 10);
        spin(d, "edit_Ext_Cust_NumRangeTo", 5);
    }, [](SearchFilter& x) { x.cust.setNum(10, 5); });
    // 12.9 becomes 12: the fraction is cut, not rounded.
    row("limit cut", [](SearchCust& d) {
        page(d, 1);
        check(d, "checkBox_Ext_ContractPayment_Limit");
        named<QDoubleSpinBox>(d, "edit_Ext_ContractPayment_Limit")->setValue(12.9);
        compare(d, "comboBox_CmpnumMode_Ext_ContractPayment_Limit", "=");
    }, [eq](SearchFilter& x) { x.contract.setLimit(12, eq); });
    // A checked contract-number box with no text gives an empty exact condition. Only the expiry
    // year is set, so the expected call passes 0 and 0 before 2024.
    row("contract tab", [](SearchCust& d) {
        page(d, 1);
        check(d, "checkBox_Ext_ContractDatetime_Expire");
        spin(d, "edit_Ext_ContractDatetime_ExpireYear", 2024);
        check(d, "checkBox_Ext_ContractPayment_Discount");
        compare(d, "comboBox_CmpnumMode_Ext_ContractPayment_Discount", ">=");
        spin(d, "edit_Ext_ContractPayment_Discount", 10);
        check(d, "checkBox_Ext_Contract_Lit");
        text(d, "edit_Ext_Contract_Lit", "Л-1");
        check(d, "checkBox_Ext_Contract_Num");
    }, [e](SearchFilter& x) {
        x.contract.setNum(QString(), e);
        x.contract.setLit(QStringLiteral("Л-1"), e);
        x.contract.setDiscount(10, CmpnumMode::GreaterEqual);
        x.contract.setExpire(0, 0, 2024);
    });
    // Parameter boxes left without dates add nothing of their own; the support pause with only a
    // start-from date gives a begin range whose end is a null QDate.
    row("pauses without dates", [](SearchCust& d) {
        page(d, 1);
        check(d, "checkBox_Ext_ContractPause_Exists");
        check(d, "checkBox_Ext_ContractPause_Params");
        named<QRadioButton>(d, "radio_Ext_ContractPause_ParamsEnd")->setChecked(true);
        check(d, "checkBox_Ext_CustPause_StopCust");
        check(d, "checkBox_Ext_CustPause_StopCust_Params");
        check(d, "checkBox_Ext_CustPause_StopSupport");
        check(d, "checkBox_Ext_CustPause_StopSupport_Params");
        named<QDateLine>(d, "edit_Ext_CustPause_StopSupport_ParamsStartFrom")->activateDate(QDate(2021, 3, 1));
    }, [](SearchFilter& x) {
        x.contract.setIsPaused();
        ownPart(x, "(ISPAUSED = 1)");
        x.cust.setHasSupportPause(true);
        x.cust.setSupportPauseBegin(QDate(2021, 3, 1), QDate());
    });
    // Pause parameters without the pause box checked give nothing, even with a date filled in.
    row("pause parameters alone", [](SearchCust& d) {
        page(d, 1);
        check(d, "checkBox_Ext_ContractPause_Params");
        named<QRadioButton>(d, "radio_Ext_ContractPause_ParamsEnd")->setChecked(true);
        named<QDateLine>(d, "edit_Ext_ContractPause_ParamsEndFrom")->activateDate(QDate(2021, 2, 1));
    }, nothing);
    // The address fields are ignored because the address box is unchecked; checking the status box
    // alone gives status 1.
    row("person address off", [](SearchCust& d) {
        page(d, 1);
        check(d, "checkBox_Ext_Xo_Filter");
        text(d, "edit_Ext_Xo_FilterBirthYear", "1980");
        text(d, "edit_Ext_Xo_FilterSurname", "Петров");
        check(d, "checkBox_Ext_Xo_FilterStatus");
        text(d, "edit_Ext_XoAddress_City", "Тверь");
        text(d, "edit_Ext_XoAddress_House", "99");
    }, [=](SearchFilter& x) {
        x.xo.person.setSurname(QStringLiteral("Петров"), f);
        x.xo.person.setBirthYear(1980, eq);
        x.xo.setStatus(1);
    });
    // The key 3ADE68B1 in hexadecimal is 987654321 in decimal. The checked phone box with no text
    // gives an empty fragment, and one click on the house button makes it exact.
    row("person address on", [](SearchCust& d) {
        page(d, 1);
        check(d, "checkBox_Ext_Xo_Filter");
        check(d, "checkBox_Ext_XoAddress_Common");
        text(d, "edit_Ext_XoAddress_City", "Тверь");
        text(d, "edit_Ext_XoAddress_House", "99");
        clickMode(d, "button_CmpstrMode_Ext_XoAddress_House", 1);
        check(d, "checkBox_Ext_XoPhone");
        check(d, "checkBox_Ext_XoKey");
        text(d, "edit_Ext_XoKey", "3ADE68B1");
    }, [=](SearchFilter& x) {
        x.xo.setKey(QStringLiteral("987654321"), e);
        x.xo.setPhone(QString(), f);
        x.xo.address.setCity(QStringLiteral("Тверь"), f);
        x.xo.address.setHouse(QStringLiteral("99"), e);
    });
    // Unchecking the person filter last drops the key that was checked and typed under it.
    row("key box without the person filter", [](SearchCust& d) {
        page(d, 1);
        check(d, "checkBox_Ext_Xo_Filter");
        check(d, "checkBox_Ext_XoKey");
        text(d, "edit_Ext_XoKey", "1F");
        check(d, "checkBox_Ext_Xo_Filter", false);
    }, nothing);
    // Each warning criterion becomes its own part with an extra "> 0" clause, and the NoDisarm
    // part comes first even though NoArm is checked first.
    row("warning criteria", [](SearchCust& d) {
        page(d, 1);
        check(d, "checkBox_Ext_Guard_AlertRegimeTzNoArm");
        compare(d, "comboBox_CmpnumMode_Ext_Guard_AlertRegimeTzNoArm", "<=");
        spin(d, "edit_Ext_Guard_AlertRegimeTzNoArm", 20);
        check(d, "checkBox_Ext_Guard_AlertRegimeTzNoDisarm");
        compare(d, "comboBox_CmpnumMode_Ext_Guard_AlertRegimeTzNoDisarm", ">");
        spin(d, "edit_Ext_Guard_AlertRegimeTzNoDisarm", 5);
    }, [](SearchFilter& x) {
        ownPart(x, "((TIMEGENALARMNODISARM > 5) AND (TIMEGENALARMNODISARM > 0))");
        ownPart(x, "((TIMEGENALARMNOARM <= 20) AND (TIMEGENALARMNOARM > 0))");
    });
    // The boxes are checked roughly bottom-up, yet the expected parts follow the dialog's row
    // order; the ">= 15" part comes from a box whose value is never set.
    row("card line in row order", [](SearchCust& d) {
        page(d, 1);
        check(d, "checkBox_Ext_Guard_PreventRegimeTzArm");
        compare(d, "comboBox_CmpnumMode_Ext_Guard_PreventRegimeTzArm", ">=");
        check(d, "checkBox_Ext_Guard_EnterTime");
        check(d, "checkBox_Ext_Guard_ExitTime");
        compare(d, "comboBox_CmpnumMode_Ext_Guard_ExitTime", "<=");
        spin(d, "edit_Ext_Guard_ExitTime", 30);
        check(d, "checkBox_Ext_NotySms_Phone");
        check(d, "checkBox_Ext_NotySms_OnlyDisabled");
        check(d, "checkBox_Ext_Insurance_OrginsurName");
        text(d, "edit_Ext_Insurance_OrginsurName", "гос");
        check(d, "checkBox_Ext_Insurance_Exists");
        check(d, "checkBox_Ext_ObjTest_Phone");
        text(d, "edit_Ext_ObjTest_Phone", "495");
        check(d, "checkBox_Ext_Obj_Name");
        text(d, "edit_Ext_Obj_Name", "Склад");
        check(d, "checkBox_Ext_CustPause_Not");
        check(d, "checkBox_Ext_Cust_NoContract");
        check(d, "checkBox_Ext_Cust_OnlyLead");
        check(d, "checkBox_Ext_Cust_Num");
        text(d, "edit_Ext_Cust_Num", "7");
        check(d, "checkBox_Ext_Cust_IncludeDisabled");
    }, [=](SearchFilter& x) {
        x.cust.setNum(7, eq);
        x.cust.setIsLead();
        x.cust.setHasContract(false);
        ownPart(x, "((ISPAUSED <> 1) and (ANOTHERCUST.ID_CUST in  (select ANOTHERCUST_EXT.ID_CUST from "
                   "ANOTHERCUST_EXT where ISSUPPORTPAUSE <> 1)))");
        x.cust.setName(QStringLiteral("Склад"), f);
        x.cust.setPhone(QStringLiteral("495"), f);
        ownPart(x, "(ANOTHERCUST.ID_DOG in  (select ID_DOG from INSURANCE_INFO I where I.ID_DOG = ID_DOG))");
        x.cust.setInsuranceName(QStringLiteral("гос"), f);
        x.cust.setHasNotyPhone(false);
        x.cust.setNotyPhone(QString(), f);
        ownPart(x, "(CUSTTIMEFOREXIT <= 30)");
        ownPart(x, "(CUSTTIMECALLWAIT = 0)");
        ownPart(x, "((DELTATIMEARMNOTZ >= 15) AND (DELTATIMEARMNOTZ > 0))");
    }, true);
    // Dictionary boxes checked while their lists are empty each give the value 0.
    row("dictionary selectors without items", [](SearchCust& d) {
        page(d, 1);
        check(d, "checkBox_Ext_Obj_Officer");
        check(d, "checkBox_Ext_Obj_Open");
        check(d, "checkBox_Ext_Obj_Category");
        check(d, "checkBox_Ext_Obj_Type");
        check(d, "checkBox_Ext_TechService_OrgservName");
    }, [](SearchFilter& x) {
        x.cust.obj.setCategory(0);
        x.cust.obj.setOpen(0);
        x.cust.obj.setOfficer(0);
        x.cust.obj.setType(0);
        x.cust.obj.setOrgserv(0);
    });
    // Two clicks make the extra field Starting; the only-unbound map box gives mapBinding 2, and
    // the floor is compared as the text "3".
    row("object line and map", [](SearchCust& d) {
        page(d, 1);
        check(d, "checkBox_Ext_AdditionalField_2");
        text(d, "edit_Ext_AdditionalField_2", "синий");
        clickMode(d, "button_CmpstrMode_Ext_AdditionalField_2", 2);
        check(d, "checkBox_Ext_TechCrossing_Frame");
        text(d, "edit_Ext_TechCrossing_Frame", "AB");
        check(d, "checkBox_Ext_ObjXka_Floor");
        compare(d, "comboBox_CmpnumMode_Ext_ObjXka_Floor", ">");
        text(d, "edit_Ext_ObjXka_Floor", "3");
        check(d, "checkBox_Ext_AdditionalMap_OnlyUnbinded");
        check(d, "checkBox_Ext_AdditionalMap_GzDist");
        named<QRadioButton>(d, "radio_Ext_AdditionalMap_GzDistValue")->setChecked(true);
        spin(d, "edit_Ext_AdditionalMap_GzDistValue", 300);
        compare(d, "comboBox_CmpnumMode_Ext_AdditionalMap_GzDistValue", "<");
        check(d, "checkBox_Ext_TechService_OrgservNonexists");
    }, [s](SearchFilter& x) {
        x.cust.obj.setFloor(QStringLiteral("3"), CmpnumMode::Greater);
        x.cust.obj.setFrame(QStringLiteral("AB"), s);
        x.cust.obj.setHasOrgserv(false);
        x.cust.obj.setOthfield2(QStringLiteral("синий"), s);
        x.cust.obj.mapBinding = 2;
        x.cust.obj.setGzDist(300, CmpnumMode::Less);
    });
    // Both criteria go to the test-mode section, not to the card line.
    row("test mode and serial number", [](SearchCust& d) {
        page(d, 1);
        check(d, "checkBox_Ext_TechDevice_SerialNum");
        spin(d, "edit_Ext_TechDevice_SerialNum", 777);
        check(d, "checkBox_Ext_TechMode_Test");
    }, [](SearchFilter& x) {
        x.testmode.setIsTestMode();
        x.testmode.setSerialNum(777);
    });

    // The template page.
    row("second template", [](SearchCust& d) {
        // Criteria set on the other pages are ignored once the template page is current: only the
        // template number is kept, and the include flag comes out false.
        text(d, "edit_Quick_CustName", "Орлов");
        check(d, "checkBox_Ext_Obj_Name");
        check(d, "checkBox_Quick_IncludeDisabledCusts");
        named<QRadioButton>(d, "radio_Temp_2")->setChecked(true);
        page(d, 2);
    }, [](SearchFilter& x) { x.templ.number = 2; });
}

void TestSearchCustMapping::mapping()
{
    QFETCH(Settings, settings);
    QFETCH(Fill, expected);
    QFETCH(bool, includeDisabled);

    // A fresh dialog for each row.
    SearchCust dialog;
    settings(dialog);
    SearchFilter filter;
    // The filter is prefilled with a name and the include flag, so a row passes only if getFilter
    // replaces earlier content rather than adding to it.
    filter.cust.setName(QStringLiteral("прежний поиск"), velmor::tvra::CmpstrMode::Exact);
    filter.includeDisabledCusts = true;
    // getFilter must succeed on every row, including rows that yield no condition.
    QVERIFY(dialog.getFilter(filter));
    SearchFilter wanted;
    expected(wanted);
    // The filters are compared through isEmpty and their generated text, not member by member.
    QCOMPARE(filter.isEmpty(), wanted.isEmpty());
    QCOMPARE(filter.text(), wanted.text());
    QCOMPARE(filter.includeDisabledCusts, includeDisabled);
}

// Reading the dialog leaves it as it was.
void TestSearchCustMapping::readsOnly()
{
    // Sets untrimmed text, a checked box, a non-default mode and a non-default page, then checks
    // that reading the filter changed none of them.
    SearchCust dialog;
    page(dialog, 1);
    check(dialog, "checkBox_Ext_Xo_Filter");
    text(dialog, "edit_Ext_Xo_FilterSurname", "  Петров ");
    clickMode(dialog, "button_CmpstrMode_Quick_CustPhone", 2);
    SearchFilter filter;
    // The return value is not checked here; only the effect on the widgets matters.
    dialog.getFilter(filter);
    QCOMPARE(named<QLineEdit>(dialog, "edit_Ext_Xo_FilterSurname")->text(), QStringLiteral("  Петров "));
    // Two clicks from Ф give Н, and reading the filter must not reset it.
    QCOMPARE(named<QToolButton>(dialog, "button_CmpstrMode_Quick_CustPhone")->text(), QStringLiteral("Н"));
    QVERIFY(named<QCheckBox>(dialog, "checkBox_Ext_Xo_Filter")->isChecked());
    QCOMPARE(named<QStackedWidget>(dialog, "stackedWidget")->currentIndex(), 1);
}

QTEST_MAIN(TestSearchCustMapping)
#include "tst_searchcustmapping.moc"
