#pragma once

#include "kernel/records/replgoal.h"

#include <QList>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

// One replicator of the Kernel ("Repl" element of "STATUSREPL"). Owns its
// goals; a copy owns copies of them.
class Replrec
{
public:
    Replrec() = default;
    Replrec(const Replrec& other);
    Replrec& operator=(const Replrec& other);
    ~Replrec();

    QString host;           // "Host"
    QString version;        // "Version"
    QString name;           // "Name"
    QString title;          // "Title"
    QList<ReplGoal*> goals; // in message order
};

using SharedReplrec = QSharedPointer<Replrec>;
using SharedReplrecs = QList<SharedReplrec>;

Q_DECLARE_METATYPE(SharedReplrec)
Q_DECLARE_METATYPE(SharedReplrecs)
