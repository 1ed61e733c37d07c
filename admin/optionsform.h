/*
 * Declares plain pointers to every widget of the options dialog, grouped by the page that shows
 * them. The program pages cover the two connection lists, the proxy and the operation log. The
 * profile pages cover sound, sound actions, sound events, diaps, alarms, interface and events. The
 * members have no initializers, so setupUi must run on the dialog before any of them is read.
 */
#pragma once

#include <QDialogButtonBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <QComboBox>
#include <QCheckBox>

// These are only declared, since the class holds these types by pointer; code that calls into them
// must include their own headers.
class QDialog;
class QExtendedCheckBox;
class QVBoxLayout;

// The settings dialog's widgets, built in code: the header, the two
// navigation trees with the profile combo, the page stack and the button box.
// Every widget carries its member's name as object name, so that the dialog's
// slots connect by name. The sound widgets of the profile pages are added by
// the dialog into the pages' scrolled layouts.
class Ui_Options
{
public:
    void setupUi(QDialog* Options);

    QFrame* frame_formHeader;
    QLabel* label;
    QLabel* label_2;

    QTabWidget* tabWidget;
    QWidget* tab_Program;
    QTreeWidget* treeWidget_navProgram;
    QWidget* tab_Profile;
    QTreeWidget* treeWidget_navProfile;
    QComboBox* comboBox_srcProfile;

    QStackedWidget* stackedWidget_pages;
    QFrame* line;
    QDialogButtonBox* buttonBox;

    QWidget* page_empty;

    QWidget* page_program_connections_tvrkernel;
    // Both connection pages share one set of members: add and remove buttons, a list, and a form
    // group box of line edits. The tvrkernel form adds a num field with its label; the tvrgrdweb
    // form adds credentials, a proxy checkbox and a test button.
    QPushButton* pushButton_program_connections_tvrkernel_add;
    QPushButton* pushButton_program_connections_tvrkernel_remove;
    QListWidget* listWidget_program_connections_tvrkernel;
    QGroupBox* groupBox_program_connections_tvrkernel_form;
    QLineEdit* edit_program_connections_tvrkernel_form_name;
    QLineEdit* edit_program_connections_tvrkernel_form_host;
    QLineEdit* edit_program_connections_tvrkernel_form_port;
    QLabel* label_program_connections_tvrkernel_num;
    QLineEdit* edit_program_connections_tvrkernel_form_num;

    QWidget* page_program_connections_tvrgrdweb;
    QPushButton* pushButton_program_connections_tvrgrdweb_add;
    QPushButton* pushButton_program_connections_tvrgrdweb_remove;
    QListWidget* listWidget_program_connections_tvrgrdweb;
    QGroupBox* groupBox_program_connections_tvrgrdweb_form;
    QLineEdit* edit_program_connections_tvrgrdweb_form_name;
    QLineEdit* edit_program_connections_tvrgrdweb_form_host;
    QLineEdit* edit_program_connections_tvrgrdweb_form_port;
    QLineEdit* edit_program_connections_tvrgrdweb_form_username;
    QLineEdit* edit_program_connections_tvrgrdweb_form_password;
    QExtendedCheckBox* checkBox_program_connections_tvrgrdweb_form_useproxy;
    QPushButton* pushButton_program_connections_tvrgrdweb_testconn;

    QWidget* page_program_connection_proxy;
    // The proxy page has a type combo plus the same host, port, username and password edits as the
    // tvrgrdweb connection form.
    QComboBox* comboBox_program_connection_proxy_form_type;
    QLineEdit* edit_program_connection_proxy_form_host;
    QLineEdit* edit_program_connection_proxy_form_port;
    QLineEdit* edit_program_connection_proxy_form_username;
    QLineEdit* edit_program_connection_proxy_form_password;

    QWidget* page_program_operlog;
    // Each operation-log limit pairs a checkbox with a spin box holding its value.
    QCheckBox* checkBox_program_operlog_expireTimeout;
    QSpinBox* edit_program_operlog_expireTimeout;
    QCheckBox* checkBox_program_operlog_cachesize;
    QSpinBox* edit_program_operlog_cachesize;

    QWidget* page_profile_none;
    // page_profile_none holds only this label.
    QLabel* page_profile_none_label;

    QWidget* page_profile_sound;
    QGroupBox* page_profile_sound_groupBox;
    QCheckBox* page_profile_sound_onlyOwnControl;

    QWidget* page_profile_sound_actions;
    QGroupBox* page_profile_sound_actions_groupBox;
    // The alert-kind sound widgets, top to bottom.
    QVBoxLayout* page_profile_sound_actions_scrollAreaContent;

    QWidget* page_profile_sound_events;
    QGroupBox* page_profile_sound_events_groupBox;
    // The events page adds a combo of events and an add button above its scrolled layout, unlike
    // the actions page, which has only the layout.
    QComboBox* page_profile_sound_events_comboBoxEvents;
    QPushButton* page_profile_sound_events_buttonAddEvent;
    // The event sound widgets, top to bottom.
    QVBoxLayout* page_profile_sound_events_scrollAreaContent;

    QWidget* page_profile_diaps;
    QGroupBox* page_profile_diaps_groupBox;
    QCheckBox* page_profile_diaps_showGlyph;
    QCheckBox* page_profile_diaps_showClosedBranches;
    QCheckBox* page_profile_diaps_showInactiveOtvs;

    QWidget* page_profile_alarms;
    QGroupBox* page_profile_alarms_groupBox;
    QCheckBox* page_profile_alarms_showAlarmpotMpo;
    QLabel* label_3;
    QComboBox* page_profile_alarms_dblClickAction;

    QWidget* page_profile_intf;
    QGroupBox* page_profile_intf_groupBox;
    QCheckBox* page_profile_intf_showTzName;

    QWidget* page_profile_events;
    QGroupBox* page_profile_events_groupBox;
    // These two carry the program prefix although they sit in the profile events page's member
    // group.
    QLabel* label_program_events_tapeLength;
    QSpinBox* edit_program_events_tapeLength;
};
