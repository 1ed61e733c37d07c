/*
 * Keeps operator profiles keyed by connection id, plus a private copy that follows the current
 * one. put, update and remove change the map under the write lock and reassign the copy whenever
 * the current id is involved. current, read and readTo work under the read lock. onChanged turns a
 * stored profile's changed signal into reassign when that profile is current. Exceptions thrown
 * inside the locked sections are caught and dropped, so callers never see them.
 */
#include "core/profile/profilemanager.h"

#include <QReadLocker>
#include <QWriteLocker>

ProfileManager* ProfileManager::getInstance()
{
    static ProfileManager instance;
    return &instance;
}

ProfileManager::ProfileManager(QObject* parent)
    : QObject(parent)
{
    qRegisterMetaType<SharedProfile>("SharedProfile");
    qRegisterMetaType<Profile::Renews>("Profile::Renews");
}

ProfileManager::~ProfileManager()
{
    // The stored profiles are children of the manager: let them go with it
    // rather than through deleteLater after the manager is gone.
    profiles.clear();
}

SharedProfile ProfileManager::put(int id, const QString& title, const QString& text)
{
    // Connected before it is shared, so every later change reaches onChanged; deleteLater as the
    // deleter defers deletion to the event loop.
    auto* profile = new Profile(id, title, text);
    connect(profile, &Profile::changed, this, &ProfileManager::onChanged);
    SharedProfile shared(profile, &QObject::deleteLater);
    profile->setParent(this);

    QWriteLocker locker(&lock);
    try {
        if (profiles.isEmpty()) {
            // Whenever the map is empty, the new profile becomes current and its text is copied
            // under manager, profile and copy locks in that order.
            currentCopy.assign(profile);
            emit assigned(shared, true);
        }
        // An existing profile under the same id is replaced, and its shared pointer is released
        // here.
        profiles.insert(id, shared);
    } catch (...) {
    }
    return shared;
}

void ProfileManager::update(int id, const QString& text)
{
    QWriteLocker locker(&lock);
    try {
        const SharedProfile profile = profiles.value(id);
        if (!profile)
            return;
        profile->loadFromXml(text);
        // The copy follows a reload of the current profile only; reloading any other profile
        // leaves it alone.
        if (id == currentCopy.id)
            currentCopy.assign(profile.data());
    } catch (...) {
    }
}

void ProfileManager::remove(int id)
{
    QWriteLocker locker(&lock);
    try {
        if (profiles.remove(id) == 0)
            return;
        // QMap::first is the smallest id. With none left, assign(nullptr) only sets the copy's id
        // to -1 and keeps its old content.
        if (id == currentCopy.id)
            currentCopy.assign(profiles.isEmpty() ? nullptr : profiles.first().data());
    } catch (...) {
    }
}

SharedProfile ProfileManager::current() const
{
    QReadLocker locker(&lock);
    // Null when the current id is -1 or no longer stored.
    return profiles.value(currentCopy.id);
}

int ProfileManager::currentid() const
{
    QReadLocker locker(&lock);
    return currentCopy.id;
}

std::unique_ptr<Profile> ProfileManager::embedded() const
{
    // Allocated before the lock is taken; assign then read-locks the manager's copy while the
    // manager's lock is held.
    auto copy = std::make_unique<Profile>();
    QReadLocker locker(&lock);
    copy->assign(&currentCopy);
    return copy;
}

void ProfileManager::read(const std::function<void(Profile*)>& function) const
{
    QReadLocker locker(&lock);
    try {
        const SharedProfile profile = profiles.value(currentCopy.id);
        if (profile)
            function(profile.data());
    } catch (...) {
    }
}

void ProfileManager::readTo(QList<SharedProfile>* list) const
{
    QReadLocker locker(&lock);
    try {
        list->append(profiles.values());
    } catch (...) {
    }
}

void ProfileManager::onChanged(Profile::Renews renews)
{
    const auto* profile = qobject_cast<const Profile*>(sender());
    // A stored profile's id never changes after it was created.
    if (profile && profile->id == currentid())
        emit reassign(renews);
}
