#pragma once

#include "kernelframe.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The Kernel's answers about devices, single objects and cars, built as the
// Kernel sends them:
//   1359 commands, 1140 firmware list, 1302 car information: compressed XML
//   1136 reserve channels, 1116 terminal progress, 1143 firmware update
//        progress: the XML text as it stands
//   369  key table: compressed int32 idobj and the 13704-byte table
//   1184 device information: compressed 3726 bytes (address, tagged SIM and
//        module identifiers, hardware text, the object record)
//   1185 hardware states: compressed int32 idobj, idcust, count and
//        (idobj, state) pairs
//   1639 key-reader mode: int32
// Each can also be built from a fixture file: the XML answers from the
// file's text, the others from a JSON object of their values:
//   369  {"idobj", "count", "extra", "keys": [{"code": 12 hex digits,
//        "number", "kind", "name"}]}
//   1184 {"idobj", "address", "identifiers", "hwinfo", "latitude",
//        "longitude", "time" (TDateTime days), "size" (3726 unless given)}
//   1185 {"idobj", "idcust", "count" (the pairs' number unless given),
//        "pairs": [[idobj, state], ...]}
//   1639 {"mode"}
namespace deviceanswers {

struct Devinfo
{
    int idobj = 0;
    QString address;
    QString identifiers;    // "<ICCIDSIM1>..</ICCIDSIM1><IMEI>..</IMEI><MAC>..</MAC>"...
    QString hwinfo;
    double latitude = 0;
    double longitude = 0;
    double time = 0;        // TDateTime of the position
    QByteArray record;      // the device's object record; blank when empty
    int size = 3726;        // the plain body is cut or zero-filled to this
};

// Whether the code's answer is an XML text, and whether that text goes
// compressed.
bool isXml(quint16 code);
bool isCompressedXml(quint16 code);

KernelFrame xml(quint16 code, const QString& text);
KernelFrame keys(int idobj, const QByteArray& table);
KernelFrame devinfo(const Devinfo& info);
KernelFrame hwstatus(int idobj, int idcust, int count, const QList<QPair<int, int>>& pairs);
KernelFrame keyMode(int mode);

// The answer of `code` from a fixture file; false with `error` set when the
// file cannot be read or does not describe an answer of that code.
bool fromFixture(quint16 code, const QString& fileName, KernelFrame& frame, QString& error);

// A readable account of an answer's body for the log; a null text when the
// body is not one of these answers (the same codes also go the other way as
// requests). Key codes stay out of it.
QString describe(quint16 code, const QByteArray& body);

} // namespace deviceanswers
