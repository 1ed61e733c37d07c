// The search dialog as the operator sees it: each page and each extended tab
// with a few criteria checked, grabbed to PNG under the test root, and the
// texts and states those pictures must show.

#include "search/searchcust.h"

#include "tests/testroot.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QtTest>

namespace {

// The check boxes, radio buttons and labels on the page whose text the layout cut: narrower
// than the text needs.
QStringList cutTexts(const QWidget* page)
{
    // Only check boxes and radio buttons count as criteria, so push and tool buttons on the page
    // are never reported even when narrow. A button is cut when its width is below its sizeHint
    // width; buttons with empty text are skipped because they have nothing to cut.
    QStringList cut;
    // findChildren searches recursively, so buttons nested inside group boxes and inner layouts of
    // the page are included.
    for (const QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
        const bool criterion = qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button);
        // isVisibleTo(page) judges visibility relative to the page, so a criterion hidden inside
        // the page is skipped even when the page itself is not on screen.
        if (criterion && button->isVisibleTo(page) && !button->text().isEmpty()
            && button->width() < button->sizeHint().width())
            cut << button->text();
    }
    // Labels are measured against minimumSizeHint rather than sizeHint, and word-wrapping labels
    // are skipped because they can fold onto more lines instead of losing text.
    for (const QLabel* label : page->findChildren<QLabel*>()) {
        if (label->isVisibleTo(page) && !label->wordWrap() && !label->text().isEmpty()
            && label->width() < label->minimumSizeHint().width())
            cut << label->text();
    }
    // Button texts come first, then label texts; an empty list is what both tests require.
    return cut;
}

// Looks up a descendant by object name and type, QWidget by default. The callers use the result
// directly, so each name they pass must exist with that type.
template <typename T = QWidget>
T* child(const QObject& dialog, const QString& name)
{
    return dialog.findChild<T*>(name);
}

// Titles of the group boxes on a page, in the order they were laid out.
QStringList groupTitles(const QWidget* page)
{
    // The search is recursive, so nested group boxes add their titles too; a page without group
    // boxes gives an empty list, which the templates row expects.
    QStringList titles;
    for (const QGroupBox* group : page->findChildren<QGroupBox*>())
        titles << group->title();
    return titles;
}

} // namespace

// One dialog serves every row of both data-driven tests, so whatever a row leaves checked, and the
// page and tab it selects, carry over into the rows that follow.
class TestSearchCustLook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pages_data();
    void pages();
    void extTabs_data();
    void extTabs();

private:
    void save(const QString& name);

    // Created in initTestCase and deleted in cleanupTestCase.
    SearchCust* dialog = nullptr;
};

void TestSearchCustLook::initTestCase()
{
    // The output directory must exist before save writes any picture into it.
    QVERIFY(QDir().mkpath(testroot::path()));
    dialog = new SearchCust;
    dialog->show();
    // The size check and every later grab need a window that is really shown and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // It opens at its own size, whatever its criteria would need.
    QCOMPARE(dialog->size(), QSize(900, 750));
}

void TestSearchCustLook::cleanupTestCase()
{
    // Runs after the last row of extTabs, once every picture has been written.
    delete dialog;
}

void TestSearchCustLook::save(const QString& name)
{
    // Pending layout and paint events are handled first, so the picture shows the state the row
    // just set.
    QCoreApplication::processEvents();
    // Checking criteria must not make the dialog taller; each picture is taken at the opening
    // height of 750.
    QCOMPARE(dialog->height(), 750);
    const QImage picture = dialog->grab().toImage();
    // grab() works in device pixels; dividing by the pixel ratio gives logical height, e.g. a
    // 1500-pixel image at ratio 2 is 750.
    QCOMPARE(picture.height() / dialog->devicePixelRatioF(), 750.0);
    // For example, name "ext_3_widest" gives searchcust_ext_3_widest.png under the test root.
    QVERIFY(picture.save(testroot::path() + QStringLiteral("/searchcust_%1.png").arg(name)));
}

void TestSearchCustLook::pages_data()
{
    // caption is the object name of the label that is clicked to switch pages, not a visible text.
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QStringList>("texts");
    // Group titles must match in this exact order and number.
    QTest::newRow("quick") << "label_ViewMode_Quick"
                           << QStringList{"Основные параметры", "Хозорган", "Адрес объекта", "Дополнительные параметры"}
                           << QStringList{"Номер карточки", "Номер договора", "Литерный номер", "Наименование объекта",
                                          "Телефон на объекте", "Фамилия", "Телефон", "Нас. пункт", "Улица", "Дом",
                                          "Корпус", "Строение", "Блок-секция", "Квартира"};
    // The templates page has no group boxes; its three texts are radio buttons.
    QTest::newRow("templates") << "label_ViewMode_Temp" << QStringList()
                               << QStringList{"1. Найти все объекты с действующей приостановкой",
                                              "2. Найти все объекты с уже НЕдействующей приостановкой",
                                              "3. Найти все объекты с еще НЕдействующей приостановкой"};
}

void TestSearchCustLook::pages()
{
    QFETCH(QString, caption);
    QFETCH(QStringList, groups);
    QFETCH(QStringList, texts);
    // The click on the caption label switches the stacked widget; the page is then taken as its
    // current widget.
    QTest::mouseClick(child(*dialog, caption), Qt::LeftButton);
    QWidget* page = child<QStackedWidget>(*dialog, "stackedWidget")->currentWidget();
    QCOMPARE(groupTitles(page), groups);
    // Only label and radio button texts are gathered, so every entry in texts must be one of
    // those, not a check box.
    QStringList shown;
    for (const QLabel* label : page->findChildren<QLabel*>())
        shown << label->text();
    for (const QRadioButton* radio : page->findChildren<QRadioButton*>())
        shown << radio->text();
    // The failing text is passed as the message, so a failure names what is missing.
    for (const QString& text : texts)
        QVERIFY2(shown.contains(text), qPrintable(text));
    // The any-field picture exists only for the quick row; the box is unchecked again before the
    // default picture and the cut check, so both see the per-field groups enabled.
    if (caption == QLatin1String("label_ViewMode_Quick")) {
        // The any-field search is on: the per-field groups go grey.
        child<QCheckBox>(*dialog, "checkBox_Quick_AnyField")->setChecked(true);
        QVERIFY(!child(*dialog, "groupBox_Quick_Common")->isEnabled());
        save(QStringLiteral("quick_anyfield"));
        child<QCheckBox>(*dialog, "checkBox_Quick_AnyField")->setChecked(false);
    }
    // The data tag names the file, e.g. searchcust_quick.png.
    save(QString::fromLatin1(QTest::currentDataTag()));
    // The picture is saved before the cut check, so it exists even when that check fails.
    const QStringList cut = cutTexts(page);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));
}

// Each data tag is the tab index as text, which extTabs parses back into the index to select.
void TestSearchCustLook::extTabs_data()
{
    QTest::addColumn<QStringList>("groups");
    // checks holds suffixes appended to "checkBox_Ext_"; enabled holds full object names that must
    // become enabled once those boxes are checked.
    QTest::addColumn<QStringList>("checks");
    QTest::addColumn<QStringList>("enabled");
    QTest::newRow("0") << QStringList{"Договор", "Оплата и оценка", "Время действия договора", "Приостановка"}
                       << QStringList{"Contract_Num", "ContractPayment_Limit", "ContractDatetime_Start",
                                      "ContractDatetime_RestartRange", "ContractPause_Params"}
                       << QStringList{"edit_Ext_Contract_Num", "edit_Ext_ContractPayment_Limit",
                                      "edit_Ext_ContractDatetime_StartYear", "edit_Ext_ContractDatetime_RestartRangeTo",
                                      "edit_Ext_ContractPause_ParamsStartFrom"};
    QTest::newRow("1") << QStringList{"Карточка", "Приостановка"}
                       << QStringList{"Cust_NumRange", "Cust_NoContract", "CustPause_StopCust",
                                      "CustPause_StopCust_Params"}
                       << QStringList{"edit_Ext_Cust_NumRangeTo", "edit_Ext_CustPause_StopCust_ParamsStartTo"};
    QTest::newRow("2") << QStringList{"Основные параметры", "Характеристика объекта", "Тестовые параметры"}
                       << QStringList{"Obj_Type", "ObjXka_Floor", "ObjTest_Address"}
                       << QStringList{"comboBox_Ext_Obj_TypeValue", "edit_Ext_ObjXka_Floor",
                                      "edit_Ext_ObjTest_Address_Flat"};
    QTest::newRow("3") << QStringList{"Хозорган", "Ключи (электронные идентификаторы)", "Телефоны", "Адрес"}
                       << QStringList{"Xo_Filter", "Xo_FilterStatus", "XoPhone"}
                       << QStringList{"edit_Ext_Xo_FilterBirthPlace", "comboBox_Ext_Xo_FilterStatus",
                                      "edit_Ext_XoPhone",
                                      "checkBox_Ext_XoAddress_Common"};
    QTest::newRow("4") << QStringList{"Кроссировка", "Режим работы прибора", "Монтаж", "Обследование", "Оборудование",
                                      "Обслуживание"}
                       << QStringList{"TechCrossing_Frame", "TechMontage_OrgmontName", "TechInspect_InstallDate"}
                       << QStringList{"edit_Ext_TechCrossing_Frame", "comboBox_Ext_TechMontage_OrgmontName",
                                      "edit_Ext_TechInspect_InstallDateFrom"};
    QTest::newRow("5") << QStringList{"Дополнительные поля", "Электронная карта"}
                       << QStringList{"AdditionalField_2", "AdditionalField_Remark", "AdditionalMap_GzDist"}
                       << QStringList{"edit_Ext_AdditionalField_2", "button_CmpstrMode_Ext_AdditionalField_Remark",
                                      "edit_Ext_AdditionalMap_GzDistRangeFrom"};
    QTest::newRow("6") << QStringList{"Страхование"} << QStringList{"Insurance_OrginsurName"}
                       << QStringList{"edit_Ext_Insurance_OrginsurName"};
    QTest::newRow("7") << QStringList{"SMS-информирование"} << QStringList{"NotySms_OnlyEnabled", "NotySms_Phone"}
                       << QStringList{"edit_Ext_NotySms_Phone"};
    QTest::newRow("8") << QStringList{"Время и тактика"} << QStringList{"Guard_ExitTime", "Guard_AlertRegimeTzNoArm"}
                       << QStringList{"comboBox_CmpnumMode_Ext_Guard_ExitTime", "edit_Ext_Guard_AlertRegimeTzNoArm"};
}

void TestSearchCustLook::extTabs()
{
    QFETCH(QStringList, groups);
    QFETCH(QStringList, checks);
    QFETCH(QStringList, enabled);
    // The extended page is selected again on every row, since the pages rows may have left another
    // page showing.
    QTest::mouseClick(child(*dialog, "label_ViewMode_Ext"), Qt::LeftButton);
    auto* tabs = child<QTabWidget>(*dialog, "tabWidget_Ext");
    // Tag "3", for example, selects the fourth tab.
    const int index = QString::fromLatin1(QTest::currentDataTag()).toInt();
    tabs->setCurrentIndex(index);
    QCOMPARE(groupTitles(tabs->widget(index)), groups);
    // These boxes stay checked after the row ends, so later tabs are drawn with earlier criteria
    // still on.
    for (const QString& name : checks)
        child<QCheckBox>(*dialog, QStringLiteral("checkBox_Ext_") + name)->setChecked(true);
    for (const QString& name : enabled)
        QVERIFY2(child(*dialog, name)->isEnabled(), qPrintable(name));
    save(QStringLiteral("ext_%1").arg(index));
    // At its largest width, which the operator may give it, every criterion
    // of the tab reads whole.
    dialog->resize(dialog->maximumWidth(), dialog->height());
    // Layout requests are processed at once, so the widths that cutTexts measures already follow
    // the new size.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Measured at the widest size, before the dialog shrinks back.
    const QStringList cut = cutTexts(tabs->widget(index));
    save(QStringLiteral("ext_%1_widest").arg(index));
    // The width is restored before the check, because a failing QVERIFY2 returns at once and would
    // leave later rows at the widest size.
    dialog->resize(900, dialog->height());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));
}

// Creates the application and runs initTestCase, then every pages row, every extTabs row, then
// cleanupTestCase.
QTEST_MAIN(TestSearchCustLook)
#include "tst_searchcustlook.moc"
