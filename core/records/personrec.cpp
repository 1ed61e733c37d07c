/*
 * Decodes the three name texts into QStrings and copies both ids; rec must not be null.
 */
#include "core/records/personrec.h"

namespace velmor::tvra {

Personcard::Personcard(const Personrec* rec)
    : idperson(rec->idperson)
    , idorg(rec->idorg)
    , firstname(rec->firstname.text())
    , patronymic(rec->patronymic.text())
    , surname(rec->surname.text())
{
}

} // namespace velmor::tvra
