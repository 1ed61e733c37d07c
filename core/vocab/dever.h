#pragma once

#include <QString>

class QDebug;

namespace velmor::tvra::obj {

// The firmware family of a security device, as its version text or its
// subtype names it.
enum class Family : int {
    none = 0,
    ukt = 1,
    ukt_old = 2,
    ukt1 = 3,
    ukt1m = 4,
    ukt2v0 = 5,
    ukt2v1 = 6,
    ukt2 = 7,
    ukt2_4 = 8,
    ukt3 = 9,
    ukt3v2 = 10,
    ukt4 = 11,
    ukt5 = 12,
    vsn = 13,
    vsn5v2 = 14,
};

// The family's Latin identifier ("ukt3v2"), "unknown" for a value out of range.
QString familyStr(Family family);

// The family named by a version or model text ("UKT-03V2 ...", "VSN-05", "402.1.5.3").
Family familyOf(const QString& text);

// The family of a device: from its subtype where that fixes it, else from its
// version text (or from alt with useAlt). Only security devices (157) have one.
Family familyOf(int type, int subtype, const QString& version, bool useAlt, const QString& alt);

// A device's firmware version parsed from its version text. A text of none of
// the known forms leaves the version invalid with its numbers 0 and the family
// taken from the device's subtype.
class Dever
{
public:
    Dever() = default;
    Dever(int type, int subtype, const QString& version, bool useAlt, const QString& alt);

    bool operator==(const Dever& other) const;
    bool operator!=(const Dever& other) const { return !(*this == other); }

    // "family:ukt3; major:3; minor:1; release:0", or "Invalid".
    QString toString() const;

    Family family = Family::none;
    int major = 0;
    int minor = 0;
    int release = 0;
    QString text;           // the free suffix some version forms carry
    bool valid = false;
};

// Writes "(" toString ")" without spaces; the stream's spacing is kept as it was.
QDebug operator<<(QDebug dbg, const Dever& version);

} // namespace velmor::tvra::obj
