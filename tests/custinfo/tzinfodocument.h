#pragma once

// Reading the schedule viewer's document in tests: its rows are made by a
// repeater, so items are found through the visual tree, not by QObject
// children.

#include "custinfo/tzlist.h"

#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tzinfodocument {

inline QQuickItem* itemNamed(QQuickItem* item, const QString& name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = itemNamed(child, name))
            return found;
    }
    return nullptr;
}

// What the nine day bars mark, Monday first: "08:00-20:30; 21:00-22:15".
inline QStringList bars(QQuickItem* root)
{
    QStringList days;
    for (int day = 0; day < TzList::DAY_COUNT; ++day) {
        QVariant text;
        QQuickItem* bar = itemNamed(root, QStringLiteral("dayBar%1").arg(day));
        if (bar)
            QMetaObject::invokeMethod(bar, "asString", Q_RETURN_ARG(QVariant, text));
        days << (bar ? text.toString() : QStringLiteral("<no bar>"));
    }
    return days;
}

} // namespace tzinfodocument
