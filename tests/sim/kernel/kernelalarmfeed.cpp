/*
 * Raises demo alarms on a timer for the base's type-150 objects whose customer card exists,
 * cycling through them in base order, and withdraws each alarm once intervalsActive newer ones
 * have come. The device list is built once in the constructor. A login starts the timer; a
 * disconnect stops it and forgets the active alarms. nextDevice and nextId carry over across
 * reconnections.
 */
#include "kernelalarmfeed.h"

#include "kernelevent.h"
#include "kernellogin.h"
#include "kernelsim.h"

#include <QDateTime>
#include <QHash>

namespace {

// An alarm stays this many intervals before it is withdrawn.
constexpr int intervalsActive = 2;

} // namespace

KernelAlarmFeed::KernelAlarmFeed(KernelSim* sim, KernelLogin* login, const KernelData& base, int intervalMs,
                                 QObject* parent)
    : QObject(parent)
    , sim(sim)
{
    QHash<int, int> custnumOf;
    for (const KernelData::Customer& customer : base.customers)
        custnumOf.insert(customer.id, customer.custnum);
    for (const KernelData::Object& object : base.objects) {
        // Only objects of type 150 with a known card become devices; each gets the card's number
        // and the fixed code 1.
        if (object.type != 150 || !custnumOf.contains(object.idcust))
            continue;
        KernelAlarms::Alarm alarm;
        alarm.idobj = object.id;
        alarm.idcust = object.idcust;
        alarm.custnum = custnumOf.value(object.idcust);
        alarm.objname = object.label;
        alarm.code = 1;
        alarm.codetext = QStringLiteral("Тревога");
        devices << alarm;
    }

    timer.setInterval(intervalMs);
    connect(&timer, &QTimer::timeout, this, &KernelAlarmFeed::tick);
    connect(login, &KernelLogin::loggedIn, this, [this] {
        // Starting only when devices exist keeps tick from indexing an empty list; a login while
        // the timer runs leaves its phase alone.
        if (!timer.isActive() && !devices.isEmpty())
            timer.start();
    });
    // A new connection knows none of the earlier alarms: nothing is left to withdraw.
    connect(sim, &KernelSim::disconnected, this, [this] {
        timer.stop();
        active.clear();
    });
}

void KernelAlarmFeed::tick()
{
    // With intervalsActive at 2: tick 1 sends A, tick 2 sends B, and tick 3 withdraws A before
    // sending C, so at most two stay active.
    if (active.size() >= intervalsActive) {
        KernelAlarms::Alarm withdrawn = active.takeFirst();
        withdrawn.withdrawn = true;
        sim->send(KernelAlarms::alarmFrame({withdrawn}));
    }
    KernelAlarms::Alarm alarm = devices.at(nextDevice);
    nextDevice = (nextDevice + 1) % devices.size();
    // Ids grow over the feed's whole life, across reconnections, so no id is sent twice.
    alarm.idalarm = nextId++;
    alarm.dt = kernelevent::tdatetime(QDateTime::currentDateTime());
    active << alarm;
    sim->send(KernelAlarms::alarmFrame({alarm}));
}
