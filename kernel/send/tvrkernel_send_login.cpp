#include "kernel/link/tvrkernellink.h"
#include "kernel/transport/qlinxmsg.h"
#include "kernel/tvrkernel.h"

using velmor::tvra::QLinxMsg;

// The login, the key identification and the password change: the link builds
// the registration messages, which need its login state.

bool Tvrkernel::sendAuth(QString username, QString password)
{
    return linkOnline() && link->auth(QString(), std::move(username), std::move(password), QString());
}

bool Tvrkernel::sendAuthKey(QString key)
{
    return linkOnline() && link->auth(std::move(key), QString(), QString(), QString());
}

bool Tvrkernel::sendChangepwd(QString username, QString password, QString key, QString new_password)
{
    return linkOnline()
        && link->auth(std::move(key), std::move(username), std::move(password), std::move(new_password));
}

bool Tvrkernel::sendIdentifyKey(QString key)
{
    return linkOnline() && link->getOperatorNameByKey(std::move(key));
}

// The password checks of the login and password dialogs. The uid is the
// caller's request number; the Kernel echoes it with the answer.

bool Tvrkernel::sendCheckpwd(uint uid, QString password)
{
    if (!linkOnline())
        return false;
    QLinxMsg msg(81);
    msg.putString(password, false, QLinxMsg::secret(QString()));
    msg.putUint(uid, QStringLiteral("uid"));
    link->awaitCheckpwd(uid);
    return link->send(&msg);
}

bool Tvrkernel::sendGenpwd(uint uid)
{
    if (!linkOnline())
        return false;
    QLinxMsg msg(82);
    msg.putUint(uid, QStringLiteral("uid"));
    link->awaitGenpwd(uid);
    return link->send(&msg);
}
