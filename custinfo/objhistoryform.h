#pragma once

#include "custinfo/proxyeventsmodel.h"
#include "kernel/records/eventrec.h"

#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QMetaObject>
#include <QPointer>

class Tvrkernel;

namespace Ui {
class ObjHistoryForm;
}

// The events of one object as the object history window shows them: no day
// rows, no cap, and the view never asks for more.
class ObjEventsModel : public ProxyEventsModel
{
    Q_OBJECT

public:
    explicit ObjEventsModel(QObject* parent);
};

// "История по устройству": the event history of one object of one Kernel
// connection, asked of the Kernel on every refresh. Bound to the connection
// object (beside its id), so that a connection the Director replaced under
// the same id is bound again. A refresh that could not be handed to the link
// keeps the time of the last one that was: the window never claims a time it
// did not ask at. GUI thread only.
class ObjHistoryForm : public QDialog
{
    Q_OBJECT

public:
    explicit ObjHistoryForm(QWidget* parent);
    ~ObjHistoryForm() override;

    // Binds to the connection when needed, asks for the object's events and
    // shows the window (not modal).
    void showHistory(int idtvrkernel, int idobj);

    // The connection id the window serves; -1 after a close.
    int tvrkernelId() const { return idtvrkernel; }
    int objId() const { return idobj; }
    // The local time of the last request handed to the link; null when the
    // rows shown were not asked for.
    QDateTime requestTime() const { return historyTime; }
    const QString& label() const { return objLabel; }
    ObjEventsModel* eventsModel() { return &model; }

public slots:
    // A history reply of the bound connection: replaces the rows.
    void setEvents(int uid, SharedEventrecs events);
    // A history reply of the bound connection that could not be read: the
    // rows go, the error says so and there is nothing to print.
    void setEventsFailed(int uid, QString errstr);

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void on_button_Refresh_clicked();
    void on_tableView_customContextMenuRequested(const QPoint& pos);
    void on_action_InfoToClipboard_triggered();
    void on_action_AddInfoToClipboard_triggered();
    void on_action_Refresh_triggered();
    void on_action_Print_triggered();

private:
    void unbind();
    void bind(const Tvrkernel* tvrkernel);
    void copyRole(int role);
    void enablePrinting(bool enabled);
    void clearRows();
    void showError(const QString& errstr);

    QList<QMetaObject::Connection> connections;
    QString objLabel;
    QDateTime historyTime;
    int idtvrkernel = -1;
    int idobj = -1;
    Ui::ObjHistoryForm* ui;
    ObjEventsModel model;
    // The connection object bound, and the object whose request set
    // historyTime (-1 once the rows were emptied for another object).
    QPointer<const Tvrkernel> tvrkernel;
    int requestedIdobj = -1;
};
