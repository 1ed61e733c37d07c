// Customer search, reports and complex work: the windows name a connection,
// the Director builds what only it knows (the search conditions, the report
// stamps) and calls the connection's senders; the answers come back tagged
// with the connection's id.

#include "director/director.h"

#include "core/search/searchfilter.h"
#include "core/util/sqltext.h"

using velmor::tvra::SearchFilter;

namespace {

// Passes customer searches, reports, complex reports, complex card data and SMS sends from the
// windows to a named kernel connection through sendTo, which gives false when the id is unknown or
// the send fails. The search conditions and the one-second stamps of complex reports are built
// here, before the connection's sender is called. Answers come back through the slots wired in
// connectSearch and are emitted with the sender's id, and only when that id is not negative. The
// report's progress message, result and failure all share one link-message id built from the
// connection id and reportKey.
const char* const reportKey = "report";
// Stamps are compared to the second, and this format carries seconds but no milliseconds.
const QString stampFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss");

} // namespace

void Director::connectSearch(Tvrkernel* k)
{
    routeSlot(k, &Tvrkernel::searchError, &Director::onTvrkernelSearchError);
    routeSlot(k, &Tvrkernel::searchCustResult, &Director::onTvrkernelSearchCustResult);
    routeSlot(k, &Tvrkernel::reportRequest, &Director::onTvrkernelReportRequest);
    routeSlot(k, &Tvrkernel::reportResponce, &Director::onTvrkernelReportResponce);
    routeSlot(k, &Tvrkernel::reportFailed, &Director::onTvrkernelReportFailed);
    routeSlot(k, &Tvrkernel::complexCustData, &Director::onTvrkernelComplexCustData);
    routeSlot(k, &Tvrkernel::complexReport, &Director::onTvrkernelComplexReport);
    routeSlot(k, &Tvrkernel::complexReportFailed, &Director::onTvrkernelComplexReportFailed);
    routeSlot(k, &Tvrkernel::complexTestmodeData, &Director::onTvrkernelComplexTestmodeData);
}

bool Director::sendTo(int idtvrkernel, const std::function<bool(Tvrkernel*)>& send)
{
    QReadLocker locker(&tvrkernelsLock);
    Tvrkernel* tvrkernel = tvrkernels.value(idtvrkernel);
    // The send runs while the kernel map's read lock is held, and an unknown id returns false
    // without calling it.
    return tvrkernel && send(tvrkernel);
}

// ---------------------------------------------------------------- requests

bool Director::searchRequest_byPhone(int idtvrkernel, QString& phone, bool like)
{
    return sendTo(idtvrkernel, [&](Tvrkernel* k) {
        // PHONE_DIGIT holds the number's digits alone.
        const QString digits = SearchFilter::phoneDigits(phone);
        // With like set, the digits get %% on each side: digits 12345 give %%12345%%.
        const QString pattern = like ? QStringLiteral("%%") + digits + QStringLiteral("%%") : digits;
        // Both values in one pass: a phone holding "%1" or "%2" stays the
        // phone, and the owner type is always filled.
        QString condition =
            QStringLiteral(" (id_cust in (select id_owner from phones where PHONE_DIGIT like %1 and owner_type = %2))")
                .arg(velmor::tvra::sqlQuoted(pattern), QString::number(1));
        // The condition is logged only in the form SearchFilter::masked gives.
        qDebug().noquote() << "[D$search]" << "phone" << SearchFilter::masked(condition);
        return k->sendSearchRequest(condition);
    });
}

bool Director::searchRequest_byFilter(int idtvrkernel, SearchFilter& filter)
{
    return sendTo(idtvrkernel, [&](Tvrkernel* k) {
        QString condition = filter.text();
        qDebug().noquote() << "[D$search]" << "filter" << SearchFilter::masked(condition);
        // includeDisabledCusts goes as a separate argument alongside the filter's text.
        return k->sendSearchRequest(filter.includeDisabledCusts, condition);
    });
}

QString Director::getComplexReport(int idtvrkernel, ComplexReportType type, QList<int>& idsrootobj, bool showPaused)
{
    using Sender = bool (Tvrkernel::*)(QString&, QList<int>&, bool);
    static const QMap<ComplexReportType, Sender> senders{
        {remoteTs, &Tvrkernel::sendGetComplexReport_Ts},
        {remoteTsArmed, &Tvrkernel::sendGetComplexReport_TsArmed},
        {remoteTsDisarmed, &Tvrkernel::sendGetComplexReport_TsDisarmed},
        {remoteTsUntested, &Tvrkernel::sendGetComplexReport_TsUntested},
        {remoteLongarm, &Tvrkernel::sendGetComplexReport_Longarm},
        {remoteTestMode, &Tvrkernel::sendGetComplexReport_TestMode},
        {remoteArmedNoTz, &Tvrkernel::sendGetComplexReport_ArmedNoTz},
        {remoteDisarmedTz, &Tvrkernel::sendGetComplexReport_DisarmedTz},
    };
    const Sender request = senders.value(type, nullptr);
    // A report type with no sender in the table gives an empty stamp and sends nothing.
    if (!request)
        return QString();
    QString stamp;
    sendTo(idtvrkernel, [&](Tvrkernel* k) {
        // One-second stamps: a second request of the same second would take
        // the first one's answers for its own, so a stamp that does not lie
        // after the last one issued on the connection becomes that one plus
        // a second.
        QDateTime moment = reportClock();
        // Milliseconds are cut off. Example: with the last stamp on this connection at 10:00:05, a
        // request at 10:00:05.700 gets 10:00:06, and another in the same second gets 10:00:07.
        moment = moment.addMSecs(-moment.time().msec());
        const QDateTime last = reportStamps.value(idtvrkernel);
        if (last.isValid() && moment <= last)
            moment = last.addSecs(1);
        reportStamps.insert(idtvrkernel, moment);
        stamp = moment.toString(stampFormat);
        // Sent or not (offline), the stamp is the caller's.
        (k->*request)(stamp, idsrootobj, showPaused);
        return true;
    });
    // The stamp stays empty when the connection is unknown, because sendTo never calls the lambda
    // then.
    return stamp;
}

bool Director::getReportRaport(int idtvrkernel, QDateTimePeriod period)
{
    return sendTo(idtvrkernel, [&](Tvrkernel* k) { return k->sendGetReport_Raport(period); });
}

bool Director::getReportAlarmsCalledGZ(int idtvrkernel, QDateTimePeriod period)
{
    return sendTo(idtvrkernel, [&](Tvrkernel* k) { return k->sendGetReport_AlarmsCalledGZ(period); });
}

bool Director::getComplexCustdata(int idtvrkernel, int idrootobj)
{
    return sendTo(idtvrkernel, [&](Tvrkernel* k) { return k->sendGetCustComplexdata(idrootobj, 0); });
}

bool Director::getComplexCustdata(int idtvrkernel, QList<int> idscust)
{
    return sendTo(idtvrkernel, [&](Tvrkernel* k) { return k->sendGetCustComplexdata(idscust, 0); });
}

bool Director::smsByCust(int idtvrkernel, QString& text, QSet<int>& idscust)
{
    return sendTo(idtvrkernel, [&](Tvrkernel* k) { return k->sendSmsExpress(text, idscust); });
}

// ---------------------------------------------------------------- answers

void Director::onTvrkernelSearchCustResult(SharedSearchrecs recs)
{
    // Answers are emitted only when senderTvrkernelId gives a non-negative id, and they are
    // dropped otherwise.
    const int id = senderTvrkernelId();
    if (id >= 0)
        emit setSearchCusts(id, recs);
}

void Director::onTvrkernelSearchError(bool refused)
{
    const int id = senderTvrkernelId();
    if (id >= 0)
        emit setSearchError(id, refused);
}

void Director::onTvrkernelReportRequest()
{
    const Tvrkernel* k = senderTvrkernel();
    if (!k)
        return;
    // The waiting message's key is the same linkmsguid that showReport and showFailReport use for
    // this connection.
    emit linkmsg(linkmsguid(k->idtvrkernel, QLatin1String(reportKey)), QString(),
                 tr("Запрос отчета (%1)...").arg(k->name), tr("Пожалуйста, подождите..."), false, none);
}

void Director::onTvrkernelReportResponce(SharedTmpfile file)
{
    const int id = senderTvrkernelId();
    if (id >= 0)
        emit showReport(linkmsguid(id, QLatin1String(reportKey)), file);
}

void Director::onTvrkernelReportFailed(QString message)
{
    const int id = senderTvrkernelId();
    if (id >= 0)
        emit showFailReport(linkmsguid(id, QLatin1String(reportKey)), message);
}

void Director::onTvrkernelComplexReport(QString stamp, SharedObjrecs objs, SharedCustComplexdatas custdata)
{
    const int id = senderTvrkernelId();
    if (id >= 0)
        emit setComplexReport(id, stamp, objs, custdata);
}

void Director::onTvrkernelComplexReportFailed(QString errstr)
{
    const int id = senderTvrkernelId();
    if (id >= 0)
        emit complexReportFailed(id, errstr);
}

void Director::onTvrkernelComplexCustData(QString stamp, SharedCustComplexdatas custComplexdata)
{
    const int id = senderTvrkernelId();
    if (id >= 0)
        emit setCustComplexdata(id, stamp, custComplexdata);
}

void Director::onTvrkernelComplexTestmodeData(QString stamp, SharedTestmodeComplexdatas testmodeComplexdata)
{
    const int id = senderTvrkernelId();
    if (id >= 0)
        emit setTestmodeComplexdata(id, stamp, testmodeComplexdata);
}
