#include "kerneljournal.h"

#include "kernelevent.h"
#include "kernelsim.h"

#include <QXmlStreamReader>

namespace {

const QString dateFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss");

// The children of the document's outer element: name -> text.
QMap<QString, QString> readFields(const QString& xml)
{
    QMap<QString, QString> fields;
    QXmlStreamReader reader(xml);
    if (!reader.readNextStartElement())
        return fields;
    while (reader.readNextStartElement())
        fields.insert(reader.name().toString(), reader.readElementText());
    return fields;
}

int number(const QMap<QString, QString>& fields, const QString& name)
{
    bool ok = false;
    const int value = fields.value(name).toInt(&ok);
    return ok ? value : -1;
}

QDateTime date(const QMap<QString, QString>& fields, const QString& name)
{
    return QDateTime::fromString(fields.value(name), dateFormat);
}

qint64 seconds(const QDateTime& dt)
{
    return dt.isValid() ? dt.toSecsSinceEpoch() : 0;
}

// One record behind its int32 size.
QByteArray sized(const KernelFrame& record)
{
    return KernelFrame().putInt(record.body().size()).putData(record.body()).body();
}

} // namespace

KernelJournal::KernelJournal(KernelSim* sim, QObject* parent) : QObject(parent), sim(sim)
{
    connect(sim, &KernelSim::frameReceived, this, &KernelJournal::onFrame);
}

void KernelJournal::onFrame(const KernelFrame& frame)
{
    const quint16 code = frame.code();
    if (code == 1792) {
        sendRequests(1792, requestList.keys(), QStringLiteral("ENDREQUESTS_MS"));
        return;
    }
    if (code == 1793) {
        sendMarks(1793, markList.keys(), QStringLiteral("ENDMARKS_MS"));
        return;
    }
    if (code != 1794 && code != 1795 && code != 1796 && code != 1797 && code != 1799 && code != 1800)
        return;
    KernelBodyReader reader(frame.body());
    QString xml;
    if (!reader.readText(xml))
        return;
    const QMap<QString, QString> fields = readFields(xml);
    if (code <= 1796)
        onRequestEdit(code, fields);
    else
        onMarkEdit(code, fields);
}

void KernelJournal::onRequestEdit(quint16 code, const QMap<QString, QString>& fields)
{
    if (code == 1796) {
        const int id = number(fields, QStringLiteral("ID_REQUEST"));
        if (requestList.remove(id) > 0)
            sendRemoval(1809, id, QStringLiteral("DELREQUEST_MS"));
        return;
    }
    const int id = code == 1794 ? nextId++ : number(fields, QStringLiteral("ID_REQUEST"));
    if (code == 1795 && !requestList.contains(id))
        return;
    Request request = requestList.value(id);
    request.idcust = number(fields, QStringLiteral("CUSTID"));
    request.idxo = number(fields, QStringLiteral("ID_XO"));
    request.custnum = fields.value(QStringLiteral("CUSTNUM"));
    request.comment = fields.value(QStringLiteral("COMMENT"));
    request.problem = fields.value(QStringLiteral("PROBLEM"));
    request.works = fields.value(QStringLiteral("WORKS"));
    request.needdt = fields.value(QStringLiteral("MASK_DATE_TIME"));
    if (code == 1794) {
        request.dt = QDateTime::currentDateTime();
    } else {
        request.dt = date(fields, QStringLiteral("DATE_TIME"));
        request.dtexec = date(fields, QStringLiteral("EXEC_DATE_TIME"));
        request.dttrans = date(fields, QStringLiteral("TRANS_DATE_TIME"));
    }
    requestList.insert(id, request);
    if (code == 1794)
        sendRequests(1801, {id}, QStringLiteral("ADDREQUEST_MS"));
    else
        sendRequests(1808, {id}, QStringLiteral("UPDREQUEST_MS"));
}

void KernelJournal::onMarkEdit(quint16 code, const QMap<QString, QString>& fields)
{
    if (code == 1799) {
        const int id = number(fields, QStringLiteral("ID_MARK"));
        if (markList.remove(id) > 0)
            sendRemoval(1811, id, QStringLiteral("DELMARK_MS"));
        return;
    }
    const int id = code == 1797 ? nextId++ : number(fields, QStringLiteral("MARKID"));
    if (code == 1800 && !markList.contains(id))
        return;
    Mark mark;
    mark.idcust = number(fields, QStringLiteral("CUSTID"));
    mark.idxo = number(fields, QStringLiteral("ID_XO"));
    mark.custnum = fields.value(QStringLiteral("CUSTNUM"));
    mark.comment = fields.value(QStringLiteral("COMMENT"));
    mark.dt = date(fields, QStringLiteral("DATETIME"));
    markList.insert(id, mark);
    if (code == 1797)
        sendMarks(1810, {id}, QStringLiteral("ADDMARK_MS"));
    else
        sendMarks(1812, {id}, QStringLiteral("EDITMARK_MS"));
}

void KernelJournal::sendRequests(quint16 code, const QList<int>& ids, const QString& marker)
{
    // Texts 1 to 8: card number, address, phone, comment, problem, works,
    // wanted date, service organisation.
    QByteArray records;
    for (int id : ids) {
        const Request& r = requestList[id];
        KernelFrame record;
        record.putInt(id).putLong(seconds(r.dt)).putInt(r.idcust).putText(r.custnum).putText(QString()).putText(QString())
            .putInt(r.idxo).putText(r.comment).putLong(seconds(r.dtexec)).putText(r.problem).putText(r.works)
            .putText(r.needdt).putLong(seconds(r.dttrans)).putInt(-1).putText(QString());
        records += sized(record);
    }
    sendBulk(code, ids.size(), records, marker);
}

void KernelJournal::sendMarks(quint16 code, const QList<int>& ids, const QString& marker)
{
    // Texts 1 to 5: card number, address, phone, comment, service organisation.
    QByteArray records;
    for (int id : ids) {
        const Mark& m = markList[id];
        KernelFrame record;
        record.putInt(id).putLong(seconds(m.dt)).putInt(m.idcust).putText(m.custnum).putText(QString())
            .putText(QString()).putInt(m.idxo).putText(m.comment).putInt(-1).putText(QString());
        records += sized(record);
    }
    sendBulk(code, ids.size(), records, marker);
}

void KernelJournal::sendRemoval(quint16 code, int id, const QString& marker)
{
    sendBulk(code, 1, sized(KernelFrame().putInt(id)), marker);
}

void KernelJournal::sendBulk(quint16 code, int count, const QByteArray& records, const QString& marker)
{
    // Header after its size field: minimum version and date format.
    KernelFrame plain;
    plain.putInt(1).putInt(count).putInt(8).putInt(1).putInt(1).putData(records);
    sim->send(code, kernelevent::compressed(plain.body()));
    sim->send(kernelevent::frame(QStringLiteral("<%1/>").arg(marker)));
}
