/*
 * Declares Ui_DevSetup, a plain holder of pointers to every widget of the set-up dialog. All of
 * them are null until setupUi fills them, and they point at widgets the dialog owns. Also declares
 * devSetupBox, an inline helper that shows a modal message box with its text in plain-text format
 * and returns the button pressed.
 */
#pragma once

// The form of the device set-up window, built in code.

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QComboBox>
#include <QMessageBox>

// A forward declaration is enough here, since the form only takes QDialog pointers.
class QDialog;

class Ui_DevSetup
{
public:
    // Each field is null until setupUi runs. Field names match the object names that
    // connectSlotsByName uses to link slots.
    QFrame* frame_header = nullptr;
    QLabel* label_icon = nullptr;
    QLabel* label_tabDescription = nullptr;
    QTabWidget* tabWidget = nullptr;
    QWidget* tabCommands = nullptr;
    QFrame* frame_commands = nullptr;
    QLabel* label_4 = nullptr;
    QComboBox* comboBox_commandsList = nullptr;
    QLabel* label_5 = nullptr;
    QComboBox* comboBox_commandsArg = nullptr;
    QPushButton* button_commandsOpen = nullptr;
    QPushButton* button_commandsExec = nullptr;
    QLabel* label_commandsLoad = nullptr;
    QWidget* tabFwupd = nullptr;
    QLabel* label_6 = nullptr;
    QLabel* label_fwPath = nullptr;
    QLabel* label_fwInfo = nullptr;
    QLabel* label_fwWrong = nullptr;
    QPushButton* button_fwOpen = nullptr;
    QPushButton* button_fwLoad = nullptr;
    QPushButton* button_fwExecModule = nullptr;
    QPushButton* button_fwExec = nullptr;
    QPushButton* button_fwExecCancel = nullptr;
    QWidget* tabConfupd = nullptr;
    QPushButton* button_confGet = nullptr;
    QPushButton* button_confSet = nullptr;
    QPushButton* button_confFolder = nullptr;
    QFrame* frame_pwd = nullptr;
    QPushButton* button_pwdCheck = nullptr;
    QPushButton* button_pwdInstall = nullptr;
    QPushButton* button_pwdRemove = nullptr;
    QSplitter* splitter = nullptr;
    QFrame* frame_Devices = nullptr;
    QLabel* label_10 = nullptr;
    QTreeWidget* treeWidget = nullptr;
    QFrame* frame_Terminal = nullptr;
    QLabel* label_3 = nullptr;
    QToolButton* button_terminalSave = nullptr;
    QToolButton* button_terminalClear = nullptr;
    QPlainTextEdit* textEdit_terminal = nullptr;
    QLabel* label_Remark = nullptr;

    void setupUi(QDialog* DevSetup);
    void retranslateUi(QDialog* DevSetup);
};

// A message box of the set-up window whose text, which may carry names and
// texts from the Kernel, is shown as plain text; the button pressed.
inline QMessageBox::StandardButton devSetupBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                               const QString& text, QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton = QMessageBox::NoButton)
{
    // The box lives on the stack and exec blocks until it closes, so no box outlives the call.
    QMessageBox box(icon, title, text, buttons, parent);
    // Plain text keeps a "<" in a name shown as written; with Qt's automatic format it could be
    // read as markup.
    box.setTextFormat(Qt::PlainText);
    // NoButton, the default argument, leaves the default button to QMessageBox.
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return QMessageBox::StandardButton(box.exec());
}
