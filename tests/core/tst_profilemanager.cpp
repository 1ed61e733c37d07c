/*
 * Exercises ProfileManager through its public calls. put stores a profile under an id; the first
 * one stored becomes current and is announced by the assigned signal. remove and update then move
 * or reload the current profile, and embedded hands out a copy of the current profile's content as
 * it stands when taken. Each test builds its own manager, so no state carries between cases,
 * except singleton, which uses the process-wide instance. Signal spies are attached after the
 * setup puts, so their counts only see the step under test.
 */
#include "core/profile/profilemanager.h"

#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

namespace {

// Events XML whose tape length, 42, differs from the 500 that profiles put with empty content read
// back in updateReloads, so the tests can tell which content a profile holds.
const QString tape42 = "<XML_EVENTS><XML_EVENTS_TAPELENGTH>42</XML_EVENTS_TAPELENGTH></XML_EVENTS>";

} // namespace

class TestProfileManager : public QObject
{
    Q_OBJECT

private slots:
    void firstPutBecomesCurrent();
    void putForCurrentIdReplaces();
    void removeMovesCurrent();
    void updateReloads();
    void reassignOnlyFromCurrent();
    void readAndReadTo();
    void singleton();
};

void TestProfileManager::firstPutBecomesCurrent()
{
    ProfileManager manager;
    QSignalSpy assigned(&manager, &ProfileManager::assigned);
    QCOMPARE(manager.currentid(), -1);
    QVERIFY(!manager.current());

    // Ids are put out of order, 2 then 1: the current profile is the first one put, not the
    // smallest id. So currentid stays 2, and assigned fires once, carrying the new profile and
    // true.
    const SharedProfile first = manager.put(2, "Ядро 2 (Логин: a)", tape42);
    const SharedProfile second = manager.put(1, "Ядро 1 (Логин: b)", "");
    QCOMPARE(assigned.count(), 1);
    QCOMPARE(assigned.first().at(0).value<SharedProfile>(), first);
    QCOMPARE(assigned.first().at(1).toBool(), true);
    QCOMPARE(manager.currentid(), 2);
    QCOMPARE(manager.current(), first);
    // The manager becomes the QObject parent of the profile it creates.
    QCOMPARE(first->parent(), &manager);
    QCOMPARE(first->name, QString("Ядро 2 (Логин: a)"));
    // The embedded copy carries the current profile's content.
    QCOMPARE(manager.embedded()->id, 2);
    QCOMPARE(manager.embedded()->events.tapeLength, 42);
    QVERIFY(second);
}

void TestProfileManager::putForCurrentIdReplaces()
{
    ProfileManager manager;
    const SharedProfile first = manager.put(1, "a", "");
    QSignalSpy assigned(&manager, &ProfileManager::assigned);
    // A second put for the current id yields a new profile object that takes the current slot
    // without a new assigned signal.
    const SharedProfile again = manager.put(1, "a", tape42);
    QCOMPARE(assigned.count(), 0);
    QCOMPARE(manager.current(), again);
    QVERIFY(manager.current() != first);
}

void TestProfileManager::removeMovesCurrent()
{
    ProfileManager manager;
    manager.put(5, "e", "");
    manager.put(9, "i", "");
    manager.put(3, "c", tape42);
    manager.put(8, "h", "");
    QSignalSpy assigned(&manager, &ProfileManager::assigned);
    QSignalSpy reassign(&manager, &ProfileManager::reassign);

    // The puts were 5, 9, 3, 8, so 5 is current; the current profile only moves when the current
    // id itself is removed.
    manager.remove(7); // not stored
    QCOMPARE(manager.currentid(), 5);
    manager.remove(9); // not current
    QCOMPARE(manager.currentid(), 5);
    manager.remove(5); // current: the smallest id left (of 3 and 8) takes over
    QCOMPARE(manager.currentid(), 3);
    QCOMPARE(manager.current()->id, 3);
    // The embedded copy follows the takeover: id 3 was put with tape42, so it reads 42.
    QCOMPARE(manager.embedded()->events.tapeLength, 42);
    manager.remove(3);
    QCOMPARE(manager.currentid(), 8);
    // Removing the last profile leaves no current one (id -1 and a null pointer), and none of
    // these removals emits assigned or reassign.
    manager.remove(8);
    QCOMPARE(manager.currentid(), -1);
    QVERIFY(!manager.current());
    QCOMPARE(assigned.count(), 0);
    QCOMPARE(reassign.count(), 0);
}

void TestProfileManager::updateReloads()
{
    ProfileManager manager;
    const SharedProfile current = manager.put(1, "a", "");
    const SharedProfile other = manager.put(2, "b", "");
    QSignalSpy assigned(&manager, &ProfileManager::assigned);
    QSignalSpy reassign(&manager, &ProfileManager::reassign);

    // Taken while profile 1 is current, whose empty content gives tape length 500.
    const auto before = manager.embedded();
    manager.update(2, tape42);
    QCOMPARE(other->events.tapeLength, 42);
    // Reloading a profile that is not current changes that profile only; the embedded copy keeps
    // 500.
    QCOMPARE(manager.embedded()->events.tapeLength, 500);
    manager.update(1, tape42);
    QCOMPARE(current->events.tapeLength, 42);
    QCOMPARE(manager.embedded()->events.tapeLength, 42);
    // A copy handed out earlier is the reader's own: a reload does not reach it.
    QCOMPARE(before->id, 1);
    QCOMPARE(before->events.tapeLength, 500);
    manager.update(8, ""); // not stored: nothing happens
    QCOMPARE(manager.currentid(), 1);
    QCOMPARE(assigned.count(), 0);
    QCOMPARE(reassign.count(), 0);
}

void TestProfileManager::reassignOnlyFromCurrent()
{
    ProfileManager manager;
    const SharedProfile current = manager.put(1, "a", "");
    const SharedProfile other = manager.put(2, "b", "");
    QSignalSpy reassign(&manager, &ProfileManager::reassign);

    // beginWrite and endWrite bracket a change; a change to a profile that is not current emits no
    // reassign.
    other->beginWrite(false);
    other->endWrite(Profile::Events);
    QCOMPARE(reassign.count(), 0);

    current->beginWrite(false);
    current->endWrite(Profile::Events);
    QCOMPARE(reassign.count(), 1);
    // The reassign signal carries the renew flags passed to endWrite.
    QCOMPARE(reassign.first().first().value<Profile::Renews>(), Profile::Renews(Profile::Events));

    // Pairing beginWrite(true) with Intf emits nothing further on the current profile, so the
    // count stays at 1.
    current->beginWrite(true);
    current->endWrite(Profile::Intf);
    QCOMPARE(reassign.count(), 1);
}

void TestProfileManager::readAndReadTo()
{
    ProfileManager manager;
    int calls = 0;
    // With no profile stored, read does not call the function at all.
    manager.read([&](Profile*) { ++calls; });
    QCOMPARE(calls, 0);

    manager.put(4, "d", "");
    manager.put(2, "b", "");
    Profile* seen = nullptr;
    manager.read([&](Profile* profile) { seen = profile; });
    // read hands over the current profile, id 4 here since it was put first, as a raw pointer.
    QCOMPARE(seen, manager.current().data());

    // A throwing or empty function leaves the manager usable.
    manager.read([](Profile*) { throw std::runtime_error("reader failed"); });
    manager.read(std::function<void(Profile*)>());
    QCOMPARE(manager.currentid(), 4);

    QList<SharedProfile> list;
    // readTo fills the list ordered by id, 2 before 4, not in put order.
    manager.readTo(&list);
    QCOMPARE(list.size(), 2);
    QCOMPARE(list[0]->id, 2);
    QCOMPARE(list[1]->id, 4);
}

void TestProfileManager::singleton()
{
    // getInstance returns the same pointer on each call.
    QCOMPARE(ProfileManager::getInstance(), ProfileManager::getInstance());
    // The instance still holds this profile when the process exits.
    QVERIFY(ProfileManager::getInstance()->put(1, "a", ""));
    QCOMPARE(ProfileManager::getInstance()->currentid(), 1);
}

QTEST_GUILESS_MAIN(TestProfileManager)
#include "tst_profilemanager.moc"
