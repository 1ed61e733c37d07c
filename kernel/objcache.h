#pragma once

#include "core/objrec.h"
#include "core/thrsafe.h"

#include <QHash>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QSharedPointer>
#include <QString>

#include <functional>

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

private:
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
