#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>
#include <QTime>

namespace velmor::tvra {

struct Eventorec;

// One event of the event tape or of a card's history.
class Eventrec
{
public:
    Eventrec() = default;
    // Decodes the Kernel's record (which stays the caller's); kind 0.
    Eventrec(int idtvrkernel, QString tvrkernelName, const Eventorec* rec);
    // Every field in order; the history's end marker is built this way.
    Eventrec(int idtvrkernel, int idevent, int idcust, int idobj, int code, QDateTime dt, QDate date,
             QTime time, int custnum, int zonenum, QString source, QString user, quint64 flags,
             QString evtext, QString xo, QString info, QString details, QString tvrkernelName,
             int kind);

    int idtvrkernel = 0;
    int idevent = 0;
    int idcust = -1;
    int idobj = -1;
    int code = 0;
    QDateTime dt;          // Kernel wall-clock time labelled UTC
    QDate date;
    QTime time;
    int custnum = -1;
    int zonenum = -1;
    QString source;
    QString user;
    quint64 flags = 0;
    QString evtext;
    QString xo;
    QString info;
    QString details;
    QString tvrkernelName;
    int kind = 0;          // 0: from a Kernel record; the event lists show 1 as a row of its own
};

} // namespace velmor::tvra

using SharedEventrec = QSharedPointer<velmor::tvra::Eventrec>;
using SharedEventrecs = QList<SharedEventrec>;

Q_DECLARE_METATYPE(SharedEventrec)
Q_DECLARE_METATYPE(SharedEventrecs)
