#pragma once

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

// One client program connected to the Kernel ("Connect" element of "ListConnect").
struct Clientconn
{
    QString program;        // "Program"
    int apptype = -1;       // attribute "AppType" of "Program", -1 when absent
    int idhandle = 0;       // "Handle" as an int
    QString ip;             // "Ip" is "<ip>:<port>{<addrinfo>}"; empty in another form
    int port = -1;          // -1 when "Ip" has another form
    QString addrinfo;       // the braced part, or the whole "Ip" in another form
    qint64 handle = 0;      // "Handle" as a 64-bit number
    QString oper;           // "Operator"
    QString version;        // "Version", trimmed
    QDateTime dtconnect;    // "ConnectTime", "dd.MM.yyyy h:m:s"
};

using SharedClientconn = QSharedPointer<Clientconn>;
using SharedClientconns = QList<SharedClientconn>;

Q_DECLARE_METATYPE(SharedClientconns)
