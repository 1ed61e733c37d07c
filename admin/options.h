#pragma once

#include "core/profile/profilemanager.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>

class ConnectionTvrgrdweb;
class EvtModel;
class QStandardItemModel;
class SoundAlertWidget;
class ConnectionTvrkernel;
class QListWidgetItem;
class QTreeWidget;
class Ui_Options;

// Expands every item of a navigation tree, hides every column but the first
// and selects the top-level item `index` (the last one when there are fewer).
void prepareNav(QTreeWidget* tree, int index);

// The modal settings dialog: the workstation's Kernel and web-service
// connections, the proxy and the limits of the operator's command log, and the
// interface profile of one Kernel connection (alert and event sounds, ranges,
// event tape, interface and alarm options). Every page works on the dialog's
// own copies; only OK writes them back, the chosen profile under its write
// lock and then the configuration through Settings::set, and Cancel or
// closing the window discards them.
//
// Its widgets are built in code by Ui_Options (optionsform.h). The profile tab
// offers the profiles ProfileManager held when the dialog was built and loads
// the chosen one under its read lock; at OK the pages are written back into
// that profile alone with the change flags Profile::endWrite announces. The
// fifteen alert-kind sounds are paired with their profile entries by a table,
// not by position. The connection test runs a temporary Tvrgrdweb "/info"
// request in a local event loop under a progress window that can end it. The
// sound choices are SoundAlertWidgets sharing one list that
// fillSoundListModel (soundlistmodel.h) fills from the built-in sounds of the
// alarms' SoundController; the event codes offered for event sounds are
// EvtModel (evtmodel.h). The header picture, the current profile's star and
// the preview buttons are images/options/ (drawn by
// images/tools/optionsicons.cpp).
class Options : public QDialog
{
    Q_OBJECT

public:
    explicit Options(QWidget* parent);
    ~Options() override;

    // Writes the pages back into the configuration; true.
    bool save();
    // Fills the program pages from the configuration.
    void loadProgram();
    // Shows the page of the tree's selected item; the blank page when there is
    // none (also for no tree).
    void nav(QTreeWidget* tree);
    // Fills the profile combo and the map of profiles from ProfileManager,
    // the current profile chosen; the profile tab is enabled when it offers one.
    void loadProfiles();

    // Append one entry's item, checked when active, to the end of a list.
    QListWidgetItem* program_connections_tvrkernel_add(bool active, QString name);
    QListWidgetItem* program_connections_tvrgrdweb_add(bool active, QString name);

private slots:
    void on_treeWidget_navProgram_itemSelectionChanged();
    void on_treeWidget_navProfile_itemSelectionChanged();
    void on_tabWidget_currentChanged(int index);
    void on_stackedWidget_pages_currentChanged(int index);
    void on_comboBox_program_connection_proxy_form_type_currentIndexChanged(int index);
    void on_checkBox_program_operlog_expireTimeout_stateChanged(int state);
    void on_checkBox_program_operlog_cachesize_stateChanged(int state);
    void on_Options_accepted();

    void on_comboBox_srcProfile_currentIndexChanged(int index);
    // Appends one event sound widget and takes its code out of the event combo.
    void page_profile_sound_events_addEvent(int code, bool loop, QString sound);
    void on_page_profile_sound_events_buttonAddEvent_clicked();

    void on_pushButton_program_connections_tvrkernel_add_clicked();
    void on_pushButton_program_connections_tvrkernel_remove_clicked();
    void on_listWidget_program_connections_tvrkernel_itemSelectionChanged();
    void on_listWidget_program_connections_tvrkernel_itemChanged(QListWidgetItem* item);

    void on_pushButton_program_connections_tvrgrdweb_add_clicked();
    void on_pushButton_program_connections_tvrgrdweb_remove_clicked();
    void on_listWidget_program_connections_tvrgrdweb_itemSelectionChanged();
    void on_listWidget_program_connections_tvrgrdweb_itemChanged(QListWidgetItem* item);
    void on_pushButton_program_connections_tvrgrdweb_testconn_clicked();

private:
    // Whether the profile combo's current item names a profile the dialog
    // holds; the profile pages stay behind their cover otherwise.
    bool profileChosen() const;
    // Asks for a new connection's name until it is neither empty nor taken;
    // empty when the operator cancels.
    QString askNewName(const QString& title, const QString& label, const QStringList& taken);
    // The profile named by the profile combo's current item; null for none.
    SharedProfile chosenProfile() const;
    // The profile part of save(): the pages into the chosen profile.
    void saveProfile();

    std::unique_ptr<Ui_Options> form;
    int currentTvrkernelRow = -1;
    QList<ConnectionTvrkernel*> tvrkernels;
    int currentTvrgrdwebRow = -1;
    QList<ConnectionTvrgrdweb*> tvrgrdwebs;

    // Shared by every sound widget of the dialog.
    std::unique_ptr<QStandardItemModel> soundModel;
    // The alert-kind widgets in page order.
    QList<SoundAlertWidget*> soundAlerts;
    std::unique_ptr<EvtModel> evtModel;
    // Every profile ProfileManager held when the dialog was built, by id.
    QMap<int, SharedProfile> profiles;
};
