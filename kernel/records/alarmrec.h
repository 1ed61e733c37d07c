#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

namespace velmor::tvra {

struct Alarmkrn;

// One active alarm of a Kernel connection, decoded from the Kernel's record.
// Held by shared pointer; once cached it is never changed in place (the cache
// stores a changed copy), so a holder on another thread reads a stable record.
class Alarmrec
{
public:
    Alarmrec() = default;
    // Copies the raw record's fields (the raw record stays the caller's).
    Alarmrec(int idtvrkernel, QString name, const Alarmkrn* krn);

    uint idalarm = 0;
    int idpot = -1;
    int fact = 0;
    int custnum = -1;
    int zonenum = -1;
    int idobj = -1;
    int aux = 0;
    QString address;
    QDateTime dt;
    QString objname;
    QString loop;
    QString evtext;
    int idcust = -1;
    int code = 0;
    int idtvrkernel = 0;
    QString tvrkernelName;
    QString codetext;
    QString details;
};

} // namespace velmor::tvra

using SharedAlarmrec = QSharedPointer<velmor::tvra::Alarmrec>;

Q_DECLARE_METATYPE(SharedAlarmrec)
