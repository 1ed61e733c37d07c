#pragma once

#include "core/records/tzrecinterval.h"

#include <QList>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

namespace velmor::tvra {

// A time-zone schedule of a card (regime, trouble or disarm). Owns its
// intervals; a copy owns copies of them.
class Tzrec
{
public:
    Tzrec() = default;
    Tzrec(const Tzrec& other);
    Tzrec& operator=(const Tzrec& other);
    ~Tzrec();

    QString name;
    QString kind;           // "free", "true" or "false" for schedules without intervals
    QList<TzrecInterval*> intervals;
};

} // namespace velmor::tvra

using SharedTzrec = QSharedPointer<velmor::tvra::Tzrec>;

Q_DECLARE_METATYPE(SharedTzrec)
