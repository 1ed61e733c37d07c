#include "search/searchcust.h"

#include "ui_searchcust.h"

#include "core/app/imageresources.h"

#include <QRegularExpression>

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
    const bool firstChosen = button == first && checked;
    firstEditors->setEnabled(firstChosen);
    secondEditors->setEnabled(!firstChosen);
}

} // namespace

SearchCust::SearchCust(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::SearchCust>())
{
    velmor::tvra::initImageResources();
    initSearchResources();
    ui->setupUi(this);
    // Key entry opens its input dialog once that dialog is in the program;
    // until then the two buttons have nothing to do.
    ui->button_Quick_XoKey_Enter->setEnabled(false);
    ui->button_Ext_XoKey_Enter->setEnabled(false);
}

SearchCust::~SearchCust() = default;

void SearchCust::label_ViewMode_clicked()
{
    auto* clicked = qobject_cast<QWidget*>(sender());
    if (!clicked)
        return;
    static const QRegularExpression captionName(QStringLiteral("label_ViewMode_\\w+"));
    QString shownSheet;
    const auto captions = ui->frame_Header->findChildren<QClickableLabel*>(captionName);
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
    const bool on = state == Qt::Checked;
    for (QWidget* editor : editors)
        editor->setEnabled(on);
    if (focusTo)
        focusTo->setFocus();
}

void SearchCust::uncheckOn(int state, std::initializer_list<QCheckBox*> boxes)
{
    if (state != Qt::Checked)
        return;
    for (QCheckBox* box : boxes)
        box->setChecked(false);
}

void SearchCust::followAddressPair(QAbstractButton* button, bool checked, QAbstractButton* fragment, QLineEdit* edit,
                                   QComboBox* dictionary)
{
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
    const bool anyField = ui->checkBox_Quick_AnyField->isChecked();
    ui->edit_Quick_AnyField->setEnabled(anyField);
    ui->button_CmpstrMode_Quick_AnyField->setEnabled(anyField);
    ui->groupBox_Quick_Common->setEnabled(!anyField);
    ui->groupBox_Quick_Xo->setEnabled(!anyField);
    ui->groupBox_Quick_Address->setEnabled(!anyField);
}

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
    uncheckOn(state, {ui->checkBox_Ext_CustPause_StopCust, ui->checkBox_Ext_CustPause_StopSupport});
}

void SearchCust::on_checkBox_Ext_CustPause_StopCust_stateChanged(int state)
{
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
    followRadioPair(button, checked, ui->radio_Ext_Obj_TypeValue, ui->comboBox_Ext_Obj_TypeValue,
                    ui->button_Ext_Obj_TypeList);
}

void SearchCust::on_buttonGroup_Ext_TechDeviceType_buttonToggled(QAbstractButton* button, bool checked)
{
    ui->comboBox_Ext_TechDeviceType_Loop->setEnabled(button == ui->radio_Ext_TechDeviceType_Loop && checked);
}

void SearchCust::on_buttonGroup_Ext_AdditionalMap_GzDist_buttonToggled(QAbstractButton* button, bool checked)
{
    followRadioPair(button, checked, ui->radio_Ext_AdditionalMap_GzDistRange, ui->frame_Ext_AdditionalMap_GzDistRange,
                    ui->frame_Ext_AdditionalMap_GzDistValue);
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
