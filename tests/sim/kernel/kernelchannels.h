#pragma once

#include "kernelframe.h"

#include <QList>
#include <QString>

// One device's communication channels as the Kernel reports them in its
// answer to 1136: the plain XML text with "ObjId", "RDL_State", "CurDevChn",
// "CurDevChn_Changed", "LastDevActivity", "ComDevCount", "UserModes",
// "DEV_CHN_PPRIORITY" (unsigned decimal) and per channel
// "ComDev<n>_Id/_Name/_State/_KState/_Changed", the name of the channel in
// use followed by "<=>" unescaped, as the Kernel writes it.
struct KernelChannelList
{
    struct Channel
    {
        int id = 0;
        QString name;
        int state = 8;
        int kstate = 104;
        QString changed;
    };

    int rdlState = 1;
    int curDevChn = 1;
    QString curDevChnChanged;
    QString lastDevActivity;
    QString userModes;
    quint32 priority = 0;
    QList<Channel> channels;
    int currentId = 0;   // the id of the channel marked as in use; 0: none

    // Makes the channel with that id the one in use; false when none has it.
    bool select(int id);
    QString xml(int idobj) const;
    KernelFrame frame(int idobj) const;
};
