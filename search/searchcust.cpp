/*
 * Builds a SearchFilter from the customer search dialog. The dialog has three pages, switched by
 * the caption labels: a quick page, an extended page with tabs of criteria, and a page of
 * templates. The constructor prepares the comparison-mode buttons, the shared selector models, the
 * per-tab counters of switched-on criteria, the dictionaries, the validators and the maximum
 * lengths. getFilter clears the filter and reads only the page on show. On the extended page a
 * criterion counts only while its check box is checked and enabled, and the many state slots keep
 * each criterion's editors enabled with its box and keep exclusive boxes apart.
 */
#include "search/searchcust.h"

#include "ui_searchcust.h"

#include "core/app/imageresources.h"
#include "core/search/searchfilter.h"
#include "custinfo/enterxokey.h"
#include "uikit/eventfilters.h"
#include "uikit/models/plaindictmodel.h"
#include "uikit/tvrmvc.h"
#include "uikit/validators.h"
#include "uikit/widgets/qclickablelabel.h"
#include "uikit/widgets/qdateline.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QToolButton>

#include <type_traits>

using velmor::tvra::CmpnumMode;
using velmor::tvra::CmpstrMode;
using velmor::tvra::SearchFilter;

// Q_INIT_RESOURCE cannot be used inside a namespace, so this stays outside the anonymous one.
static void initSearchResources()
{
    Q_INIT_RESOURCE(search);
}

namespace {

// The editors of the first radio of an exclusive pair follow that radio, the
// editors of the second the opposite. Qt reports both radios on every switch,
// so the report of either one leaves the right side enabled.
void followRadioPair(QAbstractButton* button, bool checked, QAbstractButton* first, QWidget* firstEditors,
                     QWidget* secondEditors)
{
    // For example, moving from the first radio to the second reports the first as unchecked and
    // the second as checked. Both reports give firstChosen false, so the first side ends disabled
    // and the second enabled.
    const bool firstChosen = button == first && checked;
    firstEditors->setEnabled(firstChosen);
    secondEditors->setEnabled(!firstChosen);
}

// findChildren matches this anywhere in an object name; the constructor and the reset both find
// every mode button with it.
const QRegularExpression cmpstrButtonName(QStringLiteral("button_CmpstrMode_\\w+"));

// How many characters each text field takes: as many as the Kernel's column
// it is compared with holds (a card number: two integers and the full stop;
// the any-field text: the widest column it is compared with). Longer values
// could only fail in the Kernel's database or match nothing. The column
// sizes are those of the demo Kernel's schema (tests/sim/kernel/searchdb.cpp),
// the one database schema the workstation is known to face.
const struct
{
    // Each name must be a QLineEdit child of the dialog, because the constructor calls
    // setMaxLength on what findChild returns without a check.
    const char* field;
    int length;
} fieldLengths[] = {
    {"edit_Quick_CustNum", 21},          {"edit_Ext_Cust_Num", 21},
    {"edit_Quick_ContractNum", 30},      {"edit_Ext_Contract_Num", 30},
    {"edit_Quick_ContractLit", 30},      {"edit_Ext_Contract_Lit", 30},
    {"edit_Quick_CustName", 100},        {"edit_Ext_Obj_Name", 100},
    {"edit_Quick_CustPhone", 40},        {"edit_Ext_ObjTest_Phone", 40},
    {"edit_Quick_XoPhone", 40},          {"edit_Ext_XoPhone", 40},
    {"edit_Ext_NotySms_Phone", 40},      {"edit_Quick_XoSurname", 60},
    {"edit_Ext_Xo_FilterSurname", 60},   {"edit_Ext_Xo_FilterName", 60},
    {"edit_Ext_Xo_FilterPatronymic", 60}, {"edit_Ext_Xo_FilterBirthPlace", 100},
    {"edit_Quick_XoKey", 24},            {"edit_Ext_XoKey", 24},
    {"edit_Quick_AnyField", 200},        {"edit_Ext_Obj_Penal", 50},
    {"edit_Ext_ObjXka_Front", 10},       {"edit_Ext_ObjXka_Floor", 10},
    {"edit_Ext_ObjXka_RoomCount", 10},   {"edit_Ext_ObjXka_WndCount", 10},
    {"edit_Ext_ObjXka_WndFront", 10},    {"edit_Ext_ObjXka_WndSide", 10},
    {"edit_Ext_ObjXka_WndBack", 10},     {"edit_Ext_ObjTest_Xka", 200},
    {"edit_Ext_TechCrossing_Frame", 50}, {"edit_Ext_TechCrossing_Pintle", 50},
    {"edit_Ext_AdditionalField_1", 100}, {"edit_Ext_AdditionalField_2", 100},
    {"edit_Ext_AdditionalField_3", 100}, {"edit_Ext_AdditionalField_4", 100},
    {"edit_Ext_AdditionalField_5", 100}, {"edit_Ext_AdditionalField_Remark", 200},
    {"edit_Ext_Insurance_OrginsurName", 100},
    // The address fields of the card, the tested object and the key holder.
    {"edit_Quick_CustAddress_City", 100}, {"edit_Quick_CustAddress_Street", 100},
    {"edit_Ext_ObjTest_Address_City", 100}, {"edit_Ext_ObjTest_Address_Street", 100},
    {"edit_Ext_XoAddress_City", 100},    {"edit_Ext_XoAddress_Street", 100},
};

// The house parts of the three addresses.
const char* const houseParts[] = {"House", "Housing", "Building", "Section", "Flat"};
// Applies to fifteen fields: five house parts in each of the three addresses.
constexpr int housePartLength = 20;

// A text field as the filter reads it: without white space at either end.
QString fieldText(const QLineEdit* edit)
{
    // A text of spaces only becomes empty and so counts as not filled in.
    return edit->text().trimmed();
}

CmpstrMode buttonMode(const QToolButton* button)
{
    // The mode is the property that setCmpstrMode stores on the button.
    return CmpstrMode(button->property("cmpstrmodeId").toInt());
}

CmpnumMode selectorMode(const QComboBox* selector)
{
    // The selector's items carry their CmpnumMode value in Qt::UserRole, as the constructor fills
    // cmpnumModesModel.
    return CmpnumMode(selector->currentData(Qt::UserRole).toInt());
}

// The id of the selector's current item; 0 without one.
int selectorId(const QComboBox* selector)
{
    return selector->currentData(Qt::UserRole).toInt();
}

// An inactive date field is an open end.
QDate fieldDate(const QDateLine* edit)
{
    return edit->isActive() ? edit->date() : QDate();
}

// A criterion applies when its box is checked and can be used.
bool switchOn(const QCheckBox* box)
{
    // isEnabled is also false when a parent is disabled, so a box left checked inside a frame or
    // group that another criterion has switched off adds nothing.
    return box->isEnabled() && box->isChecked();
}

// A card number, optionally with a full stop and a zone number. A number too
// large for an int makes the whole text unreadable, as one that does not
// match: it must not turn into a search for card 0.
struct CardNumber
{
    // False when the text does not match or either number does not fit an int.
    bool valid = false;
    int num = 0;
    bool hasZone = false;
    int zone = 0;
};

CardNumber readCardNumber(const QString& text)
{
    CardNumber card;
    // Group 1 holds the card number and group 2 the zone, which is empty when none was typed.
    // 123.4 gives num 123, zone 4 and hasZone; 123 gives num 123 and no zone.
    const QRegularExpressionMatch match = velmor::tvra::rxCustzonenum.match(text);
    if (!match.hasMatch())
        return card;
    bool numOk = false;
    card.num = match.captured(1).toInt(&numOk);
    const QString zone = match.captured(2);
    card.hasZone = !zone.isEmpty();
    // zoneOk starts true so that a text without a zone is still valid.
    bool zoneOk = true;
    if (card.hasZone)
        card.zone = zone.toInt(&zoneOk);
    card.valid = numOk && zoneOk;
    return card;
}

// A key is typed in hexadecimal and searched by its decimal text; a text
// that is no 64-bit hexadecimal number of at most 16 digits adds nothing.
void readKey(const QString& text, SearchFilter::XoLine& xo)
{
    // Sixteen hex digits are the most a 64-bit number holds, so a longer text is dropped before
    // parsing. FF becomes 255 and is searched as the exact text 255; an empty text fails the parse
    // and adds nothing.
    if (text.size() > 16)
        return;
    bool ok = false;
    const qulonglong key = text.toULongLong(&ok, 16);
    if (ok)
        xo.setKey(QString::number(key), CmpstrMode::Exact);
}

// A part the dialog writes into the card line itself; %1 in the fragment
// takes the comparison of the mode and value.
void addOwnPart(SearchFilter::CustLine& cust, const QString& fragment)
{
    // Each part is bracketed so that it stays one term among the others: ISPAUSED = 1 becomes
    // (ISPAUSED = 1).
    cust.parts.append(QStringLiteral("(%1)").arg(fragment));
}

void addOwnPart(SearchFilter::CustLine& cust, const QString& fragment, const QComboBox* mode, const QSpinBox* value)
{
    // The fragment is copied because replace works in place. Every %1 in it gets the comparison
    // that SearchFilter::condition builds from the selector's mode and the spin box value, and the
    // overload above then brackets the result.
    addOwnPart(cust, QString(fragment).replace(QLatin1String("%1"),
                                                SearchFilter::condition(selectorMode(mode), value->value())));
}

} // namespace

// One filter object serves both key fields.
velmor::utils::UpperTextEventEater SearchCust::inpfieldUpperTextEventEater;

// A dialog that stays on top, with a title and a close button only.
SearchCust::SearchCust(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint
                          | Qt::WindowCloseButtonHint)
    , dictSettlements(new PlainDictModel(this, 286, true, false))
    , dictStreets(new PlainDictModel(this, 273, true, false))
    , dictObjCategories(new PlainDictModel(this, 245, true, false))
    , dictObjTypes(new PlainDictModel(this, 240, true, false))
    , dictOrgserv(new PlainDictModel(this, 269, true, false))
    , dictOrgmont(new PlainDictModel(this, 278, true, false))
    , dictOrgreag(new PlainDictModel(this, 360, true, false))
    , ui(std::make_unique<Ui::SearchCust>())
{
    velmor::tvra::initImageResources();
    initSearchResources();
    ui->setupUi(this);

    ui->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("Найти"));
    ui->buttonBox->button(QDialogButtonBox::Reset)->setText(tr("Очистить все поля"));

    // A criterion's box or choice keeps room for its whole text: the fields
    // beside it give way first.
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
        if (!qobject_cast<QCheckBox*>(button) && !qobject_cast<QRadioButton*>(button))
            continue;
        QSizePolicy policy = button->sizePolicy();
        if (policy.horizontalPolicy() == QSizePolicy::Preferred) {
            policy.setHorizontalPolicy(QSizePolicy::Minimum);
            button->setSizePolicy(policy);
        }
    }

    // The small buttons are as high as the text fields beside them.
    const int side = ui->edit_Quick_AnyField->height() - 3;
    const QString tip = tr("%1 - искать по фрагменту, %2 - искать точно, %3 - искать \"Начинается с ...\"")
                            .arg(velmor::tvra::toString(CmpstrMode::Fragment),
                                 velmor::tvra::toString(CmpstrMode::Exact),
                                 velmor::tvra::toString(CmpstrMode::Starting));
    // Every mode button starts at Fragment, in bold, and steps through the modes on each click.
    for (QToolButton* button : findChildren<QToolButton*>(cmpstrButtonName)) {
        button->setFixedSize(side, side);
        QFont bold = button->font();
        bold.setWeight(75);
        button->setFont(bold);
        setCmpstrMode(button, CmpstrMode::Fragment);
        connect(button, &QToolButton::clicked, this, &SearchCust::button_CmpstrMode_clicked);
        button->setToolTip(tip);
    }
    // The key entry buttons get the same square size.
    for (QToolButton* button : findChildren<QToolButton*>(QRegularExpression(QStringLiteral("\\w+_XoKey_Enter"))))
        button->setFixedSize(side, side);

    // Every value from Equal through NotEqual becomes one item, in enum order, carrying its value
    // for selectorMode.
    for (int mode = int(CmpnumMode::Equal); mode <= int(CmpnumMode::NotEqual); ++mode) {
        auto* item = new QStandardItem(velmor::tvra::toString(CmpnumMode(mode)));
        item->setData(mode, Qt::UserRole);
        cmpnumModesModel.appendRow(item);
    }
    for (QComboBox* selector :
         findChildren<QComboBox*>(QRegularExpression(QStringLiteral("comboBox_CmpnumMode_\\w+")))) {
        // All selectors share one model; each keeps its own current item.
        selector->setModel(&cmpnumModesModel);
        selector->setMinimumWidth(75);
    }

    // For each tab this keeps its title as designed, a list of its check boxes and a map back from
    // each box to its tab. Every state change recounts that tab, and the first count runs here so
    // that the titles are right from the start.
    for (int i = 0; i < ui->tabWidget_Ext->count(); ++i) {
        tabTitles.insert(i, ui->tabWidget_Ext->tabText(i));
        // The lists are allocated here and freed in the destructor; the boxes themselves belong to
        // the form.
        auto* boxes = new QList<QCheckBox*>(ui->tabWidget_Ext->widget(i)->findChildren<QCheckBox*>());
        tabCheckBoxes.insert(i, boxes);
        for (QCheckBox* box : qAsConst(*boxes)) {
            checkBoxTabs.insert(box, i);
            connect(box, &QCheckBox::stateChanged, this, &SearchCust::checkBox_Ext_stateChanged);
        }
        tabWidget_Ext_checkState(i);
    }

    // The status selector offers these three codes, each shown by its text and carrying the code
    // for selectorId.
    for (int status : {1, 2, 32}) {
        auto* item = new QStandardItem(velmor::tvra::xo::status::toString(status));
        item->setData(status, Qt::UserRole);
        xoStatusesModel.appendRow(item);
    }

    ui->comboBox_Ext_Xo_FilterStatus->setModel(&xoStatusesModel);
    // Both key fields take the hex validator, and both card number fields the card number
    // validator.
    ui->edit_Quick_CustNum->setValidator(&velmor::tvra::validrCustzonenum);
    ui->edit_Quick_XoKey->setValidator(&velmor::utils::validrHex);
    ui->edit_Quick_XoKey->installEventFilter(&inpfieldUpperTextEventEater);
    ui->comboBox_Dict_Quick_CustAddress_City->setModel(dictSettlements);
    ui->comboBox_Dict_Quick_CustAddress_Street->setModel(dictStreets);
    ui->edit_Ext_Xo_FilterBirthDay->setValidator(&velmor::utils::validrNum);
    ui->edit_Ext_Xo_FilterBirthYear->setValidator(&velmor::utils::validrNum);
    ui->edit_Ext_Cust_Num->setValidator(&velmor::tvra::validrCustzonenum);
    ui->comboBox_Ext_Obj_Category->setModel(dictObjCategories);
    ui->comboBox_Ext_Obj_TypeValue->setModel(dictObjTypes);
    ui->comboBox_Ext_Obj_Orgreag->setModel(dictOrgreag);
    ui->comboBox_Dict_Ext_ObjTest_Address_City->setModel(dictSettlements);
    ui->comboBox_Dict_Ext_ObjTest_Address_Street->setModel(dictStreets);
    ui->edit_Ext_XoKey->setValidator(&velmor::utils::validrHex);
    ui->edit_Ext_XoKey->installEventFilter(&inpfieldUpperTextEventEater);
    ui->comboBox_Dict_Ext_XoAddress_City->setModel(dictSettlements);
    ui->comboBox_Dict_Ext_XoAddress_Street->setModel(dictStreets);
    ui->comboBox_Ext_TechService_OrgservName->setModel(dictOrgserv);
    ui->comboBox_Ext_TechMontage_OrgmontName->setModel(dictOrgmont);
    // Sets the limits from the table, then those of the fifteen house parts. Each house part name
    // is built as edit_ plus the address plus the part, for example edit_Quick_CustAddress_House.
    for (const auto& limit : fieldLengths)
        findChild<QLineEdit*>(QLatin1String(limit.field))->setMaxLength(limit.length);
    for (const char* address : {"Quick_CustAddress", "Ext_ObjTest_Address", "Ext_XoAddress"}) {
        for (const char* part : houseParts)
            findChild<QLineEdit*>(QStringLiteral("edit_%1_%2").arg(QLatin1String(address), QLatin1String(part)))
                ->setMaxLength(housePartLength);
    }
}

SearchCust::~SearchCust()
{
    // Only the lists made in the constructor are deleted; the boxes in them belong to the form.
    qDeleteAll(tabCheckBoxes);
}

// An empty name shows the default caption for that field. With other3 empty, the third box gets
// its default text and the others get the given names.
void SearchCust::setOtherFields(QString& other1, QString& other2, QString& other3, QString& other4,
                                QString& other5)
{
    const QString defaults[] = {tr("Доп.поле 1"), tr("Доп.поле 2"), tr("Доп.поле 3"), tr("Доп.поле 4"),
                                tr("Доп.поле 5")};
    QCheckBox* const boxes[] = {ui->checkBox_Ext_AdditionalField_1, ui->checkBox_Ext_AdditionalField_2,
                                ui->checkBox_Ext_AdditionalField_3, ui->checkBox_Ext_AdditionalField_4,
                                ui->checkBox_Ext_AdditionalField_5};
    const QString* const names[] = {&other1, &other2, &other3, &other4, &other5};
    for (int n = 0; n < 5; ++n)
        boxes[n]->setText(names[n]->isEmpty() ? defaults[n] : *names[n]);
}

void SearchCust::setCmpstrMode(QToolButton* button, CmpstrMode mode)
{
    // The property is what buttonMode reads back; the text only shows the mode.
    button->setProperty("cmpstrmodeId", int(mode));
    button->setText(velmor::tvra::toString(mode));
}

void SearchCust::button_CmpstrMode_clicked()
{
    // Runs only from a mode button's clicked signal; any other sender is ignored.
    auto* button = qobject_cast<QToolButton*>(sender());
    if (!button)
        return;
    const QVariant id = button->property("cmpstrmodeId");
    if (!id.isValid())
        return;
    CmpstrMode mode = CmpstrMode(id.toInt());
    // Each click moves one step: Exact to Starting, Starting to Fragment, Fragment to Exact.
    switch (mode) {
    case CmpstrMode::Exact:
        mode = CmpstrMode::Starting;
        break;
    case CmpstrMode::Starting:
        mode = CmpstrMode::Fragment;
        break;
    case CmpstrMode::Fragment:
        mode = CmpstrMode::Exact;
        break;
    }
    setCmpstrMode(button, mode);
}

void SearchCust::tabWidget_Ext_checkState(int index)
{
    // -1 comes from checkBoxTabs for a box that belongs to no tab.
    if (index < 0)
        return;
    // Counts the switched-on boxes. Two checked and enabled boxes give the title followed by (2);
    // with none, the title is the bare one saved in the constructor.
    int count = 0;
    // value gives null for a tab index that has no list.
    if (const QList<QCheckBox*>* boxes = tabCheckBoxes.value(index)) {
        for (const QCheckBox* box : *boxes)
            count += switchOn(box) ? 1 : 0;
    }
    QString title = tabTitles.value(index);
    if (count != 0)
        title += QStringLiteral(" (%1)").arg(count);
    ui->tabWidget_Ext->setTabText(index, title);
}

void SearchCust::checkBox_Ext_stateChanged(int)
{
    auto* box = qobject_cast<QCheckBox*>(sender());
    // A sender that is not in the map gives -1, which the recount ignores.
    tabWidget_Ext_checkState(checkBoxTabs.value(box, -1));
}

void SearchCust::on_buttonBox_clicked(QAbstractButton* button)
{
    // Only the reset button clears; the other buttons of the box are not handled here.
    if (ui->buttonBox->buttonRole(button) != QDialogButtonBox::ResetRole)
        return;
    // Every mode button goes back to Fragment, as at construction.
    for (QToolButton* mode : findChildren<QToolButton*>(cmpstrButtonName))
        setCmpstrMode(mode, CmpstrMode::Fragment);
    // The text fields only: the editors inside spin boxes and date fields
    // follow their own values below.
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        // Line edits inside combo boxes are left alone too.
        if (!qobject_cast<QAbstractSpinBox*>(edit->parentWidget()) && !qobject_cast<QComboBox*>(edit->parentWidget()))
            edit->clear();
    }
    // Spin boxes go to 0, and each date field is reset.
    for (QSpinBox* spin : findChildren<QSpinBox*>())
        spin->setValue(0);
    for (QDoubleSpinBox* spin : findChildren<QDoubleSpinBox*>())
        spin->setValue(0);
    // Unchecking a box fires its state slots, which disable its editors and recount its tab, so
    // the reset needs no separate step for those.
    for (QCheckBox* box : findChildren<QCheckBox*>())
        box->setChecked(false);
    for (QDateLine* date : findChildren<QDateLine*>())
        date->reset();
    // Each radio named here goes back to the first choice of its pair; the toggled slots then
    // re-enable the matching editors.
    for (QRadioButton* radio :
         {ui->radio_CmpstrModeF_Quick_CustAddress_City, ui->radio_CmpstrModeF_Quick_CustAddress_Street,
          ui->radio_Ext_ContractPause_ParamsStart, ui->radio_Ext_CustPause_StopCust_ParamsStart,
          ui->radio_Ext_CustPause_StopSupport_ParamsStart, ui->radio_Ext_Obj_TypeValue,
          ui->radio_CmpstrModeF_Ext_ObjTest_Address_City, ui->radio_CmpstrModeF_Ext_ObjTest_Address_Street,
          ui->radio_CmpstrModeF_Ext_XoAddress_City, ui->radio_CmpstrModeF_Ext_XoAddress_Street,
          ui->radio_Ext_TechDeviceType_Obj, ui->radio_Ext_AdditionalMap_GzDistRange})
        radio->setChecked(true);
}

void SearchCust::on_button_Quick_XoKey_Enter_clicked()
{
    // A cancelled dialog leaves the field as it was; an accepted one replaces the text and returns
    // focus to the field.
    QString key = ui->edit_Quick_XoKey->text();
    if (!EnterXoKey::dialog(this, key))
        return;
    ui->edit_Quick_XoKey->setText(key);
    ui->edit_Quick_XoKey->setFocus(Qt::OtherFocusReason);
}

void SearchCust::on_button_Ext_XoKey_Enter_clicked()
{
    QString key = ui->edit_Ext_XoKey->text();
    if (EnterXoKey::dialog(this, key))
        ui->edit_Ext_XoKey->setText(key);
}

void SearchCust::showEvent(QShowEvent* event)
{
    // Runs on every show. An empty street or settlement dictionary switches the quick address part
    // to its text field.
    fallBackToText(dictStreets, ui->radio_CmpstrModeF_Quick_CustAddress_Street,
                   ui->radio_CmpstrModeD_Quick_CustAddress_Street, ui->comboBox_Dict_Quick_CustAddress_Street);
    fallBackToText(dictSettlements, ui->radio_CmpstrModeF_Quick_CustAddress_City,
                   ui->radio_CmpstrModeD_Quick_CustAddress_City, ui->comboBox_Dict_Quick_CustAddress_City);
    QDialog::showEvent(event);
}

void SearchCust::fallBackToText(PlainDictModel* dictionary, QAbstractButton* fragment,
                                QAbstractButton* dictionaryRadio, QComboBox* selector)
{
    // A dictionary that has rows changes nothing.
    if (dictionary->rowCount() != 0)
        return;
    // The toggle slot is called directly, as if the text radio had been checked, so the text field
    // is enabled and the selector disabled.
    if (fragment == ui->radio_CmpstrModeF_Quick_CustAddress_Street)
        on_buttonGroup_CmpstrMode_Quick_CustAddress_Street_buttonToggled(fragment, true);
    else
        on_buttonGroup_CmpstrMode_Quick_CustAddress_City_buttonToggled(fragment, true);
    // Nothing here enables the dictionary radio again, so the fallback lasts as long as the
    // dialog; readAddress detects it through this disabled radio.
    dictionaryRadio->setEnabled(false);
    // The selector gets the empty model, so it offers no entries.
    selector->setModel(velmor::tvra::mvc::emptyModel);
}

bool SearchCust::getFilter(SearchFilter& filter)
{
    // The filter starts empty each time, so criteria of earlier searches or of other pages never
    // carry over.
    filter.clear();
    QWidget* page = ui->stackedWidget->currentWidget();
    if (page == ui->page_Quick) {
        readQuickPage(filter);
    } else if (page == ui->page_Ext) {
        readExtendedPage(filter);
    } else if (page == ui->page_Temp) {
        // On the template page only the checked template's templateId is set; with none checked,
        // the filter stays empty.
        if (QAbstractButton* chosen = ui->buttonGroup_Temp->checkedButton())
            filter.templ.number = chosen->property("templateId").toInt();
    }
    // Every page yields a filter, so the result is always true.
    return true;
}

template <typename AddressLine>
void SearchCust::readAddress(const QString& prefix, AddressLine& line) const
{
    // Finds a child by the name head + prefix + tail; the null pointer only carries the widget
    // type. For the quick address, City gives radio_CmpstrModeF_Quick_CustAddress_City,
    // edit_Quick_CustAddress_City and comboBox_Dict_Quick_CustAddress_City.
    auto named = [this, &prefix](auto* kind, const char* head, const char* tail) {
        using Widget = std::remove_pointer_t<decltype(kind)>;
        return findChild<Widget*>(QLatin1String(head) + prefix + QLatin1String(tail));
    };
    const struct
    {
        const char* part;
        // setCity and setStreet are overloaded; the member pointer types pick the text version and
        // the id version.
        void (AddressLine::*byText)(const QString&, CmpstrMode);
        void (AddressLine::*byId)(int);
    } places[] = {{"City", &AddressLine::setCity, &AddressLine::setCity},
                  {"Street", &AddressLine::setStreet, &AddressLine::setStreet}};
    for (const auto& place : places) {
        const QString tail = QLatin1Char('_') + QLatin1String(place.part);
        auto* byText = named(static_cast<QRadioButton*>(nullptr), "radio_CmpstrModeF_", qPrintable(tail));
        auto* byDict = named(static_cast<QRadioButton*>(nullptr), "radio_CmpstrModeD_", qPrintable(tail));
        auto* edit = named(static_cast<QLineEdit*>(nullptr), "edit_", qPrintable(tail));
        const QString text = fieldText(edit);
        auto* selector = named(static_cast<QComboBox*>(nullptr), "comboBox_Dict_", qPrintable(tail));
        // What the operator can edit: once the quick page fell back to the
        // text for a Kernel without the dictionary, its radio stays checked
        // but disabled and the text field is the one in use.
        const bool textInUse = byText->isChecked() || !byDict->isEnabledTo(byDict->parentWidget());
        // Text is compared by fragment. The dictionary gives its current item's id, and a selector
        // with no current item adds nothing.
        if (textInUse && !text.isEmpty())
            (line.*place.byText)(text, CmpstrMode::Fragment);
        else if (!textInUse && selector->currentIndex() >= 0)
            (line.*place.byId)(selectorId(selector));
    }
    const struct
    {
        const char* part;
        void (AddressLine::*set)(const QString&, CmpstrMode);
    } houseParts[] = {{"_House", &AddressLine::setHouse},
                      {"_Housing", &AddressLine::setHousing},
                      {"_Building", &AddressLine::setBuilding},
                      {"_Section", &AddressLine::setSection},
                      {"_Flat", &AddressLine::setFlat}};
    for (const auto& house : houseParts) {
        // House part fields are named edit_ + prefix + part, for example edit_Ext_XoAddress_Flat,
        // and each one uses its own mode button.
        const QString text = fieldText(named(static_cast<QLineEdit*>(nullptr), "edit_", house.part));
        if (!text.isEmpty())
            (line.*house.set)(text, buttonMode(named(static_cast<QToolButton*>(nullptr), "button_CmpstrMode_",
                                                     house.part)));
    }
}

void SearchCust::readQuickPage(SearchFilter& filter) const
{
    // The any-field search stands alone: when it is on, no other quick criterion is read, not even
    // the switch for disabled cards.
    if (switchOn(ui->checkBox_Quick_AnyField)) {
        filter.anyfield.set(fieldText(ui->edit_Quick_AnyField), buttonMode(ui->button_CmpstrMode_Quick_AnyField));
        return;
    }
    filter.includeDisabledCusts = ui->checkBox_Quick_IncludeDisabledCusts->isChecked();
    const CardNumber card = readCardNumber(fieldText(ui->edit_Quick_CustNum));
    // Without a typed zone, the quick search asks for zone -1 explicitly, unlike the extended card
    // number, which then leaves the zone out. An unreadable number adds neither.
    if (card.valid) {
        filter.cust.setNum(card.num, CmpnumMode::Equal);
        filter.cust.setZonenum(card.hasZone ? card.zone : -1, CmpnumMode::Equal);
    }
    QString text = fieldText(ui->edit_Quick_ContractNum);
    // The quick contract number is always compared exactly.
    if (!text.isEmpty())
        filter.contract.setNum(text, CmpstrMode::Exact);
    text = fieldText(ui->edit_Quick_ContractLit);
    if (!text.isEmpty())
        filter.contract.setLit(text, buttonMode(ui->button_CmpstrMode_Quick_ContractLit));
    text = fieldText(ui->edit_Quick_CustName);
    if (!text.isEmpty())
        filter.cust.setName(text, buttonMode(ui->button_CmpstrMode_Quick_CustName));
    text = fieldText(ui->edit_Quick_CustPhone);
    if (!text.isEmpty())
        filter.cust.setPhone(text, buttonMode(ui->button_CmpstrMode_Quick_CustPhone));
    text = fieldText(ui->edit_Quick_XoSurname);
    if (!text.isEmpty())
        filter.xo.person.setSurname(text, buttonMode(ui->button_CmpstrMode_Quick_XoSurname));
    // readKey adds nothing for an empty or unreadable key.
    readKey(fieldText(ui->edit_Quick_XoKey), filter.xo);
    text = fieldText(ui->edit_Quick_XoPhone);
    if (!text.isEmpty())
        filter.xo.setPhone(text, buttonMode(ui->button_CmpstrMode_Quick_XoPhone));
    // The quick page has no switch for the address, so filled fields always count.
    readAddress(QStringLiteral("Quick_CustAddress"), filter.cust.address);
}

void SearchCust::readExtendedPage(SearchFilter& filter) const
{
    // Each tab reader adds only its switched-on criteria to the same filter.
    readContractTab(filter);
    filter.includeDisabledCusts = ui->checkBox_Ext_Cust_IncludeDisabled->isChecked();
    readCardTab(filter);
    readObjectTab(filter);
    readXoTab(filter);
    readTechTab(filter);
    readAdditionalTab(filter);
    // The existence of insurance has no setter of its own and goes in as a written part.
    if (switchOn(ui->checkBox_Ext_Insurance_Exists))
        addOwnPart(filter.cust,
                   QStringLiteral("ANOTHERCUST.ID_DOG in  (select ID_DOG from INSURANCE_INFO I where I.ID_DOG = ID_DOG)"));
    if (switchOn(ui->checkBox_Ext_Insurance_OrginsurName))
        filter.cust.setInsuranceName(fieldText(ui->edit_Ext_Insurance_OrginsurName), CmpstrMode::Fragment);
    if (switchOn(ui->checkBox_Ext_NotySms_OnlyEnabled))
        filter.cust.setHasNotyPhone(true);
    if (switchOn(ui->checkBox_Ext_NotySms_OnlyDisabled))
        filter.cust.setHasNotyPhone(false);
    if (switchOn(ui->checkBox_Ext_NotySms_Phone))
        filter.cust.setNotyPhone(fieldText(ui->edit_Ext_NotySms_Phone), CmpstrMode::Fragment);
    readGuardTab(filter);
}

void SearchCust::readContractTab(SearchFilter& filter) const
{
    SearchFilter::ContractLine& contract = filter.contract;
    // Contract number and letter are always compared exactly on this tab.
    if (switchOn(ui->checkBox_Ext_Contract_Num))
        contract.setNum(fieldText(ui->edit_Ext_Contract_Num), CmpstrMode::Exact);
    if (switchOn(ui->checkBox_Ext_Contract_Lit))
        contract.setLit(fieldText(ui->edit_Ext_Contract_Lit), CmpstrMode::Exact);
    if (switchOn(ui->checkBox_Ext_ContractPayment_Sum))
        contract.setPayment(ui->edit_Ext_ContractPayment_Sum->value(),
                            selectorMode(ui->comboBox_CmpnumMode_Ext_ContractPayment_Sum));
    if (switchOn(ui->checkBox_Ext_ContractPayment_Valuation))
        contract.setValuation(ui->edit_Ext_ContractPayment_Valuation->value(),
                              selectorMode(ui->comboBox_CmpnumMode_Ext_ContractPayment_Valuation));
    if (switchOn(ui->checkBox_Ext_ContractPayment_Discount))
        contract.setDiscount(ui->edit_Ext_ContractPayment_Discount->value(),
                             selectorMode(ui->comboBox_CmpnumMode_Ext_ContractPayment_Discount));
    // The limit is passed as an int, so a fraction in the field is dropped.
    if (switchOn(ui->checkBox_Ext_ContractPayment_Limit))
        contract.setLimit(int(ui->edit_Ext_ContractPayment_Limit->value()),
                          selectorMode(ui->comboBox_CmpnumMode_Ext_ContractPayment_Limit));
    // Day, month and year come from separate spin boxes and are passed as they are.
    if (switchOn(ui->checkBox_Ext_ContractDatetime_Start))
        contract.setStart(ui->edit_Ext_ContractDatetime_StartDay->value(),
                          ui->edit_Ext_ContractDatetime_StartMonth->value(),
                          ui->edit_Ext_ContractDatetime_StartYear->value());
    if (switchOn(ui->checkBox_Ext_ContractDatetime_StartRange))
        contract.setStartRange(fieldDate(ui->edit_Ext_ContractDatetime_StartRangeFrom),
                               fieldDate(ui->edit_Ext_ContractDatetime_StartRangeTo));
    if (switchOn(ui->checkBox_Ext_ContractDatetime_Restart))
        contract.setRestart(ui->edit_Ext_ContractDatetime_RestartDay->value(),
                            ui->edit_Ext_ContractDatetime_RestartMonth->value(),
                            ui->edit_Ext_ContractDatetime_RestartYear->value());
    if (switchOn(ui->checkBox_Ext_ContractDatetime_RestartRange))
        contract.setRestartRange(fieldDate(ui->edit_Ext_ContractDatetime_RestartRangeFrom),
                                 fieldDate(ui->edit_Ext_ContractDatetime_RestartRangeTo));
    if (switchOn(ui->checkBox_Ext_ContractDatetime_Expire))
        contract.setExpire(ui->edit_Ext_ContractDatetime_ExpireDay->value(),
                           ui->edit_Ext_ContractDatetime_ExpireMonth->value(),
                           ui->edit_Ext_ContractDatetime_ExpireYear->value());
    // A pause criterion always asks for a paused contract. Its dates count only with the
    // parameters box on, and the radio decides whether they bound the start or the end; with
    // neither radio checked, only the pause itself is asked for.
    if (switchOn(ui->checkBox_Ext_ContractPause_Exists)) {
        contract.setIsPaused();
        if (switchOn(ui->checkBox_Ext_ContractPause_Params)) {
            if (ui->radio_Ext_ContractPause_ParamsStart->isChecked())
                contract.setPauseBegin(fieldDate(ui->edit_Ext_ContractPause_ParamsStartFrom),
                                       fieldDate(ui->edit_Ext_ContractPause_ParamsStartTo));
            else if (ui->radio_Ext_ContractPause_ParamsEnd->isChecked())
                contract.setPauseEnd(fieldDate(ui->edit_Ext_ContractPause_ParamsEndFrom),
                                     fieldDate(ui->edit_Ext_ContractPause_ParamsEndTo));
        }
    }
}

void SearchCust::readCardTab(SearchFilter& filter) const
{
    SearchFilter::CustLine& cust = filter.cust;
    // A card number that cannot be read adds nothing; a zone is set only when one was typed.
    if (switchOn(ui->checkBox_Ext_Cust_Num)) {
        const CardNumber card = readCardNumber(fieldText(ui->edit_Ext_Cust_Num));
        if (card.valid) {
            cust.setNum(card.num, CmpnumMode::Equal);
            if (card.hasZone)
                cust.setZonenum(card.zone, CmpnumMode::Equal);
        }
    }
    // The range takes both spin values as they are.
    if (switchOn(ui->checkBox_Ext_Cust_NumRange))
        cust.setNum(ui->edit_Ext_Cust_NumRangeFrom->value(), ui->edit_Ext_Cust_NumRangeTo->value());
    if (switchOn(ui->checkBox_Ext_Cust_OnlyLead))
        cust.setIsLead();
    if (switchOn(ui->checkBox_Ext_Cust_HasContract))
        cust.setHasContract(true);
    if (switchOn(ui->checkBox_Ext_Cust_NoContract))
        cust.setHasContract(false);
    // No pause of either kind, written directly: the card is not paused, and the card's extension
    // row has no support pause.
    if (switchOn(ui->checkBox_Ext_CustPause_Not))
        addOwnPart(cust, QStringLiteral("(ISPAUSED <> 1) and (ANOTHERCUST.ID_CUST in  (select ANOTHERCUST_EXT.ID_CUST "
                                        "from ANOTHERCUST_EXT where ISSUPPORTPAUSE <> 1))"));
    // A stopped card goes in as a written part; its dates, like the contract's, need the
    // parameters box and a chosen radio.
    if (switchOn(ui->checkBox_Ext_CustPause_StopCust)) {
        addOwnPart(cust, QStringLiteral("ISPAUSED = 1"));
        if (switchOn(ui->checkBox_Ext_CustPause_StopCust_Params)) {
            if (ui->radio_Ext_CustPause_StopCust_ParamsStart->isChecked())
                cust.setCustPauseBegin(fieldDate(ui->edit_Ext_CustPause_StopCust_ParamsStartFrom),
                                       fieldDate(ui->edit_Ext_CustPause_StopCust_ParamsStartTo));
            else if (ui->radio_Ext_CustPause_StopCust_ParamsEnd->isChecked())
                cust.setCustPauseEnd(fieldDate(ui->edit_Ext_CustPause_StopCust_ParamsEndFrom),
                                     fieldDate(ui->edit_Ext_CustPause_StopCust_ParamsEndTo));
        }
    }
    // The support pause has a setter of its own, unlike the card pause above.
    if (switchOn(ui->checkBox_Ext_CustPause_StopSupport)) {
        cust.setHasSupportPause(true);
        if (switchOn(ui->checkBox_Ext_CustPause_StopSupport_Params)) {
            if (ui->radio_Ext_CustPause_StopSupport_ParamsStart->isChecked())
                cust.setSupportPauseBegin(fieldDate(ui->edit_Ext_CustPause_StopSupport_ParamsStartFrom),
                                          fieldDate(ui->edit_Ext_CustPause_StopSupport_ParamsStartTo));
            else if (ui->radio_Ext_CustPause_StopSupport_ParamsEnd->isChecked())
                cust.setSupportPauseEnd(fieldDate(ui->edit_Ext_CustPause_StopSupport_ParamsEndFrom),
                                        fieldDate(ui->edit_Ext_CustPause_StopSupport_ParamsEndTo));
        }
    }
}

void SearchCust::readObjectTab(SearchFilter& filter) const
{
    SearchFilter::ObjLine& obj = filter.cust.obj;
    // The object name is searched in the card name, by fragment.
    if (switchOn(ui->checkBox_Ext_Obj_Name))
        filter.cust.setName(fieldText(ui->edit_Ext_Obj_Name), CmpstrMode::Fragment);
    if (switchOn(ui->checkBox_Ext_Obj_Category))
        obj.setCategory(selectorId(ui->comboBox_Ext_Obj_Category));
    if (switchOn(ui->checkBox_Ext_Obj_Open))
        obj.setOpen(selectorId(ui->comboBox_Ext_Obj_Open));
    if (switchOn(ui->checkBox_Ext_Obj_Officer))
        obj.setOfficer(selectorId(ui->comboBox_Ext_Obj_Officer));
    if (switchOn(ui->checkBox_Ext_Obj_Orgreag))
        obj.setOrgreag(selectorId(ui->comboBox_Ext_Obj_Orgreag));
    if (switchOn(ui->checkBox_Ext_Obj_Penal))
        obj.setPenal(fieldText(ui->edit_Ext_Obj_Penal), CmpstrMode::Fragment);
    // The type counts only with the value radio chosen; the list radio adds nothing here.
    if (switchOn(ui->checkBox_Ext_Obj_Type) && ui->radio_Ext_Obj_TypeValue->isChecked())
        obj.setType(selectorId(ui->comboBox_Ext_Obj_TypeValue));
    // Each building row holds its box, its comparison selector, its field and its setter; the
    // field's text goes over with the selector's mode.
    const struct
    {
        QCheckBox* box;
        QComboBox* mode;
        QLineEdit* edit;
        void (SearchFilter::ObjLine::*set)(const QString&, CmpnumMode);
    } building[] = {
        {ui->checkBox_Ext_ObjXka_Front, ui->comboBox_CmpnumMode_Ext_ObjXka_Front, ui->edit_Ext_ObjXka_Front,
         &SearchFilter::ObjLine::setFront},
        {ui->checkBox_Ext_ObjXka_Floor, ui->comboBox_CmpnumMode_Ext_ObjXka_Floor, ui->edit_Ext_ObjXka_Floor,
         &SearchFilter::ObjLine::setFloor},
        {ui->checkBox_Ext_ObjXka_RoomCount, ui->comboBox_CmpnumMode_Ext_ObjXka_RoomCount,
         ui->edit_Ext_ObjXka_RoomCount, &SearchFilter::ObjLine::setRoomCount},
        {ui->checkBox_Ext_ObjXka_WndCount, ui->comboBox_CmpnumMode_Ext_ObjXka_WndCount, ui->edit_Ext_ObjXka_WndCount,
         &SearchFilter::ObjLine::setWndCount},
        {ui->checkBox_Ext_ObjXka_WndFront, ui->comboBox_CmpnumMode_Ext_ObjXka_WndFront, ui->edit_Ext_ObjXka_WndFront,
         &SearchFilter::ObjLine::setWndFront},
        {ui->checkBox_Ext_ObjXka_WndSide, ui->comboBox_CmpnumMode_Ext_ObjXka_WndSide, ui->edit_Ext_ObjXka_WndSide,
         &SearchFilter::ObjLine::setWndSide},
        {ui->checkBox_Ext_ObjXka_WndBack, ui->comboBox_CmpnumMode_Ext_ObjXka_WndBack, ui->edit_Ext_ObjXka_WndBack,
         &SearchFilter::ObjLine::setWndBack},
    };
    for (const auto& row : building) {
        if (switchOn(row.box))
            (obj.*row.set)(fieldText(row.edit), selectorMode(row.mode));
    }
    if (switchOn(ui->checkBox_Ext_ObjTest_Xka))
        obj.setDescription(fieldText(ui->edit_Ext_ObjTest_Xka));
    // The tested object's phone is searched as the card phone, with its own mode button.
    if (switchOn(ui->checkBox_Ext_ObjTest_Phone))
        filter.cust.setPhone(fieldText(ui->edit_Ext_ObjTest_Phone), buttonMode(ui->button_CmpstrMode_Ext_ObjTest_Phone));
    // Unlike on the quick page, this address counts only while its box is on.
    if (switchOn(ui->checkBox_Ext_ObjTest_Address))
        readAddress(QStringLiteral("Ext_ObjTest_Address"), filter.cust.address);
}

void SearchCust::readXoTab(SearchFilter& filter) const
{
    SearchFilter::XoLine& xo = filter.xo;
    // Names and birth place compare by fragment, birth day and year exactly, and empty fields are
    // skipped. The status also needs its own box.
    if (switchOn(ui->checkBox_Ext_Xo_Filter)) {
        const struct
        {
            QLineEdit* edit;
            void (SearchFilter::PersonCompound::*set)(const QString&, CmpstrMode);
        } names[] = {{ui->edit_Ext_Xo_FilterSurname, &SearchFilter::PersonCompound::setSurname},
                     {ui->edit_Ext_Xo_FilterName, &SearchFilter::PersonCompound::setName},
                     {ui->edit_Ext_Xo_FilterPatronymic, &SearchFilter::PersonCompound::setPatronymic}};
        for (const auto& name : names) {
            const QString text = fieldText(name.edit);
            if (!text.isEmpty())
                (xo.person.*name.set)(text, CmpstrMode::Fragment);
        }
        QString text = fieldText(ui->edit_Ext_Xo_FilterBirthDay);
        if (!text.isEmpty())
            xo.person.setBirthDay(text.toInt(), CmpnumMode::Equal);
        text = fieldText(ui->edit_Ext_Xo_FilterBirthYear);
        if (!text.isEmpty())
            xo.person.setBirthYear(text.toInt(), CmpnumMode::Equal);
        text = fieldText(ui->edit_Ext_Xo_FilterBirthPlace);
        if (!text.isEmpty())
            xo.person.setBirthPlace(text, CmpstrMode::Fragment);
        if (switchOn(ui->checkBox_Ext_Xo_FilterStatus))
            xo.setStatus(selectorId(ui->comboBox_Ext_Xo_FilterStatus));
    }
    if (switchOn(ui->checkBox_Ext_XoKey))
        readKey(fieldText(ui->edit_Ext_XoKey), xo);
    if (switchOn(ui->checkBox_Ext_XoPhone))
        xo.setPhone(fieldText(ui->edit_Ext_XoPhone), buttonMode(ui->button_CmpstrMode_Ext_XoPhone));
    if (switchOn(ui->checkBox_Ext_XoAddress_Common))
        readAddress(QStringLiteral("Ext_XoAddress"), xo.address);
}

void SearchCust::readTechTab(SearchFilter& filter) const
{
    SearchFilter::ObjLine& obj = filter.cust.obj;
    // Frame and pintle compare by their start.
    if (switchOn(ui->checkBox_Ext_TechCrossing_Frame))
        obj.setFrame(fieldText(ui->edit_Ext_TechCrossing_Frame), CmpstrMode::Starting);
    if (switchOn(ui->checkBox_Ext_TechCrossing_Pintle))
        obj.setPintle(fieldText(ui->edit_Ext_TechCrossing_Pintle), CmpstrMode::Starting);
    if (switchOn(ui->checkBox_Ext_TechMode_Test))
        filter.testmode.setIsTestMode();
    if (switchOn(ui->checkBox_Ext_TechDevice_SerialNum))
        filter.testmode.setSerialNum(ui->edit_Ext_TechDevice_SerialNum->value());
    // The exists and not-exists boxes uncheck each other through their slots, so for the
    // installer, and likewise for the service, only one of the two calls runs.
    if (switchOn(ui->checkBox_Ext_TechMontage_OrgmontExists))
        obj.setHasOrgmont(true);
    if (switchOn(ui->checkBox_Ext_TechMontage_OrgmontNonexists))
        obj.setHasOrgmont(false);
    if (switchOn(ui->checkBox_Ext_TechMontage_OrgmontName))
        obj.setOrgmont(selectorId(ui->comboBox_Ext_TechMontage_OrgmontName));
    if (switchOn(ui->checkBox_Ext_TechService_OrgservExists))
        obj.setHasOrgserv(true);
    if (switchOn(ui->checkBox_Ext_TechService_OrgservNonexists))
        obj.setHasOrgserv(false);
    if (switchOn(ui->checkBox_Ext_TechService_OrgservName))
        obj.setOrgserv(selectorId(ui->comboBox_Ext_TechService_OrgservName));
    // An inactive date field is an open end, so a range may be bounded on one side only.
    if (switchOn(ui->checkBox_Ext_TechInspect_InspectDate))
        obj.setInspectDate(fieldDate(ui->edit_Ext_TechInspect_InspectDateFrom),
                           fieldDate(ui->edit_Ext_TechInspect_InspectDateTo));
    if (switchOn(ui->checkBox_Ext_TechInspect_InstallDate))
        obj.setInstallDate(fieldDate(ui->edit_Ext_TechInspect_InstallDateFrom),
                           fieldDate(ui->edit_Ext_TechInspect_InstallDateTo));
}

void SearchCust::readAdditionalTab(SearchFilter& filter) const
{
    SearchFilter::ObjLine& obj = filter.cust.obj;
    // Each row holds a box, a field, a mode button and the setter for that field.
    const struct
    {
        QCheckBox* box;
        QLineEdit* edit;
        QToolButton* mode;
        void (SearchFilter::ObjLine::*set)(const QString&, CmpstrMode);
    } fields[] = {
        {ui->checkBox_Ext_AdditionalField_1, ui->edit_Ext_AdditionalField_1, ui->button_CmpstrMode_Ext_AdditionalField_1,
         &SearchFilter::ObjLine::setOthfield1},
        {ui->checkBox_Ext_AdditionalField_2, ui->edit_Ext_AdditionalField_2, ui->button_CmpstrMode_Ext_AdditionalField_2,
         &SearchFilter::ObjLine::setOthfield2},
        {ui->checkBox_Ext_AdditionalField_3, ui->edit_Ext_AdditionalField_3, ui->button_CmpstrMode_Ext_AdditionalField_3,
         &SearchFilter::ObjLine::setOthfield3},
        {ui->checkBox_Ext_AdditionalField_4, ui->edit_Ext_AdditionalField_4, ui->button_CmpstrMode_Ext_AdditionalField_4,
         &SearchFilter::ObjLine::setOthfield4},
        {ui->checkBox_Ext_AdditionalField_5, ui->edit_Ext_AdditionalField_5, ui->button_CmpstrMode_Ext_AdditionalField_5,
         &SearchFilter::ObjLine::setOthfield5},
        {ui->checkBox_Ext_AdditionalField_Remark, ui->edit_Ext_AdditionalField_Remark,
         ui->button_CmpstrMode_Ext_AdditionalField_Remark, &SearchFilter::ObjLine::setRemark},
    };
    for (const auto& field : fields) {
        if (switchOn(field.box))
            (obj.*field.set)(fieldText(field.edit), buttonMode(field.mode));
    }
    // The two map boxes uncheck each other through their slots, so only one value is written:
    // OnlyUnbinded writes 2 and OnlyBinded writes 1.
    if (switchOn(ui->checkBox_Ext_AdditionalMap_OnlyUnbinded))
        obj.mapBinding = 2;
    if (switchOn(ui->checkBox_Ext_AdditionalMap_OnlyBinded))
        obj.mapBinding = 1;
    // The distance is either a range of two values or one value with a comparison, as the chosen
    // radio says; with neither radio checked, nothing is added.
    if (switchOn(ui->checkBox_Ext_AdditionalMap_GzDist)) {
        if (ui->radio_Ext_AdditionalMap_GzDistRange->isChecked())
            obj.setGzDist(ui->edit_Ext_AdditionalMap_GzDistRangeFrom->value(),
                          ui->edit_Ext_AdditionalMap_GzDistRangeTo->value());
        else if (ui->radio_Ext_AdditionalMap_GzDistValue->isChecked())
            obj.setGzDist(ui->edit_Ext_AdditionalMap_GzDistValue->value(),
                          selectorMode(ui->comboBox_CmpnumMode_Ext_AdditionalMap_GzDistValue));
    }
}

// The warning criteria compare by their captions: no disarming outside the
// schedule with TIMEGENALARMNODISARM, no arming in it with TIMEGENALARMNOARM.
void SearchCust::readGuardTab(SearchFilter& filter) const
{
    const struct
    {
        QCheckBox* box;
        QComboBox* mode;
        QSpinBox* value;
        const char* fragment;
    } parts[] = {
        {ui->checkBox_Ext_Guard_ExitTime, ui->comboBox_CmpnumMode_Ext_Guard_ExitTime, ui->edit_Ext_Guard_ExitTime,
         "CUSTTIMEFOREXIT %1"},
        {ui->checkBox_Ext_Guard_EnterTime, ui->comboBox_CmpnumMode_Ext_Guard_EnterTime, ui->edit_Ext_Guard_EnterTime,
         "CUSTTIMECALLWAIT %1"},
        {ui->checkBox_Ext_Guard_AlertRegimeTzNoDisarm, ui->comboBox_CmpnumMode_Ext_Guard_AlertRegimeTzNoDisarm,
         ui->edit_Ext_Guard_AlertRegimeTzNoDisarm, "(TIMEGENALARMNODISARM %1) AND (TIMEGENALARMNODISARM > 0)"},
        {ui->checkBox_Ext_Guard_AlertRegimeTzNoArm, ui->comboBox_CmpnumMode_Ext_Guard_AlertRegimeTzNoArm,
         ui->edit_Ext_Guard_AlertRegimeTzNoArm, "(TIMEGENALARMNOARM %1) AND (TIMEGENALARMNOARM > 0)"},
        {ui->checkBox_Ext_Guard_PreventRegimeTzArm, ui->comboBox_CmpnumMode_Ext_Guard_PreventRegimeTzArm,
         ui->edit_Ext_Guard_PreventRegimeTzArm, "(DELTATIMEARMNOTZ %1) AND (DELTATIMEARMNOTZ > 0)"},
    };
    // Each row's fragment gets its comparison in place of %1 and goes into the card line as a
    // written part.
    for (const auto& part : parts) {
        if (switchOn(part.box))
            addOwnPart(filter.cust, QLatin1String(part.fragment), part.mode, part.value);
    }
}

void SearchCust::label_ViewMode_clicked()
{
    // Each caption label runs this; the page to show is its stackPage property.
    auto* clicked = qobject_cast<QWidget*>(sender());
    if (!clicked)
        return;
    static const QRegularExpression captionName(QStringLiteral("label_ViewMode_\\w+"));
    QString shownSheet;
    const auto captions = ui->frame_Header->findChildren<QClickableLabel*>(captionName);
    // The highlighted caption is the one with a style sheet: its sheet is taken, all sheets are
    // cleared, and the clicked caption is given that sheet. If no caption had a sheet, the clicked
    // one gets none either.
    for (QClickableLabel* caption : captions) {
        if (!caption->styleSheet().isEmpty())
            shownSheet = caption->styleSheet();
        caption->setStyleSheet(QString());
    }
    clicked->setStyleSheet(shownSheet);
    ui->stackedWidget->setCurrentIndex(clicked->property("stackPage").toInt());
}

void SearchCust::enableOn(int state, std::initializer_list<QWidget*> editors, QWidget* focusTo)
{
    // Only Qt::Checked switches editors on; a partially checked state counts as off.
    const bool on = state == Qt::Checked;
    for (QWidget* editor : editors)
        editor->setEnabled(on);
    // Focus moves to the given editor in both states.
    if (focusTo)
        focusTo->setFocus();
}

void SearchCust::uncheckOn(int state, std::initializer_list<QCheckBox*> boxes)
{
    // Only a newly checked box unchecks the others. Their own unchecked reports return here at
    // once, so the pairs cannot bounce.
    if (state != Qt::Checked)
        return;
    for (QCheckBox* box : boxes)
        box->setChecked(false);
}

void SearchCust::followAddressPair(QAbstractButton* button, bool checked, QAbstractButton* fragment, QLineEdit* edit,
                                   QComboBox* dictionary)
{
    // Qt reports both radios of the pair. The text radio's report sets both widgets from its
    // state, while the dictionary radio's report always favours the dictionary, so both reports of
    // one switch agree.
    if (button == fragment) {
        edit->setEnabled(checked);
        dictionary->setEnabled(!checked);
    } else {
        edit->setEnabled(false);
        dictionary->setEnabled(true);
    }
    edit->setFocus();
}

void SearchCust::on_buttonGroup_CmpstrMode_Quick_CustAddress_City_buttonToggled(QAbstractButton* button, bool checked)
{
    followAddressPair(button, checked, ui->radio_CmpstrModeF_Quick_CustAddress_City, ui->edit_Quick_CustAddress_City,
                      ui->comboBox_Dict_Quick_CustAddress_City);
}

void SearchCust::on_buttonGroup_CmpstrMode_Quick_CustAddress_Street_buttonToggled(QAbstractButton* button, bool checked)
{
    followAddressPair(button, checked, ui->radio_CmpstrModeF_Quick_CustAddress_Street,
                      ui->edit_Quick_CustAddress_Street,
                      ui->comboBox_Dict_Quick_CustAddress_Street);
}

// The any-field search and the per-field quick search exclude each other.
void SearchCust::on_checkBox_Quick_AnyField_stateChanged(int)
{
    // The three quick groups are disabled while the any-field box is on, and the any-field editors
    // while it is off.
    const bool anyField = ui->checkBox_Quick_AnyField->isChecked();
    ui->edit_Quick_AnyField->setEnabled(anyField);
    ui->button_CmpstrMode_Quick_AnyField->setEnabled(anyField);
    ui->groupBox_Quick_Common->setEnabled(!anyField);
    ui->groupBox_Quick_Xo->setEnabled(!anyField);
    ui->groupBox_Quick_Address->setEnabled(!anyField);
}

// This handler and the ones like it enable their criterion's editors while the box is checked and
// put the cursor in the first one.
void SearchCust::on_checkBox_Ext_Contract_Num_stateChanged(int state)
{
    enableOn(state, {ui->edit_Ext_Contract_Num}, ui->edit_Ext_Contract_Num);
}

void SearchCust::on_checkBox_Ext_Contract_Lit_stateChanged(int state)
{
    enableOn(state, {ui->edit_Ext_Contract_Lit}, ui->edit_Ext_Contract_Lit);
}

void SearchCust::on_checkBox_Ext_ContractPayment_Sum_stateChanged(int state)
{
    enableOn(state, {ui->comboBox_CmpnumMode_Ext_ContractPayment_Sum, ui->edit_Ext_ContractPayment_Sum},
             ui->edit_Ext_ContractPayment_Sum);
}

void SearchCust::on_checkBox_Ext_ContractPayment_Valuation_stateChanged(int state)
{
    enableOn(state, {ui->comboBox_CmpnumMode_Ext_ContractPayment_Valuation, ui->edit_Ext_ContractPayment_Valuation},
             ui->edit_Ext_ContractPayment_Valuation);
}

// Criteria with only a selector move no focus.
void SearchCust::on_checkBox_Ext_ContractPayment_ExempType_stateChanged(int state)
{
    enableOn(state, {ui->comboBox_Ext_ContractPayment_ExempType});
}

void SearchCust::on_checkBox_Ext_ContractPayment_Discount_stateChanged(int state)
{
    enableOn(state, {ui->comboBox_CmpnumMode_Ext_ContractPayment_Discount, ui->edit_Ext_ContractPayment_Discount},
             ui->edit_Ext_ContractPayment_Discount);
}

void SearchCust::on_checkBox_Ext_ContractPayment_Limit_stateChanged(int state)
{
    enableOn(state, {ui->comboBox_CmpnumMode_Ext_ContractPayment_Limit, ui->edit_Ext_ContractPayment_Limit},
             ui->edit_Ext_ContractPayment_Limit);
}

void SearchCust::on_checkBox_Ext_ContractDatetime_Start_stateChanged(int state)
{
    enableOn(state, {ui->frame_Ext_ContractDatetime_Start}, ui->edit_Ext_ContractDatetime_StartDay);
}

void SearchCust::on_checkBox_Ext_ContractDatetime_StartRange_stateChanged(int state)
{
    enableOn(state, {ui->frame_Ext_ContractDatetime_StartRange});
}

void SearchCust::on_checkBox_Ext_ContractDatetime_Restart_stateChanged(int state)
{
    enableOn(state, {ui->frame_Ext_ContractDatetime_Restart}, ui->edit_Ext_ContractDatetime_RestartDay);
}

void SearchCust::on_checkBox_Ext_ContractDatetime_RestartRange_stateChanged(int state)
{
    enableOn(state, {ui->frame_Ext_ContractDatetime_RestartRange});
}

void SearchCust::on_checkBox_Ext_ContractDatetime_Expire_stateChanged(int state)
{
    enableOn(state, {ui->frame_Ext_ContractDatetime_Expire}, ui->edit_Ext_ContractDatetime_ExpireDay);
}

void SearchCust::on_checkBox_Ext_ContractPause_Params_stateChanged(int state)
{
    enableOn(state, {ui->frame_Ext_ContractPause_Params});
}

void SearchCust::on_checkBox_Ext_Cust_Num_stateChanged(int state)
{
    enableOn(state, {ui->edit_Ext_Cust_Num}, ui->edit_Ext_Cust_Num);
}

void SearchCust::on_checkBox_Ext_Cust_NumRange_stateChanged(int state)
{
    enableOn(state, {ui->frame_Ext_Cust_NumRange});
}

// These two boxes exclude each other: each one unchecks the other when it is checked.
void SearchCust::on_checkBox_Ext_Cust_HasContract_stateChanged(int state)
{
    uncheckOn(state, {ui->checkBox_Ext_Cust_NoContract});
}

void SearchCust::on_checkBox_Ext_Cust_NoContract_stateChanged(int state)
{
    uncheckOn(state, {ui->checkBox_Ext_Cust_HasContract});
}

void SearchCust::on_checkBox_Ext_CustPause_Not_stateChanged(int state)
{
    // No pause excludes both kinds of pause.
    uncheckOn(state, {ui->checkBox_Ext_CustPause_StopCust, ui->checkBox_Ext_CustPause_StopSupport});
}

void SearchCust::on_checkBox_Ext_CustPause_StopCust_stateChanged(int state)
{
    // Checking a pause kind unchecks No pause and enables that pause's frame.
    uncheckOn(state, {ui->checkBox_Ext_CustPause_Not});
    enableOn(state, {ui->frame_Ext_CustPause_StopCust});
}

void SearchCust::on_checkBox_Ext_CustPause_StopCust_Params_stateChanged(int state)
{
    enableOn(state, {ui->frame_Ext_CustPause_StopCust_Params});
}

void SearchCust::on_checkBox_Ext_CustPause_StopSupport_stateChanged(int state)
{
    uncheckOn(state, {ui->checkBox_Ext_CustPause_Not});
    enableOn(state, {ui->frame_Ext_CustPause_StopSupport});
}

void SearchCust::on_checkBox_Ext_CustPause_StopSupport_Params_stateChanged(int state)
{
    enableOn(state, {ui->frame_Ext_CustPause_StopSupport_Params});
}

void SearchCust::on_checkBox_Ext_Obj_Name_stateChanged(int state)
{
    enableOn(state, {ui->edit_Ext_Obj_Name}, ui->edit_Ext_Obj_Name);
}

void SearchCust::on_checkBox_Ext_Obj_Category_stateChanged(int state)
{
    enableOn(state, {ui->comboBox_Ext_Obj_Category});
}

void SearchCust::on_checkBox_Ext_Obj_Open_stateChanged(int state)
{
    enableOn(state, {ui->comboBox_Ext_Obj_Open});
}

void SearchCust::on_checkBox_Ext_Obj_Officer_stateChanged(int state)
{
    enableOn(state, {ui->comboBox_Ext_Obj_Officer});
}

void SearchCust::on_checkBox_Ext_Obj_Orgreag_stateChanged(int state)
{
    enableOn(state, {ui->comboBox_Ext_Obj_Orgreag});
}

void SearchCust::on_checkBox_Ext_Obj_Penal_stateChanged(int state)
{
    enableOn(state, {ui->edit_Ext_Obj_Penal}, ui->edit_Ext_Obj_Penal);
}

void SearchCust::on_checkBox_Ext_Obj_Type_stateChanged(int state)
{
    enableOn(state, {ui->frame_Ext_Obj_Type});
}

void SearchCust::on_checkBox_Ext_ObjXka_Front_stateChanged(int state)
{
    enableOn(state, {ui->comboBox_CmpnumMode_Ext_ObjXka_Front, ui->edit_Ext_ObjXka_Front}, ui->edit_Ext_ObjXka_Front);
}

void SearchCust::on_checkBox_Ext_ObjXka_Floor_stateChanged(int state)
{
    enableOn(state, {ui->comboBox_CmpnumMode_Ext_ObjXka_Floor, ui->edit_Ext_ObjXka_Floor}, ui->edit_Ext_ObjXka_Floor);
}

void SearchCust::on_checkBox_Ext_ObjXka_RoomCount_stateChanged(int state)
{
    enableOn(state, {ui->comboBox_CmpnumMode_Ext_ObjXka_RoomCount, ui->edit_Ext_ObjXka_RoomCount},
             ui->edit_Ext_ObjXka_RoomCount);
}

void SearchCust::on_checkBox_Ext_ObjXka_WndCount_stateChanged(int state)
{
    enableOn(state, {ui->comboBox_CmpnumMode_Ext_ObjXka_WndCount, ui->edit_Ext_ObjXka_WndCount},
             ui->edit_Ext_ObjXka_WndCount);
}

void SearchCust::on_checkBox_Ext_ObjXka_WndFront_stateChanged(int state)
{
    enableOn(state, {ui->comboBox_CmpnumMode_Ext_ObjXka_WndFront, ui->edit_Ext_ObjXka_WndFront},
             ui->edit_Ext_ObjXka_WndFront);
}

void SearchCust::on_checkBox_Ext_ObjXka_WndSide_stateChanged(int state)
{
    enableOn(state, {ui->comboBox_CmpnumMode_Ext_ObjXka_WndSide, ui->edit_Ext_ObjXka_WndSide},
             ui->edit_Ext_ObjXka_WndSide);
}

void SearchCust::on_checkBox_Ext_ObjXka_WndBack_stateChanged(int state)
{
    enableOn(state, {ui->comboBox_CmpnumMode_Ext_ObjXka_WndBack, ui->edit_Ext_ObjXka_WndBack},
             ui->edit_Ext_ObjXka_WndBack);
}

void SearchCust::on_checkBox_Ext_ObjXka_Balkon_stateChanged(int state)
{
    enableOn(state, {ui->comboBox_Ext_ObjXka_Balkon});
}

void SearchCust::on_checkBox_Ext_ObjXka_Building_stateChanged(int state)
{
    enableOn(state, {ui->comboBox_Ext_ObjXka_Building});
}

void SearchCust::on_checkBox_Ext_ObjTest_Xka_stateChanged(int state)
{
    enableOn(state, {ui->edit_Ext_ObjTest_Xka}, ui->edit_Ext_ObjTest_Xka);
}

void SearchCust::on_checkBox_Ext_ObjTest_Phone_stateChanged(int state)
{
    enableOn(state, {ui->frame_Ext_ObjTest_Phone}, ui->edit_Ext_ObjTest_Phone);
}

void SearchCust::on_checkBox_Ext_ObjTest_Address_stateChanged(int state)
{
    enableOn(state, {ui->frame_Ext_ObjTest_Address});
}

void SearchCust::on_checkBox_Ext_Xo_Filter_stateChanged(int state)
{
    // Besides its own frame, this box switches the key, phone and address groups of the same tab.
    enableOn(state, {ui->frame_Ext_Xo_Filter, ui->groupBox_Ext_XoKey, ui->groupBox_Ext_XoPhone,
                     ui->groupBox_Ext_XoAddress});
}

void SearchCust::on_checkBox_Ext_Xo_FilterStatus_stateChanged(int state)
{
    enableOn(state, {ui->comboBox_Ext_Xo_FilterStatus});
}

void SearchCust::on_checkBox_Ext_XoKey_stateChanged(int state)
{
    enableOn(state, {ui->frame_Ext_XoKey});
}

void SearchCust::on_checkBox_Ext_XoPhone_stateChanged(int state)
{
    enableOn(state, {ui->frame_Ext_XoPhone});
}

void SearchCust::on_checkBox_Ext_XoAddress_Common_stateChanged(int state)
{
    enableOn(state, {ui->frame_Ext_XoAddress_Common});
}

void SearchCust::on_checkBox_Ext_TechCrossing_ATC_stateChanged(int state)
{
    enableOn(state, {ui->comboBox_Ext_TechCrossing_ATC});
}

void SearchCust::on_checkBox_Ext_TechCrossing_Frame_stateChanged(int state)
{
    enableOn(state, {ui->edit_Ext_TechCrossing_Frame}, ui->edit_Ext_TechCrossing_Frame);
}

void SearchCust::on_checkBox_Ext_TechCrossing_Pintle_stateChanged(int state)
{
    enableOn(state, {ui->edit_Ext_TechCrossing_Pintle}, ui->edit_Ext_TechCrossing_Pintle);
}

void SearchCust::on_checkBox_Ext_TechCrossing_Techname_stateChanged(int state)
{
    enableOn(state, {ui->comboBox_Ext_TechCrossing_Techname});
}

void SearchCust::on_checkBox_Ext_TechMontage_OrgmontExists_stateChanged(int state)
{
    uncheckOn(state, {ui->checkBox_Ext_TechMontage_OrgmontNonexists});
}

void SearchCust::on_checkBox_Ext_TechMontage_OrgmontNonexists_stateChanged(int state)
{
    // No installer also unchecks the installer name, and the name in turn unchecks No installer.
    uncheckOn(state, {ui->checkBox_Ext_TechMontage_OrgmontExists, ui->checkBox_Ext_TechMontage_OrgmontName});
}

void SearchCust::on_checkBox_Ext_TechMontage_OrgmontName_stateChanged(int state)
{
    uncheckOn(state, {ui->checkBox_Ext_TechMontage_OrgmontNonexists});
    enableOn(state, {ui->comboBox_Ext_TechMontage_OrgmontName});
}

void SearchCust::on_checkBox_Ext_TechInspect_InspectDate_stateChanged(int state)
{
    enableOn(state, {ui->frame_Ext_TechInspect_InspectDate});
}

void SearchCust::on_checkBox_Ext_TechInspect_InstallDate_stateChanged(int state)
{
    enableOn(state, {ui->frame_Ext_TechInspect_InstallDate});
}

void SearchCust::on_checkBox_Ext_TechDevice_SerialNum_stateChanged(int state)
{
    enableOn(state, {ui->edit_Ext_TechDevice_SerialNum}, ui->edit_Ext_TechDevice_SerialNum);
}

void SearchCust::on_checkBox_Ext_TechDeviceType_stateChanged(int state)
{
    enableOn(state, {ui->frame_Ext_TechDeviceType});
}

void SearchCust::on_checkBox_Ext_TechDevice_Tz_stateChanged(int state)
{
    enableOn(state, {ui->comboBox_Ext_TechDevice_Tz});
}

void SearchCust::on_checkBox_Ext_TechService_OrgservExists_stateChanged(int state)
{
    uncheckOn(state, {ui->checkBox_Ext_TechService_OrgservNonexists});
}

void SearchCust::on_checkBox_Ext_TechService_OrgservNonexists_stateChanged(int state)
{
    // The service boxes follow the same rule as the installer boxes.
    uncheckOn(state, {ui->checkBox_Ext_TechService_OrgservExists, ui->checkBox_Ext_TechService_OrgservName});
}

void SearchCust::on_checkBox_Ext_TechService_OrgservName_stateChanged(int state)
{
    uncheckOn(state, {ui->checkBox_Ext_TechService_OrgservNonexists});
    enableOn(state, {ui->comboBox_Ext_TechService_OrgservName});
}

void SearchCust::on_checkBox_Ext_AdditionalField_1_stateChanged(int state)
{
    enableOn(state, {ui->frame_Ext_AdditionalField_1}, ui->edit_Ext_AdditionalField_1);
}

void SearchCust::on_checkBox_Ext_AdditionalField_2_stateChanged(int state)
{
    enableOn(state, {ui->frame_Ext_AdditionalField_2}, ui->edit_Ext_AdditionalField_2);
}

void SearchCust::on_checkBox_Ext_AdditionalField_3_stateChanged(int state)
{
    enableOn(state, {ui->frame_Ext_AdditionalField_3}, ui->edit_Ext_AdditionalField_3);
}

void SearchCust::on_checkBox_Ext_AdditionalField_4_stateChanged(int state)
{
    enableOn(state, {ui->frame_Ext_AdditionalField_4}, ui->edit_Ext_AdditionalField_4);
}

void SearchCust::on_checkBox_Ext_AdditionalField_5_stateChanged(int state)
{
    enableOn(state, {ui->frame_Ext_AdditionalField_5}, ui->edit_Ext_AdditionalField_5);
}

void SearchCust::on_checkBox_Ext_AdditionalField_Remark_stateChanged(int state)
{
    enableOn(state, {ui->frame_Ext_AdditionalField_Remark}, ui->edit_Ext_AdditionalField_Remark);
}

void SearchCust::on_checkBox_Ext_AdditionalMap_OnlyUnbinded_stateChanged(int state)
{
    // Bound and unbound exclude each other in the same way.
    uncheckOn(state, {ui->checkBox_Ext_AdditionalMap_OnlyBinded});
}

void SearchCust::on_checkBox_Ext_AdditionalMap_OnlyBinded_stateChanged(int state)
{
    uncheckOn(state, {ui->checkBox_Ext_AdditionalMap_OnlyUnbinded});
}

void SearchCust::on_checkBox_Ext_AdditionalMap_GzDist_stateChanged(int state)
{
    enableOn(state, {ui->frame_Ext_AdditionalMap_GzDist});
}

void SearchCust::on_checkBox_Ext_Insurance_OrginsurName_stateChanged(int state)
{
    enableOn(state, {ui->edit_Ext_Insurance_OrginsurName}, ui->edit_Ext_Insurance_OrginsurName);
}

void SearchCust::on_checkBox_Ext_NotySms_OnlyEnabled_stateChanged(int state)
{
    // Enabled and disabled notifications exclude each other likewise.
    uncheckOn(state, {ui->checkBox_Ext_NotySms_OnlyDisabled});
}

void SearchCust::on_checkBox_Ext_NotySms_OnlyDisabled_stateChanged(int state)
{
    uncheckOn(state, {ui->checkBox_Ext_NotySms_OnlyEnabled});
}

void SearchCust::on_checkBox_Ext_NotySms_Phone_stateChanged(int state)
{
    enableOn(state, {ui->frame_Ext_NotySms_Phone}, ui->edit_Ext_NotySms_Phone);
}

void SearchCust::on_checkBox_Ext_Guard_ExitTime_stateChanged(int state)
{
    enableOn(state, {ui->comboBox_CmpnumMode_Ext_Guard_ExitTime, ui->edit_Ext_Guard_ExitTime},
             ui->edit_Ext_Guard_ExitTime);
}

void SearchCust::on_checkBox_Ext_Guard_EnterTime_stateChanged(int state)
{
    enableOn(state, {ui->comboBox_CmpnumMode_Ext_Guard_EnterTime, ui->edit_Ext_Guard_EnterTime},
             ui->edit_Ext_Guard_EnterTime);
}

void SearchCust::on_checkBox_Ext_Guard_TacticType_stateChanged(int state)
{
    enableOn(state, {ui->comboBox_Ext_Guard_TacticType});
}

void SearchCust::on_checkBox_Ext_Guard_RegimeTz_stateChanged(int state)
{
    enableOn(state, {ui->comboBox_Ext_Guard_RegimeTz});
}

void SearchCust::on_checkBox_Ext_Guard_DisarmTime_stateChanged(int state)
{
    enableOn(state, {ui->comboBox_Ext_Guard_DisarmTime});
}

void SearchCust::on_checkBox_Ext_Guard_TroubleTime_stateChanged(int state)
{
    enableOn(state, {ui->comboBox_Ext_Guard_TroubleTime});
}

void SearchCust::on_checkBox_Ext_Guard_AlertRegimeTzNoArm_stateChanged(int state)
{
    enableOn(state, {ui->comboBox_CmpnumMode_Ext_Guard_AlertRegimeTzNoArm, ui->edit_Ext_Guard_AlertRegimeTzNoArm},
             ui->edit_Ext_Guard_AlertRegimeTzNoArm);
}

void SearchCust::on_checkBox_Ext_Guard_AlertRegimeTzNoDisarm_stateChanged(int state)
{
    enableOn(state, {ui->comboBox_CmpnumMode_Ext_Guard_AlertRegimeTzNoDisarm, ui->edit_Ext_Guard_AlertRegimeTzNoDisarm},
             ui->edit_Ext_Guard_AlertRegimeTzNoDisarm);
}

void SearchCust::on_checkBox_Ext_Guard_PreventRegimeTzArm_stateChanged(int state)
{
    enableOn(state, {ui->comboBox_CmpnumMode_Ext_Guard_PreventRegimeTzArm, ui->edit_Ext_Guard_PreventRegimeTzArm},
             ui->edit_Ext_Guard_PreventRegimeTzArm);
}

void SearchCust::on_buttonGroup_Ext_ContractPause_Params_buttonToggled(QAbstractButton* button, bool checked)
{
    // In each pause parameter pair, the start frames follow the start radio and the end frames do
    // the opposite.
    followRadioPair(button, checked, ui->radio_Ext_ContractPause_ParamsStart, ui->frame_Ext_ContractPause_ParamsStart,
                    ui->frame_Ext_ContractPause_ParamsEnd);
}

void SearchCust::on_buttonGroup_Ext_CustPause_StopCust_Params_buttonToggled(QAbstractButton* button, bool checked)
{
    followRadioPair(button, checked, ui->radio_Ext_CustPause_StopCust_ParamsStart,
                    ui->frame_Ext_CustPause_StopCust_ParamsStart, ui->frame_Ext_CustPause_StopCust_ParamsEnd);
}

void SearchCust::on_buttonGroup_Ext_CustPause_StopSupport_Params_buttonToggled(QAbstractButton* button, bool checked)
{
    followRadioPair(button, checked, ui->radio_Ext_CustPause_StopSupport_ParamsStart,
                    ui->frame_Ext_CustPause_StopSupport_ParamsStart, ui->frame_Ext_CustPause_StopSupport_ParamsEnd);
}

void SearchCust::on_buttonGroup_Ext_Obj_Type_buttonToggled(QAbstractButton* button, bool checked)
{
    // The value radio enables the type selector, and the other radio the list button.
    followRadioPair(button, checked, ui->radio_Ext_Obj_TypeValue, ui->comboBox_Ext_Obj_TypeValue,
                    ui->button_Ext_Obj_TypeList);
}

void SearchCust::on_buttonGroup_Ext_TechDeviceType_buttonToggled(QAbstractButton* button, bool checked)
{
    // Only the loop choice has its own selector, enabled only while that radio is checked.
    ui->comboBox_Ext_TechDeviceType_Loop->setEnabled(button == ui->radio_Ext_TechDeviceType_Loop && checked);
}

void SearchCust::on_buttonGroup_Ext_AdditionalMap_GzDist_buttonToggled(QAbstractButton* button, bool checked)
{
    followRadioPair(button, checked, ui->radio_Ext_AdditionalMap_GzDistRange, ui->frame_Ext_AdditionalMap_GzDistRange,
                    ui->frame_Ext_AdditionalMap_GzDistValue);
    // The cursor goes to the range start only when the range side is on.
    if (ui->frame_Ext_AdditionalMap_GzDistRange->isEnabled())
        ui->edit_Ext_AdditionalMap_GzDistRangeFrom->setFocus();
}

void SearchCust::on_buttonGroup_CmpstrMode_Ext_ObjTest_Address_City_buttonToggled(QAbstractButton* button, bool checked)
{
    followAddressPair(button, checked, ui->radio_CmpstrModeF_Ext_ObjTest_Address_City,
                      ui->edit_Ext_ObjTest_Address_City,
                      ui->comboBox_Dict_Ext_ObjTest_Address_City);
}

void SearchCust::on_buttonGroup_CmpstrMode_Ext_ObjTest_Address_Street_buttonToggled(QAbstractButton* button,
                                                                                    bool checked)
{
    followAddressPair(button, checked, ui->radio_CmpstrModeF_Ext_ObjTest_Address_Street,
                      ui->edit_Ext_ObjTest_Address_Street, ui->comboBox_Dict_Ext_ObjTest_Address_Street);
}

void SearchCust::on_buttonGroup_CmpstrMode_Ext_XoAddress_City_buttonToggled(QAbstractButton* button, bool checked)
{
    followAddressPair(button, checked, ui->radio_CmpstrModeF_Ext_XoAddress_City, ui->edit_Ext_XoAddress_City,
                      ui->comboBox_Dict_Ext_XoAddress_City);
}

void SearchCust::on_buttonGroup_CmpstrMode_Ext_XoAddress_Street_buttonToggled(QAbstractButton* button, bool checked)
{
    followAddressPair(button, checked, ui->radio_CmpstrModeF_Ext_XoAddress_Street, ui->edit_Ext_XoAddress_Street,
                      ui->comboBox_Dict_Ext_XoAddress_Street);
}

void SearchCust::on_button_Ext_Obj_TypeList_clicked() {}
