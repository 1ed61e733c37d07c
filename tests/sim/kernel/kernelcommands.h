#pragma once

#include "kerneldata.h"
#include "kernelframe.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

class KernelSim;

// Answers the workstation's device commands as a Kernel would, on the
// simulator it is attached to:
//   1107 access-control form (idobj, cmd, code) and device-command form: a
//        "DeviceActionResult" event for the device ("GOOD" unless the command
//        is refused), or the frames set for that command number (hardware
//        states, progress, built by the device-answer fixtures)
//   1283 applied state: a state update (1354) of the object and its card
//   1333 serial number: an "ActionResult" event for the card
//   848-865, 880, 888 commutator requests: a "ControllerBusy" progress
//        event for the device, then an "xmlDevicePercent" event for each
//        of the progress steps set
// The card of a device must be made known with addDevice for the answers
// that name it. Lives on the simulator's thread.
class KernelCommands : public QObject
{
    Q_OBJECT

public:
    explicit KernelCommands(KernelSim* sim, QObject* parent = nullptr);

    void addDevice(int idobj, int idcust) { devices.insert(idobj, idcust); }
    // Commands (by their number in 1107) the Kernel answers as failed.
    void refuseCommand(int cmd) { refused.insert(cmd); }
    // Frames sent in place of the result for a device command number.
    void setAnswer(int cmd, const QList<KernelFrame>& frames) { answers.insert(cmd, frames); }
    // The text of the commutator progress.
    QString busyText = QStringLiteral("Команда принята");
    // The Kernel's progress reports of a commutator command: "TotalResult",
    // "Msg" (left out when null) and "OPName".
    struct Progress
    {
        int total = 0;
        QString msg;
        QString opname;
    };
    QList<Progress> progress;
    static KernelFrame progressFrame(int id, const Progress& step);

    int answered() const { return answerCount; }

private:
    void onFrame(const KernelFrame& frame);
    void answerObjcmd(const QByteArray& body);
    void answerApplyState(const QByteArray& body);
    void answerSerialnum(const QByteArray& body);
    void answerCommutator(const QByteArray& body);
    void send(const KernelFrame& frame);

    KernelSim* sim;
    QMap<int, int> devices;
    QSet<int> refused;
    QMap<int, QList<KernelFrame>> answers;
    int answerCount = 0;
};
