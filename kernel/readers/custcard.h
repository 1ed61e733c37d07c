#pragma once

#include "core/records/tzrec.h"
#include "core/records/xoinfo.h"

#include <QString>
#include <QStringList>

class QXmlStreamReader;

// A customer's card as the Kernel's "CustInfo" event gives it, or its premises
// details ("Характеристика"): the texts gathered for the custinfo and custxka
// signals, the key holders and the three guard schedules.
class Custcard
{
public:
    // Read the rest of the document after the element's start tag, or up to
    // the end of an inner element named "CustInfo". Key holders' keys are
    // masked unless showKeys (the operator may see them).
    void readCustInfo(QXmlStreamReader& reader, bool showKeys);
    void readPremises(QXmlStreamReader& reader, bool showKeys);

    // A key as an operator without the right to see keys reads it: its first
    // character, eight asterisks and its last character; empty stays empty.
    static QString maskKey(const QString& key);

    int idcust = -1;
    int state = -1;
    QString num, name, address, tactic;
    QStringList phones;
    QString phone1;
    int phone1type = -1;
    QString front, frontcode, floor, rooms, wtotal, wfront, wside, wback, balkon, building;
    QString contract;
    QStringList contractinfo;
    QString specnaz, comment, penal, type, clas;
    QString pswrd;              // the customer's code word: never logged
    QString objopen;
    int timeout = -1;
    int timeenter = -1;
    QString objtype, serial, ident, xoname, techman, servorg;
    int smsinformstate = -1;
    QString cardstate, cardstatedt, cardstateext;
    int cardstatus = -1;
    QString cardstatusdt;
    int cardstatusext = -1;
    QString operaction, operactiondt, operactionext;
    QString descr, addinfo, lockinfo;
    SharedXoinfos xoinfos;
    bool islongarm = false;
    SharedTzrec tzregime;
    SharedTzrec tztrouble;
    SharedTzrec tzdisarm;

private:
    void read(QXmlStreamReader& reader, bool premises, bool showKeys);
};

// The "CUST_OTHER_FIELDS" event: the names of the five free fields and one
// customer's values of them.
class Custothers
{
public:
    void read(QXmlStreamReader& reader);

    int idcust = -1;
    QString names[5];           // "fnOther1".."fnOther5"
    QString values[5];          // "OTHER1".."OTHER5"
};
