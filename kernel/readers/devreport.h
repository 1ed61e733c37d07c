#pragma once

#include <QMap>
#include <QString>

class QXmlStreamReader;

// A "DeviceParamStuff" event: parameters read from a device, formatted into
// the message the operator reads.
class Devreport
{
public:
    // Reads the rest of the document after the element's start tag. Texts of
    // elements other than the named children go into `params`, keyed by the
    // path of element names below "DeviceParamStuff" joined with ">".
    void read(QXmlStreamReader& reader);

    // The message for the operator; empty when there is nothing to say.
    QString text() const;

    int idobj = -1;             // "DeviceId"
    int number = -1;            // "ParamNumber"
    QString value;              // "ParamValue"
    QMap<QString, QString> params;
    // After text() for a USSD answer (4104): the SIM that ran it and the
    // SIM's phone to report (sim 0 or empty phone: nothing to report).
    mutable int sim = 0;
    mutable QString simPhone;

private:
    QString param(const QString& key) const { return params.value(key); }
    int paramNumber(const QString& key, int failed) const;
    QString channelReport() const;
    QString simPart() const;
};
