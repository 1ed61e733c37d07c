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

class QDialog;
class QExtendedCheckBox;

// The settings dialog's widgets, built in code: the header, the two
// navigation trees with the profile combo, the page stack and the button box.
// Every widget carries its member's name as object name, so that the dialog's
// slots connect by name. The profile pages are empty holders that the profile
// editors fill.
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
    QComboBox* comboBox_program_connection_proxy_form_type;
    QLineEdit* edit_program_connection_proxy_form_host;
    QLineEdit* edit_program_connection_proxy_form_port;
    QLineEdit* edit_program_connection_proxy_form_username;
    QLineEdit* edit_program_connection_proxy_form_password;

    QWidget* page_program_operlog;
    QCheckBox* checkBox_program_operlog_expireTimeout;
    QSpinBox* edit_program_operlog_expireTimeout;
    QCheckBox* checkBox_program_operlog_cachesize;
    QSpinBox* edit_program_operlog_cachesize;

    QWidget* page_profile_none;
    QLabel* page_profile_none_label;
    QWidget* page_profile_sound;
    QWidget* page_profile_sound_actions;
    QWidget* page_profile_sound_events;
    QWidget* page_profile_diaps;
    QWidget* page_profile_alarms;
    QWidget* page_profile_intf;
    QWidget* page_profile_events;
};
