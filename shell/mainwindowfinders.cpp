// The card finders of the search menu and the schedule viewer opened from
// the card panel.

#include "shell/mainwindow.h"

#include "ui_mainwindow.h"

#include "core/vocab/domaintexts.h"
#include "custinfo/findbycustnum.h"
#include "custinfo/tzinfoform.h"

namespace {

// Card found by number, no alarm: the selection's "no alarm" id.
constexpr uint noAlarm = 4294967295u;

} // namespace

// The operator picks a connection and a card number in the finder. The Director then looks the
// card up, and the card is made current with no alarm attached. Only after that succeeds does the
// code switch to the tab chosen in the dialog, if any, and raise the window.
void MainWindow::showFindCustByNum()
{
    // With no connection listed, the finder has nothing to offer, so no dialog opens.
    if (pults.isEmpty())
        return;
    int idtvrkernel = -1;
    int custnum = -1;
    int zonenum = -1;
    FindByCustnum::Afteract afteract = FindByCustnum::AfteractNone;
    if (!FindByCustnum::dialog(ui->centralWidget, pults, idtvrkernel, custnum, zonenum, &afteract))
        return;
    Director* director = Director::getInstance();
    int idcust = -1;
    int idobj = -1;
    // The Director tells the operator when there is no such card.
    if (!director->findCust(idtvrkernel, custnum, zonenum, idcust, idobj))
        return;
    // If the card cannot be made current, no tab is switched and the window is not raised.
    if (director->setCurrent(idtvrkernel, idcust, idobj, noAlarm, true, false, false)
        != Director::CurrentResult::success)
        return;
    if (afteract == FindByCustnum::AfteractHistory)
        showTab(ui->tabHistory);
    else if (afteract == FindByCustnum::AfteractCustdiaps)
        showTab(ui->tabCustdiaps);
    activateWindow();
}

// Finds a card that is in alarm, and its alarm. The lookup fills the alarm id and the id of the
// alarm's pot.
void MainWindow::showFindCustInAlarms()
{
    if (pults.isEmpty())
        return;
    int idtvrkernel = -1;
    int custnum = -1;
    int zonenum = -1;
    if (!FindByCustnum::dialog(ui->centralWidget, pults, idtvrkernel, custnum, zonenum, nullptr))
        return;
    Director* director = Director::getInstance();
    int idcust = -1;
    int idobj = -1;
    int idalarm = -1;
    int idpot = -1;
    if (!director->findCust(idtvrkernel, custnum, zonenum, idcust, idobj, &idalarm, &idpot))
        return;
    // An id still at -1 means the card is not in alarm. The message then names both the card's
    // number and its connection's label.
    if (idalarm == -1) {
        showErrormsg(uint(-1), tr("Карточка №%1 пульта \"%2\" не в тревоге")
                                   .arg(velmor::tvra::toCustzonenum(custnum, zonenum), pults.getLabel(idtvrkernel)));
        return;
    }
    showTab(ui->tabAlarms);
    // The alarm's pot id is mapped to its tab on the alarm tab bar. An unknown pot yields -1 and
    // leaves the tab bar as it is.
    const int tab = alarmpotTabs.value(idpot, -1);
    if (tab >= 0)
        ui->tabBar_Alarmpots->setCurrentIndex(tab);
    activateWindow();
    // The alarm becomes current only after its tab is shown. The result of this call is not
    // checked.
    director->setCurrent(idtvrkernel, idcust, idobj, uint(idalarm), true, false, false);
}

// The caption takes the active card's number. The name is replaced by the current object's label
// when there is a current object.
void MainWindow::showTzInfo(TzType::_TzType tztype)
{
    Director* director = Director::getInstance();
    QString number;
    QString name;
    if (!director->getActiveCust(number, name))
        return;
    int idtvrkernel = -1;
    if (const SharedObjrec object = director->getCurrentObj(idtvrkernel))
        name = object->label.text();
    tzInfoForm->show(tztype, tr("П.Н. %1 \"%2\"").arg(number, name));
}
