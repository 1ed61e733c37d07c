#pragma once

#include "core/records/custrec.h"

#include <QString>

// A zeroed customer card with the fields the cache look-ups read.
inline velmor::tvra::Custrec* fixtureCust(int idcust, int custnum, int zonenum, int iddiap,
                                          const QString& name = QString(), quint32 flags = 0)
{
    auto* rec = new velmor::tvra::Custrec();
    rec->idcust = idcust;
    rec->custnum = custnum;
    rec->zonenum = zonenum;
    rec->iddiap = iddiap;
    rec->name.setText(name);
    rec->flags = flags;
    return rec;
}
