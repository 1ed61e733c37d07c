/*
 * Subclasses ProxyEventsModel as the event tape. Its events model's push is fed from the
 * Director's evtapeEvent only while pushing is enabled, and the model's row cap follows the events
 * part of each profile change.
 */
#include "custinfo/evtapemodel.h"

#include "core/profile/profilemanager.h"
#include "director/director.h"

EvtapeModel::EvtapeModel(QObject* parent)
    : ProxyEventsModel(parent, false, 100)
{
    connect(ProfileManager::getInstance(), &ProfileManager::reassign, this, &EvtapeModel::onProfileChanged);
}

void EvtapeModel::setPushEnabled(bool on)
{
    // A valid feed means pushing is on, so a request for the state already set changes nothing and
    // emits nothing.
    if (feed) {
        if (on)
            return;
        disconnect(feed);
        feed = QMetaObject::Connection();
        emit pushStateChanged(false);
        return;
    }
    if (!on)
        return;
    // Queued, so each event reaches push from the receiver's event loop, never inside the
    // Director's emitting call.
    feed = connect(Director::getInstance(), &Director::evtapeEvent, eventsModel(), &EventsModel::push,
                   Qt::QueuedConnection);
    emit pushStateChanged(true);
}

void EvtapeModel::onProfileChanged(Profile::Renews renews)
{
    if (!renews.testFlag(Profile::Events))
        return;
    ProfileManager* manager = ProfileManager::getInstance();
    int length = -1;
    if (SharedProfile profile = manager->current()) {
        profile->beginRead();
        length = profile->events.tapeLength;
        profile->endRead();
    } else {
        length = manager->embedded()->events.tapeLength;
    }
    // A negative tape length lifts the cap; a positive one trims at once.
    eventsModel()->setCacheSize(length);
}
