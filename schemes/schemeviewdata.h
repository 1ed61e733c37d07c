#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The state of one device as the scheme page shows it.
enum SchemeStateType : int {
    schemeStateUndefined = 0,
    schemeStateFaulted = 1,
    schemeStateArmed = 2,
    schemeStateDisarmed = 3,
    schemeStateAlwaysArmed = 4,
    schemeStateTroubled = 5,
    schemeStateAlarmed = 6,
};

// The state class of a plan element that selects its colour.
enum SchemeColorType : int {
    schemeColorInvalid = 0,
    schemeColorFault = 1,
    schemeColorArm = 2,
    schemeColorDisarm = 3,
    schemeColorPartarm = 4,
    schemeColorTrouble = 5,
    schemeColorAlarm = 6,
};

// States travel as a map from device id to this record.
struct SchemeViewState {
    quint8 kind = 1; // not read by the view
    SchemeStateType state = schemeStateUndefined;
};

// The device whose commands follow in a command map; ordered by id alone.
struct SchemeCommandOwner {
    quint8 kind = 1;
    int id = 0;
    QString name; // the menu group's label
    bool operator<(const SchemeCommandOwner& other) const { return id < other.id; }
};

struct SchemeViewCommand {
    quint8 kind = 1;
    int type = 0;           // the frame's command code
    QString name;           // shown in the menu
    QString payload;        // handed back unchanged when picked
    bool groupable = false; // may be offered once for several devices
};

// The data source of one plan shown by the scheme view.
class SchemeViewData {
public:
    virtual ~SchemeViewData();
    // The markup (JSON), or null.
    virtual QByteArray getMarkup() = 0;
    // The binds (a JSON object whose keys name devices, cameras, plans and
    // elements), or null.
    virtual QByteArray getBinds() = 0;
    // The image's bytes with its content type, or null for an unknown key.
    virtual QByteArray getImage(const QString& key, QString& contentType) = 0;
    virtual QStringList getImageKeys() = 0;
    virtual bool isValid();

    // The device ids bound on the plan: the "#device:<id>" keys of the binds
    // in the keys' text order. Computed once, unless the binds do not parse.
    QList<int> bindedDevices();

private:
    QList<int> m_bindedDevices;
    bool m_bindedDevicesComputed = false;
};
