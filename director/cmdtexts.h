#pragma once

#include "kernel/records/alarmrec.h"

#include <QString>

// Texts of the log lines and questions of the Director's commands.

// "name#id"; a negative id is left out ("name#").
inline QString idText(const char* name, qint64 id)
{
    return QStringLiteral("%1#%2").arg(QLatin1String(name), id < 0 ? QString() : QString::number(id));
}

// An alarm as a command names it: its code's text, then its event's in brackets.
inline QString alarmTitle(const velmor::tvra::Alarmrec* alarm)
{
    QString title = alarm->codetext;
    if (!alarm->evtext.isEmpty())
        title += QStringLiteral("(%1)").arg(alarm->evtext);
    return title;
}
