/*
 * Answers permission questions for one Kernel from four sets and keeps a running CRC-32 for each
 * set. The has and allow queries take the read lock; each allow method checks one fixed action
 * name through hasAction, and allowDictEdit picks the name by dictionary type. The _unsafe_put
 * methods fold the item's bytes into that set's sum before inserting the item, so a repeated item
 * leaves the set as it was but still moves its sum. clear resets every set and every sum to zero.
 */
#include "kernel/cache/rights.h"

#include "core/util/cachelock.h"

#include <zlib.h>

namespace {

// Continues a standard CRC-32 over the bytes (0 starts a fresh sum).
unsigned fold(unsigned crc, const QByteArray& bytes)
{
    // zlib's crc32 continues from the sum it is given, so folding "a" and then "b" gives the same
    // value as one sum over "ab".
    return unsigned(::crc32(crc, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

} // namespace

Rights::Rights(QObject* parent)
    : Thrsafe(parent)
{
}

bool Rights::hasAction(const QString& name) const
{
    // This is an exact, case-sensitive match on the whole action name.
    CacheReadLocker lock(this);
    return actions.contains(name);
}

bool Rights::hasCustdiap(int iddiap) const
{
    CacheReadLocker lock(this);
    return custdiaps.contains(iddiap);
}

bool Rights::hasCommunit(int idobj, int type, short subtype) const
{
    CacheReadLocker lock(this);
    // Checked first, so after a clear or before any load every unit passes, whatever its type.
    if (communits.isEmpty())
        return true;
    // The subtype pass applies only to type 159; other types with subtype 8 or 17 still need their
    // idobj in the set.
    if (type == 159 && (subtype == 8 || subtype == 17))
        return true;
    return communits.contains(idobj);
}

void Rights::readSkdreaders(QSet<int>& out) const
{
    CacheReadLocker lock(this);
    // out gets the set's value in place of whatever it held, so the caller can use it after the
    // lock is released.
    out = skdreaders;
}

bool Rights::allowDictEdit(int type) const
{
    // Dictionary types not listed here give false. hasAction takes the read lock itself, so this
    // switch needs none.
    switch (type) {
    case 260: return hasAction(QStringLiteral("action_WndDictEditor_Inspect"));
    case 261: return hasAction(QStringLiteral("action_WndDictEditor_Reason"));
    case 262: return hasAction(QStringLiteral("action_WndDictEditor_Desicion"));
    case 263: return hasAction(QStringLiteral("action_WndDictEditor_Autopsy"));
    case 280: return hasAction(QStringLiteral("action_WndDictEditor_Gz"));
    case 289: return hasAction(QStringLiteral("action_WndDictEditor_GzStates"));
    case 360: return hasAction(QStringLiteral("action_WndDictEditor_Reag"));
    default: return false;
    }
}

// Each of these checks one fixed action name, so changing a string here changes which loaded right
// grants the permission.
bool Rights::allowArm() const { return hasAction(QStringLiteral("action_Current_Arm")); }
bool Rights::allowDisarm() const { return hasAction(QStringLiteral("action_Current_Disarm")); }
bool Rights::allowState() const { return hasAction(QStringLiteral("action_Current_State")); }
bool Rights::allowSetModeTestOn_Always() const { return hasAction(QStringLiteral("action_Current_SetModeTestOn_Always")); }
bool Rights::allowSkdOpenAll() const { return hasAction(QStringLiteral("action_Skd_PassAll")); }
bool Rights::allowSkdCloseAll() const { return hasAction(QStringLiteral("action_Skd_PassHalt")); }
bool Rights::allowDevSetupCommands() const { return hasAction(QStringLiteral("action_WndDevSetup_Commands")); }
bool Rights::allowDevSetupFwupd() const { return hasAction(QStringLiteral("action_WndDevSetup_Fwupd")); }
bool Rights::allowDevSetupConfupd() const { return hasAction(QStringLiteral("action_WndDevSetup_Confupd")); }
bool Rights::allowTechjoReqs() const { return hasAction(QStringLiteral("action_WndTechjoEditor_Requests")); }
bool Rights::allowTechjoReqAdd() const { return hasAction(QStringLiteral("action_WndTechjoEditor_Requests_Add")); }
bool Rights::allowTechjoReqUpd() const { return hasAction(QStringLiteral("action_WndTechjoEditor_Requests_Upd")); }
bool Rights::allowTechjoReqDel() const { return hasAction(QStringLiteral("action_WndTechjoEditor_Requests_Del")); }
bool Rights::allowTechjoReqSms() const { return hasAction(QStringLiteral("action_WndTechjoEditor_Requests_Sms")); }
bool Rights::allowTechjoMarks() const { return hasAction(QStringLiteral("action_WndTechjoEditor_Marks")); }
bool Rights::allowTechjoMarkAdd() const { return hasAction(QStringLiteral("action_WndTechjoEditor_Marks_Add")); }
bool Rights::allowTechjoMarkUpd() const { return hasAction(QStringLiteral("action_WndTechjoEditor_Marks_Upd")); }
bool Rights::allowTechjoMarkDel() const { return hasAction(QStringLiteral("action_WndTechjoEditor_Marks_Del")); }

void Rights::_unsafe_putAction(const QString& name)
{
    // The sum is taken over the name's local 8-bit encoding, so the same names can give a
    // different sum under another locale.
    crcActions = fold(crcActions, name.toLocal8Bit());
    actions.insert(name);
}

void Rights::_unsafe_putCustdiap(int iddiap)
{
    // Ids are folded as decimal text; for example, id 42 adds the two bytes "42".
    crcCustdiaps = fold(crcCustdiaps, QByteArray::number(iddiap));
    custdiaps.insert(iddiap);
}

void Rights::_unsafe_putCommunit(int idobj)
{
    crcCommunits = fold(crcCommunits, QByteArray::number(idobj));
    communits.insert(idobj);
}

void Rights::_unsafe_putSkdreader(int idobj)
{
    crcSkdreaders = fold(crcSkdreaders, QByteArray::number(idobj));
    skdreaders.insert(idobj);
}

void Rights::_unsafe_clear()
{
    communits.clear();
    custdiaps.clear();
    skdreaders.clear();
    actions.clear();
    // 0 is the value from which fold starts a fresh CRC, so a load after clear is summed from
    // scratch.
    crcCommunits = crcCustdiaps = crcSkdreaders = crcActions = 0;
}

void Rights::clear()
{
    CacheWriteLocker lock(this);
    _unsafe_clear();
}
