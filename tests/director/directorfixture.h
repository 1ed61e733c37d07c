#pragma once

// The Director's tests: Kernel simulators and the reaction web-service
// simulator on 127.0.0.1, the workstation configuration written under the
// test's OPDESK_ROOT, and ways to reach the connections the Director made.

#include "director/director.h"

#include "core/app/appenv.h"
#include "core/app/inifile.h"
#include "core/app/settings.h"
#include "tests/sim/grdweb/grdwebsim.h"
#include "tests/sim/kernel/kerneldata.h"
#include "tests/sim/kernel/kernelloading.h"
#include "tests/sim/kernel/kernellogin.h"
#include "tests/sim/kernel/kernelsim.h"
#include "tests/testroot.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <memory>

namespace directorfixture {

// How long a wait for an answer, a window or a state lasts at most: a guard
// against a hang, never what a test asserts; a minute, so that a loaded
// two-core machine never runs into it.
constexpr int waitMs = 60000;

// One simulated Kernel that answers registration, login and the loading.
struct SimKernel
{
    std::unique_ptr<KernelSim> sim = std::make_unique<KernelSim>();
    KernelLogin* login = nullptr;
    KernelLoading* loading = nullptr;

    explicit SimKernel(KernelData data = KernelData())
    {
        login = new KernelLogin(sim.get(), sim.get());
        login->addAccount(QStringLiteral("operator"), QStringLiteral("secret"), data.userid);
        login->rightsXml = data.rightsXml();
        loading = new KernelLoading(sim.get(), std::move(data), sim.get());
    }

    bool listen() { return sim->listen(); }
    QString port() const { return QString::number(sim->port()); }
    // Whether the workstation's introduction (message 5) has arrived.
    bool introduced() const
    {
        for (const KernelFrame& frame : sim->received()) {
            if (frame.code() == 5)
                return true;
        }
        return false;
    }
    // The frames of that code received so far, in order.
    QList<KernelFrame> framesOf(quint16 code) const
    {
        QList<KernelFrame> frames;
        for (const KernelFrame& frame : sim->received()) {
            if (frame.code() == code)
                frames.append(frame);
        }
        return frames;
    }
    int countOf(quint16 code) const
    {
        int count = 0;
        for (const KernelFrame& frame : sim->received())
            count += frame.code() == code ? 1 : 0;
        return count;
    }
};

// The access-control requests (1107 with three numbers) the Kernel received
// from the frame index on: object, command, code.
inline QList<QList<int>> skdFrames(const SimKernel& kernel, int from)
{
    QList<QList<int>> frames;
    const QList<KernelFrame>& all = kernel.sim->received();
    for (int i = from; i < all.size(); ++i) {
        if (all.at(i).code() != 1107 || all.at(i).body().size() != 12)
            continue;
        KernelBodyReader reader(all.at(i).body());
        qint32 idobj = 0, cmd = 0, code = 0;
        reader.readInt(idobj);
        reader.readInt(cmd);
        reader.readInt(code);
        frames << QList<int>{idobj, cmd, code};
    }
    return frames;
}

inline ConnectionTvrkernel* kernelEntry(const QString& name, const QString& port, bool active = true)
{
    auto* entry = new ConnectionTvrkernel;
    entry->name = name;
    entry->host = QStringLiteral("127.0.0.1");
    entry->port = port;
    entry->number = QStringLiteral("1");
    entry->active = active;
    return entry;
}

inline ConnectionTvrgrdweb* webEntry(const QString& name, const GrdwebSim& sim, bool active = true,
                                     bool useProxy = false)
{
    auto* entry = new ConnectionTvrgrdweb;
    entry->active = active;
    entry->name = name;
    entry->server = velmor::utils::NetworkAddr(QStringLiteral("http://127.0.0.1"), sim.port(),
                                               QStringLiteral("duty"), QStringLiteral("pw"));
    entry->useProxy = useProxy;
    return entry;
}

// Writes the configuration file through the settings and takes the entries.
inline bool configure(QList<ConnectionTvrkernel*> kernels, QList<ConnectionTvrgrdweb*> webs = {},
                      ConnectionProxy proxy = ConnectionProxy())
{
    QDir().mkpath(QFileInfo(velmor::tvra::ini::settingsFilename()).path());
    const bool written = Settings::getInstance()->set(kernels, webs, proxy, 200, -10);
    qDeleteAll(kernels);
    qDeleteAll(webs);
    return written;
}

// Ends every connection the Director holds and lets the removed ones go, as
// a test's clean-up does before its application object ends.
inline bool closeAllConnections()
{
    if (!configure({}))
        return false;
    Director::getInstance()->reinit();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

// The connection object the Director holds under the id, for the test to
// act on as the login dialog and the windows will.
inline Tvrkernel* tvrkernel(int id)
{
    const Tvrkernel* found = nullptr;
    Director::getInstance()->useTvrkernel(id, [&found](const Tvrkernel* k) { found = k; });
    return const_cast<Tvrkernel*>(found);
}

// The live web-service connections the Director made, by id: those reinit
// discarded are gone once deferred deletions have run.
inline QMap<int, Tvrgrdweb*> tvrgrdwebs()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QMap<int, Tvrgrdweb*> result;
    const auto children = Director::getInstance()->findChildren<Tvrgrdweb*>(QString(), Qt::FindDirectChildrenOnly);
    for (Tvrgrdweb* web : children)
        result.insert(web->id, web);
    return result;
}

// Logs the operator in on the connection and waits until it is Online.
inline bool goOnline(int id)
{
    if (!QTest::qWaitFor([id] { return tvrkernel(id) && tvrkernel(id)->state() == Tvrkernel::Login; }, waitMs))
        return false;
    if (!tvrkernel(id)->sendAuth(QStringLiteral("operator"), QStringLiteral("secret")))
        return false;
    return QTest::qWaitFor([id] { return tvrkernel(id)->state() == Tvrkernel::Online; }, waitMs);
}

inline void prepareRoot()
{
    const QString root = testroot::path();
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    velmor::tvra::initguid();
}

} // namespace directorfixture
