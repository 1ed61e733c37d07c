/*
 * Converts a raw Kernel alarm record into a cached alarm value, turning its fixed-size texts into
 * strings and taking the connection's id and name from the caller.
 */
#include "kernel/records/alarmrec.h"

#include "kernel/records/alarmkrn.h"

namespace velmor::tvra {

// krn must not be null; it is only read here.
Alarmrec::Alarmrec(int idtvrkernel, QString name, const Alarmkrn* krn)
    : idalarm(krn->idalarm)
    , idpot(krn->idpot)
    , fact(krn->fact)
    , custnum(krn->custnum)
    , zonenum(krn->zonenum)
    , idobj(krn->idobj)
    , aux(krn->aux)
    , address(krn->address.text())
    , dt(krn->dt())
    , objname(krn->objname.text())
    , loop(krn->loop.text())
    , evtext(krn->evtext.text())
    , idcust(krn->idcust)
    , code(krn->code)
    , idtvrkernel(idtvrkernel)
    , tvrkernelName(std::move(name))
    , codetext(krn->codetext.text())
    , details(krn->details.text())
{
}

} // namespace velmor::tvra
