#pragma once

#include "core/records/objrec.h"
#include "kernel/records/alarmpot.h"
#include "kernel/records/custdiap.h"

#include <QList>
#include <QMetaType>
#include <QPair>
#include <QSharedPointer>
#include <QString>

// Lists that the Director's signals hand to the windows, under their shared
// type names.
using SharedAlarmpot = QSharedPointer<velmor::tvra::Alarmpot>;
using SharedAlarmpots = QList<SharedAlarmpot>;
using SharedCustdiaps = QList<SharedCustdiap>;
// An access-control reader with its device.
using SharedObjrecPair = QPair<SharedObjrec, SharedObjrec>;
using SharedObjrecPairs = QList<SharedObjrecPair>;

// One status line of a reaction web-service connection for the status bar.
struct GrdwebStatus
{
    QString name;   // the connection's name
    int state = 0;  // its Tvrgrdweb::State
    bool flag = false;
};

Q_DECLARE_METATYPE(SharedAlarmpot)
Q_DECLARE_METATYPE(SharedAlarmpots)
Q_DECLARE_METATYPE(SharedCustdiap)
Q_DECLARE_METATYPE(SharedCustdiaps)
Q_DECLARE_METATYPE(SharedObjrecPairs)
Q_DECLARE_METATYPE(GrdwebStatus)

// Registers the Director's enumerations and every type its signals and the
// signals it connects carry (the Kernel's and the web service's records
// included), so that queued connections deliver them: a queued signal whose
// argument type is unknown is dropped. Safe to call more than once.
void registerDirectorTypes();
