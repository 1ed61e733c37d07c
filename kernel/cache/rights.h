#pragma once

#include "core/util/thrsafe.h"

#include <QSet>
#include <QString>

// What the logged-in operator may do and see on one Kernel: action names,
// card ranges, communication units and access-control readers. Each set keeps
// a running CRC-32 of everything put into it since the last clear, so that the
// rights handler can tell by comparing sums whether a load changed a set
// (the same items in another order count as a change).
class Rights : public Thrsafe
{
    Q_OBJECT

public:
    explicit Rights(QObject* parent = nullptr);

    bool hasAction(const QString& name) const;
    bool hasCustdiap(int iddiap) const;
    // An empty set lets every unit through; communicators of subtype 8 and 17
    // always pass.
    bool hasCommunit(int idobj, int type, short subtype) const;
    void readSkdreaders(QSet<int>& out) const;

    bool allowDictEdit(int type) const;
    bool allowVideocam() const { return true; }
    bool allowVideoarch() const { return true; }
    bool allowArm() const;
    bool allowDisarm() const;
    bool allowState() const;
    bool allowSetModeTestOn_Always() const;
    bool allowSkdOpenAll() const;
    bool allowSkdCloseAll() const;
    bool allowDevSetupCommands() const;
    bool allowDevSetupFwupd() const;
    bool allowDevSetupConfupd() const;
    bool allowTechjoReqs() const;
    bool allowTechjoReqAdd() const;
    bool allowTechjoReqUpd() const;
    bool allowTechjoReqDel() const;
    bool allowTechjoReqSms() const;
    bool allowTechjoMarks() const;
    bool allowTechjoMarkAdd() const;
    bool allowTechjoMarkUpd() const;
    bool allowTechjoMarkDel() const;

    // Writers and checksum readers; the caller holds the write lock.
    void _unsafe_putAction(const QString& name);
    void _unsafe_putCustdiap(int iddiap);
    void _unsafe_putCommunit(int idobj);
    void _unsafe_putSkdreader(int idobj);
    void _unsafe_clear();
    void clear();
    unsigned _unsafe_crcCommunits() const { return crcCommunits; }
    unsigned _unsafe_crcCustdiaps() const { return crcCustdiaps; }
    unsigned _unsafe_crcSkdreaders() const { return crcSkdreaders; }
    unsigned _unsafe_crcActions() const { return crcActions; }

private:
    unsigned crcCommunits = 0;
    QSet<int> communits;
    unsigned crcCustdiaps = 0;
    QSet<int> custdiaps;
    unsigned crcSkdreaders = 0;
    QSet<int> skdreaders;
    unsigned crcActions = 0;
    QSet<QString> actions;
};
