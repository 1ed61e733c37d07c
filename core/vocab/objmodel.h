#pragma once

#include <QString>

namespace velmor::tvra {

struct Objrec;

// Texts and predicates of the Kernel's object tree that need nothing but an
// object's type and subtype codes (subtypes are 16-bit in the record and are
// taken widened to int). Pure functions, callable from any thread.
namespace obj {

namespace subtype {

constexpr int loop_ops = 1;
constexpr int loop_ts = 4;
constexpr int loop_ktsops = 8;
constexpr int loop_opskts = 9;
constexpr int loop_door = 14;
constexpr int loop_oskl = 18;
constexpr int loop_osdkl = 19;
constexpr int loop_ktl = 21;
constexpr int loop_alltime = 24;
constexpr int op_OYRadioTP = 103;
constexpr int op_OYYO1 = 113;
constexpr int op_OYYO2 = 114;
constexpr int op_Radio6 = 160;
constexpr int op_OtvIntGSM = 204;
constexpr int op_OtvIntGSM2 = 205;
constexpr int op_YO2 = 405;
constexpr int op_RadioTR = 407;
constexpr int op_Radio3 = 410;
constexpr int op_GSM_TS = 413;
constexpr int op_GSM011_01 = 415;
constexpr int op_GSM011_GPRS = 416;
constexpr int op_GSM_GPRS30 = 417;
constexpr int op_GSM011_2 = 419;
constexpr int op_YO1P = 420;
constexpr int op_Radio6_2 = 421;
constexpr int op_GSM011_2k = 423;
constexpr int op_GSM_TS_TR = 424;
constexpr int op_GSM_GPRS30_2 = 425;
constexpr int op_GSM011M = 427;
constexpr int op_GSM011M4 = 430;
constexpr int op_GSM011M2_TK = 431;
constexpr int op_GSM011M3 = 432;
constexpr int op_UTK01 = 602;
constexpr int op_UTK02M = 605;
constexpr int op_UTK04_8 = 611;
constexpr int op_UTK05_8 = 612;
constexpr int op_UTK05_16 = 613;
constexpr int op_UTK04_16 = 615;
constexpr int op_UTK03V2_8 = 616;
constexpr int op_UTK03V2_16 = 617;
constexpr int op_UTKGSM_KTS = 620;
constexpr int op_UTK03V2_4 = 621;
constexpr int op_UTK04_4 = 622;
constexpr int op_UTK05_4 = 623;
constexpr int op_HubPowerKey = 707;
constexpr int op_HubKeyboard = 708;
constexpr int op_HubRadioRK = 709;
constexpr int op_HubRadioRiM = 710;
constexpr int op_HubShleifs16 = 712;
constexpr int op_HubPowerKey01 = 713;
constexpr int op_HubPowerKey02 = 714;
constexpr int op_HubPowerKey04 = 715;
constexpr int op_03Module_Dux = 716;
constexpr int op_ModuleRip = 718;
constexpr int op_ModulePV04 = 719;
constexpr int op_ModuleST01 = 722;

// The subtype's name; brief selects the short form where one exists. A pair
// without a name gives an empty text when quiet, else "#type/subtype".
QString toString(int type, int subtype, bool brief, bool quiet);

} // namespace subtype

namespace type {

// The object types that the predicates and texts here single out.
constexpr int translator = 156;
constexpr int securityDevice = 157;
constexpr int loop = 162;
constexpr int gpsBase = 168;
constexpr int mobile = 169;
constexpr int objectProgram = 170;
constexpr int output = 182;
constexpr int wireless = 185;

// The type's name, or "obj::type#<code>" for an unnamed type.
QString toString(int type);
} // namespace type

namespace channel {
// A channel state's text; empty for an unknown state.
QString toString(int state);

namespace sim::state {
// The medium a device's channel currently uses: 0 unknown, 1 Ethernet, 2 SIM1, 3 SIM2.
QString toString(int medium);
} // namespace sim::state

namespace status {
// The text of one channel status bit (1, 2, 8 or 16).
QString toString(int bit);
} // namespace status
} // namespace channel

namespace hwstatus {
// A loop's hardware status; 2 is the one normal status.
QString toString(int status);
bool isWarn(int status);
bool isHidden(int status);
} // namespace hwstatus

bool isTS(int type, int subtype);
bool isPS(int type, int subtype);
bool isUktA(int type, int subtype);
bool isModuleUktA(int type, int subtype);
bool isModuleUktA_PowerKey(int type, int subtype);
bool isUTK02M_Device(int type, int subtype);
bool isUTK02M_DeviceOtvetchik(int type, int subtype);
bool isGSM(int type, int subtype);
// As isGSM; kind becomes 0 for a non-GSM device, 2 for the second GSM series, 1 otherwise.
bool isGSM(int type, int subtype, int& kind);
bool isGSM011(int type, int subtype);
bool isGPRS(int type, int subtype);
bool isPpk011(int type, int subtype);
bool isTransparent(int type, int subtype);
bool isInternalOtv(int type, int subtype);
bool isOtv2(int type, int subtype);
bool isAnyOtv(int type, int subtype);
bool isHub(int type, int subtype);
bool isComm(int type, int subtype);
bool isPPK(int type, int subtype);
bool isRelay(int type, int subtype);
bool isDirection(int type, int subtype);
bool isMobKTS(int type, int subtype);
bool hasROM(int type, int subtype);
bool isMovable(int type, int subtype);
bool canLocated(int type, int subtype);
bool canCarXo(int type, int subtype);
bool canLongarm(int type, int subtype);
bool isCommunit(int type, int subtype, bool strict);
bool isDict(int type);
bool isActive(short flags);
bool hasTestMode(short flags);
bool isValidId(int id);

// Loop abilities. applies, when not null, receives whether the question
// applies to the type at all (a loop; for canSwitch also an output).
bool canArmed(int type, int subtype, bool* applies);
bool canDisarmed(int type, int subtype, bool* applies);
bool canSwitch(int type, int subtype, bool* applies);
bool canStated(int type, int subtype, bool* applies);

// Whether the object is that of a car crew member; rec must not be null.
bool isCarXo(const Objrec* rec);

} // namespace obj
} // namespace velmor::tvra
