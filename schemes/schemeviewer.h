#pragma once

#include "kernel/records/schemepackrec.h"

#include <QDialog>
#include <QModelIndex>
#include <QStandardItemModel>
#include <QString>

#include <memory>

class QWidget;
class Tvrkernel;

namespace Ui {
class Schemeviewer;
}

// The plan viewer "Просмотр планов" of one Kernel: the Kernel's plans listed
// in a sidebar, the chosen one shown in a scheme frame of its own, with
// refresh and zoom buttons. At most one exists at a time; the main window
// reaches it through the static entry points. The window deletes itself when
// closed. GUI thread only; the plan list arrives queued from the connection.
//
// The plan list (597) is asked once per window through
// Director::useTvrkernel and kept in a QStandardItemModel, the scheme id under
// role 257. Every choice of a row asks for the plan afresh; the frame's
// clearing takes the list's current row away and its request highlights the
// row again, so a plan the page links to is highlighted while the title and
// Refresh keep the plan chosen in the list. The instance is forgotten before
// the window closes, so that a show right after shut opens a new one.
class Schemeviewer : public QDialog
{
    Q_OBJECT

public:
    // The role under which a list row keeps its scheme id.
    static constexpr int schemeIdRole = Qt::UserRole + 1;

    // The open plan viewer, or null.
    static Schemeviewer* instance;

    // Opens the viewer of that Kernel, or brings the open one forward; a
    // viewer of another Kernel is closed first. A plan id above 0 is made
    // current: at once in an open viewer, when the list arrives in a new one
    // (whose sidebar then starts collapsed).
    static void show(QWidget* parent, int idtvrkernel, int idscheme);
    // Closes the open viewer when it belongs to that Kernel.
    static void shut(int idtvrkernel);
    static QString title();

    ~Schemeviewer() override;

    int getIdtvrkernel() const { return idtvrkernel; }
    int getIdscheme() const { return idscheme; }

signals:
    void requireSchemepackList(int idcust);

protected:
    // Holds back the window's deletion (it closed: Esc, its close button,
    // shut) while its frame waits for its page in a local event loop further
    // down the stack; the window goes once the wait is over.
    bool event(QEvent* event) override;

private slots:
    void setSchemepackList(int uid, SharedSchemepackrecs items);
    void schemes_CurrentChanged(const QModelIndex& current, const QModelIndex& previous);
    void schemes_SetCurrent(int idscheme);
    void onClearScheme();
    void onRequireScheme(int uid, int idscheme);
    void on_button_SchemeZoomin_clicked();
    void on_button_SchemeZoomout_clicked();
    void on_button_SchemeZoomreal_clicked();
    void on_button_ShowSidebar_toggled(bool checked);
    void on_splitter_splitterMoved(int pos, int index);
    void on_button_Refresh_clicked();

private:
    Schemeviewer(QWidget* parent, int idtvrkernel);

    void bind(const Tvrkernel* tvrkernel);
    // The list row of that scheme id, the first from the top; invalid when
    // the list has none.
    QModelIndex findScheme(int id) const;

    const int idtvrkernel;
    // The plan to make current when the list arrives, then the plan last
    // chosen in the list.
    int idscheme = 0;
    bool deleteAfterLoad = false;
    std::unique_ptr<Ui::Schemeviewer> ui;
    QStandardItemModel model;
};
