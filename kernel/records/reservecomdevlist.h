#pragma once

#include <QMetaType>
#include <QSharedPointer>
#include <QString>
#include <QVector>

namespace velmor::tvra {

// One reserve communication channel of a device.
struct ComDevItem
{
    int num = 0;            // position in the list, not sent by the Kernel
    int id = 0;             // "ComDev<n>_Id"
    QString name;           // "ComDev<n>_Name" without its "(=)" mark
    int state = 0;          // "ComDev<n>_State"
    int kstate = 0;         // "ComDev<n>_KState"
    QString changed;        // "ComDev<n>_Changed"
    bool current = false;   // the name carried "(=)"
};

// The reserve communication channels of one device, as the answer to the
// valid-server-list request gives them. A value record.
class ReserveComDevList
{
public:
    ReserveComDevList() = default;
    ReserveComDevList(int objId, int rdlState, int curDevChn, const QString& curDevChnChanged,
                      const QString& lastDevActivity, int comDevCount, const QString& userModes,
                      unsigned int devChnPriority, const QVector<ComDevItem>& items);

    int objId = 0;
    int rdlState = 0;
    int curDevChn = 0;
    QString curDevChnChanged;
    QString lastDevActivity;
    int comDevCount = 0;
    QString userModes;
    unsigned int devChnPriority = 0;
    QVector<ComDevItem> items;
};

} // namespace velmor::tvra

Q_DECLARE_METATYPE(velmor::tvra::ReserveComDevList)
