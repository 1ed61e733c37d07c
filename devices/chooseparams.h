#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QAbstractButton;
class Ui_ChooseParams;

// The choice of the device parameters a command changes: one row per
// parameter with a check cell, the parameter's text and, for rows that have
// them, an editable list of new values. The caller adds the rows, runs the
// dialog with exec() and on acceptance reads count(), isChecked() and value().
// "Выполнить" is enabled while a row is checked (and in an empty dialog).
// Its form Ui_ChooseParams is built in code (chooseparamsform.h); each row's
// check cell is a CheckForTable (checkfortable.h). GUI thread only.
class ChooseParams : public QDialog
{
    Q_OBJECT

public:
    ChooseParams(QWidget* parent, const QString& title);
    ~ChooseParams() override;

    // Appends a row; a row with values shows its first value when checked,
    // else the value at `index` (-1: an empty field).
    void appendItem(const QString& text, const QStringList& values, bool checked, int index);
    void clearRows();
    // Hides the value column and fixes the width to 400.
    void hideValueColumn();
    int count() const;
    // False beyond the rows or without a check cell.
    bool isChecked(int row) const;
    // A null text beyond the rows or for a row without values.
    QString value(int row) const;

public slots:
    void onCheckChanged(int state);

private slots:
    void on_button_selectAll_clicked();
    void on_button_selectInvert_clicked();
    void on_button_selectNone_clicked();
    void on_button_execute_clicked();
    void on_buttonBox_clicked(QAbstractButton* button);

private:
    template <typename Change>
    void changeChecks(Change change);

    Ui_ChooseParams* ui;
};
