/*
 * Each request is packed into one QLinxMsg and sent only while the link is online. Prepared
 * reports carry their fields in a fixed order under 1285, and complex reports carry a tagged text
 * body under the report's own code. In that body, root objects are turned into range ids through
 * custdiaps. Customer id lists (complex data, express SMS) are deduplicated and sorted, so that
 * equal sets give equal messages.
 */
#include "kernel/tvrkernel.h"

#include "core/util/xml.h"
#include "kernel/link/tvrkernellink.h"
#include "kernel/transport/qlinxmsg.h"

#include <algorithm>

using velmor::tvra::QLinxMsg;

// Prepared and complex reports, the customer data of the complex reports,
// the customer search and the express SMS.

namespace {

// Complex report codes and their selection modes (-1: none).
enum ComplexReportCode {
    // These values are the message codes themselves: sendComplexReportRequest sends under the code
    // it is given.
    ComplexDisarmedTz = 1331,
    ComplexArmedNoTz = 1332,
    ComplexLongarm = 1380,
    ComplexTs = 1381,
    ComplexTestMode = 1382,
};
// selectNone leaves the SelectMode element out; only the TS reports pass one of the other modes.
constexpr int selectNone = -1;
constexpr int selectAll = 0;
constexpr int selectArmed = 1;
constexpr int selectDisarmed = 2;
constexpr int selectUntested = 3;

// CheckCustsPause: with paused customers (1) or without them (3).
constexpr int withPaused = 1;
constexpr int withoutPaused = 3;

// A set's ids in ascending order, so that the same set always gives the same
// message.
QList<int> ordered(const QSet<int>& ids)
{
    // A set's values come in no set order, hence the sort; for example {9, 2, 5} becomes [2, 5,
    // 9].
    QList<int> list = ids.values();
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

bool Tvrkernel::sendReportRequest(Tvrkernel::ReportRequestCode code, Tvrkernel::ReportRequestType type,
                                  QDateTime from, QDateTime to, int arg5, int arg6, qint64 arg7, int arg8, int arg9)
{
    if (!linkOnline())
        return false;
    QLinxMsg msg(1285);
    // The fields carry no names, so this order is the whole layout; arg7 alone goes as a 64-bit
    // long.
    msg.putInt(code, QStringLiteral(""))
        .putInt(type, QStringLiteral(""))
        .putDatetime(from, QStringLiteral(""))
        .putDatetime(to, QStringLiteral(""))
        .putInt(arg5, QStringLiteral(""))
        .putInt(arg6, QStringLiteral(""))
        .putLong(arg7, QStringLiteral(""))
        .putInt(arg8, QStringLiteral(""))
        .putInt(arg9, QStringLiteral(""));
    // reportRequest is emitted only once the link has accepted the message.
    if (!link->send(&msg))
        return false;
    emit reportRequest();
    return true;
}

bool Tvrkernel::sendGetReport_Raport(QDateTimePeriod period)
{
    // Both wrapper reports leave all five extra arguments at zero.
    return sendReportRequest(ReportCodeRaport, ReportTypeRaport, period.start, period.end, 0, 0, 0, 0, 0);
}

bool Tvrkernel::sendGetReport_AlarmsCalledGZ(QDateTimePeriod period)
{
    return sendReportRequest(ReportCodeAlarmsCalledGZ, ReportTypeAlarmsCalledGZ, period.start, period.end, 0, 0, 0,
                             0, 0);
}

bool Tvrkernel::sendComplexReportRequest(QString& stamp, int code, int selectMode, QList<int>& idsrootobj,
                                         bool showPaused)
{
    if (!linkOnline())
        return false;
    // Roots without a range add nothing; a root given twice is written twice.
    QString diaps;
    for (int idrootobj : qAsConst(idsrootobj)) {
        const int iddiap = custdiaps.getIdByIdObj(idrootobj);
        if (iddiap > 0)
            diaps += QStringLiteral("<%1>").arg(iddiap);
    }
    // Example: roots mapping to ranges 12 and 30, with showPaused false, give
    // "<CatString></CatString><DiapString><12><30></DiapString><CheckCustsPause>3</CheckCustsPause>".
    // The CatString element is always empty.
    QString text = QStringLiteral("<CatString></CatString><DiapString>%1</DiapString>"
                                  "<CheckCustsPause>%2</CheckCustsPause>")
                       .arg(diaps, QString::number(showPaused ? withPaused : withoutPaused));
    if (selectMode >= 0)
        text += QStringLiteral("<SelectMode>%1</SelectMode>").arg(selectMode);
    // The stamp comes back with the answer and tells which request it answers.
    text += QStringLiteral("<DateTimeGenReport>") + velmor::tvra::xml::escape(stamp)
        + QStringLiteral("</DateTimeGenReport>");
    // The int code is narrowed to the 16-bit message code.
    QLinxMsg msg(static_cast<unsigned short>(code));
    msg.putString(text, true, QStringLiteral(""));
    return link->send(&msg);
}

bool Tvrkernel::sendGetComplexReport_Ts(QString& stamp, QList<int>& idsrootobj, bool showPaused)
{
    // The four TS variants differ only in the selection mode they pass.
    return sendComplexReportRequest(stamp, ComplexTs, selectAll, idsrootobj, showPaused);
}

bool Tvrkernel::sendGetComplexReport_TsArmed(QString& stamp, QList<int>& idsrootobj, bool showPaused)
{
    return sendComplexReportRequest(stamp, ComplexTs, selectArmed, idsrootobj, showPaused);
}

bool Tvrkernel::sendGetComplexReport_TsDisarmed(QString& stamp, QList<int>& idsrootobj, bool showPaused)
{
    return sendComplexReportRequest(stamp, ComplexTs, selectDisarmed, idsrootobj, showPaused);
}

bool Tvrkernel::sendGetComplexReport_TsUntested(QString& stamp, QList<int>& idsrootobj, bool showPaused)
{
    return sendComplexReportRequest(stamp, ComplexTs, selectUntested, idsrootobj, showPaused);
}

bool Tvrkernel::sendGetComplexReport_Longarm(QString& stamp, QList<int>& idsrootobj, bool showPaused)
{
    return sendComplexReportRequest(stamp, ComplexLongarm, selectNone, idsrootobj, showPaused);
}

bool Tvrkernel::sendGetComplexReport_TestMode(QString& stamp, QList<int>& idsrootobj, bool showPaused)
{
    return sendComplexReportRequest(stamp, ComplexTestMode, selectNone, idsrootobj, showPaused);
}

bool Tvrkernel::sendGetComplexReport_ArmedNoTz(QString& stamp, QList<int>& idsrootobj, bool showPaused)
{
    return sendComplexReportRequest(stamp, ComplexArmedNoTz, selectNone, idsrootobj, showPaused);
}

bool Tvrkernel::sendGetComplexReport_DisarmedTz(QString& stamp, QList<int>& idsrootobj, bool showPaused)
{
    return sendComplexReportRequest(stamp, ComplexDisarmedTz, selectNone, idsrootobj, showPaused);
}

bool Tvrkernel::sendGetCustComplexdata(QList<int>& idscust, int uid)
{
    // An empty list fails before the link is looked at, so no message with no ids goes out.
    if (idscust.isEmpty())
        return false;
    // Duplicates are dropped and the rest sorted; for example [7, 3, 7] is sent as 3, 7.
    const QList<int> ids = ordered(QSet<int>(idscust.begin(), idscust.end()));
    if (!linkOnline())
        return false;
    // No count: the ids run to the end of the body.
    QLinxMsg msg(1637);
    // The uid comes back with the answer; a zero field follows it before the ids.
    msg.putInt(uid, QStringLiteral("uid")).putInt(0, QStringLiteral(""));
    for (int idcust : ids)
        msg.putInt(idcust, QStringLiteral(""));
    return link->send(&msg);
}

bool Tvrkernel::sendGetCustComplexdata(int idrootobj, int uid)
{
    // The cards of the range rooted at the object; a negative id means every card.
    const int iddiap = idrootobj < 0 ? -1 : custdiaps.getIdByIdObj(idrootobj);
    // A root given but mapped to no range (id 0 or less) fails here, before the cache is asked. A
    // negative root passes -1 on to getIdsCust.
    if (idrootobj >= 0 && iddiap <= 0)
        return false;
    QList<int> idscust;
    // When the range yields no cards, the overload above returns false.
    custcache.getIdsCust(iddiap, idscust);
    return sendGetCustComplexdata(idscust, uid);
}

bool Tvrkernel::sendSearchRequest(QString& sqltext)
{
    if (!linkOnline())
        return false;
    // The query text goes alone under 1315. The other overload sends it under 1645 behind a 0/1
    // flag, with the opposite putString flag.
    QLinxMsg msg(1315);
    msg.putString(sqltext, true, QStringLiteral(""));
    return link->send(&msg);
}

bool Tvrkernel::sendSearchRequest(bool includeDisabledCusts, QString& sqltext)
{
    if (!linkOnline())
        return false;
    QLinxMsg msg(1645);
    // 1 asks that disabled customers be included.
    msg.putInt(includeDisabledCusts ? 1 : 0, QStringLiteral("")).putString(sqltext, false, QStringLiteral(""));
    return link->send(&msg);
}

bool Tvrkernel::sendSmsExpress(QString& text, QSet<int>& idscust)
{
    if (idscust.isEmpty() || !linkOnline())
        return false;
    using velmor::tvra::xml::escape;
    // One pass: a "%2" in the operator's text stays as typed.
    const QString head = QStringLiteral("<msg>%1</msg><oper>%2</oper>").arg(escape(text), escape(operatorName()));
    QLinxMsg msg(1129);
    msg.putString(head, false, QStringLiteral(""));
    // The sorted ids follow the header with no count in front of them.
    for (int idcust : ordered(idscust))
        msg.putInt(idcust, QStringLiteral(""));
    return link->send(&msg);
}
