#pragma once

#include <QColor>
#include <QString>

// Names of the device commands an operator sends through the Kernel and the
// wording of their results, for the command indicator and the operator log.
// A caller without a target object passes -1 as object type and subtype.
// Pure functions, callable from any thread.
namespace velmor::tvra::cmd {

// brief selects the short wording where a command has one.
QString toString(int cmdcode, int objtype, int objsubtype, bool brief);
QString toString(int cmdcode, int objtype, int objsubtype);
QString toString(int cmdcode);

QColor toColor(int cmdcode);

// The operator's text of a Kernel result; the indicator passes compact false,
// the operator log true. param2 takes no part in the wording.
QString toResultString(int cmdcode, int objtype, int objsubtype, bool succ,
                       QString param0, QString param1, int param2, bool compact);
QColor toResultColor(int cmdcode, bool succ, bool strong);

// Polling commands: the object's state reports follow their result.
bool isReqState(int cmdcode);
// The arming check: the loops' hardware status follows its result.
bool isReqHwstatus(int cmdcode);

} // namespace velmor::tvra::cmd
