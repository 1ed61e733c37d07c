#pragma once

#include "reports/objsmodel.h"

#include "core/profile/profilemanager.h"
#include "director/director.h"

#include <QDialog>
#include <QList>
#include <QMenu>
#include <QMetaObject>
#include <QModelIndex>
#include <QPoint>
#include <QSet>
#include <QSize>

#include <functional>

class QLabel;
class Tvrkernel;
class Ui_ComplexWork;

// The bulk-work and list-report window: the object table of one Kernel
// connection behind the operator's filters (locally for bulk work, as one of
// the Kernel's list reports otherwise), its check selections, group commands
// through the mass-command window, express SMS, the printed list, fonts and
// the geometry remembered for the next window. Deletes itself when closed.
// GUI thread only.
//
// Filters and locked presets over its ObjsModel, the source list or the
// report parameters, and the loading cover. The rights of its connection are
// read through Director::useTvrkernel and again on actChanged. Group commands
// go into CmdMass through the group form of Director::doActcmd; express SMS
// through Director::smsByCust, with a warning when the connection does not
// take it. Fonts are shared by the windows of one parent, the geometry kept
// in class statics; the printed list is a PreprepTable. Its form
// Ui_ComplexWork is built in code (complexworkform.h); the print and
// state-choice pictures are drawn by images/tools/reporticons.cpp into
// images/reports/.
class ComplexWork : public QDialog
{
    Q_OBJECT

public:
    // tvrkernel names the Kernel connection of a list report (negative to
    // cancel); empty for bulk work.
    ComplexWork(QWidget* parent, QString title, Director::ComplexReportType type, std::function<int()> tvrkernel);
    ~ComplexWork() override;

    // Presets: select the combo item of that data; lock disables the combo.
    void setState(int state, bool lock);
    void setAnyState(bool lock);
    void setExtstate(int extstate, bool lock);
    void setAnyExtstate(bool lock);
    void setDistinct(bool distinct, bool lock);
    void setLongarm(bool longarm, bool lock);
    void setType(ObjsModel::FilterType type, bool lock);
    void setMode(ObjsModel::FilterMode mode, bool lock);
    void setChannel(ObjsModel::FilterChannel channel, bool lock);
    void setAnyChannel(bool lock);

    bool setSource(int idtvrkernel, int idrootobj);
    bool setReportParams();
    bool setCategories();
    bool setCustdiaps();

    static QString filterChannelString(ObjsModel::FilterChannel channel);

    // The printout's description of the filters that produced the list.
    QString filterDescription() const;

    ObjsModel* model() const { return objsModel; }

    static QSize lastSize;
    static QPoint lastPosition;
    static ComplexWork* lastWindow;

public slots:
    void assignProfile(SharedProfile p, bool init);
    void toggleFilter();
    void waitResult();
    void fixResult();
    void failResult(QString errstr);
    void assignTvrkernel(int idtvrkernel);
    void updTvrkernel(int idtvrkernel, QString name, bool online);
    void updActions();
    void onFontChanged(QWidget* widget);

    void on_tableView_clicked(const QModelIndex& index);
    void on_tableView_customContextMenuRequested(const QPoint& pos);
    void on_button_FilterCustdiaps_clicked();
    void on_edit_FilterCustdiaps_clicked();
    void on_button_FilterCategories_clicked();
    void on_edit_FilterCategories_clicked();
    void on_comboBox_FilterState_currentIndexChanged(int index);
    void on_comboBox_FilterExtstate_currentIndexChanged(int index);
    void on_comboBox_FilterDistinct_currentIndexChanged(int index);
    void on_comboBox_FilterType_currentIndexChanged(int index);
    void on_comboBox_FilterMode_currentIndexChanged(int index);
    void on_comboBox_FilterChannel_currentIndexChanged(int index);
    void on_comboBox_FilterLongarm_currentIndexChanged(int index);
    void on_comboBox_FilterSources_currentIndexChanged(int index);
    void on_comboBox_FilterPaused_activated(int index);
    void on_button_Choose_All_clicked();
    void on_button_Choose_Invert_clicked();
    void on_button_Choose_None_clicked();
    void on_button_Choose_StateArm_clicked();
    void on_button_Choose_StateDisarm_clicked();
    void on_button_Choose_StateAlarm_clicked();
    void on_button_Choose_StateInvalid_clicked();
    void on_button_Refresh_clicked();
    void on_button_SendSms_clicked();
    void on_button_Print_clicked();
    void on_action_Command_Arm_triggered();
    void on_action_Command_Disarm_triggered();
    void on_action_Command_State_triggered();

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void doCommand(Director::Actcmd actcmd);
    void saveLast(bool force);
    void centerizeLoadingLabel();
    void setControls(bool enabled);
    void apply(const Tvrkernel* tvrkernel);
    void buildMenu();
    QModelIndexList checkedRows() const;
    QWidget* chooserParent();
    // Shows the chosen categories and hands them to the table: with reload,
    // as a criterion change that asks the list again; without, only for the
    // load that follows at once.
    void showCategories(bool chosen, const QString& text, bool reload = true);

    std::function<int()> tvrkernel;
    bool filterHidden = false;
    ObjsModel* objsModel;
    SourcesModel* sourcesModel;
    Ui_ComplexWork* ui;
    QLabel* loadingLabel = nullptr;
    QMenu menu;
    bool custdiapsChoosed = false;
    QList<int> custdiaps;
    bool categoriesChoosed = false;
    QSet<int> categories;
    QMetaObject::Connection actConnection;
    bool kernelOffline = false; // the report's connection said it went offline
};
