#include "core/records/alarmreact.h"

namespace velmor::tvra {

namespace {

bool isCallAction(short code)
{
    return code == 750 || code == 780 || code == 1000;
}

bool isProgressAction(short code)
{
    switch (code) {
    case 751: case 752: case 754: case 755: case 756: case 757: case 783: case 921:
    case 1003: case 1004: case 1005: case 1006: case 1007: case 1008: case 1009: case 1010:
    case 1012: case 1016:
        return true;
    default:
        return isCallAction(code);
    }
}

} // namespace

Alarmreact::Alarmreact(uint idalarm, int idreact, int reactType, int idcust, int idobj,
                       QDateTime dt, short flags)
    : idalarm(idalarm)
    , idreact(idreact)
    , reactType(reactType)
    , idcust(idcust)
    , idobj(idobj)
    , dt(std::move(dt))
    , flags(flags)
{
}

void Alarmreact::addAction(QDateTime dt, int value, short code, QString text)
{
    if (isCallAction(code) && dtStart.isNull()) {
        dtStart = dt;
        startCode = code;
    }
    if (isProgressAction(code)) {
        dtLast = dt;
        lastCode = code;
        lastText = text;
    } else if (code == 760 || code == 1011) {
        commentText = text;
    }
    entries.append(Entry{std::move(dt), value, code, std::move(text)});
}

QList<int> Alarmreact::getStages() const
{
    QList<int> stages;
    if (flags & (Accepted | Declined | NotAcceptedInTime))
        stages << (flags & Accepted ? StageAccepted
                   : flags & Declined ? StageDeclined
                                      : StageNotAcceptedInTime);
    if (flags & (Detour | Arrived))
        stages << (flags & Detour ? StageDetour : StageArrived);
    return stages;
}

} // namespace velmor::tvra
