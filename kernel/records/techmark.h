#pragma once

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

namespace velmor::tvra {

// A technician's mark of the technical journal.
struct Techmark
{
    int idtm = 0;           // "idtm"
    QDateTime dt;           // "dt"
    int idcust = 0;
    QString custnum;
    QString objname;        // the customer's name
    QString address;
    QString phone;
    int idxo = -1;          // the technician, negative when none
    QString techman;
    QString dep;
    int idorgserv = 0;
    QString orgservname;
    QString comment;        // what was done
};

} // namespace velmor::tvra

using SharedTechmark = QSharedPointer<velmor::tvra::Techmark>;
using SharedTechmarks = QList<SharedTechmark>;

Q_DECLARE_METATYPE(SharedTechmark)
Q_DECLARE_METATYPE(SharedTechmarks)
