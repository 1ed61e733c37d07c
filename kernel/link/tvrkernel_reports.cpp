// The bulk bodies that answer report requests (1301 the report file, 1371 a
// complex report, 1637 the customer data of complex reports) and that carry
// the technicians' journal (requests 1792, 1801, 1808, their removals 1809;
// marks 1793, 1810, 1812, their removals 1811).
//
// Each runs on the link thread when the end marker of its stream hands the
// assembled body back. None of them writes a cache: the complex report holds
// the object cache's read lock while it builds its lists, the journal asks
// each cache through its own self-locking look-ups.

#include "kernel/link/tvrkernellink.h"

#include "core/app/appenv.h"
#include "core/util/cachelock.h"
#include "kernel/transport/qlinxmsg.h"

#include <QMetaMethod>
#include <QTemporaryFile>

#include <exception>
#include <memory>

using velmor::tvra::QLinxMsg;
using velmor::tvra::Techmark;
using velmor::tvra::Techreq;

namespace {

// The entries of a complex report of this type carry the test-mode fields.
constexpr int complexTestmodeType = 3;

// Journal records are read only in this format version; complex reports only
// up to it.
constexpr int journalRecordVersion = 1;
constexpr int complexReportVersion = 1;

// Journal date-times in this format are int64 seconds since 1970; in any
// other, TDateTime doubles.
constexpr int journalSecondsFormat = 1;

enum class JournalBody { Requests, Marks, RequestRemovals, MarkRemovals };

JournalBody journalBody(unsigned short code)
{
    switch (code) {
    case 1792:
    case 1801:
    case 1808:
        return JournalBody::Requests;
    case 1809:
        return JournalBody::RequestRemovals;
    case 1811:
        return JournalBody::MarkRemovals;
    default:
        return JournalBody::Marks;
    }
}

// The signal a journal body ends in: without a receiver the body is not read.
QMetaMethod journalSignal(JournalBody body)
{
    switch (body) {
    case JournalBody::Requests:
        return QMetaMethod::fromSignal(&Tvrkernel::techjoReqChanged);
    case JournalBody::Marks:
        return QMetaMethod::fromSignal(&Tvrkernel::techjoMarkChanged);
    case JournalBody::RequestRemovals:
        return QMetaMethod::fromSignal(&Tvrkernel::techjoReqRemoved);
    case JournalBody::MarkRemovals:
        return QMetaMethod::fromSignal(&Tvrkernel::techjoMarkRemoved);
    }
    return QMetaMethod();
}

// Moves to `length` bytes after body offset `from`. A move that would reach
// or pass the end of the body is not made, nor one backwards (a negative
// length), which could make a record loop read the same bytes again.
bool moveAfter(QLinxMsg* msg, int from, int length)
{
    if (length < 0 || qint64(from) + length >= msg->bodySize())
        return false;
    msg->seek(from + length);
    return true;
}

int bodyOffset(const QLinxMsg* msg)
{
    return msg->cursor() - msg->bodyStart();
}

QDateTime getJournalTime(QLinxMsg* msg, int dtfmt, const QString& name)
{
    if (dtfmt != journalSecondsFormat) {
        QDateTime dt;
        msg->getDateTime(0, &dt, name);
        return dt;
    }
    // 0 stands for no date-time, as the TDateTime 0 does.
    const qint64 seconds = msg->getLong(0, name);
    return seconds == 0 ? QDateTime() : QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime);
}

QString getText(QLinxMsg* msg, const QString& name)
{
    return msg->getString(-1, name);
}

// The fields that requests and marks begin with, up to the comment; null for
// a customer the operator may not see, whose record is read no further.
template <typename Record>
QSharedPointer<Record> readJournalHead(const Tvrkernel& kernel, QLinxMsg* msg, int dtfmt, int Record::*id,
                                       const QString& idName)
{
    const int idrecord = msg->getInt(-1, idName);
    const QDateTime dt = getJournalTime(msg, dtfmt, QStringLiteral("dt"));
    const int idcust = msg->getInt(-1, QStringLiteral("idcust"));
    if (!kernel.allowCust(idcust))
        return {};
    auto record = QSharedPointer<Record>::create();
    (*record).*id = idrecord;
    record->dt = dt;
    record->idcust = idcust;
    record->custnum = getText(msg, QStringLiteral("custnum"));
    record->address = getText(msg, QStringLiteral("address"));
    record->phone = getText(msg, QStringLiteral("phone"));
    record->idxo = msg->getInt(-1, QStringLiteral("idxo"));
    record->comment = getText(msg, QStringLiteral("comment"));
    return record;
}

// The customer's name, the technician's full name and his organisation's
// label, each asked under its cache's own read lock.
template <typename Record>
void lookUpJournalNames(const Tvrkernel& kernel, Record& record)
{
    record.objname = kernel.custcache.getName(record.idcust);
    int idorg = -1;
    record.techman = kernel.personcache.getFio(record.idxo, idorg, true);
    record.dep = idorg < 0 ? QString() : kernel.objcache.getLabel(idorg);
}

SharedTechreq readTechreq(const Tvrkernel& kernel, QLinxMsg* msg, int dtfmt)
{
    SharedTechreq request = readJournalHead(kernel, msg, dtfmt, &Techreq::idtr, QStringLiteral("idtr"));
    if (!request)
        return {};
    request->dtexec = getJournalTime(msg, dtfmt, QStringLiteral("dt_exec"));
    request->problem = getText(msg, QStringLiteral("problem"));
    request->works = getText(msg, QStringLiteral("works"));
    request->needdt = getText(msg, QStringLiteral("needdt"));
    request->dttrans = getJournalTime(msg, dtfmt, QStringLiteral("dt_trans"));
    request->idorgserv = msg->getInt(-1, QStringLiteral("idorgserv"));
    request->orgservname = getText(msg, QStringLiteral("orgservname"));
    lookUpJournalNames(kernel, *request);
    return request;
}

SharedTechmark readTechmark(const Tvrkernel& kernel, QLinxMsg* msg, int dtfmt)
{
    SharedTechmark mark = readJournalHead(kernel, msg, dtfmt, &Techmark::idtm, QStringLiteral("idtm"));
    if (!mark)
        return {};
    mark->idorgserv = msg->getInt(-1, QStringLiteral("idorgserv"));
    mark->orgservname = getText(msg, QStringLiteral("orgservname"));
    lookUpJournalNames(kernel, *mark);
    return mark;
}

} // namespace

bool Tvrkernel::Link::dispatchReportBulk(QLinxMsg* msg)
{
    switch (msg->code()) {
    case 1301:
        bulkReportFile(msg);
        return true;
    case 1371:
        bulkComplexReport(msg);
        return true;
    case 1637:
        bulkComplexCustData(msg);
        return true;
    case 1792:
    case 1793:
    case 1801:
    case 1808:
    case 1809:
    case 1810:
    case 1811:
    case 1812:
        bulkTechjo(msg);
        return true;
    default:
        return false;
    }
}

void Tvrkernel::Link::bulkReportFile(QLinxMsg* msg)
{
    msg->inflateInPieces(velmor::tvra::limits::maxReportBytes);
    // Not an empty report: the operator is told it did not come.
    if (refusedOverBound(msg, "report")) {
        emit kernel->reportFailed(
            translated(QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Ошибка при получении отчета")));
        return;
    }
    auto file = std::make_unique<QTemporaryFile>(velmor::tvra::tempfolder(true) + QStringLiteral("/report.XXXXXX"));
    file->setAutoRemove(true);
    if (!file->open())
        return;
    bool written = false;
    try {
        // A short write (a full disk) is a failure too, not a shorter report.
        const int length = msg->left();
        written = msg->asFile(file.get()) == length && file->flush();
    } catch (const std::exception&) {
    }
    if (!written) {
        qCritical().noquote() << kernel << static_cast<QObject*>(this) << "failed to write report" << "->"
                              << file->fileName();
        return;
    }
    file->seek(0);
    log(false) << "report" << "->" << file->fileName();
    emit kernel->reportResponce(SharedTmpfile(file.release()));
}

void Tvrkernel::Link::bulkComplexReport(QLinxMsg* msg)
{
    msg->inflateInPieces(velmor::tvra::limits::maxReportBytes);
    // Not an empty list, which would read as no object selected: the list's
    // window is told the list did not come.
    if (refusedOverBound(msg, "list report")) {
        emit kernel->complexReportFailed(translated(QT_TRANSLATE_NOOP(
            "velmor::tvra::QLinxClient", "Список не получен: объектов больше, чем может принять рабочее место")));
        return;
    }
    const int ver = msg->getInt(-1, QStringLiteral("ver"));
    if (ver > complexReportVersion) {
        log(false) << "wrong complex-report format:" << ver;
        return;
    }
    const int type = msg->getInt(-1, QStringLiteral("type"));
    const QString stamp = getText(msg, QStringLiteral("stamp"));
    const bool testmode = type == complexTestmodeType;
    SharedObjrecs objs;
    SharedCustComplexdatas custdata;
    if (msg->left() > 4) {
        SharedTestmodeComplexdatas testmodeData;
        const int count = msg->getInt(0, QStringLiteral("count"));
        {
            CacheReadLocker lock(&kernel->objcache);
            // An entry needs more than 4 bytes: the rest of the count is empty.
            for (int i = 0; i < count && msg->left() > 4; ++i) {
                auto data = SharedCustComplexdata::create();
                data->idcust = msg->getInt(-1, QStringLiteral("idcust"));
                const int idobj = msg->getInt(-1, QStringLiteral("idobj"));
                data->name = getText(msg, QStringLiteral("name"));
                data->address = getText(msg, QStringLiteral("address"));
                data->phone = getText(msg, QStringLiteral("phone"));
                const SharedObjrec obj = kernel->objcache._unsafe_get(idobj);
                if (obj) {
                    objs.append(obj);
                    custdata.append(data);
                }
                if (!testmode)
                    continue;
                auto test = SharedTestmodeComplexdata::create();
                test->idobj = idobj;
                msg->getDateTime(0, &test->dton, QStringLiteral("dton"));
                msg->getDateTime(0, &test->dtoff, QStringLiteral("dtoff"));
                test->comment = getText(msg, QStringLiteral("comment"));
                if (obj)
                    testmodeData.append(test);
            }
        }
        if (testmode)
            emit kernel->complexTestmodeData(stamp, testmodeData);
    }
    emit kernel->complexReport(stamp, objs, custdata);
}

void Tvrkernel::Link::bulkComplexCustData(QLinxMsg* msg)
{
    msg->inflateInPieces(velmor::tvra::limits::maxReportBytes);
    if (refusedOverBound(msg, "cards' addresses and phones")) {
        emit kernel->complexReportFailed(translated(
            QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Адреса и телефоны карточек не получены: данных больше, "
                                                           "чем может принять рабочее место")));
        return;
    }
    msg->getInt(0, QString());
    msg->getInt(0, QString());
    const int count = msg->getInt(0, QStringLiteral("count"));
    SharedCustComplexdatas list;
    for (int i = 0; i < count && msg->left() >= 4; ++i) {
        auto data = SharedCustComplexdata::create();
        data->idcust = msg->getInt(-1, QStringLiteral("idcust"));
        data->address = getText(msg, QStringLiteral("address"));
        data->phone = getText(msg, QStringLiteral("phone"));
        list.append(data);
    }
    emit kernel->complexCustData(QString(), list);
}

void Tvrkernel::Link::bulkTechjo(QLinxMsg* msg)
{
    const JournalBody body = journalBody(msg->code());
    if (!kernel->isSignalConnected(journalSignal(body)))
        return;
    const bool full = msg->code() == 1792 || msg->code() == 1793;
    msg->decompress(velmor::tvra::limits::maxReportBytes);
    // A full list refused is not an empty journal: the window is told the
    // list did not come. A refused change is only logged.
    if (refusedOverBound(msg, streamContents(msg->code()))) {
        if (!full)
            return;
        const bool marks = body == JournalBody::Marks;
        emit kernel->techjoListFailed(
            marks, marks ? translated(QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient",
                                                        "Список отметок не получен: данных больше, чем может "
                                                        "принять рабочее место"))
                         : translated(QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient",
                                                        "Список заявок не получен: данных больше, чем может "
                                                        "принять рабочее место")));
        return;
    }
    const int ver = msg->getInt(-1, QStringLiteral("ver"));
    const int count = msg->getInt(0, QStringLiteral("count"));
    const int hsize = msg->getInt(-1, QStringLiteral("hsize"));
    const int headerFrom = bodyOffset(msg);
    msg->getInt(0, QStringLiteral("minver"));
    const int dtfmt = msg->getInt(0, QStringLiteral("dtfmt"));

    SharedTechreqs requests;
    SharedTechmarks marks;
    if (moveAfter(msg, headerFrom, hsize)) {
        // A record whose size field is not all there ends the body.
        for (int i = 0; i < count && msg->left() >= 4; ++i) {
            const int size = msg->getInt(-1, QStringLiteral("size"));
            const int recordFrom = bodyOffset(msg);
            if (ver == journalRecordVersion) {
                switch (body) {
                case JournalBody::Requests:
                    if (SharedTechreq request = readTechreq(*kernel, msg, dtfmt))
                        requests.append(request);
                    break;
                case JournalBody::Marks:
                    if (SharedTechmark mark = readTechmark(*kernel, msg, dtfmt))
                        marks.append(mark);
                    break;
                case JournalBody::RequestRemovals:
                    if (const int idtr = msg->getInt(-1, QStringLiteral("idtr")); idtr >= 0)
                        emit kernel->techjoReqRemoved(idtr);
                    break;
                case JournalBody::MarkRemovals:
                    if (const int idtm = msg->getInt(-1, QStringLiteral("idtm")); idtm >= 0)
                        emit kernel->techjoMarkRemoved(idtm);
                    break;
                }
            }
            moveAfter(msg, recordFrom, size);
        }
    }
    if (body == JournalBody::Requests)
        emit kernel->techjoReqChanged(requests, full);
    else if (body == JournalBody::Marks)
        emit kernel->techjoMarkChanged(marks, full);
}
