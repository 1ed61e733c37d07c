/*
 * Builds the Kernel messages for dictionary entries, object texts, technician requests and marks,
 * and a few bare administration queries. Each request first checks linkOnline and returns false
 * when offline. Otherwise it fills a QLinxMsg with its code and fields in the order they go on the
 * wire, and returns whether the link's send took it, not whether the Kernel answered. Journal
 * requests build one XML record with journalXml, turn their dates into text with journalDate, and
 * go out through sendJournal as a single string. Dictionary edits pick one of two code sets
 * through isDictStoreObjects.
 */
#include "kernel/tvrkernel.h"

#include "core/util/xml.h"
#include "kernel/link/tvrkernellink.h"
#include "kernel/records/dictionary.h"
#include "kernel/transport/qlinxmsg.h"

#include <QXmlStreamWriter>

#include <algorithm>

using velmor::tvra::QLinxMsg;

// Dictionary edits, texts attached to objects, the technical journal and the
// administration requests.

namespace {

// How the journal's XML writes a date-time; an invalid one gives "".
const QString journalDateFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss");

// One journal record as XML: no declaration, no indentation, every text
// escaped by the writer. The fields are (element, text) in the order given.
QString journalXml(const QString& record, std::initializer_list<std::pair<const char*, QString>> fields)
{
    QString xml;
    // The writer fills an in-memory string, and writeStartDocument is never called, so no XML
    // declaration is produced.
    QXmlStreamWriter writer(&xml);
    // With formatting off the record stays on one line, with no whitespace added around or inside
    // the elements.
    writer.setAutoFormatting(false);
    writer.writeStartElement(record);
    // For example, record "MARK" with the single field ("ID_MARK", "7") gives
    // <MARK><ID_MARK>7</ID_MARK></MARK>.
    for (const auto& field : fields)
        writer.writeTextElement(QLatin1String(field.first), field.second);
    writer.writeEndElement();
    return xml;
}

QString journalDate(const QDateTime& dt)
{
    // The format is day.month.year with a 24-hour time. A default-constructed date is invalid, so
    // an unset date still gets its element, but that element is empty.
    return dt.isValid() ? dt.toString(journalDateFormat) : QString();
}

// Shared by every journal request: the whole XML record is the message's only field, put as one
// string.
bool sendJournal(Tvrkernel& kernel, unsigned short code, const QString& xml)
{
    if (!kernel.linkOnline())
        return false;
    QLinxMsg msg(code);
    msg.putString(xml, false, QStringLiteral(""));
    // True means the transport accepted the message; any reply from the Kernel arrives separately.
    return kernel.getLink()->send(&msg);
}

// For queries that carry nothing but their code.
bool sendBareRequest(Tvrkernel& kernel, unsigned short code)
{
    if (!kernel.linkOnline())
        return false;
    QLinxMsg msg(code);
    return kernel.getLink()->send(&msg);
}

} // namespace

// True only for 201 and 202. Callers use it to choose the first code of each pair: 273/278 for
// add, 274/279 for update, 275/280 for delete.
bool isDictStoreObjects(int iddict)
{
    return iddict == 201 || iddict == 202;
}

bool Tvrkernel::sendAddDinode(int iddict, QString& value)
{
    if (!linkOnline())
        return false;
    QLinxMsg msg(isDictStoreObjects(iddict) ? 273 : 278);
    // The add carries the dictionary id first, then the value text.
    msg.putInt(iddict, QStringLiteral("ncntype")).putString(value, true, QStringLiteral(""));
    return link->send(&msg);
}

bool Tvrkernel::sendUpdDinode(int iddict, int iddn, QString& value)
{
    if (!linkOnline())
        return false;
    QLinxMsg msg(isDictStoreObjects(iddict) ? 274 : 279);
    // Unlike the add, the update puts the entry id ahead of the dictionary id.
    msg.putInt(iddn, QStringLiteral("idobj"))
        .putInt(iddict, QStringLiteral("ncntype"))
        .putString(value, true, QStringLiteral(""));
    return link->send(&msg);
}

bool Tvrkernel::sendDelDinode(int iddict, int iddn)
{
    // A single deletion goes through the set path, so it produces the same message as a
    // one-element set.
    QSet<int> idsdn {iddn};
    return sendDelDinodes(iddict, idsdn);
}

bool Tvrkernel::sendDelDinodes(int iddict, QSet<int>& idsdn)
{
    if (!linkOnline())
        return false;
    // An empty set still goes out, with a count of 0. Ascending order keeps
    // the message the same for the same set.
    QList<int> ids = idsdn.values();
    std::sort(ids.begin(), ids.end());
    QLinxMsg msg(isDictStoreObjects(iddict) ? 275 : 280);
    // The layout is dictionary id, count, then that many ids. For example, dictionary 5 with the
    // set {9, 3} gives 5, 2, 3, 9.
    msg.putInt(iddict, QStringLiteral("")).putInt(ids.size(), QStringLiteral(""));
    for (int iddn : qAsConst(ids))
        msg.putInt(iddn, QStringLiteral(""));
    return link->send(&msg);
}

bool Tvrkernel::sendSwapDinodes(int iddict, int iddn1, int iddn2)
{
    if (!linkOnline())
        return false;
    // Swapping uses the one code, 281, whatever the dictionary; isDictStoreObjects is not
    // consulted.
    QLinxMsg msg(281);
    msg.putInt(iddn1, QStringLiteral("idobj1"))
        .putInt(iddn2, QStringLiteral("idobj2"))
        .putInt(iddict, QStringLiteral("ncntype"));
    return link->send(&msg);
}

bool Tvrkernel::sendSetStrdata(int type, int idobj, QString& value)
{
    if (!linkOnline())
        return false;
    QLinxMsg msg(289);
    // Object id, then text type, then the text itself.
    msg.putInt(idobj, QStringLiteral("idobj"))
        .putInt(type, QStringLiteral("type"))
        .putString(value, true, QStringLiteral("strdata"));
    return link->send(&msg);
}

bool Tvrkernel::sendGetTechreqs()
{
    return sendBareRequest(*this, 1792);
}

bool Tvrkernel::sendAddTechreq(int idcust, int idxo, QString custnum, QString needdt, QString problem,
                               QString comment, QString works)
{
    // An add carries no request id. The ids go as decimal text, and the needed-by date is passed
    // through as the caller's text rather than through journalDate.
    return sendJournal(*this, 1794,
                       journalXml(QStringLiteral("REQUEST"), {{"CUSTNUM", custnum},
                                                              {"CUSTID", QString::number(idcust)},
                                                              {"ID_XO", QString::number(idxo)},
                                                              {"COMMENT", comment},
                                                              {"PROBLEM", problem},
                                                              {"WORKS", works},
                                                              {"MASK_DATE_TIME", needdt}}));
}

bool Tvrkernel::sendUpdTechreq(int idtr, int idcust, int idxo, QString custnum, QString needdt, QDateTime dtinit,
                               QDateTime dttrans, QDateTime dtexec, QString problem, QString comment, QString works)
{
    // The Kernel reads the execution date before the transfer date.
    return sendJournal(*this, 1795,
                       journalXml(QStringLiteral("REQUEST"), {{"ID_REQUEST", QString::number(idtr)},
                                                              {"CUSTID", QString::number(idcust)},
                                                              {"CUSTNUM", custnum},
                                                              {"COMMENT", comment},
                                                              {"ID_XO", QString::number(idxo)},
                                                              {"DATE_TIME", journalDate(dtinit)},
                                                              {"EXEC_DATE_TIME", journalDate(dtexec)},
                                                              {"TRANS_DATE_TIME", journalDate(dttrans)},
                                                              {"PROBLEM", problem},
                                                              {"WORKS", works},
                                                              {"MASK_DATE_TIME", needdt}}));
}

bool Tvrkernel::sendDelTechreq(int idtr, QString custnum, int idxo)
{
    // ID_CUST carries the card number text, not the customer id.
    return sendJournal(*this, 1796,
                       journalXml(QStringLiteral("REQUEST"), {{"ID_REQUEST", QString::number(idtr)},
                                                              {"ID_CUST", custnum},
                                                              {"ID_XO", QString::number(idxo)}}));
}

bool Tvrkernel::sendGetTechmarks()
{
    return sendBareRequest(*this, 1793);
}

bool Tvrkernel::sendAddTechmark(int idcust, int idxo, QDateTime dt, QString custnum, QString comment)
{
    // The mark's time goes through journalDate; an invalid time leaves DATETIME empty.
    return sendJournal(*this, 1797,
                       journalXml(QStringLiteral("MARK"), {{"CUSTID", QString::number(idcust)},
                                                           {"CUSTNUM", custnum},
                                                           {"ID_XO", QString::number(idxo)},
                                                           {"COMMENT", comment},
                                                           {"DATETIME", journalDate(dt)}}));
}

bool Tvrkernel::sendUpdTechmark(int idtm, int idcust, int idxo, QDateTime dt, QString custnum, QString comment)
{
    // The update names the mark id MARKID, while the delete below names it ID_MARK.
    return sendJournal(*this, 1800,
                       journalXml(QStringLiteral("MARK"), {{"MARKID", QString::number(idtm)},
                                                           {"CUSTID", QString::number(idcust)},
                                                           {"CUSTNUM", custnum},
                                                           {"ID_XO", QString::number(idxo)},
                                                           {"COMMENT", comment},
                                                           {"DATETIME", journalDate(dt)}}));
}

bool Tvrkernel::sendDelTechmark(int idtm, QString custnum, int idxo)
{
    return sendJournal(*this, 1799,
                       journalXml(QStringLiteral("MARK"), {{"ID_MARK", QString::number(idtm)},
                                                           {"ID_CUST", custnum},
                                                           {"ID_XO", QString::number(idxo)}}));
}

bool Tvrkernel::sendGetTechmans()
{
    if (!linkOnline())
        return false;
    // The job whose technicians are listed; 0 when the Kernel set none.
    const int job = params.get(Params::Key::DefTechmanJob).toInt();
    QLinxMsg msg(363);
    // The job id is the message's only field.
    msg.putInt(job, QStringLiteral(""));
    return link->send(&msg);
}

bool Tvrkernel::sendSmsTechreq(QString phone, QString text, int idcust)
{
    // An empty phone or text is refused before anything is built. An empty customer id or operator
    // name is still sent.
    if (!linkOnline() || phone.isEmpty() || text.isEmpty())
        return false;
    using velmor::tvra::xml::escape;
    using velmor::tvra::xml::wrap;
    // The operator's full name comes from the person cache, keyed by the current operator id.
    const QString oper = personcache.getFio(operatorId());
    // The message, phone and operator texts each go through escape before wrap. The customer id is
    // a number and is passed to wrap directly. The parts are joined in the order msg, phone, oper,
    // custId.
    const QString body = wrap(QStringLiteral("msg"), escape(text)) + wrap(QStringLiteral("phone"), escape(phone))
        + wrap(QStringLiteral("oper"), escape(oper)) + wrap(QStringLiteral("custId"), idcust);
    QLinxMsg msg(1130);
    msg.putString(body, false, QStringLiteral(""));
    return link->send(&msg);
}

bool Tvrkernel::sendGetClientconns()
{
    return sendBareRequest(*this, 38);
}

bool Tvrkernel::sendGetReplinfo()
{
    // Builds no message here. The request is left to the link, and getReplinfo is not called while
    // offline.
    return linkOnline() && link->getReplinfo();
}
