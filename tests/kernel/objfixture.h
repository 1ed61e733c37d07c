#pragma once

#include "core/records/linkrec.h"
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

// A link record of the link cache's trees.
inline velmor::tvra::Linkrec* fixtureLink(int idlink, int idobj, int idparent, int kind, int role)
{
    auto* rec = new velmor::tvra::Linkrec();
    rec->idlink = idlink;
    rec->idobj = idobj;
    rec->idparent = idparent;
    rec->kind = kind;
    rec->role = role;
    return rec;
}
