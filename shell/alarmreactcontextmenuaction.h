#pragma once

#include <QAction>

// An entry of the alarm menu's group and organisation submenus: the executor
// it names (a node of dictionary 280 or 360) and the alarm that executor
// serves on the current card now (0 when it serves none). Its data is the
// command code of the action the submenu belongs to.
class AlarmreactContextMenuAction : public QAction
{
public:
    AlarmreactContextMenuAction(const QString& text, int idexec, unsigned int idalarm, QObject* parent)
        : QAction(text, parent)
        , idexec(idexec)
        , idalarm(idalarm)
    {
    }

    const int idexec;
    const unsigned int idalarm;
};
