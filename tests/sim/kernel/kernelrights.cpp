/*
 * Moves an action to the granted or denied list, then builds rights message 35.
 */
#include "kernelrights.h"

KernelFrame rightsChange(KernelData& data, const QString& action, bool granted)
{
    data.actions.removeAll(action);
    data.deniedActions.removeAll(action);
    (granted ? data.actions : data.deniedActions).append(action);
    return data.rightsFrame(35);
}
