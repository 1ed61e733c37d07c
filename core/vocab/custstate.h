#pragma once

#include <QColor>
#include <QString>

#include <functional>

namespace velmor::tvra {

struct Custrec;

namespace cust {

// Option word of a card (the customer record's mode word).
bool isUseStaticPswrd(int flags);
bool isUseXoDialog(int flags);

// Whether long arming is on for the card (bit 12 of its flag word).
bool isLongarm(const Custrec* cust);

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
// trouble: the caller already knows of a loop trouble. emphasise changes
// nothing (every caller passes false).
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
