#include "kernel/transport/qlinxmsg.h"
#include "kernel/tvrkernel.h"
#include "kernel/link/tvrkernellink.h"

using velmor::tvra::QLinxMsg;

// The password checks of the login and password dialogs. The uid is the
// caller's request number; the Kernel echoes it with the answer.

bool Tvrkernel::sendCheckpwd(uint uid, QString password)
{
    if (!linkOnline())
        return false;
    QLinxMsg msg(81);
    msg.putString(password, false, QLinxMsg::secret(QString()));
    msg.putUint(uid, QStringLiteral("uid"));
    return link->send(&msg);
}

bool Tvrkernel::sendGenpwd(uint uid)
{
    if (!linkOnline())
        return false;
    QLinxMsg msg(82);
    msg.putUint(uid, QStringLiteral("uid"));
    return link->send(&msg);
}
