/*
 * Subscribes to the simulator's incoming frames and answers the request codes it recognises,
 * sending frames back through the same simulator. onFrame dispatches by code to one answer method.
 * Each of these reads leading int32 fields from the body and drops a body that is too short
 * without answering. Every frame goes out through send, which also counts it for answered(). The
 * answers draw on state a test sets beforehand: the device-to-card map, the refused and preset
 * command numbers, the busy text and the progress steps.
 */
#include "kernelcommands.h"

#include "kernelevent.h"
#include "kernelsim.h"

using kernelevent::element;

namespace {

bool isCommutatorRequest(quint16 code)
{
    // Codes 848 through 865 inclusive, plus 880 and 888. Any other code not handled in onFrame
    // gets no answer at all.
    return (code >= 848 && code <= 865) || code == 880 || code == 888;
}

} // namespace

KernelCommands::KernelCommands(KernelSim* sim, QObject* parent) : QObject(parent), sim(sim)
{
    // Connected in the constructor, so only frames received after construction are answered.
    connect(sim, &KernelSim::frameReceived, this, &KernelCommands::onFrame);
}

void KernelCommands::onFrame(const KernelFrame& frame)
{
    switch (frame.code()) {
    case 1107: answerObjcmd(frame.body()); break;
    case 1283: answerApplyState(frame.body()); break;
    case 1333: answerSerialnum(frame.body()); break;
    default:
        if (isCommutatorRequest(frame.code()))
            answerCommutator(frame.body());
        break;
    }
}

void KernelCommands::send(const KernelFrame& frame)
{
    // The count grows per frame sent, not per request. A commutator request with two progress
    // steps adds three: the busy event and two percent events.
    ++answerCount;
    sim->send(frame);
}

void KernelCommands::answerObjcmd(const QByteArray& body)
{
    KernelBodyReader reader(body);
    qint32 idobj = -1, cmd = -1;
    // Only idobj and cmd are read; any further fields in the body are ignored.
    if (!reader.readInt(idobj) || !reader.readInt(cmd))
        return;
    // A preset list replaces the result entirely, even for a refused command. An empty preset list
    // sends nothing but still ends the request.
    const auto preset = answers.constFind(cmd);
    if (preset != answers.constEnd()) {
        for (const KernelFrame& frame : *preset)
            send(frame);
        return;
    }
    const bool good = !refused.contains(cmd);
    send(kernelevent::frame(QStringLiteral("<DeviceActionResult>") + element(QStringLiteral("DeviceId"), idobj)
                            + element(QStringLiteral("ResultInfo"), QStringLiteral("Команда %1 %2")
                                                                        .arg(cmd)
                                                                        .arg(good ? QStringLiteral("выполнена")
                                                                                  : QStringLiteral("не выполнена")))
                            + element(QStringLiteral("Result"), good ? QStringLiteral("GOOD") : QStringLiteral("BAD"))
                            + QStringLiteral("</DeviceActionResult>")));
}

void KernelCommands::answerApplyState(const QByteArray& body)
{
    KernelBodyReader reader(body);
    qint32 idobj = -1, state = 0, extstate = 0, hwstate = 0;
    if (!reader.readInt(idobj) || !reader.readInt(state) || !reader.readInt(extstate) || !reader.readInt(hwstate))
        return;
    KernelData::ObjState objState;
    objState.idobj = idobj;
    objState.state = state;
    objState.extstate = extstate;
    objState.hwstate = hwstate;
    QList<KernelData::CustState> custs;
    // The card record is added only for a device registered with addDevice; otherwise the update
    // carries the object alone. hwstate goes into the object record only, since the card record
    // has no such field.
    if (devices.contains(idobj)) {
        KernelData::CustState custState;
        custState.idcust = devices.value(idobj);
        custState.idobj = idobj;
        custState.state = state;
        custState.extstate = extstate;
        custs.append(custState);
    }
    send(KernelData::stateFrame({objState}, custs));
}

void KernelCommands::answerSerialnum(const QByteArray& body)
{
    KernelBodyReader reader(body);
    qint32 idcust = -1, serial = 0;
    // A negative card id is dropped the same way as a short body.
    if (!reader.readInt(idcust) || !reader.readInt(serial) || idcust < 0)
        return;
    send(kernelevent::frame(QStringLiteral("<ActionResult>") + element(QStringLiteral("CustId"), idcust)
                            + element(QStringLiteral("Result"), QStringLiteral("GOOD"))
                            + element(QStringLiteral("status"), 0) + element(QStringLiteral("statusext"), 0)
                            + element(QStringLiteral("Param1"), serial) + QStringLiteral("</ActionResult>")));
}

void KernelCommands::answerCommutator(const QByteArray& body)
{
    KernelBodyReader reader(body);
    qint32 idobj = -1;
    if (!reader.readInt(idobj) || idobj < 0)
        return;
    send(kernelevent::frame(QStringLiteral("<ControllerBusy>") + element(QStringLiteral("Id"), idobj)
                            + element(QStringLiteral("Msg"), busyText) + QStringLiteral("</ControllerBusy>")));
    // The busy event always goes first. With no progress steps set, it is the only frame sent.
    for (const Progress& step : qAsConst(progress))
        send(progressFrame(idobj, step));
}

KernelFrame KernelCommands::progressFrame(int id, const Progress& step)
{
    // A null msg leaves the Msg element out, while an empty but non-null msg writes it empty.
    return kernelevent::frame(QStringLiteral("<xmlDevicePercent>") + element(QStringLiteral("Id"), id)
                              + element(QStringLiteral("TotalResult"), step.total)
                              + (step.msg.isNull() ? QString() : element(QStringLiteral("Msg"), step.msg))
                              + element(QStringLiteral("OPName"), step.opname)
                              + QStringLiteral("</xmlDevicePercent>"));
}
