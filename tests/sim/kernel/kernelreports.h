#pragma once

#include "kernelframe.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The Kernel's answers to report requests as bulk streams, built from their
// byte layouts independently of the workstation's record classes: the report
// file (1301), a complex report (1371) and the customer data of complex
// reports (1637), each compressed, cut into chunks and closed by its end
// marker.
class KernelReports
{
public:
    // One object of a complex report: its customer, id and three texts; the
    // test-mode report (type 3) adds two date-times and a comment.
    struct Entry
    {
        qint32 idcust = -1;
        qint32 idobj = -1;
        QString name;
        QString address;
        QString phone;
        double dton = 0;     // TDateTime
        double dtoff = 0;    // TDateTime
        QString comment;
    };

    // One customer of 1637: its id, address and phone.
    struct Customer
    {
        qint32 idcust = -1;
        QString address;
        QString phone;
    };

    static constexpr qint32 testmodeType = 3;

    // The prepared report every report request is answered with: a small XML
    // document in Windows-1251 with a title and a few rows, as the report
    // engine previews it.
    static QByteArray preparedReport();
    // A prepared report of that title and those lines, each line one
    // paragraph of the report, in the same form.
    static QByteArray preparedReport(const QString& title, const QStringList& lines);

    // 1301 ("END_OPERATIVE_REPORT_SEND").
    static QList<KernelFrame> reportFile(const QByteArray& content, int chunkSize = 4096);
    // 1371 closed by `marker`: version, type, stamp, then, unless withCount is
    // false, the count and the entries (with the test-mode fields when the
    // type is 3). count -1 means the number of entries. announced above 0:
    // the body announces that many plain bytes, more than it holds
    // (kernelevent::overAnnounced).
    static QList<KernelFrame> complexReport(qint32 ver, qint32 type, const QString& stamp, const QList<Entry>& entries,
                                            const QString& marker, bool withCount = true, qint32 count = -1,
                                            qint64 announced = 0);
    // 1637 ("CustsListCardAddrPh"): two unused ints, the count, the customers.
    static QList<KernelFrame> custData(const QList<Customer>& customers);

    // The fields of a body of these codes that arrived whole in one chunk,
    // for the simulator's log; a null text for any other code or a body that
    // does not inflate (the workstation's 1637 request).
    static QString describe(quint16 code, const QByteArray& body);
};
