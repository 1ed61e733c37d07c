#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class ItemListModel;
class QModelIndex;
class Ui_FindByPhone;

// Asks for a telephone number (digits, "#" and "-"), whether a fragment will
// do, and the Kernel connection to look in; on a touch screen through its
// phone keypad. Built and run by dialog() only. The history of numbers lives
// for the whole run; no connection is remembered.
class FindByPhone : public QDialog
{
    Q_OBJECT

public:
    // Phone numbers entered, newest first, at most the combo's ten.
    static QStringList history;

    // True when confirmed with a text: the connection, the number and the
    // fragment flag are set. Otherwise phone is empty and the rest untouched.
    static bool dialog(QWidget* parent, ItemListModel& pults, int& idtvrkernel, QString& phone, bool& nonstrict);

    FindByPhone(QWidget* parent, ItemListModel& pults);
    ~FindByPhone() override;

public slots:
    void onPultsRowsInserted(const QModelIndex& parent, int first, int last);
    void on_comboBox_pult_currentIndexChanged(int index);

private:
    Ui_FindByPhone* ui;
};
