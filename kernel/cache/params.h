#pragma once

#include "core/util/thrsafe.h"

#include <QMap>
#include <QString>
#include <QVariant>

// The operator parameters a Kernel sends: flags (absent reads false) and
// values (absent reads as an invalid variant).
class Params : public Thrsafe
{
    Q_OBJECT

public:
    enum class Key {
        SinglePassDay = 0,
        DefTechmanJob = 1,
        DefTechmanDep = 2,
        ShowAlarmpotPatrol = 3,
        ShowAlarmpotUnexpact = 4,
        ShowWarnPausedArm = 5,
        AutoloadKeysAfterRestart = 6,
        AuthUseUsbReader = 7,
    };
    Q_ENUM(Key)

    explicit Params(QObject* parent = nullptr);

    bool is(Key key) const;
    QVariant get(Key key) const;

    // Each returns whether the stored state changed, so that the caller can
    // announce it. false, 0 and an empty text remove the key.
    bool _unsafe_set(Key key, bool on);
    bool _unsafe_set(Key key, int value);
    bool _unsafe_set(Key key, const QString& text);
    // A literal would otherwise silently pick the bool form.
    bool _unsafe_set(Key key, const char* text) = delete;
    void _unsafe_clear();
    void clear();

private:
    bool setValue(Key key, const QVariant& value);

    QMap<Key, bool> flags;
    QMap<Key, QVariant> values;
};
