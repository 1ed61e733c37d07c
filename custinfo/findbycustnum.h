#pragma once

#include "uikit/eventfilters.h"

#include <QDialog>
#include <QStringList>

class ItemListModel;
class QModelIndex;
class QRadioButton;
class Ui_FindByCustnum;

// Asks for a card number, with an optional zone after a full stop, and the
// Kernel connection to look in; on a touch screen through its number keypad.
// Optionally asks what to show after the search. Built and run by dialog()
// only. The history of numbers and the last choices live for the whole run.
class FindByCustnum : public QDialog
{
    Q_OBJECT

public:
    // What the caller shows after a successful search.
    enum Afteract {
        AfteractNone = 0,      // "не менять вкладку"
        AfteractHistory = 1,   // "открыть историю"
        AfteractCustdiaps = 2, // "открыть диапазон"
    };

    // Card numbers entered, newest first, at most the combo's ten.
    static QStringList history;
    // The connection chosen when the last dialog went (0: none).
    static int last_tvrkernelid;
    // The after-search choice of the last run.
    static int last_afteract;
    // A comma typed into the number field arrives as a full stop.
    static velmor::utils::KeyEventEater inpfieldKeyEventEater;

    // The numbers and connection are -1 unless the dialog was confirmed with
    // a text; true then, also when the text is no card number (the numbers
    // stay -1). The after-search group is shown only with afteract, which
    // receives the choice.
    static bool dialog(QWidget* parent, ItemListModel& pults, int& idtvrkernel, int& custnum, int& zonenum,
                       FindByCustnum::Afteract* afteract);

    FindByCustnum(QWidget* parent, ItemListModel& pults, bool showAfteract);
    // Remembers the chosen connection, also after Cancel.
    ~FindByCustnum() override;

    // The radio button of a choice; null for another value.
    QRadioButton* getAfteractButton(FindByCustnum::Afteract afteract) const;

public slots:
    void onPultsRowsInserted(const QModelIndex& parent, int first, int last);
    void on_comboBox_pult_currentIndexChanged(int index);

private:
    // The choice the radio buttons hold.
    int checkedAfteract() const;

    Ui_FindByCustnum* ui;
};
