#pragma once

// What every fuzz target shares: the process set-up, the delivery of queued
// events between inputs, and the cutting of an input into sections.

#include <QByteArray>
#include <QList>

#include <cstddef>
#include <cstdint>

namespace fuzzkit {

// Once per process: a private OPDESK_ROOT unless one is set, a
// QCoreApplication, and a message handler that lets every log line be built
// (descriptions, masking) and then drops it.
void init(int* argc, char*** argv);

// Delivers what the last input posted to the main thread (queued signals,
// deferred deletes), so that nothing piles up over millions of inputs.
void settle();

// Sections of an input are cut at this separator; the seeds are written with
// it and the targets' dictionaries name it, so mutations keep the layout.
extern const QByteArray separator;

QList<QByteArray> sections(const uint8_t* data, size_t size);
QByteArray joined(const QList<QByteArray>& parts);

// Reads little-endian numbers off the front of a section, giving 0 once it
// has run out.
class Reader
{
public:
    explicit Reader(const QByteArray& bytes) : bytes(bytes) {}

    bool atEnd() const { return pos >= bytes.size(); }
    quint8 u8();
    quint16 u16();
    quint32 u32();
    quint64 u64();
    // Up to n bytes (fewer at the end).
    QByteArray take(int n);
    QByteArray rest();

private:
    const QByteArray& bytes;
    int pos = 0;
};

} // namespace fuzzkit
