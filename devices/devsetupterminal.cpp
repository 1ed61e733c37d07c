// The terminal of the set-up window: the exchange with the device line by
// line, the device's messages and its SIM phone reports.
#include "devices/devsetup.h"
#include "core/app/log.h"

#include "devices/devsetupform.h"

#include "core/util/utils.h"
#include "core/vocab/objmodel.h"
#include "director/director.h"
#include "kernel/tvrkernel.h"

#include <QDebug>
#include <QFileDialog>
#include <QMessageBox>

namespace obj = velmor::tvra::obj;
namespace linemark = velmor::tvra::linemark;

// Hidden lines only go to the trace log. Any other line gets its marker and a millisecond time in
// front, and each continuation line is indented by the marker's width. For a two-character marker,
// "a\nb" becomes "a" on the first line and "  b" below it.
void DevSetup::addTerminalLine(linemark::Type lm, QString text, QDateTime dt)
{
    if (lm == linemark::hidden) {
        velmor::tvra::log::traceLine().noquote() << this << "hidden termline:>" << text;
        return;
    }
    // A default-constructed QDateTime is invalid, so callers that pass no time get the current
    // time.
    if (!dt.isValid())
        dt = QDateTime::currentDateTime();
    const QString marker = linemark::toString(lm);
    text.replace(QLatin1Char('\n'), QLatin1Char('\n') + QString(marker.size(), QLatin1Char(' ')));
    ui->textEdit_terminal->appendPlainText(
        QStringLiteral("%1 %2 %3").arg(marker, dt.toString(QStringLiteral("hh:mm:ss.zzz")), text));
}

// Shows a terminal line only for objects that makeTree has recorded in idsTree. A line that holds
// the given phrase may enable button_fwExecModule. That happens only for an object of type 157
// whose subtype, taken as 16 bits, is none of 709, 710 or 411.
void DevSetup::showTermsg(int idobj, linemark::Type lm, QString text)
{
    if (!idsTree.contains(idobj))
        return;
    addTerminalLine(lm, text);
    if (!text.contains(QStringLiteral("Устройство завершило загрузку файла")))
        return;
    const SharedObjrec objrec = Director::getInstance()->getObj(idtvrkernel, idobj);
    // sub is 0 when no record is found, and the next line checks objrec again before reading its
    // type.
    const int sub = objrec ? quint16(objrec->subtype) : 0;
    if (objrec && objrec->type == 157 && sub != 709 && sub != 710 && sub != 411)
        ui->button_fwExecModule->setEnabled(true);
}

void DevSetup::showObjmsg(int idobj, QString text)
{
    showTermsg(idobj, linemark::in, text);
}

// Asks the operator whether to store a SIM phone number that a device reported, then sends it back
// with a mode chosen from the device's type and subtype.
void DevSetup::showObjmsg_simphone(int idobj, int sim, QString phone)
{
    if (!idsTree.contains(idobj))
        return;
    // The answer goes to the connection that reported the number.
    const QPointer<Tvrkernel> reporter = qobject_cast<Tvrkernel*>(sender());
    Director* director = Director::getInstance();
    const SharedObjrec objrec = director->getObj(idtvrkernel, idobj);
    if (!objrec)
        return;
    const SharedCustrec cust = director->getCust(idtvrkernel, objrec->idcust);
    if (!cust)
        return;
    const int objType = objrec->type;
    const int objSubtype = quint16(objrec->subtype);
    // The checks run in order: GSM011 first, then UktA, and any other device gets the Vsn mode.
    const int mode = obj::isGSM011(objType, objSubtype) ? Tvrkernel::SetPhoneGsm011
        : obj::isUktA(objType, objSubtype)              ? Tvrkernel::SetPhoneUktA
                                                        : Tvrkernel::SetPhoneVsn;
    const QString place = mode == Tvrkernel::SetPhoneVsn ? tr("ВСН телефон") : tr("Телефон");
    const QString question = tr("Записать номер \"%1\" в \"%2 %3\" для прибора \"%4\" (П.Н. %5)?")
                                 .arg(phone, place, QString::number(sim), objrec->label.text(),
                                      velmor::tvra::toCustzonenum(cust->custnum, cust->zonenum));
    if (devSetupBox(this, QMessageBox::Question, tr("Сохранение номера телефона"), question,
                    QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    if (reporter)
        reporter->sendSetPhonenum(idobj, sim, Tvrkernel::SetPhoneMode(mode), phone);
}

void DevSetup::on_button_terminalSave_clicked()
{
    // The object's name goes into a file name: no folder parts.
    QString base = name.value_or(QString());
    // Both slash kinds become "_", so "a/b" gives "a_b" and the suggested name stays one file
    // name. An empty optional gives an empty part.
    base.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    const QString suggestion = tr("Терминал_%1_%2")
                                   .arg(base, QDateTime::currentDateTime().toString(QStringLiteral("ddMMyyyy_hhmmss")));
    const QString path =
        QFileDialog::getSaveFileName(this, QString(), suggestion, QStringLiteral("Text File Format (*.txt)"));
    // A cancelled dialog returns an empty path, and then nothing is written.
    if (!path.isEmpty())
        velmor::utils::saveToFile(path, ui->textEdit_terminal->toPlainText());
}

void DevSetup::on_button_terminalClear_clicked()
{
    ui->textEdit_terminal->clear();
}
