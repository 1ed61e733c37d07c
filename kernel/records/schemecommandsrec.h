#pragma once

#include <QList>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

// The commands a plan offers for a device.
enum SchemeCommandType : int {
    SchemeCommandSelect = 0,      // select the device in the main window
    SchemeCommandArm = 1,
    SchemeCommandDisarm = 2,
    SchemeCommandSwitchOn = 3,
    SchemeCommandSwitchOff = 4,
    SchemeCommandVideocam = 5,    // show the camera
};

// The commands one device on a plan offers, under the name the plan shows.
struct SchemeCommandsrec
{
    int idobj = -1;
    int idcust = -1;
    QString label;       // the customer's name, else the object's label
    QList<SchemeCommandType> commands;
};

using SharedSchemeCommandsrec = QSharedPointer<SchemeCommandsrec>;
using SharedSchemeCommandsrecs = QList<SharedSchemeCommandsrec>;

Q_DECLARE_METATYPE(SharedSchemeCommandsrec)
Q_DECLARE_METATYPE(SharedSchemeCommandsrecs)
