#pragma once

#include "kernelframe.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>

class KernelSim;

// Keeps the technical journal as a Kernel would and answers the workstation's
// journal requests on the simulator it is attached to. Every answer is a bulk
// body (compressed: version 1, count, header size 8, minimum version, date
// format 1 = int64 seconds since 1970, then the records each behind its size)
// ended by a code-36 marker:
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
    };
    struct Mark
    {
        int idcust = -1;
        int idxo = -1;
        QString custnum;
        QString comment;
        QDateTime dt;
    };

    explicit KernelJournal(KernelSim* sim, QObject* parent = nullptr);

    const QMap<int, Request>& requests() const { return requestList; }
    const QMap<int, Mark>& marks() const { return markList; }

private:
    void onFrame(const KernelFrame& frame);
    void onRequestEdit(quint16 code, const QMap<QString, QString>& fields);
    void onMarkEdit(quint16 code, const QMap<QString, QString>& fields);
    void sendRequests(quint16 code, const QList<int>& ids, const QString& marker);
    void sendMarks(quint16 code, const QList<int>& ids, const QString& marker);
    void sendRemoval(quint16 code, int id, const QString& marker);
    void sendBulk(quint16 code, int count, const QByteArray& records, const QString& marker);

    KernelSim* sim;
    QMap<int, Request> requestList;
    QMap<int, Mark> markList;
    int nextId = 900;
};
