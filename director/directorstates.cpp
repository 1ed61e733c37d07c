// What the connections' state changes and free-text messages show: the login
// window and its hiding, the status bar entries, one replaceable message
// window per connection, error windows, notes on the event tape and the
// status rows of the web-service connections. Also the registration of each
// Kernel's operator profile and the reaction to changed rights.

#include "director/director.h"

#include "core/profile/profilemanager.h"

namespace {

// Key shared by every state message of a connection, so a later state message reuses the same uid
// and closemsg removes it.
const char* linkKey = "link";

} // namespace

uint linkmsguid(int id, const QString& key)
{
    // arg(id) fills %1 first, then arg(key) fills %2. For example, id 5 with key "link" gives
    // "link#5", which is hashed with seed 0. The same id and key always give the same uid.
    return qHash(QStringLiteral("%2#%1").arg(id).arg(key), 0);
}

void Director::onTvrkernelStateChanged(Tvrkernel::State oldval, Tvrkernel::State newval)
{
    Tvrkernel* k = senderTvrkernel();
    if (!k)
        return;
    const int id = k->idtvrkernel;
    const QString name = k->name;
    qInfo().noquote() << "[D$state]" << QStringLiteral("tvrkernel#%1").arg(id) << int(oldval) << "->" << int(newval);
    const uint linkUid = linkmsguid(id, QLatin1String(linkKey));
    const QString title = tr("Пульт: %1").arg(name);
    // Leaving Online undoes what the connection showed: a note goes on the tape, the Kernel's
    // alarms are removed, and a selection on this Kernel is cleared.
    const bool wasOnline = oldval == Tvrkernel::Online;
    const auto selectionHere = [this, id] { return current.idtvrkernel == id; };

    if (wasOnline) {
        tapeLocalEvent(tr("Отсоединились от сервера"), name, name, QString());
        emit delTvrkernelAlarm(id, 0);
        if (selectionHere())
            clrCurrent(false);
    }
    switch (newval) {
    case Tvrkernel::Offline:
        emit outTvrkernel(k);
        break;
    case Tvrkernel::Connecting:
        // Only a drop from Online shows the lost-connection window. A Connecting reached from any
        // other state just emits outTvrkernel, as Offline does.
        if (wasOnline) {
            emit linkmsg(linkUid, tr("Обрыв связи (%1)"), title,
                         tr("Обрыв связи с сервером\nСообщите об этом системному администратору"), true,
                         lostConnection);
        } else {
            emit outTvrkernel(k);
        }
        break;
    case Tvrkernel::Registering:
        break;
    case Tvrkernel::LoginFail:
    case Tvrkernel::Login:
        emit login(k);
        break;
    case Tvrkernel::InitFail:
        // InitFail and BadServerVersion stop the connection and put their message under linkUid.
        // DeniedByRepl stops it and opens a separate error window instead.
        k->stop();
        emit linkmsg(linkUid, tr("Ошибка подключения (%1)"), title,
                     tr("Подключение невозможно\n\nНе удалось отправить пакет инициализации"), true, none);
        break;
    case Tvrkernel::BadServerVersion:
        k->stop();
        emit linkmsg(linkUid, tr("Ошибка подключения (%1)"), title,
                     tr("Подключение невозможно\n\nДля работы этой версии приложения требуется\nверсия сервера не "
                        "ниже %1")
                         .arg(QStringLiteral("3.8.3 (6)")),
                     true, none);
        break;
    case Tvrkernel::DeniedByRepl:
        k->stop();
        emit errormsg(0, tr("Выполняется дефрагментация БД\nЭто займет примерно 10 минут...\nПовторите попытку "
                            "подключения позже."));
        break;
    case Tvrkernel::Loading:
        emit loginHide(k);
        // The waiting window uses linkUid, so the closemsg on reaching Online removes it, and a
        // later state message replaces it.
        emit linkmsg(linkUid, QString(), tr("Ждем данных (%1)...").arg(name), tr("Пожалуйста, подождите..."), false,
                     none);
        break;
    case Tvrkernel::Online:
        emit loginHide(k);
        emit closemsg(linkUid);
        tapeLocalEvent(tr("Подсоединились к серверу"), name, name, QString());
        if (selectionHere())
            reCurrent(false);
        // setTvrkernel with true is emitted only on arrival from another state. The block below
        // emits false on leaving Online, so the two alternate.
        if (!wasOnline)
            emit setTvrkernel(id, name, true);
        break;
    }
    if (wasOnline && newval != Tvrkernel::Online) {
        // The connection answers none of the history requests it took.
        forgetHistoryRequests(k);
        emit setTvrkernel(id, name, false);
    }
    // Emitted for every transition, including Registering, which otherwise does nothing.
    emit refresh();
}

void Director::onTvrgrdwebStateChanged(Tvrgrdweb::State oldval, Tvrgrdweb::State newval)
{
    const Tvrgrdweb* w = senderTvrgrdweb();
    if (!w)
        return;
    const int id = w->id;
    const QString name = w->name;
    const QString user = w->server.user;
    qInfo().noquote() << "[D$state]" << w << int(oldval) << "->" << int(newval);
    const uint linkUid = linkmsguid(id, QLatin1String(linkKey));
    // Like the Kernel handler, except that the lost-connection window appears only when the new
    // state is Disconnected. The selection is dropped only if it belongs to this web-service
    // connection.
    if (oldval == Tvrgrdweb::Online) {
        tapeLocalEvent(tr("Отсоединились от сервера (Тавиро-Охрана)"), name, name, user);
        emit delTvrgrdwebAlarm(id, velmor::tvra::reactarm::ReactarmAlarmTrid());
        if (cugrdweb.isActive() && cugrdweb.idtvrgrdweb == id)
            unCurrent();
        if (newval == Tvrgrdweb::Disconnected)
            emit linkmsg(linkUid, tr("Обрыв связи с сервером Тавиро-Охрана (%1)"), tr("Тавиро-Охрана: %1").arg(name),
                         tr("Обрыв связи с сервером\nСообщите об этом системному администратору"), true,
                         lostConnection);
    }
    if (newval == Tvrgrdweb::Online) {
        emit closemsg(linkUid);
        tapeLocalEvent(tr("Подсоединились к серверу (Тавиро-Охрана)"), name, name, user);
    }
    // Status rows are emitted again after every transition, whatever the states.
    emitGrdwebStatus();
}

// One status row per web-service connection, in id order.
void Director::emitGrdwebStatus()
{
    // Rows are copied under the read lock and emitted after it is released. flag is always false
    // here.
    QList<GrdwebStatus> rows;
    {
        QReadLocker locker(&tvrgrdwebsLock);
        for (const Tvrgrdweb* each : qAsConst(tvrgrdwebs))
            rows.append(GrdwebStatus{each->name, int(each->state), false});
    }
    emit grdwebStatus(rows);
}

void Director::onTvrkernelMessage(QString op, QString text, bool success)
{
    const Tvrkernel* k = senderTvrkernel();
    if (!k)
        return;
    // A null op gives uid 0, the same uid ban messages use. Otherwise the uid is per Kernel and
    // op, so a new message for the same op reuses the earlier one's uid. A failed operation passes
    // true for the flag.
    const uint uid = op.isNull() ? 0 : linkmsguid(k->idtvrkernel, op);
    emit linkmsg(uid, tr("Внимание (%1)"), tr("Пульт: %1").arg(k->name), text, !success, none);
}

void Director::onTvrkernelBanMsg(QString message)
{
    if (const Tvrkernel* k = senderTvrkernel())
        emit linkmsg(0, tr("Внимание (%1)"), tr("Пульт: %1").arg(k->name), message, true, none);
}

void Director::onTvrkernelErrMsg(QString message)
{
    // Signals whose sender is not a Kernel are dropped, here and in the handlers around it.
    if (senderTvrkernel())
        emit errormsg(0, message);
}

void Director::onTvrkernelMessageFail(QString text)
{
    if (senderTvrkernel())
        emit failmsg(text);
}

void Director::onTvrkernelReplstatus(ReplStatus status, QDateTime statusDt)
{
    if (const Tvrkernel* k = senderTvrkernel())
        emit updReplstatus(k->idtvrkernel, k->name, status, statusDt);
}

// A stop asked for by a Kernel is not broadcast back to the Kernels.
void Director::onTvrkernelStopSound()
{
    if (senderTvrkernel())
        emit stopSound(true);
}

// The profile the Kernel keeps for the operator: registered under the
// connection's id; every later change of it goes back to that Kernel.
void Director::onTvrkernelProfile(QString xml)
{
    Tvrkernel* k = senderTvrkernel();
    if (!k)
        return;
    const QString title = tr("%1 (Логин: %2)").arg(k->name, k->operatorName());
    // When put returns a null profile, the Kernel is left unconnected.
    const SharedProfile profile = ProfileManager::getInstance()->put(k->idtvrkernel, title, xml);
    if (!profile)
        return;
    // UniqueConnection keeps the slot from being connected twice if put returns the same profile
    // object again. DirectConnection runs onProfileChanged in the thread that emits changed.
    connect(profile.data(), SIGNAL(changed(Profile::Renews)), k, SLOT(onProfileChanged(Profile::Renews)),
            Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
}

void Director::onTvrkernelProfileIntfChanged()
{
    const Tvrkernel* k = senderTvrkernel();
    // Only a change to the Kernel whose profile is current re-applies the selection; changes from
    // other Kernels are ignored.
    if (k && ProfileManager::getInstance()->currentid() == k->idtvrkernel)
        reCurrent(true);
}

void Director::onTvrkernelProfileDiapsChanged()
{
    const Tvrkernel* k = senderTvrkernel();
    if (k && ProfileManager::getInstance()->currentid() == k->idtvrkernel)
        emit updCustdiapobjs();
}

void Director::onTvrkernelActChanged()
{
    const Tvrkernel* k = senderTvrkernel();
    if (!k)
        return;
    // The selection is rebuilt only when a customer or object is selected, while actTvrkernel is
    // emitted either way.
    if (current.idcust >= 0 || current.idobj >= 0)
        reCurrent(true);
    emit actTvrkernel(k->idtvrkernel);
}
