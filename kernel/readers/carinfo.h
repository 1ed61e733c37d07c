#pragma once

#include "core/records/xoinfo.h"

#include <QList>
#include <QString>
#include <QStringList>

// The car information of a mobile object (message 1302): the car's and the
// ambulance call's texts and the responsible persons.
class Carinfo
{
public:
    // The car and call elements, in the order of the carinfo signal's texts.
    static const QStringList textNames;

    // Reads the XML up to the end of "CarInfo", the end of the text or the
    // first error, keeping what was read.
    void parse(const QString& xml);

    int idobj = -1;             // "id": 0 when not a number, -1 when absent
    SharedXoinfos xoinfos;
    QStringList texts;          // one per textNames entry, empty when absent
    QList<int> photoIds;        // the "FOTO_ID" of each person, to be asked for
};
