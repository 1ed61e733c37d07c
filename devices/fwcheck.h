#pragma once

// The checks of firmware files before they go to a device: the trailer of a
// device firmware file, the marker of a module firmware file and the frame
// of a GSM firmware file. Each reads only within the bytes it is given and
// trusts no count from the file. Pure functions, any thread.

#include <QByteArray>
#include <QString>

class QIODevice;

namespace fwcheck {

// Whether the device firmware's trailer names the model's firmware: field 1
// "app" exactly, field 2 equal to `shortName` in any letter case. The file's
// last 4 bytes give the trailer's offset; reads only those and the trailer.
// An empty short name never matches.
bool trailerMatches(QIODevice& file, const QString& shortName);
bool trailerMatches(const QByteArray& data, const QString& shortName);

enum class Module {
    Found,   // a module of the model table: title and version set
    None,    // no marker, or a code the table does not know
    Damaged, // the file ends inside the marker or its fields, or is empty
};

// Looks for the module marker ("app", NUL, "dev") and reads the module's
// hardware code, variant and version after it. `code` gets the code read
// (-1 when none was read).
Module findModule(const QByteArray& data, QString& title, QString& version, int* code = nullptr);

// The display title of a module by its hardware code and variant; null for
// a code that is not a module of the table.
QString moduleTitle(int code, int variant);

enum class Gsm {
    Ok,
    BadSize,     // shorter than 5 bytes, or not the stored length + 5
    BadCrc,      // the payload's CRC-8 differs from the stored one
    NoSignature, // no "TVR11" in the payload
};

// Checks a whole GSM firmware file; on Ok `version` is the firmware version
// text (it begins with "TVR11").
Gsm checkGsm(const QByteArray& data, QString& version);

} // namespace fwcheck
