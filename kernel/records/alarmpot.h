#pragma once

#include <QSharedPointer>
#include <QString>

namespace velmor::tvra {

// One alarm category (alarm "pot") as the Kernel defines it.
class Alarmpot
{
public:
    Alarmpot() = default;
    // `fullname` becomes the title with its first character in upper case.
    Alarmpot(int id, int glastype, QString label, const QString& fullname);

    int id = -1;
    int glastype = -1;      // -1 when the Kernel gives none
    QString label;
    QString title;
};

} // namespace velmor::tvra
