#pragma once

#include "kernelframe.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

class KernelSim;

// Keeps the technical journal as a Kernel would and answers the workstation's
// journal requests on the simulator it is attached to. Every answer is a bulk
// body (compressed: version 1, count, header size 8, minimum version, date
// format 1 = int64 seconds since 1970, then the records each behind its size)
// ended by a code-36 marker; tests build other forms with bulk():
//   1792 all requests -> 1792 "ENDREQUESTS_MS"
//   1794 add a request -> 1801 "ADDREQUEST_MS" (the new request)
//   1795 change a request -> 1808 "UPDREQUEST_MS" (the changed request)
//   1796 delete a request -> 1809 "DELREQUEST_MS" (its id)
//   1793 all marks -> 1793 "ENDMARKS_MS"
//   1797 add a mark -> 1810 "ADDMARK_MS"
//   1800 change a mark -> 1812 "EDITMARK_MS"
//   1799 delete a mark -> 1811 "DELMARK_MS"
// The XML of the workstation's edits is read with an XML reader, so texts come
// back as the operator typed them. Lives on the simulator's thread.
class KernelJournal : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        int idcust = -1;
        int idxo = -1;
        QString custnum;
        QString comment;
        QString problem;
        QString works;
        QString needdt;
        QDateTime dt;
        QDateTime dtexec;
        QDateTime dttrans;
        QString address;
        QString phone;
        int idorgserv = -1;
        QString orgservname;
    };
    struct Mark
    {
        int idcust = -1;
        int idxo = -1;
        QString custnum;
        QString comment;
        QDateTime dt;
        QString address;
        QString phone;
        int idorgserv = -1;
        QString orgservname;
    };

    // How a journal body is framed; the defaults are what the Kernel sends.
    struct Format
    {
        qint32 ver = 1;           // the record format: only version 1 is read
        qint32 dtfmt = 1;         // 1: int64 seconds since 1970; otherwise TDateTime doubles
        qint32 count = -1;        // -1: the number of records
        int headerExtra = 0;      // header bytes beyond the minimum version and date format
        qint32 hsizeDelta = 0;    // added to the header's true size
        int recordExtra = 0;      // bytes behind each record's fields, inside its size
    };

    explicit KernelJournal(KernelSim* sim, QObject* parent = nullptr);

    // The fields of one record (its size goes in front when the body is built).
    static QByteArray requestRecord(qint32 id, const Request& request, qint32 dtfmt = 1);
    static QByteArray markRecord(qint32 id, const Mark& mark, qint32 dtfmt = 1);
    static QByteArray removalRecord(qint32 id);
    // A journal body of the code as the Kernel sends it: the header, each
    // record behind its size, compressed, in chunks, then the code's end marker.
    static QList<KernelFrame> bulk(quint16 code, const QList<QByteArray>& records, const Format& format,
                                   int chunkSize = 4096);
    static QList<KernelFrame> bulk(quint16 code, const QList<QByteArray>& records);
    // The code-36 marker that ends a journal stream; empty for another code.
    static QString endMarker(quint16 code);
    // The fields of a journal body that arrived whole in one chunk, for the
    // simulator's log; a null text for another code or a body that does not
    // inflate (the workstation's requests of the same codes).
    static QString describe(quint16 code, const QByteArray& body);

    // Puts a record into the journal, as if an operator had added it; its id.
    int add(const Request& request);
    int add(const Mark& mark);

    const QMap<int, Request>& requests() const { return requestList; }
    const QMap<int, Mark>& marks() const { return markList; }

    // The full lists (1792, 1793) answered with oversizedList(): a body
    // announcing 64 MiB and a byte, more than the workstation takes.
    QSet<quint16> oversized;
    static QList<KernelFrame> oversizedList(quint16 code);

private:
    void onFrame(const KernelFrame& frame);
    void onRequestEdit(quint16 code, const QMap<QString, QString>& fields);
    void onMarkEdit(quint16 code, const QMap<QString, QString>& fields);
    void sendRequests(quint16 code, const QList<int>& ids);
    void sendMarks(quint16 code, const QList<int>& ids);
    void sendBulk(quint16 code, const QList<QByteArray>& records);

    KernelSim* sim;
    QMap<int, Request> requestList;
    QMap<int, Mark> markList;
    int nextId = 900;
};
