#pragma once

#include <QList>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

// One notice of the replication status.
struct Replmsg
{
    int level = 0;          // "Level"
    QString text;
};

using SharedReplmsg = QSharedPointer<Replmsg>;
using SharedReplmsgs = QList<SharedReplmsg>;

Q_DECLARE_METATYPE(SharedReplmsg)
Q_DECLARE_METATYPE(SharedReplmsgs)
