#pragma once

#include <QSharedPointer>
#include <QString>

namespace velmor::tvra {

// A card range: a named range of card numbers under one root object.
class Custdiap
{
public:
    // `range` is "low-high"; anything else leaves both bounds 0.
    Custdiap(int id, int idroot, int idparent, QString name, QString range, QString sbs, QString bs,
             QString ok);

    // Number of card numbers in the range, -1 when it has no bounds.
    int width() const;

    int id = -1;
    int idroot = -1;
    int idparent = -1;      // -1 for none
    QString name;
    QString range;
    QString sbs;
    QString bs;
    QString ok;
    int low = 0;
    int high = 0;
};

} // namespace velmor::tvra

using SharedCustdiap = QSharedPointer<velmor::tvra::Custdiap>;
