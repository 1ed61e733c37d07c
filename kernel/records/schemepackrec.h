#pragma once

#include <QList>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

// One scheme package of a customer in the list of message 597.
struct Schemepackrec
{
    int idscheme = 0;       // asked for with the scheme-pack request
    QString name;           // shown in the scheme window's list
    QString text2;          // carried, not shown
};

using SharedSchemepackrec = QSharedPointer<Schemepackrec>;
using SharedSchemepackrecs = QList<SharedSchemepackrec>;

Q_DECLARE_METATYPE(SharedSchemepackrec)
Q_DECLARE_METATYPE(SharedSchemepackrecs)
