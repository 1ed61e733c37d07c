#include "kernel/link/tvrkernellink.h"
#include "kernel/transport/qlinxmsg.h"
#include "kernel/tvrkernel.h"

using velmor::tvra::QLinxMsg;

// Requests for what the operator sees of a card and its objects. Image,
// scheme and photo requests carry the checksum of the copy already held (0 or
// an empty text when none), so that the Kernel can answer that it is current.

namespace {

// Upper bound of a compressed file the Kernel may send in answer.
constexpr int zipSizeLimit = 5 * 1024 * 1024;
// Events per page of operative history and lines of the event tape.
constexpr int historyPageLines = 50;
constexpr int evtapeLines = 50;

// Both history requests send the full and strict flags inverted.
int inverted(bool flag)
{
    return flag ? 0 : 1;
}

} // namespace

bool Tvrkernel::sendGetCustinfo(int idcust)
{
    if (!linkOnline())
        return false;
    QLinxMsg card(359);
    card.putInt(idcust, QStringLiteral("idcust")).putInt(0, QStringLiteral(""));
    QLinxMsg others(340);
    others.putInt(idcust, QStringLiteral("idcust"));
    // The second request does not wait for an answer to the first, only for
    // the transport to have taken it.
    return link->send(&card) && link->send(&others);
}

bool Tvrkernel::sendGetCustxka(int idcust)
{
    if (!linkOnline())
        return false;
    QLinxMsg msg(345);
    msg.putInt(idcust, QStringLiteral("idcust"));
    return link->send(&msg);
}

bool Tvrkernel::sendGetCarinfo(int idobj)
{
    if (!linkOnline())
        return false;
    QLinxMsg msg(1302);
    msg.putInt(idobj, QStringLiteral("idobj"))
        .putInt(0, QStringLiteral("histlen"))
        .putInt(0, QStringLiteral("histreq"))
        .putInt(0, QStringLiteral("histfmt"));
    return link->send(&msg);
}

bool Tvrkernel::sendGetXoPhoto(int idphoto)
{
    return linkOnline() && link->getXoPhoto(idphoto);
}

bool Tvrkernel::sendCustimgRequest(uint uid, Tvrkernel::CustimgType type, int idcust, int checksum)
{
    if (!linkOnline())
        return false;
    QLinxMsg msg(386);
    msg.putInt(int(uid), QStringLiteral("uid"))
        .putShort(short(type), QStringLiteral("type"))
        .putByte(1, QStringLiteral("version"))
        .putInt(idcust, QStringLiteral("idcust"))
        .putInt(checksum, QStringLiteral("checksum"))
        .putInt(0, QStringLiteral("maxsize"))
        .putInt(zipSizeLimit, QStringLiteral("zipsize"));
    return link->send(&msg);
}

bool Tvrkernel::sendGetPlanImage(uint uid, int idcust)
{
    if (!linkOnline())
        return false;
    return sendCustimgRequest(uid, CustimgPlan, idcust, int(planimgs.getChecksum(idcust)));
}

bool Tvrkernel::sendGetPlaceImage(uint uid, int idcust)
{
    if (!linkOnline())
        return false;
    return sendCustimgRequest(uid, CustimgPlace, idcust, int(placeimgs.getChecksum(idcust)));
}

bool Tvrkernel::sendGetSchemepackList(int idcust)
{
    if (!linkOnline())
        return false;
    QLinxMsg msg(597);
    msg.putInt(0, QStringLiteral("uid"));
    // A card of its own, or every package when none is named.
    if (idcust > 0)
        msg.putByte(1, QStringLiteral("")).putInt(idcust, QStringLiteral("idcust"));
    else
        msg.putByte(0, QStringLiteral("")).putInt(0, QStringLiteral(""));
    return link->send(&msg);
}

bool Tvrkernel::sendGetSchemepack(int uid, int idscheme)
{
    if (!linkOnline())
        return false;
    const int checksum = schemepacks.getChecksum(idscheme);
    QLinxMsg msg(598);
    msg.putInt(uid, QStringLiteral("uid"))
        .putByte(1, QStringLiteral("version"))
        .putInt(idscheme, QStringLiteral("idscheme"))
        .putInt(checksum, QStringLiteral("checksum"))
        .putInt(0, QStringLiteral("maxsize"))
        .putInt(zipSizeLimit, QStringLiteral("zipsize"));
    return link->send(&msg);
}

bool Tvrkernel::sendGetHistoryObj(int idobj)
{
    if (!linkOnline())
        return false;
    QLinxMsg msg(356);
    msg.putInt(idobj, QStringLiteral("idobj"));
    return link->send(&msg);
}

bool Tvrkernel::sendGetHistoryOper(int uid, int idcust, int idobj, bool full, bool strict, uint idEventStart)
{
    if (!linkOnline())
        return false;
    // The answers come back without the uid; it is sent all the same.
    QLinxMsg msg(385);
    msg.putInt(historyPageLines, QStringLiteral("maxlines"))
        .putInt(idcust, QStringLiteral("idcust"))
        .putInt(inverted(strict), QStringLiteral("!strict"))
        .putInt(idobj, QStringLiteral("idobj"))
        .putInt(0, QStringLiteral("filter"))
        .putInt(uid, QStringLiteral("uid"))
        .putInt(inverted(full), QStringLiteral("!full"))
        .putInt(int(idEventStart), QStringLiteral("idEvStart"))
        .putInt(0, QStringLiteral("errlines"));
    return link->send(&msg);
}

bool Tvrkernel::sendGetHistoryArch(int idcust, int idobj, bool full, bool strict, QDateTimePeriod date)
{
    if (!linkOnline())
        return false;
    QLinxMsg msg(1308);
    msg.putInt(0, QStringLiteral("code"))
        .putInt(42, QStringLiteral("type"))
        .putDatetime(date.start, QStringLiteral("dtStart"))
        .putDatetime(date.end, QStringLiteral("dtEnd"))
        .putInt(0, QStringLiteral("param1"))
        .putInt(0, QStringLiteral("param2"))
        .putLong(0, QStringLiteral("param3"))
        .putInt(0, QStringLiteral("param4"))
        .putInt(0, QStringLiteral("ID"))
        .putInt(idcust, QStringLiteral("idcust"))
        .putInt(idobj, QStringLiteral("idobj"))
        .putInt(inverted(strict), QStringLiteral("!strict"))
        .putInt(inverted(full), QStringLiteral("!full"));
    return link->send(&msg);
}

bool Tvrkernel::sendEvtapeEnable(bool force)
{
    if (!linkOnline())
        return false;
    if (evtapeOn() && !force)
        return true;
    QLinxMsg msg(22);
    msg.putInt(evtapeLines, QStringLiteral("maxlen"));
    const bool sent = link->send(&msg);
    if (sent)
        setEvtape(true);
    return sent;
}

bool Tvrkernel::sendEvtapeDisable()
{
    if (!linkOnline() || !evtapeOn())
        return false;
    QLinxMsg msg(22);
    msg.putInt(0, QStringLiteral(""));
    // A refused hand-over leaves the tape marked as on, so that switching it
    // off can be tried again, and says so to the caller.
    const bool sent = link->send(&msg);
    if (sent)
        setEvtape(false);
    return sent;
}

bool Tvrkernel::sendHistoryComment(int idcust, QString& text)
{
    if (text.isEmpty() || !linkOnline())
        return false;
    QLinxMsg msg(361);
    msg.putInt(idcust, QStringLiteral("idcust")).putString(text, false, QStringLiteral(""));
    return link->send(&msg);
}

bool Tvrkernel::sendCustComment(int idcust, QString& text)
{
    if (!linkOnline())
        return false;
    QLinxMsg msg(358);
    msg.putInt(idcust, QStringLiteral("idcust")).putString(text, false, QStringLiteral(""));
    return link->send(&msg);
}
