#pragma once

// The reaction windows' tree as the tests read it: executors at the top,
// their reactions to alarms under them.

#include "alarms/sourcealarmreactsmodel.h"

#include <QAbstractItemModel>
#include <QTreeView>
#include <QWidget>

namespace reactiontree {

inline QTreeView* treeOf(QWidget* window)
{
    return window->findChild<QTreeView*>(QStringLiteral("treeView"));
}

// The row of an executor (idalarm 0) or of its reaction to an alarm.
inline QModelIndex rowOf(QWidget* window, int idexec, uint idalarm)
{
    const QAbstractItemModel* m = treeOf(window)->model();
    for (int row = 0; row < m->rowCount(); ++row) {
        const QModelIndex exec = m->index(row, 0);
        if (exec.data(SourceAlarmreactsModel::IdexecRole).toInt() != idexec)
            continue;
        if (idalarm == 0)
            return exec;
        for (int r = 0; r < m->rowCount(exec); ++r) {
            if (m->index(r, 0, exec).data(SourceAlarmreactsModel::IdalarmRole).toUInt() == idalarm)
                return m->index(r, 0, exec);
        }
    }
    return {};
}

} // namespace reactiontree
