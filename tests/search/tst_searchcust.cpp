// The search dialog's form on its own: the frame and its pages, the widget
// families the dialog finds by name, every widget the filter reads, and the
// enabling rules of every criterion, each on a fresh dialog.

#include "search/searchcust.h"

#include "uikit/models/plaindictmodel.h"

#include "uikit/widgets/qclickablelabel.h"
#include "uikit/widgets/qdateline.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Messages gathered by collectWarnings. It is filled only while formBuildsQuietly has
// collectWarnings installed, and that test compares it against an empty list.
QStringList warnings;

// Message handler with Qt's handler signature. The context is ignored and only the type and text
// matter. Each emission is recorded, duplicates included, so the final comparison shows every
// repetition.
void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Debug and info output is dropped, so only warnings and more severe messages (critical,
    // fatal) make formBuildsQuietly fail.
    if (type != QtDebugMsg && type != QtInfoMsg)
        warnings << message;
}

// Looks a child up by object name anywhere below the given object and casts it to T. T defaults to
// QWidget, so checks that only need isEnabled or a focus comparison can leave it out. The result
// is null when no child has that name and type. If several children share the name, one of them is
// returned, which is why readWidgets counts matches with findChildren instead.
template <typename T = QWidget>
T* child(const QObject& dialog, const QString& name)
{
    return dialog.findChild<T*>(name);
}

// Turns a space-separated list from a criterion row into a list. SkipEmptyParts makes an empty
// string yield an empty list, and "a  b" gives ["a", "b"] rather than an empty middle entry.
QStringList words(const QString& text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Counts the widgets whose object name matches the pattern anywhere in the name, because
// contains() is used, not an exact match. Patterns that must start at the beginning carry their
// own "^". Only QWidget children are counted, so button groups and other non-widget objects never
// add to the total.
int countNamed(const QObject& dialog, const QString& pattern)
{
    const QRegularExpression re(pattern);
    int n = 0;
    // findChildren searches the whole tree, so widgets nested in frames, tabs and the stacked
    // pages all count.
    for (QWidget* w : dialog.findChildren<QWidget*>())
        n += w->objectName().contains(re) ? 1 : 0;
    return n;
}

// Enabled state of every widget of the dialog, by object.
QHash<QWidget*, bool> enabledStates(const QWidget& dialog)
{
    // Keyed by pointer rather than name, so unnamed widgets such as the line edits inside spin
    // boxes are tracked too. criterion takes one snapshot before and one after checking a box and
    // compares them entry by entry.
    QHash<QWidget*, bool> states;
    for (QWidget* w : dialog.findChildren<QWidget*>())
        states.insert(w, w->isEnabled());
    return states;
}

bool insideAny(const QWidget* w, const QList<QWidget*>& roots)
{
    // True when w is one of the roots or lies anywhere below one. criterion uses it to decide
    // which widgets may change their enabled state when a box is checked.
    for (const QWidget* root : roots)
        if (w == root || root->isAncestorOf(w))
            return true;
    return false;
}

// Shows the extended page at the tab holding `w`.
void showTabOf(QWidget& dialog, QWidget* w)
{
    // Page 1 of the stack is page_Ext, as frame checks; it holds tabWidget_Ext.
    child<QStackedWidget>(dialog, QStringLiteral("stackedWidget"))->setCurrentIndex(1);
    auto* tabs = child<QTabWidget>(dialog, QStringLiteral("tabWidget_Ext"));
    // Selects the tab whose page contains w; when no page does, the current tab is left as it was.
    // Callers do this before checking where the focus went, so the widget and the editors it
    // enables sit on the visible tab.
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(w))
            tabs->setCurrentIndex(i);
}

// A dictionary entry as a Kernel connection hands it to the dialog's models.
SharedDinode dictEntry(int dict, int id, const char* label)
{
    // Only the id, the dictionary type and the UTF-8 label are set on the new node; the caller
    // chooses all three.
    SharedDinode node(new velmor::tvra::Dinode);
    node->id = id;
    node->type = dict;
    node->label = QString::fromUtf8(label);
    return node;
}

// Shown with a settlement and a street, as for a Kernel that has them (a
// Kernel without them leaves the quick page's pair on its text fields).
std::unique_ptr<SearchCust> shownDialog()
{
    // Each call builds a fresh dialog owned by the returned pointer, so rows never share widget
    // state.
    auto dialog = std::make_unique<SearchCust>();
    // The entries go into dictSettlements and dictStreets before show(), so they are already in
    // the models when the window first appears.
    dialog->dictSettlements->addDinode(dictEntry(286, 1, "Тверь"));
    dialog->dictStreets->addDinode(dictEntry(273, 2, "Мира"));
    // The window is shown and activated because criterion, addressPair and arrivalRadius compare
    // focusWidget() after clicks, and they do so only on a dialog built here.
    dialog->show();
    dialog->activateWindow();
    // A failed activation only logs a warning and the dialog is still returned. Any effect then
    // shows up as a failed focus check in the calling test.
    if (!QTest::qWaitForWindowActive(dialog.get()))
        qWarning("the dialog was not activated");
    return dialog;
}

// A text field of the form, not the line edit inside a spin box, a date field
// or a selector.
QLineEdit* ownLineEdit(QWidget* w)
{
    // qobject_cast yields null for anything that is not a QLineEdit, so non-edits fall through as
    // null.
    auto* edit = qobject_cast<QLineEdit*>(w);
    QWidget* owner = w->parentWidget();
    // A line edit whose direct parent is a spin box or a combo box is that widget's internal
    // editor. It is skipped so fillEditors and editorValues treat the spin box or selector as one
    // editor instead of writing to it or reading it twice.
    if (edit && (qobject_cast<QAbstractSpinBox*>(owner) || qobject_cast<QComboBox*>(owner)))
        return nullptr;
    return edit;
}

// Puts a recognisable value into every editor below the roots.
void fillEditors(const QList<QWidget*>& roots)
{
    // findChildren does not include the root itself, so it is prepended. An editor passed directly
    // as a root, such as edit_Ext_Contract_Num, is then filled as well.
    for (QWidget* root : roots) {
        QList<QWidget*> all = root->findChildren<QWidget*>();
        all.prepend(root);
        for (QWidget* w : all) {
            // The branch order decides what each widget gets. Own line edits get "47", date lines
            // are activated on a fixed date, integer spin boxes get 7 and double spin boxes 7.25.
            // setValue clamps to each box's range, so a box whose range excludes 7 keeps the
            // clamped value, and editorValues reads that back as is.
            if (QLineEdit* edit = ownLineEdit(w))
                edit->setText(QStringLiteral("47"));
            else if (auto* date = qobject_cast<QDateLine*>(w))
                date->activateDate(QDate(2024, 5, 17));
            else if (auto* spin = qobject_cast<QSpinBox*>(w))
                spin->setValue(7);
            else if (auto* real = qobject_cast<QDoubleSpinBox*>(w))
                real->setValue(7.25);
        }
    }
}

// The values fillEditors put below the roots, one text per editor.
QStringList editorValues(const QList<QWidget*>& roots)
{
    // Walks the same trees in the same order as fillEditors, so two calls on an unchanged form
    // give lists that compare element by element. A date line reports its ISO date when active and
    // "none" otherwise. Any spin box, integer or double, reports its displayed text, and own line
    // edits report their text.
    QStringList values;
    for (QWidget* root : roots) {
        QList<QWidget*> all = root->findChildren<QWidget*>();
        all.prepend(root);
        for (QWidget* w : all) {
            // The date-line test comes first, so a widget matching both this branch and the
            // spin-box branch is read as a date.
            if (auto* date = qobject_cast<QDateLine*>(w))
                values << (date->isActive() ? date->date().toString(Qt::ISODate) : QStringLiteral("none"));
            else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
                values << spin->text();
            else if (QLineEdit* edit = ownLineEdit(w))
                values << edit->text();
        }
    }
    return values;
}

// One criterion: its box (after "checkBox_Ext_") and caption, whether the form
// leaves the box enabled, whether it has an enabling slot, the widgets it
// enables, the one it gives the focus, the boxes it unchecks (after
// "checkBox_Ext_"), and the box that must be checked first for it to be usable.
void row(const char* box, const char* caption, bool boxEnabled, bool hasSlot, const char* enables, const char* focus,
         const char* unchecks, const char* within)
{
    // The box suffix doubles as the data tag, which criterion reads back with currentDataTag() to
    // build "checkBox_Ext_" + tag. Values are streamed in the same order as the columns
    // criterion_data adds, which QFETCH requires. enables and unchecks go through words(), so ""
    // means none. focus and within stay strings, where empty means no focus check and no outer
    // box.
    QTest::newRow(box) << QString::fromUtf8(caption) << boxEnabled << hasSlot << words(QString::fromLatin1(enables))
                       << QString::fromLatin1(focus) << words(QString::fromLatin1(unchecks))
                       << QString::fromLatin1(within);
}

void classRows(const char* className, std::initializer_list<const char*> names)
{
    // One row per object name, tagged with that name. readWidgets looks the widget up by the tag
    // and compares its class with the row's className.
    for (const char* name : names)
        QTest::newRow(name) << QString::fromLatin1(className);
}

} // namespace

// Each private slot is a QtTest test function, run in declaration order, and each _data slot fills
// the rows of the test of the same name. Apart from readDialog, every test builds its own dialog,
// so checks that change the form cannot leak into the next test.
class TestSearchCust : public QObject
{
    Q_OBJECT

private slots:
    void formBuildsQuietly();
    void frame();
    void families();
    void readWidgets_data();
    void readWidgets();
    void criterion_data();
    void criterion();
    void startState();
    void anyField();
    void addressPair_data();
    void addressPair();
    void pauseKinds();
    void innerPauseKept();
    void xoFilterGroups();
    void periodChoice_data();
    void periodChoice();
    void arrivalRadius();
    void deviceType();
    void typedRanges_data();
    void typedRanges();
    void viewSwitch();
    void focusChain();

private:
    // The form readWidgets looks into, built once for all its rows: it only
    // reads it, and building the whole form for each of some three hundred
    // widgets took most of the test's time (over a quarter of an hour in the
    // instrumented build).
    std::unique_ptr<SearchCust> readDialog;
};

void TestSearchCust::formBuildsQuietly()
{
    // Cleared first, so the comparison only sees messages from this construction.
    warnings.clear();
    // The previous handler is kept and restored afterwards, so later tests log through it again.
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    {
        // The inner scope destroys the dialog while collectWarnings is still installed, so
        // warnings raised on destruction fail the test too.
        SearchCust dialog;
        dialog.show();
        // Waiting for exposure lets the first show and paint run inside the handler's reach, so
        // warnings that only appear on display are caught as well.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    }
    qInstallMessageHandler(previous);
    // Comparing with an empty list makes QtTest print every collected message on failure.
    QCOMPARE(warnings, QStringList());
}

void TestSearchCust::frame()
{
    // A named parent shows that the dialog's own object name does not come from its parent.
    QWidget parent;
    parent.setObjectName(QStringLiteral("named"));
    SearchCust dialog(&parent);
    QCOMPARE(dialog.objectName(), QStringLiteral("SearchCust"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Параметры фильтра"));
    // Minimum and maximum share the height 750, so only the width can vary, between 900 and 1024.
    QCOMPARE(dialog.minimumSize(), QSize(900, 750));
    QCOMPARE(dialog.maximumSize(), QSize(1024, 750));
    // The operator cannot stretch it past those bounds.
    dialog.resize(1400, 300);
    // resize is clamped on each axis: a width of 1400 is cut to 1024 and a height of 300 is raised
    // to 750.
    QCOMPARE(dialog.size(), QSize(1024, 750));
    dialog.resize(600, 1000);
    // The other direction: a width of 600 is raised to 900 and a height of 1000 is cut to 750.
    QCOMPARE(dialog.size(), QSize(900, 750));

    auto* box = child<QDialogButtonBox>(dialog, QStringLiteral("buttonBox"));
    // Ok, Cancel and Reset, and no other standard button.
    QCOMPARE(box->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Reset);

    auto* stack = child<QStackedWidget>(dialog, QStringLiteral("stackedWidget"));
    // The stack holds exactly three pages, in the order checked below, and opens on the quick page
    // at index 0.
    QCOMPARE(stack->count(), 3);
    const QStringList pages{QStringLiteral("page_Quick"), QStringLiteral("page_Ext"), QStringLiteral("page_Temp")};
    for (int i = 0; i < pages.size(); ++i)
        QCOMPARE(stack->widget(i)->objectName(), pages.at(i));
    QCOMPARE(stack->currentIndex(), 0);

    auto* tabs = child<QTabWidget>(dialog, QStringLiteral("tabWidget_Ext"));
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    // The nine tab titles in order; the extended page opens on its first tab.
    QCOMPARE(titles, (QStringList{"Договор", "Карточка", "Объект", "Хозорганы", "Технические", "Доп. инф.",
                                  "Страхование", "Информирование", "Охрана"}));
    QCOMPARE(tabs->currentIndex(), 0);

    // Each pair is a caption label and its text, in stack-page order, so the loop index is also
    // the page the caption must point to.
    const QList<QPair<QString, QString>> captions{
        {"label_ViewMode_Quick", "Быстрый фильтр"},
        {"label_ViewMode_Ext", "Расширеный фильтр"},
        {"label_ViewMode_Temp", "Использовать готовые шаблоны"}};
    for (int i = 0; i < captions.size(); ++i) {
        auto* caption = child<QClickableLabel>(dialog, captions.at(i).first);
        QVERIFY2(caption, qPrintable(captions.at(i).first));
        QCOMPARE(caption->text(), captions.at(i).second);
        // stackPage ties each caption to its page, and viewSwitch relies on it to compute the
        // expected page after a click.
        QCOMPARE(caption->property("stackPage").toInt(), i);
        QCOMPARE(caption->property("styleclass").toString(), QStringLiteral("link"));
        QVERIFY(caption->font().bold());
        QCOMPARE(caption->cursor().shape(), Qt::PointingHandCursor);
        // Equal minimum and maximum widths give each caption a fixed width.
        QCOMPARE(caption->minimumWidth(), caption->maximumWidth());
        // Only the first caption starts grey, matching the quick page the stack opens on.
        // viewSwitch shows the grey style moving to whichever caption is clicked.
        QCOMPARE(caption->styleSheet(), i == 0 ? QStringLiteral("color:gray;") : QString());
    }
    QCOMPARE(child<QLabel>(dialog, QStringLiteral("label_27"))->text(), QStringLiteral("/"));

    // QButtonGroup is a QObject, not a widget, so it is looked up with findChild directly rather
    // than through child(), which would cast it to QWidget.
    auto* templates = dialog.findChild<QButtonGroup*>(QStringLiteral("buttonGroup_Temp"));
    QVERIFY(templates);
    QCOMPARE(templates->buttons().size(), 3);
    // Radio ids 1 to 3 match their templateId properties. All three sit in the one group, and only
    // the first starts checked.
    for (int id = 1; id <= 3; ++id) {
        auto* radio = child<QRadioButton>(dialog, QStringLiteral("radio_Temp_%1").arg(id));
        QCOMPARE(radio->property("templateId").toInt(), id);
        QCOMPARE(radio->group(), templates);
        QCOMPARE(radio->isChecked(), id == 1);
    }
}

void TestSearchCust::families()
{
    SearchCust dialog;
    // Each count pins the size of a family the dialog finds by name, so adding, removing or
    // renaming such a widget in the form changes it. Only the first pattern is anchored; the
    // others may match after any prefix, as "\\w+_XoKey_Enter" does for button_Quick_XoKey_Enter.
    QCOMPARE(countNamed(dialog, QStringLiteral("^checkBox_Ext_")), 88);
    QCOMPARE(countNamed(dialog, QStringLiteral("button_CmpstrMode_\\w+")), 29);
    QCOMPARE(countNamed(dialog, QStringLiteral("comboBox_CmpnumMode_\\w+")), 17);
    QCOMPARE(countNamed(dialog, QStringLiteral("\\w+_XoKey_Enter")), 2);
    QCOMPARE(countNamed(dialog, QStringLiteral("label_ViewMode_\\w+")), 3);
    // findChildren with a regular expression also matches anywhere in the name. The cast checks
    // that every member of the family is a tool button.
    for (QWidget* w : dialog.findChildren<QWidget*>(QRegularExpression(QStringLiteral("button_CmpstrMode_\\w+")))) {
        auto* button = qobject_cast<QToolButton*>(w);
        QVERIFY2(button, qPrintable(w->objectName()));
        QVERIFY(button->autoRaise());
        // NoFocus keeps these mode buttons from taking keyboard focus, so Tab does not stop on
        // them.
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        // The form leaves the caption empty; the dialog shows the mode.
        QCOMPARE(button->text(), QStringLiteral("Ф"));
    }
    for (QWidget* w : dialog.findChildren<QWidget*>(QRegularExpression(QStringLiteral("\\w+_XoKey_Enter")))) {
        auto* button = qobject_cast<QToolButton*>(w);
        QVERIFY2(button, qPrintable(w->objectName()));
        // Both enter buttons must carry an icon.
        QVERIFY(!button->icon().isNull());
        // Not disabled itself; the extended page's follows its group.
        QVERIFY2(!button->testAttribute(Qt::WA_ForceDisabled), qPrintable(button->objectName()));
    }
}

void TestSearchCust::readWidgets_data()
{
    // The column holds the exact class name expected from the widget's meta-object.
    QTest::addColumn<QString>("className");
    // Every row is tagged with an object name, and the lists are grouped by expected class. A
    // widget whose class changes in the form must move to another list here.
    classRows("QLineEdit",
              {"edit_Ext_AdditionalField_1", "edit_Ext_AdditionalField_2", "edit_Ext_AdditionalField_3",
               "edit_Ext_AdditionalField_4", "edit_Ext_AdditionalField_5", "edit_Ext_AdditionalField_Remark",
               "edit_Ext_Contract_Lit", "edit_Ext_Contract_Num", "edit_Ext_Cust_Num",
               "edit_Ext_Insurance_OrginsurName", "edit_Ext_NotySms_Phone", "edit_Ext_ObjTest_Address_Building",
               "edit_Ext_ObjTest_Address_City", "edit_Ext_ObjTest_Address_Flat", "edit_Ext_ObjTest_Address_House",
               "edit_Ext_ObjTest_Address_Housing", "edit_Ext_ObjTest_Address_Section",
               "edit_Ext_ObjTest_Address_Street", "edit_Ext_ObjTest_Phone", "edit_Ext_ObjTest_Xka",
               "edit_Ext_ObjXka_Floor", "edit_Ext_ObjXka_Front", "edit_Ext_ObjXka_RoomCount",
               "edit_Ext_ObjXka_WndBack", "edit_Ext_ObjXka_WndCount", "edit_Ext_ObjXka_WndFront",
               "edit_Ext_ObjXka_WndSide", "edit_Ext_Obj_Name", "edit_Ext_Obj_Penal", "edit_Ext_TechCrossing_Frame",
               "edit_Ext_TechCrossing_Pintle", "edit_Ext_XoAddress_Building", "edit_Ext_XoAddress_City",
               "edit_Ext_XoAddress_Flat", "edit_Ext_XoAddress_House", "edit_Ext_XoAddress_Housing",
               "edit_Ext_XoAddress_Section", "edit_Ext_XoAddress_Street", "edit_Ext_XoKey", "edit_Ext_XoPhone",
               "edit_Ext_Xo_FilterBirthDay", "edit_Ext_Xo_FilterBirthPlace", "edit_Ext_Xo_FilterBirthYear",
               "edit_Ext_Xo_FilterName", "edit_Ext_Xo_FilterPatronymic", "edit_Ext_Xo_FilterSurname",
               "edit_Quick_AnyField", "edit_Quick_ContractLit", "edit_Quick_ContractNum",
               "edit_Quick_CustAddress_Building", "edit_Quick_CustAddress_City", "edit_Quick_CustAddress_Flat",
               "edit_Quick_CustAddress_House", "edit_Quick_CustAddress_Housing", "edit_Quick_CustAddress_Section",
               "edit_Quick_CustAddress_Street", "edit_Quick_CustName", "edit_Quick_CustNum", "edit_Quick_CustPhone",
               "edit_Quick_XoKey", "edit_Quick_XoPhone", "edit_Quick_XoSurname"});
    // Integer spin boxes, among them the day, month and year parts of the contract dates and the
    // arrival-radius fields that typedRanges and arrivalRadius type into.
    classRows("QSpinBox",
              {"edit_Ext_AdditionalMap_GzDistRangeFrom", "edit_Ext_AdditionalMap_GzDistRangeTo",
               "edit_Ext_AdditionalMap_GzDistValue", "edit_Ext_ContractDatetime_ExpireDay",
               "edit_Ext_ContractDatetime_ExpireMonth", "edit_Ext_ContractDatetime_ExpireYear",
               "edit_Ext_ContractDatetime_RestartDay", "edit_Ext_ContractDatetime_RestartMonth",
               "edit_Ext_ContractDatetime_RestartYear", "edit_Ext_ContractDatetime_StartDay",
               "edit_Ext_ContractDatetime_StartMonth", "edit_Ext_ContractDatetime_StartYear",
               "edit_Ext_ContractPayment_Discount", "edit_Ext_ContractPayment_Sum",
               "edit_Ext_ContractPayment_Valuation", "edit_Ext_Cust_NumRangeFrom", "edit_Ext_Cust_NumRangeTo",
               "edit_Ext_Guard_AlertRegimeTzNoArm", "edit_Ext_Guard_AlertRegimeTzNoDisarm",
               "edit_Ext_Guard_EnterTime", "edit_Ext_Guard_ExitTime", "edit_Ext_Guard_PreventRegimeTzArm",
               "edit_Ext_TechDevice_SerialNum"});
    classRows("QDoubleSpinBox", {"edit_Ext_ContractPayment_Limit"});
    // Rows compare the exact class name, so only widgets that are exactly QDateLine pass here.
    classRows("QDateLine",
              {"edit_Ext_ContractDatetime_RestartRangeFrom", "edit_Ext_ContractDatetime_RestartRangeTo",
               "edit_Ext_ContractDatetime_StartRangeFrom", "edit_Ext_ContractDatetime_StartRangeTo",
               "edit_Ext_ContractPause_ParamsEndFrom", "edit_Ext_ContractPause_ParamsEndTo",
               "edit_Ext_ContractPause_ParamsStartFrom", "edit_Ext_ContractPause_ParamsStartTo",
               "edit_Ext_CustPause_StopCust_ParamsEndFrom", "edit_Ext_CustPause_StopCust_ParamsEndTo",
               "edit_Ext_CustPause_StopCust_ParamsStartFrom", "edit_Ext_CustPause_StopCust_ParamsStartTo",
               "edit_Ext_CustPause_StopSupport_ParamsEndFrom", "edit_Ext_CustPause_StopSupport_ParamsEndTo",
               "edit_Ext_CustPause_StopSupport_ParamsStartFrom", "edit_Ext_CustPause_StopSupport_ParamsStartTo",
               "edit_Ext_TechInspect_InspectDateFrom", "edit_Ext_TechInspect_InspectDateTo",
               "edit_Ext_TechInspect_InstallDateFrom", "edit_Ext_TechInspect_InstallDateTo"});
    classRows("QComboBox",
              {"comboBox_CmpnumMode_Ext_AdditionalMap_GzDistValue",
               "comboBox_CmpnumMode_Ext_ContractPayment_Discount", "comboBox_CmpnumMode_Ext_ContractPayment_Limit",
               "comboBox_CmpnumMode_Ext_ContractPayment_Sum", "comboBox_CmpnumMode_Ext_ContractPayment_Valuation",
               "comboBox_CmpnumMode_Ext_Guard_AlertRegimeTzNoArm",
               "comboBox_CmpnumMode_Ext_Guard_AlertRegimeTzNoDisarm", "comboBox_CmpnumMode_Ext_Guard_EnterTime",
               "comboBox_CmpnumMode_Ext_Guard_ExitTime", "comboBox_CmpnumMode_Ext_Guard_PreventRegimeTzArm",
               "comboBox_CmpnumMode_Ext_ObjXka_Floor", "comboBox_CmpnumMode_Ext_ObjXka_Front",
               "comboBox_CmpnumMode_Ext_ObjXka_RoomCount", "comboBox_CmpnumMode_Ext_ObjXka_WndBack",
               "comboBox_CmpnumMode_Ext_ObjXka_WndCount", "comboBox_CmpnumMode_Ext_ObjXka_WndFront",
               "comboBox_CmpnumMode_Ext_ObjXka_WndSide", "comboBox_Dict_Ext_ObjTest_Address_City",
               "comboBox_Dict_Ext_ObjTest_Address_Street", "comboBox_Dict_Ext_XoAddress_City",
               "comboBox_Dict_Ext_XoAddress_Street", "comboBox_Dict_Quick_CustAddress_City",
               "comboBox_Dict_Quick_CustAddress_Street", "comboBox_Ext_Obj_Category", "comboBox_Ext_Obj_Officer",
               "comboBox_Ext_Obj_Open", "comboBox_Ext_Obj_Orgreag", "comboBox_Ext_Obj_TypeValue",
               "comboBox_Ext_TechMontage_OrgmontName", "comboBox_Ext_TechService_OrgservName",
               "comboBox_Ext_Xo_FilterBirthMonth", "comboBox_Ext_Xo_FilterStatus"});
    classRows("QRadioButton",
              {"radio_CmpstrModeD_Ext_ObjTest_Address_City", "radio_CmpstrModeD_Ext_ObjTest_Address_Street",
               "radio_CmpstrModeD_Ext_XoAddress_City", "radio_CmpstrModeD_Ext_XoAddress_Street",
               "radio_CmpstrModeD_Quick_CustAddress_City", "radio_CmpstrModeD_Quick_CustAddress_Street",
               "radio_CmpstrModeF_Ext_ObjTest_Address_City", "radio_CmpstrModeF_Ext_ObjTest_Address_Street",
               "radio_CmpstrModeF_Ext_XoAddress_City", "radio_CmpstrModeF_Ext_XoAddress_Street",
               "radio_CmpstrModeF_Quick_CustAddress_City", "radio_CmpstrModeF_Quick_CustAddress_Street",
               "radio_Ext_AdditionalMap_GzDistRange", "radio_Ext_AdditionalMap_GzDistValue",
               "radio_Ext_ContractPause_ParamsEnd", "radio_Ext_ContractPause_ParamsStart",
               "radio_Ext_CustPause_StopCust_ParamsEnd", "radio_Ext_CustPause_StopCust_ParamsStart",
               "radio_Ext_CustPause_StopSupport_ParamsEnd", "radio_Ext_CustPause_StopSupport_ParamsStart",
               "radio_Ext_Obj_TypeList", "radio_Ext_Obj_TypeValue", "radio_Temp_1", "radio_Temp_2", "radio_Temp_3"});
    // Includes the two quick-page boxes, which the "^checkBox_Ext_" count in families leaves out.
    classRows("QCheckBox",
              {"checkBox_Ext_AdditionalField_1", "checkBox_Ext_AdditionalField_2", "checkBox_Ext_AdditionalField_3",
               "checkBox_Ext_AdditionalField_4", "checkBox_Ext_AdditionalField_5",
               "checkBox_Ext_AdditionalField_Remark", "checkBox_Ext_AdditionalMap_GzDist",
               "checkBox_Ext_AdditionalMap_OnlyBinded", "checkBox_Ext_AdditionalMap_OnlyUnbinded",
               "checkBox_Ext_ContractDatetime_Expire", "checkBox_Ext_ContractDatetime_Restart",
               "checkBox_Ext_ContractDatetime_RestartRange", "checkBox_Ext_ContractDatetime_Start",
               "checkBox_Ext_ContractDatetime_StartRange", "checkBox_Ext_ContractPause_Exists",
               "checkBox_Ext_ContractPause_Params", "checkBox_Ext_ContractPayment_Discount",
               "checkBox_Ext_ContractPayment_ExempType", "checkBox_Ext_ContractPayment_Limit",
               "checkBox_Ext_ContractPayment_Sum", "checkBox_Ext_ContractPayment_Valuation",
               "checkBox_Ext_Contract_Lit", "checkBox_Ext_Contract_Num", "checkBox_Ext_CustPause_Not",
               "checkBox_Ext_CustPause_StopCust", "checkBox_Ext_CustPause_StopCust_Params",
               "checkBox_Ext_CustPause_StopSupport", "checkBox_Ext_CustPause_StopSupport_Params",
               "checkBox_Ext_Cust_HasContract", "checkBox_Ext_Cust_IncludeDisabled", "checkBox_Ext_Cust_NoContract",
               "checkBox_Ext_Cust_Num", "checkBox_Ext_Cust_NumRange", "checkBox_Ext_Cust_OnlyLead",
               "checkBox_Ext_Guard_AlertRegimeTzNoArm", "checkBox_Ext_Guard_AlertRegimeTzNoDisarm",
               "checkBox_Ext_Guard_DisarmTime", "checkBox_Ext_Guard_EnterTime", "checkBox_Ext_Guard_ExitTime",
               "checkBox_Ext_Guard_PreventRegimeTzArm", "checkBox_Ext_Guard_RegimeTz",
               "checkBox_Ext_Guard_TacticType", "checkBox_Ext_Guard_TroubleTime", "checkBox_Ext_Insurance_Exists",
               "checkBox_Ext_Insurance_OrginsurName", "checkBox_Ext_NotySms_OnlyDisabled",
               "checkBox_Ext_NotySms_OnlyEnabled", "checkBox_Ext_NotySms_Phone", "checkBox_Ext_ObjTest_Address",
               "checkBox_Ext_ObjTest_Phone", "checkBox_Ext_ObjTest_Xka", "checkBox_Ext_ObjXka_Balkon",
               "checkBox_Ext_ObjXka_Building", "checkBox_Ext_ObjXka_Floor", "checkBox_Ext_ObjXka_Front",
               "checkBox_Ext_ObjXka_RoomCount", "checkBox_Ext_ObjXka_WndBack", "checkBox_Ext_ObjXka_WndCount",
               "checkBox_Ext_ObjXka_WndFront", "checkBox_Ext_ObjXka_WndSide", "checkBox_Ext_Obj_Category",
               "checkBox_Ext_Obj_Name", "checkBox_Ext_Obj_Officer", "checkBox_Ext_Obj_Open",
               "checkBox_Ext_Obj_Orgreag", "checkBox_Ext_Obj_Penal", "checkBox_Ext_Obj_Type",
               "checkBox_Ext_TechCrossing_ATC", "checkBox_Ext_TechCrossing_Frame", "checkBox_Ext_TechCrossing_Pintle",
               "checkBox_Ext_TechCrossing_Techname", "checkBox_Ext_TechDeviceType",
               "checkBox_Ext_TechDevice_SerialNum", "checkBox_Ext_TechDevice_Tz",
               "checkBox_Ext_TechInspect_InspectDate", "checkBox_Ext_TechInspect_InstallDate",
               "checkBox_Ext_TechMode_Test", "checkBox_Ext_TechMontage_OrgmontExists",
               "checkBox_Ext_TechMontage_OrgmontName", "checkBox_Ext_TechMontage_OrgmontNonexists",
               "checkBox_Ext_TechService_OrgservExists", "checkBox_Ext_TechService_OrgservName",
               "checkBox_Ext_TechService_OrgservNonexists", "checkBox_Ext_XoAddress_Common", "checkBox_Ext_XoKey",
               "checkBox_Ext_XoPhone", "checkBox_Ext_Xo_Filter", "checkBox_Ext_Xo_FilterStatus",
               "checkBox_Quick_AnyField", "checkBox_Quick_IncludeDisabledCusts"});
    classRows("QToolButton",
              {"button_CmpstrMode_Ext_AdditionalField_1", "button_CmpstrMode_Ext_AdditionalField_2",
               "button_CmpstrMode_Ext_AdditionalField_3", "button_CmpstrMode_Ext_AdditionalField_4",
               "button_CmpstrMode_Ext_AdditionalField_5", "button_CmpstrMode_Ext_AdditionalField_Remark",
               "button_CmpstrMode_Ext_ObjTest_Address_Building", "button_CmpstrMode_Ext_ObjTest_Address_Flat",
               "button_CmpstrMode_Ext_ObjTest_Address_House", "button_CmpstrMode_Ext_ObjTest_Address_Housing",
               "button_CmpstrMode_Ext_ObjTest_Address_Section", "button_CmpstrMode_Ext_ObjTest_Phone",
               "button_CmpstrMode_Ext_XoAddress_Building", "button_CmpstrMode_Ext_XoAddress_Flat",
               "button_CmpstrMode_Ext_XoAddress_House", "button_CmpstrMode_Ext_XoAddress_Housing",
               "button_CmpstrMode_Ext_XoAddress_Section", "button_CmpstrMode_Ext_XoPhone",
               "button_CmpstrMode_Quick_AnyField", "button_CmpstrMode_Quick_ContractLit",
               "button_CmpstrMode_Quick_CustAddress_Building", "button_CmpstrMode_Quick_CustAddress_Flat",
               "button_CmpstrMode_Quick_CustAddress_House", "button_CmpstrMode_Quick_CustAddress_Housing",
               "button_CmpstrMode_Quick_CustAddress_Section", "button_CmpstrMode_Quick_CustName",
               "button_CmpstrMode_Quick_CustPhone", "button_CmpstrMode_Quick_XoPhone",
               "button_CmpstrMode_Quick_XoSurname"});
}

void TestSearchCust::readWidgets()
{
    // Builds the shared dialog on the first row and reuses it for the rest. It is never shown,
    // because only names and classes are read.
    QFETCH(QString, className);
    if (!readDialog)
        readDialog = std::make_unique<SearchCust>();
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    // findChildren with a string matches whole names exactly. The count of one therefore fails
    // both for a missing widget and for a duplicated name.
    const QList<QWidget*> found = readDialog->findChildren<QWidget*>(name);
    QCOMPARE(found.size(), 1);
    // The class name comes from the meta-object, so the widget must be exactly of the listed
    // class. A subclass reports its own name and fails, unlike a qobject_cast check.
    QCOMPARE(QString::fromLatin1(found.first()->metaObject()->className()), className);
}

void TestSearchCust::criterion_data()
{
    // Column order must match the order in which row() streams its values.
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("boxEnabled");
    QTest::addColumn<bool>("hasSlot");
    QTest::addColumn<QStringList>("enables");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QStringList>("unchecks");
    QTest::addColumn<QString>("within");
    // The simplest shape: the box enables one text field and gives it the focus.
    row("Contract_Num", "Номер договора", true, true, "edit_Ext_Contract_Num", "edit_Ext_Contract_Num", "", "");
    row("Contract_Lit", "Литерный номер договора", true, true,
        "edit_Ext_Contract_Lit", "edit_Ext_Contract_Lit", "", "");
    // Numeric criteria enable a comparison selector and a value editor together, and the focus
    // goes to the value.
    row("ContractPayment_Sum", "Сумма оплаты", true, true,
        "comboBox_CmpnumMode_Ext_ContractPayment_Sum edit_Ext_ContractPayment_Sum",
        "edit_Ext_ContractPayment_Sum", "", "");
    row("ContractPayment_Valuation", "Сумма оценки", true, true,
        "comboBox_CmpnumMode_Ext_ContractPayment_Valuation edit_Ext_ContractPayment_Valuation",
        "edit_Ext_ContractPayment_Valuation", "", "");
    // boxEnabled is false here because the form itself disables the box. criterion still checks it
    // in code and expects its slot to enable the selector.
    row("ContractPayment_ExempType", "Тип льготы", false, true, "comboBox_Ext_ContractPayment_ExempType", "", "", "");
    row("ContractPayment_Discount", "Скидка %", true, true,
        "comboBox_CmpnumMode_Ext_ContractPayment_Discount edit_Ext_ContractPayment_Discount",
        "edit_Ext_ContractPayment_Discount", "", "");
    row("ContractPayment_Limit", "Лимит", true, true,
        "comboBox_CmpnumMode_Ext_ContractPayment_Limit edit_Ext_ContractPayment_Limit",
        "edit_Ext_ContractPayment_Limit", "", "");
    // A whole frame is enabled, and the focus goes to its day field.
    row("ContractDatetime_Start", "Дата заключения", true, true,
        "frame_Ext_ContractDatetime_Start", "edit_Ext_ContractDatetime_StartDay", "", "");
    // Range criteria enable a frame of date lines and name no focus target, so no focus check runs
    // for them.
    row("ContractDatetime_StartRange", "Дата заключения", true, true,
        "frame_Ext_ContractDatetime_StartRange", "", "", "");
    row("ContractDatetime_Restart", "Дата перезаключения", true, true,
        "frame_Ext_ContractDatetime_Restart", "edit_Ext_ContractDatetime_RestartDay", "", "");
    row("ContractDatetime_RestartRange", "Дата перезаключения", true, true,
        "frame_Ext_ContractDatetime_RestartRange", "", "", "");
    row("ContractDatetime_Expire", "Дата окончания", true, true,
        "frame_Ext_ContractDatetime_Expire", "edit_Ext_ContractDatetime_ExpireDay", "", "");
    // No enabling slot and an empty enables list: checking this box must change no widget's
    // enabled state at all.
    row("ContractPause_Exists", "Есть приостановка", true, false, "", "", "", "");
    row("ContractPause_Params", "Параметры приостановки:", true, true, "frame_Ext_ContractPause_Params", "", "", "");
    row("Cust_Num", "Номер", true, true, "edit_Ext_Cust_Num", "edit_Ext_Cust_Num", "", "");
    row("Cust_NumRange", "Номера", true, true, "frame_Ext_Cust_NumRange", "", "", "");
    row("Cust_OnlyLead", "Только направления", true, false, "", "", "", "");
    // These two exclude each other. Checking either unchecks the other, and neither enables
    // anything.
    row("Cust_HasContract", "Только карточки, имеющие договор", true, true, "", "", "Cust_NoContract", "");
    row("Cust_NoContract", "Только карточки без договора", true, true, "", "", "Cust_HasContract", "");
    row("Cust_IncludeDisabled", "Показывать карточки отключенных шлейфов", true, false, "", "", "", "");
    // One box unchecks two others, and each of those rows unchecks this one in turn.
    row("CustPause_Not", "Карточки без приостановки", true, true,
        "", "", "CustPause_StopCust CustPause_StopSupport", "");
    row("CustPause_StopCust", "Есть приостановка по карточке", true, true,
        "frame_Ext_CustPause_StopCust", "", "CustPause_Not", "");
    // within names the outer box. criterion checks it first so this frame lies in an enabled part
    // of the form, and this box's own effect is then measured from that state.
    row("CustPause_StopCust_Params", "Параметры приостановки", true, true,
        "frame_Ext_CustPause_StopCust_Params", "", "", "CustPause_StopCust");
    row("CustPause_StopSupport", "Есть приостановка обслуживания", true, true,
        "frame_Ext_CustPause_StopSupport", "", "CustPause_Not", "");
    row("CustPause_StopSupport_Params", "Параметры приостановки", true, true,
        "frame_Ext_CustPause_StopSupport_Params", "", "", "CustPause_StopSupport");
    row("Obj_Name", "Наименование", true, true, "edit_Ext_Obj_Name", "edit_Ext_Obj_Name", "", "");
    row("Obj_Category", "Категория объекта", true, true, "comboBox_Ext_Obj_Category", "", "", "");
    row("Obj_Open", "Вскрытие объекта", true, true, "comboBox_Ext_Obj_Open", "", "", "");
    row("Obj_Officer", "Принял на хранение", true, true, "comboBox_Ext_Obj_Officer", "", "", "");
    row("Obj_Orgreag", "Реагирование", true, true, "comboBox_Ext_Obj_Orgreag", "", "", "");
    row("Obj_Penal", "Пенал", true, true, "edit_Ext_Obj_Penal", "edit_Ext_Obj_Penal", "", "");
    row("Obj_Type", "Тип объекта", true, true, "frame_Ext_Obj_Type", "", "", "");
    row("ObjXka_Front", "Подъезд", true, true,
        "comboBox_CmpnumMode_Ext_ObjXka_Front edit_Ext_ObjXka_Front", "edit_Ext_ObjXka_Front", "", "");
    row("ObjXka_Floor", "Этаж", true, true,
        "comboBox_CmpnumMode_Ext_ObjXka_Floor edit_Ext_ObjXka_Floor", "edit_Ext_ObjXka_Floor", "", "");
    row("ObjXka_RoomCount", "Комнат", true, true,
        "comboBox_CmpnumMode_Ext_ObjXka_RoomCount edit_Ext_ObjXka_RoomCount", "edit_Ext_ObjXka_RoomCount", "", "");
    row("ObjXka_WndCount", "Окон всего", true, true,
        "comboBox_CmpnumMode_Ext_ObjXka_WndCount edit_Ext_ObjXka_WndCount", "edit_Ext_ObjXka_WndCount", "", "");
    row("ObjXka_WndFront", "Фасад", true, true,
        "comboBox_CmpnumMode_Ext_ObjXka_WndFront edit_Ext_ObjXka_WndFront", "edit_Ext_ObjXka_WndFront", "", "");
    row("ObjXka_WndSide", "Торец", true, true,
        "comboBox_CmpnumMode_Ext_ObjXka_WndSide edit_Ext_ObjXka_WndSide", "edit_Ext_ObjXka_WndSide", "", "");
    row("ObjXka_WndBack", "Тыл", true, true,
        "comboBox_CmpnumMode_Ext_ObjXka_WndBack edit_Ext_ObjXka_WndBack", "edit_Ext_ObjXka_WndBack", "", "");
    row("ObjXka_Balkon", "Балкон", false, true, "comboBox_Ext_ObjXka_Balkon", "", "", "");
    row("ObjXka_Building", "Тип постройки", false, true, "comboBox_Ext_ObjXka_Building", "", "", "");
    row("ObjTest_Xka", "Характеристика", true, true, "edit_Ext_ObjTest_Xka", "edit_Ext_ObjTest_Xka", "", "");
    row("ObjTest_Phone", "Номер телефона", true, true, "frame_Ext_ObjTest_Phone", "edit_Ext_ObjTest_Phone", "", "");
    row("ObjTest_Address", "Адрес объекта", true, true, "frame_Ext_ObjTest_Address", "", "", "");
    // The holder filter enables its own frame and the three holder groups. The holder rows that
    // follow depend on it through within.
    row("Xo_Filter", "Фильтр по хоз. орану", true, true,
        "frame_Ext_Xo_Filter groupBox_Ext_XoKey groupBox_Ext_XoPhone groupBox_Ext_XoAddress", "", "", "");
    // Holder criteria name the filter in within. The holder groups are disabled on their own in a
    // fresh form (see startState), so without the filter these editors could not become enabled.
    row("Xo_FilterStatus", "Статус хозоргана", true, true, "comboBox_Ext_Xo_FilterStatus", "", "", "Xo_Filter");
    row("XoKey", "Ключ хозоргана", true, true, "frame_Ext_XoKey", "", "", "Xo_Filter");
    row("XoPhone", "Телефоны хозоргана", true, true, "frame_Ext_XoPhone", "", "", "Xo_Filter");
    row("XoAddress_Common", "Адрес хозоргана", true, true, "frame_Ext_XoAddress_Common", "", "", "Xo_Filter");
    row("TechCrossing_ATC", "АТС", false, true, "comboBox_Ext_TechCrossing_ATC", "", "", "");
    row("TechCrossing_Frame", "Рамка", true, true,
        "edit_Ext_TechCrossing_Frame", "edit_Ext_TechCrossing_Frame", "", "");
    row("TechCrossing_Pintle", "Штифт", true, true,
        "edit_Ext_TechCrossing_Pintle", "edit_Ext_TechCrossing_Pintle", "", "");
    row("TechCrossing_Techname", "Техник (ФИО)", false, true, "comboBox_Ext_TechCrossing_Techname", "", "", "");
    row("TechMode_Test", "режим \"ПРОВЕРКА\"", true, false, "", "", "", "");
    row("TechMontage_OrgmontExists", "Только карточки с монтажной организацией", true, true,
        "", "", "TechMontage_OrgmontNonexists", "");
    // The unchecking is one-sided here: "Nonexists" clears both "Exists" and the name selector,
    // while the name selector clears only "Nonexists".
    row("TechMontage_OrgmontNonexists", "Только карточки без монтажной организации", true, true,
        "", "", "TechMontage_OrgmontExists TechMontage_OrgmontName", "");
    row("TechMontage_OrgmontName", "Монтажная организация", true, true,
        "comboBox_Ext_TechMontage_OrgmontName", "", "TechMontage_OrgmontNonexists", "");
    row("TechInspect_InspectDate", "Дата обследования", true, true, "frame_Ext_TechInspect_InspectDate", "", "", "");
    row("TechInspect_InstallDate", "Дата оборудования", true, true, "frame_Ext_TechInspect_InstallDate", "", "", "");
    row("TechDevice_SerialNum", "Серийный номер прибора", true, true,
        "edit_Ext_TechDevice_SerialNum", "edit_Ext_TechDevice_SerialNum", "", "");
    row("TechDeviceType", "Тип оборудования", false, true, "frame_Ext_TechDeviceType", "", "", "");
    row("TechDevice_Tz", "Часовой пояс прибора", false, true, "comboBox_Ext_TechDevice_Tz", "", "", "");
    row("TechService_OrgservExists", "Только карточки с обслуживающей организацией", true, true,
        "", "", "TechService_OrgservNonexists", "");
    row("TechService_OrgservNonexists", "Только карточки без обслуживающей организации", true, true,
        "", "", "TechService_OrgservExists TechService_OrgservName", "");
    row("TechService_OrgservName", "Обслуживающая организация", true, true,
        "comboBox_Ext_TechService_OrgservName", "", "TechService_OrgservNonexists", "");
    row("AdditionalField_1", "Доп.поле 1", true, true,
        "frame_Ext_AdditionalField_1", "edit_Ext_AdditionalField_1", "", "");
    row("AdditionalField_2", "Доп.поле 2", true, true,
        "frame_Ext_AdditionalField_2", "edit_Ext_AdditionalField_2", "", "");
    row("AdditionalField_3", "Доп.поле 3", true, true,
        "frame_Ext_AdditionalField_3", "edit_Ext_AdditionalField_3", "", "");
    row("AdditionalField_4", "Доп.поле 4", true, true,
        "frame_Ext_AdditionalField_4", "edit_Ext_AdditionalField_4", "", "");
    row("AdditionalField_5", "Доп.поле 5", true, true,
        "frame_Ext_AdditionalField_5", "edit_Ext_AdditionalField_5", "", "");
    row("AdditionalField_Remark", "Примечание", true, true,
        "frame_Ext_AdditionalField_Remark", "edit_Ext_AdditionalField_Remark", "", "");
    row("AdditionalMap_OnlyUnbinded", "Только карточки непривязанные к карте", true, true,
        "", "", "AdditionalMap_OnlyBinded", "");
    row("AdditionalMap_OnlyBinded", "Только карточки привязанные к карте", true, true,
        "", "", "AdditionalMap_OnlyUnbinded", "");
    row("AdditionalMap_GzDist", "Радиус фиксации  прибытия ГЗ", true, true,
        "frame_Ext_AdditionalMap_GzDist", "", "", "");
    row("Insurance_Exists", "Имеется информация о страховании", true, false, "", "", "", "");
    row("Insurance_OrginsurName", "Наименование страховой", true, true,
        "edit_Ext_Insurance_OrginsurName", "edit_Ext_Insurance_OrginsurName", "", "");
    // The SMS pair clears each other like the map pair above it.
    row("NotySms_OnlyEnabled", "Только карточки с SMS-информированием", true, true, "", "", "NotySms_OnlyDisabled", "");
    row("NotySms_OnlyDisabled", "Только карточки без SMS-информирования", true, true,
        "", "", "NotySms_OnlyEnabled", "");
    row("NotySms_Phone", "Карточки с номером телефона для SMS-информирования", true, true,
        "frame_Ext_NotySms_Phone", "edit_Ext_NotySms_Phone", "", "");
    row("Guard_ExitTime", "Время на выход", true, true,
        "comboBox_CmpnumMode_Ext_Guard_ExitTime edit_Ext_Guard_ExitTime", "edit_Ext_Guard_ExitTime", "", "");
    row("Guard_EnterTime", "Время на вход", true, true,
        "comboBox_CmpnumMode_Ext_Guard_EnterTime edit_Ext_Guard_EnterTime", "edit_Ext_Guard_EnterTime", "", "");
    // Several guard selectors are disabled by the form itself, like the other rows with boxEnabled
    // false.
    row("Guard_TacticType", "Тактика охраны", false, true, "comboBox_Ext_Guard_TacticType", "", "", "");
    row("Guard_RegimeTz", "Рехимное время", false, true, "comboBox_Ext_Guard_RegimeTz", "", "", "");
    row("Guard_DisarmTime", "Время для снятия", false, true, "comboBox_Ext_Guard_DisarmTime", "", "", "");
    row("Guard_TroubleTime", "Время для сработок", false, true, "comboBox_Ext_Guard_TroubleTime", "", "", "");
    row("Guard_AlertRegimeTzNoArm", "Формировать предупреждение \"Нет взятия в режимное время\"", true, true,
        "comboBox_CmpnumMode_Ext_Guard_AlertRegimeTzNoArm edit_Ext_Guard_AlertRegimeTzNoArm",
        "edit_Ext_Guard_AlertRegimeTzNoArm", "", "");
    row("Guard_AlertRegimeTzNoDisarm", "Формировать предупреждение \"Нет снятия вне режимного времени\"", true, true,
        "comboBox_CmpnumMode_Ext_Guard_AlertRegimeTzNoDisarm edit_Ext_Guard_AlertRegimeTzNoDisarm",
        "edit_Ext_Guard_AlertRegimeTzNoDisarm", "", "");
    row("Guard_PreventRegimeTzArm", "Запретить взятие вне режимного времени", true, true,
        "comboBox_CmpnumMode_Ext_Guard_PreventRegimeTzArm edit_Ext_Guard_PreventRegimeTzArm",
        "edit_Ext_Guard_PreventRegimeTzArm", "", "");
}

// Checking a criterion enables exactly its editors, moves the focus where its
// row says and unchecks the boxes it names; unchecking disables the editors
// again with their values kept.
void TestSearchCust::criterion()
{
    QFETCH(QString, caption);
    QFETCH(bool, boxEnabled);
    QFETCH(bool, hasSlot);
    QFETCH(QStringList, enables);
    QFETCH(QString, focus);
    QFETCH(QStringList, unchecks);
    QFETCH(QString, within);

    auto dialog = shownDialog();
    // The data tag is the box suffix set by row().
    const QString boxName = QStringLiteral("checkBox_Ext_") + QString::fromLatin1(QTest::currentDataTag());
    auto* box = child<QCheckBox>(*dialog, boxName);
    QVERIFY(box);
    QCOMPARE(box->text(), caption);
    // WA_ForceDisabled is set only when a widget is disabled on its own. This reads the box's own
    // setting rather than a state inherited from a disabled container.
    QCOMPARE(!box->testAttribute(Qt::WA_ForceDisabled), boxEnabled);
    // Every criterion starts unchecked, so the first setChecked(true) below is a real change that
    // emits stateChanged.
    QVERIFY(!box->isChecked());
    // Builds the signature Qt's auto-connection expects for a stateChanged handler named after the
    // box, such as on_checkBox_Ext_Contract_Num_stateChanged(int). indexOfSlot returns -1 when the
    // dialog's meta-object has no such slot.
    const QByteArray slot = "on_" + boxName.toLatin1() + "_stateChanged(int)";
    QCOMPARE(dialog->metaObject()->indexOfSlot(slot.constData()) >= 0, hasSlot);

    QList<QWidget*> editors;
    // Every editor must exist and start disabled, so an enabled state later can only come from
    // checking the box.
    for (const QString& name : enables) {
        QWidget* w = child(*dialog, name);
        QVERIFY2(w, qPrintable(name));
        QVERIFY2(!w->isEnabled(), qPrintable(name));
        editors << w;
    }
    // The outer box is checked before the snapshot, so whatever it enables counts as the starting
    // state and not as this criterion's change.
    if (!within.isEmpty())
        child<QCheckBox>(*dialog, QStringLiteral("checkBox_Ext_") + within)->setChecked(true);
    // Shown after the outer box is set, so the focus check sees the criterion's tab.
    showTabOf(*dialog, box);

    // The snapshots surround a single setChecked, isolating what that one call changes.
    const QHash<QWidget*, bool> before = enabledStates(*dialog);
    box->setChecked(true);
    const QHash<QWidget*, bool> after = enabledStates(*dialog);
    for (QWidget* w : editors)
        QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
    // A widget passes in two cases. Either it changed and now sits enabled inside an editor, or it
    // did not change and lies outside or stays disabled. For Contract_Num, edit_Ext_Contract_Num
    // goes from disabled to enabled inside the list, so changed and expected are both true; the
    // box itself stays enabled, so both are false. A descendant disabled on its own, like
    // frame_Ext_ContractPause_ParamsEnd, stays disabled and also passes.
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        // value() returns false for a widget missing from the first snapshot, so a widget created
        // by the click counts as changed when it is enabled.
        const bool changed = it.value() != before.value(it.key());
        const bool expected = insideAny(it.key(), editors) && it.value();
        QVERIFY2(changed == expected, qPrintable(it.key()->objectName() + (changed ? " changed" : " kept")));
    }
    // Rows with an empty focus skip this check.
    if (!focus.isEmpty())
        QCOMPARE(dialog->focusWidget(), child(*dialog, focus));

    // Editors are filled while enabled and their texts recorded, so the comparison after
    // unchecking shows the values are left untouched.
    fillEditors(editors);
    const QStringList values = editorValues(editors);
    box->setChecked(false);
    for (QWidget* w : editors)
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    // The same traversal runs on the same editors, so the two lists compare element by element.
    QCOMPARE(editorValues(editors), values);

    // The boxes to be cleared are checked while the criterion is off. Checking the criterion
    // afterwards is then a genuine state change that must clear each of them.
    for (const QString& name : unchecks)
        child<QCheckBox>(*dialog, QStringLiteral("checkBox_Ext_") + name)->setChecked(true);
    box->setChecked(true);
    for (const QString& name : unchecks)
        QVERIFY2(!child<QCheckBox>(*dialog, QStringLiteral("checkBox_Ext_") + name)->isChecked(), qPrintable(name));
}

void TestSearchCust::startState()
{
    SearchCust dialog;
    // Disabled by the form itself, not only through a container.
    const QStringList ownDisabled{
        "button_CmpstrMode_Quick_ContractLit", "button_CmpstrMode_Quick_CustName", "button_CmpstrMode_Quick_XoSurname",
        "edit_Quick_AnyField", "button_CmpstrMode_Quick_AnyField", "comboBox_Dict_Quick_CustAddress_City",
        "comboBox_Dict_Quick_CustAddress_Street", "comboBox_Dict_Ext_ObjTest_Address_City",
        "comboBox_Dict_Ext_XoAddress_Street", "groupBox_Ext_XoKey", "groupBox_Ext_XoPhone", "groupBox_Ext_XoAddress",
        "radio_Ext_Obj_TypeList", "button_Ext_Obj_TypeList", "frame_Ext_ContractPause_ParamsEnd",
        "frame_Ext_CustPause_StopCust_ParamsEnd", "frame_Ext_CustPause_StopSupport_ParamsEnd",
        "frame_Ext_AdditionalMap_GzDistValue", "comboBox_Ext_TechDeviceType_Loop"};
    // WA_ForceDisabled proves each widget is disabled on its own, not just through a disabled
    // container. A missing name fails here too, because of the null test.
    for (const QString& name : ownDisabled) {
        QWidget* w = child(dialog, name);
        QVERIFY2(w && w->testAttribute(Qt::WA_ForceDisabled), qPrintable(name));
    }
    // These start enabled, the tab widget among them. The extended criteria are therefore disabled
    // one by one, not through the tab widget as a whole.
    for (const char* name : {"tabWidget_Ext", "edit_Quick_CustNum", "button_CmpstrMode_Quick_CustPhone",
                             "edit_Quick_CustAddress_City", "checkBox_Quick_AnyField", "checkBox_Ext_Xo_Filter"})
        QVERIFY2(child(dialog, QString::fromLatin1(name))->isEnabled(), name);

    const QStringList firstChosen{
        "radio_CmpstrModeF_Quick_CustAddress_City", "radio_CmpstrModeF_Quick_CustAddress_Street",
        "radio_CmpstrModeF_Ext_ObjTest_Address_City", "radio_CmpstrModeF_Ext_ObjTest_Address_Street",
        "radio_CmpstrModeF_Ext_XoAddress_City", "radio_CmpstrModeF_Ext_XoAddress_Street",
        "radio_Ext_ContractPause_ParamsStart", "radio_Ext_CustPause_StopCust_ParamsStart",
        "radio_Ext_CustPause_StopSupport_ParamsStart", "radio_Ext_Obj_TypeValue", "radio_Ext_TechDeviceType_Obj",
        "radio_Ext_AdditionalMap_GzDistRange", "radio_Temp_1"};
    // Button groups are not widgets, so they are listed with findChildren<QButtonGroup*>. The
    // count must equal the list, one checked button per group.
    const QList<QButtonGroup*> groups = dialog.findChildren<QButtonGroup*>();
    QCOMPARE(groups.size(), firstChosen.size());
    QStringList chosen;
    for (QButtonGroup* group : groups) {
        QVERIFY2(group->exclusive(), qPrintable(group->objectName()));
        // Each group must be exclusive, and its checked button's name is collected.
        chosen << group->checkedButton()->objectName();
    }
    // Both lists are sorted, so the comparison does not depend on the order in which findChildren
    // returns the groups.
    chosen.sort();
    QStringList expected = firstChosen;
    expected.sort();
    QCOMPARE(chosen, expected);
    // No check box on any page starts checked, and no date line starts active.
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
        QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));
    for (QDateLine* date : dialog.findChildren<QDateLine*>())
        QVERIFY2(!date->isActive(), qPrintable(date->objectName()));
    // The four are first confirmed as QSpinBox, so a class change fails here before the value
    // checks below dereference them.
    for (const char* name : {"edit_Ext_Guard_AlertRegimeTzNoArm", "edit_Ext_Guard_AlertRegimeTzNoDisarm",
                             "edit_Ext_Guard_PreventRegimeTzArm", "edit_Ext_ContractDatetime_StartYear"})
        QVERIFY(child<QSpinBox>(dialog, QString::fromLatin1(name)));
    // Starting values and one maximum. typedRanges' "minutes 1440" row depends on that maximum:
    // 1440 exceeds 1439, so the last digit is refused.
    QCOMPARE(child<QSpinBox>(dialog, "edit_Ext_Guard_AlertRegimeTzNoArm")->value(), 30);
    QCOMPARE(child<QSpinBox>(dialog, "edit_Ext_Guard_PreventRegimeTzArm")->maximum(), 1439);
    QCOMPARE(child<QSpinBox>(dialog, "edit_Ext_Guard_PreventRegimeTzArm")->value(), 15);
    QCOMPARE(child<QSpinBox>(dialog, "edit_Ext_ContractDatetime_StartYear")->value(), 0);
    // Raised boxes only around the object type and the two extended addresses.
    QStringList raised;
    // Only frames whose names start with "frame_" are considered, and a Raised shadow counts only
    // when the frame draws a shape.
    for (QFrame* frame : dialog.findChildren<QFrame*>(QRegularExpression(QStringLiteral("^frame_"))))
        if (frame->frameShadow() == QFrame::Raised && frame->frameShape() != QFrame::NoFrame)
            raised << frame->objectName();
    raised.sort();
    QCOMPARE(raised, (QStringList{"frame_Ext_ObjTest_Address", "frame_Ext_Obj_Type", "frame_Ext_XoAddress_Common"}));
}

// The any-field search and the per-field groups exclude each other; typed
// texts survive the switch.
void TestSearchCust::anyField()
{
    SearchCust dialog;
    auto* any = child<QCheckBox>(dialog, "checkBox_Quick_AnyField");
    const QStringList groups{"groupBox_Quick_Common", "groupBox_Quick_Xo", "groupBox_Quick_Address"};
    // A per-field edit and an address part get text first, to prove that toggling leaves the text
    // alone.
    child<QLineEdit>(dialog, "edit_Quick_CustName")->setText(QStringLiteral("Склад"));
    child<QLineEdit>(dialog, "edit_Quick_CustAddress_Street")->setText(QStringLiteral("Ленина"));
    // Two full on-off cycles show the switch works both ways more than once, not just from the
    // start state.
    for (bool on : {true, false, true, false}) {
        any->setChecked(on);
        // The three per-field groups are disabled exactly while the any-field search is on.
        for (const QString& name : groups)
            QCOMPARE(child(dialog, name)->isEnabled(), !on);
        // The additional group is unaffected either way.
        QCOMPARE(child(dialog, "groupBox_Quick_Additional")->isEnabled(), true);
        // The any-field edit and its mode button start disabled on their own (see startState) and
        // are enabled only while the box is on.
        QCOMPARE(child(dialog, "edit_Quick_AnyField")->isEnabled(), on);
        QCOMPARE(child(dialog, "button_CmpstrMode_Quick_AnyField")->isEnabled(), on);
        QCOMPARE(child<QLineEdit>(dialog, "edit_Quick_CustName")->text(), QStringLiteral("Склад"));
        QCOMPARE(child<QLineEdit>(dialog, "edit_Quick_CustAddress_Street")->text(), QStringLiteral("Ленина"));
    }
}

void TestSearchCust::addressPair_data()
{
    // prefix is the name stem shared by the text field, the dictionary selector and the two mode
    // radios.
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QStringList>("boxes");
    // Six rows: city and street for each of the quick address, the object address and the holder
    // address.
    for (const char* part : {"City", "Street"}) {
        QTest::addRow("quick %s", part) << QStringLiteral("Quick_CustAddress_%1").arg(part) << QStringList();
        // The object address needs its criterion box checked first.
        QTest::addRow("object %s", part) << QStringLiteral("Ext_ObjTest_Address_%1").arg(part)
                                         << QStringList{"checkBox_Ext_ObjTest_Address"};
        // The holder address needs the holder filter and then its own box, in list order.
        // xoFilterGroups shows that the address group follows the filter.
        QTest::addRow("holder %s", part) << QStringLiteral("Ext_XoAddress_%1").arg(part)
                                         << QStringList{"checkBox_Ext_Xo_Filter", "checkBox_Ext_XoAddress_Common"};
    }
}

// "(справочник)" hands the part to the dictionary selector and keeps the
// typed fragment; "(фрагмент)" takes it back with the focus.
void TestSearchCust::addressPair()
{
    QFETCH(QString, prefix);
    QFETCH(QStringList, boxes);
    // The dialog is shown and activated because the last check compares the focus widget.
    auto dialog = shownDialog();
    // Boxes are checked in list order.
    for (const QString& name : boxes)
        child<QCheckBox>(*dialog, name)->setChecked(true);
    auto* edit = child<QLineEdit>(*dialog, QStringLiteral("edit_") + prefix);
    auto* dictionary = child<QComboBox>(*dialog, QStringLiteral("comboBox_Dict_") + prefix);
    auto* fragment = child<QRadioButton>(*dialog, QStringLiteral("radio_CmpstrModeF_") + prefix);
    auto* fromDictionary = child<QRadioButton>(*dialog, QStringLiteral("radio_CmpstrModeD_") + prefix);
    // Quick rows have no boxes and stay on page 0; the others show the tab holding the edit.
    if (boxes.isEmpty())
        child<QStackedWidget>(*dialog, "stackedWidget")->setCurrentIndex(0);
    else
        showTabOf(*dialog, edit);
    // Editable but NoInsert, so text typed into the selector is not added as a new entry.
    QVERIFY(dictionary->isEditable());
    QCOMPARE(dictionary->insertPolicy(), QComboBox::NoInsert);
    QVERIFY(edit->minimumWidth() >= 200);
    // Each pair starts in fragment mode, with the text field enabled and the selector disabled.
    QVERIFY(edit->isEnabled());
    QVERIFY(!dictionary->isEnabled());
    edit->setText(QStringLiteral("Заречн"));
    // click() emits the radio's signals as a user click would, so the dialog's handlers run.
    fromDictionary->click();
    QVERIFY(!edit->isEnabled());
    QVERIFY(dictionary->isEnabled());
    // The typed fragment stays in the field while it is disabled.
    QCOMPARE(edit->text(), QStringLiteral("Заречн"));
    // The focus is parked on the dictionary radio first. Finding it on the edit afterwards then
    // shows that the fragment radio's handler moved it.
    fromDictionary->setFocus();
    fragment->click();
    QVERIFY(edit->isEnabled());
    QVERIFY(!dictionary->isEnabled());
    QCOMPARE(dialog->focusWidget(), edit);
}

void TestSearchCust::pauseKinds()
{
    SearchCust dialog;
    auto* none = child<QCheckBox>(dialog, "checkBox_Ext_CustPause_Not");
    auto* card = child<QCheckBox>(dialog, "checkBox_Ext_CustPause_StopCust");
    auto* support = child<QCheckBox>(dialog, "checkBox_Ext_CustPause_StopSupport");
    // Both pause kinds are checked first; "no pause" must then clear both.
    card->setChecked(true);
    support->setChecked(true);
    none->setChecked(true);
    QVERIFY(!card->isChecked());
    QVERIFY(!support->isChecked());
    // Clearing the two boxes also disables their frames.
    QVERIFY(!child(dialog, "frame_Ext_CustPause_StopCust")->isEnabled());
    QVERIFY(!child(dialog, "frame_Ext_CustPause_StopSupport")->isEnabled());
    // Checking a kind again clears "no pause".
    support->setChecked(true);
    QVERIFY(!none->isChecked());
    // The same in reverse with the card kind. "No pause" clears the support box set above;
    // checking the card then clears "no pause", and the card stays checked.
    none->setChecked(true);
    card->setChecked(true);
    QVERIFY(!none->isChecked());
    QVERIFY(card->isChecked());
}

// The outer pause box only disables its frame: the inner options keep their
// state and come back with it.
void TestSearchCust::innerPauseKept()
{
    SearchCust dialog;
    auto* outer = child<QCheckBox>(dialog, "checkBox_Ext_CustPause_StopCust");
    auto* inner = child<QCheckBox>(dialog, "checkBox_Ext_CustPause_StopCust_Params");
    QWidget* period = child(dialog, "frame_Ext_CustPause_StopCust_Params");
    // The outer box is checked first; the inner box and the period radios sit in its frame.
    outer->setChecked(true);
    inner->setChecked(true);
    // The end radio is chosen so the choice can be seen to survive, since the start radio is the
    // initial one.
    child<QRadioButton>(dialog, "radio_Ext_CustPause_StopCust_ParamsEnd")->click();
    // Unchecking the outer box disables the inner box through its frame but leaves it checked.
    outer->setChecked(false);
    QVERIFY(inner->isChecked());
    QVERIFY(!inner->isEnabled());
    QVERIFY(!period->isEnabled());
    outer->setChecked(true);
    QVERIFY(inner->isChecked());
    QVERIFY(period->isEnabled());
    // After re-enabling, the end range is editable and the start range is not, so the radio choice
    // survived too.
    QVERIFY(child(dialog, "frame_Ext_CustPause_StopCust_ParamsEnd")->isEnabled());
    QVERIFY(!child(dialog, "frame_Ext_CustPause_StopCust_ParamsStart")->isEnabled());
}

// The holder's key, phone and address go only with the holder filter.
void TestSearchCust::xoFilterGroups()
{
    SearchCust dialog;
    auto* filter = child<QCheckBox>(dialog, "checkBox_Ext_Xo_Filter");
    const QStringList boxes{"checkBox_Ext_XoKey", "checkBox_Ext_XoPhone", "checkBox_Ext_XoAddress_Common"};
    const QStringList groups{"groupBox_Ext_XoKey", "groupBox_Ext_XoPhone", "groupBox_Ext_XoAddress"};
    // The filter goes on before the three boxes, whose groups are otherwise disabled on their own
    // (see startState).
    filter->setChecked(true);
    for (const QString& name : boxes)
        child<QCheckBox>(dialog, name)->setChecked(true);
    QVERIFY(child(dialog, "edit_Ext_XoPhone")->isEnabled());
    // Turning the filter off disables the groups but leaves their boxes checked.
    filter->setChecked(false);
    for (int i = 0; i < boxes.size(); ++i) {
        QVERIFY(!child(dialog, groups.at(i))->isEnabled());
        QVERIFY(child<QCheckBox>(dialog, boxes.at(i))->isChecked());
    }
    QVERIFY(!child(dialog, "edit_Ext_XoPhone")->isEnabled());
    // Turning it back on restores the edits without touching the boxes, since they stayed checked.
    filter->setChecked(true);
    QVERIFY(child(dialog, "edit_Ext_XoPhone")->isEnabled());
    QVERIFY(child(dialog, "edit_Ext_XoAddress_House")->isEnabled());
}

void TestSearchCust::periodChoice_data()
{
    // criterion is the name stem. For example, "CustPause_StopCust_Params" builds
    // radio_Ext_CustPause_StopCust_ParamsStart and edit_Ext_CustPause_StopCust_ParamsEndTo.
    QTest::addColumn<QString>("criterion");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("contract") << QStringLiteral("ContractPause_Params")
                              << QStringList{"checkBox_Ext_ContractPause_Params"};
    // The card and support periods need their outer box checked before the params box; the
    // contract period has no outer box.
    QTest::newRow("card") << QStringLiteral("CustPause_StopCust_Params")
                          << QStringList{"checkBox_Ext_CustPause_StopCust", "checkBox_Ext_CustPause_StopCust_Params"};
    QTest::newRow("support") << QStringLiteral("CustPause_StopSupport_Params")
                             << QStringList{"checkBox_Ext_CustPause_StopSupport",
                                            "checkBox_Ext_CustPause_StopSupport_Params"};
}

// Only the date range of the chosen pause radio is editable.
void TestSearchCust::periodChoice()
{
    QFETCH(QString, criterion);
    QFETCH(QStringList, boxes);
    SearchCust dialog;
    // Boxes are checked in list order, outer first.
    for (const QString& name : boxes)
        child<QCheckBox>(dialog, name)->setChecked(true);
    auto* start = child<QRadioButton>(dialog, QStringLiteral("radio_Ext_%1Start").arg(criterion));
    auto* end = child<QRadioButton>(dialog, QStringLiteral("radio_Ext_%1End").arg(criterion));
    QCOMPARE(start->text(), QStringLiteral("Дата начала приостановки"));
    QCOMPARE(end->text(), QStringLiteral("Дата окончания приостановки"));
    // End, start, end: each radio is entered from the other at least once. Start is the initial
    // choice, so the first click leaves it.
    for (QRadioButton* chosen : {end, start, end}) {
        chosen->click();
        // Both bounds of the chosen range are enabled, and both bounds of the other range are
        // disabled.
        QCOMPARE(child(dialog, QStringLiteral("edit_Ext_%1StartFrom").arg(criterion))->isEnabled(), chosen == start);
        QCOMPARE(child(dialog, QStringLiteral("edit_Ext_%1StartTo").arg(criterion))->isEnabled(), chosen == start);
        QCOMPARE(child(dialog, QStringLiteral("edit_Ext_%1EndFrom").arg(criterion))->isEnabled(), chosen == end);
        QCOMPARE(child(dialog, QStringLiteral("edit_Ext_%1EndTo").arg(criterion))->isEnabled(), chosen == end);
    }
}

// "значение" offers the single value with its comparison; "интервал" again
// takes the focus to "с".
void TestSearchCust::arrivalRadius()
{
    // The dialog is shown and activated because the focus is checked after the range click.
    auto dialog = shownDialog();
    auto* box = child<QCheckBox>(*dialog, "checkBox_Ext_AdditionalMap_GzDist");
    showTabOf(*dialog, box);
    box->setChecked(true);
    auto* range = child<QRadioButton>(*dialog, "radio_Ext_AdditionalMap_GzDistRange");
    auto* value = child<QRadioButton>(*dialog, "radio_Ext_AdditionalMap_GzDistValue");
    // Right after the box is checked, the range radio is still the initial choice, so range From
    // is editable and the single value is not.
    QVERIFY(child(*dialog, "edit_Ext_AdditionalMap_GzDistRangeFrom")->isEnabled());
    QVERIFY(!child(*dialog, "edit_Ext_AdditionalMap_GzDistValue")->isEnabled());
    value->click();
    QVERIFY(!child(*dialog, "edit_Ext_AdditionalMap_GzDistRangeFrom")->isEnabled());
    QVERIFY(!child(*dialog, "edit_Ext_AdditionalMap_GzDistRangeTo")->isEnabled());
    QVERIFY(child(*dialog, "edit_Ext_AdditionalMap_GzDistValue")->isEnabled());
    QVERIFY(child(*dialog, "comboBox_CmpnumMode_Ext_AdditionalMap_GzDistValue")->isEnabled());
    // The focus is parked on the value radio, so finding it on range From afterwards shows that
    // the range radio's handler moved it.
    value->setFocus();
    range->click();
    QVERIFY(!child(*dialog, "edit_Ext_AdditionalMap_GzDistValue")->isEnabled());
    QCOMPARE(dialog->focusWidget(), child(*dialog, "edit_Ext_AdditionalMap_GzDistRangeFrom"));
    // All three share the maximum 1000 and show no arrow buttons. typedRanges' "radius 1001" row
    // relies on that maximum.
    for (const char* name : {"edit_Ext_AdditionalMap_GzDistRangeFrom", "edit_Ext_AdditionalMap_GzDistRangeTo",
                             "edit_Ext_AdditionalMap_GzDistValue"}) {
        auto* spin = child<QSpinBox>(*dialog, QString::fromLatin1(name));
        QCOMPARE(spin->maximum(), 1000);
        QCOMPARE(spin->buttonSymbols(), QAbstractSpinBox::NoButtons);
    }
}

// The loop-type selector follows "По типу шлейфа"; the object type's list
// choice is never offered.
void TestSearchCust::deviceType()
{
    SearchCust dialog;
    auto* box = child<QCheckBox>(dialog, "checkBox_Ext_TechDeviceType");
    // The form disables the box on its own, but setChecked still changes its state in code, which
    // the rest of the test relies on.
    QVERIFY(!box->isEnabled());
    box->setChecked(true);
    auto* loop = child<QComboBox>(dialog, "comboBox_Ext_TechDeviceType_Loop");
    // The loop selector stays disabled while the object radio, the initial choice, is selected.
    QVERIFY(!loop->isEnabled());
    child<QRadioButton>(dialog, "radio_Ext_TechDeviceType_Loop")->click();
    QVERIFY(loop->isEnabled());
    // A fresh dialog puts no entries in the loop selector.
    QCOMPARE(loop->count(), 0);
    child<QRadioButton>(dialog, "radio_Ext_TechDeviceType_Obj")->click();
    QVERIFY(!loop->isEnabled());

    // The object type criterion enables its value selector. The list radio and its button stay
    // disabled on their own, as startState requires.
    child<QCheckBox>(dialog, "checkBox_Ext_Obj_Type")->setChecked(true);
    QVERIFY(child(dialog, "comboBox_Ext_Obj_TypeValue")->isEnabled());
    QVERIFY(!child(dialog, "radio_Ext_Obj_TypeList")->isEnabled());
    QVERIFY(!child(dialog, "button_Ext_Obj_TypeList")->isEnabled());
}

void TestSearchCust::typedRanges_data()
{
    // box is the criterion suffix to check first, field the spin box typed into, typed the key
    // sequence and value the expected result.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value");
    QTest::newRow("day 31") << "ContractDatetime_Start" << "edit_Ext_ContractDatetime_StartDay" << "31" << 31;
    // Trace: "4" is accepted, but "45" exceeds the day maximum, so the 5 is refused and 4 remains.
    QTest::newRow("day 45") << "ContractDatetime_Start" << "edit_Ext_ContractDatetime_StartDay" << "45" << 4;
    // 0 is accepted, so the restart day's range includes 0.
    QTest::newRow("day 0") << "ContractDatetime_Restart" << "edit_Ext_ContractDatetime_RestartDay" << "0" << 0;
    QTest::newRow("month 12") << "ContractDatetime_Restart" << "edit_Ext_ContractDatetime_RestartMonth" << "12" << 12;
    // "1" is accepted, but "13" exceeds the month maximum, leaving 1.
    QTest::newRow("month 13") << "ContractDatetime_Expire" << "edit_Ext_ContractDatetime_ExpireMonth" << "13" << 1;
    QTest::newRow("year 2100") << "ContractDatetime_Expire" << "edit_Ext_ContractDatetime_ExpireYear" << "2100" << 2100;
    // "210" is still in range, but the final 1 would make 2101, above the year maximum, so the
    // value is 210.
    QTest::newRow("year 2101") << "ContractDatetime_Start" << "edit_Ext_ContractDatetime_StartYear" << "2101" << 210;
    // "6" stays and the 1 is refused, so this field's maximum lies below 61.
    QTest::newRow("minutes 61") << "Guard_AlertRegimeTzNoArm" << "edit_Ext_Guard_AlertRegimeTzNoArm" << "61" << 6;
    // 1440 exceeds the maximum of 1439 that startState checks for this field, leaving 144.
    QTest::newRow("minutes 1440") << "Guard_PreventRegimeTzArm" << "edit_Ext_Guard_PreventRegimeTzArm" << "1440" << 144;
    // 1001 exceeds the maximum of 1000 that arrivalRadius checks, leaving 100.
    QTest::newRow("radius 1001") << "AdditionalMap_GzDist" << "edit_Ext_AdditionalMap_GzDistRangeTo" << "1001" << 100;
}

// Out-of-range numbers cannot be typed: the refused digit is dropped.
void TestSearchCust::typedRanges()
{
    QFETCH(QString, box);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, value);
    SearchCust dialog;
    // The box is checked first because the spin boxes start disabled, and a disabled widget
    // ignores key events.
    child<QCheckBox>(dialog, QStringLiteral("checkBox_Ext_") + box)->setChecked(true);
    auto* spin = child<QSpinBox>(dialog, field);
    QVERIFY(spin->isEnabled());
    // Select all and Delete empty the field, so the typed digits do not join a starting value such
    // as 30.
    spin->selectAll();
    QTest::keyClick(spin, Qt::Key_Delete);
    // Keys go one at a time through the box's validator, which rejects a keystroke whose text
    // cannot become an in-range number.
    QTest::keyClicks(spin, typed);
    // interpretText commits the text to value() without needing Enter or a focus change.
    spin->interpretText();
    QCOMPARE(spin->value(), value);
}

void TestSearchCust::viewSwitch()
{
    SearchCust dialog;
    auto* stack = child<QStackedWidget>(dialog, "stackedWidget");
    auto* quick = child<QClickableLabel>(dialog, "label_ViewMode_Quick");
    auto* ext = child<QClickableLabel>(dialog, "label_ViewMode_Ext");
    auto* templ = child<QClickableLabel>(dialog, "label_ViewMode_Temp");
    // The extended caption is clicked twice, to show that a click on the current page changes
    // nothing. The test then goes to the templates and back to the quick page.
    for (QClickableLabel* clicked : {ext, ext, templ, quick}) {
        // A real mouse click, so the label's own click handling drives the switch rather than a
        // direct setCurrentIndex.
        QTest::mouseClick(clicked, Qt::LeftButton);
        QCOMPARE(stack->currentIndex(), clicked->property("stackPage").toInt());
        // Only the caption of the current page is grey; the others have no style sheet.
        for (QClickableLabel* caption : {quick, ext, templ})
            QCOMPARE(caption->styleSheet(), caption == clicked ? QStringLiteral("color:gray;") : QString());
    }
}

// Tab runs through the quick fields, then each criterion followed by its
// editors tab by tab, then the templates.
void TestSearchCust::focusChain()
{
    SearchCust dialog;
    QStringList chain;
    // The walk starts at the first quick field.
    QWidget* w = child(dialog, "edit_Quick_CustNum");
    // The guard caps the walk at 5000 steps in case the chain never returns to the start; a null
    // next widget also ends it.
    for (int guard = 0; w && guard < 5000; ++guard) {
        chain << w->objectName();
        w = w->nextInFocusChain();
        // The chain is circular, so reaching the start again ends the walk with each widget listed
        // once.
        if (w == child(dialog, "edit_Quick_CustNum"))
            break;
    }
    // A sample of the expected order, not every widget. Each name only has to appear somewhere
    // after the one before it in the chain.
    const QStringList order{"edit_Quick_CustNum", "edit_Quick_XoKey", "button_Quick_XoKey_Enter",
                            "edit_Quick_CustAddress_Flat", "checkBox_Quick_AnyField", "edit_Quick_AnyField",
                            "checkBox_Ext_Contract_Num", "edit_Ext_Contract_Num", "checkBox_Ext_ContractPayment_Sum",
                            "comboBox_CmpnumMode_Ext_ContractPayment_Sum", "edit_Ext_ContractPayment_Sum",
                            "checkBox_Ext_ContractPause_Params", "radio_Ext_ContractPause_ParamsStart",
                            "checkBox_Ext_Cust_Num", "checkBox_Ext_Obj_Name", "checkBox_Ext_Obj_Type",
                            "radio_Ext_Obj_TypeValue", "checkBox_Ext_Xo_Filter", "edit_Ext_Xo_FilterSurname",
                            "edit_Ext_Xo_FilterBirthDay", "checkBox_Ext_TechCrossing_ATC",
                            "checkBox_Ext_AdditionalField_1", "checkBox_Ext_AdditionalMap_GzDist",
                            "radio_Ext_AdditionalMap_GzDistRange", "checkBox_Ext_Insurance_Exists",
                            "checkBox_Ext_NotySms_OnlyEnabled", "checkBox_Ext_Guard_ExitTime",
                            "edit_Ext_Guard_PreventRegimeTzArm", "radio_Temp_1", "radio_Temp_3"};
    // Starts at -1, so the first name only has to be present.
    int last = -1;
    for (const QString& name : order) {
        const int at = chain.indexOf(name);
        // indexOf gives -1 for a missing name, which also fails. The message shows the name and
        // six chain entries starting three before it: a name at 10 prints entries 7 to 12, and a
        // missing name prints the first six.
        QVERIFY2(at > last, qPrintable(name + QLatin1Char(' ') + chain.mid(qMax(0, at - 3), 6).join(QLatin1Char(','))));
        last = at;
    }
}

// QTEST_MAIN creates the application object and runs every test function of TestSearchCust,
// passing the command-line arguments to QtTest.
QTEST_MAIN(TestSearchCust)
#include "tst_searchcust.moc"
