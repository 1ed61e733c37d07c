#pragma once

// What the reaction tree and crews table tests share: a Kernel whose
// dictionaries hold rapid-response groups (280: one with a crew device, one
// without, one switched off), a dictionary of another kind (289) and reaction
// organisations (360), customers with card numbers, and the frames that the
// simulated Kernel sends about reactions and dictionary nodes.

#include "tests/director/directorfixture.h"
#include "tests/sim/kernel/kernelalarms.h"

#include <QPointer>
#include <QSignalSpy>

#include <functional>

namespace reactfixture {

using namespace directorfixture;

// Executors.
constexpr int gzDevice = 501;    // "ГЗ-Альфа", order key 2, has ID_GPRS
constexpr int gzPlain = 502;     // "ГЗ-Бета", order key 1
constexpr int gzOff = 503;       // "ГЗ-Гамма", order key 3, ISACTIVE 0
constexpr int otherNode = 601;   // a node of dictionary 289
constexpr int orgSecond = 701;   // "Охрана-2", order key 2
constexpr int orgFirst = 702;    // "Охрана-1", order key 1
constexpr int unknownExec = 999; // no node at all

// Customers 21..26 have card numbers 121..126; 29 is not in the base.
constexpr int firstCust = 21;
constexpr int lastCust = 26;
constexpr int custWithoutCard = 29;

inline QString gzParams(bool device, bool active)
{
    return QStringLiteral("<PARAMS>%1<ISACTIVE>%2</ISACTIVE></PARAMS>")
        .arg(device ? QStringLiteral("<ID_GPRS>7001</ID_GPRS>") : QString(), active ? "1" : "0");
}

inline KernelData::Object node(int id, int type, int order, const QString& label)
{
    KernelData::Object obj = KernelData::object(id, 0, type, 0, label);
    obj.localaddr = order;
    return obj;
}

inline KernelData base()
{
    KernelData data;
    data.ranges = {1};
    for (int id = firstCust; id <= lastCust; ++id)
        data.customers << KernelData::Customer{id, 100 + id, -1, QStringLiteral("Карточка %1").arg(id), 0, 0, 1};
    data.objects << KernelData::object(1, 0, 150, 0, QStringLiteral("Магазин"), firstCust);
    data.objects << node(gzDevice, 280, 2, QStringLiteral("ГЗ-Альфа")) << node(gzPlain, 280, 1, QStringLiteral("ГЗ-Бета"))
                 << node(gzOff, 280, 3, QStringLiteral("ГЗ-Гамма")) << node(otherNode, 289, 1, QStringLiteral("Прочее"))
                 << node(orgSecond, 360, 2, QStringLiteral("Охрана-2"))
                 << node(orgFirst, 360, 1, QStringLiteral("Охрана-1"));
    data.strdata << KernelData::Strdata{gzDevice, 4, gzParams(true, true)}
                 << KernelData::Strdata{gzPlain, 4, gzParams(false, true)}
                 << KernelData::Strdata{gzOff, 4, gzParams(false, false)};
    return data;
}

// A day of the reactions' actions; times are minutes into it.
inline double at(int minutes)
{
    return 46000.0 + minutes / 1440.0;
}

// One reaction of 16720 with actions given as (code, minute).
inline KernelAlarms::Reaction reaction(quint32 idalarm, int idcust, int idexec, qint16 flags = 0,
                                       const QList<QPair<int, int>>& actions = {}, const QString& lastText = {})
{
    KernelAlarms::Reaction r;
    r.idalarm = idalarm;
    r.idcust = idcust;
    r.idobj = 1;
    r.dt = at(0);
    r.idreact = idexec;
    r.flags = flags;
    for (const auto& action : actions)
        r.actions << KernelAlarms::Action{at(action.second), 0, qint16(action.first), lastText};
    return r;
}

// A code-36 change of a dictionary node: its label and its flags.
inline KernelFrame nodeChange(int id, int type, const QString& label, int flags)
{
    return KernelData::xmlFrame(QStringLiteral("<UpdLabel2Labels><id>%1</id><label>%2</label><ncntype>%3</ncntype>"
                                               "<isactive>%4</isactive></UpdLabel2Labels>")
                                    .arg(id)
                                    .arg(label)
                                    .arg(type)
                                    .arg(flags));
}

inline KernelFrame nodeRemoval(int id, int type)
{
    return KernelData::xmlFrame(
        QStringLiteral("<DelLabel2Labels><id>%1</id><ncntype>%2</ncntype></DelLabel2Labels>").arg(id).arg(type));
}

// New parameter texts of nodes, as the Kernel sends its string data.
inline QList<KernelFrame> paramsFrames(const QList<KernelData::Strdata>& texts)
{
    KernelData data;
    data.strdata = texts;
    return data.strdataFrames();
}

// Sends the frames and waits until the connection has emitted the signal
// `count` times and the queued calls it made before the test's own spy have
// run.
template <typename Signal>
bool sendApplied(SimKernel& kernel, int idtvrkernel, Signal signal, const QList<KernelFrame>& frames, int count = 1)
{
    QSignalSpy spy(tvrkernel(idtvrkernel), signal);
    if (!kernel.sim->sendAll(frames) || !QTest::qWaitFor([&] { return spy.count() >= count; }, waitMs))
        return false;
    QCoreApplication::sendPostedEvents();
    return true;
}

// Holds back the first queued call addressed to an object until `before`
// has run: the event filter runs it (with its own waits) and then lets the
// call through.
class HoldBack : public QObject
{
public:
    HoldBack(QObject* target, std::function<void()> before)
        : target(target)
        , before(std::move(before))
    {
        target->installEventFilter(this);
    }
    ~HoldBack() override
    {
        if (target)
            target->removeEventFilter(this);
    }
    bool released = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == target && event->type() == QEvent::MetaCall && !released) {
            released = true;
            before();
        }
        return false;
    }

private:
    QPointer<QObject> target;
    std::function<void()> before;
};

} // namespace reactfixture
