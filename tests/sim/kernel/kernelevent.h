#pragma once

#include "kernelframe.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Pieces of the Kernel's answers shared by the simulator's responders.
namespace kernelevent {

// The XML declaration the Kernel puts before its documents.
QString declaration();

// A code-36 event: the XML document behind the Kernel's declaration,
// compressed as the Kernel sends it.
KernelFrame frame(const QString& xml);

// "<name>text</name>" with the text escaped.
QString element(const QString& name, const QString& text);
QString element(const QString& name, qint64 value);

// A compressed block as the Kernel writes it: int32 plain size, zlib stream.
QByteArray compressed(const QByteArray& plain);
// The plain bytes of such a block; empty when it does not inflate or claims
// more than 64 MiB (a body of another layout under the same code).
QByteArray inflated(const QByteArray& body);

// Days since 30.12.1899 of a local date-time, the Kernel's date-time form; 0
// for an invalid one.
double tdatetime(const QDateTime& time);

} // namespace kernelevent
