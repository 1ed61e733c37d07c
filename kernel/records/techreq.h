#pragma once

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

namespace velmor::tvra {

// A technician's request of the technical journal.
struct Techreq
{
    int idtr = 0;           // "idtr"
    QDateTime dt;           // "dt": date of the request
    QDateTime dttrans;      // "dt_trans": passed to the technician
    QDateTime dtexec;       // "dt_exec": carried out
    int idcust = 0;         // "idcust"
    QString custnum;
    QString objname;        // the customer's name
    QString address;
    QString phone;
    int idxo = -1;          // "idxo": the technician, negative when none
    QString techman;
    QString dep;
    int idorgserv = 0;      // "idorgserv"
    QString orgservname;
    QString comment;
    QString problem;        // the reason for the request
    QString works;          // what was done
    QString needdt;         // the wanted date, as a text pattern
};

} // namespace velmor::tvra

using SharedTechreq = QSharedPointer<velmor::tvra::Techreq>;
using SharedTechreqs = QList<SharedTechreq>;

Q_DECLARE_METATYPE(SharedTechreq)
Q_DECLARE_METATYPE(SharedTechreqs)
