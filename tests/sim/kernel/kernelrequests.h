#pragma once

#include <QByteArray>
#include <QString>

// The layouts of the workstation's requests about cards, histories, logins'
// password rules, commands, device set-up, dictionaries, the technical
// journal, administration, reports, search and SMS, for the simulator's log: each field by name,
// secrets (passwords, code words) as "***". A null text for a code whose
// layout is not listed here, or for a body that does not fit its layout.
QString describeRequest(quint16 code, const QByteArray& body);
