// The windows the main window opens for the operator: the settings, the
// dictionary editor, the technicians' journal (from the menu and for the
// current card), the commutator command's progress, the connected clients
// and the replication state, and the video window with its camera pool and
// the history's archive views.

#include "shell/mainwindow.h"

#include "ui_mainwindow.h"

#include "admin/clientconnsform.h"
#include "admin/dicteditor.h"
#include "admin/options.h"
#include "admin/replinfoform.h"
#include "alarms/audio/soundcontroller.h"
#include "core/vocab/objmodel.h"
#include "custinfo/eventsmodel.h"
#include "devices/cmdprog.h"
#include "schemes/video/videowork.h"
#include "uikit/widgets/qclickablelabel.h"

#include <QMenu>
#include <QMessageBox>

std::function<void(QDialog*)> MainWindow::optionsBuildHook;

namespace {

// The volume of the alerts while the settings are open, and otherwise.
constexpr double optionsVolume = 0.05;
constexpr double normalVolume = 1.0;

} // namespace

void MainWindow::showOptions()
{
    velmor::audio::SoundController* sound = velmor::audio::SoundController::getInstance();
    sound->setVolume(optionsVolume);
    try {
        Options options(this);
        if (optionsBuildHook)
            optionsBuildHook(&options);
        options.adjustSize();
        options.exec();
    } catch (...) {
        // The settings could not be built or shown: the window goes on as
        // before, and so do the alerts.
    }
    sound->setVolume(normalVolume);
}

void MainWindow::waitCmtcmd(int idtvrkernel, int idobj)
{
    CmdProg::wait(idtvrkernel, idobj);
}

void MainWindow::showCmtcmdResult(int idtvrkernel, int idobj, int total, QString msg, QString label)
{
    CmdProg::showProgress(this, idtvrkernel, idobj, total, msg, label);
}

void MainWindow::showDictEditor(int ncntype, int idtvrkernel)
{
    if (idtvrkernel < 0)
        idtvrkernel = chooseTvrkernel(velmor::tvra::obj::type::toString(ncntype));
    if (idtvrkernel < 0)
        return;
    DictEditor::show(this, idtvrkernel, ncntype);
}

// From the menu the journal shows every card: a null card number, which the
// journal reads as no filter (an empty one would filter on "").
void MainWindow::showTechjoeditor(Techjoeditor::Mode mode, int idtvrkernel)
{
    if (idtvrkernel < 0)
        idtvrkernel = chooseTvrkernel(Techjoeditor::title(mode));
    if (idtvrkernel < 0)
        return;
    Techjoeditor::show(this, idtvrkernel, mode, QString());
}

void MainWindow::showWndReplinfo()
{
    const QVariant id = statusLabel_Replicator->property("tvrkernelid");
    if (id.isValid()) {
        ReplInfoForm::show(this, id.toInt());
        return;
    }
    QMessageBox::warning(this, tr("Внимание"),
                         tr("Не удалось получить информацию о состоянии системы репликации и архивации!\n\n"
                            "Выбрите карточку нужного пульта\n"),
                         QMessageBox::Ok);
}

void MainWindow::showWndClientconns(int idtvrkernel)
{
    if (idtvrkernel < 0)
        idtvrkernel = chooseTvrkernel(ui->action_WndClientconns->text());
    if (idtvrkernel < 0)
        return;
    auto* form = new ClientconnsForm(this, idtvrkernel);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
}

void MainWindow::on_action_WndDictEditor_Inspect_triggered()
{
    showDictEditor(260);
}

void MainWindow::on_action_WndDictEditor_Reason_triggered()
{
    showDictEditor(261);
}

void MainWindow::on_action_WndDictEditor_Decision_triggered()
{
    showDictEditor(262);
}

void MainWindow::on_action_WndDictEditor_Autopsy_triggered()
{
    showDictEditor(263);
}

void MainWindow::on_action_WndDictEditor_Gz_triggered()
{
    showDictEditor(280);
}

void MainWindow::on_action_WndDictEditor_GzStatus_triggered()
{
    showDictEditor(289);
}

void MainWindow::on_action_WndDictEditor_Reag_triggered()
{
    showDictEditor(360);
}

void MainWindow::on_action_WndTechjoEditor_Requests_triggered()
{
    showTechjoeditor(Techjoeditor::Requests);
}

void MainWindow::on_action_WndTechjoEditor_Marks_triggered()
{
    showTechjoeditor(Techjoeditor::Marks);
}

bool MainWindow::journalCard(QAction* action, int& idtvrkernel, QString& number) const
{
    if (!action->isEnabled())
        return false;
    int idcust = -1;
    int idobj = -1;
    Director* director = Director::getInstance();
    director->getCurrent(idtvrkernel, idcust, idobj);
    if (idtvrkernel < 0 || idcust < 0)
        return false;
    number = director->getCustzonenum(idtvrkernel, idcust);
    return true;
}

void MainWindow::on_action_Current_AddTechreq_triggered()
{
    int idtvrkernel = -1;
    QString number;
    if (journalCard(ui->action_Current_AddTechreq, idtvrkernel, number))
        Techjoeditor::showAddTechreq(this, idtvrkernel, number);
}

void MainWindow::on_action_Current_Techjoreqs_triggered()
{
    int idtvrkernel = -1;
    QString number;
    if (journalCard(ui->action_Current_Techjoreqs, idtvrkernel, number))
        Techjoeditor::show(this, idtvrkernel, Techjoeditor::Requests, number);
}

void MainWindow::on_action_Current_AddTechmark_triggered()
{
    int idtvrkernel = -1;
    QString number;
    if (journalCard(ui->action_Current_AddTechmark, idtvrkernel, number))
        Techjoeditor::showAddTechmark(this, idtvrkernel, number);
}

void MainWindow::on_action_Current_Techjomarks_triggered()
{
    int idtvrkernel = -1;
    QString number;
    if (journalCard(ui->action_Current_Techjomarks, idtvrkernel, number))
        Techjoeditor::show(this, idtvrkernel, Techjoeditor::Marks, number);
}

// With one connection online its own rights count: the id that came with the
// update may be that of a connection that has just gone offline.
void MainWindow::updTechjoActions()
{
    bool requests = false;
    bool marks = false;
    if (pults.rowCount() == 1)
        Director::getInstance()->allowTechjoEditor(pults.firstId(), requests, marks);
    else if (pults.rowCount() > 1)
        requests = marks = true;
    ui->action_WndTechjoEditor_Requests->setEnabled(requests);
    ui->action_WndTechjoEditor_Marks->setEnabled(marks);
}

void MainWindow::on_action_Videocam_triggered()
{
    videoWork->show();
}

void MainWindow::addHistoryVideoMenu(QMenu* menu)
{
    QMenu* archive = menu->addMenu(tr("Показать видеоархив"));
    archive->setEnabled(false);
    const QModelIndex index = ui->tableView_History->currentIndex();
    const QDateTime time = index.data(EventsModel::TimeRole).toDateTime();
    if (!index.isValid() || !time.isValid())
        return;
    const int idtvrkernel = index.data(EventsModel::IdtvrkernelRole).toInt();
    const int idobj = index.data(EventsModel::IdobjRole).toInt();
    bool allowed = false;
    if (!Director::getInstance()->hasVideoarch(idtvrkernel, idobj, allowed) || !allowed)
        return;
    archive->setEnabled(true);
    const std::pair<QString, int> periods[] = {
        {tr("за 10 секунд"), 10}, {tr("за 30 секунд"), 30}, {tr("за 1 минуту"), 60}};
    for (const auto& [text, seconds] : periods) {
        QAction* item = archive->addAction(text);
        item->setShortcut(QKeySequence());
        QDateTimePeriod period;
        period.start = time.addSecs(-seconds);
        period.end = time;
        connect(item, &QAction::triggered, this, [idtvrkernel, idobj, period] {
            Director::getInstance()->showObjVideocam(idtvrkernel, idobj, false, period);
        });
    }
}

// The pool's window takes the saved rectangle and cameras; it is shown only
// when there are cameras to show.
void MainWindow::restoreVideoPool(const Profile& profile)
{
    Profile::VideoPoolProperties record;
    profile.beginRead();
    try {
        record = profile.widgets.videoPool;
    } catch (...) {
        profile.endRead();
        throw;
    }
    profile.endRead();
    VideoDisplayPool* pool = videoWork->getVideoPool();
    pool->setDataCam(QRect(record.position, record.size), record.cams);
    if (!record.cams.isEmpty())
        pool->show();
}

Profile::VideoPoolProperties MainWindow::videoPoolRecord()
{
    Profile::VideoPoolProperties record;
    record.clear();
    QRect rect;
    QList<VideoDisplayWidget::VideoData> cams;
    videoWork->getVideoPool()->getDataCam(rect, cams);
    record.set(&rect, cams);
    return record;
}
