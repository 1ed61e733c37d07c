/*
 * Window showing the event history of one object of a Kernel connection. showHistory() binds to
 * the connection object the Director holds under an id, connecting its reply signals queued, then
 * triggers a refresh. The refresh asks that object for the history and stamps the title with the
 * time of the request. A reply replaces all rows; a failure clears them and shows the error.
 * Printing and copying are enabled only while a sent request has a time, and closing or destroying
 * drops the connections and forgets the object.
 */
#include "custinfo/objhistoryform.h"

#include "ui_objhistoryform.h"

#include "core/app/appenv.h"
#include "custinfo/historyreport.h"
#include "director/director.h"
#include "kernel/tvrkernel.h"
#include "uikit/fontmanager.h"
#include "uikit/tvrmvc.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>

namespace {

// Shared by the title and the print caption.
const char* const historyTimeFormat = "dd.MM.yyyy HH:mm:ss";

QString historyTitle(const QString& suffix)
{
    return ObjHistoryForm::tr("История по устройству%1").arg(suffix);
}

// The object the Director holds under the id now; null when none.
const Tvrkernel* heldTvrkernel(int idtvrkernel)
{
    const Tvrkernel* held = nullptr;
    // If the callback does not run, held stays null; the pointer is only compared here.
    Director::getInstance()->useTvrkernel(idtvrkernel, [&held](const Tvrkernel* k) { held = k; });
    return held;
}

} // namespace

ObjEventsModel::ObjEventsModel(QObject* parent)
    : ProxyEventsModel(parent, false, -1)
{
}

ObjHistoryForm::ObjHistoryForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
    , ui(new Ui::ObjHistoryForm)
    , model(this)
{
    // Fetching is blocked, so rows come only from setEvents.
    model.eventsModel()->blockFetch(true);
    ui->setupUi(this);
    // Hides the error label until a failure arrives.
    showError(QString());
    velmor::tvra::mvc::setup(ui->tableView, &model, false, velmor::tvra::mvc::defaultTableItemDelegate, true);
    FontManager::getInstance()->load(ui->tableView, this, nullptr);
}

ObjHistoryForm::~ObjHistoryForm()
{
    unbind();
    delete ui;
}

void ObjHistoryForm::unbind()
{
    while (!connections.isEmpty())
        disconnect(connections.takeLast());
    // With tvrkernel cleared, a refresh sends nothing until the next bind.
    tvrkernel.clear();
}

void ObjHistoryForm::bind(const Tvrkernel* held)
{
    unbind();
    // Binds only if the Director still holds held under the id; otherwise tvrkernel stays null and
    // no signal is connected.
    Director::getInstance()->useTvrkernel(idtvrkernel, [this, held](const Tvrkernel* k) {
        if (k != held)
            return;
        connections.append(connect(k, &Tvrkernel::objEvents, this, &ObjHistoryForm::setEvents, Qt::QueuedConnection));
        connections.append(
            connect(k, &Tvrkernel::objEventsFailed, this, &ObjHistoryForm::setEventsFailed, Qt::QueuedConnection));
        tvrkernel = k;
    });
}

void ObjHistoryForm::clearRows()
{
    model.eventsModel()->clear();
    // Reset so that a later refresh that cannot be sent clears historyTime.
    requestedIdobj = -1;
    showError(QString());
}

void ObjHistoryForm::showError(const QString& errstr)
{
    ui->label_Error->setText(errstr);
    ui->label_Error->setVisible(!errstr.isEmpty());
}

void ObjHistoryForm::showHistory(int idtvrkernel, int idobj)
{
    const Tvrkernel* held = heldTvrkernel(idtvrkernel);
    // The same id under a new connection object (the Director was set up
    // again) binds anew, as another id does.
    const bool sameBinding = idtvrkernel == this->idtvrkernel && held == tvrkernel.data();
    if (!sameBinding) {
        this->idtvrkernel = idtvrkernel;
        bind(held);
        this->idobj = idobj;
        clearRows();
    } else if (idobj != this->idobj) {
        this->idobj = idobj;
        clearRows();
    }
    // Runs on every call, also for the object already shown.
    ui->action_Refresh->trigger();
    show();
}

void ObjHistoryForm::enablePrinting(bool enabled)
{
    ui->action_InfoToClipboard->setEnabled(enabled);
    ui->action_AddInfoToClipboard->setEnabled(enabled);
    ui->action_Print->setEnabled(enabled);
}

void ObjHistoryForm::on_button_Refresh_clicked()
{
    ui->action_Refresh->trigger();
}

void ObjHistoryForm::on_action_Refresh_triggered()
{
    objLabel = Director::getInstance()->getObjLabel(idtvrkernel, idobj);
    // A null label means the Director knows no such object; the window goes to its empty state.
    if (objLabel.isNull()) {
        historyTime = QDateTime();
        enablePrinting(false);
        clearRows();
        setWindowTitle(historyTitle(QString()));
        return;
    }
    bool sent = false;
    if (tvrkernel) {
        const Tvrkernel* bound = tvrkernel.data();
        const int asked = idobj;
        // Sends only while the Director still holds the bound object under the id.
        Director::getInstance()->useTvrkernel(idtvrkernel, [bound, asked, &sent](const Tvrkernel* k) {
            if (k == bound)
                sent = const_cast<Tvrkernel*>(k)->sendGetHistoryObj(asked);
        });
    }
    // Example: a sent refresh sets the time. A later unsent refresh of the same object keeps it
    // and returns early. After a switch to another object with nothing sent, requestedIdobj is -1,
    // so the time is cleared and printing goes off.
    if (sent) {
        historyTime = QDateTime::currentDateTime();
        requestedIdobj = idobj;
    } else if (requestedIdobj != idobj) {
        // Nothing asked for the rows now expected: no time to show or print.
        historyTime = QDateTime();
    }
    // A refresh of the same object that could not be sent keeps the title,
    // the time and the rows of the last one that was.
    if (!sent && historyTime.isValid())
        return;
    enablePrinting(historyTime.isValid());
    QString suffix = QStringLiteral(" \"%1\"").arg(objLabel);
    if (historyTime.isValid())
        suffix += QLatin1Char(' ') + historyTime.toString(QLatin1String(historyTimeFormat));
    setWindowTitle(historyTitle(suffix));
}

void ObjHistoryForm::setEvents(int, SharedEventrecs events)
{
    EventsModel* list = model.eventsModel();
    list->clear();
    // The first argument is ignored; all rows are replaced one by one.
    for (const SharedEventrec& event : qAsConst(events))
        list->append(event);
    showError(QString());
    enablePrinting(historyTime.isValid());
}

void ObjHistoryForm::setEventsFailed(int, QString errstr)
{
    // Rows of an earlier reply would pass for the history asked now.
    model.eventsModel()->clear();
    // The label shows and hides with the text.
    showError(errstr);
    enablePrinting(false);
}

void ObjHistoryForm::copyRole(int role)
{
    const QModelIndex current = ui->tableView->currentIndex();
    // Without a current cell, or with an invalid value, the clipboard is left as it was.
    if (!current.isValid())
        return;
    const QVariant value = model.data(current, role);
    if (value.isValid())
        QGuiApplication::clipboard()->setText(value.toString(), QClipboard::Clipboard);
}

void ObjHistoryForm::on_action_InfoToClipboard_triggered()
{
    copyRole(EventsModel::InfoRole);
}

void ObjHistoryForm::on_action_AddInfoToClipboard_triggered()
{
    copyRole(EventsModel::DetailsRole);
}

void ObjHistoryForm::on_tableView_customContextMenuRequested(const QPoint& pos)
{
    auto* menu = new QMenu(ui->tableView);
    // A new menu for each request, deleted once closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(ui->action_Refresh);
    menu->addSeparator();
    menu->addAction(ui->action_InfoToClipboard);
    menu->addAction(ui->action_AddInfoToClipboard);
    menu->addSeparator();
    menu->addAction(ui->action_Print);
    menu->addSeparator();
    FontManager::getInstance()->addAction(menu, ui->tableView, this, true);
    menu->popup(ui->tableView->viewport()->mapToGlobal(pos));
}

void ObjHistoryForm::on_action_Print_triggered()
{
    // A null time means no request was sent for the rows shown.
    if (historyTime.isNull())
        return;
    const QString caption = tr("История по устройству \"%1\" на момент времени %2")
                                .arg(objLabel, historyTime.toString(QLatin1String(historyTimeFormat)));
    historyreport::print(ui->tableView, &model, caption, Director::getInstance()->getTvrkernelUser(idtvrkernel),
                         velmor::utils::systemHostname());
}

void ObjHistoryForm::closeEvent(QCloseEvent* event)
{
    unbind();
    // Clearing the ids and the binding makes the next showHistory bind anew.
    idtvrkernel = -1;
    idobj = -1;
    clearRows();
    event->accept();
}
