#pragma once

#include "core/records/objrec.h"

#include <QString>

// A zeroed object record with the fields the tree look-ups read.
inline velmor::tvra::Objrec* fixtureObj(int id, int parent, int type, int subtype = 0, int idcust = -1,
                                        int localaddr = 0, const QString& label = QString(), short flags = 1)
{
    auto* rec = new velmor::tvra::Objrec();
    rec->id = id;
    rec->parent = parent;
    rec->type = type;
    rec->subtype = short(subtype);
    rec->idcust = idcust;
    rec->localaddr = localaddr;
    rec->flags = flags;
    rec->label.setText(label);
    return rec;
}
