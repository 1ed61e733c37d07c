#pragma once

#include "kernel/records/replmsg.h"
#include "kernel/records/replrec.h"
#include "kernel/records/replstatus.h"

#include <QDateTime>
#include <QDialog>
#include <QString>

class QClickableLabel;
class QGridLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// The state of one Kernel's archiving and replication: the overall state with
// its icon and the Kernel's text, one frame per replicator with a line per
// task, and the notices in a details panel the operator opens with the link.
// Modal, through its static show; every answer that arrives while it is open
// redraws it completely. Bound through TvrkernelBinding; the replicator
// frames, task lines and notices are ReplWidget, ReplGoalWidget and
// ReplmsgWidget (replwidgets.h); its pictures are drawn by
// images/tools/replicons.cpp.
class ReplInfoForm : public QDialog
{
    Q_OBJECT

public:
    // Builds the window, binds it to the connection, asks for the status and
    // runs it modally. An unknown id binds nothing: the window keeps its
    // initial texts.
    static void show(QWidget* parent, int idtvrkernel);

    explicit ReplInfoForm(QWidget* parent);

    // Opens (930 px wide) or closes (635 px) the details panel.
    void toggleDetails(bool show);

signals:
    void requireReplinfo();

public slots:
    void setReplinfo(ReplStatus status, QString statusText, QDateTime statusDt, SharedReplrecs repls,
                     SharedReplmsgs msgs);
    void on_label_ShowDetails_clicked();

private:
    QString tvrkernelName;
    QLabel* labelStatusImage;
    QLabel* labelStatusText;
    QClickableLabel* labelShowDetails;
    QScrollArea* scrollArea;
    QGridLayout* layoutRepls;
    QLabel* labelInfo;
    QScrollArea* scrollAreaDetails;
    QVBoxLayout* layoutMsgs;
};
