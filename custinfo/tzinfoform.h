#pragma once

#include "core/records/tzrec.h"
#include "custinfo/tzlist.h"
#include "custinfo/tztype.h"

#include <QDialog>
#include <QString>

class Ui_TzInfoForm;

// The schedule viewer: the current card's three guard schedules, one at a
// time in a QML view chosen by a tab bar, with a hint line the document
// fills. The lists follow the Director's setTzinfo whether the dialog is open
// or not; the view is told which list to show only by setTzlist (a tab
// change or show). The main window owns one and opens it modally. GUI thread
// only.
//
// The three lists are TzList objects; the document is qrc:/qml/Tzinfo.qml of
// tzinfo.qrc. The intervals a refill retires are handed to deleteLater()
// after the next setTzlist, once the document no longer reads them.
class TzInfoForm : public QDialog
{
    Q_OBJECT

public:
    explicit TzInfoForm(QWidget* parent);
    ~TzInfoForm() override;

    // Runs the dialog modally on the schedule of type, titled title; returns
    // when it is closed. An unknown type does nothing.
    void show(TzType::_TzType type, QString title);
    // The base's show stays reachable.
    using QDialog::show;

    // Called by the document.
    Q_INVOKABLE void setTzHint(QString text);

signals:
    // Tells the document which schedule to show.
    void setTzlist(TzList* tz);

public slots:
    void setTzinfo(SharedTzrec tzregime, SharedTzrec tztrouble, SharedTzrec tzdisarm);
    void tabBar_Tz_currentChanged(int tabNumber);

private:
    friend class TestTzInfo;

    // A schedule with the index of its tab (-1 until the tab exists).
    struct Slot
    {
        int tab = -1;
        TzList list;
    };

    // Tells the document to show the list, then frees what the lists
    // retired: from here on the document reads only the list it was given.
    void emitTzlist(TzList* list);

    Slot regime;
    Slot trouble;
    Slot disarm;
    Ui_TzInfoForm* ui;
};
