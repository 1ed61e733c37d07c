#pragma once

#include <QList>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

namespace velmor::tvra {

// A technician ("Technik" element of "InfoPersonsTechiks").
struct Techman
{
    int id = 0;             // person id
    QString fio;            // "FIO" or "NAME", whichever comes last
    int iddep = -1;         // "DepID", -1 when absent
    QString dep;            // "Dep"
    QString phone;          // "Phone"
};

} // namespace velmor::tvra

using SharedTechman = QSharedPointer<velmor::tvra::Techman>;
using SharedTechmans = QList<SharedTechman>;

Q_DECLARE_METATYPE(SharedTechman)
Q_DECLARE_METATYPE(SharedTechmans)
