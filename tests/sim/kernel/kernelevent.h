#pragma once

#include "kernelframe.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtEndian>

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
// Such a block that announces `announced` plain bytes, more than it holds:
// its stream ends after the plain bytes, and bytes after the stream's end
// make the announcement plausible (zlib inflates at most 1032 bytes out of
// one). A test of the workstation's bound on a body.
QByteArray overAnnounced(const QByteArray& plain, qint64 announced);
// The plain bytes of such a block; empty when it does not inflate or claims
// more than 64 MiB (a body of another layout under the same code).
QByteArray inflated(const QByteArray& body);

// The fields of a fixed-size record, written at their offsets: a
// little-endian value, a double, and a text (a count byte, then at most
// `width` Windows-1251 bytes).
template <typename T>
void putAt(QByteArray& record, int offset, T value)
{
    qToLittleEndian(value, record.data() + offset);
}
void putDoubleAt(QByteArray& record, int offset, double value);
void putTextAt(QByteArray& record, int offset, int width, const QString& text);

// Days since 30.12.1899 of a local date-time, the Kernel's date-time form; 0
// for an invalid one.
double tdatetime(const QDateTime& time);
// The local moment of a TDateTime (days since 30.12.1899); invalid for a
// value no calendar holds.
QDateTime fromTdatetime(double days);

} // namespace kernelevent
