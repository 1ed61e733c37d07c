#pragma once

#include "core/records/sinode.h"
#include "kernel/records/techman.h"
#include "kernel/records/techmark.h"
#include "kernel/records/techreq.h"
#include "techjo/techjomarkmodel.h"
#include "techjo/techjoreqmodel.h"
#include "techjo/techmarkmodel.h"
#include "techjo/techreqmodel.h"
#include "uikit/models/itemlistmodel.h"

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QItemSelection>
#include <QMap>
#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QTreeView;
class Tvrkernel;
class TechjoFilterModel;

namespace Ui {
class Techjoeditor;
}

// The technical journal window of one Kernel: its requests to technicians and
// its technicians' marks on two tabs, one filter bar for both, a toolbar and a
// status line. At most one exists at a time; the main window reaches it
// through the static entry points. The lists come from the Kernel's answers
// only: a command sends its message and the rows change when the Kernel
// answers.
//
// Bound through Director::useTvrkernel to one Kernel connection, whose
// senders its signals call directly and whose answers arrive queued; the
// rights matrix is read again on actChanged, and the window shows its loading
// state until the first full list.
class Techjoeditor : public QDialog
{
    Q_OBJECT

public:
    // The tab that show() brings forward.
    enum Mode { Requests = 0, Marks = 1 };

    // The open journal window, or null.
    static Techjoeditor* instance;
    // The size and position of the last journal window closed in this run;
    // -1 x -1 and (0, 0) until one was closed.
    static QSize lastSize;
    static QPoint lastPoint;
    // Today's date as the date buttons read it.
    static std::function<QDate()> today;

    // Opens or brings forward the journal of the Kernel on the mode's tab. A
    // null custnum means no card; a non-null one (even empty) goes into the
    // card number filter.
    static void show(QWidget* parent, int idtvrkernel, Mode mode, QString custnum);
    // Closes the open journal when it is bound to that Kernel.
    static void shut(int idtvrkernel);
    static QString title(Mode mode);
    // For a non-empty card number: the journal of the Kernel on its requests
    // (marks) tab, and the new-record editor for that card.
    static void showAddTechreq(QWidget* parent, int idtvrkernel, QString custnum);
    static void showAddTechmark(QWidget* parent, int idtvrkernel, QString custnum);

    ~Techjoeditor() override;

    // Runs the new-record editor for the card number (empty: the operator
    // types it) and sends the record when it is accepted.
    void showAddTechreq(QString custnum);
    void showAddTechmark(QString custnum);

signals:
    void requireTechmans();
    void requireTechreqs();
    void requireTechmarks();
    void addTechreq(int idcust, int idxo, QString custnum, QString needdt, QString problem, QString comment,
                    QString works);
    void updTechreq(int idtr, int idcust, int idxo, QString custnum, QString needdt, QDateTime dtinit,
                    QDateTime dttrans, QDateTime dtexec, QString problem, QString comment, QString works);
    void delTechreq(int idtr, QString custnum, int idxo);
    void addTechmark(int idcust, int idxo, QDateTime dt, QString custnum, QString comment);
    void updTechmark(int idtm, int idcust, int idxo, QDateTime dt, QString custnum, QString comment);
    void delTechmark(int idtm, QString custnum, int idxo);
    void sendSms(QString phone, QString text, int idcust);

public slots:
    void actUpdate();
    void setMans(SharedTechmans mans);
    void setOrgs(SharedSinodes orgs);
    void setReqs(SharedTechreqs reqs, bool full);
    void delReq(int idtr);
    void setMarks(SharedTechmarks marks, bool full);
    void delMark(int idtm);
    // A full list did not come: the list's tab shows no total and a greyed
    // list. A list the window is loading ends its loading, and a warning
    // titled as the window says why; a refusal the window did not wait for
    // opens no box.
    void listFailed(bool marks, QString errstr);

private slots:
    void on_button_FilterApply_clicked();
    void on_button_FilterClear_clicked();
    void on_edit_Custnum_textChanged(const QString& text);
    void on_edit_DateStart_activated(QDate date);
    void on_edit_DateEnd_activated(QDate date);
    void on_button_Date_Yesterday_clicked();
    void on_button_Date_Today_clicked();
    void on_button_Date_Week_clicked();
    void on_button_Date_Month_clicked();
    void on_button_Date_None_clicked();
    void on_comboBox_Status_currentIndexChanged(int index);
    void on_comboBox_Orgserv_currentIndexChanged(int index);
    void on_comboBox_Techman_currentIndexChanged(int index);
    void on_tabWidget_currentChanged(int index);
    void on_action_GroupingChange_toggled(bool on);
    void on_button_Optlist_clicked();

    void on_action_ReqAdd_triggered();
    void on_action_ReqEdit_triggered();
    void on_treeView_Techreqs_doubleClicked(const QModelIndex& index);
    void on_action_ReqRemove_triggered();
    void on_action_MarkAdd_triggered();
    void on_action_MarkEdit_triggered();
    void on_treeView_Techmarks_doubleClicked(const QModelIndex& index);
    void on_action_MarkRemove_triggered();
    void on_action_SetCurrent_triggered();
    void on_action_SendSms_triggered();

    void onTechreqUpdated();
    void onTechreqFiltered();
    void onTechreqSelected(const QItemSelection& selected, const QItemSelection& deselected);
    void onTechmarkUpdated();
    void onTechmarkFiltered();
    void onTechmarkSelected(const QItemSelection& selected, const QItemSelection& deselected);

private:
    Techjoeditor(QWidget* parent, int idtvrkernel);

    void bind(const Tvrkernel* tvrkernel);
    void apply(const Tvrkernel* tvrkernel);
    void updControls();
    void updStatusbar();
    void fixLayout();
    void completeLoading();
    // Whether the index of the view is a record row (not a group row).
    bool isRecord(const QModelIndex& index) const;
    // The number of visible record rows of the proxy.
    int visibleRecords(const TechjoFilterModel* proxy) const;
    // Both bounds set through the date fields.
    void setDates(const QDate& start, const QDate& end);
    void expandViews();
    // Asks whether to remove the selected rows of the view, and returns them
    // when the operator agreed.
    QModelIndexList rowsToRemove(QTreeView* view, const QString& one, const QString& many);

    const int idtvrkernel;
    std::unique_ptr<Ui::Techjoeditor> ui;
    // The connection bound: compared with the sender of actChanged.
    QPointer<Tvrkernel> bound;
    QMap<int, QString> techmanPhones;
    ItemListModel techmans;
    ItemListModel orgservs;
    TechreqModel reqModel;
    TechjoReqModel reqFilter;
    TechmarkModel markModel;
    TechjoMarkModel markFilter;
    QMenu optMenu;
    QAction* separator;
    QAction* separator2;
    bool allowReqAdd = false;
    bool allowReqUpd = false;
    bool allowReqDel = false;
    bool allowReqSms = false;
    bool allowMarkAdd = false;
    bool allowMarkUpd = false;
    bool allowMarkDel = false;
    // Full lists that did not come, until one does.
    bool reqsFailed = false;
    bool marksFailed = false;
    // Full lists asked for as the window opened, until each comes or is
    // refused.
    bool reqsLoading = false;
    bool marksLoading = false;
};
