// Group commands: one Kernel request per card of a set (the multi-selection,
// a given set, or the descendants of the current object), after one
// question for the whole set. The items are collected under the map's read
// lock, the question runs without it, and each item is sent under the lock
// again, skipped when its connection is gone meanwhile. Each card is
// armed, disarmed or polled once, whatever objects or alarms of it the set
// names; an alarm drop and a kind-8 alarm's processing go once per alarm.

#include "director/director.h"
#include "director/cmdtexts.h"

#include "core/vocab/objmodel.h"

#include <QDebug>
#include <QMetaEnum>

#include <memory>

namespace obj = velmor::tvra::obj;

namespace {

constexpr const char* droptkRight = "action_Current_Droptk";

bool leftOut(int type, int subtype)
{
    // Outputs, and loops of subtype 7 or 11, are never part of a group.
    return type == 182 || (type == 162 && (subtype == 7 || subtype == 11));
}

// The operator may command the card when its own range or the range of its
// root device's card is allowed, as a single command checks.
bool allowsCardOrRoot(const Tvrkernel* k, int idcust, int idobj)
{
    int rootCust = -1;
    if (!k->objcache.getRootInfo(idobj, nullptr, &rootCust, nullptr, nullptr))
        rootCust = -1;
    return k->allowCust(idcust) || (rootCust >= 0 && k->allowCust(rootCust));
}

} // namespace

bool Director::doActcmd(Director::Actcmd actcmd, ActcmdFilter filter)
{
    QSet<CurangeItem> set;
    switch (actcmd) {
    case Arm:
    case Disarm:
    case State: set = curange; break;
    case ArmAll:
    case DisarmAll:
    case ArmAlarmed:
    case DisarmAlarmed: {
        const bool arm = actcmd == ArmAll || actcmd == ArmAlarmed;
        const bool alarmedOnly = actcmd == ArmAlarmed || actcmd == DisarmAlarmed;
        QReadLocker locker(&tvrkernelsLock);
        const Tvrkernel* k = tvrkernelAt(current.idtvrkernel);
        if (!k || !k->isReady())
            break;
        const int id = k->idtvrkernel;
        k->objcache.foreachChildren(
            current.idobj,
            [&](velmor::tvra::Objrec* each) {
                const bool can = arm ? obj::canArmed(each->type, each->subtype, nullptr)
                                     : obj::canDisarmed(each->type, each->subtype, nullptr);
                if (can && (!alarmedOnly || each->state == 7))
                    set.insert(CurangeItem(id, each->idcust, each->id, uint(-1)));
                return true;
            },
            false, true);
        break;
    }
    default: break;
    }
    return doActcmd(actcmd, set, filter);
}

bool Director::doActcmd(Director::Actcmd actcmd, QSet<CurangeItem> set, ActcmdFilter filter)
{
    QDebug info = qInfo().noquote();
    info << "[D$actcmd]" << QString::fromLatin1(QMetaEnum::fromType<Actcmd>().valueToKey(actcmd));
    info.nospace() << " QSet(";
    bool firstItem = true;
    for (const CurangeItem& item : qAsConst(set)) {
        if (!firstItem)
            info << ", ";
        info << item;
        firstItem = false;
    }
    info << ")";

    if (set.isEmpty())
        return false;
    switch (actcmd) {
    case Arm:
    case ArmAll:
        return sendGroup(actcmd, set, 200, 2, tr("Брать уже взятые"), tr("Не брать уже взятые"), filter);
    case ArmAlarmed: return sendGroup(actcmd, set, 200, -1, QString(), QString(), filter);
    case Disarm:
    case DisarmAll:
        return sendGroup(actcmd, set, 202, 3, tr("Снимать уже снятые"), tr("Не снимать уже снятые"), filter);
    case DisarmAlarmed: return sendGroup(actcmd, set, 202, -1, QString(), QString(), filter);
    case Droptk: return sendGroup(actcmd, set, 206, -1, tr("Сбросить выбранные тревоги"), QString(), filter);
    case State: {
        bool asked = false;
        if (doStateGroup(set, asked) || asked)
            return false;
        return sendGroup(actcmd, set, 204, -1, QString(), QString(), filter);
    }
    default: return false;
    }
}

bool Director::sendGroup(Actcmd actcmd, const QSet<CurangeItem>& set, int cmdcode, int target, const QString& first,
                         const QString& second, const ActcmdFilter& filter)
{
    QList<ActcmdRangeItem> items;
    QList<QPointer<Tvrkernel>> owners;
    QSet<QPair<int, int>> cards;
    QSet<QPair<int, uint>> droppedAlarms;
    bool inTarget = false;
    {
        QReadLocker locker(&tvrkernelsLock);
        for (const CurangeItem& member : set) {
            Tvrkernel* k = tvrkernels.value(member.idtvrkernel);
            if (!k)
                continue;
            ActcmdRangeItem item;
            item.idtvrkernel = member.idtvrkernel;
            item.idcust = member.idcust;
            item.idalarm = member.idalarm == uint(-1) ? 0 : member.idalarm;
            item.cmdcode = cmdcode;
            // An alarm drop once per alarm; anything else once per card,
            // whichever of its objects or alarms the set names.
            const bool perAlarm = cmdcode == 206 && item.idalarm != 0;
            if (perAlarm ? droppedAlarms.contains({member.idtvrkernel, item.idalarm})
                         : cards.contains({member.idtvrkernel, member.idcust}))
                continue;
            if (!k->custcache.use(member.idcust, [&item](velmor::tvra::Custrec* cust) {
                    item.custnum = cust->custnum;
                    item.zonenum = cust->zonenum;
                    item.state = cust->state;
                }))
                continue;
            int idobj = -1, type = -1, subtype = -1;
            const bool hasObject = k->objcache.useByCustId(member.idcust, [&](velmor::tvra::Objrec* object) {
                item.label = object->label.text();
                idobj = object->id;
                type = object->type;
                subtype = object->subtype;
            });
            if (!hasObject || leftOut(type, subtype))
                continue;
            // The operator's rights for the command and for the card, or
            // for the card of its root device, as a single command checks.
            const char* right = cmdcode == 200   ? "action_Current_Arm"
                                : cmdcode == 202 ? "action_Current_Disarm"
                                : cmdcode == 206 ? droptkRight
                                                 : "action_Current_State";
            const bool allowed
                = k->rights.hasAction(QLatin1String(right)) && allowsCardOrRoot(k, member.idcust, idobj);
            if (!allowed) {
                qInfo().noquote() << "[D$actcmd] refused" << right
                                  << QStringLiteral("tvrkernel#%1").arg(item.idtvrkernel)
                                  << QStringLiteral("cust#%1").arg(item.idcust);
                continue;
            }
            if (perAlarm)
                droppedAlarms.insert({member.idtvrkernel, item.idalarm});
            else
                cards.insert({member.idtvrkernel, member.idcust});
            inTarget = inTarget || (target >= 0 && item.state == target);
            items.append(item);
            owners.append(k);
        }
    }
    // The continuation owns what it sends: an answer that comes after this
    // call returned still finds its items.
    const auto ran = std::make_shared<bool>(false);
    const auto run = [this, items, owners, target, filter, ran](int choice) {
        *ran = true;
        for (int i = 0; i < items.size(); ++i) {
            const ActcmdRangeItem& item = items.at(i);
            if (choice == 2 && target >= 0 && item.state == target)
                continue;
            if (filter
                && !filter(item.cmdcode, item.idtvrkernel, item.idcust, item.state, item.custnum, item.zonenum,
                           item.label))
                continue;
            sendIfSame(item.idtvrkernel, owners.at(i), [&item](Tvrkernel* k) {
                if (item.cmdcode != 206)
                    return k->sendCustcmd(item.cmdcode, item.idcust, -1, QString(""), 0, 0);
                if (item.idalarm != 0)
                    return k->sendAlarmDrop(item.idalarm, item.idcust);
                if (item.idcust >= 1)
                    return k->sendCustcmd(206, item.idcust, -1, QString(""), 0, 0);
                return false;
            });
        }
    };
    if (actcmd == Droptk)
        emit operact(run, first, QStringList(), QString(), QString(), QString());
    else if (inTarget)
        emit operact(run, first, QStringList(), QString(), second, QString());
    else
        run(1);
    return *ran;
}

bool Director::doStateGroup(const QSet<CurangeItem>& set, bool& asked)
{
    QList<CurangeSpecalarm> alarms;
    QList<QPointer<Tvrkernel>> owners;
    bool refused = false;
    {
        QReadLocker locker(&tvrkernelsLock);
        for (const CurangeItem& member : set) {
            Tvrkernel* k = tvrkernels.value(member.idtvrkernel);
            if (!k || member.idalarm == 0 || member.idalarm == uint(-1))
                continue;
            CurangeSpecalarm found;
            k->alarmcache.use(member.idalarm, [&](velmor::tvra::Alarmrec* alarm) {
                if ((alarm->fact & 0xff) == 8)
                    found = CurangeSpecalarm(member.idtvrkernel, member.idcust, member.idalarm, alarmTitle(alarm),
                                             alarm->details);
            });
            if (found.idtvrkernel < 0 || alarms.contains(found))
                continue;
            // The rights are read outside the alarm cache's lock, with the
            // range rule of the plain group.
            int idobj = -1;
            k->objcache.useByCustId(member.idcust, [&idobj](velmor::tvra::Objrec* object) { idobj = object->id; });
            if (!k->rights.allowState() || !allowsCardOrRoot(k, member.idcust, idobj)) {
                refused = true;
                continue;
            }
            alarms.append(found);
            owners.append(k);
        }
    }
    if (refused)
        qInfo().noquote() << "[D$actcmd] refused" << "State" << "kind-8 alarm";
    if (alarms.isEmpty())
        return false;
    QStringList titles;
    for (const CurangeSpecalarm& alarm : qAsConst(alarms))
        titles << alarm.caption;
    const QString choice = alarms.size() == 1 ? tr("Обработать тревогу \"%1\"?").arg(titles.first())
                                              : tr("Обработать тревоги \"%1\"?").arg(titles.join(QStringLiteral(", ")));
    asked = true;
    emit operact(
        [this, alarms, owners](int answer) {
            if (answer != 1)
                return;
            for (int i = 0; i < alarms.size(); ++i) {
                const CurangeSpecalarm& alarm = alarms.at(i);
                sendIfSame(alarm.idtvrkernel, owners.at(i), [&alarm](Tvrkernel* k) {
                    return k->sendCustcmd(188, alarm.idcust, -1, QString(""), alarm.idalarm, 0);
                });
            }
        },
        choice, {tr("<big>Обработка присланных ХО тревог</big>")}, QString(), QString(), QString());
    return true;
}
