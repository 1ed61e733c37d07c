#pragma once

#include "grdweb/reactarm.h"

#include <QDebug>
#include <QMetaType>
#include <QString>

// One selectable thing: a card, object and alarm of a Kernel connection, or
// a card, object and alarm of a reaction web service. Each form has its own
// presence flag; an item with neither names nothing.
struct CurrentItem
{
    // Kernel form.
    int idtvrkernel = -1;
    uint idalarm = 0;
    bool isKernel = false;
    // Web-service form.
    int idtvrgrdweb = -1;
    int idkernel = -1;
    velmor::tvra::reactarm::ReactarmAlarmTwid twid;
    bool isGrdweb = false;
    // Both forms.
    int idcust = -1;
    int idobj = -1;

    static CurrentItem kernel(int idtvrkernel, int idcust, int idobj, uint idalarm = 0);
    static CurrentItem grdweb(int idtvrgrdweb, int idkernel, int idcust, int idobj,
                              velmor::tvra::reactarm::ReactarmAlarmTwid twid = {});
};

// The alarm is not compared: an item names a selection, the alarm within it
// is a detail of that selection.
bool operator==(const CurrentItem& a, const CurrentItem& b);
inline bool operator!=(const CurrentItem& a, const CurrentItem& b) { return !(a == b); }
QDebug operator<<(QDebug debug, const CurrentItem& item);

// One member of the multi-selection. A member with a card (idcust >= 0) is
// the card with the alarm it names: two members of one card and one alarm
// (or none, 0 or -1) are one member, whatever object each was stored with;
// two alarms of one card are two members. A member without a card is its
// object.
struct CurangeItem
{
    CurangeItem() = default;
    CurangeItem(int idtvrkernel, int idcust, int idobj, uint idalarm)
        : idtvrkernel(idtvrkernel), idcust(idcust), idobj(idobj), idalarm(idalarm)
    {
    }

    int idtvrkernel = -1;
    int idcust = -1;
    int idobj = -1;
    uint idalarm = 0;
};

bool operator==(const CurangeItem& a, const CurangeItem& b);
inline bool operator!=(const CurangeItem& a, const CurangeItem& b) { return !(a == b); }
uint qHash(const CurangeItem& item, uint seed = 0) noexcept;
QDebug operator<<(QDebug debug, const CurangeItem& item);

// An alarm of a multi-selection that a group command treats apart, with the
// caption and description the command gives it.
struct CurangeSpecalarm
{
    CurangeSpecalarm() = default;
    CurangeSpecalarm(int idtvrkernel, int idcust, uint idalarm, QString caption, QString descr)
        : idtvrkernel(idtvrkernel), idcust(idcust), idalarm(idalarm), caption(std::move(caption)),
          descr(std::move(descr))
    {
    }

    int idtvrkernel = -1;
    int idcust = -1;
    uint idalarm = 0;
    QString caption;
    QString descr;
};

bool operator==(const CurangeSpecalarm& a, const CurangeSpecalarm& b);
inline bool operator!=(const CurangeSpecalarm& a, const CurangeSpecalarm& b) { return !(a == b); }
QDebug operator<<(QDebug debug, const CurangeSpecalarm& item);

Q_DECLARE_METATYPE(CurrentItem)
Q_DECLARE_METATYPE(CurangeItem)
Q_DECLARE_METATYPE(CurangeSpecalarm)
