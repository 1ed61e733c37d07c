#pragma once

#include <QDialog>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>

class Ui_CmdProg;

// The progress of a command sent to a unit of console equipment: the unit's
// name and detail line, a progress bar and the Kernel's message, in a small
// window that stays on top. A window opens only for a unit this workstation
// has just sent such a command to (`wait` marks it in `awaits`); later
// reports for the unit update the open window.
//
// Windows are keyed by (Kernel connection id, object id) in `pool`, which
// does not own them: a window deletes itself when closed and leaves the pool
// then. The main window turns the Director's `cmtcmd` and `cmdprogress`
// into the static calls below. GUI thread only.
class CmdProg : public QDialog
{
    Q_OBJECT

public:
    using Key = QPair<int, int>;
    static QSet<Key> awaits;
    static QHash<Key, CmdProg*> pool;

    // Marks the key as awaited; false, changing nothing, when it already is.
    static bool wait(int idtvrkernel, int idobj);
    // Shows one report in the key's window, opening it for an awaited key;
    // false when the report is dropped.
    static bool showProgress(QWidget* parent, int idtvrkernel, int idobj, int total, QString msg, QString label);
    // Closes every window of the connection; awaited keys stay.
    static void shut(int idtvrkernel);

    CmdProg(QWidget* parent, int idtvrkernel, int idobj, QString title, QString info);
    ~CmdProg() override;

    // One report: the bar's value (0..100; others leave it), the message (a
    // null one keeps the last) and its tooltip.
    void set(int total, QString msg, QString label);

protected:
    // Every way of closing ends here: the window leaves the pool at once, so
    // that a report arriving before its deletion opens a new window for an
    // awaited key instead of going to the closing one.
    void done(int result) override;

private:
    void leavePool();

    Ui_CmdProg* ui;
    const Key key;
    const int idtvrkernel;
    const int idobj;
};
