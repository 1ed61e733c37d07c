// The main window's printout of the card history and its object history
// window.
#include "shell/mainwindow.h"

#include "ui_mainwindow.h"

#include "core/app/appenv.h"
#include "custinfo/historyreport.h"

// Prints what the history tab shows, day rows left out, with the view's
// current column widths. Without a current card the caption has empty
// places; without the report engine nothing is shown and a warning is logged.
void MainWindow::on_action_History_Print_triggered()
{
    const Director* director = Director::getInstance();
    int idtvrkernel = -1;
    int idcust = -1;
    int idobj = -1;
    uint idalarm = 0;
    director->getCurrent(idtvrkernel, idcust, idobj, idalarm);
    const QString pult = director->getTvrkernelName(idtvrkernel);
    QString number;
    QString name;
    director->getActiveCust(number, name);
    const QString caption = tr("История для карточки ") + number + tr(" с пульта ") + pult;
    historyreport::print(ui->tableView_History, &historyModel, caption, director->getTvrkernelUser(idtvrkernel),
                         velmor::utils::systemHostname());
}

void MainWindow::closeObjHistory(int idtvrkernel)
{
    if (objHistoryForm->tvrkernelId() == idtvrkernel)
        objHistoryForm->close();
}
