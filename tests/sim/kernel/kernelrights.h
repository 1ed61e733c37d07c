#pragma once

#include "kerneldata.h"

#include <QString>

// A rights message (35) as the Kernel sends it when the operator's rights
// change while the workstation is online: `data` first grants the action
// (granted true) or withdraws it, listing it with "0".
KernelFrame rightsChange(KernelData& data, const QString& action, bool granted);
