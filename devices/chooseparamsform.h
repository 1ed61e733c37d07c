#pragma once

// The form of the parameter table chooser, built in code.

class QDialog;
class QDialogButtonBox;
class QPushButton;
class QTableWidget;
class QToolButton;

class Ui_ChooseParams
{
public:
    QToolButton* button_selectAll = nullptr;
    QToolButton* button_selectInvert = nullptr;
    QToolButton* button_selectNone = nullptr;
    QTableWidget* tableWidget = nullptr;
    QPushButton* button_execute = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* ChooseParams);
};
