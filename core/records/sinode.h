#pragma once

#include <QList>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

namespace velmor::tvra {

// A service organisation ("SUPPORTFIRM" element of "InfoPersonsTechiks").
struct Sinode
{
    int id = -1;            // "ID"
    QString name;           // "NAME" or "FIO", whichever comes last
};

} // namespace velmor::tvra

using SharedSinode = QSharedPointer<velmor::tvra::Sinode>;
using SharedSinodes = QList<SharedSinode>;

Q_DECLARE_METATYPE(SharedSinode)
Q_DECLARE_METATYPE(SharedSinodes)
