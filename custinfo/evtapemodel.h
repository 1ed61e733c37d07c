#pragma once

#include "core/profile/profile.h"
#include "custinfo/proxyeventsmodel.h"

#include <QMetaObject>

// The live event tape of the main window: every event the Director passes
// on, newest first, capped at the tape length of the operator's profile.
// While the feed is off events are not kept anywhere.
class EvtapeModel : public ProxyEventsModel
{
    Q_OBJECT

public:
    explicit EvtapeModel(QObject* parent = nullptr);

    void setPushEnabled(bool on);
    bool isPushEnabled() const { return static_cast<bool>(feed); }

signals:
    void pushStateChanged(bool enabled);

public slots:
    // Applies the profile's tape length when the change touched the events.
    void onProfileChanged(Profile::Renews renews);

private:
    QMetaObject::Connection feed;
};
