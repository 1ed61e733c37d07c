#pragma once

#include <QList>
#include <QMetaType>
#include <QSharedPointer>

// The state of one device on a plan.
struct SchemeStaterec
{
    int idobj = -1;
    int state = -1;
    int extstate = -1;
};

using SharedSchemeStaterec = QSharedPointer<SchemeStaterec>;
using SharedSchemeStaterecs = QList<SharedSchemeStaterec>;

Q_DECLARE_METATYPE(SharedSchemeStaterec)
Q_DECLARE_METATYPE(SharedSchemeStaterecs)
