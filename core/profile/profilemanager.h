#pragma once

#include "core/profile/profile.h"

#include <QMap>
#include <QObject>
#include <QReadWriteLock>
#include <QSharedPointer>

#include <functional>
#include <memory>

using SharedProfile = QSharedPointer<Profile>;
Q_DECLARE_METATYPE(SharedProfile)

// Keeps one operator profile per Kernel connection whose operator has logged
// in, keyed by the connection id, and names the current one, which the
// interface follows.
//
// Locking: one non-recursive read/write lock guards the map and the current
// id. Lock order: the manager's lock, then a stored profile's lock, then the
// embedded copy's lock; code holding a profile's lock does not call the
// manager. `assigned` is emitted with the lock held for writing, so its
// receivers must be connected queued.
class ProfileManager : public QObject
{
    Q_OBJECT

public:
    static ProfileManager* getInstance();

    explicit ProfileManager(QObject* parent = nullptr);
    ~ProfileManager() override;

    // Creates and stores the connection's profile; the first one since the
    // start becomes current and is announced by assigned(…, true).
    SharedProfile put(int id, const QString& title, const QString& text);
    // Reloads a stored profile from a new text; no signal.
    void update(int id, const QString& text);
    // Drops a stored profile; when it was current, the one with the smallest
    // id becomes current, or none. No signal.
    void remove(int id);

    SharedProfile current() const;
    int currentid() const;
    // Runs the function under the read lock with the current profile, if any;
    // it must not call put, update or remove.
    void read(const std::function<void(Profile*)>& function) const;
    // Appends every stored profile in ascending id order.
    void readTo(QList<SharedProfile>* list) const;

    // A copy, taken under the lock, of the manager's own profile: the current
    // profile's content as last loaded, with id -1 when there is none. For
    // readers that need some profile in any case; the manager's profile itself
    // is rewritten by link threads and is never handed out.
    std::unique_ptr<Profile> embedded() const;

signals:
    void assigned(SharedProfile profile, bool init);
    void reassign(Profile::Renews renews);

public slots:
    void onChanged(Profile::Renews renews);

private:
    Profile currentCopy;
    mutable QReadWriteLock lock;
    QMap<int, SharedProfile> profiles;
};
