#pragma once

// A Kernel connection talking through netcore64.so to the Kernel simulator
// on 127.0.0.1, with the simulator answering registration and login, for the
// tests of the connection.

#include "kernel/tvrkernel.h"
#include "tests/sim/kernel/kernellogin.h"
#include "tests/sim/kernel/kernelsim.h"

#include <QList>
#include <QObject>
#include <QTest>

#include <memory>

struct ConnectionFixture
{
    // How long a wait for an answer, a window or a state lasts at most: a
    // guard against a hang, never what a test asserts; a minute, so that a
    // loaded two-core machine never runs into it.
    static constexpr int waitMs = 60000;

    std::unique_ptr<KernelSim> sim;
    KernelLogin* kernelLogin = nullptr;
    std::unique_ptr<Tvrkernel> kernel;
    // The states the connection went through, in order; filled on the test's
    // thread through a queued connection.
    QList<Tvrkernel::State> states;
    QObject receiver;

    // A listening simulator; false when it cannot listen.
    bool listen()
    {
        sim = std::make_unique<KernelSim>();
        kernelLogin = new KernelLogin(sim.get(), sim.get());
        states.clear();
        return sim->listen();
    }

    void startKernel()
    {
        kernel = std::make_unique<Tvrkernel>(nullptr, 1, QStringLiteral("k1"), QStringLiteral("127.0.0.1"),
                                             sim->port());
        QObject::connect(kernel.get(), &Tvrkernel::stateChanged, &receiver,
                         [this](Tvrkernel::State, Tvrkernel::State newval) { states << newval; },
                         Qt::QueuedConnection);
        kernel->start();
    }

    bool waitState(Tvrkernel::State state)
    {
        return QTest::qWaitFor(
            [this, state] { return kernel->state() == state && !states.isEmpty() && states.last() == state; },
            waitMs);
    }

    // Connected, catalogue sent, waiting for the operator.
    bool reachLogin()
    {
        startKernel();
        return waitState(Tvrkernel::Login);
    }

    // Logged in: the rights have arrived.
    bool reachLoading(const QString& user, const QString& password)
    {
        return reachLogin() && kernel->sendAuth(user, password) && waitState(Tvrkernel::Loading);
    }

    // Drops the connection and waits for the workstation to connect again.
    bool reconnect()
    {
        const int connections = sim->connectionCount();
        sim->drop();
        return sim->waitConnection(connections, waitMs);
    }

    // Message 23 (a login) as the Kernel must receive it.
    static QByteArray loginBody(const QString& name, const QString& pass, bool haskey, qint64 key,
                                const QString& renewed)
    {
        return KernelFrame(23)
            .putInt(24)
            .putFixedText(name, 64)
            .putFixedText(pass, 64)
            .putInt(haskey ? 1 : 0)
            .putLong(key)
            .putText(renewed)
            .body();
    }

    QList<KernelFrame> framesOf(quint16 code) const
    {
        QList<KernelFrame> result;
        for (const KernelFrame& frame : sim->received()) {
            if (frame.code() == code)
                result << frame;
        }
        return result;
    }

    void reset()
    {
        kernel.reset();
        sim.reset();
    }
};
