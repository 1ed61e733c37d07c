#pragma once

// The operator profile as the Kernel simulator receives it in message 24:
// the text of the last one and of its elements.

#include "tests/sim/kernel/kernelsim.h"

#include <QRegularExpression>
#include <QString>

namespace profiletext {

// The text of an element; null when the element is absent.
inline QString elementOf(const QString& xml, const QString& name)
{
    const QRegularExpression element(QStringLiteral("<%1>(.*)</%1>").arg(name),
                                     QRegularExpression::DotMatchesEverythingOption
                                         | QRegularExpression::InvertedGreedinessOption);
    const QRegularExpressionMatch match = element.match(xml);
    if (match.hasMatch())
        return match.captured(1);
    const QRegularExpression empty(QStringLiteral("<%1\\s*/>").arg(name));
    return empty.match(xml).hasMatch() ? QStringLiteral("") : QString();
}

// The profile of the last message 24 the simulator received; null before one.
inline QString lastSentProfile(const KernelSim& sim)
{
    QString xml;
    for (const KernelFrame& frame : sim.received()) {
        if (frame.code() == 24)
            xml = QString::fromLatin1(frame.body());
    }
    return xml;
}

} // namespace profiletext
