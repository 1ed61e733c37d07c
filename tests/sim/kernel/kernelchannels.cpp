/*
 * Renders one device's channel list as the flat XML text of answer 1136 and wraps it into a frame.
 * select moves the in-use mark by storing an id in currentId. xml writes the list-wide fields,
 * then each channel in list order, numbering them from 1. frame passes that text to the
 * device-answer builder.
 */
#include "kernelchannels.h"

#include "kerneldeviceanswers.h"
#include "kernelevent.h"

using kernelevent::element;

bool KernelChannelList::select(int id)
{
    // Linear scan. On a miss currentId keeps its old value. Only the id is stored, so if several
    // channels share it, xml marks every one of them.
    for (const Channel& channel : qAsConst(channels)) {
        if (channel.id == id) {
            currentId = id;
            return true;
        }
    }
    return false;
}

QString KernelChannelList::xml(int idobj) const
{
    QString text = element(QStringLiteral("ObjId"), idobj) + element(QStringLiteral("RDL_State"), rdlState)
        + element(QStringLiteral("CurDevChn"), curDevChn)
        + element(QStringLiteral("CurDevChn_Changed"), curDevChnChanged)
        + element(QStringLiteral("LastDevActivity"), lastDevActivity)
        + element(QStringLiteral("ComDevCount"), channels.size()) + element(QStringLiteral("UserModes"), userModes)
        + element(QStringLiteral("DEV_CHN_PPRIORITY"), qint64(priority));
    for (int i = 0; i < channels.size(); ++i) {
        const Channel& channel = channels.at(i);
        // Numbering is 1-based: the third channel (i = 2) gets the prefix ComDev3_.
        const QString prefix = QStringLiteral("ComDev%1_").arg(i + 1);
        // The mark goes after the escaped name and is not escaped itself. With currentId 0 no
        // channel is marked unless one still has the default id 0.
        const QString mark = channel.id == currentId ? QStringLiteral("<=>") : QString();
        text += element(prefix + QStringLiteral("Id"), channel.id)
            + QStringLiteral("<%1Name>%2%3</%1Name>").arg(prefix, channel.name.toHtmlEscaped(), mark)
            + element(prefix + QStringLiteral("State"), channel.state)
            + element(prefix + QStringLiteral("KState"), channel.kstate)
            + element(prefix + QStringLiteral("Changed"), channel.changed);
    }
    return QStringLiteral("<RDL>") + text + QStringLiteral("</RDL>");
}

KernelFrame KernelChannelList::frame(int idobj) const
{
    return deviceanswers::xml(1136, xml(idobj));
}
