/*
 * Builds a card range record and parses its "low-high" text into numeric bounds, which width()
 * turns into a count of card numbers.
 */
#include "kernel/records/custdiap.h"

#include <QStringList>

namespace velmor::tvra {

Custdiap::Custdiap(int id, int idroot, int idparent, QString name, QString range, QString sbs,
                   QString bs, QString ok)
    : id(id)
    , idroot(idroot)
    , idparent(idparent)
    , name(std::move(name))
    , range(std::move(range))
    , sbs(std::move(sbs))
    , bs(std::move(bs))
    , ok(std::move(ok))
{
    // KeepEmptyParts turns "-5" or "5-" into an empty part that fails toInt, so one-sided ranges
    // keep both bounds 0; "1-2-3" gives three parts and is rejected.
    const QStringList parts = this->range.split(QLatin1Char('-'), Qt::KeepEmptyParts);
    if (parts.size() != 2)
        return;
    bool lowOk = false;
    bool highOk = false;
    const int lowValue = parts[0].toInt(&lowOk, 10);
    const int highValue = parts[1].toInt(&highOk, 10);
    // Both bounds are set or neither is.
    if (lowOk && highOk) {
        low = lowValue;
        high = highValue;
    }
}

int Custdiap::width() const
{
    // Bounds 0 and 0 count as none, whether unparsed or given as "0-0"; "100-149" gives 149 - 100
    // + 1 = 50.
    if (low == 0 && high == 0)
        return -1;
    return high - low + 1;
}

} // namespace velmor::tvra
