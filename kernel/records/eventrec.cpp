/*
 * Turns the Kernel's packed event records into event values, and also builds events field by
 * field, as for the history's end marker. The decoding constructor converts the TDateTime, copies
 * the fixed-size texts into strings and fills the separate date and time fields from the decoded
 * timestamp.
 */
#include "kernel/records/eventrec.h"

#include "core/util/tdatetime.h"
#include "kernel/records/eventorec.h"

namespace velmor::tvra {

// rec must not be null; it is only read, so the caller may reuse the message buffer afterwards.
Eventrec::Eventrec(int idtvrkernel, QString tvrkernelName, const Eventorec* rec)
    : idtvrkernel(idtvrkernel)
    , idevent(rec->idevent)
    , idcust(rec->idcust)
    , idobj(rec->idobj)
    , code(rec->code)
    , dt(fromTDateTime(rec->dt))
    , custnum(rec->custnum)
    , zonenum(rec->zonenum)
    , source(rec->source.text())
    , user(rec->user.text())
    , flags(rec->flags)
    , evtext(rec->evtext.text())
    , xo(rec->xo.text())
    , info(rec->info.text())
    , details(rec->details.text())
    , tvrkernelName(std::move(tvrkernelName))
{
    // The Kernel's wall-clock value stays; only its label says UTC.
    dt.setTimeSpec(Qt::UTC);
    // date and time are read after the relabel, which keeps the clock value, so they equal the
    // Kernel's wall-clock date and time with no local-time shift.
    date = dt.date();
    time = dt.time();
}

// date and time are taken as given, not derived from dt, so nothing here keeps the three
// consistent.
Eventrec::Eventrec(int idtvrkernel, int idevent, int idcust, int idobj, int code, QDateTime dt,
                   QDate date, QTime time, int custnum, int zonenum, QString source, QString user,
                   quint64 flags, QString evtext, QString xo, QString info, QString details,
                   QString tvrkernelName, int kind)
    : idtvrkernel(idtvrkernel)
    , idevent(idevent)
    , idcust(idcust)
    , idobj(idobj)
    , code(code)
    , dt(std::move(dt))
    , date(date)
    , time(time)
    , custnum(custnum)
    , zonenum(zonenum)
    , source(std::move(source))
    , user(std::move(user))
    , flags(flags)
    , evtext(std::move(evtext))
    , xo(std::move(xo))
    , info(std::move(info))
    , details(std::move(details))
    , tvrkernelName(std::move(tvrkernelName))
    , kind(kind)
{
}

} // namespace velmor::tvra
