#pragma once

#include "core/records/custrec.h"
#include "core/util/thrsafe.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>

#include <functional>

// The customers' cards of one Kernel, by id, with their card ranges and their
// card numbers. Written by the dispatcher on the link thread; a cached card is
// never changed once stored (a state update stores a changed copy), so a
// holder of a card keeps a consistent snapshot.
class Custcache : public Thrsafe
{
    Q_OBJECT

public:
    using Custrec = velmor::tvra::Custrec;

    explicit Custcache(QObject* parent = nullptr);

    // Getters. Those by id other than get(int) answer an id below 0 at once.
    SharedCustrec get(int idcust) const;
    // By card number text: "12" is card 12 without zone, "12.3" card 12 zone 3.
    SharedCustrec get(const QString& text) const;
    int getIdCust(int custnum, int zonenum) const;
    // Ids of the cards of a range (of every card, in id order, when iddiap < 0).
    bool getIdsCust(int iddiap, QList<int>& out) const;
    QString getName(int idcust) const;
    QString getCustzonenum(int idcust, int* custnum = nullptr, int* zonenum = nullptr) const;
    bool getState(int idcust, int& state, int& extstate) const;
    int getState(int idcust) const;
    int getZone(int idcust) const;
    int getCategoryId(int idcust) const;
    int getClassId(int idcust) const;
    int getIdDiap(int idcust) const;
    int getIdOrgserv(int idcust) const;
    int getIdOrgreag(int idcust) const;
    int getIdScheme(int idcust) const;
    bool getTechinfo(int idcust, int& idorgserv, int& idxo) const;
    bool isLongarm(int idcust) const;
    // Calls fn with the card under the read lock; fn must not write this cache.
    bool use(int idcust, const std::function<void(Custrec*)>& fn) const;

    // Writers; the caller holds the write lock.
    bool _unsafe_put(Custrec* rec);
    bool _unsafe_rem(int idcust);
    SharedCustrec _unsafe_get(int idcust) const;
    bool _unsafe_applyState(int idcust, int state, int extstate, double dtstate, int mode,
                            int& custnum, int& zonenum, int& oldstate, int& oldextstate);
    void _unsafe_clear();
    void clear();

private:
    // One field of a cached card, `missing` when it is not cached or idcust < 0.
    int field(int idcust, int missing, int (*read)(const Custrec&)) const;

    QMap<int, SharedCustrec> cards;
    QMap<int, int> diapOf;
    // Range sets are made on first use and kept, possibly empty, until clear().
    QMap<int, QSet<int>> custsOfDiap;
    QHash<QPair<int, int>, int> idByNumber;
};
