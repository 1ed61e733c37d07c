// Look-ups of a connection that combine the object tree with its other
// caches: the card branch and long-term arming, cameras, readers,
// communication units, card ranges, plan states and commands, and the
// binding of dictionary models. GUI thread, read locks only.

#include "kernel/tvrkernel.h"

#include "core/util/cachelock.h"
#include "core/vocab/objmodel.h"
#include "uikit/models/dinodesmodel.h"
#include "uikit/models/plaindictmodel.h"

#include <exception>

using namespace velmor::tvra;

namespace {

// True for a UTK02M device record that is not a responder. It is used to step from such a module
// up to its parent device, and to pick out modules among a device's children.
bool isModuleNotResponder(const Objrec* o)
{
    return obj::isUTK02M_Device(o->type, o->subtype) && !obj::isUTK02M_DeviceOtvetchik(o->type, o->subtype);
}

// Wraps obj::canLongarm so that it can be passed as a filter that takes a whole record.
bool canLongarm(const Objrec* o)
{
    return obj::canLongarm(o->type, o->subtype);
}

// The device behind a customer's object: a loop stands for its device, and a
// UKT module that is not a responder for the device it sits on. Null when a
// record on the way is not cached. The caller holds the cache's read lock.
SharedObjrec customerDevice(const Objcache& objcache, int idcust)
{
    SharedObjrec d = objcache._unsafe_get(objcache._unsafe_getIdByCustId(idcust));
    // Each hop is taken only when the record before it was found. An unknown customer id or an
    // uncached parent therefore ends in null.
    if (d && d->type == 162)
        d = objcache._unsafe_get(d->parent);
    if (d && isModuleNotResponder(d.data()))
        d = objcache._unsafe_get(d->parent);
    return d;
}

// Calls `fn` with each cached camera (type 178) linked below one of the
// object's links, in link-id order, until it returns false.
void foreachLinkedCamera(const Linkcache& links, const Objcache& objcache, int idobj,
                         const std::function<bool(const Objrec&)>& fn)
{
    // The link lock is held across both passes, so the set of the object's own link ids and the
    // scan for their children see the same link list.
    CacheReadLocker lock(&links);
    const auto& all = links._unsafe_links();
    QSet<int> own;
    for (const SharedLinkrec& link : all) {
        if (link->idobj == idobj)
            own.insert(link->idlink);
    }
    // If the object has no links of its own, the function returns without ever calling fn.
    if (own.isEmpty())
        return;
    // Only direct children of the object's own links are visited. Links further down are not
    // followed.
    for (const SharedLinkrec& link : all) {
        if (!own.contains(link->idparent))
            continue;
        const SharedObjrec cam = objcache.get(link->idobj);
        // Uncached records and records of any other type are skipped without calling fn.
        if (cam && cam->type == 178 && !fn(*cam))
            return;
    }
}

// Kind and role values matched against Linkrec fields in getObjVideocamMacros.
constexpr int linkKindVideo = 5;
constexpr int linkRoleObject = 1;
constexpr int linkRoleCamera = 4;

} // namespace

// Collects customer ids for a customer's device. For example, if the device has idcust 10 and its
// long-armable loops have 10 and 11, the first loop shares the device's id, so the result is [10]
// unless strict applies. If the loops have 11 and 12, the result is [10, 11, 12].
QList<int> Tvrkernel::getCustBranch(int idcust) const
{
    QList<int> branch;
    // One read lock covers every _unsafe call, including those inside customerDevice.
    CacheReadLocker lock(&objcache);
    try {
        SharedObjrec d = customerDevice(objcache, idcust);
        // Only type 157 devices have a branch. Any other result, or null, gives an empty list.
        if (!d || d->type != 157)
            return branch;

        const SharedObjrec parent = objcache._unsafe_get(d->parent);
        // A subtype-3 device under a subtype-4 one always lists its loops.
        const bool strict = d->subtype == 3 && parent && parent->type == 157 && parent->subtype == 4;

        const SharedObjrec first = objcache._unsafe_getFirstChild(d->id);
        // When the first child is an internal otv, that child takes the device's place. Its
        // parent's customer id is then put before its own.
        if (first && obj::isInternalOtv(first->type, first->subtype))
            d = first;
        if (obj::isInternalOtv(d->type, d->subtype)) {
            const int idcustParent = objcache._unsafe_getCustId(d->parent);
            if (idcustParent >= 0)
                branch.append(idcustParent);
        }
        if (d->idcust >= 0)
            branch.append(int(d->idcust));

        SharedObjrecs loops;
        objcache._unsafe_getFilteredChildren(d->id, loops, canLongarm, true, false, false, false);
        // A first loop with the same customer as the device means the loops add nothing, so the
        // list is returned early. The strict case skips this shortcut.
        if (!loops.isEmpty() && loops.first()->idcust == d->idcust && !strict)
            return branch;
        for (const SharedObjrec& loop : qAsConst(loops))
            branch.append(int(loop->idcust));

        // For UktA devices, each responder's id is followed by the full loop list again. With two
        // responders the loop ids therefore appear three times in all, and duplicates are kept.
        if (obj::isUktA(d->type, d->subtype)) {
            SharedObjrecs responders;
            objcache._unsafe_getFilteredChildren(
                d->id, responders,
                [](Objrec* o) { return o->type == 157 && obj::isUTK02M_DeviceOtvetchik(o->type, o->subtype); },
                true, false, false, false);
            for (const SharedObjrec& responder : qAsConst(responders)) {
                if (responder->idcust >= 0)
                    branch.append(int(responder->idcust));
                for (const SharedObjrec& loop : qAsConst(loops))
                    branch.append(int(loop->idcust));
            }
        }
    } catch (const std::exception&) {
        // What was found so far stands.
    }
    return branch;
}

// True when the object's own customer is long-armed, or when one of its children qualifies under
// the rules below. A module whose parent is UktA is always false.
bool Tvrkernel::checkLongarm(int idobj) const
{
    CacheReadLocker lock(&objcache);
    const SharedObjrec o = objcache._unsafe_get(idobj);
    if (!o)
        return false;
    const SharedObjrec parent = objcache._unsafe_get(o->parent);
    if (parent && obj::isUktA(parent->type, parent->subtype) && isModuleNotResponder(o.data()))
        return false;
    // The object's own customer wins at once, and the child scan is skipped.
    if (custcache.isLongarm(o->idcust))
        return true;

    SharedObjrecs children;
    objcache._unsafe_getChildren(o->id, children, false, nullptr, nullptr);
    bool result = false;
    for (const SharedObjrec& ch : qAsConst(children)) {
        // A loop or internal-otv child counts only if its customer differs from the object's, is
        // long-armed, and its record can be long-armed.
        if (ch->type == 162 || obj::isInternalOtv(ch->type, ch->subtype)) {
            if (ch->idcust != o->idcust && custcache.isLongarm(ch->idcust) && canLongarm(ch.data()))
                result = true;
        } else if (isModuleNotResponder(ch.data())) {
            if (custcache.isLongarm(ch->idcust)) {
                result = true;
            } else {
                // If the module's own customer is not long-armed, any child in the list counts,
                // the module itself included, if its customer is long-armed and it can be
                // long-armed.
                for (const SharedObjrec& e : qAsConst(children)) {
                    if (custcache.isLongarm(e->idcust) && canLongarm(e.data()))
                        result = true;
                }
            }
        }
    }
    // The scan never stops early. result only ever changes from false to true.
    return result;
}

// Resolves the customer to its device and checks that device. *idobj is written only on success,
// and a null idobj is allowed.
bool Tvrkernel::hasLongarm(int idcust, int* idobj) const
{
    CacheReadLocker lock(&objcache);
    const SharedObjrec o = customerDevice(objcache, idcust);
    // checkLongarm takes the objcache read lock again while this one is still held.
    if (!o || !checkLongarm(o->id))
        return false;
    if (idobj)
        *idobj = o->id;
    return true;
}

// Gathers linked cameras of subtype 4 or 102. The callback always returns true, so every linked
// camera is visited.
QList<int> Tvrkernel::getObjVideocams(int idobj) const
{
    QList<int> cameras;
    foreachLinkedCamera(linkCache, objcache, idobj, [&cameras](const Objrec& cam) {
        if (cam.subtype == 4 || cam.subtype == 102)
            cameras.append(cam.id);
        return true;
    });
    return cameras;
}

// In strict mode only subtype 4 counts, otherwise subtype 102 counts as well. The walk stops at
// the first match, so found ends true only when some camera matched.
bool Tvrkernel::hasObjVideocam(int idobj, bool strict) const
{
    bool found = false;
    foreachLinkedCamera(linkCache, objcache, idobj, [&found, strict](const Objrec& cam) {
        found = cam.subtype == 4 || (!strict && cam.subtype == 102);
        return !found;
    });
    return found;
}

// Follows three links: the object's root video link with role object and no parent, then its child
// link for idmacro, then that link's child with the camera role. At each step the first match in
// the cache's order is used.
SharedObjrec Tvrkernel::getObjVideocamMacros(int idobj, int idmacro) const
{
    int cam = -1;
    {
        CacheReadLocker lock(&linkCache);
        const auto& links = linkCache._unsafe_links();
        auto findLink = [&links](const std::function<bool(const Linkrec&)>& pred) -> SharedLinkrec {
            for (const SharedLinkrec& link : links) {
                if (pred(*link))
                    return link;
            }
            return {};
        };
        const SharedLinkrec object = findLink([idobj](const Linkrec& l) {
            return l.idobj == idobj && l.kind == linkKindVideo && l.idparent == -1 && l.role == linkRoleObject;
        });
        if (!object)
            return {};
        const SharedLinkrec macro = findLink([&object, idmacro](const Linkrec& l) {
            return l.idparent == object->idlink && l.idobj == idmacro && l.kind == linkKindVideo
                && l.role == linkRoleObject;
        });
        if (!macro)
            return {};
        const SharedLinkrec camera = findLink([&macro](const Linkrec& l) {
            return l.idparent == macro->idlink && l.kind == linkKindVideo && l.role == linkRoleCamera;
        });
        if (!camera)
            return {};
        cam = camera->idobj;
    }
    // The camera record is fetched after the link lock has been released. An id of zero or below
    // gives null.
    return cam > 0 ? objcache.get(cam) : SharedObjrec();
}

// Pairs each reader id listed by rights with its parent device. Both records must be active, and
// the parent must be of type 150 or 157. The order follows QSet iteration, which is not fixed.
QList<QPair<SharedObjrec, SharedObjrec>> Tvrkernel::getSkdreaders() const
{
    QSet<int> ids;
    rights.readSkdreaders(ids);
    QList<QPair<SharedObjrec, SharedObjrec>> readers;
    CacheReadLocker lock(&objcache);
    readers.reserve(ids.size());
    for (int id : qAsConst(ids)) {
        const SharedObjrec reader = objcache._unsafe_get(id);
        if (!reader || !obj::isActive(reader->flags))
            continue;
        const SharedObjrec device = objcache._unsafe_get(reader->parent);
        if (device && obj::isActive(device->flags) && (device->type == 150 || device->type == 157))
            readers.append(qMakePair(device, reader));
    }
    return readers;
}

SharedObjrecs Tvrkernel::getCommunits() const
{
    SharedObjrecs units;
    CacheReadLocker lock(&rights);
    // The rights read lock is held while the filter asks rights, for each unit, whether it is
    // allowed.
    objcache.readCommunits(units, [this](Objrec* o) { return rights.hasCommunit(o->id, o->type, o->subtype); });
    return units;
}

// Walks up from idobj and stops at the first ancestor that custdiaps maps to an id. The result is
// -1 if none does. The custdiaps lock is taken before the objcache lock.
int Tvrkernel::getDiapId(int idobj) const
{
    int iddiap = -1;
    CacheReadLocker diapsLock(&custdiaps);
    CacheReadLocker lock(&objcache);
    objcache._unsafe_foreachParent(
        idobj,
        [this, &iddiap](SharedObjrec ancestor) {
            iddiap = custdiaps.getIdByIdObj(ancestor->id);
            return iddiap == -1;
        },
        false);
    return iddiap;
}

// Takes a snapshot of state and extstate for each cached, allowed id. Ids that are not cached or
// not allowed are dropped.
void Tvrkernel::requestStates(QList<int> objids)
{
    SharedSchemeStaterecs devices;
    {
        CacheReadLocker lock(&objcache);
        try {
            for (int id : qAsConst(objids)) {
                const SharedObjrec rec = objcache._unsafe_get(id);
                if (!rec || !allowObj(id))
                    continue;
                SharedSchemeStaterec state(new SchemeStaterec);
                state->idobj = id;
                state->state = rec->state;
                state->extstate = rec->extstate;
                devices.append(state);
            }
        } catch (const std::exception&) {
            // What was gathered so far is sent.
        }
    }
    // The cache lock's scope has ended before the signal is emitted, so directly connected slots
    // run without the lock held. An empty result emits nothing.
    if (!devices.isEmpty())
        emit schemeStates(devices);
}

// Every cached id gets an entry. A type 178 record gets only the videocam command, even if it is
// not allowed. Other records that are not allowed still get an entry and a label, but no commands.
void Tvrkernel::requestCommands(QList<int> objids)
{
    SharedSchemeCommandsrecs devices;
    {
        CacheReadLocker lock(&objcache);
        try {
            for (int id : qAsConst(objids)) {
                const SharedObjrec rec = objcache._unsafe_get(id);
                if (!rec)
                    continue;
                SharedSchemeCommandsrec device(new SchemeCommandsrec);
                device->idobj = id;
                device->idcust = rec->idcust;
                if (rec->type == 178) {
                    device->commands = {SchemeCommandVideocam};
                } else if (allowObj(id)) {
                    device->commands.append(SchemeCommandSelect);
                    if (obj::canArmed(rec->type, rec->subtype, nullptr))
                        device->commands.append(SchemeCommandArm);
                    if (obj::canDisarmed(rec->type, rec->subtype, nullptr))
                        device->commands.append(SchemeCommandDisarm);
                    if (obj::canSwitch(rec->type, rec->subtype, nullptr))
                        device->commands << SchemeCommandSwitchOn << SchemeCommandSwitchOff;
                    // The videocam command needs both the action right and a linked camera of
                    // subtype 4 or 102, since the check is not strict.
                    if (rights.hasAction(QStringLiteral("action_Current_ShowVideocam")) && hasObjVideocam(id, false))
                        device->commands.append(SchemeCommandVideocam);
                }
                const QString name = custcache.getName(rec->idcust);
                // The customer's name is preferred, and the record's own label is used when the
                // name is empty.
                device->label = name.isEmpty() ? rec->label.text() : name;
                devices.append(device);
            }
        } catch (const std::exception&) {
            // What was gathered so far is sent.
        }
    }
    if (!devices.isEmpty())
        emit schemeCommands(devices);
}

// Binds the calling model to a dictionary. Existing connections from this object to the model are
// removed first, so repeated calls do not stack slots, and updates are delivered queued. Any other
// sender, or a direct call with no sender, returns false.
bool Tvrkernel::assignDict(int iddict, bool updates)
{
    QObject* model = sender();
    if (auto* plain = qobject_cast<PlainDictModel*>(model)) {
        disconnect(this, nullptr, plain, nullptr);
        if (updates) {
            connect(this, &Tvrkernel::dinodeChanged, plain, &PlainDictModel::changeDinode, Qt::QueuedConnection);
            connect(this, &Tvrkernel::dinodeRemoved, plain, &PlainDictModel::removeDinode, Qt::QueuedConnection);
        }
        // The model is cleared before readDinodes fills it, so it holds only nodes of iddict.
        plain->clear();
        return objcache.readDinodes(iddict, *plain);
    }
    if (auto* table = qobject_cast<DinodesModel*>(model)) {
        disconnect(this, nullptr, table, nullptr);
        if (updates) {
            connect(this, &Tvrkernel::dinodeChanged, table, &DinodesModel::changeDinode, Qt::QueuedConnection);
            connect(this, &Tvrkernel::dinodeRemoved, table, &DinodesModel::removeDinode, Qt::QueuedConnection);
        }
        table->clear();
        return objcache.readDinodes(iddict, *table);
    }
    return false;
}
