#pragma once

#include <QList>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

// One customer found by a card search ("CustByFilter" element).
struct Searchrec
{
    int idcust = 0;         // "id_cust"
    QString custnum;        // "custnum"
    QString custname;       // "custname"
    QString custadr;        // "custadr"
};

using SharedSearchrec = QSharedPointer<Searchrec>;
using SharedSearchrecs = QList<SharedSearchrec>;

Q_DECLARE_METATYPE(SharedSearchrec)
Q_DECLARE_METATYPE(SharedSearchrecs)
