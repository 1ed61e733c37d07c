/*
 * Exercises the customer, person and link caches in memory. Writes go through the _unsafe_
 * methods, and the tests call these only while a CacheWriteLocker holds the cache, either inside
 * the put and rem helpers or for a whole block; reads use the public getters. The customer tests
 * cover lookup by number text and by number and zone pair, which card owns a shared number entry,
 * the per-range id sets, the field getters, state updates that store a new card, and the values
 * returned for a missing card. The person and link tests check name formatting, replacement and
 * removal.
 */
#include "core/util/cachelock.h"
#include "kernel/cache/custcache.h"
#include "kernel/cache/linkcache.h"
#include "kernel/cache/personcache.h"

#include "custfixture.h"
#include "objfixture.h"

#include <QtTest>

using velmor::tvra::Custrec;
using velmor::tvra::Linkrec;
using velmor::tvra::Personcard;
using velmor::tvra::Personrec;

namespace {

// Holds the write lock for this one call and returns _unsafe_put's result, which is true when a
// card of the same id is replaced, as in rangesFollowTheCards.
bool put(Custcache& cache, Custrec* rec)
{
    CacheWriteLocker lock(&cache);
    return cache._unsafe_put(rec);
}

bool rem(Custcache& cache, int idcust)
{
    CacheWriteLocker lock(&cache);
    return cache._unsafe_rem(idcust);
}

// The ids are sorted so that lists compare directly; found gets getIdsCust's result, false for a
// range no card ever had and true for a seen range even when it is now empty.
QList<int> idsOfRange(const Custcache& cache, int iddiap, bool* found = nullptr)
{
    QList<int> ids;
    const bool ok = cache.getIdsCust(iddiap, ids);
    if (found)
        *found = ok;
    std::sort(ids.begin(), ids.end());
    return ids;
}

// rec is value-initialized with = {}, so any field not set here is zero; the Personcard is built
// from it.
Personcard* makePerson(int idperson, const QString& first, const QString& middle, const QString& last, int idorg)
{
    Personrec rec = {};
    rec.idperson = idperson;
    rec.firstname.setText(first);
    rec.patronymic.setText(middle);
    rec.surname.setText(last);
    rec.idorg = idorg;
    return new Personcard(&rec);
}

} // namespace

class TestCustcache : public QObject
{
    Q_OBJECT

private slots:
    void cardByNumberText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("idcust");
        // Cards 1, 2 and 3 all have number 120, with no zone, zone 3 and zone 0; a trailing full
        // stop with no digits still means no zone.
        QTest::newRow("number alone") << "120" << 1;
        QTest::newRow("number and full stop") << "120." << 1;
        QTest::newRow("number and zone") << "120.3" << 2;
        // Zone 0 is a zone of its own, distinct from no zone.
        QTest::newRow("zone zero") << "120.0" << 3;
        QTest::newRow("unknown zone") << "120.4" << -1;
        QTest::newRow("letter") << "12a" << -1;
        QTest::newRow("empty") << "" << -1;
        // A leading space is not skipped, so the text does not parse.
        QTest::newRow("blank") << " 120" << -1;
        QTest::newRow("card id 0") << "500" << -1;
        // Eleven digits exceed the int range, so no card is found.
        QTest::newRow("too large") << "99999999999" << -1;
    }

    void cardByNumberText()
    {
        QFETCH(QString, text);
        QFETCH(int, idcust);
        Custcache cache;
        put(cache, fixtureCust(1, 120, -1, 1));
        put(cache, fixtureCust(2, 120, 3, 1));
        put(cache, fixtureCust(3, 120, 0, 1));
        put(cache, fixtureCust(0, 500, -1, 1));
        const SharedCustrec rec = cache.get(text);
        QCOMPARE(rec ? rec->idcust : -1, idcust);
        // The card id 0 is found by its number pair, not by text.
        QCOMPARE(cache.getIdCust(500, -1), 0);
    }

    void sameNumberOnTwoCards()
    {
        Custcache cache;
        put(cache, fixtureCust(1, 77, -1, 1));
        put(cache, fixtureCust(2, 77, -1, 1));
        // Both cards have number 77 with no zone, and card 2, put last, owns the index entry.
        QCOMPARE(cache.getIdCust(77, -1), 2);
        // Removing the card that does not own the entry leaves the entry.
        QVERIFY(rem(cache, 1));
        QCOMPARE(cache.getIdCust(77, -1), 2);
        QVERIFY(rem(cache, 2));
        QCOMPARE(cache.getIdCust(77, -1), -1);

        put(cache, fixtureCust(1, 77, -1, 1));
        put(cache, fixtureCust(2, 77, -1, 1));
        // Removing the owner drops the entry even though card 1 still has number 77; the entry
        // does not pass back to card 1, which stays reachable by id.
        QVERIFY(rem(cache, 2));
        QCOMPARE(cache.getIdCust(77, -1), -1);
        QVERIFY(cache.get(1));
    }

    void rangesFollowTheCards()
    {
        Custcache cache;
        put(cache, fixtureCust(5, 1, -1, 10));
        put(cache, fixtureCust(3, 2, -1, 10));
        put(cache, fixtureCust(4, 3, -1, 11));
        QCOMPARE(idsOfRange(cache, 10), QList<int>({3, 5}));
        // A range of -1 asks for the ids of every card.
        QCOMPARE(idsOfRange(cache, -1), QList<int>({3, 4, 5}));
        QList<int> all;
        cache.getIdsCust(-1, all);
        QCOMPARE(all, QList<int>({3, 4, 5}));   // ascending, as the cards are kept

        // Putting card 4 again with range 10 replaces it, returns true and moves its id from range
        // 11 to range 10.
        QVERIFY(put(cache, fixtureCust(4, 3, -1, 10)));
        QCOMPARE(idsOfRange(cache, 10), QList<int>({3, 4, 5}));
        bool found = false;
        QCOMPARE(idsOfRange(cache, 11, &found), QList<int>());
        QVERIFY(found);   // the range was seen: its set stays, now empty
        // Range 12 never held a card, so found is false here, unlike range 11.
        QCOMPARE(idsOfRange(cache, 12, &found), QList<int>());
        QVERIFY(!found);
        QCOMPARE(cache.getIdDiap(4), 10);

        // clear also forgets the range sets, so range 10 reads as never seen.
        cache.clear();
        QCOMPARE(idsOfRange(cache, 10, &found), QList<int>());
        QVERIFY(!found);
        QVERIFY(!cache.get(3));
    }

    void fieldsAndState()
    {
        Custcache cache;
        Custrec* rec = fixtureCust(9, 1203, 2, 17, QStringLiteral("ООО «Ромашка»"));
        rec->idcategory = 45;
        rec->idclass = 46;
        rec->idorgserv = 47;
        rec->idorgreag = 48;
        rec->idscheme = 49;
        rec->idxo = 50;
        rec->state = 2;
        rec->extstate = 0;
        // isLongarm below reports true for this card with bit 12 set.
        rec->flags = 1u << 12;
        put(cache, rec);

        QCOMPARE(cache.getName(9), QStringLiteral("ООО «Ромашка»"));
        int custnum = 0;
        int zonenum = 0;
        // Number and zone are joined with a full stop; a card with no zone gives only the number,
        // as card 10 shows.
        QCOMPARE(cache.getCustzonenum(9, &custnum, &zonenum), QStringLiteral("1203.2"));
        QCOMPARE(custnum, 1203);
        QCOMPARE(zonenum, 2);
        QCOMPARE(cache.getZone(9), 2);
        QCOMPARE(cache.getCategoryId(9), 45);
        QCOMPARE(cache.getClassId(9), 46);
        QCOMPARE(cache.getIdOrgserv(9), 47);
        QCOMPARE(cache.getIdOrgreag(9), 48);
        QCOMPARE(cache.getIdScheme(9), 49);
        int idorgserv = 0;
        int idxo = 0;
        QVERIFY(cache.getTechinfo(9, idorgserv, idxo));
        QCOMPARE(idxo, 50);
        QVERIFY(cache.isLongarm(9));
        int seen = 0;
        QVERIFY(cache.use(9, [&seen](Custrec* r) { seen = r->idcust; }));
        QCOMPARE(seen, 9);

        put(cache, fixtureCust(10, 1204, -1, 17));
        QCOMPARE(cache.getCustzonenum(10), QStringLiteral("1204"));

        // A state update stores a changed copy; holders keep their snapshot.
        const SharedCustrec held = cache.get(9);
        {
            CacheWriteLocker lock(&cache);
            int number = 0;
            int zone = 0;
            int oldstate = 0;
            int oldextstate = 0;
            // After the id come new state 7, extstate 1, time 45000.5 and mode 0x21; the out
            // arguments receive the number, the zone, and the state and extstate from before the
            // update.
            QVERIFY(cache._unsafe_applyState(9, 7, 1, 45000.5, 0x21, number, zone, oldstate, oldextstate));
            QCOMPARE(number, 1203);
            QCOMPARE(zone, 2);
            QCOMPARE(oldstate, 2);
            QCOMPARE(oldextstate, 0);
            number = zone = oldstate = oldextstate = -9;
            // For an id not cached, the call returns false and leaves every out argument as it
            // was.
            QVERIFY(!cache._unsafe_applyState(99, 7, 1, 0, 0, number, zone, oldstate, oldextstate));
            QCOMPARE(number, -9);
            QCOMPARE(oldstate, -9);
        }
        int state = 0;
        int extstate = 0;
        QVERIFY(cache.getState(9, state, extstate));
        QCOMPARE(state, 7);
        QCOMPARE(extstate, 1);
        QCOMPARE(cache.get(9)->mode, 0x21);
        QCOMPARE(cache.get(9)->dtstate, 45000.5);
        // held was taken before the update and still shows state 2, because the update stored a
        // new card.
        QCOMPARE(held->state, 2);
        // The indexes still find the card.
        QCOMPARE(cache.getIdCust(1203, 2), 9);
        QCOMPARE(idsOfRange(cache, 17), QList<int>({9, 10}));
    }

    void notFoundValues_data()
    {
        QTest::addColumn<int>("idcust");
        QTest::newRow("negative") << -1;
        QTest::newRow("not cached") << 42;
    }

    void notFoundValues()
    {
        QFETCH(int, idcust);
        Custcache cache;
        put(cache, fixtureCust(1, 1, -1, 1));
        // For a negative or unknown id, string getters give an empty string, int getters give -1,
        // bool getters give false, and out arguments keep their values.
        QVERIFY(!cache.get(idcust));
        QCOMPARE(cache.getName(idcust), QString());
        int custnum = -7;
        int zonenum = -7;
        QCOMPARE(cache.getCustzonenum(idcust, &custnum, &zonenum), QString());
        QCOMPARE(custnum, -7);
        int state = -7;
        int extstate = -7;
        QVERIFY(!cache.getState(idcust, state, extstate));
        QCOMPARE(state, -7);
        QCOMPARE(cache.getState(idcust), -1);
        QCOMPARE(cache.getZone(idcust), -1);
        QCOMPARE(cache.getCategoryId(idcust), -1);
        QCOMPARE(cache.getClassId(idcust), -1);
        QCOMPARE(cache.getIdDiap(idcust), -1);
        QCOMPARE(cache.getIdOrgserv(idcust), -1);
        QCOMPARE(cache.getIdOrgreag(idcust), -1);
        QCOMPARE(cache.getIdScheme(idcust), -1);
        QVERIFY(!cache.getTechinfo(idcust, state, extstate));
        QCOMPARE(state, -7);
        QVERIFY(!cache.isLongarm(idcust));
        bool called = false;
        // use does not run the callback when the card is missing.
        QVERIFY(!cache.use(idcust, [&called](Custrec*) { called = true; }));
        QVERIFY(!called);
        QCOMPARE(cache.getIdCust(idcust, -1), -1);
    }

    void personNames_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("middle");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("brief");
        QTest::addColumn<QString>("full");
        QTest::newRow("all three") << "Иван" << "Петрович" << "Сидоров" << "Сидоров И. П." << "Сидоров Иван Петрович";
        QTest::newRow("no patronymic") << "Иван" << "" << "Сидоров" << "Сидоров И." << "Сидоров Иван";
        // A one-letter first name gets no full stop in the brief form.
        QTest::newRow("one-letter name") << "Я" << "" << "Сидоров" << "Сидоров Я" << "Сидоров Я";
        // With no surname, the result has no leading space.
        QTest::newRow("no surname") << "Иван" << "Петрович" << "" << "И. П." << "Иван Петрович";
    }

    void personNames()
    {
        QFETCH(QString, first);
        QFETCH(QString, middle);
        QFETCH(QString, last);
        QFETCH(QString, brief);
        QFETCH(QString, full);
        Personcache cache;
        // put returns false for a person not cached before.
        QVERIFY(!cache.put(makePerson(3, first, middle, last, 900)));
        int idorg = 0;
        QCOMPARE(cache.getFio(3, idorg, false), brief);
        QCOMPARE(idorg, 900);
        QCOMPARE(cache.getFio(3, idorg, true), full);
        QCOMPARE(cache.getFio(3), brief);
    }

    void personCards()
    {
        Personcache cache;
        QVERIFY(!cache.put(makePerson(3, "А", "", "Б", 1)));
        // The same id again replaces the card and returns true, and the new surname shows.
        QVERIFY(cache.put(makePerson(3, "А", "", "В", 1)));
        QCOMPARE(cache.getFio(3), QStringLiteral("В А"));
        int idorg = 5;
        QCOMPARE(cache.getFio(4, idorg, true), QString());
        // A missing person sets idorg to -1 and yields an empty name.
        QCOMPARE(idorg, -1);
        QVERIFY(cache.rem(3));
        QVERIFY(!cache.rem(3));
        cache.put(makePerson(3, "А", "", "В", 1));
        cache.clear();
        QCOMPARE(cache.getFio(3), QString());
    }

    void links()
    {
        Linkcache cache;
        // The lock is held for the whole test because every call below is an _unsafe_ one.
        CacheWriteLocker lock(&cache);
        cache._unsafe_put(fixtureLink(2, 20, -1, 5, 1));
        cache._unsafe_put(fixtureLink(1, 10, -1, 5, 1));
        // Key 2 is already present, so this record replaces the one with idobj 20.
        cache._unsafe_put(fixtureLink(2, 21, 1, 5, 4));
        // The keys come back ascending, 1 before 2, although 2 was put first.
        QCOMPARE(cache._unsafe_links().keys(), QList<int>({1, 2}));
        QCOMPARE(cache._unsafe_links().value(2)->idobj, 21);
        QVERIFY(cache._unsafe_rem(1));
        QVERIFY(!cache._unsafe_rem(1));
        cache._unsafe_clear();
        QVERIFY(cache._unsafe_links().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCustcache)
#include "tst_custcache.moc"
