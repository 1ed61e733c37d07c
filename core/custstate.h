#pragma once

#include <QColor>
#include <QString>
#include <QtEndian>

#include <cstring>
#include <functional>

namespace velmor::tvra {

class Custrec;

namespace cust {

// Option word of a card (the customer record's mode word).
bool isUseStaticPswrd(int flags);
bool isUseXoDialog(int flags);

// Long arming from the customer record's 32-bit flag word (bit 12).
bool isLongarmFlags(quint32 flags);

// The customer record belongs to the Kernel caches; this reads its flag word
// (uint32 at byte 161 of the packed little-endian record) straight from the
// record's bytes, so the core library needs no definition of the record.
inline bool isLongarm(const Custrec* cust)
{
    quint32 flags;
    std::memcpy(&flags, reinterpret_cast<const char*>(cust) + 161, sizeof flags);
    return isLongarmFlags(qFromLittleEndian(flags));
}

// Guard state codes of cards and objects: texts, colours and the questions the
// workstation asks of a state. Pure functions, callable from any thread.
namespace state {

bool isArm(int state);
bool isDisarm(int state);
bool isAlarm(int state);
bool isLoopTrouble(int state);

// Whether a device reports a failure of its mains or battery. hasAlarm is asked
// for alarm 7 of a security device only, and must be given for one.
bool isACFail(int extstate, int hwstate, int objtype, std::function<bool(int)> hasAlarm);

// The state's text; quiet gives an empty text for 0 and codes without a text.
// Codes 0x80000..0x800FF are signal levels.
QString toString(int state, bool quiet);
QString toString(int state);

// Background of a state: armed, disarmed, alarm; any other positive state only
// withUnknown; an invalid colour otherwise.
QColor toColor(int state, bool withUnknown);
QColor toFgColor(int state);
QColor toBgColor(int state);

// Background of a loop or device row; an invalid colour when it has none.
QColor toLoopColor(bool emphasise, int state, int extstate, int hwstate, int objtype, int objsubtype,
                   std::function<bool(int)> hasAlarm, bool trouble);

} // namespace state

// One row of a list of command or state results.
class StateItem
{
public:
    StateItem(int id, QString title, int state, int status, int value);

    // status, when it has a text, names the row; otherwise the state does.
    void setState(int state, int status, int value);

    int id;
    QString title;
    int state;
    QString stateText;
    QColor background;
    int status;
    int value;
};

} // namespace cust
} // namespace velmor::tvra
