#pragma once

#include "core/records/objrec.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>

// The device information of one object (message 1184, inflated): its address,
// SIM and network identities, hardware text and its whole object record.
class Devinfo
{
public:
    static constexpr int bodySize = 3726;

    // False (and nothing read) unless the body is exactly bodySize bytes.
    bool parse(const QByteArray& body);

    // The MAC as the operator reads it: up to 12 characters get "-" after
    // every second one; a longer text is a decimal number whose six lowest
    // bytes are written lowest first in upper-case hexadecimal. Empty and "0"
    // stay as they are.
    static QString formatMac(const QString& mac);

    int idobj = -1;
    QString address;
    QString hwinfo;
    QString mac, imei, iccidSim1, iccidSim2;  // "0" when the device gave none
    QString opsosSim1, opsosSim2;
    QDateTime dtLatLon;
    double lat = 0;
    double lon = 0;
    // The object record carried by the answer, for the object cache.
    std::unique_ptr<velmor::tvra::Objrec> record;
};
