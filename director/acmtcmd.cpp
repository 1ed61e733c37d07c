/*
 * Menu actions that each send one commutator request for one device through a Kernel connection.
 * ACmtcmd does the work: its constructor ties sendcmd to the connection's sender named by the
 * subclass and listens to the connection's cmtcmd report. When triggered, handler() asks the
 * question if one is set, clears handedOver, emits sendcmd and shows the done text only if the
 * report came back for this device before the emit returned. The subclasses only choose which
 * sender slot is used.
 */
#include "director/acmtcmd.h"

#include "kernel/tvrkernel.h"

#include <QMessageBox>

namespace velmor::tvra {

// The QAction gets no parent object; caption becomes its text.
ACmtcmd::ACmtcmd(QWidget* parent, QString caption, QString question, QString done, const Tvrkernel* kernel,
                 int idobj, const char* slot)
    : QAction(caption, nullptr)
    , idobj(idobj)
    , caption(caption)
    , doneText(done)
    , questionText(question)
    , parentWidget(parent)
{
    // Without a slot or a connection nothing is connected: triggering still asks the question, but
    // nothing is sent and handedOver stays false, so no done text is shown.
    if (slot && kernel) {
        // String-based connect, resolved when the program runs: a slot name the connection does
        // not have leaves the action connected to nothing.
        connect(this, SIGNAL(sendcmd(int)), kernel, slot);
        // A sender reports each request it handed over; a refused one stays
        // silent.
        connect(kernel, &Tvrkernel::cmtcmd, this,
                [this](int id) {
                    // The connection reports requests for all devices; only this action's device
                    // counts.
                    if (id == this->idobj)
                        handedOver = true;
                },
                Qt::DirectConnection);
    }
    connect(this, &QAction::triggered, this, &ACmtcmd::handler);
}

void ACmtcmd::handler(bool)
{
    // An empty question skips the confirmation; any answer but Yes drops the request.
    if (!questionText.isEmpty()
        && QMessageBox::question(parentWidget, tr("Внимание"), questionText, QMessageBox::Yes | QMessageBox::No)
               != QMessageBox::Yes)
        return;
    // Cleared so that an earlier report does not bring up the done text for this request.
    handedOver = false;
    // No right names the commutator commands: they go without a check of
    // ours, and the Kernel refuses what the operator may not do.
    emit sendcmd(idobj);
    // The flag is read right after the emit, so only a report made during the emit counts.
    if (handedOver && !doneText.isEmpty())
        QMessageBox::information(parentWidget, caption, doneText, QMessageBox::Ok);
}

// Does nothing: the connection is bound once, in the constructor.
void ACmtcmd::assign(const Tvrkernel*)
{
}

// Each subclass only picks its connection's sender; question and done default to empty, which
// means no confirmation and no done message.
CmtcmdGetVersion::CmtcmdGetVersion(QWidget* parent, const Tvrkernel* kernel, int idobj, QString caption, QString question,
                                   QString done)
    : ACmtcmd(parent, caption, question, done, kernel, idobj, SLOT(sendCmtcmdGetVersion(int)))
{
}

CmtcmdGetState::CmtcmdGetState(QWidget* parent, const Tvrkernel* kernel, int idobj, QString caption, QString question,
                               QString done)
    : ACmtcmd(parent, caption, question, done, kernel, idobj, SLOT(sendCmtcmdGetState(int)))
{
}

CmtcmdLoad::CmtcmdLoad(QWidget* parent, const Tvrkernel* kernel, int idobj, QString caption, QString question,
                       QString done)
    : ACmtcmd(parent, caption, question, done, kernel, idobj, SLOT(sendCmtcmdLoad(int)))
{
}

CmtcmdReset::CmtcmdReset(QWidget* parent, const Tvrkernel* kernel, int idobj, QString caption, QString question,
                         QString done)
    : ACmtcmd(parent, caption, question, done, kernel, idobj, SLOT(sendCmtcmdReset(int)))
{
}

CmtcmdGetRetrs::CmtcmdGetRetrs(QWidget* parent, const Tvrkernel* kernel, int idobj, QString caption, QString question,
                               QString done)
    : ACmtcmd(parent, caption, question, done, kernel, idobj, SLOT(sendCmtcmdGetRetrs(int)))
{
}

CmtcmdSetRetrs::CmtcmdSetRetrs(QWidget* parent, const Tvrkernel* kernel, int idobj, QString caption, QString question,
                               QString done)
    : ACmtcmd(parent, caption, question, done, kernel, idobj, SLOT(sendCmtcmdSetRetrs(int)))
{
}

CmtcmdGetSpiState::CmtcmdGetSpiState(QWidget* parent, const Tvrkernel* kernel, int idobj, QString caption, QString question,
                                     QString done)
    : ACmtcmd(parent, caption, question, done, kernel, idobj, SLOT(sendCmtcmdGetSpiState(int)))
{
}

CmtcmdSetSpiState::CmtcmdSetSpiState(QWidget* parent, const Tvrkernel* kernel, int idobj, QString caption, QString question,
                                     QString done)
    : ACmtcmd(parent, caption, question, done, kernel, idobj, SLOT(sendCmtcmdSetSpiState(int)))
{
}

CmtcmdGetSpiTypes::CmtcmdGetSpiTypes(QWidget* parent, const Tvrkernel* kernel, int idobj, QString caption, QString question,
                                     QString done)
    : ACmtcmd(parent, caption, question, done, kernel, idobj, SLOT(sendCmtcmdGetSpiTypes(int)))
{
}

CmtcmdSetSpiTypes::CmtcmdSetSpiTypes(QWidget* parent, const Tvrkernel* kernel, int idobj, QString caption, QString question,
                                     QString done)
    : ACmtcmd(parent, caption, question, done, kernel, idobj, SLOT(sendCmtcmdSetSpiTypes(int)))
{
}

CmtcmdSkdInit::CmtcmdSkdInit(QWidget* parent, const Tvrkernel* kernel, int idobj, QString caption, QString question,
                             QString done)
    : ACmtcmd(parent, caption, question, done, kernel, idobj, SLOT(sendCmtcmdSkdInit(int)))
{
}

CmtcmdSkdLoad::CmtcmdSkdLoad(QWidget* parent, const Tvrkernel* kernel, int idobj, QString caption, QString question,
                             QString done)
    : ACmtcmd(parent, caption, question, done, kernel, idobj, SLOT(sendCmtcmdSkdLoad(int)))
{
}

} // namespace velmor::tvra
