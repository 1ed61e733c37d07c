#pragma once

// A Kernel connection whose link is connected to the Kernel simulator on
// 127.0.0.1 without a login, for tests of what the Kernel sends: the
// simulator's frames reach the connection's dispatcher as they would online,
// and receivers on the test's thread take its signals queued.

#include "kernel/tvrkernel.h"
#include "tests/sim/kernel/kernelalarms.h"
#include "tests/sim/kernel/kernelsim.h"

#include "custfixture.h"

#include <QObject>
#include <QString>
#include <QTest>

#include <memory>

struct SimLinkFixture
{
    // How long a wait for an answer, a window or a state lasts at most: a
    // guard against a hang, never what a test asserts; a minute, so that a
    // loaded two-core machine never runs into it.
    static constexpr int waitMs = 60000;
    // After addCustomers the operator sees card range 5: customer 21 lies
    // in it, 22 in range 6.
    static constexpr int visibleCust = 21;
    static constexpr int hiddenCust = 22;

    std::unique_ptr<KernelSim> sim;
    std::unique_ptr<Tvrkernel> kernel;
    // Context of the fixture's own receivers.
    QObject receiver;
    int stops = 0;

    // A listening simulator and a started connection whose link is
    // connected; false when either failed in time.
    bool startLink(int idtvrkernel, const QString& name)
    {
        sim = std::make_unique<KernelSim>();
        if (!sim->listen())
            return false;
        kernel = std::make_unique<Tvrkernel>(nullptr, idtvrkernel, name, QStringLiteral("127.0.0.1"), sim->port());
        stops = 0;
        QObject::connect(kernel.get(), &Tvrkernel::stopSound, &receiver, [this] { ++stops; },
                         Qt::QueuedConnection);
        kernel->start();
        return sim->waitConnection(0, waitMs) && QTest::qWaitFor([this] { return kernel->linkOnline(); }, waitMs);
    }

    // The two customers with their names, and the right to see range 5.
    void addCustomers(const QString& visibleName = QString(), const QString& hiddenName = QString())
    {
        kernel->custcache.lockWrite();
        kernel->custcache._unsafe_put(fixtureCust(visibleCust, 0, 0, 5, visibleName));
        kernel->custcache._unsafe_put(fixtureCust(hiddenCust, 0, 0, 6, hiddenName));
        kernel->custcache.unlock();
        kernel->rights.lockWrite();
        kernel->rights._unsafe_putCustdiap(5);
        kernel->rights.unlock();
    }

    // An alarm of the simulator's with the fields a test looks at filled in.
    static KernelAlarms::Alarm fixtureAlarm(quint32 id, qint32 pot = 1, qint32 idcust = -1, bool withdrawn = false)
    {
        KernelAlarms::Alarm a;
        a.idalarm = id;
        a.idpot = pot;
        a.idcust = idcust;
        a.idobj = 500 + int(id);
        a.custnum = 700 + int(id);
        a.dt = 46000.25;
        a.fact = 0x10;
        a.code = 3;
        a.objname = QStringLiteral("Склад №%1").arg(id);
        a.withdrawn = withdrawn;
        return a;
    }

    // A marker after the frames sent: once the connection has emitted
    // stopSound, everything sent before it has been handled.
    bool handled()
    {
        const int before = stops;
        if (!sim->send(KernelAlarms::stopSoundFrame()))
            return false;
        return QTest::qWaitFor([&] { return stops > before; }, waitMs);
    }

    void resetLink()
    {
        kernel.reset();
        sim.reset();
    }
};
