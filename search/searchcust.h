#pragma once

#include "core/vocab/domaintexts.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QStandardItemModel>

#include <initializer_list>
#include <memory>

class PlainDictModel;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolButton;

namespace velmor::tvra {
class SearchFilter;
}
namespace velmor::utils {
class UpperTextEventEater;
}

namespace Ui {
class SearchCust;
}

// The customer search dialog ("Параметры фильтра"): a quick page of common
// fields, an extended page of criteria on nine tabs, and a page of ready-made
// templates, chosen by the three captions of its header. Every criterion of
// the extended page is a check box whose editors stay disabled until it is
// checked; a few boxes exclude one another. The form binds the enabling slots
// below by name; they change enabled states, the focus and the named check
// boxes only, never a value or the page shown.
//
// One dialog serves the whole run: what the operator set stays for the next
// search until "Очистить все поля". For each search its owner binds the seven
// dictionary models to the chosen Kernel connection (setSource) and names the
// additional fields, runs the dialog and, once accepted, lets getFilter fill
// a new search filter from the page shown. GUI thread only.
//
// The designed form is searchcust.ui (Ui_SearchCust). The extended page's
// tabs are marked with the count of their enabled checked boxes; the
// compare-mode buttons (Ф, Т, Н), the reset, the additional fields' captions
// and key entry through EnterXoKey of custinfo/ belong to the dialog. The
// quick page's settlement and street fall back to text for the run once a
// Kernel without them was shown. getFilter clears the filter and fills it row
// by row in the order of the controls, the dialog's own card parts through
// SearchFilter::condition; a card or zone number too large for an int adds
// nothing. Its key-entry picture is images/search/, drawn by
// images/tools/searchicons.cpp.
class SearchCust : public QDialog
{
    Q_OBJECT

public:
    explicit SearchCust(QWidget* parent = nullptr);
    ~SearchCust() override;

    // The Kernel's names of the five additional card fields; an empty name
    // leaves the default caption of its number.
    void setOtherFields(QString& other1, QString& other2, QString& other3, QString& other4, QString& other5);
    // Clears the filter and fills it from the page shown; reads the widgets
    // only. Always true: whether the filter is empty is the caller's test.
    bool getFilter(velmor::tvra::SearchFilter& filter);

    // The Kernel dictionaries of the selectors, filled when bound to a
    // connection.
    PlainDictModel* const dictSettlements;
    PlainDictModel* const dictStreets;
    PlainDictModel* const dictObjCategories;
    PlainDictModel* const dictObjTypes;
    PlainDictModel* const dictOrgserv;
    PlainDictModel* const dictOrgmont;
    PlainDictModel* const dictOrgreag;

    // Upper-cases the letters typed into the key fields.
    static velmor::utils::UpperTextEventEater inpfieldUpperTextEventEater;

protected:
    // A Kernel without settlements or streets leaves the quick page's pair
    // on its text field for the rest of the run.
    void showEvent(QShowEvent* event) override;

private slots:
    // Shows the page of the clicked header caption and gives that caption the
    // grey of the page shown.
    void label_ViewMode_clicked();
    // Moves the sending compare-mode button on: Ф, Т, Н, Ф.
    void button_CmpstrMode_clicked();
    // Gives the tab its title with the count of its enabled checked boxes.
    void tabWidget_Ext_checkState(int index);
    void checkBox_Ext_stateChanged(int);
    // "Очистить все поля".
    void on_buttonBox_clicked(QAbstractButton* button);
    void on_button_Quick_XoKey_Enter_clicked();
    void on_button_Ext_XoKey_Enter_clicked();

    void on_buttonGroup_CmpstrMode_Quick_CustAddress_City_buttonToggled(QAbstractButton* button, bool checked);
    void on_buttonGroup_CmpstrMode_Quick_CustAddress_Street_buttonToggled(QAbstractButton* button, bool checked);
    void on_checkBox_Quick_AnyField_stateChanged(int state);

    // The criteria of the extended page, tab by tab.
    void on_checkBox_Ext_Contract_Num_stateChanged(int state);
    void on_checkBox_Ext_Contract_Lit_stateChanged(int state);
    void on_checkBox_Ext_ContractPayment_Sum_stateChanged(int state);
    void on_checkBox_Ext_ContractPayment_Valuation_stateChanged(int state);
    void on_checkBox_Ext_ContractPayment_ExempType_stateChanged(int state);
    void on_checkBox_Ext_ContractPayment_Discount_stateChanged(int state);
    void on_checkBox_Ext_ContractPayment_Limit_stateChanged(int state);
    void on_checkBox_Ext_ContractDatetime_Start_stateChanged(int state);
    void on_checkBox_Ext_ContractDatetime_StartRange_stateChanged(int state);
    void on_checkBox_Ext_ContractDatetime_Restart_stateChanged(int state);
    void on_checkBox_Ext_ContractDatetime_RestartRange_stateChanged(int state);
    void on_checkBox_Ext_ContractDatetime_Expire_stateChanged(int state);
    void on_checkBox_Ext_ContractPause_Params_stateChanged(int state);
    void on_checkBox_Ext_Cust_Num_stateChanged(int state);
    void on_checkBox_Ext_Cust_NumRange_stateChanged(int state);
    void on_checkBox_Ext_Cust_HasContract_stateChanged(int state);
    void on_checkBox_Ext_Cust_NoContract_stateChanged(int state);
    void on_checkBox_Ext_CustPause_Not_stateChanged(int state);
    void on_checkBox_Ext_CustPause_StopCust_stateChanged(int state);
    void on_checkBox_Ext_CustPause_StopCust_Params_stateChanged(int state);
    void on_checkBox_Ext_CustPause_StopSupport_stateChanged(int state);
    void on_checkBox_Ext_CustPause_StopSupport_Params_stateChanged(int state);
    void on_checkBox_Ext_Obj_Name_stateChanged(int state);
    void on_checkBox_Ext_Obj_Category_stateChanged(int state);
    void on_checkBox_Ext_Obj_Open_stateChanged(int state);
    void on_checkBox_Ext_Obj_Officer_stateChanged(int state);
    void on_checkBox_Ext_Obj_Orgreag_stateChanged(int state);
    void on_checkBox_Ext_Obj_Penal_stateChanged(int state);
    void on_checkBox_Ext_Obj_Type_stateChanged(int state);
    void on_checkBox_Ext_ObjXka_Front_stateChanged(int state);
    void on_checkBox_Ext_ObjXka_Floor_stateChanged(int state);
    void on_checkBox_Ext_ObjXka_RoomCount_stateChanged(int state);
    void on_checkBox_Ext_ObjXka_WndCount_stateChanged(int state);
    void on_checkBox_Ext_ObjXka_WndFront_stateChanged(int state);
    void on_checkBox_Ext_ObjXka_WndSide_stateChanged(int state);
    void on_checkBox_Ext_ObjXka_WndBack_stateChanged(int state);
    void on_checkBox_Ext_ObjXka_Balkon_stateChanged(int state);
    void on_checkBox_Ext_ObjXka_Building_stateChanged(int state);
    void on_checkBox_Ext_ObjTest_Xka_stateChanged(int state);
    void on_checkBox_Ext_ObjTest_Phone_stateChanged(int state);
    void on_checkBox_Ext_ObjTest_Address_stateChanged(int state);
    void on_checkBox_Ext_Xo_Filter_stateChanged(int state);
    void on_checkBox_Ext_Xo_FilterStatus_stateChanged(int state);
    void on_checkBox_Ext_XoKey_stateChanged(int state);
    void on_checkBox_Ext_XoPhone_stateChanged(int state);
    void on_checkBox_Ext_XoAddress_Common_stateChanged(int state);
    void on_checkBox_Ext_TechCrossing_ATC_stateChanged(int state);
    void on_checkBox_Ext_TechCrossing_Frame_stateChanged(int state);
    void on_checkBox_Ext_TechCrossing_Pintle_stateChanged(int state);
    void on_checkBox_Ext_TechCrossing_Techname_stateChanged(int state);
    void on_checkBox_Ext_TechMontage_OrgmontExists_stateChanged(int state);
    void on_checkBox_Ext_TechMontage_OrgmontNonexists_stateChanged(int state);
    void on_checkBox_Ext_TechMontage_OrgmontName_stateChanged(int state);
    void on_checkBox_Ext_TechInspect_InspectDate_stateChanged(int state);
    void on_checkBox_Ext_TechInspect_InstallDate_stateChanged(int state);
    void on_checkBox_Ext_TechDevice_SerialNum_stateChanged(int state);
    void on_checkBox_Ext_TechDeviceType_stateChanged(int state);
    void on_checkBox_Ext_TechDevice_Tz_stateChanged(int state);
    void on_checkBox_Ext_TechService_OrgservExists_stateChanged(int state);
    void on_checkBox_Ext_TechService_OrgservNonexists_stateChanged(int state);
    void on_checkBox_Ext_TechService_OrgservName_stateChanged(int state);
    void on_checkBox_Ext_AdditionalField_1_stateChanged(int state);
    void on_checkBox_Ext_AdditionalField_2_stateChanged(int state);
    void on_checkBox_Ext_AdditionalField_3_stateChanged(int state);
    void on_checkBox_Ext_AdditionalField_4_stateChanged(int state);
    void on_checkBox_Ext_AdditionalField_5_stateChanged(int state);
    void on_checkBox_Ext_AdditionalField_Remark_stateChanged(int state);
    void on_checkBox_Ext_AdditionalMap_OnlyUnbinded_stateChanged(int state);
    void on_checkBox_Ext_AdditionalMap_OnlyBinded_stateChanged(int state);
    void on_checkBox_Ext_AdditionalMap_GzDist_stateChanged(int state);
    void on_checkBox_Ext_Insurance_OrginsurName_stateChanged(int state);
    void on_checkBox_Ext_NotySms_OnlyEnabled_stateChanged(int state);
    void on_checkBox_Ext_NotySms_OnlyDisabled_stateChanged(int state);
    void on_checkBox_Ext_NotySms_Phone_stateChanged(int state);
    void on_checkBox_Ext_Guard_ExitTime_stateChanged(int state);
    void on_checkBox_Ext_Guard_EnterTime_stateChanged(int state);
    void on_checkBox_Ext_Guard_TacticType_stateChanged(int state);
    void on_checkBox_Ext_Guard_RegimeTz_stateChanged(int state);
    void on_checkBox_Ext_Guard_DisarmTime_stateChanged(int state);
    void on_checkBox_Ext_Guard_TroubleTime_stateChanged(int state);
    void on_checkBox_Ext_Guard_AlertRegimeTzNoArm_stateChanged(int state);
    void on_checkBox_Ext_Guard_AlertRegimeTzNoDisarm_stateChanged(int state);
    void on_checkBox_Ext_Guard_PreventRegimeTzArm_stateChanged(int state);

    // The radio pairs of the extended page.
    void on_buttonGroup_Ext_ContractPause_Params_buttonToggled(QAbstractButton* button, bool checked);
    void on_buttonGroup_Ext_CustPause_StopCust_Params_buttonToggled(QAbstractButton* button, bool checked);
    void on_buttonGroup_Ext_CustPause_StopSupport_Params_buttonToggled(QAbstractButton* button, bool checked);
    void on_buttonGroup_Ext_Obj_Type_buttonToggled(QAbstractButton* button, bool checked);
    void on_buttonGroup_Ext_TechDeviceType_buttonToggled(QAbstractButton* button, bool checked);
    void on_buttonGroup_Ext_AdditionalMap_GzDist_buttonToggled(QAbstractButton* button, bool checked);
    void on_buttonGroup_CmpstrMode_Ext_ObjTest_Address_City_buttonToggled(QAbstractButton* button, bool checked);
    void on_buttonGroup_CmpstrMode_Ext_ObjTest_Address_Street_buttonToggled(QAbstractButton* button, bool checked);
    void on_buttonGroup_CmpstrMode_Ext_XoAddress_City_buttonToggled(QAbstractButton* button, bool checked);
    void on_buttonGroup_CmpstrMode_Ext_XoAddress_Street_buttonToggled(QAbstractButton* button, bool checked);

    // The type list is never offered (its radio stays disabled): nothing to do.
    void on_button_Ext_Obj_TypeList_clicked();

private:
    void setCmpstrMode(QToolButton* button, velmor::tvra::CmpstrMode mode);
    // The quick page's pair falls back to its text field when the
    // dictionary has no entries.
    void fallBackToText(PlainDictModel* dictionary, QAbstractButton* fragment, QAbstractButton* dictionaryRadio,
                        QComboBox* selector);

    void readQuickPage(velmor::tvra::SearchFilter& filter) const;
    void readExtendedPage(velmor::tvra::SearchFilter& filter) const;
    void readContractTab(velmor::tvra::SearchFilter& filter) const;
    void readCardTab(velmor::tvra::SearchFilter& filter) const;
    void readObjectTab(velmor::tvra::SearchFilter& filter) const;
    void readXoTab(velmor::tvra::SearchFilter& filter) const;
    void readTechTab(velmor::tvra::SearchFilter& filter) const;
    void readAdditionalTab(velmor::tvra::SearchFilter& filter) const;
    void readGuardTab(velmor::tvra::SearchFilter& filter) const;
    // The settlement, street and house fields of the block with that prefix
    // ("Quick_CustAddress", "Ext_ObjTest_Address", "Ext_XoAddress").
    template <typename AddressLine>
    void readAddress(const QString& prefix, AddressLine& line) const;

    // Enables the editors while state is Qt::Checked and disables them
    // otherwise, keeping their values; then gives focusTo the focus, which a
    // disabled widget does not take.
    static void enableOn(int state, std::initializer_list<QWidget*> editors, QWidget* focusTo = nullptr);
    // Unchecks the boxes when state is Qt::Checked; each runs its own slot.
    static void uncheckOn(int state, std::initializer_list<QCheckBox*> boxes);
    // A settlement or street pair: the text field while the fragment radio is
    // chosen, the dictionary selector while the dictionary radio is; then the
    // text field is asked for the focus.
    static void followAddressPair(QAbstractButton* button, bool checked, QAbstractButton* fragment, QLineEdit* edit,
                                  QComboBox* dictionary);

    std::unique_ptr<Ui::SearchCust> ui;
    // The six number comparisons, shared by every comparison selector.
    QStandardItemModel cmpnumModesModel;
    // The statuses a responsible person can have on a card.
    QStandardItemModel xoStatusesModel;
    // The extended page's tab of each check box, every check box of each
    // tab, and each tab's title as the form gave it.
    QMap<QCheckBox*, int> checkBoxTabs;
    QMap<int, QList<QCheckBox*>*> tabCheckBoxes;
    QMap<int, QString> tabTitles;
};
