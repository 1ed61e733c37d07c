#pragma once

#include "core/records/objrec.h"
#include "core/records/objtree.h"
#include "core/util/thrsafe.h"

#include <QHash>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QSharedPointer>
#include <QString>

#include <QStringList>

#include <functional>
#include <initializer_list>

class DinodesModel;
class PlainDictModel;
class QPixmap;

// Parameters of one camera object, filled from the object's camera XML.
struct VideocamParam
{
    bool showWithAlarm = false;
    bool showInBrowser = false;
    QString stream;
    bool valid = false;   // true when the parameters came from the Kernel
};

// The object tree of one Kernel: every object record by id with the indexes the
// look-ups need (customer to first object, type to objects, parent to
// children, communication units), the objects' string data (XML texts), camera
// parameters and a change stamp per dictionary.
//
// Written by the connection's dispatcher on its link thread (the `_unsafe_`
// writers under a write lock it holds) and by a few public writers that lock
// themselves; read from any thread through the self-locking getters.
//
// A cached record is shared with whoever got it from a getter and is never
// changed once stored: every update stores a changed copy under the same id,
// so a holder keeps a consistent snapshot and reads the current values again
// through the cache.
class Objcache : public Thrsafe
{
    Q_OBJECT

public:
    enum Change {
        None = 0,
        addCommunit = 1,
        remCommunit = 2,
        communit = 4,
        addDict = 64,
        remDict = 128,
        dict = 256,
    };
    Q_DECLARE_FLAGS(Changes, Change)
    Q_FLAG(Changes)

    using Objrec = velmor::tvra::Objrec;
    using Dinode = velmor::tvra::Dinode;

    explicit Objcache(QObject* parent = nullptr);

    // Writers. The `_unsafe_` ones need the caller's write lock.
    // Takes `rec`; an invalid id is logged and thrown as std::out_of_range
    // without taking the record. Returns whether a record was replaced.
    bool _unsafe_put(Objrec* rec, Changes* changes);
    // True when stored (the cache took the record, new or replacing); false
    // leaves the record the caller's.
    bool put(Objrec* rec);
    bool _unsafe_rem(int id, bool remStrdata, Changes* changes, int* type, int* subtype);
    bool rem(int id, Changes* changes = nullptr);
    bool _unsafe_applyState(int id, int state, int extstate, short hwstate, short chanstate,
                            double dtstate, double dtstate2, int& idcust, int& idcustParent,
                            Changes* changes);
    bool setInfstate(int id, int infstate, int& idcust);
    bool setSocket(int id, bool connected);
    bool _unsafe_setStrdata(int id, const QString& text);
    bool setStrdata(int id, const QString& text);
    // Takes `param`; a null one leaves an entry that reads as no parameters.
    bool _unsafe_setDataVideocam(int id, VideocamParam* param);
    SharedDinode setDinode(int id, const QString& label, short flags);
    QPair<SharedDinode, SharedDinode> setDinode(int id1, int pos1, int id2, int pos2);
    SharedDinode setDinode(int id, const QString& label, int type, int pos, short flags);
    void clear();
    void _unsafe_changed(const Objrec* rec);
    // The caller holds the lock.
    SharedDinode _strict_makeDinode(const Objrec* rec) const;

    // Readers. The `_unsafe_` ones need the caller's lock (read or write).
    SharedObjrec get(int id) const;
    SharedObjrec _unsafe_get(int id) const;
    int _unsafe_getType(int id) const;
    int getCustId(int id) const;
    int _unsafe_getCustId(int id) const;
    int getIdByCustId(int idcust) const;
    int _unsafe_getIdByCustId(int idcust) const;
    bool getLabel(int id, QString& label) const;
    QString getLabel(int id) const;
    // The nearest ancestor (never the object itself) that `pred` accepts, or
    // the parent when `pred` is empty; null at the first unknown id.
    SharedObjrec _unsafe_getParent(int id, const std::function<bool(Objrec*)>& pred) const;
    SharedObjrec _unsafe_getParentByTypeSubtype(int id, const std::function<bool(int, int)>& pred) const;
    SharedObjrec getParentByTypeSubtype(int id, const std::function<bool(int, int)>& pred) const;
    int getParentIdIf(int id, int type, int parentType) const;
    // The object itself when it is a root device, else its nearest ancestor
    // that is one; null when none.
    SharedObjrec _unsafe_getRoot(int id) const;
    bool isActiveByCustId(int idcust, const QSet<int>& types) const;
    SharedObjrecs getObjs(int type) const;
    void getChildrenId(int id, QList<int>& ids, int type, bool activeOnly) const;
    void readCommunits(SharedObjrecs& list, const std::function<bool(Objrec*)>& pred) const;
    VideocamParam getDataVideocam(int id) const;
    SharedDinode getDinode(int id) const;
    qint64 getDictChangestamp(int type) const;
    int getIdObjtypeK() const;

    // Field look-ups: -1, false, an empty text or null for an unknown id.
    SharedObjrec getByCustId(int idcust) const;
    QString getLabelByCustId(int idcust) const;
    // Call `fn` on the record under the read lock; false when unknown.
    bool useByCustId(int idcust, const std::function<void(Objrec*)>& fn) const;
    bool use(int id, const std::function<void(Objrec*)>& fn) const;
    int getState(int id) const;
    int getExtstate(int id) const;
    int getHwstate(int id) const;
    int getSubtype(int id) const;
    QPair<int, int> getTypeSubtype(int id) const;
    int getLuid(int id) const;
    int getSerialnum(int id) const;
    int getLocaladdr(int id) const;
    int getLocaladdrIf(int id, std::initializer_list<int> const& types) const;
    bool getLabelIf(int id, int type, QString& label) const;
    QString getSubtypeString(int id, bool flag) const;
    // which: 0 or 1 the first phone, 2 the second.
    QString getPhone(int id, int which) const;
    QString getGpscall(int id) const;
    bool getGpsinfo(int id, QString& gpscall, QString& gpsinfo) const;
    bool isActive(int id) const;
    bool isUktA(int id) const;
    bool hasTestMode(int id) const;
    QString getIcon(int id, int size) const;
    // GUI thread only.
    bool getIconimg(int id, QPixmap& pixmap) const;
    bool isInstantChannel(int id, velmor::tvra::obj::channel::Instant instant) const;
    // The first hardware state among `states` of the object and its ancestors
    // below the first one of type `stopType` (none when below 0); -1 if none.
    int hasObjHwstate(int id, std::initializer_list<int> const& states, int stopType) const;

    // Walking up.
    SharedObjrec getParent(int id, const std::function<bool(Objrec*)>& pred) const;
    SharedObjrec getRoot(int id) const;
    int getRootId(int id) const;
    bool getRootInfo(int id, int* rootId, int* idcust, int* type, int* subtype) const;
    // Calls `fn` on the object (when includeSelf) and then on each ancestor
    // until it returns false or an id is unknown.
    void _unsafe_foreachParent(int id, const std::function<bool(SharedObjrec)>& fn, bool includeSelf) const;
    void foreachParent(int id, const std::function<bool(SharedObjrec)>& fn) const;

    // Walking down; siblings come in no particular order unless sorted.
    // `fn` returning true lets a recursive walk descend into that child.
    // Without children: whether the object itself is cached.
    bool _unsafe_foreachChildren(int id, const std::function<bool(SharedObjrec)>& fn, bool activeOnly,
                                 bool recursive) const;
    bool foreachChildren(int id, const std::function<bool(Objrec*)>& fn, bool activeOnly, bool recursive) const;
    // Direct children with a customer (without one only when their type is in
    // `typesWithoutCust`), of the `types` when given, active when asked.
    void _unsafe_getChildren(int id, SharedObjrecs& list, bool activeOnly, const QSet<int>* types,
                             const QSet<int>* typesWithoutCust) const;
    void getChildren(int id, SharedObjrecs& list, bool activeOnly, const QSet<int>* types,
                     const QSet<int>* typesWithoutCust) const;
    void getChildrenCustId(int id, QSet<int>& idcusts, int type) const;
    // The direct child at that local address; the last one met of several.
    SharedObjrec getChildAt(int id, int localaddr) const;
    // The direct child with a customer and the smallest local address.
    SharedObjrec _unsafe_getFirstChild(int id) const;
    // Direct children with a customer (any with withoutCust) that `pred`
    // accepts; recursive descends into those found, keeping only children
    // with a customer below the first level; sort orders the whole list by
    // local address.
    void _unsafe_getFilteredChildren(int id, SharedObjrecs& list, const std::function<bool(Objrec*)>& pred,
                                     bool sort, bool recursive, bool activeOnly, bool withoutCust) const;
    void getChildrenBy(int id, SharedObjrecs& list, const std::function<bool(int, int)>& pred, bool recursive,
                       bool activeOnly, bool withoutCust) const;

    // Whole-cache walks.
    // Every record `pred` accepts, in id order.
    SharedObjrecs getObjs(const std::function<bool(Objrec*)>& pred) const;
    // Stops at the first false.
    void foreachId(const QSet<int>& ids, const std::function<bool(Objrec*)>& fn) const;
    // The two labels under which a communication unit is shown.
    bool getCommunitLabels(int id, QString& first, QString& second) const;

    // Dictionaries: false when nothing of the type was stored since the last
    // clear; an emptied dictionary is still known.
    bool readLabels(int type, QSet<QString>& labels) const;
    // Hand every node of the dictionary to the model, under the read lock.
    bool readDinodes(int type, DinodesModel& model) const;
    bool readDinodes(int type, PlainDictModel& model) const;
    // onlyActive leaves out response groups (280) whose ISACTIVE is not 1.
    bool getDinodes(int type, QList<SharedDinode>& list, bool sort, bool onlyActive) const;
    // The texts an Ukt-A or GSM device reports about itself through its
    // information state, from the state-information dictionary (400).
    bool readStateinfo(int id, bool all, QStringList& texts) const;
    bool _unsafe_getMinodes(int type, QList<QSharedPointer<velmor::tvra::Minode>>& nodes) const;

private:
    // A walk down stops this deep: only a cycle in the Kernel's parent ids
    // gets there.
    bool foreachChildrenAt(int id, const std::function<bool(SharedObjrec)>& fn, bool activeOnly, bool recursive,
                           int depth) const;
    void filteredChildrenAt(int id, SharedObjrecs& list, const std::function<bool(Objrec*)>& pred, bool recursive,
                            bool activeOnly, bool withoutCust, int depth) const;
    // Calls `fn` with each cached record of a dictionary; false when unknown.
    bool foreachOfType(int type, const std::function<void(const SharedObjrec&)>& fn) const;

    bool remove(int id, bool remStrdata, Changes* changes, int* type, int* subtype, bool keepCustomerEntry);
    // Stores `copy` in place of the cached record of its id.
    void replace(Objrec* copy);
    void indexCustomer(int idcust, int id);
    void unindexCustomer(int idcust, int id);

    QMap<int, SharedObjrec> objs;
    QMap<int, int> custIndex;
    // Sets are made on first use and kept, possibly empty, until clear(): an
    // empty set tells "stored once, none now" from "never stored".
    QHash<int, QSet<int>> typeIndex;
    QHash<int, QSet<int>> childIndex;
    QSet<int> communits;
    QMap<int, QString> strdata;
    QMap<int, QSharedPointer<VideocamParam>> videocams;
    QMap<int, qint64> dictStamps;
    int idObjtypeK = -1;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Objcache::Changes)
