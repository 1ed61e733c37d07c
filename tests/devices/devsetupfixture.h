#pragma once

// What the set-up window's tests share: the three set-up rights, device
// records for the simulator's base, opening a window through the pool, and
// granting rights on a connection and waiting until it holds them.

#include "devices/devsetup.h"

#include "kernel/tvrkernel.h"
#include "tests/director/directorfixture.h"

#include <QPlainTextEdit>
#include <QStringList>
#include <QtEndian>
#include <QWidget>

namespace devsetupfixture {

inline const QString rightCommands = QStringLiteral("action_WndDevSetup_Commands");
inline const QString rightFwupd = QStringLiteral("action_WndDevSetup_Fwupd");
inline const QString rightConfupd = QStringLiteral("action_WndDevSetup_Confupd");
inline const QStringList allRights {rightCommands, rightFwupd, rightConfupd};

inline KernelData::Object device(int id, int parent, int type, int subtype, const QString& label, int idcust,
                                 int addr = 0)
{
    KernelData::Object object = KernelData::object(id, parent, type, subtype, label, idcust);
    object.localaddr = addr;
    return object;
}

template <typename T>
T* child(QWidget* window, const char* name)
{
    return window->findChild<T*>(QLatin1String(name));
}

inline QString terminalText(QWidget* window)
{
    return child<QPlainTextEdit>(window, "textEdit_terminal")->toPlainText();
}

// The window of the object, opened (or raised) as the program does; null
// when the object is not in the cache.
inline DevSetup* openSetup(int idtvrkernel, int idobj)
{
    const SharedObjrec objrec = Director::getInstance()->getObj(idtvrkernel, idobj);
    if (!objrec)
        return nullptr;
    DevSetup::show(nullptr, idtvrkernel, objrec.data());
    return DevSetup::pool.value(DevSetup::Key(idtvrkernel, idobj));
}

// Starts the two simulators as connections 1 and 2 and logs in on both.
inline bool connectBoth(directorfixture::SimKernel& first, directorfixture::SimKernel& second)
{
    using namespace directorfixture;
    if (!first.listen() || !second.listen()
        || !configure({kernelEntry(QStringLiteral("Ядро"), first.port()),
                       kernelEntry(QStringLiteral("Второе"), second.port())}))
        return false;
    Director::getInstance()->reinit();
    return goOnline(1) && goOnline(2);
}

// Every frame the workstation sent on connection 1 before this call has
// reached the simulator once this returns true: a firmware list request for
// the mark (no object of the base), which every window ignores, is awaited.
inline bool framesArrived(const directorfixture::SimKernel& kernel, int mark)
{
    if (!directorfixture::tvrkernel(1)->sendGetObjfws(mark))
        return false;
    QByteArray id(4, '\0');
    qToLittleEndian<qint32>(mark, id.data());
    return QTest::qWaitFor(
        [&kernel, &id] {
            for (const KernelFrame& frame : kernel.framesOf(1140)) {
                if (frame.body().left(4) == id)
                    return true;
            }
            return false;
        },
        directorfixture::waitMs);
}

// Sends the rights from the simulator of connection 1 and waits until the
// connection holds them.
inline bool grantRights(directorfixture::SimKernel& kernel, KernelData data, const QStringList& rights)
{
    data.actions = rights;
    kernel.sim->send(KernelFrame(40, KernelFrame::compressedText(data.rightsXml())));
    return QTest::qWaitFor(
        [&rights] {
            const Rights& held = directorfixture::tvrkernel(1)->rights;
            return held.allowDevSetupCommands() == rights.contains(rightCommands)
                && held.allowDevSetupFwupd() == rights.contains(rightFwupd)
                && held.allowDevSetupConfupd() == rights.contains(rightConfupd);
        },
        directorfixture::waitMs);
}

} // namespace devsetupfixture
